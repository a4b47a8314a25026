#pragma once

#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "CollaborationEngine/Public/CE_EditingState.h"
#include "CollaborationEngine/Public/CE_Executable.h"
#include "CollaborationEngine/Public/CE_HistoryStorage.h"
#include "CollaborationEngine/Public/CE_OperationExecutor.h"
#include "CollaborationEngine/Public/CE_OperationTransformer.h"
#include "CollaborationEngine/Public/CE_Types.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

#include <boost/optional.hpp>
#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal_type.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
namespace ClientDetails
{
template <typename Signature>
using Signal = typename boost::signals2::signal_type<
    Signature, boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;
}

// The local side of collaboration: it applies units of work to the document
// through the registered executor, keeps the undo and redo history of the
// local user, and reports every change through its signals. Each change (a
// local unit, an undo, a redo, a collaborator's operation) is told as: before
// the document changes, the new document action, after it changed; all on the
// caller's thread.
class ClientBase
{
public:
    using BeforeDocumentChangedSignal = ClientDetails::Signal<void(ClientID const&, ActionOrigin)>;
    using NewDocumentActionSignal = ClientDetails::Signal<void(ActionInfo const&)>;
    using AfterDocumentChangedSignal = ClientDetails::Signal<void()>;
    using CollaboratorEditingStateChangedSignal =
        ClientDetails::Signal<void(ClientID const&, boost::optional<ClientEditingState const&>)>;

    ClientBase(ClientBase const&) = delete;
    ClientBase& operator=(ClientBase const&) = delete;
    virtual ~ClientBase();

    // Runs the unit at once and records what it applied as one undoable
    // step (joined to the previous one while undo combining is on). An
    // exception from the unit takes back what it applied, newest first, and
    // leaves nothing recorded; the after signal is still emitted.
    virtual void execute(std::unique_ptr<Executable>&& executable);
    // The local user's editing state; the client keeps it (the pointer is
    // left empty) and carries it past every later change as peers carry
    // their copies, so it is what they hold of it.
    virtual void updateEditingState(std::unique_ptr<ClientEditingState>&& state, EditingStateChangeSource source);
    virtual bool canRedo() const;
    virtual bool canUndo() const;
    // Applies what the last undo took back, as a new unit; false when there is nothing to redo.
    virtual bool redo();
    // Applies what reverts the last recorded step, as a new unit; false when there is nothing to undo.
    virtual bool undo();
    // The number of units this client has applied for the local user (undo and redo included).
    virtual unsigned long getLocalRevision() const;
    virtual NewDocumentActionSignal& getNewDocumentAction();
    virtual bool areAllChangesSavedOnServer() const = 0;

    BeforeDocumentChangedSignal& getBeforeDocumentChanged() { return _beforeDocumentChanged; }
    AfterDocumentChangedSignal& getAfterDocumentChanged() { return _afterDocumentChanged; }
    CollaboratorEditingStateChangedSignal& getCollaboratorEditingStateChanged()
    {
        return _collaboratorEditingStateChanged;
    }

    // Stores the current local editing state with the last step, so that
    // redoing the step restores it.
    void keepLastEditingStateForRedo();
    // While on, the units executed join the step made by the first of them.
    void setCombineOperationForUndo(bool combine);

    // A collaborator's operation, made against the document as this client
    // has it: applied through the same executor and signals as a local unit,
    // kept out of the local undo history, whose steps are transformed past it.
    // The local editing state, and those kept with the steps, move with it.
    void applyCollaboratorOperation(ClientID const& clientID, std::unique_ptr<Operation> operation);
    // A collaborator's editing state (empty: the collaborator left); stored,
    // carried across later changes, and told through the collaborator signal.
    void setCollaboratorEditingState(ClientID const& clientID, std::unique_ptr<ClientEditingState> state);

    ClientEditingState const* getLocalEditingState() const { return _localEditingState.get(); }
    // Every local editing state handed to updateEditingState, in order, with
    // its source; an empty state (the local user has no selection) as null.
    // Each is a copy taken when it came, shared with the undo steps that keep
    // the same state.
    struct SentLocalEditingState
    {
        std::shared_ptr<ClientEditingState const> state;
        EditingStateChangeSource source;
    };
    std::vector<SentLocalEditingState> const& getSentLocalEditingStates() const { return _sentLocalEditingStates; }
    ClientEditingState const* getCollaboratorEditingState(ClientID const& clientID) const;

    OperationExecutor& getExecutor() const { return *_executor; }
    BaseOperationTransformer& getTransformer() const { return *_transformer; }
    BaseClientEditingStateTransformer& getEditingStateTransformer() const { return *_editingStateTransformer; }
    SharedPtr<OperationExecutor> const& getExecutorPtr() const { return _executor; }
    SharedPtr<BaseOperationTransformer> const& getTransformerPtr() const { return _transformer; }
    SharedPtr<BaseClientEditingStateTransformer> const& getEditingStateTransformerPtr() const
    {
        return _editingStateTransformer;
    }

protected:
    // All three services are required ("_ptr").
    ClientBase(std::shared_ptr<OperationExecutor> executor, std::shared_ptr<BaseOperationTransformer> transformer,
               std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer);

    // Told of every unit this client applied for the local user, after the signals.
    virtual void handleLocalUnit(OperationInfo const& info) = 0;
    // Told of every collaborator's unit this client applied, after the signals.
    virtual void handleCollaboratorUnit(OperationInfo const& info);
    // Told of every change of the local editing state.
    virtual void handleLocalEditingState(ClientEditingState const& state);

    // While one lives, changes of the local editing state wait, and the
    // newest goes out when the last one ends: a state reached during a change
    // lives in the document after it, so it must not reach the server before
    // the change's unit or the count of units that tells where it stands.
    class HeldLocalEditingStates
    {
    public:
        explicit HeldLocalEditingStates(ClientBase& client);
        HeldLocalEditingStates(HeldLocalEditingStates const&) = delete;
        HeldLocalEditingStates& operator=(HeldLocalEditingStates const&) = delete;
        ~HeldLocalEditingStates();

    private:
        ClientBase& _client;
    };

private:
    struct Step
    {
        // What the step applied, as last applied.
        std::shared_ptr<Operation const> applied;
        // Applying it takes the step back.
        std::shared_ptr<Operation const> reverting;
        // Never changed once kept: the state after one step is mostly the
        // state before the next, and the two steps hold it once.
        std::shared_ptr<ClientEditingState const> stateBefore;
        std::shared_ptr<ClientEditingState const> stateAfter;
    };
    class Recorder;

    void rollBack(Recorder& recorder) noexcept;
    void applyStep(std::vector<Step>& from, std::vector<Step>& to, ActionOrigin origin);
    void recordStep(std::shared_ptr<Operation const> applied, std::shared_ptr<Operation const> reverting,
                    std::shared_ptr<ClientEditingState const> stateBefore);
    std::vector<Step> transformStepsPast(std::vector<Step> const& steps, Operation const& operation) const;
    void carryCollaboratorStates(Operation const& operation, bool applied);
    void restoreLocalState(std::shared_ptr<ClientEditingState const> const& state);
    // Peers carry their copy of the local editing state past every change of
    // this client's document; so does the client, to know what they hold.
    void carryLocalState(Operation const& operation, bool applied);
    void tellLocalEditingState();
    OperationInfo makeInfo(std::shared_ptr<Operation const> operation, ClientID const& clientID, ActionOrigin origin);
    // A copy of the local editing state as it is now, taken once for as long
    // as the state does not change.
    std::shared_ptr<ClientEditingState const> snapshotLocalState();

    SharedPtr<OperationExecutor> _executor;
    SharedPtr<BaseOperationTransformer> _transformer;
    SharedPtr<BaseClientEditingStateTransformer> _editingStateTransformer;

    BeforeDocumentChangedSignal _beforeDocumentChanged;
    NewDocumentActionSignal _newDocumentAction;
    AfterDocumentChangedSignal _afterDocumentChanged;
    CollaboratorEditingStateChangedSignal _collaboratorEditingStateChanged;

    std::vector<Step> _undoSteps;
    std::vector<Step> _redoSteps;
    bool _combine = false;
    bool _combineStepStarted = false;
    unsigned long _localRevision = 0;

    std::unique_ptr<ClientEditingState> _localEditingState;
    // Null while no copy of the current local state has been taken.
    std::shared_ptr<ClientEditingState const> _localSnapshot;
    unsigned _localStateHolds = 0;
    bool _localStateWaiting = false;
    std::map<std::string, std::unique_ptr<ClientEditingState>> _collaboratorStates;
    std::vector<SentLocalEditingState> _sentLocalEditingStates;
};
} // namespace CollaborationEngine
} // namespace Vorn
