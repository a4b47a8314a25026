/*
 * Inserts and removes frames in a sheet's frame collection and places inline images in text. The
 * functions that add generators also work out the selection that will hold after execution; the
 * public ones then execute both together. A floating image passes from insertAnchorImage through
 * insertGraphicalObject and insertFrame, gaining its picture, its frame and a valid index on the
 * way. An inline image takes another path: it becomes a drawing run that replaces a text range.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_GraphicalObject.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/NodeAddressing/AddressItems.h"
#include "Utils/Public/Opt/OptUtils.h"

#include <algorithm>
#include <string>

namespace Vorn
{
namespace Controller
{
namespace
{
using NativeFrameCollectionAdapter =
    DOMCollaboration::GenericFrameCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;

// Where the selection goes once the frames [position, position + removed) of
// count are removed: the frame that takes their place, else the one before
// them, else the sheet's first cell.
DOM::NativeNodeAddress selectionAfterRemovingFrames(DOM::NativeNodeAddress const& collection, std::size_t position,
                                           std::size_t removed, std::size_t count)
{
    // No frame is left to select. Dropping the last item of the collection address gives the
    // sheet, to which cell (0, 0) is appended.
    if (removed >= count)
    {
        DOM::NativeNodeAddress cell = collection.getTrimmedAtEnd(1);
        cell.appendItems(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection),
                         NodeAddressing::AddressInTable(0, 0));
        return cell;
    }
    DOM::NativeNodeAddress frame = collection;
    // With 5 frames, removing 2 from position 1 selects index 1, where the former frame 3 now
    // stands. Removing 2 from position 3 leaves nothing behind them, so 5 - 2 - 1 = 2 selects the
    // frame in front. The subtraction cannot wrap, since removed is below count here.
    frame.appendItems(NodeAddressing::AddressInList(position + removed < count ? position : count - removed - 1));
    return frame;
}
} // namespace

// The index is used as given, so it has to be valid for the collection. insertGraphicalObject
// limits it before it calls this.
void ActionTranslator::insertFrame(NativeAddress const& frameCollection, std::size_t index, DOM::Frame frame,
                                   SelectionCallback const& onSelection)
{
    OperationsWithSelectionRange ops;
    addCreateFrameOpGenerators(frameCollection, index, std::move(frame), ops);
    executeOperationsAndSetSelection(_operationsHandler, ops, onSelection);
}

void ActionTranslator::addCreateFrameOpGenerators(NativeAddress const& frameCollection, std::size_t index,
                                                  DOM::Frame frame, OperationsWithSelectionRange& ops)
{
    OperationsFactory::addInsertFrameOpGenerators(frameCollection, index, std::move(frame), ops.sink);
    // The selection runs from the new frame to the index after it. Both addresses describe the
    // collection as it is after the insertion.
    NativeAddress begin = frameCollection;
    begin.appendItems(NodeAddressing::AddressInList(index));
    NativeAddress end = frameCollection;
    end.appendItems(NodeAddressing::AddressInList(index + 1));
    ops.selectionRange = NativeAddressPair(std::move(begin), std::move(end));
}

// Takes ownership of the object. If the address lies in no table, nothing is executed and the
// object is destroyed with the parameter.
void ActionTranslator::insertGraphicalObject(NativeAddress const& frameCollection,
                                             std::unique_ptr<DOM::GraphicalObject> object, DOM::FrameAnchor anchor,
                                             Size2D<float> const& extent, boost::optional<std::size_t> const& index,
                                             SelectionCallback const& onSelection)
{
    DOM::Table const* sheet = getTable(*getAdapter(), frameCollection, 0);
    if (sheet == nullptr)
        return;
    DOM::Frame frame;
    frame.setGraphicalObject(std::move(object));
    frame.setAnchor(std::move(anchor));
    frame.setExtent(extent);
    // Counted before the insertion, so it is also the index that appends.
    std::size_t const count = sheet->getFrames().size();
    // With 3 frames, no index and index 7 both give 3, which appends, while index 1 stays 1.
    insertFrame(frameCollection, index ? std::min(*index, count) : count, std::move(frame), onSelection);
}

// The picture data is moved into the shared string, not copied.
void ActionTranslator::insertAnchorImage(NativeAddress const& frameCollection, std::string pictureData,
                                         DOM::FrameAnchor anchor, Size2D<float> const& extent,
                                         boost::optional<std::size_t> const& index,
                                         SelectionCallback const& onSelection)
{
    auto picture = std::make_unique<DOM::Picture>(std::make_shared<std::string const>(std::move(pictureData)));
    insertGraphicalObject(frameCollection, std::move(picture), std::move(anchor), extent, index, onSelection);
}

void ActionTranslator::insertInlineImage(RTE::CharRange const& range, std::string pictureData, Size2D<float> size,
                                         SelectionCallback const& onSelection)
{
    auto run = std::make_unique<DOM::DrawingRun>();
    DOM::Frame& frame = run->getFrame();
    // The size is scaled only if a maximum is known for this range, and this has to happen before
    // the extent is set on the frame.
    if (boost::optional<Size2D<float>> const maximum = _pageInfoProvider.getMaxPictureSize(range))
        size = getScaledSizeForMaxSize(size, *maximum);
    // An inline frame needs an extent, because createUpdateFrameExtentOpGenerators asserts on one
    // when the image is resized later.
    frame.setExtent(size);
    frame.setAnchor(DOM::TextAnchor(DOM::AnchorWrapType::Inline));
    frame.setGraphicalObject(
        std::make_unique<DOM::Picture>(std::make_shared<std::string const>(std::move(pictureData))));

    OperationsWithSelectionRange ops;
    addReplaceTextOpGenerators(range, makeBlocksFromRun(std::move(run)), true, ops);
    // Without operations no image gets into the text, so there is no inserted content that a
    // selection could refer to.
    if (ops.sink.isEmpty())
        ops.selectionRange.reset();
    executeOperationsAndSetSelection(_operationsHandler, ops, onSelection);
}

void ActionTranslator::removeFrame(NativeAddress const& frame, SelectionCallback const& onSelection)
{
    OperationsWithSelectionRange ops;
    addRemoveFrameOpGenerators(frame, ops);
    executeOperationsAndSetSelection(_operationsHandler, ops, onSelection);
}

void ActionTranslator::addRemoveFrameOpGenerators(NativeAddress const& frame, OperationsWithSelectionRange& ops)
{
    addRemoveFramesOpGenerators(frame, 1, ops);
}

// Removes count neighbouring frames, starting with the given one. The range has to be non-empty
// and lie wholly within the collection.
void ActionTranslator::addRemoveFramesOpGenerators(NativeAddress const& firstFrame, std::size_t count,
                                                   OperationsWithSelectionRange& ops)
{
    NativeAddress const addressToFrame = firstFrame;
    NativeAddress const addressToCollection = derefOpt(
        DOM::NodeAddressUtils::getCutAfterCollection(addressToFrame, DOM::NativeDOMNodeType::FrameCollection, 0));
    // The address must end at the frame itself; one that leads further into the frame is longer
    // and fails here.
    VORN_ASSERT(addressToCollection.getItemsCount() == addressToFrame.getItemsCount() - 1);
    std::size_t const positionInCollection =
        derefOpt(getIndexFromAddressInListFromEndOpt(addressToFrame, DOM::NativeDOMNodeType::FrameCollection));
    // The count is read before the removals run, as the choice of the next selection needs the
    // original number of frames.
    std::size_t const frameCount =
        DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeFrameCollectionAdapter>(*getAdapter(),
                                                                                               addressToCollection)
            .getFrames()
            .size();
    VORN_ASSERT(frameCount > 0 && positionInCollection < frameCount);
    // For 5 frames and position 3, a count of 2 is the largest that passes.
    VORN_ASSERT(count > 0 && positionInCollection + count <= frameCount);
    // Each removal takes the frame now at the first position.
    for (std::size_t removed = 0; removed < count; ++removed)
        OperationsFactory::addRemoveFrameOpGenerators(addressToFrame, ops.sink);
    NativeAddress selection =
        selectionAfterRemovingFrames(addressToCollection, positionInCollection, count, frameCount);
    // Start and end are equal, so the selection is a position and not a span, unlike after an
    // insertion.
    ops.selectionRange = NativeAddressPair(selection, selection);
}
} // namespace Controller
} // namespace Vorn
