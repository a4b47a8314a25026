/*
 * Registers the collaboration endpoint in a Hypodermic container: either a local server or a
 * client with a connection. The factories run when the endpoint is resolved and fetch the executor
 * and both transformers from the context, so these must be resolvable by then. The storage waits
 * inside the factory until that moment and is then moved into the engine.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"

#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace CE = CollaborationEngine;

namespace
{
// The storage goes to the engine exactly once: taking it or copying the
// holder moves it on, and the source keeps none.
class StorageHandOver
{
public:
    explicit StorageHandOver(std::unique_ptr<CE::StorageStreamManager> storage)
        : _storage(std::move(storage))
    {
    }
    // Moving out of a const source works because the member is mutable. The factories must be
    // copyable to be kept as function objects, which a plain unique_ptr member would prevent.
    StorageHandOver(StorageHandOver const& other)
        : _storage(std::move(other._storage))
    {
    }
    StorageHandOver(StorageHandOver&&) = default;
    StorageHandOver& operator=(StorageHandOver const&) = delete;
    StorageHandOver& operator=(StorageHandOver&&) = delete;

    // A second call yields null, so a factory has its storage for one run only; singleInstance on
    // the registrations fits this.
    std::unique_ptr<CE::StorageStreamManager> take() { return std::move(_storage); }
    bool isPresent() const { return _storage != nullptr; }

private:
    mutable std::unique_ptr<CE::StorageStreamManager> _storage;
};

struct ClientFactory
{
    unsigned long clientId;
    std::shared_ptr<CE::ConnectionToServer> connection;
    StorageHandOver storage;

    std::shared_ptr<CE::Client> operator()(Hypodermic::ComponentContext& context)
    {
        auto editingStateTransformer = context.resolve<CE::BaseClientEditingStateTransformer>();
        auto transformer = context.resolve<CE::BaseOperationTransformer>();
        auto executor = context.resolve<CE::OperationExecutor>();
        // The connection is shared by copy, while the storage leaves the factory here.
        return CE::Client::makeClient(clientId, std::move(executor), std::move(transformer),
                                      std::move(editingStateTransformer), connection, storage.take());
    }
};

struct LocalServerFactory
{
    StorageHandOver storage;

    std::shared_ptr<CE::LocalServer> operator()(Hypodermic::ComponentContext& context)
    {
        using History = CE::HistoryStorage<CE::OperationInfo>;
        // The presence test must come before take, which empties the holder. Without storage the
        // history lives in memory only.
        History history = storage.isPresent() ? History::createDumpsWritingStorage(storage.take(), 1000, 200)
                                              : History::createMemoryOnlyStorage();
        auto editingStateTransformer = context.resolve<CE::BaseClientEditingStateTransformer>();
        auto transformer = context.resolve<CE::BaseOperationTransformer>();
        auto executor = context.resolve<CE::OperationExecutor>();
        return CE::LocalServer::makeServer(std::move(executor), std::move(transformer),
                                           std::move(editingStateTransformer), std::move(history));
    }
};
} // namespace

std::shared_ptr<Hypodermic::Container> prepareClientServerContainer(
    std::shared_ptr<CE::ConnectionToServer> connection, unsigned long clientId,
    std::unique_ptr<CE::StorageStreamManager> storage, bool localServer)
{
    Hypodermic::ContainerBuilder builder;
    // A connection takes precedence over localServer: with both given, a client is registered.
    // With neither, a client is registered too, with a null connection.
    if (!connection && localServer)
    {
        // One instance answers for both interfaces, so resolving the client and the server gives
        // the same object. The client ID plays no part in this branch.
        builder.registerInstanceFactory(LocalServerFactory{StorageHandOver(std::move(storage))})
            .as<CE::ClientBase>()
            .as<CE::ServerBase>()
            .singleInstance();
    }
    else
    {
        registerClientInContainerBuilder(builder, std::move(connection), clientId, std::move(storage));
    }
    return builder.build();
}

void registerClientInContainerBuilder(Hypodermic::ContainerBuilder& builder,
                                      std::shared_ptr<CE::ConnectionToServer> connection, unsigned long clientId,
                                      std::unique_ptr<CE::StorageStreamManager> storage)
{
    // Only ClientBase is registered here, so this registration offers no ServerBase.
    builder.registerInstanceFactory(ClientFactory{clientId, std::move(connection), StorageHandOver(std::move(storage))})
        .as<CE::ClientBase>()
        .singleInstance();
}
} // namespace Controller
} // namespace Vorn
