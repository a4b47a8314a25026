/*
 * Runs the row, column, cell, frame, conditional format and worksheet generators of
 * OperationsFactory against small workbooks and checks the operations they emit. A test queues
 * generators in a storing sink, passes the sink and an ApplyingExecutor to Workbook::run, then
 * reads the executed operations by position. Callers give indices that count live elements, while
 * operations carry slots, which count tombstones as well; tests remove elements first to make the
 * two differ. Conversion happens during the run, so the workbook's state at that moment decides
 * the slot.
 */
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/OperationGeneratorsProcessing/WorkbookFixture.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace FactoryTest;
using Vorn::UUID;
using Vorn::CollaborationUtils::IndexIncludingTombstones;
using Vorn::Controller::OperationsFactory;
using Vorn::Controller::StoreToVectorOperationGeneratorsSink;
using Vorn::DOMCollaboration::PropertyId;
using NT = DOM::NativeDOMNodeType;
using Slots = Vorn::CollaborationUtils::IndexRange<unsigned long>;

namespace
{
DOM::SharedObjectFactory const factory;

// Styles are told apart by the parent UUID: a newly generated one makes a distinct style, and the
// same one used twice makes two equal styles.
template <typename Style>
Vorn::DOM::SharedStylePtr<Style> styleWithParent(UUID parent)
{
    Style style;
    style.setParentUUID(std::move(parent));
    return factory.create(style);
}

DOM::NativeNodeAddress cells(unsigned long sheet = 0)
{
    return sheetCollection(sheet, NT::CellCollection);
}

// A cell told apart by its merge span.
std::unique_ptr<DOM::Cell> cellSpanning(unsigned long columns)
{
    auto cell = std::make_unique<DOM::Cell>();
    // The second figure is one less than the span, so 3 columns are stored as 2. columns must be
    // at least 1, as 0 would wrap round.
    cell->setMergeProps(DOM::CellMergeProps(0, columns - 1));
    return cell;
}
} // namespace

// The three generators name the same live index 2 but must remove different rows. Once slot 2 is a
// tombstone, live index 2 means slot 3, and after that slot 4.
TEST(TableRowColumnGenerators, RowsRemovedFromOneIndexTurnIntoConsecutiveTombstones)
{
    Workbook workbook(sheets(1, 6, 2));
    StoreToVectorOperationGeneratorsSink sink;
    for (int i = 0; i < 3; ++i)
        OperationsFactory::addRemoveTableRowOpGenerators(cells(), 2, sink);

    ApplyingExecutor executor;
    // Applies each removal to the sheet as soon as it is executed. Without this the later
    // generators would convert against an unchanged table and give slot 2 again.
    executor.apply = [&](CE::Operation const& operation) {
        auto const& row = dynamic_cast<CE::TableRowOperation const&>(operation);
        workbook.sheet(0).removeRow(
            IndexIncludingTombstones(row.getInnerOperationAs<CE::RowOrColumnMarkAsRemovedOperation>()->getIndex()));
    };
    workbook.run(sink, executor);

    ASSERT_EQ(executor.executed.size(), 3u);
    for (unsigned long i = 0; i < 3; ++i)
    {
        auto const& operation = executor.at<CE::TableRowOperation>(i);
        EXPECT_EQ(operation.getNodeType(), 12u);
        EXPECT_EQ(operation.getAddress(), operationSheetCollection(0, 12));
        auto const* inner = operation.getInnerOperationAs<CE::RowOrColumnMarkAsRemovedOperation>();
        ASSERT_NE(inner, nullptr);
        // Slots 2, 3 and 4 for the first, second and third removal.
        EXPECT_EQ(inner->getIndex(), 2 + i);
    }
    auto const& rows = workbook.sheet(0).getRowTombstones();
    // Walks the live slots too, so a removal that hit 0, 1 or 5 would show; the slot is printed on
    // failure.
    for (unsigned long slot = 0; slot < 6; ++slot)
        EXPECT_EQ(rows.isRemoved(IndexIncludingTombstones(slot)), slot >= 2 && slot <= 4) << slot;
}

// With slots 0 and 1 removed, live column 0 sits in slot 2 and live column 1 in slot 3, so
// inserting at 1 must give slot 3.
TEST(TableRowColumnGenerators, ColumnInsertionCountsTheRemovedColumnsBeforeIt)
{
    Workbook workbook(sheets(1, 2, 4));
    workbook.sheet(0).removeColumn(IndexIncludingTombstones(0));
    workbook.sheet(0).removeColumn(IndexIncludingTombstones(1));
    auto const style = styleWithParent<DOM::ColumnStyle>(UUID::generate());
    // Cells, style and the last value are all given something definite, so the comparison at the
    // end notices if one of them is lost on the way.
    DOM::ColumnData::Cells columnCells;
    columnCells.emplace_back(1, cellSpanning(2));
    DOM::ColumnData const column(std::move(columnCells), style, 9);

    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addInsertTableColumnOpGenerators(cells(), 1, column, sink);
    ApplyingExecutor executor;
    workbook.run(sink, executor);

    auto const& operation = executor.at<CE::TableColumnOperation>(0);
    EXPECT_EQ(operation.getNodeType(), 12u);
    auto const* inner = operation.getInnerOperationAs<CE::RowOrColumnInsertOperation>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getIndex(), 3u);
    auto const* data = Vorn::DOMCollaboration::Utils::getColumnData(inner->getRowOrColumn());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(*data == column);
}

// Works on the second sheet, so both the address and the tombstones must come from sheet 1. Its
// slot 0 is removed, which puts live row 0 in slot 1; the untouched first sheet would give 0.
TEST(TableRowColumnGenerators, RowInsertionCarriesTheRowDataAtTheConvertedIndex)
{
    Workbook workbook(sheets(2, 3, 1));
    workbook.sheet(1).removeRow(IndexIncludingTombstones(0));
    DOM::RowData::Cells rowCells;
    rowCells.emplace_back(0, cellSpanning(3));
    DOM::RowData const row(std::move(rowCells), styleWithParent<DOM::RowStyle>(UUID::generate()), 4);

    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addInsertTableRowOpGenerators(cells(1), 0, row, sink);
    ApplyingExecutor executor;
    workbook.run(sink, executor);

    auto const& operation = executor.at<CE::TableRowOperation>(0);
    EXPECT_EQ(operation.getAddress(), operationSheetCollection(1, 12));
    auto const* inner = operation.getInnerOperationAs<CE::RowOrColumnInsertOperation>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getIndex(), 1u);
    EXPECT_TRUE(*Vorn::DOMCollaboration::Utils::getRowData(inner->getRowOrColumn()) == row);
}

// Merge properties and style belong to one cell, addressed by row and column, so they travel as
// plain SetPropertyOperation and not inside a row or column operation. Four calls give two
// operations, because the two with equal values queue nothing.
TEST(TableRowColumnGenerators, CellMergePropsAndStyleGoThroughSetProperty)
{
    auto const cell =
        DOM::NativeNodeAddress(DOM::NativeFixedNodeAddress(NT::WorksheetCollection), AddressInList(0),
                               DOM::NativeFixedNodeAddress(NT::CellCollection),
                               Vorn::NodeAddressing::AddressInTable(Vorn::RowIndex(0), Vorn::ColumnIndex(0)));
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addUpdateCellMergePropsOpGenerators(cell, DOM::CellMergeProps{2, 1}, DOM::CellMergeProps{2, 1},
                                                           sink);
    // Checked before the next call fills the sink, so it speaks for the equal pair alone.
    EXPECT_TRUE(sink.isEmpty());
    OperationsFactory::addUpdateCellMergePropsOpGenerators(cell, DOM::CellMergeProps{}, DOM::CellMergeProps{2, 1},
                                                           sink);
    auto const style = factory.create(DOM::CellStyle());
    OperationsFactory::addUpdateCellStyleOpGenerators(cell, style, style, sink);
    OperationsFactory::addUpdateCellStyleOpGenerators(cell, nullptr, style, sink);

    // Built only now: queuing needs no document, running does.
    Workbook workbook(sheets(1));
    ApplyingExecutor executor;
    workbook.run(sink, executor);
    ASSERT_EQ(executor.executed.size(), 2u);
    // The merge change was queued before the style change, so it comes out at position 0.
    EXPECT_EQ(executor.at<CE::SetPropertyOperation>(0).getPropertyId(), 45u);
    EXPECT_EQ(executor.at<CE::SetPropertyOperation>(0).getNodeType(), 13u);
    EXPECT_EQ(executor.at<CE::SetPropertyOperation>(1).getPropertyId(), 44u);
}

// Slot 1 is removed, so live rows 0 to 3 sit in slots 0, 2, 3 and 4, and row 3 becomes slot 4. The
// outer operation is addressed to the cell collection; the row's slot is found in the inner one.
TEST(RowColumnStyleGenerators, RowStyleGoesToTheSlotAndCarriesBothPairs)
{
    Workbook workbook(sheets(1, 5, 1));
    workbook.sheet(0).removeRow(IndexIncludingTombstones(1));
    auto const oldStyle = styleWithParent<DOM::RowStyle>(UUID::generate());
    auto const newStyle = styleWithParent<DOM::RowStyle>(UUID::generate());

    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addUpdateColumnRowStyleOpGenerators<PropertyId::RowStyle>(cells(), 3, oldStyle, newStyle, sink);
    ApplyingExecutor executor;
    workbook.run(sink, executor);

    auto const& operation = executor.at<CE::TableRowOperation>(0);
    EXPECT_EQ(operation.getNodeType(), 12u);
    EXPECT_EQ(operation.getAddress(), operationSheetCollection(0, 12));
    auto const* change = operation.getInnerOperationAs<CE::SetRowOrColumnPropertyOperation>();
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->getIndex(), 4u);
    EXPECT_EQ(change->getPropertyId(), 46u);
    using Value = DOM::SharedStylePtr<DOM::RowStyle>;
    // The operation holds a current and an original version of both values. Right after generation
    // the two versions are equal.
    for (auto const* holder : {&change->getOldValue(), &change->getOriginalOldValue()})
        EXPECT_EQ(*CE::getSimpleDataValue<Value>(*holder), oldStyle);
    for (auto const* holder : {&change->getNewValue(), &change->getOriginalNewValue()})
        EXPECT_EQ(*CE::getSimpleDataValue<Value>(*holder), newStyle);
    // Equal in value, yet two separate holders and not one reached by two getters.
    EXPECT_NE(&change->getOldValue(), &change->getOriginalOldValue());
}

// Only column slot 0 is removed, so live column 0 is slot 1. The rows have no tombstones, and a
// conversion along the wrong axis would give 0.
TEST(RowColumnStyleGenerators, ColumnStyleUsesTheColumnAxisAndItsTombstones)
{
    Workbook workbook(sheets(1, 1, 3));
    workbook.sheet(0).removeColumn(IndexIncludingTombstones(0));
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addUpdateColumnRowStyleOpGenerators<PropertyId::ColumnStyle>(
        cells(), 0, nullptr, styleWithParent<DOM::ColumnStyle>(UUID::generate()), sink);
    ApplyingExecutor executor;
    workbook.run(sink, executor);

    auto const& operation = executor.at<CE::TableColumnOperation>(0);
    auto const* change = operation.getInnerOperationAs<CE::SetRowOrColumnPropertyOperation>();
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->getIndex(), 1u);
    EXPECT_EQ(change->getPropertyId(), 47u);
}

// Unchanged covers the same style passed twice, two nulls, and styles created separately with the
// same parent UUID.
TEST(RowColumnStyleGenerators, EqualStylesAppendNothing)
{
    UUID const parent = UUID::generate();
    auto const style = styleWithParent<DOM::RowStyle>(parent);
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addUpdateColumnRowStyleOpGenerators<PropertyId::RowStyle>(cells(), 0, style, style, sink);
    OperationsFactory::addUpdateColumnRowStyleOpGenerators<PropertyId::RowStyle>(cells(), 0, nullptr, nullptr, sink);
    OperationsFactory::addUpdateColumnRowStyleOpGenerators<PropertyId::RowStyle>(
        cells(), 0, style, styleWithParent<DOM::RowStyle>(parent), sink);
    EXPECT_TRUE(sink.isEmpty());
}

// Several lines in one generator give the operations one generator a line
// would: in their order, each index converted past the table's tombstones,
// unchanged lines left out.
TEST(RowColumnStyleGenerators, SeveralLinesAreOneGeneratorOfTheSameOperations)
{
    Workbook workbook(sheets(1, 6, 1));
    workbook.sheet(0).removeRow(IndexIncludingTombstones(1));
    UUID const parent = UUID::generate();
    auto const style = styleWithParent<DOM::RowStyle>(parent);
    using Change = OperationsFactory::LineStyleChange<PropertyId::RowStyle>;

    StoreToVectorOperationGeneratorsSink sink;
    // Row 3 gains a style, the first entry for row 0 has equal styles and drops out, and the
    // second gives row 0 a style where it had none. Two operations remain of three lines.
    OperationsFactory::addUpdateColumnRowStylesOpGenerators<PropertyId::RowStyle>(
        cells(), {Change{3, nullptr, style}, Change{0, style, styleWithParent<DOM::RowStyle>(parent)},
                  Change{0, nullptr, style}},
        sink);
    // Generators can be counted only by taking them out, which empties the sink, so they are put
    // back before the run.
    auto generators = sink.takeOperationGenerators();
    EXPECT_EQ(generators.size(), 1u);
    for (auto& generator : generators)
        sink.add(std::move(generator));
    ApplyingExecutor executor;
    workbook.run(sink, executor);

    ASSERT_EQ(executor.executed.size(), 2u);
    std::vector<unsigned long> slots;
    for (std::size_t i = 0; i < executor.executed.size(); ++i)
    {
        auto const& operation = executor.at<CE::TableRowOperation>(i);
        EXPECT_EQ(operation.getAddress(), operationSheetCollection(0, 12));
        slots.push_back(operation.getInnerOperationAs<CE::SetRowOrColumnPropertyOperation>()->getIndex());
    }
    // Live row 3 lies past the tombstone in slot 1 and becomes slot 4, while row 0 stays 0. The
    // order is that of the given lines, not sorted by slot.
    EXPECT_EQ(slots, (std::vector<unsigned long>{4, 0}));

    StoreToVectorOperationGeneratorsSink none;
    // When no line changes, the sink gets no generator at all, not even one that would emit
    // nothing.
    OperationsFactory::addUpdateColumnRowStylesOpGenerators<PropertyId::RowStyle>(
        cells(), {Change{2, style, style}, Change{1, nullptr, nullptr}}, none);
    EXPECT_TRUE(none.isEmpty());
}

namespace
{
// Slots of the first sheet's frames: one removed, then three live.
void addFrames(DOM::Table& sheet)
{
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    for (char const* name : {"gone", "a", "b", "c"})
    {
        frames.push_back(std::make_unique<DOM::Frame>());
        frames.back()->setName(name);
    }
    // The frames must occupy slots before one can be marked. They go in at slot 0 in the order of
    // their names.
    DOM::ListWithTombstones::insert(sheet.getFrames(), sheet.getFrameTombstones(), IndexIncludingTombstones(0),
                                    std::move(frames));
    // Slots takes a start and a count, so this marks slot 0 alone. Live frames 0, 1 and 2 are then
    // a, b and c in slots 1, 2 and 3.
    DOM::ListWithTombstones::markAsRemoved(sheet.getFrames(), sheet.getFrameTombstones(), Slots(0, 1));
}

// Puts count live formats in front of whatever the sheet has, with no ranges and one shared
// formula. Tests that need to recognise a format of their own give it another formula.
void addConditionalFormats(DOM::Table& sheet, std::size_t count)
{
    std::vector<std::unique_ptr<DOM::ConditionalFormat>> formats;
    for (std::size_t i = 0; i < count; ++i)
        formats.push_back(std::make_unique<DOM::ConditionalFormat>(std::vector<Vorn::TableRange>{}, "A1>0"));
    DOM::ListWithTombstones::insert(sheet.getConditionalFormats(), sheet.getConditionalFormatTombstones(),
                                    IndexIncludingTombstones(0), std::move(formats));
}
} // namespace

// Live index 2 is frame c, which sits in slot 3 behind the removed one, so the insertion range
// starts at 3 and covers one slot.
TEST(FrameGenerators, InsertionAtALiveIndexTakesTheSlotOfThatFrame)
{
    Workbook workbook(sheets(1));
    addFrames(workbook.sheet(0));
    DOM::Frame frame;
    frame.setName("new");

    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addInsertFrameOpGenerators(sheetCollection(0, NT::FrameCollection), 2, frame, sink);
    ApplyingExecutor executor;
    workbook.run(sink, executor);

    auto const& insert = executor.at<CE::ListInsertOperation>(0);
    EXPECT_EQ(insert.getNodeType(), 8u);
    EXPECT_EQ(insert.getAddress(), operationSheetCollection(0, 8));
    EXPECT_EQ(insert.getRange(), Slots(3, 1));
    auto const* items = CE::getSimpleItems<std::unique_ptr<DOM::Frame>>(insert.getItems());
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->size(), 1u);
    // The operation owns its item through unique_ptr, so it holds a copy of the local frame and is
    // compared with it by content.
    EXPECT_TRUE(*items->front() == frame);
}

// A removal is given the address of the frame itself, the collection plus one list item. The
// operation is addressed to the collection, and the last item turns into its range: live frame 0
// becomes slot 1.
TEST(FrameGenerators, RemovalConvertsTheFramesOwnIndex)
{
    Workbook workbook(sheets(1));
    addFrames(workbook.sheet(0));
    auto frame = sheetCollection(0, NT::FrameCollection);
    frame.appendItems(AddressInList(0));

    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addRemoveFrameOpGenerators(frame, sink);
    ApplyingExecutor executor;
    workbook.run(sink, executor);

    auto const& removal = executor.at<CE::ListMarkAsRemovedOperation>(0);
    EXPECT_EQ(removal.getNodeType(), 8u);
    EXPECT_EQ(removal.getAddress(), operationSheetCollection(0, 8));
    EXPECT_EQ(removal.getRange(), Slots(1, 1));
}

// With slot 0 removed, live format 1 is slot 2 and live index 0 is slot 1. The insertion slot
// comes out the same whether or not the removal has been applied by then.
TEST(ConditionalFormatGenerators, InsertionAndRemovalUseTheFormatsTombstones)
{
    Workbook workbook(sheets(1));
    DOM::Table& sheet = workbook.sheet(0);
    addConditionalFormats(sheet, 3);
    DOM::ListWithTombstones::markAsRemoved(sheet.getConditionalFormats(), sheet.getConditionalFormatTombstones(),
                                           Slots(0, 1));
    auto format = sheetCollection(0, NT::ConditionalFormatCollection);
    format.appendItems(AddressInList(1));

    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addRemoveConditionalFormatOpGenerators(format, sink);
    OperationsFactory::addInsertConditionalFormatOpGenerators(
        sheetCollection(0, NT::ConditionalFormatCollection), 0,
        DOM::ConditionalFormat(std::vector<Vorn::TableRange>{Vorn::TableRange(0, 0, 1, 1)}, "A1=1"), sink);
    ApplyingExecutor executor;
    workbook.run(sink, executor);

    auto const& removal = executor.at<CE::ListMarkAsRemovedOperation>(0);
    EXPECT_EQ(removal.getNodeType(), 10u);
    EXPECT_EQ(removal.getRange(), Slots(2, 1));
    auto const& insert = executor.at<CE::ListInsertOperation>(1);
    EXPECT_EQ(insert.getNodeType(), 10u);
    EXPECT_EQ(insert.getAddress(), operationSheetCollection(0, 10));
    EXPECT_EQ(insert.getRange(), Slots(1, 1));
    auto const* items = CE::getSimpleItems<std::unique_ptr<DOM::ConditionalFormat>>(insert.getItems());
    ASSERT_NE(items, nullptr);
    // The formats already in the sheet use "A1>0", so this formula identifies the inserted one.
    EXPECT_EQ(items->front()->getFormula(), "A1=1");
}

// Three malformed addresses, each stopped by a different check: one item too many, a path that
// does not lead through the frame collection, and a last item that is a fixed node instead of a
// list index.
TEST(FrameGeneratorsDeathTest, RemovalAddressesMustNameOneElementOfTheCollection)
{
    Workbook workbook(sheets(1));
    addFrames(workbook.sheet(0));
    // Queues and runs in one call, so the death may happen in either step. EXPECT_DEATH executes
    // it in a child process, which leaves this process and its workbook as they were.
    auto const run = [&](DOM::NativeNodeAddress const& address) {
        StoreToVectorOperationGeneratorsSink sink;
        OperationsFactory::addRemoveFrameOpGenerators(address, sink);
        ApplyingExecutor executor;
        workbook.run(sink, executor);
    };
    auto tooLong = sheetCollection(0, NT::FrameCollection);
    tooLong.appendItems(AddressInList(0), AddressInList(0));
    // The expected text is a regular expression, so its parentheses are escaped, with the
    // backslash doubled for the string literal.
    EXPECT_DEATH(run(tooLong), "addressToCollection.getItemsCount\\(\\) == addressToFrame.getItemsCount\\(\\) - 1");
    EXPECT_DEATH(run(cells()), "opt");
    auto notInList = sheetCollection(0, NT::FrameCollection);
    notInList.appendItems(DOM::NativeFixedNodeAddress(NT::Chart));
    EXPECT_DEATH(run(notInList), "plainPtr");
}

TEST(ConditionalFormatGeneratorsDeathTest, RemovalAddressMustBeTheCollectionAndOneItem)
{
    Workbook workbook(sheets(1));
    addConditionalFormats(workbook.sheet(0), 1);
    auto tooLong = sheetCollection(0, NT::ConditionalFormatCollection);
    tooLong.appendItems(AddressInList(0), AddressInList(0));
    StoreToVectorOperationGeneratorsSink sink;
    // Queuing accepts the address as it is; its length is checked when the generator runs, so only
    // the run stands inside EXPECT_DEATH.
    OperationsFactory::addRemoveConditionalFormatOpGenerators(tooLong, sink);
    ApplyingExecutor executor;
    EXPECT_DEATH(workbook.run(sink, executor),
                 "addressToCollection.getItemsCount\\(\\) == addressToConditionalFormat.getItemsCount\\(\\) - 1");
}

// Sheets are blocks of the main text, so that list's tombstones count here. Of three sheets slot 0
// is removed: live sheet 1 is slot 2, and inserting at live index 0 gives slot 1.
TEST(WorksheetGenerators, InsertionAndRemovalCountTheMainTextsTombstones)
{
    Workbook workbook(sheets(3));
    auto& text = workbook.document->getMainText();
    DOM::ListWithTombstones::markAsRemoved(text.getBlocks(), text.getTombstones(), Slots(0, 1));
    auto sheet = std::make_unique<DOM::Table>(2, 2, UUID::generate());
    // Copied first, because ownership of the sheet is handed over below and it cannot be read
    // afterwards.
    DOM::Table const expected(*sheet);

    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addRemoveWorksheetOpGenerators(worksheets(), 1, sink);
    OperationsFactory::addInsertWorksheetOpGenerators(worksheets(), 0, std::move(sheet), sink);
    ApplyingExecutor executor;
    workbook.run(sink, executor);

    auto const& removal = executor.at<CE::ListMarkAsRemovedOperation>(0);
    EXPECT_EQ(removal.getNodeType(), 4u);
    EXPECT_EQ(removal.getAddress(), CE::OperationNodeAddress(CE::OperationFixedNodeAddress(4)));
    EXPECT_EQ(removal.getRange(), Slots(2, 1));
    auto const& insert = executor.at<CE::ListInsertOperation>(1);
    EXPECT_EQ(insert.getNodeType(), 4u);
    EXPECT_EQ(insert.getRange(), Slots(1, 1));
    auto const* items = CE::getSimpleItems<std::unique_ptr<DOM::Table>>(insert.getItems());
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(*items->front() == expected);
}

// The operation names the source slot and a signed distance, the target's slot minus the source's.
// Tombstones between the two lengthen the distance, although the caller's indices do not show
// them.
TEST(MoveGenerators, WorksheetMovesCarryTheSlotAndTheDistanceInSlots)
{
    struct Case
    {
        bool tombstoneAtSlot1;
        // from and to count live sheets; slot and offset are what the operation must carry.
        unsigned long from;
        unsigned long to;
        unsigned long slot;
        int offset;
    };
    // With slot 1 removed the live sheets sit in slots 0, 2, 3 and 4. Moving 0 to 2 then runs from
    // slot 0 to slot 3, an offset of 3 instead of 2, and moving 3 to 0 runs from slot 4 to slot 0,
    // an offset of -4.
    for (Case const& c : {Case{false, 0, 2, 0, 2}, Case{true, 0, 2, 0, 3}, Case{false, 3, 1, 3, -2},
                          Case{false, 0, 3, 0, 3}, Case{true, 3, 0, 4, -4}})
    {
        // Five sheets less one tombstone leave four live, as in the cases without one, so the same
        // live indices are valid in both.
        Workbook workbook(sheets(c.tombstoneAtSlot1 ? 5 : 4));
        if (c.tombstoneAtSlot1)
        {
            auto& text = workbook.document->getMainText();
            DOM::ListWithTombstones::markAsRemoved(text.getBlocks(), text.getTombstones(), Slots(1, 1));
        }
        StoreToVectorOperationGeneratorsSink sink;
        OperationsFactory::addMoveWorksheetOpGenerators(worksheets(), c.from, c.to, sink);
        ApplyingExecutor executor;
        workbook.run(sink, executor);

        auto const& move = executor.at<CE::ListMoveOperation>(0);
        EXPECT_EQ(move.getNodeType(), 4u);
        // The case is printed on failure, since all of them share this check.
        EXPECT_EQ(move.getIndex(), c.slot) << c.from << " to " << c.to;
        EXPECT_EQ(move.getOffset(), c.offset) << c.from << " to " << c.to;
    }
}

// Slot 0 is removed, so live format 2 is slot 3 and live format 0 is slot 1, giving an offset of
// -2. Both ends shift alike, so the index is what shows that the tombstones were counted: ignoring
// them would give 2 with the same offset.
TEST(MoveGenerators, ConditionalFormatMovesUseTheFormatsTombstones)
{
    Workbook workbook(sheets(1));
    DOM::Table& sheet = workbook.sheet(0);
    addConditionalFormats(sheet, 4);
    DOM::ListWithTombstones::markAsRemoved(sheet.getConditionalFormats(), sheet.getConditionalFormatTombstones(),
                                           Slots(0, 1));
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addMoveConditionalFormatOpGenerators(sheetCollection(0, NT::ConditionalFormatCollection), 2, 0,
                                                            sink);
    ApplyingExecutor executor;
    workbook.run(sink, executor);

    auto const& move = executor.at<CE::ListMoveOperation>(0);
    EXPECT_EQ(move.getNodeType(), 10u);
    EXPECT_EQ(move.getAddress(), operationSheetCollection(0, 10));
    EXPECT_EQ(move.getIndex(), 3u);
    EXPECT_EQ(move.getOffset(), -2);
}

// Settled from the two live indices while queuing, which is why this test needs no workbook and no
// run.
TEST(MoveGenerators, MovingToTheSameIndexAppendsNothing)
{
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addMoveWorksheetOpGenerators(worksheets(), 2, 2, sink);
    OperationsFactory::addMoveConditionalFormatOpGenerators(sheetCollection(0, NT::ConditionalFormatCollection), 1, 1,
                                                            sink);
    EXPECT_TRUE(sink.isEmpty());
}
