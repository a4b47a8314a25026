/*
 * Inserts field blocks into the document and changes the info of existing ones. An insertion
 * replaces the text between two addresses with new blocks and then sets the selection, while an
 * info change is a property change on the field's own address and leaves the selection alone.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using FieldBlockAdapter = DOMCollaboration::GenericAtomicBlockNodeAdapter<DOM::NativeNodeAddressTag,
                                                                          DOM::NativeDOMNodeType, true, DOM::FieldBlock>;
} // namespace

void ActionTranslator::insertFieldBlock(NativeAddress begin, NativeAddress end, DOM::FieldInfo info,
                                        SelectionCallback const& onSelection)
{
    OperationsWithSelectionRange ops;
    DocumentAdapter& adapter = *_adapter;
    // The replacement needs both ends on the same level of the document. If no such range can be
    // found, the call ends with no operation, and onSelection is not passed on.
    boost::optional<NodeIteratorRange> const sameLevel = getSameLevelRange(
        NodeIteratorRange(NodeIterator(adapter, std::move(begin)), NodeIterator(adapter, std::move(end))));
    if (!sameLevel)
        return;
    DOM::BlockVector blocks;
    blocks.push_back(std::make_unique<DOM::FieldBlock>(std::move(info)));
    // In the body a page-break paragraph follows the field.
    if (!isInNestedBlock(sameLevel->end.getAddress()))
    {
        auto paragraph = std::make_unique<DOM::Paragraph>();
        paragraph->getRuns().push_back(std::make_unique<DOM::BreakRun>(DOM::BreakType::Page));
        blocks.push_back(std::move(paragraph));
    }
    addReplaceTextOpGenerators(sameLevel->begin, sameLevel->end, std::move(blocks), false, ops);
    executeOperationsAndSetSelection(_operationsHandler, ops, onSelection);
}

// Adds to the caller's sink and runs nothing, so the change can share a batch with others. The
// address must lead to a field block, since the adapter is made for that type without a check.
void ActionTranslator::addSetFieldInfoOpGenerators(NativeAddress address, DOM::FieldInfo info,
                                                   OperationGeneratorsSink& sink)
{
    auto const field = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<FieldBlockAdapter>(*_adapter, address);
    // Copied because it is moved into the operation as the old value, while the field in the
    // document must stay intact until the batch runs.
    DOM::FieldInfo old = field.getBlock().getFieldInfo();
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::FieldInfo>(
        address, DOM::NativeDOMNodeType::FieldBlock, std::move(old), std::move(info), sink);
}

void ActionTranslator::setFieldInfo(NativeAddress address, DOM::FieldInfo info)
{
    StoreToVectorOperationGeneratorsSink sink;
    addSetFieldInfoOpGenerators(std::move(address), std::move(info), sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}
} // namespace Controller
} // namespace Vorn
