#pragma once

#include "CollaborationEngine/Public/CE_Types.h"

namespace Vorn
{
namespace Controller
{
class ActionTranslator;

// Told before and after every change of a translator's document, local or
// remote, undo and redo included.
class DocumentChangedObserver
{
public:
    virtual ~DocumentChangedObserver() = default;

    virtual void handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                             CollaborationEngine::ClientID const& clientID,
                                             CollaborationEngine::ActionOrigin origin) = 0;
    virtual void handleAfterDocumentChanged(ActionTranslator const& actionTranslator) = 0;
};
} // namespace Controller
} // namespace Vorn
