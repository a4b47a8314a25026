/*
 * Turns cell and range addresses of formulas into tables and index ranges and checks the outcome.
 * An address gives each axis by index or by line ID and may name its table by UUID or by name;
 * without one, the table of the context is used, and the global context has none to offer. Each
 * test that needs sheets builds its own workbook, so the rows it inserts or removes do not reach
 * the others. The last test covers the line IDs on which addressing by ID rests.
 */
#include "Formulas/Public/Frm_CellResolution.h"
#include "FormulaWorkbook.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Vorn;
namespace FST = Vorn::DOM::FormulaSyntaxTree;

using FormulaTest::Workbook;

// The context is handed out by reference from the book's engine, so keep the book alive while
// using it.
Formulas::TableContext const& contextOf(Workbook& book, std::size_t sheet)
{
    return book.engine.getContextProvider().getTableContext(book.sheet(sheet));
}
} // namespace

TEST(CellResolution, EndsByIDFollowTheirRowsAndColumnsWhereverTheyMove)
{
    Workbook book;
    FST::CellRange const range(book.byID(0, 1, 1, FST::TableAddress(book.sheet(0).getUUID())),
                               book.byID(0, 3, 2, FST::TableAddress(std::string())));
    // The context is that of sheet 1, yet the UUID in the first end decides, so the range lies in
    // sheet 0.
    auto resolved = Formulas::resolveRangeIndices(range, contextOf(book, 1));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(&*resolved->firstTable, &book.sheet(0));
    EXPECT_FALSE(resolved->secondTable) << "an empty name stays in the first end's table";
    // Ranges exclude their end: rows 1 to 3 and columns 1 to 2 give (1, 1, 4, 3).
    EXPECT_EQ(resolved->range, TableRange(1, 1, 4, 3));

    // Two rows and a column inserted before the range move it, not the IDs.
    book.sheet(0).insertRows(DOM::Table::FullIndex(0), 2);
    book.sheet(0).insertColumns(DOM::Table::FullIndex(0), 1);
    // The global provider is enough here because the range names its table itself. Rows 1-3 have
    // become 3-5 and columns 1-2 have become 2-3, hence (3, 2, 6, 4).
    resolved = Formulas::resolveGlobalRangeIndices(range, book.engine.getContextProvider().getGlobalContext().getDOMProvider());
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->range, TableRange(3, 2, 6, 4));

    // A removed row names nothing any more.
    book.sheet(0).markRowsAsRemoved(DOM::Table::IndexRange(3, 1));
    EXPECT_FALSE(Formulas::resolveRangeIndices(range, contextOf(book, 0)));
}

TEST(CellResolution, TablesAreFoundByUUIDOrNameAndEndsOutOfOrderAreSorted)
{
    Workbook book;
    // The first end is the lower right corner, so sorting must swap both axes while the table
    // still comes from this end: (4, 3) and (1, 0) become (1, 0, 5, 4).
    FST::CellRange const reversed(FST::CellAddress(4, 3, FST::TableAddress(std::string("First"))),
                                  FST::CellAddress(1, 0));
    auto resolved = Formulas::resolveRangeIndices(reversed, contextOf(book, 1));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(&*resolved->firstTable, &book.sheet(0));
    EXPECT_EQ(resolved->range, TableRange(1, 0, 5, 4));

    // Without a table address the context's table is meant.
    auto const local = Formulas::resolveCellIndices(FST::CellAddress(2, 1), contextOf(book, 1));
    ASSERT_TRUE(local);
    EXPECT_EQ(&*local->firstTable, &book.sheet(1));
    EXPECT_EQ(local->range, TableRange(2, 1, 3, 2));

    // A second end naming another sheet is reported as such.
    FST::CellRange const across(FST::CellAddress(0, 0, FST::TableAddress(book.sheet(0).getUUID())),
                                FST::CellAddress(1, 1, FST::TableAddress(book.sheet(1).getUUID())));
    resolved = Formulas::resolveRangeIndices(across, contextOf(book, 0));
    // Both optionals are checked before the second table is dereferenced below.
    ASSERT_TRUE(resolved && resolved->secondTable);
    EXPECT_EQ(&*resolved->secondTable, &book.sheet(1));
}

TEST(CellResolution, WhatNamesNothingResolvesToNothing)
{
    Workbook book;
    auto const& global = book.engine.getContextProvider().getGlobalContext().getDOMProvider();
    struct Case
    {
        char const* what;
        FST::CellAddress cell;
    };
    // Apart from the first three, the cases name a real sheet, so the failure comes from the row
    // axis alone. Columns have an ID 1, but an ID of the wrong kind must not be looked up among
    // the rows. ~0ul is the largest index there is; adding one for an exclusive end would wrap it
    // to 0.
    Case const cases[] = {
        {"no table for a global reference", FST::CellAddress(0, 0)},
        {"an unknown UUID", FST::CellAddress(0, 0, FST::TableAddress(UUID::generate()))},
        {"an unknown name", FST::CellAddress(0, 0, FST::TableAddress(std::string("Nowhere")))},
        {"an unknown row ID", FST::CellAddress(FST::Axis(DOM::RowID(999), FST::Axis::rowLimit),
                                               FST::Axis(0ul, FST::Axis::columnLimit),
                                               FST::TableAddress(book.sheet(0).getUUID()))},
        {"a column ID on the row axis", FST::CellAddress(FST::Axis(DOM::ColumnID(1), FST::Axis::rowLimit),
                                                         FST::Axis(0ul, FST::Axis::columnLimit),
                                                         FST::TableAddress(book.sheet(0).getUUID()))},
        {"an index beyond the axis", FST::CellAddress(FST::Axis(~0ul, FST::Axis::rowLimit),
                                                      FST::Axis(0ul, FST::Axis::columnLimit),
                                                      FST::TableAddress(book.sheet(0).getUUID()))},
    };
    // Each address is also used as both ends of a range, so the range path has to refuse the same
    // input.
    for (Case const& c : cases)
    {
        EXPECT_FALSE(Formulas::resolveGlobalCellIndices(c.cell, global)) << c.what;
        EXPECT_FALSE(Formulas::resolveGlobalRangeIndices(FST::CellRange(c.cell, c.cell), global)) << c.what;
    }
    // An engine without a workbook finds no sheet by UUID.
    Formulas::FormulaEngine const bare;
    EXPECT_FALSE(Formulas::resolveGlobalCellIndices(
        FST::CellAddress(0, 0, FST::TableAddress(book.sheet(0).getUUID())),
        bare.getContextProvider().getGlobalContext().getDOMProvider()));
}

TEST(CellResolution, IDsOfANewTableAreItsLinesNumberedFromOne)
{
    DOM::Table table(3, 2);
    EXPECT_EQ(table.getID(RowIndex(2)), DOM::RowID(3));
    EXPECT_EQ(table.getID(ColumnIndex(0)), DOM::ColumnID(1));
    EXPECT_EQ(table.findRowByID(DOM::RowID(2)), 1ul);
    // Lines inserted without data share ID 0, which names none of them.
    table.insertRows(DOM::Table::FullIndex(0), 2);
    EXPECT_FALSE(table.findRowByID(DOM::RowID(0)));
    EXPECT_EQ(table.findRowByID(DOM::RowID(1)), 2ul);
}
