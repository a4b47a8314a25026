// Applying a filter to a worksheet column of n numbered data rows through the
// translator on a local server, against the floor: the same predicate over
// the same cells in a plain loop into a std::vector<bool>. The predicate
// rejects every other row, so half the rows are hidden by each application
// (undone, untimed, before the next). Both grow linearly; tableFilterRatio
// reports ours over the floor, measured side by side; tableFilterDirectRatio
// ours over the same predicate writing each row's hidden flag into a copy of
// the sheet's table directly (no operations, no history).

#include "bench/WorkbookSession.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOMCollaboration/Public/DC_Utils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using VornBench::Clock;

// Rows pass when their number in column 0 is even (or odd).
template <bool Even>
bool passes(std::vector<DOM::CellInfo> const& row, TableRange const&, DOM::TableFilter const&)
{
    DOM::Cell const* const cell = row.front().getCell();
    DOM::BlockValue<FloatNumber> const* const number = cell != nullptr ? cell->getNumberValue() : nullptr;
    return number != nullptr && (std::fmod(number->value.getValue(), 2.0) == 0.0) == Even;
}

// A row style whose props set the hidden flag.
DOM::SharedStylePtr<DOM::RowStyle> rowStyleHiding(bool hidden)
{
    static DOM::SharedObjectFactory const factory;
    auto props = std::make_shared<DOM::RowProps>();
    props->setHidden(hidden);
    DOM::RowStyle style;
    style.setProps(std::move(props));
    return factory.create(style);
}

// A header row over n data rows numbered 1 to n, the filter over them; the
// even rows hidden, each by a style of its own, when asked.
std::shared_ptr<DOM::Document> numberedSheet(unsigned long n, bool evenRowsHidden = false)
{
    auto sheet = std::make_unique<DOM::Table>(n + 1, 2, UUID::generate());
    for (unsigned long row = 1; row <= n; ++row)
    {
        sheet->setCell(row, 0, VornBench::numberCell(static_cast<double>(row)));
        if (evenRowsHidden && row % 2 == 0)
            sheet->setSharedStyle(RowIndex(row), rowStyleHiding(true));
    }
    sheet->setFilterInfo(DOM::TableFilterInfo(TableRange(0, 0, n + 1, 2)));
    return VornBench::workbookOf(std::move(sheet));
}

// A translator over the sheet.
struct Session : VornBench::WorkbookSession
{
    explicit Session(unsigned long n, bool evenRowsHidden = false)
        : WorkbookSession(numberedSheet(n, evenRowsHidden))
    {
    }

    void applyOnce(Controller::TableFilterPredicate const& rows)
    {
        translator.applyTableFilter(sheetAddress, std::make_unique<DOM::ValuesTableFilter>(0, std::vector<std::string>{}),
                                    rows);
    }

    // Seconds one application takes; the document is then as before. The
    // application before waits undone as redo history, which the next step
    // drops: a change of the range and its undo drop it first, untimed, so
    // that the filter is timed without the teardown of the one before.
    double apply()
    {
        translator.setTableFilterRange(sheetAddress, TableRange(0, 0, 2, 2));
        if (!translator.undo())
            throw std::logic_error("the range did not change");
        auto const start = Clock::now();
        applyOnce(predicate);
        double const seconds = VornBench::secondsSince(start);
        if (!translator.undo())
            throw std::logic_error("the filter hid no rows");
        return seconds;
    }

    DOM::NativeNodeAddress const sheetAddress{DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection),
                                              NodeAddressing::AddressInList(0)};
    Controller::TableFilterPredicate const predicate = passes<true>;
};

// Seconds of the same predicate over the same cells, one flag a data row.
double plainLoop(DOM::Table const& sheet, Controller::TableFilterPredicate const& predicate)
{
    TableRange const range = sheet.getFilterInfo()->getFilterRange();
    DOM::ValuesTableFilter const filter(0, {});
    auto const start = Clock::now();
    std::vector<bool> flags;
    std::vector<DOM::CellInfo> row;
    for (unsigned long r = range.getBeginRow() + 1; r < range.getEndRow(); ++r)
    {
        row.clear();
        for (unsigned long c = range.getBeginColumn(); c < range.getEndColumn(); ++c)
            row.emplace_back(sheet, r, c, sheet.getCell(r, c), boost::none);
        flags.push_back(predicate(row, range, filter));
    }
    double const seconds = VornBench::secondsSince(start);
    benchmark::DoNotOptimize(flags);
    return seconds;
}

// 1e3, 1e4 and 1e5 data rows.
void dataRows(benchmark::internal::Benchmark* sizes)
{
    VornBench::thousandToHundredThousand(sizes);
}

void applyTableFilter(benchmark::State& state)
{
    Session session(static_cast<unsigned long>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(session.apply());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(applyTableFilter)->Apply(dataRows)->Complexity(benchmark::oN);

// The other half of the rows hidden before, each with a style of its own:
// every row changes, and the new row styles go between the present ones.
void reapplyTableFilter(benchmark::State& state)
{
    Session session(static_cast<unsigned long>(state.range(0)), true);
    for (auto _ : state)
        state.SetIterationTime(session.apply());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(reapplyTableFilter)->Apply(dataRows)->Complexity(benchmark::oN);

void tableFilterPlainLoop(benchmark::State& state)
{
    Session const session(static_cast<unsigned long>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(plainLoop(session.sheet(), session.predicate));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(tableFilterPlainLoop)->Apply(dataRows)->Complexity(benchmark::oN);

// Both in each iteration, so the ratio is of one machine load.
void tableFilterRatio(benchmark::State& state)
{
    Session session(static_cast<unsigned long>(state.range(0)));
    VornBench::runSideBySide(
        state, [&session] { return session.apply(); },
        [&session] { return plainLoop(session.sheet(), session.predicate); });
}
BENCHMARK(tableFilterRatio)->Apply(dataRows);

// Seconds of the same predicate writing each data row's flag directly.
double directWrite(DOM::Table& sheet, Controller::TableFilterPredicate const& predicate)
{
    static DOM::SharedStylePtr<DOM::RowStyle> const shown = rowStyleHiding(false);
    static DOM::SharedStylePtr<DOM::RowStyle> const hidden = rowStyleHiding(true);
    TableRange const range = sheet.getFilterInfo()->getFilterRange();
    DOM::ValuesTableFilter const filter(0, {});
    auto const start = Clock::now();
    std::vector<DOM::CellInfo> row;
    for (unsigned long r = range.getBeginRow() + 1; r < range.getEndRow(); ++r)
    {
        row.clear();
        for (unsigned long c = range.getBeginColumn(); c < range.getEndColumn(); ++c)
            row.emplace_back(sheet, r, c, sheet.getCell(r, c), boost::none);
        sheet.setSharedStyle(RowIndex(r), predicate(row, range, filter) ? shown : hidden);
    }
    return VornBench::secondsSince(start);
}

void tableFilterDirectRatio(benchmark::State& state)
{
    Session session(static_cast<unsigned long>(state.range(0)));
    DOM::Table target(session.sheet());
    VornBench::runSideBySide(
        state, [&session] { return session.apply(); }, [&] { return directWrite(target, session.predicate); });
}
BENCHMARK(tableFilterDirectRatio)->Apply(dataRows);
} // namespace
