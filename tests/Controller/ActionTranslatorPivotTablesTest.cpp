// Header rows and columns of a text table, and the pivot tables and size of
// a worksheet, through the translator on a local server: what each action
// writes, what it leaves alone, and exact undo and redo.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "Support/PivotSheets.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
// Runs header-row, pivot-table and table-size actions and compares the resulting document with
// values written out in each test. Text tables are reached through a document fixture and
// worksheets through PivotSheet, which places the source data and an uncalculated pivot table.
// Requests that change nothing are checked by an empty undo history or an empty list of
// operations, the others by undo and redo. The printer below gives readable failure messages; it
// sits in the namespace of the type it prints, because that is where the test library finds it by
// argument-dependent lookup.
static std::ostream& operator<<(std::ostream& out, HeaderRowsCols const& value)
{
    // Both branches yield the stream, so the call can be chained. For the first two rows without
    // columns the output is "rows 1..2 columns -..-".
    auto const id = [&](auto const& opt) -> std::ostream& {
        return opt ? (out << opt->get()) : (out << '-');
    };
    out << "rows ";
    id(value.getBeginRowID()) << "..";
    id(value.getLastRowID()) << " columns ";
    id(value.getBeginColID()) << "..";
    return id(value.getLastColID());
}
} // namespace DOM
} // namespace Vorn

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using namespace VornTest::Pivots;
using Grid = std::vector<std::vector<std::string>>;
using Count = boost::optional<std::size_t>;

// ---- header rows and columns

// Rows and columns of a new table are numbered from 1: row r is RowID(r + 1).
DOM::HeaderRowsCols header(boost::optional<unsigned long> firstRow, boost::optional<unsigned long> lastRow,
                           boost::optional<unsigned long> firstColumn = boost::none,
                           boost::optional<unsigned long> lastColumn = boost::none)
{
    // An argument left out leaves its boundary unset: header(0, 1) sets RowID 1 and RowID 2 and no
    // column. The result fits only while identifiers still follow the original row order.
    DOM::HeaderRowsCols result;
    if (firstRow)
        result.setBeginRow(DOM::RowID(*firstRow + 1));
    if (lastRow)
        result.setLastRow(DOM::RowID(*lastRow + 1));
    if (firstColumn)
        result.setBeginCol(DOM::ColumnID(*firstColumn + 1));
    if (lastColumn)
        result.setLastCol(DOM::ColumnID(*lastColumn + 1));
    return result;
}

// Body: [0] "before", [1] a 7 x 3 table whose every cell holds "x", [2]
// "after".
std::unique_ptr<DOM::Document> documentWithTable(boost::optional<DOM::HeaderRowsCols> const& headers)
{
    using namespace Vorn::TestDocuments;
    auto grid = table(7, 3);
    for (unsigned long row = 0; row < 7; ++row)
        for (unsigned long column = 0; column < 3; ++column)
            grid->setCell(row, column, VornTest::Documents::cellOf(blocks(para(text("x")))));
    // The starting headers are set while the document is being built, so they are not an action
    // that could be undone.
    grid->setHeaderRowsCols(headers);
    return textDocument(blocks(para(text("before")), std::move(grid), para(text("after"))));
}

struct TextTable : VornTest::TranslatorOnDocument
{
    explicit TextTable(boost::optional<DOM::HeaderRowsCols> const& headers)
        : TranslatorOnDocument(documentWithTable(headers))
    {
    }
    RTE::CharRange inCell(CellIndex const& cell) const
    {
        // The range is made from one position, at the start of the first run in the cell. Such a
        // path exists only because every cell was filled with text.
        return RTE::CharRange(at(A({F(5), L(1), F(13), T(cell.row, cell.column), F(5), L(0), F(17), L(0), F(19), L(0)})));
    }
    DOM::Table const& table() const { return castRef<DOM::Table>(*document->getMainText().getBlocks().at(1)); }
};

TEST(SetHeaderRowsColumns, ByArgumentTheRowsAndColumnsFromTheCellByIdentifier)
{
    // A missing count and a count of 0 differ: missing clears the headers of that direction, 0
    // leaves them as they are.
    struct Case
    {
        char const* name;
        boost::optional<DOM::HeaderRowsCols> before;
        CellIndex cell;
        Count rows;
        Count columns;
        boost::optional<DOM::HeaderRowsCols> after;
    };
    auto const none = boost::none;
    // Counts start at the given cell: 2 rows and 2 columns from (3,1) give rows 3 to 4 and columns
    // 1 to 2. Five rows from row 3 would end at row 7 while the last is 6, and then the old
    // headers stay. Clearing both leaves an empty header object, not an absent one.
    std::vector<Case> const cases{
        {"rows 2 without columns drops the header columns", header(none, none, 0, 0), {0, 0}, 2, none,
         header(0, 1)},
        {"rows 0 keeps the header rows", header(0, 1), {0, 0}, 0, 1, header(0, 1, 0, 0)},
        {"columns 0 keeps the header columns", header(0, 0, 1, 2), {2, 0}, 3, 0, header(2, 4, 1, 2)},
        {"from a later cell", none, {3, 1}, 2, 2, header(3, 4, 1, 2)},
        {"neither given clears both", header(0, 1, 0, 0), {0, 0}, none, none, DOM::HeaderRowsCols()},
        {"5 rows at row 3 of 7 do not fit", header(0, 0), {3, 0}, 5, none, header(0, 0)},
        {"4 columns of 3 do not fit", header(0, 0), {0, 0}, 1, 4, header(0, 0)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextTable road(c.before);
        EXPECT_EQ(static_cast<int>(road.translator->getModifyingCapabilities()), 0x59);
        road.translator->setHeaderRowsColumns(road.inCell(c.cell), c.cell, c.rows, c.columns);
        EXPECT_EQ(road.table().getHeaderRowsCols(), c.after);
        // Equal values before and after mean that the action had nothing to write, and then it
        // must not leave an undo step either.
        if (c.before == c.after)
            EXPECT_FALSE(road.translator->canUndo());
        else
            road.expectExactUndoAndRedo();
    }
}

TEST(SetHeaderRowsColumns, HeaderRowsFollowTheirRowsWhenRowsAreInsertedBeforeThem)
{
    TextTable road(boost::none);
    road.translator->setHeaderRowsColumns(road.inCell({1, 0}), {1, 0}, 2, boost::none);
    // The header action has already changed the document, so the state to compare the undo of the
    // insertion with is kept anew here.
    road.keepDocumentBeforeAction();
    auto ignore = [](Controller::NativeAddressPair&) {};
    road.translator->insertTableRows(A({F(5), L(1), F(13)}), TableRange(0, 0, 1, 3), 2, false,
                                     makeCallableRef<void(Controller::NativeAddressPair&)>(ignore), boost::none);

    DOM::HeaderRowsCols const& headers = *road.table().getHeaderRowsCols();
    // The headers still hold RowID 2 and RowID 3. Two rows inserted ahead of row 0 move those rows
    // from indexes 1 and 2 to 3 and 4, so the headers need no rewriting.
    EXPECT_EQ(headers, header(1, 2));
    EXPECT_EQ(road.table().findRowByID(*headers.getBeginRowID()), boost::make_optional(3ul));
    EXPECT_EQ(road.table().findRowByID(*headers.getLastRowID()), boost::make_optional(4ul));
    road.expectExactUndoAndRedo();
}

TEST(SetHeaderRowsColumns, OutsideATableThereIsNothingToDo)
{
    TextTable road(boost::none);
    RTE::CharRange const inText(road.at(A({F(5), L(0), F(17), L(0), F(19), L(1)})));
    // The cell and the counts would be valid in a table, so the position in the paragraph "before"
    // is what makes the list empty.
    EXPECT_TRUE(road.translator->createSetHeaderRowsColumnsOpGenerators(inText, {0, 0}, 1, 1).empty());
}

// ---- pivot tables

Native cellAt(unsigned long row, unsigned long column) { return A({F(4), L(0), F(13), T(row, column)}); }

// One worksheet of rows x columns: the four sales at columns 0 to 2, and
// the region totals anchored at the anchor, not calculated yet.
struct PivotSheet
{
    // An empty function is the default, meaning that the sheet and the pivot table are used as
    // built.
    PivotSheet(unsigned long rows, unsigned long columns, CellIndex anchor_,
               std::function<void(DOM::Table&, DOM::PivotTable&)> const& arrange = {})
        : anchor(anchor_)
        , book(make(rows, columns, anchor_, arrange))
    {
    }

    // It is static because it runs while the workbook member is still being initialised; all it
    // needs comes in as arguments.
    static std::vector<std::unique_ptr<DOM::Table>> make(unsigned long rows, unsigned long columns, CellIndex anchor,
                                                         std::function<void(DOM::Table&, DOM::PivotTable&)> const& arrange)
    {
        auto sheets = FactoryTest::sheets(1, rows, columns);
        DOM::Table& sheet = *sheets.front();
        fillSales(sheet, fourSales());
        DOM::PivotTable pivot = regionTotals(sheet, 4);
        // Calling an empty function object would throw, hence the test. The arrangement runs
        // before the pivot table is put into its cell, so a case can still change the pivot table
        // itself.
        if (arrange)
            arrange(sheet, pivot);
        // The anchor may lie where no cell exists yet, so it is created on demand.
        sheet.getOrCreateCell(anchor.row, anchor.column).first->setPivotTable(pivot);
        return sheets;
    }

    DOM::Table& sheet() { return book.sheet(0); }
    // Looks the pivot table up afresh on each call, so it shows the state after the latest action.
    // The anchor must have a cell with a pivot table, or this dereferences nothing.
    DOM::PivotTable const& pivot() { return *sheet().getCell(anchor.row, anchor.column)->getPivotTable(); }
    Native anchorAddress() const { return cellAt(anchor.row, anchor.column); }
    Controller::ActionTranslator& translator() { return *book.translator; }
    std::pair<unsigned long, unsigned long> size()
    {
        return {sheet().getLiveRowsCount().get(), sheet().getLiveColsCount().get()};
    }

    CellIndex anchor;
    VornTest::TranslatorOnWorkbook book;
};

// The regions are in alphabetical order between a heading row and the total, 17 + 1 + 5 = 23. That
// makes five rows of two columns.
Grid const regionResult{{"Region", "Sum of Amount"}, {"East", "17"}, {"North", "1"}, {"West", "5"}, {"Grand Total", "23"}};

TEST(RecalculatePivotTable, WritesTheResultAndItsCacheAsOneStepAndAnEqualResultWritesNothing)
{
    PivotSheet s(10, 8, {1, 4});
    EXPECT_EQ(static_cast<int>(s.translator().getModifyingCapabilities()), 0x24);
    s.translator().recalculatePivotTable(s.anchorAddress());

    // The size gives the width first: 2 columns by 5 rows.
    EXPECT_EQ(s.pivot().getSize(), (Size2D<unsigned int>(2, 5)));
    EXPECT_EQ(shownResult(s.pivot()), regionResult);
    // There is one record more than there are sales, and the first field of record 1 is a sale's
    // region.
    ASSERT_EQ(s.pivot().getCache().records.size(), 5u);
    EXPECT_EQ(shown(&s.pivot().getCache().records[1][0]), "East");
    // The result's cells show it.
    EXPECT_EQ(s.sheet().getCellInfo(4, 5).getPivotRoot(), boost::make_optional(CellIndex(1, 4)));
    EXPECT_EQ(s.size(), std::make_pair(10ul, 8ul));
    s.book.expectExactUndoAndRedo();

    // The source has not changed since the result was written, so calculating again yields no
    // operations.
    EXPECT_TRUE(s.translator().createRecalculatePivotTableOperationGenerators(s.anchorAddress()).empty());
}

TEST(RecalculatePivotTable, GrowsTheSheetToExactlyTheAnchorPlusTheResultAndNeverShrinksIt)
{
    struct Case
    {
        char const* name;
        unsigned long rows;
        unsigned long columns;
        CellIndex anchor;
        std::pair<unsigned long, unsigned long> after;
    };
    // The result needs 5 rows and 2 columns. From (5,3) it ends at 5 + 5 = 10 rows and 3 + 2 = 5
    // columns, so a sheet of 6 x 4 grows to 10 x 5. From (1,4) it needs 6 x 6, well within 20 x
    // 10.
    std::vector<Case> const cases{
        {"both ways", 6, 4, {5, 3}, {10, 5}},
        {"rows only", 6, 10, {5, 3}, {10, 10}},
        {"a large sheet stays", 20, 10, {1, 4}, {20, 10}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        PivotSheet s(c.rows, c.columns, c.anchor);
        s.translator().recalculatePivotTable(s.anchorAddress());
        EXPECT_EQ(s.size(), c.after);
        EXPECT_EQ(shownResult(s.pivot()), regionResult);
        s.book.expectExactUndoAndRedo();
    }
}

TEST(RecalculatePivotTable, AResultThatCannotBeMadeOrPlacedBecomesOneCellShowingRefError)
{
    struct Case
    {
        char const* name;
        std::function<void(DOM::Table&, DOM::PivotTable&)> arrange;
        std::size_t cachedRecords;
    };
    // The full result would cover rows 1 to 5 and columns 4 to 5, and the other pivot table at
    // (3,5) lies inside. Its source can still be read, so the cache is filled with 5 records. A
    // source of 30 rows on a sheet of 10 cannot be read, which leaves the cache empty.
    std::vector<Case> const cases{
        {"another pivot table in the way",
         [](DOM::Table& sheet, DOM::PivotTable&) {
             DOM::PivotTable other(sheet.getUUID(), TableRange(0, 0, 2, 2));
             other.setSize(Size2D<unsigned int>(1, 1));
             sheet.getOrCreateCell(3, 5).first->setPivotTable(other);
         },
         5},
        {"a source beyond the sheet",
         [](DOM::Table&, DOM::PivotTable& pivot) { pivot.sourceRange = TableRange(0, 0, 30, 3); }, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        PivotSheet s(10, 8, {1, 4}, [&](DOM::Table& sheet, DOM::PivotTable& pivot) {
            c.arrange(sheet, pivot);
            // An earlier, larger result leaves nothing behind.
            pivot.setSize(Size2D<unsigned int>(2, 3));
            // The value sits in the last cell of the old result of 2 columns and 3 rows, outside
            // the single cell that remains afterwards. The count of values below shows that it is
            // gone.
            pivot.setValue(2, 1,
                           DOM::PivotTableValue(VornTest::Documents::blocks(std::make_unique<DOM::FieldBlock>(
                               DOM::BlockValue<FloatNumber>{FloatNumber(9)}))));
        });
        s.translator().recalculatePivotTable(s.anchorAddress());
        EXPECT_EQ(s.pivot().getSize(), (Size2D<unsigned int>(1, 1)));
        EXPECT_EQ(shownResult(s.pivot()), (Grid{{"#REF!"}}));
        EXPECT_EQ(s.pivot().values.size(), 1u);
        EXPECT_EQ(s.pivot().getCache().records.size(), c.cachedRecords);
        EXPECT_EQ(s.size(), std::make_pair(10ul, 8ul));
        s.book.expectExactUndoAndRedo();
    }
}

TEST(RemovePivotTable, RemovesTheAnchoredPivotTableOrReportsThatThereWasNone)
{
    PivotSheet s(10, 8, {1, 4});
    // (1,0) exists but has no pivot table, which is an ordinary case: removal answers false,
    // recalculation does nothing, and neither leaves an undo step.
    EXPECT_FALSE(s.translator().removePivotTable(cellAt(1, 0)));
    s.translator().recalculatePivotTable(cellAt(1, 0));
    EXPECT_FALSE(s.translator().canUndo());

    EXPECT_TRUE(s.translator().removePivotTable(s.anchorAddress()));
    // The cell outlives its pivot table, so it can be dereferenced here.
    EXPECT_FALSE(s.sheet().getCell(1, 4)->getPivotTable());
    s.book.expectExactUndoAndRedo();
}

TEST(PivotActions, AnAddressThatNamesNoExistingCellIsFatal)
{
    PivotSheet s(10, 8, {1, 4});
    // The first address names the sheet without a cell, the second a row beyond the 10 there are.
    // Both break the precondition that the cell exists, unlike a cell that merely lacks a pivot
    // table.
    EXPECT_DEATH(s.translator().recalculatePivotTable(A({F(4), L(0)})), "plainPtr");
    EXPECT_DEATH(s.translator().removePivotTable(cellAt(30, 0)), "plainPtr");
}

TEST(SetTableSize, PassesTheHostsSizeOnUnlessTheSheetHoldsItBothWays)
{
    PivotSheet s(10, 8, {1, 4});
    // 5 x 5 fits into 10 x 8 both ways, so the request is dropped and the sheet does not shrink.
    s.translator().setTableSize(A({F(4), L(0)}), 5, 5);
    EXPECT_FALSE(s.translator().canUndo());

    // The 12 rows exceed the 10 there are, so the whole size is passed on. The columns then go
    // down from 8 to 6; the larger value of each direction is not kept.
    s.translator().setTableSize(A({F(4), L(0)}), 12, 6);
    EXPECT_EQ(s.size(), std::make_pair(12ul, 6ul));
    s.book.expectExactUndoAndRedo();
}
} // namespace
