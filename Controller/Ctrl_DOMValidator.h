#pragma once

#include "Controller/Notifications/Ctrl_NewDocumentActionObserver.h"

#include <memory>

namespace Vorn
{
namespace Controller
{
class ActionTranslator;

// Checks the whole document model after every document action. Switched off:
// create() makes none, so a translator has no validator and subscribes none.
class DOMValidator : public NewDocumentActionObserver
{
public:
    static std::shared_ptr<DOMValidator> create(ActionTranslator& translator);

    ~DOMValidator() override = default;

    void handleNewDocumentAction(ActionTranslator const& translator,
                                 CollaborationEngine::ActionInfo const& actionInfo) override;
};
} // namespace Controller
} // namespace Vorn
