/*
 * Finds the line on one side of a table cell, and the neighbour whose line on the shared edge
 * takes precedence over the cell's. getBorder resolves the cell's properties and falls back to the
 * default borders. getSiblingWithOverridingBorder calls it for the neighbour that across locates
 * and, unless siblings win outright, for the cell itself. Cells passed in must belong to the
 * resolver's table, because the merged areas are built from that table once, in the constructor.
 */
#include "Adapter/Public/Adp_CellBordersResolver.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"

#include <utility>

namespace Vorn
{
namespace Adapter
{
namespace
{
// An edge shared by two cells is the bottom of the upper one and the top of the lower one, so a
// neighbour is asked for the opposite side.
CellBorderPosition opposite(CellBorderPosition side)
{
    switch (side)
    {
    case CellBorderPosition::Top:
        return CellBorderPosition::Bottom;
    case CellBorderPosition::Bottom:
        return CellBorderPosition::Top;
    case CellBorderPosition::Left:
        return CellBorderPosition::Right;
    case CellBorderPosition::Right:
        break;
    }
    return CellBorderPosition::Left;
}

// The pointer may be null, meaning that these borders leave the side unset.
std::shared_ptr<DOM::LineProps const> const& lineOf(DOM::BordersProps const& borders, CellBorderPosition side)
{
    switch (side)
    {
    case CellBorderPosition::Top:
        return borders.getTop();
    case CellBorderPosition::Bottom:
        return borders.getBottom();
    case CellBorderPosition::Left:
        return borders.getLeft();
    case CellBorderPosition::Right:
        break;
    }
    return borders.getRight();
}

// The position across the side of the cell at the iterator, which stands on
// the root of its merged area; none past the table's edge.
boost::optional<CellIndex> across(TableCellIteratorImpl<true> const& cell, CellBorderPosition side)
{
    DOM::Table const& table = cell.getTable();
    unsigned long const row = cell.getRowIndex().get();
    unsigned long const column = cell.getColIndex().get();
    // The captured counts leave out the root, hence the 1 added. A root at row 2 that captures 1
    // row covers rows 2 and 3, so its lower neighbour is at row 4, provided the table has more
    // than 4 live rows. A place without a cell object counts as one row by one column.
    DOM::Cell const* const object = *cell;
    unsigned long const rows = object != nullptr ? object->getMergeProps().getCapturedRowsCount() + 1 : 1;
    unsigned long const columns = object != nullptr ? object->getMergeProps().getCapturedColsCount() + 1 : 1;
    switch (side)
    {
    case CellBorderPosition::Top:
        // Row and column are unsigned, so the table's edge is tested before 1 is taken off.
        return row > 0 ? boost::make_optional(CellIndex{row - 1, column}) : boost::none;
    case CellBorderPosition::Bottom:
        return row + rows < table.getLiveRowsCount().get() ? boost::make_optional(CellIndex{row + rows, column})
                                                           : boost::none;
    case CellBorderPosition::Left:
        return column > 0 ? boost::make_optional(CellIndex{row, column - 1}) : boost::none;
    case CellBorderPosition::Right:
        break;
    }
    return column + columns < table.getLiveColsCount().get() ? boost::make_optional(CellIndex{row, column + columns})
                                                             : boost::none;
}
} // namespace

CellBordersResolver::CellBordersResolver(DOM::Styles const& styles, DOM::Table const& table, bool siblingOverrides,
                                         std::shared_ptr<DOM::BordersProps const> defaultBorders,
                                         DOM::Theme const* theme, DOM::ColorMap const* colorMap)
    : _styles(styles)
    , _table(table)
    , _siblingOverrides(siblingOverrides)
    , _defaultBorders(std::move(defaultBorders))
    , _theme(theme)
    , _colorMap(colorMap)
    , _mergedAreas(table)
{
}

std::shared_ptr<DOM::LineProps const> CellBordersResolver::getBorder(TableCellIteratorImpl<true> const& cell,
                                                                     CellBorderPosition side) const
{
    if (cell.isEnd())
        return nullptr;
    unsigned long const row = cell.getRowIndex().get();
    unsigned long const column = cell.getColIndex().get();
    // Style resolution reads no pivot root, and finding one walks the whole
    // table: a copy asks for every cell along its edges.
    DOM::CellInfo const info(cell.getTable(), row, column, *cell, boost::none);
    std::shared_ptr<DOM::CellProps const> const props = resolveCellProps(info, _styles);
    // The fallback goes side by side: a cell that sets a top line but no left one still gets the
    // default line on its left.
    if (props && props->getBorders())
        if (auto const& own = lineOf(*props->getBorders(), side))
            return own;
    return _defaultBorders ? lineOf(*_defaultBorders, side) : nullptr;
}

boost::optional<SiblingBorder>
CellBordersResolver::getSiblingWithOverridingBorder(TableCellIteratorImpl<true> const& cell,
                                                    CellBorderPosition side) const
{
    if (cell.isEnd())
        return boost::none;
    boost::optional<CellIndex> const position = across(cell, side);
    if (!position)
        return boost::none;
    TableCellIteratorImpl<true> sibling(cell.getTable(), position->row, position->column, _mergedAreas);
    std::shared_ptr<DOM::LineProps const> line = getBorder(sibling, opposite(side));
    if (!line)
        return boost::none;
    // A default line counts as the cell's own here. With default borders that set this side, a
    // sibling therefore overrides just when _siblingOverrides is on.
    if (!_siblingOverrides && getBorder(cell, side))
        return boost::none;
    return SiblingBorder{std::move(sibling), std::move(line)};
}
} // namespace Adapter
} // namespace Vorn
