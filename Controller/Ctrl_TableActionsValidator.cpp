/*
 * Finds whether selected ranges touch an array formula, and allows copying rows or columns only if
 * none does. A range is turned into cells of the innermost table at its begin, and these cells are
 * tested one by one until the first hit. The test looks both at the cell itself and at the formula
 * areas of the table, which are collected once per range before the cells are walked.
 */
#include "Controller/Ctrl_TableActionsValidator.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "RTE/Public/RTE_BlockType.h"

#include <algorithm>

namespace Vorn
{
namespace Controller
{
namespace
{
// The table is borrowed, not owned. Its address also serves as its identity when the two ends of a
// range are checked for lying in the same table.
struct TablePosition
{
    DOM::Table const* table;
    CellIndex cell;
};

// The cell of the innermost table the position lies in.
boost::optional<TablePosition> getInnermostTableCell(RTE::CharIterator const& position)
{
    Adapter::EditorCharIterator const editor = Adapter::makeEditorCharIterator(position);
    Adapter::EditorIteratorImpl const* const impl = editor.getImpl();
    if (impl == nullptr || impl->getTopBlockType() != RTE::BlockType::Table)
        return boost::none;
    boost::optional<std::size_t> const level = Adapter::getFrontBlockLevel(editor, RTE::BlockType::Table);
    if (!level)
        return boost::none;
    Adapter::TableCellIteratorImpl<true> const& cellIter = impl->getTableCellIterator(*level);
    // An iterator at its end names no cell, so its row and column must not be read.
    if (cellIter.isEnd())
        return boost::none;
    return TablePosition{&cellIter.getTable(), CellIndex(cellIter.getRowIndex().get(), cellIter.getColIndex().get())};
}

// The result areas of the table's array formulas, anchors included.
std::vector<TableRange> getArrayFormulaAreas(DOM::Table const& table)
{
    std::vector<TableRange> areas;
    unsigned long const rows = table.getLiveRowsCount().get();
    unsigned long const columns = table.getLiveColsCount().get();
    for (unsigned long row = 0; row < table.getRows().size() && row < rows; ++row)
    {
        for (auto const& entry : table.getRows()[row])
        {
            DOM::Formula const* const formula = entry.second ? entry.second->getFormula() : nullptr;
            if (formula == nullptr || !formula->getArrayFormulaSize() || entry.first >= columns)
                continue;
            Size2D<unsigned int> const& size = *formula->getArrayFormulaSize();
            // Areas have exclusive ends and are clipped to the live table. A size component of 0
            // counts as 1: a formula at row 2, column 1 with height 0 and width 3 gives rows 2 to
            // 3 and columns 1 to 4.
            areas.emplace_back(row, entry.first, std::min(row + std::max(size.height, 1u), rows),
                               std::min(entry.first + std::max(size.width, 1u), columns));
        }
    }
    return areas;
}

bool touchesArrayFormula(DOM::Table const& table, std::vector<TableRange> const& areas, unsigned long row,
                         unsigned long column)
{
    // A position without a stored cell can still lie in a result area, so a null cell does not
    // settle the answer.
    DOM::Cell const* const cell = table.getCell(row, column);
    if (cell != nullptr && cell->containsArrayFormula())
        return true;
    return std::any_of(areas.begin(), areas.end(),
                       [&](TableRange const& area) { return area.contains(CellIndex(row, column)); });
}

bool coversArrayFormula(RTE::CharRange const& range)
{
    // The begin alone decides which table is examined: a range that begins outside a table gives
    // false even if it ends inside one.
    boost::optional<TablePosition> const begin = getInnermostTableCell(range.getBegin());
    if (!begin)
        return false;
    DOM::Table const& table = *begin->table;
    std::vector<TableRange> const areas = getArrayFormulaAreas(table);
    boost::optional<TablePosition> const end = getInnermostTableCell(range.getEnd());
    if (end && end->table == &table)
    {
        // The ends may be any two opposite corners, hence the minimum and maximum; adding 1 makes
        // the far side exclusive. Cells (2, 5) and (4, 1) give rows 2 to 5 and columns 1 to 6.
        TableRange const covered(std::min(begin->cell.row, end->cell.row), std::min(begin->cell.column, end->cell.column),
                                 std::max(begin->cell.row, end->cell.row) + 1,
                                 std::max(begin->cell.column, end->cell.column) + 1);
        for (unsigned long row = covered.getBeginRow(); row < covered.getEndRow(); ++row)
            for (unsigned long column = covered.getBeginColumn(); column < covered.getEndColumn(); ++column)
                if (touchesArrayFormula(table, areas, row, column))
                    return true;
        return false;
    }
    unsigned long const columns = table.getLiveColsCount().get();
    // Only the begin row starts at the begin column. From cell (2, 3) in a table of 4 rows and 5
    // columns this visits (2, 3), (2, 4) and then all of row 3.
    for (unsigned long row = begin->cell.row; row < table.getLiveRowsCount().get(); ++row)
        for (unsigned long column = row == begin->cell.row ? begin->cell.column : 0; column < columns; ++column)
            if (touchesArrayFormula(table, areas, row, column))
                return true;
    return false;
}
} // namespace

bool TableActionsValidator::isArrayFormulaInRange(std::vector<RTE::CharRange> const& ranges)
{
    // An empty list touches nothing and gives false, so copying is then allowed.
    return std::any_of(ranges.begin(), ranges.end(), coversArrayFormula);
}

bool TableActionsValidator::canCopyColumns(std::vector<RTE::CharRange> const& ranges)
{
    return !isArrayFormulaInRange(ranges);
}

bool TableActionsValidator::canCopyRows(std::vector<RTE::CharRange> const& ranges)
{
    return canCopyColumns(ranges);
}
} // namespace Controller
} // namespace Vorn
