#pragma once

#include "DOM/Public/DOM_CellFormat.h"

#include <cstdint>
#include <memory>

namespace Vorn
{
namespace OfficeUtils
{
// The kinds of number-format codes, as calcFormatType reports them.
enum class FormatType : std::uint8_t
{
    General = 0,
    Number = 1,
    Currency = 2,
    Accounting = 3,
    Date = 4,
    Time = 5,
    DateTime = 6,
    Percentage = 7,
    Fraction = 8,
    Scientific = 9,
    Text = 10,
    Special = 11,
    Custom = 12,
};

struct Parser
{
    // The format type (0 to 12) of a cell format; no format is General. Only
    // the first section of the code counts; quoted text, escaped characters
    // and bracketed colours or locales are not read as placeholders.
    static std::uint8_t calcFormatType(std::shared_ptr<DOM::CellFormat const> const& format);
    static std::uint8_t calcFormatType(DOM::CellFormat const& format);
};
} // namespace OfficeUtils
} // namespace Vorn
