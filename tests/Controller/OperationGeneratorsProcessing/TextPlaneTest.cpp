/*
 * Checks how a text document is flattened into one numbered plane and how edits on it become list
 * operations. Content is first turned into elements, then locate and getPlaneSize translate a
 * child of a block, run or character collection into live plane positions and counts.
 * convertAndSplitRange maps live ranges to operation indices, which include tombstones, and the
 * execute functions combine these steps and pass the result to an executor. The recording executor
 * applies nothing, so the sample stays unchanged and expected numbers can be worked out from its
 * layout. The death tests match the text of fatal checks, so they depend on those messages.
 */
#include "CollaborationEngine/Public/CE_ConvertAndSplitRange.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactoryTextPlane.h"
#include "Controller/OperationGeneratorsProcessing/TextDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace TextFixture;
using Vorn::Controller::executeInsertOperation;
using Vorn::Controller::executeMarkAsRemovedOperation;
using Vorn::Controller::getPlaneSize;
using Vorn::Controller::makeInsertOperation;
using Vorn::Controller::makeMarkAsRemovedOperation;
using Vorn::Controller::PlanePosition;
using Vorn::DOMCollaboration::TextPlaneAccess::appendElements;
using Vorn::DOMCollaboration::TextPlaneAccess::locate;
using Range = Vorn::CollaborationUtils::IndexRange<unsigned long>;
using ::testing::ElementsAre;

namespace
{
// P0 "hello" + tab, a table of "left" and "right", P2 "ab". Plane:
// 0 P0, 1 run, 2-6 hello, 7 tab, 8 mark, 9 table, 10 P2, 11 run, 12-13 ab,
// 14 mark.
TextDocument makeSample()
{
    return makeTextDocument(
        blocks(paragraph(runs(text("hello"), tab())), table({"left", "right"}), paragraph(runs(text("ab")))));
}

// Leads into the table, which is block 1 of the sample, at row 0 and the given column, and ends at
// the cell's own block collection.
NativeNodeAddress cellText(unsigned long column)
{
    return NativeNodeAddress(DOM::NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(1),
                             DOM::NativeFixedNodeAddress(NativeDOMNodeType::CellCollection), AddressInTable(0, column),
                             DOM::NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection));
}
} // namespace

// UTF-8 is not decoded: the two bytes of one character become two elements. 0xC3 is 195, and 195 -
// 256 = -61; 0xA9 is 169, giving -87.
TEST(TextPlaneElements, TextIsOneSignedByteEach)
{
    DC::TextElements elements;
    appendElements(std::string("a\xC3\xA9"), elements);
    EXPECT_THAT(describe(elements), ElementsAre("97", "-61", "-87"));

    elements.clear();
    // The explicit length is needed because the literal starts with a zero byte, where the
    // constructor without a length would stop and give an empty string.
    appendElements(std::string("\x00\x7F\x80\xFF", 4), elements);
    EXPECT_THAT(describe(elements), ElementsAre("0", "127", "-128", "-1"));
}

// A paragraph expands into itself without runs, then each run, the bytes of a text run after it,
// and a closing mark. A table stays one element whatever its cells hold.
TEST(TextPlaneElements, ContentMovesIntoTheElements)
{
    auto first = paragraph(runs(text("ab"), tab()));
    // Raw pointers are taken before the move, since they are the only way to recognise the objects
    // afterwards.
    DOM::Paragraph const* const paragraphObject = first.get();
    DOM::Run const* const textObject = first->getRuns()[0].get();

    DC::TextElements elements;
    appendElements(blocks(std::move(first), table({"x"})), elements);

    EXPECT_THAT(describe(elements), ElementsAre("Paragraph(0 runs)", "Text(\"\")", "97", "98", "Tab", "Mark", "Table"));
    // Nothing was cloned: the elements own the very objects.
    EXPECT_EQ(boost::get<SharedConstPtr<DOM::Block>>(elements[0]).get(), paragraphObject);
    EXPECT_EQ(boost::get<SharedConstPtr<DOM::Run>>(elements[1]).get(), textObject);

    elements.clear();
    appendElements(runs(tab(), text("c")), elements);
    // Runs appended without a paragraph get no mark.
    EXPECT_THAT(describe(elements), ElementsAre("Tab", "Text(\"\")", "99"));
}

TEST(TextPlaneElementsDeathTest, NullContentIsFatal)
{
    DC::TextElements elements;
    EXPECT_DEATH(appendElements(runs(text("a"), std::unique_ptr<DOM::Run>()), elements),
                 "PtrUtils:246: condition \"plainPtr\"");
    EXPECT_DEATH(appendElements(blocks(std::unique_ptr<DOM::Block>()), elements),
                 "PtrUtils:246: condition \"plainPtr\"");
}

// Live indices skip tombstones, operation indices count them. With slots 12 and 13 removed, live
// 10 and 11 stay in place while live 12 to 14 sit at 14 to 16, so the live range 10 to 15 splits
// into 10 to 12 and 14 to 17.
TEST(ConvertAndSplitRange, LeavesOutTheTombstonesBetweenLiveElements)
{
    struct Case
    {
        std::vector<unsigned long> removed;
        Range live;
        std::vector<Range> expected;
    };
    std::vector<Case> const cases = {
        {{}, Range(3, 3), {Range(3, 3)}},
        {{12, 13}, range(10, 15), {range(10, 12), range(14, 17)}},
        {{0}, range(0, 2), {range(1, 3)}},
        {{11, 13}, range(10, 13), {range(10, 11), range(12, 13), range(14, 15)}},
        {{2, 3, 4}, range(5, 6), {range(8, 9)}},
        // Tombstones just before and after the stretch do not split it.
        {{4, 8}, range(4, 7), {range(5, 8)}},
    };
    for (auto const& testCase : cases)
    {
        // Adding the removed count gives every case exactly 20 live elements, enough for the
        // ranges tested.
        CollaborationUtils::TombstonesStorage tombstones(20 + testCase.removed.size());
        for (unsigned long index : testCase.removed)
            tombstones.markAsRemoved(Range(index, 1));
        EXPECT_EQ(CE::convertAndSplitRange(testCase.live, tombstones), testCase.expected) << testCase.live;
    }
}

TEST(TextListOperations, RemovalIsOneMultirangeOperationOfItsRanges)
{
    // 22 slots less the two removed leave 20 live ones.
    CollaborationUtils::TombstonesStorage tombstones(22);
    tombstones.markAsRemoved(range(12, 14));
    auto const operation = makeMarkAsRemovedOperation(mainPlane(), CE::convertAndSplitRange(range(10, 15), tombstones));

    auto const& parts = castRef<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(*operation).getOperations();
    EXPECT_THAT(rangesOf(parts), ElementsAre(range(10, 12), range(14, 17)));
    for (auto const& part : parts)
    {
        EXPECT_EQ(part.getNodeType(), 34u);
        EXPECT_EQ(part.getAddress(), mainPlane());
    }

    // A single range uses the same multirange type, so readers of removals need just one cast.
    auto const single = makeMarkAsRemovedOperation(mainPlane(), {range(3, 4)});
    EXPECT_THAT(rangesOf(castRef<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(*single).getOperations()),
                ElementsAre(range(3, 4)));
}

TEST(TextListOperations, InsertionIsOneRangeAtOneIndex)
{
    DC::TextElements elements;
    appendElements(std::string("xy"), elements);
    auto items = std::make_shared<CE::SimpleItemsCollection<DC::TextElement>>(std::move(elements));
    // The range's count has to match the number of items: index 7, two elements for "xy".
    auto const operation = makeInsertOperation(mainPlane(), SharedConstPtr<CE::ItemsCollection>(items), Range(7, 2));

    auto const& parts = castRef<CE::ListMultirangeOperationImpl<CE::InsertTag>>(*operation).getOperations();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].getNodeType(), 34u);
    EXPECT_EQ(parts[0].getAddress(), mainPlane());
    EXPECT_EQ(parts[0].getRange(), Range(7, 2));
    EXPECT_THAT(describe(itemsOf(parts[0])), ElementsAre("120", "121"));
}

// The child index may equal the number of children, which names the position just behind the last
// one; insertion at the end relies on that.
TEST(PlanePosition, ChildrenOfBlockRunAndCharacterCollections)
{
    auto const sample = makeSample();
    struct Case
    {
        NativeNodeAddress collection;
        unsigned long child;
        unsigned long planeIndex;
    };
    // P0 fills 0 to 8, so block 1 starts at 9. Its text run sits at 1, which puts byte n at 2 + n:
    // byte 3 is 5, and byte 5, one past the text, is 7, where the tab is. Runs that hold no text
    // have no bytes, so their byte 0 falls on the run.
    std::vector<Case> const cases = {
        {mainBlocks(), 0, 0},
        {mainBlocks(), 1, 9},
        {mainBlocks(), 2, 10},
        {mainBlocks(), 3, 15}, // the end of the plane
        {runCollectionAddress(0), 0, 1},
        {runCollectionAddress(0), 1, 7},
        {runCollectionAddress(0), 2, 8}, // the run count names the mark
        {charsAddress(0, 0), 0, 2},      // a text run's byte 0 is its first byte
        {charsAddress(0, 0), 3, 5},
        {charsAddress(0, 0), 5, 7}, // after the last byte comes the next run
        {charsAddress(0, 1), 0, 7}, // another run's byte 0 is the run itself
        {charsAddress(2, 0), 1, 13},
    };
    for (auto const& testCase : cases)
    {
        PlanePosition const position = locate(*sample.adapter, testCase.collection, testCase.child);
        EXPECT_EQ(position.planeIndex.get(), testCase.planeIndex) << testCase.collection << " " << testCase.child;
        EXPECT_EQ(position.textWithTombstones, &sample.mainText());
        EXPECT_EQ(position.planeAddress, mainPlane());
    }
}

// Positions inside a table cell count from the start of that cell's text, not from the main text,
// and the plane address leads to the cell.
TEST(PlanePosition, InnermostTextBodyIsThePlane)
{
    auto sample = makeSample();
    // A tombstone before the table moves it in the operation form only.
    addTombstones(sample.mainText(), {3});
    auto const& cell = castRef<DOM::Table>(*sample.mainText().getBlocks()[1]).getCell(0, 1)->getTextWithTombstones();

    auto chars = cellText(1);
    // Starts at item 1 of the second address, because cellText already ends with the block
    // collection that would otherwise appear twice.
    chars.append(charsAddress(0, 0), 1);
    PlanePosition const position = locate(*sample.adapter, chars, 2);

    EXPECT_EQ(position.planeIndex.get(), 4u); // P, run, r, i, g
    EXPECT_EQ(position.textWithTombstones, &cell);
    // The table is live element 9 of the main text; the tombstone at slot 3 lies before it, so the
    // operation address says 10. The plane index above stays a live one.
    EXPECT_EQ(position.planeAddress, CE::OperationNodeAddress(CE::OperationFixedNodeAddress(34), AddressInList(10),
                                                              CE::OperationFixedNodeAddress(12), AddressInTable(0, 1),
                                                              CE::OperationFixedNodeAddress(34)));
}

// An empty address passes through no text body, so there is no plane to return.
TEST(PlanePositionDeathTest, AddressWithoutTextBodyIsFatal)
{
    auto const sample = makeSample();
    EXPECT_DEATH(locate(*sample.adapter, NativeNodeAddress(), 0), "OptUtils:73: condition \"opt\"");
}

TEST(PlaneSize, CountsTheElementsTheChildrenTake)
{
    auto const sample = makeSample();
    struct Case
    {
        NativeNodeAddress collection;
        Range children;
        unsigned long size;
    };
    // The whole text is 9 + 1 + 5 = 15: P0 with its mark, the table, P2 with its mark. Both runs
    // of P0 take 1 + 5 + 1 = 7, since the mark belongs to the paragraph and not to its runs.
    std::vector<Case> const cases = {
        {mainBlocks(), range(0, 3), 15},
        {mainBlocks(), range(1, 2), 1},
        {mainBlocks(), range(2, 3), 5},
        {runCollectionAddress(0), range(0, 2), 7},
        {runCollectionAddress(0), range(1, 2), 1},
        {charsAddress(0, 0), range(1, 4), 3},
        // Bytes are counted from the range alone.
        {charsAddress(2, 0), range(0, 10), 10},
    };
    for (auto const& testCase : cases)
        EXPECT_EQ(getPlaneSize(*sample.adapter, testCase.collection, testCase.children).get(), testCase.size)
            << testCase.collection << " " << testCase.children;
}

TEST(PlaneSizeDeathTest, OnlyBlockRunAndCharacterCollectionsHaveASize)
{
    auto const sample = makeSample();
    // These addresses end in a list item, a single paragraph or run, and not in a collection whose
    // children could be counted.
    EXPECT_DEATH(getPlaneSize(*sample.adapter, paragraphAddress(0), range(0, 1)),
                 "Ctrl_OperationsFactory:318: condition \"\", message \"Unsupported node adapter\"");
    EXPECT_DEATH(getPlaneSize(*sample.adapter, runAddress(0, 0), range(0, 1)), "Unsupported node adapter");
}

TEST(TextPlaneExecution, RemovalIsSplitAroundTombstones)
{
    auto sample = makeSample();
    // Between the a and the b of P2.
    addTombstones(sample.mainText(), {13});
    RecordingExecutor executor;

    // P2 is live 10 to 15. Slot 13 is dead, so paragraph, run and a are slots 10 to 12, and b and
    // the mark are 14 and 15.
    executeMarkAsRemovedOperation(*sample.adapter, mainBlocks(), range(2, 3), executor);
    // P0 and the table lie before the tombstone, so live and operation indices agree and one range
    // is enough.
    executeMarkAsRemovedOperation(*sample.adapter, mainBlocks(), range(0, 2), executor);

    EXPECT_THAT(rangesOf(executor.removalAt(0)), ElementsAre(range(10, 13), range(14, 16)));
    EXPECT_THAT(rangesOf(executor.removalAt(1)), ElementsAre(range(0, 10)));
    EXPECT_EQ(executor.removalAt(0)[0].getAddress(), mainPlane());
}

TEST(TextPlaneExecution, InsertionGoesBeforeTheLiveElementAtThePosition)
{
    auto sample = makeSample();
    addTombstones(sample.mainText(), {1, 2});
    RecordingExecutor executor;
    DC::TextElements elements;
    appendElements(std::string("xyz"), elements);

    // Slots 1 and 2 are dead, which shifts the run to 3, h to 4 and e to 5. The new elements go in
    // at slot 5, directly before e and behind both tombstones.
    executeInsertOperation(locate(*sample.adapter, charsAddress(0, 0), 1), std::move(elements), executor);

    // The e is at plane index 3, after two tombstones.
    EXPECT_EQ(executor.insertAt(0).getRange(), Range(5, 3));
}

// An index range needs a count above zero, so callers have to skip an insertion without elements
// themselves.
TEST(TextPlaneExecutionDeathTest, EmptyInsertionIsFatal)
{
    auto const sample = makeSample();
    RecordingExecutor executor;
    EXPECT_DEATH(executeInsertOperation(locate(*sample.adapter, mainBlocks(), 0), {}, executor),
                 "CU_IndexRange:85: condition \"count > UnsignedIndex\\{0\\}\"");
}
