// The clipboard string of a copied sheet of n cells, half numbers and half
// short text: written with toString and read back with fromString, beside a plain RapidJSON Writer and Document::Parse of the same
// values, in the same run ("ratio": ours over the plain pair). Then the whole
// round trip of a worksheet range: copied, written, read, prepared and pasted
// into an empty range of another sheet, each stage's milliseconds a counter.

#include "bench/BenchHost.h"
#include "bench/WorkbookSession.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Table.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <benchmark/benchmark.h>

#include <boost/variant.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace Vorn;

// Row counts come from n / columns, so n should be a multiple of ten: 1005 would give 100 rows and
// drop five cells.
constexpr unsigned long columns = 10;

// Even columns hold numbers and odd ones text, numbered row by row: row 1, column 2 is the number
// 12, and column 3 beside it is "text 13".
std::unique_ptr<DOM::Table> valuesSheet(unsigned long n)
{
    unsigned long const rows = n / columns;
    auto table = std::make_unique<DOM::Table>(rows, columns, UUID::generate());
    for (unsigned long row = 0; row < rows; ++row)
        for (unsigned long column = 0; column < columns; ++column)
            table->setCell(row, column, VornBench::numberOrTextCell(row * columns + column, column % 2 == 0));
    return table;
}

// Copies the values out in the order the sheet was filled, so the plain JSON carries the same
// numbers and strings as the clipboard string.
VornBench::PlainValues plainValues(DOM::Table const& table)
{
    VornBench::PlainValues values;
    for (unsigned long row = 0; row < table.getLiveRowsCount().get(); ++row)
        for (unsigned long column = 0; column < columns; ++column)
            VornBench::appendPlainValue(values, *table.getCell(row, column));
    return values;
}

// The position of the top left cell of the sheet with that index, as an iterator, since the
// clipboard calls take positions and not addresses.
RTE::CharIterator cellPosition(VornBench::WorkbookSession const& session, unsigned long sheet)
{
    DOM::NativeNodeAddress const cell(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection),
                                      NodeAddressing::AddressInList(sheet),
                                      DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection),
                                      NodeAddressing::AddressInTable(RowIndex(0), ColumnIndex(0)));
    return Controller::ElementPathUtils::convertPathToCharacterInRun(
        *session.adapter, cell, session.iteratorFactory,
        Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
}

// The content a copy of the whole sheet gives: value records beside the
// cells' shown text, as a clipboard string holds them.
Controller::Clipboard::Content copiedContent(unsigned long n)
{
    VornBench::WorkbookSession session(VornBench::workbookOf(valuesSheet(n)));
    session.iteratorFactory.setFormatHandler(std::make_shared<Adapter::FormatHandler const>());
    auto data = session.translator.getClipboardManager().copyTableRange(
        cellPosition(session, 0), 0, TableRange(0, 0, n / columns, columns));
    // Going through the string once gives content in the form that a reader of the clipboard gets,
    // and not the copy's own data.
    auto content = Controller::Clipboard::Content::fromString(data->takeInternalData());
    if (!content)
        std::abort();
    return std::move(*content);
}

// Picks the JSON call by the type a value holds. It keeps a reference to the writer, which must
// therefore outlive it.
struct PlainWriter : boost::static_visitor<>
{
    explicit PlainWriter(rapidjson::Writer<rapidjson::StringBuffer>& writer_)
        : writer(writer_)
    {
    }
    void operator()(double value) const { writer.Double(value); }
    void operator()(std::string const& value) const
    {
        // The length is passed along, so the writer need not search for the end of the string.
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    rapidjson::Writer<rapidjson::StringBuffer>& writer;
};

// The plain pair of the values, the floor both benchmarks stand beside.
double plainWriteAndParse(VornBench::PlainValues const& values)
{
    // The clock also covers setting up the buffer, the writer and the document, and stops before
    // their destructors run.
    auto const start = VornBench::Clock::now();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The values need an enclosing array: a JSON text has a single root, and Size() below requires
    // the parsed root to be an array.
    writer.StartArray();
    for (auto const& value : values)
        boost::apply_visitor(PlainWriter(writer), value);
    writer.EndArray();
    rapidjson::Document document;
    document.Parse(buffer.GetString(), buffer.GetSize());
    benchmark::DoNotOptimize(document.Size());
    return VornBench::secondsSince(start);
}

void clipboardStringRoundTrip(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    // Content and plain values are built once, before the measuring. They come from two separate
    // sheets, which are equal because valuesSheet depends on n alone.
    Controller::Clipboard::Content const content = copiedContent(n);
    VornBench::PlainValues const values = plainValues(*valuesSheet(n));
    std::size_t bytes = 0;
    VornBench::runSideBySide(
        state,
        [&]
        {
            auto const start = VornBench::Clock::now();
            std::string const text = content.toString();
            auto read = Controller::Clipboard::Content::fromString(text);
            double const seconds = VornBench::secondsSince(start);
            // The check stands after the clock is read, so it adds nothing to the measured time.
            if (!read)
                std::abort();
            bytes = text.size();
            return seconds;
        },
        [&] { return plainWriteAndParse(values); });
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(clipboardStringRoundTrip)->Apply(VornBench::thousandToHundredThousand);

void tableRangePasteRoundTrip(benchmark::State& state)
{
    namespace Clipboard = Controller::Clipboard;
    auto const n = static_cast<unsigned long>(state.range(0));
    unsigned long const rows = n / columns;
    auto source = valuesSheet(n);
    // Must come before source is moved into the sheets below, after which it is null.
    VornBench::PlainValues const values = plainValues(*source);
    auto document = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
    DOM::BlockVector sheets;
    sheets.push_back(std::move(source));
    // The target sheet has the same size as the source, so the one range serves for both copying
    // and pasting.
    sheets.push_back(std::make_unique<DOM::Table>(rows, columns, UUID::generate()));
    document->getMainText() = DOMCollaboration::Utils::makeTextWithTombstones(std::move(sheets));
    VornBench::WorkbookSession session(document);
    session.iteratorFactory.setFormatHandler(std::make_shared<Adapter::FormatHandler const>());
    Clipboard::Manager& clipboard = session.translator.getClipboardManager();
    TableRange const range(0, 0, rows, columns);
    auto const copyAt = cellPosition(session, 0);
    auto const pasteAt = cellPosition(session, 1);

    // Seconds summed over the rounds, one slot per stage: copy, write, read, prepare, finish.
    double stages[5] = {};
    auto const ignore = [](Controller::NativeAddressPair&) {};
    VornBench::runSideBySide(
        state,
        [&]
        {
            // Each clock reading ends one stage and starts the next, so the five stages add up to
            // the total with no gaps. The small null checks fall into the stage that follows them.
            auto const start = VornBench::Clock::now();
            auto data = clipboard.copyTableRange(copyAt, 0, range);
            auto const copied = VornBench::Clock::now();
            std::string const text = data->takeInternalData();
            auto const written = VornBench::Clock::now();
            auto read = Clipboard::Content::fromString(text);
            auto const readAt = VornBench::Clock::now();
            if (!read)
                std::abort();
            // The parsed content is moved in and is spent afterwards, while data is still passed
            // by reference, so it has to live on after its string was taken.
            auto pasteData = clipboard.getPasteManager().preparePastingInTableRange(
                pasteAt, 0, range, std::move(*read), *data, Clipboard::PastePolicy::Verbatim);
            auto const prepared = VornBench::Clock::now();
            if (!pasteData)
                std::abort();
            clipboard.finishPasteTextInTableRange(std::move(pasteData),
                                                  makeCallableRef<void(Controller::NativeAddressPair&)>(ignore));
            auto const finished = VornBench::Clock::now();
            auto const seconds = [](VornBench::Clock::time_point a, VornBench::Clock::time_point b)
            { return std::chrono::duration<double>(b - a).count(); };
            stages[0] += seconds(start, copied);
            stages[1] += seconds(copied, written);
            stages[2] += seconds(written, readAt);
            stages[3] += seconds(readAt, prepared);
            stages[4] += seconds(prepared, finished);
            // Taken from the readings above, so the undo that follows does not count.
            double const total = seconds(start, finished);
            // The next round pastes into the empty range again; untimed.
            if (!session.translator.undo())
                std::abort();
            return total;
        },
        [&] { return plainWriteAndParse(values); });
    // The order must match the indices of stages, since the loop pairs them by position.
    char const* const names[5] = {"copy ms", "string ms", "read ms", "prepare ms", "finish ms"};
    for (int i = 0; i < 5; ++i)
        state.counters[names[i]] = benchmark::Counter(stages[i] * 1e3, benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(tableRangePasteRoundTrip)->Apply(VornBench::thousandToHundredThousand);
} // namespace
