#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillNumbersAlgorithm.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriesDetector.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOMCollaboration/Public/DC_Utils.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;

// A column of n numbers 1, 3, 5, ...
DOM::Table arithmeticColumn(unsigned long n)
{
    DOM::Table table(n, 1);
    for (unsigned long row = 0; row < n; ++row)
    {
        DOM::BlockVector blocks;
        blocks.push_back(std::make_unique<DOM::FieldBlock>(DOM::BlockValue<FloatNumber>{FloatNumber(1.0 + 2.0 * row)}));
        table.setCell(row, 0,
                      std::make_unique<DOM::Cell>(DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks))));
    }
    return table;
}

// Detection and block 1 of a source column, the series written into a buffer
// that is one copy of the source.
void detectAndFillColumn(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    DOM::Table const source = arithmeticColumn(n);
    DOM::Table buffer(source);
    TableRange const range(0, 0, n, 1);
    for (auto _ : state)
    {
        AutoFillSeriesDetector detector(OfficeUtils::LocaleContext::getEnLocaleContext(), source, range,
                                        AutoFillSeriesDetector::Series);
        detector.changeDirection(AutoFillDirection::Bottom);
        AutoFillDetectedSeries const series = detector.takeDetectedSeries();
        series.fillTable(buffer, 1);
        benchmark::DoNotOptimize(buffer.getCell(n - 1, 0));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(detectAndFillColumn)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

// The same check and continuation on plain doubles.
void plainLoop(benchmark::State& state)
{
    auto const n = static_cast<std::size_t>(state.range(0));
    std::vector<double> source(n);
    for (std::size_t i = 0; i < n; ++i)
        source[i] = 1.0 + 2.0 * static_cast<double>(i);
    for (auto _ : state)
    {
        double const step = source[1] - source[0];
        double expected = source[0] + step;
        bool progression = true;
        for (std::size_t i = 1; i < n && progression; ++i)
        {
            progression = AutoFillNumbers::areEqual(expected, source[i]);
            expected += step;
        }
        std::vector<double> values;
        values.reserve(n);
        double value = source[0] + step * static_cast<double>(n);
        for (std::size_t i = 0; i < n && progression && std::isfinite(value); ++i)
        {
            values.push_back(value);
            value += step;
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(plainLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
} // namespace
