/*
 * Checks how addresses are corrected when they point at something removed, covered or out of
 * range. getAddressOfLiveElement is given documents with tombstones, whose indices go on counting
 * what was removed, and has to find a live element or fall back to the main text.
 * updateToValidCursorPosition edits an address in place, moving it out of merged cells and back
 * inside a table or worksheet list. The last fixture checks the predicates that recognise
 * paragraph marks and section tags.
 */
#include "Controller/Collaboration/AddressLiterals.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtilsValidPositions.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::isParagraphMark;
using Controller::isSectionTag;
using Controller::ElementPathUtils::getAddressOfLiveElement;
using Controller::ElementPathUtils::updateToValidCursorPosition;
using IndexRange = CollaborationUtils::IndexRange<unsigned long>;

// Goes to report with a number and the text of the failing condition, so the death tests depend on
// how the checks in that source are written.
std::string const Source = "Controller/Collaboration/Ctrl_ElementPathUtils";

// A text whose plane had `before`'s elements and lost the given ranges of
// them; `after` is what stays live.
DOM::TextWithTombstones removedFrom(DOM::BlockVector const& before, DOM::BlockVector after,
                                    std::initializer_list<IndexRange> removed)
{
    using DOMCollaboration::TextWithTombstonesPositionUtils::getPlaneSize;
    // The storage is sized for the text before the removal, because removed elements keep their
    // places in the plane.
    CollaborationUtils::TombstonesStorage tombstones(getPlaneSize(before));
    for (auto const& range : removed)
        tombstones.markAsRemoved(range);
    // Catches a test whose ranges do not match its blocks. Removing "b" from "abc" leaves 6 - 1 =
    // 5 elements, the plane size of "ac".
    EXPECT_EQ(tombstones.getLiveCount(), getPlaneSize(after));
    return DOM::TextWithTombstones(std::move(after), std::move(tombstones));
}

std::shared_ptr<DOM::Document> documentWithText(DOM::TextWithTombstones text)
{
    auto document = std::make_shared<DOM::Document>(DOM::DocumentType::Text);
    document->getMainText() = std::move(text);
    return document;
}

// The adapter lives only for this call, so a test passes the document in and gets back an address
// that stands on its own.
Operation liveOf(std::shared_ptr<DOM::Document> document, Operation const& address)
{
    DOMCollaboration::TextDocumentAdapter const dom(std::move(document));
    return getAddressOfLiveElement(dom, address);
}

TEST(LiveElementTest, TombstonesInAListMoveForwardToTheNextLiveElement)
{
    // Plane of "abc": P0 R1 a2 b3 c4 M5; b is removed.
    auto const withoutB = [] {
        // A range is a first index and a count: one element from 3 on, the "b".
        return documentWithText(removedFrom(blocks(para(text("abc"))), blocks(para(text("ac"))), {IndexRange(3, 1)}));
    };
    // The result is 4 and not 3, because "c" keeps its index after "b" is removed.
    EXPECT_EQ(liveOf(withoutB(), O({OF(34), L(3)})), O({OF(34), L(4)}));
    EXPECT_EQ(liveOf(withoutB(), O({OF(34), L(2)})), O({OF(34), L(2)}));
    // A live element ends the address: the items below it are dropped.
    EXPECT_EQ(liveOf(withoutB(), O({OF(34), L(2), OF(34), L(7)})), O({OF(34), L(2)}));
    // The address of the text alone goes on to its first live element.
    EXPECT_EQ(liveOf(withoutB(), O({OF(34)})), O({OF(34), L(0)}));

    // "a" then a removed paragraph "x" (P4 R5 x6 M7): nothing live follows, so the end mark.
    auto removedTail = documentWithText(
        removedFrom(blocks(para(text("a")), para(text("x"))), blocks(para(text("a"))), {IndexRange(4, 4)}));
    // The plane had eight elements and 4 to 7 are gone. The search from 5 runs to the end and
    // gives 8, the plane size with the removed elements counted.
    EXPECT_EQ(liveOf(std::move(removedTail), O({OF(34), L(5)})), O({OF(34), L(8)}));

    // A text whose first element and everything after it were removed.
    auto allRemoved = documentWithText(removedFrom(blocks(para(text("a"))), blocks(), {IndexRange(0, 4)}));
    // With four of four elements removed, even index 0 ends at the end mark, 4.
    EXPECT_EQ(liveOf(std::move(allRemoved), O({OF(34), L(0)})), O({OF(34), L(4)}));
}

TEST(LiveElementTest, NothingLiveUnderTheFirstItemGivesTheMainText)
{
    auto const body = [] {
        return documentWithText(removedFrom(blocks(para(text("ab"))), blocks(para(text("a"))), {IndexRange(3, 1)}));
    };
    // Past the end mark of the main text.
    EXPECT_EQ(liveOf(body(), O({OF(34), L(9)})), O({OF(34)}));
    // A comment that is not there.
    EXPECT_EQ(liveOf(body(), O({OF(26), M(UUID::generate())})), O({OF(34)}));
    // An address without items is no error; it gets the same fallback.
    EXPECT_EQ(liveOf(body(), Operation()), O({OF(34)}));
}

// [0] "a"  [1] a table  [2] "z"
class LiveCellTest : public ::testing::Test
{
public:
    LiveCellTest() = default;

    // Has to run before the other helpers: until then dom is null and tableAddress is empty.
    // Calling it again replaces the document, the adapter and the address together.
    void makeTable(unsigned long rows, unsigned long columns)
    {
        document = textDocument(blocks(para(text("a")), table(rows, columns), para(text("z"))));
        dom = std::make_unique<DOMCollaboration::TextDocumentAdapter>(document);
        tableAddress = DOMCollaboration::ElementPathUtils::convertNodeAddress(*dom, A({F(5), L(1)}));
    }
    // Lets a test remove rows and columns after the adapter was built.
    DOM::Table& theTable() const { return tableAt(document->getMainText().getBlocks(), 1); }
    // [table, F12, T(row, column)] and what follows.
    Operation cell(unsigned long row, unsigned long column, std::initializer_list<Operation::Item> below = {}) const
    {
        // Works on a copy, so tableAddress can be extended again for the next cell.
        Operation address = tableAddress;
        address.appendItems(OF(12), T(row, column));
        for (auto const& item : below)
            address.appendItems(item);
        return address;
    }
    Operation live(Operation const& address) const { return getAddressOfLiveElement(*dom, address); }

    std::shared_ptr<DOM::Document> document;
    std::unique_ptr<DOMCollaboration::TextDocumentAdapter> dom;
    Operation tableAddress;
};

TEST_F(LiveCellTest, ATableAloneGoesOnToACellOtherThanTheOrigin)
{
    makeTable(2, 2);
    // (0, 0) is the origin and is not tried: the search starts to its right.
    EXPECT_EQ(live(tableAddress), cell(0, 1, {OF(34), L(0)}));
    // An address that is already live comes back unchanged, also in a cell other than the first.
    EXPECT_EQ(live(cell(1, 1, {OF(34), L(0)})), cell(1, 1, {OF(34), L(0)}));
}

TEST_F(LiveCellTest, ACellBeyondTheTableBecomesTheLastLiveCell)
{
    makeTable(2, 3);
    // Two of the three columns stay live, so the last live cell is (1, 1).
    theTable().markColumnsAsRemoved(IndexRange(2, 1));
    // Indices count removed rows and columns; the walk stops at the cell.
    EXPECT_EQ(live(cell(9, 0, {OF(34), L(0)})), cell(1, 1));
    // Only the column is out of range here, yet the row changes too: the answer is the last live
    // cell of the whole table, not of row 0.
    EXPECT_EQ(live(cell(0, 3)), cell(1, 1));
}

TEST_F(LiveCellTest, ARemovedCellMovesToTheNearestLiveCell)
{
    struct Case
    {
        char const* name;
        unsigned long rows;
        unsigned long columns;
        std::vector<unsigned long> removedRows;
        std::vector<unsigned long> removedColumns;
        std::pair<unsigned long, unsigned long> from;
        std::pair<unsigned long, unsigned long> to;
    };
    // Each search tries forward first and then back. In the last case row 1 moves down to row 2;
    // column 1 is removed there as well, so the search goes right from column 1 and stops at (2,
    // 2).
    std::vector<Case> const cases{
        {"a removed column: to the right", 1, 3, {}, {1}, {0, 1}, {0, 2}},
        {"a removed column: else to the left", 1, 3, {}, {1, 2}, {0, 1}, {0, 0}},
        {"a removed row: below", 3, 2, {1}, {}, {1, 1}, {2, 1}},
        {"a removed row: else above", 3, 2, {1, 2}, {}, {1, 1}, {0, 1}},
        {"both removed: the next live row from the origin column on", 3, 3, {1}, {1}, {1, 1}, {2, 2}},
    };
    for (auto const& c : cases)
    {
        // A new table for each case, so that removals do not add up.
        makeTable(c.rows, c.columns);
        // From the end, so that the indices of the others stay.
        for (auto it = c.removedRows.rbegin(); it != c.removedRows.rend(); ++it)
            theTable().markRowsAsRemoved(IndexRange(*it, 1));
        for (auto it = c.removedColumns.rbegin(); it != c.removedColumns.rend(); ++it)
            theTable().markColumnsAsRemoved(IndexRange(*it, 1));
        // Here the result reaches an element inside the new cell, unlike an address beyond the
        // table, which stops at the cell.
        EXPECT_EQ(live(cell(c.from.first, c.from.second, {OF(34), L(0)})),
                  cell(c.to.first, c.to.second, {OF(34), L(0)}))
            << c.name;
    }
}

TEST(LiveElementTest, AHeaderFooterPairGoesOnToItsHeader)
{
    auto document = textDocument(blocks(para(text("body"))));
    UUID const pair = UUID::generate();
    addHeaderFooter(*document, pair, blocks(para(text("h"))), blocks());
    DOMCollaboration::TextDocumentAdapter const dom(std::move(document));
    // The address names just the pair. The walk adds the header, its text and the first live
    // element; the footer is not chosen.
    EXPECT_EQ(getAddressOfLiveElement(dom, O({OF(19), M(pair)})), O({OF(19), M(pair), OF(21), OF(34), L(0)}));
}

// [0] a 2x2 table whose (0, 0) is merged over all four cells and holds two
// paragraphs; [1] a plain 2x2 table; [2] "p"
class ValidCursorPositionTest : public ::testing::Test
{
public:
    ValidCursorPositionTest()
        : document(textDocument(blocks(table(2, 2, cell(0, 0, blocks(para(text("r")), para(text("s"))))),
                                       table(2, 2), para(text("p")))))
        , dom(document)
    {
        // (0, 0) plus one extra row and one extra column covers the whole 2x2 table. The adapter
        // was built before this change, but the corrections below have to see it.
        tableAt(document->getMainText().getBlocks(), 0).getCell(0, 0)->setMergeProps(DOM::CellMergeProps{1, 1});
    }

    // Takes the address by value because the function under test changes it in place; the case's
    // own address stays as it was.
    Native corrected(Native address, bool atCellEnd = false) const
    {
        updateToValidCursorPosition(dom, address, atCellEnd);
        return address;
    }

    std::shared_ptr<DOM::Document> document;
    DOMCollaboration::TextDocumentAdapter dom;
};

TEST_F(ValidCursorPositionTest, CellsAreClampedMovedOutOfMergesAndCompleted)
{
    struct Case
    {
        char const* name;
        Native address;
        bool atCellEnd;
        Native expected;
    };
    // A covered cell becomes the merge's root, and the items below it are replaced: block 0, or
    // block 2, past both paragraphs, when the cell end is asked for. Inside the root nothing
    // changes. Row and column may equal the table's size, so (2, 2) becomes (1, 1). An address
    // that ends at a cell is completed with a block.
    std::vector<Case> const cases{
        {"a covered cell", A({F(5), L(0), F(13), T(1, 1), F(5), L(0), F(17), L(0)}), false,
         A({F(5), L(0), F(13), T(0, 0), F(5), L(0)})},
        {"a covered cell, at the cell end", A({F(5), L(0), F(13), T(0, 1), F(5), L(0)}), true,
         A({F(5), L(0), F(13), T(0, 0), F(5), L(2)})},
        {"inside the merge root", A({F(5), L(0), F(13), T(0, 0), F(5), L(1), F(17), L(0), F(19), L(1)}), false,
         A({F(5), L(0), F(13), T(0, 0), F(5), L(1), F(17), L(0), F(19), L(1)})},
        {"an address that ends at a cell", A({F(5), L(1), F(13), T(0, 1)}), true,
         A({F(5), L(1), F(13), T(0, 1), F(5), L(0)})},
        {"the end of the rows and columns", A({F(5), L(1), F(13), T(2, 2)}), false,
         A({F(5), L(1), F(13), T(1, 1), F(5), L(0)})},
        {"not in a table", A({F(5), L(2), F(17), L(0), F(19), L(0)}), false,
         A({F(5), L(2), F(17), L(0), F(19), L(0)})},
        {"the end of a text body is not a worksheet list", A({F(5), L(3)}), false, A({F(5), L(3)})},
    };
    for (auto const& c : cases)
        EXPECT_EQ(corrected(c.address, c.atCellEnd), c.expected) << c.name;

    // Row 2 would still be clamped in a table of two rows; row 3 breaks the condition and ends the
    // process.
    EXPECT_DEATH(corrected(A({F(5), L(1), F(13), T(3, 0)})),
                 report(Source, 125, "row.get() <= rowsCount && column.get() <= colsCount"));
    // A list item stands where the table needs a cell.
    EXPECT_DEATH(corrected(A({F(5), L(1), F(13), L(0)})), report(Source, 1472, "addressToCell"));
}

TEST(ValidCursorPositionWorkbookTest, TheEndOfTheWorksheetsBecomesTheLastWorksheet)
{
    struct Case
    {
        unsigned sheets;
        Native address;
        Native expected;
    };
    // An index equal to the number of worksheets steps back by one, 2 to 1. Without worksheets
    // there is none to step back to, so 0 stays.
    std::vector<Case> const cases{
        {2, A({F(4), L(2)}), A({F(4), L(1)})},
        {2, A({F(4), L(0)}), A({F(4), L(0)})},
        {0, A({F(4), L(0)}), A({F(4), L(0)})},
    };
    for (auto const& c : cases)
    {
        // Filled again for each case, because the blocks are moved into the workbook.
        DOM::BlockVector sheets;
        for (unsigned i = 0; i < c.sheets; ++i)
            sheets.push_back(std::make_unique<DOM::Table>(1, 1));
        DOMCollaboration::WorkbookDocumentAdapter const dom(workbook(std::move(sheets)));
        Native address = c.address;
        updateToValidCursorPosition(dom, address, false);
        EXPECT_EQ(address, c.expected) << c.sheets << " sheets";
    }
}

// [0] "a" tab  [1] a section tag  [2] a table with "c" in its cell
class ClassifierTest : public ::testing::Test
{
public:
    ClassifierTest()
        : dom(textDocument(
              blocks(para(text("a"), tab()), sectionTag(), table(1, 1, cell(0, 0, blocks(para(text("c"))))))))
    {
    }

    DOMCollaboration::TextDocumentAdapter dom;
};

TEST_F(ClassifierTest, ParagraphMarks)
{
    struct Case
    {
        Native address;
        bool expected;
    };
    // The mark sits at the run index equal to the number of runs: 2 after "a" and the tab, 1 after
    // "c" in the cell. Byte 0 below it still belongs to the mark; byte 1 does not. The last real
    // run is not a mark, and neither is anything in a section tag.
    std::vector<Case> const cases{
        {A({F(5), L(0), F(17), L(2)}), true},
        {A({F(5), L(0), F(17), L(2), F(19), L(0)}), true},
        {A({F(5), L(0), F(17), L(2), F(19), L(1)}), false},
        {A({F(5), L(0), F(17), L(1)}), false},
        {A({F(5), L(0), F(17)}), false},
        {A({F(5), L(1), F(17), L(0)}), false},
        {A({F(5), L(2), F(13), T(0, 0), F(5), L(0), F(17), L(1)}), true},
        {A({F(5), L(2), F(13), T(0, 0), F(5), L(0), F(17), L(0)}), false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(isParagraphMark(dom, c.address), c.expected) << c.address;
}

TEST_F(ClassifierTest, SectionTags)
{
    struct Case
    {
        Native address;
        bool expected;
    };
    // Items below the tag do not change the answer, so an address that runs on past it still
    // counts. The collection alone names no block and gives false.
    std::vector<Case> const cases{
        {A({F(5)}), false},
        {A({F(5), L(1)}), true},
        {A({F(5), L(1), F(17), L(0)}), true},
        {A({F(5), L(0), F(17), L(0)}), false},
        {A({F(5), L(2), F(13), T(0, 0), F(5), L(0)}), false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(isSectionTag(dom, c.address), c.expected) << c.address;
}
} // namespace
