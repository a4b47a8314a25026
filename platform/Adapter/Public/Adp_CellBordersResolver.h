#pragma once

#include "Adapter/Public/Adp_TableCellIteratorImpl.h"
#include "DOM/Public/DOM_Fwd.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <memory>

namespace Vorn
{
namespace DOM
{
class Theme;
class ColorMap;
} // namespace DOM

namespace Adapter
{
// A side of a cell.
enum class CellBorderPosition : std::uint8_t
{
    Bottom = 0,
    Left = 1,
    Right = 2,
    Top = 3,
};

// The cell across an edge and the line it draws on that edge.
struct SiblingBorder
{
    TableCellIteratorImpl<true> sibling;
    std::shared_ptr<DOM::LineProps const> line;
};

// Which line two neighbouring cells show on the edge they share. A cell's
// lines are those of its resolved style laid over the default borders; a
// merged cell is one cell over its whole area.
// The table must keep its merges while the resolver is used.
class CellBordersResolver
{
public:
    // With siblingOverrides, a line the neighbour draws on the shared edge
    // wins over the cell's own; without, it counts only where the cell draws
    // none there. The theme and colour map (each may be null) are those the
    // lines' colours belong to.
    CellBordersResolver(DOM::Styles const& styles, DOM::Table const& table, bool siblingOverrides,
                        std::shared_ptr<DOM::BordersProps const> defaultBorders, DOM::Theme const* theme,
                        DOM::ColorMap const* colorMap);

    DOM::Table const& getTable() const { return _table; }
    DOM::Theme const* getTheme() const { return _theme; }
    DOM::ColorMap const* getColorMap() const { return _colorMap; }
    // An iterator on the table at a position, placed without a table walk.
    TableCellIteratorImpl<true> iteratorAt(unsigned long row, unsigned long column) const
    {
        return TableCellIteratorImpl<true>(_table, row, column, _mergedAreas);
    }

    // The line the cell shows on a side; null for none.
    std::shared_ptr<DOM::LineProps const> getBorder(TableCellIteratorImpl<true> const& cell,
                                                    CellBorderPosition side) const;

    // The neighbour across the side and the line it draws on the shared edge
    // when that line is the one the edge shows; none at the table's edge,
    // when the neighbour draws nothing there, or when the cell's own line
    // wins.
    boost::optional<SiblingBorder> getSiblingWithOverridingBorder(TableCellIteratorImpl<true> const& cell,
                                                                  CellBorderPosition side) const;

private:
    DOM::Styles const& _styles;
    DOM::Table const& _table;
    bool _siblingOverrides;
    std::shared_ptr<DOM::BordersProps const> _defaultBorders;
    DOM::Theme const* _theme;
    DOM::ColorMap const* _colorMap;
    MergedAreas _mergedAreas;
};
} // namespace Adapter
} // namespace Vorn
