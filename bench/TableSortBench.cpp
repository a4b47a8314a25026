// Sorting n rows of a worksheet by 3 key columns through the translator on a
// local server, against the floor: the same key rows read into a
// std::vector and put in order by std::sort with the same comparisons. The
// rows start shuffled (the same shuffle each time), so nearly every cell
// changes place; each sort is undone, untimed, before the next. Both grow as
// n log n; tableSortRatio reports ours over the floor, measured side by side.

#include "bench/WorkbookSession.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_SortCondition.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOMCollaboration/Public/DC_Utils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using VornBench::Clock;
constexpr unsigned long keyColumns = 3;

double numberIn(DOM::CellInfo const& info)
{
    DOM::Cell const* const cell = info.getCell();
    DOM::BlockValue<FloatNumber> const* const number = cell != nullptr ? cell->getNumberValue() : nullptr;
    return number != nullptr ? number->value.getValue() : 0.0;
}

bool lessNumber(DOM::CellInfo const& a, DOM::CellInfo const& b) { return numberIn(a) < numberIn(b); }
bool greaterNumber(DOM::CellInfo const& a, DOM::CellInfo const& b) { return numberIn(a) > numberIn(b); }

// Ascending, descending, ascending: the first two keys repeat a lot, so the
// later keys are asked too.
std::vector<Controller::SortCondition> conditions()
{
    return {{0, lessNumber}, {1, greaterNumber}, {2, lessNumber}};
}

// n rows of 3 numbers: few values in column 0, more in 1, nearly unique in 2.
std::shared_ptr<DOM::Document> shuffledSheet(unsigned long n)
{
    auto sheet = std::make_unique<DOM::Table>(n, keyColumns, UUID::generate());
    std::mt19937 random(20261227);
    std::array<std::uniform_int_distribution<int>, keyColumns> values{
        std::uniform_int_distribution<int>(0, 9), std::uniform_int_distribution<int>(0, 99),
        std::uniform_int_distribution<int>(0, 1 << 30)};
    for (unsigned long row = 0; row < n; ++row)
        for (unsigned long column = 0; column < keyColumns; ++column)
            sheet->setCell(row, column, VornBench::numberCell(static_cast<double>(values[column](random))));
    return VornBench::workbookOf(std::move(sheet));
}

// A translator over the sheet.
struct Session : VornBench::WorkbookSession
{
    explicit Session(unsigned long n)
        : WorkbookSession(shuffledSheet(n))
        , rows(n)
    {
    }

    // Seconds one sort takes; the sheet is then as before.
    double sort()
    {
        auto const start = Clock::now();
        translator.sortTableRange(cells, TableRange(0, 0, rows, keyColumns), keys);
        double const seconds = VornBench::secondsSince(start);
        if (!translator.undo())
            throw std::logic_error("the sort changed nothing");
        return seconds;
    }

    // Seconds of reading, ordering and making the generators alone, none
    // of them run.
    double generate()
    {
        auto const start = Clock::now();
        Controller::StoreToVectorOperationGeneratorsSink sink;
        translator.addTableRangeSortOpGenerators(cells, TableRange(0, 0, rows, keyColumns), keys, sink);
        double const seconds = VornBench::secondsSince(start);
        benchmark::DoNotOptimize(sink);
        return seconds;
    }

    unsigned long rows;
    DOM::NativeNodeAddress const cells{DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection),
                                       NodeAddressing::AddressInList(0),
                                       DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection)};
    std::vector<Controller::SortCondition> const keys = conditions();
};

using KeyRows = std::vector<std::vector<DOM::CellInfo>>;

// The same key rows read and sorted with the same comparisons, the first key
// that tells two rows apart deciding.
KeyRows sortedKeyRows(DOM::Table const& sheet, std::vector<Controller::SortCondition> const& keys)
{
    unsigned long const n = sheet.getLiveRowsCount().get();
    KeyRows rows;
    rows.reserve(n);
    for (unsigned long row = 0; row < n; ++row)
    {
        std::vector<DOM::CellInfo> cells;
        cells.reserve(keyColumns);
        for (unsigned long column = 0; column < keyColumns; ++column)
            cells.emplace_back(sheet, row, column, sheet.getCell(row, column), boost::none);
        rows.push_back(std::move(cells));
    }
    std::sort(rows.begin(), rows.end(), [&keys](auto const& a, auto const& b) {
        for (auto const& key : keys)
        {
            if (key.comparison(a[key.column], b[key.column]))
                return true;
            if (key.comparison(b[key.column], a[key.column]))
                return false;
        }
        return false;
    });
    return rows;
}

// Seconds of that reading and sorting.
double plainSort(DOM::Table const& sheet, std::vector<Controller::SortCondition> const& keys)
{
    auto const start = Clock::now();
    KeyRows const rows = sortedKeyRows(sheet, keys);
    double const seconds = VornBench::secondsSince(start);
    benchmark::DoNotOptimize(rows);
    return seconds;
}

// 1e3, 1e4 and 1e5 rows.
void sortedRows(benchmark::internal::Benchmark* sizes)
{
    VornBench::thousandToHundredThousand(sizes);
}

void sortTableRange(benchmark::State& state)
{
    Session session(static_cast<unsigned long>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(session.sort());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(sortTableRange)->Apply(sortedRows)->Complexity(benchmark::oNLogN);

// Where the time of a sort goes: everything before the unit runs.
void tableSortGenerators(benchmark::State& state)
{
    Session session(static_cast<unsigned long>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(session.generate());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(tableSortGenerators)->Apply(sortedRows)->Complexity(benchmark::oNLogN);

void tableSortPlainSort(benchmark::State& state)
{
    Session const session(static_cast<unsigned long>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(plainSort(session.sheet(), session.keys));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(tableSortPlainSort)->Apply(sortedRows)->Complexity(benchmark::oNLogN);

// Both in each iteration, so the ratio is of one machine load.
void tableSortRatio(benchmark::State& state)
{
    Session session(static_cast<unsigned long>(state.range(0)));
    VornBench::runSideBySide(
        state, [&session] { return session.sort(); }, [&session] { return plainSort(session.sheet(), session.keys); });
}
BENCHMARK(tableSortRatio)->Apply(sortedRows);

// Seconds of the same reading and sorting, then every row's cells written in
// their new order into the table directly (no operations, no history).
double directWrite(DOM::Table const& sheet, DOM::Table& target, std::vector<Controller::SortCondition> const& keys)
{
    auto const start = Clock::now();
    KeyRows const rows = sortedKeyRows(sheet, keys);
    for (unsigned long row = 0; row < rows.size(); ++row)
        for (unsigned long column = 0; column < keyColumns; ++column)
            target.setCell(row, column, std::make_unique<DOM::Cell>(*rows[row][column].getCell()));
    return VornBench::secondsSince(start);
}

void tableSortDirectRatio(benchmark::State& state)
{
    Session session(static_cast<unsigned long>(state.range(0)));
    DOM::Table target(session.sheet());
    VornBench::runSideBySide(
        state, [&session] { return session.sort(); },
        [&] { return directWrite(session.sheet(), target, session.keys); });
}
BENCHMARK(tableSortDirectRatio)->Apply(sortedRows);
} // namespace
