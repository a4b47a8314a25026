#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteManager.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "Adapter/Public/Adp_ReverseMerger.h"
#include "Controller/Clipboard/Ctrl_ClipboardContext.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardListTagsGenerator.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "Controller/Ctrl_Utils.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "RTE/Public/RTE_CharIterator.h"
#include "Utils/Public/Cast/Cast.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
boost::optional<Content> contentFromInternalData(MIMEData& mimeData)
{
    if (!mimeData.hasInternalData())
        return boost::none;
    std::string const text = mimeData.takeInternalData();
    if (text.empty())
        return boost::none;
    return Content::fromString(text);
}

boost::optional<Content> contentFromPlainText(MIMEData& mimeData)
{
    if (!mimeData.hasPlainText())
        return boost::none;
    std::string const text = mimeData.takePlainText();
    if (text.empty())
        return boost::none;
    Content::Blocks blocks;
    DOM::splitTextIntoParagraphs(text, [&blocks](std::unique_ptr<DOM::Paragraph> paragraph)
                                 { blocks.push_back(std::move(paragraph)); });
    return Content(std::move(blocks), true);
}

// The numbering of the paragraph a paste begins in: the first pasted
// paragraphs may continue its list.
DOM::NumberingRef const* numberingAt(RTE::CharIterator const& position)
{
    if (position.isEnd() || position.getCharType() == RTE::CharType::Block)
        return nullptr;
    Adapter::EditorCharIterator const editor = Adapter::makeEditorCharIterator(position);
    Adapter::EditorIteratorImpl const* const impl = editor.getImpl();
    if (impl == nullptr)
        return nullptr;
    DOM::Paragraph const* const paragraph = impl->getParaIter().getParagraph();
    return paragraph != nullptr ? paragraph->getNumRef().get() : nullptr;
}

// The lists are kept by identifier; the generator and the style folding read
// them in order.
ListTagsGenerator::Lists listsOf(DOM::Document const* document)
{
    ListTagsGenerator::Lists lists;
    if (document == nullptr)
        return lists;
    lists.reserve(document->getNumberedLists().size());
    for (auto const& entry : document->getNumberedLists())
        lists.push_back(entry.second);
    return lists;
}

DOM::Styles const& stylesOf(DOM::Document const* document)
{
    static DOM::Styles const none;
    return document != nullptr ? document->getStyles() : none;
}

// The most positions a pasted table grows to for its merges: a clipboard
// string is anyone's, and a merge may name any size.
constexpr unsigned long MaxGrownTablePositions = 1ul << 20;

// A pasted table kept as a table must hold every merged area its cells
// name, or the merges would reach past its last row or column. A merge that
// would make the table larger than the bound (or overflow) is cut to the
// table instead.
void growToMerges(DOM::Table& table)
{
    unsigned long rows = table.getLiveRowsCount().get();
    unsigned long columns = table.getLiveColsCount().get();
    // Past the bound every reach counts as just past it.
    auto const reach = [](unsigned long index, unsigned long captured)
    {
        bool const fits = index < MaxGrownTablePositions && captured < MaxGrownTablePositions - index;
        return fits ? index + captured + 1 : MaxGrownTablePositions + 1;
    };
    for (auto const& position : table.getTableIterators())
    {
        DOM::CellMergeProps const& merge = position.cell->getMergeProps();
        rows = std::max(rows, reach(position.row, merge.getCapturedRowsCount()));
        columns = std::max(columns, reach(position.column, merge.getCapturedColsCount()));
    }
    if (rows == 0 || columns == 0)
        return;
    if (rows <= MaxGrownTablePositions && columns <= MaxGrownTablePositions / rows)
        table.ensureSize(rows, columns);
    unsigned long const liveRows = table.getLiveRowsCount().get();
    unsigned long const liveColumns = table.getLiveColsCount().get();
    for (auto const& position : table.getTableIterators())
    {
        DOM::CellMergeProps const& merge = position.cell->getMergeProps();
        unsigned long const capturedRows = std::min(merge.getCapturedRowsCount(), liveRows - position.row - 1);
        unsigned long const capturedColumns = std::min(merge.getCapturedColsCount(), liveColumns - position.column - 1);
        if (capturedRows != merge.getCapturedRowsCount() || capturedColumns != merge.getCapturedColsCount())
            position.cell->setMergeProps(DOM::CellMergeProps(capturedRows, capturedColumns));
    }
}
} // namespace

void PasteManager::paste(RTE::CharRange const& range, MIMEData& mimeData, PastePolicy policy,
                         SelectionCallback const& onSelection)
{
    boost::optional<Content> content = contentFromInternalData(mimeData);
    if (!content)
        content = makePastingContentFromHTML(mimeData);
    if (!content)
        content = makePastingContentFromPictureData(mimeData);
    if (!content)
        content = contentFromPlainText(mimeData);
    if (!content)
        return;
    paste(range, std::move(*content), mimeData, policy, onSelection);
}

void PasteManager::paste(RTE::CharRange const& range, Content content, MIMEData& mimeData, PastePolicy policy,
                         SelectionCallback const& onSelection)
{
    Context const& context = _context;
    RTE::CharIterator const& begin = range.getBegin();
    // A position on a frame takes no text.
    if (DOM::NodeAddressUtils::getLastFixedAddrIndex(getAddress(begin), 0, DOM::NativeDOMNodeType::FrameCollection))
        return;
    DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter = getAdapter();
    DOM::SharedObjectFactory const& factory = adapter.getSharedObjectFactory();
    DOM::Document const* const document = context.getDocument();
    DOM::Styles const& styles = stylesOf(document);

    DOM::NumberingRef const* const numbering = numberingAt(begin);
    bool join = content.shouldJoinLastParaOnPaste() || !content.getFrames().empty();
    ListTagsGenerator::Lists const documentLists = listsOf(document);
    ListTagsGenerator listTagsGenerator(documentLists, content.getLists());
    SizeOpt const maxPictureSize = context.getPageInfoProvider().getMaxPictureSize(range);
    PasteTableBlocksPolicy const& tablePolicy = getPasteTableBlocksPolicy(policy);
    clearAndRegenerateContentBlocks(content, mimeData, tablePolicy, listTagsGenerator, maxPictureSize, numbering);
    content.applySavedParentStylesIfNeeded(documentLists, styles, factory);
    DOM::BlockVector blocks = std::move(content.getBlocks());
    // What is left may be frames a text range cannot take: nothing to paste.
    if (blocks.empty())
        return;

    // Tables stay tables in a document that nests them, outside every table;
    // elsewhere they give their cells' blocks. False when nothing is left.
    auto const placeTables = [&](bool keep)
    {
        if (keep)
        {
            for (auto& block : blocks)
                if (auto* table = cast<DOM::Table>(block.get()))
                    growToMerges(*table);
            return true;
        }
        bool const endsWithTable = cast<DOM::Table>(blocks.back().get()) != nullptr;
        flattenTables(blocks, nullptr, nullptr, Adapter::ReverseMerger<DOM::Styles>(styles, factory));
        if (endsWithTable)
            join = false;
        // Tables of value cells only leave nothing behind.
        return !blocks.empty();
    };

    // Ends the walk cannot reach (a position of a table that holds no cell
    // object) give no range to replace; an empty one there makes the cell.
    boost::optional<DOM::NativeNodeAddress> const beginAddress = getVirtualCharAddress(begin);
    boost::optional<DOM::NativeNodeAddress> const endAddress = getVirtualCharAddress(range.getEnd());
    if (!beginAddress || !endAddress)
        return;
    OperationsWithSelectionRange operations;
    bool const beginMissing = isInMissingCell(adapter, *beginAddress);
    if (beginMissing || isInMissingCell(adapter, *endAddress))
    {
        if (!beginMissing || !range.isEmpty() || !placeTables(false))
            return;
        context.getActionTranslator().addReplaceTextOpGenerators(range, std::move(blocks), join, operations);
    }
    else
    {
        boost::optional<NodeIteratorRange> const sameLevel =
            getSameLevelRange(NodeIteratorRange(adapter, begin, range.getEnd()));
        if (!sameLevel ||
            !placeTables(can(ModifyingCapabilities::NestedTables) && getParaLevel(sameLevel->begin.getAddress()) == 0))
            return;
        context.getActionTranslator().addReplaceTextOpGenerators(sameLevel->begin, sameLevel->end, std::move(blocks),
                                                                 join, operations);
    }
    executeOperationsAndSetSelection(context.getOperationsHandler(), operations, onSelection);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
