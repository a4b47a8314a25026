#pragma once

#include "DOM/Public/DOM_TableCellInfo.h"

#include <cstddef>
#include <functional>

namespace Vorn
{
namespace Controller
{
// One key of a table range sort: the absolute table column it reads (inside
// the range) and the host's ordering of two cells of that column, true when
// the first must come before the second. Ascending or descending is the
// host's choice through the function.
struct SortCondition
{
    std::size_t column = 0;
    std::function<bool(DOM::CellInfo const&, DOM::CellInfo const&)> comparison;
};
} // namespace Controller
} // namespace Vorn
