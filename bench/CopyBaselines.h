#pragma once

// The two floors the copy benchmarks stand beside, timed in the same
// iteration as the copy: the cells written into a new table directly (no
// clipboard form, "ratio") and their values deep-copied into a vector
// ("plain ratio").

#include "bench/BenchHost.h"
#include "bench/WorkbookSession.h"

#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace VornBench
{
// Seconds to copy the range's cells into a new table of its size.
inline double directWrite(Vorn::DOM::Table const& table, Vorn::TableRange const& range)
{
    auto const start = Clock::now();
    Vorn::DOM::Table copy(range.getRowCount(), range.getColumnCount());
    for (unsigned long row = range.getBeginRow(); row < range.getEndRow(); ++row)
        for (unsigned long column = range.getBeginColumn(); column < range.getEndColumn(); ++column)
            copy.setCell(row - range.getBeginRow(), column - range.getBeginColumn(),
                         std::make_unique<Vorn::DOM::Cell>(*table.getCell(row, column)));
    double const seconds = secondsSince(start);
    benchmark::DoNotOptimize(copy);
    return seconds;
}

// Seconds to deep-copy the range's values into a vector.
inline double plainLoop(Vorn::DOM::Table const& table, Vorn::TableRange const& range)
{
    auto const start = Clock::now();
    PlainValues values;
    values.reserve(range.getRowCount() * range.getColumnCount());
    for (unsigned long row = range.getBeginRow(); row < range.getEndRow(); ++row)
        for (unsigned long column = range.getBeginColumn(); column < range.getEndColumn(); ++column)
            appendPlainValue(values, *table.getCell(row, column));
    double const seconds = secondsSince(start);
    benchmark::DoNotOptimize(values);
    return seconds;
}

// The copy (giving its seconds) beside both floors of the range.
template <typename Copy>
void runBesideBothFloors(benchmark::State& state, Copy&& copy, Vorn::DOM::Table const& table,
                         Vorn::TableRange const& range)
{
    double plainTotal = 0;
    double copyTotal = 0;
    runSideBySide(
        state,
        [&]
        {
            double const seconds = copy();
            copyTotal += seconds;
            plainTotal += plainLoop(table, range);
            return seconds;
        },
        [&] { return directWrite(table, range); });
    state.counters["plain ratio"] = plainTotal > 0 ? copyTotal / plainTotal : 0;
}
} // namespace VornBench
