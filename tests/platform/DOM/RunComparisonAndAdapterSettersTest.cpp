/*
 * Checks run comparison, the setters that write into shared styles, and the merging, copying and
 * comparing of larger records such as page props, pivot tables and tables. Runs are compared by
 * class first and by members after that, which a counting comparator makes visible. The setters
 * take an owner that supplies the style factory and put a new style into the caller's pointer. The
 * table tests change one part of a copy at a time and see whether equality notices.
 */
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_RunComparison.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "platform/DOM/TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;

namespace
{
// The space is filled while still mutable and then handed out as const. Each call makes a separate
// object, so two calls with the same kind of chart give equal content at different addresses.
std::shared_ptr<ChartSpace const> chartOf(std::unique_ptr<Chart> chart)
{
    auto space = std::make_shared<ChartSpace>();
    space->getPlotArea().getCharts().push_back(std::move(chart));
    return space;
}
} // namespace

namespace
{
// Counts how often the runs' own comparison is reached.
struct CountingComparator
{
    // Static because the comparison receives the comparator as a type, not as an object a test
    // could read afterwards. The count lasts across tests, so reset it before measuring.
    static int calls;
    template <typename T>
    bool operator()(T const& a, T const& b) const
    {
        ++calls;
        return a == b;
    }
};
int CountingComparator::calls = 0;

bool countedEqual(DOM::Run const& a, DOM::Run const& b)
{
    return ComparisonDetails::areSameHierarchyObjectsEqual<CountingComparator, DOM::Run, TextRun, TabRun, BreakRun,
                                                           DrawingRun, BookmarkRun, FieldRun, AnchorRun>(a, b);
}

// Anything that offers the document's shared-object factory.
struct FactoryOwner
{
    // The setters are given this in place of an adapter; they reach the factory through
    // getSharedObjectFactory.
    SharedObjectFactory factory;
    SharedObjectFactory const& getSharedObjectFactory() const { return factory; }
};

std::shared_ptr<RunProps const> italic()
{
    RunProps props;
    props.setItalic(true);
    return std::make_shared<RunProps const>(props);
}
} // namespace

TEST(RunComparison, RunsOfOtherClassesAreUnequalWithoutComparingMembers)
{
    CountingComparator::calls = 0;
    EXPECT_FALSE(countedEqual(TextRun(""), TabRun()));
    EXPECT_FALSE(countedEqual(BreakRun(BreakType::Page), FieldRun(FieldType::PageNumber)));
    EXPECT_EQ(CountingComparator::calls, 0);

    // One equal and one unequal pair, each of matching class, reach the comparator once apiece, so
    // the count goes from 0 to 2.
    EXPECT_TRUE(countedEqual(TextRun("a"), TextRun("a")));
    EXPECT_FALSE(countedEqual(BreakRun(BreakType::Page), BreakRun(BreakType::Line)));
    EXPECT_EQ(CountingComparator::calls, 2);

    FactoryOwner const owner;
    RunStyle styled;
    styled.setRunProps(italic());
    EXPECT_TRUE(
        areRunsDeeplyEqual(TextRun("a", owner.factory.create(styled)), TextRun("a", owner.factory.create(styled))));
    EXPECT_FALSE(areRunsDeeplyEqual(TextRun("a", owner.factory.create(styled)), TextRun("a")));
    EXPECT_FALSE(areRunsDeeplyEqual(AnchorRun(UUID::generate()), AnchorRun(UUID::generate())));
}

TEST(AdapterStyleSetters, SetThroughTheAdaptersFactory)
{
    FactoryOwner const owner;
    SharedStylePtr<RunStyle> style;
    auto const props = italic();
    auto const tracked = std::make_shared<TrackedRunProps const>(boost::none, props);
    auto const action = std::make_shared<TrackedAction const>(boost::none, TrackChangesType::Inserted);

    setToSharedStyle(owner, style, props, tracked, action);
    ASSERT_TRUE(style);
    RunStyle expected;
    expected.setRunProps(props);
    expected.setTrackedRunProps(tracked);
    expected.setTrackedAction(action);
    EXPECT_EQ(style->get(), expected);
    // For shared pointers == asks for the same object, so the style must hold this very action and
    // not a copy.
    EXPECT_EQ(style->get().getTrackedAction(), action);

    auto const previous = style;
    RunStyle replacement;
    replacement.setCommentUUIDs({UUID::generate()});
    setStyleTo(owner, style, replacement);
    EXPECT_EQ(style->get(), replacement);
    // Holding previous raised the old style's count to 2. Replacing the caller's pointer gives one
    // reference back, and the old style lives on through previous.
    EXPECT_EQ(previous->getUseCount(), 1u);
}

TEST(PagePropsOverride, ThroughPointers)
{
    std::shared_ptr<PageProps> target;
    override(target, std::shared_ptr<PageProps const>());
    EXPECT_EQ(target, nullptr);

    PageProps source;
    source.setWidth(595.f);
    auto const shared = std::make_shared<PageProps const>(source);
    override(target, shared);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target.get(), shared.get());
    EXPECT_EQ(*target, source);

    PageProps height;
    height.setHeight(842.f);
    // The target owns a separate object by now, so this merge writes there: width 595 stays from
    // the first source and height 842 is added.
    override(target, std::make_shared<PageProps const>(height));
    EXPECT_EQ(target->getWidth(), boost::make_optional(595.f));
    EXPECT_EQ(target->getHeight(), boost::make_optional(842.f));
}

// A pivot result's values sit at positions from the anchor; copies compare
// by what the values hold, and a changed value tells the tables apart.
TEST(TableRecords, PivotValuesByPositionCompareByContent)
{
    auto const valueOf = [](std::string text) {
        BlockVector blocks;
        RunVector runs;
        // Runs and paragraphs are held by unique_ptr, so they are pushed one by one; a braced list
        // would have to copy them.
        runs.push_back(std::make_unique<TextRun>(std::move(text)));
        blocks.push_back(std::make_unique<Paragraph>(std::move(runs)));
        return PivotTableValue(std::move(blocks));
    };
    PivotTable pivot(UUID::generate(), TableRange(0, 0, 5, 3));
    pivot.setSize(Size2D<unsigned int>(2, 3));
    // The two indices are not interchangeable: a value at (2, 1) leaves (1, 2) null.
    pivot.setValue(2, 1, valueOf("12"));
    EXPECT_EQ(pivot.getSize().width, 2U);
    ASSERT_NE(pivot.getValue(2, 1), nullptr);
    EXPECT_EQ(pivot.getValue(2, 1)->getBlocks().size(), 1U);
    EXPECT_EQ(pivot.getValue(1, 2), nullptr);

    PivotTable same = pivot;
    // The replacement is built anew from the same text, so the match comes from the blocks'
    // content. Text 13 then separates the tables, which also shows that writing to the copy left
    // pivot's value alone.
    same.setValue(2, 1, valueOf("12"));
    EXPECT_TRUE(same == pivot);
    same.setValue(2, 1, valueOf("13"));
    EXPECT_TRUE(same != pivot);
    EXPECT_TRUE(PivotTableValue().getBlocks().empty());
}

TEST(TableRecords, FilterPivotAndChartTravelWithCopies)
{
    Table table(2, 2, UUID::generate());
    // Filter, pivot table and chart hang off the table, a cell and a frame in turn, so a copy has
    // to descend to each of these levels.
    table.setFilterInfo(TableFilterInfo(TableRange(0, 0, 2, 2), std::make_unique<ValuesTableFilter>(1, std::vector<std::string>{"x"})));
    auto cell = std::make_unique<Cell>();
    cell->setPivotTable(PivotTable(UUID::generate(), TableRange(0, 0, 5, 3)));
    table.setCell(0, 0, std::move(cell));
    auto frame = std::make_unique<Frame>(TextAnchor(), boost::none);
    frame->setChartSpace(chartOf(std::make_unique<PieChart>()));
    table.getFrames().push_back(std::move(frame));

    Table copy(table);
    EXPECT_EQ(copy, table);
    EXPECT_EQ(copy.getFilterInfo(), table.getFilterInfo());
    EXPECT_TRUE(copy.getCell(0, 0)->getPivotTable() == table.getCell(0, 0)->getPivotTable());
    EXPECT_EQ(copy.getFrames()[0]->getChartSpace(), table.getFrames()[0]->getChartSpace());

    copy.setFilterInfo(boost::none);
    EXPECT_NE(copy, table);

    Frame other(*table.getFrames()[0]);
    // A second pie chart at another address still matches, so frames compare charts by content; a
    // bar chart then makes them differ.
    other.setChartSpace(chartOf(std::make_unique<PieChart>()));
    EXPECT_EQ(other, *table.getFrames()[0]);
    other.setChartSpace(chartOf(std::make_unique<BarChart>()));
    EXPECT_NE(other, *table.getFrames()[0]);
}
