/*
 * Turns a selected range of a document into clipboard data and, for a cut, also removes that
 * range. A range whose begin address names a frame takes its own path, which copies frames of one
 * table; other ranges are brought to one block list, translated into block, run and byte bounds
 * and copied between them. During that copy a collector gathers what the blocks refer to, and
 * makeContent drains it afterwards, so the blocks have to be copied first. The media identifiers
 * sit in a separate collector, which is drained last, when the data object is put together.
 */
#include "Controller/Clipboard/Ctrl_CopyManager.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Adapter/Public/Adp_FormatHandler.h"
#include "Adapter/Public/Adp_OuterProps.h"
#include "Adapter/Public/Adp_ReverseMerger.h"
#include "Controller/Clipboard/Ctrl_ClipboardContext.h"
#include "Controller/Clipboard/Ctrl_MIMEDataImpl.h"
#include "Controller/Clipboard/Ctrl_MediaDataCollector.h"
#include "Controller/Clipboard/Ctrl_PartialCopy.h"
#include "Controller/Clipboard/Ctrl_VerbatimBlocksCollector.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Ctrl_Utils.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_GraphicalObject.h"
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
    // A block that the range leaves in the middle still counts, so this is one past it.
    std::size_t endBlock;
    std::size_t firstRun;
    // When endByte sets a limit, the run it cuts is endRun - 1.
    std::size_t endRun;
    std::size_t firstByte;
    std::size_t endByte;
};

// Translates two addresses into half-open bounds. The depth of the end address decides whether the
// block and run it names are included. For an end in paragraph 3: run 2 with byte 5 gives endBlock
// 4, endRun 3 and endByte 5; run 2 alone gives endBlock 4, endRun 2 and no byte limit; neither
// gives endBlock 3, so paragraph 3 stays out.
Bounds boundsOf(DOM::NativeNodeAddress const& begin, DOM::NativeNodeAddress const& end)
{
    Bounds bounds{};
    bounds.firstBlock = derefOpt(getParaIndexOpt(begin));
    boost::optional<std::uint64_t> const endRun = getRunIndexOpt(end);
    boost::optional<std::uint64_t> const endByte = getByteIndexOpt(end);
    // An end that names a run lies inside its block, which must then be copied in part; without a
    // run the index already is the exclusive end.
    bounds.endBlock = derefOpt(getParaIndexOpt(end)) + (endRun ? 1U : 0U);
    // A begin that names no run or no byte starts at the first one.
    bounds.firstRun = getRunIndexOpt(begin).value_or(0);
    // The run that holds the end byte is copied in part and so counts in, whereas a run index on
    // its own is already exclusive.
    if (endByte)
        bounds.endRun = derefOpt(endRun) + 1U;
    else
        bounds.endRun = endRun ? *endRun : EndOfAll;
    bounds.firstByte = getByteIndexOpt(begin).value_or(0);
    bounds.endByte = endByte ? *endByte : EndOfAll;
    return bounds;
}

// The document behind an adapter; null for a bare block list.
struct DocumentOf final : DOMCollaboration::DocumentAdapterVisitor
{
    void visit(DOMCollaboration::PresentationDocumentAdapter const& adapter) override { take(adapter); }
    void visit(DOMCollaboration::TextDocumentAdapter const& adapter) override { take(adapter); }
    void visit(DOMCollaboration::WorkbookDocumentAdapter const& adapter) override { take(adapter); }
    // The adapter is recognised but has no document, so the pointer stays null and only the flag
    // is set.
    void visit(DOMCollaboration::BlocksAdapterWithNodeAdapter const&) override { visited = true; }

    void take(DOMCollaboration::DocumentAdapter const& adapter)
    {
        document = &adapter.getDocument();
        visited = true;
    }

    DOM::Document const* document = nullptr;
    // Tells the null of a bare block list from the case where accept reached none of the
    // overloads.
    bool visited = false;
};

// Null is a regular answer that callers must handle; the assert is only about an adapter kind the
// visitor was not called for.
DOM::Document const* documentOf(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    DocumentOf visitor;
    adapter.accept(visitor);
    bool const result = visitor.visited;
    VORN_ASSERT(result);
    return visitor.document;
}

DOM::Styles const& stylesOf(DOM::Document const* document)
{
    // Static because a reference to it leaves the function.
    static DOM::Styles const none;
    return document != nullptr ? document->getStyles() : none;
}

// A host that lends no format handler still copies: value cells show their
// value and formulas no result.
Adapter::FormatHandler const& formatHandlerOf(Adapter::EditorIteratorFactory const& factory)
{
    static Adapter::FormatHandler const plain;
    Adapter::FormatHandler const* handler = factory.getFormatHandler();
    return handler != nullptr ? *handler : plain;
}

struct OuterProps
{
    std::shared_ptr<DOM::ParaProps const> paraProps;
    std::shared_ptr<DOM::RunProps const> runProps;
};

// Inside a cell, the table and the cell give the text its surroundings'
// look; elsewhere the document adapter says what its surroundings give.
OuterProps outerPropsAt(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, NodeIterator const& begin,
                        DOM::Styles const& styles, DOM::TrackChangesViewMode viewMode)
{
    // The document adapter's answer stays in force outside cells, and also when the loop below
    // meets no cell adapter at the wanted depth.
    OuterProps outer{adapter.getOuterParaProps(), adapter.getOuterRunProps()};
    auto const& adapters = begin.getAdapters();
    std::size_t const level = getParaLevel(begin.getAddress());
    if (adapters.empty() || level == 0)
        return outer;
    // Counts cell adapters up to the paragraph's nesting level. At level 2 the first one is passed
    // over, since 1 < 2, and the second one is used.
    std::size_t cells = 0;
    for (std::size_t adapterIndex = 0; adapterIndex < adapters.size(); ++adapterIndex)
    {
        // The cast is tested before the increment, so adapters of other kinds do not move the
        // counter.
        if (cast<NativeCellAdapter>(adapters[adapterIndex].get()) == nullptr || ++cells < level)
            continue;
        // The cells' table is read from the adapter just before the cell's, hence the index must
        // not be 0. Row and column come from the address item at the cell's own index.
        VORN_ASSERT(adapterIndex > 0);
        auto const* collection = cast<NativeCellCollectionAdapter>(adapters[adapterIndex - 1].get());
        if (collection == nullptr)
            throw std::bad_cast();
        auto const* addrInTable = begin.getAddress().getItemAs<NodeAddressing::AddressInTable>(adapterIndex);
        VORN_ASSERT(addrInTable);
        DOM::TableLogicalIterator const cell = DOM::getTableLogicalIt(
            collection->getTable(), addrInTable->getRow().get(), addrInTable->getColumn().get());
        // Both assignments replace what the document adapter gave; nothing is merged with it.
        outer.runProps =
            Adapter::overrideWithRunPropsFromTableAndCell(styles, nullptr, cell.getCellInfo(), viewMode);
        outer.paraProps = Adapter::overrideWithParaPropsFromTableAndCell(styles, nullptr, cell, viewMode);
        break;
    }
    return outer;
}
} // namespace

CopyManager::CopyManager(Context& context)
    : _context(context)
{
}

// Gives null when there is nothing to copy. One media collector serves the whole call, so the
// identifiers set on the data are those met while copying.
std::unique_ptr<MIMEData> CopyManager::copy(RTE::CharRange const& range) const
{
    if (range.isEmpty())
        return nullptr;
    MediaDataCollector mediaCollector(_context.getMediaStorage());
    DOM::NativeNodeAddress const begin = getAddress(range.getBegin());
    // Only the begin is tested here; the end is then read as a frame position too.
    if (getFrameIndex(begin))
        return copyFramesFromTable(begin, getAddress(range.getEnd()), mediaCollector);
    boost::optional<Content> content = getContent(range, mediaCollector);
    if (!content)
        return nullptr;
    auto data = std::make_unique<MIMEDataImpl>(_context.getMediaStorage());
    data->setInternalData(std::move(*content));
    // Must follow getContent, which fills the collector.
    data->setMediaIDs(mediaCollector.takeMediaIDs());
    return data;
}

// For callers that want the content alone: the collector is local, so its identifiers are dropped,
// while the media records travel in the content.
boost::optional<Content> CopyManager::getContent(RTE::CharRange const& range) const
{
    MediaDataCollector mediaCollector(_context.getMediaStorage());
    return getContent(range, mediaCollector);
}

boost::optional<Content> CopyManager::getContent(RTE::CharRange const& range,
                                                 MediaDataCollector& mediaCollector) const
{
    if (range.isEmpty())
        return boost::none;
    DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter = _context.getAdapter();
    // The two ends may lie at different depths, for instance one inside a table cell and one
    // outside, but the copy below works on a single block list.
    boost::optional<NodeIteratorRange> const adjustedRange =
        getSameLevelRange(NodeIteratorRange(adapter, range.getBegin(), range.getEnd()));
    if (!adjustedRange)
        return boost::none;
    boost::optional<ReadonlyVector<DOM::BlockVector>> const blocks = adjustedRange->begin.getLastBlocks();
    VORN_ASSERT(blocks);
    // Block indexes from both ends are applied to the list taken from the begin, so the two lists
    // have to be the same.
    VORN_ASSERT(blocks == adjustedRange->end.getLastBlocks());

    DOM::Document const* document = documentOf(adapter);
    DOM::Styles const& styles = stylesOf(document);
    OuterProps const outer =
        outerPropsAt(adapter, adjustedRange->begin, styles, _context.getIteratorFactory().getTrackChangesViewMode());
    Bounds const bounds = boundsOf(adjustedRange->begin.getAddress(), adjustedRange->end.getAddress());
    DOM::SharedObjectFactory const& factory = adapter.getSharedObjectFactory();

    // Used for the text and, through the callback below, for table cells as well, so that
    // makeContent finds everything in one place.
    VerbatimBlocksCollector collector(factory, formatHandlerOf(_context.getIteratorFactory()),
                                      _context.getFormulaEngine(), mediaCollector,
                                      document != nullptr ? &document->getNotes() : nullptr);
    DOM::Paragraph const* endParagraph = adjustedRange->end.getParagraph();
    // The last paragraph is marked for joining on paste if the range stops no later than the end
    // of its runs. With three runs, an endRun of 0 to 3 sets the flag and 4 does not.
    bool const join = endParagraph != nullptr && bounds.endRun <= endParagraph->getRuns().size();

    // A position with neither a cell nor a pivot root yields no blocks and never reaches the
    // collector.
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
    // Works on the copies, so the document's blocks keep their own props, and comes before the
    // blocks are moved into the content.
    applyOuterParaAndRunPropsToCellBlocks(copied, outer.paraProps, outer.runProps, merger);
    return makeContent(std::move(copied), collector, join);
}

// Empties the collector into the content, so it is meant for one call per collector, after the
// copying is done.
Content CopyManager::makeContent(std::vector<std::unique_ptr<DOM::Block>> blocks, VerbatimBlocksCollector& collector,
                                 bool joinLastParaOnPaste) const
{
    DOM::Document const* document = documentOf(_context.getAdapter());
    Content::FieldValues fieldValues = collector.takeFieldValues();
    // Without a document, the used lists are looked up in this empty container and the styles come
    // from the empty set in stylesOf.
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

// One of the two pointers may be null and is passed on as it is; there is nothing to apply only
// when both are.
void CopyManager::applyOuterParaAndRunPropsToCellBlocks(std::vector<std::unique_ptr<DOM::Block>>& blocks,
                                                        std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                                        std::shared_ptr<DOM::RunProps const> const& runProps,
                                                        Adapter::ReverseMerger<DOM::Styles> const& merger) const
{
    if (!paraProps && !runProps)
        return;
    for (auto& block : blocks)
        applyOuterParaAndRunPropsToCellBlock(derefPtr(block), paraProps, runProps, merger);
}

// Copies the frames [begin, end) of one table: begin 1 and end 3 give frames 1 and 2. The table is
// found from the begin address alone, so both addresses must belong to the same table. The content
// is given no styles, lists or notes.
std::unique_ptr<MIMEData> CopyManager::copyFramesFromTable(DOM::NativeNodeAddress const& addressToBeginFrame,
                                                           DOM::NativeNodeAddress const& addressToEndFrame,
                                                           MediaDataCollector& mediaCollector) const
{
    // Two items are cut off to get from the frame to its table, and at least one must be left.
    VORN_ASSERT(addressToBeginFrame.getItemsCount() > 2);
    DOM::NativeNodeAddress const tableAddress = addressToBeginFrame.getTrimmedAtEnd(2);
    DOM::Table const& table =
        DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeTableAdapter>(_context.getAdapter(),
                                                                                     tableAddress)
            .getTable();
    std::size_t const beginFrameIndex = derefOpt(getFrameIndex(addressToBeginFrame));
    std::size_t const endFrameIndex = derefOpt(getFrameIndex(addressToEndFrame));
    auto const& sourceFrames = table.getLiveFrames();
    // The end may equal the number of live frames because it is exclusive; an empty range is not
    // accepted.
    VORN_ASSERT(beginFrameIndex < sourceFrames.size() && endFrameIndex <= sourceFrames.size() &&
                beginFrameIndex < endFrameIndex);
    Content::Frames frames;
    frames.reserve(endFrameIndex - beginFrameIndex);
    for (std::size_t index = beginFrameIndex; index < endFrameIndex; ++index)
    {
        // The content owns its frames, so it gets copies and the table keeps its own.
        auto frame = std::make_unique<DOM::Frame>(derefPtr(sourceFrames[index]));
        if (auto const* picture = cast<DOM::Picture>(frame->getGraphicalObject()))
            mediaCollector.collectID(derefPtr(picture->getPictureData()));
        frames.push_back(std::move(frame));
    }
    Content content(std::move(frames), _context.getEditingSessionID());
    // Taken after the loop, when the pictures among the frames have been registered.
    content.getMediaDataMap() = mediaCollector.takeMediaDataMap();
    auto data = std::make_unique<MIMEDataImpl>(_context.getMediaStorage());
    data->setInternalData(std::move(content));
    data->setMediaIDs(mediaCollector.takeMediaIDs());
    return data;
}

// The copy comes first because the removal changes the nodes it reads. If it gives null, nothing
// is removed and the selection callback is not passed on.
std::unique_ptr<MIMEData> CopyManager::cut(RTE::CharRange const& range, SelectionCallback const& onSelection)
{
    std::unique_ptr<MIMEData> result = copy(range);
    if (!result)
        return result;
    ActionTranslator& translator = _context.getActionTranslator();
    OperationsWithSelectionRange ops;
    DOM::NativeNodeAddress const begin = getAddress(range.getBegin());
    // The same test as in copy, so what is removed is of the kind that was copied.
    if (boost::optional<std::uint64_t> const first = getFrameIndex(begin))
    {
        std::size_t const end = derefOpt(getFrameIndex(getAddress(range.getEnd())));
        // This takes a count, not an end: begin 1 and end 3 give 3 - 1 = 2 frames.
        translator.addRemoveFramesOpGenerators(begin, end - *first, ops);
    }
    else
        translator.addReplaceTextOpGenerators(range, std::string(), nullptr, ops);
    // Until here the operations were only collected; this call carries them out.
    executeOperationsAndSetSelection(_context.getOperationsHandler(), ops, onSelection);
    return result;
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
