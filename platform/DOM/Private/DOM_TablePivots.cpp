#include "DOM/Public/DOM_Table.h"

namespace Vorn
{
namespace DOM
{
bool Table::isPivotTablesInRange(TableRange const& range) const
{
    for (unsigned long row = 0; row < _rows.size(); ++row)
        for (auto const& entry : _rows[row])
        {
            if (!entry.second || !entry.second->getPivotTable())
                continue;
            PivotTable const& pivot = *entry.second->getPivotTable();
            unsigned long const column = entry.first;
            bool const rowsMeet = row < range.getEndRow() && range.getBeginRow() < row + pivot.resultRows;
            bool const columnsMeet =
                column < range.getEndColumn() && range.getBeginColumn() < column + pivot.resultColumns;
            if (rowsMeet && columnsMeet)
                return true;
        }
    return false;
}
} // namespace DOM
} // namespace Vorn
