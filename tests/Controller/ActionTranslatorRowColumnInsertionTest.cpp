// Inserting and removing rows and columns through the translator on a local
// server: where the lines land, their identifiers, the merged areas cut,
// kept and moved, the selection, whole tables and worksheets, and exact undo
// and redo.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "Support/DocumentBuilders.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
namespace Docs = VornTest::Documents;
using Rows = RowOrColumnTag<RowOrColumn::Row>;
using Columns = RowOrColumnTag<RowOrColumn::Column>;
using Selection = Controller::NativeAddressPair;

// A cell with one paragraph of one run and no cell style. The merge counts the rows and columns
// the area covers beyond the cell itself: (2, 0) on row 2 covers rows 2, 3 and 4 of one column.
std::unique_ptr<DOM::Cell> textCell(std::string const& text, DOM::SharedStylePtr<DOM::RunStyle> style = {},
                                    DOM::CellMergeProps merge = {})
{
    return std::make_unique<DOM::Cell>(
        Docs::textOf(Docs::blocks(Docs::paragraphOf(Docs::runs(Docs::text(text, std::move(style)))))),
        DOM::SharedStylePtr<DOM::CellStyle>(), merge);
}

// One sheet, set up before the translator sees it, so that undo can be
// checked against the workbook as made.
template <typename Setup>
std::vector<std::unique_ptr<DOM::Table>> oneSheet(unsigned long rows, unsigned long columns, Setup const& setup)
{
    std::vector<std::unique_ptr<DOM::Table>> sheets;
    sheets.push_back(std::make_unique<DOM::Table>(rows, columns, UUID::generate()));
    // The sheet is changed directly and not through the translator, so nothing done here can be
    // undone.
    setup(*sheets.back());
    return sheets;
}

std::vector<std::unique_ptr<DOM::Table>> oneSheet(unsigned long rows, unsigned long columns)
{
    return oneSheet(rows, columns, [](DOM::Table&) {});
}

// Address of the first sheet's cells. Insertion and removal take it together with a TableRange,
// whose end row and end column are exclusive.
Native cells() { return A({F(4), L(0), F(13)}); }
Native cellAt(unsigned long row, unsigned long column) { return A({F(4), L(0), F(13), T(row, column)}); }

// A position without a cell gives the same answer as an unmerged cell, so callers need not tell
// the two apart.
DOM::CellMergeProps mergeOf(DOM::Table const& table, unsigned long row, unsigned long column)
{
    DOM::Cell const* const cell = table.getCell(row, column);
    return cell != nullptr ? cell->getMergeProps() : DOM::CellMergeProps();
}

// A 10 x 3 worksheet (rows and columns numbered from 1) behind a translator.
class RowColumnInsertion : public ::testing::Test
{
protected:
    RowColumnInsertion()
        : road(oneSheet(10, 3))
    {
    }

    DOM::Table& sheet() { return road.sheet(0); }
    Controller::ActionTranslator& translator() { return *road.translator; }

    // Hands back the selection the translator reports through its callback. If the callback were
    // not called, the result would be an empty selection and the comparison in the test would
    // fail.
    Selection insertRows(TableRange const& range, std::size_t count, bool after,
                         boost::optional<DOM::RowData> data = boost::none)
    {
        Selection selection;
        auto onSelection = [&](Selection& chosen) { selection = chosen; };
        translator().insertTableRows(cells(), range, count, after, Vorn::makeCallableRef<void(Selection&)>(onSelection), std::move(data));
        return selection;
    }
    // The tag, Rows or Columns, decides which side of the range names the lines to remove. The
    // other side still matters for the selection that is reported.
    template <typename Tag>
    Selection remove(TableRange const& range)
    {
        Selection selection;
        auto onSelection = [&](Selection& chosen) { selection = chosen; };
        translator().removeTableRowsCols<Tag>(cells(), range, Vorn::makeCallableRef<void(Selection&)>(onSelection));
        return selection;
    }

    // Undo brings back the workbook as it stood at mark().
    void mark() { road.keepDocumentBeforeAction(); }
    void expectExactUndoAndRedo() { road.expectExactUndoAndRedo(); }

    VornTest::TranslatorOnWorkbook road;
};

TEST_F(RowColumnInsertion, RowsAfterARangeGoBelowItAndTheRangeMovedByItsOwnHeightIsSelected)
{
    // Rows 4 to 6 are the range, so the two new rows go in at index 7. Shifting the range by its
    // own height of 3 gives rows 7 to 9: the two new rows and the old row 7, now at 9.
    Selection const selection = insertRows(TableRange(4, 0, 7, 2), 2, true);

    ASSERT_EQ(sheet().getLiveRowsCount().get(), 12u);
    // Identifiers start at 1, so row index 6 has 7. The old row 7, with identifier 8, is found two
    // places further down.
    EXPECT_EQ(sheet().getRowId(RowIndex(6)), 7u);
    EXPECT_EQ(sheet().getRowId(RowIndex(9)), 8u);
    // The sheet starts with identifiers 1 to 10, so a larger one marks a row as new.
    for (unsigned long row : {7ul, 8ul})
        EXPECT_GT(sheet().getRowId(RowIndex(row)), 10u) << row;
    EXPECT_EQ(selection, Selection(cellAt(7, 0), cellAt(9, 1)));
    road.expectExactUndoAndRedo();
}

TEST_F(RowColumnInsertion, ColumnsBeforeARangeGoAtItsStartAndTheRangeStaysSelected)
{
    Selection selection;
    auto onSelection = [&](Selection& chosen) { selection = chosen; };
    // The range is column 1, rows 2 and 3. The new column takes index 1, the old column 1 with
    // identifier 2 moves to index 2, and the unchanged selection therefore lies on the new column.
    translator().insertTableCols(cells(), TableRange(2, 1, 4, 2), 1, false, Vorn::makeCallableRef<void(Selection&)>(onSelection), boost::none);

    ASSERT_EQ(sheet().getLiveColsCount().get(), 4u);
    EXPECT_EQ(sheet().getColumnId(ColumnIndex(0)), 1u);
    EXPECT_EQ(sheet().getColumnId(ColumnIndex(2)), 2u);
    EXPECT_GT(sheet().getColumnId(ColumnIndex(1)), 3u);
    EXPECT_EQ(selection, Selection(cellAt(2, 1), cellAt(3, 1)));
    road.expectExactUndoAndRedo();
}

TEST_F(RowColumnInsertion, NewRowsHaveIdentifiersNoLineOfTheTableHasAndNoCommentReferences)
{
    // Row data as a copy of row 2 would carry: its identifier, and a run that
    // refers to a comment.
    DOM::RunStyle commented;
    commented.getCommentUUIDs().push_back(UUID::generate());
    DOM::RowData::Cells data;
    // The number paired with the cell is its column, so the copied text is looked for in column 1
    // of each new row.
    data.emplace_back(1, textCell("copied", Docs::factory().create(std::move(commented))));
    // Row index 2 has identifier 3, which is still in use. Giving it to a new row would leave two
    // rows with one identifier.
    DOM::RowData row(std::move(data), nullptr, sheet().getRowId(RowIndex(2)));

    // Three rows from one set of row data, placed before row 0. The data goes in as a copy, so the
    // test can still look at its own afterwards.
    insertRows(TableRange(0, 0, 1, 3), 3, false, row);

    ASSERT_EQ(sheet().getLiveRowsCount().get(), 13u);
    std::set<std::size_t> ids;
    for (unsigned long line = 0; line < 3; ++line)
    {
        std::size_t const id = sheet().getRowId(RowIndex(line));
        EXPECT_GT(id, 10u);
        ids.insert(id);
        DOM::Cell const& cell = derefPtr(sheet().getCell(line, 1));
        auto const& paragraph = castRef<DOM::Paragraph const>(*cell.getRawBlocks().front());
        EXPECT_TRUE(paragraph.getRuns().front()->getStyle().getCommentUUIDs().empty());
        // The paragraph mark has a run style of its own and is checked apart from the run.
        EXPECT_TRUE(paragraph.getParaMarkStyle().getCommentUUIDs().empty());
    }
    // A set drops duplicates, so a size of 3 means that the three new rows also differ from each
    // other.
    EXPECT_EQ(ids.size(), 3u);
    // The new identifiers went to the inserted rows; the caller's row data still has its own.
    EXPECT_EQ(row.getId(), 3u);
    road.expectExactUndoAndRedo();
}

TEST_F(RowColumnInsertion, AnInsertionCutsOnlyTheAreasItGoesThrough)
{
    struct Case
    {
        char const* name;
        TableRange range;
        bool after;
        unsigned long rootRow; // where the area's root ends up
        bool merged;
    };
    // The area covers rows 2 to 4 of column 1.
    std::vector<Case> const cases{
        {"between its rows", TableRange(3, 0, 4, 1), false, 2, false},
        {"at its root", TableRange(2, 0, 3, 1), false, 4, true},
        {"right below it", TableRange(4, 0, 5, 1), true, 2, true},
        {"at the top of the table", TableRange(0, 0, 1, 1), false, 4, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has its own workbook, with the area in place before the translator starts, so
        // no case sees the rows inserted by another.
        VornTest::TranslatorOnWorkbook book(oneSheet(
            10, 3, [](DOM::Table& table) { table.setCell(2, 1, textCell("area", {}, DOM::CellMergeProps(2, 0))); }));
        auto ignore = [](Selection&) {};
        // Two rows go in each time. Before row 3 they fall inside the area of rows 2 to 4 and cut
        // it. Before row 2 or row 0 they push its root from 2 to 4. After row 4 they go in at
        // index 5 and leave it where it is.
        book.translator->insertTableRows(cells(), c.range, 2, c.after, Vorn::makeCallableRef<void(Selection&)>(ignore), boost::none);
        // An area that survives must keep its extent of (2, 0), so the new rows may move it but
        // not stretch it.
        EXPECT_EQ(mergeOf(book.sheet(0), c.rootRow, 1), c.merged ? DOM::CellMergeProps(2, 0) : DOM::CellMergeProps());
        book.expectExactUndoAndRedo();
    }
}

TEST_F(RowColumnInsertion, RemovalsSelectALineNextToTheRemovedOnes)
{
    struct Case
    {
        char const* name;
        TableRange range;
        DOM::CellMergeProps merge; // of the range's first cell
        unsigned long rowsLeft;
        Selection selection;
    };
    // The selection is the line that moves into the gap, or the line before it when the last ones
    // go. Removing rows 3 and 4 selects row 3; removing 8 and 9 selects 7. A merged first cell
    // widens the removal: row 2 with an extent of (2, 1) takes rows 2 to 4, leaving 7, while the
    // selected columns stay those of the range, here just column 0.
    std::vector<Case> const cases{
        {"rows in the middle", TableRange(3, 0, 5, 2), {}, 8, {cellAt(3, 0), cellAt(3, 1)}},
        {"the last rows", TableRange(8, 1, 10, 3), {}, 8, {cellAt(7, 1), cellAt(7, 2)}},
        {"a merged cell spanning 3 rows", TableRange(2, 0, 3, 1), DOM::CellMergeProps(2, 1), 7,
         {cellAt(2, 0), cellAt(2, 0)}},
        {"a merged cell reaching the last row", TableRange(7, 0, 8, 1), DOM::CellMergeProps(2, 0), 7,
         {cellAt(6, 0), cellAt(6, 0)}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        VornTest::TranslatorOnWorkbook book(oneSheet(10, 3, [&](DOM::Table& table) {
            // The merge belongs to the cell at the range's top left corner, the one that can widen
            // the removal.
            table.setCell(c.range.getBeginRow(), c.range.getBeginColumn(), textCell("x", {}, c.merge));
        }));
        Selection selection;
        auto onSelection = [&](Selection& chosen) { selection = chosen; };
        book.translator->removeTableRowsCols<Rows>(cells(), c.range, Vorn::makeCallableRef<void(Selection&)>(onSelection));
        EXPECT_EQ(book.sheet(0).getLiveRowsCount().get(), c.rowsLeft);
        EXPECT_EQ(selection, c.selection);
        book.expectExactUndoAndRedo();
    }
}

TEST_F(RowColumnInsertion, RemovedColumnsTakeTheAreasTheyMeetAndTheLastOnesSelectTheColumnBefore)
{
    sheet().setCell(0, 0, textCell("wide", {}, DOM::CellMergeProps(0, 2)));
    sheet().setCell(5, 0, textCell("kept", {}, DOM::CellMergeProps(1, 0)));
    // The cells above were set directly on the sheet, so the copy for undo has to be taken again
    // after them.
    mark();

    Selection const selection = remove<Columns>(TableRange(0, 1, 10, 3));

    EXPECT_EQ(sheet().getLiveColsCount().get(), 1u);
    // The area covered columns 0 to 2 and loses two of them. Its root in column 0 stays, but the
    // merge is dissolved and not narrowed.
    EXPECT_FALSE(mergeOf(sheet(), 0, 0).isMerged());
    // This area spans rows 5 and 6 of column 0 and does not touch the removed columns.
    EXPECT_EQ(mergeOf(sheet(), 5, 0), DOM::CellMergeProps(1, 0));
    EXPECT_EQ(selection, Selection(cellAt(0, 0), cellAt(9, 0)));
    expectExactUndoAndRedo();
}

TEST_F(RowColumnInsertion, RemovingEveryLineOfAWorksheetEmptiesItAndKeepsTheSheet)
{
    sheet().setCell(1, 1, textCell("merged", Docs::runStyle(true), DOM::CellMergeProps(1, 1)));
    sheet().setCell(9, 0, textCell("last"));
    DOM::RowStyle rowStyle;
    rowStyle.setProps(std::make_shared<DOM::RowProps const>());
    sheet().setSharedStyle(RowIndex(4), Docs::factory().create(std::move(rowStyle)));
    DOM::ColumnStyle columnStyle;
    columnStyle.setProps(std::make_shared<DOM::ColumnProps const>());
    sheet().setSharedStyle(ColumnIndex(2), Docs::factory().create(std::move(columnStyle)));
    VornTest::TranslatorOnWorkbook& book = road;
    // Copied after the direct edits, so that undo is compared with the sheet including its styles
    // and the merged cell.
    DOM::Document const original(*book.workbook.document);

    // Each pass ends with an undo, so the columns pass starts from the same sheet as the rows
    // pass.
    for (bool rows : {true, false})
    {
        SCOPED_TRACE(rows ? "rows" : "columns");
        Selection const selection =
            rows ? remove<Rows>(TableRange(0, 0, 10, 3)) : remove<Columns>(TableRange(0, 0, 10, 3));
        ASSERT_EQ(book.workbook.document->getMainText().getBlocks().size(), 1u);
        // The sheet keeps its 10 by 3 size; what goes is the content, style and merge of its
        // cells.
        EXPECT_EQ(sheet().getLiveRowsCount().get(), 10u);
        EXPECT_EQ(sheet().getLiveColsCount().get(), 3u);
        for (auto const& cell : sheet().getTableIterators())
        {
            EXPECT_TRUE(cell.cell->getRawBlocks().empty());
            EXPECT_FALSE(cell.cell->getSharedStyle());
            EXPECT_FALSE(cell.cell->getMergeProps().isMerged());
        }
        // Removing rows drops the style of row 4 and keeps that of column 2, and removing columns
        // does the reverse.
        EXPECT_EQ(static_cast<bool>(sheet().getSharedStyle(RowIndex(4))), !rows);
        EXPECT_EQ(static_cast<bool>(sheet().getSharedStyle(ColumnIndex(2))), rows);
        // The selection is the first line in the removed direction at its full length: row 0 over
        // 3 columns, or column 0 over 10 rows.
        EXPECT_EQ(selection, rows ? Selection(cellAt(0, 0), cellAt(0, 2)) : Selection(cellAt(0, 0), cellAt(9, 0)));
        ASSERT_TRUE(book.translator->undo());
        EXPECT_TRUE(*book.workbook.document == original);
    }
}

TEST(RowColumnInsertionInText, RemovingEveryRowOfATableTakesTheTableAwayAndAllButOneKeepsIt)
{
    using namespace Vorn::TestDocuments;
    // Builds a new document for each of the two blocks below, because the road in each takes it
    // over.
    auto document = [] {
        return textDocument(Docs::blocks(para(Docs::text("before")), table(3, 2, cell(0, 0, Docs::blocks(para(Docs::text("a"))))),
                                         para(Docs::text("after"))));
    };
    Native const tableCells = A({F(5), L(1), F(13)});
    {
        VornTest::TranslatorOnDocument road(document());
        Selection selection;
        auto onSelection = [&](Selection& chosen) { selection = chosen; };
        // The range names all three rows but just one of the two columns. For a removal of rows
        // that is enough to take the whole table.
        road.translator->removeTableRowsCols<Rows>(tableCells, TableRange(0, 0, 3, 1), Vorn::makeCallableRef<void(Selection&)>(onSelection));
        EXPECT_EQ(road.document->getMainText().getBlocks().size(), 2u);
        // No cell is left to select, so the selection falls back to the address of the text that
        // held the table, with both ends equal.
        EXPECT_EQ(selection, Selection(A({F(5)}), A({F(5)})));
        road.expectExactUndoAndRedo();
    }
    {
        VornTest::TranslatorOnDocument road(document());
        auto ignore = [](Selection&) {};
        // Rows 1 and 2 go and row 0 remains, so the table stays as the middle one of three blocks.
        road.translator->removeTableRowsCols<Rows>(tableCells, TableRange(1, 0, 3, 1), Vorn::makeCallableRef<void(Selection&)>(ignore));
        ASSERT_EQ(road.document->getMainText().getBlocks().size(), 3u);
        EXPECT_EQ(tableAt(road.document->getMainText().getBlocks(), 1).getLiveRowsCount().get(), 1u);
        road.expectExactUndoAndRedo();
    }
}

TEST_F(RowColumnInsertion, RowsAndColumnsAppendedAfterARangeMakeOneStepOrNone)
{
    // Two zero counts must not leave an empty step on the undo stack.
    translator().addTableRowsColumns(cells(), TableRange(0, 0, 2, 2), 0, 0);
    EXPECT_FALSE(translator().canUndo());

    translator().addTableRowsColumns(cells(), TableRange(0, 0, 2, 2), 1, 2);
    EXPECT_EQ(sheet().getLiveRowsCount().get(), 11u);
    EXPECT_EQ(sheet().getLiveColsCount().get(), 5u);
    // The range ends before row 2 and column 2, so the new lines start there. The old row 2 with
    // identifier 3 moves to index 3 and the old column 2 with identifier 3 to index 4.
    EXPECT_EQ(sheet().getRowId(RowIndex(3)), 3u);
    EXPECT_EQ(sheet().getColumnId(ColumnIndex(4)), 3u);
    road.expectExactUndoAndRedo();
}

TEST_F(RowColumnInsertion, BrokenCallsStopBeforeAnythingIsAdded)
{
    Controller::OperationsWithSelectionRange ops;
    // The last part of the address differs from that of cells(), so it does not name a cell
    // collection and the call stops before the range is looked at.
    EXPECT_DEATH(translator().addInsertTableRowsOpGenerators(A({F(4), L(0), F(9)}), TableRange(0, 0, 1, 1), 1, false,
                                                             boost::none, ops),
                 escapeRegex("NativeDOMNodeType::CellCollection == "));
    // Inserting after row 10 means index 11 in a sheet of 10 rows. Index 10 would still pass,
    // since it appends after the last row.
    EXPECT_DEATH(translator().addInsertTableRowsOpGenerators(cells(), TableRange(10, 0, 11, 1), 1, true, boost::none, ops),
                 escapeRegex("condition \"Traits::getLiveItemsCount(table) >= indexToInsert.get()\""));
    // Columns 2 and 3 are asked for, so begin plus count is 4 and the sheet has 3.
    EXPECT_DEATH(translator().addRemoveTableRowsColsOpGenerators<Columns>(cells(), TableRange(0, 2, 1, 4), ops),
                 escapeRegex("condition \"Traits::getLiveItemsCount(table) >= (beginIndex + count).get()\""));
}
// A filter over rows [1, 9) of columns 0 to 2 (header row 1), rows 3 and 7
// hidden by it, and a merged area over rows 6 and 7 of column 1.
class RowColumnInsertionUnderFilter : public RowColumnInsertion
{
protected:
    RowColumnInsertionUnderFilter()
    {
        sheet().setFilterInfo(DOM::TableFilterInfo(
            TableRange(1, 0, 9, 3), std::make_unique<DOM::ValuesTableFilter>(0, std::vector<std::string>{"shown"})));
        // The hidden flags are set by hand as row styles; no filter is run here. Tests then follow
        // these rows by their flags as lines come and go.
        for (unsigned long row : {3ul, 7ul})
        {
            DOM::RowProps props;
            props.setHidden(true);
            DOM::RowStyle style;
            style.setProps(std::make_shared<DOM::RowProps const>(props));
            sheet().setSharedStyle(RowIndex(row), Docs::factory().create(std::move(style)));
        }
        sheet().setCell(6, 1, textCell("area", {}, DOM::CellMergeProps(1, 0)));
        // Last in the constructor, so that the state undo must restore includes the filter, the
        // hidden rows and the merged area.
        mark();
    }

    // A row without a style, without props or without a value for the flag counts as shown.
    bool isHidden(unsigned long row)
    {
        auto const& style = sheet().getSharedStyle(RowIndex(row));
        return style && style->get().getProps() && style->get().getProps()->isHidden().value_or(false);
    }
};

TEST_F(RowColumnInsertionUnderFilter, RemovedDataRowsNarrowTheFilterAndTheAreaBelowIsMergedAgainAtItsNewPlace)
{
    // Rows 2 and 3 go, both inside the filter. Its end moves from 9 to 7, the area's root from 6
    // to 4 and the hidden row 7 to 5; the other hidden row is among those removed.
    remove<Rows>(TableRange(2, 0, 4, 3));

    ASSERT_EQ(sheet().getLiveRowsCount().get(), 8u);
    ASSERT_TRUE(sheet().getFilterInfo());
    EXPECT_EQ(sheet().getFilterInfo()->getFilterRange(), TableRange(1, 0, 7, 3));
    // The range was narrowed, but the condition itself must still be attached.
    ASSERT_NE(sheet().getFilterInfo()->getFilter(), nullptr);
    EXPECT_EQ(mergeOf(sheet(), 4, 1), DOM::CellMergeProps(1, 0));
    EXPECT_TRUE(isHidden(5));
    expectExactUndoAndRedo();
}

TEST_F(RowColumnInsertionUnderFilter, InsertedRowsWidenTheFilterAndMoveTheAreaBelowThem)
{
    // Two rows go in before row 4, inside the filter but above the area. The filter's end moves
    // from 9 to 11, the root from 6 to 8 and the hidden row 7 to 9.
    insertRows(TableRange(4, 0, 5, 3), 2, false);

    ASSERT_TRUE(sheet().getFilterInfo());
    EXPECT_EQ(sheet().getFilterInfo()->getFilterRange(), TableRange(1, 0, 11, 3));
    EXPECT_EQ(mergeOf(sheet(), 8, 1), DOM::CellMergeProps(1, 0));
    // The old place of the root must not keep a merge, or two areas would remain.
    EXPECT_FALSE(mergeOf(sheet(), 6, 1).isMerged());
    EXPECT_TRUE(isHidden(9));
    expectExactUndoAndRedo();
}

TEST_F(RowColumnInsertionUnderFilter, RemovingTheHeaderRowOrEveryDataRowDropsTheFilterAndShowsItsRows)
{
    // The first range is the header row alone; the second is rows 2 to 8, which are all the data
    // rows and leave the header without any.
    for (TableRange const& range : {TableRange(1, 0, 2, 1), TableRange(2, 0, 9, 1)})
    {
        SCOPED_TRACE(::testing::PrintToString(range));
        remove<Rows>(range);
        EXPECT_FALSE(sheet().getFilterInfo());
        // With the filter gone nothing would show these rows again, so the flags on rows 3 and 7
        // must go in the same step.
        for (unsigned long row = 0; row < sheet().getLiveRowsCount().get(); ++row)
            EXPECT_FALSE(isHidden(row)) << row;
        expectExactUndoAndRedo();
        // The check above leaves the removal redone. This undo brings the filter back for the next
        // range.
        ASSERT_TRUE(translator().undo());
    }
}

TEST_F(RowColumnInsertionUnderFilter, RemovingEveryRowOfTheSheetDropsTheFilterToo)
{
    // The sheet is emptied and keeps its 10 rows, so the filter's range would still fit; it has to
    // be dropped all the same.
    remove<Rows>(TableRange(0, 0, 10, 3));
    EXPECT_EQ(sheet().getLiveRowsCount().get(), 10u);
    EXPECT_FALSE(sheet().getFilterInfo());
    expectExactUndoAndRedo();
}

} // namespace
