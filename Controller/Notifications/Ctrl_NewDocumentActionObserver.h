#pragma once

namespace Vorn
{
namespace CollaborationEngine
{
class ActionInfo;
} // namespace CollaborationEngine

namespace Controller
{
class ActionTranslator;

// Told of every action the collaboration client applies or takes back.
class NewDocumentActionObserver
{
public:
    virtual ~NewDocumentActionObserver() = default;

    virtual void handleNewDocumentAction(ActionTranslator const& actionTranslator,
                                         CollaborationEngine::ActionInfo const& actionInfo) = 0;
};
} // namespace Controller
} // namespace Vorn
