// The generators of tables, frames, worksheets, keyed collections and cell
// writes (both roads, compared) on the whole road: the operations handler
// hands them to a local server, the document executor applies them, and undo
// gives the document back exactly.

#include "Support/FormulaLiterals.h"
#include "CollaborationEngine/Public/CE_ServerBase.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsHandler.h"
#include "Controller/OperationGeneratorsProcessing/WorkbookFixture.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace FactoryTest;
using Vorn::UUID;
using Vorn::CollaborationUtils::IndexIncludingTombstones;
using Vorn::Controller::OperationsFactory;
using Vorn::Controller::OperationsHandler;
using Vorn::Controller::StoreToVectorOperationGeneratorsSink;
using NT = DOM::NativeDOMNodeType;
using PropertyId = Vorn::DOMCollaboration::PropertyId;

namespace
{
// A document on the road of one request.
struct Road
{
    // The adapter has to belong to the same document. The requests change the document through the
    // adapter, while the tests compare the document itself. The last two arguments of the
    // container stand for no storage and a local server, which gives the road its own history for
    // undo.
    explicit Road(std::shared_ptr<DOM::Document> content,
                  Vorn::SharedPtr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter> adapter)
        : document(std::move(content))
        , container(Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true))
        , handler(adapter, *container, {})
    {
    }

    // Runs everything in the sink as one request, which makes one undo step. The generators are
    // taken out of the sink, so a caller can fill it again for the next request. A failed
    // assertion leaves only this method; the calling test goes on.
    void act(StoreToVectorOperationGeneratorsSink& sink)
    {
        ASSERT_TRUE(handler.handleOperations(sink.takeOperationGenerators()));
    }

    // Undoes the given number of requests, compares with the earlier state, then redoes as many
    // and compares with the state at the call. The number has to equal the act() calls made since
    // the copy was taken: after two requests, one undo would stop halfway and the first comparison
    // would fail.
    void expectUndoAndRedoExact(DOM::Document const& before, int actions)
    {
        // A full copy, because undo and redo change the document in place.
        DOM::Document const after = *document;
        for (int i = 0; i < actions; ++i)
            ASSERT_TRUE(handler.getClient().undo());
        EXPECT_TRUE(*document == before);
        for (int i = 0; i < actions; ++i)
            ASSERT_TRUE(handler.getClient().redo());
        EXPECT_TRUE(*document == after);
    }

    // Members are initialized in the order of declaration. The handler is built from *container,
    // so the container has to stay declared before it; it is also destroyed after it.
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<Hypodermic::Container> container;
    OperationsHandler handler;
};

// The road shares the workbook's document, so a test can look at the results through
// workbook.sheet() after each request.
Road workbookRoad(Workbook const& workbook)
{
    return Road(workbook.document,
                Vorn::SharedPtr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter>(workbook.adapter));
}
} // namespace

TEST(FactoryRoad, RowsColumnsAndStylesOfAWorksheet)
{
    Workbook workbook(sheets(1, 6, 3));
    Road road = workbookRoad(workbook);
    DOM::Document const before = *road.document;
    DOM::NativeNodeAddress const cells = sheetCollection(0, NT::CellCollection);

    StoreToVectorOperationGeneratorsSink removeRows;
    // Addresses count live rows, so the same index removes three different rows. Slots 0 to 5 are
    // live at first; removing live row 2 takes slot 2, then slot 3 has moved to that place, then
    // slot 4. Live rows 0, 1 and 2 are then slots 0, 1 and 5.
    for (int i = 0; i < 3; ++i)
        OperationsFactory::addRemoveTableRowOpGenerators(cells, 2, removeRows);
    road.act(removeRows);
    DOM::Table const& sheet = workbook.sheet(0);
    EXPECT_EQ(sheet.getLiveRowsCount().get(), 3u);
    // Slots count the removed rows too, so there are still six of them, and only 2, 3 and 4 may be
    // marked.
    for (unsigned long slot = 0; slot < 6; ++slot)
        EXPECT_EQ(sheet.getRowTombstones().isRemoved(IndexIncludingTombstones(slot)), slot >= 2 && slot <= 4);

    // Three rows are live here, so inserting a row at 3 appends it. Live row 2, which gets the
    // style, is still the last of the original rows, slot 5, and has the removed slots before it.
    StoreToVectorOperationGeneratorsSink edit;
    OperationsFactory::addInsertTableColumnOpGenerators(cells, 1, DOM::ColumnData(), edit);
    OperationsFactory::addInsertTableRowOpGenerators(cells, 3, DOM::RowData(), edit);
    DOM::RowStyle style;
    // Gives the style a value of its own, so it differs from a default row style.
    style.setParentUUID(UUID::generate());
    auto const rowStyle = DOM::SharedObjectFactory().create(style);
    OperationsFactory::addUpdateColumnRowStyleOpGenerators<Vorn::DOMCollaboration::PropertyId::RowStyle>(
        cells, 2, nullptr, rowStyle, edit);
    road.act(edit);
    EXPECT_EQ(sheet.getLiveRowsCount().get(), 4u);
    EXPECT_EQ(sheet.getLiveColsCount().get(), 4u);
    EXPECT_EQ(sheet.getSharedStyle(Vorn::RowIndex(2)), rowStyle);

    // Two requests were made, the removal and the edit, and each needs its own undo.
    road.expectUndoAndRedoExact(before, 2);
}

TEST(FactoryRoad, FramesConditionalFormatsAndWorksheets)
{
    Workbook workbook(sheets(2));
    Road road = workbookRoad(workbook);
    DOM::Document const before = *road.document;

    // All insertions of this request address sheet 1. The new worksheet is added last because it
    // goes in at 0 and shifts the numbering: what was sheet 1 is sheet 2 from then on.
    StoreToVectorOperationGeneratorsSink first;
    DOM::Frame frame;
    frame.setName("chart");
    OperationsFactory::addInsertFrameOpGenerators(sheetCollection(1, NT::FrameCollection), 0, frame, first);
    for (char const* formula : {"A", "B", "C"})
        OperationsFactory::addInsertConditionalFormatOpGenerators(
            sheetCollection(1, NT::ConditionalFormatCollection), 0,
            DOM::ConditionalFormat(std::vector<Vorn::TableRange>{}, formula), first);
    OperationsFactory::addInsertWorksheetOpGenerators(worksheets(), 0,
                                                      std::make_unique<DOM::Table>(1, 1, UUID::generate()), first);
    road.act(first);
    DOM::Table const& target = workbook.sheet(2);
    ASSERT_EQ(target.getConditionalFormats().size(), 3u);
    // Each format was inserted at 0 and pushed the earlier ones back, so A, B, C ended up as C, B,
    // A.
    EXPECT_EQ(target.getConditionalFormats().front()->getFormula(), "C");

    StoreToVectorOperationGeneratorsSink second;
    auto frameAddress = sheetCollection(2, NT::FrameCollection);
    frameAddress.appendItems(AddressInList(0));
    OperationsFactory::addRemoveFrameOpGenerators(frameAddress, second);
    // The target index is the place after the move. Taking C out of C, B, A leaves B, A, and
    // putting it at 2 gives B, A, C. The worksheet move below counts in the same way.
    OperationsFactory::addMoveConditionalFormatOpGenerators(sheetCollection(2, NT::ConditionalFormatCollection), 0, 2,
                                                            second);
    // The sheets are moved only after the frame and the format have been dealt with, because those
    // two are addressed through sheet 2, a number that this move makes wrong.
    OperationsFactory::addMoveWorksheetOpGenerators(worksheets(), 0, 2, second);
    OperationsFactory::addRemoveWorksheetOpGenerators(worksheets(), 0, second);
    road.act(second);
    // The sheets were new, 0, 1; then 0, 1, new; then 1, new.
    EXPECT_TRUE(workbook.sheet(0).getFrames().empty());
    std::string formulas;
    for (auto const& format : workbook.sheet(0).getConditionalFormats())
        formulas += format->getFormula();
    EXPECT_EQ(formulas, "BAC");
    EXPECT_EQ(road.document->getMainText().getBlocks().size(), 2u);

    road.expectUndoAndRedoExact(before, 2);
}

TEST(FactoryRoad, KeyedCollectionsAndScripts)
{
    auto document = std::make_shared<DOM::Document>();
    UUID const comment = UUID::generate();
    document->getComments().insert(DOM::Comment(comment));
    document->getScripts()["Main"] = "old";
    auto adapter = std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(document);
    Road road(document, Vorn::SharedPtr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter>(adapter));
    DOM::Document const before = *document;

    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addRemoveCommentOpGenerators(comment, sink);
    // The comment is already gone when this removal has its turn, and the note removed next never
    // existed. Neither may make the request fail, which act() checks.
    OperationsFactory::addRemoveCommentOpGenerators(comment, sink);
    OperationsFactory::addRemoveNoteOpGenerators(UUID::generate(), sink);
    DOM::NamedTableStyle style(UUID::generate(), std::string("Grid"));
    OperationsFactory::addInsertTableStyleOpGenerators(std::move(style), sink);
    OperationsFactory::addInsertHeaderFooterOpGenerators(DOM::HeaderFooterPair(UUID::generate()), sink);
    // The script is removed and inserted again under the same key within one request. Undo has to
    // pass back through both steps to reach the old text.
    OperationsFactory::addRemoveScriptOpGenerators("Main", sink);
    OperationsFactory::addInsertScriptOpGenerators("Main", "new", sink);
    road.act(sink);
    EXPECT_TRUE(document->getComments().empty());
    EXPECT_EQ(document->getStyles().getTableStyles().size(), 1u);
    EXPECT_EQ(document->getHeadersFooters().size(), 1u);
    EXPECT_EQ(document->getScripts().at("Main"), "new");

    road.expectUndoAndRedoExact(before, 1);
}

namespace
{
// Builds the address of a record that is found by its UUID and not by its position: the collection
// first, then the key.
DOM::NativeNodeAddress keyed(NT collection, UUID const& uuid)
{
    return DOM::NativeNodeAddress(
        DOM::NativeFixedNodeAddress(collection),
        Vorn::NodeAddressing::AddressInMap(std::make_shared<Vorn::NodeAddressing::UUIDMapKey const>(uuid)));
}

// Addresses a block of the main text by its index.
DOM::NativeNodeAddress block(unsigned long index)
{
    return DOM::NativeNodeAddress(DOM::NativeFixedNodeAddress(NT::BlockCollection), AddressInList(index));
}
} // namespace

TEST(FactoryRoad, PropertiesOfTheDocumentItsBlocksAndItsRecords)
{
    auto document = std::make_shared<DOM::Document>();
    // The addresses below rely on this order: block 1 is the section, block 2 the table and block
    // 3 the field.
    DOM::BlockVector blocks;
    blocks.push_back(std::make_unique<DOM::Paragraph>());
    blocks.push_back(std::make_unique<DOM::SectionTag>());
    blocks.push_back(std::make_unique<DOM::Table>(2, 2, UUID::generate()));
    blocks.push_back(std::make_unique<DOM::FieldBlock>(VornTest::numberFormula(1)));
    // Wraps the blocks together with their tombstone numbering, which the block addresses are
    // resolved against.
    document->getMainText() = Vorn::DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks));
    UUID const pair = UUID::generate();
    UUID const comment = UUID::generate();
    UUID const note = UUID::generate();
    UUID const style = UUID::generate();
    // The records are in the document before the copy is taken, because the request only sets
    // properties on them and does not create them.
    document->getHeadersFooters().insert(DOM::HeaderFooterPair(pair));
    document->getComments().insert(DOM::Comment(comment));
    document->getNotes().insert(DOM::Note(note));
    document->getStyles().getTextStyles().insert(DOM::NamedTextStyle(style, "Heading"));
    auto adapter = std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(document);
    Road road(document, Vorn::SharedPtr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter>(adapter));
    DOM::Document const before = *document;

    DOM::NativeNodeAddress const props{DOM::NativeFixedNodeAddress(NT::DocumentProperties)};
    // The address goes through the table: block 2, then its cell collection, then row 1 and column
    // 0.
    DOM::NativeNodeAddress cell = block(2);
    cell.appendItems(DOM::NativeFixedNodeAddress(NT::CellCollection), Vorn::NodeAddressing::AddressInTable(1, 0));
    DOM::BlockVector cellBlocks;
    cellBlocks.push_back(std::make_unique<DOM::Paragraph>());
    DOM::ParaProps paraProps;
    paraProps.setKeepWithNext(true);
    DOM::SectionProps section;
    section.headerFooterUUID = pair;

    StoreToVectorOperationGeneratorsSink sink;
    // Each call names the property as a template argument and gives the address, the type of node,
    // the old value and the new one. All of them go into one sink and so form a single undo step.
    OperationsFactory::addSetPropsOpGenerators<PropertyId::TrackChanges>(props, NT::DocumentProperties, false, true,
                                                                         sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::TimeZone>(props, NT::DocumentProperties, DOM::TimeZone{},
                                                                     DOM::TimeZone{60}, sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::SectionProps>(block(1), NT::Section, DOM::SectionProps{},
                                                                         section, sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::TableName>(block(2), NT::Table, std::string(),
                                                                      std::string("Prices"), sink);
    // The table grows from two rows to three before the next call writes into its cell (1, 0).
    // That cell lies within both sizes, so its address holds before and after.
    OperationsFactory::addSetPropsOpGenerators<PropertyId::TableSize>(block(2), NT::Table, Vorn::CellIndex(2, 2),
                                                                      Vorn::CellIndex(3, 2), sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::CellBlocks>(
        cell, NT::Cell, DOM::TextWithTombstones(),
        Vorn::DOMCollaboration::Utils::makeTextWithTombstones(std::move(cellBlocks)), sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::FieldInfo>(block(3), NT::FieldBlock,
                                                                      DOM::FieldInfo(VornTest::numberFormula(1)),
                                                                      DOM::FieldInfo(VornTest::numberFormula(2)), sink);
    // The new UUID is not kept, so the check further down can only ask that the value is no longer
    // nil.
    OperationsFactory::addSetPropsOpGenerators<PropertyId::NextHeaderFooterUUID>(
        keyed(NT::HeaderFooterCollection, pair), NT::HeaderFooter, UUID(), UUID::generate(), sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::CommentResolved>(keyed(NT::CommentCollection, comment),
                                                                            NT::Comment, false, true, sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::NoteExtent>(
        keyed(NT::NoteCollection, note), NT::Note, boost::none,
        boost::optional<Vorn::Size2D<float>>(Vorn::Size2D<float>(2.f, 1.f)), sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::ParaProps>(
        keyed(NT::NamedTextStyleCollection, style), NT::NamedTextStyle, nullptr,
        std::make_shared<DOM::ParaProps const>(paraProps), sink);
    road.act(sink);

    EXPECT_TRUE(document->getProps().trackChanges);
    EXPECT_EQ(document->getTimeZone().offsetMinutes, 60);
    auto const& body = document->getMainText().getBlocks();
    EXPECT_EQ(dynamic_cast<DOM::SectionTag const&>(*body.at(1)).getProps().headerFooterUUID, pair);
    auto const& table = dynamic_cast<DOM::Table const&>(*body.at(2));
    EXPECT_EQ(table.getName(), "Prices");
    EXPECT_EQ(table.getLiveRowsCount().get(), 3u);
    ASSERT_NE(table.getCell(1, 0), nullptr);
    EXPECT_EQ(table.getCell(1, 0)->getRawBlocks().size(), 1u);
    // This form of boost::get throws if the field holds some other kind of information, so a wrong
    // kind fails the test as well as a wrong formula.
    EXPECT_EQ(boost::get<DOM::Formula>(dynamic_cast<DOM::FieldBlock const&>(*body.at(3)).getFieldInfo()),
              VornTest::numberFormula(2));
    EXPECT_FALSE(document->getHeadersFooters().find(pair)->getNextUUID().isNil());
    EXPECT_TRUE(document->getComments().find(comment)->isResolved());
    EXPECT_TRUE(document->getNotes().find(note)->getExtent().has_value());
    auto const& headingProps = document->getStyles().getTextStyles().find(style)->getStyle().getParaProps();
    // The properties are dereferenced in the next check, so a null pointer has to end the test
    // here.
    ASSERT_NE(headingProps, nullptr);
    EXPECT_TRUE(*headingProps == paraProps);

    road.expectUndoAndRedoExact(before, 1);
}

TEST(FactoryRoad, PropertiesOfFramesChartsAndConditionalFormats)
{
    std::vector<std::unique_ptr<DOM::Table>> content = sheets(1, 3, 3);
    auto chartFrame = std::make_unique<DOM::Frame>(DOM::TextAnchor(), boost::none);
    chartFrame->setChartSpace(std::make_shared<DOM::ChartSpace const>());
    // The frame is put straight into the list, which leaves the tombstone numbering unaware of it.
    // The next line enters one live item at slot 0, so that the address with index 0 can be
    // resolved. The conditional format below needs the same pair of steps.
    content.front()->getFrames().push_back(std::move(chartFrame));
    content.front()->getFrameTombstones().insert(IndexIncludingTombstones(0), 1);
    content.front()->getConditionalFormats().push_back(
        std::make_unique<DOM::ConditionalFormat>(std::vector<Vorn::TableRange>{}, "A1>0"));
    content.front()->getConditionalFormatTombstones().insert(IndexIncludingTombstones(0), 1);
    Workbook workbook(std::move(content));
    Road road = workbookRoad(workbook);
    DOM::Document const before = *road.document;

    DOM::NativeNodeAddress frame = sheetCollection(0, NT::FrameCollection);
    frame.appendItems(AddressInList(0));
    DOM::NativeNodeAddress format = sheetCollection(0, NT::ConditionalFormatCollection);
    format.appendItems(AddressInList(0));
    // Has a legend, so the new chart space differs from the empty one given as the old value.
    DOM::ChartSpace chart;
    auto legend = std::make_unique<DOM::ChartLegend>();
    legend->setPosition(DOM::ChartLegendPosition(3));
    chart.setLegend(std::move(legend));

    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addSetPropsOpGenerators<PropertyId::FrameExtent>(
        frame, NT::Chart, boost::none, boost::optional<Vorn::Size2D<float>>(Vorn::Size2D<float>(4.f, 3.f)), sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::FrameAnchor>(frame, NT::Chart, DOM::TextAnchor(),
                                                                        DOM::AbsoluteAnchor{Vorn::Vec2f{1.f, 2.f}},
                                                                        sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::ChartSpace>(
        frame, NT::Chart, std::make_unique<DOM::ChartSpace>(), std::make_unique<DOM::ChartSpace>(chart), sink);
    OperationsFactory::addSetPropsOpGenerators<PropertyId::StopConditionalFormatCalculation>(
        format, NT::ConditionalFormat, false, true, sink);
    road.act(sink);

    DOM::Table const& sheet = workbook.sheet(0);
    DOM::Frame const& changed = *sheet.getFrames().front();
    ASSERT_TRUE(changed.getExtent().has_value());
    EXPECT_EQ(changed.getExtent()->width, 4.f);
    // which() gives the zero-based alternative held by the variant. The anchor began as a
    // TextAnchor and has to hold an AbsoluteAnchor now.
    EXPECT_EQ(changed.getAnchor().which(), 1);
    ASSERT_NE(changed.getChartSpace(), nullptr);
    // Compares the contents, since the frame received its own copy of the chart space.
    EXPECT_EQ(*changed.getChartSpace(), chart);
    EXPECT_TRUE(sheet.getConditionalFormats().front()->isStopCalculation());

    road.expectUndoAndRedoExact(before, 1);
}

namespace
{
// What a unit of cell writes made on one road: the unit the server keeps,
// printed and whole, the workbook after it, and whether undo gave back the
// workbook before it.
struct CellWritesResult
{
    std::string printed;
    // Shared with the history, so the operation can still be compared after the road that made it
    // is gone.
    std::shared_ptr<CE::Operation const> unit;
    // A copy taken before the undo; the document of the road has moved on by the time the caller
    // looks.
    std::unique_ptr<DOM::Document> after;
    bool undoneExactly = false;
};

std::unique_ptr<DOM::Paragraph> paragraphSaying(std::string const& text)
{
    return VornTest::Documents::paragraphOf(VornTest::Documents::runs(VornTest::Documents::text(text)));
}

DOM::BlockVector paragraphsSaying(std::vector<std::string> const& texts)
{
    DOM::BlockVector blocks;
    for (auto const& text : texts)
        blocks.push_back(paragraphSaying(text));
    return blocks;
}

// A sheet of 5 x 3 whose first row and earlier blocks of a cell were removed
// (tombstones in the row numbering and in the cell's text), with a position
// that holds no cell, then one unit of cell writes.
CellWritesResult writeCellsOnRoad(DOM::Table const& sheet, bool direct)
{
    std::vector<std::unique_ptr<DOM::Table>> one;
    // Works on a copy, so both calls of the test start from the same sheet and neither sees the
    // changes of the other.
    one.push_back(std::make_unique<DOM::Table>(sheet));
    Workbook workbook(std::move(one));
    Road road = workbookRoad(workbook);
    DOM::NativeNodeAddress const cells = sheetCollection(0, NT::CellCollection);
    // Row and column count live positions, so the same numbers mean another cell once a row has
    // been removed.
    auto cell = [&](unsigned long row, unsigned long column) {
        DOM::NativeNodeAddress address = cells;
        address.appendItems(Vorn::NodeAddressing::AddressInTable(row, column));
        return address;
    };

    // Two requests prepare the sheet. The first writes a, b, c into cell (1, 1) and f into (2, 1);
    // the second replaces a, b, c with d, e and removes row 0. Every row then moves up by one: the
    // cell with d, e is live (0, 1), the one with f is (1, 1), and the position erased at (2, 2)
    // is (1, 2).
    StoreToVectorOperationGeneratorsSink arrange;
    OperationsFactory::addReplaceBlocksOpGenerators(cell(1, 1), paragraphsSaying({"a", "b", "c"}), arrange);
    OperationsFactory::addReplaceBlocksOpGenerators(cell(2, 1), paragraphsSaying({"f"}), arrange);
    road.act(arrange);
    OperationsFactory::addReplaceBlocksOpGenerators(cell(1, 1), paragraphsSaying({"d", "e"}), arrange);
    OperationsFactory::addRemoveTableRowOpGenerators(cells, 0, arrange);
    road.act(arrange);
    // Taken after the preparation, so a single undo of the cell writes has to lead back exactly
    // here.
    DOM::Document const before = *road.document;

    // The choice of road is static and outlives this call, so the earlier value is kept here and
    // put back once the generators are made.
    bool const chosen = OperationsFactory::hasDirectCellWriteRoad();
    OperationsFactory::setDirectCellWriteRoad(direct);
    using Write = OperationsFactory::CellWrite;
    DOM::CellStyle wraps;
    DOM::CellProps props;
    props.setWrapText(true);
    wraps.setCellProps(std::make_shared<DOM::CellProps const>(props));
    auto const style = DOM::SharedObjectFactory().create(wraps);
    // Generators made apart from the list, to be carried into it by Write::generators below. They
    // address (3, 0), the last of the four live rows.
    StoreToVectorOperationGeneratorsSink made;
    OperationsFactory::addUpdateCellStyleOpGenerators(cell(3, 0), nullptr, style, made);
    std::vector<Write> writes;
    // Cell (0, 1) gets several writes in a row: three blocks in place of d and e, a style, and a
    // merge. The blocks go in where removed ones already are, so live and full indices differ.
    writes.push_back(Write::blocks(0, 1, paragraphsSaying({"x", "y", "z"})));
    writes.push_back(Write::style(0, 1, nullptr, style));
    // The old and the new style are the same, as are the merge values given for (0, 2), so the
    // list also holds writes that change nothing.
    writes.push_back(Write::style(0, 1, style, style));
    writes.push_back(Write::merge(0, 1, DOM::CellMergeProps(), DOM::CellMergeProps(0, 1)));
    writes.push_back(Write::merge(0, 2, DOM::CellMergeProps(), DOM::CellMergeProps()));
    // An empty vector leaves no blocks in the cell that held f. The two writes after it go to (1,
    // 2), where there is no cell yet.
    writes.push_back(Write::blocks(1, 1, DOM::BlockVector()));
    writes.push_back(Write::blocks(1, 2, paragraphsSaying({"w"})));
    writes.push_back(Write::style(1, 2, nullptr, style));
    writes.push_back(Write::generators(3, 0, made.takeOperationGenerators()));
    // Comes after the write to row 3, so the list is not sorted by row.
    writes.push_back(Write::blocks(2, 0, paragraphsSaying({"v", "u"})));
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addWriteCellsOpGenerators(cells, std::move(writes), sink);
    // Put back before the request runs: the setting is in force only while the generators are
    // added, not while they are carried out.
    OperationsFactory::setDirectCellWriteRoad(chosen);
    road.act(sink);

    CellWritesResult result;
    // The road was made with a local server, so its client is a server too and the cast gives
    // access to the history. The last record is the unit of the cell writes, and it has to be read
    // before the undo below.
    auto const& history = dynamic_cast<CE::ServerBase const&>(road.handler.getClient()).getHistory();
    result.unit = Vorn::derefPtr(history.find(history.getSize() - 1)).operation;
    std::ostringstream stream;
    result.unit->print(stream);
    result.printed = stream.str();
    result.after = std::make_unique<DOM::Document>(*road.document);
    // The documents are compared only if the undo succeeded; a failed undo gives false straight
    // away.
    result.undoneExactly = road.handler.getClient().undo() && *road.document == before;
    return result;
}
} // namespace

TEST(FactoryRoad, CellWritesMakeTheSameUnitOnBothRoads)
{
    DOM::Table sheet(5, 3, UUID::generate());
    // Leaves a position without a cell. After row 0 is removed on the road it is live (1, 2),
    // which two of the writes address.
    sheet.eraseCell(2, 2);
    CellWritesResult const single = writeCellsOnRoad(sheet, false);
    CellWritesResult const direct = writeCellsOnRoad(sheet, true);

    // The printed forms come first because a mismatch there shows where the units differ; isEqual
    // by itself gives only yes or no.
    EXPECT_EQ(direct.printed, single.printed);
    EXPECT_TRUE(direct.unit->isEqual(*single.unit));
    EXPECT_TRUE(*direct.after == *single.after);
    EXPECT_TRUE(single.undoneExactly);
    EXPECT_TRUE(direct.undoneExactly);
    // The fixture reaches removals over tombstones, insertions and both properties.
    for (char const* kind : {"MarkAsRemoved(", "Insert(", ", P44)", ", P45)"})
        EXPECT_NE(single.printed.find(kind), std::string::npos) << kind << " in " << single.printed;
}

TEST(FactoryRoad, ACellWriteOutsideTheLiveTableFailsAlikeOnBothRoads)
{
    using Write = OperationsFactory::CellWrite;
    // Each road gets its own workbook, so nothing from the first pass can influence the second.
    for (bool const direct : {false, true})
    {
        SCOPED_TRACE(direct ? "direct" : "single-cell generators");
        Workbook workbook(sheets(1, 2, 2));
        Road road = workbookRoad(workbook);
        DOM::Document const before = *road.document;
        bool const chosen = OperationsFactory::hasDirectCellWriteRoad();
        OperationsFactory::setDirectCellWriteRoad(direct);
        std::vector<Write> writes;
        writes.push_back(Write::blocks(0, 0, paragraphsSaying({"kept?"})));
        // The sheet has rows 0 and 1, so row 2 is just past the end. The write before it is valid,
        // which shows that a failing unit leaves no part of itself behind.
        writes.push_back(Write::blocks(2, 0, paragraphsSaying({"outside"})));
        StoreToVectorOperationGeneratorsSink sink;
        OperationsFactory::addWriteCellsOpGenerators(sheetCollection(0, NT::CellCollection), std::move(writes), sink);
        OperationsFactory::setDirectCellWriteRoad(chosen);

        // The address is refused when the request is handled, not when the generators are added,
        // and with the same type of exception on both roads.
        EXPECT_THROW(road.handler.handleOperations(sink.takeOperationGenerators()),
                     Vorn::DOMCollaboration::InvalidAddressError);
        EXPECT_TRUE(*road.document == before);
        // A failed request must not leave an undo step either, or the next undo would try to take
        // back something that never happened.
        EXPECT_FALSE(road.handler.getClient().canUndo());
    }
}
