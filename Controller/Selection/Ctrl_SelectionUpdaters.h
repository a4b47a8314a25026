#pragma once

#include "Controller/Notifications/Ctrl_DocumentChangedObserver.h"
#include "Controller/Notifications/Ctrl_NewDocumentActionObserver.h"

#include <cstddef>
#include <vector>

namespace Vorn
{
namespace Controller
{
class ActionTranslator;
class SelectionPositionUpdater;

// The one observer, in the selection group, through which every selection
// updater of a translator hears of changes: with many collaborators'
// cursors, an observer each cost a lookup and a call per cursor and pass.
// Updaters are told in the order they joined, as their own subscriptions
// were. One that joins during a pass is told from the next pass on; one that
// leaves during a pass, before it is reached, is not told. A pass reaches
// every updater even when one throws, and hands the first failure on.
class SelectionUpdaters final : public DocumentChangedObserver, public NewDocumentActionObserver
{
public:
    void add(SelectionPositionUpdater& updater);
    // Each updater leaves as it is destroyed.
    void remove(SelectionPositionUpdater const& updater);
    std::size_t size() const;

    void handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                     CollaborationEngine::ClientID const& clientID,
                                     CollaborationEngine::ActionOrigin origin) override;
    void handleAfterDocumentChanged(ActionTranslator const& actionTranslator) override;
    void handleNewDocumentAction(ActionTranslator const& actionTranslator,
                                 CollaborationEngine::ActionInfo const& actionInfo) override;

private:
    template <typename Tell>
    void deliver(Tell const& tell);

    // In joining order; an updater that left during a pass is null until the
    // outermost pass ends.
    std::vector<SelectionPositionUpdater*> _updaters;
    unsigned _passes = 0;
    bool _left = false;
};
} // namespace Controller
} // namespace Vorn
