// The stand-in table's cells at scale: the heap a sheet of n number cells
// (ten to a row) takes per cell (bytesPerValueCell) and per cell of a new
// table of empty cells (bytesPerEmptyCell), measured by glibc's count of
// allocated bytes; the time of writing those n cells into a new table, of
// copying the sheet, and of reading every cell by its position.

#include "bench/BenchHost.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>

namespace
{
using namespace Vorn;
using Clock = std::chrono::steady_clock;

unsigned long const columns = 10;

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

std::unique_ptr<DOM::Table> numberSheet(unsigned long cells)
{
    unsigned long const rows = cells / columns;
    auto sheet = std::make_unique<DOM::Table>(rows, columns);
    for (unsigned long row = 0; row < rows; ++row)
        for (unsigned long column = 0; column < columns; ++column)
            sheet->setCell(row, column, VornBench::numberCell(static_cast<double>(row * columns + column)));
    return sheet;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void cellStoreMemory(benchmark::State& state)
{
    unsigned long const cells = static_cast<unsigned long>(state.range(0));
    double valueBytes = 0;
    double emptyBytes = 0;
    for (auto _ : state)
    {
        std::size_t const before = heapInUse();
        auto empty = std::make_unique<DOM::Table>(cells / columns, columns);
        std::size_t const afterEmpty = heapInUse();
        auto sheet = numberSheet(cells);
        std::size_t const afterSheet = heapInUse();
        emptyBytes = static_cast<double>(afterEmpty - before) / static_cast<double>(cells);
        valueBytes = static_cast<double>(afterSheet - afterEmpty) / static_cast<double>(cells);
        benchmark::DoNotOptimize(empty);
        benchmark::DoNotOptimize(sheet);
    }
    state.counters["bytesPerValueCell"] = valueBytes;
    state.counters["bytesPerEmptyCell"] = emptyBytes;
}
BENCHMARK(cellStoreMemory)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

void cellStoreWrite(benchmark::State& state)
{
    unsigned long const cells = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
    {
        auto const start = Clock::now();
        auto sheet = numberSheet(cells);
        state.SetIterationTime(secondsSince(start));
        benchmark::DoNotOptimize(sheet);
    }
}
BENCHMARK(cellStoreWrite)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void cellStoreCopy(benchmark::State& state)
{
    auto const sheet = numberSheet(static_cast<unsigned long>(state.range(0)));
    for (auto _ : state)
    {
        auto const start = Clock::now();
        DOM::Table copy(*sheet);
        state.SetIterationTime(secondsSince(start));
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(cellStoreCopy)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every cell by its live position, the last column of each row included.
void cellStoreRead(benchmark::State& state)
{
    unsigned long const cells = static_cast<unsigned long>(state.range(0));
    auto const sheet = numberSheet(cells);
    DOM::Table const& table = *sheet;
    for (auto _ : state)
    {
        double sum = 0;
        for (unsigned long row = 0; row < cells / columns; ++row)
            for (unsigned long column = 0; column < columns; ++column)
                sum += table.getCell(row, column)->getNumberValue()->value.getValue();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(cellStoreRead)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
