// One drag of the fill handle through a translator over a local server: where
// the destination goes, what apply writes there and in which order, the
// refusals that execute nothing, exact undo and redo of the fill, and the
// same operations from the direct cell writes as from the single-cell
// generators.

#include "Controller/AutoFill/AutoFillTables.h"
#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "Support/DocumentBuilders.h"
#include "Support/FormulaLiterals.h"

#include "CollaborationEngine/Public/CE_ServerBase.h"
#include "Controller/AutoFill/Ctrl_AutoFillHelper.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Notifications/Ctrl_DOMChangedObserver.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Formula.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using Controller::AutoFillHelper;
using Controller::AutoFillMode;
using Controller::AutoFillStatus;
using VornTest::AutoFill::numberCell;
using VornTest::AutoFill::tokenOf;
using Selection = std::pair<Native, Native>;

// Shares its leading items with cellAt, so the selections that apply reports can be compared
// directly with addresses built by cellAt.
Native sheetAddress()
{
    return A({F(4), L(0), F(13)});
}

Native cellAt(unsigned long row, unsigned long column)
{
    return A({F(4), L(0), F(13), T(row, column)});
}

// Builds the style anew on each call. The look test compares a filled cell's style with a second
// call, so it relies on equal styles from this factory comparing equal.
DOM::SharedStylePtr<DOM::CellStyle> wrapStyle()
{
    DOM::CellProps props;
    props.setWrapText(true);
    DOM::CellStyle style;
    style.setCellProps(std::make_shared<DOM::CellProps const>(props));
    return VornTest::Documents::factory().create(std::move(style));
}

// The extents count what lies beyond the cell itself: (1, 0) covers two rows of one column, and
// (1, 1) a block of two by two.
std::unique_ptr<DOM::Cell> mergedNumber(double value, unsigned long rows, unsigned long columns)
{
    auto cell = numberCell(value);
    cell->setMergeProps(DOM::CellMergeProps(rows, columns));
    return cell;
}

// A sheet of the given size; the test writes its cells before the drag.
std::unique_ptr<DOM::Table> blankSheet(unsigned long rows, unsigned long columns)
{
    // Each call generates a new identifier, so two sheets built alike are still different sheets;
    // runs that are to be compared need copies of one sheet.
    return std::make_unique<DOM::Table>(rows, columns, UUID::generate());
}

// A workbook of one sheet and the translator over it; every selection apply
// reports is recorded.
class Drag
{
public:
    explicit Drag(std::unique_ptr<DOM::Table> sheet)
        : road(sheetsOf(std::move(sheet)))
    {
    }

    // The callback captures this and runs during apply, so the Drag has to stay in place and
    // outlive the helper. The tests declare the Drag first, which destroys the helper before it.
    std::unique_ptr<AutoFillHelper> grab(TableRange const& source)
    {
        return road.translator->createAutoFillHelper(sheetAddress(), source,
                                                     [this](Selection& selection) { selections.push_back(selection); });
    }

    DOM::Table& sheet() { return road.sheet(0); }
    std::string token(unsigned long row, unsigned long column) { return tokenOf(sheet().getCell(row, column)); }
    // The end row is exclusive: column(1, 4, 8) reads rows 4 to 7 of column 1. Positions with
    // nothing in them give an empty string, so the result has one entry per row.
    std::vector<std::string> column(unsigned long column, unsigned long firstRow, unsigned long endRow)
    {
        std::vector<std::string> tokens;
        for (unsigned long row = firstRow; row < endRow; ++row)
            tokens.push_back(token(row, column));
        return tokens;
    }
    // A position without a cell object reads as unmerged, so callers can compare covered and empty
    // positions without a null check.
    DOM::CellMergeProps mergeOf(unsigned long row, unsigned long column)
    {
        DOM::Cell const* cell = sheet().getCell(row, column);
        return cell != nullptr ? cell->getMergeProps() : DOM::CellMergeProps();
    }
    // Compares the whole document with the copy taken at the start, so a stray change outside the
    // destination shows up too.
    bool unchanged() { return *road.workbook.document == road.original; }

    std::vector<Selection> selections;
    VornTest::TranslatorOnWorkbook road;

private:
    // The fixture takes a vector of owning pointers. These can't be copied out of an initializer
    // list, so the single sheet is moved in by hand.
    static std::vector<std::unique_ptr<DOM::Table>> sheetsOf(std::unique_ptr<DOM::Table> sheet)
    {
        std::vector<std::unique_ptr<DOM::Table>> sheets;
        sheets.push_back(std::move(sheet));
        return sheets;
    }
};

// 10 x 10 with 1 and 2 at rows 2 and 3 of column 1, the source of most tests.
std::unique_ptr<DOM::Table> sheetWithColumnSource()
{
    auto sheet = blankSheet(10, 10);
    sheet->setCell(2, 1, numberCell(1));
    sheet->setCell(3, 1, numberCell(2));
    return sheet;
}

// The ends are exclusive: rows 2 and 3 of column 1. A fill downwards therefore starts at row 4 and
// one to the right at column 2.
TableRange const columnSource(2, 1, 4, 2);

// ---- where the destination goes

struct DirectionCase
{
    char const* name;
    CellIndex target;
    // Both cells are inclusive corners, upper left first, whichever way the drag went: dragging up
    // to row 0 gives (0, 1) and (3, 1).
    Selection selected;
};

// Distances are counted from the edge of the source, and the fill runs along the longer one.
// Pointer (5, 4) is 2 rows below row 3 and 3 columns right of column 1, so the fill goes right to
// column 4 and keeps rows 2 and 3. Pointer (9, 2) is 6 rows and 1 column away, so it goes down and
// stays in column 1. Pointer (5, 3) is 2 away both ways, and the tie goes sideways.
TEST(AutoFillHelperDestination, FollowsThePointerOnTheNearerAxisAndSelectsSourceAndDestination)
{
    std::vector<DirectionCase> const cases = {
        {"below", {7, 1}, {cellAt(2, 1), cellAt(7, 1)}},
        {"above", {0, 1}, {cellAt(0, 1), cellAt(3, 1)}},
        {"left", {3, 0}, {cellAt(2, 0), cellAt(3, 1)}},
        {"diagonal, nearer in rows", {5, 4}, {cellAt(2, 1), cellAt(3, 4)}},
        {"diagonal, a tie goes sideways", {5, 3}, {cellAt(2, 1), cellAt(3, 3)}},
        {"diagonal, nearer in columns", {9, 2}, {cellAt(2, 1), cellAt(9, 1)}},
        {"diagonal up and left, nearer in columns", {0, 0}, {cellAt(0, 1), cellAt(3, 1)}},
        {"diagonal up and left, a tie", {1, 0}, {cellAt(2, 0), cellAt(3, 1)}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drag drag(sheetWithColumnSource());
        auto const helper = drag.grab(columnSource);
        helper->setMode(AutoFillMode::Copy);
        helper->moveTo(c.target);
        helper->apply();

        EXPECT_EQ(helper->getStatus(), AutoFillStatus::Applied);
        ASSERT_EQ(drag.selections.size(), 1u);
        EXPECT_EQ(drag.selections.front(), c.selected);
    }
}

TEST(AutoFillHelperDestination, RepeatsTheSourceOverEveryCellBetweenSourceAndPointer)
{
    Drag drag(sheetWithColumnSource());
    auto const helper = drag.grab(columnSource);
    helper->setMode(AutoFillMode::Copy);
    helper->moveTo(CellIndex(5, 4));
    helper->apply();

    for (unsigned long column = 2; column <= 4; ++column)
    {
        EXPECT_EQ(drag.token(2, column), "1") << column;
        EXPECT_EQ(drag.token(3, column), "2") << column;
    }
    // The pointer's row 5 adds no rows to a sideways fill, so the cell below the block stays
    // empty, as does the one just past the pointer's column.
    EXPECT_EQ(drag.token(4, 2), "");
    EXPECT_EQ(drag.token(2, 5), "");
}

// A source whose first cell is merged over both its rows is only repeated
// whole: the destination grows to the block under the pointer when there is
// room, and shrinks to whole blocks when there is not.
struct StepCase
{
    char const* name;
    // The row count of the sheet, which limits how far the destination can grow.
    unsigned long liveRows;
    unsigned long targetRow;
    // Rows written after rounding to whole blocks, a multiple of the source's two rows.
    unsigned long filledRows;
};

// The source covers rows 2 and 3, so the destination starts at row 4, and pointer row 6 asks for
// three rows. Rounded up that is four, rows 4 to 7, which fits a sheet of 8 rows. With 7 rows
// there is no row 7, so the fill drops to rows 4 and 5. With 5 rows only row 4 is left, less than
// one block, and nothing is filled.
TEST(AutoFillHelperDestination, AMergedSourceCellMakesTheSourceTheStep)
{
    std::vector<StepCase> const cases = {
        {"room for two blocks", 8, 6, 4},
        {"room for one block and a half", 7, 6, 2},
        {"no room for a block", 5, 4, 0},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto sheet = blankSheet(c.liveRows, 3);
        sheet->setCell(2, 1, mergedNumber(7, 1, 0));
        Drag drag(std::move(sheet));
        auto const helper = drag.grab(columnSource);
        helper->moveTo(CellIndex(c.targetRow, 1));
        helper->apply();

        EXPECT_EQ(helper->getStatus(), AutoFillStatus::Applied);
        // An empty destination still counts as applied, but it reports no selection and leaves no
        // undo step.
        if (c.filledRows == 0)
        {
            EXPECT_TRUE(drag.selections.empty());
            EXPECT_TRUE(drag.unchanged());
            EXPECT_FALSE(drag.road.translator->canUndo());
            continue;
        }
        ASSERT_EQ(drag.selections.size(), 1u);
        EXPECT_EQ(drag.selections.front().second, cellAt(3 + c.filledRows, 1));
        // One step per block: the first row carries the value and the merge, the second is covered
        // by it and must hold neither a value nor a merge of its own.
        for (unsigned long row = 4; row < 4 + c.filledRows; row += 2)
        {
            EXPECT_EQ(drag.token(row, 1), "7") << row;
            EXPECT_EQ(drag.mergeOf(row, 1), DOM::CellMergeProps(1, 0)) << row;
            EXPECT_EQ(drag.token(row + 1, 1), "") << row + 1;
            EXPECT_EQ(drag.mergeOf(row + 1, 1), DOM::CellMergeProps()) << row + 1;
        }
    }
}

// The sheet is 10 by 10, so index 10 is the first one outside on either axis. Such a move sets the
// status and leaves the destination of the last valid move in place, which is why the first drag
// still fills up to row 5.
TEST(AutoFillHelperDestination, ATargetOutsideTheTableKeepsTheDestinationAndItsStatusStays)
{
    Drag drag(sheetWithColumnSource());
    auto const helper = drag.grab(columnSource);
    helper->setMode(AutoFillMode::Copy);
    EXPECT_EQ(helper->getTable(), sheetAddress());
    EXPECT_EQ(helper->getSourceRange(), columnSource);
    EXPECT_EQ(helper->getStatus(), AutoFillStatus::None);
    EXPECT_EQ(helper->getTooltip(), "");

    helper->moveTo(CellIndex(5, 1));
    helper->moveTo(CellIndex(5, 10));
    EXPECT_EQ(helper->getStatus(), AutoFillStatus::TargetOutsideTable);
    helper->moveTo(CellIndex(10, 1));
    EXPECT_EQ(helper->getStatus(), AutoFillStatus::TargetOutsideTable);
    // The status left by the bad moves does not block the fill; apply works from the stored
    // destination.
    helper->apply();
    ASSERT_EQ(drag.selections.size(), 1u);
    EXPECT_EQ(drag.selections.front(), Selection(cellAt(2, 1), cellAt(5, 1)));

    // A later valid move changes the destination; the status still says 3.
    Drag again(sheetWithColumnSource());
    auto const second = again.grab(columnSource);
    second->setMode(AutoFillMode::Copy);
    second->moveTo(CellIndex(0, 10));
    second->moveTo(CellIndex(6, 1));
    EXPECT_EQ(second->getStatus(), AutoFillStatus::TargetOutsideTable);
    second->apply();
    EXPECT_EQ(second->getStatus(), AutoFillStatus::Applied);
    // Without merged cells the source may be cut short: three rows take 1, 2, 1, and row 7 lies
    // past the pointer and stays empty.
    EXPECT_EQ(again.column(1, 4, 8), (std::vector<std::string>{"1", "2", "1", ""}));
    EXPECT_EQ(second->getTooltip(), "");
}

// Row 3 belongs to the source, so the second move clears the destination set by the first. Apply
// then finishes the drag without executing anything, and the helper is used up all the same.
TEST(AutoFillHelperDestination, ADragBackIntoTheSourceAppliesNothing)
{
    Drag drag(sheetWithColumnSource());
    auto const helper = drag.grab(columnSource);
    helper->moveTo(CellIndex(7, 1));
    helper->moveTo(CellIndex(3, 1));
    helper->apply();

    EXPECT_EQ(helper->getStatus(), AutoFillStatus::Applied);
    EXPECT_TRUE(drag.selections.empty());
    EXPECT_TRUE(drag.unchanged());
    EXPECT_FALSE(drag.road.translator->canUndo());

    // Once applied, moves are ignored.
    helper->moveTo(CellIndex(9, 1));
    helper->moveTo(CellIndex(0, 10));
    EXPECT_EQ(helper->getStatus(), AutoFillStatus::Applied);
}

// ---- what apply writes

TEST(AutoFillHelperApply, SeriesContinueUnlessTheModeRepeatsTheSource)
{
    struct ModeCase
    {
        AutoFillMode mode;
        std::vector<std::string> filled;
    };
    // From 1 and 2 the series goes on to 3, 4, 5, 6, while copying starts over with 1. The mode
    // cast from 7 is expected to repeat the source just as Copy does.
    for (auto const& c : {ModeCase{AutoFillMode::Series, {"3", "4", "5", "6"}},
                          ModeCase{AutoFillMode::Copy, {"1", "2", "1", "2"}},
                          ModeCase{static_cast<AutoFillMode>(7), {"1", "2", "1", "2"}}})
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Drag drag(sheetWithColumnSource());
        auto const helper = drag.grab(columnSource);
        helper->setMode(c.mode);
        helper->moveTo(CellIndex(7, 1));
        helper->apply();
        EXPECT_EQ(drag.column(1, 4, 8), c.filled);
        // The source rows themselves must come through the fill unchanged in each mode.
        EXPECT_EQ(drag.column(1, 2, 4), (std::vector<std::string>{"1", "2"}));
    }
}

// The formula in row 1 points at row 0, one row above itself, and each copy must keep that
// distance: row 2 points at row 1, and row 5 at row 4. The syntax tree is checked rather than a
// value, so the test needs no recalculation.
TEST(AutoFillHelperApply, ARelativeFormulaMovesWithEachDestinationCell)
{
    auto sheet = blankSheet(8, 2);
    sheet->setCell(0, 0, numberCell(5));
    sheet->setCell(1, 0, VornTest::AutoFill::valueCell(DOM::FieldInfo(VornTest::cellFormula(0, 0))));
    Drag drag(std::move(sheet));
    auto const helper = drag.grab(TableRange(1, 0, 2, 1));
    helper->moveTo(CellIndex(5, 0));
    helper->apply();

    ASSERT_EQ(helper->getStatus(), AutoFillStatus::Applied);
    for (unsigned long row = 2; row <= 5; ++row)
    {
        // A destination position may have no cell object, so a missing cell and a cell without a
        // formula both end up as null and fail the assertion below.
        DOM::Formula const* formula = drag.sheet().getCell(row, 0) ? drag.sheet().getCell(row, 0)->getFormula() : nullptr;
        ASSERT_NE(formula, nullptr) << row;
        auto const* reference = cast<DOM::FormulaSyntaxTree::CellAddress>(formula->getSyntaxTree());
        ASSERT_NE(reference, nullptr) << row;
        EXPECT_EQ(reference->getRow(), row - 1);
        EXPECT_EQ(reference->getColumn(), 0u);
    }
}

// A reference moved above the first row cannot be read back: the parse error
// leaves apply as an exception before anything ran.
TEST(AutoFillHelperApply, AFormulaThatCannotBeReadAtItsNewPlaceThrowsAndExecutesNothing)
{
    auto sheet = blankSheet(4, 1);
    sheet->setCell(0, 0, numberCell(5));
    sheet->setCell(1, 0, VornTest::AutoFill::valueCell(DOM::FieldInfo(VornTest::cellFormula(0, 0))));
    Drag drag(std::move(sheet));
    auto const helper = drag.grab(TableRange(1, 0, 2, 1));
    // The formula sits in row 1 and points at row 0, so one row further up its reference would
    // need row -1. The 5 already in that destination cell has to survive the failed apply.
    helper->moveTo(CellIndex(0, 0));

    EXPECT_THROW(helper->apply(), std::exception);
    EXPECT_TRUE(drag.selections.empty());
    EXPECT_TRUE(drag.unchanged());
    EXPECT_FALSE(drag.road.translator->canUndo());
}

// Source row 2 is replaced by a styled 1, and row 3 stays a plain 2. The 9 in row 5 is merged over
// rows 5 and 6 and columns 1 and 2, so its merge reaches out of the one-column destination and has
// to be dissolved as a whole.
TEST(AutoFillHelperApply, TheDestinationTakesTheSourceLookAndLosesItsOwnMerges)
{
    auto sheet = sheetWithColumnSource();
    auto styled = numberCell(1, wrapStyle());
    sheet->setCell(2, 1, std::move(styled));
    // The destination holds a merge reaching beyond it and a style of its own.
    sheet->setCell(5, 1, mergedNumber(9, 1, 1));
    auto own = numberCell(8, wrapStyle());
    sheet->setCell(4, 1, std::move(own));
    Drag drag(std::move(sheet));
    auto const helper = drag.grab(columnSource);
    helper->setMode(AutoFillMode::Copy);
    helper->moveTo(CellIndex(7, 1));
    helper->apply();

    EXPECT_EQ(drag.column(1, 4, 8), (std::vector<std::string>{"1", "2", "1", "2"}));
    for (unsigned long row = 4; row < 8; ++row)
    {
        EXPECT_EQ(drag.mergeOf(row, 1), DOM::CellMergeProps()) << row;
        // Even destination rows repeat source row 2, which has the style; odd rows repeat row 3,
        // which has none.
        bool const wraps = row % 2 == 0;
        EXPECT_EQ(drag.sheet().getCell(row, 1)->getStyle() == wrapStyle()->get(), wraps) << row;
    }
    // Undo has to restore the dissolved merge along with the values and styles that the fill
    // replaced.
    drag.road.expectExactUndoAndRedo();
}

// A source of rows 0 and 1 with a merged and a styled cell; below it a
// merged cell, a styled cell and a text cell.
std::unique_ptr<DOM::Table> sheetWithMergesStylesAndText()
{
    auto sheet = blankSheet(10, 4);
    // Covers rows 0 and 1 of columns 0 and 1, so the source of two rows by three columns holds the
    // merge whole and a fill has to go in steps of two rows.
    sheet->setCell(0, 0, mergedNumber(1, 1, 1));
    sheet->setCell(0, 2, numberCell(3, wrapStyle()));
    sheet->setCell(1, 2, numberCell(4));
    // Covers rows 2 and 3 of column 0, the very place where the first copy of the larger source
    // merge goes, so it must be dissolved before that copy is made.
    sheet->setCell(2, 0, mergedNumber(5, 1, 0));
    sheet->setCell(3, 1, numberCell(6, wrapStyle()));
    sheet->setCell(4, 2, VornTest::AutoFill::cellOfToken("t"));
    return sheet;
}

TEST(AutoFillHelperApply, UndoGivesBackTheDestinationExactlyAndRedoFillsItAgain)
{
    Drag drag(sheetWithMergesStylesAndText());
    auto const helper = drag.grab(TableRange(0, 0, 2, 3));
    // Row 5 ends the second block exactly: the destination is rows 2 to 5, two copies of the
    // source with no rounding.
    helper->moveTo(CellIndex(5, 2));
    helper->apply();

    ASSERT_EQ(helper->getStatus(), AutoFillStatus::Applied);
    EXPECT_EQ(drag.mergeOf(2, 0), DOM::CellMergeProps(1, 1));
    EXPECT_EQ(drag.mergeOf(4, 0), DOM::CellMergeProps(1, 1));
    // The 6 that stood here is now under the merge copied to (2, 0), so its content must be gone.
    // Column 2 lies outside the merge and continues 3 and 4 with 5 to 8, which shows that the
    // default mode extends series.
    EXPECT_EQ(drag.token(3, 1), "");
    EXPECT_EQ(drag.column(2, 2, 6), (std::vector<std::string>{"5", "6", "7", "8"}));
    drag.road.expectExactUndoAndRedo();
}

TEST(AutoFillHelperApply, AnAppliedHelperDoesNothingMore)
{
    Drag drag(sheetWithColumnSource());
    auto const helper = drag.grab(columnSource);
    helper->setMode(AutoFillMode::Copy);
    helper->moveTo(CellIndex(5, 1));
    helper->apply();
    ASSERT_EQ(helper->getStatus(), AutoFillStatus::Applied);
    ASSERT_EQ(drag.column(1, 2, 6), (std::vector<std::string>{"1", "2", "1", "2"}));
    // A copy by value, since the live document changes again with the undo and redo below.
    DOM::Document const filled(*drag.road.workbook.document);

    // Dropped again, moved and dropped, or dropped after the fill was undone:
    // no second fill, no second step, no second selection.
    helper->apply();
    helper->moveTo(CellIndex(8, 1));
    helper->apply();
    EXPECT_TRUE(*drag.road.workbook.document == filled);
    EXPECT_EQ(drag.selections.size(), 1u);
    ASSERT_TRUE(drag.road.translator->undo());
    EXPECT_TRUE(drag.unchanged());
    // A single undo empties the history, so the repeated calls added no step of their own.
    EXPECT_FALSE(drag.road.translator->canUndo());
    helper->apply();
    EXPECT_TRUE(drag.unchanged());
    EXPECT_EQ(helper->getStatus(), AutoFillStatus::Applied);
    // The redo is still there because the apply after the undo executed nothing; a new unit would
    // have taken its place.
    ASSERT_TRUE(drag.road.translator->redo());
    EXPECT_TRUE(*drag.road.workbook.document == filled);
}

// The helper stores its ranges when the drag begins and moves, so apply has to check them again
// against the table as it is now. The source is rows 2 and 3 of columns 0 and 1, and the
// destination rows 4 to 7. Removing rows 5 to 9 cuts off the destination, and removing columns 1
// to 9 cuts off the source.
TEST(AutoFillHelperApply, LinesRemovedSinceTheDragBeganRefuseTheFill)
{
    using Rows = RowOrColumnTag<RowOrColumn::Row>;
    using Columns = RowOrColumnTag<RowOrColumn::Column>;
    struct Case
    {
        char const* name;
        // Removes lines through the translator rather than from the table directly, so the removal
        // is an undo step like a user's own.
        std::function<void(Controller::ActionTranslator&, Controller::SelectionCallback const&)> remove;
    };
    std::vector<Case> const cases = {
        {"the destination's last rows",
         [](Controller::ActionTranslator& translator, Controller::SelectionCallback const& onSelection) {
             translator.removeTableRowsCols<Rows>(sheetAddress(), TableRange(5, 0, 10, 10), onSelection);
         }},
        {"the source's last column",
         [](Controller::ActionTranslator& translator, Controller::SelectionCallback const& onSelection) {
             translator.removeTableRowsCols<Columns>(sheetAddress(), TableRange(0, 1, 10, 10), onSelection);
         }},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drag drag(sheetWithColumnSource());
        auto const helper = drag.grab(TableRange(2, 0, 4, 2));
        helper->moveTo(CellIndex(7, 0));
        // Swallows the selection of the removal, so that drag.selections holds just what the
        // helper reports.
        auto ignore = [](Selection&) {};
        c.remove(*drag.road.translator, makeCallableRef<void(Selection&)>(ignore));
        // Taken after the removal: unchanged() compares with the workbook before it and would fail
        // here whatever apply did.
        DOM::Document const removed(*drag.road.workbook.document);

        helper->apply();
        EXPECT_EQ(helper->getStatus(), AutoFillStatus::TargetOutsideTable);
        EXPECT_TRUE(*drag.road.workbook.document == removed);
        EXPECT_TRUE(drag.selections.empty());
        ASSERT_TRUE(drag.road.translator->undo());
        // The one undo step was the removal, so the refused fill added none.
        EXPECT_FALSE(drag.road.translator->canUndo());
    }
}

// ---- the order of the unit

// Records, per cell change, what changed and where.
class CellChanges final : public Controller::DOMChangedObserverBase
{
public:
    struct Change
    {
        std::string what;
        unsigned long row;
        friend bool operator==(Change const& a, Change const& b) { return a.what == b.what && a.row == b.row; }
        // Lets the test framework print a failed comparison as readable text such as merge@3.
        friend std::ostream& operator<<(std::ostream& stream, Change const& change)
        {
            return stream << change.what << '@' << change.row;
        }
    };

    void handleCellPropsChanged(Controller::ActionTranslator const&, Address const& address, DataValue const&,
                                DataValue const&, PropertyId property) override
    {
        // The two ids that matter to the order test get labels of their own; a change of another
        // property is recorded as props, so it would still break the expected sequence.
        record(property == PropertyId(45) ? "merge" : property == PropertyId(44) ? "style" : "props", address);
    }
    // Insertion and removal share one label, because replacing a cell's content reports both and
    // the test cares about the cell, not about the two halves.
    void handleBlocksInserted(Controller::ActionTranslator const&, Address const& address, Range const&) override
    {
        record("content", address);
    }
    void handleBlocksRemoved(Controller::ActionTranslator const&, Address const& address, Index,
                             RemovedObjects<DOM::Block> const&) override
    {
        record("content", address);
    }

    std::vector<Change> changes;

private:
    // Searches the address from its innermost item outwards for a table position, so a change deep
    // inside a cell is credited to that cell. Addresses without a table position are not recorded.
    void record(std::string what, Address const& address)
    {
        // Testing before the decrement keeps the unsigned index from wrapping below zero, also for
        // an address without items.
        for (std::size_t i = address.getItemsCount(); i-- > 0;)
            if (auto const* cell = address.getItemAs<NodeAddressing::AddressInTable>(i))
            {
                // One entry per change of a kind in a row: a replace removes and inserts.
                Change change{std::move(what), cell->getRow().get()};
                // Compares with the latest entry alone, so a row that is touched again after
                // another one shows up twice and the order stays visible.
                if (changes.empty() || !(changes.back() == change))
                    changes.push_back(std::move(change));
                return;
            }
    }
};

// Source rows 0 to 2 go to rows 3 to 5. The old merge over rows 3 and 4 is dissolved first, as the
// new one over rows 4 and 5 overlaps it. Then the cells follow from the bottom: row 5 loses its
// text, since source row 2 is covered; row 4 gets the 2 and its merge; row 3 gets the 1 and its
// style. Row 5 is thus already empty when the merge in row 4 covers it.
TEST(AutoFillHelperApply, TheUnitUnmergesFirstThenWritesCellByCellFromTheLastDestinationCell)
{
    auto sheet = blankSheet(8, 1);
    sheet->setCell(0, 0, numberCell(1, wrapStyle()));
    sheet->setCell(1, 0, mergedNumber(2, 1, 0));
    sheet->setCell(3, 0, mergedNumber(9, 1, 0));
    sheet->setCell(5, 0, VornTest::AutoFill::cellOfToken("t"));
    Drag drag(std::move(sheet));
    auto const observer = std::make_shared<CellChanges>();
    // Subscribed after the sheet is arranged and before the drag, so the record holds the changes
    // of the fill alone.
    drag.road.translator->subscribe(std::static_pointer_cast<Controller::DOMChangedObserver>(observer), nullptr);
    auto const helper = drag.grab(TableRange(0, 0, 3, 1));
    helper->setMode(AutoFillMode::Copy);
    helper->moveTo(CellIndex(5, 0));
    helper->apply();

    using C = CellChanges::Change;
    // Stops the test on an empty record, where front() and begin() + 1 would be undefined.
    ASSERT_FALSE(observer->changes.empty());
    EXPECT_EQ(observer->changes.front(), (C{"merge", 3}));
    EXPECT_EQ(std::vector<C>(observer->changes.begin() + 1, observer->changes.end()),
              (std::vector<C>{{"content", 5}, {"content", 4}, {"merge", 4}, {"content", 3}, {"style", 3}}));
}

// ---- refusals

struct RefusalCase
{
    char const* name;
    // A plain function pointer is enough, as the lambdas capture nothing; each one changes the
    // sheet before the workbook is built, so no undo step comes from it.
    void (*arrange)(DOM::Table&);
    AutoFillStatus status;
};

// Each case drags from rows 2 and 3 to row 7 of column 1, so the destination is rows 4 to 7. The
// obstacle lies in that path, or in how the source's copies fall on it, and leaves rows 0 and 1
// free for the second attempt.
TEST(AutoFillHelperApply, RefusalsExecuteNothingAndLeaveTheHelperUsable)
{
    std::vector<RefusalCase> const cases = {
        {"an array formula anchored in the destination's first cell",
         [](DOM::Table& sheet) {
             DOM::Formula formula = VornTest::numberFormula(1);
             formula.setArrayFormulaSize(Size2D<unsigned int>(1, 1));
             sheet.setCell(4, 1, VornTest::AutoFill::valueCell(DOM::FieldInfo(std::move(formula))));
         },
         AutoFillStatus::ArrayFormulaInDestination},
        {"a part of an array formula met after the last destination row",
         [](DOM::Table& sheet) {
             DOM::Formula formula = VornTest::numberFormula(1);
             formula.setArrayFormulaSize(Size2D<unsigned int>(2, 1));
             // The array formula starts in column 0, left of the destination. Just its second
             // cell, at (6, 1), is inside, and that part alone is enough to refuse the fill.
             sheet.setCell(6, 0, VornTest::AutoFill::valueCell(DOM::FieldInfo(std::move(formula))));
             sheet.setCell(6, 1, VornTest::AutoFill::valueCell(DOM::FieldInfo(DOM::ArrayFormulaShift{0, 1})));
         },
         AutoFillStatus::ArrayFormulaInDestination},
        {"a pivot table in the destination",
         [](DOM::Table& sheet) {
             auto anchor = numberCell(3);
             // The table's own range, rows 0 to 3 of columns 5 and 6, lies away from the
             // destination; what refuses the fill is the cell in row 6 that carries it.
             anchor->setPivotTable(DOM::PivotTable(UUID::generate(), TableRange(0, 5, 4, 7)));
             sheet.setCell(6, 1, std::move(anchor));
         },
         AutoFillStatus::PivotTableInDestination},
        {"a merged source cell whose copy would cross the filter range",
         [](DOM::Table& sheet) {
             sheet.setCell(2, 1, mergedNumber(1, 1, 0));
             // Clears the 2 that would otherwise remain underneath the merge over rows 2 and 3.
             sheet.setCell(3, 1, nullptr);
             // The filter begins at row 5, and the first copy of the merged cell would cover rows
             // 4 and 5, one outside the filter and one inside.
             sheet.setFilterInfo(DOM::TableFilterInfo(TableRange(5, 0, 10, 3)));
         },
         AutoFillStatus::MergedCellCrossesFilter},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto sheet = sheetWithColumnSource();
        c.arrange(*sheet);
        Drag drag(std::move(sheet));
        auto const helper = drag.grab(columnSource);
        helper->moveTo(CellIndex(7, 1));
        helper->apply();

        EXPECT_EQ(helper->getStatus(), c.status);
        EXPECT_TRUE(drag.selections.empty());
        EXPECT_TRUE(drag.unchanged());
        EXPECT_FALSE(drag.road.translator->canUndo());

        // Upwards, clear of what refused the fill, the same helper applies.
        helper->moveTo(CellIndex(0, 1));
        helper->apply();
        EXPECT_EQ(helper->getStatus(), AutoFillStatus::Applied);
        EXPECT_EQ(drag.selections.size(), 1u);
    }
}

// The same filter as in the refused case, with a border between rows 4 and 5. Single cells fall
// wholly on one side of it, so the fill is allowed.
TEST(AutoFillHelperApply, AnUnmergedSourceCellMayCrossTheFilterBorder)
{
    auto sheet = sheetWithColumnSource();
    sheet->setFilterInfo(DOM::TableFilterInfo(TableRange(5, 0, 10, 3)));
    Drag drag(std::move(sheet));
    auto const helper = drag.grab(columnSource);
    helper->setMode(AutoFillMode::Copy);
    helper->moveTo(CellIndex(7, 1));
    helper->apply();

    EXPECT_EQ(helper->getStatus(), AutoFillStatus::Applied);
    EXPECT_EQ(drag.column(1, 4, 8), (std::vector<std::string>{"1", "2", "1", "2"}));
}
// ---- both cell-write roads

// What one road made of a drag: the unit a collaborator receives and its
// undo, printed and whole, and the workbook after each.
struct RoadResult
{
    AutoFillStatus status = AutoFillStatus::None;
    std::vector<Selection> selections;
    // The printed text makes a difference readable when a test fails; the operation beside it is
    // compared as a whole.
    std::string fill;
    std::string undo;
    // Shared ownership keeps the operation alive after the Drag and its history are gone.
    std::shared_ptr<CollaborationEngine::Operation const> fillOperation;
    std::shared_ptr<CollaborationEngine::Operation const> undoOperation;
    // A copy, because the workbook is undone afterwards and then destroyed with the Drag.
    std::unique_ptr<DOM::Document> filled;
    bool undoneExactly = false;
};

struct RoadCase
{
    char const* name;
    // A function rather than a finished sheet, as the table is held by an owning pointer and the
    // cases stand in an initializer list, which copies its elements.
    std::function<std::unique_ptr<DOM::Table>()> sheet;
    TableRange source;
    CellIndex target;
    AutoFillMode mode;
};

// Reads the newest entry of the local server's history, or null when nothing was executed. The
// cast to a reference throws if the client is of another kind, so a wrong setup can't pass as an
// empty history.
std::shared_ptr<CollaborationEngine::Operation const> lastUnit(Drag& drag)
{
    auto const& history = dynamic_cast<CollaborationEngine::ServerBase const&>(drag.road.environment.client()).getHistory();
    if (history.getSize() == 0)
        return nullptr;
    return derefPtr(history.find(history.getSize() - 1)).operation;
}

// No operation prints as an empty string, so a missing unit on one road differs from a printed one
// on the other.
std::string printedOf(std::shared_ptr<CollaborationEngine::Operation const> const& operation)
{
    std::ostringstream stream;
    if (operation)
        operation->print(stream);
    return stream.str();
}

// Runs one complete drag with the chosen way of writing cells and collects everything the
// comparison needs before the Drag is destroyed. The switch is static and thus shared with other
// tests, so its earlier value is saved first and put back after apply; the undo below runs under
// that earlier value in both runs.
RoadResult dragOnRoad(RoadCase const& c, DOM::Table const& sheet, bool direct)
{
    bool const chosen = Controller::OperationsFactory::hasDirectCellWriteRoad();
    Controller::OperationsFactory::setDirectCellWriteRoad(direct);
    RoadResult result;
    // Works on a copy, so the first run can't change what the second one starts from.
    Drag drag(std::make_unique<DOM::Table>(sheet));
    auto const helper = drag.grab(c.source);
    helper->setMode(c.mode);
    helper->moveTo(c.target);
    helper->apply();
    Controller::OperationsFactory::setDirectCellWriteRoad(chosen);

    result.status = helper->getStatus();
    result.selections = drag.selections;
    // Has to be read before the undo, which adds a unit of its own to the history; after that, the
    // newest entry is the undo and no longer the fill.
    result.fillOperation = lastUnit(drag);
    result.fill = printedOf(result.fillOperation);
    result.filled = std::make_unique<DOM::Document>(*drag.road.workbook.document);
    if (drag.road.translator->undo())
    {
        result.undoOperation = lastUnit(drag);
        result.undo = printedOf(result.undoOperation);
    }
    result.undoneExactly = drag.unchanged();
    return result;
}

// With both present the contents decide. Otherwise at least one pointer is null, and the pointers
// are equal just when both are.
bool sameOperation(std::shared_ptr<CollaborationEngine::Operation const> const& a,
                   std::shared_ptr<CollaborationEngine::Operation const> const& b)
{
    return a && b ? a->isEqual(*b) : a == b;
}

// The first row sets the width, so there must be at least one row and no later row may be longer.
// An empty token writes no cell.
std::unique_ptr<DOM::Table> sheetOfTokens(std::vector<std::vector<std::string>> const& rows)
{
    auto sheet = blankSheet(rows.size(), rows.front().size());
    for (unsigned long row = 0; row < rows.size(); ++row)
        for (unsigned long column = 0; column < rows[row].size(); ++column)
            if (!rows[row][column].empty())
                sheet->setCell(row, column, VornTest::AutoFill::cellOfToken(rows[row][column]));
    return sheet;
}

// Each case runs twice from the same sheet, and the single-cell generators give the result that
// the direct writes must match: status, selections, the operation sent, the document and the undo.
// The cases vary direction, mode, merges, formulas, missing cells, removed lines and a filter.
TEST(AutoFillHelperRoads, TheDirectCellWritesMakeTheOperationsOfTheSingleCellGenerators)
{
    std::vector<RoadCase> const cases = {
        {"numbers down", [] { return sheetOfTokens({{"1"}, {"3"}, {""}, {"t"}, {"9"}, {""}}); }, TableRange(0, 0, 2, 1),
         CellIndex(5, 0), AutoFillMode::Series},
        {"dates and text up",
         [] { return sheetOfTokens({{"7", ""}, {"", "x:5"}, {"t", "8"}, {"d:45000", "t"}, {"d:45001", "h:0.25"}}); },
         TableRange(3, 0, 5, 2), CellIndex(0, 0), AutoFillMode::SeriesAndSingleValues},
        {"several rows and columns left, copied",
         [] {
             // The source is columns 3 and 4 and the pointer is in column 0, so three columns are
             // filled from a source two wide and the last repeat is cut short.
             auto sheet = sheetOfTokens({{"", "", "", "1", "t"}, {"4", "", "5", "2", "d:45000"}, {"", "", "", "", ""}});
             sheet->setCell(0, 1, numberCell(6, wrapStyle()));
             return sheet;
         },
         TableRange(0, 3, 3, 5), CellIndex(1, 0), AutoFillMode::Copy},
        {"a relative formula right",
         [] {
             auto sheet = blankSheet(2, 6);
             sheet->setCell(0, 0, numberCell(5));
             // Filled to the right, the row of the reference stays and its column moves along with
             // each copy.
             sheet->setCell(1, 0, VornTest::AutoFill::valueCell(DOM::FieldInfo(VornTest::cellFormula(0, 0))));
             return sheet;
         },
         TableRange(1, 0, 2, 1), CellIndex(1, 5), AutoFillMode::Series},
        {"merged source and destination cells, styles", sheetWithMergesStylesAndText, TableRange(0, 0, 2, 3),
         CellIndex(7, 2), AutoFillMode::Series},
        {"positions without a cell object on both sides",
         [] {
             auto sheet = sheetOfTokens({{"1", "2"}, {"3", ""}, {"", "t"}, {"", ""}, {"", ""}});
             // The source lacks a cell at (1, 1), which is repeated at (3, 1). The destination
             // lacks (3, 0) and (4, 1), which receive the 3 and the 2, so cells have to be created
             // there as well as emptied.
             sheet->eraseCell(1, 1);
             sheet->eraseCell(3, 0);
             sheet->eraseCell(4, 1);
             return sheet;
         },
         TableRange(0, 0, 2, 2), CellIndex(4, 1), AutoFillMode::Copy},
        {"rows and columns removed before, kept as tombstones",
         [] {
             auto sheet = sheetOfTokens({{"", "", "", ""}, {"", "", "", ""}, {"", "1", "t", ""}, {"", "2", "", ""},
                                         {"", "", "", ""}, {"", "", "7", ""}, {"", "", "", ""}});
             // The case gives its source and target in live positions. With row 1 and column 0
             // gone, live (1, 0) is the stored cell (2, 1) with the 1, and live row 5 is the last
             // stored row. The cell writes have to map between the two.
             sheet->markRowsAsRemoved(DOM::Table::IndexRange(1, 1));
             sheet->markColumnsAsRemoved(DOM::Table::IndexRange(0, 1));
             return sheet;
         },
         TableRange(1, 0, 3, 2), CellIndex(5, 1), AutoFillMode::Series},
        {"a filter over the destination",
         [] {
             auto sheet = sheetWithColumnSource();
             // The border between rows 4 and 5 cuts through the destination, rows 4 to 8, which is
             // allowed as no source cell is merged.
             sheet->setFilterInfo(DOM::TableFilterInfo(TableRange(5, 0, 10, 3)));
             return sheet;
         },
         columnSource, CellIndex(8, 1), AutoFillMode::Series},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One sheet for both, so that both workbooks are alike to the sheet's identity.
        std::unique_ptr<DOM::Table> const sheet = c.sheet();
        RoadResult const single = dragOnRoad(c, *sheet, false);
        RoadResult const direct = dragOnRoad(c, *sheet, true);

        // The single-cell run must really have filled something; otherwise two runs that both did
        // nothing would agree and the case would prove nothing.
        ASSERT_EQ(single.status, AutoFillStatus::Applied);
        ASSERT_NE(single.fillOperation, nullptr);
        EXPECT_EQ(direct.status, single.status);
        EXPECT_EQ(direct.selections, single.selections);
        EXPECT_EQ(direct.fill, single.fill);
        EXPECT_TRUE(sameOperation(direct.fillOperation, single.fillOperation));
        EXPECT_TRUE(*direct.filled == *single.filled);
        EXPECT_EQ(direct.undo, single.undo);
        EXPECT_TRUE(sameOperation(direct.undoOperation, single.undoOperation));
        // Checked for each run on its own, since two equally wrong undos would still match each
        // other.
        EXPECT_TRUE(single.undoneExactly);
        EXPECT_TRUE(direct.undoneExactly);
    }
}
} // namespace
