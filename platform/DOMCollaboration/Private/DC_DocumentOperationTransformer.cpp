#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"

#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "CollaborationEngine/Public/CE_OperationVisitor.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_Records.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"
#include "DOMCollaboration/Public/DC_TextElement.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/optional.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
namespace
{
namespace CE = CollaborationEngine;
using Address = CE::OperationNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInMap;
using NodeAddressing::AddressInTable;
using OperationPtr = std::unique_ptr<CE::Operation>;
using Index = boost::optional<unsigned long>;
using O = OperationDOMNodeType;

OperationPtr nothing()
{
    return std::make_unique<CE::CompositeOperation>();
}

[[noreturn]] void notCovered(CE::Operation const& operation, CE::Operation const& applied, char const* why)
{
    std::ostringstream message;
    message << "Cannot transform " << operation << " past " << applied << ": " << why;
    throw TransformationNotSupportedError(message.str());
}

bool isRevertingType(unsigned long type)
{
    return type == toUnderlying(O::TextWithTombstonesRevert) || type == toUnderlying(O::CellCollectionRevert) ||
           type == toUnderlying(O::FrameCollectionRevert) ||
           type == toUnderlying(O::ConditionalFormatCollectionRevert);
}

OperationPtr lineAt(CE::Operation const& operation, unsigned long index);
OperationPtr lineAt(CE::Operation const& operation, unsigned long index, unsigned long nodeType);

// ---- What one operation is, read once

enum class Kind
{
    Insert, // new items (or a new row or column) before an index
    Revive, // removed items live again in their own slots
    Mark,   // items marked as removed; they stay as tombstones
    Erase,  // items taken out of the list altogether
    Move,
    SetProperty,
    LineProperty,
    MapInsert,
    MapRemove,
};

// Where the indices an operation changes show in the addresses below its
// list: a list item, or the row or the column of a table item.
enum class Level
{
    None,
    List,
    Rows,
    Columns,
};

struct Shape
{
    Kind kind = Kind::SetProperty;
    Level level = Level::None;
    Address const* address = nullptr;
    unsigned long nodeType = 0;
    // A range (begin, count), an insertion (begin, count), a line (begin, 1),
    // a move (begin to target).
    unsigned long begin = 0;
    unsigned long count = 0;
    unsigned long target = 0;
    unsigned long propertyId = 0;
    NodeAddressing::MapKey const* key = nullptr;
    // A row or column carrying cells, whose places count the other axis.
    bool carriesCells = false;

    bool changesIndices() const
    {
        return kind == Kind::Insert || kind == Kind::Revive || kind == Kind::Mark || kind == Kind::Erase ||
               kind == Kind::Move;
    }
    bool isLine() const { return level == Level::Rows || level == Level::Columns; }
};

template <typename AxisTag>
constexpr Level levelOf()
{
    return CE::TableRowOrColumnOperation<AxisTag>::Axis == ::Vorn::RowOrColumn::Row ? Level::Rows : Level::Columns;
}

template <typename AxisTag>
class LineReader final : public boost::static_visitor<>
{
public:
    explicit LineReader(Shape& shape)
        : _shape(shape)
    {
    }
    void operator()(CE::RowOrColumnInsertOperation const& insertion) const
    {
        _shape.kind = isRevertingType(_shape.nodeType) ? Kind::Revive : Kind::Insert;
        line(insertion.getIndex());
        _shape.carriesCells = levelOf<AxisTag>() == Level::Rows ? hasCells(Utils::getRowData(insertion.getRowOrColumn()))
                                                                 : hasCells(Utils::getColumnData(insertion.getRowOrColumn()));
    }
    void operator()(CE::RowOrColumnMarkAsRemovedOperation const& removal) const
    {
        bool const erases =
            isRevertingType(_shape.nodeType) || _shape.nodeType == toUnderlying(O::CellCollectionRevertRemoved);
        _shape.kind = erases ? Kind::Erase : Kind::Mark;
        line(removal.getIndex());
    }
    void operator()(CE::SetRowOrColumnPropertyOperation const& change) const
    {
        _shape.kind = Kind::LineProperty;
        line(change.getIndex());
        _shape.propertyId = change.getPropertyId();
    }

private:
    template <typename Data>
    static bool hasCells(Data const* data)
    {
        // Data of a kind we do not know may hold anything.
        return data == nullptr || !data->getCells().empty();
    }
    void line(unsigned long index) const
    {
        _shape.begin = index;
        _shape.count = 1;
    }
    Shape& _shape;
};

class ShapeReader final : public CE::OperationVisitor
{
public:
    explicit ShapeReader(Shape& shape)
        : _shape(shape)
    {
    }

    void visit(CE::CompositeOperation const&) override { VORN_FAIL("A composite has no shape of its own"); }
    void visit(CE::ListMultirangeOperationImpl<CE::InsertTag> const&) override
    {
        VORN_FAIL("A multirange operation has no shape of its own");
    }
    void visit(CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag> const&) override
    {
        VORN_FAIL("A multirange operation has no shape of its own");
    }

    void visit(CE::SetPropertyOperation const& operation) override
    {
        target(operation, Kind::SetProperty, Level::None);
        _shape.propertyId = operation.getPropertyId();
    }
    void visit(CE::ListInsertOperation const& operation) override
    {
        target(operation, isRevertingType(operation.getNodeType()) ? Kind::Revive : Kind::Insert, Level::List);
        range(operation.getRange());
    }
    void visit(CE::ListMarkAsRemovedOperation const& operation) override
    {
        target(operation, isRevertingType(operation.getNodeType()) ? Kind::Erase : Kind::Mark, Level::List);
        range(operation.getRange());
    }
    void visit(CE::ListMoveOperation const& operation) override
    {
        target(operation, Kind::Move, Level::List);
        _shape.begin = operation.getIndex();
        _shape.count = 1;
        _shape.target = operation.getTargetIndex();
    }
    void visit(CE::MapInsertOperation const& operation) override
    {
        target(operation, Kind::MapInsert, Level::None);
        _shape.key = &operation.getKey();
    }
    void visit(CE::MapRemoveOperation const& operation) override
    {
        target(operation, Kind::MapRemove, Level::None);
        _shape.key = &operation.getKey();
    }
    void visit(CE::TableRowOperation const& operation) override { line(operation); }
    void visit(CE::TableColumnOperation const& operation) override { line(operation); }

private:
    void target(CE::HierarchicalOperation const& operation, Kind kind, Level level)
    {
        _shape.kind = kind;
        _shape.level = level;
        _shape.address = &operation.getAddress();
        _shape.nodeType = operation.getNodeType();
    }
    void range(CE::ListRange const& range)
    {
        _shape.begin = range.getBegin();
        _shape.count = range.getCount();
    }
    template <typename AxisTag>
    void line(CE::TableRowOrColumnOperation<AxisTag> const& operation)
    {
        target(operation, Kind::LineProperty, levelOf<AxisTag>());
        boost::apply_visitor(LineReader<AxisTag>(_shape), operation.getInnerOperation());
    }

    Shape& _shape;
};

Shape shapeOf(CE::Operation const& operation)
{
    Shape shape;
    ShapeReader reader(shape);
    operation.accept(reader);
    return shape;
}

// ---- What an applied operation does to the indices of its list

struct Effect
{
    Kind kind;
    unsigned long begin;
    unsigned long count;
    unsigned long target;

    bool covers(unsigned long index) const { return index >= begin && index < begin + count; }

    // Where an item of the list goes; none when it is no longer there.
    Index item(unsigned long index) const
    {
        switch (kind)
        {
        case Kind::Insert: return index >= begin ? index + count : index;
        case Kind::Erase:
            if (covers(index))
                return boost::none;
            return index >= begin + count ? index - count : index;
        case Kind::Move:
        {
            if (index == begin)
                return target;
            unsigned long const reduced = index > begin ? index - 1 : index;
            return reduced >= target ? reduced + 1 : reduced;
        }
        default: return index;
        }
    }

    // Where an item named in an address below the list goes: a tombstone
    // names no node any more.
    Index itemBelow(unsigned long index) const
    {
        if (kind == Kind::Mark && covers(index))
            return boost::none;
        return item(index);
    }

    // Where a place between items goes. At the place of an insertion, the
    // operation the server ordered first stands in front.
    unsigned long place(unsigned long index, bool appliedFirst) const
    {
        switch (kind)
        {
        case Kind::Insert: return index > begin || (index == begin && appliedFirst) ? index + count : index;
        case Kind::Erase:
            if (index >= begin + count)
                return index - count;
            return index > begin ? begin : index;
        case Kind::Move:
        {
            unsigned long const reduced = index > begin ? index - 1 : index;
            return reduced > target || (reduced == target && appliedFirst) ? reduced + 1 : reduced;
        }
        default: return index;
        }
    }

    // The same effect on the list without the item at index (a moved item
    // taken out), which is not the item a move of its own moves.
    Effect without(unsigned long index) const
    {
        Effect reduced = *this;
        if (kind == Kind::Move)
        {
            Index const to = item(index);
            if (to && *to < target)
                --reduced.target;
        }
        if (reduced.begin > index)
            --reduced.begin;
        return reduced;
    }
};

Effect effectOf(Shape const& shape)
{
    return Effect{shape.kind, shape.begin, shape.count, shape.target};
}

// ---- Rebuilding an operation

class Readdressed final : public CE::OperationVisitor
{
public:
    explicit Readdressed(Address address)
        : _address(std::move(address))
    {
    }
    OperationPtr take() { return std::move(_result); }

    void visit(CE::CompositeOperation const&) override { VORN_FAIL("A composite has no address"); }
    void visit(CE::ListMultirangeOperationImpl<CE::InsertTag> const&) override { VORN_FAIL("No single address"); }
    void visit(CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag> const&) override
    {
        VORN_FAIL("No single address");
    }
    void visit(CE::SetPropertyOperation const& o) override
    {
        _result = std::make_unique<CE::SetPropertyOperation>(_address, o.getNodeType(), o.getPropertyId(),
                                                             o.getOldValue().cloneUnique(),
                                                             o.getNewValue().cloneUnique());
    }
    void visit(CE::ListInsertOperation const& o) override
    {
        _result = std::make_unique<CE::ListInsertOperation>(_address, o.getNodeType(), o.getItemsPtr(), o.getRange());
    }
    void visit(CE::ListMarkAsRemovedOperation const& o) override
    {
        _result = std::make_unique<CE::ListMarkAsRemovedOperation>(_address, o.getNodeType(), o.getRange());
    }
    void visit(CE::ListMoveOperation const& o) override
    {
        _result = std::make_unique<CE::ListMoveOperation>(_address, o.getNodeType(), o.getIndex(), o.getOffset());
    }
    void visit(CE::MapInsertOperation const& o) override
    {
        _result = std::make_unique<CE::MapInsertOperation>(_address, o.getNodeType(), o.getKeyPtr(), o.getValuePtr());
    }
    void visit(CE::MapRemoveOperation const& o) override
    {
        _result = std::make_unique<CE::MapRemoveOperation>(_address, o.getNodeType(), o.getKeyPtr());
    }
    void visit(CE::TableRowOperation const& o) override
    {
        _result = std::make_unique<CE::TableRowOperation>(_address, o.getNodeType(), o.getInnerOperation());
    }
    void visit(CE::TableColumnOperation const& o) override
    {
        _result = std::make_unique<CE::TableColumnOperation>(_address, o.getNodeType(), o.getInnerOperation());
    }

private:
    Address _address;
    OperationPtr _result;
};

OperationPtr withAddress(CE::Operation const& operation, Address address)
{
    Readdressed rebuild(std::move(address));
    operation.accept(rebuild);
    return rebuild.take();
}

// Consecutive items of a range as they stand after a change: where they now
// begin, how many, and where they were in the range.
struct Stretch
{
    unsigned long begin;
    unsigned long count;
    unsigned long offset;
};

// The map of an effect is linear between its breakpoints, so a range is
// mapped piece by piece, however long it is.
std::vector<Stretch> stretchesOf(Shape const& shape, Effect const& effect,
                                 std::function<Index(unsigned long)> const& map)
{
    unsigned long const end = shape.begin + shape.count;
    std::vector<unsigned long> cuts{shape.begin, end};
    for (unsigned long cut : {effect.begin, effect.begin + 1, effect.begin + effect.count, effect.target,
                              effect.target + 1})
        if (cut > shape.begin && cut < end)
            cuts.push_back(cut);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<Stretch> stretches;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
    {
        Index const to = map(cuts[i]);
        if (!to)
            continue;
        unsigned long const count = cuts[i + 1] - cuts[i];
        unsigned long const offset = cuts[i] - shape.begin;
        if (!stretches.empty())
        {
            Stretch& last = stretches.back();
            if (last.begin + last.count == *to && last.offset + last.count == offset)
            {
                last.count += count;
                continue;
            }
        }
        stretches.push_back(Stretch{*to, count, offset});
    }
    return stretches;
}

template <typename Tag>
OperationPtr gather(std::vector<CE::ListModificationOperation<Tag>> parts)
{
    if (parts.empty())
        return nothing();
    if (parts.size() == 1)
        return std::make_unique<CE::ListModificationOperation<Tag>>(std::move(parts.front()));
    return std::make_unique<CE::ListMultirangeOperationImpl<Tag>>(std::move(parts));
}

// A list range operation over the stretches its items now take.
OperationPtr rebuildRange(CE::Operation const& operation, Shape const& shape, std::vector<Stretch> stretches)
{
    if (shape.isLine())
    {
        if (stretches.empty())
            return nothing();
        return lineAt(operation, stretches.front().begin);
    }
    if (auto const* insertion = cast<CE::ListInsertOperation>(&operation))
    {
        std::vector<CE::ListInsertOperation> parts;
        for (Stretch const& s : stretches)
            parts.emplace_back(*shape.address, shape.nodeType,
                               SharedConstPtr<CE::ItemsCollection>(insertion->getItems().copySubrange(
                                   CE::ListRange(s.offset, s.count))),
                               CE::ListRange(s.begin, s.count));
        return gather(std::move(parts));
    }
    // The parts of a multirange apply one after the other: erasing from the
    // back leaves the places of the ones before as they are.
    if (shape.kind == Kind::Erase)
        std::reverse(stretches.begin(), stretches.end());
    std::vector<CE::ListMarkAsRemovedOperation> parts;
    for (Stretch const& s : stretches)
        parts.emplace_back(*shape.address, shape.nodeType, CE::ListRange(s.begin, s.count));
    return gather(std::move(parts));
}

// ---- The rules

// How an operation stands to the operation applied before it.
enum class Relation
{
    // Both work on the items of one list, or on the lines of one axis of one table.
    SameList,
    // The operation's address passes an item of the list the applied operation changes.
    BelowChangedList,
    // The operation's address lies in the member of a keyed collection the applied one replaces or removes.
    BelowChangedMember,
    // Both change the same member of one keyed collection.
    SameMember,
    // Both set the same property of the same node.
    SameProperty,
    // Rows against columns of one table.
    OtherAxis,
    // One sets the size of a table that the other works inside.
    InsideResizedTable,
    // Content the applied operation replaces as one value.
    BelowReplacedContent,
    Unrelated,
};

// The index of the operation's address at the level of the applied
// operation's list, when the address passes through that list.
template <typename Item>
bool passesList(Address const& address, Address const& list)
{
    std::size_t const depth = list.getItemsCount();
    return address.getItemsCount() > depth && address.hasSamePrefix(list, depth) &&
           address.getItemAs<Item>(depth) != nullptr;
}

bool passesLevel(Address const& address, Shape const& applied)
{
    if (applied.level == Level::List)
        return passesList<AddressInList>(address, *applied.address);
    if (applied.isLine())
        return passesList<AddressInTable>(address, *applied.address);
    return false;
}

bool passesMember(Address const& address, Shape const& applied)
{
    std::size_t const depth = applied.address->getItemsCount();
    if (!passesList<AddressInMap>(address, *applied.address))
        return false;
    return address.getItemAs<AddressInMap>(depth)->getKey().equals(*applied.key);
}

bool isTableSize(Shape const& shape)
{
    return shape.kind == Kind::SetProperty && shape.propertyId == static_cast<unsigned long>(PropertyId::TableSize);
}

// A property whose value is the whole content below its node.
bool replacesContent(Shape const& shape)
{
    if (shape.kind != Kind::SetProperty)
        return false;
    auto const property = static_cast<PropertyId>(shape.propertyId);
    return property == PropertyId::CellBlocks || property == PropertyId::CommentBlocks ||
           property == PropertyId::NoteBlocks;
}

bool isBelow(Address const& address, Address const& node)
{
    return address.getItemsCount() > node.getItemsCount() && address.hasSamePrefix(node, node.getItemsCount());
}

// In the grid of the table: its lines and what lies in its cells. Its frames
// and conditional formats do not change with its size.
bool isInGrid(Address const& address, Address const& table)
{
    if (!isBelow(address, table))
        return false;
    auto const* item = address.getItemAs<CE::OperationFixedNodeAddress>(table.getItemsCount());
    return item != nullptr && item->getNodeType() == toUnderlying(O::CellCollection);
}

Relation relationOf(Shape const& operation, Shape const& applied)
{
    if (isTableSize(applied) && isInGrid(*operation.address, *applied.address))
        return Relation::InsideResizedTable;
    if (isTableSize(operation) && isInGrid(*applied.address, *operation.address))
        return Relation::InsideResizedTable;
    if (replacesContent(applied) && isBelow(*operation.address, *applied.address))
        return Relation::BelowReplacedContent;
    if (*operation.address == *applied.address)
    {
        if (operation.level != Level::None && operation.level == applied.level)
            return Relation::SameList;
        if (operation.isLine() && applied.isLine())
            return Relation::OtherAxis;
        bool const maps = (operation.kind == Kind::MapInsert || operation.kind == Kind::MapRemove) &&
                          (applied.kind == Kind::MapInsert || applied.kind == Kind::MapRemove);
        if (maps)
            return operation.key->equals(*applied.key) ? Relation::SameMember : Relation::Unrelated;
        if (operation.kind == Kind::SetProperty && applied.kind == Kind::SetProperty &&
            operation.nodeType == applied.nodeType && operation.propertyId == applied.propertyId)
            return Relation::SameProperty;
        return Relation::Unrelated;
    }
    if (applied.changesIndices() && passesLevel(*operation.address, applied))
        return Relation::BelowChangedList;
    if ((applied.kind == Kind::MapInsert || applied.kind == Kind::MapRemove) && passesMember(*operation.address, applied))
        return Relation::BelowChangedMember;
    return Relation::Unrelated;
}

struct Pair
{
    CE::Operation const& operation;
    Shape const& shape;
    CE::Operation const& applied;
    Shape const& appliedShape;
    // The server ordered the applied operation first: it wins ties.
    bool appliedFirst;
};

using Rule = OperationPtr (*)(Pair const&);

OperationPtr keep(Pair const& p)
{
    return p.operation.cloneUnique();
}

// The address passes an item the applied operation moved, shifted or took away.
OperationPtr followAddress(Pair const& p)
{
    Address address = *p.shape.address;
    std::size_t const depth = p.appliedShape.address->getItemsCount();
    Effect const effect = effectOf(p.appliedShape);
    if (p.appliedShape.level == Level::List)
    {
        auto* item = address.getItemAs<AddressInList>(depth);
        Index const to = effect.itemBelow(item->getIndex());
        if (!to)
            return nothing();
        item->setIndex(*to);
    }
    else
    {
        auto* item = address.getItemAs<AddressInTable>(depth);
        bool const rows = p.appliedShape.level == Level::Rows;
        Index const to = effect.itemBelow(rows ? item->getRow().get() : item->getColumn().get());
        if (!to)
            return nothing();
        if (rows)
            item->setRow(RowIndex(*to));
        else
            item->setColumn(ColumnIndex(*to));
    }
    return withAddress(p.operation, std::move(address));
}

// Whether the items begin a paragraph (a ParagraphMark or Block element first).
bool beginsParagraph(CE::Operation const& insertion)
{
    auto const* items = CE::getSimpleItems<TextElement>(castRef<CE::ListInsertOperation>(insertion).getItems());
    if (items == nullptr || items->empty())
        return false;
    return boost::get<ParagraphMark>(&items->front()) != nullptr ||
           boost::get<SharedConstPtr<DOM::Block>>(&items->front()) != nullptr;
}

// Of two insertions at one place, text typed there stays with the paragraph
// it was typed in, in front of an insertion that begins a paragraph; else
// the server's order decides.
bool appliedInFront(Pair const& p)
{
    if (p.shape.isLine() || p.appliedShape.kind != Kind::Insert || p.appliedShape.begin != p.shape.begin)
        return p.appliedFirst;
    bool const mine = beginsParagraph(p.operation);
    bool const theirs = beginsParagraph(p.applied);
    return mine == theirs ? p.appliedFirst : mine;
}

// An insertion lands where its place went.
OperationPtr movePlace(Pair const& p)
{
    unsigned long const place = effectOf(p.appliedShape).place(p.shape.begin, appliedInFront(p));
    if (p.shape.isLine())
        return lineAt(p.operation, place);
    auto const& insertion = castRef<CE::ListInsertOperation>(p.operation);
    return std::make_unique<CE::ListInsertOperation>(*p.shape.address, p.shape.nodeType, insertion.getItemsPtr(),
                                                     CE::ListRange(place, p.shape.count));
}

// Whether an item of the operation's range still needs the operation once the
// applied one changed it: of two that make the same item live again, or one
// that removes it while the other makes it live, the one the server ordered
// later has its way.
bool stillNeeded(Pair const& p, unsigned long index)
{
    Effect const effect = effectOf(p.appliedShape);
    if (!effect.covers(index))
        return true;
    Kind const mine = p.shape.kind;
    Kind const theirs = p.appliedShape.kind;
    if (mine == Kind::Revive && theirs == Kind::Revive)
        return false;
    // A line is removed once, so that every removal a row or column meets
    // takes a live line away.
    if (p.shape.isLine() && mine == Kind::Mark && theirs == Kind::Mark)
        return false;
    if ((mine == Kind::Revive && theirs == Kind::Mark) || (mine == Kind::Mark && theirs == Kind::Revive))
        return p.appliedFirst;
    return true;
}

template <typename AxisTag>
OperationPtr removalOn(CE::TableRowOrColumnOperation<AxisTag> const& operation, unsigned long index)
{
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
        operation.getAddress(), toUnderlying(O::CellCollection), CE::RowOrColumnMarkAsRemovedOperation(index));
}

// The plain list type whose removal a reverting type's revival takes back.
unsigned long removalTypeOf(unsigned long revertingType)
{
    if (revertingType == toUnderlying(O::FrameCollectionRevert))
        return toUnderlying(O::FrameCollection);
    if (revertingType == toUnderlying(O::ConditionalFormatCollectionRevert))
        return toUnderlying(O::ConditionalFormatCollection);
    return toUnderlying(O::TextWithTombstones);
}

// Two revivals of the same items may carry different content (each copy
// took it as it stood there when removing it): the one the server ordered
// first stands, on a copy that revived the other first by removing the
// items both revived and reviving its own range whole.
OperationPtr reviveOver(Pair const& p, unsigned long begin, unsigned long end)
{
    std::vector<OperationPtr> parts;
    if (auto const* row = cast<CE::TableRowOperation>(&p.operation))
        parts.push_back(removalOn(*row, p.shape.begin));
    else if (auto const* column = cast<CE::TableColumnOperation>(&p.operation))
        parts.push_back(removalOn(*column, p.shape.begin));
    else
        parts.push_back(std::make_unique<CE::ListMarkAsRemovedOperation>(
            *p.shape.address, removalTypeOf(p.shape.nodeType), CE::ListRange(begin, end - begin)));
    parts.push_back(keep(p));
    return std::make_unique<CE::CompositeOperation>(std::move(parts));
}

// A range keeps the items that are still there, wherever they went.
OperationPtr mapRange(Pair const& p)
{
    Effect const effect = effectOf(p.appliedShape);
    if (p.shape.kind == Kind::Revive && effect.kind == Kind::Revive && !p.appliedFirst)
    {
        unsigned long const begin = std::max(effect.begin, p.shape.begin);
        unsigned long const end = std::min(effect.begin + effect.count, p.shape.begin + p.shape.count);
        if (begin < end)
            return reviveOver(p, begin, end);
    }
    auto const stretches = stretchesOf(p.shape, effect, [&](unsigned long index) -> Index {
        if (!stillNeeded(p, index))
            return boost::none;
        return effect.item(index);
    });
    // An erasure of a line says whether the line is live or only a slot.
    if (p.shape.isLine() && p.shape.kind == Kind::Erase && !stretches.empty() && effect.covers(p.shape.begin) &&
        (effect.kind == Kind::Mark || effect.kind == Kind::Revive))
        return lineAt(p.operation, stretches.front().begin,
                      toUnderlying(effect.kind == Kind::Mark ? O::CellCollectionRevertRemoved : O::CellCollectionRevert));
    return rebuildRange(p.operation, p.shape, stretches);
}

// A move takes its item out (where the applied change put it) and puts it at
// the place its target went in the list without it. A removed or revived
// item still moves: a tombstone keeps its place among the others. Of two
// moves of one item the later one stands, from where the first put it.
OperationPtr moveItem(Pair const& p)
{
    Effect const effect = effectOf(p.appliedShape);
    Index const from = effect.item(p.shape.begin);
    if (!from)
        return nothing();
    bool const sameItem = effect.kind == Kind::Move && effect.begin == p.shape.begin;
    if (sameItem && !p.appliedFirst)
        return nothing();
    // The list without the item is the same before and after a move of it.
    unsigned long const to =
        sameItem ? p.shape.target : effect.without(p.shape.begin).place(p.shape.target, p.appliedFirst);
    if (to == *from)
        return nothing();
    return std::make_unique<CE::ListMoveOperation>(*p.shape.address, p.shape.nodeType, *from,
                                                   static_cast<int>(static_cast<long>(to) - static_cast<long>(*from)));
}

// A row or column property follows its line; a removed line takes no property.
OperationPtr moveLineProperty(Pair const& p)
{
    Index const to = effectOf(p.appliedShape).itemBelow(p.shape.begin);
    if (!to)
        return nothing();
    return lineAt(p.operation, *to);
}

template <typename Change>
std::unique_ptr<Change> laterWins(Change const& mine, Change const& theirs, bool appliedFirst);

template <>
std::unique_ptr<CE::SetPropertyOperation> laterWins(CE::SetPropertyOperation const& mine,
                                                    CE::SetPropertyOperation const& theirs, bool appliedFirst)
{
    // The winner now changes the loser's value; the loser keeps the winner's.
    // Either way the old value is what the document holds, so undo is exact.
    CE::DataValue const& value = appliedFirst ? mine.getNewValue() : theirs.getNewValue();
    return std::make_unique<CE::SetPropertyOperation>(mine.getAddress(), mine.getNodeType(), mine.getPropertyId(),
                                                      theirs.getNewValue().cloneUnique(), value.cloneUnique());
}

OperationPtr settleTableSizes(Pair const& p);

OperationPtr settleProperty(Pair const& p)
{
    if (isTableSize(p.shape))
        return settleTableSizes(p);
    return laterWins(castRef<CE::SetPropertyOperation>(p.operation), castRef<CE::SetPropertyOperation>(p.applied),
                     p.appliedFirst);
}

template <typename AxisTag>
OperationPtr settleLinePropertyOn(CE::TableRowOrColumnOperation<AxisTag> const& operation, CE::Operation const& applied,
                                  bool appliedFirst)
{
    auto const& mine = *operation.template getInnerOperationAs<CE::SetRowOrColumnPropertyOperation>();
    auto const* theirs =
        castRef<CE::TableRowOrColumnOperation<AxisTag>>(applied).template getInnerOperationAs<CE::SetRowOrColumnPropertyOperation>();
    if (theirs == nullptr)
        return operation.cloneUnique();
    if (theirs->getIndex() != mine.getIndex() || theirs->getPropertyId() != mine.getPropertyId())
        return operation.cloneUnique();
    CE::DataValue const& value = appliedFirst ? mine.getNewValue() : theirs->getNewValue();
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
        operation.getAddress(), operation.getNodeType(),
        CE::SetRowOrColumnPropertyOperation(mine.getIndex(), mine.getPropertyId(), theirs->getNewValue().cloneUnique(),
                                            value.cloneUnique(), mine.getOriginalOldValue().cloneUnique(),
                                            mine.getOriginalNewValue().cloneUnique()));
}

OperationPtr settleLineProperty(Pair const& p)
{
    if (p.appliedShape.kind != Kind::LineProperty)
        return keep(p);
    if (auto const* row = cast<CE::TableRowOperation>(&p.operation))
        return settleLinePropertyOn(*row, p.applied, p.appliedFirst);
    return settleLinePropertyOn(castRef<CE::TableColumnOperation>(p.operation), p.applied, p.appliedFirst);
}

// Two changes of one member of a keyed collection: the later one has its way;
// two removals remove once.
OperationPtr settleMember(Pair const& p)
{
    if (p.shape.kind == Kind::MapRemove && p.appliedShape.kind == Kind::MapRemove)
        return nothing();
    return p.appliedFirst ? keep(p) : nothing();
}

OperationPtr vanish(Pair const&)
{
    return nothing();
}

// A table size makes the grid so many live rows by columns: it removes the
// trailing live lines and appends empty ones after the last slot.
//
// What the users see of a shrink made while others edit: the lines that go
// are the trailing live lines the shrinker saw, with their content, and
// edits made meanwhile inside them go with them. A line inserted or revived
// meanwhile was not among them and stays on every copy, wherever it landed
// (the table may then hold more than the size asked for); a line removed
// meanwhile that was among them is removed once; the empty lines a growth
// appended meanwhile stay.
//
// Which lines are trailing depends on the tombstones of the table, which
// neither operation holds. The executor that applies a shrink first (the
// shrinker's) knows them: it applies the shrink as the line steps it took,
// and that form is what is recorded, sent and transformed, by the line
// rules. A size that removes nothing stays a size: it touches no existing
// slot, composes with everything in the grid and counts the lines made live
// or taken away meanwhile (a removal or an erasure of a live line takes one;
// an erasure of a removed slot, 40, none). A shrinking size not yet applied
// meets only line styles (the executor styles no removed line) and other
// sizes.
using SizeValue = CE::SimpleDataValue<CellIndex>;

boost::optional<std::pair<CellIndex, CellIndex>> sizesOf(CE::Operation const& operation)
{
    auto const& size = castRef<CE::SetPropertyOperation>(operation);
    CellIndex const* from = CE::getSimpleDataValue<CellIndex>(size.getOldValue());
    CellIndex const* to = CE::getSimpleDataValue<CellIndex>(size.getNewValue());
    if (from == nullptr || to == nullptr)
        return boost::none;
    return std::make_pair(*from, *to);
}

bool grows(CE::Operation const& size)
{
    auto const sizes = sizesOf(size);
    return sizes && sizes->second.row >= sizes->first.row && sizes->second.column >= sizes->first.column;
}

// How many live lines a line operation adds (1), takes (-1) or neither;
// type 40 puts back or erases a removed slot.
int liveLinesChange(Shape const& shape)
{
    if (!shape.isLine() || shape.kind == Kind::LineProperty ||
        shape.nodeType == toUnderlying(O::CellCollectionRevertRemoved))
        return 0;
    return shape.kind == Kind::Insert || shape.kind == Kind::Revive ? 1 : -1;
}

// Two sizes of one table go axis by axis: two that grow add up, two that
// shrink keep the smaller (both remove trailing live lines, so the same
// ones go). Of one that grows and one that shrinks, neither yet applied,
// the shrink past the growth would take the appended lines instead of the
// ones it saw; applied, the shrink is line steps and meets the growth by
// the line rules.
OperationPtr settleTableSizes(Pair const& p)
{
    auto const mine = sizesOf(p.operation);
    auto const theirs = sizesOf(p.applied);
    if (!mine || !theirs || mine->first != theirs->first)
        notCovered(p.operation, p.applied, "two table sizes start from different sizes");
    auto const settle = [&p](unsigned long from, unsigned long to, unsigned long other) {
        if (to >= from && other >= from)
            return other + (to - from);
        if (to <= from && other <= from)
            return std::min(to, other);
        notCovered(p.operation, p.applied,
                   "one table size grows an axis the other shrinks before it is applied as line steps");
    };
    CellIndex const settled(settle(mine->first.row, mine->second.row, theirs->second.row),
                            settle(mine->first.column, mine->second.column, theirs->second.column));
    auto const& size = castRef<CE::SetPropertyOperation>(p.operation);
    return std::make_unique<CE::SetPropertyOperation>(size.getAddress(), size.getNodeType(), size.getPropertyId(),
                                                      std::make_unique<SizeValue>(theirs->second),
                                                      std::make_unique<SizeValue>(settled));
}

OperationPtr besideTableSize(Pair const& p)
{
    bool const sizeIsMine = isTableSize(p.shape);
    Shape const& inside = sizeIsMine ? p.appliedShape : p.shape;
    CE::Operation const& size = sizeIsMine ? p.operation : p.applied;
    if (inside.kind != Kind::LineProperty && !grows(size))
        notCovered(p.operation, p.applied,
                   "a table size that shrinks meets a change of the table's grid before it is applied as line steps");
    int const change = liveLinesChange(inside);
    if (!sizeIsMine || change == 0)
        return keep(p);
    auto sizes = *sizesOf(size);
    for (CellIndex* value : {&sizes.first, &sizes.second})
    {
        unsigned long& count = inside.level == Level::Rows ? value->row : value->column;
        if (change < 0 && count == 0)
            notCovered(p.operation, p.applied, "a line is taken from a table size of none");
        count = change > 0 ? count + 1 : count - 1;
    }
    auto const& mine = castRef<CE::SetPropertyOperation>(p.operation);
    return std::make_unique<CE::SetPropertyOperation>(mine.getAddress(), mine.getNodeType(), mine.getPropertyId(),
                                                      std::make_unique<SizeValue>(sizes.first),
                                                      std::make_unique<SizeValue>(sizes.second));
}

CrossChange crossChangeOf(Shape const& shape)
{
    bool const slotOnly = shape.nodeType == toUnderlying(O::CellCollectionRevertRemoved);
    switch (shape.kind)
    {
    case Kind::Insert: return slotOnly ? CrossChange::InsertedRemoved : CrossChange::Inserted;
    case Kind::Revive: return CrossChange::Revived;
    case Kind::Mark: return CrossChange::Removed;
    default: return slotOnly ? CrossChange::ErasedRemoved : CrossChange::ErasedLive;
    }
}

// Rows against columns: a line that carries cells keys them by the live
// lines of the other axis, so it takes along each change of that axis for
// the executor to place its cells by.
OperationPtr crossLines(Pair const& p)
{
    bool const mineCarries = (p.shape.kind == Kind::Insert || p.shape.kind == Kind::Revive) && p.shape.carriesCells;
    if (!mineCarries || p.appliedShape.kind == Kind::LineProperty)
        return keep(p);
    auto const carried = [&p](auto const& operation) -> OperationPtr {
        using Operation = std::decay_t<decltype(operation)>;
        auto const& insertion = boost::get<CE::RowOrColumnInsertOperation>(operation.getInnerOperation());
        auto line = Utils::withCrossStep(insertion.getRowOrColumn(),
                                         CrossStep{p.appliedShape.begin, crossChangeOf(p.appliedShape)});
        if (!line)
            notCovered(p.operation, p.applied, "a row or column with cells of a kind we do not know meets the other axis");
        return std::make_unique<Operation>(operation.getAddress(), operation.getNodeType(),
                                           CE::RowOrColumnInsertOperation(insertion.getIndex(), std::move(*line)));
    };
    if (auto const* row = cast<CE::TableRowOperation>(&p.operation))
        return carried(*row);
    return carried(castRef<CE::TableColumnOperation>(p.operation));
}

template <typename AxisTag>
OperationPtr lineOn(CE::TableRowOrColumnOperation<AxisTag> const& operation, unsigned long index,
                    unsigned long nodeType)
{
    struct Moved : boost::static_visitor<CE::TableRowOrColumnInnerOperation>
    {
        unsigned long index;
        CE::TableRowOrColumnInnerOperation operator()(CE::RowOrColumnInsertOperation const& o) const
        {
            return CE::RowOrColumnInsertOperation(index, o.getRowOrColumnPtr());
        }
        CE::TableRowOrColumnInnerOperation operator()(CE::RowOrColumnMarkAsRemovedOperation const&) const
        {
            return CE::RowOrColumnMarkAsRemovedOperation(index);
        }
        CE::TableRowOrColumnInnerOperation operator()(CE::SetRowOrColumnPropertyOperation const& o) const
        {
            return CE::SetRowOrColumnPropertyOperation(index, o.getPropertyId(), o.getOldValue().cloneUnique(),
                                                       o.getNewValue().cloneUnique(),
                                                       o.getOriginalOldValue().cloneUnique(),
                                                       o.getOriginalNewValue().cloneUnique());
        }
    };
    Moved moved;
    moved.index = index;
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
        operation.getAddress(), nodeType, boost::apply_visitor(moved, operation.getInnerOperation()));
}

OperationPtr lineAt(CE::Operation const& operation, unsigned long index, unsigned long nodeType)
{
    if (auto const* row = cast<CE::TableRowOperation>(&operation))
        return lineOn(*row, index, nodeType);
    return lineOn(castRef<CE::TableColumnOperation>(operation), index, nodeType);
}

OperationPtr lineAt(CE::Operation const& operation, unsigned long index)
{
    if (auto const* row = cast<CE::TableRowOperation>(&operation))
        return lineOn(*row, index, row->getNodeType());
    auto const& column = castRef<CE::TableColumnOperation>(operation);
    return lineOn(column, index, column.getNodeType());
}

// One row per case: the relation of the two, the kinds of the operation
// transformed, the kinds of the applied one (a bit per kind; 0 for any), and
// what becomes of the operation. The first row that matches decides; a pair
// no row matches is refused.
constexpr unsigned kinds(std::initializer_list<Kind> list)
{
    unsigned mask = 0;
    for (Kind kind : list)
        mask |= 1u << static_cast<unsigned>(kind);
    return mask;
}
constexpr unsigned Any = ~0u;
constexpr unsigned Ranges = kinds({Kind::Revive, Kind::Mark, Kind::Erase});
constexpr unsigned IndexChanges = kinds({Kind::Insert, Kind::Revive, Kind::Mark, Kind::Erase, Kind::Move});
constexpr unsigned Members = kinds({Kind::MapInsert, Kind::MapRemove});

struct RuleRow
{
    Relation relation;
    unsigned operationKinds;
    unsigned appliedKinds;
    Rule rule;
};

RuleRow const Rules[] = {
    {Relation::InsideResizedTable, Any, Any, besideTableSize},
    {Relation::BelowReplacedContent, Any, Any, vanish},
    {Relation::BelowChangedList, Any, IndexChanges, followAddress},
    {Relation::BelowChangedMember, Any, Members, vanish},
    {Relation::SameList, kinds({Kind::Insert}), IndexChanges, movePlace},
    {Relation::SameList, Ranges, IndexChanges, mapRange},
    {Relation::SameList, kinds({Kind::Move}), IndexChanges, moveItem},
    {Relation::SameList, kinds({Kind::LineProperty}), IndexChanges, moveLineProperty},
    {Relation::SameList, kinds({Kind::LineProperty}), kinds({Kind::LineProperty}), settleLineProperty},
    {Relation::SameList, IndexChanges, kinds({Kind::LineProperty}), keep},
    {Relation::SameProperty, kinds({Kind::SetProperty}), kinds({Kind::SetProperty}), settleProperty},
    {Relation::SameMember, Members, Members, settleMember},
    {Relation::OtherAxis, Any, Any, crossLines},
    {Relation::Unrelated, Any, Any, keep},
};

// Whether a removal of a row or column cuts the area a merge of a cell of
// the same table spans: its root's line, or a later line of an axis the merge
// spans. The spans count live lines and the indices count tombstones, which
// the transformer does not see, so every removal past the root counts.
bool cutsMerge(Shape const& removal, CE::Operation const& merge, Shape const& mergeShape)
{
    if (removal.kind != Kind::Mark || !removal.isLine() || mergeShape.kind != Kind::SetProperty ||
        mergeShape.propertyId != static_cast<unsigned long>(PropertyId::CellMergeProps))
        return false;
    Address const& address = *mergeShape.address;
    std::size_t const depth = removal.address->getItemsCount();
    if (address.getItemsCount() != depth + 1 || !address.hasSamePrefix(*removal.address, depth))
        return false;
    auto const* cell = address.getItemAs<AddressInTable>(depth);
    if (cell == nullptr)
        return false;
    // An unmerge leaves nothing a removal could cut.
    auto const* props = CE::getSimpleDataValue<DOM::CellMergeProps>(castRef<CE::SetPropertyOperation>(merge).getNewValue());
    if (props == nullptr || !props->isMerged())
        return false;
    bool const rows = removal.level == Level::Rows;
    unsigned long const root = rows ? cell->getRow().get() : cell->getColumn().get();
    return removal.begin == root || (removal.begin > root && (rows ? props->getRowSpan() : props->getColumnSpan()) > 1);
}

// A removal takes apart the merges it cuts, as a local one unmerges them
// first: a merge that meets such a removal is given up on both sides, the
// removal that meets it takes it back before removing.
OperationPtr unmergedRemoval(CE::Operation const& removal, CE::Operation const& merge)
{
    auto const& set = castRef<CE::SetPropertyOperation>(merge);
    std::vector<OperationPtr> parts;
    parts.push_back(std::make_unique<CE::SetPropertyOperation>(set.getAddress(), set.getNodeType(),
                                                               set.getPropertyId(), set.getNewValue().cloneUnique(),
                                                               set.getOldValue().cloneUnique()));
    parts.push_back(removal.cloneUnique());
    return std::make_unique<CE::CompositeOperation>(std::move(parts));
}

OperationPtr transformSingle(CE::Operation const& operation, CE::Operation const& applied, bool appliedFirst)
{
    Shape const shape = shapeOf(operation);
    Shape const appliedShape = shapeOf(applied);
    if (cutsMerge(appliedShape, operation, shape))
        return nothing();
    if (cutsMerge(shape, applied, appliedShape))
        return unmergedRemoval(operation, applied);
    Relation const relation = relationOf(shape, appliedShape);
    unsigned const mine = 1u << static_cast<unsigned>(shape.kind);
    unsigned const theirs = 1u << static_cast<unsigned>(appliedShape.kind);
    for (RuleRow const& row : Rules)
        if (row.relation == relation && (row.operationKinds & mine) != 0 && (row.appliedKinds & theirs) != 0)
            return row.rule(Pair{operation, shape, applied, appliedShape, appliedFirst});
    notCovered(operation, applied, "no rule covers the pair");
}

// ---- Operations of several parts

// The parts an operation applies one after the other; empty for a single one.
std::vector<CE::Operation const*> partsOf(CE::Operation const& operation, std::vector<OperationPtr>& owned)
{
    std::vector<CE::Operation const*> parts;
    if (auto const* composite = cast<CE::CompositeOperation>(&operation))
    {
        for (auto const& part : composite->getOperations())
            parts.push_back(part.get());
        return parts;
    }
    auto const addAll = [&](auto const& multirange) {
        for (auto const& part : multirange.getOperations())
        {
            owned.push_back(part.cloneUnique());
            parts.push_back(owned.back().get());
        }
    };
    if (auto const* inserts = cast<CE::ListMultirangeOperationImpl<CE::InsertTag>>(&operation))
        addAll(*inserts);
    else if (auto const* removals = cast<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(&operation))
        addAll(*removals);
    return parts;
}

bool isSeveral(CE::Operation const& operation)
{
    return cast<CE::CompositeOperation>(&operation) != nullptr ||
           cast<CE::ListMultirangeOperationImpl<CE::InsertTag>>(&operation) != nullptr ||
           cast<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(&operation) != nullptr;
}

// The single list modifications of one kind in a transformed multirange
// become a multirange again; anything else stays a composite.
template <typename Tag>
OperationPtr regather(std::vector<OperationPtr> transformed)
{
    std::vector<CE::ListModificationOperation<Tag>> parts;
    std::function<bool(CE::Operation const&)> collect = [&](CE::Operation const& operation) {
        if (auto const* single = cast<CE::ListModificationOperation<Tag>>(&operation))
        {
            parts.push_back(*single);
            return true;
        }
        if (auto const* multirange = cast<CE::ListMultirangeOperationImpl<Tag>>(&operation))
        {
            for (auto const& part : multirange->getOperations())
                parts.push_back(part);
            return true;
        }
        if (auto const* composite = cast<CE::CompositeOperation>(&operation))
        {
            for (auto const& part : composite->getOperations())
                if (!collect(*part))
                    return false;
            return true;
        }
        return false;
    };
    for (auto const& operation : transformed)
        if (!collect(*operation))
            return std::make_unique<CE::CompositeOperation>(std::move(transformed));
    return gather(std::move(parts));
}

OperationPtr transformAny(CE::Operation const& operation, CE::Operation const& applied, bool appliedFirst)
{
    if (isSeveral(applied))
    {
        std::vector<OperationPtr> owned;
        OperationPtr result = operation.cloneUnique();
        for (CE::Operation const* part : partsOf(applied, owned))
            result = transformAny(*result, *part, appliedFirst);
        return result;
    }
    if (isSeveral(operation))
    {
        std::vector<OperationPtr> owned;
        std::vector<OperationPtr> transformed;
        OperationPtr running = applied.cloneUnique();
        for (CE::Operation const* part : partsOf(operation, owned))
        {
            transformed.push_back(transformAny(*part, *running, appliedFirst));
            running = transformAny(*running, *part, !appliedFirst);
        }
        if (cast<CE::ListMultirangeOperationImpl<CE::InsertTag>>(&operation))
            return regather<CE::InsertTag>(std::move(transformed));
        if (cast<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(&operation))
            return regather<CE::MarkAsRemovedTag>(std::move(transformed));
        return std::make_unique<CE::CompositeOperation>(std::move(transformed));
    }
    return transformSingle(operation, applied, appliedFirst);
}
} // namespace

std::unique_ptr<CollaborationEngine::Operation> DocumentOperationTransformer::transform(
    CollaborationEngine::Operation const& operation, CollaborationEngine::Operation const& applied) const
{
    return transformAny(operation, applied, true);
}

std::unique_ptr<CollaborationEngine::Operation> DocumentOperationTransformer::transformOrderedFirst(
    CollaborationEngine::Operation const& operation, CollaborationEngine::Operation const& applied) const
{
    return transformAny(operation, applied, false);
}
} // namespace DOMCollaboration
} // namespace Vorn
