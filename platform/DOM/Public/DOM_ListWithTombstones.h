#pragma once

#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "CollaborationUtils/Public/CU_TombstonesStorage.h"
#include "Utils/Public/Assert/Assert.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// The lists whose elements are atoms of their own (the frames and conditional
// formats of a table, the worksheets of a workbook) keep their live elements
// in a vector and their slots, live and removed, in a tombstone storage.
// These change both together; indices are operation indices (slots).

namespace Vorn
{
namespace DOM
{
namespace ListWithTombstones
{
using Slot = CollaborationUtils::IndexIncludingTombstones;
using SlotRange = CollaborationUtils::IndexRange<unsigned long>;

// Inserts live elements before the slot at (at most the slot count).
template <typename T>
void insert(std::vector<std::unique_ptr<T>>& elements, CollaborationUtils::TombstonesStorage& slots, Slot at,
            std::vector<std::unique_ptr<T>> inserted)
{
    VORN_ASSERT(at.get() <= slots.getTotalCount());
    auto const live = static_cast<std::ptrdiff_t>(slots.convertToLiveIndex(at).get());
    slots.insert(at, inserted.size());
    elements.insert(elements.begin() + live, std::make_move_iterator(inserted.begin()),
                    std::make_move_iterator(inserted.end()));
}

// Turns the slots of the range into tombstones; hands back, in order, the
// elements that were live in it.
template <typename T>
std::vector<std::unique_ptr<T>> markAsRemoved(std::vector<std::unique_ptr<T>>& elements,
                                              CollaborationUtils::TombstonesStorage& slots, SlotRange const& range)
{
    VORN_ASSERT(range.getEnd() <= slots.getTotalCount());
    auto const begin = static_cast<std::ptrdiff_t>(slots.convertToLiveIndex(Slot(range.getBegin())).get());
    auto const end = static_cast<std::ptrdiff_t>(slots.convertToLiveIndex(Slot(range.getEnd())).get());
    std::vector<std::unique_ptr<T>> removed(std::make_move_iterator(elements.begin() + begin),
                                            std::make_move_iterator(elements.begin() + end));
    elements.erase(elements.begin() + begin, elements.begin() + end);
    slots.markAsRemoved(range);
    return removed;
}

// Makes the removed slots of the range live again with the elements (one per
// slot, in order): taking back a removal.
template <typename T>
void restore(std::vector<std::unique_ptr<T>>& elements, CollaborationUtils::TombstonesStorage& slots,
             SlotRange const& range, std::vector<std::unique_ptr<T>> restored)
{
    VORN_ASSERT(range.getEnd() <= slots.getTotalCount() && restored.size() == range.getCount());
    slots.erase(range);
    insert(elements, slots, Slot(range.getBegin()), std::move(restored));
}

// Drops the live slots of the range altogether, handing back their
// elements: taking back an insertion.
template <typename T>
std::vector<std::unique_ptr<T>> erase(std::vector<std::unique_ptr<T>>& elements,
                                      CollaborationUtils::TombstonesStorage& slots, SlotRange const& range)
{
    auto removed = markAsRemoved(elements, slots, range);
    VORN_ASSERT(removed.size() == range.getCount());
    slots.erase(range);
    return removed;
}

// How many slots of the range are live.
inline unsigned long liveCount(CollaborationUtils::TombstonesStorage const& slots, SlotRange const& range)
{
    return slots.convertToLiveIndex(Slot(range.getEnd())).get() -
           slots.convertToLiveIndex(Slot(range.getBegin())).get();
}

// Takes the live slot from out of the list and puts it back at slot to of
// the list as it is without it (to is below the slot count).
template <typename T>
void move(std::vector<std::unique_ptr<T>>& elements, CollaborationUtils::TombstonesStorage& slots, Slot from, Slot to)
{
    VORN_ASSERT(from.get() < slots.getTotalCount() && !slots.isRemoved(from));
    VORN_ASSERT(to.get() < slots.getTotalCount());
    auto const liveFrom = static_cast<std::ptrdiff_t>(slots.convertToLiveIndex(from).get());
    std::unique_ptr<T> element = std::move(elements[static_cast<std::size_t>(liveFrom)]);
    elements.erase(elements.begin() + liveFrom);
    slots.erase(SlotRange(from.get(), 1));
    auto const liveTo = static_cast<std::ptrdiff_t>(slots.convertToLiveIndex(to).get());
    slots.insert(to, 1);
    elements.insert(elements.begin() + liveTo, std::move(element));
}
} // namespace ListWithTombstones
} // namespace DOM
} // namespace Vorn
