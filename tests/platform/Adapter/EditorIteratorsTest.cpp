/*
 * Tests the iterators that walk a document one position at a time: through body text, nested
 * tables and shapes, worksheets with their frames, and headers and footers. Most tests build a
 * small document, turn positions into short strings with describe() and compare them with a
 * written list; walk() does so in both directions. The body tests share one document and name its
 * positions by step count from the begin, so adding or removing a character there shifts the
 * numbers in the tests that use it.
 */
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Adapter/Public/Adp_HeaderFooterIteratorImpl.h"
#include "Adapter/Public/Adp_WorksheetIteratorImpl.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using Adapter::BlockList;
using Adapter::BlocksCharIteratorImpl;
using Adapter::BodyBlocksEditorIteratorImpl;
using Adapter::EditorIteratorTraversalPolicy;
using Adapter::TableCellIteratorImpl;
using RTE::BlockType;
using RTE::CharType;

// Writes the path from the outermost block to the character. "b2 (1,0) b0 (0,0) b0 r0.0" means
// block 2, cell (1, 0), block 0 in it, cell (0, 0), block 0, then run 0 at byte 0.
std::string describe(BlocksCharIteratorImpl const& it)
{
    if (it.isEnd())
        return "end";
    std::ostringstream stream;
    stream << "b" << it.getNestedBlockIndex(0);
    for (auto const& entry : it.getNestedBlocks())
    {
        // A nested level is entered either through a table cell, written with its row and column,
        // or else through a shape's text, written as s.
        if (auto const* cellIt = boost::get<TableCellIteratorImpl<true>>(&entry.first))
            stream << " (" << cellIt->getRowIndex() << "," << cellIt->getColIndex() << ")";
        else
            stream << " s";
        stream << " b" << entry.second;
    }
    // Positions outside a paragraph, such as a section tag or a cell without content, have no run,
    // so the text stops at the block.
    if (it.getParaIter().getParagraph() != nullptr)
        stream << " r" << it.getRunIndex() << "." << it.getByteIndex();
    return stream.str();
}

// Worksheet positions get their own form; the rest are described by their block path alone. A
// header and a footer position with equal indices therefore read the same, and telling them apart
// needs a comparison of the iterators.
std::string describe(Adapter::EditorIteratorImpl const& it)
{
    if (auto const* sheet = dynamic_cast<Adapter::WorksheetIteratorImpl const*>(&it))
    {
        if (sheet->isEnd())
            return "end";
        // Must come before the cell is read: a frame belongs to the sheet and not to a cell.
        if (auto const frame = sheet->getFrameIndex())
            return "frame " + std::to_string(*frame);
        auto const& cellIt = sheet->getTableCellIterator(0);
        std::ostringstream stream;
        stream << "(" << cellIt.getRowIndex() << "," << cellIt.getColIndex() << ")";
        // The path inside the cell is added for text or deeper nesting. A cell holding a number
        // reads "(0,0)", a text cell "(0,1) b0 r0.0".
        if (sheet->getParagraphLevel() > 1 || sheet->getParaIter().getParagraph() != nullptr)
            stream << " " << describe(sheet->getBlockIterator());
        return stream.str();
    }
    return describe(it.getBlockIterator());
}

struct Step
{
    std::string position;
    CharType type;
};

// Lets both gtest and the messages in walk() print a step in readable form.
std::ostream& operator<<(std::ostream& stream, Step const& step)
{
    return stream << step.position << " type " << static_cast<int>(step.type);
}
bool operator==(Step const& a, Step const& b)
{
    return a.position == b.position && a.type == b.type;
}

// The reference points into the implementation that the given iterator holds, since the temporary
// made here shares it. Pass a named iterator that stays alive and is not stepped while the
// reference is in use.
Adapter::EditorIteratorImpl const& implOf(RTE::CharIterator const& it)
{
    return *Adapter::makeEditorCharIterator(it);
}

// Every position from the begin to the end, walked forward; walking back
// from the end must meet the same positions, and each must order after the
// one before.
std::vector<Step> walk(RTE::CharIterator begin)
{
    EXPECT_TRUE(begin.isBegin());
    std::vector<Step> forward;
    std::vector<RTE::CharIterator> positions;
    RTE::CharIterator it = begin;
    while (true)
    {
        forward.push_back({describe(implOf(it)), it.getCharType()});
        // Keeps a copy that stays put when the iterator steps on, for the way back to compare
        // with.
        positions.push_back(it);
        if (it.isEnd())
            break;
        ++it;
        EXPECT_LT(positions.back(), it) << forward.back();
        // Stops an iterator that would never reach its end, so the test fails instead of hanging.
        // A document with more than 1000 positions would need a higher limit.
        if (forward.size() > 1000)
            break;
    }
    std::vector<Step> backward;
    // Starts where the forward loop stopped, at the end, and counts down to 0.
    for (std::size_t i = positions.size(); i-- > 0;)
    {
        // Inserting at the front puts the steps in forward order, so the two lists can be compared
        // as they are.
        backward.insert(backward.begin(), {describe(implOf(it)), it.getCharType()});
        EXPECT_EQ(positions[i], it) << forward[i];
        EXPECT_EQ(it.isBegin(), i == 0) << forward[i];
        // No step is taken from the first position, because stepping before the begin ends the
        // process.
        if (i > 0)
            --it;
    }
    EXPECT_EQ(forward, backward);
    return forward;
}

// Seven top-level blocks, b0 to b6, that give 17 positions, 0 to 16, with the end as position 17.
class BodyIteratorTest : public ::testing::Test
{
protected:
    // The empty third run keeps its index 2 but has no position, so 'z' lies in run 3. The table
    // gives content to cells (0, 0) and (1, 0) only, which leaves (0, 1) and (1, 1) to show how
    // cells without content are stepped over.
    BodyIteratorTest()
        : document(textDocument(blocks(
              para(text("a\xC3\xA9"), tab(), text(""), text("z")), para(),
              table(2, 2,
                    cell(0, 0, blocks(para(text("x")))),
                    cell(1, 0, blocks(table(1, 1, cell(0, 0, blocks(para(text("y")))))))),
              sectionTag(), shape(blocks(para(text("s")))), emptyShape(), number(1))))
    {
    }

    RTE::CharIterator begin() const
    {
        return factory.makeCharIterator<BodyBlocksEditorIteratorImpl>(document->getMainText().getBlocks(), false);
    }
    RTE::CharIterator end() const
    {
        return factory.makeCharIterator<BodyBlocksEditorIteratorImpl>(document->getMainText().getBlocks(), true);
    }
    // The position reached after count steps from the begin.
    RTE::CharIterator at(std::size_t count) const
    {
        RTE::CharIterator it = begin();
        it += count;
        return it;
    }

    Adapter::EditorIteratorFactory factory;
    std::unique_ptr<DOM::Document> document;
};

TEST_F(BodyIteratorTest, StepsOverEveryCharacterCellAndBlockInDocumentOrder)
{
    // A paragraph's mark is written as the run after its last one: b0 has runs 0 to 3, so its mark
    // is r4.0. A cell without content still has one position, of type Block.
    std::vector<Step> const expected{
        {"b0 r0.0", CharType::Text},
        {"b0 r0.1", CharType::Text},
        {"b0 r1.0", CharType::InlineObject},
        {"b0 r3.0", CharType::Text},
        {"b0 r4.0", CharType::ParagraphMark},
        {"b1 r0.0", CharType::ParagraphMark},
        {"b2 (0,0) b0 r0.0", CharType::Text},
        {"b2 (0,0) b0 r1.0", CharType::ParagraphMark},
        {"b2 (0,1) b0", CharType::Block},
        {"b2 (1,0) b0 (0,0) b0 r0.0", CharType::Text},
        {"b2 (1,0) b0 (0,0) b0 r1.0", CharType::ParagraphMark},
        {"b2 (1,1) b0", CharType::Block},
        {"b3", CharType::Block},
        {"b4 s b0 r0.0", CharType::Text},
        {"b4 s b0 r1.0", CharType::ParagraphMark},
        {"b5", CharType::Block},
        {"b6", CharType::Block},
        {"end", CharType::None},
    };
    EXPECT_EQ(walk(begin()), expected);
    // The list includes the end itself, so its 18 entries are 17 steps apart from first to last.
    EXPECT_EQ(at(expected.size() - 1), end());
}

// EXPECT_DEATH runs its statement in a child process, so the iterator in this process does not
// move.
TEST_F(BodyIteratorTest, StepsBeyondTheTextAreFatal)
{
    RTE::CharIterator it = end();
    EXPECT_DEATH(++it, "Stepping past the end of the text");
    it = begin();
    EXPECT_DEATH(--it, "Stepping before the begin of the text");
}

TEST_F(BodyIteratorTest, ReportsNestingLevelsAndBlockTypes)
{
    Adapter::EditorCharIterator const nested = Adapter::makeEditorCharIterator(at(9));
    ASSERT_EQ(describe(*nested), "b2 (1,0) b0 (0,0) b0 r0.0");
    // The paragraph lies beneath two tables: level 0 is the outer table, level 1 the inner one,
    // level 2 the paragraph, and a deeper level gives None.
    EXPECT_EQ(nested->getParagraphLevel(), 2u);
    EXPECT_EQ(nested->getTopBlockType(), BlockType::Table);
    EXPECT_EQ(nested->getBlockType(1), BlockType::Table);
    EXPECT_EQ(nested->getBlockType(2), BlockType::Paragraph);
    EXPECT_EQ(nested->getBlockType(3), BlockType::None);
    EXPECT_EQ(nested->getTableCellIterator(0).getRowIndex(), RowIndex(1));
    // Both level 0 and level 1 are tables, and the answer is the innermost one.
    EXPECT_EQ(Adapter::getFrontBlockLevel(nested, BlockType::Table), boost::make_optional<std::size_t>(1));

    std::vector<std::tuple<std::size_t, BlockType>> const tops{
        {0, BlockType::Paragraph}, {8, BlockType::Table}, {12, BlockType::Atomic},
        {13, BlockType::Shape},    {16, BlockType::Atomic}, {17, BlockType::None}};
    for (auto const& [steps, type] : tops)
    {
        // Named so that it outlives the reference implOf takes from it on the next line.
        RTE::CharIterator const it = at(steps);
        EXPECT_EQ(implOf(it).getTopBlockType(), type) << steps;
    }
    EXPECT_FALSE(Adapter::getFrontBlockLevel(Adapter::makeEditorCharIterator(at(3)), BlockType::Table));
    // An iterator without an implementation gives no level; it is not fatal here.
    EXPECT_FALSE(Adapter::getFrontBlockLevel(Adapter::EditorCharIterator(), BlockType::Table));
}

TEST_F(BodyIteratorTest, BlockAndCellBoundsAtALevel)
{
    Adapter::EditorCharIterator const nested = Adapter::makeEditorCharIterator(at(10));
    // The outer table runs from its first character to the section tag after it.
    EXPECT_EQ(nested->getBlockBegin(0), at(6));
    // Ends are exclusive: position 12 is the first one after the table.
    EXPECT_EQ(nested->getBlockEnd(0), at(12));
    // The inner table is the whole of cell (1, 0).
    EXPECT_EQ(nested->getBlockBegin(1), at(9));
    EXPECT_EQ(nested->getBlockEnd(1), at(11));
    // At level 0 this is the outer cell (1, 0). It holds nothing but the inner table, so its
    // bounds equal that table's, 9 and 11.
    EXPECT_EQ(nested->getCellBegin(0), at(9));
    EXPECT_EQ(nested->getCellEnd(0), at(11));
    Adapter::EditorCharIterator const first = Adapter::makeEditorCharIterator(at(1));
    EXPECT_EQ(first->getBlockBegin(0), at(0));
    // The paragraph's mark, position 4, still belongs to the block, so the block ends at 5.
    EXPECT_EQ(first->getBlockEnd(0), at(5));
    // Position 1 lies in a plain paragraph, so there is no cell to ask for. The parentheses are
    // escaped because the expected message is a regular expression.
    EXPECT_DEATH(first->getCellBegin(0), "getBlockType\\(tableLevel\\) == RTE::BlockType::Table");
}

TEST_F(BodyIteratorTest, FormattingMovesLandOnRunAndParagraphBegins)
{
    // Positions: 0 'a', 1 'é', 2 tab, 3 'z' (after an empty run), 4 mark; 5
    // an empty paragraph's mark; 6 'x', 7 its mark, 8 cell (0, 1) without
    // cell; 9 'y', 10 its mark (a nested table), 11 cell (1, 1); 12 section
    // tag; 13 's', 14 its mark (a shape); 15 an empty shape; 16 a number; 17
    // the end.
    struct Case
    {
        std::size_t from;
        std::size_t nextRun;
        std::size_t paragraphBegin;
        std::size_t nextParagraph;
    };
    // From 2 the next run is at 3, past the empty run. From the mark at 4 it is the next
    // paragraph's mark at 5. Outside paragraphs a position counts as its own paragraph: 12 begins
    // at 12 and is followed by 13. At the end, 17, the moves stay where they are and are not
    // fatal.
    for (Case const& each : {Case{0, 2, 0, 5}, Case{1, 2, 0, 5}, Case{2, 3, 0, 5}, Case{3, 4, 0, 5},
                             Case{4, 5, 0, 5}, Case{5, 6, 5, 6}, Case{7, 8, 6, 8}, Case{8, 9, 8, 9},
                             Case{10, 11, 9, 11}, Case{12, 13, 12, 13}, Case{14, 15, 13, 15},
                             Case{16, 17, 16, 17}, Case{17, 17, 17, 17}})
    {
        Adapter::EditorCharIterator const position = Adapter::makeEditorCharIterator(at(each.from));
        EXPECT_EQ(position->getNextRunBegin(), at(each.nextRun)) << each.from;
        EXPECT_EQ(position->getParagraphBegin(), at(each.paragraphBegin)) << each.from;
        EXPECT_EQ(position->getNextParagraphBegin(), at(each.nextParagraph)) << each.from;
    }
}

// The paragraph's end is its mark and not the position after it: from 0 it is 4, while
// getBlockEnd(0) gives 5 for the same paragraph.
TEST_F(BodyIteratorTest, AParagraphEndsAtItsMark)
{
    // The positions of FormattingMovesLandOnRunAndParagraphBegins; outside
    // paragraphs a position is its own end.
    for (auto const& each : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 4}, {3, 4}, {4, 4}, {5, 5}, {6, 7}, {8, 8}, {9, 10}, {12, 12}, {13, 14}, {16, 16}, {17, 17}})
        EXPECT_EQ(Adapter::makeEditorCharIterator(at(each.first))->getParagraphEnd(), at(each.second)) << each.first;
}

TEST_F(BodyIteratorTest, TablesAroundAPositionSectionBreaksAndFields)
{
    Adapter::EditorCharIterator const nested = Adapter::makeEditorCharIterator(at(9));
    EXPECT_EQ(nested->getTableDepth(), 2u);
    // Turns the number of a table, counted from the outermost, into its block level. Here the two
    // are equal, because the inner table lies directly in a cell of the outer one.
    EXPECT_EQ(nested->getTableLevel(0), 0u);
    EXPECT_EQ(nested->getTableLevel(1), 1u);
    EXPECT_EQ(nested->getTableStart(0), at(6));
    EXPECT_EQ(nested->getTableEnd(0), at(12));
    EXPECT_EQ(nested->getTableStart(1), at(9));
    EXPECT_EQ(nested->getTableEnd(1), at(11));
    EXPECT_EQ(Adapter::makeEditorCharIterator(at(1))->getTableDepth(), 0u);
    // Fatal when no table surrounds the position, so ask getTableDepth first.
    EXPECT_DEATH(Adapter::makeEditorCharIterator(at(1))->getTableLevel(0), "No table at that depth");

    EXPECT_TRUE(Adapter::isSectionBreak(at(12)));
    // Position 16, a number, has the block type Atomic just like the section tag at 12, so the
    // type alone does not make a section break.
    for (std::size_t const steps : {0, 6, 13, 16, 17})
        EXPECT_FALSE(Adapter::isSectionBreak(at(steps))) << steps;
    EXPECT_FALSE(Adapter::isSectionBreak(RTE::CharIterator()));

    // A field run is one position; only an iterator put past its first byte
    // lies inside it.
    auto const body = blocks(para(text("ab"), std::make_unique<DOM::FieldRun>()));
    // Builds a position straight from a run and byte index, because stepping never stops inside a
    // field. Run 0 is the text, run 1 the field and run 2 the paragraph mark.
    auto inRun = [&](std::uint64_t run, std::uint64_t byte) {
        return RTE::CharIterator(std::make_shared<BodyBlocksEditorIteratorImpl const>(
            BlocksCharIteratorImpl(0, BlockList(body), {}, run, byte, {})));
    };
    EXPECT_TRUE(Adapter::isInTheMiddleOfField(inRun(1, 1)));
    EXPECT_FALSE(Adapter::isInTheMiddleOfField(inRun(1, 0)));
    EXPECT_FALSE(Adapter::isInTheMiddleOfField(inRun(0, 1)));
    EXPECT_FALSE(Adapter::isInTheMiddleOfField(inRun(2, 0)));
    EXPECT_FALSE(Adapter::isInTheMiddleOfField(RTE::CharIterator()));
}

TEST_F(BodyIteratorTest, CopiesDoNotMoveWithTheOriginal)
{
    RTE::CharIterator original = at(2);
    RTE::CharIterator const copy = original;
    Adapter::EditorCharIterator const shared = Adapter::makeEditorCharIterator(original);
    // All three start out sharing one implementation, so the step below has to give the original
    // one of its own before moving. Otherwise the copies would move with it.
    ASSERT_EQ(shared.getImpl(), copy.getImpl());
    ++original;
    EXPECT_EQ(copy, at(2));
    EXPECT_EQ(shared, at(2));
    EXPECT_EQ(original, at(3));
    // getNext returns a new position and leaves the copy where it was.
    EXPECT_EQ(copy.getNext(), original);
    EXPECT_EQ(original.getPrev(), copy);
}

TEST_F(BodyIteratorTest, PositionsGivenByIndicesAreCompletedToRealPositions)
{
    auto const& body = document->getMainText().getBlocks();
    EditorIteratorTraversalPolicy const policy;
    // A table as the innermost block stands for its first character.
    BlocksCharIteratorImpl const onTable(2, BlockList(body), {}, 0, 0, policy);
    EXPECT_EQ(describe(onTable), "b2 (0,0) b0 r0.0");
    // An empty shape text stands for the shape itself.
    Adapter::NestedBlocksEntries inEmptyShape;
    // Index 0 in an empty list is already past its last block, so there is nothing inside the
    // shape to stand on.
    inEmptyShape.emplace_back(BlockList(DOM::getEmptyBlocks()), 0);
    BlocksCharIteratorImpl const onShape(5, BlockList(body), std::move(inEmptyShape), 0, 0, policy);
    EXPECT_EQ(describe(onShape), "b5");
    // Kept in a variable because implOf returns a reference into it.
    RTE::CharIterator const shapePosition = at(15);
    EXPECT_EQ(onShape, implOf(shapePosition).getBlockIterator());
    // Past the list is its end.
    EXPECT_TRUE(BlocksCharIteratorImpl(body.size(), BlockList(body), {}, 0, 0, policy).isEnd());
}

TEST(BlocksCharIteratorTest, AnEmptyListHasOnlyItsEnd)
{
    DOM::BlockVector const none;
    BlocksCharIteratorImpl it(BlockList(none), false, {});
    EXPECT_TRUE(it.isBegin());
    EXPECT_TRUE(it.isEnd());
    // At this level a step that cannot be taken returns false and leaves it to the caller; through
    // RTE::CharIterator the same step is fatal.
    EXPECT_FALSE(it.next());
    EXPECT_FALSE(it.prev());
    EXPECT_EQ(it.getBlockType(0), BlockType::None);
    EXPECT_EQ(it, BlocksCharIteratorImpl(BlockList(none), true, {}));
}

// The table has no rows, so the walk goes from the mark of block 0 straight to block 2. The
// skipped block still counts in the index.
TEST(BlocksCharIteratorTest, TablesWithoutCellsHaveNoPositions)
{
    DOM::BlockVector const items = blocks(para(text("a")), table(0, 3), para());
    std::vector<std::string> positions;
    for (BlocksCharIteratorImpl it(BlockList(items), false, {}); !it.isEnd(); it.next())
        positions.push_back(describe(it));
    EXPECT_EQ(positions, (std::vector<std::string>{"b0 r0.0", "b0 r1.0", "b2 r0.0"}));
}

// The characters begin at bytes 0, 1, 3, 6 and 7: a character of n bytes moves the index by n, and
// the stray byte counts as one character. The literal is split before "b" because the hex escape
// would otherwise take the letter in as a further digit.
TEST(ParagraphIteratorTest, StepsOverUtf8CharactersAndTreatsBrokenBytesAsCharacters)
{
    // a, e-acute (2 bytes), euro sign (3 bytes), a stray continuation byte, b.
    auto const paragraph = para(text("a\xC3\xA9\xE2\x82\xAC\x80" "b"), lineBreak());
    std::vector<std::uint64_t> bytes;
    Adapter::ParagraphIteratorImpl it = Adapter::ParagraphIteratorImpl::makeBegin(*paragraph, {});
    // Stops at run 1, the line break, which is where the steps back begin.
    for (; it.getRunIndex() == 0; it.next())
        bytes.push_back(it.getByteIndex());
    EXPECT_EQ(bytes, (std::vector<std::uint64_t>{0, 1, 3, 6, 7}));
    EXPECT_EQ(it.getCharType(), CharType::InlineObject);
    ASSERT_TRUE(it.prev());
    EXPECT_EQ(it.getByteIndex(), 7u);
    ASSERT_TRUE(it.prev());
    EXPECT_EQ(it.getByteIndex(), 6u);
    // Goes back over all three bytes of the euro sign, from 6 to 3, without stopping in the
    // middle.
    ASSERT_TRUE(it.prev());
    EXPECT_EQ(it.getByteIndex(), 3u);
}

TEST(ParagraphIteratorTest, TheViewModeDecidesWhichTrackedRunsAreSteppedOver)
{
    using DOM::TrackChangesType;
    using DOM::TrackChangesViewMode;
    // Run 0 is plain, run 1 inserted, run 2 removed and run 3 plain, so the list of visited runs
    // shows which kind a mode leaves out.
    auto const paragraph = para(text("a"), trackedText("i", TrackChangesType::Inserted),
                                trackedText("r", TrackChangesType::Removed), text("b"));
    auto const runsVisited = [&paragraph](TrackChangesViewMode mode) {
        std::vector<std::uint64_t> runs;
        EditorIteratorTraversalPolicy const policy{mode};
        // The paragraph iterator is at its end on the mark, so the mark does not appear as run 4.
        for (auto it = Adapter::ParagraphIteratorImpl::makeBegin(*paragraph, policy); !it.isEnd(); it.next())
            runs.push_back(it.getRunIndex());
        return runs;
    };
    // A policy made without arguments visits the same runs as the mode All.
    EXPECT_EQ(runsVisited(EditorIteratorTraversalPolicy().viewMode), (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_EQ(runsVisited(TrackChangesViewMode::All), (std::vector<std::uint64_t>{0, 1, 2, 3})) << "review";
    EXPECT_EQ(runsVisited(TrackChangesViewMode::Insertions), (std::vector<std::uint64_t>{0, 1, 3})) << "final";
    EXPECT_EQ(runsVisited(TrackChangesViewMode::Removals), (std::vector<std::uint64_t>{0, 2, 3})) << "original";
    // Leaves out inserted and removed runs alike.
    EXPECT_EQ(runsVisited(TrackChangesViewMode::Properties), (std::vector<std::uint64_t>{0, 3}));
}

TEST(TableCellIteratorTest, MergedCellsAreOnePositionAtTheirTopLeftCell)
{
    auto merged = table(3, 3);
    DOM::Cell root;
    // The two numbers count the further rows and columns covered: from (0, 1), {1, 1} reaches to
    // (1, 2). Three of the nine cells are covered, which leaves six positions.
    root.setMergeProps(DOM::CellMergeProps{1, 1});
    merged->setCell(0, 1, std::make_unique<DOM::Cell>(root));

    std::vector<std::pair<unsigned long, unsigned long>> cells;
    for (TableCellIteratorImpl<true> it(*merged); !it.isEnd(); ++it)
        cells.emplace_back(it.getRowIndex().get(), it.getColIndex().get());
    using Cells = std::vector<std::pair<unsigned long, unsigned long>>;
    EXPECT_EQ(cells, (Cells{{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}));

    // Asking for a covered cell gives the top left cell of its merged area.
    TableCellIteratorImpl<true> const covered(*merged, 1, 2);
    EXPECT_EQ(covered.getRowIndex(), RowIndex(0));
    EXPECT_EQ(covered.getColIndex(), ColumnIndex(1));

    TableCellIteratorImpl<true> it(*merged, true);
    // Stepping back from the end lands on the last cell.
    --it;
    EXPECT_EQ(it, TableCellIteratorImpl<true>(*merged, 2, 2));
    // A row index equal to the row count gives the end, not an error.
    EXPECT_TRUE(TableCellIteratorImpl<true>(*merged, 3, 0).isEnd());
    EXPECT_TRUE(TableCellIteratorImpl<true>(*table(0, 2)).isBegin());
}

class WorksheetIteratorTest : public ::testing::Test
{
protected:
    // The sheet under test is the second of two, so its index, 1, differs from the default of
    // zero. Cell (1, 0) is left without content.
    WorksheetIteratorTest()
        : document(workbook(blocks(table(1, 1),
                                   table(2, 2, cell(0, 0, blocks(number(5))), cell(0, 1, blocks(para(text("ab")))),
                                         cell(1, 1, blocks(formula("A1")))))))
    {
        // Needs the finished document, since sheet() looks the table up in its blocks.
        addFrames(sheet(), 2);
    }

    DOM::Table& sheet() const { return tableAt(document->getMainText().getBlocks(), 1); }

    Adapter::EditorIteratorFactory factory;
    std::unique_ptr<DOM::Document> document;
};

TEST_F(WorksheetIteratorTest, StepsOverCellsThenFramesWalkingTheTextOfTextCells)
{
    RTE::CharIterator const begin =
        factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(*document, sheet(), false);
    // Cells come row by row, then the frames. A cell with a paragraph is walked character by
    // character; a number, a formula or an empty cell is one position.
    std::vector<Step> const expected{
        {"(0,0)", CharType::Block},
        {"(0,1) b0 r0.0", CharType::Text},
        {"(0,1) b0 r0.1", CharType::Text},
        {"(0,1) b0 r1.0", CharType::ParagraphMark},
        {"(1,0)", CharType::Block},
        {"(1,1)", CharType::Block},
        {"frame 0", CharType::Block},
        {"frame 1", CharType::Block},
        {"end", CharType::None},
    };
    EXPECT_EQ(walk(begin), expected);

    // The type of the last arguments chooses the kind of position: a bool for begin or end, one
    // std::uint64_t for a frame, two unsigned longs for a row and column.
    RTE::CharIterator const onFrame =
        factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(*document, sheet(), std::uint64_t{1});
    EXPECT_EQ(describe(implOf(onFrame)), "frame 1");
    // A frame lies in its worksheet: the top block is the worksheet's table.
    EXPECT_EQ(implOf(onFrame).getTopBlockType(), BlockType::Table);
    EXPECT_EQ(implOf(onFrame).getParagraphLevel(), 0u);
    RTE::CharIterator const inText =
        factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(*document, sheet(), 0ul, 1ul);
    EXPECT_EQ(implOf(inText).getBlockType(0), BlockType::Table);
    EXPECT_EQ(implOf(inText).getBlockType(1), BlockType::Paragraph);
    // The sheet's place among the document's worksheets, counted from 0.
    EXPECT_EQ(dynamic_cast<Adapter::WorksheetIteratorImpl const&>(implOf(inText)).getIndex(), 1u);
}

TEST_F(WorksheetIteratorTest, ATableThatIsNoWorksheetOfTheDocumentIsFatal)
{
    // Built on its own and never put into the document, so the constructor cannot find it among
    // the worksheets.
    auto const stray = table(1, 1);
    EXPECT_DEATH(Adapter::WorksheetIteratorImpl(*document, *stray, false, {}),
                 "The table is not a worksheet of the document");
}

TEST(HeaderFooterIteratorTest, WalksTheTextOfTheHeaderOrFooterOfAPair)
{
    auto document = textDocument(blocks(para()));
    UUID const uuid = UUID::generate();
    addHeaderFooter(*document, uuid, blocks(para(text("h"))), blocks(para(), para()));
    Adapter::EditorIteratorFactory const factory;
    auto const make = [&](DOM::HeaderFooterType type, bool atEnd) {
        return factory.makeCharIterator<Adapter::HeaderFooterIteratorImpl>(document->getHeadersFooters(), uuid,
                                                                          type, atEnd);
    };
    EXPECT_EQ(walk(make(DOM::HeaderFooterType::Header, false)),
              (std::vector<Step>{{"b0 r0.0", CharType::Text},
                                 {"b0 r1.0", CharType::ParagraphMark},
                                 {"end", CharType::None}}));
    // Two empty paragraphs give two marks and the end, the same count as the header's letter, mark
    // and end.
    EXPECT_EQ(walk(make(DOM::HeaderFooterType::Footer, false)).size(), 3u);
    // Both stand at an end, yet they belong to different texts and must not compare equal.
    EXPECT_NE(make(DOM::HeaderFooterType::Header, true), make(DOM::HeaderFooterType::Footer, true));
    // A UUID that names no pair is fatal; no empty text takes its place.
    EXPECT_DEATH(factory.makeCharIterator<Adapter::HeaderFooterIteratorImpl>(
                     document->getHeadersFooters(), UUID::generate(), DOM::HeaderFooterType::Header, false),
                 "plainPtr");
}

TEST(EditorIteratorFactoryTest, IteratorsCarryTheFactorysPolicy)
{
    auto const document = textDocument(blocks(para(trackedText("r", DOM::TrackChangesType::Removed))));
    Adapter::EditorIteratorFactory const factory;
    // The copy has its own policy, so changing its view mode leaves the first factory as it was.
    std::unique_ptr<Adapter::EditorIteratorFactory> finalView = factory.getShallowCopy();
    finalView->setTrackChangesViewMode(DOM::TrackChangesViewMode::Insertions);
    EXPECT_EQ(factory.getTrackChangesViewMode(), EditorIteratorTraversalPolicy().viewMode);

    auto const& body = document->getMainText().getBlocks();
    RTE::CharIterator const shown = factory.makeCharIterator<BodyBlocksEditorIteratorImpl>(body, false);
    RTE::CharIterator const hidden = finalView->makeCharIterator<BodyBlocksEditorIteratorImpl>(body, false);
    EXPECT_EQ(shown.getCharType(), CharType::Text);
    // The paragraph's single run is a removal, which this view passes over, so the first position
    // is already the mark.
    EXPECT_EQ(hidden.getCharType(), CharType::ParagraphMark);
    EXPECT_EQ(implOf(hidden).getPolicy().viewMode, DOM::TrackChangesViewMode::Insertions);
    // A copy of the changed factory; setting its mode must not reach back into the factory it came
    // from.
    std::unique_ptr<Adapter::EditorIteratorFactory> review = finalView->getShallowCopy();
    review->setTrackChangesViewMode(DOM::TrackChangesViewMode::All);
    EXPECT_EQ(review->makeCharIterator<BodyBlocksEditorIteratorImpl>(body, false).getCharType(), CharType::Text)
        << "the review view reaches every tracked run";
    EXPECT_EQ(finalView->getTrackChangesViewMode(), DOM::TrackChangesViewMode::Insertions);
}

TEST(EditorIteratorOrderTest, IteratorsOfDifferentTextsAreNeverEqual)
{
    auto document = textDocument(blocks());
    UUID const uuid = UUID::generate();
    addHeaderFooter(*document, uuid, blocks(), blocks());
    Adapter::EditorIteratorFactory const factory;
    RTE::CharIterator const body =
        factory.makeCharIterator<BodyBlocksEditorIteratorImpl>(document->getMainText().getBlocks(), false);
    RTE::CharIterator const header = factory.makeCharIterator<Adapter::HeaderFooterIteratorImpl>(
        document->getHeadersFooters(), uuid, DOM::HeaderFooterType::Header, false);
    // Both texts are empty, so both iterators stand at begin and end at once, and the text they
    // belong to is all that tells them apart. In the order, the body comes before the header.
    EXPECT_NE(body, header);
    EXPECT_LT(body, header);
    EXPECT_NE(body, RTE::CharIterator());
}

// A position of another family of implementations.
class ForeignIteratorImpl final : public RTE::CharIteratorImpl
{
public:
    // Does the least the interface asks for: it is begin and end at once and cannot step. It
    // serves to show that an iterator of another type is told apart by its type.
    std::unique_ptr<RTE::CharIteratorImpl> clone() const override { return std::make_unique<ForeignIteratorImpl>(); }
    bool isBegin() const override { return true; }
    bool isEnd() const override { return true; }
    CharType getCharType() const override { return CharType::None; }
    bool next() override { return false; }
    bool prev() override { return false; }
    bool equals(RTE::CharIteratorImpl const&) const override { return false; }
    int compare(RTE::CharIteratorImpl const&) const override { return 0; }
};

TEST(EditorIteratorFamilyTest, OnlyTheEditorsOwnPositionsAreEditorPositions)
{
    auto document = textDocument(blocks(para(text("ab"))));
    UUID const uuid = UUID::generate();
    addHeaderFooter(*document, uuid, blocks(para(text("h"))), blocks());
    Adapter::EditorIteratorFactory const factory;
    for (RTE::CharIterator const& editor :
         {factory.makeCharIterator<BodyBlocksEditorIteratorImpl>(document->getMainText().getBlocks(), false),
          factory.makeCharIterator<Adapter::HeaderFooterIteratorImpl>(document->getHeadersFooters(), uuid,
                                                                      DOM::HeaderFooterType::Header, false)})
    {
        // For an editor's own position the check hands back the same implementation, not a copy.
        EXPECT_EQ(Adapter::EditorIteratorImpl::of(editor.getImpl()), editor.getImpl());
        EXPECT_EQ(Adapter::makeEditorCharIterator(editor).getImpl(), editor.getImpl());
        // A step makes a new implementation, which must still be recognised as an editor position.
        RTE::CharIterator const copy = editor.getNext();
        EXPECT_NE(Adapter::EditorIteratorImpl::of(copy.getImpl()), nullptr) << "a step keeps the family";
    }
    RTE::CharIterator const foreign(std::make_shared<ForeignIteratorImpl>());
    RTE::CharIterator const body =
        factory.makeCharIterator<BodyBlocksEditorIteratorImpl>(document->getMainText().getBlocks(), false);
    EXPECT_EQ(Adapter::EditorIteratorImpl::of(foreign.getImpl()), nullptr);
    EXPECT_EQ(Adapter::EditorIteratorImpl::of(nullptr), nullptr);
    // A foreign position becomes an empty editor iterator, so callers must check hasImpl before
    // they use it.
    EXPECT_FALSE(Adapter::makeEditorCharIterator(foreign).hasImpl());
    EXPECT_FALSE(Adapter::makeEditorCharIterator(RTE::CharIterator()).hasImpl());
    // Asked of the body's implementation, which has to answer false for another type and not
    // compare indices the other does not have.
    EXPECT_FALSE(body.getImpl()->equals(*foreign.getImpl()));
}
} // namespace
