#pragma once

#include "RTE/Public/RTE_CharIterator.h"

#include <vector>

namespace Vorn
{
namespace Controller
{
// Tells the host whether the rows or columns under a selection may be
// copied: not when the selection touches an array formula, whose result
// cannot be split.
class TableActionsValidator
{
public:
    // Some range that begins in a table cell covers a cell that holds an
    // array formula or lies in the result area of one. The cells a range
    // covers are the rectangle between the cells of its two ends when both
    // lie in the same table, else its begin cell and every cell after it in
    // row order.
    static bool isArrayFormulaInRange(std::vector<RTE::CharRange> const& ranges);
    static bool canCopyColumns(std::vector<RTE::CharRange> const& ranges);
    static bool canCopyRows(std::vector<RTE::CharRange> const& ranges);
};
} // namespace Controller
} // namespace Vorn
