#pragma once

#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_FormulaSyntaxTree.h"
#include "Formulas/Public/Frm_Context.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <boost/optional.hpp>

namespace Vorn
{
namespace Formulas
{
// A reference resolved to cells: the table of its first end, the table its
// second end names (none when it names no other), and the live rows and
// columns it covers.
struct ResolvedCellRange
{
    ResolvedCellRange(boost::optional<DOM::Table const&> first, boost::optional<DOM::Table const&> second,
                      TableRange range)
        : firstTable(first)
        , secondTable(second)
        , range(range)
    {
    }

    boost::optional<DOM::Table const&> firstTable;
    boost::optional<DOM::Table const&> secondTable;
    TableRange range;
};

// A reference resolved in a table's context: an end without a table address
// (or with an empty name) points into the context's table, or for the
// second end into the first end's. A table address names a worksheet by
// UUID or by name; an end given by ID names the live row or column that has
// it. None when a named table, row or column is not found.
boost::optional<ResolvedCellRange> resolveRangeIndices(DOM::FormulaSyntaxTree::CellRange const& range,
                                                       TableContext const& context);
boost::optional<ResolvedCellRange> resolveCellIndices(DOM::FormulaSyntaxTree::CellAddress const& cell,
                                                      TableContext const& context);
// The same without a table of its own: the first end must name its table.
boost::optional<ResolvedCellRange> resolveGlobalRangeIndices(DOM::FormulaSyntaxTree::CellRange const& range,
                                                             DOMProvider const& provider);
boost::optional<ResolvedCellRange> resolveGlobalCellIndices(DOM::FormulaSyntaxTree::CellAddress const& cell,
                                                            DOMProvider const& provider);
} // namespace Formulas
} // namespace Vorn
