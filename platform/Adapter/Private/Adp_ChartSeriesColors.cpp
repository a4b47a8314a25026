#include "Adapter/Public/Adp_ChartSeriesColors.h"

#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"

#include <array>

namespace Vorn
{
namespace Adapter
{
namespace
{
std::array<ColorA8u, 10> const palette{{
    {68, 114, 196, 255},
    {237, 125, 49, 255},
    {165, 165, 165, 255},
    {255, 192, 0, 255},
    {91, 155, 213, 255},
    {112, 173, 71, 255},
    {38, 68, 120, 255},
    {158, 72, 14, 255},
    {99, 99, 99, 255},
    {153, 115, 0, 255},
}};
} // namespace

ColorA8u ChartSeriesColorsGenerator::getColorByIndex(std::size_t index) const
{
    return palette[index % palette.size()];
}

std::size_t ChartSeriesColorsGenerator::getPaletteSize()
{
    return palette.size();
}

std::shared_ptr<DOM::CellFormat const> resolveCellFormat(DOM::CellInfo const& cell, DOM::Styles const&)
{
    // Named cell styles do not carry number formats here, so the document's
    // styles add nothing yet; the cell's own format wins over the table's.
    if (DOM::Cell const* own = cell.getCell())
        if (auto format = own->getStyle().getCellFormat())
            return format;
    if (auto const& tableDefault = cell.getTable().getSharedDefaultCellStyle())
        return tableDefault->get().getCellFormat();
    return nullptr;
}
} // namespace Adapter
} // namespace Vorn
