#include "Controller/Ctrl_DOMValidator.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
std::shared_ptr<DOMValidator> DOMValidator::create(ActionTranslator&)
{
    return nullptr;
}

void DOMValidator::handleNewDocumentAction(ActionTranslator const& translator, CollaborationEngine::ActionInfo const&)
{
    std::shared_ptr<DOMCollaboration::DocumentAdapterWithNodeAdapter const> const adapter = translator.getAdapter();
    derefPtr(adapter);
    // The document kinds and the model's validator come with the document adapters.
}
} // namespace Controller
} // namespace Vorn
