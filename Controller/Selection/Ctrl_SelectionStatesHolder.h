#pragma once

#include "CollaborationEngine/Public/CE_EditingState.h"
#include "CollaborationEngine/Public/CE_Types.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "Controller/Ctrl_UtilsSelection.h"
#include "Controller/Selection/Ctrl_DocumentScope.h"
#include "Controller/Selection/Ctrl_SelectionPositionUpdater.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal_type.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
class ActionTranslator;

// Every selection of one open document the host draws: the local user's,
// one per document scope with at most one scope active, and one per
// collaborator. Each is kept valid by its own SelectionPositionUpdater; the
// holder decides which exist, which local one is active and which scope a
// collaborator is in, and tells the host of every move through one signal,
// tagged with the client whose selection moved. Only the active local
// selection is reported; the others are kept current silently.
//
// Built after its translator, which must outlive it; it follows the
// client's stream of editing states from construction to destruction.
class SelectionStatesHolder
{
public:
    using SelectionChangedSignal = boost::signals2::signal_type<
        void(CollaborationEngine::ClientID, UserSelection const&, CollaborationEngine::EditingStateChangeSource),
        boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;
    using Updater = SelectionPositionUpdater;

    struct LocalCursors
    {
        // The updater of the first scope equal to the argument; empty if none.
        std::shared_ptr<Updater> getSelectionUpdater(DocumentScope const& scope) const;

        // A private copy; empty when no scope is active.
        std::unique_ptr<DocumentScope> activeScope;
        // In order of creation; every scope is a private copy, never empty.
        std::vector<std::pair<std::unique_ptr<DocumentScope>, std::shared_ptr<Updater>>> scopeUpdaters;
        // The local slot on the updater last made active. Declared last so
        // that it disconnects before the updaters go.
        boost::signals2::scoped_connection activeUpdaterConnection;
    };

    struct CollaboratorCursor
    {
        CollaboratorCursor(CollaborationEngine::ClientID clientID, std::unique_ptr<DocumentScope> scope,
                           std::shared_ptr<Updater> selectionUpdater, boost::signals2::connection connection);
        CollaboratorCursor(CollaboratorCursor&&) = default;
        // The old slot is disconnected before anything of it is released.
        CollaboratorCursor& operator=(CollaboratorCursor&& other);

        CollaborationEngine::ClientID clientID;
        std::unique_ptr<DocumentScope> scope;
        std::shared_ptr<Updater> selectionUpdater;
        // Declared last: it disconnects before the updater is released.
        boost::signals2::scoped_connection connection;
    };

    explicit SelectionStatesHolder(ActionTranslator& actionTranslator);
    SelectionStatesHolder(SelectionStatesHolder const&) = delete;
    SelectionStatesHolder& operator=(SelectionStatesHolder const&) = delete;

    SelectionChangedSignal& getSelectionChangedSignal() { return _selectionChangedSignal; }

    bool isLocalUpdaterActive(DocumentScope const& scope) const;
    std::weak_ptr<Updater> getLocalSelectionUpdater(DocumentScope const& scope) const;
    std::weak_ptr<Updater> getLocalActiveSelectionUpdater() const;
    std::weak_ptr<Updater> getCollaboratorSelectionUpdater(CollaborationEngine::ClientID const& clientID) const;
    // The local client's active scope, or the scope of a collaborator's cursor.
    boost::optional<DocumentScope const&> getActiveSelectionScope(CollaborationEngine::ClientID const& clientID) const;
    LocalCursors const& getLocalCursors() const { return _localCursors; }
    std::vector<CollaboratorCursor> const& getCollaboratorCursors() const { return _collaboratorCursors; }

    // The scope of the state's begin; an UndefinedScope without a state. A
    // state of another kind than DOMEditingState throws std::bad_cast.
    std::unique_ptr<DocumentScope> getSelectionScope(
        boost::optional<CollaborationEngine::ClientEditingState const&> state) const;

    // Makes the scope's local selection if it has none (without a position),
    // and the scope active if none is.
    void createLocalSelectionUpdater(DocumentScope const& scope);
    // True when the scope is active afterwards: it may be active (a
    // worksheet only while visible) and has a local selection.
    bool trySetActiveLocalSelectionUpdater(DocumentScope const& scope);
    // Positions the scope's local selection without telling the host; with
    // activate also makes it active and sends the state to the client.
    void updateLocalEditingState(CollaborationEngine::ClientEditingState const& state, DocumentScope const& scope,
                                 bool activate);
    // Sends the active local selection to the client; nothing when no scope
    // is active or its selection has never been positioned.
    void sendLocalEditingState(CollaborationEngine::EditingStateChangeSource source);
    // An editing state of the local client from the engine: it goes to the
    // active selection, or activates the local scope it lies in.
    void changeLocalActiveUpdaterIfNeeded(boost::optional<CollaborationEngine::ClientEditingState const&> state);
    void collaboratorEditingStateChanged(CollaborationEngine::ClientID const& clientID,
                                         boost::optional<CollaborationEngine::ClientEditingState const&> state);

    // A collaborator's cursor; the client must have none yet.
    void addClient(CollaborationEngine::ClientID const& clientID,
                   boost::optional<CollaborationEngine::ClientEditingState const&> state,
                   std::unique_ptr<DocumentScope> scope);
    void addClient(CollaborationEngine::ClientID const& clientID,
                   boost::optional<CollaborationEngine::ClientEditingState const&> state);
    void removeClient(CollaborationEngine::ClientID const& clientID);
    void clearClients();
    void removeCollaboratorCursorsFromScope(DocumentScope const& scope);

    // The host tells of worksheets removed or hidden and header/footer pairs
    // removed, after the change.
    void removeCursorsFromWorksheet(UUID const& uuid, CollaborationUtils::IndexExcludingTombstones index);
    void removeCursorsFromHeaderFooter(UUID const& uuid);
    void changeActiveWorksheetAfterRemovedOrHidden(UUID const& uuid,
                                                   CollaborationUtils::IndexExcludingTombstones index, bool removed);

private:
    template <typename Predicate>
    void eraseCollaboratorCursorsIf(Predicate predicate);
    // Peers carry the state last sent past the same changes as this side,
    // which places its selection on valid cursor positions after each and
    // restores kept ones on undo and redo: when the active selection no
    // longer is what the client last sent, as carried, it is sent again.
    void resendLocalEditingStateIfMoved(CollaborationEngine::EditingStateChangeSource source);

    ActionTranslator& _actionTranslator;
    LocalCursors _localCursors;
    std::vector<CollaboratorCursor> _collaboratorCursors;
    // What each operation does to positions, worked out once for all the
    // collaborators' cursors.
    std::shared_ptr<ChangeReach> _collaboratorsReach = std::make_shared<ChangeReach>();
    SelectionChangedSignal _selectionChangedSignal;
    boost::signals2::scoped_connection _collaboratorEditingStateConnection;
};
} // namespace Controller
} // namespace Vorn
