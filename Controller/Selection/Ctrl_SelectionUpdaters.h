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
class ChangeReach;
class SelectionPositionUpdater;

// The one observer, in the selection group, through which every selection
// updater of a translator hears of changes: with many collaborators'
// cursors, an observer each cost a lookup and a call per cursor and pass.
// Updaters are told in the order they joined, as their own subscriptions
// were. One that joins during a pass is told from the next pass on; one that
// leaves during a pass, before it is reached, is not told. A pass reaches
// every updater even when one throws, and hands the first failure on.
// Only what an updater has to do is asked of it: what each operation does to
// the positions it shares is forgotten once per reach, and a collaborator's
// cursor the change left as it was is not reached again at its end.
class SelectionUpdaters final : public DocumentChangedObserver, public NewDocumentActionObserver
{
public:
    explicit SelectionUpdaters(ActionTranslator const& translator);

    // The reach is the updater's own or one it shares; both outlive the entry.
    void add(SelectionPositionUpdater& updater, ChangeReach& reach);
    // Each updater leaves as it is destroyed.
    void remove(SelectionPositionUpdater const& updater);
    std::size_t size() const;
    // The pass under way, numbered from 1; 0 between passes.
    unsigned long getPass() const { return _passes == 0 ? 0 : _passCount; }

    void handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                     CollaborationEngine::ClientID const& clientID,
                                     CollaborationEngine::ActionOrigin origin) override;
    void handleAfterDocumentChanged(ActionTranslator const& actionTranslator) override;
    void handleNewDocumentAction(ActionTranslator const& actionTranslator,
                                 CollaborationEngine::ActionInfo const& actionInfo) override;

private:
    struct Entry
    {
        SelectionPositionUpdater* updater;
        ChangeReach* reach;
        // Whether the end of the change has anything to do for it: set at
        // the change's beginning, and after each operation as the updater
        // answers.
        bool due;
    };

    template <typename Tell>
    void deliver(ActionTranslator const& translator, Tell const& tell);

    ActionTranslator const& _translator;
    // In joining order; an updater that left during a pass is null until the
    // outermost pass ends.
    std::vector<Entry> _updaters;
    unsigned _passes = 0;
    unsigned long _passCount = 0;
    bool _left = false;
};
} // namespace Controller
} // namespace Vorn
