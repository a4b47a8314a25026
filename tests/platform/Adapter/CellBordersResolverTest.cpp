// Which neighbour's line an edge between two cells shows: the neighbour
// across each side (past a merged cell's span), its line laid over the
// default borders, the table's edges, and whether the cell's own line wins.

#include "Support/DocumentBuilders.h"

#include "Adapter/Public/Adp_CellBordersResolver.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using namespace Vorn;
using Adapter::CellBorderPosition;
using Adapter::CellBordersResolver;
using Iterator = Adapter::TableCellIteratorImpl<true>;
using Line = std::shared_ptr<DOM::LineProps const>;
namespace Docs = VornTest::Documents;

Line line(float width)
{
    DOM::LineProps props;
    props.width = width;
    return std::make_shared<DOM::LineProps const>(props);
}

void setBorders(DOM::Table& table, unsigned long row, unsigned long column,
                std::function<void(DOM::BordersProps&)> const& set)
{
    table.getOrCreateCell(row, column).first->setSharedStyle(Docs::borderedCellStyle(set));
}

// 3 x 3; (1, 1) draws 1 on every side and (0, 0) spans two columns. Its
// neighbours draw on the edges they share with (1, 1): (0, 1) bottom 2,
// (2, 1) top 3, (1, 0) right 4; (1, 2) draws nothing.
struct Grid
{
    Grid()
        : table(3, 3)
    {
        setBorders(table, 1, 1, [](DOM::BordersProps& b) {
            b.setTop(line(1));
            b.setBottom(line(1));
            b.setLeft(line(1));
            b.setRight(line(1));
        });
        setBorders(table, 0, 1, [](DOM::BordersProps& b) { b.setBottom(line(2)); });
        setBorders(table, 2, 1, [](DOM::BordersProps& b) { b.setTop(line(3)); });
        setBorders(table, 1, 0, [](DOM::BordersProps& b) { b.setRight(line(4)); });
    }

    DOM::Table table;
    DOM::Styles styles;
};

float widthOf(boost::optional<Adapter::SiblingBorder> const& answer)
{
    return answer && answer->line && answer->line->width ? *answer->line->width : 0.f;
}

TEST(CellBordersResolver, TheNeighbourAcrossEachSideAndTheLineItDrawsThere)
{
    Grid grid;
    CellBordersResolver const resolver(grid.styles, grid.table, true, nullptr, nullptr, nullptr);
    struct Case
    {
        unsigned long row;
        unsigned long column;
        CellBorderPosition side;
        float width; // 0: none
        unsigned long siblingRow;
        unsigned long siblingColumn;
    };
    Case const cases[] = {
        {1, 1, CellBorderPosition::Top, 2, 0, 1},
        {1, 1, CellBorderPosition::Bottom, 3, 2, 1},
        {1, 1, CellBorderPosition::Left, 4, 1, 0},
        // The neighbour draws nothing on the shared edge.
        {1, 1, CellBorderPosition::Right, 0, 0, 0},
        // Every side of (1, 1) is seen by its neighbours.
        {0, 1, CellBorderPosition::Bottom, 1, 1, 1},
        {1, 2, CellBorderPosition::Left, 1, 1, 1},
        // The table's edges have no neighbour.
        {0, 1, CellBorderPosition::Top, 0, 0, 0},
        {2, 1, CellBorderPosition::Bottom, 0, 0, 0},
        {1, 0, CellBorderPosition::Left, 0, 0, 0},
        {1, 2, CellBorderPosition::Right, 0, 0, 0},
    };
    for (auto const& c : cases)
    {
        auto const answer = resolver.getSiblingWithOverridingBorder(Iterator(grid.table, c.row, c.column), c.side);
        EXPECT_EQ(widthOf(answer), c.width) << c.row << "," << c.column << " side " << int(c.side);
        if (answer && c.width != 0)
        {
            EXPECT_EQ(answer->sibling, Iterator(grid.table, c.siblingRow, c.siblingColumn))
                << c.row << "," << c.column;
        }
    }
}

TEST(CellBordersResolver, AMergedCellLooksPastItsSpanAndIsOneNeighbour)
{
    Grid grid;
    grid.table.getOrCreateCell(0, 0).first->setMergeProps(DOM::CellMergeProps(0, 1));
    setBorders(grid.table, 0, 0, [](DOM::BordersProps& b) { b.setBottom(line(7)); });
    setBorders(grid.table, 0, 2, [](DOM::BordersProps& b) { b.setLeft(line(8)); });
    CellBordersResolver const resolver(grid.styles, grid.table, true, nullptr, nullptr, nullptr);
    // Right of the merged cell lies (0, 2), not the covered (0, 1).
    auto const right = resolver.getSiblingWithOverridingBorder(Iterator(grid.table, 0, 0), CellBorderPosition::Right);
    EXPECT_EQ(widthOf(right), 8.f);
    // Above (1, 1) lies the merged cell, rooted at (0, 0).
    auto const above = resolver.getSiblingWithOverridingBorder(Iterator(grid.table, 1, 1), CellBorderPosition::Top);
    ASSERT_TRUE(above);
    EXPECT_EQ(above->sibling, Iterator(grid.table, 0, 0));
    EXPECT_EQ(widthOf(above), 7.f);
}

TEST(CellBordersResolver, DefaultBordersFillInAndTheCellsOwnLineMayWin)
{
    Grid grid;
    DOM::BordersProps defaults;
    defaults.setLeft(line(9));
    defaults.setTop(line(9));
    auto const shared = std::make_shared<DOM::BordersProps const>(defaults);
    CellBordersResolver const siblingWins(grid.styles, grid.table, true, shared, nullptr, nullptr);
    // (1, 2) draws no left line of its own: the default counts.
    EXPECT_EQ(widthOf(siblingWins.getSiblingWithOverridingBorder(Iterator(grid.table, 1, 1),
                                                                 CellBorderPosition::Right)),
              9.f);
    // An own line beats the default.
    EXPECT_EQ(widthOf(siblingWins.getSiblingWithOverridingBorder(Iterator(grid.table, 1, 1),
                                                                 CellBorderPosition::Top)),
              2.f);
    EXPECT_EQ(*siblingWins.getBorder(Iterator(grid.table, 2, 2), CellBorderPosition::Top)->width, 9.f);
    EXPECT_EQ(siblingWins.getBorder(Iterator(grid.table, 2, 2), CellBorderPosition::Bottom), nullptr);

    // Without the override the cell's own line (1 on every side) wins.
    CellBordersResolver const ownWins(grid.styles, grid.table, false, shared, nullptr, nullptr);
    EXPECT_FALSE(ownWins.getSiblingWithOverridingBorder(Iterator(grid.table, 1, 1), CellBorderPosition::Top));
    // A default line is the cell's own as well.
    EXPECT_FALSE(ownWins.getSiblingWithOverridingBorder(Iterator(grid.table, 1, 2), CellBorderPosition::Left));
    // Where the cell draws nothing, the neighbour's line counts.
    EXPECT_EQ(widthOf(ownWins.getSiblingWithOverridingBorder(Iterator(grid.table, 0, 2), CellBorderPosition::Bottom)),
              9.f);
}

TEST(MergedAreas, FindTheRootsTheTableFinds)
{
    DOM::Table table(6, 5);
    table.getOrCreateCell(0, 0).first->setMergeProps(DOM::CellMergeProps(1, 1));
    table.getOrCreateCell(0, 3).first->setMergeProps(DOM::CellMergeProps(0, 1));
    table.getOrCreateCell(3, 1).first->setMergeProps(DOM::CellMergeProps(2, 0));
    table.getOrCreateCell(4, 4);
    Adapter::MergedAreas const areas(table);
    for (unsigned long row = 0; row < 6; ++row)
        for (unsigned long column = 0; column < 5; ++column)
        {
            EXPECT_TRUE(areas.getRoot(row, column) == table.getMergedCellRoot(row, column)) << row << "," << column;
            EXPECT_EQ(Iterator(table, row, column, areas), Iterator(table, row, column)) << row << "," << column;
        }
    EXPECT_TRUE(Iterator(table, 6, 0, areas).isEnd());
}
} // namespace
