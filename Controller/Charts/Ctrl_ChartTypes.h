#pragma once

#include <cstdint>

namespace Vorn
{
namespace ChartTypes
{
// The chart types a host asks for, 1 to 18 (0: no chart): bars with the
// category axis upright (1 to 3) or flat (4 to 6), lines without markers
// (7 to 9) and with them (10 to 12), areas (13 to 15), pies (16, and 17,
// which reads back as 16) and scatter charts (18). The numbers are the
// contract with the host.
using ChartType = std::uint8_t;

// How a range is cut into series: 0 automatic, 1 by rows, 2 by columns.
using SeriesDirectionType = std::uint8_t;
} // namespace ChartTypes
} // namespace Vorn
