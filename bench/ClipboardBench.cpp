// The clipboard string of a content holding one table of n cells, half
// numbers and half short text: written with toString and read back with
// fromString, beside a plain RapidJSON Writer and Document::Parse of the same
// values, in the same run ("ratio": ours over the plain pair).

#include "bench/BenchHost.h"
#include "bench/WorkbookSession.h"

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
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

constexpr unsigned long columns = 10;

Controller::Clipboard::Content tableContent(unsigned long n)
{
    unsigned long const rows = n / columns;
    auto table = std::make_unique<DOM::Table>(rows, columns, UUID::generate());
    for (unsigned long row = 0; row < rows; ++row)
        for (unsigned long column = 0; column < columns; ++column)
            table->setCell(row, column, VornBench::numberOrTextCell(row * columns + column, column % 2 == 0));
    DOM::BlockVector blocks;
    blocks.push_back(std::move(table));
    return Controller::Clipboard::Content(std::move(blocks));
}

VornBench::PlainValues plainValues(Controller::Clipboard::Content const& content)
{
    auto const& table = dynamic_cast<DOM::Table const&>(*content.getBlocks().front());
    VornBench::PlainValues values;
    for (unsigned long row = 0; row < table.getLiveRowsCount().get(); ++row)
        for (unsigned long column = 0; column < columns; ++column)
            VornBench::appendPlainValue(values, *table.getCell(row, column));
    return values;
}

struct PlainWriter : boost::static_visitor<>
{
    explicit PlainWriter(rapidjson::Writer<rapidjson::StringBuffer>& writer_)
        : writer(writer_)
    {
    }
    void operator()(double value) const { writer.Double(value); }
    void operator()(std::string const& value) const
    {
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    rapidjson::Writer<rapidjson::StringBuffer>& writer;
};

void clipboardStringRoundTrip(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    Controller::Clipboard::Content const content = tableContent(n);
    VornBench::PlainValues const values = plainValues(content);
    std::size_t bytes = 0;
    VornBench::runSideBySide(
        state,
        [&]
        {
            auto const start = VornBench::Clock::now();
            std::string const text = content.toString();
            auto read = Controller::Clipboard::Content::fromString(text);
            double const seconds = VornBench::secondsSince(start);
            if (!read)
                std::abort();
            bytes = text.size();
            return seconds;
        },
        [&]
        {
            auto const start = VornBench::Clock::now();
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.StartArray();
            for (auto const& value : values)
                boost::apply_visitor(PlainWriter(writer), value);
            writer.EndArray();
            rapidjson::Document document;
            document.Parse(buffer.GetString(), buffer.GetSize());
            benchmark::DoNotOptimize(document.Size());
            return VornBench::secondsSince(start);
        });
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(clipboardStringRoundTrip)->Apply(VornBench::thousandToHundredThousand);
} // namespace
