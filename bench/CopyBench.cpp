// The clipboard content of a range holding a table of n cells, half numbers
// and half text, against a plain loop that deep-copies the same cell values
// and against writing the cells into a new table directly.

#include "bench/BenchHost.h"
#include "bench/CopyBaselines.h"

#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/NodeAddressing/AddressItems.h"

#include <benchmark/benchmark.h>

#include <boost/variant.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using NodeAddressing::AddressInList;

// Each n is divided by this to get the row count and a remainder is dropped: 1000 gives 100 rows,
// and 1005 would give the same 100 rows, so sizes have to be multiples of ten for the table to
// hold n cells.
constexpr unsigned long columns = 10;

std::unique_ptr<DOM::Block> textParagraph(std::string text)
{
    auto paragraph = std::make_unique<DOM::Paragraph>();
    // This one run is what at() addresses with run index 0, so a paragraph built without it would
    // have no character positions to resolve.
    paragraph->getRuns().push_back(std::make_unique<DOM::TextRun>(std::move(text)));
    return paragraph;
}

// n cells in rows of ten: even columns numbers, odd ones text.
std::unique_ptr<DOM::Table> cellsTable(unsigned long n)
{
    unsigned long const rows = n / columns;
    auto table = std::make_unique<DOM::Table>(rows, columns, UUID::generate());
    // The first argument numbers the cells row by row: row 2, column 3 gets 2 * 10 + 3 = 23, and
    // as column 3 is odd the cell is text.
    for (unsigned long row = 0; row < rows; ++row)
        for (unsigned long column = 0; column < columns; ++column)
            table->setCell(row, column, VornBench::numberOrTextCell(row * columns + column, column % 2 == 0));
    return table;
}

// "a", the table, "b" in a text document, and what a host lends a
// translator over it.
struct TableDocument
{
    // The steps build on each other: the body is complete before it is moved into the document,
    // the adapter is made over the filled document, and the host over the adapter.
    explicit TableDocument(unsigned long n)
    {
        auto document = std::make_shared<DOM::Document>(DOM::DocumentType::Text);
        DOM::BlockVector body;
        // The push order fixes the block indices the rest relies on: "a" is block 0, the table
        // block 1 and "b" block 2. table() reads index 1, and the benchmarks build their range
        // from blocks 0 and 2.
        body.push_back(textParagraph("a"));
        body.push_back(cellsTable(n));
        body.push_back(textParagraph("b"));
        document->getMainText() = DOMCollaboration::Utils::makeTextWithTombstones(std::move(body));
        adapter = std::make_shared<DOMCollaboration::TextDocumentAdapter>(document);
        host = std::make_unique<VornBench::Host>(adapter);
    }

    // The path runs from the block through its run 0 to an offset in that run. The first argument
    // counts blocks, the table included, so "b" is 2 and not 1, and at(2, 1) is the position just
    // behind its only letter.
    RTE::CharIterator at(unsigned long paragraph, unsigned long byte) const
    {
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *adapter,
            DOM::NativeNodeAddress(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::BlockCollection),
                                   AddressInList(paragraph), DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::RunCollection),
                                   AddressInList(0), DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CharacterCollection),
                                   AddressInList(byte)),
            host->iteratorFactory, Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    }

    DOM::Table const& table() const
    {
        // The cast to a reference throws std::bad_cast if block 1 is not a table, so a changed
        // body order shows up here instead of as a wrong measurement.
        return dynamic_cast<DOM::Table const&>(*adapter->getDocument().getMainText().getBlocks().at(1));
    }

    // Members are destroyed in reverse order, so the host goes before this pointer to the adapter
    // it was built from.
    std::shared_ptr<DOMCollaboration::TextDocumentAdapter> adapter;
    std::unique_ptr<VornBench::Host> host;
};

void getContentOfATable(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    TableDocument document(n);
    // The range starts before "a" and ends after "b", so the table lies wholly inside it. It is
    // built once, ahead of the loop, which keeps resolving the addresses out of the time.
    RTE::CharRange const range(document.at(0, 0), document.at(2, 1));
    for (auto _ : state)
    {
        // The content is destroyed at the end of the loop body, so freeing it counts towards this
        // benchmark's time.
        auto content = document.host->translator->getClipboardManager().getContent(range);
        benchmark::DoNotOptimize(content);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(getContentOfATable)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// The same cells' values deep-copied into a vector.
void plainCopyOfTheCellValues(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    TableDocument document(n);
    DOM::Table const& table = document.table();
    for (auto _ : state)
    {
        VornBench::PlainValues values;
        values.reserve(n);
        // The walk goes through the rows' own entries, so unlike plainLoop() it spends no time
        // looking up cells by row and column.
        for (auto const& row : table.getRows())
            for (auto const& entry : row)
                VornBench::appendPlainValue(values, *entry.second);
        benchmark::DoNotOptimize(values);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(plainCopyOfTheCellValues)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
// getContent beside writing the table's cells into a new table directly and
// beside the plain loop, all in each iteration.
void getContentDirectRatio(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    TableDocument document(n);
    RTE::CharRange const range(document.at(0, 0), document.at(2, 1));
    VornBench::runBesideBothFloors(
        state,
        [&]
        {
            // The seconds are taken before the content goes out of scope, so here, unlike in
            // getContentOfATable(), freeing it is not counted. The floors also stop their clocks
            // before their copies are destroyed, which keeps the ratios like for like.
            auto const start = VornBench::Clock::now();
            auto content = document.host->translator->getClipboardManager().getContent(range);
            double const seconds = VornBench::secondsSince(start);
            benchmark::DoNotOptimize(content);
            return seconds;
        },
        document.table(), TableRange(0, 0, n / columns, columns));
}
BENCHMARK(getContentDirectRatio)->Apply(VornBench::thousandToHundredThousand);
} // namespace
