#pragma once

#include "CollaborationEngine/Public/CE_ItemsCollection.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
using ListRange = CollaborationUtils::IndexRange<unsigned long>;

// Inserts items into the list at the address; after it they occupy the range
// (indices count removed items).
template <>
class ListModificationOperation<InsertTag> final
    : public OperationDetails::OperationImpl<ListModificationOperation<InsertTag>, HierarchicalOperation>
{
public:
    ListModificationOperation(OperationNodeAddress address, unsigned long nodeType, SharedConstPtr<ItemsCollection> items,
                              ListRange range);
    ListModificationOperation(SharedOperationAddress address, unsigned long nodeType,
                              SharedConstPtr<ItemsCollection> items, ListRange range);

    ItemsCollection const& getItems() const { return *_items; }
    SharedConstPtr<ItemsCollection> const& getItemsPtr() const { return _items; }
    ListRange const& getRange() const { return _range; }

    void print(std::ostream& stream) const override;

    friend bool operator==(ListModificationOperation const& a, ListModificationOperation const& b)
    {
        return a.hasSameTarget(b) && a._range == b._range && (a._items == b._items || a._items->isEqual(*b._items));
    }

private:
    SharedConstPtr<ItemsCollection> _items;
    ListRange _range;
};

// Marks the items of the range as removed. They stay in the list as
// tombstones, so the indices of the other items do not change.
template <>
class ListModificationOperation<MarkAsRemovedTag> final
    : public OperationDetails::OperationImpl<ListModificationOperation<MarkAsRemovedTag>, HierarchicalOperation>
{
public:
    ListModificationOperation(OperationNodeAddress address, unsigned long nodeType, ListRange range)
        : ListModificationOperation(shareOperationAddress(std::move(address)), nodeType, range)
    {
    }
    ListModificationOperation(SharedOperationAddress address, unsigned long nodeType, ListRange range)
        : OperationImpl(std::move(address), nodeType)
        , _range(range)
    {
    }

    ListRange const& getRange() const { return _range; }

    void print(std::ostream& stream) const override;

    friend bool operator==(ListModificationOperation const& a, ListModificationOperation const& b)
    {
        return a.hasSameTarget(b) && a._range == b._range;
    }

private:
    ListRange _range;
};

using ListInsertOperation = ListModificationOperation<InsertTag>;
using ListMarkAsRemovedOperation = ListModificationOperation<MarkAsRemovedTag>;

// Several modifications of one kind taken as one operation. They apply in
// their order, each range counted in the list as the ones before it left it.
template <typename Tag>
class ListMultirangeOperationImpl final
    : public OperationDetails::OperationImpl<ListMultirangeOperationImpl<Tag>, Operation>
{
public:
    // The one range of a single modification, held inline.
    explicit ListMultirangeOperationImpl(ListModificationOperation<Tag> single)
    {
        _operations.push_back(std::move(single));
    }
    explicit ListMultirangeOperationImpl(std::vector<ListModificationOperation<Tag>> operations)
        : _operations(std::make_move_iterator(operations.begin()), std::make_move_iterator(operations.end()))
    {
        VORN_ASSERT_MSG(!_operations.empty(), "A multirange operation needs at least one range");
        for (std::size_t i = 1; i < _operations.size(); ++i)
            _operations[i].shareAddressOf(_operations[i - 1]);
    }

    OperationParts<ListModificationOperation<Tag>> const& getOperations() const { return _operations; }

    void print(std::ostream& stream) const override
    {
        stream << "Multirange{";
        bool first = true;
        for (auto const& operation : _operations)
        {
            if (!first)
                stream << ", ";
            first = false;
            operation.print(stream);
        }
        stream << '}';
    }

    friend bool operator==(ListMultirangeOperationImpl const& a, ListMultirangeOperationImpl const& b)
    {
        return a._operations == b._operations;
    }

private:
    OperationParts<ListModificationOperation<Tag>> _operations;
};

namespace MultirangeOperationUtils
{
template <typename Tag>
std::unique_ptr<ListMultirangeOperationImpl<Tag>> makeMultirangeOperationFromSingle(ListModificationOperation<Tag> operation)
{
    return std::make_unique<ListMultirangeOperationImpl<Tag>>(std::move(operation));
}
} // namespace MultirangeOperationUtils

// Moves the item at index (removed items counted) so that it ends at
// index + offset; the items in between close up behind it.
class ListMoveOperation final : public OperationDetails::OperationImpl<ListMoveOperation, HierarchicalOperation>
{
public:
    ListMoveOperation(OperationNodeAddress address, unsigned long nodeType, unsigned long index, int offset)
        : OperationImpl(std::move(address), nodeType)
        , _index(index)
        , _offset(offset)
    {
    }

    unsigned long getIndex() const { return _index; }
    int getOffset() const { return _offset; }
    // Where the item is once moved.
    unsigned long getTargetIndex() const;

    void print(std::ostream& stream) const override;

    friend bool operator==(ListMoveOperation const& a, ListMoveOperation const& b)
    {
        return a.hasSameTarget(b) && a._index == b._index && a._offset == b._offset;
    }

private:
    unsigned long _index;
    int _offset;
};
} // namespace CollaborationEngine
} // namespace Vorn
