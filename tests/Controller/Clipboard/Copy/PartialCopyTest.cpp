// Cutting blocks, runs and tables out of a document for the clipboard, what
// the collector is told of, and the outer look of a cell folded into the
// copied paragraphs.

#include "Support/DocumentBuilders.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_ReverseMerger.h"
#include "Controller/Clipboard/Copy/Ctrl_PartialCopy.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using Controller::Clipboard::BlockPtrVector;
using Controller::Clipboard::EndOfAll;
using Controller::Clipboard::partiallyCopy;
namespace Docs = VornTest::Documents;

// Writes what partiallyCopy reports into one list, so a test can check the order across kinds of
// call, such as a paragraph before its picture, and not just that the calls happened.
struct RecordingCollector final : Controller::Clipboard::BlocksCollector
{
    void collectListInfo(DOM::Paragraph const& paragraph) override { seen.push_back("para:" + firstText(paragraph)); }
    void collectPictureInfo(DOM::DrawingRun const& run) override { seen.push_back("picture:" + run.getMediaID()); }
    void collectFieldValue(DOM::FieldBlock const&) override { seen.push_back("field block"); }
    void collectFieldValue(DOM::FieldRun const&) override { seen.push_back("field run"); }

    // Labels a paragraph by its first text run, passing over other kinds of run. Without a text
    // run the label is empty, so a paragraph holding just a field is logged as "para:".
    static std::string firstText(DOM::Paragraph const& paragraph)
    {
        for (auto const& run : paragraph.getRuns())
            if (auto const* text = cast<DOM::TextRun>(run.get()))
                return text->getText();
        return "";
    }

    // Shared by the four callbacks and never cleared, so a test that reads it needs a fresh
    // collector.
    std::vector<std::string> seen;
};

// A paragraph as its runs' texts ("<run>" for others), a table as
// "<table RxC>".
std::vector<std::string> shapeOf(BlockPtrVector const& copied)
{
    // One entry per copied block, which keeps a dropped block (no entry) apart from a paragraph
    // without runs (an empty entry).
    std::vector<std::string> result;
    for (auto const& block : copied)
    {
        if (auto const* table = cast<DOM::Table>(block.get()))
        {
            result.push_back("<table " + std::to_string(table->getLiveRowsCount().get()) + "x" +
                             std::to_string(table->getLiveColsCount().get()) + ">");
            continue;
        }
        // The pointer form of cast gives null for another type, so a block that is neither table
        // nor paragraph falls through to "<block>" instead of failing.
        auto const* paragraph = cast<DOM::Paragraph>(block.get());
        if (paragraph == nullptr)
        {
            result.push_back("<block>");
            continue;
        }
        // The bar follows a run even when its text is empty. "ab||" therefore means "ab" and then
        // an empty run, while "ab|" means one run alone.
        std::string line;
        for (auto const& run : paragraph->getRuns())
        {
            auto const* text = cast<DOM::TextRun>(run.get());
            line += (text != nullptr ? text->getText() : std::string("<run>")) + "|";
        }
        result.push_back(line);
    }
    return result;
}

// The cells' own blocks copied whole, a cell as "r,c" in the recorded order.
struct CellCopies
{
    // Stands in for the caller's way of copying a cell. The tests pass it through makeCallableRef
    // and read calls afterwards, so the object must be a named local that outlives the copy.
    BlockPtrVector operator()(DOM::CellInfo const& info, RowIndex row, ColumnIndex column)
    {
        // Recorded before the null check, so a position without a cell still shows up in calls
        // although it yields no blocks.
        calls.push_back(std::to_string(row.get()) + "," + std::to_string(column.get()));
        if (info.getCell() == nullptr)
            return {};
        return deepCopy(info.getCell()->getRawBlocks());
    }
    std::vector<std::string> calls;
};

// [0] "ab" "cd"  [1] section tag  [2] "ef" picture "gh"  [3] 2x2 table  [4] "ij"
DOM::BlockVector source()
{
    // Built by push_back because the runs are held by unique pointers, which an initializer list
    // could not move from.
    DOM::RunVector third;
    third.push_back(text("ef"));
    third.push_back(std::make_unique<DOM::DrawingRun>("media", boost::none));
    third.push_back(text("gh"));
    return blocks(para(text("ab"), text("cd")), sectionTag(), Docs::paragraphOf(std::move(third)),
                  table(2, 2, cell(0, 0, blocks(para(text("x")))), cell(1, 1, blocks(para(text("y"))))),
                  para(text("ij")));
}

// The first run and byte bounds apply to the first block taken, the end run and byte bounds to the
// last one; blocks between them are copied whole.
TEST(PartialCopy, TakesTheBoundsRunsAndBytesAndDropsSectionTags)
{
    struct Case
    {
        char const* name;
        // First bounds are inclusive and end bounds exclusive. endByte counts within the last run
        // taken, the one before endRun: runs 0 to 2 with bytes 1 and 1 turn "ab" "cd" into "b" and
        // "c".
        std::size_t firstBlock, endBlock, firstRun, endRun, firstByte, endByte;
        std::vector<std::string> shape;
    };
    // In the row over a section tag and a table, first run 1 and byte 1 cut block 0 to "d", while
    // end run 1 and byte 1 cut block 4 to "i". The blocks between keep all their runs, and the tag
    // leaves no entry.
    Case const cases[] = {
        {"one paragraph, cut at both ends", 0, 1, 0, 2, 1, 1, {"b|c|"}},
        {"one run", 0, 1, 1, 2, 0, 2, {"cd|"}},
        {"to the end of the run", 0, 1, 1, EndOfAll, 1, EndOfAll, {"d|"}},
        {"ending at a run's start keeps an empty piece", 0, 1, 0, 2, 0, 0, {"ab||"}},
        {"an unbounded last run cut at its end bound", 0, 1, 0, EndOfAll, 0, 1, {"ab|c|"}},
        {"no runs", 0, 1, 1, 1, 0, 0, {""}},
        {"no blocks", 2, 2, 0, EndOfAll, 0, EndOfAll, {}},
        {"over a section tag and a table", 0, 5, 1, 1, 1, 1, {"d|", "ef|<run>|gh|", "<table 2x2>", "i|"}},
        {"a section tag alone", 1, 2, 0, EndOfAll, 0, EndOfAll, {}},
        {"everything", 0, EndOfAll, 0, EndOfAll, 0, EndOfAll,
         {"ab|cd|", "ef|<run>|gh|", "<table 2x2>", "ij|"}},
    };
    // From here the local name hides the builder function blocks() for the rest of the test.
    DOM::BlockVector const blocks = source();
    for (auto const& c : cases)
    {
        RecordingCollector collector;
        CellCopies cells;
        BlockPtrVector const copied =
            partiallyCopy(makeReadonlyVector(blocks), c.firstBlock, c.endBlock, c.firstRun, c.endRun, c.firstByte,
                          c.endByte, collector,
                          makeCallableRef<BlockPtrVector(DOM::CellInfo const&, RowIndex, ColumnIndex)>(cells),
                          Docs::factory());
        EXPECT_EQ(shapeOf(copied), c.shape) << c.name;
    }
}

TEST(PartialCopy, TellsTheCollectorOfParagraphsBeforeTheirRunsAndCopiesTablesThroughTheCallback)
{
    // Not const, as two more blocks are appended: a paragraph holding a single field run at 5 and
    // a number block at 6.
    DOM::BlockVector blocks = source();
    DOM::RunVector withField;
    withField.push_back(std::make_unique<DOM::FieldRun>());
    blocks.push_back(Docs::paragraphOf(std::move(withField)));
    blocks.push_back(number(2.5));
    RecordingCollector collector;
    CellCopies cells;
    BlockPtrVector const copied = partiallyCopy(
        makeReadonlyVector(blocks), 0, EndOfAll, 0, EndOfAll, 0, EndOfAll, collector,
        makeCallableRef<BlockPtrVector(DOM::CellInfo const&, RowIndex, ColumnIndex)>(cells), Docs::factory());
    // The section tag and the table add nothing here. The paragraphs "x" and "y" inside the cells
    // are missing too, because cells go through the callback, which is not given the collector.
    EXPECT_EQ(collector.seen, (std::vector<std::string>{"para:ab", "para:ef", "picture:media", "para:ij", "para:",
                                                        "field run", "field block"}));
    // Every cell, relative to the table's first cell.
    EXPECT_EQ(cells.calls, (std::vector<std::string>{"0,0", "0,1", "1,0", "1,1"}));
    // The table is block 3 in the source but 2 in the copy, since the section tag before it was
    // dropped.
    auto const& table = castRef<DOM::Table>(*copied.at(2));
    EXPECT_EQ(*table.getCell(1, 1), *castRef<DOM::Table>(*blocks.at(3)).getCell(1, 1));
    // A cell for which the callback returned no blocks still exists in the copied table, with
    // nothing in it.
    EXPECT_TRUE(table.getCell(0, 1)->getRawBlocks().empty());
    EXPECT_EQ(shapeOf(copied), (std::vector<std::string>{"ab|cd|", "ef|<run>|gh|", "<table 2x2>", "ij|", "<run>|",
                                                         "<block>"}));
}

TEST(PartialCopy, ARectangleOfATableKeepsItsCellsRelativeToItsCorner)
{
    // "m" sits on the corner of the rectangle. "z" at 2,2 lies just outside it, because the end
    // column 2 is exclusive.
    auto const source = table(3, 3, cell(1, 1, blocks(para(text("m")))), cell(2, 2, blocks(para(text("z")))));
    CellCopies cells;
    DOM::Table const copy = partiallyCopy(
        *source, RowIndex(1), ColumnIndex(1), RowIndex(3), ColumnIndex(2),
        makeCallableRef<BlockPtrVector(DOM::CellInfo const&, RowIndex, ColumnIndex)>(cells));
    // Rows 1 to 3 and columns 1 to 2, ends exclusive, give 3 - 1 = 2 rows and 2 - 1 = 1 column.
    EXPECT_EQ(copy.getLiveRowsCount().get(), 2u);
    EXPECT_EQ(copy.getLiveColsCount().get(), 1u);
    // The callback gets positions counted from the corner, so source cells 1,1 and 2,1 arrive as
    // 0,0 and 1,0.
    EXPECT_EQ(cells.calls, (std::vector<std::string>{"0,0", "1,0"}));
    // An ASSERT, so that the test ends here rather than dereferencing a null cell on the next
    // line.
    ASSERT_NE(copy.getCell(0, 0), nullptr);
    EXPECT_EQ(copy.getCell(0, 0)->getTextWithTombstones(), source->getCell(1, 1)->getTextWithTombstones());
}

TEST(PartialCopy, CopiedRunsAndMarksLoseTheirCommentAnchorsOnly)
{
    // A copy of the style, so adding the comment identifiers leaves the shared one untouched.
    DOM::RunStyle anchored = derefSharedStyle(Docs::runStyle(true));
    anchored.setCommentUUIDs({UUID::generate()});
    auto paragraph = para(text("abc", Docs::factory().create(anchored)));
    paragraph->setSharedParaMarkStyle(Docs::factory().create(anchored));
    // The qualification is needed: the variable being declared is already in scope in its own
    // initializer and would hide the function.
    DOM::BlockVector const blocks = TestDocuments::blocks(std::move(paragraph));
    RecordingCollector collector;
    CellCopies cells;
    BlockPtrVector const copied = partiallyCopy(
        makeReadonlyVector(blocks), 0, 1, 0, 1, 1, 2, collector,
        makeCallableRef<BlockPtrVector(DOM::CellInfo const&, RowIndex, ColumnIndex)>(cells), Docs::factory());
    auto const& copy = castRef<DOM::Paragraph>(*copied.at(0));
    // Starts from the anchored style and clears just the identifiers, so equality also proves that
    // the remaining props survived, both on a run cut to "b" and on the paragraph mark.
    DOM::RunStyle expected = anchored;
    expected.setCommentUUIDs({});
    EXPECT_EQ(derefSharedStyle(copy.getRuns().at(0)->getSharedStyle()), expected);
    EXPECT_EQ(derefSharedStyle(copy.getSharedParaMarkStyle()), expected);
    EXPECT_EQ(castRef<DOM::TextRun>(*copy.getRuns().at(0)).getText(), "b");
}

// EXPECT_DEATH runs its statement in a child process and matches a regular expression against the
// error output, hence the escaped brackets and bars. The patterns quote the failed conditions, so
// rewording a condition in partiallyCopy means changing them here.
TEST(PartialCopyDeathTest, BoundsOutsideTheBlocksOrInsideAnAtomicBlockStopTheProcess)
{
    DOM::BlockVector const blocks = source();
    RecordingCollector collector;
    CellCopies cells;
    auto const copy = [&](std::size_t firstBlock, std::size_t endBlock, std::size_t firstRun, std::size_t endRun,
                          std::size_t firstByte, std::size_t endByte) {
        partiallyCopy(makeReadonlyVector(blocks), firstBlock, endBlock, firstRun, endRun, firstByte, endByte,
                      collector, makeCallableRef<BlockPtrVector(DOM::CellInfo const&, RowIndex, ColumnIndex)>(cells),
                      Docs::factory());
    };
    EXPECT_DEATH(copy(3, 2, 0, EndOfAll, 0, EndOfAll),
                 "firstBlockIndex <= endBlockIndex && firstBlockIndex <= blocks.size\\(\\)");
    // There are five blocks, so 6 is out of range. EndOfAll is the one value above the size that
    // is accepted, which is why the condition tests for the maximum first.
    EXPECT_DEATH(copy(0, 6, 0, EndOfAll, 0, EndOfAll), "Math::isMax\\(endBlockIndex\\) \\|\\| endBlockIndex <= blocks.size\\(\\)");
    // Block 3 is the table, which has no runs to start from, so a first run other than 0 is
    // refused.
    EXPECT_DEATH(copy(3, 5, 1, EndOfAll, 0, EndOfAll), "firstRunIndex == 0");
    EXPECT_DEATH(copy(0, 1, 0, 3, 0, EndOfAll), "Math::isMax\\(endRunIndex\\) \\|\\| endRunIndex <= runs.size\\(\\)");
    // The bound falls in "ab", which has 2 bytes; 2 would be the largest end allowed.
    EXPECT_DEATH(copy(0, 1, 0, 1, 0, 3), "endByteIndex <= run.getText\\(\\).size\\(\\)");
    // The picture run is whole or not at all.
    EXPECT_DEATH(copy(2, 3, 1, 2, 1, EndOfAll), "firstByteIndex == 0");
}

// ---- Outer props of a cell

std::shared_ptr<DOM::RunProps const> italicRun()
{
    // Bold is set as well as italic, giving the tests a prop that collides with a run's own bold
    // and one that does not.
    DOM::RunProps props;
    props.setItalic(true);
    props.setBold(true);
    return std::make_shared<DOM::RunProps const>(props);
}

// Makes a new object on each call, so results are compared by value and not by pointer.
std::shared_ptr<DOM::ParaProps const> centred()
{
    DOM::ParaProps props;
    props.setAlignment(DOM::ParagraphAlignment::Center);
    return std::make_shared<DOM::ParaProps const>(props);
}

TEST(OuterPropsOfACell, FillOnlyWhatTheParagraphAndItsRunsLeaveUnset)
{
    // Holds no named styles, so the props seen below can come only from the block itself or from
    // the outer props.
    DOM::Styles const styles;
    Adapter::ReverseMerger<DOM::Styles> const merger(styles, Docs::factory());
    // The first run sets bold off itself; the second sets nothing.
    auto block = para(text("a", Docs::runStyle(false)), text("b"));
    // Changes the block in place.
    Controller::Clipboard::applyOuterParaAndRunPropsToCellBlock(*block, centred(), italicRun(), merger);
    auto const& paragraph = castRef<DOM::Paragraph>(*block);
    EXPECT_EQ(*derefSharedStyle(paragraph.getSharedStyle()).getParaProps(), *centred());
    auto const& first = *derefSharedStyle(paragraph.getRuns().at(0)->getSharedStyle()).getRunProps();
    // The run's own bold off wins over the outer bold on, while italic, which it left unset, is
    // filled in.
    EXPECT_TRUE(first.isBold() == BoolOpt(false));
    EXPECT_TRUE(first.isItalic() == BoolOpt(true));
    EXPECT_EQ(*derefSharedStyle(paragraph.getRuns().at(1)->getSharedStyle()).getRunProps(), *italicRun());
    EXPECT_EQ(*derefSharedStyle(paragraph.getSharedParaMarkStyle()).getRunProps(), *italicRun());

    // Para props alone leave the runs and the mark as they were.
    auto plain = para(text("c"));
    Controller::Clipboard::applyOuterParaAndRunPropsToCellBlock(*plain, centred(), nullptr, merger);
    // The pointers stay null: with no outer run props, not even an empty style is created for the
    // run or the mark.
    EXPECT_EQ(castRef<DOM::Paragraph>(*plain).getRuns().at(0)->getSharedStyle(), nullptr);
    EXPECT_EQ(castRef<DOM::Paragraph>(*plain).getSharedParaMarkStyle(), nullptr);

    // Other blocks are left alone.
    auto const untouched = table(1, 1, cell(0, 0, blocks(para(text("x")))));
    // A separate clone is changed, so the original remains for the comparison.
    auto changed = untouched->cloneUnique();
    Controller::Clipboard::applyOuterParaAndRunPropsToCellBlock(*changed, centred(), italicRun(), merger);
    EXPECT_EQ(*changed, *untouched);
}
// X = bold, Y = font size.
TEST(OuterPropsOfACell, RunPropsTheParagraphStyleSetsStopThereTheRestReachEachRunThatLacksThem)
{
    DOM::Styles const styles;
    Adapter::ReverseMerger<DOM::Styles> const merger(styles, Docs::factory());
    DOM::RunProps outer;
    outer.setBold(true);
    outer.setFontSize(2.f);
    DOM::RunProps seven;
    seven.setFontSize(7.f);
    DOM::RunStyle sized;
    sized.setRunProps(std::make_shared<DOM::RunProps const>(seven));
    auto block = para(text("a", Docs::factory().create(sized)), text("b"));
    auto& paragraph = castRef<DOM::Paragraph>(*block);
    DOM::ParagraphStyle style;
    // The paragraph's style sets bold off for its runs, which is what keeps the outer bold from
    // reaching them.
    style.setRunProps(derefSharedStyle(Docs::runStyle(false)).getRunProps());
    paragraph.setSharedStyle(Docs::factory().create(style));

    Controller::Clipboard::applyOuterParaAndRunPropsToCellBlock(
        *block, nullptr, std::make_shared<DOM::RunProps const>(outer), merger);
    // Has the size but no bold, so equality with it also shows that the outer bold was not passed
    // on. The first run has its own size 7 and so gains neither prop.
    DOM::RunProps two;
    two.setFontSize(2.f);
    EXPECT_EQ(*derefSharedStyle(paragraph.getRuns().at(0)->getSharedStyle()).getRunProps(), seven);
    EXPECT_EQ(*derefSharedStyle(paragraph.getRuns().at(1)->getSharedStyle()).getRunProps(), two);
    EXPECT_EQ(*derefSharedStyle(paragraph.getSharedParaMarkStyle()).getRunProps(), two);
    // The outer size goes to the runs and the mark and is not written into the paragraph's style.
    EXPECT_EQ(derefSharedStyle(paragraph.getSharedStyle()), style);
}

TEST(OuterPropsOfACell, WithoutOuterPropsOnlyTheParagraphStyleIsRecreatedAsItWas)
{
    DOM::Styles const styles;
    Adapter::ReverseMerger<DOM::Styles> const merger(styles, Docs::factory());
    auto block = para(text("a", Docs::runStyle(true)));
    auto& paragraph = castRef<DOM::Paragraph>(*block);
    paragraph.setSharedParaMarkStyle(Docs::runStyle(false));
    DOM::ParagraphStyle style;
    style.setParaProps(centred());
    paragraph.setSharedStyle(Docs::factory().create(style));
    // Taken before the call so that identity can be compared afterwards; equal values alone would
    // not tell a recreated style from an untouched one.
    auto const before = paragraph.getSharedStyle();
    auto const mark = paragraph.getSharedParaMarkStyle();
    auto const run = paragraph.getRuns().at(0)->getSharedStyle();

    Controller::Clipboard::applyOuterParaAndRunPropsToCellBlock(*block, nullptr, nullptr, merger);
    // A different object with equal contents, whereas the mark and the run below must keep the
    // very same objects.
    EXPECT_NE(paragraph.getSharedStyle(), before);
    EXPECT_EQ(derefSharedStyle(paragraph.getSharedStyle()), style);
    EXPECT_EQ(paragraph.getSharedParaMarkStyle(), mark);
    EXPECT_EQ(paragraph.getRuns().at(0)->getSharedStyle(), run);
}
} // namespace
