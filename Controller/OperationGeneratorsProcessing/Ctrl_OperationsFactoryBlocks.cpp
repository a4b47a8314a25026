/*
 * Builds the deferred changes that split, join, insert, remove and replace blocks. The public
 * methods capture their arguments and queue a generator; the document is first read when that
 * generator runs. Splitting and replacing are composite: they feed further generators through an
 * immediate sink, so every step works on the document its predecessors left. That makes the order
 * of steps inside those generators significant, and references into the document are looked up
 * again after a change instead of being kept.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGenerator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactoryTextPlane.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace DC = DOMCollaboration;
using DOM::NativeDOMNodeType;
using Range = CollaborationUtils::IndexRange<unsigned long>;

// Resolves the address against the live document on every call. Callers use it again once
// operations have executed, because a reference obtained earlier may no longer describe the
// current paragraph.
DOM::Paragraph& openParagraph(DC::DocumentAdapterWithNodeAdapter const& document,
                              DOM::NativeNodeAddress const& paragraph)
{
    return DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericParagraphNodeAdapter<false>>(document, paragraph)
        .getParagraph();
}

// The paragraph a split starts: the split one's style, a copy of its
// numbering and its mark style, and no runs.
std::unique_ptr<DOM::Paragraph> makeSplitOffParagraph(DOM::Paragraph const& paragraph)
{
    auto result = std::make_unique<DOM::Paragraph>();
    result->setSharedStyle(paragraph.getSharedStyle());
    // The setter takes a unique_ptr, so the new paragraph needs its own copy of the numbering,
    // while both styles are passed on as shared pointers. Without a numbering reference the new
    // paragraph gets none.
    if (paragraph.getNumRef())
        result->setNumRef(std::make_unique<DOM::NumberingRef>(*paragraph.getNumRef()));
    result->setSharedParaMarkStyle(paragraph.getSharedParaMarkStyle());
    return result;
}

// The first paragraph's mark belongs to the comments of the text at the
// split, and records the split as a tracked insertion when changes are
// tracked.
void updateSplitParagraphMark(DC::DocumentAdapterWithNodeAdapter const& document, DOM::NativeNodeAddress const& address,
                              unsigned long runIndex, boost::optional<DOM::TrackChangesInfo> const& trackChanges,
                              OperationExecutor& executor)
{
    DOM::Paragraph const& paragraph = openParagraph(document, address);
    {
        ImmediateExecuteOperationGeneratorsSink sink(document, executor);
        std::vector<UUID> oldComments = paragraph.getParaMarkStyle().getCommentUUIDs();
        // With runIndex inside the run list, the mark takes the comments of that run; a run split
        // done beforehand does not matter, since both halves carry the same style. With three runs
        // and runIndex 3 there is no run to ask, so the mark's own comments serve as the new
        // value, old and new are equal, and no operation results.
        std::vector<UUID> newComments = runIndex < paragraph.getRuns().size()
                                            ? derefPtr(paragraph.getRuns()[runIndex].get()).getStyle().getCommentUUIDs()
                                            : paragraph.getParaMarkStyle().getCommentUUIDs();
        OperationsFactory::addSetPropsOpGenerators<DC::PropertyId::CommentUUIDs>(
            address, NativeDOMNodeType::Paragraph, std::move(oldComments), std::move(newComments), sink);
    }

    // Fetched again because the comment change above has already executed and may have altered the
    // mark style. The shared pointer then keeps the old tracked action alive while it is being
    // replaced.
    DOM::Paragraph const& updated = openParagraph(document, address);
    std::shared_ptr<DOM::TrackedAction const> const tracked = updated.getParaMarkStyle().getTrackedAction();
    ImmediateExecuteOperationGeneratorsSink sink(document, executor);
    // Three outcomes: tracking on writes an Inserted record over whatever was there, tracking off
    // with an earlier record replaces it by null, and tracking off without a record does nothing.
    // The address still names the first paragraph, as the new one is not inserted yet.
    if (trackChanges)
        OperationsFactory::addSetPropsOpGenerators<DC::PropertyId::TrackedAction>(
            address, NativeDOMNodeType::Paragraph, tracked,
            std::make_shared<DOM::TrackedAction const>(*trackChanges, DOM::TrackChangesType::Inserted), sink);
    else if (tracked)
        OperationsFactory::addSetPropsOpGenerators<DC::PropertyId::TrackedAction>(address, NativeDOMNodeType::Paragraph,
                                                                                  tracked, nullptr, sink);
}
} // namespace

// The single generator works in a fixed order: build the new paragraph, split the run if needed,
// update the first paragraph's mark, then locate and insert. Locating comes last because the
// earlier steps change the content around the split position.
void OperationsFactory::addSplitParagraphOpGenerators(DOM::NativeNodeAddress const& paragraph, unsigned long runIndex,
                                                      unsigned long offset,
                                                      boost::optional<DOM::TrackChangesInfo> const& trackChanges,
                                                      OperationGeneratorsSink& sink)
{
    sink.add(makeFuncOperationGenerator([paragraph, runIndex, offset,
                                         trackChanges](DC::DocumentAdapterWithNodeAdapter const& document,
                                                       OperationExecutor& executor) {
        std::unique_ptr<DOM::Paragraph> newParagraph;
        {
            DOM::Paragraph const& original = openParagraph(document, paragraph);
            // The run count itself is a valid index and means the end of the paragraph: with three
            // runs, 0 to 3 pass and 4 is fatal.
            if (!(runIndex <= original.getRuns().size()))
                VORN_FAIL_AT(AssertSites::OperationsFactory::SplitParagraphRun,
                             "runIndex <= paragraph.getRuns().size()");
            // Must be built before the mark is updated, so that the new paragraph inherits the
            // mark style as it was, with its original comments and tracked action, and not the
            // values the split writes to the first one.
            newParagraph = makeSplitOffParagraph(original);
        }

        // Offset 0 already lies between two runs. With offset 4 in run 1, that run keeps its first
        // four bytes and a copy starting at the next byte becomes run 2; the pair (1, 4) then
        // names the end of run 1, so the same arguments can be used below to locate the paragraph
        // split.
        if (offset != 0)
        {
            ImmediateExecuteOperationGeneratorsSink splitSink(document, executor);
            addSplitRunOpGenerators(ElementPathUtils::getAddressOfChildRunFromParagraph(paragraph, runIndex), offset,
                                    splitSink);
        }
        updateSplitParagraphMark(document, paragraph, runIndex, trackChanges, executor);

        // The document as the steps above left it.
        DC::TextPlaneAccess::PlaneInsertion split =
            DC::TextPlaneAccess::locateParagraphSplit(document, paragraph, runIndex, offset, std::move(newParagraph));
        executeInsertOperation(split.position, std::move(split.elements), executor);
    }));
}

void OperationsFactory::addJoinParagraphsOpGenerators(DOM::NativeNodeAddress const& blockCollection,
                                                      unsigned long index, OperationGeneratorsSink& sink)
{
    sink.add(makeFuncOperationGenerator(
        [index, blockCollection](DC::DocumentAdapterWithNodeAdapter const& document, OperationExecutor& executor) {
            // Any other block after the first would lose its Block element and
            // with it the block itself.
            {
                // Checked when the generator runs, since earlier generators may have changed the
                // blocks. With three blocks, index 1 leaves two and passes, while index 2 leaves
                // only one and fails. The first comparison also keeps the subtraction from
                // wrapping when index is beyond the end.
                auto const& blocks =
                    DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericBlockCollectionNodeAdapter<false>>(
                        document, blockCollection)
                        .getTextWithTombstones()
                        .getBlocks();
                // Not index + 1 < size: at the largest index, index + 1 wraps to 0.
                if (!(index < blocks.size() && blocks.size() - index > 1 &&
                      cast<DOM::Paragraph>(blocks[index].get()) != nullptr &&
                      cast<DOM::Paragraph>(blocks[index + 1].get()) != nullptr))
                    doFailAssert(OperationsFactoryDetails::sourceName, __LINE__,
                                 "isParagraph(blocks[index]) && isParagraph(blocks[index + 1])");
            }
            auto const join = DC::TextPlaneAccess::locateParagraphJoin(document, blockCollection, index);
            // All ranges go out in one operation, so the executor is never given a state in which
            // the first paragraph's mark is gone but the second's Block element remains.
            executor.execute(makeMarkAsRemovedOperation(join.position.planeAddress, join.ranges));
        }));
}

void OperationsFactory::addInsertBlockOpGenerators(DOM::NativeNodeAddress const& blockCollection, unsigned long index,
                                                   std::unique_ptr<DOM::Block> block, OperationGeneratorsSink& sink)
{
    DOM::BlockVector blocks;
    blocks.push_back(std::move(block));
    // The blocks are move-only, so the lambda owns them and is mutable in order to give them away.
    // The exchange leaves an empty vector behind, which fits a generator that runs at most once.
    sink.add(makeFuncOperationGenerator(
        [blockCollection, index, blocks = std::move(blocks)](DC::DocumentAdapterWithNodeAdapter const& document,
                                                             OperationExecutor& executor) mutable {
            executeInsertContent(document, blockCollection, index, std::exchange(blocks, DOM::BlockVector()),
                                 executor);
        }));
}

void OperationsFactory::addRemoveBlockOpGenerators(DOM::NativeNodeAddress const& blockCollection, unsigned long index,
                                                   OperationGeneratorsSink& sink)
{
    sink.add(makeFuncOperationGenerator(
        [blockCollection, index](DC::DocumentAdapterWithNodeAdapter const& document, OperationExecutor& executor) {
            // The range is a start and a count, so index 3 covers just the fourth live block.
            executeMarkAsRemovedOperation(document, blockCollection, Range(index, 1), executor);
        }));
}

void OperationsFactory::addReplaceBlocksOpGenerators(DOM::NativeNodeAddress const& owner, DOM::BlockVector blocks,
                                                     OperationGeneratorsSink& sink)
{
    sink.add(makeFuncOperationGenerator(
        [owner, blocks = std::move(blocks)](DC::DocumentAdapterWithNodeAdapter const& document,
                                            OperationExecutor& executor) mutable {
            // The caller names the owner, such as a cell; the blocks live one address level below
            // it. The sink declared next hides the method's parameter, which is not captured and
            // need not exist any more when this runs.
            auto const collection = DOM::NodeAddressUtils::makeAddress(owner, NativeDOMNodeType::BlockCollection);
            ImmediateExecuteOperationGeneratorsSink sink(document, executor);
            auto const node = DC::ElementPathUtils::createDOMNodeAdapter(document, collection);
            auto const* const current = dynamic_cast<DC::GenericBlockCollectionNodeAdapter<false> const*>(node.get());
            // The cast gives null when the adapter is missing or of another type. That is accepted
            // only if the owner's last address item is a table position; for other owners the
            // dereference below fails.
            if (current == nullptr && owner.getItemFromEndAs<NodeAddressing::AddressInTable>(0) != nullptr)
            {
                // A table position without a cell (new rows and columns hold
                // none): the cell comes with its blocks.
                addSetPropsOpGenerators<DC::PropertyId::CellBlocks>(
                    owner, NativeDOMNodeType::Cell, DOM::TextWithTombstones(),
                    DC::Utils::makeTextWithTombstones(std::exchange(blocks, DOM::BlockVector())), sink);
                return;
            }
            // Read once, before the removals shrink the collection. Replacing three blocks by two
            // removes at 0, 0, 0 and then inserts at 0 and 1.
            std::size_t const count = derefPtr(current).getBlocks().size();
            // Each removal runs at once, so index 0 is always the first block
            // still there.
            for (std::size_t removed = 0; removed < count; ++removed)
                addRemoveBlockOpGenerators(collection, 0, sink);
            DOM::BlockVector taken = std::exchange(blocks, DOM::BlockVector());
            // Ascending indices place each block right behind the one just inserted, which
            // preserves the given order; the old blocks must be gone by then for the indices to
            // start at 0.
            for (std::size_t index = 0; index < taken.size(); ++index)
                addInsertBlockOpGenerators(collection, index, std::move(taken[index]), sink);
        }));
}

// Wraps the block in a one-element vector, so the handling of table positions without a cell
// applies here too.
void OperationsFactory::addReplaceBlockOpGenerators(DOM::NativeNodeAddress const& owner,
                                                    std::unique_ptr<DOM::Block> block, OperationGeneratorsSink& sink)
{
    DOM::BlockVector blocks;
    blocks.push_back(std::move(block));
    addReplaceBlocksOpGenerators(owner, std::move(blocks), sink);
}
} // namespace Controller
} // namespace Vorn
