/*
 * Sends insertions, removals, moves and property changes for rows, columns, cells, frames,
 * conditional formats and worksheets through an engine and compares the document, the reported
 * events and the undo history with what is expected. Helpers build the operations, and each
 * engine.run makes one undo step out of all the operations it is given. Operations name slots,
 * which count removed entries too, while events name live indices, so the numbers in the two often
 * differ. The snapshot called before is taken once the setup is done, since undo has to lead back
 * to exactly that state.
 */
#include "platform/DOMCollaboration/FamiliesFixture.h"
#include "platform/DOMCollaboration/TextFixtures.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"
#include "DOMCollaboration/Public/DC_TextPlaneUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace FamilyTest;
using Vorn::UUID;
using Vorn::NodeAddressing::AddressInList;
using Slot = Vorn::CollaborationUtils::IndexIncludingTombstones;
using Slots = Vorn::CollaborationUtils::IndexRange<unsigned long>;
using Strings = std::vector<std::string>;
using Workbook = Engine<DC::WorkbookDocumentAdapter>;

DOM::SharedObjectFactory const factory;

// Addresses one collection inside a sheet: 8 is the frames, 10 the conditional formats, 12 the
// grid of rows, columns and cells. Events print the same places in the document's own numbering,
// which is one higher for these three, so sheetList(0, 12) is reported as [F4, L0, F13].
CE::OperationNodeAddress sheetList(unsigned long sheetSlot, unsigned long type)
{
    return CE::OperationNodeAddress(CE::OperationFixedNodeAddress(4), AddressInList(sheetSlot),
                                    CE::OperationFixedNodeAddress(type));
}

// A cell told apart by its merge span.
std::unique_ptr<DOM::Cell> cellSpanning(unsigned long columns)
{
    auto cell = std::make_unique<DOM::Cell>();
    // Merge props count the further columns covered, so a span of 1 stores 0 and a span of 3
    // stores 2. The expected grids show the span as a digit and a missing cell as a dot. The
    // argument must be at least 1, because 0 - 1 would wrap to a huge count.
    cell->setMergeProps(DOM::CellMergeProps(0, columns - 1));
    return cell;
}


// Wraps a row or column change for the grid of the sheet in slot 0. The node type decides what
// becomes of the slot: a removal with 12 leaves a tombstone in it, a removal with 36 takes the
// slot away as well, and 40 is for putting a removed slot back. The axis tag chooses between rows
// and columns and has to agree with the kind of data inside.
template <typename AxisTag>
std::shared_ptr<CE::Operation const> line(unsigned long nodeType, CE::TableRowOrColumnInnerOperation inner)
{
    return std::make_shared<CE::TableRowOrColumnOperation<AxisTag>>(sheetList(0, 12), nodeType, std::move(inner));
}

// The table serves to build the row's payload, not to choose where it goes; the target is fixed by
// the address. That is why a payload can be made against one table and sent to another, as the
// refusal of too wide a row below does.
std::shared_ptr<CE::Operation const> insertRow(unsigned long slot, DOM::RowData data, DOM::Table const& table)
{
    return line<CE::RowAxisTag>(
        12, CE::RowOrColumnInsertOperation(slot, DC::Utils::makeRowOrColumn(table, std::move(data))));
}

std::shared_ptr<CE::Operation const> removeRow(unsigned long slot)
{
    return line<CE::RowAxisTag>(12, CE::RowOrColumnMarkAsRemovedOperation(slot));
}

template <typename AxisTag, typename Style>
std::shared_ptr<CE::Operation const> setStyle(unsigned long slot, unsigned long property,
                                              DOM::SharedStylePtr<Style> const& from,
                                              DOM::SharedStylePtr<Style> const& to)
{
    using Value = CE::SimpleDataValue<DOM::SharedStylePtr<Style>>;
    // The operation takes two pairs of old and new values, and both are filled with the same pair.
    // Each value is made anew because every one of these arguments is an owning pointer.
    return line<AxisTag>(12, CE::SetRowOrColumnPropertyOperation(
                                 slot, property, std::make_unique<Value>(from), std::make_unique<Value>(to),
                                 std::make_unique<Value>(from), std::make_unique<Value>(to)));
}

template <typename Style>
DOM::SharedStylePtr<Style> styleWithParent()
{
    // The random parent sets the style apart from a default one, so a check that the style has
    // arrived cannot pass on a line that holds no style or a plain one.
    Style style;
    style.setParentUUID(UUID::generate());
    return factory.create(style);
}

// A sheet of 3 rows and 2 columns whose cells span 1 column.
std::vector<std::unique_ptr<DOM::Table>> oneSheet()
{
    std::vector<std::unique_ptr<DOM::Table>> sheets;
    sheets.push_back(std::make_unique<DOM::Table>(3, 2, UUID::generate()));
    for (unsigned long r = 0; r < 3; ++r)
        for (unsigned long c = 0; c < 2; ++c)
            sheets.back()->setCell(r, c, cellSpanning(1));
    return sheets;
}
} // namespace

TEST(ExecutorRowsAndColumns, RowsGoInAndOutWithTheirDataAndUndoIsExact)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Document const before = *engine.document;
    DOM::Table& sheet = sheetOf(*engine.document, 0);
    auto const style = styleWithParent<DOM::RowStyle>();
    DOM::RowData::Cells cells;
    // The row gets a cell for column 1 alone, so column 0 stays empty and the grid shows the row
    // as \".2\".
    cells.emplace_back(1, cellSpanning(2));

    engine.run({fixed(insertRow(1, DOM::RowData(std::move(cells), style, 5), sheet))});
    EXPECT_EQ(grid(sheet), (Strings{"11", ".2", "11", "11"}));
    EXPECT_EQ(sheet.getSharedStyle(Vorn::RowIndex(1)), style);
    EXPECT_EQ(sheet.getRowId(Vorn::RowIndex(1)), 5u);
    // Both numbers are slots. Removing slot 0 leaves a tombstone there, so the inserted row is
    // still in slot 1 although it is now live row 0. Hence both removals are reported at @0: first
    // an old row with 2 cells, then the inserted one with its single cell.
    engine.run({fixed(removeRow(0)), fixed(removeRow(1))});
    EXPECT_EQ(grid(sheet), (Strings{"11", "11"}));
    EXPECT_EQ(engine.recorder->events, (Strings{"RowInserted [F4, L0, F13] @1", "RowRemoved [F4, L0, F13] @0 cells 2",
                                                "RowRemoved [F4, L0, F13] @0 cells 1"}));
    engine.expectUndoAndRedoExact(before, 2);
}

TEST(ExecutorRowsAndColumns, ColumnsTakeTheirCellsOutOfEveryRowAndBack)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Document const before = *engine.document;
    DOM::Table& sheet = sheetOf(*engine.document, 0);
    // The first number of each entry is the row the cell belongs to. Rows 0 and 2 get cells and
    // row 1 gets none, which shows up as the dot in \".1\".
    DOM::ColumnData::Cells cells;
    cells.emplace_back(0, cellSpanning(3));
    cells.emplace_back(2, cellSpanning(4));
    auto const column = DC::Utils::makeRowOrColumn(sheet, DOM::ColumnData(std::move(cells), nullptr, 1));

    // The second operation is written against the table as the first leaves it: with the new
    // column in slot 0, slot 2 is the last of the old columns. It takes one cell out of each of
    // the 3 rows, hence \"cells 3\", and the first column of the expected grid is the new one.
    engine.run({fixed(line<CE::ColumnAxisTag>(12, CE::RowOrColumnInsertOperation(0, column))),
                fixed(line<CE::ColumnAxisTag>(12, CE::RowOrColumnMarkAsRemovedOperation(2)))});
    EXPECT_EQ(grid(sheet), (Strings{"31", ".1", "41"}));
    EXPECT_EQ(engine.recorder->events,
              (Strings{"ColInserted [F4, L0, F13] @0", "ColRemoved [F4, L0, F13] @2 cells 3"}));
    engine.expectUndoAndRedoExact(before, 1);
}

TEST(ExecutorRowsAndColumns, StylesOfRowsAndColumnsChangeByTheirSlots)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Table& sheet = sheetOf(*engine.document, 0);
    // Done on the document directly and before the snapshot, so it is not part of the undo
    // history. It makes slots and live indices differ: row slot 2 below is live row 1, whereas
    // column slot 1 is live column 1 because no column is removed.
    sheet.removeRow(Slot(0));
    DOM::Document const before = *engine.document;
    auto const rowStyle = styleWithParent<DOM::RowStyle>();
    auto const columnStyle = styleWithParent<DOM::ColumnStyle>();

    engine.run({fixed(setStyle<CE::RowAxisTag, DOM::RowStyle>(2, 46, nullptr, rowStyle)),
                fixed(setStyle<CE::ColumnAxisTag, DOM::ColumnStyle>(1, 47, nullptr, columnStyle))});
    EXPECT_EQ(sheet.getSharedStyle(Vorn::RowIndex(1)), rowStyle);
    EXPECT_EQ(sheet.getSharedStyle(Vorn::ColumnIndex(1)), columnStyle);
    EXPECT_EQ(engine.recorder->events, (Strings{"RowProps [F4, L0, F13] @1 46", "ColProps [F4, L0, F13] @1 47"}));
    engine.expectUndoAndRedoExact(before, 1);
}

// A collaborator may have removed the row while these operations were on their way, so they are
// accepted instead of refused. Nothing changes and nobody is told, yet the run still counts as one
// undo step, which has to undo and redo without any effect.
TEST(ExecutorRowsAndColumns, ChangesToARemovedRowChangeNothing)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Table& sheet = sheetOf(*engine.document, 0);
    sheet.removeRow(Slot(1));
    DOM::Document const before = *engine.document;
    engine.run({fixed(removeRow(1)),
                fixed(setStyle<CE::RowAxisTag, DOM::RowStyle>(1, 46, nullptr, styleWithParent<DOM::RowStyle>()))});
    EXPECT_TRUE(*engine.document == before);
    EXPECT_TRUE(engine.recorder->events.empty());
    engine.expectUndoAndRedoExact(before, 1);
}

// An erasure (the undo of an insertion) meeting a row or column that a
// collaborator removed takes its slot too, telling no one, and comes back as
// a removed slot.
TEST(ExecutorRowsAndColumns, ErasingARemovedRowOrColumnTakesItsSlotAndComesBackExactly)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Table& sheet = sheetOf(*engine.document, 0);
    sheet.removeRow(Slot(1));
    sheet.removeColumn(Slot(0));
    DOM::Document const before = *engine.document;
    engine.run({fixed(line<CE::RowAxisTag>(36, CE::RowOrColumnMarkAsRemovedOperation(1))),
                fixed(line<CE::ColumnAxisTag>(36, CE::RowOrColumnMarkAsRemovedOperation(0)))});
    // These counts include tombstones. They were 3 and 2 before the run and a removal of the plain
    // kind would have left them so; the erasure brings them down to 2 and 1. The live grid is the
    // same before and after, since both slots were already hidden.
    EXPECT_EQ(sheet.getAllRowsCount().get(), 2u);
    EXPECT_EQ(sheet.getAllColsCount().get(), 1u);
    EXPECT_EQ(grid(sheet), (Strings{"1", "1"}));
    EXPECT_TRUE(engine.recorder->events.empty());
    engine.expectUndoAndRedoExact(before, 1);
}

TEST(ExecutorRowsAndColumns, MalformedOperationsAreRefusedAndChangeNothing)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Table const& sheet = sheetOf(*engine.document, 0);
    DOM::Document const before = *engine.document;
    DOM::RowData::Cells wide;
    wide.emplace_back(1, cellSpanning(1));
    auto const row = DC::Utils::makeRowOrColumn(sheet, DOM::RowData(std::move(wide), nullptr, 0));
    using Value = CE::SimpleDataValue<DOM::SharedStylePtr<DOM::RowStyle>>;

    // The sheet has row slots 0 to 2, so 3 is the last place a row can go in and 2 the last that
    // can be removed; 4 and 3 are each one too far. The later entries pair things that do not
    // belong together: row data with the column axis, the frame list's address with a row change,
    // node type 7 with the grid, the column style's property 47 with a row, and an int where a
    // style is expected.
    std::vector<std::shared_ptr<CE::Operation const>> const malformed{
        line<CE::RowAxisTag>(12, CE::RowOrColumnInsertOperation(4, row)),
        line<CE::RowAxisTag>(12, CE::RowOrColumnMarkAsRemovedOperation(3)),
        line<CE::RowAxisTag>(36, CE::RowOrColumnInsertOperation(0, row)),
        // A removed slot put back holds no cells, and is only ever inserted.
        line<CE::RowAxisTag>(40, CE::RowOrColumnInsertOperation(0, row)),
        line<CE::RowAxisTag>(40, CE::RowOrColumnMarkAsRemovedOperation(0)),
        line<CE::ColumnAxisTag>(12, CE::RowOrColumnInsertOperation(0, row)),
        std::make_shared<CE::TableRowOperation>(sheetList(0, 8), 12, CE::RowOrColumnMarkAsRemovedOperation(0)),
        std::make_shared<CE::TableRowOperation>(sheetList(0, 12), 7, CE::RowOrColumnMarkAsRemovedOperation(0)),
        setStyle<CE::RowAxisTag, DOM::RowStyle>(0, 47, nullptr, nullptr),
        line<CE::RowAxisTag>(12, CE::SetRowOrColumnPropertyOperation(
                                     0, 46, std::make_unique<Value>(nullptr), CE::SimpleDataValue<int>(1).cloneUnique(),
                                     std::make_unique<Value>(nullptr), std::make_unique<Value>(nullptr))),
    };
    for (auto const& operation : malformed)
    {
        EXPECT_THROW(engine.run({fixed(operation)}), DC::MalformedOperationError) << *operation;
        // Compared after each refusal, because all the operations go to the same engine and a
        // change left by one would disturb the next.
        EXPECT_TRUE(*engine.document == before) << *operation;
    }
    // Row cells beyond the live columns of the table they go into.
    DOM::Table const wider(1, 3);
    DOM::RowData::Cells third;
    third.emplace_back(2, cellSpanning(1));
    // Built against a table of 3 columns, where a cell in column 2 has its place. The sheet it is
    // sent to has live columns 0 and 1 only, so the executor has to check the cells against the
    // table they go into.
    auto const tooWide = DC::Utils::makeRowOrColumn(wider, DOM::RowData(std::move(third), nullptr, 0));
    EXPECT_THROW(engine.run({fixed(line<CE::RowAxisTag>(12, CE::RowOrColumnInsertOperation(0, tooWide)))}),
                 DC::MalformedOperationError);
    EXPECT_TRUE(*engine.document == before);
    EXPECT_TRUE(engine.recorder->events.empty());
}

TEST(ExecutorRowsAndColumns, AnObserverThatThrowsHasTheChangeTakenBack)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Document const before = *engine.document;
    // The recorder throws at the next report. The exception has to reach the caller, the row has
    // to be back, and no undo step may remain for a run that did not succeed.
    engine.recorder->throwNext = true;
    EXPECT_THROW(engine.run({fixed(removeRow(0))}), std::runtime_error);
    EXPECT_TRUE(*engine.document == before);
    EXPECT_FALSE(engine.server->canUndo());
}

TEST(ExecutorCells, StyleAndMergeOfACellChangeAndComeBack)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Table const& sheet = sheetOf(*engine.document, 0);
    // A run of its own, made before the snapshot, so the single undo checked at the end leaves
    // this row removed.
    engine.run({fixed(removeRow(0))});
    DOM::Document const before = *engine.document;
    CE::OperationNodeAddress cell = sheetList(0, 12);
    // The address holds slots although its parts are called RowIndex and ColumnIndex. With row
    // slot 0 removed, (1, 1) is the live cell (0, 1), which is what the checks and the events
    // name.
    cell.appendItems(Vorn::NodeAddressing::AddressInTable(Vorn::RowIndex(1), Vorn::ColumnIndex(1)));
    auto const style = factory.create(DOM::CellStyle());
    using Merge = CE::SimpleDataValue<DOM::CellMergeProps>;
    using Style = CE::SimpleDataValue<DOM::SharedStylePtr<DOM::CellStyle>>;

    engine.run(
        {fixed(std::make_shared<CE::SetPropertyOperation>(cell, 13, 45, std::make_unique<Merge>(DOM::CellMergeProps{}),
                                                          std::make_unique<Merge>(DOM::CellMergeProps{1, 0}))),
         fixed(std::make_shared<CE::SetPropertyOperation>(cell, 13, 44, std::make_unique<Style>(nullptr),
                                                          std::make_unique<Style>(style)))});
    EXPECT_EQ(sheet.getCell(0, 1)->getMergeProps(), (DOM::CellMergeProps{1, 0}));
    EXPECT_EQ(sheet.getCell(0, 1)->getSharedStyle(), style);
    // Event 0 is the removal of the row, so the two changes of the cell come as 1 and 2, in the
    // order in which they were given.
    EXPECT_EQ(engine.recorder->events[1], "CellProps [F4, L0, F13, T(0,1)] @45");
    EXPECT_EQ(engine.recorder->events[2], "CellProps [F4, L0, F13, T(0,1)] @44");
    engine.expectUndoAndRedoExact(before, 1);
}

namespace
{
// Makes one named frame for each name and inserts them from the given slot on. The type is used
// both for the list's address and for the node type, so a number such as 37 yields an operation
// that is wrong throughout.
std::shared_ptr<CE::Operation const> insertAtoms(unsigned long type, unsigned long slot, std::vector<std::string> names)
{
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    for (auto const& name : names)
    {
        frames.push_back(std::make_unique<DOM::Frame>());
        frames.back()->setName(name);
    }
    // Read before the call below, since the frames are moved away among its arguments and the
    // order in which arguments are evaluated is not fixed.
    unsigned long const count = frames.size();
    return std::make_shared<CE::ListInsertOperation>(
        sheetList(0, type), type,
        Vorn::SharedConstPtr<CE::ItemsCollection>(
            std::make_shared<CE::SimpleItemsCollection<std::unique_ptr<DOM::Frame>>>(std::move(frames))),
        Slots(slot, count));
}

// Also used for conditional formats with type 10, as a removal names slots and carries no items.
std::shared_ptr<CE::Operation const> removeAtoms(unsigned long type, unsigned long slot, unsigned long count)
{
    return std::make_shared<CE::ListMarkAsRemovedOperation>(sheetList(0, type), type, Slots(slot, count));
}

std::string frameNames(DOM::Table const& sheet)
{
    std::string names;
    for (auto const& frame : sheet.getFrames())
        names += frame->getName();
    return names;
}
} // namespace

TEST(ExecutorFrameLists, RemovalAcrossTombstonesComesBackInItsOwnSlots)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Document const before = *engine.document;
    DOM::Table const& sheet = sheetOf(*engine.document, 0);
    engine.run({fixed(insertAtoms(8, 0, {"a", "b", "c", "d", "e"})), fixed(removeAtoms(8, 1, 1))});
    // Here b is already a tombstone. Undoing the next removal has to bring back this state, with
    // a, c and d in their old slots and b still removed between them.
    DOM::Document const inserted = *engine.document;
    // Slots a, (b), c, d, e: removing [0, 4) takes a, c and d in two stretches.
    engine.run({fixed(removeAtoms(8, 0, 4))});
    EXPECT_EQ(frameNames(sheet), "e");
    EXPECT_EQ(engine.recorder->events, (Strings{"FramesInserted [F4, L0, F9] @0 x5", "FramesRemoved [F4, L0, F9] @1 b",
                                                "FramesRemoved [F4, L0, F9] @0 a c d"}));
    // Takes back the last run only. The helper that follows then undoes and redoes the remaining
    // run, the one that inserted the frames and removed b.
    ASSERT_TRUE(engine.server->undo());
    EXPECT_TRUE(*engine.document == inserted);
    engine.expectUndoAndRedoExact(before, 1);
}

TEST(ExecutorFrameLists, MalformedListOperationsAreRefused)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Document const before = *engine.document;
    // A list holding one null frame, sent to the conditional formats: the place is valid but the
    // items are of the wrong kind for it.
    auto const conditionalFormats = std::make_shared<CE::ListInsertOperation>(
        sheetList(0, 10), 10,
        Vorn::SharedConstPtr<CE::ItemsCollection>(
            std::make_shared<CE::SimpleItemsCollection<std::unique_ptr<DOM::Frame>>>(
                std::vector<std::unique_ptr<DOM::Frame>>(1))),
        Slots(0, 1));
    // The sheet has no frames yet, so slot 1 lies beyond the only place to insert, and there is no
    // slot 0 to remove. The last entry addresses the grid while naming the frame node type, and
    // carries an int.
    for (auto const& operation : std::vector<std::shared_ptr<CE::Operation const>>{
             insertAtoms(8, 1, {"a"}), removeAtoms(8, 0, 1), insertAtoms(37, 0, {"a"}), conditionalFormats,
             std::make_shared<CE::ListInsertOperation>(
                 sheetList(0, 12), 8,
                 Vorn::SharedConstPtr<CE::ItemsCollection>(
                     std::make_shared<CE::SimpleItemsCollection<int>>(std::vector<int>{1})),
                 Slots(0, 1))})
    {
        EXPECT_THROW(engine.run({fixed(operation)}), DC::MalformedOperationError) << *operation;
        EXPECT_TRUE(*engine.document == before) << *operation;
    }
}

TEST(ExecutorConditionalFormats, InsertionRemovalAndMoveReportLiveIndicesAndUndoExactly)
{
    Workbook engine(workbook(oneSheet()));
    DOM::Document const before = *engine.document;
    DOM::Table const& sheet = sheetOf(*engine.document, 0);
    std::vector<std::unique_ptr<DOM::ConditionalFormat>> formats;
    for (char const* formula : {"A", "B", "C", "D"})
        formats.push_back(std::make_unique<DOM::ConditionalFormat>(std::vector<Vorn::TableRange>{}, formula));
    auto const insert = std::make_shared<CE::ListInsertOperation>(
        sheetList(0, 10), 10,
        Vorn::SharedConstPtr<CE::ItemsCollection>(
            std::make_shared<CE::SimpleItemsCollection<std::unique_ptr<DOM::ConditionalFormat>>>(std::move(formats))),
        Slots(0, 4));
    // Slots A, (B), C, D: A moves to the slot after D's, then D back to the front.
    engine.run({fixed(insert), fixed(removeAtoms(10, 1, 1)),
                fixed(std::make_shared<CE::ListMoveOperation>(sheetList(0, 10), 10, 0, 3)),
                fixed(std::make_shared<CE::ListMoveOperation>(sheetList(0, 10), 10, 2, -2))});
    // The first move gives (B), C, D, A: live 0 goes to live 2, though the slot moved by 3. The
    // second takes D from slot 2 to slot 0, giving D, (B), C, A, reported as 1 to 0. Read without
    // the tombstone that is \"DCA\".
    std::string formulas;
    for (auto const& format : sheet.getConditionalFormats())
        formulas += format->getFormula();
    EXPECT_EQ(formulas, "DCA");
    EXPECT_EQ(engine.recorder->events,
              (Strings{"FormatsInserted [F4, L0, F11] @0 x4", "FormatsRemoved [F4, L0, F11] @1 x1",
                       "FormatMoved [F4, L0, F11] @0 to 2", "FormatMoved [F4, L0, F11] @1 to 0"}));
    engine.expectUndoAndRedoExact(before, 1);

    // The list has slots 0 to 3. From slot 0 an offset of -1 ends before the first slot, and 4
    // ends one past the last.
    for (int offset : {-1, 4})
        EXPECT_THROW(engine.run({fixed(std::make_shared<CE::ListMoveOperation>(sheetList(0, 10), 10, 0, offset))}),
                     DC::MalformedOperationError);
    // Hostile indices: the largest signed value (one step on overflows; the
    // sanitized build sees it), past it, and a count whose end wraps.
    DOM::Document const moved = *engine.document;
    for (unsigned long from : {~0ul >> 1, 1ul << 63, ~0ul})
        EXPECT_THROW(engine.run({fixed(std::make_shared<CE::ListMoveOperation>(sheetList(0, 10), 10, from, 1))}),
                     DC::MalformedOperationError)
            << from;
    // The range is a start and a count. With a 64-bit unsigned long, 2 plus the largest value
    // wraps round to 1, so a check of the end alone would take the range for a short one.
    EXPECT_THROW(engine.run({fixed(std::make_shared<CE::ListMarkAsRemovedOperation>(sheetList(0, 10), 10,
                                                                                    Slots(2, ~0ul)))}),
                 DC::MalformedOperationError);
    EXPECT_TRUE(*engine.document == moved);
}

namespace
{
// Worksheets hang directly below the document, so the address is the bare collection and the slot
// or range travels in the operation itself.
CE::OperationNodeAddress worksheets()
{
    return CE::OperationNodeAddress(CE::OperationFixedNodeAddress(4));
}

std::shared_ptr<CE::Operation const> insertSheet(unsigned long slot, std::string name)
{
    std::vector<std::unique_ptr<DOM::Table>> sheets;
    sheets.push_back(std::make_unique<DOM::Table>(1, 1, UUID::generate()));
    sheets.back()->setName(std::move(name));
    return std::make_shared<CE::ListInsertOperation>(
        worksheets(), 4,
        Vorn::SharedConstPtr<CE::ItemsCollection>(
            std::make_shared<CE::SimpleItemsCollection<std::unique_ptr<DOM::Table>>>(std::move(sheets))),
        Slots(slot, 1));
}

std::string sheetNames(DOM::Document const& document)
{
    std::string names;
    // The cast to a reference throws if a block is anything but a table, so a stray paragraph
    // fails the test instead of being passed over.
    for (auto const& block : document.getMainText().getBlocks())
        names += dynamic_cast<DOM::Table const&>(*block).getName();
    return names;
}

// Makes one sheet of a single cell for each character, so \"abc\" gives sheets a, b and c and
// their order can be read off as a string.
std::vector<std::unique_ptr<DOM::Table>> namedSheets(std::string const& names)
{
    std::vector<std::unique_ptr<DOM::Table>> sheets;
    for (char name : names)
    {
        sheets.push_back(std::make_unique<DOM::Table>(1, 1, UUID::generate()));
        sheets.back()->setName(std::string(1, name));
    }
    return sheets;
}
} // namespace

TEST(ExecutorWorksheets, WorksheetsGoInOutAndMoveAsBlocksOfTheMainText)
{
    Workbook engine(workbook(namedSheets("abc")));
    DOM::Document const before = *engine.document;
    engine.run({fixed(insertSheet(1, "n")),
                fixed(std::make_shared<CE::ListMarkAsRemovedOperation>(worksheets(), 4, Slots(0, 1)))});
    // The insertion gives a, n, b, c and the removal then hides a in slot 0, so three sheets are
    // live.
    EXPECT_EQ(sheetNames(*engine.document), "nbc");
    // Slots (a), n, b, c: n moves behind c, then c to the front.
    engine.run({fixed(std::make_shared<CE::ListMoveOperation>(worksheets(), 4, 1, 2)),
                fixed(std::make_shared<CE::ListMoveOperation>(worksheets(), 4, 2, -2))});
    EXPECT_EQ(sheetNames(*engine.document), "cbn");
    // Step by step the moves give (a), b, c, n and then c, (a), b, n. In live indices n goes from
    // 0 to 2 and c from 1 to 0, although their slots were 1 and 2.
    EXPECT_EQ(engine.recorder->events, (Strings{"BlocksInserted [F4] @1 x1", "BlocksRemoved [F4] @0 x1",
                                                "BlockMoved [F4] @0 to 2", "BlockMoved [F4] @1 to 0"}));
    engine.expectUndoAndRedoExact(before, 2);

    // A removed sheet still moves (a collaborator moved it as another removed
    // it): its tombstone changes place, seen by nobody, and moves back exactly.
    // Slots c, (a), b, n.
    DOM::Document const tombstoneSecond = *engine.document;
    std::size_t const events = engine.recorder->events.size();
    engine.run({fixed(std::make_shared<CE::ListMoveOperation>(worksheets(), 4, 1, 2))});
    EXPECT_EQ(sheetNames(*engine.document), "cbn");
    auto const& slots = engine.document->getMainText().getTombstones();
    // From slot 1 an offset of 2 gives c, b, n, (a). The live names read \"cbn\" both before and
    // after, so only the tombstones can show that the move took place.
    EXPECT_TRUE(slots.isRemoved(Vorn::CollaborationUtils::IndexIncludingTombstones(3)));
    EXPECT_FALSE(slots.isRemoved(Vorn::CollaborationUtils::IndexIncludingTombstones(1)));
    EXPECT_EQ(engine.recorder->events.size(), events);
    engine.expectUndoAndRedoExact(tombstoneSecond, 1);
}

TEST(ExecutorWorksheets, TextElementsThatAreNoWorksheetsAreRefused)
{
    Workbook engine(workbook(namedSheets("ab")));
    DOM::Document const before = *engine.document;
    // Wraps loose text elements as items for the worksheet list, at slot 1 of the two sheets. The
    // slot and the type given are valid, so a refusal has to come from the elements themselves.
    auto const insertElements = [](DC::TextElements elements, unsigned long type)
    {
        unsigned long const count = elements.size();
        return std::make_shared<CE::ListInsertOperation>(
            worksheets(), type,
            Vorn::SharedConstPtr<CE::ItemsCollection>(
                std::make_shared<CE::SimpleItemsCollection<DC::TextElement>>(std::move(elements))),
            Slots(1, count));
    };
    DC::TextElements paragraph;
    DC::TextPlaneUtils::appendTextElements(*DCTest::paragraph(DCTest::textRun("x")), paragraph);
    // The first element is a proper sheet and the second is not. Finding the document unchanged
    // shows that the good part of a mixed insertion is not kept either.
    DC::TextElements sheetThenByte;
    sheetThenByte.emplace_back(Vorn::SharedConstPtr<DOM::Block>(std::make_shared<DOM::Table>(1, 1, UUID::generate())));
    sheetThenByte.emplace_back(short('x'));
    for (auto const& operation : std::vector<std::shared_ptr<CE::Operation const>>{
             insertElements(paragraph, 4), insertElements(sheetThenByte, 4), insertElements(DC::TextElements{
                                                                                  DC::ParagraphMark()},
                                                                              4)})
    {
        EXPECT_THROW(engine.run({fixed(operation)}), DC::MalformedOperationError) << *operation;
        EXPECT_TRUE(*engine.document == before) << *operation;
    }
    EXPECT_TRUE(engine.recorder->events.empty());
}
