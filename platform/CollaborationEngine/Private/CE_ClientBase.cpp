#include "CollaborationEngine/Public/CE_ClientBase.h"

#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/SmallVector.h"

#include <cstddef>
#include <exception>
#include <utility>

namespace Vorn
{
namespace CollaborationEngine
{
// Passes operations on to the client's executor and keeps what reverts each
// of them, so that the unit as a whole can be taken back.
class ClientBase::Recorder final : public OperationExecutor
{
public:
    // A recorder for a local unit keeps the forms its operations applied as
    // to itself: the unit's code reads the document again for what comes
    // next, and the unit is recorded and sent with those forms in place.
    enum class Forms
    {
        Report,
        Keep,
    };

    explicit Recorder(OperationExecutor& executor, Forms forms = Forms::Report)
        : _executor(executor)
        , _keepsForms(forms == Forms::Keep)
    {
    }

    bool execute(Operation const& operation, std::unique_ptr<Operation>& changedOperation) override
    {
        bool changed = _executor.execute(operation, changedOperation);
        if (changed && _keepsForms && changedOperation)
        {
            _forms.emplace_back(&operation, std::shared_ptr<Operation const>(std::move(changedOperation)));
            changed = false;
        }
        std::unique_ptr<Operation> reverting = _executor.takeRevertingOperation();
        _lastTaken = reverting == nullptr;
        if (reverting)
            _reverting.push_back(std::move(reverting));
        else
            _irreversible = true;
        ++_applied;
        return changed;
    }

    std::unique_ptr<Operation> takeRevertingOperation() override
    {
        if (_lastTaken || _reverting.empty())
            return nullptr;
        _lastTaken = true;
        return _reverting.back()->cloneUnique();
    }

    bool hasApplied() const { return _applied > 0; }
    AppliedForms const& getForms() const { return _forms; }
    // An executor applied something it could not hand back a reverting operation for.
    bool isIrreversible() const { return _irreversible; }

    // Takes back everything applied through this recorder, newest first, and
    // forgets it. False when something applied cannot be taken back.
    bool revertAll()
    {
        bool complete = !_irreversible;
        for (std::size_t i = _reverting.size(); i-- > 0;)
        {
            std::unique_ptr<Operation> changed;
            _executor.execute(*_reverting[i], changed);
            _executor.takeRevertingOperation();
        }
        _reverting.clear();
        _applied = 0;
        _lastTaken = true;
        return complete;
    }

    // What takes back everything applied through this recorder: the reverting
    // operations, newest first. A single one is kept as it is: a step holds
    // no wrapper it does not need.
    std::unique_ptr<Operation> takeReverting()
    {
        if (_reverting.size() == 1)
            return std::move(_reverting.front());
        std::vector<std::unique_ptr<Operation>> newestFirst;
        newestFirst.reserve(_reverting.size());
        for (std::size_t i = _reverting.size(); i-- > 0;)
            newestFirst.push_back(std::move(_reverting[i]));
        _reverting.clear();
        return std::make_unique<CompositeOperation>(std::move(newestFirst));
    }

private:
    OperationExecutor& _executor;
    bool _keepsForms;
    AppliedForms _forms;
    // Most units apply one or two operations: they are kept without a list
    // on the heap.
    SmallVector<std::unique_ptr<Operation>, 2> _reverting;
    unsigned long _applied = 0;
    bool _irreversible = false;
    bool _lastTaken = true;
};

ClientBase::ClientBase(std::shared_ptr<OperationExecutor> executor, std::shared_ptr<BaseOperationTransformer> transformer,
                       std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer)
    : _executor(std::move(executor))
    , _transformer(std::move(transformer))
    , _editingStateTransformer(std::move(editingStateTransformer))
{
}

ClientBase::~ClientBase() = default;

namespace
{
// A signal whose slot throws still counts as emitted: the first exception is
// kept for the caller, and the change goes on to its end.
template <typename Signal, typename... Args>
void emitKeepingFirstFailure(std::exception_ptr& failure, Signal& signal, Args const&... args)
{
    try
    {
        signal(args...);
    }
    catch (...)
    {
        if (!failure)
            failure = std::current_exception();
    }
}
} // namespace

// Every before-change is followed by exactly one after-change, whatever
// throws, so observers are never left half-way through a change. A throw from
// a slot of the new-action or after signal fails the unit like a throw from
// the unit itself: the document and the history go back to what they were.
void ClientBase::execute(std::unique_ptr<Executable>&& executable)
{
    Executable& unit = derefPtr(executable.get());
    HeldLocalEditingStates const held(*this);
    std::shared_ptr<ClientEditingState const> stateBefore = snapshotLocalState();

    std::exception_ptr failure;
    emitKeepingFirstFailure(failure, _beforeDocumentChanged, LocalClientID, ActionOrigin::Local);
    if (failure)
    {
        emitKeepingFirstFailure(failure, _afterDocumentChanged);
        std::rethrow_exception(failure);
    }
    Recorder recorder(*_executor, Recorder::Forms::Keep);
    ExecutionResult result;
    try
    {
        result = unit.run(recorder);
    }
    catch (...)
    {
        // A failed unit leaves the document as it found it, whatever the unit is.
        failure = std::current_exception();
        rollBack(recorder);
        emitKeepingFirstFailure(failure, _afterDocumentChanged);
        std::rethrow_exception(failure);
    }
    executable.reset();

    std::shared_ptr<Operation const> applied;
    if (result.operation && !recorder.getForms().empty())
        applied = withAppliedForms(*result.operation, recorder.getForms());
    else if (result.operation)
        applied = std::move(result.operation);
    else
        applied = std::make_shared<CompositeOperation>();

    bool const irreversible = recorder.isIrreversible();
    std::shared_ptr<Operation const> reverting;
    if (!irreversible && recorder.hasApplied())
        reverting = recorder.takeReverting();

    // What recording the step changed, kept until the observers have taken the unit.
    struct HistoryBefore
    {
        bool recorded = false;
        std::size_t undoCount = 0;
        bool combineStepStarted = false;
        std::shared_ptr<Operation const> lastApplied;
        std::shared_ptr<Operation const> lastReverting;
        std::shared_ptr<ClientEditingState const> lastStateAfter;
        std::vector<Step> redoSteps;
    } history;
    if (irreversible)
    {
        // Earlier steps cannot be taken back past a change that cannot be.
        _undoSteps.clear();
        _redoSteps.clear();
    }
    else if (reverting && !result.keepOutOfUndo)
    {
        history.recorded = true;
        history.undoCount = _undoSteps.size();
        history.combineStepStarted = _combineStepStarted;
        if (!_undoSteps.empty())
        {
            Step const& last = _undoSteps.back();
            history.lastApplied = last.applied;
            history.lastReverting = last.reverting;
            history.lastStateAfter = last.stateAfter;
        }
        history.redoSteps = std::move(_redoSteps);
        _redoSteps.clear();
        // The step shares the reverting operation: neither changes it, and a
        // copy of a large unit costs as much as the unit.
        recordStep(applied, reverting, std::move(stateBefore));
    }

    // Takes the unit back after an observer refused it: the document, the
    // history and the collaborators' states, and tells the observers.
    auto takeBack = [&] {
        if (history.recorded)
        {
            if (_undoSteps.size() > history.undoCount)
                _undoSteps.pop_back();
            else if (!_undoSteps.empty())
            {
                Step& last = _undoSteps.back();
                last.applied = history.lastApplied;
                last.reverting = history.lastReverting;
                last.stateAfter = std::move(history.lastStateAfter);
            }
            _redoSteps = std::move(history.redoSteps);
            _combineStepStarted = history.combineStepStarted;
        }
        bool complete = !irreversible;
        if (reverting)
        {
            try
            {
                std::unique_ptr<Operation> changed;
                _executor->execute(*reverting, changed);
                _executor->takeRevertingOperation();
            }
            catch (...)
            {
                complete = false;
            }
        }
        if (!complete)
        {
            _undoSteps.clear();
            _redoSteps.clear();
        }
        try
        {
            carryCollaboratorStates(*applied, false);
            carryLocalState(*applied, false);
        }
        catch (...)
        {
        }
        emitKeepingFirstFailure(failure, _newDocumentAction,
                                ActionInfo(ActionInfo::OperationTakenBack, *applied, LocalClientID, ActionOrigin::Local));
    };

    carryCollaboratorStates(*applied, true);
    carryLocalState(*applied, true);
    emitKeepingFirstFailure(failure, _newDocumentAction,
                            ActionInfo(ActionInfo::OperationApplied, *applied, LocalClientID, ActionOrigin::Local));
    if (failure)
    {
        takeBack();
        emitKeepingFirstFailure(failure, _afterDocumentChanged);
        std::rethrow_exception(failure);
    }
    emitKeepingFirstFailure(failure, _afterDocumentChanged);
    if (failure)
    {
        // The change has ended: taking the unit back is a change of its own.
        emitKeepingFirstFailure(failure, _beforeDocumentChanged, LocalClientID, ActionOrigin::Local);
        takeBack();
        emitKeepingFirstFailure(failure, _afterDocumentChanged);
        std::rethrow_exception(failure);
    }
    if (recorder.hasApplied())
        handleLocalUnit(makeInfo(applied, LocalClientID, ActionOrigin::Local));
}

void ClientBase::rollBack(Recorder& recorder) noexcept
{
    bool complete = false;
    try
    {
        complete = recorder.revertAll();
    }
    catch (...)
    {
    }
    if (!complete)
    {
        // The document is not what the steps were recorded against any more.
        _undoSteps.clear();
        _redoSteps.clear();
    }
}

void ClientBase::recordStep(std::shared_ptr<Operation const> applied, std::shared_ptr<Operation const> reverting,
                            std::shared_ptr<ClientEditingState const> stateBefore)
{
    _redoSteps.clear();
    if (_combine && _combineStepStarted && !_undoSteps.empty())
    {
        Step& step = _undoSteps.back();
        std::vector<std::unique_ptr<Operation>> appliedParts;
        appliedParts.push_back(step.applied->cloneUnique());
        appliedParts.push_back(applied->cloneUnique());
        std::vector<std::unique_ptr<Operation>> revertingParts;
        revertingParts.push_back(reverting->cloneUnique());
        revertingParts.push_back(step.reverting->cloneUnique());
        step.applied = std::make_shared<CompositeOperation>(std::move(appliedParts));
        step.reverting = std::make_shared<CompositeOperation>(std::move(revertingParts));
        step.stateAfter.reset();
        return;
    }
    Step step;
    step.applied = std::move(applied);
    step.reverting = std::move(reverting);
    step.stateBefore = std::move(stateBefore);
    _undoSteps.push_back(std::move(step));
    _combineStepStarted = _combine;
}

void ClientBase::updateEditingState(std::unique_ptr<ClientEditingState>&& state, EditingStateChangeSource source)
{
    if (!state)
    {
        _sentLocalEditingStates.push_back({nullptr, source});
        return;
    }
    std::shared_ptr<ClientEditingState const> snapshot(state->cloneUnique());
    _sentLocalEditingStates.push_back({snapshot, source});
    _localEditingState = std::move(state);
    _localSnapshot = std::move(snapshot);
    tellLocalEditingState();
}

bool ClientBase::canRedo() const
{
    return !_redoSteps.empty();
}

bool ClientBase::canUndo() const
{
    return !_undoSteps.empty();
}

bool ClientBase::redo()
{
    if (_redoSteps.empty())
        return false;
    applyStep(_redoSteps, _undoSteps, ActionOrigin::Redo);
    return true;
}

bool ClientBase::undo()
{
    if (_undoSteps.empty())
        return false;
    applyStep(_undoSteps, _redoSteps, ActionOrigin::Undo);
    return true;
}

void ClientBase::applyStep(std::vector<Step>& from, std::vector<Step>& to, ActionOrigin origin)
{
    _combineStepStarted = false;
    Step& step = from.back();
    HeldLocalEditingStates const held(*this);

    std::exception_ptr failure;
    emitKeepingFirstFailure(failure, _beforeDocumentChanged, LocalClientID, origin);
    Recorder recorder(*_executor);
    std::unique_ptr<Operation> changed;
    try
    {
        if (!failure)
            recorder.execute(*step.reverting, changed);
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    if (failure)
    {
        emitKeepingFirstFailure(failure, _afterDocumentChanged);
        std::rethrow_exception(failure);
    }

    Step next;
    next.applied = changed ? std::shared_ptr<Operation const>(std::move(changed)) : step.reverting;
    next.stateBefore = std::move(step.stateAfter);
    next.stateAfter = std::move(step.stateBefore);
    std::shared_ptr<Operation const> const takenBack = step.applied;
    bool const irreversible = recorder.isIrreversible();
    if (!irreversible)
        next.reverting = recorder.takeReverting();
    from.pop_back();
    if (irreversible)
    {
        _undoSteps.clear();
        _redoSteps.clear();
    }

    bool const isUndo = origin == ActionOrigin::Undo;
    // Every other copy meets an undo as what it applied, and carries its
    // states past that: so do the states kept here.
    carryCollaboratorStates(*next.applied, true);
    carryLocalState(*next.applied, true);
    if (isUndo)
        emitKeepingFirstFailure(failure, _newDocumentAction,
                                ActionInfo(ActionInfo::OperationTakenBack, *takenBack, LocalClientID, origin));
    else
        emitKeepingFirstFailure(failure, _newDocumentAction,
                                ActionInfo(ActionInfo::OperationApplied, *next.applied, LocalClientID, origin));
    emitKeepingFirstFailure(failure, _afterDocumentChanged);

    // The state the document is back in: before the step for an undo, after it for a redo.
    std::shared_ptr<ClientEditingState const> const restored = next.stateAfter;
    std::shared_ptr<Operation const> const applied = next.applied;
    if (!irreversible)
        to.push_back(std::move(next));
    restoreLocalState(restored);
    handleLocalUnit(makeInfo(applied, LocalClientID, origin));
    if (failure)
        std::rethrow_exception(failure);
}

void ClientBase::restoreLocalState(std::shared_ptr<ClientEditingState const> const& state)
{
    if (!state)
        return;
    _localEditingState = state->cloneUnique();
    _localSnapshot = state;
    tellLocalEditingState();
    _collaboratorEditingStateChanged(LocalClientID, boost::optional<ClientEditingState const&>(*_localEditingState));
}

unsigned long ClientBase::getLocalRevision() const
{
    return _localRevision;
}

ClientBase::NewDocumentActionSignal& ClientBase::getNewDocumentAction()
{
    return _newDocumentAction;
}

void ClientBase::keepLastEditingStateForRedo()
{
    if (_undoSteps.empty())
        return;
    _undoSteps.back().stateAfter = snapshotLocalState();
}

void ClientBase::setCombineOperationForUndo(bool combine)
{
    _combine = combine;
    _combineStepStarted = false;
}

std::vector<ClientBase::Step> ClientBase::transformStepsPast(std::vector<Step> const& steps,
                                                             Operation const& operation) const
{
    // The newest step reverts the document as it is now; each older one
    // reverts the document as the newer ones leave it once taken back, so the
    // collaborator's operation is carried down the chain step by step. The
    // editing states kept with a step go along: the one after the step lives
    // in the document the operation applies to at that step, the one before
    // it in the document the operation is carried back to.
    // A state shared by a step and the next one is carried past the same
    // operation for both, so they go on sharing the carried copy.
    auto carried = [this](ClientEditingState const& state, Operation const& past)
    {
        std::unique_ptr<ClientEditingState> copy = state.cloneUnique();
        _editingStateTransformer->include(past, *copy);
        return std::shared_ptr<ClientEditingState const>(std::move(copy));
    };
    std::vector<Step> result(steps.size());
    std::unique_ptr<Operation> incoming = operation.cloneUnique();
    std::shared_ptr<ClientEditingState const> newerBefore;
    std::shared_ptr<ClientEditingState const> newerBeforeCarried;
    for (std::size_t i = steps.size(); i-- > 0;)
    {
        Step const& step = steps[i];
        Step& transformed = result[i];
        transformed.reverting = _transformer->transform(*step.reverting, *incoming);
        // The step, once taken back, comes after the collaborator's operation.
        std::unique_ptr<Operation> past = _transformer->transformOrderedFirst(*incoming, *step.reverting);
        transformed.applied = _transformer->transform(*step.applied, *past);
        if (step.stateAfter)
            transformed.stateAfter = step.stateAfter == newerBefore ? newerBeforeCarried
                                                                    : carried(*step.stateAfter, *incoming);
        if (step.stateBefore)
            transformed.stateBefore = carried(*step.stateBefore, *past);
        newerBefore = step.stateBefore;
        newerBeforeCarried = transformed.stateBefore;
        incoming = std::move(past);
    }
    return result;
}

void ClientBase::applyCollaboratorOperation(ClientID const& clientID, std::unique_ptr<Operation> operation)
{
    Operation const& incoming = derefPtr(operation.get());
    HeldLocalEditingStates const held(*this);
    // Transformed first: if the transformer fails, nothing has changed.
    std::vector<Step> undoSteps = transformStepsPast(_undoSteps, incoming);
    std::vector<Step> redoSteps = transformStepsPast(_redoSteps, incoming);

    std::exception_ptr failure;
    emitKeepingFirstFailure(failure, _beforeDocumentChanged, clientID, ActionOrigin::Remote);
    std::unique_ptr<Operation> changed;
    try
    {
        if (!failure)
        {
            _executor->execute(incoming, changed);
            _executor->takeRevertingOperation();
        }
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    if (failure)
    {
        emitKeepingFirstFailure(failure, _afterDocumentChanged);
        std::rethrow_exception(failure);
    }
    std::shared_ptr<Operation const> applied =
        changed ? std::shared_ptr<Operation const>(std::move(changed)) : std::shared_ptr<Operation const>(std::move(operation));
    _undoSteps = std::move(undoSteps);
    _redoSteps = std::move(redoSteps);
    _combineStepStarted = false;

    // The local selection moves with the document just as the collaborators' do.
    carryLocalState(*applied, true);
    carryCollaboratorStates(*applied, true);
    // The peer's operation stays applied: the document follows the server's order.
    emitKeepingFirstFailure(failure, _newDocumentAction,
                            ActionInfo(ActionInfo::OperationApplied, *applied, clientID, ActionOrigin::Remote));
    emitKeepingFirstFailure(failure, _afterDocumentChanged);
    handleCollaboratorUnit(makeInfo(applied, clientID, ActionOrigin::Remote));
    if (failure)
        std::rethrow_exception(failure);
}

void ClientBase::setCollaboratorEditingState(ClientID const& clientID, std::unique_ptr<ClientEditingState> state)
{
    if (!state)
    {
        _collaboratorStates.erase(clientID.get());
        _collaboratorEditingStateChanged(clientID, boost::none);
        return;
    }
    auto& stored = _collaboratorStates[clientID.get()];
    stored = std::move(state);
    _collaboratorEditingStateChanged(clientID, boost::optional<ClientEditingState const&>(*stored));
}

ClientEditingState const* ClientBase::getCollaboratorEditingState(ClientID const& clientID) const
{
    auto const found = _collaboratorStates.find(clientID.get());
    return found == _collaboratorStates.end() ? nullptr : found->second.get();
}

void ClientBase::carryLocalState(Operation const& operation, bool applied)
{
    if (!_localEditingState)
        return;
    _localSnapshot.reset();
    if (applied)
        _editingStateTransformer->include(operation, *_localEditingState);
    else
        _editingStateTransformer->exclude(operation, *_localEditingState);
}

void ClientBase::tellLocalEditingState()
{
    if (_localStateHolds > 0)
    {
        _localStateWaiting = true;
        return;
    }
    _localStateWaiting = false;
    handleLocalEditingState(*_localEditingState);
}

ClientBase::HeldLocalEditingStates::HeldLocalEditingStates(ClientBase& client)
    : _client(client)
{
    ++_client._localStateHolds;
}

ClientBase::HeldLocalEditingStates::~HeldLocalEditingStates()
{
    if (--_client._localStateHolds > 0 || !_client._localStateWaiting || !_client._localEditingState)
        return;
    try
    {
        _client.tellLocalEditingState();
    }
    catch (...)
    {
        // A change that has ended leaves no error behind: peers keep the
        // state they had until the next one.
    }
}

void ClientBase::carryCollaboratorStates(Operation const& operation, bool applied)
{
    for (auto& entry : _collaboratorStates)
    {
        if (applied)
            _editingStateTransformer->include(operation, *entry.second);
        else
            _editingStateTransformer->exclude(operation, *entry.second);
    }
}

OperationInfo ClientBase::makeInfo(std::shared_ptr<Operation const> operation, ClientID const& clientID,
                                   ActionOrigin origin)
{
    OperationInfo info;
    if (origin != ActionOrigin::Remote)
        info.revision = ++_localRevision;
    else
        info.revision = _localRevision;
    info.clientID = clientID;
    info.origin = origin;
    info.operation = std::move(operation);
    return info;
}

std::shared_ptr<ClientEditingState const> ClientBase::snapshotLocalState()
{
    if (!_localEditingState)
        return nullptr;
    if (!_localSnapshot)
        _localSnapshot = _localEditingState->cloneUnique();
    return _localSnapshot;
}

void ClientBase::handleCollaboratorUnit(OperationInfo const&)
{
}

void ClientBase::handleLocalEditingState(ClientEditingState const&)
{
}
} // namespace CollaborationEngine
} // namespace Vorn
