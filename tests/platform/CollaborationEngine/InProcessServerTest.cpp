// The in-process server over the engine's test document: acknowledgements,
// the server's history, and editing states carried past what their sender
// had not seen yet.

#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_InProcessConnection.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "platform/CollaborationEngine/TestDocument.h"
#include "platform/CollaborationEngine/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace TestDoc;

class OneOperation final : public CE::Executable
{
public:
    explicit OneOperation(std::unique_ptr<CE::Operation> operation)
        : _operation(std::move(operation))
    {
    }
    CE::ExecutionResult run(CE::OperationExecutor& executor) override
    {
        std::unique_ptr<CE::Operation> changed;
        executor.execute(*_operation, changed);
        return CE::ExecutionResult{std::move(_operation), false};
    }

private:
    std::unique_ptr<CE::Operation> _operation;
};

struct Peer
{
    Document document{{"a", "b", "c"}, {}, "t"};
    std::shared_ptr<CE::InProcessConnection> link;
    std::shared_ptr<CE::Client> client;
};

struct InProcessServerTest : ::testing::Test
{
    Document serverDocument{{"a", "b", "c"}, {}, "t"};
    std::shared_ptr<CE::LocalServer> server = CE::LocalServer::makeServer(
        std::make_shared<Executor>(serverDocument), std::make_shared<ListTransformer>(),
        std::make_shared<CursorTransformer>(), CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
    Peer first = join("first");
    Peer second = join("second");

    Peer join(std::string const& name)
    {
        Peer peer;
        peer.link = CE::InProcessConnection::connect(server, CE::ClientID(name));
        return peer;
    }

    void SetUp() override
    {
        for (Peer* peer : {&first, &second})
        {
            peer->client = CE::Client::makeClient(1, std::make_shared<Executor>(peer->document),
                                                  std::make_shared<ListTransformer>(),
                                                  std::make_shared<CursorTransformer>(), peer->link, nullptr);
            peer->link->attachClient(peer->client);
        }
    }

    void deliverAll()
    {
        for (bool any = true; any;)
        {
            any = false;
            for (Peer* peer : {&first, &second})
                while (peer->link->deliverToServer() || peer->link->deliverToClient())
                    any = true;
        }
    }
    void expectEveryCopyOfTheFirstsStateAt(unsigned long index)
    {
        CE::ClientID const id(std::string("first"));
        EXPECT_EQ(cursorOf(first.client->getLocalEditingState()), index);
        EXPECT_EQ(cursorOf(server->getCollaboratorEditingState(id)), index);
        EXPECT_EQ(cursorOf(second.client->getCollaboratorEditingState(id)), index);
    }

    static unsigned long cursorOf(CE::ClientEditingState const* state)
    {
        return state == nullptr ? 99 : Vorn::castRef<CursorState>(*state).index;
    }
};

TEST_F(InProcessServerTest, AUnitIsSavedOnceTheServerAcknowledgesIt)
{
    first.client->execute(std::make_unique<OneOperation>(insertItems(0, {"x"})));
    EXPECT_FALSE(first.client->areAllChangesSavedOnServer());
    EXPECT_EQ(first.client->getUnacknowledgedCount(), 1u);
    ASSERT_TRUE(first.link->deliverToServer());
    EXPECT_EQ(serverDocument.items, (std::vector<std::string>{"x", "a", "b", "c"}));
    EXPECT_EQ(server->getHistory().find(0)->clientID.get(), "first");
    EXPECT_EQ(second.link->getMessagesToClientCount(), 1u);
    ASSERT_TRUE(first.link->deliverToClient());
    EXPECT_TRUE(first.client->areAllChangesSavedOnServer());
    EXPECT_EQ(first.client->getUnacknowledgedCount(), 0u);
    EXPECT_FALSE(first.link->deliverToClient());
    ASSERT_TRUE(second.link->deliverToClient());
    EXPECT_EQ(second.document, serverDocument);
}

TEST_F(InProcessServerTest, AnEditingStateIsCarriedPastWhatItsSenderHadNotSeen)
{
    second.client->execute(std::make_unique<OneOperation>(insertItems(0, {"p"})));
    ASSERT_TRUE(second.link->deliverToServer());
    // The first puts its cursor before "c" without having seen the insertion.
    first.client->updateEditingState(std::make_unique<CursorState>(2), CE::EditingStateChangeSource::SetExplicitly);
    ASSERT_TRUE(first.link->deliverToServer());
    EXPECT_EQ(cursorOf(server->getCollaboratorEditingState(CE::ClientID(std::string("first")))), 3u);

    while (second.link->deliverToClient())
    {
    }
    EXPECT_EQ(cursorOf(second.client->getCollaboratorEditingState(CE::ClientID(std::string("first")))), 3u);

    // The server's own user's state reaches both, carried past the second's
    // unit still on its way.
    second.client->execute(std::make_unique<OneOperation>(insertItems(0, {"q"})));
    server->updateEditingState(std::make_unique<CursorState>(1), CE::EditingStateChangeSource::SetExplicitly);
    while (second.link->deliverToClient())
    {
    }
    EXPECT_EQ(cursorOf(second.client->getCollaboratorEditingState(CE::LocalServer::getOwnClientID())), 2u);
}

// The state an undo or redo brings back lives after its unit: it goes out
// after it, or the server would carry it past the unit a second time.
TEST_F(InProcessServerTest, AStateAnUndoOrRedoRestoresReachesEveryCopyAsItIs)
{
    auto const explicitly = CE::EditingStateChangeSource::SetExplicitly;
    first.client->updateEditingState(std::make_unique<CursorState>(1), explicitly);
    first.client->execute(std::make_unique<OneOperation>(insertItems(0, {"x", "y"})));
    first.client->updateEditingState(std::make_unique<CursorState>(4), explicitly);
    first.client->keepLastEditingStateForRedo();
    deliverAll();
    expectEveryCopyOfTheFirstsStateAt(4);

    ASSERT_TRUE(first.client->undo());
    deliverAll();
    expectEveryCopyOfTheFirstsStateAt(1);
    ASSERT_TRUE(first.client->redo());
    deliverAll();
    expectEveryCopyOfTheFirstsStateAt(4);
}

// Each side carried a state past units the other ordered differently: the
// client past its own still on their way, the server past them as it took
// them in. Both send theirs again once those units are in.
TEST_F(InProcessServerTest, StatesCarriedPastUnitsOnTheirWayAreSentAgainOnceTheUnitsAreIn)
{
    auto const explicitly = CE::EditingStateChangeSource::SetExplicitly;
    first.client->updateEditingState(std::make_unique<CursorState>(2), explicitly);
    ASSERT_TRUE(first.link->deliverToServer());
    second.client->execute(std::make_unique<OneOperation>(insertItems(0, {"p"})));
    ASSERT_TRUE(second.link->deliverToServer());
    // The first's state, the acknowledgement, the server's copy of the state again.
    EXPECT_EQ(second.link->getMessagesToClientCount(), 3u);
    while (second.link->deliverToClient())
    {
    }
    EXPECT_EQ(cursorOf(second.client->getCollaboratorEditingState(CE::ClientID(std::string("first")))), 3u);

    // A state sent while a unit is on its way goes again once it is in.
    while (first.link->deliverToClient())
    {
    }
    first.client->execute(std::make_unique<OneOperation>(insertItems(0, {"x"})));
    first.client->updateEditingState(std::make_unique<CursorState>(1), explicitly);
    EXPECT_EQ(first.link->getMessagesToServerCount(), 2u);
    while (first.link->deliverToServer())
    {
    }
    ASSERT_TRUE(first.link->deliverToClient());
    EXPECT_EQ(first.link->getMessagesToServerCount(), 1u);
    deliverAll();
    expectEveryCopyOfTheFirstsStateAt(1);
}
} // namespace
