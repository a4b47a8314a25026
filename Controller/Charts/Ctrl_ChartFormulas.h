#pragma once

// Internal to the chart utilities: the formulas a chart holds.

#include "DOM/Public/DOM_Formula.h"
#include "DOM/Public/DOM_Table.h"
#include "Formulas/Public/Frm_CellResolution.h"
#include "Formulas/Public/Frm_Context.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <boost/optional.hpp>

#include <cstddef>

namespace Vorn
{
namespace Controller
{
namespace ChartUtils
{
namespace Details
{
// A range's first rows and columns, the ones just past it, and its size.
struct RangeBounds
{
    explicit RangeBounds(TableRange const& range)
        : r0(range.getBeginRow())
        , c0(range.getBeginColumn())
        , r1(range.getEndRow())
        , c1(range.getEndColumn())
        , rows(range.getRowCount())
        , columns(range.getColumnCount())
    {
    }

    unsigned long r0;
    unsigned long c0;
    unsigned long r1;
    unsigned long c1;
    std::size_t rows;
    std::size_t columns;
};

// The cells a reference of the chart covers: the root of the formula must
// be a cell range or a cell. Without a table, the formula's own table
// reference decides.
boost::optional<Formulas::ResolvedCellRange> resolveTableRange(DOM::Formula const& formula,
                                                               Formulas::ContextProvider const& provider,
                                                               DOM::Table const* table);

// A reference to cells of the table by its UUID and by the IDs of their
// rows and columns, so that inserting lines elsewhere leaves it right. Whole:
// the range; otherwise its column begin + index (by columns) or its row
// begin + index.
DOM::Formula makeCellRangeFormula(DOM::Table const& table, TableRange const& range, bool byColumns,
                                  std::size_t index, bool whole);
} // namespace Details
} // namespace ChartUtils
} // namespace Controller
} // namespace Vorn
