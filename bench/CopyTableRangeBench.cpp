// Copying a rectangle of n worksheet cells, half numbers and half text, to
// the clipboard, against a plain loop that deep-copies the same cell values.
// The rectangle lies inside the sheet, so all four edges take borders.

#include "bench/BenchHost.h"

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
#include "Utils/Public/TableIndices/TableRange.h"

#include "bench/CopyBaselines.h"
#include "bench/WorkbookSession.h"

#include <benchmark/benchmark.h>

#include <boost/variant.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;

// This is the width of the filled part only; the sheet is two columns wider. As the row count is n
// / columns, n has to be a multiple of ten for the filled part to hold n cells.
constexpr unsigned long columns = 10;

// A sheet of n / 10 + 2 rows and 12 columns; the inner n cells, rows of ten
// from (1, 1), alternate numbers and text; the frame around them is empty.
std::unique_ptr<DOM::Table> sheet(unsigned long n)
{
    unsigned long const rows = n / columns;
    // The two extra rows and columns leave one empty line of cells on each side. Without them the
    // copied rectangle would touch the edge of the sheet.
    auto table = std::make_unique<DOM::Table>(rows + 2, columns + 2, UUID::generate());
    // Both loops start at 1 and include their upper bound. For n = 1000 they fill rows 1 to 100
    // and columns 1 to 10 of a 102 by 12 sheet, with cell (1, 1) numbered 0 and cell (100, 10)
    // numbered 99 * 10 + 9 = 999. Odd columns hold the numbers here, because the frame shifts the
    // columns by one.
    for (unsigned long row = 1; row <= rows; ++row)
        for (unsigned long column = 1; column <= columns; ++column)
            table->setCell(row, column, VornBench::numberOrTextCell((row - 1) * columns + column - 1, column % 2 == 1));
    return table;
}

struct Workbook
{
    explicit Workbook(unsigned long n)
    {
        auto document = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
        DOM::BlockVector sheets;
        // The sheet is the only block of the main text, so index 0 in firstCell() and in table()
        // both mean this one.
        sheets.push_back(sheet(n));
        document->getMainText() = DOMCollaboration::Utils::makeTextWithTombstones(std::move(sheets));
        adapter = std::make_shared<DOMCollaboration::WorkbookDocumentAdapter>(document);
        host = std::make_unique<VornBench::Host>(adapter);
    }

    // The path stops at the cell, with no paragraph or run below it. Cell (0, 0) belongs to the
    // empty frame and so lies outside the copied rectangle, which is passed to copyTableRange()
    // separately.
    RTE::CharIterator firstCell() const
    {
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *adapter,
            DOM::NativeNodeAddress(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection),
                                   NodeAddressing::AddressInList(0),
                                   DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection),
                                   NodeAddressing::AddressInTable(0, 0)),
            host->iteratorFactory, Controller::ElementPathUtils::WorkbookIteratorIteratorType::Worksheet);
    }

    DOM::Table const& table() const
    {
        // A block of another type would make this reference cast throw std::bad_cast.
        return dynamic_cast<DOM::Table const&>(*adapter->getDocument().getMainText().getBlocks().at(0));
    }

    // Declared ahead of the host, which is built from it, so that the host is destroyed first.
    std::shared_ptr<DOMCollaboration::WorkbookDocumentAdapter> adapter;
    std::unique_ptr<VornBench::Host> host;
};

// The end row and end column are exclusive. For n = 1000 the range is (1, 1, 101, 11), that is
// rows 1 to 100 and columns 1 to 10, the cells that sheet() fills. A change to the frame in
// sheet() has to be matched here.
TableRange innerRange(unsigned long n)
{
    return TableRange(1, 1, n / columns + 1, columns + 1);
}

void copyTableRangeOfASheet(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    Workbook book(n);
    // The position and the range are made once and reused, so the loop times the copy and the
    // release of its result, not the address lookup.
    RTE::CharIterator const position = book.firstCell();
    TableRange const range = innerRange(n);
    for (auto _ : state)
    {
        auto data = book.host->translator->getClipboardManager().copyTableRange(position, 0, range);
        benchmark::DoNotOptimize(data);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(copyTableRangeOfASheet)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// The same cells' values deep-copied into a vector.
void plainCopyOfTheRangeValues(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    Workbook book(n);
    // This reference points into the document that book keeps alive, so book has to outlive the
    // loop.
    DOM::Table const& table = book.table();
    TableRange const range = innerRange(n);
    for (auto _ : state)
    {
        VornBench::PlainValues values;
        values.reserve(n);
        // Cells are fetched by row and column as in plainLoop(), so the lookups are part of this
        // time.
        for (unsigned long row = range.getBeginRow(); row < range.getEndRow(); ++row)
            for (unsigned long column = range.getBeginColumn(); column < range.getEndColumn(); ++column)
                VornBench::appendPlainValue(values, *table.getCell(row, column));
        benchmark::DoNotOptimize(values);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(plainCopyOfTheRangeValues)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// copyTableRange beside writing the same cells into a new table directly
// and beside the plain loop, all in each iteration.
void copyTableRangeDirectRatio(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    Workbook book(n);
    RTE::CharIterator const position = book.firstCell();
    TableRange const range = innerRange(n);
    // One iteration runs the copy, then the plain loop, both inside the first callback, and the
    // direct write in the second. The first callback returns the copy's seconds alone, so the
    // plain loop does not inflate the main ratio.
    VornBench::runBesideBothFloors(
        state,
        [&]
        {
            // The clock covers copyTableRange() alone; the result is kept from being optimised
            // away, and then freed, after the seconds are taken.
            auto const start = VornBench::Clock::now();
            auto data = book.host->translator->getClipboardManager().copyTableRange(position, 0, range);
            double const seconds = VornBench::secondsSince(start);
            benchmark::DoNotOptimize(data);
            return seconds;
        },
        book.table(), range);
}
BENCHMARK(copyTableRangeDirectRatio)->Apply(VornBench::thousandToHundredThousand);
} // namespace
