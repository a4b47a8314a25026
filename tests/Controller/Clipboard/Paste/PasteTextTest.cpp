// Pasting into a character range through the translator on a local server, in
// a text document and in a workbook: which clipboard source wins, what each
// one leaves, tables kept or flattened, and every paste one action that undo
// takes back exactly and redo makes again.

#include "Controller/Clipboard/TestMediaStorage.h"
#include "Controller/Collaboration/AddressLiterals.h"
#include "Support/HostMIMEData.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_WorksheetIteratorImpl.h"
#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "HTMLFilter/Public/HF_Filter.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"
#include "Utils/Public/Cast/Cast.h"
#include "Versioning/Public/Ver_CoreVersion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::Clipboard::Content;
using Controller::Clipboard::PastePolicy;
using Native = DOM::NativeNodeAddress;
using NativeAddressPair = std::pair<Native, Native>;
using Texts = std::vector<std::string>;

// A byte offset within a run of a body paragraph. In "abcd", at(0, 0, 2) is the caret between "b"
// and "c".
Native at(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}

// Reaches only the first run of a cell's first paragraph. The table index counts body blocks, so
// the table of withTable() is 1, not 0.
Native inCell(unsigned long table, unsigned long row, unsigned long column, unsigned long byte)
{
    return A({F(5), L(table), F(13), T(row, column), F(5), L(0), F(17), L(0), F(19), L(byte)});
}

// The same cell address for the first sheet of a workbook, which hangs off a different root field
// than body text does.
Native inSheet(unsigned long row, unsigned long column, unsigned long byte)
{
    return A({F(4), L(0), F(13), T(row, column), F(5), L(0), F(17), L(0), F(19), L(byte)});
}

// Runs without text become markers in their place, so one string comparison also checks where a
// picture landed: "ab<pic>cd".
std::string textOfParagraph(DOM::Paragraph const& paragraph)
{
    std::string result;
    for (auto const& run : paragraph.getRuns())
    {
        if (auto const* asText = cast<DOM::TextRun>(run.get()))
            result += asText->getText();
        else if (cast<DOM::DrawingRun>(run.get()) != nullptr)
            result += "<pic>";
        else
            result += "<run>";
    }
    return result;
}

// A paragraph as its text, a table as its live size.
Texts textsOf(DOM::BlockVector const& blocks)
{
    Texts result;
    for (auto const& block : blocks)
    {
        if (auto const* paragraph = cast<DOM::Paragraph>(block.get()))
            result.push_back(textOfParagraph(*paragraph));
        else if (auto const* table = cast<DOM::Table>(block.get()))
            result.push_back("<table " + std::to_string(table->getLiveRowsCount().get()) + "x" +
                             std::to_string(table->getLiveColsCount().get()) + ">");
        else
            result.push_back("<block>");
    }
    return result;
}

// Records every import and reads any HTML as the document it was given.
class TestFilter final : public HTMLFilter::Filter
{
public:
    struct Call
    {
        std::string text;
        std::string sourceName;
        int options;
    };

    // The settings are ignored and the input is only recorded. Each call builds a new document
    // from makeBlocks, as the result takes ownership of it, and passes on the join flag as it
    // stands at that moment.
    HTMLFilter::ImportResult importDocument(Messages& messages, std::shared_ptr<InputStream> input,
                                            HTMLFilter::ImportSettings const&, std::string const& sourceName,
                                            int options) override
    {
        calls.push_back({input->getBuffer(), sourceName, options});
        messages.push_back({OperationReport::Severity::Info, "read"});
        auto document = std::make_unique<DOM::Document>(DOM::DocumentType::Text);
        document->getMainText() = DOMCollaboration::Utils::makeTextWithTombstones(makeBlocks());
        return {std::move(document), join};
    }

    std::vector<Call> calls;
    // Yields no blocks until a test replaces it, so HTML gives nothing to paste by default.
    std::function<DOM::BlockVector()> makeBlocks = [] { return DOM::BlockVector(); };
    bool join = true;
};

// A translator over a text document or a workbook, with a media storage and
// an HTML filter of the test's, and the selections a paste reports.
class PasteRoad
{
public:
    // The snapshot is taken from the member, since the parameter is already empty after the move.
    // It precedes any edit, so it is the state undo must restore.
    explicit PasteRoad(std::unique_ptr<DOM::Document> content)
        : document(std::move(content))
        , original(*document)
    {
        // The adapter shares the document rather than copying it, so a paste through the
        // translator shows up directly in the document member.
        if (document->getType() == DOM::DocumentType::Workbook)
            adapter = std::make_shared<DOMCollaboration::WorkbookDocumentAdapter>(document);
        else
            adapter = std::make_shared<DOMCollaboration::TextDocumentAdapter>(document);
        translator = environment.makeTranslator(adapter);
        Hypodermic::ContainerBuilder builder;
        builder.registerInstance<FilterUtils::MediaStorage>(storage);
        builder.registerInstance<HTMLFilter::Filter>(filter);
        builder.addRegistrations(*environment.containers.back());
    }

    // Resolves the address against the document as it is at the call, so positions for a paste are
    // made before that paste shifts the text.
    RTE::CharIterator position(Native const& address) const
    {
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *adapter, address, environment.iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    }
    RTE::CharRange range(Native const& begin, Native const& end) const
    {
        return RTE::CharRange(position(begin), position(end));
    }

    // Takes the whole route, in which the clipboard manager picks a source from the MIME data and
    // then pastes it.
    void paste(RTE::CharRange const& range, Controller::Clipboard::MIMEData& data,
               PastePolicy policy = PastePolicy::Formatted)
    {
        translator->getClipboardManager().paste(range, data, policy,
                                               makeCallableRef<void(NativeAddressPair&)>(_onSelection));
    }
    // Skips the choice of source: ready content goes straight to the paste manager, with an empty
    // MIME data object beside it. The content is moved in and cannot be used again.
    void paste(RTE::CharRange const& range, Content content, PastePolicy policy = PastePolicy::Formatted)
    {
        VornTest::HostMIMEData none;
        translator->getClipboardManager().getPasteManager().paste(
            range, std::move(content), none, policy, makeCallableRef<void(NativeAddressPair&)>(_onSelection));
    }

    Texts body() const { return textsOf(document->getMainText().getBlocks()); }
    // Meant for workbooks, whose first block is a table. On a text document starting with a
    // paragraph the reference cast throws std::bad_cast.
    DOM::Table& sheet() { return dynamic_cast<DOM::Table&>(*document->getMainText().getBlocks().at(0)); }
    Texts cellTexts(unsigned long row, unsigned long column)
    {
        DOM::Cell const* cell = sheet().getCell(row, column);
        return cell != nullptr ? textsOf(cell->getRawBlocks()) : Texts{"<none>"};
    }

    // The paste is one step: undo gives the document before it exactly,
    // leaving nothing more to undo; redo gives the pasted one.
    void expectOneExactStep()
    {
        // Copied before undo, because afterwards the pasted state exists nowhere else to compare
        // the redo with.
        DOM::Document const changed(*document);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(translator->undo());
        EXPECT_TRUE(*document == original) << "undo";
        // A second undoable action here would mean the paste had been split into several steps.
        EXPECT_FALSE(translator->canUndo());
        ASSERT_TRUE(translator->redo());
        EXPECT_TRUE(*document == changed) << "redo";
    }

    // Checks all three traces a paste can leave: a reported selection, an undo entry and a changed
    // document.
    void expectNothingDone() const
    {
        EXPECT_TRUE(selections.empty());
        EXPECT_FALSE(translator->canUndo());
        EXPECT_TRUE(*document == original);
    }

    // Has to stay ahead of the snapshot below, which is initialised from it; members are
    // initialised in declaration order.
    std::shared_ptr<DOM::Document> document;
    DOM::Document const original;
    std::shared_ptr<DOMCollaboration::DocumentAdapterWithNodeAdapter> adapter;
    // Declared before the translator so that it is destroyed after it.
    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<Controller::ActionTranslator> translator;
    std::shared_ptr<VornTest::TestMediaStorage> storage = std::make_shared<VornTest::TestMediaStorage>();
    std::shared_ptr<TestFilter> filter = std::make_shared<TestFilter>();
    // Gets one entry for each callback, so a size of 1 means that the selection was reported
    // exactly once.
    std::vector<NativeAddressPair> selections;

private:
    // Kept as a member so that the callable outlives every paste that refers to it. It captures
    // this, so a road must stay where it was built.
    std::function<void(NativeAddressPair&)> _onSelection = [this](NativeAddressPair& selection)
    { selections.push_back(selection); };
};

// [0] "abcd"  [1] "ef"
std::unique_ptr<DOM::Document> twoParagraphs()
{
    return textDocument(blocks(para(text("abcd")), para(text("ef"))));
}

// [0] "ab"  [1] a 2x2 table of "p" "q" / "r" "s"  [2] "end"
std::unique_ptr<DOM::Document> withTable()
{
    return textDocument(blocks(para(text("ab")),
                               table(2, 2, cell(0, 0, blocks(para(text("p")))), cell(0, 1, blocks(para(text("q")))),
                                     cell(1, 0, blocks(para(text("r")))), cell(1, 1, blocks(para(text("s"))))),
                               para(text("end"))));
}

// One sheet of 3 x 3: (0, 0) "pear", (1, 1) "fig"; the rest without cells.
std::unique_ptr<DOM::Document> smallWorkbook()
{
    auto sheet = std::make_unique<DOM::Table>(3, 3, UUID::generate());
    sheet->setCell(0, 0, VornTest::Documents::cellOf(blocks(para(text("pear")))));
    sheet->setCell(1, 1, VornTest::Documents::cellOf(blocks(para(text("fig")))));
    // Makes sure (2, 2) has no cell; the paste into a missing cell relies on that.
    sheet->eraseCell(2, 2);
    return workbook(blocks(std::move(sheet)));
}

// A clipboard string of the next major version, which this one cannot read.
std::string otherVersionString()
{
    Versioning::CoreVersion const& current = Versioning::CoreVersion::getCurrent();
    std::ostringstream stream;
    // Only the major number differs, so it alone must be enough for the string to be refused. The
    // cast is needed because adding 1 to a 16-bit value gives an int.
    Versioning::CoreVersion(static_cast<std::uint16_t>(current.getMajor() + 1), current.getMinor(),
                            current.getPatch(), current.getBuild(), current.getFormat())
        .save(stream, 17);
    return stream.str() + "{}";
}

// ---- plain text

TEST(PasteText, TwoLinesAtACaretSplitTheParagraphAndTheLastJoinsTheTextAfter)
{
    PasteRoad road(twoParagraphs());
    VornTest::HostMIMEData data;
    data.plain = "X\nY";
    // The caret cuts "abcd" into "ab" and "cd". "X" ends the first half, "Y" begins the second,
    // and "ef" is not touched.
    road.paste(road.range(at(0, 0, 2), at(0, 0, 2)), data);
    EXPECT_EQ(road.body(), (Texts{"abX", "Ycd", "ef"}));
    EXPECT_EQ(road.selections.size(), 1u);
    road.expectOneExactStep();
}

TEST(PasteText, PlainTextReplacesARangeAcrossParagraphs)
{
    struct Case
    {
        std::string text;
        Texts expected;
    };
    // The range runs from after "ab" to before "f", so "cd", the paragraph break and "e" go. The
    // first pasted line joins "ab" and the last joins "f"; those between stand alone. In the final
    // case "\r\n" counts as one break and the first line is empty, which leaves "ab" as it was.
    Case const cases[] = {
        {"Z", {"abZf"}},
        {"1\n2\n3", {"ab1", "2", "3f"}},
        // A final line end leaves an empty last line that joins the rest.
        {"Z\n", {"abZ", "f"}},
        {"\r\nQ", {"ab", "Qf"}},
    };
    for (Case const& c : cases)
    {
        // Each case starts from a new document, since the one before has been pasted into.
        PasteRoad road(twoParagraphs());
        VornTest::HostMIMEData data;
        data.plain = c.text;
        road.paste(road.range(at(0, 0, 2), at(1, 0, 1)), data);
        EXPECT_EQ(road.body(), c.expected) << c.text;
        road.expectOneExactStep();
    }
}

// ---- the choice of source

TEST(PasteText, InternalDataOfAnotherVersionGivesWayToHTMLReadOnce)
{
    PasteRoad road(twoParagraphs());
    road.filter->makeBlocks = [] { return blocks(para(text("html"))); };
    VornTest::HostMIMEData data;
    // All three sources are filled, so the result shows the order: unreadable internal data is
    // passed over, HTML is taken and the plain text is left unused.
    data.internal = otherVersionString();
    data.html = "<p>html</p>";
    data.plain = "plain";
    road.paste(road.range(at(1, 0, 0), at(1, 0, 0)), data);
    // One import for one paste: trying the internal data first must not cause the HTML to be read
    // twice.
    ASSERT_EQ(road.filter->calls.size(), 1u);
    EXPECT_EQ(road.filter->calls[0].text, "<p>html</p>");
    EXPECT_EQ(road.filter->calls[0].sourceName, "");
    EXPECT_EQ(road.filter->calls[0].options, 1);
    // The filter asks for a join, so its single paragraph runs on into the text after the caret,
    // giving "htmlef".
    EXPECT_EQ(road.body(), (Texts{"abcd", "htmlef"}));
    EXPECT_EQ(road.selections.size(), 1u);
    road.expectOneExactStep();
}

TEST(PasteText, EmptyOrGarbledInternalDataCountsAsAbsent)
{
    // The last string needs its explicit length. Built from the literal alone it would stop at the
    // leading zero byte and repeat the empty case.
    for (std::string const& internal : {std::string(), std::string("garbage"), std::string("\0\x01", 2)})
    {
        PasteRoad road(twoParagraphs());
        VornTest::HostMIMEData data;
        data.internal = internal;
        // The claim is set even with the empty string, so the paste has to go by the content and
        // not by the claim.
        data.claimsInternalData = true;
        data.plain = "P";
        road.paste(road.range(at(0, 0, 0), at(0, 0, 0)), data);
        EXPECT_EQ(road.body(), (Texts{"Pabcd", "ef"})) << internal;
        EXPECT_TRUE(road.filter->calls.empty());
    }
}

TEST(PasteText, NothingUsableOrABeginOnAFrameChangesNothing)
{
    {
        PasteRoad road(twoParagraphs());
        VornTest::HostMIMEData data;
        // The range is not empty on purpose: with nothing to paste, the selected text must not be
        // deleted either.
        road.paste(road.range(at(0, 0, 1), at(1, 0, 1)), data);
        road.expectNothingDone();
    }
    {
        // HTML that reads as no blocks, and no other source.
        PasteRoad road(twoParagraphs());
        road.filter->makeBlocks = [] { return DOM::BlockVector(); };
        VornTest::HostMIMEData data;
        data.html = "<p></p>";
        road.paste(road.range(at(0, 0, 1), at(0, 0, 1)), data);
        // Shows that the HTML was really tried, so the unchanged document follows from its empty
        // result and not from skipping it.
        EXPECT_EQ(road.filter->calls.size(), 1u);
        road.expectNothingDone();
    }
    {
        auto sheet = std::make_unique<DOM::Table>(2, 2, UUID::generate());
        // The frame is added while the sheet is still owned here; the pointer is empty once the
        // workbook has taken it.
        addFrames(*sheet, 1);
        PasteRoad road(workbook(blocks(std::move(sheet))));
        VornTest::HostMIMEData data;
        data.plain = "text";
        // Built directly from the frame's index, since the address helpers above only lead to text
        // inside runs.
        RTE::CharIterator const frame = road.environment.iteratorFactory.makeCharIterator<Adapter::WorksheetIteratorImpl>(
            *road.document, road.sheet(), std::uint64_t(0));
        road.paste(RTE::CharRange(frame), data);
        road.expectNothingDone();
    }
}

// ---- the editor's own clipboard

TEST(PasteText, ACopiedPassageLandsWithItsParagraphs)
{
    PasteRoad road(twoParagraphs());
    // Takes "bcd" from the first paragraph and "e" from the second. Copying must add no undo
    // entry, or the one-step check at the end would fail.
    auto copied = road.translator->getClipboardManager().copy(road.range(at(0, 0, 1), at(1, 0, 1)));
    ASSERT_NE(copied, nullptr);
    VornTest::HostMIMEData data(*copied);
    road.paste(road.range(at(1, 0, 2), at(1, 0, 2)), data);
    // The caret is at the end of "ef", so "bcd" joins it and the last piece, "e", has no following
    // text to join.
    EXPECT_EQ(road.body(), (Texts{"abcd", "efbcd", "e"}));
    EXPECT_EQ(road.selections.size(), 1u);
    road.expectOneExactStep();
}

TEST(PasteText, ACopiedTableStaysATableInTheBodyAndIsFlattenedInACell)
{
    PasteRoad source(withTable());
    // The copied passage is "b", the whole table and "e", so it has text on both sides of the
    // table.
    auto copied = source.translator->getClipboardManager().copy(source.range(at(0, 0, 1), at(2, 0, 1)));
    ASSERT_NE(copied, nullptr);
    VornTest::HostMIMEData data(*copied);
    // The paste takes the data by non-const reference, so the string is kept here and put back
    // before the second paste.
    std::string const internal = data.internal;
    {
        PasteRoad road(twoParagraphs());
        road.paste(road.range(at(1, 0, 1), at(1, 0, 1)), data);
        // "b" joins the "e" before the caret and the copied "e" joins the "f" after it; the table
        // stands between them as a block.
        EXPECT_EQ(road.body(), (Texts{"abcd", "eb", "<table 2x2>", "ef"}));
        road.expectOneExactStep();
    }
    {
        PasteRoad road(withTable());
        data.internal = internal;
        road.paste(road.range(inCell(1, 1, 1, 0), inCell(1, 1, 1, 0)), data);
        DOM::Table const& table = dynamic_cast<DOM::Table const&>(*road.document->getMainText().getBlocks()[1]);
        // The cell's blocks follow row by row, p q r s, each as its own paragraph. The caret is
        // before "s", so nothing precedes "b", and the final "e" joins to give "es".
        EXPECT_EQ(textsOf(table.getCell(1, 1)->getRawBlocks()), (Texts{"b", "p", "q", "r", "s", "es"}));
        road.expectOneExactStep();
    }
}

TEST(PasteText, AKeptTableGrowsToItsMergesAndAFlattenedLastTableEndsTheJoin)
{
    // A function rather than a value, because each paste consumes its content by move and both
    // halves need the same.
    auto content = [] {
        auto pasted = std::make_unique<DOM::Table>(1, 2, UUID::generate());
        auto merged = VornTest::Documents::cellOf(blocks(para(text("m"))));
        // From (0, 1) the merge captures 2 more rows and 1 more column, reaching row 2 and column
        // 2. A table holding it needs 3 rows and 3 columns, though this one is made as 1 x 2.
        merged->setMergeProps(DOM::CellMergeProps(2, 1));
        pasted->setCell(0, 1, std::move(merged));
        // Leaves a gap on purpose, to show what a missing cell gives when the table is flattened.
        pasted->eraseCell(0, 0);
        return Content(blocks(para(text("x")), std::move(pasted)), UUID::generate(), true);
    };
    {
        PasteRoad road(twoParagraphs());
        road.paste(road.range(at(1, 0, 1), at(1, 0, 1)), content());
        // "x" joins "e", but "f" remains a paragraph of its own because the content ends with a
        // table.
        EXPECT_EQ(road.body(), (Texts{"abcd", "ex", "<table 3x3>", "f"}));
        road.expectOneExactStep();
    }
    {
        // In a workbook the table gives its cells' blocks, the missing one
        // an empty paragraph; ending with a table, nothing joins the text after.
        PasteRoad road(smallWorkbook());
        road.paste(road.range(inSheet(0, 0, 2), inSheet(0, 0, 2)), content());
        // "pear" is cut after "pe". "x" joins the first half, the gap gives "", the merged cell
        // gives "m", and "ar" is left alone.
        EXPECT_EQ(road.cellTexts(0, 0), (Texts{"pex", "", "m", "ar"}));
        road.expectOneExactStep();
    }
}

TEST(PasteText, AMergeNoTableCouldHoldIsCutToTheTable)
{
    // As a clipboard string may carry it: a merge of about a trillion rows.
    auto pasted = std::make_unique<DOM::Table>(2, 2, UUID::generate());
    auto merged = VornTest::Documents::cellOf(blocks(para(text("m"))));
    // Growing the table to fit, as happens with a small merge, would mean creating that many rows
    // here, so the merge has to give way instead.
    merged->setMergeProps(DOM::CellMergeProps(1ul << 40, 1));
    pasted->setCell(0, 0, std::move(merged));
    PasteRoad road(twoParagraphs());
    road.paste(road.range(at(1, 0, 1), at(1, 0, 1)), Content(blocks(std::move(pasted)), UUID::generate(), false));
    EXPECT_EQ(road.body(), (Texts{"abcd", "e", "<table 2x2>", "f"}));
    auto const& table = dynamic_cast<DOM::Table const&>(*road.document->getMainText().getBlocks()[2]);
    // In a 2 x 2 table a merge starting at (0, 0) has one more row to capture, so the huge count
    // drops to 1. The column count was 1 already and stays.
    EXPECT_EQ(table.getCell(0, 0)->getMergeProps().getCapturedRowsCount(), 1u);
    EXPECT_EQ(table.getCell(0, 0)->getMergeProps().getCapturedColsCount(), 1u);
    road.expectOneExactStep();
}

// ---- workbooks

TEST(PasteText, PlainTextGoesIntoACellAndMakesAMissingOne)
{
    {
        PasteRoad road(smallWorkbook());
        VornTest::HostMIMEData data;
        data.plain = "1\n2";
        // Replaces only the "i" of "fig": "1" joins "f", and "2" joins "g".
        road.paste(road.range(inSheet(1, 1, 1), inSheet(1, 1, 2)), data);
        EXPECT_EQ(road.cellTexts(1, 1), (Texts{"f1", "2g"}));
        EXPECT_EQ(road.selections.size(), 1u);
        road.expectOneExactStep();
    }
    {
        PasteRoad road(smallWorkbook());
        VornTest::HostMIMEData data;
        data.plain = "new";
        // Ends at the cell, since a missing cell has no paragraph or run to point into. The paste
        // must create the cell, and undo must take it away again for the exact comparison to hold.
        Native const missing = A({F(4), L(0), F(13), T(2, 2)});
        road.paste(road.range(missing, missing), data);
        EXPECT_EQ(road.cellTexts(2, 2), (Texts{"new"}));
        road.expectOneExactStep();
    }
}

// ---- pictures

TEST(PasteText, APictureBecomesAnInlineDrawingInTextAndNothingInAWorkbook)
{
    {
        PasteRoad road(twoParagraphs());
        VornTest::HostMIMEData data;
        data.setPicture("png", 40.f, 30.f);
        // Plain text is offered as well, so its absence from the result shows that the picture
        // comes first.
        data.plain = "alt";
        road.paste(road.range(at(0, 0, 2), at(0, 0, 2)), data);
        EXPECT_EQ(road.body(), (Texts{"ab<pic>cd", "ef"}));
        auto const& paragraph = dynamic_cast<DOM::Paragraph const&>(*road.document->getMainText().getBlocks()[0]);
        // The drawing splits the text run at the caret into "ab", picture and "cd", which puts it
        // at index 1.
        auto const* drawing = cast<DOM::DrawingRun>(paragraph.getRuns()[1].get());
        ASSERT_NE(drawing, nullptr);
        road.expectOneExactStep();
    }
    {
        // The picture gives a frame the text of a cell cannot take: the
        // paste changes nothing, and the plain text is not tried after it.
        PasteRoad road(smallWorkbook());
        VornTest::HostMIMEData data;
        data.setPicture("png", 40.f, 30.f);
        data.plain = "alt";
        road.paste(road.range(inSheet(0, 0, 1), inSheet(0, 0, 1)), data);
        road.expectNothingDone();
    }
}

// A bare block list has no document around it, so the picture can become neither an inline drawing
// nor a frame. Here the plain text is tried after all, unlike in the workbook case above.
TEST(PasteText, WithoutEitherKindOfPictureThePlainTextIsPasted)
{
    // The helper needs its full name: the variable being declared is also called text and hides it
    // within its own initialiser.
    auto text = std::make_shared<DOM::TextWithTombstones>(
        DOMCollaboration::Utils::makeTextWithTombstones(blocks(para(Vorn::TestDocuments::text("abcd")))));
    auto const adapter = std::make_shared<DOMCollaboration::BlocksAdapterWithNodeAdapter>(text);
    VornTest::TranslatorEnvironment environment;
    auto const translator = environment.makeTranslator(adapter);
    // Set up by hand because PasteRoad takes only whole documents. No HTML filter is registered,
    // as no HTML is offered.
    Hypodermic::ContainerBuilder builder;
    builder.registerInstance<FilterUtils::MediaStorage>(std::make_shared<VornTest::TestMediaStorage>());
    builder.addRegistrations(*environment.containers.back());
    VornTest::HostMIMEData data;
    data.setPicture("png", 40.f, 30.f);
    data.plain = "alt";
    RTE::CharIterator const position = Controller::ElementPathUtils::convertPathToCharacterInRun(
        *adapter, at(0, 0, 2), environment.iteratorFactory,
        Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    int calls = 0;
    std::function<void(NativeAddressPair&)> onSelection = [&calls](NativeAddressPair&) { ++calls; };
    translator->getClipboardManager().paste(RTE::CharRange(position), data, PastePolicy::Formatted,
                                            makeCallableRef<void(NativeAddressPair&)>(onSelection));
    // Read from the shared text itself, which the adapter edits in place: "ab", then "alt", then
    // "cd".
    EXPECT_EQ(textsOf(text->getBlocks()), (Texts{"abaltcd"}));
    EXPECT_EQ(calls, 1);
}

TEST(PasteText, FramesOfAnotherSessionJoinTheTextAfterTheRange)
{
    PasteRoad road(twoParagraphs());
    // The storage knows the same ID and URL that the content's media map carries below.
    road.storage->add("m1", "https://media/m1");
    // Filled by push_back because an initialiser list would have to copy the unique pointers.
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    frames.push_back(std::make_unique<DOM::Frame>(DOM::AbsoluteAnchor(), Size2D<float>(5.f, 5.f)));
    frames.back()->setMediaID("m1");
    // A newly generated session ID differs from the translator's own, which makes these frames
    // foreign to it.
    Content content(std::move(frames), UUID::generate());
    // The frame names its picture only by ID; this entry ties that ID to a URL.
    content.getMediaDataMap()["m1"] = Content::MediaData("https://media/m1", 0);
    road.paste(road.range(at(0, 0, 1), at(0, 0, 1)), std::move(content));
    // The frame turns into an inline drawing at the caret, and "bcd" follows it in the same
    // paragraph with no break added.
    EXPECT_EQ(road.body(), (Texts{"a<pic>bcd", "ef"}));
    road.expectOneExactStep();
}
} // namespace
