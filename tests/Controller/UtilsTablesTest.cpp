/*
 * Tests the controller's helpers for tables: filtering rows, finding worksheets, judging cells,
 * and small functions on sizes, addresses, runs and charts. The filter tests build a table, set
 * its filter info and pass runTableFilter a predicate that records the rows it is given, so that
 * both the returned flags and the calls can be checked. The worksheet tests share one document
 * between an adapter, which the lookups read, and a translator, which executes and undoes
 * operations on it. The remaining tests call one function on small hand-built objects, often from
 * a list of cases with expected results.
 */
#include "Controller/BodyPositions.h"
#include "Controller/Collaboration/AddressLiterals.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Props.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using LiveIndex = CollaborationUtils::IndexExcludingTombstones;
using FullIndex = CollaborationUtils::IndexIncludingTombstones;

// Both counts must be at least 1, since they are unsigned and 0 - 1 would wrap to a huge span.
// mergedCell(3, 1) gives merge props of (2, 0): two further rows, no further column.
std::unique_ptr<DOM::Cell> mergedCell(unsigned long rows, unsigned long columns)
{
    // Spanning rows x columns: the root captures one fewer of each.
    DOM::CellMergeProps const merge(rows - 1, columns - 1);
    return std::make_unique<DOM::Cell>(DOM::TextWithTombstones(), DOM::SharedStylePtr<DOM::CellStyle>(), merge);
}

// Takes columns before rows, the reverse of mergedCell: pivotAnchor(2, 1) set at (4, 4) covers (4,
// 4) and (4, 5).
std::unique_ptr<DOM::Cell> pivotAnchor(unsigned int columns, unsigned int rows)
{
    // The range is the same for every anchor; the size set next is what varies with the arguments.
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 2, 2));
    pivot.setSize(Size2D<unsigned int>(columns, rows));
    auto cell = std::make_unique<DOM::Cell>();
    cell->setPivotTable(pivot);
    return cell;
}

std::shared_ptr<DOM::TableProps const> visibility(bool visible)
{
    DOM::TableProps props;
    props.setVisible(visible);
    return std::make_shared<DOM::TableProps const>(props);
}

// One object for the whole file, because a test compares its address with that of the filter the
// predicate receives. Its contents decide nothing here: the predicates answer without reading it.
DOM::ValuesTableFilter const someFilter(0, {"x"});
} // namespace

// ---- runTableFilter

TEST(RunTableFilter, OneFlagPerDataRowOfTheFilterRange)
{
    struct Case
    {
        char const* name;
        TableRange range;
        // Rows of the range less its header row. The end of a range is exclusive, so TableRange(1,
        // 1, 5, 3) spans rows 1 to 4 and yields 3 flags, while a range of one row is all header
        // and yields none.
        std::size_t flags;
    };
    for (Case const& c : {Case{"one row", TableRange(2, 0, 3, 2), 0}, Case{"four rows", TableRange(1, 1, 5, 3), 3},
                          Case{"whole table", TableRange(0, 0, 6, 4), 5}})
    {
        DOM::Table table(6, 4);
        table.setFilterInfo(DOM::TableFilterInfo(c.range));
        std::vector<unsigned long> rowsAsked;
        auto const predicate = [&](std::vector<DOM::CellInfo> const& row, TableRange const& range,
                                   DOM::TableFilter const& filter) {
            EXPECT_EQ(row.size(), c.range.getColumnCount()) << c.name;
            EXPECT_EQ(range, c.range) << c.name;
            EXPECT_EQ(&filter, &someFilter) << c.name;
            // The table has no merges, so the first cell's own row index is the row being asked
            // about. With a merge it could be the row of the merge's root instead.
            rowsAsked.push_back(row.front().getRowIndex());
            // Answering by the parity of the table row makes a shifted or swapped flag visible:
            // rows 2, 3 and 4 of the second case must give true, false, true.
            return row.front().getRowIndex() % 2 == 0;
        };
        std::vector<bool> const flags = runTableFilter(table, &someFilter, predicate);
        ASSERT_EQ(flags.size(), c.flags) << c.name;
        for (std::size_t i = 0; i < flags.size(); ++i)
        {
            // The + 1 steps over the header row: for the range that begins at row 1, the first
            // call must be about row 2.
            EXPECT_EQ(rowsAsked.at(i), c.range.getBeginRow() + 1 + i) << c.name;
            EXPECT_EQ(flags[i], rowsAsked[i] % 2 == 0) << c.name;
        }
    }
}

TEST(RunTableFilter, WithoutAFilterEveryRowIsShownAndThePredicateIsNeverAsked)
{
    DOM::Table table(5, 2);
    table.setFilterInfo(DOM::TableFilterInfo(TableRange(0, 0, 5, 2)));
    bool asked = false;
    auto const predicate = [&](std::vector<DOM::CellInfo> const&, TableRange const&, DOM::TableFilter const&) {
        // Answers false as well as noting the call, so a predicate consulted by mistake would also
        // spoil the flags expected to be true.
        asked = true;
        return false;
    };
    EXPECT_EQ(runTableFilter(table, nullptr, predicate), std::vector<bool>(4, true));
    EXPECT_FALSE(asked);
    // Without a filter not even an empty predicate is called.
    EXPECT_EQ(runTableFilter(table, nullptr, TableFilterPredicate()), std::vector<bool>(4, true));
    // Once there is a filter the predicate is called for the data rows, and an empty std::function
    // throws on being called; runTableFilter lets that exception through to its caller.
    EXPECT_THROW(runTableFilter(table, &someFilter, TableFilterPredicate()), std::bad_function_call);
}

TEST(RunTableFilter, AMergedCellIsSeenInEveryPositionItCoversWithItsTopLeftCellInfo)
{
    DOM::Table table(5, 4);
    // Covers rows 1 and 2 and columns 1 and 2, so the predicate should meet the info of (1, 1)
    // four times, twice in each of the first two data rows.
    table.setCell(1, 1, mergedCell(2, 2));
    table.setCell(3, 3, mergedCell(3, 1)); // reaches past the filter range's last row
    table.setCell(3, 0, pivotAnchor(1, 1));
    table.setFilterInfo(DOM::TableFilterInfo(TableRange(0, 0, 4, 4)));
    std::vector<std::vector<DOM::CellInfo>> rows;
    auto const predicate = [&](std::vector<DOM::CellInfo> const& row, TableRange const&, DOM::TableFilter const&) {
        // Keeps a copy of the row, so the contents can be compared after runTableFilter has
        // returned.
        rows.push_back(row);
        return true;
    };
    EXPECT_EQ(runTableFilter(table, &someFilter, predicate), std::vector<bool>(3, true));
    ASSERT_EQ(rows.size(), 3u);

    DOM::CellInfo const root = table.getCellInfo(1, 1);
    // r counts recorded rows, not table rows: the header is never recorded, so r = 0 is table row
    // 1, hence the r + 1 below. Columns 0 and 3 lie beside the merge and keep their own infos.
    for (std::size_t r : {0u, 1u})
    {
        ASSERT_EQ(rows[r].size(), 4u);
        EXPECT_EQ(rows[r][1], root) << "row " << r + 1;
        EXPECT_EQ(rows[r][2], root) << "row " << r + 1;
        EXPECT_EQ(rows[r][0], table.getCellInfo(r + 1, 0));
        EXPECT_EQ(rows[r][3], table.getCellInfo(r + 1, 3));
    }
    // The anchor names itself as the pivot root. Its size is 1 x 1, so the neighbour at (3, 1)
    // must name none.
    EXPECT_EQ(rows[2][0].getPivotRoot(), CellIndex(3, 0));
    EXPECT_EQ(rows[2][1].getPivotRoot(), boost::none);
    EXPECT_EQ(rows[2][1], table.getCellInfo(3, 1));
    EXPECT_EQ(rows[2][3], table.getCellInfo(3, 3));
}

TEST(RunTableFilter, AMergedCellReachingPastTheLastColumnIsCutToTheRange)
{
    DOM::Table table(3, 4);
    table.setCell(1, 1, mergedCell(2, 3)); // columns 1 to 3; the range ends after column 2
    table.setFilterInfo(DOM::TableFilterInfo(TableRange(0, 0, 3, 3)));
    std::vector<std::vector<DOM::CellInfo>> rows;
    auto const predicate = [&](std::vector<DOM::CellInfo> const& row, TableRange const&, DOM::TableFilter const&) {
        rows.push_back(row);
        return true;
    };
    EXPECT_EQ(runTableFilter(table, &someFilter, predicate), std::vector<bool>(2, true));
    ASSERT_EQ(rows.size(), 2u);
    // The merge covers both data rows, rows 1 and 2. A row still has the three cells of the range,
    // and its last one, column 2, shows the root (1, 1) although the merge goes on to column 3.
    for (auto const& row : rows)
    {
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(row[2], table.getCellInfo(1, 1));
    }
}

// A range that no merge meets is walked without reading its cells for
// merges; one whose edge rows or columns a merge is rooted in is not.
TEST(RunTableFilter, AMergeRootedAtTheEdgeOfTheRangeIsSeen)
{
    struct Case
    {
        char const* name;
        CellIndex root;
        unsigned long rows;
        unsigned long columns;
        // A position under the merge other than its root. The root's info must turn up here: a
        // merge of one row and two columns rooted at (4, 2) has to be seen at (4, 3).
        CellIndex covered;
    };
    TableRange const range(1, 1, 5, 4); // header row 1, data rows 2 to 4, columns 1 to 3
    for (Case const& c : {Case{"the first data row and column", CellIndex(2, 1), 2, 1, CellIndex(3, 1)},
                          Case{"the last data row", CellIndex(4, 2), 1, 2, CellIndex(4, 3)},
                          Case{"the last column", CellIndex(2, 3), 3, 1, CellIndex(4, 3)}})
    {
        DOM::Table table(6, 5);
        table.setCell(c.root.getRow(), c.root.getColumn(), mergedCell(c.rows, c.columns));
        table.setFilterInfo(DOM::TableFilterInfo(range));
        std::vector<std::vector<DOM::CellInfo>> rows;
        auto const predicate = [&](std::vector<DOM::CellInfo> const& row, TableRange const&, DOM::TableFilter const&) {
            rows.push_back(row);
            return true;
        };
        runTableFilter(table, &someFilter, predicate);
        ASSERT_EQ(rows.size(), 3u) << c.name;
        DOM::CellInfo const root = table.getCellInfo(c.root.getRow(), c.root.getColumn());
        // Turns table coordinates into indices of the recorded rows: the first data row is 2 and
        // the first column is 1, so the covered cell (3, 1) is found at rows[1][0].
        auto const& seen = rows.at(c.covered.getRow() - 2).at(c.covered.getColumn() - 1);
        EXPECT_EQ(seen, root) << c.name;
    }
}

TEST(RunTableFilterDeathTest, ATableWithoutFilterInfoIsFatal)
{
    DOM::Table const table(2, 2);
    // A null filter does not excuse the missing filter info. Its range is what sets the number of
    // flags, so it is needed even when no row will be judged.
    EXPECT_DEATH(runTableFilter(table, nullptr, TableFilterPredicate()), report("Utils/Public/Opt/OptUtils", 73, "opt"));
}

// ---- Worksheets

namespace
{
// Three worksheets behind a translator on a local server.
class WorksheetLookupsTest : public ::testing::Test
{
protected:
    WorksheetLookupsTest()
        : document(workbook(blocks(std::make_unique<DOM::Table>(2, 2, uuids[0]),
                                   std::make_unique<DOM::Table>(2, 2, uuids[1]),
                                   std::make_unique<DOM::Table>(2, 2, uuids[2]))))
        , adapter(std::make_shared<DOMCollaboration::WorkbookDocumentAdapter>(document))
        , translator(environment.makeTranslator(adapter))
    {
    }

    // Collects the generators that add puts into the sink and executes them in one call, which
    // makes them a single undo step: three calls of hide take three undos. The ASSERT leaves only
    // this function, so after a failure the calling test still goes on.
    void act(std::function<void(OperationGeneratorsSink&)> const& add)
    {
        StoreToVectorOperationGeneratorsSink sink;
        add(sink);
        ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    }

    void hide(unsigned long live)
    {
        // The live index serves twice, to fetch the worksheet from the block list and to address
        // it in the operation. The worksheet's present props are passed along with the new, hidden
        // ones.
        DOM::Table const& sheet = tableAt(document->getMainText().getBlocks(), live);
        act([&](OperationGeneratorsSink& sink) {
            OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::TableProps>(
                A({F(4), L(live)}), DOM::NativeDOMNodeType::Table, sheet.getProps(), visibility(false), sink);
        });
    }

    // -1 for none.
    long nearest(unsigned long index) const
    {
        auto const result = getNearestVisibleWorksheetIndex(*adapter, LiveIndex(index));
        return result ? static_cast<long>(result->get()) : -1;
    }

    // The members are constructed in this order, and the order matters: the UUIDs go into the
    // document, the document into the adapter, and the translator is made from the environment and
    // the adapter. Being last, the translator is also destroyed first.
    std::vector<UUID> const uuids{UUID::generate(), UUID::generate(), UUID::generate()};
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<DOMCollaboration::WorkbookDocumentAdapter> adapter;
    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<ActionTranslator> translator;
};
} // namespace

TEST_F(WorksheetLookupsTest, ARemovedWorksheetIsGoneFromTheLookupsUntilUndone)
{
    DOM::Table const* const second = getWorksheetByUUID(*adapter, uuids[1]);
    ASSERT_NE(second, nullptr);
    // Compares pointers: the lookup hands out the worksheet held in the document, not a copy of
    // it.
    EXPECT_EQ(second, &tableAt(document->getMainText().getBlocks(), 1));
    EXPECT_EQ(getTableByUUID(*adapter, uuids[1]), second);
    EXPECT_EQ(getWorksheetUUIDByIndex(*adapter, LiveIndex(1)), uuids[1]);
    EXPECT_EQ(getWorksheetUUIDByIndex(*adapter, FullIndex(1)), uuids[1]);

    // From here the two ways of counting part. The third worksheet moves to live index 1 but stays
    // at index 2 when tombstones are counted.
    act([](OperationGeneratorsSink& sink) { OperationsFactory::addRemoveWorksheetOpGenerators(A({F(4)}), 1, sink); });
    EXPECT_EQ(getWorksheetByUUID(*adapter, uuids[1]), nullptr);
    EXPECT_EQ(getTableByUUID(*adapter, uuids[1]), nullptr);
    EXPECT_EQ(getWorksheetUUIDByIndex(*adapter, LiveIndex(1)), uuids[2]);
    // The host's index counts the removed worksheet.
    EXPECT_EQ(getWorksheetUUIDByIndex(*adapter, FullIndex(2)), uuids[2]);
    EXPECT_EQ(nearest(1), 1);

    // After the undo the pointer from before the removal is not used again; the worksheet is
    // looked up afresh by its UUID and by both indices.
    ASSERT_TRUE(translator->undo());
    EXPECT_NE(getWorksheetByUUID(*adapter, uuids[1]), nullptr);
    EXPECT_EQ(getWorksheetUUIDByIndex(*adapter, LiveIndex(1)), uuids[1]);
    EXPECT_EQ(getWorksheetUUIDByIndex(*adapter, FullIndex(1)), uuids[1]);
}

TEST_F(WorksheetLookupsTest, HiddenWorksheetsAreSkippedRightFirstThenLeft)
{
    EXPECT_EQ(nearest(1), 1);
    hide(1);
    EXPECT_FALSE(isTableVisible(tableAt(document->getMainText().getBlocks(), 1)));
    // Worksheets 0 and 2 are equally near, and the right one wins. Once 2 is hidden too, nothing
    // visible is left on the right and the search turns left to 0.
    EXPECT_EQ(nearest(1), 2);
    hide(2);
    EXPECT_EQ(nearest(1), 0);
    EXPECT_EQ(nearest(2), 0);
    EXPECT_EQ(nearest(7), 0); // past the last worksheet: the nearest to the left
    hide(0);
    EXPECT_EQ(nearest(0), -1);
    EXPECT_EQ(nearest(2), -1);

    // The undos run in reverse order of hiding. The first shows worksheet 0 again, still the only
    // visible one; the second shows 2, which again beats 0 when starting from 1; the third shows 1
    // itself.
    ASSERT_TRUE(translator->undo());
    EXPECT_EQ(nearest(2), 0);
    ASSERT_TRUE(translator->undo());
    EXPECT_EQ(nearest(1), 2);
    ASSERT_TRUE(translator->undo());
    EXPECT_EQ(nearest(1), 1);
}

TEST(WorksheetLookups, OtherDocumentKindsHaveNoWorksheets)
{
    UUID const uuid = UUID::generate();
    DOM::BlockVector body;
    // The table carries the very UUID that is looked up, so a null result comes from the kind of
    // document and not from an unknown UUID.
    body.push_back(std::make_unique<DOM::Table>(1, 1, uuid));
    DOMCollaboration::TextDocumentAdapter const text(std::shared_ptr<DOM::Document>(textDocument(std::move(body))));
    EXPECT_EQ(getWorksheetByUUID(text, uuid), nullptr);
    // Without a UUID the answer is null for either kind of document. With one, an adapter that is
    // not a workbook's is fatal, as the next check shows, so callers must know the kind first.
    EXPECT_EQ(getTableByUUID(text, boost::none), nullptr);
    EXPECT_DEATH(getTableByUUID(text, uuid), report("Utils/Public/Ptr/PtrUtils", 246, "plainPtr"));

    DOMCollaboration::WorkbookDocumentAdapter const book(
        std::shared_ptr<DOM::Document>(workbook(blocks(std::make_unique<DOM::Table>(1, 1, uuid)))));
    EXPECT_EQ(getTableByUUID(book, boost::none), nullptr);
    EXPECT_EQ(getTableByUUID(book, UUID::generate()), nullptr);
    EXPECT_NE(getTableByUUID(book, uuid), nullptr);
}

TEST(TableVisibility, PropsDecideAndOtherBlocksAreNoTables)
{
    DOM::Table table(1, 1);
    // A table whose props were never set counts as visible, and so does one with default props;
    // hiding takes an explicit false.
    EXPECT_TRUE(isTableVisible(table));
    table.setProps(std::make_shared<DOM::TableProps const>());
    EXPECT_TRUE(isTableVisible(table));
    table.setProps(visibility(false));
    EXPECT_FALSE(isTableVisible(table));
    table.setProps(visibility(true));
    EXPECT_TRUE(isTableVisible(table));
    EXPECT_THROW(isTableVisible(DOM::Paragraph()), std::bad_cast);
}

// ---- Cells

namespace
{
// Body: a paragraph, then a table whose (0, 0) holds text, (0, 1) has no
// cell object, (1, 0) is empty and (1, 1) anchors a pivot table.
class CellTestsFixture : public ::testing::Test
{
protected:
    CellTestsFixture()
        : document(textDocument(blocks(para(text("before")), table(2, 2, cell(0, 0, blocks(para(text("x"))))))))
    {
        DOM::Table& grid = tableAt(document->getMainText().getBlocks(), 1);
        // Removes the cell object itself, which differs from the empty cell at (1, 0). The tests
        // expect both to count as empty.
        grid.eraseCell(0, 1);
        grid.setCell(1, 1, pivotAnchor(1, 1));
    }

    // Block 1 of the body is the table; the paragraph before it is block 0.
    RTE::CharIterator inCell(unsigned long row, unsigned long column) const
    {
        return VornTest::bodyCellPosition(document->getMainText().getBlocks(), 1, row, column);
    }

    std::unique_ptr<DOM::Document> document;
};
} // namespace

TEST_F(CellTestsFixture, IsCellEmptyOnlyInTableCellsWithoutContent)
{
    struct Case
    {
        char const* name;
        RTE::CharIterator position;
        bool empty;
    };
    for (Case const& c : {Case{"outside tables", VornTest::bodyPosition(document->getMainText().getBlocks(), 0, 0, 1), false},
                          Case{"cell with text", inCell(0, 0), false}, Case{"no cell object", inCell(0, 1), true},
                          Case{"empty cell", inCell(1, 0), true}, Case{"pivot table", inCell(1, 1), false}})
    {
        RTE::CharIterator const& position = c.position;
        EXPECT_EQ(isCellEmpty(position), c.empty) << c.name;
        // The overload for editor iterators must agree with the one for document positions in each
        // case.
        EXPECT_EQ(isCellEmpty(Adapter::makeEditorCharIterator(position)), c.empty) << c.name;
    }
    // A default-constructed iterator points nowhere and must give false, like a position outside
    // tables.
    EXPECT_FALSE(isCellEmpty(RTE::CharIterator()));
}

TEST(MergedRangeAndPivot, TrueForAPivotCellOrAMergeThatTheRangeCutsThrough)
{
    DOM::Table table(6, 6);
    table.setCell(1, 1, mergedCell(2, 2)); // rows 1-2, columns 1-2
    table.setCell(4, 4, pivotAnchor(2, 1)); // (4, 4) and (4, 5)
    struct Case
    {
        TableRange range;
        bool expected;
    };
    // The first two ranges hold the whole merge, one exactly. TableRange(0, 0, 2, 2) ends after
    // row 1 and cuts it; TableRange(2, 2, 3, 3) holds a covered cell without the root, which is a
    // cut too. Row 3 lies between merge and pivot. TableRange(4, 5, 6, 6) misses the anchor at (4,
    // 4) but touches the pivot's second cell, and that is enough.
    for (Case const& c : {Case{TableRange(0, 0, 4, 4), false}, Case{TableRange(1, 1, 3, 3), false},
                          Case{TableRange(0, 0, 2, 2), true}, Case{TableRange(2, 2, 3, 3), true},
                          Case{TableRange(3, 0, 4, 6), false}, Case{TableRange(4, 5, 6, 6), true},
                          Case{TableRange(5, 0, 6, 6), false}})
        EXPECT_EQ(isMergedRangeNotFullyCoveredOrContainsPivot(table, c.range), c.expected) << c.range;
}

TEST(PasteIntoFilteredRange, AMergedCellMayNotStraddleTheFilterBorder)
{
    DOM::Cell const plain;
    // Copies the cell out, since the temporary unique_ptr destroys its own at the end of this
    // statement.
    DOM::Cell const merged = *mergedCell(2, 2);
    // Rows 2 to 5 and columns 0 to 2. A merge may lie wholly inside or wholly outside; without a
    // filter, or for a cell that spans one position, there is no border to straddle.
    boost::optional<DOM::TableFilterInfo> const filter(DOM::TableFilterInfo(TableRange(2, 0, 6, 3)));
    EXPECT_TRUE(isAllowedPasteCellToFilteredRange(boost::none, merged, CellIndex(1, 0)));
    EXPECT_TRUE(isAllowedPasteCellToFilteredRange(filter, plain, CellIndex(1, 2)));
    EXPECT_FALSE(isAllowedPasteCellToFilteredRange(filter, merged, CellIndex(1, 0))); // rows 1-2
    EXPECT_FALSE(isAllowedPasteCellToFilteredRange(filter, merged, CellIndex(3, 2))); // columns 2-3
    EXPECT_TRUE(isAllowedPasteCellToFilteredRange(filter, merged, CellIndex(2, 1)));  // inside
    EXPECT_TRUE(isAllowedPasteCellToFilteredRange(filter, merged, CellIndex(0, 0)));  // rows 0-1, outside
    EXPECT_TRUE(isAllowedPasteCellToFilteredRange(filter, merged, CellIndex(4, 3)));  // columns 3-4, outside
}

TEST(NoteOfACell, TheNoteUUIDIsDroppedInANewStyleAndTheRestKept)
{
    DOM::SharedObjectFactory const factory;
    DOM::CellStyle style;
    // Gives the style something besides the note, so that the test can tell dropping the note from
    // dropping the whole style.
    style.setCellProps(std::make_shared<DOM::CellProps const>());
    style.setNoteUUID(DOM::NoteUUID(UUID::generate()));
    DOM::Cell cell(DOM::TextWithTombstones(), factory.create(style));
    DOM::SharedStylePtr<DOM::CellStyle> const before = cell.getSharedStyle();

    removeNoteUUIDInCellIfNeeded(cell, factory);
    EXPECT_NE(cell.getSharedStyle(), before);
    EXPECT_TRUE(cell.getStyle().getNoteUUID().get().isNil());
    EXPECT_EQ(cell.getStyle().getCellProps(), style.getCellProps());
    // The old style still has its note. Styles are shared between cells, so changing it in place
    // would strip the note from the others that hold it.
    EXPECT_FALSE(before->get().getNoteUUID().get().isNil());

    // With no note left the call must keep the very same style object rather than create an equal
    // one. A cell without any style stays without one.
    DOM::SharedStylePtr<DOM::CellStyle> const without = cell.getSharedStyle();
    removeNoteUUIDInCellIfNeeded(cell, factory);
    EXPECT_EQ(cell.getSharedStyle(), without);
    DOM::Cell bare;
    removeNoteUUIDInCellIfNeeded(bare, factory);
    EXPECT_EQ(bare.getSharedStyle(), nullptr);
}

// ---- Small helpers

TEST(ScaledSize, ShrinksToTheMaximumKeepingProportions)
{
    struct Case
    {
        Size2D<float> size;
        Size2D<float> maximum;
        Size2D<float> expected;
    };
    // The factor is the smaller of the two ratios and at most 1. For 100 x 400 in 300 x 200 the
    // ratios are 3 and 0.5, so 0.5 gives 50 x 200; 50 x 80 already fits and is not enlarged.
    for (Case const& c : {Case{{200, 100}, {100, 100}, {100, 50}}, Case{{50, 80}, {100, 100}, {50, 80}},
                          Case{{100, 100}, {100, 100}, {100, 100}}, Case{{100, 400}, {300, 200}, {50, 200}},
                          Case{{300, 300}, {150, 100}, {100, 100}}})
    {
        Size2D<float> const result = getScaledSizeForMaxSize(c.size, c.maximum);
        EXPECT_FLOAT_EQ(result.width, c.expected.width) << c.size.width << "x" << c.size.height;
        EXPECT_FLOAT_EQ(result.height, c.expected.height) << c.size.width << "x" << c.size.height;
    }
}

TEST(TableRangeAddress, TheFirstAndTheLastCellOfTheRange)
{
    // The end of the range is exclusive, so rows 1 to 3 and columns 2 to 5 make (3, 5) the last
    // cell.
    auto const addresses = makeTableRangeAddress(A({F(5), L(3), F(13)}), TableRange(1, 2, 4, 6));
    EXPECT_EQ(addresses.first, A({F(5), L(3), F(13), T(1, 2)}));
    EXPECT_EQ(addresses.second, A({F(5), L(3), F(13), T(3, 5)}));
}

TEST(FirstRun, OnlyAPlainTextRunCounts)
{
    auto withText = para(text("a"), tab());
    EXPECT_EQ(getFirstRunAsTextRun(*withText), withText->getRuns().front().get());
    auto withTab = para(tab(), text("a"));
    // The search does not go on past the first run: the text after the tab is ignored.
    EXPECT_EQ(getFirstRunAsTextRun(*withTab), nullptr);
    DOM::Paragraph empty;
    EXPECT_EQ(getFirstRunAsTextRun(empty), nullptr);
}

TEST(ChartOfAFrame, TheChartOfAChartFrameAndFatalForAPicture)
{
    auto book = workbook(blocks(table(2, 2)));
    DOM::Table& sheet = tableAt(book->getMainText().getBlocks(), 0);
    addFrames(sheet, 2);
    auto chart = std::make_shared<DOM::ChartSpace>();
    sheet.getFrames()[1]->setChartSpace(chart);
    // Sized to match the two frames just added, which the addresses below pick by index.
    sheet.getFrameTombstones() = CollaborationUtils::TombstonesStorage(2);
    DOMCollaboration::WorkbookDocumentAdapter const adapter{std::shared_ptr<DOM::Document>(std::move(book))};

    EXPECT_EQ(&getChartSpace(adapter, A({F(4), L(0), F(9), L(1)})), chart.get());
    // The frame at index 0 was never given a chart.
    EXPECT_DEATH(getChartSpace(adapter, A({F(4), L(0), F(9), L(0)})), report("Utils/Public/Ptr/PtrUtils", 254, "plainPtr"));
}
