// Sorting n rows of a worksheet by 3 key columns through the translator on a
// local server, against the floor: the same key rows read into a
// std::vector and put in order by std::sort with the same comparisons. The
// rows start shuffled (the same shuffle each time), so nearly every cell
// changes place; each sort is undone, untimed, before the next. Both grow as
// n log n; tableSortRatio reports ours over the floor, measured side by side.

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "CalculationEngine/Public/CalcE_CellValueProvider.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "Controller/Ctrl_SortCondition.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "Hypodermic/Public/Hyp_Container.h"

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
using Clock = std::chrono::steady_clock;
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
        {
            DOM::BlockVector blocks;
            blocks.push_back(std::make_unique<DOM::FieldBlock>(
                DOM::BlockValue<FloatNumber>{FloatNumber(static_cast<double>(values[column](random)))}));
            sheet->setCell(row, column, std::make_unique<DOM::Cell>(
                                            DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks))));
        }
    auto document = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
    DOM::BlockVector blocks;
    blocks.push_back(std::move(sheet));
    document->getMainText() = DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks));
    return document;
}

// A translator over the sheet, with what it borrows.
struct Session
{
    explicit Session(unsigned long n)
        : rows(n)
        , document(shuffledSheet(n))
        , adapter(std::make_shared<DOMCollaboration::WorkbookDocumentAdapter>(document))
        , container(Controller::prepareClientServerContainer(nullptr, 1, nullptr, true))
        , translator(adapter, Controller::getEmptyPageInfoProvider(), UUID::generate(), boost::none,
                     iteratorFactory, *container, formulaEngine, [] { return boost::optional<DOM::DateTime>(); },
                     cellValueProvider)
    {
    }

    DOM::Table const& sheet() const { return dynamic_cast<DOM::Table const&>(*document->getMainText().getBlocks()[0]); }

    // Seconds one sort takes; the sheet is then as before.
    double sort()
    {
        auto const start = Clock::now();
        translator.sortTableRange(cells, TableRange(0, 0, rows, keyColumns), keys);
        double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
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
        double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(sink);
        return seconds;
    }

    unsigned long rows;
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<DOMCollaboration::WorkbookDocumentAdapter> adapter;
    Adapter::EditorIteratorFactory iteratorFactory;
    Formulas::FormulaEngine formulaEngine;
    CalculationEngine::CellValueProvider cellValueProvider;
    std::shared_ptr<Hypodermic::Container> container;
    Controller::ActionTranslator translator;
    DOM::NativeNodeAddress const cells{DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection),
                                       NodeAddressing::AddressInList(0),
                                       DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection)};
    std::vector<Controller::SortCondition> const keys = conditions();
};

// Seconds of reading the same key rows and sorting them with the same
// comparisons, the first key that tells two rows apart deciding.
double plainSort(DOM::Table const& sheet, std::vector<Controller::SortCondition> const& keys)
{
    auto const start = Clock::now();
    unsigned long const n = sheet.getLiveRowsCount().get();
    std::vector<std::vector<DOM::CellInfo>> rows;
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
    double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(rows);
    return seconds;
}

// 1e3, 1e4 and 1e5 rows, timed by hand.
void sortedRows(benchmark::internal::Benchmark* sizes)
{
    sizes->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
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
    double ours = 0;
    double floor = 0;
    for (auto _ : state)
    {
        double const a = session.sort();
        double const b = plainSort(session.sheet(), session.keys);
        ours += a;
        floor += b;
        state.SetIterationTime(a + b);
    }
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}
BENCHMARK(tableSortRatio)->Apply(sortedRows);
} // namespace
