#pragma once

// One document edited by a local server and several clients in one process:
// each holds its own copy, made by the same builder, with its own executor;
// the test drives every delivery.

#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_InProcessConnection.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"
#include "platform/DOMCollaboration/StepsUnit.h"
#include "platform/DOMCollaboration/TextFixtures.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DCTest
{
using DocumentBuilder = std::function<std::shared_ptr<DOM::Document>()>;

struct Replica
{
    explicit Replica(std::shared_ptr<DOM::Document> content)
        : document(std::move(content))
        , adapter(makeAdapter(document))
        , transformer(std::make_shared<DC::DocumentOperationTransformer>())
        , executor(std::make_shared<DC::DocumentOperationExecutor>(adapter, transformer,
                                                                   std::weak_ptr<DC::ExecutorNotificationObserver>()))
        , stateTransformer(std::make_shared<DC::DOMEditingStateTransformer>())
    {
    }

    static std::shared_ptr<DC::DocumentAdapterWithNodeAdapter> makeAdapter(std::shared_ptr<DOM::Document> const& document)
    {
        if (document->getType() == DOM::DocumentType::Workbook)
            return std::make_shared<DC::WorkbookDocumentAdapter>(document);
        return std::make_shared<DC::TextDocumentAdapter>(document);
    }

    std::vector<std::string> lines() const { return texts(document->getMainText().getBlocks()); }

    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<DC::DocumentAdapterWithNodeAdapter> adapter;
    std::shared_ptr<DC::DocumentOperationTransformer> transformer;
    std::shared_ptr<DC::DocumentOperationExecutor> executor;
    std::shared_ptr<DC::DOMEditingStateTransformer> stateTransformer;
};

class Room
{
public:
    struct Peer
    {
        Replica replica;
        std::shared_ptr<CE::InProcessConnection> link;
        std::shared_ptr<CE::Client> client;
    };

    Room(DocumentBuilder const& build, std::size_t clients)
        : _server(build())
    {
        server = CE::LocalServer::makeServer(_server.executor, _server.transformer, _server.stateTransformer,
                                             CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
        for (std::size_t i = 0; i < clients; ++i)
        {
            auto peer = std::make_unique<Peer>(Peer{Replica(build()), nullptr, nullptr});
            peer->link = CE::InProcessConnection::connect(server, CE::ClientID("client" + std::to_string(i)));
            peer->client = CE::Client::makeClient(i + 1, peer->replica.executor, peer->replica.transformer,
                                                  peer->replica.stateTransformer, peer->link, nullptr);
            peer->link->attachClient(peer->client);
            peers.push_back(std::move(peer));
        }
    }

    CE::Client& client(std::size_t i) { return *peers.at(i)->client; }
    Replica& replica(std::size_t i) { return peers.at(i)->replica; }
    Replica& serverReplica() { return _server; }

    // One unit of steps made by client i against its own copy.
    void edit(std::size_t i, std::vector<DCTestSupport::Step> steps)
    {
        Replica& own = replica(i);
        client(i).execute(std::make_unique<DCTestSupport::Unit>(*own.adapter, std::move(steps)));
    }

    bool toServer(std::size_t i) { return peers.at(i)->link->deliverToServer(); }
    bool toClient(std::size_t i) { return peers.at(i)->link->deliverToClient(); }

    // Every message on its way, client by client, until none is left.
    void deliverAll()
    {
        bool any = true;
        while (any)
        {
            any = false;
            for (std::size_t i = 0; i < peers.size(); ++i)
                while (toServer(i))
                    any = true;
            for (std::size_t i = 0; i < peers.size(); ++i)
                while (toClient(i))
                    any = true;
        }
    }

    // Whether every copy deeply equals the server's.
    bool converged() const
    {
        for (auto const& peer : peers)
            if (!(*peer->replica.document == *_server.document))
                return false;
        return true;
    }

    std::shared_ptr<CE::LocalServer> server;
    std::vector<std::unique_ptr<Peer>> peers;

private:
    Replica _server;
};
} // namespace DCTest
