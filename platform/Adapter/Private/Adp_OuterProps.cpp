/*
 * Lays two layers over the run or paragraph properties passed in: first the whole-table area of
 * the table's named style, then the resolved style of the cell. The order decides conflicts, so
 * the cell wins over the table style and the table style over the incoming properties.
 */
#include "Adapter/Public/Adp_OuterProps.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Table.h"

namespace Vorn
{
namespace Adapter
{
namespace
{
// Gives null if the table has no style of its own or if the parent UUID of that style matches no
// named table style.
DOM::TableStyleAreaProps const* wholeTableArea(DOM::Styles const& styles, DOM::Table const& table)
{
    auto const& tableStyle = table.getSharedTableStyle();
    if (!tableStyle)
        return nullptr;
    DOM::NamedTableStyle const* named = styles.getTableStyles().find(tableStyle->get().getParentUUID().get());
    return named != nullptr ? &named->getAreaProps(DOM::TableStyleArea::WholeTable) : nullptr;
}

template <typename Props>
std::shared_ptr<Props const> laidOver(std::shared_ptr<Props const> props, std::shared_ptr<Props const> const& over)
{
    // The override works on a copy because the incoming record is const and may be shared with
    // other holders. Without incoming props it starts from a null target.
    std::shared_ptr<Props> result = props ? std::make_shared<Props>(*props) : nullptr;
    DOM::override(result, over);
    return result;
}
} // namespace

std::shared_ptr<DOM::RunProps const> overrideWithRunPropsFromTableAndCell(DOM::Styles const& styles,
                                                                          std::shared_ptr<DOM::RunProps const> props,
                                                                          DOM::CellInfo const& cellInfo,
                                                                          DOM::TrackChangesViewMode)
{
    // This layer has to go on before the cell's, or the table style would replace what the cell
    // sets.
    if (auto const* area = wholeTableArea(styles, cellInfo.getTable()))
        props = laidOver(std::move(props), area->runProps);
    return laidOver(std::move(props), getResolvedCellStyle(cellInfo, styles).getRunProps());
}

std::shared_ptr<DOM::ParaProps const>
overrideWithParaPropsFromTableAndCell(DOM::Styles const& styles, std::shared_ptr<DOM::ParaProps const> props,
                                      DOM::TableLogicalIterator const& cell, DOM::TrackChangesViewMode)
{
    // The cell arrives as a table iterator here, so its info is taken once and serves both layers.
    DOM::CellInfo const info = cell.getCellInfo();
    if (auto const* area = wholeTableArea(styles, info.getTable()))
        props = laidOver(std::move(props), area->paraProps);
    return laidOver(std::move(props), getResolvedCellStyle(info, styles).getParaProps());
}
} // namespace Adapter
} // namespace Vorn
