// Series detection and continuation on a source column, against the same
// check on plain doubles; and a whole drag of the fill handle (apply through
// the translator on a local server) of a 2-cell number source over n cells,
// against a plain loop computing the same n values into a std::vector<double>.
// autoFillApplyRatio reports the drag over the loop, measured side by side;
// autoFillApplyDirectRatio the drag over writing the same n cells into a copy
// of the sheet's table directly (no operations, no history), and
// autoFillApplySingleCellGeneratorsDirectRatio the same with the cells
// written by one generator each.

#include "bench/WorkbookSession.h"

#include "Controller/AutoFill/Ctrl_AutoFillHelper.h"
#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillNumbersAlgorithm.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriesDetector.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_Utils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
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
        table.setCell(row, 0, VornBench::numberCell(1.0 + 2.0 * row));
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

using VornBench::Clock;

using VornBench::numberCell;

// A sheet of one column: 1 and 2, then n empty rows.
std::shared_ptr<DOM::Document> sourceOverEmptyRows(unsigned long n)
{
    auto sheet = std::make_unique<DOM::Table>(n + 2, 1, UUID::generate());
    sheet->setCell(0, 0, numberCell(1));
    sheet->setCell(1, 0, numberCell(2));
    return VornBench::workbookOf(std::move(sheet));
}

// A translator over that sheet.
struct FillSession : VornBench::WorkbookSession
{
    explicit FillSession(unsigned long n)
        : WorkbookSession(sourceOverEmptyRows(n))
        , rows(n)
    {
    }

    // Seconds one drag from the source to the last row takes, from grabbing
    // the handle to the executed step; the document is then as before.
    // The drag before waits undone as redo history, which the next step
    // drops: a one-cell fill and its undo drop it first, untimed, so that
    // the drag is timed without the teardown of the one before.
    double drag()
    {
        if (!fill(2) || !translator.undo())
            throw std::logic_error("the one-cell drag filled nothing");
        auto const start = Clock::now();
        bool const filled = fill(rows + 1);
        double const seconds = VornBench::secondsSince(start);
        if (!filled || !translator.undo())
            throw std::logic_error("the drag filled nothing");
        return seconds;
    }

    // Drags the handle from the source down to the row.
    bool fill(unsigned long lastRow)
    {
        auto const helper = translator.createAutoFillHelper(
            sheetAddress, TableRange(0, 0, 2, 1), [](std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>&) {});
        helper->moveTo(CellIndex(lastRow, 0));
        helper->apply();
        return helper->getStatus() == AutoFillStatus::Applied;
    }

    unsigned long rows;
    DOM::NativeNodeAddress const sheetAddress{DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection),
                                              NodeAddressing::AddressInList(0),
                                              DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection)};
};

// Seconds of the same n values, 3, 4, ..., computed into a vector.
double continuedValues(unsigned long n)
{
    auto const start = Clock::now();
    double const first = 1;
    double const step = 2 - first;
    std::vector<double> values;
    values.reserve(n);
    for (unsigned long i = 0; i < n; ++i)
        values.push_back(first + step * static_cast<double>(i + 2));
    double const seconds = VornBench::secondsSince(start);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
    return seconds;
}

void autoFillApply(benchmark::State& state)
{
    FillSession session(static_cast<unsigned long>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(session.drag());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(autoFillApply)->Apply(VornBench::thousandToHundredThousand)->Complexity(benchmark::oN);

void autoFillApplyPlainLoop(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
        state.SetIterationTime(continuedValues(n));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(autoFillApplyPlainLoop)->Apply(VornBench::thousandToHundredThousand)->Complexity(benchmark::oN);

// Both in each iteration, so the ratio is of one machine load.
void autoFillApplyRatio(benchmark::State& state)
{
    FillSession session(static_cast<unsigned long>(state.range(0)));
    VornBench::runSideBySide(
        state, [&] { return session.drag(); }, [&] { return continuedValues(session.rows); });
}
BENCHMARK(autoFillApplyRatio)->Apply(VornBench::thousandToHundredThousand);

// Seconds of writing the drag's n number cells into the table directly.
double directWrite(DOM::Table& sheet, unsigned long n)
{
    auto const start = Clock::now();
    for (unsigned long i = 0; i < n; ++i)
        sheet.setCell(i + 2, 0, numberCell(static_cast<double>(i + 3)));
    return VornBench::secondsSince(start);
}

void autoFillApplyDirectRatio(benchmark::State& state)
{
    FillSession session(static_cast<unsigned long>(state.range(0)));
    DOM::Table target(session.sheet());
    VornBench::runSideBySide(
        state, [&] { return session.drag(); }, [&] { return directWrite(target, session.rows); });
}
BENCHMARK(autoFillApplyDirectRatio)->Apply(VornBench::thousandToHundredThousand);

// The same with the cells written by one generator each, as before the
// direct road: the figure that road is measured against.
void autoFillApplySingleCellGeneratorsDirectRatio(benchmark::State& state)
{
    bool const chosen = OperationsFactory::hasDirectCellWriteRoad();
    OperationsFactory::setDirectCellWriteRoad(false);
    autoFillApplyDirectRatio(state);
    OperationsFactory::setDirectCellWriteRoad(chosen);
}
BENCHMARK(autoFillApplySingleCellGeneratorsDirectRatio)->Apply(VornBench::thousandToHundredThousand);
} // namespace
