#pragma once

#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

namespace Vorn
{
namespace DOMCollaboration
{
namespace Utils
{
// The row or column an insertion operation carries into the table: the
// data, consumed, as a SimpleDataValue. Its cells must lie within the
// table's live columns (of a row) or rows (of a column).
SharedConstPtr<CollaborationEngine::RowOrColumn> makeRowOrColumn(DOM::Table const& table, DOM::RowData row);
SharedConstPtr<CollaborationEngine::RowOrColumn> makeRowOrColumn(DOM::Table const& table, DOM::ColumnData column);

// The data a row or column of an operation holds; null when it holds
// another kind of value (an operation from a peer that is not ours).
DOM::RowData const* getRowData(CollaborationEngine::RowOrColumn const& row);
DOM::ColumnData const* getColumnData(CollaborationEngine::RowOrColumn const& column);

// Whether the cells of the data are ascending and below the count (of
// live columns for a row, of live rows for a column).
template <typename Style>
bool areCellsWithin(DOM::SparseData<Style> const& data, unsigned long count)
{
    auto const& cells = data.getCells();
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].first >= count || (i > 0 && cells[i - 1].first >= cells[i].first))
            return false;
    return true;
}
} // namespace Utils
} // namespace DOMCollaboration
} // namespace Vorn
