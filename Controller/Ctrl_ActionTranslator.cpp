/*
 * Connects one document's observers to its collaboration client and forwards undo, redo, revision
 * and editing-state calls to that client. The client raises three signals around a change: before,
 * new action and after. The constructor ties each to a private handler, which passes it to the
 * observers subscribed for it and then rethrows the first exception. DOM-change observers are kept
 * by a proxy instead, which is itself subscribed for document changes and also serves as the
 * executor's notification observer.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "Controller/AutoFill/Ctrl_AutoFillHelper.h"
#include "Controller/Collaboration/Ctrl_AddressTransformer.h"
#include "Controller/Ctrl_AssertSites.h"
#include "Controller/Ctrl_DOMValidator.h"
#include "Controller/Notifications/Ctrl_DOMChangesProxy.h"
#include "Controller/Notifications/Ctrl_ObserverGroups.h"
#include "Controller/Selection/Ctrl_SelectionUpdaters.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
// Members are built in the order the class declares them, and some depend on it: the handler takes
// a weak pointer to the proxy, and the clipboard manager takes the handler. The clipboard manager,
// validator and transformer receive this object before the constructor body has run.
ActionTranslator::ActionTranslator(std::shared_ptr<DocumentAdapter> const& adapter, PageInfoProvider const& pageInfo,
                                   UUID const& editingSessionID, boost::optional<DOM::UserInfo> userInfo,
                                   Adapter::EditorIteratorFactory const& iteratorFactory,
                                   Hypodermic::Container& container, Formulas::FormulaEngine const& formulaEngine,
                                   DateTimeGenerator dateTimeGenerator,
                                   CalculationEngine::CellValueProvider const& cellValueProvider)
    : _adapter(adapter)
    , _editingSessionID(editingSessionID)
    , _userInfo(std::move(userInfo))
    , _dateTimeGenerator(std::move(dateTimeGenerator))
    , _formulaEngine(formulaEngine)
    , _iteratorFactory(iteratorFactory)
    , _cellValueProvider(cellValueProvider)
    , _domChangesProxy(std::make_shared<DOMChangesProxy>())
    , _operationsHandler(_adapter, container,
                         std::weak_ptr<DOMCollaboration::ExecutorNotificationObserver>(_domChangesProxy))
    , _clipboardManager(*this, _operationsHandler, iteratorFactory, pageInfo, formulaEngine, container)
    , _pageInfoProvider(pageInfo)
    , _domValidator(DOMValidator::create(*this))
    , _addressTransformer(std::make_unique<AddressTransformer>(*this))
{
    // Ungrouped, so the proxy hears of a change after every grouped observer
    // (the address memo among them).
    subscribe(std::static_pointer_cast<DocumentChangedObserver>(_domChangesProxy), nullptr);

    CollaborationEngine::ClientBase& client = _operationsHandler.getClient();
    // With room for all three reserved, emplace_back allocates nothing between connecting a slot
    // and storing its connection. A throw there would leave a connected slot that nobody
    // disconnects. A fourth connection needs a larger number here.
    _clientConnections.reserve(3);
    // The slot captures a bare this, which does not keep the translator alive; the scoped
    // connection disconnects it when the vector is destroyed.
    _clientConnections.emplace_back(client.getBeforeDocumentChanged().connect(
        [this](CollaborationEngine::ClientID const& clientID, CollaborationEngine::ActionOrigin origin) {
            handleBeforeDocumentChanged(clientID, origin);
        }));
    _clientConnections.emplace_back(client.getNewDocumentAction().connect(
        [this](CollaborationEngine::ActionInfo const& actionInfo) { handleNewDocumentAction(actionInfo); }));
    _clientConnections.emplace_back(
        client.getAfterDocumentChanged().connect([this] { handleAfterDocumentChanged(); }));
}

// Defined here because the header only declares AddressTransformer, and destroying its unique_ptr
// needs the complete type.
ActionTranslator::~ActionTranslator() = default;

void ActionTranslator::subscribe(std::shared_ptr<DocumentChangedObserver> const& observer,
                                 std::shared_ptr<ObserverGroup const> const& group)
{
    // The qualified base picks one of the two observer lists; a plain subscribe would find this
    // class's own overload and recurse without end.
    Observable<DocumentChangedObserver>::subscribe(observer, group);
}

void ActionTranslator::subscribe(std::shared_ptr<NewDocumentActionObserver> const& observer,
                                 std::shared_ptr<ObserverGroup const> const& group)
{
    Observable<NewDocumentActionObserver>::subscribe(observer, group);
}

void ActionTranslator::subscribe(std::shared_ptr<DOMChangedObserver> const& observer,
                                 std::shared_ptr<ObserverGroup const> const& group)
{
    // These observers are registered with the proxy, so none of the passes below calls them
    // directly.
    CheckedPtrImpl<DOMChangesProxy, false>(_domChangesProxy)->subscribe(observer, group);
}

CheckedPtrImpl<ActionTranslator::DocumentAdapter, false> ActionTranslator::getAdapter()
{
    return _adapter;
}

CheckedPtrImpl<ActionTranslator::DocumentAdapter const, false> ActionTranslator::getAdapter() const
{
    return _adapter;
}

AddressTransformer const& ActionTranslator::getAddressTransformer() const
{
    return derefPtr(_addressTransformer);
}

// One object is subscribed to both lists, and the casts choose the overload for each. Since
// observers are held weakly, the member is what keeps the updaters alive between changes. Later
// calls return the same object and subscribe nothing.
std::shared_ptr<SelectionUpdaters> const& ActionTranslator::getSelectionUpdaters()
{
    if (!_selectionUpdaters)
    {
        _selectionUpdaters = std::make_shared<SelectionUpdaters>(*this);
        subscribe(std::static_pointer_cast<DocumentChangedObserver>(_selectionUpdaters),
                  getSelectionObserverGroup().getShared());
        subscribe(std::static_pointer_cast<NewDocumentActionObserver>(_selectionUpdaters),
                  getSelectionObserverGroup().getShared());
    }
    return _selectionUpdaters;
}

// A pass reaches every observer even when one throws: observers after the
// thrower (the address memo, the change proxy) must not be left half-way
// through a change. The first exception is kept for the caller.
namespace
{
// The returned wrapper refers to the caller's failure variable, so it must not outlive the pass.
// If the first and third of three observers throw, all three are still called, the first exception
// is kept and the third observer's is dropped.
template <typename Call>
auto keepingFirstFailure(std::exception_ptr& failure, Call call)
{
    return [&failure, call](auto& observer) {
        try
        {
            call(observer);
        }
        catch (...)
        {
            if (!failure)
                failure = std::current_exception();
        }
    };
}
} // namespace

// The client follows every before-change with one after-change, whatever
// throws, and takes back a unit whose new-action or after pass threw: the
// passes only keep the first failure and hand it on.
void ActionTranslator::handleBeforeDocumentChanged(CollaborationEngine::ClientID const& clientID,
                                                   CollaborationEngine::ActionOrigin origin)
{
    std::exception_ptr failure;
    Observable<DocumentChangedObserver>::notify(
        keepingFirstFailure(failure, [&](DocumentChangedObserver& observer) {
            observer.handleBeforeDocumentChanged(*this, clientID, origin);
        }));
    if (failure)
        std::rethrow_exception(failure);
}

// Works on the other observer list: an observer subscribed only for document changes gets the
// before and after calls but not this one.
void ActionTranslator::handleNewDocumentAction(CollaborationEngine::ActionInfo const& actionInfo)
{
    std::exception_ptr failure;
    Observable<NewDocumentActionObserver>::notify(
        keepingFirstFailure(failure, [&](NewDocumentActionObserver& observer) {
            observer.handleNewDocumentAction(*this, actionInfo);
        }));
    if (failure)
        std::rethrow_exception(failure);
}

void ActionTranslator::handleAfterDocumentChanged()
{
    std::exception_ptr failure;
    Observable<DocumentChangedObserver>::notify(keepingFirstFailure(
        failure, [&](DocumentChangedObserver& observer) { observer.handleAfterDocumentChanged(*this); }));
    if (failure)
        std::rethrow_exception(failure);
}

CollaborationEngine::ClientBase::CollaboratorEditingStateChangedSignal&
ActionTranslator::getCollaboratorEditingStateChanged()
{
    return _operationsHandler.getClient().getCollaboratorEditingStateChanged();
}

void ActionTranslator::updateEditingState(std::unique_ptr<CollaborationEngine::ClientEditingState> state,
                                          CollaborationEngine::EditingStateChangeSource source)
{
    _operationsHandler.getClient().updateEditingState(std::move(state), source);
}

bool ActionTranslator::executeOperationsAndKeepEditingStateForRedo(OperationGenerators generators)
{
    bool const executed = _operationsHandler.handleOperations(std::move(generators));
    // Asked only after the handler reports that something ran, so that the state kept goes with
    // this step and not with an earlier one.
    if (executed)
        _operationsHandler.getClient().keepLastEditingStateForRedo();
    return executed;
}

bool ActionTranslator::canUndo() const
{
    return _operationsHandler.getClient().canUndo();
}

bool ActionTranslator::canRedo() const
{
    return _operationsHandler.getClient().canRedo();
}

bool ActionTranslator::undo()
{
    // Past this check the result is whatever the client returns.
    if (!canUndo())
        return false;
    return _operationsHandler.getClient().undo();
}

bool ActionTranslator::redo()
{
    if (!canRedo())
        return false;
    return _operationsHandler.getClient().redo();
}

bool ActionTranslator::hasLocalChanges() const
{
    // Judged by the undo and redo stacks, not by what the server has: after the only action is
    // undone, canUndo is false but canRedo is true, so the answer is still true.
    return canUndo() || canRedo();
}

unsigned long ActionTranslator::getLocalRevision() const
{
    return _operationsHandler.getClient().getLocalRevision();
}

bool ActionTranslator::areAllChangesSavedOnServer() const
{
    return _operationsHandler.getClient().areAllChangesSavedOnServer();
}

void ActionTranslator::setCombineOperationForUndo(bool combine)
{
    _operationsHandler.getClient().setCombineOperationForUndo(combine);
}

std::unique_ptr<AutoFillHelper> ActionTranslator::createAutoFillHelper(NativeAddress const& table,
                                                                       TableRange const& source,
                                                                       AutoFillSelectionCallback onSelection)
{
    // The caller owns the session; the translator keeps no record of it.
    return std::make_unique<AutoFillHelper>(_formulaEngine, *this, _operationsHandler, std::move(onSelection), table,
                                            source);
}
} // namespace Controller
} // namespace Vorn
