// A workbook's sheet of 3 x 2 cells grown to 10,000 and to 80,000 rows by one
// size change through the document executor. The cost of a size change is
// linear in the lines it makes: tableSizeChangeRatio reports the time for
// 80,000 rows over the time for 10,000 (about 8; 64 if each step paid for
// the steps before it).

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "DOMCollaboration/Public/DC_Utils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace
{
namespace CE = Vorn::CollaborationEngine;
namespace DC = Vorn::DOMCollaboration;
namespace DOM = Vorn::DOM;
using Vorn::CellIndex;
using Vorn::NodeAddressing::AddressInList;

std::shared_ptr<DOM::Document> smallWorkbook()
{
    auto document = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
    DOM::BlockVector blocks;
    blocks.push_back(std::make_unique<DOM::Table>(3, 2, Vorn::UUID::generate()));
    document->getMainText() = DC::Utils::makeTextWithTombstones(std::move(blocks));
    return document;
}

std::unique_ptr<CE::Operation> sizeTo(unsigned long rows)
{
    using Value = CE::SimpleDataValue<DC::PropertyType<DC::PropertyId::TableSize>>;
    return std::make_unique<CE::SetPropertyOperation>(
        CE::OperationNodeAddress(CE::OperationFixedNodeAddress(4), AddressInList(0)),
        DC::toUnderlying(DC::OperationDOMNodeType::Table), static_cast<unsigned long>(DC::PropertyId::TableSize),
        std::make_unique<Value>(CellIndex(3, 2)), std::make_unique<Value>(CellIndex(rows, 2)));
}

// Seconds one size change to the rows takes, on a fresh sheet.
double secondsToGrow(unsigned long rows)
{
    auto const adapter = std::make_shared<DC::WorkbookDocumentAdapter>(smallWorkbook());
    DC::DocumentOperationExecutor executor(adapter, std::make_shared<DC::DocumentOperationTransformer>(),
                                           std::weak_ptr<DC::ExecutorNotificationObserver>());
    std::unique_ptr<CE::Operation> const operation = sizeTo(rows);
    std::unique_ptr<CE::Operation> changed;
    auto const start = std::chrono::steady_clock::now();
    executor.execute(*operation, changed);
    auto const elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(executor.takeRevertingOperation());
    return std::chrono::duration<double>(elapsed).count();
}

void tableSizeChange(benchmark::State& state)
{
    unsigned long const rows = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
        state.SetIterationTime(secondsToGrow(rows));
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(tableSizeChange)->Arg(10000)->Arg(80000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both sizes side by side in each iteration, so the ratio is of one machine load.
void tableSizeChangeRatio(benchmark::State& state)
{
    double small = 0;
    double large = 0;
    for (auto _ : state)
    {
        double const s = secondsToGrow(10000);
        double const l = secondsToGrow(80000);
        small += s;
        large += l;
        state.SetIterationTime(s + l);
    }
    state.counters["ratio"] = small > 0 ? large / small : 0;
}
BENCHMARK(tableSizeChangeRatio)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
