/*
 * Checks the arguments of list, map, table and property operations before their constructors see
 * them. Each maker tests for missing pointers, empty ranges or counts that disagree, and only then
 * moves the arguments on, so a failed check leaves no half-built operation. The tests look at the
 * values alone and never at a document.
 */
#pragma once

// Operations built from values that come from outside (a peer's operation as
// it is decoded): the constructors take broken values as broken
// preconditions and stop the process, these makers throw
// MalformedOperationValuesError instead and build nothing. Whether the
// operation fits the document is the executor's to say.

#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
// A type of its own lets a decoder tell broken values from other invalid arguments, while handlers
// for std::invalid_argument still catch it.
class MalformedOperationValuesError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

namespace Checked
{
namespace Details
{
// Works for unique and shared pointers alike, since it only tests the pointer and hands back the
// same reference. It takes no ownership, so a maker can check first and move afterwards. The
// message is built only on failure, with what as its beginning.
template <typename Pointer>
Pointer const& required(Pointer const& pointer, char const* what)
{
    if (!pointer)
        throw MalformedOperationValuesError(std::string(what) + " is missing");
    return pointer;
}
} // namespace Details

// A range of at least one index.
inline ListRange makeListRange(unsigned long begin, unsigned long count)
{
    // A begin of 4 with count 0 throws; with count 1 the range holds just index 4.
    if (count == 0)
        throw MalformedOperationValuesError("a list range holds no index");
    return ListRange(begin, count);
}

// A rectangle of at least one cell.
inline TableRange makeTableRange(unsigned long beginRow, unsigned long beginColumn, unsigned long endRow,
                                 unsigned long endColumn)
{
    // The ends are exclusive, and the negated comparison catches equal and reversed bounds at
    // once. Rows 2 to 2 or 3 to 2 throw; rows 2 to 3 with columns 0 to 1 make one cell.
    if (!(beginRow < endRow) || !(beginColumn < endColumn))
        throw MalformedOperationValuesError("a table range holds no cell");
    return TableRange(beginRow, beginColumn, endRow, endColumn);
}

inline ListInsertOperation makeListInsert(OperationNodeAddress address, unsigned long nodeType,
                                          std::shared_ptr<ItemsCollection const> items, ListRange range)
{
    // The null check must come first, as the next step reads the size through the pointer. Each
    // index of the range takes one item, so a range of 3 with 2 items throws.
    Details::required(items, "the items of an insertion");
    if (items->getSize() != range.getCount())
        throw MalformedOperationValuesError("an insertion's items do not fill its range");
    return ListInsertOperation(std::move(address), nodeType, SharedConstPtr<ItemsCollection>(std::move(items)), range);
}

// Serves insertions and removals, with the tag deduced from the parts. The parts keep their order,
// which matters because each insertion range is carried on top of those before it.
template <typename Tag>
std::unique_ptr<ListMultirangeOperationImpl<Tag>> makeMultirange(std::vector<ListModificationOperation<Tag>> parts)
{
    if (parts.empty())
        throw MalformedOperationValuesError("a multirange operation has no range");
    return std::make_unique<ListMultirangeOperationImpl<Tag>>(std::move(parts));
}

// The values are taken over by value, so when a check throws, both are destroyed with the
// parameters and the caller has nothing to free. If both are missing, the message names the old
// one.
inline std::unique_ptr<SetPropertyOperation> makeSetProperty(OperationNodeAddress address, unsigned long nodeType,
                                                             unsigned long propertyId,
                                                             std::unique_ptr<DataValue> oldValue,
                                                             std::unique_ptr<DataValue> newValue)
{
    Details::required(oldValue, "the old value of a property");
    Details::required(newValue, "the new value of a property");
    return std::make_unique<SetPropertyOperation>(std::move(address), nodeType, propertyId, std::move(oldValue),
                                                  std::move(newValue));
}

inline SetRowOrColumnPropertyOperation makeSetRowOrColumnProperty(unsigned long index, unsigned long propertyId,
                                                                  std::unique_ptr<DataValue> oldValue,
                                                                  std::unique_ptr<DataValue> newValue,
                                                                  std::unique_ptr<DataValue> originalOldValue,
                                                                  std::unique_ptr<DataValue> originalNewValue)
{
    Details::required(oldValue, "the old value of a row or column property");
    Details::required(newValue, "the new value of a row or column property");
    Details::required(originalOldValue, "the original old value of a row or column property");
    Details::required(originalNewValue, "the original new value of a row or column property");
    return SetRowOrColumnPropertyOperation(index, propertyId, std::move(oldValue), std::move(newValue),
                                           std::move(originalOldValue), std::move(originalNewValue));
}

inline SharedConstPtr<RowOrColumn> makeRowOrColumn(std::shared_ptr<DataValue const> data)
{
    Details::required(data, "the content of a row or column");
    return SharedConstPtr<RowOrColumn>(std::make_shared<RowOrColumn const>(SharedConstPtr<DataValue>(std::move(data))));
}

// The index does not say whether it counts rows or columns; that comes from the axis tag of the
// TableRowOrColumnOperation that holds this insertion.
inline RowOrColumnInsertOperation makeRowOrColumnInsert(unsigned long index, std::shared_ptr<RowOrColumn const> line)
{
    Details::required(line, "the row or column of an insertion");
    return RowOrColumnInsertOperation(index, SharedConstPtr<RowOrColumn>(std::move(line)));
}

inline std::unique_ptr<MapInsertOperation> makeMapInsert(OperationNodeAddress address, unsigned long nodeType,
                                                         std::shared_ptr<NodeAddressing::MapKey const> key,
                                                         std::shared_ptr<DataValue const> value)
{
    Details::required(key, "the key of a keyed insertion");
    Details::required(value, "the member of a keyed insertion");
    return std::make_unique<MapInsertOperation>(std::move(address), nodeType,
                                                SharedConstPtr<NodeAddressing::MapKey>(std::move(key)),
                                                SharedConstPtr<DataValue>(std::move(value)));
}

// Unlike the keyed insertion, a removal takes no value, so the key is all there is to check.
inline std::unique_ptr<MapRemoveOperation> makeMapRemove(OperationNodeAddress address, unsigned long nodeType,
                                                         std::shared_ptr<NodeAddressing::MapKey const> key)
{
    Details::required(key, "the key of a keyed removal");
    return std::make_unique<MapRemoveOperation>(std::move(address), nodeType,
                                                SharedConstPtr<NodeAddressing::MapKey>(std::move(key)));
}

// A unit of operations, none of them missing.
inline std::unique_ptr<CompositeOperation> makeComposite(std::vector<std::unique_ptr<Operation>> operations)
{
    // Every direct part is checked before the composite is built; one missing part throws and the
    // others are destroyed with the vector. An empty vector passes, unlike in makeMultirange, and
    // gives a composite that moves no position.
    for (auto const& operation : operations)
        Details::required(operation, "an operation of a composite");
    return std::make_unique<CompositeOperation>(std::move(operations));
}
} // namespace Checked
} // namespace CollaborationEngine
} // namespace Vorn
