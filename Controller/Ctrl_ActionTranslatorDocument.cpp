/*
 * Changes the document's time zone and its named scripts. Each change comes as a pair: a create
 * method compares the request with the current state and returns the generators, and a plain
 * method runs them at once. A request that changes nothing in the scripts yields an empty list.
 * Scripts are never edited in place here: new text or a new name means removing the script and
 * inserting it again.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using DocumentPropsNode =
    DOMCollaboration::GenericDocumentPropsNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;
using ScriptsNode =
    DOMCollaboration::GenericScriptCollectionNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;

DOM::Scripts const& scriptsOf(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<ScriptsNode>(
               adapter, DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::ScriptCollection))
        .getScripts();
}
} // namespace

void ActionTranslator::setDocumentTimeZone(DOM::TimeZone const& timeZone)
{
    executeOperationsAndKeepEditingStateForRedo(createSetDocumentTimeZoneOpGenerators(timeZone));
}

// Only builds the operations, so a caller can hold them or join them with others before anything
// runs.
OperationGenerators ActionTranslator::createSetDocumentTimeZoneOpGenerators(DOM::TimeZone const& timeZone)
{
    StoreToVectorOperationGeneratorsSink sink;
    DOM::NativeNodeAddress const properties = DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::DocumentProperties);
    // A copy, which stays valid as the old value after the temporary adapter is gone.
    DOM::TimeZone const current =
        DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<DocumentPropsNode>(*_adapter, properties)
            .getDocumentProps()
            .timeZone;
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::TimeZone>(
        properties, NativeDOMNodeType::DocumentProperties, current, timeZone, sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::setScript(std::string const& name, std::string const& text)
{
    executeOperationsAndKeepEditingStateForRedo(createSetScriptOpGenerators(name, text));
}

OperationGenerators ActionTranslator::createSetScriptOpGenerators(std::string const& name, std::string const& text)
{
    StoreToVectorOperationGeneratorsSink sink;
    // An optional keeps a missing script apart from one with empty text: setting empty text under
    // an unused name still inserts a script, while setting the same text again does nothing.
    boost::optional<std::string> const current = scriptsOf(*_adapter).getScript(name);
    if (current && *current == text)
        return {};
    if (current)
        OperationsFactory::addRemoveScriptOpGenerators(name, sink);
    // Follows the removal of the old script, because removal goes by name and would otherwise be
    // aimed at a name that stands for both the old and the new text.
    OperationsFactory::addInsertScriptOpGenerators(name, text, sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::removeScript(std::string const& name)
{
    executeOperationsAndKeepEditingStateForRedo(createRemoveScriptOpGenerators(name));
}

OperationGenerators ActionTranslator::createRemoveScriptOpGenerators(std::string const& name)
{
    StoreToVectorOperationGeneratorsSink sink;
    // Tests whether the script exists, not what it holds, so a script with empty text is removed
    // as well. An unknown name gives an empty list.
    if (scriptsOf(*_adapter).getScript(name))
        OperationsFactory::addRemoveScriptOpGenerators(name, sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::renameScript(std::string const& oldName, std::string const& newName)
{
    executeOperationsAndKeepEditingStateForRedo(createRenameScriptOpGenerators(oldName, newName));
}

OperationGenerators ActionTranslator::createRenameScriptOpGenerators(std::string const& oldName,
                                                                     std::string const& newName)
{
    StoreToVectorOperationGeneratorsSink sink;
    DOM::Scripts const& scripts = scriptsOf(*_adapter);
    // The text is copied out before the removal is set up, as it has to be inserted again under
    // the new name.
    boost::optional<std::string> const text = scripts.getScript(oldName);
    // A name that is taken is never overwritten.
    if (oldName == newName || !text || scripts.getScript(newName))
        return {};
    // With "a" renamed to "b", the batch removes "a" and then inserts "b" with the text of "a".
    // Both belong to one batch, so the script is not lost between two separate edits.
    OperationsFactory::addRemoveScriptOpGenerators(oldName, sink);
    OperationsFactory::addInsertScriptOpGenerators(newName, *text, sink);
    return sink.takeOperationGenerators();
}
} // namespace Controller
} // namespace Vorn
