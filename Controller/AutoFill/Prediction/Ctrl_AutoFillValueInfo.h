#pragma once

#include "Utils/Public/Numbers.h"
#include "Utils/Public/TableIndices/CellIndex.h"

#include <cstdint>

namespace Vorn
{
namespace Controller
{
// One numeric source cell of a run.
struct AutoFillValueInfo
{
    // Relative to the source range's first cell.
    CellIndex index;
    FloatNumber value;
    std::uint8_t formatType = 0;
};

// Index into the detector's single-value algorithms, and the kind of a run.
enum class AutoFillSingleValueAlgorithmKind : std::uint8_t
{
    Number = 0,
    ChangeDay = 1,
    ChangeHour = 2,
};

namespace AutoFillFormatKinds
{
// Bit n stands for format type n.
constexpr std::uint32_t kNumberMask = 0x1b8f;
constexpr std::uint32_t kDateMask = 0x50;
constexpr std::uint32_t kTimeMask = 0x20;

// The kind of a format type; false when it has none (text, and unknown types).
inline bool kindOf(std::uint8_t formatType, AutoFillSingleValueAlgorithmKind& kind)
{
    if (formatType > 12)
        return false;
    std::uint32_t const bit = std::uint32_t(1) << formatType;
    if (bit & kNumberMask)
        kind = AutoFillSingleValueAlgorithmKind::Number;
    else if (bit & kDateMask)
        kind = AutoFillSingleValueAlgorithmKind::ChangeDay;
    else if (bit & kTimeMask)
        kind = AutoFillSingleValueAlgorithmKind::ChangeHour;
    else
        return false;
    return true;
}
} // namespace AutoFillFormatKinds
} // namespace Controller
} // namespace Vorn
