/*
 * Feeds a table a scripted list of numbers to check that it keeps drawing until an identifier is
 * nonzero and free among lines of the same kind, then samples its default source.
 */
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;

namespace
{
// Draws the listed numbers in turn.
struct Script
{
    std::vector<std::size_t> numbers;
    std::size_t next = 0;
    std::size_t operator()() { return numbers.at(next++); }
};

TEST(TableIdentifiers, ANewLineIsGivenNoIdentifierALiveLineOfItsKindHas)
{
    Table const table(3, 2);
    // Rows use 1 to 3 and columns 1 and 2; 0 is what lines without data carry.
    Script rows{{0, 2, 3, 2, 7}};
    // 0, 2, 3 and 2 are turned down and 7 is taken. Drawing past the list would throw from at().
    EXPECT_EQ(table.generateID<RowData>(std::ref(rows)), 7u);
    Script columns{{2, 3}};
    EXPECT_EQ(table.generateID<ColumnData>(std::ref(columns)), 3u);

    EXPECT_TRUE(table.usesID<RowData>(3));
    EXPECT_FALSE(table.usesID<ColumnData>(3));
    EXPECT_EQ(table.getID<RowData>(2), 3u);
    EXPECT_EQ(table.getID<ColumnData>(1), 2u);

    std::set<std::size_t> drawn;
    for (int i = 0; i < 50; ++i)
    {
        std::size_t const id = table.generateID<RowData>();
        EXPECT_FALSE(table.usesID<RowData>(id));
        EXPECT_NE(id, 0u);
        drawn.insert(id);
    }
    // Leaves room for a few chance repeats among the 50 draws.
    EXPECT_GT(drawn.size(), 45u);
}
} // namespace
