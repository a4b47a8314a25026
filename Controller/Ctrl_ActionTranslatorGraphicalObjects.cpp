#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/NodeAddressing/AddressItems.h"

#include <algorithm>

namespace Vorn
{
namespace Controller
{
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
    NativeAddress begin = frameCollection;
    begin.appendItems(NodeAddressing::AddressInList(index));
    NativeAddress end = frameCollection;
    end.appendItems(NodeAddressing::AddressInList(index + 1));
    ops.selectionRange = NativeAddressPair(std::move(begin), std::move(end));
}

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
    std::size_t const count = sheet->getFrames().size();
    insertFrame(frameCollection, index ? std::min(*index, count) : count, std::move(frame), onSelection);
}
} // namespace Controller
} // namespace Vorn
