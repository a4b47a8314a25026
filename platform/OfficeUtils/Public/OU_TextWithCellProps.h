#pragma once

#include "DOM/Public/DOM_CellFormat.h"

#include <memory>
#include <string>

namespace Vorn
{
namespace OfficeUtils
{
// A text for a cell with the format it is to be shown in (null for the
// cell's own).
struct TextWithCellProps
{
    std::string text;
    std::shared_ptr<DOM::CellFormat const> format;
};
} // namespace OfficeUtils
} // namespace Vorn
