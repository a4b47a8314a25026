// The clipboard content of a character range: which blocks, runs and bytes
// a copy takes, whether its last paragraph joins on paste, and that it is a
// copy the document does not share; copying and cutting text and frames
// through the translator on a local server, with exact undo and redo.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/Clipboard/TestMediaStorage.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "FilterUtils/Public/FU_MediaStorage.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;

// Builds the path paragraph, run, byte, each step a field number followed by an index. In the
// document below, at(0, 1, 3) is the position between "e" and "f" of "cdefgh". As the end of a
// range it leaves "f" out.
Native at(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}

// A block as its runs' texts, a table as "<table>".
std::vector<std::string> shapeOf(DOM::BlockVector const& blocks)
{
    // The bar after each run keeps run boundaries visible: runs "ab" and "cdefgh" give
    // "ab|cdefgh|", which differs from one run with the same text. An empty paragraph gives an
    // empty string.
    std::vector<std::string> result;
    for (auto const& block : blocks)
    {
        // Whatever is not a paragraph is written as "<table>", so the helper suits documents whose
        // other blocks are tables. The runs below are cast without a check, so they have to be
        // text runs.
        auto const* paragraph = cast<DOM::Paragraph>(block.get());
        if (paragraph == nullptr)
        {
            result.push_back("<table>");
            continue;
        }
        std::string line;
        for (auto const& run : paragraph->getRuns())
            line += castRef<DOM::TextRun>(*run).getText() + "|";
        result.push_back(line);
    }
    return result;
}

// [0] "ab" "cdefgh"  [1] a 1x1 table  [2] "ij"
std::unique_ptr<DOM::Document> document()
{
    // The tests address these blocks by position: paragraphs 0 and 2 with the table between them.
    // A block added in front would shift each path that uses them.
    return textDocument(blocks(para(text("ab"), text("cdefgh")), table(1, 1, cell(0, 0, blocks(para(text("x"))))),
                               para(text("ij"))));
}

TEST(ClipboardContentOfARange, CopiesTheCoveredPartsAndTellsWhetherTheLastParagraphJoins)
{
    struct Case
    {
        char const* name;
        Native begin;
        Native end;
        std::vector<std::string> blocks;
        bool join;
        char const* plainText;
    };
    // Ends are exclusive, so the first case takes "b" from "ab" and "cde" from "cdefgh". A path
    // that stops at a run index one past the last run, such as run 2 of the first paragraph,
    // stands for the end of that paragraph, and the copy then reaches to the end of the text.
    Case const cases[] = {
        {"inside one paragraph", at(0, 0, 1), at(0, 1, 3), {"b|cde|"}, true, "bcde"},
        {"to a paragraph's mark", at(0, 1, 2), A({F(5), L(0), F(17), L(2)}), {"efgh|"}, true, "efgh"},
        {"over a table", at(0, 0, 0), at(2, 0, 1), {"ab|cdefgh|", "<table>", "i|"}, true, "abcdefgh\nx\ni"},
        {"up to the next paragraph", at(2, 0, 1), A({F(5), L(2), F(17), L(1)}), {"j|"}, true, "j"},
    };
    for (auto const& c : cases)
    {
        VornTest::TranslatorOnDocument road(document());
        auto content = road.translator->getClipboardManager().getContent(RTE::CharRange(road.at(c.begin), road.at(c.end)));
        // The checks below dereference the content, so a missing one has to end the test here and
        // not merely be counted.
        ASSERT_TRUE(content) << c.name;
        EXPECT_EQ(shapeOf(content->getBlocks()), c.blocks) << c.name;
        EXPECT_EQ(content->shouldJoinLastParaOnPaste(), c.join) << c.name;
        EXPECT_EQ(content->getEditingSessionID(), road.translator->getEditingSessionID()) << c.name;
        // Runs follow each other without a separator while blocks are parted by a newline. The
        // range over the table therefore gives "abcdefgh", the cell's "x" and "i" on three lines,
        // with no newline at the end.
        EXPECT_EQ(content->toPlainText(), c.plainText) << c.name;
    }
}

// A field the copy meets only inside a block it copies whole still gets its
// value, so the plain text has one for every field it walks over.
TEST(ClipboardContentOfARange, FieldsInsideACopiedShapeHaveTheirValues)
{
    DOM::RunVector inShape;
    inShape.push_back(text("page "));
    inShape.push_back(std::make_unique<DOM::FieldRun>());
    // The shape stands between the two paragraphs, so a range from the first to the last covers it
    // without either end lying inside. The fields in it are then reached only as part of a block
    // copied whole.
    auto doc = textDocument(blocks(para(text("ab")), shape(blocks(VornTest::Documents::paragraphOf(std::move(inShape)),
                                                                  number(4))),
                                   para(text("cd"))));
    VornTest::TranslatorOnDocument road(std::move(doc));
    auto content = road.translator->getClipboardManager().getContent(
        RTE::CharRange(road.at(at(0, 0, 1)), road.at(at(2, 0, 1))));
    ASSERT_TRUE(content);
    // The shape counts as one block beside the two partly copied paragraphs.
    ASSERT_EQ(content->getBlocks().size(), 3u);
    // No format handler knows the fields: their values are empty.
    EXPECT_EQ(content->toPlainText(), "b\npage \nc");
}

// Removals can leave a table with no live row: a copy over it leaves it out.
TEST(ClipboardContentOfARange, ATableWithoutLiveRowsIsLeftOut)
{
    // A table made with zero rows and two columns stands in for one whose rows were removed.
    auto doc = textDocument(blocks(para(text("ab")), std::make_unique<DOM::Table>(0, 2), para(text("cd"))));
    VornTest::TranslatorOnDocument road(std::move(doc));
    auto content = road.translator->getClipboardManager().getContent(
        RTE::CharRange(road.at(at(0, 0, 1)), road.at(at(2, 0, 1))));
    ASSERT_TRUE(content);
    EXPECT_EQ(shapeOf(content->getBlocks()), (std::vector<std::string>{"b|", "c|"}));
    // The plain text has a single newline between "b" and "c", so the dropped table leaves no
    // blank line behind.
    EXPECT_EQ(content->toPlainText(), "b\nc");
}

TEST(ClipboardContentOfARange, IsADeepCopyAndNoneForAnEmptyRange)
{
    VornTest::TranslatorOnDocument road(document());
    // A range made from one position begins and ends there, and the result is no content at all,
    // not content without blocks.
    EXPECT_FALSE(road.translator->getClipboardManager().getContent(RTE::CharRange(road.at(at(0, 0, 1)))));

    auto content = road.translator->getClipboardManager().getContent(RTE::CharRange(road.at(at(0, 0, 0)), road.at(at(2, 0, 1))));
    ASSERT_TRUE(content);
    // The copy is changed at two depths, a run's text in a paragraph and the text of a table cell.
    // If either were shared with the document, the comparison with the original at the end would
    // fail.
    castRef<DOM::TextRun>(*castRef<DOM::Paragraph>(*content->getBlocks()[0]).getRuns()[0]).setText("zz");
    castRef<DOM::Table>(*content->getBlocks()[1]).getCell(0, 0)->setTextWithTombstones(DOM::TextWithTombstones());
    EXPECT_TRUE(*road.document == road.original);
}

TEST(ClipboardContentOfARange, InsideACellTakesTheLookTheTableAndTheCellGive)
{
    auto doc = textDocument(blocks(para(text("ab")), table(1, 1, cell(0, 0, blocks(para(text("xyz")))))));
    DOM::RunProps bold;
    bold.setBold(true);
    DOM::CellStyle style;
    // Bold is set on the cell's style only. The run "xyz" has no style of its own, so bold on the
    // copied run can come from nowhere but the cell.
    style.setRunProps(std::make_shared<DOM::RunProps const>(bold));
    // The table has to be changed before the document is handed over below, so that the translator
    // starts with the styled cell.
    auto& sheet = castRef<DOM::Table>(*doc->getMainText().getBlocks().at(1));
    sheet.getCell(0, 0)->setSharedStyle(VornTest::Documents::factory().create(style));
    VornTest::TranslatorOnDocument road(std::move(doc));
    // The path goes through the table at block 1 into cell (0, 0), then on to the first paragraph
    // and run in that cell. Only the byte varies.
    auto const inCell = [](unsigned long byte) {
        return A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(byte)});
    };
    auto content = road.translator->getClipboardManager().getContent(RTE::CharRange(road.at(inCell(0)), road.at(inCell(2))));
    ASSERT_TRUE(content);
    // A range that stays inside one cell gives the paragraph alone, without the table around it.
    // That is why the cell's look has to be written onto the run, or it would be lost.
    ASSERT_EQ(shapeOf(content->getBlocks()), std::vector<std::string>{"xy|"});
    auto const& run = *castRef<DOM::Paragraph>(*content->getBlocks()[0]).getRuns()[0];
    // The pointer is checked first because the next line compares the properties it points to.
    ASSERT_NE(derefSharedStyle(run.getSharedStyle()).getRunProps(), nullptr);
    EXPECT_EQ(*derefSharedStyle(run.getSharedStyle()).getRunProps(), bold);

    // Outside the cell nothing is added.
    auto outside = road.translator->getClipboardManager().getContent(RTE::CharRange(road.at(at(0, 0, 0)), road.at(at(0, 0, 1))));
    ASSERT_TRUE(outside);
    // A null style shows that the run was left as it was, not given an empty style object.
    EXPECT_EQ(castRef<DOM::Paragraph>(*outside->getBlocks()[0]).getRuns()[0]->getSharedStyle(), nullptr);
}

// ---- Copy and cut through the translator

void registerStorage(Hypodermic::Container& container, std::map<std::string, std::string> urls)
{
    // Adds a storage to a container that is already in use, so a test can copy once without media
    // and once with it on the same translator. Each map entry gives a media identifier and its
    // address.
    Hypodermic::ContainerBuilder builder;
    auto storage = std::make_shared<VornTest::TestMediaStorage>();
    for (auto const& entry : urls)
        storage->add(entry.first, entry.second);
    // The storage is registered under its interface type, because a lookup by that interface would
    // not find it under the test class.
    builder.registerInstance<FilterUtils::MediaStorage>(std::move(storage));
    builder.addRegistrations(container);
}

using NativeAddressPair = std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>;

// Records the selections a cut reports, so a test can check how many there were and where. The
// callback captures this object's address, so the recorder has to stay in place, neither copied
// nor moved, until the cut is done.
struct Selections
{
    std::vector<NativeAddressPair> seen;
    std::function<void(NativeAddressPair&)> callback = [this](NativeAddressPair& selection) {
        // The selection is stored by value, so the record does not depend on how long the caller
        // keeps its own.
        seen.push_back(selection);
    };
    auto ref() { return makeCallableRef<void(NativeAddressPair&)>(callback); }
};

// [0] "ab" picture "cd"  [1] "ef"
std::unique_ptr<DOM::Document> withPicture()
{
    DOM::RunVector runs;
    runs.push_back(text("ab"));
    // The picture is run 1, between the text runs 0 and 2. Its identifier "pic" is the key a test
    // registers with the storage to make its data available.
    runs.push_back(std::make_unique<DOM::DrawingRun>("pic", boost::none));
    runs.push_back(text("cd"));
    return textDocument(blocks(VornTest::Documents::paragraphOf(std::move(runs)), para(text("ef"))));
}

TEST(CopyAndCut, CopyCarriesTheContentAndTheMediaTheStorageKnows)
{
    VornTest::TranslatorOnDocument road(withPicture());
    auto& clipboard = road.translator->getClipboardManager();
    // An empty range gives null, so a caller has to check the result before using it.
    EXPECT_EQ(clipboard.copy(RTE::CharRange(road.at(at(0, 0, 1)))), nullptr);

    // The range starts after "a" and ends after "e" in the next paragraph, so the picture lies
    // wholly inside it.
    RTE::CharRange const range(road.at(at(0, 0, 1)), road.at(at(1, 0, 1)));
    // No storage yet: the content, no media.
    auto data = clipboard.copy(range);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasInternalData());
    EXPECT_EQ(data->getMediaDataCount(), 0u);

    // The storage is asked of the container on each copy.
    registerStorage(*road.environment.containers.back(), {{"pic", "https://media/pic"}});
    // The same range is copied again. The document and the translator are unchanged, so the one
    // media entry found now is due to the storage alone.
    data = clipboard.copy(range);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->getMediaDataCount(), 1u);
    ASSERT_NE(data->getMediaDataByIndex(0).data, nullptr);
    // Neither copy may leave a trace in the document.
    EXPECT_TRUE(*road.document == road.original);
}

TEST(CopyAndCut, ACutRemovesWhatItCopiedInOneUndoableStep)
{
    VornTest::TranslatorOnDocument road(withPicture());
    Selections selections;
    RTE::CharRange const range(road.at(at(0, 0, 1)), road.at(at(1, 0, 1)));
    auto data = road.translator->getClipboardManager().cut(range, selections.ref());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasInternalData());
    // The cut takes "b", the picture, "cd", the paragraph mark and "e". What remains of the two
    // paragraphs, "a" and "f", is joined into one that keeps both runs.
    EXPECT_EQ(road.body(), std::vector<std::string>{"a|f"});
    EXPECT_EQ(selections.seen.size(), 1u);
    // The text, the picture and the paragraph mark have to come back together, which is why undo
    // is compared with the whole document and not only with its text.
    road.expectExactUndoAndRedo();
}

TEST(CopyAndCut, ACutThatCopiesNothingRemovesNothing)
{
    VornTest::TranslatorOnDocument road(withPicture());
    Selections selections;
    // The range is empty, so the copy gives null and the cut has to stop before it removes
    // anything. The checks below show that no selection is reported and no empty step is left to
    // undo.
    EXPECT_EQ(road.translator->getClipboardManager().cut(RTE::CharRange(road.at(at(0, 0, 1))), selections.ref()),
              nullptr);
    EXPECT_TRUE(selections.seen.empty());
    EXPECT_FALSE(road.translator->canUndo());
    EXPECT_TRUE(*road.document == road.original);
}

// One sheet of 2 x 2 cells with pictures "m0" ... "m4".
std::vector<std::unique_ptr<DOM::Table>> sheetWithPictures(unsigned count)
{
    auto sheets = FactoryTest::sheets(1, 2, 2);
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    for (unsigned i = 0; i < count; ++i)
    {
        // Anchor and size are the same for each frame, so the media identifier is what tells them
        // apart in the tests.
        frames.push_back(std::make_unique<DOM::Frame>(DOM::TextAnchor(), Size2D<float>(10.f, 10.f)));
        frames.back()->setMediaID("m" + std::to_string(i));
    }
    // Frames are inserted through the helper that takes the list together with its tombstones, so
    // the two stay in step. The list is empty at first, so index 0 puts "m0" at the front and the
    // others after it in order.
    DOM::ListWithTombstones::insert(sheets[0]->getFrames(), sheets[0]->getFrameTombstones(),
                                    CollaborationUtils::IndexIncludingTombstones(0), std::move(frames));
    return sheets;
}

// Keeps a workbook with numbered pictures alive and names them in both directions: an index gives
// a position to build ranges from, and the frames still live give back their media identifiers.
struct FramesOnASheet
{
    explicit FramesOnASheet(unsigned count)
        : book(sheetWithPictures(count))
    {
    }

    RTE::CharIterator frame(unsigned long index) const
    {
        // The path names the first sheet and a frame on it, and the conversion is asked for a
        // worksheet position. Ranges over frames are built from two such positions.
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *book.workbook.adapter, A({F(4), L(0), F(9), L(index)}), book.environment.iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Worksheet);
    }

    std::vector<std::string> media() const
    {
        std::vector<std::string> result;
        // Only live frames are listed, so a frame that a cut turned into a tombstone no longer
        // appears.
        for (auto const& each :
             castRef<DOM::Table>(*book.workbook.document->getMainText().getBlocks().at(0)).getLiveFrames())
            result.push_back(each->getMediaID());
        return result;
    }

    VornTest::TranslatorOnWorkbook book;
};

// New rows and columns of a sheet are positions without a cell object; a
// range between a cell and such a position is one a user makes, and the
// copy of it gives nothing rather than stopping, the sheet unchanged.
TEST(CopyAndCut, BetweenACellAndAPositionWithoutACellObject)
{
    // With cells (0, 1) and (2, 2) erased, the first two pairs run from an existing cell to an
    // empty position and the third runs between two empty positions.
    for (auto const& ends : std::vector<std::pair<TableRange, TableRange>>{
             {TableRange(0, 0, 1, 1), TableRange(0, 1, 1, 2)},
             {TableRange(2, 0, 3, 1), TableRange(2, 2, 3, 3)},
             {TableRange(0, 1, 1, 2), TableRange(2, 2, 3, 3)}})
    {
        auto sheet = std::make_unique<DOM::Table>(3, 3, UUID::generate());
        // Erasing takes away the cell object but not its row or column, so the sheet keeps its
        // size of 3 x 3.
        sheet->eraseCell(0, 1);
        sheet->eraseCell(2, 2);
        std::vector<std::unique_ptr<DOM::Table>> sheets;
        sheets.push_back(std::move(sheet));
        VornTest::TranslatorOnWorkbook book(std::move(sheets));
        // A full copy taken before the clipboard is used, to compare with after it.
        DOM::Document const before(*book.workbook.document);
        // Only the upper left corner of the given range is used. The ranges are one cell in size
        // and serve as a way to write a position.
        auto const at = [&book](TableRange const& cell) {
            return Controller::ElementPathUtils::convertPathToCharacterInRun(
                *book.workbook.adapter, A({F(4), L(0), F(13), T(cell.getBeginRow(), cell.getBeginColumn())}),
                book.environment.iteratorFactory, Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
        };
        auto data = book.translator->getClipboardManager().copy(RTE::CharRange(at(ends.first), at(ends.second)));
        // Both outcomes pass: no data, or data that carries internal content. What the test holds
        // firm is that the call returns and the sheet stays equal to its copy.
        if (data)
        {
            EXPECT_TRUE(data->hasInternalData());
        }
        EXPECT_TRUE(*book.workbook.document == before);
    }
}

TEST(CopyAndCut, FramesFromTheFirstToTheEndAreCopiedWithTheirMedia)
{
    FramesOnASheet sheet(5);
    // The storage knows m1 and m3 but not m2, which also lies in the copied range. A picture
    // without data is passed over, which is why two entries are expected for three frames.
    registerStorage(*sheet.book.environment.containers.back(), {{"m1", "u1"}, {"m3", "u3"}});
    // The end is exclusive: positions 1 to 4 cover the frames m1, m2 and m3.
    auto data = sheet.book.translator->getClipboardManager().copy(RTE::CharRange(sheet.frame(1), sheet.frame(4)));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasInternalData());
    EXPECT_EQ(data->getMediaDataCount(), 2u);
    auto const bytes = data->getMediaDataByIndex(1).data;
    ASSERT_NE(bytes, nullptr);
    // Entries follow the order of the frames, so the second one is m3. The test storage gives the
    // identifier itself as the bytes, so the content shows which picture was asked for.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "m3");
}

TEST(CopyAndCut, ACutOfFramesRemovesThemAllAndSelectsByTheFrameRule)
{
    struct Case
    {
        unsigned long begin;
        unsigned long end;
        Native selected;
        std::vector<std::string> left;
    };
    // The end is exclusive, so 1 to 3 removes m1 and m2. The selection is expected at the index
    // where the range began. In the list of frames left, that index holds the frame that followed
    // the range: m3 at index 1 in the first case, m4 in the other two.
    Case const cases[] = {
        {1, 3, A({F(4), L(0), F(9), L(1)}), {"m0", "m3", "m4"}},
        {3, 4, A({F(4), L(0), F(9), L(3)}), {"m0", "m1", "m2", "m4"}},
        {2, 4, A({F(4), L(0), F(9), L(2)}), {"m0", "m1", "m4"}},
    };
    for (auto const& c : cases)
    {
        // A new sheet for each case, since the cut changes it and the indices have to count from
        // m0 again.
        FramesOnASheet sheet(5);
        Selections selections;
        auto data = sheet.book.translator->getClipboardManager().cut(
            RTE::CharRange(sheet.frame(c.begin), sheet.frame(c.end)), selections.ref());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(sheet.media(), c.left) << c.begin << ".." << c.end;
        ASSERT_EQ(selections.seen.size(), 1u);
        // Both ends of the selection are the same address, so one frame is named even when several
        // were cut.
        EXPECT_EQ(selections.seen[0], NativeAddressPair(c.selected, c.selected)) << c.begin << ".." << c.end;
        sheet.book.expectExactUndoAndRedo();
    }
}
} // namespace
