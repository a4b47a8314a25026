// A content rewritten for the document it is pasted into: pictures given
// media of this document (or dropped), frames kept, dropped or turned into
// inline pictures, breaks removed where the document has none, tables
// renamed and renumbered with their notes only where notes paste, and tables
// flattened into their cells' blocks.

#include "Controller/Clipboard/Paste/PasteTarget.h"

#include "Adapter/Public/Adp_ReverseMerger.h"
#include "Controller/Clipboard/Copy/Ctrl_PartialCopy.h"
#include "Controller/Clipboard/Ctrl_MIMEDataImpl.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardListTagsGenerator.h"
#include "DOM/Public/DOM_GraphicalObject.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Support/DocumentBuilders.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
using VornTest::PasteDocument;
using VornTest::PasteTarget;
using VornTest::Documents::blocks;
using VornTest::Documents::cellOf;
using VornTest::Documents::factory;
using VornTest::Documents::paragraphOf;
using VornTest::Documents::runs;
using VornTest::Documents::text;

// The default size of 100 x 50 is wider than high, so a test that scales it can tell the two sides
// apart.
std::unique_ptr<DOM::Run> drawing(std::string mediaID, Size2D<float> extent = {100, 50})
{
    return std::make_unique<DOM::DrawingRun>(std::move(mediaID), boost::make_optional(extent));
}

std::unique_ptr<DOM::Run> breakOf(DOM::BreakType type)
{
    return std::make_unique<DOM::BreakRun>(type);
}

// The medium is only named here. Whether it can be provided depends on the storage and on the
// content's media map, so the same helper makes frames that stay and frames that are dropped.
std::unique_ptr<DOM::Frame> pictureFrame(std::string mediaID, DOM::FrameAnchor anchor = DOM::AbsoluteAnchor())
{
    auto frame = std::make_unique<DOM::Frame>(std::move(anchor), Size2D<float>(10, 10));
    frame->setMediaID(std::move(mediaID));
    return frame;
}

// A frame without any medium: it has nothing to upload, and so it shows which rules depend on
// media and which on the frame.
std::unique_ptr<DOM::Frame> chartFrame()
{
    auto frame = std::make_unique<DOM::Frame>(DOM::AbsoluteAnchor(), Size2D<float>(10, 10));
    frame->setChartSpace(std::make_shared<DOM::ChartSpace const>());
    return frame;
}

Content::Frames framesOf(std::vector<std::unique_ptr<DOM::Frame>>& made)
{
    // Empties the caller's vector although it is passed without std::move; afterwards it holds no
    // frames to look at.
    return std::move(made);
}

// What the runs of a paragraph are, by kind and medium, for comparing.
std::vector<std::string> describe(DOM::Paragraph const& paragraph)
{
    // Each run becomes one string, so a dropped, changed or reordered run shows as a difference
    // between lists. A break carries its number: line is "break0", page "break1" and column
    // "break2".
    std::vector<std::string> result;
    for (auto const& run : paragraph.getRuns())
    {
        if (auto const* textRun = cast<DOM::TextRun>(run.get()))
            result.push_back(textRun->getText());
        else if (auto const* breakRun = cast<DOM::BreakRun>(run.get()))
            result.push_back("break" + std::to_string(static_cast<int>(breakRun->getType())));
        else if (auto const* drawingRun = cast<DOM::DrawingRun>(run.get()))
            result.push_back("picture:" + drawingRun->getMediaID());
        else
            result.push_back("other");
    }
    return result;
}

DOM::Paragraph const& paragraphAt(Content const& content, std::size_t index)
{
    // at() throws for an index past the end, so a missing block is reported and does not lead to
    // reading outside the vector.
    return castRef<DOM::Paragraph>(*content.getBlocks().at(index));
}

// The copy's media: "pic" (and "two") with bytes in the MIME data at 0 and 1.
struct Copied
{
    // The order given to setMediaIDs must agree with the positions in map(): "pic" is 0 and "two"
    // is 1. Swapping one alone would pair a medium with the other's bytes.
    Copied()
    {
        source->add("pic", "url:pic");
        source->add("two", "url:two");
        data.setMediaIDs({"pic", "two"});
    }

    Content::MediaDataMap map() const { return {{"pic", {"url:pic", 0}}, {"two", {"url:two", 1}}}; }

    // Declared before the MIME data, whose initialiser shares it. Both exist by the time the
    // constructor's body fills them.
    std::shared_ptr<VornTest::TestMediaStorage> source = std::make_shared<VornTest::TestMediaStorage>();
    MIMEDataImpl data{source};
};

// Everything one reformatting needs: the target document, the copied media and the document's
// lists, which stay empty. The tests build a content with content() or frames(), pass it to run()
// and then look at the same object, which is changed in place.
struct Reformat
{
    explicit Reformat(PasteDocument document = PasteDocument::Text, bool withStorage = true)
        : target(document, withStorage)
    {
    }

    // A content of another session, or of this one, with the copy's media.
    Content content(Content::Blocks blocks, bool thisSession = false)
    {
        // A newly generated identifier makes the content foreign, while the target's own makes it
        // look like a copy from this document. The media map is the same in both, so a different
        // outcome comes from the session alone.
        Content result(std::move(blocks), thisSession ? target.session() : UUID::generate(), false);
        result.getMediaDataMap() = copied.map();
        return result;
    }
    Content frames(Content::Frames frames, bool thisSession = false)
    {
        // The same choice of session for a content that starts with frames and has no blocks.
        Content result(std::move(frames), thisSession ? target.session() : UUID::generate());
        result.getMediaDataMap() = copied.map();
        return result;
    }

    void run(Content& content, PastePolicy policy = PastePolicy::Formatted, SizeOpt maxSize = boost::none,
             DOM::NumberingRef const* numbering = nullptr)
    {
        // The generator sees the lists of both the document and the content, and is made anew for
        // each run, so nothing carries over from one content to the next.
        ListTagsGenerator generator(documentLists, content.getLists());
        target.paste().clearAndRegenerateContentBlocks(content, copied.data,
                                                       target.paste().getPasteTableBlocksPolicy(policy), generator,
                                                       maxSize, numbering);
    }

    PasteTarget target;
    Copied copied;
    ListTagsGenerator::Lists documentLists;
};

TEST(PasteReformat, ContentOfThisSessionInATextDocumentStaysAsItWas)
{
    Reformat reformat;
    // The storage must know "pic" beforehand. Without this the run and the frame would not stay as
    // they were, even in content of this session.
    reformat.target.storage->add("pic", "url:pic");
    Content content = reformat.content(
        blocks(paragraphOf(runs(text("a"), breakOf(DOM::BreakType::Line), breakOf(DOM::BreakType::Page),
                                breakOf(DOM::BreakType::Column), drawing("pic")))),
        true);
    std::vector<std::unique_ptr<DOM::Frame>> made;
    made.push_back(pictureFrame("pic"));
    made.push_back(chartFrame());
    content.getFrames() = framesOf(made);
    // The blocks are owned by unique pointers, so a deep copy is needed; the frames below are
    // copied by value for the same reason. Otherwise the content would be compared with itself.
    Content::Blocks const before = deepCopyImpl(content.getBlocks());
    DOM::Frame const framesBefore[] = {*content.getFrames()[0], *content.getFrames()[1]};

    reformat.run(content);
    EXPECT_TRUE(ComparisonDetails::areVectorsDeeplyEqual(content.getBlocks(), before));
    ASSERT_EQ(content.getFrames().size(), 2u);
    EXPECT_EQ(*content.getFrames()[0], framesBefore[0]);
    EXPECT_EQ(*content.getFrames()[1], framesBefore[1]);
    // What the storage already knows is used as it is and not uploaded a second time.
    EXPECT_EQ(reformat.target.storage->uploads, 0);
}

// Anyone can write this session into a clipboard string: its pictures keep
// only media the storage knows.
TEST(PasteReformat, ContentClaimingThisSessionKeepsOnlyMediaTheStorageKnows)
{
    Reformat reformat;
    reformat.target.storage->add("known", "url:known");
    // Three cases in one paragraph: "known" is in the storage and stays, "forged" is neither there
    // nor in the media map and goes, and "pic" is missing from the storage but came with bytes, so
    // it is uploaded and gets a new identifier.
    Content content = reformat.content(
        blocks(paragraphOf(runs(drawing("known"), drawing("forged"), drawing("pic"), text("t")))), true);
    std::vector<std::unique_ptr<DOM::Frame>> made;
    made.push_back(pictureFrame("forged"));
    made.push_back(pictureFrame("known"));
    content.getFrames() = framesOf(made);

    reformat.run(content);
    EXPECT_EQ(describe(paragraphAt(content, 0)),
              (std::vector<std::string>{"picture:known", "picture:added1", "t"}));
    // The frame with the unknown medium is dropped, and the other stays a frame: in content of
    // this session frames are not turned into inline pictures.
    ASSERT_EQ(content.getFrames().size(), 1u);
    EXPECT_EQ(content.getFrames()[0]->getMediaID(), "known");

    // Without a storage no medium is known, and none can be uploaded.
    Reformat bare(PasteDocument::Text, false);
    // "pic" comes with its bytes here too, but there is nowhere to put them, so the run is dropped
    // and only the text remains.
    Content claimed = bare.content(blocks(paragraphOf(runs(drawing("pic"), text("t")))), true);
    bare.run(claimed);
    EXPECT_EQ(describe(paragraphAt(claimed, 0)), (std::vector<std::string>{"t"}));
}

TEST(PasteReformat, BreaksOfTypesOneAndTwoLeaveDocumentsWithoutBreaks)
{
    struct Case
    {
        PasteDocument document;
        bool thisSession;
        std::vector<std::string> runs;
    };
    // The names carry the break numbers, so lineOnly says that type 0 stays while 1 and 2 go.
    std::vector<std::string> const all{"a", "break0", "break1", "break2", "b"};
    std::vector<std::string> const lineOnly{"a", "break0", "b"};
    // The text document and the workbook are tried with both kinds of session. The result follows
    // the document alone, so content of this session gets no exception in a workbook.
    Case const cases[] = {
        {PasteDocument::Text, false, all},
        {PasteDocument::Text, true, all},
        {PasteDocument::Workbook, false, lineOnly},
        {PasteDocument::Workbook, true, lineOnly},
        {PasteDocument::BlockList, false, lineOnly},
    };
    for (Case const& c : cases)
    {
        Reformat reformat(c.document);
        Content content = reformat.content(
            blocks(paragraphOf(runs(text("a"), breakOf(DOM::BreakType::Line), breakOf(DOM::BreakType::Page),
                                    breakOf(DOM::BreakType::Column), text("b")))),
            c.thisSession);
        reformat.run(content);
        EXPECT_EQ(describe(paragraphAt(content, 0)), c.runs)
            << static_cast<int>(c.document) << " " << c.thisSession;
    }
}

TEST(PasteReformat, DrawingRunsOfAnotherSessionAreUploadedAndScaledOrDropped)
{
    Reformat reformat;
    // A drawing run that shows a chart and names no medium. It is dropped below, since there is
    // nothing to upload for it.
    auto chart = std::make_unique<DOM::DrawingRun>();
    chart->getFrame().setChartSpace(std::make_shared<DOM::ChartSpace const>());
    // Five runs of which three survive: "missing" has no bytes and the chart has no medium. "pic"
    // comes twice with different sizes, to show that the medium is shared and the size is not.
    Content content = reformat.content(blocks(
        paragraphOf(runs(drawing("pic", {100, 50}), drawing("two", {20, 10}), drawing("missing"), std::move(chart),
                         drawing("pic", {30, 60})))));
    reformat.run(content, PastePolicy::Formatted, Size2D<float>(50, 50));

    DOM::Paragraph const& paragraph = paragraphAt(content, 0);
    EXPECT_EQ(describe(paragraph), (std::vector<std::string>{"picture:added0", "picture:added1", "picture:added0"}));
    // Scaled by one factor to fit; what fits stays.
    auto const extentOf = [&](std::size_t index) {
        // The index counts the runs that are left, so 2 means the second "pic", which was the
        // fifth run before.
        return castRef<DOM::DrawingRun>(*paragraph.getRuns()[index]).getExtent();
    };
    // The smaller of the two ratios is used for both sides. 100 x 50 in 50 x 50 gives 0.5 and so
    // 50 x 25; 30 x 60 gives 50/60 and so 25 x 50. 20 x 10 already fits and is not enlarged.
    EXPECT_EQ(extentOf(0).value_or(Size2D<float>()), Size2D<float>(50, 25));
    EXPECT_EQ(extentOf(1).value_or(Size2D<float>()), Size2D<float>(20, 10));
    EXPECT_EQ(extentOf(2).value_or(Size2D<float>()), Size2D<float>(25, 50));
    // "pic" was met twice and uploaded once; both runs share the identifier.
    EXPECT_EQ(reformat.target.storage->uploads, 2);
    auto const dataOf = [&](std::size_t index) {
        return cast<DOM::Picture>(castRef<DOM::DrawingRun>(*paragraph.getRuns()[index]).getFrame().getGraphicalObject())
            ->getData();
    };
    // Both runs hold the same picture data as well, not only the same identifier.
    EXPECT_EQ(dataOf(0), dataOf(2));

    // A workbook has no inline pictures: drawing runs among other runs go.
    Reformat workbook(PasteDocument::Workbook);
    // The text beside the drawing run matters: a drawing run that is alone in the content takes
    // another path and becomes a frame, as a later test shows.
    Content sheet = workbook.content(blocks(paragraphOf(runs(text("x"), drawing("pic")))));
    workbook.run(sheet);
    EXPECT_EQ(describe(paragraphAt(sheet, 0)), (std::vector<std::string>{"x"}));
    // The run is dropped before its medium is looked at, so no upload is left behind that nothing
    // uses.
    EXPECT_EQ(workbook.target.storage->uploads, 0);
}

TEST(PasteReformat, FramesOfAnotherSessionBecomeInlinePicturesInRunningText)
{
    struct Case
    {
        char const* name;
        DOM::FrameAnchor anchor;
        DOM::TextAnchor expected;
    };
    // Expected for both cell anchors: square wrapping, with the offsets inside the first cell
    // carried over. The cell itself, (2, 3), has no meaning in running text and is lost.
    DOM::TextAnchor cellAnchor(DOM::AnchorWrapType::Square);
    cellAnchor.horizontalOffset = 12.5f;
    cellAnchor.verticalOffset = 7.0f;
    // An absolute or text anchor becomes plainly inline, so the position (3, 4) and the wrapping
    // behind text are not kept. For two cells the second corner with its offset (1, 1) plays no
    // part.
    Case const cases[] = {
        {"absolute", DOM::AbsoluteAnchor{Vec2f{3, 4}}, DOM::TextAnchor(DOM::AnchorWrapType::Inline)},
        {"text", DOM::TextAnchor(DOM::AnchorWrapType::BehindText), DOM::TextAnchor(DOM::AnchorWrapType::Inline)},
        {"one cell", DOM::OneCellAnchor{CellIndex(2, 3), Vec2f{12.5f, 7.0f}}, cellAnchor},
        {"two cells", DOM::TwoCellAnchor{CellIndex(2, 3), Vec2f{12.5f, 7.0f}, CellIndex(5, 5), Vec2f{1, 1}},
         cellAnchor},
    };
    for (Case const& c : cases)
    {
        Reformat reformat;
        std::vector<std::unique_ptr<DOM::Frame>> made;
        made.push_back(pictureFrame("pic", c.anchor));
        // The chart and the frame without bytes cannot become inline pictures. They must vanish
        // without leaving an empty run or a paragraph.
        made.push_back(chartFrame());
        made.push_back(pictureFrame("missing"));
        Content content = reformat.frames(framesOf(made));
        // A block that is already there shows where the pictures go: into a paragraph of their own
        // after the existing text.
        content.getBlocks() = blocks(paragraphOf(runs(text("before"))));
        reformat.run(content);

        EXPECT_TRUE(content.getFrames().empty()) << c.name;
        ASSERT_EQ(content.getBlocks().size(), 2u) << c.name;
        EXPECT_EQ(describe(paragraphAt(content, 1)), (std::vector<std::string>{"picture:added0"})) << c.name;
        auto const& run = castRef<DOM::DrawingRun>(*paragraphAt(content, 1).getRuns()[0]);
        EXPECT_TRUE(run.getFrame().getAnchor() == DOM::FrameAnchor(c.expected)) << c.name;
        EXPECT_EQ(run.getExtent().value_or(Size2D<float>()), Size2D<float>(10, 10)) << c.name;
    }

    // No picture whose media can be provided: no paragraph, and no frame.
    Reformat reformat;
    // With nothing to show, no paragraph may be added at all; an empty one would paste as a blank
    // line.
    std::vector<std::unique_ptr<DOM::Frame>> made;
    made.push_back(chartFrame());
    made.push_back(pictureFrame("missing"));
    Content content = reformat.frames(framesOf(made));
    reformat.run(content);
    EXPECT_TRUE(content.getFrames().empty());
    EXPECT_TRUE(content.getBlocks().empty());
}

TEST(PasteReformat, FramesOfAnotherSessionStayFramesInAWorkbookWhenTheirMediaCanBeProvided)
{
    Reformat reformat(PasteDocument::Workbook);
    // The frame that must go stands first, so the others move up by one. Identifiers are given in
    // the order of upload: "two" becomes "added0" and "pic" "added1", with the chart between them
    // untouched.
    std::vector<std::unique_ptr<DOM::Frame>> made;
    made.push_back(pictureFrame("missing"));
    made.push_back(pictureFrame("two", DOM::OneCellAnchor{CellIndex(1, 1), Vec2f{}}));
    made.push_back(chartFrame());
    made.push_back(pictureFrame("pic"));
    Content content = reformat.frames(framesOf(made));
    reformat.run(content);

    ASSERT_EQ(content.getFrames().size(), 3u);
    EXPECT_EQ(content.getFrames()[0]->getMediaID(), "added0");
    // Only the medium is rewritten. The anchor still names the cell it was copied from, since
    // giving the frame its place in the sheet is not part of this step.
    EXPECT_TRUE(content.getFrames()[0]->getAnchor() == DOM::FrameAnchor(DOM::OneCellAnchor{CellIndex(1, 1), Vec2f{}}));
    EXPECT_NE(content.getFrames()[1]->getChartSpace(), nullptr);
    EXPECT_EQ(content.getFrames()[2]->getMediaID(), "added1");

    // A document of neither kind of frame leaves them to the paste.
    Reformat blockList(PasteDocument::BlockList);
    std::vector<std::unique_ptr<DOM::Frame>> kept;
    // Even a medium that cannot be provided is left alone here: the frame stays with its old
    // identifier.
    kept.push_back(pictureFrame("missing"));
    Content other = blockList.frames(framesOf(kept));
    blockList.run(other);
    ASSERT_EQ(other.getFrames().size(), 1u);
    EXPECT_EQ(other.getFrames()[0]->getMediaID(), "missing");
}

TEST(PasteReformat, ALoneDrawingRunBecomesAFrameInAWorkbook)
{
    Reformat reformat(PasteDocument::Workbook);
    // The content is one paragraph with one drawing run and nothing else. This is the condition
    // for turning the run into a frame.
    Content content = reformat.content(blocks(paragraphOf(runs(drawing("pic", {40, 30})))));
    reformat.run(content);
    // The paragraph goes with the run that became a frame; otherwise the paste would bring a
    // picture and an empty paragraph.
    EXPECT_TRUE(content.getBlocks().empty());
    ASSERT_EQ(content.getFrames().size(), 1u);
    DOM::Frame const& frame = *content.getFrames()[0];
    EXPECT_EQ(frame.getMediaID(), "added0");
    // The frame keeps an inline text anchor, so it does not have a position on the sheet yet. Size
    // and medium are already final.
    EXPECT_TRUE(frame.getAnchor() == DOM::FrameAnchor(DOM::TextAnchor(DOM::AnchorWrapType::Inline)));
    EXPECT_EQ(frame.getExtent().value_or(Size2D<float>()), Size2D<float>(40, 30));

    // A picture whose media cannot be provided is dropped, frame and all.
    Reformat missing(PasteDocument::Workbook);
    Content lost = missing.content(blocks(paragraphOf(runs(drawing("missing")))));
    missing.run(lost);
    EXPECT_TRUE(lost.getBlocks().empty());
    EXPECT_TRUE(lost.getFrames().empty());

    // Anything beside the run keeps the paragraph a paragraph.
    Reformat two(PasteDocument::Workbook);
    // The second paragraph is enough to break the condition. The picture is then treated as any
    // drawing run in a workbook and dropped, which leaves the first paragraph in place but empty.
    Content paragraph = two.content(blocks(paragraphOf(runs(drawing("pic"))), paragraphOf(runs(text("x")))));
    two.run(paragraph);
    EXPECT_TRUE(paragraph.getFrames().empty());
    ASSERT_EQ(paragraph.getBlocks().size(), 2u);
    EXPECT_TRUE(paragraphAt(paragraph, 0).getRuns().empty());
}

// A table of one row and two columns whose first cell carries the note; a null identifier means no
// note. The second cell is left as made.
std::unique_ptr<DOM::Table> tableWithNote(std::string name, UUID const& uuid, UUID const& note)
{
    auto table = std::make_unique<DOM::Table>(1, 2, uuid);
    table->setName(std::move(name));
    DOM::CellStyle style;
    style.setNoteUUID(DOM::NoteUUID(note));
    auto cell = cellOf(blocks(paragraphOf(runs(text("noted")))));
    // Cells share their styles, so the style is completed first and then turned into a shared one
    // by the factory.
    cell->setSharedStyle(factory().create(style));
    table->setCell(0, 0, std::move(cell));
    return table;
}

TEST(PasteReformat, ATableIsRenamedAndRenumberedAfterItsVerbatimDataIsFound)
{
    Reformat reformat(PasteDocument::Workbook);
    UUID const old = UUID::generate();
    Content content = reformat.content(blocks(tableWithNote("Sheet1", old, UUID())));
    Content::VerbatimData verbatim;
    verbatim.formulas.emplace_back(CellIndex(0, 1), "=1+1");
    // The verbatim data is keyed by the table's identifier. Renumbering the table first would make
    // this entry impossible to find, so the policy has to run before the identifier changes.
    content.getVerbatimContent()[old] = verbatim;

    reformat.run(content, PastePolicy::Verbatim);
    auto const& table = castRef<DOM::Table>(*content.getBlocks()[0]);
    // The name is cleared, so the pasted table does not bring a second "Sheet1" into the document.
    EXPECT_EQ(table.getName(), "");
    EXPECT_NE(table.getUUID(), old);
    EXPECT_FALSE(table.getUUID().isNil());
    // The policy found the data under the old identifier and moved it to the new.
    EXPECT_EQ(content.getVerbatimContent().count(old), 0u);
    EXPECT_EQ(content.getVerbatimContent().count(table.getUUID()), 1u);
}

TEST(PasteReformat, ACellNoteStaysOnlyWhereNotesPasteAndTheNoteCameAlong)
{
    struct Case
    {
        PasteDocument document;
        PastePolicy policy;
        bool noteInContent;
        bool kept;
    };
    // The first row is the only one in which a note stays: a workbook, the verbatim policy and the
    // note itself in the content. Each later row takes away one of these conditions.
    Case const cases[] = {
        {PasteDocument::Workbook, PastePolicy::Verbatim, true, true},
        {PasteDocument::Workbook, PastePolicy::Verbatim, false, false},
        {PasteDocument::Workbook, PastePolicy::Formatted, true, false},
        {PasteDocument::Workbook, PastePolicy::Values, true, false},
        {PasteDocument::Text, PastePolicy::Verbatim, true, false},
    };
    for (Case const& c : cases)
    {
        Reformat reformat(c.document);
        UUID const note = UUID::generate();
        // The noted table sits in a cell of another, so the walk goes down too.
        auto outer = std::make_unique<DOM::Table>(1, 1, UUID::generate());
        outer->setCell(0, 0, cellOf(blocks(tableWithNote("inner", UUID::generate(), note))));
        // The same note is set in a top-level table and in a nested one, so one expected value
        // serves both.
        Content content = reformat.content(blocks(tableWithNote("outer", UUID::generate(), note), std::move(outer)));
        if (c.noteInContent)
            content.getNotes().insert(DOM::Note(note));
        reformat.run(content, c.policy);

        auto const& top = castRef<DOM::Table>(*content.getBlocks()[0]);
        auto const& nested = castRef<DOM::Table>(
            *castRef<DOM::Table>(*content.getBlocks()[1]).getCell(0, 0)->getRawBlocks()[0]);
        for (DOM::Table const* table : {&top, &nested})
        {
            // A note that does not stay is replaced by a null identifier, so no cell refers to a
            // note the document does not have.
            UUID const expected = c.kept ? note : UUID();
            EXPECT_EQ(table->getCell(0, 0)->getStyle().getNoteUUID().get(), expected)
                << static_cast<int>(c.document) << " " << static_cast<int>(c.policy) << " " << c.noteInContent;
        }
        // Renaming goes down to the nested table as well, in every case and not only where notes
        // stay.
        EXPECT_EQ(nested.getName(), "");
    }
}

TEST(PasteReformat, CellTextIsReformattedToo)
{
    Reformat reformat(PasteDocument::Workbook);
    auto table = std::make_unique<DOM::Table>(1, 1, UUID::generate());
    // The cell holds one run that may stay and two a workbook has no place for. The picture goes
    // although its bytes came along, because it is not alone in the content.
    table->setCell(0, 0,
                   cellOf(blocks(paragraphOf(runs(text("a"), breakOf(DOM::BreakType::Page), drawing("pic"))))));
    Content content = reformat.content(blocks(std::move(table)));
    reformat.run(content);
    auto const& cell = *castRef<DOM::Table>(*content.getBlocks()[0]).getCell(0, 0);
    // The paragraph itself remains in the cell with its text, so only runs were taken out.
    EXPECT_EQ(describe(castRef<DOM::Paragraph>(*cell.getRawBlocks()[0])), (std::vector<std::string>{"a"}));
}

TEST(PasteReformat, LeadingParagraphsJoinTheListAtThePastePositionOutsideCellsOnly)
{
    Reformat reformat;
    // Stands for the list at the paste position: some list, at its first level.
    DOM::NumberingRef const target(UUID::generate(), 0ul);
    auto table = std::make_unique<DOM::Table>(1, 1, UUID::generate());
    table->setCell(0, 0, cellOf(blocks(paragraphOf(runs(text("cell"))))));
    // The paragraph before the table is the one that may join; the one in the cell is found by the
    // same walk but must be left out.
    Content content = reformat.content(blocks(paragraphOf(runs(text("first"))), std::move(table)));
    reformat.run(content, PastePolicy::Formatted, boost::none, &target);

    auto const& first = paragraphAt(content, 0);
    // Asserted first, because the next line reads through this pointer.
    ASSERT_NE(first.getNumRef(), nullptr);
    EXPECT_TRUE(first.getNumRef()->getListTagUUID() == target.getListTagUUID());
    auto const& cell = *castRef<DOM::Table>(*content.getBlocks()[1]).getCell(0, 0);
    EXPECT_EQ(castRef<DOM::Paragraph>(*cell.getRawBlocks()[0]).getNumRef(), nullptr);
}

TEST(PasteReformat, SectionTagsFieldBlocksAndShapesGoInUnchanged)
{
    Reformat reformat(PasteDocument::Workbook);
    // None of these blocks has runs to rewrite, and none is a table, so the walk has to pass them
    // by even in a workbook, where the rules remove most.
    Content content = reformat.content(
        blocks(std::make_unique<DOM::SectionTag>(), std::make_unique<DOM::Shape>(), std::make_unique<DOM::FieldBlock>()));
    Content::Blocks const before = deepCopyImpl(content.getBlocks());
    reformat.run(content);
    EXPECT_TRUE(ComparisonDetails::areVectorsDeeplyEqual(content.getBlocks(), before));
}

// ---- Flattening

DOM::SharedStylePtr<DOM::CellStyle> cellStyleWith(bool bold, bool rightAligned)
{
    // Both properties differ between the two styles the test makes: bold and right against not
    // bold and centred. A paragraph that took its look from the wrong cell would differ in both.
    DOM::RunProps run;
    run.setBold(bold);
    DOM::ParaProps para;
    para.setAlignment(rightAligned ? DOM::ParagraphAlignment::Right : DOM::ParagraphAlignment::Center);
    DOM::CellStyle style;
    style.setRunProps(std::make_shared<DOM::RunProps const>(run));
    style.setParaProps(std::make_shared<DOM::ParaProps const>(para));
    return factory().create(style);
}

TEST(PasteReformat, FlatteningReplacesATableByItsCellsBlocksInRowOrder)
{
    Reformat reformat;
    auto table = std::make_unique<DOM::Table>(2, 2, UUID::generate());
    table->setCell(0, 0, cellOf(blocks(paragraphOf(runs(text("a"))))));
    // The cell is removed altogether, not only emptied, to see what flattening puts where there is
    // nothing.
    table->eraseCell(0, 1);
    table->setCell(1, 0, cellOf(blocks(paragraphOf(runs(text("c"))))));
    table->setCell(1, 1, cellOf(blocks(paragraphOf(runs(text("d"))), paragraphOf(runs(text("e"))))));
    DOM::BlockVector list = blocks(paragraphOf(runs(text("before"))), std::move(table));
    // No outer props are given, so the test is about the order and the number of the blocks alone.
    reformat.target.paste().flattenTables(list, nullptr, nullptr);

    std::vector<std::vector<std::string>> seen;
    for (auto const& block : list)
        seen.push_back(describe(castRef<DOM::Paragraph>(*block)));
    // The empty entry is the erased cell: it still yields one paragraph without runs, so the cells
    // after it keep their place in the order. A cell with two paragraphs yields both, one after
    // the other.
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"before"}, {"a"}, {}, {"c"}, {"d"}, {"e"}}));
}

TEST(PasteReformat, FlatteningGivesEachCellsBlocksTheirOwnTablesAndCellsLook)
{
    Reformat reformat;
    auto const& paste = reformat.target.paste();
    DOM::Styles const styles;
    // The styles are a named object declared first, so they are alive for as long as the merger
    // made from them is used.
    Adapter::ReverseMerger<DOM::Styles> const merger(styles, reformat.target.translator->getAdapter()->getSharedObjectFactory());
    auto const outerStyle = cellStyleWith(true, true);
    auto const innerStyle = cellStyleWith(false, false);

    auto inner = std::make_unique<DOM::Table>(1, 1, UUID::generate());
    inner->setCell(0, 0, cellOf(blocks(paragraphOf(runs(text("inner"))))));
    // The style has to be set while the inner table can still be reached; the next lines move it
    // into the outer cell.
    inner->getCell(0, 0)->setSharedStyle(innerStyle);
    auto outer = std::make_unique<DOM::Table>(1, 1, UUID::generate());
    outer->setCell(0, 0, cellOf(blocks(paragraphOf(runs(text("outer"))), std::move(inner))));
    outer->getCell(0, 0)->setSharedStyle(outerStyle);
    DOM::BlockVector list = blocks(paragraphOf(runs(text("top"))), std::move(outer));

    DOM::RunProps topRun;
    topRun.setItalic(true);
    auto const topRunProps = std::make_shared<DOM::RunProps const>(topRun);
    // The italic props are for the top level only. Inside a table the props of the cell take over,
    // which the checks below compare level by level.
    paste.flattenTables(list, nullptr, topRunProps, merger);
    // Both tables are gone and three paragraphs are left, one from each level, in the order in
    // which they stood.
    ASSERT_EQ(list.size(), 3u);

    // Each paragraph looks as folding in the props of its own level makes it.
    auto const expected = [&](std::string const& text, std::shared_ptr<DOM::ParaProps const> const& para,
                              std::shared_ptr<DOM::RunProps const> const& run) {
        // The expected paragraph is made from plain text and run through the same folding step
        // with the same merger, so the test pins down which props are used and not how they are
        // merged.
        DOM::Paragraph paragraph(runs(VornTest::Documents::text(text)));
        applyOuterParaAndRunPropsToCellBlock(paragraph, para, run, merger);
        return paragraph;
    };
    EXPECT_EQ(castRef<DOM::Paragraph>(*list[0]), expected("top", nullptr, topRunProps));
    EXPECT_EQ(castRef<DOM::Paragraph>(*list[1]),
              expected("outer", outerStyle->get().getParaProps(), outerStyle->get().getRunProps()));
    EXPECT_EQ(castRef<DOM::Paragraph>(*list[2]),
              expected("inner", innerStyle->get().getParaProps(), innerStyle->get().getRunProps()));
    // Guards the check before it: if the outer and inner props gave the same look, the inner
    // paragraph would match even when it had been given the outer cell's props.
    EXPECT_NE(castRef<DOM::Paragraph>(*list[2]), expected("inner", outerStyle->get().getParaProps(),
                                                          outerStyle->get().getRunProps()));
}
} // namespace
