#include "DOM/Public/DOM_Table.h"

#include <algorithm>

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
            // The anchor belongs to the pivot table even while its result is empty.
            Size2D<unsigned int> const& size = entry.second->getPivotTable()->getSize();
            unsigned long const column = entry.first;
            bool const rowsMeet = row < range.getEndRow() && range.getBeginRow() < row + std::max(size.height, 1u);
            bool const columnsMeet =
                column < range.getEndColumn() && range.getBeginColumn() < column + std::max(size.width, 1u);
            if (rowsMeet && columnsMeet)
                return true;
        }
    return false;
}
} // namespace DOM
} // namespace Vorn
