/*
 * Turns clipboard content into PasteData for a paste over a range of table cells. The first
 * preparePastingInTableRange picks a source, the second takes ready content, and both end in
 * preparePastingInTableRangeWithCustomStyleHelper. That method cleans and styles the blocks,
 * measures how many rows and columns they need, finds the destination cells and packs both into a
 * PasteDataImpl. No operation is made here, and the document is only read. A null result means
 * there is nothing to paste.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteManager.h"

#include "Adapter/Public/Adp_TableCellIteratorImpl.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardListTagsGenerator.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteData.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPlainTextTable.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardTableStyleHelper.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "Controller/Ctrl_Utils.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "RTE/Public/RTE_CharIterator.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/stream.hpp>

#include <algorithm>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// Copies the lists out of their identifier-keyed container into a sequence, the form that the tags
// generator and the style helper take.
Content::Lists listsOf(DOM::UUIDContainer<DOM::NumberedList> const& lists)
{
    Content::Lists result;
    result.reserve(lists.size());
    for (auto const& entry : lists)
        result.push_back(entry.second);
    return result;
}

// Looks only at the blocks given, not inside them, which is enough to tell whether a cell's text
// has to be flattened and rebuilt.
bool holdsTable(DOM::BlockVector const& blocks)
{
    return std::any_of(blocks.begin(), blocks.end(),
                       [](std::unique_ptr<DOM::Block> const& block) { return cast<DOM::Table>(block.get()); });
}

// New rows and columns hold no cell objects, and an iterator at such a
// position stops on the table's cells; the user selected a cell all the same.
bool isLiveCellWithoutObject(DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter,
                             DOM::NativeNodeAddress const& cells, std::size_t tableLevel, NodeIterator const& topLeft,
                             TableRange const& range)
{
    // An iterator on a leaf has found a cell object, so the special case does not apply. Otherwise
    // it must have stopped exactly on the address of the table's cells; a stop anywhere else means
    // the position was not resolved for some other reason.
    if (topLeft.isLeafInTable() || cells.isEmpty() || !(topLeft.getAddress() == cells))
        return false;
    auto const* last = cells.getItemFromEndAs<DOM::NativeFixedNodeAddress>(0);
    if (last == nullptr || last->getNodeType() != DOM::NativeDOMNodeType::CellCollection)
        return false;
    // The live counts bound the check, so a range that begins past the last live row or column is
    // not taken for an empty cell.
    DOM::Table const* table = getTable(adapter, cells, tableLevel);
    return table != nullptr && range.getBeginRow() < table->getLiveRowsCount().get() &&
           range.getBeginColumn() < table->getLiveColsCount().get();
}

// Rows and columns of pasted content, and the blocks on their way to cells.
struct Measured
{
    // Blocks are stacked downwards: rows add up and columns take the widest block. A paragraph
    // followed by a table of 2 rows and 3 columns gives 1 + 2 = 3 rows and max(1, 3) = 3 columns.
    std::size_t rows = 0;
    std::size_t columns = 0;
    std::vector<PasteBlockInfo> blockInfos;
};
} // namespace

// Tries the sources in a fixed order: internal data, HTML, a picture, plain text. Only internal
// data falls through when it gives no result, whether its string is empty, cannot be read or
// prepares to null. Once HTML or picture content has been made, its result is final, even a null
// one.
std::unique_ptr<PasteData> PasteManager::preparePastingInTableRange(RTE::CharIterator const& position,
                                                                    std::size_t tableLevel, TableRange const& range,
                                                                    MIMEData& mimeData, PastePolicy policy)
{
    if (mimeData.hasInternalData())
    {
        std::string const text = mimeData.takeInternalData();
        if (!text.empty())
            if (boost::optional<Content> content = Content::fromString(text))
                if (auto prepared =
                        preparePastingInTableRange(position, tableLevel, range, std::move(*content), mimeData, policy))
                    return prepared;
    }
    TableStyleHelper const& richText = TableStyleHelper::getRichTextHelper();
    if (boost::optional<Content> content = makePastingContentFromHTML(mimeData))
        return preparePastingInTableRangeWithCustomStyleHelper(position, tableLevel, range, std::move(*content),
                                                               mimeData, {},
                                                               getPasteTableBlocksPolicyForHTMLContent(policy),
                                                               richText);
    if (boost::optional<Content> content = makePastingContentFromPictureData(mimeData))
        return preparePastingInTableRangeWithCustomStyleHelper(position, tableLevel, range, std::move(*content),
                                                               mimeData, {}, getPasteTableBlocksPolicy(policy),
                                                               richText);
    if (!mimeData.hasPlainText())
        return nullptr;
    std::string const text = mimeData.takePlainText();
    if (text.empty())
        return nullptr;
    // The whole text becomes one table, so its lines and tab-separated fields are measured below
    // like the rows and columns of any other table. Formulas found on the way are keyed by that
    // table's address, which stays the same when the owning pointer moves into Content.
    PasteTableBlocksPolicy const& plainPolicy = getPasteTableBlocksPolicy(policy);
    Content::TablePtrToFormulaDatasetMap detectedFormulas;
    Content::Blocks blocks;
    blocks.push_back(
        makeTableFromPlainText(text, plainPolicy, getAdapter().getSharedObjectFactory(), detectedFormulas));
    return preparePastingInTableRangeWithCustomStyleHelper(position, tableLevel, range, Content(std::move(blocks)),
                                                           mimeData, std::move(detectedFormulas), plainPolicy,
                                                           TableStyleHelper::getPlainTextHelper());
}

// For content that is already built: it is treated as rich text, with the table policy chosen from
// the paste policy and no formulas detected beforehand.
std::unique_ptr<PasteData> PasteManager::preparePastingInTableRange(RTE::CharIterator const& position,
                                                                    std::size_t tableLevel, TableRange const& range,
                                                                    Content content, MIMEData& mimeData,
                                                                    PastePolicy policy)
{
    return preparePastingInTableRangeWithCustomStyleHelper(position, tableLevel, range, std::move(content), mimeData,
                                                           {}, getPasteTableBlocksPolicy(policy),
                                                           TableStyleHelper::getRichTextHelper());
}

// Works on its own copy of the content and empties it step by step: blocks first, then frames,
// notes, used lists and verbatim parts. The steps depend on this order, since after the measuring
// loop the blocks that were accepted are null in the content.
std::unique_ptr<PasteData> PasteManager::preparePastingInTableRangeWithCustomStyleHelper(
    RTE::CharIterator const& position, std::size_t tableLevel, TableRange const& range, Content content,
    MIMEData& mimeData, Content::TablePtrToFormulaDatasetMap detectedFormulas, PasteTableBlocksPolicy const& policy,
    TableStyleHelper const& styleHelper)
{
    DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter = getAdapter();
    DOM::SharedObjectFactory const& factory = adapter.getSharedObjectFactory();
    DOM::Document const& document = getDocument(adapter);
    Content::Lists const documentLists = listsOf(document.getNumberedLists());

    // A host's content may hold null entries, which nothing further on
    // expects. A table off the document has nothing to do with removed lines:
    // one read back from a string is measured and placed by what it shows.
    Content::Blocks& blocks = content.getBlocks();
    blocks.erase(std::remove(blocks.begin(), blocks.end(), nullptr), blocks.end());
    for (std::unique_ptr<DOM::Block> const& block : blocks)
        if (auto* table = cast<DOM::Table>(block.get()))
            table->dropRowAndColumnTombstones();

    // The generator is used twice: while the blocks are regenerated here, and at the end, when it
    // tells which lists the final blocks use.
    ListTagsGenerator listTagsGenerator(documentLists, content.getLists());
    SizeOpt const maxPictureSize = _context.get().getPageInfoProvider().getMaxPictureSize(RTE::CharRange(position));
    // The null stands for the numbering of a paragraph to continue. A text paste passes the one at
    // its beginning, but content placed in cells continues no list.
    clearAndRegenerateContentBlocks(content, mimeData, policy, listTagsGenerator, maxPictureSize, nullptr);
    // Has to run before the loop below, which moves the blocks out of the content and resolves
    // cell styles against the content's styles. For plain text this call does nothing.
    styleHelper.applySavedParentStyles(content, documentLists, document.getStyles(), factory);

    Measured measured;
    for (std::unique_ptr<DOM::Block>& block : content.getBlocks())
    {
        // A paragraph or a field takes a row of its own, one column wide. The policy may read its
        // text as a formula or a value, and the outcome travels with the block in its
        // PasteBlockInfo.
        if (cast<DOM::Paragraph>(block.get()) != nullptr || cast<DOM::FieldBlock>(block.get()) != nullptr)
        {
            ++measured.rows;
            measured.columns = std::max<std::size_t>(measured.columns, 1);
            measured.blockInfos.push_back(policy.makeBlockInfoAndTryRecognizeFormulaOrValue(std::move(block)));
            continue;
        }
        auto* table = cast<DOM::Table>(block.get());
        // Section tags and shapes have no place in cells.
        if (table == nullptr || table->getAllRowsCount().get() == 0 || table->getAllColsCount().get() == 0)
            continue;
        using CellIt = Adapter::TableCellIteratorImpl<false>;
        CellIt const end(*table, true);
        // Positions without a cell object are visited too. If the style helper finds a look there,
        // it creates the cell to carry it, and the iterator is then built anew at the same row and
        // column because the table has changed under it. With the plain text helper such positions
        // stay empty.
        for (CellIt it(*table); it != end; ++it)
        {
            unsigned long const row = it.getRowIndex().get();
            unsigned long const column = it.getColIndex().get();
            if (DOM::Cell* cell = *it)
            {
                DOM::BlockVector& cellBlocks = cell->getTextWithTombstones().getBlocks();
                // Where tables may not nest, a table inside a cell gives way to its cells' blocks.
                // The cell's text is then made anew from the flattened blocks, so that it counts
                // the elements it now holds. Cells without an inner table skip this work.
                if (!can(ModifyingCapabilities::NestedTables) && holdsTable(cellBlocks))
                {
                    DOM::BlockVector blocks = std::move(cellBlocks);
                    flattenTables(blocks, nullptr, nullptr);
                    cell->setTextWithTombstones(DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks)));
                }
                policy.tryRecognizeFormulaOrValue(*table, *cell, CellIndex(row, column), detectedFormulas);
                styleHelper.resolveSourceCellStyle(*table, row, column, content.getStyles(), factory);
            }
            else if (styleHelper.resolveSourceCellStyle(*table, row, column, content.getStyles(), factory))
                it = CellIt(*table, row, column);
        }
        measured.rows += table->getAllRowsCount().get();
        measured.columns = std::max<std::size_t>(measured.columns, table->getAllColsCount().get());
        // Only ownership moves here. The table keeps its address, so the formulas queued under it
        // still find it.
        measured.blockInfos.emplace_back(std::move(block));
    }
    // Frames or notes alone are enough to go on. The source then measures 0 by 0, which fits any
    // destination.
    if (measured.blockInfos.empty() && content.getFrames().empty() && content.getNotes().empty())
        return nullptr;

    // Both corners are built from the address of the cell collection at the given table level. The
    // end of the range is exclusive, hence the - 1, so the range must hold at least one row and
    // one column.
    DOM::NativeNodeAddress const base = getAddress(position, DOM::NativeDOMNodeType::CellCollection, tableLevel, true);
    DOM::NativeNodeAddress topLeftCellAddr = base;
    topLeftCellAddr.appendItems(NodeAddressing::AddressInTable(range.getBeginRow(), range.getBeginColumn()));
    DOM::NativeNodeAddress bottomRightCellAddr = base;
    bottomRightCellAddr.appendItems(NodeAddressing::AddressInTable(range.getEndRow() - 1, range.getEndColumn() - 1));

    NodeIterator const topLeftNodeIt(adapter, topLeftCellAddr);
    bool const withoutCellObject = isLiveCellWithoutObject(adapter, base, tableLevel, topLeftNodeIt, range);
    // Apart from a live cell that has no object yet, the top left address must lead to a real
    // cell, as its row and column are read from the iterator next.
    if (!withoutCellObject)
        VORN_ASSERT(topLeftNodeIt.isLeafInTable());
    std::pair<unsigned long, unsigned long> const topLeft =
        withoutCellObject ? std::make_pair(range.getBeginRow(), range.getBeginColumn()) : topLeftNodeIt.getLeafIndices();
    VORN_ASSERT(bottomRightCellAddr.getItemsCount() > 0);
    NodeAddressing::AddressInTable const& bottomRight =
        derefPtr(bottomRightCellAddr.getItemFromEndAs<NodeAddressing::AddressInTable>(0));
    // Both corners are inclusive by now, hence the + 1. For a range with rows 2 up to but not
    // including 5, the last row is 4 and the count is 4 - 2 + 1 = 3.
    RowsCount const destRows(bottomRight.getRow().get() - topLeft.first + 1);
    ColumnsCount const destColumns(bottomRight.getColumn().get() - topLeft.second + 1);
    RowsCount const sourceRows(measured.rows);
    ColumnsCount const sourceColumns(measured.columns);
    // One dimension is enough: a source of 3 rows and 2 columns does not fit 2 rows and 4 columns,
    // since 3 > 2. The flag is only passed on with both sizes; nothing is cut or grown here.
    bool const tooSmall = sourceColumns.get() > destColumns.get() || sourceRows.get() > destRows.get();

    Content::Frames frames = content.takeFrames();
    Content::Notes notes = content.takeNotes();
    // Reads the block infos, so it must come before they are moved into the paste data below.
    ListTagsGenerator::UsedListsInfo usedLists = listTagsGenerator.takeUsedListsInfo(measured.blockInfos);
    Content::VerbatimMap verbatim = content.takeVerbatimContent();
    return std::make_unique<PasteDataImpl>(PasteDataImpl::Data(
        std::move(measured.blockInfos), std::move(frames), std::move(notes), std::move(usedLists),
        std::move(verbatim), std::move(detectedFormulas),
        PasteDestination(_context.get().getActionTranslator(), topLeftCellAddr), destRows, destColumns,
        sourceRows, sourceColumns, tooSmall, styleHelper, policy));
}

bool PasteManager::isContentWithValidVersion(boost::string_ref text) const
{
    // The stream reads the caller's characters in place without copying them, so the text has to
    // stay alive until the check returns.
    boost::iostreams::stream<boost::iostreams::array_source> stream(text.data(), text.size());
    return Content::checkVersion(stream);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
