/*
 * Turns a selection into a link, either by restyling what is there or by replacing it with linked
 * text. replaceWithHyperlink builds one run style that carries the link and then picks the route:
 * given text and tracked changes go through replaceText on the first range, while an untracked
 * link without text goes through updateHyperlink over all ranges. On that last route the walk
 * edits no node itself; it adds operation generators to a sink, and updateHyperlink executes them
 * together once the walk is done.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_StyleHierarchy.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Cast/Cast.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using P = DOMCollaboration::PropertyId;

// The index counts blocks of every kind, not paragraphs alone.
NativeNodeAddress blockAddress(NativeNodeAddress const& owner, std::size_t index)
{
    return DOM::NodeAddressUtils::makeAddress(owner, NativeDOMNodeType::BlockCollection,
                                              NodeAddressing::AddressInList(index));
}

NativeNodeAddress runAddress(NativeNodeAddress const& paragraph, std::size_t index)
{
    return DOM::NodeAddressUtils::makeAddress(paragraph, NativeDOMNodeType::RunCollection,
                                              NodeAddressing::AddressInList(index));
}
} // namespace

// Without text the selected words stay and become the link; with text they are replaced.
// onSelection is handed on only where text is replaced, so restyling in place does not use it.
void ActionTranslator::replaceWithHyperlink(std::vector<RTE::CharRange> const& ranges, std::string&& target,
                                            boost::optional<std::string> const& text,
                                            SelectionCallback const& onSelection)
{
    if (ranges.empty())
        return;
    DocumentAdapter& adapter = *_adapter;
    DOM::RunStyle style;
    style.setHyperlink(std::make_shared<DOM::Hyperlink const>(DOM::Hyperlink(std::move(target))));
    // With a hyperlink style in the document the link's look comes from that parent. A nil UUID
    // means there is none, and the look is then written as direct run properties.
    UUID const& hyperlinkStyle = getDocument(adapter).getStyles().getHyperlinkStyleUUID();
    if (!hyperlinkStyle.isNil())
        style.setParentUUID(DOM::ParentUUID(hyperlinkStyle));
    else
        style.setRunProps(DOM::createHyperlinkRunProps());

    if (!text)
    {
        // The range's own text becomes the link.
        if (ranges.front().isEmpty())
            return;
        if (!tracksChanges(adapter))
        {
            updateHyperlink(ranges, style);
            return;
        }
        // Tracked, the text is replaced by a linked copy of itself, so the
        // change can be reviewed as a removal and an insertion.
        boost::optional<Clipboard::Content> content = getClipboardManager().getContent(ranges.front());
        // Without a copy there is nothing to put back, so the range is left alone rather than
        // emptied.
        if (!content)
            return;
        DOM::SharedStylePtr<DOM::RunStyle> const linked = DOM::SharedObjectFactory().create(style);
        DOM::applyFunctorHierarchyVisitor(
            content->getBlocks(),
            [&](DOM::Paragraph& paragraph)
            {
                // This changes the copied content, not the document: each copied run gets the same
                // shared style in place of its own.
                for (auto& run : paragraph.getRuns())
                    run->setSharedStyle(linked);
                return false;
            },
            [](auto&) { return false; });
        // Read ahead of the call, because the order in which arguments are evaluated is
        // unspecified and the blocks are moved out there.
        bool const join = content->shouldJoinLastParaOnPaste();
        replaceText(ranges.front(), std::move(content->getBlocks()), join, onSelection);
        return;
    }
    DOM::SharedStylePtr<DOM::RunStyle> const shared = adapter.getSharedObjectFactory().create(style);
    DOM::BlockVector paragraphs;
    DOM::splitTextIntoParagraphs(*text,
                                 [&](std::unique_ptr<DOM::Paragraph> paragraph)
                                 {
                                     for (auto& run : paragraph->getRuns())
                                         run->setSharedStyle(shared);
                                     // The mark takes the link style as well as the runs, so a
                                     // paragraph without runs carries it too.
                                     paragraph->setSharedParaMarkStyle(shared);
                                     paragraphs.push_back(std::move(paragraph));
                                 });
    replaceText(ranges.front(), std::move(paragraphs), true, onSelection);
}

void ActionTranslator::updateHyperlink(std::vector<RTE::CharRange> const& ranges, DOM::RunStyle const& style)
{
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateHyperlinkOpGenerators(ranges, style, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::addUpdateHyperlinkOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                      DOM::RunStyle const& style, OperationGeneratorsSink& sink)
{
    // Taken once, so that all nodes changed by this walk get the same date.
    boost::optional<DOM::DateTime> const date = _dateTimeGenerator();
    // Holds only the direct run properties. The link and the parent style reach the nodes through
    // the style passed along with it.
    RunPropsUpdate const update{style.getRunProps(), PropertyUpdateType::Override};
    auto const onNode = [&](NativeNodeAddress const& node, NativeDOMNodeType nodeType, DOM::RunStyle const& current)
    { addUpdateHyperlinkRunStyleOpGenerators(node, nodeType, current, style, update, date, sink); };
    walkRunRanges(
        ranges, onNode,
        [&](NativeNodeAddress const& cellAddress, DOM::CellInfo const& info)
        {
            DOM::Cell const* cell = info.getCell();
            // A cell without blocks has no run or mark to hold a link, and cells of a pivot table
            // stay unchanged.
            if (cell == nullptr || cell->getRawBlocks().empty() || isCellInPivotTable(*_adapter, cellAddress))
                return;
            DOM::BlockVector const& blocks = cell->getRawBlocks();
            // A field cell is recognised by its first block, which is why the link is set on block
            // 0 below.
            if (auto const* field = cast<DOM::FieldBlock>(blocks.front().get()))
            {
                // The field's look is kept in the cell style and its link on the block, so both
                // are written. Starting from the resolved style keeps what the cell inherits when
                // the run properties are laid over it.
                DOM::CellStyle const resolved =
                    Adapter::getResolvedCellStyle(info, getDocument(*_adapter).getStyles());
                OperationsFactory::addUpdateCellStyleOpGenerators(
                    cellAddress, cell->getSharedStyle(),
                    createSharedCellStyle(getUpdatedStyle(resolved, resolved.getRunProps(), update)), sink);
                OperationsFactory::addSetPropsOpGenerators<P::Hyperlink>(
                    blockAddress(cellAddress, 0), NativeDOMNodeType::FieldBlock, field->getHyperlink(),
                    style.getHyperlink(), sink);
                return;
            }
            // A cell of paragraphs (an empty one among them) lies wholly in
            // the range: every run and mark of it takes the link.
            for (std::size_t index = 0; index < blocks.size(); ++index)
            {
                // A block of another kind is skipped but still counted: for paragraph, table,
                // paragraph the addresses used are 0 and 2.
                auto const* paragraph = cast<DOM::Paragraph>(blocks[index].get());
                if (paragraph == nullptr)
                    continue;
                NativeNodeAddress const address = blockAddress(cellAddress, index);
                for (std::size_t run = 0; run < paragraph->getRuns().size(); ++run)
                    onNode(runAddress(address, run), NativeDOMNodeType::Run,
                           paragraph->getRuns()[run]->getStyle());
                // The mark is addressed by its paragraph and told apart by the node type. An empty
                // paragraph gets this one update.
                onNode(address, NativeDOMNodeType::Paragraph, paragraph->getParaMarkStyle());
            }
        },
        sink);
}
} // namespace Controller
} // namespace Vorn
