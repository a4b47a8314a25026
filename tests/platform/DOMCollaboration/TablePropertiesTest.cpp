/*
 * Checks operations that set a single property on a sheet, frame, chart, conditional format or
 * cell, and the size change that is carried out as row and column steps. A sample workbook with
 * removed frames and formats is built afresh for the tests that need one, so slots in the
 * operations and live indices in the events differ. Each accepted change has to show in the
 * document, be reported and undo and redo exactly. Refusals and failing observers have to leave
 * the document, and where checked the undo history, as they were.
 */
#include "platform/DOMCollaboration/FamiliesFixture.h"
#include "platform/DOMCollaboration/TextEditing.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace FamilyTest;
using DC::PropertyId;
using O = DC::OperationDOMNodeType;
using N = DOM::NativeDOMNodeType;
using Vorn::CellIndex;
using Vorn::TableRange;
using Vorn::UUID;
using Vorn::NodeAddressing::AddressInList;
using Vorn::NodeAddressing::AddressInTable;
using Op = CE::OperationNodeAddress;
using OpPtr = std::shared_ptr<CE::Operation const>;
using Slot = Vorn::CollaborationUtils::IndexIncludingTombstones;
using Slots = Vorn::CollaborationUtils::IndexRange<unsigned long>;
using Strings = std::vector<std::string>;
using Workbook = Engine<DC::WorkbookDocumentAdapter>;

// The property id fixes the type of both values, so an operation made here cannot carry a value of
// the wrong type; tests that need one build the operation by hand. The id is also the number after
// @ in the event, for example 58 for the table name. The node type is given separately from the
// address, so the two can be made to disagree.
template <PropertyId P>
OpPtr setOp(Op address, O type, DC::PropertyType<P> before, DC::PropertyType<P> after)
{
    using Value = CE::SimpleDataValue<DC::PropertyType<P>>;
    return std::make_shared<CE::SetPropertyOperation>(std::move(address), DC::toUnderlying(type),
                                                      static_cast<unsigned long>(P),
                                                      std::make_unique<Value>(std::move(before)),
                                                      std::make_unique<Value>(std::move(after)));
}

Op sheetAddress()
{
    return Op(CE::OperationFixedNodeAddress(4), AddressInList(0));
}

// Appends a list and a slot to the first sheet's address: inSheet(8, 2) is the frame in slot 2 and
// inSheet(10, 1) the conditional format in slot 1. Removed entries count, so the same frame is
// live frame 1 and appears in events as L1.
Op inSheet(unsigned long listType, unsigned long slot)
{
    Op address = sheetAddress();
    address.appendItems(CE::OperationFixedNodeAddress(listType), AddressInList(slot));
    return address;
}

// Takes slots, even though the parts of the address are typed as a row and a column index. Row and
// column have to be distinguished from live ones only when something in the grid is removed.
Op cellAddress(unsigned long rowSlot, unsigned long columnSlot)
{
    Op address = sheetAddress();
    address.appendItems(CE::OperationFixedNodeAddress(12), AddressInTable(Vorn::RowIndex(rowSlot),
                                                                          Vorn::ColumnIndex(columnSlot)));
    return address;
}

DOM::TextWithTombstones textOf(std::string const& text)
{
    return DC::Utils::makeTextWithTombstones(DCTest::blocks(DCTest::paragraph(DCTest::textRun(text))));
}

// Two charts made from the same title compare equal, which lets a test hold the stored chart
// against a newly made one.
DOM::ChartSpace chartTitled(std::string title)
{
    DOM::ChartSpace chart;
    auto chartTitle = std::make_unique<DOM::ChartTitle>();
    chartTitle->setText(DOM::ChartTitle::Text(textOf(title)));
    chart.setTitle(std::move(chartTitle));
    return chart;
}

// A sheet of 3 rows and 2 columns whose cells span 1 column, the first
// holding "a"; a picture frame and a chart frame with a removed frame
// between them (slots 0 and 2), and a conditional format after a removed
// one (slot 1).
std::shared_ptr<DOM::Document> sampleWorkbook()
{
    auto sheet = std::make_unique<DOM::Table>(3, 2, UUID::generate());
    for (unsigned long r = 0; r < 3; ++r)
        for (unsigned long c = 0; c < 2; ++c)
        {
            auto cell = std::make_unique<DOM::Cell>(r == 0 && c == 0 ? textOf("a") : DOM::TextWithTombstones());
            cell->setMergeProps(DOM::CellMergeProps());
            sheet->setCell(r, c, std::move(cell));
        }
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    for (char const* name : {"picture", "gone", "chart"})
    {
        frames.push_back(std::make_unique<DOM::Frame>());
        frames.back()->setName(name);
    }
    // Has to be done while the frames are still in the local vector, since the insertion below
    // moves them into the sheet.
    frames.back()->setChartSpace(std::make_shared<DOM::ChartSpace const>(chartTitled("before")));
    DOM::ListWithTombstones::insert(sheet->getFrames(), sheet->getFrameTombstones(), Slot(0), std::move(frames));
    // All three frames go in as live and the middle one is removed afterwards, which leaves its
    // tombstone in slot 1. The sheet's list then holds two frames, picture at live 0 and chart at
    // live 1, while their slots stay 0 and 2.
    DOM::ListWithTombstones::markAsRemoved(sheet->getFrames(), sheet->getFrameTombstones(), Slots(1, 1));
    std::vector<std::unique_ptr<DOM::ConditionalFormat>> formats;
    formats.push_back(std::make_unique<DOM::ConditionalFormat>(std::vector<TableRange>{}, "gone"));
    formats.push_back(std::make_unique<DOM::ConditionalFormat>(std::vector<TableRange>{}, "kept"));
    DOM::ListWithTombstones::insert(sheet->getConditionalFormats(), sheet->getConditionalFormatTombstones(), Slot(0),
                                    std::move(formats));
    DOM::ListWithTombstones::markAsRemoved(sheet->getConditionalFormats(), sheet->getConditionalFormatTombstones(),
                                           Slots(0, 1));
    std::vector<std::unique_ptr<DOM::Table>> sheets;
    sheets.push_back(std::move(sheet));
    return workbook(std::move(sheets));
}

DOM::Frame const& frameAt(DOM::Document const& document, std::size_t live)
{
    // sheetOf takes a document that can be changed, so the const is cast away for the lookup
    // alone; the result is handed out as const again.
    return *sheetOf(const_cast<DOM::Document&>(document), 0).getFrames().at(live);
}

DOM::Table const& sheetIn(DOM::Document const& document)
{
    return sheetOf(const_cast<DOM::Document&>(document), 0);
}

Strings cellTexts(DOM::Cell const& cell)
{
    return DCTest::texts(cell.getTextWithTombstones().getBlocks());
}

// One row of the table of cases: the operation to run, a check that the document holds the new
// value, and the one event expected. The check is run twice, after the change and after the redo,
// so it must depend on nothing but the document passed in.
struct PropertyCase
{
    char const* label;
    OpPtr operation;
    std::function<bool(DOM::Document const&)> holdsNewValue;
    std::string event;
};
} // namespace

TEST(ExecutorNodeProperties, EachPropertyIsSetReportedAndTakenBackExactly)
{
    DOM::TableFilterInfo const filter(TableRange(0, 0, 3, 2), std::make_unique<DOM::ValuesTableFilter>(1, Strings{"x"}));
    DOM::TableProps tableProps;
    tableProps.setWidth(120.f);
    auto const props = std::make_shared<DOM::TableProps const>(tableProps);
    DOM::TableSettings const settings{false, false};
    DOM::TwoCellAnchor anchor;
    anchor.to = CellIndex(2, 1);
    DOM::PivotTable const pivot(UUID::generate(), TableRange(0, 0, 2, 2));

    // Several checks capture the values above by reference, so the cases must not outlive this
    // test's locals.
    std::vector<PropertyCase> cases;
    cases.push_back({"filter",
                     setOp<PropertyId::TableFilterInfo>(sheetAddress(), O::Table, boost::none, filter),
                     [&](DOM::Document const& d) { return sheetIn(d).getFilterInfo() == filter; },
                     "TableProps [F4, L0] @56"});
    cases.push_back({"name", setOp<PropertyId::TableName>(sheetAddress(), O::Table, "", "Sales"),
                     [](DOM::Document const& d) { return sheetIn(d).getName() == "Sales"; },
                     "TableProps [F4, L0] @58"});
    cases.push_back({"table props", setOp<PropertyId::TableProps>(sheetAddress(), O::Table, nullptr, props),
                     [&](DOM::Document const& d) {
                         // Stored as a copy of its own, not the operation's record.
                         return sheetIn(d).getProps() != props && *sheetIn(d).getProps() == tableProps;
                     },
                     "TableProps [F4, L0] @59"});
    // The header is named by row ids, not by row indices. Its check captures by copy, so it does
    // not depend on this variable later on.
    DOM::HeaderRowsCols header;
    header.setBeginRow(DOM::RowID(1));
    header.setLastRow(DOM::RowID(2));
    cases.push_back({"header rows", setOp<PropertyId::HeaderRowsCols>(sheetAddress(), O::Table, boost::none, header),
                     [=](DOM::Document const& d) { return sheetIn(d).getHeaderRowsCols() == header; },
                     "TableProps [F4, L0] @70"});
    cases.push_back({"settings", setOp<PropertyId::TableSettings>(sheetAddress(), O::Table, {}, settings),
                     [&](DOM::Document const& d) { return sheetIn(d).getSettings() == settings; },
                     "TableProps [F4, L0] @71"});
    // Callers send a frame's extent with the chart node type.
    cases.push_back({"extent",
                     setOp<PropertyId::FrameExtent>(inSheet(8, 0), O::Chart, boost::none,
                                                    Vorn::Size2D<float>(3.f, 4.f)),
                     [](DOM::Document const& d) { return frameAt(d, 0).getExtent()->height == 4.f; },
                     "FrameProps [F4, L0, F9, L0] @52"});
    // Slot 2 of the frames is the chart frame, live index 1 because the frame in slot 1 is
    // removed. The operation says L2 in its address and the event says L1.
    cases.push_back({"anchor", setOp<PropertyId::FrameAnchor>(inSheet(8, 2), O::Frame, DOM::TextAnchor(), anchor),
                     [&](DOM::Document const& d) { return frameAt(d, 1).getAnchor() == DOM::FrameAnchor(anchor); },
                     "FrameProps [F4, L0, F9, L1] @57"});
    // The old value given is null although the frame holds the chart titled \"before\". Undo has
    // to bring that chart back all the same, so the inverse must come from the document and not
    // from what the operation claims.
    cases.push_back({"chart",
                     setOp<PropertyId::ChartSpace>(inSheet(8, 2), O::Chart, nullptr,
                                                   std::make_unique<DOM::ChartSpace>(chartTitled("after"))),
                     [](DOM::Document const& d) { return *frameAt(d, 1).getChartSpace() == chartTitled("after"); },
                     "FrameProps [F4, L0, F9, L1] @60"});
    // Slot 1 is the format that was kept and the only live one, hence L0 in the event and index 0
    // in the check.
    cases.push_back({"stop calculation",
                     setOp<PropertyId::StopConditionalFormatCalculation>(inSheet(10, 1), O::ConditionalFormat, false,
                                                                         true),
                     [](DOM::Document const& d) {
                         return sheetIn(d).getConditionalFormats().at(0)->isStopCalculation();
                     },
                     "FormatChanged [F4, L0, F11, L0] @74"});
    // The old value is an empty text while the cell holds \"a\", so here too an exact undo depends
    // on what the document really held.
    cases.push_back({"cell blocks",
                     setOp<PropertyId::CellBlocks>(cellAddress(0, 0), O::Cell, {}, textOf("xyz")),
                     [](DOM::Document const& d) { return cellTexts(*sheetIn(d).getCell(0, 0)) == Strings{"xyz"}; },
                     "CellProps [F4, L0, F13, T(0,0)] @34"});
    cases.push_back({"pivot table", setOp<PropertyId::PivotTable>(cellAddress(1, 1), O::Cell, boost::none, pivot),
                     [&](DOM::Document const& d) { return sheetIn(d).getCell(1, 1)->getPivotTable() == pivot; },
                     "CellProps [F4, L0, F13, T(1,1)] @73"});

    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh workbook for each case, so exactly one event is expected and one undo step has
        // to lead back to the start.
        Workbook engine(sampleWorkbook());
        DOM::Document const before = *engine.document;
        engine.run({fixed(c.operation)});
        EXPECT_TRUE(c.holdsNewValue(*engine.document));
        EXPECT_EQ(engine.recorder->events, Strings{c.event});
        engine.expectUndoAndRedoExact(before, 1);
        EXPECT_TRUE(c.holdsNewValue(*engine.document)) << "after redo";
    }
}

TEST(ExecutorNodeProperties, ATableOfATextIsAddressedThroughItsBlock)
{
    Engine<DC::TextDocumentAdapter> engine(DCTest::textDocument(DCTest::blocks(
        DCTest::paragraph(DCTest::textRun("ab")), DCTest::table({"x", "y"}))));
    DOM::Document const before = *engine.document;
    // The paragraph takes plane elements 0 to 4: Block, Run, 'a', 'b', mark.
    Op const table(CE::OperationFixedNodeAddress(34), AddressInList(5));
    engine.run({fixed(setOp<PropertyId::TableName>(table, O::Table, "", "T1"))});
    // The operation counts elements of the flattened text, the event counts blocks. Element 5
    // comes right after the paragraph's five elements and is the start of the table, which is
    // block 1, so [F34, L5] is reported as [F5, L1].
    EXPECT_EQ(dynamic_cast<DOM::Table const&>(*engine.document->getMainText().getBlocks()[1]).getName(), "T1");
    EXPECT_EQ(engine.recorder->events, Strings{"TableProps [F5, L1] @58"});
    engine.expectUndoAndRedoExact(before, 1);

    // A paragraph is no table.
    Op const paragraph(CE::OperationFixedNodeAddress(34), AddressInList(0));
    EXPECT_THROW(engine.run({fixed(setOp<PropertyId::TableName>(paragraph, O::Table, "", "t"))}),
                 DC::MalformedOperationError);
}

namespace
{
// The old size is fixed at 3 by 2, the live size of the sample sheet. The new size counts live
// rows and columns as well.
OpPtr sizeTo(unsigned long rows, unsigned long columns)
{
    return setOp<PropertyId::TableSize>(sheetAddress(), O::Table, CellIndex(3, 2), CellIndex(rows, columns));
}

} // namespace

TEST(ExecutorTableSize, TheTableGetsExactlyTheLiveRowsAndColumnsAskedFor)
{
    struct SizeCase
    {
        unsigned long rows;
        unsigned long columns;
        Strings grid;
        Strings events;
    };
    // The events pin down the order of the steps. Removals come before insertions, so 4 by 1 drops
    // a column before it adds a row. Lines are taken from the end, row 2 before row 1, which keeps
    // the indices of those still to go valid. At 1 by 1 the column is left with a single cell, as
    // two of the three rows are gone by then. The size itself is reported last, and when it does
    // not change it is the only report.
    std::vector<SizeCase> const cases{
        {5, 4,
         {"11..", "11..", "11..", "....", "...."},
         {"RowInserted [F4, L0, F13] @3", "RowInserted [F4, L0, F13] @4", "ColInserted [F4, L0, F13] @2",
          "ColInserted [F4, L0, F13] @3", "TableProps [F4, L0] @72"}},
        // The removed rows and column take their cells and styles with them.
        {1, 1,
         {"1"},
         {"RowRemoved [F4, L0, F13] @2 cells 2", "RowRemoved [F4, L0, F13] @1 cells 2",
          "ColRemoved [F4, L0, F13] @1 cells 1", "TableProps [F4, L0] @72"}},
        {4, 1,
         {"1", "1", "1", "."},
         {"ColRemoved [F4, L0, F13] @1 cells 3", "RowInserted [F4, L0, F13] @3", "TableProps [F4, L0] @72"}},
        {3, 2, {"11", "11", "11"}, {"TableProps [F4, L0] @72 same"}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        Workbook engine(sampleWorkbook());
        DOM::Table& sheet = sheetOf(*engine.document, 0);
        // A removed row before the others and styled lines at the end.
        sheet.insertRows(Slot(0), 1);
        // The tombstone in slot 0 shifts the slots by one against the live rows: live row 2 is
        // slot 3. A size change that mixed up the two would take or add the wrong row.
        sheet.removeRow(Slot(0));
        DOM::SharedObjectFactory const factory;
        DOM::RowStyle rowStyle;
        rowStyle.setParentUUID(UUID::generate());
        // Live row 2 and live column 1 are the last ones, the first to go when the table shrinks.
        // Their styles with random parents have to be there again after the undo.
        sheet.setSharedStyle(Vorn::RowIndex(2), factory.create(rowStyle));
        DOM::ColumnStyle columnStyle;
        columnStyle.setParentUUID(UUID::generate());
        sheet.setSharedStyle(Vorn::ColumnIndex(1), factory.create(columnStyle));
        // Taken after the tombstone and the styles are in place, so that the comparison after undo
        // covers them too.
        DOM::Document const before = *engine.document;

        engine.run({fixed(sizeTo(c.rows, c.columns))});
        EXPECT_EQ(grid(sheet), c.grid);
        EXPECT_EQ(engine.recorder->events, c.events);
        engine.expectUndoAndRedoExact(before, 1);
        EXPECT_EQ(grid(sheet), c.grid) << "after redo";
    }
}

// Which lines a shrink takes only this table knows: a size that removes
// lines applies as the row and column steps it took, and that form does
// the same to a copy. A size that only grows stays as it is.
TEST(ExecutorTableSize, ASizeThatRemovesLinesAppliesAsTheStepsItTook)
{
    // Both workbooks are copied from one base. Two calls of sampleWorkbook would give sheets with
    // different random UUIDs, and the comparison at the end could not succeed.
    auto const base = sampleWorkbook();
    Workbook shrunk(std::make_shared<DOM::Document>(*base));
    Workbook copy(std::make_shared<DOM::Document>(*base));
    std::unique_ptr<CE::Operation> form;
    // A result of true goes with a replacement form being handed out. From 3 by 2 to 2 by 3 the
    // last row goes and a column is added.
    ASSERT_TRUE(shrunk.executor->execute(*sizeTo(2, 3), form));
    ASSERT_NE(form, nullptr);
    std::ostringstream printed;
    // The form names slots and addresses the grid in the operations' numbering, so it says F12
    // where an event would say F13. Row slot 2 is the last row, and column slot 2 is the place
    // behind the two existing columns.
    printed << *form;
    EXPECT_EQ(printed.str(), "Composite[TableRow([F4, L0, F12] N12, MarkAsRemoved 2), "
                             "TableColumn([F4, L0, F12] N12, Insert 2)]");
    std::unique_ptr<CE::Operation> again;
    // The form consists of plain row and column steps, so applying it gives no further form and
    // the result is false.
    EXPECT_FALSE(copy.executor->execute(*form, again));
    EXPECT_TRUE(*copy.document == *shrunk.document);

    Workbook grown(sampleWorkbook());
    EXPECT_FALSE(grown.executor->execute(*sizeTo(4, 3), form));
}

TEST(ExecutorTableSize, ACellOfAGrownRowIsMadeByWritingToIt)
{
    Workbook engine(sampleWorkbook());
    DOM::Table const& sheet = sheetOf(*engine.document, 0);
    engine.run({fixed(sizeTo(4, 2))});
    DOM::Document const grown = *engine.document;
    // Growing adds the row without making cells for it; the cell pointers stay null until
    // something is written there.
    ASSERT_EQ(sheet.getCell(3, 0), nullptr);

    engine.run({fixed(setOp<PropertyId::CellBlocks>(cellAddress(3, 0), O::Cell, {}, textOf("new")))});
    ASSERT_NE(sheet.getCell(3, 0), nullptr);
    // Writing to a place without a cell creates one, so an operation may address any place inside
    // the table whether or not a cell is there yet.
    EXPECT_EQ(cellTexts(*sheet.getCell(3, 0)), Strings{"new"});
    EXPECT_EQ(engine.recorder->events.back(), "CellProps [F4, L0, F13, T(3,0)] @34");
    // Undone, the row holds no cell there again.
    engine.expectUndoAndRedoExact(grown, 1);
    // The helper ends with the redo, so the cell has been made anew and holds the text again.
    EXPECT_EQ(cellTexts(*sheet.getCell(3, 0)), Strings{"new"});

    // An observer that fails leaves no cell made behind.
    ASSERT_TRUE(engine.server->undo());
    // The undo above has led back to the grown table. The failing change goes to column 1 of the
    // new row, which has no cell either, so it has to make one before the report and drop it when
    // the observer throws.
    engine.recorder->throwNext = true;
    EXPECT_THROW(engine.run({fixed(setOp<PropertyId::PivotTable>(cellAddress(3, 1), O::Cell, boost::none,
                                                                 DOM::PivotTable(UUID::generate(),
                                                                                 TableRange(0, 0, 1, 1))))}),
                 std::runtime_error);
    EXPECT_TRUE(*engine.document == grown);
}

TEST(ExecutorCellBlocks, ReplacedTextIsTypedIntoAtItsNewPositions)
{
    Workbook engine(sampleWorkbook());
    DOM::Document const before = *engine.document;
    DOM::Table const& sheet = sheetOf(*engine.document, 0);
    Native const chars = DOM::NodeAddressUtils::makeAddress(
        N::WorksheetCollection, AddressInList(0), N::CellCollection, AddressInTable(Vorn::RowIndex(0),
                                                                                     Vorn::ColumnIndex(0)),
        N::BlockCollection, AddressInList(0), N::RunCollection, AddressInList(0), N::CharacterCollection);
    // Inserts text at a character offset in the first run of the first cell. The text is captured
    // by copy because the inner function may run after the argument is gone.
    auto const typeAt = [&](unsigned long offset, std::string text) {
        return DCTest::insertAt(chars, offset, [text] { return DCTest::bytes(text); });
    };

    // Typing first gives the old text its plane index.
    engine.run({typeAt(1, "P")});
    // Offset 1 is the end of the one-character text \"a\".
    ASSERT_EQ(cellTexts(*sheet.getCell(0, 0)), Strings{"aP"});
    engine.run({fixed(setOp<PropertyId::CellBlocks>(cellAddress(0, 0), O::Cell, {}, textOf("wxyz")))});
    // Offset 4 is the end of \"wxyz\" and lies far beyond the old text \"aP\", so it can be found
    // only if the positions were worked out again for the replaced text. Typing at the end comes
    // first, so that the character put in at 0 does not shift it.
    engine.run({typeAt(4, "Q"), typeAt(0, "<")});
    EXPECT_EQ(cellTexts(*sheet.getCell(0, 0)), Strings{"<wxyzQ"});
    engine.expectUndoAndRedoExact(before, 3);
}

TEST(ExecutorNodeProperties, MalformedOperationsAreRefusedAndChangeNothing)
{
    Workbook engine(sampleWorkbook());
    DOM::Document const before = *engine.document;
    using Chart = std::unique_ptr<DOM::ChartSpace>;
    // Each entry breaks one rule. Frame slot 1 exists but its frame is removed, and unlike a
    // change to a removed row this is refused. Grid rows end at slot 2, so row 5 is outside. The
    // two entries with handwritten numbers use 58 for the name and 72 for the size; in the second
    // the new size is fine and the old value is a bool, so old values are checked as well. The
    // last asks for 1u << 20, that is 1048576, columns.
    std::vector<std::pair<char const*, OpPtr>> const malformed{
        {"no such sheet", setOp<PropertyId::TableName>(Op(CE::OperationFixedNodeAddress(4), AddressInList(3)),
                                                       O::Table, "", "x")},
        {"a cell is no table", setOp<PropertyId::TableName>(cellAddress(0, 0), O::Table, "", "x")},
        {"a format is no frame",
         setOp<PropertyId::FrameExtent>(inSheet(10, 1), O::Frame, boost::none, Vorn::Size2D<float>(1.f, 1.f))},
        {"a removed frame", setOp<PropertyId::FrameAnchor>(inSheet(8, 1), O::Frame, {}, DOM::TextAnchor())},
        {"a picture is no chart",
         setOp<PropertyId::ChartSpace>(inSheet(8, 0), O::Chart, nullptr, std::make_unique<DOM::ChartSpace>())},
        {"a chart frame keeps a chart", setOp<PropertyId::ChartSpace>(inSheet(8, 2), O::Chart, nullptr, Chart())},
        {"a table is no format",
         setOp<PropertyId::StopConditionalFormatCalculation>(sheetAddress(), O::ConditionalFormat, false, true)},
        {"a row beyond the table", setOp<PropertyId::CellBlocks>(cellAddress(5, 0), O::Cell, {}, textOf("x"))},
        {"a value of another type",
         std::make_shared<CE::SetPropertyOperation>(sheetAddress(), DC::toUnderlying(O::Table), 58,
                                                    CE::SimpleDataValue<std::string>("").cloneUnique(),
                                                    CE::SimpleDataValue<int>(1).cloneUnique())},
        {"a size of another type",
         std::make_shared<CE::SetPropertyOperation>(sheetAddress(), DC::toUnderlying(O::Table), 72,
                                                    CE::SimpleDataValue<bool>(false).cloneUnique(),
                                                    CE::SimpleDataValue<CellIndex>(CellIndex(1, 1)).cloneUnique())},
        {"a size beyond any table", sizeTo(1, 1u << 20)},
    };
    for (auto const& [label, operation] : malformed)
    {
        EXPECT_THROW(engine.run({fixed(operation)}), DC::MalformedOperationError) << label;
        EXPECT_TRUE(*engine.document == before) << label;
    }

    // These addresses do lead to a node of the kind stated, but that kind does not take the
    // property. The error is a different one, so callers can tell a broken operation from one that
    // is well formed and not handled. A chart in slot 2, for instance, is set through the chart
    // node type and not through the frame type.
    std::vector<std::pair<char const*, OpPtr>> const notCarried{
        {"a table's cell style",
         setOp<PropertyId::CellStyle>(sheetAddress(), O::Table, nullptr, DOM::SharedStylePtr<DOM::CellStyle>())},
        {"a frame's chart", setOp<PropertyId::ChartSpace>(inSheet(8, 2), O::Frame, nullptr,
                                                          std::make_unique<DOM::ChartSpace>())},
        {"a chart's name", setOp<PropertyId::TableName>(inSheet(8, 2), O::Chart, "", "x")},
        {"a format's name", setOp<PropertyId::TableName>(inSheet(10, 1), O::ConditionalFormat, "", "x")},
        {"a cell's name", setOp<PropertyId::TableName>(cellAddress(0, 0), O::Cell, "", "x")},
    };
    for (auto const& [label, operation] : notCarried)
    {
        EXPECT_THROW(engine.run({fixed(operation)}), DC::OperationNotSupportedError) << label;
        EXPECT_TRUE(*engine.document == before) << label;
    }
    // Checked once for both lists, as all the operations went to the same engine: none was
    // reported and none became an undo step.
    EXPECT_TRUE(engine.recorder->events.empty());
    EXPECT_FALSE(engine.server->canUndo());
}

namespace
{
// Fails at the n-th report of a row, a column or a table property.
class FailingAt final : public DCTest::RecordingObserver
{
public:
    // The count starts at 1 for the first report; 3 lets two reports pass and throws at the third.
    explicit FailingAt(int n)
        : _left(n)
    {
    }

    void handleRowRemoved(Native const&, Live, DOM::RowData const&) override { count(); }
    void handleRowInserted(Native const&, Live) override { count(); }
    void handleColRemoved(Native const&, Live, DOM::ColumnData const&) override { count(); }
    void handleColInserted(Native const&, Live) override { count(); }
    void handleTablePropsChanged(Native const&, PropertyId, CE::DataValue const&, CE::DataValue const&) override
    {
        count();
    }

private:
    void count()
    {
        // Throws at the one call that brings the count to zero. Later calls take it below zero and
        // pass, so taking the change back is not disturbed by a second failure should it be
        // reported as well.
        if (--_left == 0)
            throw std::runtime_error("observer failed");
    }
    int _left;
};
} // namespace

TEST(ExecutorTableSize, AnObserverThatFailsAtAnyStepLeavesTheTableAsItWas)
{
    // 3 x 2 to 1 x 3: two rows removed, a column appended, the size reported.
    for (int failing = 1; failing <= 4; ++failing)
    {
        SCOPED_TRACE(failing);
        auto const document = sampleWorkbook();
        DOM::Document const before = *document;
        // The engine is put together by hand here because it needs this observer in place of the
        // usual recorder. The unit is given the same adapter the executor works on, so its step is
        // built against the document being changed.
        auto const adapter = std::make_shared<DC::WorkbookDocumentAdapter>(document);
        auto const observer = std::make_shared<FailingAt>(failing);
        auto const executor = std::make_shared<DC::DocumentOperationExecutor>(
            adapter, std::make_shared<DC::DocumentOperationTransformer>(), observer);
        auto const server = CE::LocalServer::makeServer(
            executor, executor->getTransformer(), std::make_shared<DC::DOMEditingStateTransformer>(),
            CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
        // Expecting the throw for each value up to 4 also shows that the change makes at least
        // four reports; with fewer, the last round would end without an exception.
        EXPECT_THROW(server->execute(std::make_unique<Unit>(*adapter, std::vector<Step>{fixed(sizeTo(1, 3))})),
                     std::runtime_error);
        // With failing at 3, two rows are already gone and the column is being added. All of that
        // has to be reversed within the single operation, since the unit has no inverse for a step
        // that did not finish.
        EXPECT_TRUE(*document == before);
        EXPECT_FALSE(server->canUndo());
    }

    Workbook engine(sampleWorkbook());
    DOM::Document const before = *engine.document;
    engine.recorder->throwNext = true;
    EXPECT_THROW(engine.run({fixed(setOp<PropertyId::TableName>(sheetAddress(), O::Table, "", "x"))}),
                 std::runtime_error);
    EXPECT_TRUE(*engine.document == before);
}

TEST(ExecutorNodeProperties, CellValuesThatCannotStandInTheTableAreRefused)
{
    Workbook engine(sampleWorkbook());
    DOM::Document const before = *engine.document;
    // The two numbers are the further rows and columns covered, so a cell in row r reaches down to
    // row r + rows, and likewise for columns.
    auto const merge = [](unsigned long rows, unsigned long columns) { return DOM::CellMergeProps(rows, columns); };
    DOM::TextWithTombstones miscounted = textOf("x");
    // The text has one block, and the extra slot makes its tombstones account for one more than
    // that. Later lookups from slot to block would go astray, so such a value must not get in.
    miscounted.getTombstones().insert(Slot(0), 1);
    DOM::BlockVector nullBlock;
    // The tombstones given to this text further down are made for one entry and so agree with the
    // vector's length, which leaves the null pointer as the only thing wrong.
    nullBlock.push_back(nullptr);
    // The sample sheet has 3 live rows and 2 live columns.
    std::vector<std::pair<char const*, OpPtr>> const malformed{
        {"a merge past the last column",
         setOp<PropertyId::CellMergeProps>(cellAddress(0, 0), O::Cell, {}, merge(0, 2))},
        {"a merge past the last row", setOp<PropertyId::CellMergeProps>(cellAddress(2, 1), O::Cell, {}, merge(1, 0))},
        {"a text whose tombstones miscount it",
         setOp<PropertyId::CellBlocks>(cellAddress(0, 0), O::Cell, {}, miscounted)},
        {"a text with a null block",
         setOp<PropertyId::CellBlocks>(cellAddress(0, 0), O::Cell, {},
                                       DOM::TextWithTombstones(std::move(nullBlock),
                                                               Vorn::CollaborationUtils::TombstonesStorage(1)))},
    };
    // With last row 2 and last column 1, the first merge reaches column 0 + 2 = 2 and the second
    // row 2 + 1 = 3, each one past the edge.
    for (auto const& [label, operation] : malformed)
    {
        EXPECT_THROW(engine.run({fixed(operation)}), DC::MalformedOperationError) << label;
        EXPECT_TRUE(*engine.document == before) << label;
    }
    EXPECT_TRUE(engine.recorder->events.empty());

    // A merge up to the table's edge is taken.
    engine.run({fixed(setOp<PropertyId::CellMergeProps>(cellAddress(1, 0), O::Cell, {}, merge(1, 1)))});
    // From (1, 0) the merge reaches row 1 + 1 = 2 and column 0 + 1 = 1, the last of each, so the
    // limit itself is allowed.
    EXPECT_EQ(sheetIn(*engine.document).getCell(1, 0)->getMergeProps(), merge(1, 1));
}

// A large size change applies and undoes exactly; its cost is measured in
// bench/TableSizeBench.cpp.
TEST(ExecutorTableSize, ALargeSizeChangeAppliesAndUndoesExactly)
{
    Workbook engine(sampleWorkbook());
    DOM::Document const before = *engine.document;
    engine.run({fixed(sizeTo(80000, 300))});
    // This reference is used again after the undo and redo, so the test also counts on the sheet
    // object staying in place throughout.
    DOM::Table const& sheet = sheetOf(*engine.document, 0);
    EXPECT_EQ(sheet.getLiveRowsCount().get(), 80000u);
    EXPECT_EQ(sheet.getCell(0, 0)->getTextWithTombstones().getBlocks().size(), 1u);
    // The size spans 24 million places, but just the 6 cells of the sample exist. The far corner
    // is null, as in any grown line, and the first cell still has its single block.
    EXPECT_EQ(sheet.getCell(79999, 299), nullptr);
    engine.expectUndoAndRedoExact(before, 1);
    EXPECT_EQ(sheet.getLiveRowsCount().get(), 80000u);
}

namespace
{
// Makes a condition tree with two levels: a list of values for column 0, next to a group that
// holds if column 0 is not blank or column 1 is greater than the threshold. Two trees made here
// differ in that threshold alone, deep in the inner group, so telling them apart takes a
// comparison of the whole tree.
std::unique_ptr<DOM::TableFilter> salesFilter(std::string const& threshold)
{
    DOM::CompositeTableFilter::Filters nested;
    nested.push_back(std::make_unique<DOM::NullaryConditionTableFilter>(0, DOM::NullaryTableFilterCondition::NonBlank));
    nested.push_back(
        std::make_unique<DOM::UnaryConditionTableFilter>(1, DOM::UnaryTableFilterCondition::Greater, threshold));
    DOM::CompositeTableFilter::Filters filters;
    filters.push_back(std::make_unique<DOM::ValuesTableFilter>(0, Strings{"a", "b"}, true));
    filters.push_back(std::make_unique<DOM::CompositeTableFilter>(std::move(nested),
                                                                  DOM::CompositeTableFilterOperator::Any));
    return std::make_unique<DOM::CompositeTableFilter>(std::move(filters));
}
} // namespace

// The filter's condition is a tree of owned conditions: each step stores a
// copy of its own, and undo gives back the very tree it replaced.
TEST(ExecutorNodeProperties, AFilterWithANestedConditionIsReplacedAndRemovedAndTakenBackExactly)
{
    auto document = sampleWorkbook();
    DOM::TableFilterInfo const first(TableRange(0, 0, 3, 2), salesFilter("10"));
    // Set before the engine is made, so the first filter belongs to the starting state and no undo
    // goes behind it.
    sheetOf(*document, 0).setFilterInfo(first);
    Workbook engine(document);
    DOM::Document const before = *engine.document;

    DOM::TableFilterInfo const second(TableRange(0, 0, 2, 2), salesFilter("11"));
    engine.run({fixed(setOp<PropertyId::TableFilterInfo>(sheetAddress(), O::Table, first, second))});
    EXPECT_TRUE(sheetIn(*engine.document).getFilterInfo() == second);
    // The state between the two runs, with the second filter in place; the first undo has to stop
    // exactly here.
    DOM::Document const replaced = *engine.document;
    engine.run({fixed(setOp<PropertyId::TableFilterInfo>(sheetAddress(), O::Table, second, boost::none))});
    EXPECT_TRUE(sheetIn(*engine.document).getFilterInfo() == boost::none);
    EXPECT_EQ(engine.recorder->events, (Strings{"TableProps [F4, L0] @56", "TableProps [F4, L0] @56"}));

    ASSERT_TRUE(engine.server->undo());
    EXPECT_TRUE(*engine.document == replaced);
    EXPECT_TRUE(sheetIn(*engine.document).getFilterInfo() == second);
    // Brings back the removal, so that both runs are applied when the helper undoes and redoes the
    // two of them.
    ASSERT_TRUE(engine.server->redo());
    engine.expectUndoAndRedoExact(before, 2);
    EXPECT_TRUE(sheetIn(*engine.document).getFilterInfo() == boost::none);
    // The helper has left the filter removed. Two undos lead past the second filter to the first
    // one, whose tree is then compared by value with the original.
    ASSERT_TRUE(engine.server->undo());
    ASSERT_TRUE(engine.server->undo());
    ASSERT_TRUE(sheetIn(*engine.document).getFilterInfo());
    EXPECT_EQ(*sheetIn(*engine.document).getFilterInfo()->getFilter(), *first.getFilter());
}
