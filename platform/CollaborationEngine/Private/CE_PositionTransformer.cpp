/*
 * Moves a node address across an operation, forward when the operation is applied and back when it
 * is taken back. Both directions run one short-lived visitor, which changes a copy of the address
 * and then writes it into the caller's position. Taking back an insertion the position lies in
 * cuts the address short, but the full address is kept with the position, so including the same
 * insertion again brings it back.
 */
#include "CollaborationEngine/Public/CE_PositionTransformer.h"

#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "CollaborationEngine/Public/CE_OperationVisitor.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"

namespace Vorn
{
namespace CollaborationEngine
{
namespace
{
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;

// The item of position that follows the list address, when position lies in that list.
template <typename Item>
Item* itemBelow(OperationNodeAddress const& list, OperationNodeAddress& position)
{
    std::size_t const depth = list.getItemsCount();
    // An address no longer than the list's has no item in it. For a list address of 2 items,
    // position needs at least 3, the first 2 equal to the list's, and the item read is number 2
    // counted from 0.
    if (position.getItemsCount() <= depth || !position.hasSamePrefix(list, depth))
        return nullptr;
    return position.getItemAs<Item>(depth);
}

unsigned long axisIndex(AddressInTable const& item, ::Vorn::RowOrColumn axis)
{
    return axis == ::Vorn::RowOrColumn::Row ? item.getRow().get() : item.getColumn().get();
}

void setAxisIndex(AddressInTable& item, ::Vorn::RowOrColumn axis, unsigned long index)
{
    if (axis == ::Vorn::RowOrColumn::Row)
        item.setRow(RowIndex(index));
    else
        item.setColumn(ColumnIndex(index));
}

class Carrier final : public OperationVisitor
{
public:
    Carrier(NodeAddressWithTransformationData& position, bool include)
        : _position(position)
        , _include(include)
    {
    }

    void visit(CompositeOperation const& operation) override
    {
        auto const& parts = operation.getOperations();
        if (_include)
        {
            for (auto const& part : parts)
                carry(*part);
        }
        else
        {
            // Later parts count their indices on top of the earlier ones, so taking back must run
            // newest first.
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                carry(**it);
        }
    }

    void visit(SetPropertyOperation const&) override {}

    void visit(ListModificationOperation<InsertTag> const& operation) override
    {
        OperationNodeAddress address = _position.getAddress();
        auto* item = itemBelow<AddressInList>(operation.getAddress(), address);
        if (item == nullptr)
            return;
        auto const& range = operation.getRange();
        if (_include)
        {
            // Tried before any shift: if taking back this insertion cut the position, the kept
            // address already holds its place inside the range. Returning at once keeps the local
            // copy from overwriting it.
            if (restoreInsertion(operation))
                return;
            // An item at the range's begin moves too. With 2 items inserted at 3, index 3 becomes
            // 5 and index 2 stays.
            if (item->getIndex() >= range.getBegin())
                item->setIndex(item->getIndex() + range.getCount());
        }
        else if (item->getIndex() >= range.getEnd())
        {
            item->setIndex(item->getIndex() - range.getCount());
        }
        else if (item->getIndex() >= range.getBegin())
        {
            // The item was one of those inserted, so the path below it goes. One item more than
            // the list's depth is kept, so the lookup after the cut finds it again; the old
            // pointer may not outlive the cut. With 2 items inserted at 3, index 4 becomes 3.
            collapse(operation, address, operation.getAddress().getItemsCount() + 1);
            item = itemBelow<AddressInList>(operation.getAddress(), address);
            item->setIndex(range.getBegin());
        }
        else
        {
            return;
        }
        _position.setAddress(std::move(address));
    }

    void visit(ListModificationOperation<MarkAsRemovedTag> const&) override {}

    void visit(ListMultirangeOperationImpl<InsertTag> const& operation) override
    {
        auto const& parts = operation.getOperations();
        if (_include)
        {
            // Each range is counted in the list as the ranges before it left it. Inserting 1 item
            // at 0 and then 1 at 2 takes index 1 to 2 and then to 3.
            for (auto const& part : parts)
                visit(part);
        }
        else
        {
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                visit(*it);
        }
    }

    void visit(ListMultirangeOperationImpl<MarkAsRemovedTag> const&) override {}

    void visit(ListMoveOperation const& operation) override
    {
        OperationNodeAddress address = _position.getAddress();
        auto* item = itemBelow<AddressInList>(operation.getAddress(), address);
        if (item == nullptr)
            return;
        unsigned long from = operation.getIndex();
        unsigned long to = operation.getTargetIndex();
        // Taking a move back is the opposite move, so the branches below serve both directions.
        // Moving 1 to 3 takes index 1 to 3, 2 to 1 and 3 to 2; with the ends swapped, 3 goes to 1,
        // 1 to 2 and 2 to 3.
        if (!_include)
            std::swap(from, to);
        unsigned long const index = item->getIndex();
        if (index == from)
            item->setIndex(to);
        else if (from < to && index > from && index <= to)
            item->setIndex(index - 1);
        else if (to < from && index >= to && index < from)
            item->setIndex(index + 1);
        else
            return;
        _position.setAddress(std::move(address));
    }

    void visit(MapInsertOrRemoveOperation<MapInsertTag> const&) override {}
    void visit(MapInsertOrRemoveOperation<MapRemoveTag> const&) override {}

    void visit(TableRowOrColumnOperation<RowAxisTag> const& operation) override { visitTable(operation); }
    void visit(TableRowOrColumnOperation<ColumnAxisTag> const& operation) override { visitTable(operation); }

private:
    void carry(Operation const& part)
    {
        Carrier nested(_position, _include);
        part.accept(nested);
    }

    template <typename AxisTag>
    void visitTable(TableRowOrColumnOperation<AxisTag> const& operation)
    {
        auto const* insert = operation.template getInnerOperationAs<RowOrColumnInsertOperation>();
        if (insert == nullptr)
            return;
        OperationNodeAddress address = _position.getAddress();
        auto* item = itemBelow<AddressInTable>(operation.getAddress(), address);
        if (item == nullptr)
            return;
        auto const axis = TableRowOrColumnOperation<AxisTag>::Axis;
        unsigned long const index = axisIndex(*item, axis);
        unsigned long const at = insert->getIndex();
        if (_include)
        {
            if (restore(operation))
                return;
            if (index < at)
                return;
            setAxisIndex(*item, axis, index + 1);
        }
        else if (index > at)
        {
            setAxisIndex(*item, axis, index - 1);
        }
        else if (index == at)
        {
            // Only the path below the cell is cut. The index stays, since a line that followed the
            // inserted one now has that index.
            collapse(operation, address, operation.getAddress().getItemsCount() + 1);
        }
        else
        {
            return;
        }
        _position.setAddress(std::move(address));
    }

    // Keeps the position for the operation being taken back and cuts it to
    // the item of the list it lay in.
    void collapse(Operation const& operation, OperationNodeAddress& address, std::size_t keep)
    {
        // The address is handed over before the cut, or the path below the item would be lost. The
        // operation is cloned because it is only lent by reference and the kept entry may outlive
        // it.
        _position.keepForReapplying(std::shared_ptr<Operation const>(operation.cloneUnique()), address);
        address.cutToPosition(keep);
    }

    bool restore(Operation const& operation) { return _position.restoreIfReapplied(operation); }

    bool restoreInsertion(ListModificationOperation<InsertTag> const& operation)
    {
        return _position.restoreIfReapplied(
            [&operation](Operation const& kept)
            {
                // The cast gives null for another kind of operation, which is no match. Node type
                // and items are not compared.
                auto const* insertion = cast<ListModificationOperation<InsertTag>>(&kept);
                return insertion != nullptr && insertion->getAddress() == operation.getAddress() &&
                       insertion->getRange() == operation.getRange();
            });
    }

    NodeAddressWithTransformationData& _position;
    bool _include;
};
} // namespace

void PositionTransformer::include(Operation const& operation, NodeAddressWithTransformationData& position) const
{
    Carrier carrier(position, true);
    operation.accept(carrier);
}

// Several operations taken back one by one must come newest first, as the parts of a composite do.
void PositionTransformer::exclude(Operation const& operation, NodeAddressWithTransformationData& position) const
{
    Carrier carrier(position, false);
    operation.accept(carrier);
}
} // namespace CollaborationEngine
} // namespace Vorn
