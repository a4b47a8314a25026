/*
 * Builds, copies, compares and prints the operations that describe edits to lists, maps,
 * properties and table rows or columns, along with the composite that bundles several in order.
 * Property values and composite parts are owned by their operation and copied deeply, while
 * addresses are immutable and can be shared. Swapping old and new values gives the reverse of a
 * property change. Printed text leaves property values out, so equal text does not mean equal
 * operations.
 */
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <cstddef>
#include <ostream>

namespace Vorn
{
namespace CollaborationEngine
{
namespace
{
std::unique_ptr<DataValue> cloneValue(std::unique_ptr<DataValue> const& value)
{
    return derefPtr(value).cloneUnique();
}
} // namespace

SharedOperationAddress shareOperationAddress(OperationNodeAddress address)
{
    // A few recent addresses, replaced in turn: a keystroke's operations,
    // their reverting forms and the selection's plane name one or two
    // lists. Held addresses are never changed, so sharing is invisible.
    constexpr std::size_t Kept = 4;
    thread_local SharedOperationAddress recent[Kept];
    thread_local std::size_t next = 0;
    // A hit returns the held pointer and leaves the replacement order alone, so slots are replaced
    // by age and not by last use. The slots are per thread and need no lock, but equal addresses
    // can therefore still be separate objects and must be compared by value.
    for (SharedOperationAddress const& kept : recent)
        if (kept && *kept == address)
            return kept;
    SharedOperationAddress shared = std::make_shared<OperationNodeAddress const>(std::move(address));
    // Overwriting a slot only drops the hold kept here; operations that use the old address keep
    // it alive. After slot 3, (3 + 1) % 4 leads back to slot 0.
    recent[next] = shared;
    next = (next + 1) % Kept;
    return shared;
}

std::ostream& operator<<(std::ostream& stream, Operation const& operation)
{
    operation.print(stream);
    return stream;
}

void HierarchicalOperation::printTarget(std::ostream& stream) const
{
    stream << *_address << " N" << _nodeType;
}

CompositeOperation::CompositeOperation(std::vector<std::unique_ptr<Operation>> operations)
    : _operations(std::make_move_iterator(operations.begin()), std::make_move_iterator(operations.end()))
{
    // Parts must not be null: copying, comparing and printing call through each one without a
    // test.
    for (auto const& operation : _operations)
        derefPtr(operation.get());
}

CompositeOperation::CompositeOperation(OperationParts<std::unique_ptr<Operation>> operations)
    : _operations(std::move(operations))
{
    for (auto const& operation : _operations)
        derefPtr(operation.get());
}

// Each part is cloned, so the copy and the original share no parts and can be changed or destroyed
// independently.
CompositeOperation::CompositeOperation(CompositeOperation const& other)
{
    _operations.reserve(other._operations.size());
    for (auto const& operation : other._operations)
        _operations.push_back(operation->cloneUnique());
}

void CompositeOperation::clone(std::unique_ptr<Operation>& destination) const
{
    destination = std::make_unique<CompositeOperation>(*this);
}

void CompositeOperation::accept(OperationVisitor& visitor) const
{
    visitor.visit(*this);
}

// Order counts: parts are compared pairwise, so the same two parts in swapped order are unequal
// unless they equal each other. The size test comes first and keeps the index valid for both
// lists.
bool CompositeOperation::isEqual(Operation const& other) const
{
    auto const* same = cast<CompositeOperation>(&other);
    if (same == nullptr || same->_operations.size() != _operations.size())
        return false;
    for (std::size_t i = 0; i < _operations.size(); ++i)
    {
        if (!_operations[i]->isEqual(*same->_operations[i]))
            return false;
    }
    return true;
}

void CompositeOperation::print(std::ostream& stream) const
{
    stream << "Composite[";
    bool first = true;
    for (auto const& operation : _operations)
    {
        if (!first)
            stream << ", ";
        first = false;
        operation->print(stream);
    }
    stream << ']';
}

// Exchanges a plain address for a shared one, then leaves the item count check to the other
// constructor.
ListModificationOperation<InsertTag>::ListModificationOperation(OperationNodeAddress address, unsigned long nodeType,
                                                                SharedConstPtr<ItemsCollection> items, ListRange range)
    : ListModificationOperation(shareOperationAddress(std::move(address)), nodeType,
                                std::move(items), range)
{
}

ListModificationOperation<InsertTag>::ListModificationOperation(SharedOperationAddress address, unsigned long nodeType,
                                                                SharedConstPtr<ItemsCollection> items, ListRange range)
    : OperationImpl(std::move(address), nodeType)
    , _items(std::move(items))
    , _range(range)
{
    // The range must cover exactly one index per item. The members are tested because the items
    // parameter has already been moved from.
    VORN_ASSERT(_items->getSize() == _range.getCount());
}

void ListModificationOperation<InsertTag>::print(std::ostream& stream) const
{
    stream << "Insert(";
    printTarget(stream);
    stream << ", " << _range << ')';
}

void ListModificationOperation<MarkAsRemovedTag>::print(std::ostream& stream) const
{
    stream << "MarkAsRemoved(";
    printTarget(stream);
    stream << ", " << _range << ')';
}

// Index 5 with offset -2 gives 3. Index 1 with offset -3 wraps to the second largest unsigned
// long, so the result has to be checked against the list's size before use. Going through long
// keeps the sign of a negative offset.
unsigned long ListMoveOperation::getTargetIndex() const
{
    // In unsigned arithmetic, which wraps where a peer's index and offset
    // would overflow a signed sum: such a move names no item, and whoever
    // applies or carries it finds none there.
    return _index + static_cast<unsigned long>(static_cast<long>(_offset));
}

void ListMoveOperation::print(std::ostream& stream) const
{
    stream << "Move(";
    printTarget(stream);
    stream << ", " << _index << ", " << _offset << ')';
}

SetPropertyOperation::SetPropertyOperation(OperationNodeAddress address, unsigned long nodeType,
                                           unsigned long propertyId, std::unique_ptr<DataValue> oldValue,
                                           std::unique_ptr<DataValue> newValue)
    : OperationImpl(std::move(address), nodeType)
    , _propertyId(propertyId)
    , _oldValue(std::move(oldValue))
    , _newValue(std::move(newValue))
{
    // Both values must be present, because copying, swapping and comparing all rely on them.
    derefPtr(_oldValue.get());
    derefPtr(_newValue.get());
}

SetPropertyOperation::SetPropertyOperation(SetPropertyOperation const& other)
    : OperationImpl(other)
    , _propertyId(other._propertyId)
    , _oldValue(cloneValue(other._oldValue))
    , _newValue(cloneValue(other._newValue))
{
}

std::unique_ptr<Operation> SetPropertyOperation::makeNewSetPropertyOperation(OperationNodeAddress address,
                                                                             unsigned long nodeType,
                                                                             unsigned long propertyId,
                                                                             std::unique_ptr<DataValue> oldValue,
                                                                             std::unique_ptr<DataValue> newValue)
{
    return std::make_unique<SetPropertyOperation>(std::move(address), nodeType, propertyId, std::move(oldValue),
                                                  std::move(newValue));
}

// A change from 1 to 2 becomes one from 2 to 1 on the same target and property. The values are
// cloned, so this operation stays as it is, and swapping twice gives an equal operation.
SetPropertyOperation SetPropertyOperation::makeSwapped() const
{
    return SetPropertyOperation(getAddress(), getNodeType(), _propertyId, cloneValue(_newValue), cloneValue(_oldValue));
}

void SetPropertyOperation::print(std::ostream& stream) const
{
    stream << "SetProperty(";
    printTarget(stream);
    stream << ", P" << _propertyId << ')';
}

// Old values count too: a change from 1 to 3 differs from one from 2 to 3. Values are compared
// only once target and property match.
bool operator==(SetPropertyOperation const& a, SetPropertyOperation const& b)
{
    return a.hasSameTarget(b) && a._propertyId == b._propertyId && a._oldValue->isEqual(*b._oldValue) &&
           a._newValue->isEqual(*b._newValue);
}

void MapInsertOrRemoveOperation<MapInsertTag>::print(std::ostream& stream) const
{
    stream << "MapInsert(";
    printTarget(stream);
    stream << ", ";
    _key->print(stream);
    stream << ')';
}

void MapInsertOrRemoveOperation<MapRemoveTag>::print(std::ostream& stream) const
{
    stream << "MapRemove(";
    printTarget(stream);
    stream << ", ";
    _key->print(stream);
    stream << ')';
}

SetRowOrColumnPropertyOperation::SetRowOrColumnPropertyOperation(unsigned long index, unsigned long propertyId,
                                                                 std::unique_ptr<DataValue> oldValue,
                                                                 std::unique_ptr<DataValue> newValue,
                                                                 std::unique_ptr<DataValue> originalOldValue,
                                                                 std::unique_ptr<DataValue> originalNewValue)
    : _index(index)
    , _propertyId(propertyId)
    , _oldValue(std::move(oldValue))
    , _newValue(std::move(newValue))
    , _originalOldValue(std::move(originalOldValue))
    , _originalNewValue(std::move(originalNewValue))
{
    // All four values are required, as copying and comparing use each of them.
    derefPtr(_oldValue.get());
    derefPtr(_newValue.get());
    derefPtr(_originalOldValue.get());
    derefPtr(_originalNewValue.get());
}

SetRowOrColumnPropertyOperation::SetRowOrColumnPropertyOperation(SetRowOrColumnPropertyOperation const& other)
    : _index(other._index)
    , _propertyId(other._propertyId)
    , _oldValue(cloneValue(other._oldValue))
    , _newValue(cloneValue(other._newValue))
    , _originalOldValue(cloneValue(other._originalOldValue))
    , _originalNewValue(cloneValue(other._originalNewValue))
{
}

SetRowOrColumnPropertyOperation& SetRowOrColumnPropertyOperation::operator=(SetRowOrColumnPropertyOperation const& other)
{
    // All cloning is done before this object is touched, so a throw leaves it as it was and
    // self-assignment works. The std::move in the next statement selects the move assignment; a
    // plain copy there would call this function again without end.
    SetRowOrColumnPropertyOperation copy(other);
    *this = std::move(copy);
    return *this;
}

// Both pairs are swapped, each within itself: old 1, new 2, original old 3 and original new 4
// become 2, 1, 4 and 3. Index and property stay the same.
SetRowOrColumnPropertyOperation SetRowOrColumnPropertyOperation::makeSwapped() const
{
    return SetRowOrColumnPropertyOperation(_index, _propertyId, cloneValue(_newValue), cloneValue(_oldValue),
                                           cloneValue(_originalNewValue), cloneValue(_originalOldValue));
}

// The originals count too, so operations with the same current values but different originals are
// unequal.
bool operator==(SetRowOrColumnPropertyOperation const& a, SetRowOrColumnPropertyOperation const& b)
{
    return a._index == b._index && a._propertyId == b._propertyId && a._oldValue->isEqual(*b._oldValue) &&
           a._newValue->isEqual(*b._newValue) && a._originalOldValue->isEqual(*b._originalOldValue) &&
           a._originalNewValue->isEqual(*b._originalNewValue);
}

namespace
{
// Picks the text by the type the variant holds at the time. A type added to the variant needs an
// overload here for apply_visitor to call. The stream is held by reference, so it must outlive the
// printer.
struct InnerPrinter : boost::static_visitor<>
{
    std::ostream& stream;
    explicit InnerPrinter(std::ostream& s)
        : stream(s)
    {
    }
    void operator()(RowOrColumnInsertOperation const& operation) const { stream << "Insert " << operation.getIndex(); }
    void operator()(RowOrColumnMarkAsRemovedOperation const& operation) const
    {
        stream << "MarkAsRemoved " << operation.getIndex();
    }
    void operator()(SetRowOrColumnPropertyOperation const& operation) const
    {
        stream << "SetProperty " << operation.getIndex() << " P" << operation.getPropertyId();
    }
};
} // namespace

void printInnerOperation(std::ostream& stream, TableRowOrColumnInnerOperation const& operation)
{
    // The visitor is a temporary passed by const reference, which is why its call operators are
    // const.
    boost::apply_visitor(InnerPrinter(stream), operation);
}
} // namespace CollaborationEngine
} // namespace Vorn
