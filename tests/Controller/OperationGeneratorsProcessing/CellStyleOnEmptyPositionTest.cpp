// A cell style set through the factory on a live position of a table that
// holds no cell: the executor makes the cell for it, and undo and redo take
// the making back and bring it again exactly.

#include "Controller/TranslatorDocumentFixture.h"

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Styles.h"

#include <gtest/gtest.h>

namespace
{
using namespace TextFixture;
using DOM::NodeAddressUtils::makeAddress;
using N = DOM::NativeDOMNodeType;
using Vorn::Controller::OperationGeneratorsSink;
using Vorn::Controller::OperationsFactory;

DOM::SharedStylePtr<DOM::CellStyle> styleOf(bool bold)
{
    DOM::RunProps props;
    props.setBold(bold);
    DOM::CellStyle style;
    style.setRunProps(std::make_shared<DOM::RunProps const>(props));
    return factory().create(style);
}

TEST(CellStyleOnEmptyPosition, TheCellIsMadeWithTheStyleAndUndoTakesItBack)
{
    // (0, 1) holds no cell; a column inserted before it and a removed row
    // put tombstones between live and full indices.
    auto grid = std::make_unique<DOM::Table>(2, 2, UUID::generate());
    grid->setCell(0, 0, VornTest::Documents::cellOf(blocks(paragraph(runs(text("a"))))));
    grid->setCell(1, 1, VornTest::Documents::cellOf(blocks(paragraph(runs(text("d"))))));
    grid->eraseCell(0, 1);
    VornTest::TranslatorOnDocument session(
        VornTest::Documents::documentOf(DOM::DocumentType::Text, blocks(paragraph(runs(text("x"))), std::move(grid))));
    auto const cells = makeAddress(N::BlockCollection, AddressInList(1), N::CellCollection);
    ASSERT_TRUE(session.execute([&](OperationGeneratorsSink& sink) {
        OperationsFactory::addInsertTableColumnOpGenerators(cells, 0, DOM::ColumnData(), sink);
        OperationsFactory::addInsertTableRowOpGenerators(cells, 0, DOM::RowData(), sink);
        OperationsFactory::addRemoveTableRowOpGenerators(cells, 0, sink);
    }));
    DOM::Document const before(*session.document);
    auto const& table = castRef<DOM::Table>(*session.document->getMainText().getBlocks().at(1));
    ASSERT_EQ(table.getCell(0, 2), nullptr);

    ASSERT_TRUE(session.execute([&](OperationGeneratorsSink& sink) {
        OperationsFactory::addUpdateCellStyleOpGenerators(makeAddress(cells, AddressInTable(0, 2)), nullptr, styleOf(true),
                                                          sink);
    }));
    ASSERT_NE(table.getCell(0, 2), nullptr);
    EXPECT_EQ(table.getCell(0, 2)->getStyle(), styleOf(true)->get());
    DOM::Document const styled(*session.document);

    ASSERT_TRUE(session.translator->undo());
    EXPECT_TRUE(*session.document == before);
    EXPECT_EQ(table.getCell(0, 2), nullptr);
    ASSERT_TRUE(session.translator->redo());
    EXPECT_TRUE(*session.document == styled);
}
} // namespace
