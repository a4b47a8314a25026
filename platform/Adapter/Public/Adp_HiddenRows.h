#pragma once

#include <vector>

namespace Vorn
{
namespace DOM
{
class Table;
} // namespace DOM

namespace Adapter
{
// One flag per live row of the table, set for a hidden row. Filtering,
// collapsed outlines and manual hiding all set the one hidden flag of the
// row's props, so a filtered-out row is hidden here too.
std::vector<bool> getHiddenRows(DOM::Table const& table);
} // namespace Adapter
} // namespace Vorn
