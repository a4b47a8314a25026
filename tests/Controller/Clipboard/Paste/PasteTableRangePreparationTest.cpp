// Preparing a paste into a range of cells: plain text read into a table of
// its own, the first usable source of the host's clipboard, the content
// measured and the destination worked out, all without touching the document.

#include "Controller/Clipboard/TestMediaStorage.h"
#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "Support/DocumentBuilders.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Clipboard/Ctrl_MIMEData.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteData.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPlainTextTable.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardTableStyleHelper.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteFormattedBlocksPolicy.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteValueBlocksPolicy.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteVerbatimBlocksPolicy.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "HTMLFilter/Public/HF_Filter.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Text/Lines.h"
#include "Utils/Public/Text/UTF8.h"
#include "Versioning/Public/Ver_CoreVersion.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <boost/optional.hpp>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using namespace Vorn::Controller::Clipboard;
namespace Docs = VornTest::Documents;
using Grid = std::vector<std::vector<std::string>>;

// The texts of a table's cells by live row and column; a cell without a
// block is "-", so that it differs from a cell of empty text.
Grid gridOf(DOM::Table const& table)
{
    // The outer vector gets its size here and each column is appended below, so a table with live
    // rows but no live columns gives one empty inner vector for each row, not an empty grid.
    Grid grid(table.getLiveRowsCount().get());
    for (unsigned long row = 0; row < grid.size(); ++row)
        for (unsigned long column = 0; column < table.getLiveColsCount().get(); ++column)
        {
            DOM::Cell const* cell = table.getCell(row, column);
            // The dash is chosen before any block is read, so it marks only a null cell or a cell
            // with no blocks. A cell holding an empty paragraph stays "". The plain text tests
            // rely on the difference: an empty field, as in the middle of "a\n\nb", must leave no
            // block behind.
            std::string text = cell == nullptr || cell->getRawBlocks().empty() ? "-" : "";
            if (cell != nullptr)
                for (auto const& block : cell->getRawBlocks())
                {
                    auto const* paragraph = cast<DOM::Paragraph>(block.get());
                    if (paragraph == nullptr)
                    {
                        // A block that is no paragraph, and below it a run that is no text, leaves
                        // a marker in the string. A comparison with an expected grid then fails
                        // visibly instead of losing the content in silence.
                        text += "<block>";
                        continue;
                    }
                    for (auto const& run : paragraph->getRuns())
                    {
                        auto const* textRun = cast<DOM::TextRun>(run.get());
                        text += textRun != nullptr ? textRun->getText() : "<run>";
                    }
                }
            grid[row].push_back(text);
        }
    return grid;
}

// The host's clipboard: each source given or not, and what was read of it.
class HostClipboard final : public MIMEData
{
public:
    // Each optional keeps two cases apart: unset means the host does not offer the source, while
    // set to "" means it offers the source with nothing in it. The has methods report only the
    // first, so an empty string is still taken and must be turned down by its reader.
    boost::optional<std::string> internal;
    boost::optional<std::string> html;
    boost::optional<std::string> plain;
    bool picture = false;
    // The counters rise on each take, whatever it returns. Zero proves that an earlier source
    // decided the paste and this one was left unread; one proves that it was read a single time.
    // Taking HTML or a picture is not counted.
    int internalTakes = 0;
    int plainTakes = 0;

    std::string takeInternalData() override
    {
        ++internalTakes;
        return internal ? *internal : std::string();
    }
    bool hasInternalData() const override { return internal.has_value(); }
    std::size_t getMediaDataCount() const override { return 0; }
    MediaBytes getMediaDataByIndex(std::size_t) override { return {}; }
    std::string takePlainText() override
    {
        ++plainTakes;
        return plain ? *plain : std::string();
    }
    bool hasPlainText() const override { return plain.has_value(); }
    std::string takeHTML() override { return html ? *html : std::string(); }
    bool hasHTML() const override { return html.has_value(); }
    PictureBytes getPictureData() override
    {
        // A default result stands for a clipboard without a picture. Otherwise the bytes are just
        // the letters of a word and no encoded image, so the type and the 40 by 30 size come from
        // the values returned here.
        if (!picture)
            return {};
        std::string const bytes = "picture";
        return {std::make_shared<FilterUtils::MediaStorage::Bytes const>(bytes.begin(), bytes.end()), "png",
                Size2D<float>(40.f, 30.f)};
    }
};

// The host's HTML filter, reading any HTML as the given blocks, and its
// media storage.
class BlocksFilter final : public HTMLFilter::Filter
{
public:
    explicit BlocksFilter(std::function<DOM::BlockVector()> make)
        : _make(std::move(make))
    {
    }
    HTMLFilter::ImportResult importDocument(Messages&, std::shared_ptr<InputStream>, HTMLFilter::ImportSettings const&,
                                            std::string const&, int) override
    {
        // The arguments are ignored and the block maker runs again on each import, which yields a
        // new document every time. A maker that reads a variable by reference can therefore give
        // another answer for a later paste.
        auto document = std::make_unique<DOM::Document>(DOM::DocumentType::Text);
        document->getMainText() = Docs::textOf(_make());
        return {std::move(document), false};
    }

private:
    std::function<DOM::BlockVector()> _make;
};

// Adds the two services to a container that already exists, so a test calls it before preparing
// HTML or a picture. The function moves into the filter, which the container keeps, so whatever it
// captures by reference must still be alive at each import.
void registerHostServices(Hypodermic::Container& container, std::function<DOM::BlockVector()> html)
{
    Hypodermic::ContainerBuilder builder;
    builder.registerInstance<HTMLFilter::Filter>(std::make_shared<BlocksFilter>(std::move(html)));
    builder.registerInstance<FilterUtils::MediaStorage>(std::make_shared<VornTest::TestMediaStorage>());
    builder.addRegistrations(container);
}

// ---- Plain text into a table

struct PlainTextPolicies
{
    // The order of these members matters, because members are built in the order they are
    // declared. The engine takes the address of the workbook, and the last two policies are built
    // from the format handler and the engine, so each has to stand below what it uses.
    Adapter::FormatHandler formatHandler;
    DOM::Document workbook{DOM::DocumentType::Workbook};
    Formulas::FormulaEngine engine{&workbook};
    DOM::SharedObjectFactory factory;
    PasteFormattedBlocksPolicy formatted;
    PasteVerbatimBlocksPolicy verbatim{formatHandler, engine};
    PasteValueBlocksPolicy value{formatHandler, engine};

    // Formulas found on the way go into the caller's map under the raw pointer of the returned
    // table. The map owns no table, so its keys mean something only while the caller keeps the
    // result.
    std::unique_ptr<DOM::Table> read(std::string const& text, PasteTableBlocksPolicy const& policy,
                                     Content::TablePtrToFormulaDatasetMap& formulas) const
    {
        return makeTableFromPlainText(text, policy, factory, formulas);
    }
    std::unique_ptr<DOM::Table> read(std::string const& text) const
    {
        // For tests that look at cells alone: the map is local and its contents are dropped on
        // return, which loses nothing as formatted text queues no formulas.
        Content::TablePtrToFormulaDatasetMap formulas;
        return read(text, formatted, formulas);
    }
};

// The longest line sets the width and shorter ones are filled with cells that have no block. In
// "x\n\ty\tz" the second line has the fields "", "y" and "z", so the first row becomes "x", "-",
// "-". In "a\t\t" the first tab ends "a", the second ends an empty field and nothing follows,
// which makes two columns, not three.
TEST(PlainTextTable, LinesBecomeRowsAndTabsCellsWithoutATrailingSeparatorAddingOne)
{
    struct Case
    {
        char const* text;
        Grid grid;
    };
    Case const cases[] = {
        {"1\t2\n3\t4", {{"1", "2"}, {"3", "4"}}},
        {"a\tb\n", {{"a", "b"}}},
        {"\tb", {{"-", "b"}}},
        {"a\r\nb", {{"a"}, {"b"}}},
        {"a\n\nb", {{"a"}, {"-"}, {"b"}}},
        // Only CR LF is one break; a lone CR, and LF CR, end lines of their own.
        {"a\rb", {{"a"}, {"b"}}},
        {"a\n\rb", {{"a"}, {"-"}, {"b"}}},
        {"a\r\n\r\nb\r\n", {{"a"}, {"-"}, {"b"}}},
        // Only the last separator adds nothing; the ones before it widen.
        {"a\t\t", {{"a", "-"}}},
        {"\n", {{"-"}}},
        {"\t", {{"-"}}},
        {"a\tb\tc\nd", {{"a", "b", "c"}, {"d", "-", "-"}}},
        {"x\n\ty\tz", {{"x", "-", "-"}, {"-", "y", "z"}}},
        // A field is whole code points: a tab byte never hides inside one.
        {"\xC3\xA9\t\xE2\x82\xAC\n\xF0\x9F\x98\x80", {{"\xC3\xA9", "\xE2\x82\xAC"}, {"\xF0\x9F\x98\x80", "-"}}},
        {"a b  \tc", {{"a b  ", "c"}}},
    };
    PlainTextPolicies const policies;
    for (Case const& c : cases)
    {
        auto const table = policies.read(c.text);
        EXPECT_EQ(gridOf(*table), c.grid) << c.text;
        // Made off the document: nothing was ever removed from it.
        EXPECT_EQ(table->getAllRowsCount().get(), table->getLiveRowsCount().get()) << c.text;
        // Equal counts show that the table was made at its final size, with no removed columns
        // hidden among the live ones.
        EXPECT_EQ(table->getAllColsCount().get(), table->getLiveColsCount().get()) << c.text;
    }
}

TEST(PlainTextTable, MalformedUTF8BecomesOneReplacementCharacterPerBadSequence)
{
    std::string const replacement = "\xEF\xBF\xBD";
    struct Case
    {
        std::string text;
        Grid grid;
    };
    // The number of replacements follows the broken sequences, not the bytes: E2 82 at the end is
    // one cut sequence and gives one, while FF FE gives two. When adding cases, note that a hex
    // escape swallows every hex digit after it, so the text that follows must not begin with 0 to
    // 9 or a to f unless the literal is split.
    Case const cases[] = {
        // A stray continuation byte, a lead without its continuation, a cut
        // sequence at the end, an overlong form and bytes that lead nothing.
        {"a\x80\tb", {{"a" + replacement, "b"}}},
        {"\xC3(\n\xE2\x82", {{replacement + "("}, {replacement}}},
        {"\xC0\xAF\t\xFF\xFE", {{replacement, replacement + replacement}}},
        // A tab or line end after a broken lead still separates.
        {"\xE2\t\xE2\n\xE2", {{replacement, replacement}, {replacement, "-"}}},
    };
    PlainTextPolicies const policies;
    for (Case const& c : cases)
    {
        // Declared outside the macro, because the assertion puts its statement in a scope of its
        // own and the table is needed after it.
        std::unique_ptr<DOM::Table> table;
        ASSERT_NO_THROW(table = policies.read(c.text)) << c.text;
        EXPECT_EQ(gridOf(*table), c.grid) << c.text;
    }
}

TEST(PlainTextTable, AFormulaIsQueuedAtItsCellAndItsParagraphStillEntersTheCell)
{
    PlainTextPolicies const policies;
    Content::TablePtrToFormulaDatasetMap formulas;
    auto const table = policies.read("x\t=1+2\n=A1\ty", policies.verbatim, formulas);
    EXPECT_EQ(gridOf(*table), (Grid{{"x", "=1+2"}, {"=A1", "y"}}));
    ASSERT_EQ(formulas.size(), 1u);
    // The key must be the very table that was returned; a paste looks the formulas up by that
    // address.
    ASSERT_EQ(formulas.count(table.get()), 1u);
    // The vector comparison fixes the order as well: cells are queued row by row, so (0, 1) comes
    // before (1, 0). The grid above shows that the source text also stays in the cell, with the
    // queue as an addition and not a replacement.
    EXPECT_EQ(formulas.at(table.get()), (std::vector<Content::FormulaData>{
                                            Content::FormulaData(CellIndex(0, 1), "=1+2"),
                                            Content::FormulaData(CellIndex(1, 0), "=A1")}));

    // Formatted text recognises nothing.
    Content::TablePtrToFormulaDatasetMap none;
    // The returned table is destroyed at the end of this statement. That is harmless here since
    // the map is expected to stay empty and so holds no key to it.
    policies.read("x\t=1+2", policies.formatted, none);
    EXPECT_TRUE(none.empty());
}

TEST(PlainTextTable, AValueTakesItsNumberFormatIntoTheCellStyle)
{
    PlainTextPolicies const policies;
    Content::TablePtrToFormulaDatasetMap formulas;
    // The value policy recognises "12%" and puts a field block in the cell instead of a paragraph,
    // so the block is checked by its type; gridOf would show it only as a marker. "plain" is no
    // number, and its cell keeps a style without a format.
    auto const table = policies.read("12%\tplain", policies.value, formulas);
    EXPECT_TRUE(formulas.empty());
    DOM::Cell const& percent = *table->getCell(0, 0);
    ASSERT_EQ(percent.getRawBlocks().size(), 1u);
    EXPECT_NE(cast<DOM::FieldBlock>(percent.getRawBlocks().front().get()), nullptr);
    EXPECT_NE(percent.getStyle().getCellFormat(), nullptr);
    EXPECT_EQ(table->getCell(0, 1)->getStyle().getCellFormat(), nullptr);
}

TEST(PlainTextTable, TheStandInsOfTheDecoder)
{
    // Four bytes, one for the letter and three for the euro sign. Offset 1 is the start of the
    // second character, offset 4 is the end and still a valid position, and offset 5 is the first
    // one that has to throw.
    std::string const text = "a\xE2\x82\xAC";
    EXPECT_EQ(*makeUTF8It(text, 1), U'\u20AC');
    EXPECT_TRUE(makeUTF8It(text, 4) == makeUTF8It(text, 4));
    try
    {
        makeUTF8It(text, 5);
        // Reached only when the call returns normally, so a missing exception fails the test
        // instead of passing unnoticed.
        ADD_FAILURE() << "no exception";
    }
    catch (std::out_of_range const& error)
    {
        EXPECT_STREQ(error.what(), "Invalid utf-8 iterator position");
    }
    EXPECT_TRUE(isEOL(U'\n'));
    EXPECT_TRUE(isEOL(U'\r'));
    EXPECT_FALSE(isEOL(U'\t'));
    EXPECT_FALSE(isEOL(U' '));
    EXPECT_EQ(replaceInvalidUTF8(text), text);
}

// ---- Preparation

std::unique_ptr<DOM::Table> textTable(unsigned long rows, unsigned long columns)
{
    // Each cell names its own position, so a lost or shifted row shows in the text. Two digits
    // stay unambiguous while rows and columns are below ten. A new identifier is generated on each
    // call, so two tables do not share one.
    return Docs::positionsTable(rows, columns, UUID::generate());
}

PasteDataImpl::Data& recordOf(std::unique_ptr<PasteData> const& data)
{
    // The cast to a reference throws if the preparation is of another class, but a null pointer
    // must be ruled out first, which is why callers assert on it. The record belongs to the
    // preparation and the reference is good only as long as that lives.
    return dynamic_cast<PasteDataImpl&>(*data).getData();
}

std::unique_ptr<DOM::Block> paragraphBlock(std::string text)
{
    return Docs::paragraphOf(Docs::runs(Docs::text(std::move(text))));
}

// A text document "before", a 4 x 4 table whose cell (r, c) holds "rc",
// "after", on a translator whose host lends a format handler.
struct TextRoad
{
    TextRoad()
        : road(TestDocuments::textDocument(
              Docs::blocks(paragraphBlock("before"), textTable(4, 4), paragraphBlock("after"))))
    {
        road.environment.iteratorFactory.setFormatHandler(std::make_shared<Adapter::FormatHandler>());
    }

    Manager& clipboard() { return road.translator->getClipboardManager(); }
    PasteManager& paste() { return clipboard().getPasteManager(); }
    // The table is block 1, after the paragraph "before". The iterator points into cell (0, 0)
    // whatever the range is: it only tells which table is meant, and the range alone chooses the
    // destination within it.
    RTE::CharIterator inTable() const { return road.at(A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)})); }

    std::unique_ptr<PasteData> prepare(TableRange const& range, MIMEData& data,
                                       PastePolicy policy = PastePolicy::Verbatim)
    {
        return paste().preparePastingInTableRange(inTable(), 0, range, data, policy);
    }
    std::unique_ptr<PasteData> prepare(TableRange const& range, Content content)
    {
        // This overload also wants a clipboard, so it gets one that offers nothing. Whatever is
        // prepared must then come from the content passed in, which is moved on and cannot be used
        // again by the caller.
        HostClipboard none;
        return paste().preparePastingInTableRange(inTable(), 0, range, std::move(content), none,
                                                  PastePolicy::Verbatim);
    }

    // Preparing changed nothing and left nothing to undo.
    void expectUntouched()
    {
        // The comparison is with the document as the fixture first built it, so a test that edits
        // the document itself must compare with a later copy instead.
        EXPECT_TRUE(*road.document == road.original);
        EXPECT_FALSE(road.translator->canUndo());
    }

    VornTest::TranslatorOnDocument road;
};

// The measured content and the selection in one value, so that a test compares all five results at
// once and a failure prints them as, for example, "5x2 into 4x4 too small".
struct Sizes
{
    std::size_t sourceRows;
    std::size_t sourceColumns;
    std::size_t destRows;
    std::size_t destColumns;
    bool tooSmall;
    friend bool operator==(Sizes const& a, Sizes const& b)
    {
        return a.sourceRows == b.sourceRows && a.sourceColumns == b.sourceColumns && a.destRows == b.destRows &&
               a.destColumns == b.destColumns && a.tooSmall == b.tooSmall;
    }
    friend std::ostream& operator<<(std::ostream& out, Sizes const& s)
    {
        return out << s.sourceRows << "x" << s.sourceColumns << " into " << s.destRows << "x" << s.destColumns
                   << (s.tooSmall ? " too small" : "");
    }
};

Sizes sizesOf(std::unique_ptr<PasteData> const& data)
{
    PasteDataImpl::Data const& record = recordOf(data);
    // The flag is kept in the record and also offered by the public interface. Checking here that
    // they agree covers each test that measures.
    EXPECT_EQ(record.isSelectionTooSmall, data->isSelectionTooSmall());
    return {record.sourceRowsCount.get(), record.sourceColumnsCount.get(), record.destRowsCount.get(),
            record.destColumnsCount.get(), record.isSelectionTooSmall};
}

TEST(PrepareTableRangePaste, PlainTextBecomesOneTableMeasuredAgainstTheSelection)
{
    struct Case
    {
        char const* text;
        TableRange range;
        Sizes sizes;
    };
    // A range is given as begin row, begin column, end row, end column, with the ends excluded:
    // (1, 0, 4, 2) is three rows by two columns. One side that does not fit is enough to be too
    // small, so 1x3 into 3x2 is, although its rows fit. A selection larger than the content, as in
    // the last case, is not.
    Case const cases[] = {
        {"1\t2\n3\t4", TableRange(0, 0, 2, 2), {2, 2, 2, 2, false}},
        {"a\nb\nc", TableRange(1, 1, 3, 3), {3, 1, 2, 2, true}},
        {"a\tb\tc", TableRange(1, 0, 4, 2), {1, 3, 3, 2, true}},
        {"a", TableRange(2, 3, 3, 4), {1, 1, 1, 1, false}},
        {"a\tb\n", TableRange(0, 0, 4, 4), {1, 2, 4, 4, false}},
    };
    for (Case const& c : cases)
    {
        // A new translator for each case, so the undo and document checks at the end of the loop
        // speak for that case alone.
        TextRoad text;
        HostClipboard host;
        host.plain = c.text;
        auto const data = text.prepare(c.range, host, PastePolicy::Formatted);
        ASSERT_NE(data, nullptr) << c.text;
        EXPECT_EQ(sizesOf(data), c.sizes) << c.text;
        PasteDataImpl::Data const& record = recordOf(data);
        ASSERT_EQ(record.blockInfos.size(), 1u);
        auto const* table = cast<DOM::Table>(&record.blockInfos[0].getBlock());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getLiveRowsCount().get(), c.sizes.sourceRows);
        EXPECT_EQ(record.topLeftCell.resolve(), A({F(5), L(1), F(13), T(c.range.getBeginRow(), c.range.getBeginColumn())}));
        // The record holds references, so helper and policy are compared by address: the paste
        // must use the shared plain text helper and the manager's own policy object, not equal
        // copies.
        EXPECT_EQ(&record.styleHelper, &TableStyleHelper::getPlainTextHelper());
        EXPECT_EQ(&record.policy, &text.paste().getPasteTableBlocksPolicy(PastePolicy::Formatted));
        EXPECT_EQ(host.plainTakes, 1);
        text.expectUntouched();
    }
}

TEST(PrepareTableRangePaste, PlainTextFormulasTravelWithTheTableTheyWereFoundIn)
{
    TextRoad text;
    HostClipboard host;
    host.plain = "=1+2\tx";
    auto const data = text.prepare(TableRange(0, 0, 1, 2), host, PastePolicy::Verbatim);
    ASSERT_NE(data, nullptr);
    PasteDataImpl::Data const& record = recordOf(data);
    auto const* table = cast<DOM::Table>(&record.blockInfos.at(0).getBlock());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(gridOf(*table), (Grid{{"=1+2", "x"}}));
    // The map is keyed by the address of the table, so the table may be handed over by moving its
    // owner but not by copying it; a copy would have another address and its formulas would no
    // longer be found.
    ASSERT_EQ(record.detectedFormulas.count(table), 1u);
    EXPECT_EQ(record.detectedFormulas.at(table),
              std::vector<Content::FormulaData>{Content::FormulaData(CellIndex(0, 0), "=1+2")});
    text.expectUntouched();
}

TEST(PrepareTableRangePaste, NothingToPasteGivesNoPreparation)
{
    TextRoad text;
    HostClipboard empty;
    EXPECT_EQ(text.prepare(TableRange(0, 0, 1, 1), empty), nullptr);
    HostClipboard emptyText;
    // Offered but empty, unlike the clipboard above that offers nothing. The text is taken once
    // and then yields no preparation rather than a table of one empty cell.
    emptyText.plain = "";
    EXPECT_EQ(text.prepare(TableRange(0, 0, 1, 1), emptyText), nullptr);
    EXPECT_EQ(emptyText.plainTakes, 1);
    // A content of nothing but tables without rows or columns.
    Content::Blocks blocks;
    blocks.push_back(std::make_unique<DOM::Table>());
    blocks.push_back(std::make_unique<DOM::Table>(0, 3));
    EXPECT_EQ(text.prepare(TableRange(0, 0, 1, 1), Content(std::move(blocks))), nullptr);
    text.expectUntouched();
}

TEST(PrepareTableRangePaste, TopLevelParagraphsAreARowEachAndTablesTheirRowsAndColumns)
{
    TextRoad text;
    Content::Blocks blocks;
    blocks.push_back(paragraphBlock("one"));
    blocks.push_back(textTable(3, 2));
    blocks.push_back(paragraphBlock("two"));
    blocks.push_back(std::make_unique<DOM::Table>(0, 0));
    auto const data = text.prepare(TableRange(0, 0, 4, 4), Content(std::move(blocks)));
    ASSERT_NE(data, nullptr);
    // Rows add up and columns take the widest block: 1 + 3 + 1 gives five rows, and the table's
    // two columns outweigh the one of a paragraph. Five rows do not fit in four, so the selection
    // is too small although the columns fit.
    EXPECT_EQ(sizesOf(data), (Sizes{5, 2, 4, 4, true}));
    PasteDataImpl::Data const& record = recordOf(data);
    // The empty table is dropped; the others keep their order.
    ASSERT_EQ(record.blockInfos.size(), 3u);
    EXPECT_NE(cast<DOM::Paragraph>(&record.blockInfos[0].getBlock()), nullptr);
    EXPECT_NE(cast<DOM::Table>(&record.blockInfos[1].getBlock()), nullptr);
    EXPECT_NE(cast<DOM::Paragraph>(&record.blockInfos[2].getBlock()), nullptr);
    EXPECT_EQ(&record.styleHelper, &TableStyleHelper::getRichTextHelper());
    text.expectUntouched();
}

TEST(PrepareTableRangePaste, BlocksWithoutAPlaceInCellsAreSkipped)
{
    TextRoad text;
    Content::Blocks blocks;
    blocks.push_back(std::make_unique<DOM::SectionTag>());
    blocks.push_back(paragraphBlock("kept"));
    blocks.push_back(std::make_unique<DOM::Shape>(Docs::textOf(Docs::blocks(paragraphBlock("in a shape")))));
    blocks.push_back(nullptr);
    auto const data = text.prepare(TableRange(0, 0, 1, 1), Content(std::move(blocks)));
    ASSERT_NE(data, nullptr);
    // Of the four entries only the paragraph is counted. The text inside the shape adds no row,
    // and a null entry is passed over like a block of an unsuitable kind. When nothing else is
    // left, as further down, the result is null.
    EXPECT_EQ(sizesOf(data), (Sizes{1, 1, 1, 1, false}));
    ASSERT_EQ(recordOf(data).blockInfos.size(), 1u);
    text.expectUntouched();

    Content::Blocks only;
    only.push_back(std::make_unique<DOM::SectionTag>());
    only.push_back(nullptr);
    EXPECT_EQ(text.prepare(TableRange(0, 0, 1, 1), Content(std::move(only))), nullptr);
}

// A 4 x 3 table whose second row and first column were removed: 3 x 2 live.
std::unique_ptr<DOM::Table> tableWithTombstones()
{
    auto table = textTable(4, 3);
    // An index range here is a start and a count, unlike the table ranges of the paste, which name
    // their ends: (1, 1) is one row from row 1, and (0, 1) one column from column 0.
    table->markRowsAsRemoved(DOM::Table::IndexRange(1, 1));
    table->markColumnsAsRemoved(DOM::Table::IndexRange(0, 1));
    return table;
}

TEST(PrepareTableRangePaste, ATableWithRemovedLinesIsMeasuredAndPlacedByTheLinesItShows)
{
    // Directly, and read back from a clipboard string, which keeps tombstones.
    Content::Blocks direct;
    direct.push_back(tableWithTombstones());
    Content::Blocks forString;
    forString.push_back(tableWithTombstones());
    boost::optional<Content> read = Content::fromString(Content(std::move(forString)).toString());
    ASSERT_TRUE(read);
    // Proves that the removed row survived the trip through the string. Without it the second
    // round of the loop could pass with a table that had nothing removed.
    ASSERT_EQ(cast<DOM::Table>(read->getBlocks().at(0).get())->getAllRowsCount().get(), 4u);

    std::vector<Content> contents;
    contents.push_back(Content(std::move(direct)));
    contents.push_back(std::move(*read));
    for (Content& content : contents)
    {
        TextRoad text;
        auto const data = text.prepare(TableRange(0, 0, 3, 2), std::move(content));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(sizesOf(data), (Sizes{3, 2, 3, 2, false}));
        auto const& table = castRef<DOM::Table>(recordOf(data).blockInfos.at(0).getBlock());
        // The prepared table carries no removed lines any more, so its full and live counts agree
        // and one index serves for both. The texts below show which lines went: row 1 and column
        // 0.
        EXPECT_EQ(table.getAllRowsCount().get(), 3u);
        EXPECT_EQ(table.getAllColsCount().get(), 2u);
        EXPECT_EQ(gridOf(table), (Grid{{"01", "02"}, {"21", "22"}, {"31", "32"}}));
        text.expectUntouched();
    }
}

TEST(PrepareTableRangePaste, TheEditorsOwnStringComesFirstAndGivesWayWhenItHasNothingToPaste)
{
    TextRoad text;
    Content::Blocks copied;
    copied.push_back(textTable(2, 3));
    HostClipboard host;
    host.internal = Content(std::move(copied)).toString();
    host.plain = "plain";
    auto data = text.prepare(TableRange(1, 1, 3, 4), host);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(sizesOf(data), (Sizes{2, 3, 2, 3, false}));
    EXPECT_EQ(&recordOf(data).styleHelper, &TableStyleHelper::getRichTextHelper());
    EXPECT_EQ(host.internalTakes, 1);
    // The internal string had something to paste, so the plain text was not even taken.
    EXPECT_EQ(host.plainTakes, 0);

    // A string of an incompatible build, one that cannot be read, an empty
    // one and one whose content is only a table of no rows: the HTML is
    // asked next, then the plain text.
    std::ostringstream other;
    Versioning::CoreVersion const& current = Versioning::CoreVersion::getCurrent();
    // Only the major number differs from the running version. One more is still different if the
    // cast wraps the largest value round to zero.
    Versioning::CoreVersion(static_cast<std::uint16_t>(current.getMajor() + 1), current.getMinor(),
                            current.getPatch(), current.getBuild(), current.getFormat())
        .save(other, 17);
    Content::Blocks noRows;
    noRows.push_back(std::make_unique<DOM::Table>(0, 2));
    // The first entry joins the foreign version to the tail of a good string, so it is turned down
    // for its version. The last one reads well and is turned down only because its table has no
    // rows.
    std::string const strings[] = {other.str() + host.internal->substr(30), "{not a clipboard string", "",
                                   Content(std::move(noRows)).toString()};
    for (std::string const& string : strings)
    {
        HostClipboard fallback;
        fallback.internal = string;
        fallback.plain = "a\tb";
        data = text.prepare(TableRange(0, 0, 1, 2), fallback);
        ASSERT_NE(data, nullptr) << string;
        EXPECT_EQ(sizesOf(data), (Sizes{1, 2, 1, 2, false})) << string;
        EXPECT_EQ(&recordOf(data).styleHelper, &TableStyleHelper::getPlainTextHelper());
        // A rejected string is still taken just once; the fallback does not go back to ask for it
        // again.
        EXPECT_EQ(fallback.internalTakes, 1);
        EXPECT_EQ(fallback.plainTakes, 1);
    }
    text.expectUntouched();
}

TEST(PrepareTableRangePaste, HTMLComesNextAndDecidesEvenWithNothingToPaste)
{
    TextRoad text;
    bool emptyTableOnly = false;
    // The flag is captured by reference and read on each import, so setting it later changes what
    // the same registered filter returns for the second clipboard.
    registerHostServices(*text.road.environment.containers.back(), [&emptyTableOnly] {
        if (emptyTableOnly)
            return Docs::blocks(std::make_unique<DOM::Table>(0, 0));
        return Docs::blocks(paragraphBlock("title"), textTable(2, 2));
    });
    Content::Blocks noRows;
    noRows.push_back(std::make_unique<DOM::Table>(0, 2));
    HostClipboard host;
    host.internal = Content(std::move(noRows)).toString();
    host.html = "<p>title</p><table>...</table>";
    host.plain = "plain";
    auto const data = text.prepare(TableRange(0, 0, 2, 2), host, PastePolicy::Values);
    ASSERT_NE(data, nullptr);
    // One row for the title and two for the table make three, by two columns, which is a row more
    // than the selection has.
    EXPECT_EQ(sizesOf(data), (Sizes{3, 2, 2, 2, true}));
    EXPECT_EQ(&recordOf(data).styleHelper, &TableStyleHelper::getRichTextHelper());
    // HTML has a policy lookup of its own, so the same paste option need not lead to the object
    // that plain text would get.
    EXPECT_EQ(&recordOf(data).policy, &text.paste().getPasteTableBlocksPolicyForHTMLContent(PastePolicy::Values));
    EXPECT_EQ(host.plainTakes, 0);

    // HTML that reads as nothing to paste ends the preparation there.
    emptyTableOnly = true;
    HostClipboard nothing;
    nothing.html = "<table></table>";
    nothing.plain = "plain";
    // This is where HTML differs from the internal string: an internal string with nothing to
    // paste lets the next source try, while HTML that was read settles the matter, and the plain
    // text on offer is not taken.
    EXPECT_EQ(text.prepare(TableRange(0, 0, 1, 1), nothing), nullptr);
    EXPECT_EQ(nothing.plainTakes, 0);
    text.expectUntouched();
}

TEST(PrepareTableRangePaste, APictureComesBeforePlainText)
{
    TextRoad text;
    // The host offers no HTML here, so the empty filter is only a filler; the registration is
    // needed for the media storage that comes with it.
    registerHostServices(*text.road.environment.containers.back(), [] { return DOM::BlockVector(); });
    HostClipboard host;
    host.picture = true;
    host.plain = "plain";
    auto const data = text.prepare(TableRange(1, 1, 2, 2), host);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(sizesOf(data), (Sizes{1, 1, 1, 1, false}));
    // An inline picture in a paragraph of its own.
    auto const& paragraph = castRef<DOM::Paragraph>(recordOf(data).blockInfos.at(0).getBlock());
    ASSERT_EQ(paragraph.getRuns().size(), 1u);
    EXPECT_NE(cast<DOM::DrawingRun>(paragraph.getRuns()[0].get()), nullptr);
    EXPECT_EQ(host.plainTakes, 0);
    text.expectUntouched();
}

TEST(PrepareTableRangePaste, AStringsVersionIsCheckedByItsHeaderAlone)
{
    TextRoad text;
    std::ostringstream current;
    // Writes the version header alone, which gives the tests below a valid header to put before
    // other text and also its length, used to cut the header off a whole string.
    Content::saveVersion(current);
    std::ostringstream other;
    Versioning::CoreVersion const& now = Versioning::CoreVersion::getCurrent();
    Versioning::CoreVersion(static_cast<std::uint16_t>(now.getMajor() + 1), now.getMinor(), now.getPatch(),
                            now.getBuild(), now.getFormat())
        .save(other, 17);
    Content::Blocks blocks;
    blocks.push_back(paragraphBlock("x"));
    std::string const whole = Content(std::move(blocks)).toString();
    PasteManager const& paste = text.paste();
    EXPECT_TRUE(paste.isContentWithValidVersion(whole));
    // Whatever follows the header is not read.
    EXPECT_TRUE(paste.isContentWithValidVersion(current.str() + "{not json"));
    EXPECT_FALSE(paste.isContentWithValidVersion(other.str() + whole.substr(current.str().size())));
    EXPECT_FALSE(paste.isContentWithValidVersion(""));
    EXPECT_FALSE(paste.isContentWithValidVersion("plain text"));
    // A header cut short does not count as valid. The reference views the temporary string
    // returned by str(), which lives until the end of this statement, so it must not be stored for
    // later use.
    EXPECT_FALSE(paste.isContentWithValidVersion(boost::string_ref(current.str()).substr(0, 10)));
    EXPECT_TRUE(text.clipboard().isContentWithValidVersion(whole));
}

// A workbook of one 6 x 5 sheet whose cell (r, c) holds "rc".
struct SheetRoad
{
    SheetRoad()
        : book([] {
            // Filled by push_back inside a lambda called on the spot, because an initializer list
            // would have to copy the unique pointers and they can only be moved.
            std::vector<std::unique_ptr<DOM::Table>> sheets;
            sheets.push_back(textTable(6, 5));
            return sheets;
        }())
    {
        book.environment.iteratorFactory.setFormatHandler(std::make_shared<Adapter::FormatHandler>());
    }

    RTE::CharIterator firstCell() const
    {
        // The path stops at cell (0, 0) of the first sheet, without the paragraph and run steps
        // that a position in a text document goes on with.
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *book.workbook.adapter, A({F(4), L(0), F(13), T(0, 0)}), book.environment.iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Worksheet);
    }
    Manager& clipboard() { return book.translator->getClipboardManager(); }
    std::unique_ptr<PasteData> prepare(TableRange const& range, MIMEData& data, PastePolicy policy)
    {
        // Goes through the clipboard manager and not the paste manager as the text fixture does,
        // so both entry points are exercised.
        return clipboard().preparePastingInTableRange(firstCell(), 0, range, data, policy);
    }

    void expectUntouched()
    {
        EXPECT_TRUE(*book.workbook.document == book.original);
        EXPECT_FALSE(book.translator->canUndo());
    }

    VornTest::TranslatorOnWorkbook book;
};

TEST(PrepareTableRangePasteInAWorkbook, PlainTextAndTheSheetsOwnCopyArePreparedWithoutAChange)
{
    SheetRoad sheet;
    HostClipboard plain;
    plain.plain = "1\t2\t3\n4\t5\t6\n";
    auto data = sheet.prepare(TableRange(2, 1, 6, 4), plain, PastePolicy::Values);
    ASSERT_NE(data, nullptr);
    // The line break at the end adds no third row, so two rows by three columns meet rows 2 to 5
    // and columns 1 to 3.
    EXPECT_EQ(sizesOf(data), (Sizes{2, 3, 4, 3, false}));
    EXPECT_EQ(recordOf(data).topLeftCell.resolve(), A({F(4), L(0), F(13), T(2, 1)}));
    EXPECT_EQ(gridOf(castRef<DOM::Table>(recordOf(data).blockInfos.at(0).getBlock())).size(), 2u);

    // What the copy returns is handed straight to the next preparation as its clipboard. The final
    // check on the sheet therefore covers the copying too.
    std::unique_ptr<MIMEData> copied = sheet.clipboard().copyTableRange(sheet.firstCell(), 0, TableRange(0, 0, 3, 2));
    ASSERT_NE(copied, nullptr);
    data = sheet.prepare(TableRange(4, 4, 5, 5), *copied, PastePolicy::Verbatim);
    ASSERT_NE(data, nullptr);
    // The whole copied block of three by two is kept for a selection of one cell; a selection that
    // is too small is reported, not used to trim the content.
    EXPECT_EQ(sizesOf(data), (Sizes{3, 2, 1, 1, true}));
    auto const& table = castRef<DOM::Table>(recordOf(data).blockInfos.at(0).getBlock());
    EXPECT_EQ(gridOf(table), (Grid{{"00", "01"}, {"10", "11"}, {"20", "21"}}));
    sheet.expectUntouched();
}

TEST(PrepareTableRangePasteInAWorkbook, HTMLAndAPictureArePreparedWithoutAChange)
{
    SheetRoad sheet;
    registerHostServices(*sheet.book.environment.containers.back(), [] {
        return Docs::blocks(textTable(1, 4), paragraphBlock("below"));
    });
    HostClipboard html;
    html.html = "<table>...</table>";
    auto data = sheet.prepare(TableRange(0, 0, 2, 4), html, PastePolicy::Verbatim);
    ASSERT_NE(data, nullptr);
    // The table gives one row of four columns and the paragraph below it one row more, which fills
    // the selection exactly.
    EXPECT_EQ(sizesOf(data), (Sizes{2, 4, 2, 4, false}));

    // A sheet takes a picture as a frame of its own: nothing for the cells.
    HostClipboard picture;
    picture.picture = true;
    data = sheet.prepare(TableRange(3, 2, 4, 3), picture, PastePolicy::Verbatim);
    // Not null although there are no blocks: a frame counts as something to paste. With a measured
    // size of 0x0 the selection cannot be too small.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(sizesOf(data), (Sizes{0, 0, 1, 1, false}));
    EXPECT_TRUE(recordOf(data).blockInfos.empty());
    EXPECT_EQ(recordOf(data).frames.size(), 1u);
    sheet.expectUntouched();
}

TEST(PrepareTableRangePaste, ASelectionMayBeginAtAPositionWithoutACellObject)
{
    // New rows and columns are made without cell objects.
    TextRoad text;
    // The cell is erased before the document is kept, since this edit is the test's own. The check
    // at the end then compares with that kept state and not with the original, which still has the
    // cell.
    castRef<DOM::Table>(*text.road.document->getMainText().getBlocks().at(1)).eraseCell(1, 2);
    text.road.keepDocumentBeforeAction();
    HostClipboard host;
    host.plain = "a\tb";
    auto const data = text.prepare(TableRange(1, 2, 3, 4), host);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(sizesOf(data), (Sizes{1, 2, 2, 2, false}));
    EXPECT_TRUE(*text.road.document == *text.road.before);
    EXPECT_FALSE(text.road.translator->canUndo());
}

TEST(PrepareTableRangePasteDeathTest, APositionWithoutATableCellIsTheHostsError)
{
    TextRoad text;
    HostClipboard host;
    host.plain = "a";
    // A position in the paragraph "before", which lies in no table, so the range has nothing to
    // refer to.
    RTE::CharIterator const outside = text.road.at(A({F(5), L(0), F(17), L(0), F(19), L(0)}));
    // The statement runs in a child process that has to die. The last argument is a pattern
    // searched for in its error output, so renaming the checked expression in the paste code means
    // changing it here as well.
    EXPECT_DEATH(text.paste().preparePastingInTableRange(outside, 0, TableRange(0, 0, 1, 1), host,
                                                         PastePolicy::Formatted),
                 "topLeftNodeIt.isLeafInTable()");
}
} // namespace
