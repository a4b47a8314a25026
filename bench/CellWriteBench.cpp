// One cell written through the translator with its caret placed first (the
// cell's address made a position), near the bottom of sheets of 1e3, 1e4 and
// 1e5 number cells, with and without 100 merged areas spread over the sheet.
// cellWriteRatio reports the 1e5-cell sheet over the 1e3-cell one, side by
// side; a position found without a walk of the sheet keeps it near 1.

#include "bench/WorkbookSession.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace
{
using namespace Vorn;

unsigned long const columns = 10;

// A sheet of the cells, ten to a row; with merges, 2 x 2 areas on the first
// columns of rows spread evenly down the sheet.
std::shared_ptr<DOM::Document> numberSheet(unsigned long cells, bool merged)
{
    unsigned long const rows = cells / columns;
    auto sheet = std::make_unique<DOM::Table>(rows, columns, UUID::generate());
    for (unsigned long row = 0; row < rows; ++row)
        for (unsigned long column = 0; column < columns; ++column)
            sheet->setCell(row, column, VornBench::numberCell(static_cast<double>(row * columns + column)));
    if (merged)
        for (unsigned long area = 0; area < 100; ++area)
            sheet->setMergeProps((rows - 2) * area / 100, 0, DOM::CellMergeProps(1, 1));
    return VornBench::workbookOf(std::move(sheet));
}

struct WriteSession : VornBench::WorkbookSession
{
    WriteSession(unsigned long cells, bool merged)
        : WorkbookSession(numberSheet(cells, merged))
        , row(cells / columns - 1)
    {
    }

    // Seconds one placement and write take; the write is then taken back.
    double write()
    {
        DOM::NativeNodeAddress const address{DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection),
                                             NodeAddressing::AddressInList(0),
                                             DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection),
                                             NodeAddressing::AddressInTable(row, columns - 1)};
        auto const start = VornBench::Clock::now();
        RTE::CharIterator const at = Controller::ElementPathUtils::convertPathToCharacterInRun(
            *adapter, address, iteratorFactory, Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
        bool const written = translator.replaceTextInCell(RTE::CharRange(at), "42");
        double const seconds = VornBench::secondsSince(start);
        if (!written || !translator.undo())
            throw std::logic_error("the cell was not written");
        return seconds;
    }

    unsigned long row;
};

void cellWrite(benchmark::State& state)
{
    WriteSession session(static_cast<unsigned long>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        state.SetIterationTime(session.write());
}
BENCHMARK(cellWrite)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"cells", "merged"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The largest sheet over the smallest, both in each iteration.
void cellWriteRatio(benchmark::State& state)
{
    bool const merged = state.range(0) != 0;
    WriteSession small(1000, merged);
    WriteSession large(100000, merged);
    VornBench::runSideBySide(
        state, [&] { return large.write(); }, [&] { return small.write(); });
}
BENCHMARK(cellWriteRatio)->Arg(0)->Arg(1)->ArgName("merged")->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
