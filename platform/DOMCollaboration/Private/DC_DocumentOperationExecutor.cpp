/*
 * Applies operations to a document and returns for each the operation that takes it back.
 * ExecutorFamilies::apply classifies an operation with a visitor, looks up its class and node type
 * in Registry, and calls the handler found or refuses. The text handlers work through Applier: it
 * checks the range, edits the plane, brings the tombstones into line, stamps the plane index and
 * then tells the observer, with a rollback at hand. Operation indices count removed slots while
 * plane indices count live elements only, so ranges are converted before anything changes.
 */
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "CollaborationEngine/Public/CE_OperationVisitor.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Private/DC_ExecutorFamilies.h"
#include "DOMCollaboration/Private/DC_PlaneEdits.h"
#include "DOMCollaboration/Private/DC_PlaneIndex.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "DOMCollaboration/Public/DC_TextPlaneAccess.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
namespace
{
namespace CE = CollaborationEngine;
using CollaborationUtils::IndexExcludingTombstones;
using CollaborationUtils::IndexIncludingTombstones;
using O = OperationDOMNodeType;
using Range = CollaborationUtils::IndexRange<unsigned long>;

using ExecutorFamilies::deliver;
using ExecutorFamilies::endsWithin;
using ExecutorFamilies::malformed;
using ExecutorFamilies::unsupported;

std::unique_ptr<OperationNodeAdapter> openNode(DocumentAdapterWithNodeAdapter const& document,
                                               CE::HierarchicalOperation const& operation)
{
    // Tested apart from the address, so that an adapter without a tree is reported as unsupported
    // and not as a malformed operation.
    if (!document.createOperationRootNodeAdapter())
        unsupported(operation);
    auto adapter = ElementPathUtils::createDOMNodeAdapter(document, operation.getAddress());
    // Callers use the adapter without a test, so they rely on malformed not returning.
    if (!adapter)
        malformed(operation, "its address names no node");
    return adapter;
}

// What a list operation works on, opened for the length of one call.
struct Text
{
    // A reference into the document, so it must not be kept beyond the call.
    DOM::TextWithTombstones& text;
    // The node type of its plain list operations: 34, or 4 for worksheets.
    unsigned long listType;
    // The plane's address in native form, which the plane edits are given along with the text.
    DOM::NativeNodeAddress address;
};

// The text plane a list operation works on, and whether the operation takes
// back an earlier one.
std::pair<Text, bool> openText(DocumentAdapterWithNodeAdapter const& document,
                               CE::HierarchicalOperation const& operation)
{
    unsigned long const type = operation.getNodeType();
    if (type != toUnderlying(O::TextWithTombstones) && type != toUnderlying(O::WorksheetCollection) &&
        type != toUnderlying(O::TextWithTombstonesRevert) && type != toUnderlying(O::TextWithTombstonesRevertRemoved))
        unsupported(operation);
    // The RevertRemoved type is accepted but does not count as taking back: it brings in removed
    // slots and no live elements, and has a handler of its own.
    bool const reverts = type == toUnderlying(O::TextWithTombstonesRevert);
    // A worksheet cell's text, the most common target of all in a workbook,
    // is found without building a node adapter per level or converting its
    // address back by a walk.
    if (auto cell = TextPlaneAccess::findWorksheetCellText(document, operation.getAddress()))
        return {Text{cell->text(), toUnderlying(O::TextWithTombstones), std::move(cell->address)}, reverts};
    // Any other text is reached through node adapters. The plane itself then says whether it is a
    // worksheet list, which a reverting operation's node type does not tell.
    auto const adapter = openNode(document, operation);
    auto* plane = cast<GenericTextWithTombstonesNodeAdapter<false>>(adapter.get());
    if (plane == nullptr)
        malformed(operation, "its address names no text");
    return {Text{plane->getTextWithTombstones(), plane->getNodeType(),
                 TextPlaneAccess::toNativePlaneAddress(document, operation.getAddress())},
            reverts};
}

// Live elements before the end, less those before the beginning. With slots 2 and 3 removed, the
// range [1, 5) gives 3 - 1 = 2, the elements in slots 1 and 4.
unsigned long liveCountIn(CollaborationUtils::TombstonesStorage const& tombstones, Range const& range)
{
    return tombstones.convertToLiveIndex(IndexIncludingTombstones(range.getEnd())).get() -
           tombstones.convertToLiveIndex(IndexIncludingTombstones(range.getBegin())).get();
}

// The operation indices of the live elements [begin, end), as stretches of
// consecutive indices.
std::vector<Range> liveStretches(CollaborationUtils::TombstonesStorage const& tombstones, unsigned long begin,
                                 unsigned long end)
{
    // Nothing live gives no stretches, and an empty range is never passed on for conversion.
    if (begin == end)
        return {};
    // With slots 2 and 3 removed, the live elements [1, 3) sit in slots 1 and 4 and give the
    // stretches [1, 2) and [4, 5).
    return tombstones.convertRange(Range::fromBeginEnd(begin, end));
}

// Puts back a range dropped from the tombstones: the stretches live, the
// rest of it removed.
void restoreRange(CollaborationUtils::TombstonesStorage& tombstones, Range const& range,
                  std::vector<Range> const& liveStretches)
{
    // All slots come in live, and the gaps between the stretches are then marked. For the range
    // [2, 8) with the stretches [3, 5) and [6, 7), the marked gaps are [2, 3), [5, 6) and [7, 8).
    // Marking moves no index, so the stretches stay true throughout; they must be in ascending
    // order and lie within the range.
    tombstones.insert(IndexIncludingTombstones(range.getBegin()), range.getCount());
    unsigned long next = range.getBegin();
    for (Range const& stretch : liveStretches)
    {
        if (stretch.getBegin() > next)
            tombstones.markAsRemoved(Range::fromBeginEnd(next, stretch.getBegin()));
        next = stretch.getEnd();
    }
    // The gap after the last stretch, or the whole range when there are no stretches.
    if (range.getEnd() > next)
        tombstones.markAsRemoved(Range::fromBeginEnd(next, range.getEnd()));
}

SharedConstPtr<CE::ItemsCollection> itemsOf(TextElements elements)
{
    return SharedConstPtr<CE::ItemsCollection>(
        std::make_shared<CE::SimpleItemsCollection<TextElement>>(std::move(elements)));
}

// The reverting form of an erasure of the range: each stretch back at its own
// index, in order, the live ones with the elements taken out and the others
// as removed slots, so that tombstones come back too.
std::unique_ptr<CE::Operation> erasureReverted(CE::SharedOperationAddress const& address, unsigned long listType,
                                               Range const& range, std::vector<Range> const& live,
                                               TextElements removed)
{
    std::vector<std::unique_ptr<CE::Operation>> parts;
    // The slots carry default text elements just to make up the number: insertRemovedSlots wants
    // one item per index but places none of them.
    auto slots = [&](unsigned long begin, unsigned long end) {
        parts.push_back(std::make_unique<CE::ListInsertOperation>(
            address, toUnderlying(O::TextWithTombstonesRevertRemoved), itemsOf(TextElements(end - begin)),
            Range::fromBeginEnd(begin, end)));
    };
    // Parts are made in ascending order, so each begins at an index that the ones before it have
    // already filled up to. Erasing [2, 6) with slot 4 removed earlier gives an insertion at [2,
    // 4), a removed slot at [4, 5) and an insertion at [5, 6).
    unsigned long next = range.getBegin();
    std::size_t taken = 0;
    for (Range const& stretch : live)
    {
        if (stretch.getBegin() > next)
            slots(next, stretch.getBegin());
        auto const first = removed.begin() + static_cast<std::ptrdiff_t>(taken);
        // The removed elements of all stretches lie one after another in a single vector, and
        // taken counts those already handed back. The vector must therefore hold exactly as many
        // elements as the stretches cover.
        taken += stretch.getCount();
        // Uses the plain list type and not the reverting one: the erasure took the slots away, so
        // there are no removed slots to restore and the elements come back as a new insertion.
        parts.push_back(std::make_unique<CE::ListInsertOperation>(
            address, listType,
            itemsOf(TextElements(std::make_move_iterator(first),
                                 std::make_move_iterator(removed.begin() + static_cast<std::ptrdiff_t>(taken)))),
            stretch));
        next = stretch.getEnd();
    }
    if (range.getEnd() > next)
        slots(next, range.getEnd());
    // A range that was wholly live, or wholly removed, needs no composite around its single part.
    if (parts.size() == 1)
        return std::move(parts.front());
    return std::make_unique<CE::CompositeOperation>(std::move(parts));
}

// A workbook's worksheet list holds Block elements of tables only.
bool areWorksheets(TextElements const& elements)
{
    for (TextElement const& element : elements)
    {
        // An element that is no block gives null here and is refused like a block that is no
        // table. An insertion without elements passes.
        auto const* block = boost::get<SharedConstPtr<DOM::Block>>(&element);
        if (block == nullptr || cast<DOM::Table>(block->get()) == nullptr)
            return false;
    }
    return true;
}

// The text elements an insertion carries, one per index of its range.
TextElements const& insertedElements(CE::ListInsertOperation const& operation)
{
    auto const* items = CE::getSimpleItems<TextElement>(operation.getItems());
    if (items == nullptr)
        malformed(operation, "its items are not text elements");
    // The plane grows by the number of items and the tombstones by the length of the range. If the
    // two differed, operation indices and plane indices would no longer match.
    if (items->size() != operation.getRange().getCount())
        malformed(operation, "its range does not hold its items");
    return *items;
}

// Applies one list operation to a text plane and builds the operation that takes it back. Each
// method makes its checks before the first change, so a refused operation leaves the text and its
// tombstones as they were.
class Applier
{
public:
    Applier(DocumentAdapterWithNodeAdapter& document, std::weak_ptr<ExecutorNotificationObserver> const& observer)
        : _document(document)
        , _observer(observer)
    {
    }

    std::unique_ptr<CE::Operation> insert(CE::ListInsertOperation const& operation)
    {
        auto opened = openText(_document, operation);
        Text& text = opened.first;
        bool const restores = opened.second;
        TextElements const& items = insertedElements(operation);
        Range const& range = operation.getRange();
        // Goes by the type of the plane and not of the operation, so that worksheets coming back
        // through a reverting insertion are checked too.
        if (text.listType == toUnderlying(O::WorksheetCollection) && !areWorksheets(items))
            malformed(operation, "it inserts into the worksheets what is no worksheet");
        auto& tombstones = text.text.getTombstones();
        // A restoring insertion must name slots that exist and are all removed. A new one may
        // begin right at the end but not past it: in a text of 5 slots, index 5 is accepted and 6
        // refused.
        if (restores ? !endsWithin(range, tombstones.getTotalCount()) || liveCountIn(tombstones, range) != 0
                     : range.getBegin() > tombstones.getTotalCount())
            malformed(operation, restores ? "it restores what is not removed" : "it inserts beyond the text");

        // Removed slots before the range do not count in the plane. With slots 1 and 2 removed,
        // slot 4 is plane index 2. This has to be read before the tombstones change.
        unsigned long const planeIndex =
            tombstones.convertToLiveIndex(IndexIncludingTombstones(range.getBegin())).get();
        PlaneIndex& index = getPlaneIndex(text.text);
        auto edit = PlaneEdits::insertElements(text.text, index, text.address, planeIndex, items);
        // A restoring insertion swaps its removed slots for as many live ones, so the indices
        // behind it stay put. A new insertion has nothing to drop and moves them up by the length
        // of the range.
        if (restores)
            tombstones.erase(range);
        tombstones.insert(IndexIncludingTombstones(range.getBegin()), range.getCount());
        // Stamped only once the elements and the tombstones agree again.
        index.stamp(text.text);
        // The first function tells the observer; the second undoes the edit and then the
        // tombstones. Marking the whole range as removed is an exact return for a restoring
        // insertion, because the check above made sure that none of its slots was live.
        deliver(
            _observer, [&edit](ExecutorNotificationObserver& observer) { edit->notify(observer); },
            [&]
            {
                edit->rollback(text.text);
                if (restores)
                    tombstones.markAsRemoved(range);
                else
                    tombstones.erase(range);
            });
        // Taking back a restoration is a plain removal, which leaves the slots in place as they
        // were before. Taking back a new insertion uses the reverting type, which erases its slots
        // altogether.
        unsigned long const revertingType = restores ? text.listType : toUnderlying(O::TextWithTombstonesRevert);
        return std::make_unique<CE::ListMarkAsRemovedOperation>(operation.getSharedAddress(), revertingType, range);
    }

    // Removed slots back in a text plane; the document's content does not
    // change, only the indices that count removed elements.
    std::unique_ptr<CE::Operation> insertRemovedSlots(CE::ListInsertOperation const& operation)
    {
        // Whether the operation reverts is not asked: its node type has already led to this
        // handler.
        Text text = openText(_document, operation).first;
        insertedElements(operation); // the slots are counted, their items never placed
        Range const& range = operation.getRange();
        auto& tombstones = text.text.getTombstones();
        // As for a new insertion, the slots may be added at the very end but not beyond it.
        if (range.getBegin() > tombstones.getTotalCount())
            malformed(operation, "it inserts beyond the text");
        // The slots enter as live ones and are marked at once. The observer is not told, since no
        // element comes or goes.
        tombstones.insert(IndexIncludingTombstones(range.getBegin()), range.getCount());
        tombstones.markAsRemoved(range);
        // The tombstones changed even though the elements did not, so the index is stamped here as
        // well.
        getPlaneIndex(text.text).stamp(text.text);
        // Taken back by erasing the same range: the slots go again, and as long as none of them is
        // live the plane is not edited.
        return std::make_unique<CE::ListMarkAsRemovedOperation>(operation.getSharedAddress(),
                                                                toUnderlying(O::TextWithTombstonesRevert), range);
    }

    std::unique_ptr<CE::Operation> markAsRemoved(CE::ListMarkAsRemovedOperation const& operation)
    {
        // One path for two operations: a plain removal keeps its slots as tombstones, while an
        // erasure, which has the reverting type, drops them.
        auto opened = openText(_document, operation);
        Text& text = opened.first;
        bool const erases = opened.second;
        Range const& range = operation.getRange();
        auto& tombstones = text.text.getTombstones();
        if (!endsWithin(range, tombstones.getTotalCount()))
            malformed(operation, "it removes beyond the text");
        // The two ends become equal when every slot of the range is already removed, as when a
        // collaborator has removed the same text first. Ends and stretches are both taken from the
        // tombstones as they stand before the change.
        unsigned long const begin = tombstones.convertToLiveIndex(IndexIncludingTombstones(range.getBegin())).get();
        unsigned long const end = tombstones.convertToLiveIndex(IndexIncludingTombstones(range.getEnd())).get();
        // An erasure takes back an insertion; a collaborator may have removed
        // some of its elements meanwhile, and those slots go too.
        std::vector<Range> const stretches = liveStretches(tombstones, begin, end);

        PlaneIndex& index = getPlaneIndex(text.text);
        // Stays null when nothing in the range is live. The tombstones are still brought up to
        // date below, because an erasure has slots to drop even then.
        std::unique_ptr<PlaneEdits::Edit> edit;
        if (begin != end)
            edit = PlaneEdits::removeElements(text.text, index, text.address, begin, end);
        // The whole range is handled, including slots removed earlier. Erasing moves the indices
        // behind it down by the length of the range; marking leaves them alone.
        if (erases)
            tombstones.erase(range);
        else
            tombstones.markAsRemoved(range);
        index.stamp(text.text);
        // No element left the plane, so there is nothing to tell the observer.
        if (!edit)
        {
            // The slots dropped were all removed ones, so they come back as removed slots without
            // elements.
            if (erases)
                return erasureReverted(operation.getSharedAddress(), text.listType, range, stretches, {});
            // An empty composite, since this removal took nothing. Restoring the range would bring
            // back elements that another removal took out.
            return std::make_unique<CE::CompositeOperation>();
        }
        // Comes before the removed elements are taken out of the edit, so that the rollback finds
        // the edit complete.
        deliver(
            _observer, [&edit](ExecutorNotificationObserver& observer) { edit->notify(observer); },
            [&]
            {
                edit->rollback(text.text);
                // The inverse change: the range comes back with its live
                // stretches live and the rest removed.
                if (!erases)
                    tombstones.erase(range);
                // The range is out of the tombstones by now in both cases, as restoreRange
                // expects: an erasure dropped it earlier, and a removal has just done so.
                restoreRange(tombstones, range, stretches);
            });

        // From here on the edit has given its elements away, so it can no longer be rolled back.
        TextElements removed = edit->takeRemovedElements();
        if (erases)
            return erasureReverted(operation.getSharedAddress(), text.listType, range, stretches, std::move(removed));
        // Each stretch of live elements comes back at its own indices.
        std::vector<CE::ListInsertOperation> restores;
        restores.reserve(stretches.size());
        // Counts the elements handed back so far. Removing [2, 7) with slot 4 already removed
        // gives the stretches [2, 4) and [5, 7), which take the removed elements 0 to 1 and 2 to
        // 3.
        std::size_t next = 0;
        for (Range const& stretch : stretches)
        {
            auto const first = removed.begin() + static_cast<std::ptrdiff_t>(next);
            next += stretch.getCount();
            // The reverting type, because the slots are still there as tombstones. Each stretch
            // covers only slots this removal marked and leaves out those removed before, so insert
            // finds its range wholly removed.
            restores.emplace_back(operation.getSharedAddress(), toUnderlying(O::TextWithTombstonesRevert),
                                  itemsOf(TextElements(std::make_move_iterator(first),
                                                       std::make_move_iterator(
                                                           removed.begin() + static_cast<std::ptrdiff_t>(next)))),
                                  stretch);
        }
        // At least one stretch exists here, because a range without live elements returned above.
        // Several stretches travel as one multirange.
        if (restores.size() == 1)
            return std::make_unique<CE::ListInsertOperation>(std::move(restores.front()));
        return std::make_unique<CE::ListMultirangeOperationImpl<CE::InsertTag>>(std::move(restores));
    }

private:
    DocumentAdapterWithNodeAdapter& _document;
    // A reference to the caller's own weak pointer, so an Applier must not outlive the call it is
    // made for.
    std::weak_ptr<ExecutorNotificationObserver> const& _observer;
};

// ---- The registry

enum class OperationClass : unsigned char
{
    ListInsert,
    ListMarkAsRemoved,
    SetProperty,
    ListMove,
    MapInsert,
    MapRemove,
    TableRow,
    TableColumn,
    // Composites and multiranges, which the engine's base splits first.
    Other,
};

// These overloads are chosen by pointer type alone and called with null through ClassOf, so a
// class is known at compile time without an operation at hand. An operation type that none of them
// accepts does not compile.
constexpr OperationClass classOf(CE::ListInsertOperation const*) { return OperationClass::ListInsert; }
constexpr OperationClass classOf(CE::ListMarkAsRemovedOperation const*) { return OperationClass::ListMarkAsRemoved; }
constexpr OperationClass classOf(CE::SetPropertyOperation const*) { return OperationClass::SetProperty; }
constexpr OperationClass classOf(CE::ListMoveOperation const*) { return OperationClass::ListMove; }
constexpr OperationClass classOf(CE::MapInsertOperation const*) { return OperationClass::MapInsert; }
constexpr OperationClass classOf(CE::MapRemoveOperation const*) { return OperationClass::MapRemove; }
constexpr OperationClass classOf(CE::TableRowOperation const*) { return OperationClass::TableRow; }
constexpr OperationClass classOf(CE::TableColumnOperation const*) { return OperationClass::TableColumn; }
template <typename Operation>
constexpr OperationClass ClassOf = classOf(static_cast<Operation const*>(nullptr));

// The class and node type of an operation, by one double dispatch.
class Classifier final : public CE::OperationVisitor
{
public:
    // The visit is complete when the constructor returns. The members below have their defaults
    // before the body runs, so a visit that takes nothing leaves Other and 0.
    explicit Classifier(CE::Operation const& operation) { operation.accept(*this); }

    OperationClass operationClass = OperationClass::Other;
    unsigned long nodeType = 0;

private:
    template <typename Operation>
    void take(Operation const& operation)
    {
        // The class comes from the static type of the visit that was called, so there is no chain
        // of casts to keep in step with the operation types.
        operationClass = ClassOf<Operation>;
        nodeType = operation.getNodeType();
    }

    // Takes nothing, like the multirange visits below. The class stays Other, which no row of
    // Registry has, so such an operation would be refused as unsupported.
    void visit(CE::CompositeOperation const&) override {}
    void visit(CE::SetPropertyOperation const& operation) override { take(operation); }
    void visit(CE::ListInsertOperation const& operation) override { take(operation); }
    void visit(CE::ListMarkAsRemovedOperation const& operation) override { take(operation); }
    void visit(CE::ListMultirangeOperationImpl<CE::InsertTag> const&) override {}
    void visit(CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag> const&) override {}
    void visit(CE::ListMoveOperation const& operation) override { take(operation); }
    void visit(CE::MapInsertOperation const& operation) override { take(operation); }
    void visit(CE::MapRemoveOperation const& operation) override { take(operation); }
    void visit(CE::TableRowOperation const& operation) override { take(operation); }
    void visit(CE::TableColumnOperation const& operation) override { take(operation); }
};

// In a row, this matches whatever node type is looked up, so such a row has to stand after the
// specific rows of its class.
constexpr unsigned long AnyNodeType = ~0UL;

// One (operation class, node type) and who applies it: a handler, or a
// refusal as malformed. Set-property rows also name the node kind whose
// bindings tell which properties it carries.
struct Row
{
    OperationClass operationClass;
    unsigned long nodeType;
    // Null in a row that refuses; apply then reports the refusal text instead of calling it.
    ExecutorFamilies::Handler handle;
    // Null in rows that do not set properties. It is a function to be called on lookup, so
    // Registry can hold it as a constant.
    ExecutorFamilies::NodeProperties const& (*properties)();
    // The reason given when the row refuses; null in a row with a handler.
    char const* refusal;
};

// Wraps a handler for one operation type as a function with the common signature. The handler is a
// template argument, so a row needs to hold no more than a plain function pointer.
template <typename Operation,
          std::unique_ptr<CE::Operation> (*Handle)(ExecutorFamilies::Context const&, Operation const&)>
std::unique_ptr<CE::Operation> typed(ExecutorFamilies::Context const& context, CE::Operation const& operation)
{
    // The classifier found the class exactly.
    return Handle(context, static_cast<Operation const&>(operation));
}

template <typename Operation,
          std::unique_ptr<CE::Operation> (*Handle)(ExecutorFamilies::Context const&, Operation const&)>
constexpr Row row(O nodeType)
{
    // The class to look up and the type to cast to both come from Operation, so a row cannot pair
    // a handler with the wrong class.
    return {ClassOf<Operation>, toUnderlying(nodeType), &typed<Operation, Handle>, nullptr, nullptr};
}

template <ExecutorFamilies::NodeProperties const& (*Kind)()>
std::unique_ptr<CE::Operation> setOn(ExecutorFamilies::Context const& context, CE::Operation const& operation)
{
    // The cast holds because properties gives these rows the class SetProperty, which the
    // classifier sets for that operation type only.
    return Kind().apply(context, static_cast<CE::SetPropertyOperation const&>(operation));
}

template <ExecutorFamilies::NodeProperties const& (*Kind)()>
constexpr Row properties(O nodeType)
{
    // The same Kind applies the operation and answers carriesProperty, so both go by the same
    // bindings.
    return {OperationClass::SetProperty, toUnderlying(nodeType), &setOn<Kind>, Kind, nullptr};
}

template <typename Operation>
constexpr Row refuse(char const* why)
{
    // Goes after the handler rows of the same class: findRow stops at the first match, and a row
    // placed behind this one would never be reached.
    return {ClassOf<Operation>, AnyNodeType, nullptr, nullptr, why};
}

using CE::ListInsertOperation;
using CE::ListMarkAsRemovedOperation;
using CE::ListMoveOperation;
using CE::MapInsertOperation;
using CE::MapRemoveOperation;
using CE::SetPropertyOperation;
using CE::TableColumnOperation;
using CE::TableRowOperation;
namespace F = ExecutorFamilies;

// Every (operation class, node type) the document applies, walked in order:
// the text path first, as keystrokes make most operations. A pair no row
// names is refused as not supported.
constexpr Row Registry[] = {
    // Text planes
    row<ListInsertOperation, &F::insertIntoText>(O::TextWithTombstones),
    row<ListMarkAsRemovedOperation, &F::removeFromText>(O::TextWithTombstones),
    properties<&F::runProperties>(O::Run),
    properties<&F::paragraphProperties>(O::Paragraph),
    row<ListInsertOperation, &F::insertIntoText>(O::TextWithTombstonesRevert),
    row<ListMarkAsRemovedOperation, &F::removeFromText>(O::TextWithTombstonesRevert),
    row<ListInsertOperation, &F::insertRemovedSlots>(O::TextWithTombstonesRevertRemoved),
    // Worksheets: the blocks of a workbook's main text
    row<ListInsertOperation, &F::insertWorksheets>(O::WorksheetCollection),
    row<ListMarkAsRemovedOperation, &F::removeFromText>(O::WorksheetCollection),
    row<ListMoveOperation, &F::moveWorksheet>(O::WorksheetCollection),
    // Rows and columns of tables
    row<TableRowOperation, &F::applyToRows>(O::CellCollection),
    row<TableRowOperation, &F::applyToRows>(O::CellCollectionRevert),
    row<TableRowOperation, &F::applyToRows>(O::CellCollectionRevertRemoved),
    row<TableColumnOperation, &F::applyToColumns>(O::CellCollection),
    row<TableColumnOperation, &F::applyToColumns>(O::CellCollectionRevert),
    row<TableColumnOperation, &F::applyToColumns>(O::CellCollectionRevertRemoved),
    refuse<TableRowOperation>("a row or column operation works on a table's cells"),
    refuse<TableColumnOperation>("a row or column operation works on a table's cells"),
    // Frame and conditional-format lists
    row<ListInsertOperation, &F::insertFrames>(O::FrameCollection),
    row<ListInsertOperation, &F::insertFrames>(O::FrameCollectionRevert),
    row<ListMarkAsRemovedOperation, &F::removeFrames>(O::FrameCollection),
    row<ListMarkAsRemovedOperation, &F::removeFrames>(O::FrameCollectionRevert),
    row<ListInsertOperation, &F::insertConditionalFormats>(O::ConditionalFormatCollection),
    row<ListInsertOperation, &F::insertConditionalFormats>(O::ConditionalFormatCollectionRevert),
    row<ListMarkAsRemovedOperation, &F::removeConditionalFormats>(O::ConditionalFormatCollection),
    row<ListMarkAsRemovedOperation, &F::removeConditionalFormats>(O::ConditionalFormatCollectionRevert),
    row<ListMoveOperation, &F::moveConditionalFormat>(O::ConditionalFormatCollection),
    // Properties of tables, frames, charts, conditional formats and cells
    properties<&F::tableProperties>(O::Table),
    properties<&F::frameProperties>(O::Frame),
    properties<&F::chartProperties>(O::Chart),
    properties<&F::conditionalFormatProperties>(O::ConditionalFormat),
    {OperationClass::SetProperty, toUnderlying(O::Cell), &typed<SetPropertyOperation, &F::setCellProperty>,
     &F::cellProperties, nullptr},
    // Properties of the other node kinds
    properties<&F::documentProperties>(O::DocumentProps),
    properties<&F::sectionProperties>(O::Section),
    properties<&F::headerFooterPairProperties>(O::HeaderFooterPair),
    properties<&F::commentProperties>(O::Comment),
    properties<&F::noteProperties>(O::Note),
    properties<&F::textStyleProperties>(O::TextStyle),
    properties<&F::fieldBlockProperties>(O::FieldBlock),
    // Keyed collections
    row<MapInsertOperation, &F::insertKeyed<O::HeaderFooterPairCollection>>(O::HeaderFooterPairCollection),
    row<MapRemoveOperation, &F::removeKeyed<O::HeaderFooterPairCollection>>(O::HeaderFooterPairCollection),
    row<MapInsertOperation, &F::insertKeyed<O::ScriptCollection>>(O::ScriptCollection),
    row<MapRemoveOperation, &F::removeKeyed<O::ScriptCollection>>(O::ScriptCollection),
    row<MapInsertOperation, &F::insertKeyed<O::CommentCollection>>(O::CommentCollection),
    row<MapRemoveOperation, &F::removeKeyed<O::CommentCollection>>(O::CommentCollection),
    row<MapInsertOperation, &F::insertKeyed<O::NoteCollection>>(O::NoteCollection),
    row<MapRemoveOperation, &F::removeKeyed<O::NoteCollection>>(O::NoteCollection),
    row<MapInsertOperation, &F::insertKeyed<O::TextStyleCollection>>(O::TextStyleCollection),
    row<MapRemoveOperation, &F::removeKeyed<O::TextStyleCollection>>(O::TextStyleCollection),
    row<MapInsertOperation, &F::insertKeyed<O::TableStyleCollection>>(O::TableStyleCollection),
    row<MapRemoveOperation, &F::removeKeyed<O::TableStyleCollection>>(O::TableStyleCollection),
    refuse<MapInsertOperation>("its node type names no keyed collection"),
    refuse<MapRemoveOperation>("its node type names no keyed collection"),
};

Row const* findRow(OperationClass operationClass, unsigned long nodeType)
{
    // The first match wins. A row operation on a paragraph passes the rows for the cell
    // collections and ends at the refusal for its class, while a move on a paragraph matches
    // nothing and gives null.
    for (Row const& candidate : Registry)
        if (candidate.operationClass == operationClass &&
            (candidate.nodeType == nodeType || candidate.nodeType == AnyNodeType))
            return &candidate;
    return nullptr;
}
} // namespace

namespace ExecutorFamilies
{
std::unique_ptr<CE::Operation> insertIntoText(Context const& context, CE::ListInsertOperation const& operation)
{
    // Serves new and restoring insertions alike; the Applier tells them apart by the node type. It
    // is made afresh for each call and keeps nothing between operations.
    return Applier(context.document, context.observer).insert(operation);
}

std::unique_ptr<CE::Operation> insertRemovedSlots(Context const& context, CE::ListInsertOperation const& operation)
{
    // A separate entry, because slots that come back removed never reach the plane and so need
    // none of the editing in insert.
    return Applier(context.document, context.observer).insertRemovedSlots(operation);
}

std::unique_ptr<CE::Operation> removeFromText(Context const& context,
                                              CE::ListMarkAsRemovedOperation const& operation)
{
    // Serves plain removals, erasures and the removal of worksheets. Which of them it is follows
    // from the operation's node type and the plane found at its address.
    return Applier(context.document, context.observer).markAsRemoved(operation);
}

std::unique_ptr<CE::Operation> apply(Context const& context, CE::Operation const& operation)
{
    Classifier const classified(operation);
    Row const* const found = findRow(classified.operationClass, classified.nodeType);
    // Two refusals are kept apart: no row at all means unsupported, while a row without a handler
    // means malformed, with the reason the row gives. The code relies on neither call returning,
    // since it goes on to use the row and its handler.
    if (found == nullptr)
        unsupported(operation);
    if (found->handle == nullptr)
        malformed(operation, found->refusal);
    return found->handle(context, operation);
}

bool carriesProperty(unsigned long nodeType, PropertyId property)
{
    // Looks in the same table as apply, so a node type that no row names carries no property. The
    // row for cells counts too: it has a handler of its own but still names its bindings.
    Row const* const found = findRow(OperationClass::SetProperty, nodeType);
    return found != nullptr && found->properties != nullptr && found->properties().carries(property);
}
} // namespace ExecutorFamilies

DocumentOperationExecutor::DocumentOperationExecutor(std::shared_ptr<DocumentAdapterWithNodeAdapter> document,
                                                     std::shared_ptr<DocumentOperationTransformer> transformer,
                                                     std::weak_ptr<ExecutorNotificationObserver> observer)
    : _document(std::move(document))
    , _transformer(std::move(transformer))
    , _observer(std::move(observer))
{
    // The document has to be there, as applyOperation dereferences it for every operation. The
    // observer is held weakly, so the executor does not keep it alive.
    derefPtr(_document);
}

DocumentOperationExecutor::~DocumentOperationExecutor() = default;

bool DocumentOperationExecutor::isPropertySupported(unsigned long nodeType, PropertyId property)
{
    return ExecutorFamilies::carriesProperty(nodeType, property);
}

std::unique_ptr<CollaborationEngine::Operation>
DocumentOperationExecutor::applyOperation(CollaborationEngine::Operation const& operation)
{
    // A handler may leave another form of the operation here through the context; it stays null
    // otherwise.
    std::unique_ptr<CollaborationEngine::Operation> form;
    auto reverting = ExecutorFamilies::apply(ExecutorFamilies::Context{*_document, _observer, &form}, operation);
    // Passed on only after the handler has returned, and only when the handler left one.
    if (form)
        setAppliedForm(std::move(form));
    return reverting;
}
} // namespace DOMCollaboration
} // namespace Vorn
