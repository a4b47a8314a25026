#pragma once

#include "CollaborationEngine/Public/CE_EditingState.h"
#include "CollaborationEngine/Public/CE_Types.h"
#include "Controller/Ctrl_UtilsSelection.h"
#include "Controller/Selection/Ctrl_ChangeReach.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"

#include <boost/optional.hpp>
#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal_type.hpp>

#include <functional>
#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
class ActionTranslator;
class SelectionUpdaters;

// Keeps one client's selection valid while the document changes under it:
// the local user's in one document scope, or one collaborator's. The
// selection is an editing state of operation addresses; every operation the
// client applies or takes back is carried into both ends, and after each
// change the ends are snapped to valid cursor places and the signal fires;
// a collaborator's cursor that no operation of the change could reach (one
// in another paragraph, text body or sheet), or that text typed into an
// earlier paragraph only shifted, keeps its place silently.
// Lives in a shared pointer made by create; it hears of changes through
// the translator's SelectionUpdaters, in the order updaters were made, and
// releasing the last owner ends the tracking.
class SelectionPositionUpdater final : public std::enable_shared_from_this<SelectionPositionUpdater>
{
    struct PrivateTag
    {
    };

public:
    using EditingState = DOMCollaboration::DOMEditingStateWithTS;
    using PositionChangedSignal = boost::signals2::signal_type<
        void(UserSelection const&, CollaborationEngine::EditingStateChangeSource),
        boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;

    // Updaters of one translator may share what they work out of each
    // operation; without a reach given, the updater has its own.
    static std::shared_ptr<SelectionPositionUpdater> create(ActionTranslator& actionTranslator,
                                                            CollaborationEngine::ClientID clientID,
                                                            std::shared_ptr<ChangeReach> reach = nullptr);

    SelectionPositionUpdater(ActionTranslator& actionTranslator, CollaborationEngine::ClientID clientID,
                             std::shared_ptr<ChangeReach> reach, PrivateTag const&);
    SelectionPositionUpdater(SelectionPositionUpdater const&) = delete;
    SelectionPositionUpdater& operator=(SelectionPositionUpdater const&) = delete;
    ~SelectionPositionUpdater();

    // Joins the translator's updaters; needs an owner.
    void initialize();
    // A fresh updater for the same translator and client: no selection yet.
    std::shared_ptr<SelectionPositionUpdater> copyAsPrototype();

    // Stores the state (it must be a DOMEditingState, "plainPtr") with its
    // ends snapped to valid places; a state whose begin address has at most
    // one item is ignored. Fires the signal (source 0) when notify is set.
    void setSelectionPosition(CollaborationEngine::ClientEditingState const& state, bool notify);
    boost::optional<EditingState> const& getSelectionPosition() const { return _selectionPosition; }

    // The host form of the selection, made again only when the selection
    // changed or the editor's track-changes view mode did. Needs a
    // selection ("opt").
    UserSelection const& getUserSelection() const;
    PositionChangedSignal& getPositionChangedSignal() { return _positionChangedSignal; }
    void notifySelectionPositionChanged(CollaborationEngine::EditingStateChangeSource source);
    // Snaps both ends to valid cursor places; needs a selection.
    void placeSelectionToValidPosition();

    // While the host is still setting the selection, its ends keep their
    // order and an empty range stays a range.
    void beginSetSelectionSession();
    void endSetSelectionSession();

    // What the translator's SelectionUpdaters tell each updater.
    void handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                     CollaborationEngine::ClientID const& clientID,
                                     CollaborationEngine::ActionOrigin origin);
    void handleAfterDocumentChanged(ActionTranslator const& actionTranslator);
    void handleNewDocumentAction(ActionTranslator const& actionTranslator,
                                 CollaborationEngine::ActionInfo const& actionInfo);
    // Whether handleAfterDocumentChanged would do anything but forget the
    // reach: the local selection, a cursor a change may have reached, or
    // one keeping places for operations taken back.
    bool hasWorkAfterChange() const;

private:
    struct CachedUserSelection
    {
        UserSelection selection;
        DOM::TrackChangesViewMode viewMode;
    };

    void checkTranslator(ActionTranslator const& actionTranslator) const;
    void placeToValidPosition(EditingState::SelectionPosition& position, bool toEnd);

    boost::optional<EditingState> _selectionPosition;
    mutable boost::optional<CachedUserSelection> _cachedUserSelection;
    DOMCollaboration::DocumentPositionTransformer _positionTransformer;
    CollaborationEngine::ClientID _clientID;
    std::shared_ptr<ChangeReach> _reach;
    // Storage for the copies of the ends a change must leave as they are.
    std::pair<CollaborationEngine::OperationNodeAddress, CollaborationEngine::OperationNodeAddress> _carriedCopies;
    ActionTranslator& _actionTranslator;
    // Kept so that leaving works whatever is destroyed first.
    std::shared_ptr<SelectionUpdaters> _updaters;
    PositionChangedSignal _positionChangedSignal;
    bool _isSetSelectionSessionActive = false;
    // Whether a change since the last placement may have reached the
    // selection; only then is a collaborator's cursor placed and told again.
    bool _touched = false;
    // Whether the ends stand where placing them put them, nothing carried
    // since: the host form then need not place them again.
    bool _placed = false;
};
} // namespace Controller
} // namespace Vorn
