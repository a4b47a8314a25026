// Border sets and their override, polymorphic deep copies, a cell's data,
// pivot results in a range and the root-blocks test of addresses.

#include "Support/FormulaLiterals.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;

namespace
{
// The dash style is the same for each line made here, so two lines from this helper differ only by
// width.
std::shared_ptr<LineProps const> line(float width)
{
    LineProps props;
    props.dashStyle = 1;
    props.width = width;
    return std::make_shared<LineProps const>(props);
}

// The block is moved into a vector by push_back because a braced list would have to copy the
// unique_ptr. The cell takes its text with tombstones, so the helper wraps the single block that
// way.
std::unique_ptr<Cell> cellOf(std::unique_ptr<Block> block)
{
    BlockVector blocks;
    blocks.push_back(std::move(block));
    return std::make_unique<Cell>(DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks)));
}
} // namespace

TEST(BordersProps, OverrideSharesAnEmptyTargetsSourceAndCopiesASetOne)
{
    BordersProps left;
    left.setLeft(line(1));
    left.setTop(line(1));
    auto const source = std::make_shared<BordersProps const>(left);

    std::shared_ptr<BordersProps const> empty;
    // With no target there is nothing to merge into, so the target takes the source's pointer
    // itself and no new set is made.
    override(empty, source);
    EXPECT_EQ(empty, source);

    BordersProps other;
    other.setTop(line(2));
    other.setDiagonalUp(line(3));
    auto const original = std::make_shared<BordersProps const>(other);
    std::shared_ptr<BordersProps const> target = original;
    // Both sets have a top line, and only the target has a diagonal. The merge takes top and left
    // from the source, keeps the diagonal of width 3 and leaves the bottom unset. Since original
    // points to the same set as target did, the result has to be a new object.
    override(target, source);
    ASSERT_NE(target, original);
    EXPECT_EQ(*original, other); // the shared set is left as it was
    EXPECT_EQ(target->getTop(), source->getTop());
    EXPECT_EQ(target->getLeft(), source->getLeft());
    EXPECT_EQ(target->getDiagonalUp(), original->getDiagonalUp());
    EXPECT_FALSE(target->getBottom());

    std::shared_ptr<BordersProps const> untouched = original;
    // A null source changes nothing, and the target keeps its very pointer, so no needless copy is
    // made.
    override(untouched, std::shared_ptr<BordersProps const>());
    EXPECT_EQ(untouched, original);

    // Lines compare by what they draw.
    BordersProps same;
    // These are new line objects with the widths of the other set, so the sets are equal only if
    // the lines are compared by content and not by pointer.
    same.setTop(line(2));
    same.setDiagonalUp(line(3));
    EXPECT_EQ(same, other);
    same.setTop(line(4));
    EXPECT_NE(same, other);
    std::shared_ptr<BordersProps const> const copy = deepCopy(original);
    // The first check compares pointers and the second the contents: a deep copy has to be a
    // separate object with an equal value.
    EXPECT_NE(copy, original);
    EXPECT_TRUE(areDeeplyEqual(copy, original));
}

TEST(CellPropsBorders, CompareByTheirLinesAndMergeAsOneMember)
{
    BordersProps set;
    set.setTop(line(2));
    CellProps a;
    a.setBorders(std::make_shared<BordersProps const>(set));
    a.setNumberFormat(std::string("0"));
    CellProps b;
    b.setBorders(std::make_shared<BordersProps const>(set));
    b.setNumberFormat(std::string("0"));
    EXPECT_EQ(a, b);

    // A merge replaces the whole set and keeps the other members.
    BordersProps other;
    other.setLeft(line(1));
    CellProps update;
    update.setBorders(std::make_shared<BordersProps const>(other));
    // Borders count as one member here: the top line of b does not survive beside the new left
    // line. The number format stays because update does not set it.
    override(b, update);
    EXPECT_NE(a, b);
    EXPECT_EQ(*b.getBorders(), other);
    EXPECT_EQ(*b.getNumberFormat(), "0");
    EXPECT_FALSE(isEmpty(update));
}

TEST(DrawingRuns, OwnAFrameThatCopiesAndComparesWithThem)
{
    DrawingRun const picture("media", Size2D<float>(2.f, 3.f));
    EXPECT_EQ(picture.getFrame().getMediaID(), "media");
    EXPECT_TRUE(picture.getFrame().getAnchor() == FrameAnchor(TextAnchor(AnchorWrapType::Inline)));

    DrawingRun copy(picture);
    EXPECT_EQ(copy, picture);
    // The frame belongs to the run, so a copied run needs a frame of its own; with a shared one,
    // the new anchor set below would move the original picture too.
    EXPECT_NE(&copy.getFrame(), &picture.getFrame());
    AbsoluteAnchor floating;
    floating.position = Vec2f{1.f, 1.f};
    copy.getFrame().setAnchor(floating);
    EXPECT_NE(copy, picture);
    copy = picture;
    EXPECT_EQ(copy, picture);
    // Setting the extent on the run has to reach its frame, where it is read back. The source of
    // the assignment still has 2 by 3, which shows that assigning did not tie the two frames
    // together either.
    copy.setExtent(Size2D<float>(5.f, 5.f));
    EXPECT_TRUE(areSizesEqual(copy.getFrame().getExtent(), boost::optional<Size2D<float>>(Size2D<float>(5.f, 5.f))));
    EXPECT_TRUE(areSizesEqual(picture.getExtent(), boost::optional<Size2D<float>>(Size2D<float>(2.f, 3.f))));
}

TEST(DeepCopyOfPolymorphicObjects, GoesThroughTheirClone)
{
    RunVector runs;
    runs.push_back(std::make_unique<TextRun>("abc"));
    Paragraph const paragraph(std::move(runs));
    Block const& block = paragraph;
    // The static type is only Block, so copying by it would lose the paragraph. The cast below
    // shows that the copy has the dynamic type of its source.
    std::unique_ptr<Block> blockCopy = deepCopy(block);
    ASSERT_NE(dynamic_cast<Paragraph*>(blockCopy.get()), nullptr);
    EXPECT_EQ(*blockCopy, block);
    EXPECT_NE(blockCopy.get(), &block);

    DOM::Run const& run = *paragraph.getRuns()[0];
    std::unique_ptr<DOM::Run> runCopy = deepCopy(run);
    EXPECT_EQ(*runCopy, run);

    ValuesTableFilter const filter(2, {"a", "b"});
    TableFilter const& asFilter = filter;
    std::unique_ptr<TableFilter> filterCopy = deepCopy(asFilter);
    EXPECT_EQ(*filterCopy, asFilter);
    // The filters differ only in their first argument, 2 against 3. Both are compared as the base
    // type, so the comparison has to look into the derived class to tell them apart.
    EXPECT_NE(*filterCopy, static_cast<TableFilter const&>(ValuesTableFilter(3, {"a", "b"})));
}

TEST(DeepComparisonOfBlockLists, LengthsFirstThenEachBlock)
{
    auto paragraphOf = [](std::string text) {
        RunVector runs;
        runs.push_back(std::make_unique<TextRun>(std::move(text)));
        return std::unique_ptr<Block>(std::make_unique<Paragraph>(std::move(runs)));
    };
    BlockVector a;
    BlockVector b;
    EXPECT_TRUE(ComparisonDetails::areVectorsDeeplyEqual(a, b));
    a.push_back(paragraphOf("x"));
    EXPECT_FALSE(ComparisonDetails::areVectorsDeeplyEqual(a, b));
    b.push_back(paragraphOf("x"));
    EXPECT_TRUE(ComparisonDetails::areVectorsDeeplyEqual(a, b));
    // The lists have one block each again, so the lengths no longer decide; the blocks differ in
    // kind.
    b.back() = std::make_unique<SectionTag>();
    EXPECT_FALSE(ComparisonDetails::areVectorsDeeplyEqual(a, b));
}

TEST(NumberingRefOverride, AnEmptySourceLeavesTheTarget)
{
    std::unique_ptr<NumberingRef> none;
    // Null into null has to stay null: the override must not create a numbering reference out of
    // nothing.
    override(none, std::unique_ptr<NumberingRef>());
    EXPECT_FALSE(none);
    auto target = std::make_unique<NumberingRef>(UUID::generate(), 2);
    // The identifier is random, so the expected value is a copy taken before the call.
    NumberingRef const before = *target;
    override(target, std::unique_ptr<NumberingRef>());
    EXPECT_EQ(*target, before);
}

TEST(CellData, AgreesWithFormulaOrValue)
{
    RunVector runs;
    runs.push_back(std::make_unique<TextRun>("text"));
    struct Case
    {
        char const* name;
        std::unique_ptr<Cell> cell;
        // Index of the alternative held by the cell data variant; 0 is expected when the cell has
        // neither a formula nor a value.
        int which;
    };
    // The cases own their cells through unique_ptr, so they are pushed one at a time; a braced
    // list of them would need copies. The order matters, as the formula case is picked by its
    // index after the loop.
    std::vector<Case> cases;
    cases.push_back({"empty", std::make_unique<Cell>(), 0});
    cases.push_back({"text", cellOf(std::make_unique<Paragraph>(std::move(runs))), 0});
    cases.push_back({"formula", cellOf(std::make_unique<FieldBlock>(VornTest::cellFormula(0, 0))), 1});
    cases.push_back({"number", cellOf(std::make_unique<FieldBlock>(BlockValue<FloatNumber>{FloatNumber(2.0)})), 3});
    cases.push_back({"truth", cellOf(std::make_unique<FieldBlock>(BlockValue<bool>{true})), 5});
    // A field block alone does not make a value: this one has neither a formula nor a value and
    // counts as 0, like plain text.
    cases.push_back({"table of contents", cellOf(std::make_unique<FieldBlock>(TableOfContentsInfo{})), 0});
    for (auto const& c : cases)
    {
        EXPECT_EQ(c.cell->getCellData().which(), c.which) << c.name;
        EXPECT_EQ(c.cell->containsFormulaOrValue(), c.which != 0) << c.name;
    }
    EXPECT_EQ(boost::get<Formula>(cases[2].cell->getCellData()), VornTest::cellFormula(0, 0));
}

TEST(PivotTablesInRange, TheResultOfAPivotMeetsTheRange)
{
    Table table(6, 6);
    PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
    // The width comes first: the result is 3 columns by 2 rows. Placed at cell (2, 1), it covers
    // rows 2 and 3 and columns 1 to 3. The range given to the constructor plays no part in these
    // cases.
    pivot.setSize(Size2D<unsigned int>(3, 2));
    table.setCell(2, 1, std::make_unique<Cell>());
    table.getCell(2, 1)->setPivotTable(pivot);
    struct Case
    {
        TableRange range;
        bool meets;
    };
    // Range ends are exclusive. The one at (3, 3) touches just the last cell of the result, while
    // those starting at row 4 or column 4 begin right after it, and the one ending at row 2 stops
    // right before it.
    for (auto const& c : std::vector<Case>{{TableRange(2, 1, 3, 2), true},
                                           {TableRange(3, 3, 4, 4), true},
                                           {TableRange(0, 0, 6, 6), true},
                                           {TableRange(4, 1, 5, 4), false},
                                           {TableRange(2, 4, 4, 6), false},
                                           {TableRange(0, 0, 2, 6), false}})
        EXPECT_EQ(table.isPivotTablesInRange(c.range), c.meets)
            << c.range.getBeginRow() << "," << c.range.getBeginColumn();
}

TEST(NodeAddressUtils, RootBlocksAreTheBodyAHeaderOrAFooter)
{
    using NodeAddressing::AddressInList;
    using NodeAddressing::AddressInMap;
    using NodeAddressing::AddressInTable;
    auto F = [](NativeDOMNodeType type) { return NativeFixedNodeAddress(type); };
    auto const key = AddressInMap(std::make_shared<NodeAddressing::UUIDMapKey const>(UUID::generate()));
    using N = NativeDOMNodeType;
    struct Case
    {
        char const* name;
        NativeNodeAddress address;
        bool root;
    };
    // Depth alone does not decide: the header's blocks and the shape's text are both addresses of
    // four items, yet only the first is root. What matters is which owner the block collection
    // hangs from, and items below a root collection still count as root.
    std::vector<Case> const cases{
        {"the body", NativeNodeAddress(F(N::BlockCollection)), true},
        {"text of the body",
         NativeNodeAddress(F(N::BlockCollection), AddressInList(1), F(N::RunCollection), AddressInList(0)), true},
        {"a header", NativeNodeAddress(F(N::HeaderFooterCollection), key, F(N::Header), F(N::BlockCollection)), true},
        {"a footer's paragraph",
         NativeNodeAddress(F(N::HeaderFooterCollection), key, F(N::Footer), F(N::BlockCollection), AddressInList(0)),
         true},
        {"a cell", NativeNodeAddress(F(N::BlockCollection), AddressInList(1), F(N::CellCollection),
                                     AddressInTable(0, 0), F(N::BlockCollection)),
         false},
        {"a shape's text",
         NativeNodeAddress(F(N::BlockCollection), AddressInList(1), F(N::BlockCollection), AddressInList(0)), false},
        {"the document properties", NativeNodeAddress(F(N::DocumentProperties)), false},
        {"nothing", NativeNodeAddress(), false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(NodeAddressUtils::isAddressToRootBlocks(c.address), c.root) << c.name;
}

TEST(CellStyleSetters, ParagraphPropsMoveIntoTheStyle)
{
    CellStyle style;
    ParaProps props;
    props.setAlignment(ParagraphAlignment::Center);
    auto const shared = std::make_shared<ParaProps const>(props);
    // The style is expected to give back the same shared properties that were handed in.
    setPropsTo(style, shared);
    EXPECT_EQ(style.getParaProps(), shared);
}
