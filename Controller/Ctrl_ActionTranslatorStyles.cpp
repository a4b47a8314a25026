#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Ctrl_AssertSites.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Compare/DeepCopy.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
// A copy of the current props with the set members of the new ones laid
// over them; a copy of the new ones when there are no current ones.
template <typename Props>
std::shared_ptr<Props const> overridden(std::shared_ptr<Props const> const& current,
                                        std::shared_ptr<Props const> const& update)
{
    std::shared_ptr<Props> props = deepCopy(current);
    DOM::override(props, update);
    return props;
}

using TextStyleCollection =
    DOMCollaboration::GenericTextStyleCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>;
using TableStyleCollection =
    DOMCollaboration::GenericTableStyleCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>;

// The styles of a collection, read through its node.
template <typename Collection>
auto const& stylesOf(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, DOM::NativeDOMNodeType type)
{
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<Collection>(
               adapter, DOM::NodeAddressUtils::makeAddress(type))
        .getStyles();
}

// Whatever name the style arrived with, it is stored under the given one,
// made unique among its collection's, as the user's own.
template <typename Collection, typename Style>
void nameUniquely(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, DOM::NativeDOMNodeType type,
                  Style& style, std::string const& name)
{
    style.setName(DOM::StyleName(DOMCollaboration::Utils::getUniqueName(stylesOf<Collection>(adapter, type), name, "")));
}
} // namespace

DOM::SharedStylePtr<DOM::CellStyle> ActionTranslator::createSharedCellStyle(DOM::CellStyle style)
{
    return _adapter->getSharedObjectFactory().create(std::move(style));
}

DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::RunProps const> const& currentProps,
                                                 std::shared_ptr<DOM::RunProps const> const& newProps)
{
    std::shared_ptr<DOM::RunProps> props = deepCopy(currentProps);
    DOM::override(props, newProps);
    DOM::CellStyle result(style);
    DOM::setPropsTo(result, std::shared_ptr<DOM::RunProps const>(std::move(props)));
    return result;
}

DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::RunProps const> const& currentProps,
                                                 PropertyUpdateData<std::shared_ptr<DOM::RunProps const>> const& update)
{
    switch (update.type)
    {
    case PropertyUpdateType::Override:
        return getUpdatedStyle(style, currentProps, update.value);
    case PropertyUpdateType::Replace:
    {
        DOM::CellStyle result(style);
        DOM::setPropsTo(result, update.value);
        return result;
    }
    }
    getUpdatedStyleInvalidPropsHolder();
}

void ActionTranslator::getUpdatedStyleInvalidPropsHolder()
{
    VORN_FAIL_AT(AssertSites::ActionTranslatorPropsHolder, "", "Invalid PropsHolder type");
}

DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::CellProps const> const& currentProps,
                                                 std::shared_ptr<DOM::CellProps const> const& newProps)
{
    DOM::CellStyle result(style);
    DOM::setPropsTo(result, overridden(currentProps, newProps));
    return result;
}

DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::ParaProps const> const& currentProps,
                                                 PropertyUpdateData<std::shared_ptr<DOM::ParaProps const>> const& update)
{
    DOM::CellStyle result(style);
    switch (update.type)
    {
    case PropertyUpdateType::Override: DOM::setPropsTo(result, overridden(currentProps, update.value)); return result;
    case PropertyUpdateType::Replace: DOM::setPropsTo(result, update.value); return result;
    }
    getUpdatedStyleInvalidPropsHolder();
}

void ActionTranslator::insertTextStyle(DOM::NamedTextStyle&& style, std::string const& name)
{
    StoreToVectorOperationGeneratorsSink sink;
    addInsertTextStyleOpGenerators(std::move(style), name, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::addInsertTextStyleOpGenerators(DOM::NamedTextStyle&& style, std::string const& name,
                                                      OperationGeneratorsSink& sink)
{
    nameUniquely<TextStyleCollection>(*_adapter, DOM::NativeDOMNodeType::NamedTextStyleCollection, style, name);
    OperationsFactory::addInsertTextStyleOpGenerators(std::move(style), sink);
}

void ActionTranslator::removeTextStyle(UUID const& uuid)
{
    StoreToVectorOperationGeneratorsSink sink;
    auto const& styles = stylesOf<TextStyleCollection>(*_adapter, DOM::NativeDOMNodeType::NamedTextStyleCollection);
    // A built-in style stays, whoever asks.
    DOM::NamedTextStyle const* style = styles.find(uuid);
    if (style != nullptr && boost::get<DOM::PredefinedStyleName>(&style->getName()) == nullptr)
        OperationsFactory::addRemoveTextStyleOpGenerators(uuid, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::insertTableStyle(DOM::NamedTableStyle&& style, std::string const& name)
{
    StoreToVectorOperationGeneratorsSink sink;
    addInsertTableStyleOpGenerators(std::move(style), name, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::addInsertTableStyleOpGenerators(DOM::NamedTableStyle&& style, std::string const& name,
                                                       OperationGeneratorsSink& sink)
{
    nameUniquely<TableStyleCollection>(*_adapter, DOM::NativeDOMNodeType::NamedTableStyleCollection, style, name);
    OperationsFactory::addInsertTableStyleOpGenerators(std::move(style), sink);
}

void ActionTranslator::removeTableStyle(UUID const& uuid)
{
    StoreToVectorOperationGeneratorsSink sink;
    addRemoveTableStyleOpGenerators(uuid, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::addRemoveTableStyleOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink)
{
    auto const& styles = stylesOf<TableStyleCollection>(*_adapter, DOM::NativeDOMNodeType::NamedTableStyleCollection);
    if (styles.contains(uuid))
        OperationsFactory::addRemoveTableStyleOpGenerators(uuid, sink);
}
} // namespace Controller
} // namespace Vorn
