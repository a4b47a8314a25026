/*
 * Applies insertions and removals to the frame and conditional-format lists of a table and answers
 * each with the operation that takes it back. The exported functions go through applyToAtoms to an
 * AtomListApplier, and AtomList tells that applier which list, tombstones, node types and observer
 * calls belong to the element type. The applier checks the operation, changes elements and slots
 * together, and then delivers the change along with a way to undo it. Operations name slots, which
 * count removed members, while observers are told live indexes, which do not. Moves of conditional
 * formats skip the applier and go to the shared move function.
 */
#include "DOMCollaboration/Private/DC_ExecutorFamilies.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "Utils/Public/Cast/Cast.h"

#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The frame and conditional-format lists of a worksheet (insertions and
// removals; 37 and 38 take them back exactly) and moves of conditional
// formats.

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
namespace
{
template <typename Element>
struct AtomList;

// The node type chooses between two modes. Plain insertions open new slots and Plain removals
// leave tombstones; Revert insertions refill tombstones and Revert removals drop the slots. The
// two constants must differ, since the applier tells the modes apart by comparing with Revert
// alone.
template <>
struct AtomList<DOM::Frame>
{
    using Adapter = GenericFrameCollectionNodeAdapter<OperationTag, unsigned long, false>;
    static constexpr O Plain = O::FrameCollection;
    static constexpr O Revert = O::FrameCollectionRevert;

    static std::vector<std::unique_ptr<DOM::Frame>>& elements(DOM::Table& table) { return table.getFrames(); }
    static CollaborationUtils::TombstonesStorage& slots(DOM::Table& table) { return table.getFrameTombstones(); }
    static void inserted(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address,
                         Range const& range)
    {
        observer.handleFramesInserted(address, range);
    }
    // The frames come in by const reference because the applier still needs them afterwards for
    // the reverting operation.
    static void removed(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live index,
                        std::vector<std::unique_ptr<DOM::Frame>> const& frames)
    {
        observer.handleFramesRemoved(address, index, RemovedObjects<DOM::Frame>(frames));
    }
};

// Has to offer the same static members as the frame version, because AtomListApplier reaches the
// list through these names.
template <>
struct AtomList<DOM::ConditionalFormat>
{
    using Adapter = GenericConditionalFormatCollectionNodeAdapter<OperationTag, unsigned long, false>;
    static constexpr O Plain = O::ConditionalFormatCollection;
    static constexpr O Revert = O::ConditionalFormatCollectionRevert;

    static std::vector<std::unique_ptr<DOM::ConditionalFormat>>& elements(DOM::Table& table)
    {
        return table.getConditionalFormats();
    }
    static CollaborationUtils::TombstonesStorage& slots(DOM::Table& table)
    {
        return table.getConditionalFormatTombstones();
    }
    static void inserted(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address,
                         Range const& range)
    {
        observer.handleConditionalFormatsInserted(address, range);
    }
    static void removed(ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live index,
                        std::vector<std::unique_ptr<DOM::ConditionalFormat>> const& formats)
    {
        observer.handleConditionalFormatsRemoved(address, index, RemovedObjects<DOM::ConditionalFormat>(formats));
    }
};

// The slots of the range that are live, as stretches of consecutive slots.
std::vector<Range> liveStretches(CollaborationUtils::TombstonesStorage const& slots, Range const& range)
{
    // With slots 2 to 5 in the range and slot 4 removed, slot 2 opens a stretch, slot 3 widens it
    // to end at 4, slot 4 is skipped, and slot 5 opens a second stretch because the last one ends
    // at 4. A range without live slots gives an empty result.
    std::vector<Range> stretches;
    for (unsigned long slot = range.getBegin(); slot < range.getEnd(); ++slot)
    {
        if (slots.isRemoved(Slot(slot)))
            continue;
        if (!stretches.empty() && stretches.back().getEnd() == slot)
            stretches.back() = Range::fromBeginEnd(stretches.back().getBegin(), slot + 1);
        else
            stretches.emplace_back(slot, 1);
    }
    return stretches;
}

template <typename Element>
class AtomListApplier
{
public:
    using L = AtomList<Element>;
    using Elements = std::vector<std::unique_ptr<Element>>;

    // Context and operation are kept by reference and the list by pointers into the table, so an
    // applier serves one operation and must not outlive it.
    AtomListApplier(Context const& context, CE::HierarchicalOperation const& operation)
        : _context(context)
        , _operation(operation)
        , _reverts(operation.getNodeType() == toUnderlying(L::Revert))
    {
        DOM::Table& table = open<typename L::Adapter>(context, operation, _adapter).getTable();
        _elements = &L::elements(table);
        _slots = &L::slots(table);
        _address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());
    }

    std::unique_ptr<CE::Operation> insert(CE::ListInsertOperation const& insertion)
    {
        auto const* items = CE::getSimpleItems<std::unique_ptr<Element>>(insertion.getItems());
        Range const& range = insertion.getRange();
        // The refusals come before the copy and the change, so a malformed insertion leaves list
        // and tombstones as they were.
        if (items == nullptr || items->size() != range.getCount())
            malformed(insertion, "its items are not one element per slot of its range");
        for (auto const& item : *items)
            if (!item)
                malformed(insertion, "it inserts an empty element");
        // A reverting insertion needs its whole range to be existing tombstones, whereas a plain
        // one opens new slots and may begin right at the end. With 4 slots, a plain insertion at 4
        // appends and one at 5 is refused.
        if (_reverts ? !(endsWithin(range, _slots->getTotalCount()) &&
                         DOM::ListWithTombstones::liveCount(*_slots, range) == 0)
                     : range.getBegin() > _slots->getTotalCount())
            malformed(insertion, _reverts ? "it restores what is not removed" : "it inserts beyond the list");
        Elements copies = CE::DataValueRules::clone(*items);
        if (_reverts)
            DOM::ListWithTombstones::restore(*_elements, *_slots, range, std::move(copies));
        else
            DOM::ListWithTombstones::insert(*_elements, *_slots, Slot(range.getBegin()), std::move(copies));
        // Converted after the change, when the first slot is live. With slot 1 removed and two
        // elements inserted at slot 3, the observer hears live index 2 and count 2.
        Range const live(_slots->convertToLiveIndex(Slot(range.getBegin())).get(), range.getCount());
        deliver(
            _context.observer, [&](ExecutorNotificationObserver& observer) { L::inserted(observer, _address, live); },
            [&] {
                if (_reverts)
                    DOM::ListWithTombstones::markAsRemoved(*_elements, *_slots, range);
                else
                    DOM::ListWithTombstones::erase(*_elements, *_slots, range);
            });
        // The opposite mode takes an insertion back: new slots are erased under the Revert type,
        // refilled tombstones are marked as removed again under the Plain type.
        return std::make_unique<CE::ListMarkAsRemovedOperation>(insertion.getAddress(),
                                                                toUnderlying(_reverts ? L::Plain : L::Revert), range);
    }

    std::unique_ptr<CE::Operation> markAsRemoved(CE::ListMarkAsRemovedOperation const& removal)
    {
        Range const& range = removal.getRange();
        if (!endsWithin(range, _slots->getTotalCount()))
            malformed(removal, "it removes beyond the list");
        unsigned long const liveInRange = DOM::ListWithTombstones::liveCount(*_slots, range);
        // Part of the range may have been removed already. A plain removal takes the members that
        // are still live, but an erasing one refuses, since its reverting operation is a single
        // insertion over the full range.
        if (_reverts && liveInRange != range.getCount())
            malformed(removal, "it erases what is removed already");
        if (liveInRange == 0)
            return nothingToTakeBack();
        // Index and stretches must be read before the next step changes the slots, which
        // afterwards no longer show what was live.
        Live const live = _slots->convertToLiveIndex(Slot(range.getBegin()));
        std::vector<Range> const stretches = liveStretches(*_slots, range);
        Elements removed = _reverts ? DOM::ListWithTombstones::erase(*_elements, *_slots, range)
                                    : DOM::ListWithTombstones::markAsRemoved(*_elements, *_slots, range);
        // The undo works on a clone, because the removed elements themselves go into the reverting
        // operation below.
        deliver(
            _context.observer,
            [&](ExecutorNotificationObserver& observer) { L::removed(observer, _address, live, removed); },
            [&] { putBack(range, stretches, CE::DataValueRules::clone(removed)); });

        if (_reverts)
            return insertion(L::Plain, range, std::move(removed));
        // Each stretch of live elements comes back in its own slots.
        std::vector<CE::ListInsertOperation> restores;
        // The removed elements lie in slot order without gaps, so they are cut up by stretch
        // lengths. Stretches of 2 and 1 take elements 0 and 1, then element 2.
        std::size_t next = 0;
        for (Range const& stretch : stretches)
        {
            Elements part(
                std::make_move_iterator(removed.begin() + static_cast<std::ptrdiff_t>(next)),
                std::make_move_iterator(removed.begin() + static_cast<std::ptrdiff_t>(next + stretch.getCount())));
            next += stretch.getCount();
            restores.emplace_back(removal.getSharedAddress(), toUnderlying(L::Revert), itemsOf(std::move(part)), stretch);
        }
        // A lone stretch goes out as a simple insertion; several need the multirange form, as one
        // insertion has one range.
        if (restores.size() == 1)
            return std::make_unique<CE::ListInsertOperation>(std::move(restores.front()));
        return std::make_unique<CE::ListMultirangeOperationImpl<CE::InsertTag>>(std::move(restores));
    }

private:
    static SharedConstPtr<CE::ItemsCollection> itemsOf(Elements elements)
    {
        return SharedConstPtr<CE::ItemsCollection>(
            std::make_shared<CE::SimpleItemsCollection<std::unique_ptr<Element>>>(std::move(elements)));
    }

    std::unique_ptr<CE::Operation> insertion(O nodeType, Range const& range, Elements elements) const
    {
        return std::make_unique<CE::ListInsertOperation>(_operation.getSharedAddress(), toUnderlying(nodeType),
                                                         itemsOf(std::move(elements)), range);
    }

    // Mirrors the two removal modes. Erased slots have to be opened again, so the elements go in
    // as one run; tombstones are refilled stretch by stretch, which leaves slots removed earlier
    // as they are.
    void putBack(Range const& range, std::vector<Range> const& stretches, Elements elements)
    {
        if (_reverts)
        {
            DOM::ListWithTombstones::insert(*_elements, *_slots, Slot(range.getBegin()), std::move(elements));
            return;
        }
        std::size_t next = 0;
        for (Range const& stretch : stretches)
        {
            Elements part(
                std::make_move_iterator(elements.begin() + static_cast<std::ptrdiff_t>(next)),
                std::make_move_iterator(elements.begin() + static_cast<std::ptrdiff_t>(next + stretch.getCount())));
            next += stretch.getCount();
            DOM::ListWithTombstones::restore(*_elements, *_slots, stretch, std::move(part));
        }
    }

    Context const& _context;
    CE::HierarchicalOperation const& _operation;
    bool _reverts;
    std::unique_ptr<OperationNodeAdapter> _adapter;
    Elements* _elements = nullptr;
    CollaborationUtils::TombstonesStorage* _slots = nullptr;
    DOM::NativeNodeAddress _address;
};

// The branch has to be chosen at compile time: with an ordinary if both calls would be compiled,
// and each method accepts its own operation type alone.
template <typename Element, typename ListOperation>
std::unique_ptr<CE::Operation> applyToAtoms(Context const& context, ListOperation const& operation)
{
    AtomListApplier<Element> applier(context, operation);
    if constexpr (std::is_same<ListOperation, CE::ListInsertOperation>::value)
        return applier.insert(operation);
    else
        return applier.markAsRemoved(operation);
}

} // namespace

std::unique_ptr<CE::Operation> insertFrames(Context const& context, CE::ListInsertOperation const& operation)
{
    return applyToAtoms<DOM::Frame>(context, operation);
}

std::unique_ptr<CE::Operation> removeFrames(Context const& context, CE::ListMarkAsRemovedOperation const& operation)
{
    return applyToAtoms<DOM::Frame>(context, operation);
}

std::unique_ptr<CE::Operation> insertConditionalFormats(Context const& context,
                                                        CE::ListInsertOperation const& operation)
{
    return applyToAtoms<DOM::ConditionalFormat>(context, operation);
}

std::unique_ptr<CE::Operation> removeConditionalFormats(Context const& context,
                                                        CE::ListMarkAsRemovedOperation const& operation)
{
    return applyToAtoms<DOM::ConditionalFormat>(context, operation);
}

std::unique_ptr<CE::Operation> moveConditionalFormat(Context const& context, CE::ListMoveOperation const& operation)
{
    // Keeps the adapter that open creates alive while the table reached through it is changed.
    std::unique_ptr<OperationNodeAdapter> holder;
    using Adapter = AtomList<DOM::ConditionalFormat>::Adapter;
    DOM::Table& table = open<Adapter>(context, operation, holder).getTable();
    return move(context, operation, table.getConditionalFormats(), table.getConditionalFormatTombstones(),
                [](ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live from,
                   Live to) { observer.handleConditionalFormatMoved(address, from, to); });
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
