/*
 * Turns fuzzer input into operations that mostly fit a given document and now and then do not.
 * findTargets walks the document for node addresses and text plane positions, and decodeOperation
 * draws a kind of operation and fills it from them, with drawn items, values and keys. The targets
 * describe the document as it was during the walk, so they have to be found again after a change.
 * The order of the draws decides what an input means. Once the input is used up, a draw from a
 * range gives its lower bound, which also ends the recursion of composites.
 */
#include "Fuzz_Decoder.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_CheckedOperations.h"
#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "DOMCollaboration/Public/DC_TextElement.h"
#include "DOMCollaboration/Public/DC_TextPlaneAccess.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace VornFuzz
{
namespace
{
using Input = FuzzedDataProvider;
using O = DC::OperationDOMNodeType;
using DOM::NativeDOMNodeType;

// Bounds the nodes kept, which also keeps the linear search for repeats in collect short. The same
// loop finds the plane positions, so it stops adding those too once the cap is reached.
constexpr std::size_t MaxTargets = 400;

// Mostly small, now and then at or near the edges of the type.
unsigned long index(Input& input, unsigned long plausible)
{
    // Three draws in sixteen give the last three values of the type, three values from the signed
    // maximum on, or any value at all. The rest go up to two past the plausible one: index(input,
    // 4) gives 0 to 6.
    switch (input.ConsumeIntegralInRange<int>(0, 15))
    {
    case 0:
        return std::numeric_limits<unsigned long>::max() - input.ConsumeIntegralInRange<unsigned long>(0, 2);
    case 1:
        return static_cast<unsigned long>(std::numeric_limits<long>::max()) + input.ConsumeIntegralInRange<unsigned long>(0, 2);
    case 2:
        return input.ConsumeIntegral<unsigned long>();
    default:
        return input.ConsumeIntegralInRange<unsigned long>(0, plausible + 2);
    }
}

// One draw in eight puts a number from 0 to 45 in place of the plausible type, so the type may
// contradict the address it goes with.
unsigned long nodeType(Input& input, unsigned long plausible)
{
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0)
        return input.ConsumeIntegralInRange<unsigned long>(0, 45);
    return plausible;
}

Vorn::UUID uuid(Input& input)
{
    // The other bytes have to stay zero: only then do two equal draws give the same UUID.
    Vorn::UUID::Bytes bytes{};
    // Few distinct UUIDs, so that later operations meet earlier ones; 0 is nil.
    bytes[0] = input.ConsumeIntegralInRange<std::uint8_t>(0, 3);
    return Vorn::UUID(bytes);
}

std::string text(Input& input)
{
    // At most six bytes of any value, so the text may be empty, hold a zero byte or be no valid
    // UTF-8.
    return input.ConsumeRandomLengthString(6);
}

// An address from the walk, now and then bent: an item dropped, added or changed.
CE::OperationNodeAddress address(Input& input, Targets const& targets)
{
    CE::OperationNodeAddress result;
    // The check keeps the size minus one from wrapping round when there are no targets; the result
    // then starts as the empty address.
    if (!targets.nodes.empty())
        result = targets.nodes[input.ConsumeIntegralInRange<std::size_t>(0, targets.nodes.size() - 1)];
    // Five draws in twelve bend the address and the other seven keep it as it was found.
    switch (input.ConsumeIntegralInRange<int>(0, 11))
    {
    case 0:
        if (!result.isEmpty())
            result = result.getTrimmedAtEnd(1);
        break;
    case 1:
        result.appendItems(CE::OperationFixedNodeAddress(nodeType(input, 34)));
        break;
    case 2:
        result.appendItems(Vorn::NodeAddressing::AddressInList(index(input, 4)));
        break;
    case 3:
        result.appendItems(Vorn::NodeAddressing::AddressInTable(index(input, 2), index(input, 2)));
        break;
    case 4:
        if (!result.isEmpty())
            if (auto* item = result.getItemFromEndAs<Vorn::NodeAddressing::AddressInList>(0))
                item->setIndex(index(input, item->getIndex()));
        break;
    default:
        break;
    }
    return result;
}

std::unique_ptr<DOM::Paragraph> paragraph(Input& input)
{
    auto result = std::make_unique<DOM::Paragraph>();
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0)
        result->getRuns().push_back(std::make_unique<DOM::TextRun>(text(input))); // a Block element that is no such
    return result;
}

std::unique_ptr<DOM::Table> table(Input& input)
{
    unsigned long const rows = input.ConsumeIntegralInRange<unsigned long>(1, 2);
    unsigned long const columns = input.ConsumeIntegralInRange<unsigned long>(1, 2);
    auto result = std::make_unique<DOM::Table>(rows, columns);
    // A table has at least one row and one column, so the cell at 0, 0 exists whatever size was
    // drawn.
    if (input.ConsumeBool())
    {
        auto cell = std::make_unique<DOM::Cell>();
        DOM::BlockVector blocks;
        auto inner = std::make_unique<DOM::Paragraph>();
        inner->getRuns().push_back(std::make_unique<DOM::TextRun>(text(input)));
        blocks.push_back(std::move(inner));
        cell->setTextWithTombstones(DC::Utils::makeTextWithTombstones(std::move(blocks)));
        result->setCell(0, 0, std::move(cell));
    }
    return result;
}

DC::TextElement element(Input& input)
{
    // Ten draws in sixteen end in a plain letter, so most content is ordinary text with marks,
    // blocks and runs strewn in.
    switch (input.ConsumeIntegralInRange<int>(0, 15))
    {
    case 0:
        return DC::ParagraphMark();
    case 1:
        return Vorn::SharedConstPtr<DOM::Block>(std::shared_ptr<DOM::Block const>(paragraph(input)));
    case 2:
        return Vorn::SharedConstPtr<DOM::Block>(std::shared_ptr<DOM::Block const>(table(input)));
    case 3:
    {
        // The run is mostly empty; one in six brings text of its own inside a single element.
        auto run = std::make_unique<DOM::TextRun>(input.ConsumeIntegralInRange<int>(0, 5) == 0 ? text(input) : "");
        return Vorn::SharedConstPtr<DOM::Run>(std::shared_ptr<DOM::Run const>(std::move(run)));
    }
    case 4:
        return Vorn::SharedConstPtr<DOM::Run>(std::shared_ptr<DOM::Run const>(std::make_unique<DOM::TabRun>()));
    case 5:
        // Lead and continuation bytes of UTF-8, and what is no byte at all.
        return static_cast<short>(input.ConsumeIntegralInRange<int>(-2, 300));
    default:
        return static_cast<short>(input.ConsumeIntegralInRange<int>('a', 'z'));
    }
}

template <typename Item>
std::shared_ptr<CE::ItemsCollection const> itemsOf(std::vector<Item> items)
{
    return std::make_shared<CE::SimpleItemsCollection<Item>>(std::move(items));
}

std::shared_ptr<CE::ItemsCollection const> items(Input& input, unsigned long count, unsigned long listType)
{
    // Items that suit the list type are made only half of the time for sheets, frames and
    // conditional formats. Otherwise the code falls through to text elements, so a list can be
    // offered items of a foreign kind. The bool is drawn only if the type matches.
    if (listType == DC::toUnderlying(O::WorksheetCollection) && input.ConsumeBool())
    {
        std::vector<std::unique_ptr<DOM::Table>> sheets;
        for (unsigned long i = 0; i < count; ++i)
            sheets.push_back(table(input));
        return itemsOf(std::move(sheets));
    }
    if ((listType == DC::toUnderlying(O::FrameCollection) || listType == DC::toUnderlying(O::FrameCollectionRevert)) &&
        input.ConsumeBool())
    {
        std::vector<std::unique_ptr<DOM::Frame>> frames;
        for (unsigned long i = 0; i < count; ++i)
            frames.push_back(std::make_unique<DOM::Frame>());
        return itemsOf(std::move(frames));
    }
    if ((listType == DC::toUnderlying(O::ConditionalFormatCollection) ||
         listType == DC::toUnderlying(O::ConditionalFormatCollectionRevert)) &&
        input.ConsumeBool())
    {
        std::vector<std::unique_ptr<DOM::ConditionalFormat>> formats;
        for (unsigned long i = 0; i < count; ++i)
        {
            std::vector<Vorn::TableRange> ranges;
            // Half of the formats have no range at all, and the ranges of the others may start or
            // end far outside a sheet.
            if (input.ConsumeBool())
                ranges.push_back(CE::Checked::makeTableRange(index(input, 2), index(input, 2), index(input, 3),
                                                             index(input, 3)));
            formats.push_back(std::make_unique<DOM::ConditionalFormat>(std::move(ranges), text(input)));
        }
        return itemsOf(std::move(formats));
    }
    DC::TextElements elements;
    for (unsigned long i = 0; i < count; ++i)
        elements.push_back(element(input));
    return itemsOf(std::move(elements));
}

// The range of a list operation: at a plane position from the walk, or anywhere.
CE::ListRange range(Input& input, unsigned long begin, unsigned long count)
{
    // Only the count is bent here, as the callers have already bent the begin. A count near the
    // top of the type makes begin plus count overflow, so the range goes through makeListRange.
    if (input.ConsumeIntegralInRange<int>(0, 9) == 0)
        count = index(input, count);
    return CE::Checked::makeListRange(begin, count);
}

// Address and index are kept together because a plane position from the walk is a pair: the index
// means something only in its own plane.
struct ListTarget
{
    CE::OperationNodeAddress address;
    unsigned long index;
    unsigned long nodeType;
};

ListTarget listTarget(Input& input, Targets const& targets, unsigned long plainType)
{
    // If the walk found plane positions, five draws in six use one, and nine in ten of those keep
    // its index. The rest pair any address with an index of its own, which seldom fit each other.
    if (!targets.planePositions.empty() && input.ConsumeIntegralInRange<int>(0, 5) != 0)
    {
        auto const& position =
            targets.planePositions[input.ConsumeIntegralInRange<std::size_t>(0, targets.planePositions.size() - 1)];
        unsigned long const at = input.ConsumeIntegralInRange<int>(0, 9) == 0 ? index(input, position.second)
                                                                               : position.second;
        return {position.first, at, nodeType(input, plainType)};
    }
    // The braces make the three draws run from left to right, so the same input gives the same
    // target with every compiler.
    return {address(input, targets), index(input, 6), nodeType(input, plainType)};
}

unsigned long listNodeType(Input& input)
{
    // The type that stands three times is drawn three times in ten, the others once each.
    static std::array<O, 10> const types{O::TextWithTombstones,  O::TextWithTombstones,     O::TextWithTombstones,
                                         O::TextWithTombstonesRevert, O::TextWithTombstonesRevertRemoved,
                                         O::WorksheetCollection, O::FrameCollection,        O::FrameCollectionRevert,
                                         O::ConditionalFormatCollection, O::ConditionalFormatCollectionRevert};
    return DC::toUnderlying(types[input.ConsumeIntegralInRange<std::size_t>(0, types.size() - 1)]);
}

CE::ListInsertOperation insertPart(Input& input, Targets const& targets)
{
    ListTarget const target = listTarget(input, targets, listNodeType(input));
    unsigned long const count = input.ConsumeIntegralInRange<unsigned long>(1, 4);
    // One draw in twelve picks the number of items apart from the length of the range, so an
    // insert may say 3 and bring none, or say 1 and bring 5.
    unsigned long const made = input.ConsumeIntegralInRange<int>(0, 11) == 0 ? input.ConsumeIntegralInRange<unsigned long>(0, 5) : count;
    // The items follow the type in the target, which may have been bent, not the type drawn first.
    return CE::Checked::makeListInsert(target.address, target.nodeType, items(input, made, target.nodeType),
                                       range(input, target.index, count));
}

CE::ListMarkAsRemovedOperation removalPart(Input& input, Targets const& targets)
{
    ListTarget const target = listTarget(input, targets, listNodeType(input));
    // The length is drawn without a look at the list, so the range may run past its end or over
    // elements already removed.
    return CE::ListMarkAsRemovedOperation(target.address, target.nodeType,
                                          range(input, target.index, input.ConsumeIntegralInRange<unsigned long>(1, 6)));
}

template <typename Part, typename Make>
std::unique_ptr<CE::Operation> multirange(Input& input, Make make)
{
    std::vector<Part> parts;
    // The inner draw sets the lower bound: one time in sixteen it is 0 and the multirange may be
    // empty, otherwise there are one to three parts. They are drawn independently, so they may
    // overlap or come in any order.
    for (int i = 0, n = input.ConsumeIntegralInRange<int>(input.ConsumeIntegralInRange<int>(0, 15) == 0 ? 0 : 1, 3); i < n; ++i)
        parts.push_back(make());
    return CE::Checked::makeMultirange(std::move(parts));
}

// ---- Values of properties

template <typename T>
T valueOf(Input&)
{
    // Property types without a specialization below get their default value and use no input. A
    // new specialization has to stand before value, whose call instantiates these templates.
    return T{};
}

template <>
bool valueOf<bool>(Input& input)
{
    return input.ConsumeBool();
}

template <>
Vorn::UUID valueOf<Vorn::UUID>(Input& input)
{
    return uuid(input);
}

template <>
std::string valueOf<std::string>(Input& input)
{
    return text(input);
}

template <>
DOM::CellMergeProps valueOf<DOM::CellMergeProps>(Input& input)
{
    // The rows are drawn in a statement of their own, because the order in which arguments are
    // evaluated is not fixed.
    unsigned long const rows = index(input, 2);
    return DOM::CellMergeProps(rows, index(input, 2));
}

template <>
Vorn::CellIndex valueOf<Vorn::CellIndex>(Input& input)
{
    // Inside the executor's limits the size change has to be quick.
    return Vorn::CellIndex{input.ConsumeIntegralInRange<unsigned long>(0, 3000),
                           input.ConsumeIntegralInRange<unsigned long>(0, 50)};
}

template <>
DOM::TextWithTombstones valueOf<DOM::TextWithTombstones>(Input& input)
{
    DOM::BlockVector blocks;
    for (int i = 0, n = input.ConsumeIntegralInRange<int>(0, 2); i < n; ++i)
    {
        auto block = std::make_unique<DOM::Paragraph>();
        block->getRuns().push_back(std::make_unique<DOM::TextRun>(text(input)));
        blocks.push_back(std::move(block));
    }
    auto result = DC::Utils::makeTextWithTombstones(std::move(blocks));
    // One time in six the tombstones are replaced by a storage made from a number from 0 to 9,
    // whatever the blocks above hold, so text and tombstones may not match.
    if (input.ConsumeIntegralInRange<int>(0, 5) == 0)
        result.getTombstones() = Vorn::CollaborationUtils::TombstonesStorage(input.ConsumeIntegralInRange<unsigned long>(0, 9));
    return result;
}

template <>
DOM::SharedStylePtr<DOM::CellStyle> valueOf<DOM::SharedStylePtr<DOM::CellStyle>>(Input& input)
{
    if (input.ConsumeBool())
        return {};
    DOM::CellStyle style;
    // The note's UUID is one of the same four that keyedOperation uses, so a style may point to a
    // note that exists, or to none.
    style.setNoteUUID(DOM::NoteUUID(uuid(input)));
    static DOM::SharedObjectFactory const factory;
    return factory.create(style);
}

// A filter condition of any kind, composites nested at most twice; columns
// now and then beyond the table.
std::unique_ptr<DOM::TableFilter> tableFilter(Input& input, int depth)
{
    // Depths 0 and 1 may draw a composite, depth 2 may not. With at most three children each, a
    // filter has at most nine leaves, and a composite may also have no child.
    switch (input.ConsumeIntegralInRange<int>(0, depth < 2 ? 3 : 2))
    {
    case 0:
        return std::make_unique<DOM::ValuesTableFilter>(index(input, 3), std::vector<std::string>{text(input)},
                                                        input.ConsumeBool());
    case 1:
        // The bound stands here as a plain number, as does the one for the unary conditions, so
        // conditions added to the enums are not drawn until the bounds grow.
        return std::make_unique<DOM::NullaryConditionTableFilter>(
            index(input, 3), static_cast<DOM::NullaryTableFilterCondition>(input.ConsumeIntegralInRange<int>(0, 3)));
    case 2:
        return std::make_unique<DOM::UnaryConditionTableFilter>(
            index(input, 3), static_cast<DOM::UnaryTableFilterCondition>(input.ConsumeIntegralInRange<int>(0, 13)),
            text(input));
    default:
    {
        DOM::CompositeTableFilter::Filters children;
        for (int i = 0, n = input.ConsumeIntegralInRange<int>(0, 3); i < n; ++i)
            children.push_back(tableFilter(input, depth + 1));
        return std::make_unique<DOM::CompositeTableFilter>(
            std::move(children), input.ConsumeBool() ? DOM::CompositeTableFilterOperator::All
                                                     : DOM::CompositeTableFilterOperator::Any);
    }
    }
}

template <>
boost::optional<DOM::TableFilterInfo> valueOf<boost::optional<DOM::TableFilterInfo>>(Input& input)
{
    if (input.ConsumeBool())
        return boost::none;
    DOM::TableFilterInfo info(CE::Checked::makeTableRange(index(input, 2), index(input, 2), index(input, 4),
                                                          index(input, 3)));
    // Half of the infos have a range but no filter.
    if (input.ConsumeBool())
        info.setFilter(tableFilter(input, 0));
    return info;
}

template <DC::PropertyId P>
std::unique_ptr<CE::DataValue> propertyValue(Input& input)
{
    return std::make_unique<CE::SimpleDataValue<DC::PropertyType<P>>>(valueOf<DC::PropertyType<P>>(input));
}

// These bounds serve both the draw of property ids and the compile-time search below, so each
// number between them, except the one skipped there, needs a property type.
constexpr int FirstProperty = 34;
constexpr int LastProperty = 74;

// Finds the value type for an id known only at run time: the search starts at FirstProperty and
// tries one number after another. For id 36 it passes 34 and 35 and makes the value at 36.
template <int P>
std::unique_ptr<CE::DataValue> propertyValueOf(int id, Input& input)
{
    // Ends the search, both at run time and for the compiler, which would otherwise instantiate
    // without end. Ids that matched nothing, such as 5, 1000 or the skipped 66, get an int.
    if constexpr (P > LastProperty)
        return std::make_unique<CE::SimpleDataValue<int>>(input.ConsumeIntegral<int>());
    else if constexpr (P == 66)
        return propertyValueOf<P + 1>(id, input);
    else
    {
        if (id == P)
            return propertyValue<static_cast<DC::PropertyId>(P)>(input);
        return propertyValueOf<P + 1>(id, input);
    }
}

// A value of the property's own type, now and then of another.
std::unique_ptr<CE::DataValue> value(Input& input, unsigned long propertyId)
{
    // The id is capped before it is narrowed: without that, a huge one could be cut down to an int
    // that happens to be a known property. 1000 lies above LastProperty, so a capped id ends in
    // the int value.
    int const id = input.ConsumeIntegralInRange<int>(0, 9) == 0 ? input.ConsumeIntegralInRange<int>(FirstProperty, LastProperty)
                                                                : static_cast<int>(std::min<unsigned long>(propertyId, 1000));
    return propertyValueOf<FirstProperty>(id, input);
}

unsigned long propertyId(Input& input)
{
    // One id in sixteen is any number; the others stay within the known bounds, the skipped one
    // included.
    if (input.ConsumeIntegralInRange<int>(0, 15) == 0)
        return input.ConsumeIntegral<unsigned long>();
    return input.ConsumeIntegralInRange<unsigned long>(FirstProperty, LastProperty);
}

// ---- Table lines

template <typename Style>
std::shared_ptr<CE::DataValue const> lineData(Input& input)
{
    typename DOM::SparseData<Style>::Cells cells;
    // One line in four brings a cell. Its index and the number passed last are drawn apart, so the
    // cell may lie beyond what that number covers.
    if (input.ConsumeIntegralInRange<int>(0, 3) == 0)
        cells.emplace_back(index(input, 2), std::make_unique<DOM::Cell>());
    return std::make_shared<CE::SimpleDataValue<DOM::SparseData<Style>>>(
        DOM::SparseData<Style>(std::move(cells), {}, input.ConsumeIntegralInRange<std::size_t>(0, 3)));
}

// The axis and the style belong together: decodeOperation pairs the row tag with RowStyle and the
// column tag with ColumnStyle.
template <typename AxisTag, typename Style>
std::unique_ptr<CE::Operation> lineOperation(Input& input, Targets const& targets)
{
    CE::OperationNodeAddress const at = address(input, targets);
    unsigned long const type = nodeType(input, input.ConsumeBool() ? DC::toUnderlying(O::CellCollection)
                                                                   : DC::toUnderlying(O::CellCollectionRevert));
    unsigned long const slot = index(input, 3);
    switch (input.ConsumeIntegralInRange<int>(0, 2))
    {
    case 0:
        return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
            at, type,
            CE::Checked::makeRowOrColumnInsert(slot, CE::Checked::makeRowOrColumn(lineData<Style>(input)).getShared()));
    case 1:
        return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(at, type, CE::RowOrColumnMarkAsRemovedOperation(slot));
    default:
    {
        unsigned long const property = input.ConsumeBool() ? 46 : 47;
        // The four values are drawn one by one, so they need not agree with each other or with the
        // document, and each may be of a foreign type.
        return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
            at, type,
            CE::Checked::makeSetRowOrColumnProperty(slot, property, value(input, property), value(input, property),
                                                    value(input, property), value(input, property)));
    }
    }
}

// ---- Keyed collections

std::unique_ptr<CE::Operation> keyedOperation(Input& input, Targets const& targets)
{
    static std::array<O, 6> const collections{O::CommentCollection,   O::NoteCollection,      O::ScriptCollection,
                                              O::TextStyleCollection, O::TableStyleCollection, O::HeaderFooterPairCollection};
    O const collection = collections[input.ConsumeIntegralInRange<std::size_t>(0, collections.size() - 1)];
    CE::OperationNodeAddress at(CE::OperationFixedNodeAddress(DC::toUnderlying(collection)));
    // The address normally names the drawn collection. It and the type are bent independently,
    // while key and member keep following the drawn collection, so the parts may contradict each
    // other.
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0)
        at = address(input, targets);
    unsigned long const type = nodeType(input, DC::toUnderlying(collection));
    Vorn::UUID const key = uuid(input);
    std::shared_ptr<Vorn::NodeAddressing::MapKey const> mapKey;
    // Scripts are keyed by a string, the other collections by a UUID. Both kinds come from small
    // sets or short texts, so a key is likely to be met again.
    if (collection == O::ScriptCollection)
        mapKey = std::make_shared<Vorn::NodeAddressing::SimpleValueMapKey<std::string>>(text(input));
    else
        mapKey = std::make_shared<Vorn::NodeAddressing::SimpleValueMapKey<Vorn::UUID>>(key);
    // A third of the operations are removals, which need no member and may name a key that was
    // never inserted.
    if (input.ConsumeIntegralInRange<int>(0, 2) == 0)
        return CE::Checked::makeMapRemove(at, type, mapKey);
    std::shared_ptr<CE::DataValue const> member;
    // Comments, notes and header and footer pairs carry a UUID of their own. It equals the key
    // except in one draw of eight, where it is drawn again.
    Vorn::UUID const own = input.ConsumeIntegralInRange<int>(0, 7) == 0 ? uuid(input) : key;
    switch (collection)
    {
    case O::CommentCollection:
    {
        DOM::Comment comment(own);
        if (input.ConsumeBool())
            comment.getBlocks().push_back(paragraph(input));
        member = std::make_shared<CE::SimpleDataValue<DOM::Comment>>(std::move(comment));
        break;
    }
    case O::NoteCollection:
        member = std::make_shared<CE::SimpleDataValue<DOM::Note>>(DOM::Note(own));
        break;
    case O::ScriptCollection:
        member = std::make_shared<CE::SimpleDataValue<std::string>>(text(input));
        break;
    case O::HeaderFooterPairCollection:
        member = std::make_shared<CE::SimpleDataValue<DOM::HeaderFooterPair>>(DOM::HeaderFooterPair(own));
        break;
    // The two style collections end up here, and their member is an int.
    default:
        member = std::make_shared<CE::SimpleDataValue<int>>(1);
        break;
    }
    return CE::Checked::makeMapInsert(at, type, mapKey, member);
}

// Adds each ancestor of a walked node as well as the node itself, by taking ever longer prefixes
// of its address. With four items, length 1 trims three and length 4 trims none.
void collect(DC::DocumentAdapterWithNodeAdapter const& adapter, DOM::NativeNodeAddress const& native, Targets& targets)
{
    for (std::size_t length = 1; length <= native.getItemsCount() && targets.nodes.size() < MaxTargets; ++length)
    {
        DOM::NativeNodeAddress const prefix = native.getTrimmedAtEnd(native.getItemsCount() - length);
        // A prefix may have no counterpart among operation addresses. It is then left out, and the
        // search for its plane position still goes on.
        try
        {
            CE::OperationNodeAddress converted = DC::ElementPathUtils::convertNodeAddress(adapter, prefix);
            // Neighbouring nodes share their ancestors, so without this check the upper nodes
            // would fill the list and be drawn far too often.
            if (std::find(targets.nodes.begin(), targets.nodes.end(), converted) == targets.nodes.end())
                targets.nodes.push_back(std::move(converted));
        }
        catch (std::exception const&)
        {
        }
        // Children of the collections that make up text planes.
        auto const* child = prefix.getItemFromEndAs<Vorn::NodeAddressing::AddressInList>(0);
        // A plane position needs a list index with its collection in front of it, so at least two
        // items.
        if (child == nullptr || length < 2)
            continue;
        auto const* collection = prefix.getItemFromEndAs<DOM::NativeFixedNodeAddress>(1);
        if (collection == nullptr)
            continue;
        auto const type = collection->getNodeType();
        if (type != NativeDOMNodeType::BlockCollection && type != NativeDOMNodeType::RunCollection &&
            type != NativeDOMNodeType::CharacterCollection)
            continue;
        try
        {
            auto const position = DC::TextPlaneAccess::locate(adapter, prefix.getTrimmedAtEnd(1), child->getIndex());
            // Repeats are kept here, unlike for nodes: a block is added again for each walked
            // element inside it, so well-filled blocks are drawn more often. A place that cannot
            // be located is skipped.
            targets.planePositions.emplace_back(position.planeAddress, position.getOperationIndex().get());
        }
        catch (std::exception const&)
        {
        }
    }
}
} // namespace

Targets findTargets(DC::DocumentAdapterWithNodeAdapter const& adapter, DOM::Document const&)
{
    Targets targets;
    // The empty address and that of the main text go in first, so there is something to draw from
    // even if the walk finds nothing.
    targets.nodes.emplace_back();
    targets.nodes.emplace_back(CE::OperationFixedNodeAddress(DC::toUnderlying(O::TextWithTombstones)));
    // The iterator is built on an adapter that is not const. The loop below only moves it and
    // reads its address.
    auto& walked = const_cast<DC::DocumentAdapterWithNodeAdapter&>(adapter);
    Vorn::Controller::NodeIterator it(walked, DOM::NativeNodeAddress());
    it.reachAtomicElement(false);
    // At most 200 elements are visited, so in a longer document only its beginning yields targets.
    // An empty address means that there is no element to start from.
    for (int step = 0; step < 200 && !it.getAddress().isEmpty(); ++step)
    {
        collect(adapter, it.getAddress(), targets);
        if (!it.tryGoToNextAtomicElement())
            break;
    }
    return targets;
}

CE::OperationNodeAddress decodeAddress(Input& input, Targets const& targets)
{
    return address(input, targets);
}

std::unique_ptr<CE::Operation> decodeOperation(Input& input, Targets const& targets)
{
    // Inserts and removals take six draws of fourteen, alone or as multiranges, property changes
    // and composites two each, and the other kinds one each.
    switch (input.ConsumeIntegralInRange<int>(0, 13))
    {
    case 0:
    case 1:
        return multirange<CE::ListInsertOperation>(input, [&] { return insertPart(input, targets); });
    case 2:
    case 3:
        return multirange<CE::ListMarkAsRemovedOperation>(input, [&] { return removalPart(input, targets); });
    case 4:
        return std::make_unique<CE::ListInsertOperation>(insertPart(input, targets));
    case 5:
        return std::make_unique<CE::ListMarkAsRemovedOperation>(removalPart(input, targets));
    case 6:
    {
        ListTarget const target = listTarget(input, targets, input.ConsumeBool() ? DC::toUnderlying(O::WorksheetCollection)
                                                                                  : DC::toUnderlying(O::ConditionalFormatCollection));
        // The offset is mostly -3 to 3, with 0 as a move to the same place, and can lead before
        // the start of the list, as with index 1 and offset -3. One in eight is any int.
        int const offset = input.ConsumeIntegralInRange<int>(0, 7) == 0 ? input.ConsumeIntegral<int>()
                                                                         : input.ConsumeIntegralInRange<int>(-3, 3);
        return std::make_unique<CE::ListMoveOperation>(target.address, target.nodeType, target.index, offset);
    }
    case 7:
    case 8:
    {
        CE::OperationNodeAddress const at = address(input, targets);
        unsigned long const type = nodeType(input, input.ConsumeIntegralInRange<unsigned long>(1, 33));
        unsigned long const property = propertyId(input);
        // The old value is drawn, not looked up in the document, so it seldom is the one the node
        // has. Its own statement puts its draw before that of the new value.
        auto oldValue = value(input, property);
        return CE::Checked::makeSetProperty(at, type, property, std::move(oldValue), value(input, property));
    }
    case 9:
        return lineOperation<CE::RowAxisTag, DOM::RowStyle>(input, targets);
    case 10:
        return lineOperation<CE::ColumnAxisTag, DOM::ColumnStyle>(input, targets);
    case 11:
        return keyedOperation(input, targets);
    default:
    {
        // A composite of a few of the others, applied in one go.
        std::vector<std::unique_ptr<CE::Operation>> parts;
        // No depth limit is needed: each level uses up input, and when none is left the count is
        // 0. The parts share the same targets, so a later part may name a place that an earlier
        // one has moved or removed.
        for (int i = 0, n = input.ConsumeIntegralInRange<int>(0, 3); i < n; ++i)
            parts.push_back(decodeOperation(input, targets));
        return CE::Checked::makeComposite(std::move(parts));
    }
    }
}
} // namespace VornFuzz
