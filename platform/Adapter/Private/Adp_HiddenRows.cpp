#include "Adapter/Public/Adp_HiddenRows.h"

#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"

namespace Vorn
{
namespace Adapter
{
std::vector<bool> getHiddenRows(DOM::Table const& table)
{
    unsigned long const rows = table.getLiveRowsCount().get();
    std::vector<bool> result(rows, false);
    // Row styles are sparse: only the rows that have one can be hidden.
    for (auto const& entry : table.getRowStyles().getEntries())
    {
        if (entry.first >= rows || !entry.second)
            continue;
        auto const& props = entry.second->get().getProps();
        result[entry.first] = props && props->isHidden().value_or(false);
    }
    return result;
}
} // namespace Adapter
} // namespace Vorn
