#pragma once

#include <cstdint>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// What the host asks of a paste into cells. Any other value pastes
// formatted text, like Formatted.
enum class PastePolicy : std::uint8_t
{
    // Formulas, values and notes as copied.
    Verbatim = 0,
    // Formatted text only: nothing recognised, no notes.
    Formatted = 1,
    // Formula cells arrive as their cached values.
    Values = 2,
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
