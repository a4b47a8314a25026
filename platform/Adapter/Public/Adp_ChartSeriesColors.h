#pragma once

#include "DOM/Public/DOM_CellFormat.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Utils/Public/Geometry/Geometry.h"

#include <cstddef>
#include <memory>

namespace Vorn
{
namespace Adapter
{
// The colours new chart series and data points get by position: a fixed
// palette, repeated.
class ChartSeriesColorsGenerator
{
public:
    ColorA8u getColorByIndex(std::size_t index) const;
    static std::size_t getPaletteSize();
};

// The number format a cell is shown with: its own style's, else the one its
// table gives every cell; null for none (General).
std::shared_ptr<DOM::CellFormat const> resolveCellFormat(DOM::CellInfo const& cell, DOM::Styles const& styles);
} // namespace Adapter
} // namespace Vorn
