#pragma once

// What the worksheet benchmarks share: a translator over a one-sheet workbook
// on a local server, the sizes they run at, and the side-by-side run of an
// action and its plain-loop floor under one machine load.

#include "bench/BenchHost.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "CalculationEngine/Public/CalcE_CellValueProvider.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "Hypodermic/Public/Hyp_Container.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <utility>

namespace VornBench
{
using Clock = std::chrono::steady_clock;

// Seconds since start.
inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A workbook whose only sheet is the given table.
inline std::shared_ptr<Vorn::DOM::Document> workbookOf(std::unique_ptr<Vorn::DOM::Table> sheet)
{
    auto document = std::make_shared<Vorn::DOM::Document>(Vorn::DOM::DocumentType::Workbook);
    Vorn::DOM::BlockVector blocks;
    blocks.push_back(std::move(sheet));
    document->getMainText() = Vorn::DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks));
    return document;
}

// A translator over the workbook, with what it borrows.
struct WorkbookSession
{
    explicit WorkbookSession(std::shared_ptr<Vorn::DOM::Document> workbook)
        : document(std::move(workbook))
        , adapter(std::make_shared<Vorn::DOMCollaboration::WorkbookDocumentAdapter>(document))
        , container(Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true))
        , translator(adapter, Vorn::Controller::getEmptyPageInfoProvider(), Vorn::UUID::generate(), boost::none,
                     iteratorFactory, *container, formulaEngine,
                     [] { return boost::optional<Vorn::DOM::DateTime>(); }, cellValueProvider)
    {
    }

    Vorn::DOM::Table const& sheet() const
    {
        return dynamic_cast<Vorn::DOM::Table const&>(*document->getMainText().getBlocks()[0]);
    }

    std::shared_ptr<Vorn::DOM::Document> document;
    std::shared_ptr<Vorn::DOMCollaboration::WorkbookDocumentAdapter> adapter;
    Vorn::Adapter::EditorIteratorFactory iteratorFactory;
    Vorn::Formulas::FormulaEngine formulaEngine;
    Vorn::CalculationEngine::CellValueProvider cellValueProvider;
    std::shared_ptr<Hypodermic::Container> container;
    Vorn::Controller::ActionTranslator translator;
};

// 1e3, 1e4 and 1e5, timed by hand.
inline void thousandToHundredThousand(benchmark::internal::Benchmark* sizes)
{
    sizes->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Runs both in each iteration, each giving the seconds it took, so the
// "ratio" counter (ours over the floor) is of one machine load.
template <typename Ours, typename Floor>
void runSideBySide(benchmark::State& state, Ours&& ours, Floor&& floor)
{
    double oursTotal = 0;
    double floorTotal = 0;
    for (auto _ : state)
    {
        double const a = ours();
        double const b = floor();
        oursTotal += a;
        floorTotal += b;
        state.SetIterationTime(a + b);
    }
    state.counters["ratio"] = floorTotal > 0 ? oursTotal / floorTotal : 0;
}
} // namespace VornBench
