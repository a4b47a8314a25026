/*
 * Links a server and its clients by queues that move when told to, so a test picks the order in
 * which changes meet. An edit runs on the client's own replica and leaves its message waiting on
 * the link; toServer and toClient ask one link for one delivery, and deliverAll drains them all.
 * The order of arrival at the server settles how concurrent changes combine. After a drain,
 * converged compares whole documents, and firstDifference narrows a mismatch down to a block or a
 * run.
 */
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

// Every message on its way over the links, to the server then to the
// clients, link by link, until none is left.
inline void deliverEverything(std::vector<CE::InProcessConnection*> const& links)
{
    // A delivery can put new messages on links already passed, since what the server takes in goes
    // on to the clients. So the passes repeat until a whole one moves nothing.
    for (bool any = true; any;)
    {
        any = false;
        // The links are drained in the order given, so when edits wait on several of them, those
        // of the first link come first in the server's order.
        for (auto* link : links)
            while (link->deliverToServer())
                any = true;
        for (auto* link : links)
            while (link->deliverToClient())
                any = true;
    }
}

// The same over the links of a group whose members each hold theirs as `link`.
template <typename Members>
void deliverEverythingAmong(Members const& members)
{
    // The pointers are borrowed from the members, which must keep their links alive during the
    // call.
    std::vector<CE::InProcessConnection*> links;
    for (auto const& member : members)
        links.push_back(member->link.get());
    deliverEverything(links);
}

struct Replica
{
    // The adapter is built from the document, and the executor from the adapter and the
    // transformer. Initialisation follows the order in which the fields are declared, so
    // reordering them would pass on pointers not yet set. The empty weak_ptr leaves the executor
    // without an observer.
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
        // A workbook gets its own adapter; every other document type is handled as text.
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

// Where two documents first differ, for failure messages.
inline std::string firstDifference(DOM::Document const& a, DOM::Document const& b)
{
    auto const& textA = a.getMainText();
    auto const& textB = b.getMainText();
    if (!(textA.getTombstones() == textB.getTombstones()))
        return "the main text's tombstones";
    auto const& blocksA = textA.getBlocks();
    auto const& blocksB = textB.getBlocks();
    if (blocksA.size() != blocksB.size())
        return "the number of blocks";
    for (std::size_t i = 0; i < blocksA.size(); ++i)
    {
        if (*blocksA[i] == *blocksB[i])
            continue;
        // The cast gives null for a block that is not a paragraph, and then the block's index is
        // all that can be reported.
        auto const* pa = Vorn::cast<DOM::Paragraph>(blocksA[i].get());
        auto const* pb = Vorn::cast<DOM::Paragraph>(blocksB[i].get());
        std::string where = "block " + std::to_string(i);
        if (pa == nullptr || pb == nullptr)
            return where;
        if (pa->isStartRemoved() != pb->isStartRemoved() || pa->isEndRemoved() != pb->isEndRemoved())
            return where + ": its start or end flags";
        if (!(pa->getStyle() == pb->getStyle()))
            return where + ": its style";
        if (pa->getRuns().size() != pb->getRuns().size())
            return where + ": its number of runs";
        for (std::size_t r = 0; r < pa->getRuns().size(); ++r)
            if (!(*pa->getRuns()[r] == *pb->getRuns()[r]))
            {
                where += ": run " + std::to_string(r);
                auto const* ta = Vorn::cast<DOM::TextRun>(pa->getRuns()[r].get());
                auto const* tb = Vorn::cast<DOM::TextRun>(pb->getRuns()[r].get());
                // The start flag and the text are compared, and the style is named by elimination.
                // A changed text in the first run of block 2 reads "block 2: run 0 (its text)".
                if (ta != nullptr && tb != nullptr)
                    where += (ta->isStartRemoved() != tb->isStartRemoved() ? " (its start flag)"
                              : ta->getText() != tb->getText()             ? " (its text)"
                                                                           : " (its style)");
                return where;
            }
        return where + ": elsewhere";
    }
    // The tombstones and blocks of the main text matched, so a difference that remains lies
    // elsewhere in the document.
    return a == b ? "nowhere" : "outside the main text";
}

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
        // Made here and not in the initialiser list: `server` is declared before `_server`, so
        // there it would read a replica not yet built.
        server = CE::LocalServer::makeServer(_server.executor, _server.transformer, _server.stateTransformer,
                                             CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
        for (std::size_t i = 0; i < clients; ++i)
        {
            // The link and client start null because the parts need each other in turn: the client
            // is made with the link, and the link learns its client through attachClient
            // afterwards.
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
        // The unit gets the client's own adapter, so its positions are read in the copy this
        // client sees now, even if the server has moved on.
        Replica& own = replica(i);
        client(i).execute(std::make_unique<DCTestSupport::Unit>(*own.adapter, std::move(steps)));
    }

    bool toServer(std::size_t i) { return peers.at(i)->link->deliverToServer(); }
    bool toClient(std::size_t i) { return peers.at(i)->link->deliverToClient(); }

    // Every message on its way, client by client, until none is left.
    void deliverAll() { deliverEverythingAmong(peers); }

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
