/*
 * Tells whether a pivot table meets a cell range by searching the pivot index of the table's
 * current areas.
 */
#include "DOM/Public/DOM_Table.h"

#include <algorithm>

namespace Vorn
{
namespace DOM
{
bool Table::isPivotTablesInRange(TableRange const& range) const
{
    return currentAreaIndexes().pivots.findMeeting(range.getBeginRow(), range.getEndRow(), range.getBeginColumn(),
                                                   range.getEndColumn()) != nullptr;
}
} // namespace DOM
} // namespace Vorn
