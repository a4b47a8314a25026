/*
 * Changes the size, anchor and place of frames, both floating ones and those held by an inline
 * run. An address is first resolved to its frame and to the node type its properties are set
 * under, then operation generators are built that carry the old value next to the new one. The
 * create and add functions only collect generators and leave their execution to the caller. A drag
 * and drop is a copy of the run, a removal and an insertion in one batch, so insertion indices are
 * computed for the state after the removal.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"

#include <algorithm>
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
using NodeAddressing::AddressInList;
using NativeTag = DOM::NativeNodeAddressTag;

using FrameAdapter = DOMCollaboration::GenericFrameNodeAdapter<NativeTag, NativeDOMNodeType, false>;
using RunAdapter = DOMCollaboration::GenericRunNodeAdapter<false>;
using ParagraphAdapter = DOMCollaboration::GenericParagraphNodeAdapter<false>;
using EndMarkAdapter = DOMCollaboration::GenericCollectionEndMarkNodeAdapter<NativeTag, NativeDOMNodeType, false>;
using FieldBlockAdapter =
    DOMCollaboration::GenericAtomicBlockNodeAdapter<NativeTag, NativeDOMNodeType, false, DOM::FieldBlock>;

// The node that owns a frame and the type its properties are set with: a
// floating frame itself, or the run of an inline one. Every other kind of
// node is a broken precondition.
class FrameOwnerReader final
    : public DOMCollaboration::DOMNodeAdapterForwardingVisitor<FrameOwnerReader, NativeTag, NativeDOMNodeType, false>
{
public:
    // A floating frame is addressed as a Chart node whatever graphical object it holds.
    void handle(FrameAdapter& adapter)
    {
        nodeType = NativeDOMNodeType::Chart;
        frame = &adapter.getFrame();
    }
    // Accepts text runs too and leaves the frame null for them, so callers have to check the
    // pointer before they use it.
    void handle(RunAdapter& adapter)
    {
        nodeType = NativeDOMNodeType::Run;
        frame = adapter.getFrame();
    }
    // Overload resolution prefers the two exact handlers above, so this template receives just the
    // remaining adapter kinds.
    template <typename Other>
    void handle(Other&)
    {
        VORN_FAIL("Unsupported node adapter");
    }

    NativeDOMNodeType nodeType = NativeDOMNodeType::Chart;
    // Null for a run that is no drawing run.
    DOM::Frame const* frame = nullptr;
};

// The node adapter is destroyed on return while callers go on using the frame pointer, so the
// frame has to belong to the document and not to the adapter.
FrameOwnerReader readFrameOwner(DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter,
                                NativeNodeAddress const& address)
{
    auto node = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter(adapter, address);
    VORN_ASSERT(node);
    FrameOwnerReader reader;
    node->accept(reader);
    return reader;
}

// Whether an anchor override met an anchor of another kind.
bool isNull(boost::optional<DOM::FrameAnchor> const& anchor) { return !anchor; }

// Merges an anchor update into the current anchor, with the case chosen by overload resolution on
// the two kinds. Two text anchors take the exact overload, two anchors of another equal kind take
// the one-parameter template, and a mixed pair falls through to the last template.
struct AnchorOverride : boost::static_visitor<boost::optional<DOM::FrameAnchor>>
{
    // Starts from the current anchor and lays the update over it, so this is the one kind where
    // the old value takes part in the result.
    boost::optional<DOM::FrameAnchor> operator()(DOM::TextAnchor const& current, DOM::TextAnchor const& update) const
    {
        DOM::TextAnchor result(current);
        DOM::override(result, update);
        return DOM::FrameAnchor(result);
    }
    // Equal kinds other than text are not merged: the update is taken whole.
    template <typename Kind>
    boost::optional<DOM::FrameAnchor> operator()(Kind const&, Kind const& update) const
    {
        return DOM::FrameAnchor(update);
    }
    // An override cannot turn one kind into another. The empty result makes updateAnchorProps
    // assert.
    template <typename Current, typename Update>
    boost::optional<DOM::FrameAnchor> operator()(Current const&, Update const&) const
    {
        return boost::none;
    }
};

// Takes the address by value, so the caller's collection address stays unchanged and can be
// extended again with another index.
NativeNodeAddress withIndex(NativeNodeAddress address, std::size_t index)
{
    address.appendItems(AddressInList(index));
    return address;
}
} // namespace

// A missing index and index 0 give the same result. The drop code relies on this: both mean that
// the run at the destination needs no split.
std::size_t ActionTranslator::getIndexFromAddressInListFromEndOrZero(NativeAddress const& address,
                                                                     DOM::NativeDOMNodeType type)
{
    return static_cast<std::size_t>(getIndexFromAddressInListFromEndOpt(address, type).value_or(0));
}

// Replace may change the kind of the anchor, while Override requires both anchors to be of one
// kind. An absolute update on a text anchor therefore works with Replace and trips the assertion
// with Override.
DOM::FrameAnchor ActionTranslator::updateAnchorProps(DOM::FrameAnchor const& current, FrameAnchorUpdate const& update)
{
    switch (update.type)
    {
    case PropertyUpdateType::Replace: return update.value;
    case PropertyUpdateType::Override:
    {
        boost::optional<DOM::FrameAnchor> const updatedProps =
            boost::apply_visitor(AnchorOverride(), current, update.value);
        VORN_ASSERT(!isNull(updatedProps));
        return *updatedProps;
    }
    }
    VORN_FAIL("Unexpected property update type");
}

// A floating frame may have no extent, and then an empty old value is recorded. The address must
// lead to a frame or a drawing run.
OperationGenerators ActionTranslator::createUpdateFrameExtentOpGenerators(NativeAddress const& address,
                                                                          boost::optional<Size2D<float>> const& extent)
{
    FrameOwnerReader const owner = readFrameOwner(*getAdapter(), address);
    boost::optional<Size2D<float>> oldExtent;
    if (owner.nodeType == NativeDOMNodeType::Run)
    {
        // An inline frame always has a size.
        if (owner.frame != nullptr)
            oldExtent = owner.frame->getExtent();
        // Catches two cases at once: a run without a frame, and an inline frame without an extent.
        VORN_ASSERT(oldExtent);
    }
    else
        oldExtent = owner.frame->getExtent();
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::FrameExtent>(address, owner.nodeType,
                                                                                          oldExtent, extent, sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::updateFrameExtension(NativeAddress const& address, boost::optional<Size2D<float>> const& extent)
{
    // Addresses with neither a run nor a frame collection are ignored here, before readFrameOwner
    // would fail on their node.
    if (!DOM::NodeAddressUtils::getFirstFixedAddrIndex(address, 0, NativeDOMNodeType::RunCollection,
                                                       NativeDOMNodeType::FrameCollection))
        return;
    executeOperationsAndKeepEditingStateForRedo(createUpdateFrameExtentOpGenerators(address, extent));
}

OperationGenerators ActionTranslator::createUpdateAnchorOpGenerators(NativeAddress const& address,
                                                                     FrameAnchorUpdate const& update)
{
    FrameOwnerReader const owner = readFrameOwner(*getAdapter(), address);
    if (owner.frame == nullptr)
        VORN_FAIL("Wrong node address");
    // Refers to the anchor as it is before the update. It serves both as the recorded old value
    // and as the base that an override is merged into.
    DOM::FrameAnchor const& oldAnchor = owner.frame->getAnchor();
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::FrameAnchor>(
        address, owner.nodeType, oldAnchor, updateAnchorProps(oldAnchor, update), sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::updateAnchor(NativeAddress const& address, FrameAnchorUpdate const& update)
{
    if (!DOM::NodeAddressUtils::getFirstFixedAddrIndex(address, 0, NativeDOMNodeType::RunCollection,
                                                       NativeDOMNodeType::FrameCollection))
        return;
    executeOperationsAndKeepEditingStateForRedo(createUpdateAnchorOpGenerators(address, update));
}

// Turns a rectangle into an extent and an absolute position. The corners (10, 20) and (110, 70)
// give the size 100 by 50 at position (10, 20). There is no early return for other nodes, so the
// address must lead to a frame or a drawing run.
void ActionTranslator::updateFrameRect(NativeAddress const& address, Rectf const& rect)
{
    OperationGenerators generators =
        createUpdateFrameExtentOpGenerators(address, Size2D<float>(rect.x2 - rect.x1, rect.y2 - rect.y1));
    DOM::AbsoluteAnchor anchor;
    anchor.position = Vec2f{rect.x1, rect.y1};
    // Replace is needed because the current anchor may be of another kind, which an override would
    // reject.
    OperationGenerators anchorGenerators =
        createUpdateAnchorOpGenerators(address, FrameAnchorUpdate{DOM::FrameAnchor(anchor), PropertyUpdateType::Replace});
    // Both changes go into one list, so size and position are executed together.
    std::move(anchorGenerators.begin(), anchorGenerators.end(), std::back_inserter(generators));
    executeOperationsAndKeepEditingStateForRedo(std::move(generators));
}

void ActionTranslator::dragAndDropGraphicalObject(NativeAddress const& source, NativeAddress const& destination,
                                                  FrameAnchorUpdate const& update,
                                                  SelectionCallback const& onSelection)
{
    // Stays empty when the drop is ignored, and is passed on for execution all the same.
    OperationsWithSelectionRange ops;
    addDragAndDropGraphicalObjectOpGenerators(source, destination, update, ops);
    executeOperationsAndSetSelection(getOperationsHandler(), ops, onSelection);
}

// Every case that ignores the drop returns before the first generator is added, so ops is then
// left as it was. Past that point the source run is removed and its copy is inserted.
void ActionTranslator::addDragAndDropGraphicalObjectOpGenerators(NativeAddress const& source,
                                                                 NativeAddress const& destination,
                                                                 FrameAnchorUpdate const& update,
                                                                 OperationsWithSelectionRange& ops)
{
    namespace AddressUtils = DOM::NodeAddressUtils;
    DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter = *getAdapter();

    // Onto the run itself or into it.
    std::size_t const common = std::min(source.getItemsCount(), destination.getItemsCount());
    // Compares the addresses over the length of the shorter one. They are equal when one is a
    // prefix of the other, for example when the source ends at run 2 and the destination is a
    // character inside run 2.
    if (source.getSubAddr(0, common) == destination.getSubAddr(0, common))
        return;
    // A source outside a run, such as a floating frame, cannot be moved this way.
    auto const runIndex = getRunIndexOpt(source);
    if (!runIndex)
        return;

    // The node has to stay alive until the copy is made, because the run is reached through its
    // adapter.
    auto const runNode = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter(
        adapter, derefOpt(AddressUtils::getCutAfterLastCollectionElement(source, NativeDOMNodeType::RunCollection)));
    auto const* runAdapter = cast<RunAdapter>(runNode.get());
    auto const* drawing = runAdapter != nullptr ? cast<DOM::DrawingRun>(&runAdapter->getRun()) : nullptr;
    if (drawing == nullptr)
        return;

    NativeNodeAddress const destinationBlock =
        derefOpt(AddressUtils::getCutAfterLastCollectionElement(destination, NativeDOMNodeType::BlockCollection));
    auto const blockNode = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter(adapter, destinationBlock);
    if (cast<FieldBlockAdapter>(blockNode.get()) != nullptr)
        return;

    // The generators need a run of their own, independent of the one in the document that is about
    // to be removed. The anchor is updated on the copy alone.
    auto copy = std::make_unique<DOM::DrawingRun>(*drawing);
    copy->getFrame().setAnchor(updateAnchorProps(copy->getFrame().getAnchor(), update));

    OperationsFactory::addRemoveRunOpGenerators(
        derefOpt(AddressUtils::getCutAfterLastCollectionElement(source, NativeDOMNodeType::BlockCollection)),
        *runIndex, ops.sink);

    if (cast<ParagraphAdapter>(blockNode.get()) != nullptr)
    {
        NativeNodeAddress const sourceRuns =
            derefOpt(AddressUtils::getCutAfterLastCollection(source, NativeDOMNodeType::RunCollection));
        NativeNodeAddress const destinationRuns =
            derefOpt(AddressUtils::getCutAfterLastCollection(destination, NativeDOMNodeType::RunCollection));
        std::size_t const destinationRun = getRunIndex(destination);
        // The removed run comes before the drop place in the same paragraph.
        std::size_t const shift = sourceRuns == destinationRuns && *runIndex < destinationRun ? 1 : 0;
        // With source run 1 and destination run 3 in one paragraph, the removal moves the
        // destination to run 2. With source run 3 and destination run 1, or with two different
        // paragraphs, the index stays as it is.
        std::size_t const target = destinationRun - shift;
        std::size_t insertIndex = target;
        // A drop inside a run splits it first. If the target is run 2, its head stays at 2, the
        // copy goes to 3 and the tail ends up at 4. At character 0 the copy goes in front of the
        // run.
        if (getIndexFromAddressInListFromEndOrZero(destination, NativeDOMNodeType::CharacterCollection) != 0)
        {
            OperationsFactory::addSplitRunOpGenerators(withIndex(destinationRuns, target),
                                                       getByteIndex(destination), ops.sink);
            ++insertIndex;
        }
        OperationsFactory::addInsertRunOpGenerators(destinationBlock, insertIndex, std::move(copy), ops.sink);
        // Covers exactly the inserted run, from its own index to the one after it.
        ops.selectionRange =
            NativeAddressPair(withIndex(destinationRuns, insertIndex), withIndex(destinationRuns, insertIndex + 1));
        return;
    }
    // At the end mark there is no paragraph to take the run, so a new one is made around it and
    // inserted at the mark's index.
    if (cast<EndMarkAdapter>(blockNode.get()) != nullptr)
    {
        auto const* last = destinationBlock.getItemFromEndAs<AddressInList>(0);
        VORN_ASSERT(last);
        DOM::RunVector runs;
        runs.push_back(std::move(copy));
        OperationsFactory::addInsertBlockOpGenerators(destinationBlock.getTrimmedAtEnd(1), last->getIndex(),
                                                      std::make_unique<DOM::Paragraph>(std::move(runs)), ops.sink);
        // Once the insertion has run, this address no longer means the end mark but the new
        // paragraph, whose single run is selected.
        NativeNodeAddress runs0 = destinationBlock;
        runs0.appendItems(DOM::NativeFixedNodeAddress(NativeDOMNodeType::RunCollection));
        ops.selectionRange = NativeAddressPair(withIndex(runs0, 0), withIndex(runs0, 1));
        return;
    }
    VORN_FAIL("Invalid destination place for drawing run");
}
} // namespace Controller
} // namespace Vorn
