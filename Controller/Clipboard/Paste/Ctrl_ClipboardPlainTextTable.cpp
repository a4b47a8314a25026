/*
 * Builds a table from plain text in one pass over its characters. The scanning loop cuts the text
 * into fields, keeps the current row and column and grows the table when a field is reached. Each
 * non-empty field goes to pasteField, which lets the policy read it and stores the outcome: a
 * formula in the caller's map, a number format in the cell's style, and the block in the cell.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPlainTextTable.h"

#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicy.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Text/Lines.h"
#include "Utils/Public/Text/UTF8.h"

#include <boost/variant/get.hpp>

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
std::unique_ptr<DOM::Block> makeParagraph(std::string text)
{
    DOM::RunVector runs;
    runs.push_back(std::make_unique<DOM::TextRun>(std::move(text)));
    return std::make_unique<DOM::Paragraph>(std::move(runs));
}

// The block goes after the cell's blocks; the text's plane is rebuilt so
// that it counts the new elements.
void appendBlock(DOM::Cell& cell, std::unique_ptr<DOM::Block> block)
{
    DOM::BlockVector blocks = std::move(cell.getTextWithTombstones().getBlocks());
    blocks.push_back(std::move(block));
    cell.setTextWithTombstones(DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks)));
}

void pasteField(DOM::Table& table, unsigned long row, unsigned long column, std::string field,
                PasteTableBlocksPolicy const& policy, DOM::SharedObjectFactory const& factory,
                Content::TablePtrToFormulaDatasetMap& detectedFormulas)
{
    // The table must already reach this row and column; the scanning loop sees to that before it
    // calls.
    DOM::Cell& cell = *table.getOrCreateCell(row, column).first;
    // The block props hold one of several outcomes. A string is a formula, a cell format means the
    // field was read as a value, and anything else leaves the field as plain text.
    PasteBlockInfo info = policy.makeBlockInfoAndTryRecognizeFormulaOrValue(makeParagraph(std::move(field)));
    PasteBlockInfo::BlockProps& props = info.getBlockProps();
    if (auto* formula = boost::get<std::string>(&props))
        detectedFormulas[&table].emplace_back(CellIndex(row, column), std::move(*formula));
    else if (auto* format = boost::get<std::shared_ptr<DOM::CellFormat const>>(&props))
    {
        // The format is added to the cell's present props, so its other properties are kept, and
        // the result is set through the factory as a shared style.
        DOM::SharedStylePtr<DOM::CellStyle> style = cell.getSharedStyle();
        DOM::SetToSharedStyleDetails::setToSharedStyleVariadicImpl(
            factory, style, DOM::withCellFormat(cell.getStyle().getCellProps(), *format));
        cell.setSharedStyle(std::move(style));
    }
    appendBlock(cell, info.takeBlock());
}
} // namespace

std::unique_ptr<DOM::Table> makeTableFromPlainText(std::string const& text, PasteTableBlocksPolicy const& policy,
                                                   DOM::SharedObjectFactory const& factory,
                                                   Content::TablePtrToFormulaDatasetMap& detectedFormulas)
{
    // Repaired before the scan because the iterators decode as they go. They point into this copy,
    // so it has to live as long as the loop.
    std::string const decodable = replaceInvalidUTF8(text);
    auto table = std::make_unique<DOM::Table>(1, 1);
    unsigned long row = 0;
    unsigned long column = 0;
    UTF8It position = makeUTF8It(decodable, 0);
    UTF8It const end = makeUTF8It(decodable, decodable.size());
    while (position != end)
    {
        UTF8It const fieldBegin = position;
        while (position != end && !isEOL(*position) && *position != U'\t')
            ++position;
        // The table grows only when a field is reached, not when a separator is read. For "a\tb\n"
        // the last separator sets row to 1, but the loop ends there and the table stays at 1 row
        // and 2 columns.
        if (row >= table->getLiveRowsCount().get() || column >= table->getLiveColsCount().get())
            table->ensureSize(row + 1, column + 1);
        if (position != fieldBegin)
            pasteField(*table, row, column, std::string(fieldBegin.base(), position.base()), policy, factory,
                       detectedFormulas);
        if (position == end)
            break;
        char32_t const separator = *position++;
        if (separator == U'\t')
            ++column;
        else
        {
            // Any separator but a tab ends the line. A "\n" right after "\r" is skipped as part of
            // the same ending; otherwise "a\r\nb" would put b in the third row, below an empty
            // one.
            ++row;
            column = 0;
            if (separator == U'\r' && position != end && *position == U'\n')
                ++position;
        }
    }
    return table;
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
