// The generators of tables, frames, worksheets and keyed collections on the
// whole road: the operations handler hands them to a local server, the
// document executor applies them, and undo gives the document back exactly.

#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsHandler.h"
#include "Controller/OperationGeneratorsProcessing/WorkbookFixture.h"
#include "DOM/Public/DOM_ListWithTombstones.h"

#include <gtest/gtest.h>

#include <memory>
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

namespace
{
// A document on the road of one request.
struct Road
{
    explicit Road(std::shared_ptr<DOM::Document> content,
                  Vorn::SharedPtr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter> adapter)
        : document(std::move(content))
        , container(Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true))
        , handler(adapter, *container, {})
    {
    }

    void act(StoreToVectorOperationGeneratorsSink& sink)
    {
        ASSERT_TRUE(handler.handleOperations(sink.takeOperationGenerators()));
    }

    void expectUndoAndRedoExact(DOM::Document const& before, int actions)
    {
        DOM::Document const after = *document;
        for (int i = 0; i < actions; ++i)
            ASSERT_TRUE(handler.getClient().undo());
        EXPECT_TRUE(*document == before);
        for (int i = 0; i < actions; ++i)
            ASSERT_TRUE(handler.getClient().redo());
        EXPECT_TRUE(*document == after);
    }

    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<Hypodermic::Container> container;
    OperationsHandler handler;
};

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
    for (int i = 0; i < 3; ++i)
        OperationsFactory::addRemoveTableRowOpGenerators(cells, 2, removeRows);
    road.act(removeRows);
    DOM::Table const& sheet = workbook.sheet(0);
    EXPECT_EQ(sheet.getLiveRowsCount().get(), 3u);
    for (unsigned long slot = 0; slot < 6; ++slot)
        EXPECT_EQ(sheet.getRowTombstones().isRemoved(IndexIncludingTombstones(slot)), slot >= 2 && slot <= 4);

    StoreToVectorOperationGeneratorsSink edit;
    OperationsFactory::addInsertTableColumnOpGenerators(cells, 1, DOM::ColumnData(), edit);
    OperationsFactory::addInsertTableRowOpGenerators(cells, 3, DOM::RowData(), edit);
    DOM::RowStyle style;
    style.setParentUUID(UUID::generate());
    auto const rowStyle = DOM::SharedObjectFactory().create(style);
    OperationsFactory::addUpdateColumnRowStyleOpGenerators<Vorn::DOMCollaboration::PropertyId::RowStyle>(
        cells, 2, nullptr, rowStyle, edit);
    road.act(edit);
    EXPECT_EQ(sheet.getLiveRowsCount().get(), 4u);
    EXPECT_EQ(sheet.getLiveColsCount().get(), 4u);
    EXPECT_EQ(sheet.getSharedStyle(Vorn::RowIndex(2)), rowStyle);

    road.expectUndoAndRedoExact(before, 2);
}

TEST(FactoryRoad, FramesConditionalFormatsAndWorksheets)
{
    Workbook workbook(sheets(2));
    Road road = workbookRoad(workbook);
    DOM::Document const before = *road.document;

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
    EXPECT_EQ(target.getConditionalFormats().front()->getFormula(), "C");

    StoreToVectorOperationGeneratorsSink second;
    auto frameAddress = sheetCollection(2, NT::FrameCollection);
    frameAddress.appendItems(AddressInList(0));
    OperationsFactory::addRemoveFrameOpGenerators(frameAddress, second);
    OperationsFactory::addMoveConditionalFormatOpGenerators(sheetCollection(2, NT::ConditionalFormatCollection), 0, 2,
                                                            second);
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
    OperationsFactory::addRemoveCommentOpGenerators(comment, sink);
    OperationsFactory::addRemoveNoteOpGenerators(UUID::generate(), sink);
    DOM::NamedTableStyle style(UUID::generate(), std::string("Grid"));
    OperationsFactory::addInsertTableStyleOpGenerators(std::move(style), sink);
    OperationsFactory::addInsertHeaderFooterOpGenerators(DOM::HeaderFooterPair(UUID::generate()), sink);
    OperationsFactory::addRemoveScriptOpGenerators("Main", sink);
    OperationsFactory::addInsertScriptOpGenerators("Main", "new", sink);
    road.act(sink);
    EXPECT_TRUE(document->getComments().empty());
    EXPECT_EQ(document->getStyles().getTableStyles().size(), 1u);
    EXPECT_EQ(document->getHeadersFooters().size(), 1u);
    EXPECT_EQ(document->getScripts().at("Main"), "new");

    road.expectUndoAndRedoExact(before, 1);
}
