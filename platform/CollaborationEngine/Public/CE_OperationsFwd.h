#pragma once

#include "Utils/Public/TaggedValue/TaggedValue.h"

namespace Vorn
{
namespace CollaborationEngine
{
class Operation;
class HierarchicalOperation;
class CompositeOperation;
class SetPropertyOperation;
class ListMoveOperation;

// Kinds of list modification.
struct InsertTag
{
};
struct MarkAsRemovedTag
{
};
template <typename Tag>
class ListModificationOperation;
template <typename Tag>
class ListMultirangeOperationImpl;

// Kinds of keyed-collection modification.
struct MapInsertTag
{
};
struct MapRemoveTag
{
};
template <typename Tag>
class MapInsertOrRemoveOperation;

// Row and column operations of a table's grid, over the axis tag (row 0, column 1).
using RowAxisTag = RowOrColumnTag<::Vorn::RowOrColumn::Row>;
using ColumnAxisTag = RowOrColumnTag<::Vorn::RowOrColumn::Column>;
template <typename AxisTag>
class TableRowOrColumnOperation;
using TableRowOperation = TableRowOrColumnOperation<RowAxisTag>;
using TableColumnOperation = TableRowOrColumnOperation<ColumnAxisTag>;
} // namespace CollaborationEngine
} // namespace Vorn
