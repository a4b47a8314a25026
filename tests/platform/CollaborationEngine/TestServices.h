/*
 * Moves positions past other edits of the item list, for operations and for a cursor. Both
 * transformers reduce an edit to a signed shift and the position where it starts, using the same
 * static helpers, and move whatever lies at or after that position. Composites are unrolled
 * recursively before the helpers are asked, because the helpers recognise only single list
 * operations.
 */
#pragma once

// Transformers and an editing state for the test document of TestDocument.h.

#include "CollaborationEngine/Public/CE_EditingState.h"
#include "CollaborationEngine/Public/CE_OperationTransformer.h"
#include "platform/CollaborationEngine/TestDocument.h"

#include <memory>
#include <string>
#include <vector>

namespace TestDoc
{
// Shifts list operations past insertions into and removals from the list;
// every other pair is independent.
class ListTransformer final : public CE::BaseOperationTransformer
{
public:
    // Mutable because transform is const. Recursive calls are logged too, so a composite's entry
    // comes before those of its parts.
    mutable std::vector<std::string> calls;

    std::unique_ptr<CE::Operation> transform(CE::Operation const& operation, CE::Operation const& applied) const override
    {
        calls.push_back(printed(operation) + " past " + printed(applied));
        // Tested before the applied side, so when both are composites the operation is split first
        // and each part then meets the whole applied composite.
        if (auto const* composite = Vorn::cast<CE::CompositeOperation>(&operation))
        {
            std::vector<std::unique_ptr<CE::Operation>> parts;
            for (auto const& part : composite->getOperations())
                parts.push_back(transform(*part, applied));
            return std::make_unique<CE::CompositeOperation>(std::move(parts));
        }
        if (auto const* composite = Vorn::cast<CE::CompositeOperation>(&applied))
        {
            // Each applied part works on the result of the one before: an insertion at 5 past
            // insertions of two items and then one item at 0 becomes 7, then 8. An empty composite
            // yields a plain copy.
            std::unique_ptr<CE::Operation> result = operation.cloneUnique();
            for (auto const& part : composite->getOperations())
                result = transform(*result, *part);
            return result;
        }
        long const shift = shiftOf(applied);
        unsigned long const at = positionOf(applied);
        // A zero shift marks an edit that moves nothing in the list; the position is then
        // meaningless and goes unused.
        if (shift == 0)
            return operation.cloneUnique();
        if (auto const* insert = Vorn::cast<CE::ListInsertOperation>(&operation))
        {
            // Equality counts as after: inserting at 3 past an applied insertion of two items at 3
            // lands at 5, behind the items already there.
            if (insert->getRange().getBegin() < at)
                return operation.cloneUnique();
            return std::make_unique<CE::ListInsertOperation>(
                insert->getAddress(), insert->getNodeType(), insert->getItemsPtr(),
                CE::ListRange(moved(insert->getRange().getBegin(), shift), insert->getRange().getCount()));
        }
        if (auto const* removal = Vorn::cast<CE::ListMarkAsRemovedOperation>(&operation))
        {
            // Only the begin decides, and the count is kept: removing two items at 4 past a
            // removal of two items at 1 becomes two items at 2.
            if (removal->getRange().getBegin() < at)
                return operation.cloneUnique();
            return std::make_unique<CE::ListMarkAsRemovedOperation>(
                removal->getAddress(), removal->getNodeType(),
                CE::ListRange(moved(removal->getRange().getBegin(), shift), removal->getRange().getCount()));
        }
        return operation.cloneUnique();
    }

    // Positive for an insertion, negative for a removal and 0 for other kinds, composites
    // included, so callers must unroll composites first.
    static long shiftOf(CE::Operation const& applied)
    {
        if (auto const* insert = Vorn::cast<CE::ListInsertOperation>(&applied))
            return static_cast<long>(insert->getRange().getCount());
        if (auto const* removal = Vorn::cast<CE::ListMarkAsRemovedOperation>(&applied))
            return -static_cast<long>(removal->getRange().getCount());
        return 0;
    }
    static unsigned long positionOf(CE::Operation const& applied)
    {
        if (auto const* insert = Vorn::cast<CE::ListInsertOperation>(&applied))
            return insert->getRange().getBegin();
        if (auto const* removal = Vorn::cast<CE::ListMarkAsRemovedOperation>(&applied))
            return removal->getRange().getBegin();
        return 0;
    }
    // The sum is done in signed arithmetic so that a negative shift subtracts: index 5 with shift
    // -2 gives 3.
    static unsigned long moved(unsigned long index, long shift)
    {
        return static_cast<unsigned long>(static_cast<long>(index) + shift);
    }
};

// A cursor in the item list.
class CursorState final : public CE::ClientEditingState
{
public:
    explicit CursorState(unsigned long index)
        : index(index)
    {
    }
    unsigned long index;

    void clone(std::unique_ptr<CE::ClientEditingState>& destination) const override
    {
        destination = std::make_unique<CursorState>(index);
    }
    bool isEqual(CE::ClientEditingState const& other) const override
    {
        auto const* same = Vorn::cast<CursorState>(&other);
        return same != nullptr && same->index == index;
    }
};

class CursorTransformer final : public CE::BaseClientEditingStateTransformer
{
public:
    void include(CE::Operation const& operation, CE::ClientEditingState& state) const override
    {
        carry(operation, Vorn::castRef<CursorState>(state), 1);
    }
    // Uses the shift with its sign turned: including an insertion of two items at 1 takes a cursor
    // from 3 to 5, and excluding it brings the cursor back to 3.
    void exclude(CE::Operation const& operation, CE::ClientEditingState& state) const override
    {
        carry(operation, Vorn::castRef<CursorState>(state), -1);
    }

private:
    static void carry(CE::Operation const& operation, CursorState& cursor, long direction)
    {
        if (auto const* composite = Vorn::cast<CE::CompositeOperation>(&operation))
        {
            for (auto const& part : composite->getOperations())
                carry(*part, cursor, direction);
            return;
        }
        long const shift = ListTransformer::shiftOf(operation) * direction;
        // A cursor exactly at an insertion point moves behind the new items; one before the edit's
        // position stays.
        if (shift != 0 && cursor.index >= ListTransformer::positionOf(operation))
            cursor.index = ListTransformer::moved(cursor.index, shift);
    }
};
} // namespace TestDoc
