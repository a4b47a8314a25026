/*
 * Checks how a table and the generic list beneath these tests behave when lines are removed, put
 * back, moved and added while removed ones stay behind as tombstones. Two kinds of index are in
 * play: slots count the tombstones, live indices skip them. Inserting and removing go by slot,
 * while the cell, style and identifier lookups go by live index. The tests compare the live grid
 * as strings and then look at slot counts and tombstone positions, which the grid does not show.
 */
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;
using CollaborationUtils::IndexIncludingTombstones;
using CollaborationUtils::TombstonesStorage;
using SlotRange = CollaborationUtils::IndexRange<unsigned long>;

namespace
{
SharedObjectFactory const factory;

std::unique_ptr<Cell> cellWithText(std::string const& text)
{
    auto paragraph = std::make_unique<Paragraph>();
    paragraph->getRuns().push_back(std::make_unique<TextRun>(text, SharedStylePtr<RunStyle>()));
    BlockVector blocks;
    blocks.push_back(std::move(paragraph));
    return std::make_unique<Cell>(TextWithTombstones(std::move(blocks), TombstonesStorage(3 + text.size())));
}

std::string cellText(Table const& table, unsigned long row, unsigned long column)
{
    Cell const* cell = table.getCell(row, column);
    // A missing cell and a cell without blocks both read as "-", so this helper cannot tell them
    // apart.
    if (cell == nullptr || cell->getRawBlocks().empty())
        return "-";
    auto const& paragraph = dynamic_cast<Paragraph const&>(*cell->getRawBlocks().front());
    return dynamic_cast<TextRun const&>(*paragraph.getRuns().front()).getText();
}

// The live grid, row by row: "-" for a missing cell.
std::vector<std::string> grid(Table const& table)
{
    std::vector<std::string> rows;
    for (unsigned long r = 0; r < table.getLiveRowsCount().get(); ++r)
    {
        std::string row;
        for (unsigned long c = 0; c < table.getLiveColsCount().get(); ++c)
            row += cellText(table, r, c);
        rows.push_back(row);
    }
    return rows;
}

// A 3 x 3 table "abc", "def", "ghi" whose cell (1, 1) is null.
Table makeTable()
{
    Table table(3, 3);
    // The letter advances for the null cell too, so "e" is skipped and the last row still reads
    // "ghi".
    char letter = 'a';
    for (unsigned long r = 0; r < 3; ++r)
        for (unsigned long c = 0; c < 3; ++c, ++letter)
            table.setCell(r, c, r == 1 && c == 1 ? nullptr : cellWithText(std::string(1, letter)));
    return table;
}

SharedStylePtr<RowStyle> rowStyle()
{
    RowStyle style;
    // A fresh parent gives each style contents of its own, so a style found on a row can be traced
    // to the call that made it.
    style.setParentUUID(UUID::generate());
    return factory.create(style);
}
} // namespace

TEST(TableLines, RemovedRowComesBackWithItsCellsStyleAndId)
{
    Table table = makeTable();
    auto const style = rowStyle();
    RowData::Cells cells;
    cells.emplace_back(0, cellWithText("x"));
    cells.emplace_back(2, cellWithText("z"));
    // Each cell is paired with its live column. Column 1 is left out and shows as "-", giving
    // "x-z".
    table.insertRow(IndexIncludingTombstones(1), RowData(std::move(cells), style, 7));
    ASSERT_EQ(grid(table), (std::vector<std::string>{"abc", "x-z", "d-f", "ghi"}));
    EXPECT_EQ(table.getSharedStyle(RowIndex(1)), style);
    // The old row 1 moved down to 2 and must not pick up the style of the row inserted above it.
    EXPECT_EQ(table.getSharedStyle(RowIndex(2)), nullptr);
    EXPECT_EQ(table.getRowId(RowIndex(1)), 7u);

    // The row's contents move into the returned data, while its slot stays in the table as a
    // tombstone.
    RowData removed = table.removeRow(IndexIncludingTombstones(1));
    EXPECT_EQ(grid(table), (std::vector<std::string>{"abc", "d-f", "ghi"}));
    EXPECT_TRUE(table.getRowTombstones().isRemoved(IndexIncludingTombstones(1)));
    EXPECT_EQ(table.getSharedStyle(RowIndex(1)), nullptr);
    EXPECT_EQ(removed.getSharedStyle(), style);
    EXPECT_EQ(removed.getId(), 7u);
    // The gap at column 1 has no entry, so the second entry is the cell for column 2.
    ASSERT_EQ(removed.getCells().size(), 2u);
    EXPECT_EQ(removed.getCells()[1].first, 2u);

    // Back before the tombstone: the live grid is whole again.
    table.insertRow(IndexIncludingTombstones(1), std::move(removed));
    EXPECT_EQ(grid(table), (std::vector<std::string>{"abc", "x-z", "d-f", "ghi"}));
    EXPECT_EQ(table.getSharedStyle(RowIndex(1)), style);
    // Putting the row back takes a new slot and does not revive the old one: three original rows,
    // one tombstone and the inserted row make 5.
    EXPECT_EQ(table.getAllRowsCount().get(), 5u);
}

TEST(TableLines, RemovedColumnHandsBackItsCellsByRowAndTheRestShifts)
{
    Table table = makeTable();
    ColumnData removed = table.removeColumn(IndexIncludingTombstones(1));
    EXPECT_EQ(grid(table), (std::vector<std::string>{"ac", "df", "gi"}));
    ASSERT_EQ(removed.getCells().size(), 3u);
    EXPECT_EQ(removed.getCells()[1].first, 1u);
    // The null cell keeps its entry here, so the three entries line up with the three rows.
    EXPECT_EQ(removed.getCells()[1].second, nullptr);
    EXPECT_EQ(removed.getCells()[2].first, 2u);

    // The live column 1 is now the old column 2, at slot 2.
    EXPECT_EQ(table.convertColIndex(CollaborationUtils::IndexExcludingTombstones(1)).get(), 2u);
    // Slot 1 is the tombstone. Inserting there puts the column ahead of it, between the old
    // columns 0 and 2.
    table.insertColumn(IndexIncludingTombstones(1), std::move(removed));
    EXPECT_EQ(grid(table), (std::vector<std::string>{"abc", "d-f", "ghi"}));
}

TEST(TableLines, CopiedLineDataOwnsItsCells)
{
    RowData::Cells cells;
    cells.emplace_back(0, cellWithText("x"));
    RowData const data(std::move(cells), rowStyle(), 3);
    RowData const copy(data);
    EXPECT_TRUE(copy == data);
    // The cells are equal but separate objects, while the style below is shared by both.
    EXPECT_NE(copy.getCells()[0].second.get(), data.getCells()[0].second.get());
    EXPECT_EQ(copy.getSharedStyle(), data.getSharedStyle());
}

TEST(TableLinesDeathTest, RowCellsBeyondTheLiveColumnsAreRefused)
{
    Table table = makeTable();
    RowData::Cells cells;
    // The live columns are 0 to 2, so 3 is the first index out of range.
    cells.emplace_back(3, cellWithText("x"));
    EXPECT_DEATH(table.insertRow(IndexIncludingTombstones(0), RowData(std::move(cells), {}, 0)),
                 "Row cells must be ascending and within the live columns");
}

namespace
{
struct Item
{
    char name;
};

using Items = std::vector<std::unique_ptr<Item>>;

// Slots "a", removed, "b", "c", "d".
void makeList(Items& items, TombstonesStorage& slots)
{
    // The list and the storage must start in step, one slot for each item. After the removal there
    // are four items but still five slots.
    slots = TombstonesStorage(5);
    for (char name : std::string("axbcd"))
        items.push_back(std::make_unique<Item>(Item{name}));
    // A slot range is a start and a count, so this takes the one slot at 1, the "x". The removed
    // item is handed back and destroyed at once.
    ListWithTombstones::markAsRemoved(items, slots, SlotRange(1, 1));
}

std::string names(Items const& items)
{
    std::string result;
    for (auto const& item : items)
        result += item->name;
    return result;
}
} // namespace

TEST(ListWithTombstones, MoveTakesTheSlotOutAndPutsItBackInTheShortenedList)
{
    struct Case
    {
        unsigned long from;
        unsigned long to;
        std::string live;
        unsigned long removedSlot;
    };
    // Moving a slot over the tombstone moves the tombstone by one.
    for (Case const& c : {Case{0, 4, "bcda", 0}, Case{0, 2, "bacd", 0}, Case{4, 0, "dabc", 2}, Case{3, 2, "acbd", 1}})
    {
        Items items;
        TombstonesStorage slots;
        makeList(items, slots);
        // The target slot is counted after the source has been taken out. For 4 to 0, taking "d"
        // leaves "a", removed, "b", "c"; putting it in front shifts the tombstone from 1 to 2. For
        // 0 to 4, taking "a" moves the tombstone to 0, and "a" goes in last.
        ListWithTombstones::move(items, slots, IndexIncludingTombstones(c.from), IndexIncludingTombstones(c.to));
        EXPECT_EQ(names(items), c.live) << c.from << " to " << c.to;
        EXPECT_EQ(slots.getTotalCount(), 5u);
        EXPECT_TRUE(slots.isRemoved(IndexIncludingTombstones(c.removedSlot))) << c.from << " to " << c.to;
    }
}

// Tables made or read for a paste: growing adds empty lines after the live
// ones, and forgetting the removed lines keeps every cell, style and
// identifier where it shows.
TEST(TableLines, GrowingAddsLinesAtTheEndAndForgettingRemovedLinesKeepsWhatShows)
{
    Table table(3, 3);
    table.setCell(2, 2, cellWithText("corner"));
    // Removing row 0 and column 1 brings the corner cell from slot (2, 2) to live position (1, 1).
    table.markRowsAsRemoved(SlotRange(0, 1));
    table.markColumnsAsRemoved(SlotRange(1, 1));
    std::size_t const lastRowId = table.getRowId(RowIndex(1));
    // Asking for less than the live size changes nothing; ensureSize does not shrink.
    table.ensureSize(1, 1);
    EXPECT_EQ(table.getLiveRowsCount().get(), 2u);
    // The size asked for counts live lines. Two rows are added to the two live ones, and with the
    // tombstone that makes 5 row slots.
    table.ensureSize(4, 3);
    EXPECT_EQ(table.getLiveRowsCount().get(), 4u);
    EXPECT_EQ(table.getLiveColsCount().get(), 3u);
    EXPECT_EQ(table.getAllRowsCount().get(), 5u);
    EXPECT_EQ(cellText(table, 1, 1), "corner");
    EXPECT_EQ(cellText(table, 3, 2), "-");

    // Works on a copy, so the table with its tombstones remains for comparison.
    Table forgotten(table);
    forgotten.dropRowAndColumnTombstones();
    EXPECT_EQ(forgotten.getAllRowsCount().get(), 4u);
    EXPECT_EQ(forgotten.getAllColsCount().get(), 3u);
    EXPECT_EQ(cellText(forgotten, 1, 1), "corner");
    EXPECT_EQ(forgotten.getRowId(RowIndex(1)), lastRowId);
    // The live grids match, yet the tables are unequal: one still carries its removed lines.
    EXPECT_FALSE(forgotten == table);
    // Operations now name the live lines themselves.
    EXPECT_EQ(forgotten.convertRowIndex(Table::LiveIndex(1)).get(), 1u);
}

TEST(ListWithTombstones, RemovalHandsBackOnlyTheLiveElementsOfTheRange)
{
    Items items;
    TombstonesStorage slots;
    makeList(items, slots);
    // Slots 0 to 2 hold "a", the earlier tombstone and "b". The tombstone has no element left to
    // hand back, so two items come out for three slots.
    auto removed = ListWithTombstones::markAsRemoved(items, slots, SlotRange(0, 3));
    EXPECT_EQ(names(removed), "ab");
    EXPECT_EQ(names(items), "cd");

    std::vector<std::unique_ptr<Item>> inserted;
    inserted.push_back(std::make_unique<Item>(Item{'n'}));
    // Slots 0 to 2 are now tombstones, "c" is at 3 and "d" at 4, so the new item lands between the
    // two.
    ListWithTombstones::insert(items, slots, IndexIncludingTombstones(4), std::move(inserted));
    EXPECT_EQ(names(items), "cnd");
    EXPECT_EQ(slots.getTotalCount(), 6u);
}
