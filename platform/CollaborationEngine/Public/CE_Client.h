#pragma once

#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "CollaborationEngine/Public/CE_ConnectionToServer.h"

#include <deque>
#include <memory>

namespace Vorn
{
namespace CollaborationEngine
{
// A client of a server. Every unit it applies is recorded in its own history
// and handed to the connection; without a connection it works locally and
// its changes stay unsaved.
class Client final : public ClientBase
{
public:
    static std::shared_ptr<Client> makeClient(unsigned long clientId, std::shared_ptr<OperationExecutor> executor,
                                              std::shared_ptr<BaseOperationTransformer> transformer,
                                              std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer,
                                              std::shared_ptr<ConnectionToServer> connection,
                                              std::unique_ptr<StorageStreamManager> storage);

    Client(unsigned long clientId, std::shared_ptr<OperationExecutor> executor,
           std::shared_ptr<BaseOperationTransformer> transformer,
           std::shared_ptr<BaseClientEditingStateTransformer> editingStateTransformer,
           std::shared_ptr<ConnectionToServer> connection, std::unique_ptr<StorageStreamManager> storage);

    bool areAllChangesSavedOnServer() const override;

    unsigned long getClientId() const { return _clientId; }
    std::shared_ptr<ConnectionToServer> const& getConnection() const { return _connection; }
    HistoryStorage<OperationInfo> const& getHistory() const { return _history; }
    // The server confirmed that it stored the units up to this local revision.
    void acknowledgeSavedRevision(unsigned long localRevision);

    // What the server sends back, in the order it sent it. Each message tells
    // how many of this client's units the server had taken in when it sent
    // it; the units after those are still to be ordered behind it.
    //
    // A collaborator's unit as the server applied it: carried past this
    // client's units still to be ordered (they are carried past it in turn)
    // and applied. If the transformation or the executor fails, the client
    // is left as it was and the error leaves.
    void receiveOperation(ClientID const& from, Operation const& operation, unsigned long unitsTakenIn);
    // The server took in this client's units up to the count.
    void receiveAcknowledgement(unsigned long unitsTakenIn);
    // A collaborator's editing state, as it stood in the server's document.
    void receiveEditingState(ClientID const& from, ClientEditingState const& state, unsigned long unitsTakenIn);
    // The units sent but not yet acknowledged by the server.
    std::size_t getUnacknowledgedCount() const { return _unacknowledged.size(); }

private:
    struct Unacknowledged
    {
        // As it applies to the document this client has now.
        std::shared_ptr<Operation const> operation;
        unsigned long localRevision;
    };

    void handleLocalUnit(OperationInfo const& info) override;
    void handleLocalEditingState(ClientEditingState const& state) override;
    // How many of the units still kept the server has taken in by the count.
    std::size_t countTakenIn(unsigned long unitsTakenIn) const;
    void dropTakenIn(std::size_t count);
    // While units of this client are on their way, the server carries the
    // local state past them and this client carries it past the server's
    // units in other forms: once the last is taken in, the state goes again.
    void resendStateOnceSettled();

    std::deque<Unacknowledged> _unacknowledged;
    // The units of this client the server has taken in, and the units of
    // the server this client has taken in.
    unsigned long _unitsTakenIn = 0;
    unsigned long _serverUnitsTakenIn = 0;

    unsigned long _clientId;
    std::shared_ptr<ConnectionToServer> _connection;
    HistoryStorage<OperationInfo> _history;
    unsigned long _savedRevision = 0;
    bool _stateUnsettled = false;
};
} // namespace CollaborationEngine
} // namespace Vorn
