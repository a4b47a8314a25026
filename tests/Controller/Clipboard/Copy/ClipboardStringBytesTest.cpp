// The clipboard string's exact bytes for a table of contents, against the
// bytes kept in ClipboardStringBytesKept.h: stored strings and peers read them, so a
// faster copy or writer must give the same ones. The contents cover text,
// tables with merges and borders, formulas and values, styles, pictures and
// notes, written directly and as the copies of a document give them.
//
// The kept bytes change only with a deliberate change of the format: run the
// test with VORN_WRITE_CLIPBOARD_BYTES=<path of the header> to write them anew.

#include "Controller/Clipboard/Copy/ClipboardStringBytesKept.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/Collaboration/AddressLiterals.h"
#include "Support/ClipboardSamples.h"
#include "Support/DocumentBuilders.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Copy/Ctrl_MediaDataCollector.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using Controller::Clipboard::Content;
namespace Docs = VornTest::Documents;

UUID fixed(char const* last)
{
    return UUID::fromString(std::string("00000000-0000-0000-0000-") + last).value();
}

std::shared_ptr<DOM::LineProps const> line(float width)
{
    DOM::LineProps props;
    props.dashStyle = 1;
    props.width = width;
    return std::make_shared<DOM::LineProps const>(props);
}

DOM::SharedStylePtr<DOM::CellStyle> notedCellStyle(UUID const& note)
{
    DOM::CellStyle style;
    style.setNoteUUID(DOM::NoteUUID(note));
    return Docs::factory().create(style);
}

// A 3 x 3 sheet as a copy gives it: a merge over two columns, a bordered
// cell, the shown text of values, a cell with a note; its records beside it.
Content sheetContent()
{
    UUID const sheetID = fixed("0000000000a2");
    auto sheet = std::make_unique<DOM::Table>(3, 3, sheetID);
    sheet->setCell(0, 0, Docs::cellOf(Docs::blocks(VornTest::Clipboard::line("merged"))));
    sheet->setMergeProps(0, 0, DOM::CellMergeProps(0, 1));
    sheet->setCell(0, 2, Docs::cellOf(Docs::blocks(VornTest::Clipboard::line("1.5"))));
    sheet->setCell(1, 0, Docs::cellOf(Docs::blocks(VornTest::Clipboard::line("FALSE"))));
    sheet->setCell(1, 1, Docs::cellOf(Docs::blocks(VornTest::Clipboard::line("bordered"))));
    sheet->getCell(1, 1)->setSharedStyle(
        Docs::borderedCellStyle([](DOM::BordersProps& borders) { borders.setTop(line(2.5f)); }));
    sheet->setCell(1, 2, Docs::cellOf(Docs::blocks(VornTest::Clipboard::line("#VALUE!"))));
    sheet->setCell(2, 0, Docs::cellOf(Docs::blocks(VornTest::Clipboard::line("-1E-07"))));
    sheet->setCell(2, 1, Docs::cellOf(Docs::blocks(VornTest::Clipboard::line("noted"))));
    sheet->getCell(2, 1)->setSharedStyle(notedCellStyle(fixed("0000000000c3")));

    DOM::Styles styles;
    DOM::NamedTableStyle base(fixed("0000000000a3"), std::string("Base"));
    DOM::NamedTableStyle derived(fixed("0000000000a4"), std::string("Derived"));
    derived.setParentUUID(DOM::ParentUUID(fixed("0000000000a3")));
    styles.getTableStyles().insert(base);
    styles.getTableStyles().insert(derived);
    styles.setDefaultTableStyleUUID(fixed("0000000000a4"));

    Content::Notes notes;
    notes.insert(DOM::Note(fixed("0000000000c3"), Docs::blocks(VornTest::Clipboard::line("a note"))));

    Content::VerbatimMap verbatim;
    Content::VerbatimData& data = verbatim[sheetID];
    data.valueBlocks.emplace_back(CellIndex(0, 2), DOM::BlockValue<FloatNumber>{FloatNumber(1.5)});
    data.valueBlocks.emplace_back(CellIndex(1, 0), DOM::BlockValue<bool>{false});
    data.valueBlocks.emplace_back(CellIndex(1, 2), DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::Value});
    data.valueBlocks.emplace_back(CellIndex(2, 0), DOM::BlockValue<FloatNumber>{FloatNumber(-1e-7)});
    data.formulaValueBlocks.emplace_back(CellIndex(2, 2), DOM::BlockValue<FloatNumber>{FloatNumber(1e21)});
    data.formulas.emplace_back(CellIndex(2, 2), "=SUM(A1:C1)");
    data.arrayFormulas.emplace_back("{=A1:B1*2}", CellIndex(1, 1));
    data.arrayFormulas.back().lastIdx = CellIndex(1, 2);

    DOM::BlockVector blocks;
    blocks.push_back(std::move(sheet));
    return Content(std::move(blocks), std::move(notes), fixed("0000000000e2"), styles, std::move(verbatim), {}, {},
                   Content::FieldValues(), false);
}

// Pictures inline and in frames, with their media.
Content picturesContent()
{
    auto paragraph = Docs::paragraphOf(Docs::runs(
        Docs::text("see "), std::make_unique<DOM::DrawingRun>("m1", Size2D<float>(3.0f, 4.25f)),
        Docs::text("bold", Docs::runStyle(true)), std::make_unique<DOM::DrawingRun>("m2", boost::none)));
    Content content(Docs::blocks(std::move(paragraph)), {}, fixed("0000000000e3"), DOM::Styles(), {}, {}, {},
                    Content::FieldValues(), true);
    content.getMediaDataMap().emplace("m1", Content::MediaData("https://example.org/m/1", 0));
    content.getMediaDataMap().emplace("m2", Content::MediaData("", 1));
    return content;
}

// "before", a 5 x 5 table, "after" with a picture, on a translator whose
// host lends a format handler. The table's cell (r, c) holds "rc" but for a
// number, a formula, a merge and the lines its neighbours draw.
struct CopiedDocument
{
    CopiedDocument()
        : road(document())
    {
        road.environment.iteratorFactory.setFormatHandler(std::make_shared<Adapter::FormatHandler>());
    }

    static std::unique_ptr<DOM::Document> document()
    {
        auto table = Docs::positionsTable(5, 5, fixed("0000000000b5"));
        table->setCell(1, 2, Docs::cellOf(Docs::blocks(TestDocuments::number(1234.5))));
        table->setCell(2, 2, Docs::cellOf(Docs::blocks(TestDocuments::number(1.0 / 3.0))));
        table->setCell(3, 3, Docs::cellOf(Docs::blocks(TestDocuments::formula("total"))));
        table->setMergeProps(2, 1, DOM::CellMergeProps(1, 0));
        table->getCell(0, 1)->setSharedStyle(
            Docs::borderedCellStyle([](DOM::BordersProps& borders) { borders.setBottom(line(1.5f)); }));
        table->getCell(2, 4)->setSharedStyle(
            Docs::borderedCellStyle([](DOM::BordersProps& borders) { borders.setLeft(line(3.0f)); }));
        return TestDocuments::textDocument(Docs::blocks(
            TestDocuments::para(Docs::text("before", Docs::runStyle(true))), std::move(table),
            TestDocuments::para(Docs::text("after "), std::make_unique<DOM::DrawingRun>("m3", Size2D<float>(1, 2)))));
    }

    Content range()
    {
        Controller::Clipboard::MediaDataCollector media(nullptr);
        auto ignore = [](DOM::Table const&, RowIndex, ColumnIndex, DOM::Cell const*) {};
        return road.translator->getClipboardManager().getCopyManager().copyTableRangeWithCustomProcessingOfEachCell(
            road.at(A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)})), 0,
            TableRange(1, 1, 4, 4), media,
            makeCallableRef<void(DOM::Table const&, RowIndex, ColumnIndex, DOM::Cell const*)>(ignore));
    }

    Content text()
    {
        auto content = road.translator->getClipboardManager().getContent(RTE::CharRange(
            road.at(A({F(5), L(0), F(17), L(0), F(19), L(2)})), road.at(A({F(5), L(2), F(17), L(0), F(19), L(3)}))));
        EXPECT_TRUE(content);
        return content ? std::move(*content) : Content(Content::Blocks());
    }

    VornTest::TranslatorOnDocument road;
};

std::string header()
{
    std::ostringstream stream;
    Content::saveVersion(stream);
    return stream.str();
}

// The JSON after the header, the session a copy was made in written as nil:
// a translator's session is new on every run.
std::string jsonOf(Content const& content)
{
    std::string text = content.toString();
    std::string const expectedHeader = header();
    EXPECT_EQ(text.compare(0, expectedHeader.size(), expectedHeader), 0);
    text.erase(0, expectedHeader.size());
    std::string const session = content.getEditingSessionID().toString();
    std::string const nil = UUID().toString();
    for (std::size_t at = text.find(session); at != std::string::npos; at = text.find(session, at + nil.size()))
        text.replace(at, session.size(), nil);
    return text;
}

TEST(ClipboardStringBytes, EveryContentWritesTheBytesKeptForIt)
{
    std::vector<std::pair<std::string, Content>> contents = VornTest::Clipboard::sampleContents();
    contents.emplace_back("sheet", sheetContent());
    contents.emplace_back("pictures", picturesContent());
    CopiedDocument copied;
    contents.emplace_back("copied-range", copied.range());
    contents.emplace_back("copied-text", copied.text());

    if (char const* const path = std::getenv("VORN_WRITE_CLIPBOARD_BYTES"))
    {
        std::ofstream header(path, std::ios::binary);
        header << "#pragma once\n\n// Written by ClipboardStringBytesTest; see there.\n\n#include <map>\n#include <string>\n\n"
                  "inline std::map<std::string, std::string> const& keptClipboardBytes()\n{\n"
                  "    static std::map<std::string, std::string> const kept = {\n";
        for (auto const& entry : contents)
            header << "        {\"" << entry.first << "\",\n         R\"kept(" << jsonOf(entry.second) << ")kept\"},\n";
        header << "    };\n    return kept;\n}\n";
        return;
    }
    ASSERT_EQ(keptClipboardBytes().size(), contents.size());
    for (auto const& entry : contents)
    {
        std::string const& kept = keptClipboardBytes().at(entry.first);
        EXPECT_EQ(jsonOf(entry.second), kept) << entry.first;
        // What reads back writes the same bytes again.
        boost::optional<Content> const read = Content::fromString(entry.second.toString());
        ASSERT_TRUE(read) << entry.first;
        EXPECT_EQ(jsonOf(*read), kept) << entry.first;
    }
}
} // namespace
