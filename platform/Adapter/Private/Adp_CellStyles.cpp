/*
 * Computes the style a cell ends up with by laying the styles of table, column, row and cell over
 * one another, later ones winning member by member. getResolvedCellStyle fixes the order, layOver
 * applies one layer to the cell, run and paragraph properties, and laidOver merges a single
 * record.
 */
#include "Adapter/Public/Adp_CellStyles.h"

#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace Adapter
{
namespace
{
// The members the source sets laid over the target; the target is never
// changed in place, since records are shared.
template <typename Props>
std::shared_ptr<Props const> laidOver(std::shared_ptr<Props const> const& target,
                                      std::shared_ptr<Props const> const& source)
{
    // If one side is missing, the other record is shared without a copy, and two missing ones stay
    // null. With both present, members the source leaves unset keep the target's value.
    if (!source)
        return target;
    if (!target)
        return source;
    auto merged = std::make_shared<Props>(*target);
    DOM::override(*merged, *source);
    return merged;
}

void layOver(DOM::CellStyle& result, std::shared_ptr<DOM::CellProps const> const& cellProps,
             std::shared_ptr<DOM::RunProps const> const& runProps,
             std::shared_ptr<DOM::ParaProps const> const& paraProps)
{
    result.setCellProps(laidOver(result.getCellProps(), cellProps));
    result.setRunProps(laidOver(result.getRunProps(), runProps));
    result.setParaProps(laidOver(result.getParaProps(), paraProps));
}

void layOver(DOM::CellStyle& result, DOM::SharedStylePtr<DOM::CellStyle> const& style)
{
    if (!style)
        return;
    DOM::CellStyle const& source = style->get();
    layOver(result, source.getCellProps(), source.getRunProps(), source.getParaProps());
}
} // namespace

DOM::CellStyle getResolvedCellStyle(DOM::CellInfo const& cell, DOM::Styles const& styles)
{
    DOM::Table const& table = cell.getTable();
    DOM::CellStyle result;
    if (DOM::SharedStylePtr<DOM::TableStyle> const& tableStyle = table.getSharedTableStyle())
    {
        // The named style is found through the parent UUID. If there is none, that layer is
        // skipped and the table's own cell properties still apply.
        if (DOM::NamedTableStyle const* named = styles.getTableStyles().find(tableStyle->get().getParentUUID().get()))
        {
            DOM::TableStyleAreaProps const& whole = named->getAreaProps(DOM::TableStyleArea::WholeTable);
            layOver(result, whole.cellProps, whole.runProps, whole.paraProps);
        }
        layOver(result, tableStyle->get().getCellProps(), nullptr, nullptr);
    }
    // From here the layers go from general to particular: where column and row both set a member,
    // the row's value replaces the column's, and the cell's own replaces either.
    layOver(result, table.getSharedDefaultCellStyle());
    if (auto const& column = table.getSharedStyle(ColumnIndex(cell.getColIndex())))
        layOver(result, column->get().getSharedCellStyle());
    if (auto const& row = table.getSharedStyle(RowIndex(cell.getRowIndex())))
        layOver(result, row->get().getSharedCellStyle());
    if (DOM::Cell const* own = cell.getCell())
    {
        layOver(result, own->getSharedStyle());
        // layOver carries just the three property records, so the note UUID is taken over
        // separately, and from the cell alone.
        result.setNoteUUID(own->getStyle().getNoteUUID());
    }
    return result;
}
} // namespace Adapter
} // namespace Vorn
