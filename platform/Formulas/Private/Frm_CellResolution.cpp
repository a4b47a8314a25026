/*
 * Turns the cell and range addresses of a formula's syntax tree into tables and numeric,
 * end-exclusive index ranges. Each cell is settled in two steps: first the table its address
 * names, or a fallback, then both axes within that table. A failure at any step gives none for the
 * whole reference. The four public functions differ in the fallback: the context's own table, or
 * null for the global ones, where a cell that names no table cannot be resolved.
 */
#include "Formulas/Public/Frm_CellResolution.h"

#include "DOM/Public/DOM_Table.h"

#include <algorithm>

namespace Vorn
{
namespace Formulas
{
namespace
{
namespace FST = DOM::FormulaSyntaxTree;

// The table an end's address names; the fallback for none or an empty name.
// Null when the named table is not found.
DOM::Table const* namedTable(boost::optional<FST::TableAddress> const& address, DOM::Table const* fallback,
                             DOMProvider const& provider)
{
    // An end without a table of its own takes the fallback, which may itself be null; resolveCell
    // checks the result for both cases.
    if (!address)
        return fallback;
    if (auto const* name = boost::get<std::string>(&*address))
        return name->empty() ? fallback : provider.findTable(*name);
    return provider.findTable(boost::get<UUID>(*address));
}

// The live index an axis end stands for in the table; none for an index
// beyond the axis's limit, an ID no live line has, or an ID of the other
// axis.
boost::optional<unsigned long> resolveAxis(FST::Axis const& axis, DOM::Table const& table, bool rows)
{
    if (auto const* index = axis.getIndex())
    {
        // The index is held against the axis limit and not against the table's present size, so a
        // cell past the last row still resolves.
        if (*index > axis.getLimit())
            return boost::none;
        return *index;
    }
    // The flag picks which kind of ID may match, so a column ID standing in a row axis gives none
    // instead of a wrong line.
    if (rows)
        return axis.getRowID() ? table.findRowByID(*axis.getRowID()) : boost::none;
    return axis.getColumnID() ? table.findColumnByID(*axis.getColumnID()) : boost::none;
}

struct ResolvedCell
{
    DOM::Table const* table;
    unsigned long row;
    unsigned long column;
};

boost::optional<ResolvedCell> resolveCell(FST::CellAddress const& cell, DOM::Table const* fallback,
                                          DOMProvider const& provider)
{
    DOM::Table const* table = namedTable(cell.getTableAddress(), fallback, provider);
    if (table == nullptr)
        return boost::none;
    boost::optional<unsigned long> const row = resolveAxis(cell.getRowAxis(), *table, true);
    boost::optional<unsigned long> const column = resolveAxis(cell.getColumnAxis(), *table, false);
    if (!row || !column)
        return boost::none;
    return ResolvedCell{table, *row, *column};
}

boost::optional<ResolvedCellRange> resolveRange(FST::CellRange const& range, DOM::Table const* fallback,
                                                DOMProvider const& provider)
{
    boost::optional<ResolvedCell> const first = resolveCell(range.getFirst(), fallback, provider);
    if (!first)
        return boost::none;
    // The first end's table is the fallback of the second, so in Sheet1!A1:B2 the end B2 also lies
    // on Sheet1, whatever table the caller passed.
    boost::optional<ResolvedCell> const second = resolveCell(range.getSecond(), first->table, provider);
    if (!second)
        return boost::none;
    boost::optional<DOM::Table const&> secondTable;
    if (second->table != first->table)
        secondTable = *second->table;
    // The ends may come in any order and the range's end is exclusive. C5:A2 has rows 4 and 1 and
    // columns 2 and 0, which gives the range from (1, 0) to (5, 3).
    return ResolvedCellRange(*first->table, secondTable,
                             TableRange(std::min(first->row, second->row), std::min(first->column, second->column),
                                        std::max(first->row, second->row) + 1,
                                        std::max(first->column, second->column) + 1));
}

boost::optional<ResolvedCellRange> resolveSingleCell(FST::CellAddress const& cell, DOM::Table const* fallback,
                                                     DOMProvider const& provider)
{
    boost::optional<ResolvedCell> const resolved = resolveCell(cell, fallback, provider);
    if (!resolved)
        return boost::none;
    return ResolvedCellRange(*resolved->table, boost::none, TableRange(CellIndex{resolved->row, resolved->column}));
}
} // namespace

boost::optional<ResolvedCellRange> resolveRangeIndices(FST::CellRange const& range, TableContext const& context)
{
    return resolveRange(range, &context.getTable(), context.getDOMProvider());
}

boost::optional<ResolvedCellRange> resolveCellIndices(FST::CellAddress const& cell, TableContext const& context)
{
    return resolveSingleCell(cell, &context.getTable(), context.getDOMProvider());
}

boost::optional<ResolvedCellRange> resolveGlobalRangeIndices(FST::CellRange const& range, DOMProvider const& provider)
{
    return resolveRange(range, nullptr, provider);
}

boost::optional<ResolvedCellRange> resolveGlobalCellIndices(FST::CellAddress const& cell, DOMProvider const& provider)
{
    return resolveSingleCell(cell, nullptr, provider);
}
} // namespace Formulas
} // namespace Vorn
