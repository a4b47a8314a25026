#include "Controller/Clipboard/Ctrl_ClipboardContext.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "FilterUtils/Public/FU_MediaStorage.h"
#include "Hypodermic/Public/Hyp_Container.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
Context::Context(ActionTranslator& translator, OperationsHandler& operationsHandler,
                 Adapter::EditorIteratorFactory const& iteratorFactory, PageInfoProvider const& pageInfoProvider,
                 Formulas::FormulaEngine const& formulaEngine, Hypodermic::Container& container)
    : _actionTranslator(translator)
    , _operationsHandler(operationsHandler)
    , _container(container)
    , _iteratorFactory(iteratorFactory)
    , _pageInfoProvider(pageInfoProvider)
    , _formulaEngine(formulaEngine)
{
}

UUID const& Context::getEditingSessionID() const { return _actionTranslator.getEditingSessionID(); }

DOMCollaboration::DocumentAdapterWithNodeAdapter& Context::getAdapter() const
{
    return derefPtr(_actionTranslator.getAdapter().get());
}

Adapter::FormatHandler const& Context::getFormatHandler() const
{
    return derefPtr(_iteratorFactory.getFormatHandler());
}
std::shared_ptr<FilterUtils::MediaStorage> Context::getMediaStorage() const
{
    return _container.resolve<FilterUtils::MediaStorage>();
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
