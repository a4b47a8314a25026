/*
 * Copies or cuts a selection and packs it as clipboard data, whether the selection is running text
 * and blocks, frames on a worksheet or a rectangle of table cells. Text and tables take the same
 * path: a collector visits the source while its blocks are duplicated, makeContent drains the
 * collector into a Content, and the media IDs are moved out last. The local helpers turn addresses
 * into index bounds and tables, and carry border lines over to the copy's edge cells. Both cuts
 * copy first, gather removal operations and run them only after the copy is complete, since the
 * copy reads the live document.
 */
#include "Controller/Clipboard/Copy/Ctrl_ClipboardCopyManager.h"

#include "Adapter/Public/Adp_CellBordersResolver.h"
#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Adapter/Public/Adp_FormatHandler.h"
#include "Adapter/Public/Adp_OuterProps.h"
#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Adapter/Public/Adp_ReverseMerger.h"
#include "Adapter/Public/Adp_TableCellIteratorImpl.h"
#include "Controller/Clipboard/Ctrl_ClipboardContext.h"
#include "Controller/Clipboard/Ctrl_MIMEDataImpl.h"
#include "Controller/Clipboard/Copy/Ctrl_MediaDataCollector.h"
#include "Controller/Clipboard/Copy/Ctrl_PartialCopy.h"
#include "Controller/Clipboard/Copy/Ctrl_ClipboardVerbatimBlocksCollector.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Ctrl_ModifyingCapabilities.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_GraphicalObject.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOM/Public/DOM_TableLogicalIt.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/NodeAddressing/AddressItems.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/variant/get.hpp>

#include <cstddef>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
using NativeTableAdapter =
    DOMCollaboration::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;

// Where a copy starts and stops: blocks [firstBlock, endBlock), in the first
// block from (firstRun, firstByte) on, in the last one up to (endRun,
// endByte), both ends exclusive; EndOfAll for up to the end.
struct Bounds
{
    std::size_t firstBlock;
    std::size_t endBlock;
    std::size_t firstRun;
    // Counts the run that endByte cuts, so when the end names a byte this is one past the run
    // holding it.
    std::size_t endRun;
    std::size_t firstByte;
    std::size_t endByte;
};

// None when an end names no block of the list (a table position without a
// cell object).
boost::optional<Bounds> boundsOf(DOM::NativeNodeAddress const& begin, DOM::NativeNodeAddress const& end)
{
    // The block index is the one part both ends must have; run and byte indexes may be missing
    // from either.
    boost::optional<std::uint64_t> const firstBlock = getParaIndexOpt(begin);
    boost::optional<std::uint64_t> const endBlock = getParaIndexOpt(end);
    if (!firstBlock || !endBlock)
        return boost::none;
    Bounds bounds{};
    bounds.firstBlock = *firstBlock;
    boost::optional<std::uint64_t> const endRun = getRunIndexOpt(end);
    boost::optional<std::uint64_t> const endByte = getByteIndexOpt(end);
    // An end that names a run lies inside its block, so that block has to be counted in; an end
    // that names only a block stands before it. An end at block 4, run 0, byte 5 gives endBlock 5,
    // endRun 1 and endByte 5, while an end at block 4 alone gives endBlock 4 and leaves block 3,
    // then the last one, uncut.
    bounds.endBlock = *endBlock + (endRun ? 1U : 0U);
    bounds.firstRun = getRunIndexOpt(begin).value_or(0);
    // A byte end lies inside its run, so the exclusive run bound moves one past that run. This
    // counts on a byte index coming with a run index.
    if (endByte)
        bounds.endRun = derefOpt(endRun) + 1U;
    else
        bounds.endRun = endRun ? *endRun : EndOfAll;
    // A begin without a run or byte index starts at 0, which takes its first block or run from the
    // beginning.
    bounds.firstByte = getByteIndexOpt(begin).value_or(0);
    bounds.endByte = endByte ? *endByte : EndOfAll;
    return bounds;
}

// The fallback is static so that the returned reference stays valid after the call; callers keep
// using it for the whole copy.
DOM::Styles const& stylesOf(DOM::Document const* document)
{
    static DOM::Styles const none;
    return document != nullptr ? document->getStyles() : none;
}

// A host that lends no format handler still copies: value cells show their
// value and formulas no result.
Adapter::FormatHandler const& formatHandlerOf(Adapter::EditorIteratorFactory const& factory)
{
    // Static, because the reference is handed on to a collector that works after this function has
    // returned.
    static Adapter::FormatHandler const plain;
    Adapter::FormatHandler const* handler = factory.getFormatHandler();
    return handler != nullptr ? *handler : plain;
}

struct OuterProps
{
    // Either pointer may be null on its own; the outer look is skipped only when both are.
    std::shared_ptr<DOM::ParaProps const> paraProps;
    std::shared_ptr<DOM::RunProps const> runProps;
};

// Inside a cell, the table and the cell give the text its surroundings'
// look; elsewhere the document adapter says what its surroundings give.
OuterProps outerPropsAt(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, NodeIterator const& begin,
                        DOM::Styles const& styles, DOM::TrackChangesViewMode viewMode)
{
    // These values stand when the range lies outside cells, and also when the loop below finds no
    // cell at the wanted level.
    OuterProps outer{adapter.getOuterParaProps(), adapter.getOuterRunProps()};
    auto const& adapters = begin.getAdapters();
    // The level says how many cells deep the position is. With level 2, the first cell adapter
    // raises cells to 1 and is passed over, and the second one, the inner cell, supplies the
    // props.
    std::size_t const level = getParaLevel(begin.getAddress());
    if (adapters.empty() || level == 0)
        return outer;
    std::size_t cells = 0;
    for (std::size_t adapterIndex = 0; adapterIndex < adapters.size(); ++adapterIndex)
    {
        // The order of the two tests matters: cells is raised only for cell adapters, so the other
        // adapters on the path are skipped without being counted.
        if (cast<NativeCellAdapter>(adapters[adapterIndex].get()) == nullptr || ++cells < level)
            continue;
        // A cell's adapter directly follows that of its cell collection, which is why the table is
        // looked up one step back.
        VORN_ASSERT(adapterIndex > 0);
        auto const* collection = cast<NativeCellCollectionAdapter>(adapters[adapterIndex - 1].get());
        if (collection == nullptr)
            throw std::bad_cast();
        // Adapters and address items run in parallel, so the cell adapter's index also finds the
        // address item with its row and column.
        auto const* addrInTable = begin.getAddress().getItemAs<NodeAddressing::AddressInTable>(adapterIndex);
        VORN_ASSERT(addrInTable);
        DOM::TableLogicalIterator const cell = DOM::getTableLogicalIt(
            collection->getTable(), addrInTable->getRow().get(), addrInTable->getColumn().get());
        // Both props from the document adapter are replaced here, not merged with what the cell
        // gives.
        outer.runProps =
            Adapter::overrideWithRunPropsFromTableAndCell(styles, nullptr, cell.getCellInfo(), viewMode);
        outer.paraProps = Adapter::overrideWithParaPropsFromTableAndCell(styles, nullptr, cell, viewMode);
        break;
    }
    return outer;
}

// The cell collection of the table of the given level at the position, and
// that table.
struct TableAt
{
    DOM::NativeNodeAddress cells;
    DOM::Table& table;
};

// Cuts the position's address right after the cell collection of the wanted level, then reaches
// the table through an adapter made for that shortened address. There is no result for a position
// outside such a table, so callers must pass one that lies in a table of this level.
TableAt tableAt(DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter, RTE::CharIterator const& position,
                unsigned long level)
{
    DOM::NativeNodeAddress cells = derefOpt(DOM::NodeAddressUtils::getCutAfterCollection(
        derefOpt(getVirtualCharAddress(position)), DOM::NativeDOMNodeType::CellCollection, std::size_t{level}));
    DOM::Table& table =
        DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeCellCollectionAdapter>(adapter, cells)
            .getTable();
    // The table is held by reference, so the result must not be used once the table is gone. A cut
    // therefore does all its reading of it before its operations run.
    return TableAt{std::move(cells), table};
}

// The source cells beyond one edge of a copied range and where their lines
// land in the copy.
struct Edge
{
    // The direction in which the resolver looks for a neighbour, seen from the source cell at the
    // edge.
    Adapter::CellBorderPosition side;
    // Along a row (top, bottom) or down a column (left, right).
    bool alongRow;
    // The source line beyond the range, and the copy's line taking its lines.
    unsigned long sourceLine;
    // The source line is the outermost line of the range itself, from which the resolver looks
    // across the edge; the target is the same line counted from the start of the copy. For rows 3
    // to 6, end exclusive, the top edge reads row 3 and writes row 0, and the bottom edge reads
    // row 5 and writes row 2.
    unsigned long targetLine;
    void (DOM::BordersProps::*set)(DOM::BordersProps::Line);
};

// Gives one side of a copied cell a new line and leaves the rest of its look as it was. Props and
// borders are shared as const objects, so each is copied, changed and wrapped anew, from the
// border outwards to the style.
void setCellBorder(DOM::Table& copied, Adapter::MergedAreas const& copiedAreas, unsigned long row,
                   unsigned long column, Edge const& edge, std::shared_ptr<DOM::LineProps const> line,
                   DOM::Styles const& styles, DOM::SharedObjectFactory const& factory)
{
    // A position covered by a merged cell is led to that cell's root, so the line lands on the
    // cell that is really there.
    Adapter::TableCellIteratorImpl<false> const target(copied, row, column, copiedAreas);
    unsigned long const targetRow = target.getRowIndex().get();
    unsigned long const targetColumn = target.getColIndex().get();
    // An edge position may hold no cell in the copy; one is created so that the line has somewhere
    // to go.
    DOM::Cell& cell = derefPtr(copied.getOrCreateCell(targetRow, targetColumn).first);
    // Style resolution reads no pivot root.
    DOM::CellStyle style =
        Adapter::getResolvedCellStyle(DOM::CellInfo(copied, targetRow, targetColumn, &cell, boost::none), styles);
    // Starting from the resolved props keeps the other three sides, including a line that an
    // earlier edge set on the same corner cell. Empty props serve where the style has none.
    DOM::CellProps props = style.getCellProps() ? *style.getCellProps() : DOM::CellProps();
    DOM::BordersProps borders = props.getBorders() ? *props.getBorders() : DOM::BordersProps();
    (borders.*edge.set)(std::move(line));
    props.setBorders(std::make_shared<DOM::BordersProps const>(std::move(borders)));
    style.setCellProps(std::make_shared<DOM::CellProps const>(std::move(props)));
    // Works on a local pointer to the shared style and then stores it back in the cell, so that
    // other holders of the old style are not changed through it.
    DOM::SharedStylePtr<DOM::CellStyle> shared = cell.getSharedStyle();
    DOM::setStyleTo(factory, shared, style);
    cell.setSharedStyle(std::move(shared));
}

// Whether the cut of a cell must not happen: it holds an array formula or a
// part of one, or lies in a pivot table. The table's pivot areas are found
// once per cut, as finding them walks the whole table.
bool blocksCut(std::vector<DOM::TableCellInfoDetails::PivotArea> const& pivots, unsigned long row,
               unsigned long column, DOM::Cell const& cell)
{
    // The cell itself is asked first; the pivot areas are searched only for a cell that has no tie
    // to an array formula.
    return cell.containsArrayFormula() || cell.getArrayFormulaShift() != nullptr ||
           DOM::TableCellInfoDetails::findPivotRoot(pivots, row, column);
}
} // namespace

// Only a reference is kept, so the context has to outlive the manager.
CopyManager::CopyManager(Context& context)
    : _context(context)
{
}

std::unique_ptr<MIMEData> CopyManager::copy(RTE::CharRange const& range) const
{
    if (range.isEmpty())
        return nullptr;
    // One collector serves the whole call, so the IDs set on the data at the end belong to the
    // same media that the content was built with.
    MediaDataCollector mediaCollector(_context.getMediaStorage());
    DOM::NativeNodeAddress const begin = getAddress(range.getBegin());
    // A frame index in the begin address alone decides the path, so a range that begins on a frame
    // must also end at a frame address.
    if (getFrameIndex(begin))
        return copyFramesFromTable(begin, getAddress(range.getEnd()), mediaCollector);
    boost::optional<Content> content = getContent(range, mediaCollector);
    if (!content)
        return nullptr;
    auto data = std::make_unique<MIMEDataImpl>(_context.getMediaStorage());
    data->setInternalData(std::move(*content));
    // Taken only now, because the collector has been filled while getContent walked the blocks.
    data->setMediaIDs(mediaCollector.takeMediaIDs());
    return data;
}

boost::optional<Content> CopyManager::getContent(RTE::CharRange const& range) const
{
    // The media IDs go away with this local collector; a caller that needs them passes its own to
    // the other overload.
    MediaDataCollector mediaCollector(_context.getMediaStorage());
    return getContent(range, mediaCollector);
}

boost::optional<Content> CopyManager::getContent(RTE::CharRange const& range,
                                                 MediaDataCollector& mediaCollector) const
{
    if (range.isEmpty())
        return boost::none;
    DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter = _context.getAdapter();
    // Brings both ends to one nesting level, as when a range starts in a cell and ends in the text
    // after the table. The ends of the adjusted range, not those of the given one, are used from
    // here on.
    boost::optional<NodeIteratorRange> const adjustedRange =
        getSameLevelRange(NodeIteratorRange(adapter, range.getBegin(), range.getEnd()));
    if (!adjustedRange)
        return boost::none;
    // A user's range whose ends the walk leaves in different lists (one in
    // a table position without a cell object) copies nothing.
    boost::optional<ReadonlyVector<DOM::BlockVector>> const blocks = adjustedRange->begin.getLastBlocks();
    // The block indexes computed next only make sense within a single list, so both ends must name
    // the same one.
    if (!blocks || blocks != adjustedRange->end.getLastBlocks())
        return boost::none;
    boost::optional<Bounds> const found = boundsOf(adjustedRange->begin.getAddress(), adjustedRange->end.getAddress());
    if (!found)
        return boost::none;
    Bounds const& bounds = *found;

    DOM::Document const* document = _context.getDocument();
    DOM::Styles const& styles = stylesOf(document);
    // Taken at the adjusted begin, since the copied blocks come from that list and lose the
    // surroundings of that list.
    OuterProps const outer =
        outerPropsAt(adapter, adjustedRange->begin, styles, _context.getIteratorFactory().getTrackChangesViewMode());
    DOM::SharedObjectFactory const& factory = adapter.getSharedObjectFactory();

    // Notes are looked up only when there is a document to own them; the collector is told so by a
    // null pointer.
    VerbatimBlocksCollector collector(factory, formatHandlerOf(_context.getIteratorFactory()),
                                      _context.getFormulaEngine(), mediaCollector,
                                      document != nullptr ? &document->getNotes() : nullptr);
    DOM::Paragraph const* endParagraph = adjustedRange->end.getParagraph();
    // True when the end falls within the last paragraph, or right after its last run, so that its
    // text can run on into what follows on paste. With 3 runs, an end inside run 2 gives endRun 3
    // and joins; an end that names no run gives EndOfAll, which stands for the whole paragraph and
    // does not.
    bool const join = endParagraph != nullptr && bounds.endRun <= endParagraph->getRuns().size();

    // Called for the cells of tables inside the range. A position with neither a cell nor a pivot
    // root has nothing to show and gives no blocks, while a pivot position without a cell still
    // goes to the collector.
    auto cellBlocks = [&collector](DOM::CellInfo const& info, RowIndex row, ColumnIndex column) {
        if (info.getCell() == nullptr && !info.getPivotRoot())
            return BlockPtrVector();
        return collector.collectBlocks(info, row, column);
    };
    BlockPtrVector copied = partiallyCopy(*blocks, bounds.firstBlock, bounds.endBlock, bounds.firstRun, bounds.endRun,
                                          bounds.firstByte, bounds.endByte, collector,
                                          makeCallableRef<BlockPtrVector(DOM::CellInfo const&, RowIndex, ColumnIndex)>(
                                              cellBlocks),
                                          factory);
    Adapter::ReverseMerger<DOM::Styles> const merger(styles, factory);
    // Has to come after the copy, as it changes the blocks in place; the source paragraphs keep
    // their own props.
    applyOuterParaAndRunPropsToCellBlocks(copied, outer.paraProps, outer.runProps, merger);
    return makeContent(std::move(copied), collector, join);
}

// Drains the collector into a Content, so it is called once per collector and only after the last
// block was collected. Each part is taken in a statement of its own, which fixes the order; the
// order in which constructor arguments are evaluated is not fixed by the language.
Content CopyManager::makeContent(std::vector<std::unique_ptr<DOM::Block>> blocks, VerbatimBlocksCollector& collector,
                                 bool joinLastParaOnPaste) const
{
    DOM::Document const* document = _context.getDocument();
    Content::FieldValues fieldValues = collector.takeFieldValues();
    // Stands in for the document's lists when there is no document, so the collector can be asked
    // in the same way.
    static DOM::UUIDContainer<DOM::NumberedList> const noLists;
    Content::Lists lists = collector.takeUsedNumberedLists(document != nullptr ? document->getNumberedLists() : noLists);
    Content::MediaDataMap media = collector.takeMediaDataMap();
    Content::VerbatimMap verbatim = collector.takeFormattedCellsContent();
    DOM::Styles const& styles = stylesOf(document);
    UUID const& session = _context.getEditingSessionID();
    Content::Notes notes = collector.takeNotes();
    return Content(std::move(blocks), std::move(notes), session, styles, std::move(verbatim), std::move(media),
                   std::move(lists), std::move(fieldValues), joinLastParaOnPaste);
}

void CopyManager::applyOuterParaAndRunPropsToCellBlocks(std::vector<std::unique_ptr<DOM::Block>>& blocks,
                                                        std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                                        std::shared_ptr<DOM::RunProps const> const& runProps,
                                                        Adapter::ReverseMerger<DOM::Styles> const& merger) const
{
    if (!paraProps && !runProps)
        return;
    // The blocks are changed where they stand; the vector keeps its length and order, and none of
    // its pointers may be null.
    for (auto& block : blocks)
        applyOuterParaAndRunPropsToCellBlock(derefPtr(block), paraProps, runProps, merger);
}

std::unique_ptr<MIMEData> CopyManager::copyFramesFromTable(DOM::NativeNodeAddress const& addressToBeginFrame,
                                                           DOM::NativeNodeAddress const& addressToEndFrame,
                                                           MediaDataCollector& mediaCollector) const
{
    VORN_ASSERT(addressToBeginFrame.getItemsCount() > 2);
    // Dropping the last two items, which name the frame, leaves the table. For [F4, L(w), F9,
    // L(i)] that is [F4, L(w)]. The end address is read for its frame index only, so both
    // addresses must belong to the same sheet.
    DOM::NativeNodeAddress const tableAddress = addressToBeginFrame.getTrimmedAtEnd(2);
    DOM::Table const& table =
        DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeTableAdapter>(_context.getAdapter(),
                                                                                     tableAddress)
            .getTable();
    std::size_t const beginFrameIndex = derefOpt(getFrameIndex(addressToBeginFrame));
    std::size_t const endFrameIndex = derefOpt(getFrameIndex(addressToEndFrame));
    // Both indexes count live frames. The end is exclusive and may equal the number of frames;
    // begin 2 and end 5 copy frames 2, 3 and 4.
    auto const& sourceFrames = table.getLiveFrames();
    VORN_ASSERT(beginFrameIndex < sourceFrames.size() && endFrameIndex <= sourceFrames.size() &&
                beginFrameIndex < endFrameIndex);
    Content::Frames frames;
    frames.reserve(endFrameIndex - beginFrameIndex);
    for (std::size_t index = beginFrameIndex; index < endFrameIndex; ++index)
    {
        auto frame = std::make_unique<DOM::Frame>(derefPtr(sourceFrames[index]));
        // The picture is found on the copy, but its data goes to the same collector that fills the
        // media map and the IDs below.
        if (auto const* picture = cast<DOM::Picture>(frame->getGraphicalObject()))
            mediaCollector.collectID(derefPtr(picture->getPictureData()));
        frames.push_back(std::move(frame));
    }
    Content content(std::move(frames), _context.getEditingSessionID());
    // This Content is built from frames and a session ID alone, so its media map has to be filled
    // in separately. The IDs are taken after it, from the same collector.
    content.getMediaDataMap() = mediaCollector.takeMediaDataMap();
    auto data = std::make_unique<MIMEDataImpl>(_context.getMediaStorage());
    data->setInternalData(std::move(content));
    data->setMediaIDs(mediaCollector.takeMediaIDs());
    return data;
}

std::unique_ptr<MIMEData> CopyManager::cut(RTE::CharRange const& range, SelectionCallback const& onSelection)
{
    // The copy must be complete before any removal is prepared. A null result ends the cut here
    // with the document unchanged.
    std::unique_ptr<MIMEData> result = copy(range);
    if (!result)
        return result;
    ActionTranslator& translator = _context.getActionTranslator();
    OperationsWithSelectionRange ops;
    DOM::NativeNodeAddress const begin = getAddress(range.getBegin());
    if (boost::optional<std::uint64_t> const first = getFrameIndex(begin))
    {
        // The operation wants a count, not an end: frames 2 to 5, end exclusive, are removed as 3
        // frames starting at the begin address.
        std::size_t const end = derefOpt(getFrameIndex(getAddress(range.getEnd())));
        translator.addRemoveFramesOpGenerators(begin, end - *first, ops);
    }
    else
        translator.addReplaceTextOpGenerators(range, std::string(), nullptr, ops);
    // Everything gathered goes to the handler in one call, which makes the removal one step
    // together with its selection.
    executeOperationsAndSetSelection(_context.getOperationsHandler(), ops, onSelection);
    return result;
}
Content CopyManager::copyTableRangeWithCustomProcessingOfEachCell(RTE::CharIterator const& position,
                                                                  unsigned long level, TableRange const& range,
                                                                  MediaDataCollector& mediaCollector,
                                                                  CellCallback const& onCell) const
{
    DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter = _context.getAdapter();
    TableAt const source = tableAt(adapter, position, level);
    DOM::Document const* document = _context.getDocument();
    VerbatimBlocksCollector collector(adapter.getSharedObjectFactory(), _context.getFormatHandler(),
                                      _context.getFormulaEngine(), mediaCollector,
                                      document != nullptr ? &document->getNotes() : nullptr);
    // The callback runs before the cell is copied, and also for positions without a cell. It must
    // not change the table, which is still being read; cutTableRange only gathers operations in
    // it.
    auto cellBlocks = [&collector, &onCell](DOM::CellInfo const& info, RowIndex row, ColumnIndex column) {
        onCell(info.getTable(), RowIndex(info.getRowIndex()), ColumnIndex(info.getColIndex()), info.getCell());
        if (info.getCell() == nullptr && !info.getPivotRoot())
            return BlockPtrVector();
        return collector.collectBlocks(info, row, column);
    };
    auto copied = std::make_unique<DOM::Table>(
        partiallyCopy(source.table, RowIndex(range.getBeginRow()), ColumnIndex(range.getBeginColumn()),
                      RowIndex(range.getEndRow()), ColumnIndex(range.getEndColumn()),
                      makeCallableRef<BlockPtrVector(DOM::CellInfo const&, RowIndex, ColumnIndex)>(cellBlocks)));
    // Has to follow the copy, as it writes into the new table while reading neighbours that only
    // the source still has.
    updateCopiedTableBorders(*copied, source.table, range);
    BlockPtrVector blocks;
    blocks.push_back(std::move(copied));
    // The only block is a table, so there is no last paragraph to join on paste.
    return makeContent(std::move(blocks), collector, false);
}

std::unique_ptr<MIMEData> CopyManager::copyTableRange(RTE::CharIterator const& position, unsigned long level,
                                                      TableRange const& range) const
{
    MediaDataCollector mediaCollector(_context.getMediaStorage());
    auto ignore = [](DOM::Table const&, RowIndex, ColumnIndex, DOM::Cell const*) {};
    Content content = copyTableRangeWithCustomProcessingOfEachCell(
        position, level, range, mediaCollector,
        makeCallableRef<void(DOM::Table const&, RowIndex, ColumnIndex, DOM::Cell const*)>(ignore));
    auto data = std::make_unique<MIMEDataImpl>(_context.getMediaStorage());
    data->setInternalData(std::move(content));
    // The content was built with this same collector, which now gives up the IDs it gathered on
    // the way.
    data->setMediaIDs(mediaCollector.takeMediaIDs());
    return data;
}

void CopyManager::updateCopiedTableBorders(DOM::Table& copied, DOM::Table const& source,
                                           TableRange const& range) const
{
    DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter = _context.getAdapter();
    DOM::Styles const& styles = stylesOf(_context.getDocument());
    DOM::SharedObjectFactory const& factory = adapter.getSharedObjectFactory();
    std::shared_ptr<DOM::CellProps const> const& outer = adapter.getOuterCellProps();
    // Works on the source, because the neighbours beyond the range do not exist in the copy.
    Adapter::CellBordersResolver const resolver(styles, source, true,
                                                outer ? outer->getBorders() : nullptr, adapter.getTheme(),
                                                adapter.getColorMap());

    unsigned long const beginRow = range.getBeginRow();
    unsigned long const beginColumn = range.getBeginColumn();
    unsigned long const endRow = range.getEndRow();
    unsigned long const endColumn = range.getEndColumn();
    unsigned long const copiedRows = copied.getLiveRowsCount().get();
    unsigned long const copiedColumns = copied.getLiveColsCount().get();
    using Side = Adapter::CellBorderPosition;
    // Top and bottom before left and right: a corner cell takes both, the
    // second from the style the first set.
    struct Handled
    {
        bool when;
        Edge edge;
    };
    // An edge is handled only where the source goes on beyond it. For rows 2 to 5 of a table with
    // 8 rows both top and bottom apply, with the bottom reading row 4 and writing row 2; for rows
    // 0 to 8 neither does.
    Handled const edges[] = {
        {beginRow != 0, {Side::Top, true, beginRow, 0, &DOM::BordersProps::setTop}},
        {endRow < source.getLiveRowsCount().get(),
         {Side::Bottom, true, endRow - 1, endRow - 1 - beginRow, &DOM::BordersProps::setBottom}},
        {beginColumn != 0, {Side::Left, false, beginColumn, 0, &DOM::BordersProps::setLeft}},
        {endColumn < source.getLiveColsCount().get(),
         {Side::Right, false, endColumn - 1, endColumn - 1 - beginColumn, &DOM::BordersProps::setRight}},
    };
    // Setting styles leaves the copy's merges as they are.
    Adapter::MergedAreas const copiedAreas(copied);
    // The merged areas were computed once, before this loop, and serve each setCellBorder call to
    // find the root of a merged cell.
    for (Handled const& handled : edges)
    {
        if (!handled.when)
            continue;
        Edge const& edge = handled.edge;
        // Steps along the edge are counted in the copy's own live size, so i is also the row or
        // column in the copy.
        unsigned long const count = edge.alongRow ? copiedColumns : copiedRows;
        for (unsigned long i = 0; i < count; ++i)
        {
            unsigned long const row = edge.alongRow ? edge.sourceLine : beginRow + i;
            unsigned long const column = edge.alongRow ? beginColumn + i : edge.sourceLine;
            // For a cell merged over columns 1 and 2, the iterator at column 2 reports column 1.
            // On a top or bottom edge that position is skipped, and the line is set once, at
            // column 1.
            Adapter::TableCellIteratorImpl<true> const cell = resolver.iteratorAt(row, column);
            // A position under a merged cell rooted elsewhere stands for that
            // root, which its own position handles.
            if (edge.alongRow ? cell.getColIndex().get() != column : cell.getRowIndex().get() != row)
                continue;
            // No sibling means that the neighbour's line does not win over the cell's own, so the
            // copied cell already looks right.
            boost::optional<Adapter::SiblingBorder> sibling =
                resolver.getSiblingWithOverridingBorder(cell, edge.side);
            if (!sibling)
                continue;
            unsigned long const targetRow = edge.alongRow ? edge.targetLine : i;
            unsigned long const targetColumn = edge.alongRow ? i : edge.targetLine;
            setCellBorder(copied, copiedAreas, targetRow, targetColumn, edge, std::move(sibling->line), styles,
                          factory);
        }
    }
}

std::unique_ptr<MIMEData> CopyManager::cutTableRange(RTE::CharIterator const& position, unsigned long level,
                                                     TableRange const& range, SelectionCallback const& onSelection)
{
    ActionTranslator& translator = _context.getActionTranslator();
    DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter = _context.getAdapter();
    OperationsWithSelectionRange ops;
    // The table is looked up before anything changes and is read as it stood before the cut, for
    // its size, its pivot areas and the later selection.
    TableAt const cut = tableAt(adapter, position, level);
    DOM::Table const& originalTable = cut.table;
    MediaDataCollector mediaCollector(_context.getMediaStorage());
    boost::optional<Content> content;
    // Once set, this stays set. The copy still runs to its end, but no operation is executed.
    bool aborted = false;
    bool const removesLines = can(translator.getModifyingCapabilities(), ModifyingCapabilities::TableRangeCut);
    unsigned long const rows = originalTable.getLiveRowsCount().get();
    unsigned long const columns = originalTable.getLiveColsCount().get();

    std::vector<DOM::TableCellInfoDetails::PivotArea> const pivots =
        DOM::TableCellInfoDetails::collectPivotAreas(originalTable);

    using CellCallbackType = void(DOM::Table const&, RowIndex, ColumnIndex, DOM::Cell const*);
    // Looks at existing cells only, so empty positions cannot stop the cut. After the first
    // blocking cell the remaining ones are not tested.
    auto check = [&](DOM::Table const& table, RowIndex row, ColumnIndex column, DOM::Cell const* cell) {
        VORN_ASSERT(&originalTable == &table);
        if (aborted || cell == nullptr)
            return;
        aborted = blocksCut(pivots, row.get(), column.get(), *cell);
    };
    // A range as wide as the table removes rows, and one as high as the table removes columns. A
    // range over the whole table meets both tests and counts as rows, so at most one of the two
    // flags is set.
    bool const wholeRows = removesLines && range.getEndColumn() - range.getBeginColumn() == columns;
    bool const wholeColumns = removesLines && !wholeRows && range.getEndRow() - range.getBeginRow() == rows;
    if (wholeRows || wholeColumns)
    {
        // The copy also runs the check on the visited cells, so aborted is known for the whole
        // range before the removal is added.
        content = copyTableRangeWithCustomProcessingOfEachCell(position, level, range, mediaCollector,
                                                               makeCallableRef<CellCallbackType>(check));
        if (!aborted && wholeRows)
            translator.addRemoveTableRowsColsOpGenerators<RowOrColumnTag<RowOrColumn::Row>>(cut.cells, range, ops);
        else if (!aborted)
            translator.addRemoveTableRowsColsOpGenerators<RowOrColumnTag<RowOrColumn::Column>>(cut.cells, range,
                                                                                                ops);
    }
    else
    {
        // One address and one iterator are reused for the cells of the range; the starting
        // position 0, 0 is overwritten for each existing cell.
        DOM::NativeNodeAddress cellAddress = makeCellAddress(cut.cells, 0, 0);
        NodeIterator cellIterator(adapter, cellAddress);
        DOM::SharedObjectFactory const& factory = adapter.getSharedObjectFactory();
        auto clear = [&](DOM::Table const& table, RowIndex row, ColumnIndex column, DOM::Cell const* cell) {
            check(table, row, column, cell);
            if (aborted || cell == nullptr)
                return;
            // Only the last item, the row and column, changes from cell to cell, so the rest of
            // the path is built once.
            derefPtr(cellAddress.getItemFromEndAs<NodeAddressing::AddressInTable>(0)) =
                NodeAddressing::AddressInTable(row, column);
            cellIterator.goToSibling(row.get(), column.get());
            // The iterator itself stays on the cell, and two copies of it go to the start and end
            // of the content, so the next goToSibling begins at cell level.
            NodeIterator start(cellIterator);
            start.goToCurCellStart();
            NodeIterator end(cellIterator);
            end.goToCurCellEnd();
            // Operations gathered before a later cell blocks the cut are left unused, since they
            // run only when aborted is still false at the end.
            translator.addReplaceTextOpGenerators(start, end, DOM::BlockVector(), false, ops);
            DOM::CellMergeProps const& merge = cell->getMergeProps();
            // A cell that captures no further rows or columns has no merge to undo, so it gets no
            // such operation.
            if (merge.getCapturedColsCount() != 0 || merge.getCapturedRowsCount() != 0)
                OperationsFactory::addUpdateCellMergePropsOpGenerators(cellAddress, merge, DOM::CellMergeProps(),
                                                                       ops.sink);
            // The old style is passed along with an empty new one, in the same way as the merge
            // props above.
            OperationsFactory::addUpdateCellStyleOpGenerators(cellAddress, cell->getSharedStyle(),
                                                              factory.create(DOM::CellStyle()), ops.sink);
        };
        content = copyTableRangeWithCustomProcessingOfEachCell(position, level, range, mediaCollector,
                                                               makeCallableRef<CellCallbackType>(clear));
    }

    if (!aborted)
    {
        // Drops any selection that the generators left behind. Where the document does not allow
        // cutting table ranges, no new one is computed.
        ops.selectionRange = boost::none;
        // Computed before the operations run, as it needs the table's size from before the cut. It
        // also serves a range whose cells are only cleared: neither full width nor full height
        // applies then, and the same rectangle stays selected.
        if (removesLines)
            ops.selectionRange = calculateSelectionRangeAfterCut(cut.cells, originalTable, range);
        executeOperationsAndSetSelection(_context.getOperationsHandler(), ops, onSelection);
    }
    auto data = std::make_unique<MIMEDataImpl>(_context.getMediaStorage());
    // Both branches above set content, so it holds a value here even when the cut was aborted.
    data->setInternalData(std::move(*content));
    data->setMediaIDs(mediaCollector.takeMediaIDs());
    return data;
}

boost::optional<std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>>
CopyManager::calculateSelectionRangeAfterCut(DOM::NativeNodeAddress const& cells, DOM::Table const& table,
                                             TableRange const& range) const
{
    unsigned long const R = table.getLiveRowsCount().get();
    unsigned long const C = table.getLiveColsCount().get();
    unsigned long const r = range.getEndRow() - range.getBeginRow();
    unsigned long const c = range.getEndColumn() - range.getBeginColumn();
    // The whole table goes, so no cell is left to select.
    if (r == R && c == C)
        return boost::none;
    // The last rows or last columns go, so nothing moves up into their place. The selection
    // collapses to the start of the block after the table: trimming the collection off the address
    // leaves the table's own block, and the index is raised by one.
    if ((c == C && range.getEndRow() == R) || (r == R && range.getEndColumn() == C))
    {
        DOM::NativeNodeAddress after = cells.getTrimmedAtEnd(1);
        setParaIndex(after, getParaIndex(after) + 1);
        return std::make_pair(after, after);
    }
    // Last row and column to select, both inclusive. By default the selection keeps its place and
    // covers what has moved into it.
    unsigned long row = range.getEndRow() - 1;
    unsigned long column = range.getEndColumn() - 1;
    // Fewer rows remain below than were removed, so the selection is cut off at the new last row.
    // With 10 rows and 4 to 8 removed, 2 remain below against 4 removed; row becomes 10 - 1 - 8 +
    // 4 = 5, the last of the 6 rows left. A cut reaching the last row has returned above, so the
    // subtraction cannot wrap. Columns follow the same rule.
    if (c == C && r > R - range.getEndRow())
        row = R - 1 - range.getEndRow() + range.getBeginRow();
    else if (c != C && C - range.getEndColumn() < c && r == R)
        column = C - 1 - range.getEndColumn() + range.getBeginColumn();
    // The ends of a TableRange are exclusive, hence the added ones. In the example of 10 rows,
    // rows 4 to 6 are selected, that is 4 and 5.
    return makeTableRangeAddress(cells, TableRange(range.getBeginRow(), range.getBeginColumn(), row + 1, column + 1));
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
