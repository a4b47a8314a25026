/*
 * Drives the last stage of a table-range paste on a real workbook, starting from paste data put
 * together by hand. A test builds a SheetsRoad from its sheets, asks it for a prepared paste at a
 * cell, and passes that to finish, which runs it through the clipboard manager and returns the
 * resulting selection. Cell addresses made by cellAt end in a row and column item, and the grid
 * layout reads that same item to place a cell. To check undo, a test copies the document before it
 * pastes and hands over the copy afterwards.
 */
#pragma once

// A translator over a real workbook on a local server, with a page layout
// that places every cell, and prepared table-range pastes made by hand.

#include "Controller/OperationGeneratorsProcessing/WorkbookFixture.h"
#include "Adapter/Public/Adp_FormatHandler.h"
#include "Support/TranslatorEnvironment.h"

#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteData.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardTableStyleHelper.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TableRangePasteTest
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
namespace DOM = Vorn::DOM;
using Selection = std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>;

// Cells 50 wide and 20 high, from the page's corner; or no layout at all.
class GridPageInfo final : public Controller::PageInfoProvider
{
public:
    // Set to false, it makes getCellPosition answer none for any address, as if there were no
    // layout.
    bool placesCells = true;

    std::string getPageLayoutName() const override { return "grid"; }
    boost::optional<Size2D<float>> getMaxPictureSize(RTE::CharRange const&) const override { return boost::none; }
    // The position follows from the row and column alone, whichever sheet the cell is on. Row 3,
    // column 2 gives x = 100 and y = 60.
    boost::optional<Vec2f> getCellPosition(DOM::NativeNodeAddress const& cell) const override
    {
        // Index 0 from the end is the last item of the address. An address that ends in something
        // other than a table position gives null here and so has no position.
        auto const* item = cell.getItemFromEndAs<NodeAddressing::AddressInTable>(0);
        if (!placesCells || item == nullptr)
            return boost::none;
        return Vec2f{50.f * static_cast<float>(item->getColumn().get()), 20.f * static_cast<float>(item->getRow().get())};
    }
    boost::optional<Size2D<float>> getPageContentSize() const override { return boost::none; }
};

// The address of the sheet's cell collection with the row and column appended as its last item. It
// does not check that such a cell exists.
inline DOM::NativeNodeAddress cellAt(std::size_t sheet, unsigned long row, unsigned long column)
{
    auto address = FactoryTest::sheetCollection(sheet, DOM::NativeDOMNodeType::CellCollection);
    address.appendItems(NodeAddressing::AddressInTable(RowIndex(row), ColumnIndex(column)));
    return address;
}

// Returns the paragraph, made of a single text run, as a plain block, which is the type the paste
// infos and cells are filled with.
inline std::unique_ptr<DOM::Block> para(std::string text)
{
    return VornTest::Documents::paragraphOf(VornTest::Documents::runs(VornTest::Documents::text(std::move(text))));
}

// The text of a cell's paragraphs; "" for no cell.
inline std::string textAt(DOM::Table const& table, unsigned long row, unsigned long column)
{
    // The cast is there to call getCell on a const table; the cell is only read.
    DOM::Cell const* cell = const_cast<DOM::Table&>(table).getCell(row, column);
    std::string text;
    if (cell == nullptr)
        return text;
    // Blocks other than paragraphs and runs other than text are passed over. Texts are joined with
    // nothing between them, so paragraphs "a" and "b" give "ab".
    for (auto const& block : cell->getRawBlocks())
        if (auto const* paragraph = Vorn::cast<DOM::Paragraph>(block.get()))
            for (auto const& run : paragraph->getRuns())
                if (auto const* asText = Vorn::cast<DOM::TextRun>(run.get()))
                    text += asText->getText();
    return text;
}

// A paste prepared by hand for the translator: the blocks or frames to the
// destination rectangle (rows x columns) whose top-left cell is at the
// address, for a content of the source size, under the formatted policy.
inline std::unique_ptr<PasteData> preparedBy(Controller::ActionTranslator& translator,
                                             DOM::NativeNodeAddress const& topLeft,
                                             std::pair<std::size_t, std::size_t> destination,
                                             std::pair<std::size_t, std::size_t> source,
                                             std::vector<PasteBlockInfo> infos,
                                             std::vector<std::unique_ptr<DOM::Frame>> frames = {},
                                             DOM::UUIDContainer<DOM::Note> notes = {},
                                             TableStyleHelper const& styleHelper = TableStyleHelper::getRichTextHelper())
{
    // One dimension that does not fit is enough: a 2 x 3 source for a 2 x 2 destination is too
    // small, while equal sizes are not.
    bool const tooSmall = source.first > destination.first || source.second > destination.second;
    // The table blocks policy comes from the translator's own paste manager, so the translator has
    // to exist before a paste can be prepared.
    PasteManager& paste = translator.getClipboardManager().getPasteManager();
    // Infos, frames and notes are moved in, so the caller's content belongs to the paste data from
    // here on.
    PasteDataImpl::Data data(std::move(infos), std::move(frames), std::move(notes), {}, {}, {},
                             PasteDestination(translator, topLeft), RowsCount(destination.first),
                             ColumnsCount(destination.second), RowsCount(source.first), ColumnsCount(source.second),
                             tooSmall, styleHelper, paste.getPasteTableBlocksPolicy(PastePolicy::Formatted));
    return std::make_unique<PasteDataImpl>(std::move(data));
}

class SheetsRoad
{
public:
    explicit SheetsRoad(std::vector<std::unique_ptr<DOM::Table>> sheets)
        : workbook(std::move(sheets))
    {
        // The layout and the format handler are put into the environment before the translator is
        // made from it.
        environment.pageInfo = &pageInfo;
        environment.iteratorFactory.setFormatHandler(std::make_shared<Adapter::FormatHandler const>());
        translator = environment.makeTranslator(workbook.adapter);
    }

    DOM::Table& sheet(std::size_t live) { return workbook.sheet(live); }
    Manager& clipboard() { return translator->getClipboardManager(); }
    PasteManager& paste() { return clipboard().getPasteManager(); }

    // A prepared paste at (row, column) of the sheet (see preparedBy).
    std::unique_ptr<PasteData> prepared(std::size_t sheet, unsigned long row, unsigned long column,
                                        std::pair<std::size_t, std::size_t> destination,
                                        std::pair<std::size_t, std::size_t> source,
                                        std::vector<PasteBlockInfo> infos,
                                        std::vector<std::unique_ptr<DOM::Frame>> frames = {},
                                        DOM::UUIDContainer<DOM::Note> notes = {},
                                        TableStyleHelper const& styleHelper = TableStyleHelper::getRichTextHelper())
    {
        return preparedBy(*translator, cellAt(sheet, row, column), destination, source, std::move(infos),
                          std::move(frames), std::move(notes), styleHelper);
    }

    // Finishes the paste and gives the selection it ended with, if any.
    boost::optional<Selection> finish(std::unique_ptr<PasteData> pasteData)
    {
        // Stays none if the paste reports no selection. The callback copies the range out, and if
        // it were called more than once the last range would be returned.
        boost::optional<Selection> selection;
        auto const onSelection = [&selection](Selection& range) { selection = range; };
        clipboard().finishPasteTextInTableRange(
            std::move(pasteData), Vorn::makeCallableRef<void(Selection&)>(onSelection));
        return selection;
    }

    // Takes a copy of the document made before the paste, and expects the paste to be a single
    // undo step: one undo must give that copy back and one redo the pasted state.
    void expectExactUndoAndRedo(DOM::Document const& before)
    {
        // A full copy, since the undo below changes the workbook's document in place.
        DOM::Document const after(*workbook.document);
        // If there is nothing to undo, the comparisons below would mean nothing, so the helper
        // stops here. That ends the helper and not the test that called it.
        ASSERT_TRUE(translator->undo());
        EXPECT_TRUE(*workbook.document == before);
        ASSERT_TRUE(translator->redo());
        EXPECT_TRUE(*workbook.document == after);
    }

    FactoryTest::Workbook workbook;
    // The environment keeps a pointer to this layout. It is declared earlier than the environment
    // and the translator, and so is destroyed after both.
    GridPageInfo pageInfo;
    VornTest::TranslatorEnvironment environment;
    // Declared last so that it goes first, while the workbook and the environment it was made from
    // are still alive.
    std::unique_ptr<Controller::ActionTranslator> translator;
};
} // namespace TableRangePasteTest
