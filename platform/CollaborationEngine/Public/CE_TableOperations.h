#pragma once

#include "CollaborationEngine/Public/CE_DataValue.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

#include <boost/variant.hpp>

#include <memory>
#include <utility>

namespace Vorn
{
namespace CollaborationEngine
{
// The content of one row or column of a table's grid (its style and its
// cells), as one value the document side builds and reads back.
class RowOrColumn
{
public:
    explicit RowOrColumn(SharedConstPtr<DataValue> data)
        : _data(std::move(data))
    {
    }

    DataValue const& getData() const { return *_data; }
    SharedConstPtr<DataValue> const& getDataPtr() const { return _data; }

    friend bool operator==(RowOrColumn const& a, RowOrColumn const& b) { return areValuesEqual(a._data, b._data); }
    friend bool operator!=(RowOrColumn const& a, RowOrColumn const& b) { return !(a == b); }

private:
    SharedConstPtr<DataValue> _data;
};

struct RowOrColumnInsertOperationTag
{
};
struct RowOrColumnMarkAsRemovedOperationTag
{
};

template <typename Tag>
class TableRowOrColumnListModificationOperation;

// Inserts a row or column before the one at index (removed ones counted).
template <>
class TableRowOrColumnListModificationOperation<RowOrColumnInsertOperationTag>
{
public:
    TableRowOrColumnListModificationOperation(unsigned long index, SharedConstPtr<RowOrColumn> rowOrColumn)
        : _index(index)
        , _rowOrColumn(std::move(rowOrColumn))
    {
    }

    unsigned long getIndex() const { return _index; }
    RowOrColumn const& getRowOrColumn() const { return *_rowOrColumn; }
    SharedConstPtr<RowOrColumn> const& getRowOrColumnPtr() const { return _rowOrColumn; }

    friend bool operator==(TableRowOrColumnListModificationOperation const& a,
                           TableRowOrColumnListModificationOperation const& b)
    {
        return a._index == b._index && (a._rowOrColumn == b._rowOrColumn || *a._rowOrColumn == *b._rowOrColumn);
    }

private:
    unsigned long _index;
    SharedConstPtr<RowOrColumn> _rowOrColumn;
};

// Marks the row or column at index as removed; it stays as a tombstone.
template <>
class TableRowOrColumnListModificationOperation<RowOrColumnMarkAsRemovedOperationTag>
{
public:
    explicit TableRowOrColumnListModificationOperation(unsigned long index)
        : _index(index)
    {
    }

    unsigned long getIndex() const { return _index; }

    friend bool operator==(TableRowOrColumnListModificationOperation const& a,
                           TableRowOrColumnListModificationOperation const& b)
    {
        return a._index == b._index;
    }

private:
    unsigned long _index;
};

using RowOrColumnInsertOperation = TableRowOrColumnListModificationOperation<RowOrColumnInsertOperationTag>;
using RowOrColumnMarkAsRemovedOperation = TableRowOrColumnListModificationOperation<RowOrColumnMarkAsRemovedOperationTag>;

// Sets one property of the row or column at index. The first pair is the
// change as it applies now; the second pair is the change as it was first
// made, which transformation leaves alone.
class SetRowOrColumnPropertyOperation
{
public:
    // All four values are required.
    SetRowOrColumnPropertyOperation(unsigned long index, unsigned long propertyId, std::unique_ptr<DataValue> oldValue,
                                    std::unique_ptr<DataValue> newValue, std::unique_ptr<DataValue> originalOldValue,
                                    std::unique_ptr<DataValue> originalNewValue);
    SetRowOrColumnPropertyOperation(SetRowOrColumnPropertyOperation const& other);
    SetRowOrColumnPropertyOperation(SetRowOrColumnPropertyOperation&&) = default;
    SetRowOrColumnPropertyOperation& operator=(SetRowOrColumnPropertyOperation const& other);
    SetRowOrColumnPropertyOperation& operator=(SetRowOrColumnPropertyOperation&&) = default;

    unsigned long getIndex() const { return _index; }
    unsigned long getPropertyId() const { return _propertyId; }
    DataValue const& getOldValue() const { return *_oldValue; }
    DataValue const& getNewValue() const { return *_newValue; }
    DataValue const& getOriginalOldValue() const { return *_originalOldValue; }
    DataValue const& getOriginalNewValue() const { return *_originalNewValue; }

    // The same change the other way round (both pairs swapped).
    SetRowOrColumnPropertyOperation makeSwapped() const;

    friend bool operator==(SetRowOrColumnPropertyOperation const& a, SetRowOrColumnPropertyOperation const& b);

private:
    unsigned long _index;
    unsigned long _propertyId;
    std::unique_ptr<DataValue> _oldValue;
    std::unique_ptr<DataValue> _newValue;
    std::unique_ptr<DataValue> _originalOldValue;
    std::unique_ptr<DataValue> _originalNewValue;
};

using TableRowOrColumnInnerOperation =
    boost::variant<RowOrColumnInsertOperation, RowOrColumnMarkAsRemovedOperation, SetRowOrColumnPropertyOperation>;

void printInnerOperation(std::ostream& stream, TableRowOrColumnInnerOperation const& operation);

// A change of one row or column of the grid at the address; the axis is
// carried by the tag alone.
template <typename AxisTag>
class TableRowOrColumnOperation final
    : public OperationDetails::OperationImpl<TableRowOrColumnOperation<AxisTag>, HierarchicalOperation>
{
    using Impl = OperationDetails::OperationImpl<TableRowOrColumnOperation<AxisTag>, HierarchicalOperation>;

public:
    static constexpr ::Vorn::RowOrColumn Axis = AxisTag::value;

    TableRowOrColumnOperation(OperationNodeAddress address, unsigned long nodeType, TableRowOrColumnInnerOperation inner)
        : Impl(std::move(address), nodeType)
        , _inner(std::move(inner))
    {
    }
    TableRowOrColumnOperation(SharedOperationAddress address, unsigned long nodeType,
                              TableRowOrColumnInnerOperation inner)
        : Impl(std::move(address), nodeType)
        , _inner(std::move(inner))
    {
    }

    TableRowOrColumnInnerOperation const& getInnerOperation() const { return _inner; }
    template <typename Inner>
    Inner const* getInnerOperationAs() const
    {
        return boost::get<Inner>(&_inner);
    }

    void print(std::ostream& stream) const override
    {
        stream << (Axis == ::Vorn::RowOrColumn::Row ? "TableRow" : "TableColumn") << '(';
        this->printTarget(stream);
        stream << ", ";
        printInnerOperation(stream, _inner);
        stream << ')';
    }

    friend bool operator==(TableRowOrColumnOperation const& a, TableRowOrColumnOperation const& b)
    {
        return a.hasSameTarget(b) && a._inner == b._inner;
    }

private:
    TableRowOrColumnInnerOperation _inner;
};
} // namespace CollaborationEngine
} // namespace Vorn
