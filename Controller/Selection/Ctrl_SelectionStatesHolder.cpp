/*
 * Keeps one selection updater for each local document scope and one for each collaborator, and
 * decides which local scope is active. The translator's editing states enter at
 * collaboratorEditingStateChanged: a local state goes to the active updater or switches scope by
 * address prefix, while a peer's state adds, moves or erases that peer's cursor. Updaters answer
 * through their position signals, whose slots forward to the holder's single signal; the active
 * local slot then also resends the state if the client's copy differs. A scope needs an updater,
 * made by createLocalSelectionUpdater, before it can become active.
 */
#include "Controller/Selection/Ctrl_SelectionStatesHolder.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/Selection/Ctrl_SelectionUtils.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Visitor.h"

#include <boost/variant.hpp>

#include <algorithm>
#include <functional>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace CE = CollaborationEngine;
namespace DC = DOMCollaboration;
using ConstTableAdapter = DC::GenericTableNodeAdapter<CE::OperationNodeAddressTag, unsigned long, true>;

// The first operation item of a place in a header or footer: the pair collection.
constexpr unsigned long headerFooterCollectionType = 19;

// The new address shares its scope prefix with the current one, so the active updater only has to
// take the new position.
struct SameScope
{
};
// The address leads to no scope that can be active: it is empty, or in a workbook it has fewer
// than two items or lies in no visible table. The caller then leaves the active scope as it is.
struct InvalidScope
{
};
// The address lies outside the current scope. The length is passed on so that the caller can look
// for the local updater whose position shares that prefix.
struct NewScopePrefixLength
{
    // Number of leading address items, from 1 to 3, that two positions must share to count as
    // lying in one scope.
    std::size_t length;
};
using NewActiveScope = boost::variant<SameScope, InvalidScope, NewScopePrefixLength>;

bool canScopeBeActive(DC::DocumentAdapterWithNodeAdapter const& document, DocumentScope const& scope)
{
    // A worksheet qualifies only if its UUID is found and its table is visible, and an undefined
    // scope is refused. Other scope kinds are accepted without a look at the document, so whether
    // they still exist is decided by the presence of an updater.
    return visitWith<ConstDocumentScopeVisitor, ConstDocumentScopeTypes, bool>(
        scope,
        [&](WorksheetScope const& worksheet) {
            auto const* const table = getWorksheetByUUID(document, worksheet.getUUID());
            return table && isTableVisible(*table);
        },
        [](UndefinedScope const&) { return false; }, eatParams([] { return true; }));
}

// How many leading items of the new address name its scope, and whether
// the current address already shares them.
NewActiveScope getPrefixLengthOfNewActiveScope(std::shared_ptr<DC::DocumentAdapterWithNodeAdapter const> document,
                                               CE::OperationNodeAddress const& current,
                                               CE::OperationNodeAddress const& next)
{
    // The length depends on the document kind: 1 for a presentation, 2 for a workbook, otherwise 3
    // inside a header or footer and 1 elsewhere. For example, in a text document a next address
    // whose first item has node type 19 is compared over three items, so moving from one header to
    // another is a scope change although both start with the same collection.
    auto const length = visitWith<DC::DocumentAdapterVisitor, SelectionUtils::DocumentAdapterKinds,
                                  boost::optional<std::size_t>>(
        *document, [](DC::PresentationDocumentAdapter const&) { return boost::optional<std::size_t>(1); },
        [&](DC::WorkbookDocumentAdapter const&) -> boost::optional<std::size_t> {
            // With fewer than two items the address cannot name a table, and the sub-address taken
            // below needs both.
            if (next.getItemsCount() < 2)
                return boost::none;
            auto const node =
                DC::ElementPathUtils::createDOMNodeAdapterOfForm<CE::OperationNodeAddressTag, unsigned long, true>(
                    *document, next.getSubAddr(0, 2));
            auto const* const table = cast<ConstTableAdapter>(node.get());
            if (!table || !isTableVisible(table->getTable()))
                return boost::none;
            return std::size_t(2);
        },
        eatParams([&] {
            auto const* const first = next.getItemAs<CE::OperationNodeAddress::Fixed>(0);
            bool const inHeaderFooter = first && first->getNodeType() == headerFooterCollectionType;
            return boost::optional<std::size_t>(inHeaderFooter ? 3 : 1);
        }));
    if (!length)
        return InvalidScope();
    // The length comes from the next address alone. Leaving a header for the body therefore
    // compares one item, which already differs, and entering a header compares three.
    if (current.hasSamePrefix(next, *length))
        return SameScope();
    return NewScopePrefixLength{*length};
}

DC::DOMEditingStateWithTS const& asDOMState(CE::ClientEditingState const& state)
{
    return castRef<DC::DOMEditingStateWithTS>(state);
}

// Gives the translator a copy it can own, since updateEditingState takes a unique_ptr while the
// updaters keep their own state.
std::unique_ptr<CE::ClientEditingState> cloneState(DC::DOMEditingStateWithTS const& state)
{
    std::unique_ptr<CE::ClientEditingState> copy;
    state.clone(copy);
    return copy;
}
} // namespace

std::shared_ptr<SelectionPositionUpdater>
SelectionStatesHolder::LocalCursors::getSelectionUpdater(DocumentScope const& scope) const
{
    auto const found = std::find_if(scopeUpdaters.begin(), scopeUpdaters.end(),
                                    [&](auto const& entry) { return entry.first->isEqual(scope); });
    return found == scopeUpdaters.end() ? nullptr : found->second;
}

// The scope must not be null, because getActiveSelectionScope and
// removeCollaboratorCursorsFromScope dereference it for stored cursors.
SelectionStatesHolder::CollaboratorCursor::CollaboratorCursor(CE::ClientID clientID_,
                                                              std::unique_ptr<DocumentScope> scope_,
                                                              std::shared_ptr<Updater> selectionUpdater_,
                                                              boost::signals2::connection connection_)
    : clientID(std::move(clientID_))
    , scope(std::move(scope_))
    , selectionUpdater(std::move(selectionUpdater_))
    , connection(std::move(connection_))
{
}

// Runs when the vector closes a gap: erasing a cursor moves the later ones down over it. The
// overwritten cursor's slot has to be cut first, or its updater could still report for a client
// that is being dropped.
SelectionStatesHolder::CollaboratorCursor&
SelectionStatesHolder::CollaboratorCursor::operator=(CollaboratorCursor&& other)
{
    // Without this check a self-assignment would disconnect the cursor's own slot and lose its
    // updater's reports.
    if (this == &other)
        return *this;
    connection.disconnect();
    clientID = std::move(other.clientID);
    scope = std::move(other.scope);
    selectionUpdater = std::move(other.selectionUpdater);
    connection = std::move(other.connection);
    return *this;
}

SelectionStatesHolder::SelectionStatesHolder(ActionTranslator& actionTranslator)
    : _actionTranslator(actionTranslator)
{
    using namespace std::placeholders;
    // The slot binds a raw this pointer, so it is held by a scoped connection that ends with the
    // holder.
    _collaboratorEditingStateConnection = _actionTranslator.getCollaboratorEditingStateChanged().connect(
        std::bind(&SelectionStatesHolder::collaboratorEditingStateChanged, this, _1, _2));
}

bool SelectionStatesHolder::isLocalUpdaterActive(DocumentScope const& scope) const
{
    return _localCursors.activeScope && _localCursors.activeScope->isEqual(scope);
}

// The weak pointer leaves ownership with the holder. It is empty if the scope has no updater and
// expires once the scope is removed, so callers lock it for each use.
std::weak_ptr<SelectionPositionUpdater> SelectionStatesHolder::getLocalSelectionUpdater(DocumentScope const& scope) const
{
    return _localCursors.getSelectionUpdater(scope);
}

std::weak_ptr<SelectionPositionUpdater> SelectionStatesHolder::getLocalActiveSelectionUpdater() const
{
    if (!_localCursors.activeScope)
        return {};
    return _localCursors.getSelectionUpdater(*_localCursors.activeScope);
}

std::weak_ptr<SelectionPositionUpdater>
SelectionStatesHolder::getCollaboratorSelectionUpdater(CE::ClientID const& clientID) const
{
    auto const found = std::find_if(_collaboratorCursors.begin(), _collaboratorCursors.end(),
                                    [&](CollaboratorCursor const& cursor) { return cursor.clientID == clientID; });
    if (found == _collaboratorCursors.end())
        return {};
    return found->selectionUpdater;
}

// The result refers to a scope owned by the holder. It must not be kept past a call that switches
// the active scope, or that moves or removes a collaborator's cursor.
boost::optional<DocumentScope const&> SelectionStatesHolder::getActiveSelectionScope(CE::ClientID const& clientID) const
{
    if (isLocalCursor(clientID))
    {
        if (!_localCursors.activeScope)
            return boost::none;
        return boost::optional<DocumentScope const&>(*_localCursors.activeScope);
    }
    for (auto const& cursor : _collaboratorCursors)
        if (cursor.clientID == clientID)
            return boost::optional<DocumentScope const&>(*cursor.scope);
    return boost::none;
}

std::unique_ptr<DocumentScope>
SelectionStatesHolder::getSelectionScope(boost::optional<CE::ClientEditingState const&> state) const
{
    if (!state)
        return std::make_unique<UndefinedScope>();
    auto const& domState = asDOMState(*state);
    auto const& adapter = derefPtr(_actionTranslator.getAdapter().get());
    return SelectionUtils::getSelectionScope(adapter, &domState.getSelectionBegin().getAddress());
}

void SelectionStatesHolder::createLocalSelectionUpdater(DocumentScope const& scope)
{
    if (!_localCursors.getSelectionUpdater(scope))
    {
        auto updater = SelectionPositionUpdater::create(_actionTranslator, CE::LocalClientID);
        _localCursors.scopeUpdaters.emplace_back(scope.clone(), std::move(updater));
    }
    // Only the first usable scope becomes active by being created; later ones wait for
    // trySetActiveLocalSelectionUpdater. If activation is refused, as for a hidden worksheet, the
    // updater is kept all the same.
    if (!_localCursors.activeScope)
        trySetActiveLocalSelectionUpdater(scope);
}

// All refusals come before any member is changed, so a false result leaves the previous scope
// active and its slot connected.
bool SelectionStatesHolder::trySetActiveLocalSelectionUpdater(DocumentScope const& scope)
{
    auto const& adapter = derefPtr(_actionTranslator.getAdapter().get());
    if (!canScopeBeActive(adapter, scope))
        return false;
    auto const updater = _localCursors.getSelectionUpdater(scope);
    if (!updater)
        return false;
    // Returning here avoids reconnecting the slot. It also covers a caller that passes the active
    // scope itself, which the assignment below would otherwise destroy while it is still referred
    // to.
    if (isLocalUpdaterActive(scope))
        return true;
    _localCursors.activeScope = scope.clone();
    // Assigning to the scoped connection disconnects the slot on the previously active updater,
    // which keeps at most one local selection reporting.
    _localCursors.activeUpdaterConnection = updater->getPositionChangedSignal().connect(
        [this](UserSelection const& selection, CE::EditingStateChangeSource source) {
            // The host hears of the move first, and only then is the client's copy compared and
            // perhaps replaced.
            _selectionChangedSignal(CE::LocalClientID, selection, source);
            resendLocalEditingStateIfMoved(source);
        });
    return true;
}

void SelectionStatesHolder::resendLocalEditingStateIfMoved(CE::EditingStateChangeSource source)
{
    auto const updater = getLocalActiveSelectionUpdater().lock();
    if (!updater || !updater->getSelectionPosition())
        return;
    // Nothing sent yet: peers have no copy to set right.
    CE::ClientEditingState const* const sent = _actionTranslator.getOperationsHandler().getClient().getLocalEditingState();
    // Equality ends the exchange: a state that came from the client and was taken over unchanged
    // matches what the client holds, so it is not echoed back.
    if (sent == nullptr || sent->isEqual(*updater->getSelectionPosition()))
        return;
    sendLocalEditingState(source);
}

void SelectionStatesHolder::updateLocalEditingState(CE::ClientEditingState const& state, DocumentScope const& scope,
                                                    bool activate)
{
    if (activate)
        trySetActiveLocalSelectionUpdater(scope);
    // Looked up by the given scope and not by the active one, so without activate a background
    // selection can be positioned while another scope stays active.
    auto const updater = _localCursors.getSelectionUpdater(scope);
    if (!updater)
        return;
    auto const& domState = asDOMState(state);
    updater->setSelectionPosition(domState, false);
    if (activate)
        _actionTranslator.updateEditingState(cloneState(domState), CE::EditingStateChangeSource::SetExplicitly);
}

void SelectionStatesHolder::sendLocalEditingState(CE::EditingStateChangeSource source)
{
    auto const updater = getLocalActiveSelectionUpdater().lock();
    // An active scope whose selection was never positioned has nothing to tell.
    if (!updater || !updater->getSelectionPosition())
        return;
    DC::DOMEditingStateWithTS const position = *updater->getSelectionPosition();
    _actionTranslator.updateEditingState(cloneState(position), source);
}

// Routes a local state in three steps: work out the scope prefix of its begin, compare it with the
// active position, and if they differ search the other updaters for one already standing in that
// scope. A state that leads to no known scope is dropped and the active selection stays where it
// was.
void SelectionStatesHolder::changeLocalActiveUpdaterIfNeeded(boost::optional<CE::ClientEditingState const&> state)
{
    if (!state)
    {
        // The updaters and their positions are kept, so a scope can be activated again later
        // without being created anew.
        _localCursors.activeScope.reset();
        return;
    }
    auto const activeUpdater = getLocalActiveSelectionUpdater().lock();
    // With a single updater there is no other scope to switch to, so the address analysis is
    // skipped and the state goes straight to the active one.
    if (_localCursors.scopeUpdaters.size() < 2)
    {
        if (activeUpdater)
            activeUpdater->setSelectionPosition(*state, true);
        return;
    }
    auto const& domState = asDOMState(*state);
    auto const newAddress = getValidCursorPosition(_actionTranslator, domState.getSelectionBegin().getAddress(), false);
    // An active selection never positioned stands nowhere: every scope is new to it.
    CE::OperationNodeAddress currentAddress;
    if (activeUpdater && activeUpdater->getSelectionPosition())
        currentAddress = activeUpdater->getSelectionPosition()->getSelectionBegin().getAddress();
    auto const adapter = _actionTranslator.getAdapter().getShared();
    derefPtr(adapter.get());
    // An empty valid position is sorted out here because the prefix lookup inspects the first item
    // of the address.
    NewActiveScope const found = newAddress.getItemsCount() == 0
                                     ? NewActiveScope(InvalidScope())
                                     : getPrefixLengthOfNewActiveScope(adapter, currentAddress, newAddress);
    if (boost::get<SameScope>(&found))
    {
        if (activeUpdater)
            activeUpdater->setSelectionPosition(*state, true);
        return;
    }
    auto const* const prefix = boost::get<NewScopePrefixLength>(&found);
    if (!prefix)
        return;
    auto const& entries = _localCursors.scopeUpdaters;
    // Entries never positioned lie nowhere and match no prefix.
    auto const entry = std::find_if(entries.begin(), entries.end(), [&](auto const& candidate) {
        auto const& position = candidate.second->getSelectionPosition();
        return position && position->getSelectionBegin().getAddress().hasSamePrefix(newAddress, prefix->length);
    });
    if (entry == entries.end())
        return;
    auto const updater = entry->second;
    // Activation comes before positioning, so that the slot is already connected when the updater
    // signals the new position and the host is told of it. If the scope cannot be active, the
    // updater keeps its old position.
    if (trySetActiveLocalSelectionUpdater(*entry->first))
        updater->setSelectionPosition(*state, true);
}

void SelectionStatesHolder::collaboratorEditingStateChanged(CE::ClientID const& clientID,
                                                            boost::optional<CE::ClientEditingState const&> state)
{
    if (isLocalCursor(clientID))
    {
        changeLocalActiveUpdaterIfNeeded(state);
        return;
    }
    // A peer's state is outside input: one whose begin names no place of the
    // document is no cursor, one whose end names none a cursor at its begin.
    boost::optional<DC::DOMEditingStateWithTS> placed;
    if (state)
        placed = placeCollaboratorState(_actionTranslator, asDOMState(*state));
    // Only refers to the state in placed, which is why placed is declared in this outer block and
    // must live until the end of the function.
    boost::optional<CE::ClientEditingState const&> kept;
    if (placed)
        kept = *placed;
    // Without a kept state this yields an UndefinedScope, so a peer that sent no state and one
    // whose state could not be placed take the same path below: an existing cursor is erased and
    // none is added.
    auto scope = getSelectionScope(kept);
    bool const undefined = cast<UndefinedScope>(scope.get()) != nullptr;
    auto const found = std::find_if(_collaboratorCursors.begin(), _collaboratorCursors.end(),
                                    [&](CollaboratorCursor const& cursor) { return cursor.clientID == clientID; });
    if (found == _collaboratorCursors.end())
    {
        if (!undefined)
            addClient(clientID, kept, std::move(scope));
        return;
    }
    if (undefined)
    {
        _collaboratorCursors.erase(found);
        return;
    }
    derefOpt(kept);
    // The local shared pointer keeps the updater alive through its own signal, even if a listener
    // removes this client and its cursor during the call.
    auto const updater = found->selectionUpdater;
    // Set before the position, so a listener that asks for the client's scope during the signal
    // gets the new one. The iterator is not used after this.
    found->scope = std::move(scope);
    derefPtr(updater.get()).setSelectionPosition(*kept, true);
}

void SelectionStatesHolder::addClient(CE::ClientID const& clientID,
                                      boost::optional<CE::ClientEditingState const&> state,
                                      std::unique_ptr<DocumentScope> scope)
{
    VORN_ASSERT(getCollaboratorSelectionUpdater(clientID).expired());
    auto const selectionUpdater = SelectionPositionUpdater::create(_actionTranslator, clientID, _collaboratorsReach);
    VORN_ASSERT(selectionUpdater);
    // The client ID is captured by value because the slot outlives this call and its reference
    // argument.
    auto connection = selectionUpdater->getPositionChangedSignal().connect(
        [this, clientID](UserSelection const& cursor, CE::EditingStateChangeSource source) {
            VORN_ASSERT(cursor.range.getBegin() <= cursor.range.getEnd());
            _selectionChangedSignal(clientID, cursor, source);
        });
    // The cursor is stored before it is positioned, so listeners told of the first position can
    // already find it. Without a state it stays in the list unpositioned.
    _collaboratorCursors.emplace_back(clientID, std::move(scope), selectionUpdater, std::move(connection));
    if (!state)
        return;
    try
    {
        selectionUpdater->setSelectionPosition(*state, true);
    }
    catch (...)
    {
        // A cursor that could not be placed is not kept half-added.
        removeClient(clientID);
        throw;
    }
}

void SelectionStatesHolder::addClient(CE::ClientID const& clientID,
                                      boost::optional<CE::ClientEditingState const&> state)
{
    addClient(clientID, state, getSelectionScope(state));
}

// The predicate may dereference a cursor's scope: remove_if tests each cursor before moving from
// it, and the moved-from tail is erased without being tested.
template <typename Predicate>
void SelectionStatesHolder::eraseCollaboratorCursorsIf(Predicate predicate)
{
    _collaboratorCursors.erase(std::remove_if(_collaboratorCursors.begin(), _collaboratorCursors.end(), predicate),
                               _collaboratorCursors.end());
}

void SelectionStatesHolder::removeClient(CE::ClientID const& clientID)
{
    eraseCollaboratorCursorsIf([&](CollaboratorCursor const& cursor) { return cursor.clientID == clientID; });
}

void SelectionStatesHolder::clearClients()
{
    _collaboratorCursors.clear();
}

void SelectionStatesHolder::removeCollaboratorCursorsFromScope(DocumentScope const& scope)
{
    eraseCollaboratorCursorsIf([&](CollaboratorCursor const& cursor) { return cursor.scope->isEqual(scope); });
}

void SelectionStatesHolder::removeCursorsFromWorksheet(UUID const& uuid,
                                                       CollaborationUtils::IndexExcludingTombstones index)
{
    WorksheetScope const worksheet(uuid);
    auto& entries = _localCursors.scopeUpdaters;
    auto const kept = std::remove_if(entries.begin(), entries.end(),
                                     [&](auto const& entry) { return entry.first->isEqual(worksheet); });
    bool const removed = kept != entries.end();
    entries.erase(kept, entries.end());
    // The entry must be gone by now, since a missing updater for the active scope is how the call
    // recognises that the active worksheet was the one removed. If no local selection was on the
    // sheet, the active scope is left alone.
    if (removed)
        changeActiveWorksheetAfterRemovedOrHidden(uuid, index, true);
    removeCollaboratorCursorsFromScope(worksheet);
}

void SelectionStatesHolder::removeCursorsFromHeaderFooter(UUID const& uuid)
{
    // The UUID identifies the pair, so both its header and its footer scope are cleared from local
    // and collaborator cursors.
    HeaderScope const header(uuid);
    FooterScope const footer(uuid);
    auto& entries = _localCursors.scopeUpdaters;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](auto const& entry) {
                                     return entry.first->isEqual(header) || entry.first->isEqual(footer);
                                 }),
                  entries.end());
    if (!entries.empty())
    {
        // Entries are in order of creation, so the oldest remaining scope is tried as the active
        // one. The switch may still be refused, for instance for a hidden worksheet.
        auto const first = entries.front().first->clone();
        trySetActiveLocalSelectionUpdater(derefPtr(first.get()));
    }
    removeCollaboratorCursorsFromScope(header);
    removeCollaboratorCursorsFromScope(footer);
}

void SelectionStatesHolder::changeActiveWorksheetAfterRemovedOrHidden(UUID const& uuid,
                                                                      CollaborationUtils::IndexExcludingTombstones index,
                                                                      bool removed)
{
    VORN_ASSERT(cast<DOMCollaboration::WorkbookDocumentAdapter>(_actionTranslator.getAdapter().get()));
    auto const& adapter = *_actionTranslator.getAdapter().get();
    if (!_localCursors.activeScope)
        return;
    // Continues only if the active scope is the one affected. After a removal that shows in its
    // updater being gone: with A active and B removed, A still has its updater and nothing
    // changes. A hidden worksheet keeps its updater, so there the UUID is compared instead.
    if (removed ? static_cast<bool>(_localCursors.getSelectionUpdater(*_localCursors.activeScope))
                : !_localCursors.activeScope->isEqual(WorksheetScope(uuid)))
        return;
    auto const nearest = getNearestVisibleWorksheetIndex(adapter, index);
    if (!nearest)
    {
        // Cleared before the client is told, so that a call coming back during the update finds no
        // active scope.
        _localCursors.activeScope.reset();
        // The client learns that the local user has no selection.
        _actionTranslator.updateEditingState(nullptr, CE::EditingStateChangeSource::SetExplicitly);
        return;
    }
    trySetActiveLocalSelectionUpdater(WorksheetScope(getWorksheetUUIDByIndex(adapter, *nearest)));
}
} // namespace Controller
} // namespace Vorn
