#pragma once

// Heap allocations made by the program, counted by its replacement of the
// global operator new (AllocationCounter.cpp): a replay reads the count
// before and after the part it weighs.

#include <cstddef>

namespace VornTrace
{
std::size_t allocationCount();
} // namespace VornTrace
