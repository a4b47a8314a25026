/*
 * Works out the effective style of a table cell. One cell style is chosen, the nearest among the
 * cell, its row, its column and the table default, and the cell properties of the table style are
 * put beneath it. A second variant also puts the document's default run and paragraph properties
 * underneath. The merging is done on local copies, so shared styles stay as they are.
 */
#include "Adapter/Public/Adp_ResolvedCellStyle.h"

#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"

#include <utility>

namespace Vorn
{
namespace Adapter
{
namespace
{
// The first cell style on the way from the cell out to the table.
DOM::SharedStylePtr<DOM::CellStyle> const* findCellStyle(DOM::CellInfo const& info)
{
    // The first style found is used whole and isn't combined with those further out: a row style
    // that sets a single property still hides the column's style completely.
    DOM::Table const& table = info.getTable();
    if (DOM::Cell const* cell = info.getCell())
        if (cell->getSharedStyle())
            return &cell->getSharedStyle();
    if (auto const& row = table.getSharedStyle(RowIndex(info.getRowIndex())))
        if (row->get().getSharedCellStyle())
            return &row->get().getSharedCellStyle();
    if (auto const& column = table.getSharedStyle(ColumnIndex(info.getColIndex())))
        if (column->get().getSharedCellStyle())
            return &column->get().getSharedCellStyle();
    if (table.getSharedDefaultCellStyle())
        return &table.getSharedDefaultCellStyle();
    return nullptr;
}
} // namespace

DOM::CellStyle getResolvedCellStyle(DOM::CellInfo const& cellInfo, DOM::Styles const&)
{
    DOM::SharedStylePtr<DOM::CellStyle> const* own = findCellStyle(cellInfo);
    // If no level has a style, an empty one is the start, and the table style's cell properties
    // can still apply to it.
    DOM::CellStyle result = own != nullptr ? DOM::derefSharedStyle(*own) : DOM::CellStyle();
    auto const& tableStyle = cellInfo.getTable().getSharedTableStyle();
    if (!tableStyle || !tableStyle->get().getCellProps())
        return result;
    // The table style's props are the base and the cell's go over them; the other way round the
    // table style would win. The copy keeps the table style's shared record unchanged.
    auto props = std::make_shared<DOM::CellProps>(*tableStyle->get().getCellProps());
    DOM::override(props, result.getCellProps());
    result.setCellProps(std::move(props));
    return result;
}

namespace
{
template <typename Props>
std::shared_ptr<Props const> overDefaults(std::shared_ptr<Props const> const& defaults,
                                          std::shared_ptr<Props const> const& own)
{
    // Without defaults the own record is passed on uncopied, which may be null.
    if (!defaults)
        return own;
    auto merged = std::make_shared<Props>(*defaults);
    DOM::override(merged, own);
    return merged;
}
} // namespace

DOM::CellStyle getResolvedCellStyleWithTableAndDefaultPropsOverride(DOM::CellInfo const& cellInfo,
                                                                   DOM::Styles const& styles, DOM::TrackChangesViewMode)
{
    DOM::CellStyle result = getResolvedCellStyle(cellInfo, styles);
    // Only run and paragraph props get document defaults; the cell props stay as
    // getResolvedCellStyle made them.
    result.setRunProps(overDefaults(styles.getDefaultRunProps(), result.getRunProps()));
    result.setParaProps(overDefaults(styles.getDefaultParaProps(), result.getParaProps()));
    return result;
}

std::shared_ptr<DOM::CellProps const> resolveCellProps(DOM::CellInfo const& cellInfo, DOM::Styles const& styles)
{
    // Resolves the full style to take one part of it, so a caller that needs several parts saves
    // work by calling getResolvedCellStyle once.
    return getResolvedCellStyle(cellInfo, styles).getCellProps();
}
} // namespace Adapter
} // namespace Vorn
