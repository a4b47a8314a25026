/*
 * Turns edits of document comments into operations. Comments sit in one collection keyed by UUID;
 * runs, paragraph marks and value cells refer to them through lists of UUIDs, and a thread is a
 * chain in which a comment holds the UUID of the next one. The ActionTranslator methods read the
 * current state through the adapter, gather operation generators in a local sink and hand them
 * over as one batch at the end, so they do not alter the document they are still reading. Property
 * changes carry the old value next to the new one.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_KeyedItemAddress.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCopy.h"

#include <algorithm>
#include <memory>
#include <set>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using P = DOMCollaboration::PropertyId;
using CommentMapAdapter =
    DOMCollaboration::GenericCommentCollectionNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;
using ConstCellAdapter = DOMCollaboration::GenericCellNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;

// The reference is obtained through a temporary adapter and used after that adapter is gone, so
// callers finish reading it before they run their operations.
DOM::UUIDContainer<DOM::Comment> const& commentsOf(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<CommentMapAdapter>(
               adapter, DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::CommentCollection))
        .getComments();
}

// The key is the UUID and not a position, so the address does not shift when other comments come
// or go.
NativeNodeAddress commentAddress(UUID const& uuid)
{
    return getKeyedItemAddress(NativeDOMNodeType::CommentCollection, uuid);
}

// A comment of the local user, dated now; its text comes later.
DOM::Comment newComment(boost::optional<DOM::UserInfo> const& user,
                        ActionTranslator::DateTimeGenerator const& dateTimeGenerator)
{
    // Both the date and the user are optional; a missing one leaves its field of the comment
    // unset.
    boost::optional<DOM::DateTime> const date = dateTimeGenerator();
    DOM::Comment comment(UUID::generate());
    if (user)
        comment.setAuthor(*user);
    if (date)
        comment.setDate(*date);
    return comment;
}

// Takes the list by value, so the caller's list stays as it was and can still serve as the old
// value of the same property change: {a, b} and c give {a, b, c}.
std::vector<UUID> appended(std::vector<UUID> list, UUID const& uuid)
{
    list.push_back(uuid);
    return list;
}

// The raw blocks of a cell; none for a cell that does not exist yet.
DOM::BlockVector const* cellBlocks(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                   NativeNodeAddress const& cell)
{
    auto const node = DOMCollaboration::ElementPathUtils::createDOMNodeAdapterOfForm<DOM::NativeNodeAddressTag,
                                                                                     NativeDOMNodeType, true>(
        adapter, cell);
    // Null and an empty list mean different things to insertComment: with null the cell itself has
    // to be made, with an empty list it only lacks a block.
    auto const* asCell = cast<ConstCellAdapter>(node.get());
    return asCell != nullptr ? &asCell->getCell().getRawBlocks() : nullptr;
}
} // namespace

// Reduces a block list to plain paragraphs and tells whether anything went. A paragraph, a table
// and a null become the one paragraph, with true as the result; an empty list gives false. The
// paragraphs keep their order, as std::remove_if is stable.
bool removeNonParagraphBlocks(DOM::BlockVector& blocks)
{
    auto const notParagraph = [](std::unique_ptr<DOM::Block> const& block)
    {
        if (block == nullptr)
            return true;
        // On a reference to a polymorphic object typeid yields the dynamic type, and the
        // comparison is exact: a class derived from Paragraph would go too. The null test has to
        // come first, since the block is dereferenced here.
        DOM::Block const& held = *block;
        return typeid(held) != typeid(DOM::Paragraph);
    };
    auto const kept = std::remove_if(blocks.begin(), blocks.end(), notParagraph);
    // Has to be worked out before the erase, which invalidates kept.
    bool const removed = kept != blocks.end();
    blocks.erase(kept, blocks.end());
    return removed;
}

boost::optional<UUID> ActionTranslator::insertComment(std::vector<RTE::CharRange> const& ranges)
{
    // Holds for an empty vector as well, so no comment is made when there is nothing to attach it
    // to. A single range that is not empty is enough to go on.
    if (std::all_of(ranges.begin(), ranges.end(), [](RTE::CharRange const& range) { return range.isEmpty(); }))
        return boost::none;
    StoreToVectorOperationGeneratorsSink sink;
    DOM::Comment comment = newComment(_userInfo, _dateTimeGenerator);
    // Copied before the comment is moved into its operation, because the callbacks and the return
    // value still need it.
    UUID const uuid = comment.getUUID();
    OperationsFactory::addInsertCommentOpGenerators(std::move(comment), sink);
    DocumentAdapter const& adapter = *_adapter;

    // A cell without blocks gets a paragraph whose mark carries the comment,
    // a value cell the comment in its field block; any other cell is walked
    // through its runs and marks like a cell with text.
    auto const takesCell = [&](NativeNodeAddress const& cell, DOM::CellInfo const&)
    {
        DOM::BlockVector const* blocks = cellBlocks(adapter, cell);
        return blocks == nullptr || blocks->empty() || cast<DOM::FieldBlock>(blocks->front().get()) != nullptr;
    };
    auto const onCell = [&](NativeNodeAddress const& cell, DOM::CellInfo const&)
    {
        DOM::BlockVector const* blocks = cellBlocks(adapter, cell);
        NativeNodeAddress const content = DOM::NodeAddressUtils::makeAddress(cell, NativeDOMNodeType::BlockCollection);
        if (blocks != nullptr && !blocks->empty())
        {
            auto const* field = cast<DOM::FieldBlock>(blocks->front().get());
            // Relies on takesCell, which accepts a cell that has blocks only if the first one is a
            // field block. The two lambdas must change together.
            VORN_ASSERT_MSG(field, "Invalid block type");
            // The field is the first block, hence position 0. Appending to its present list keeps
            // the comments the cell already has.
            OperationsFactory::addSetPropsOpGenerators<P::CommentUUIDs>(
                DOM::NodeAddressUtils::makeAddress(content, NodeAddressing::AddressInList(0)),
                NativeDOMNodeType::FieldBlock, field->getStyle().getCommentUUIDs(),
                appended(field->getStyle().getCommentUUIDs(), uuid), sink);
            return;
        }
        auto paragraph = std::make_unique<DOM::Paragraph>();
        // This is a local copy of the pointer, so whatever setToSharedStyle makes it point to
        // reaches the paragraph only through the set call that follows.
        DOM::SharedStylePtr<DOM::RunStyle> mark = paragraph->getSharedParaMarkStyle();
        std::vector<UUID> only{uuid};
        DOM::setToSharedStyle(adapter, mark, only);
        paragraph->setSharedParaMarkStyle(std::move(mark));
        if (blocks == nullptr)
        {
            // A position that holds no cell yet: the cell is made with it.
            DOM::BlockVector made;
            made.push_back(std::move(paragraph));
            OperationsFactory::addReplaceBlocksOpGenerators(cell, std::move(made), sink);
            return;
        }
        // Here the cell exists but is empty, so the paragraph becomes its first block.
        OperationsFactory::addInsertBlockOpGenerators(content, 0, std::move(paragraph), sink);
    };
    // A run that already carries {a} ends up with {a, new}, which lets comments overlap on the
    // same text.
    walkRunRanges(
        ranges,
        [&](NativeNodeAddress const& node, NativeDOMNodeType nodeType, DOM::RunStyle const& style)
        {
            OperationsFactory::addSetPropsOpGenerators<P::CommentUUIDs>(
                node, nodeType, style.getCommentUUIDs(), appended(style.getCommentUUIDs(), uuid), sink);
        },
        onCell, sink, takesCell);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
    return uuid;
}

// Follows the links from the given comment to the end of its thread and hangs the reply there. In
// A, B, C a reply to A or to B lands after C.
void ActionTranslator::replyToComment(UUID const& id)
{
    StoreToVectorOperationGeneratorsSink sink;
    DOM::UUIDContainer<DOM::Comment> const& comments = commentsOf(*_adapter);
    // A thread that loops (from a peer or a damaged file) ends at the last
    // comment met before the loop closes.
    DOM::Comment const* last = comments.find(id);
    // Holds the comments already passed. If A links to B and B back to A, the walk stops with last
    // at B, and the reply replaces B's link to A.
    std::set<UUID> met;
    bool known = last != nullptr;
    while (known && !last->getNextCommentUUID().isNil())
    {
        met.insert(last->getUUID());
        UUID const& next = last->getNextCommentUUID();
        if (met.count(next) != 0)
            break;
        DOM::Comment const* found = comments.find(next);
        // A link to a comment that is not in the collection ends the walk without a reply, just as
        // an unknown id does.
        known = found != nullptr;
        if (known)
            last = found;
    }
    if (known)
    {
        DOM::Comment reply = newComment(_userInfo, _dateTimeGenerator);
        OperationsFactory::addSetPropsOpGenerators<P::NextCommentUUID>(
            commentAddress(last->getUUID()), NativeDOMNodeType::Comment, last->getNextCommentUUID(), reply.getUUID(),
            sink);
        OperationsFactory::addInsertCommentOpGenerators(std::move(reply), sink);
    }
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::setCommentResolved(UUID const& id, bool resolved)
{
    StoreToVectorOperationGeneratorsSink sink;
    // The comment may be gone by now; the sink then stays empty. Only the named comment changes,
    // not the others in its thread.
    if (DOM::Comment const* comment = commentsOf(*_adapter).find(id))
        OperationsFactory::addSetPropsOpGenerators<P::CommentResolved>(
            commentAddress(id), NativeDOMNodeType::Comment, comment->isResolved(), resolved, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::updateCommentText(UUID const& id, DOM::BlockVector blocks)
{
    removeNonParagraphBlocks(blocks);
    // With no paragraph left the call ends before any operation is made, and the comment keeps its
    // present text.
    if (blocks.empty())
        return;
    StoreToVectorOperationGeneratorsSink sink;
    // The old blocks must be copied deeply: the list owns them through unique_ptr, and the
    // original still belongs to the document.
    if (DOM::Comment const* comment = commentsOf(*_adapter).find(id))
        OperationsFactory::addSetPropsOpGenerators<P::CommentBlocks>(
            commentAddress(id), NativeDOMNodeType::Comment, deepCopy(comment->getBlocks()), std::move(blocks), sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// Takes one comment out of its thread and closes the gap: A, B, C without B becomes A, C. If the
// last one goes, its predecessor takes over the nil link.
void ActionTranslator::removeComment(UUID const& id)
{
    StoreToVectorOperationGeneratorsSink sink;
    DOM::UUIDContainer<DOM::Comment> const& comments = commentsOf(*_adapter);
    if (DOM::Comment const* removed = comments.find(id))
    {
        // Links lead forward only, so the predecessor is found by searching the whole collection.
        // The first comment of a thread has none, and then just the removal is added.
        auto const before = std::find_if(comments.begin(), comments.end(),
                                         [&](auto const& entry) { return entry.second.getNextCommentUUID() == id; });
        if (before != comments.end())
            OperationsFactory::addSetPropsOpGenerators<P::NextCommentUUID>(
                commentAddress(before->first), NativeDOMNodeType::Comment, id, removed->getNextCommentUUID(), sink);
        OperationsFactory::addRemoveCommentOpGenerators(id, sink);
    }
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::removeAllComments()
{
    StoreToVectorOperationGeneratorsSink sink;
    // No links are mended, since no comment of the collection is left to follow them. The loop
    // only gathers removals, so the container does not change while it is walked.
    for (auto const& entry : commentsOf(*_adapter))
        OperationsFactory::addRemoveCommentOpGenerators(entry.first, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}
} // namespace Controller
} // namespace Vorn
