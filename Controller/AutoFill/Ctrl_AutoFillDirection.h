#pragma once

#include <cstdint>

namespace Vorn
{
namespace Controller
{
// Where the fill handle was dragged, seen from the source range.
enum class AutoFillDirection : std::uint8_t
{
    Top = 0,
    Right = 1,
    Left = 2,
    Bottom = 3,
};

// Which way single values step: up for Right and Bottom fills (0), down for
// Top and Left fills (1).
enum class AutoFillValueMode : std::uint8_t
{
    Increase = 0,
    Decrease = 1,
};
} // namespace Controller
} // namespace Vorn
