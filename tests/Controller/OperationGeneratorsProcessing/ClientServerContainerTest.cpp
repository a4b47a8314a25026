/*
 * Checks which client a dependency container makes and what that client is wired to. Each test
 * prepares a container, adds the fixture's transformer, executor and editing-state transformer to
 * it, and only then resolves the client, which needs all three. Without a connection and with the
 * local server flag the client is a LocalServer that is also the server; with a connection, or
 * without the flag, it is a plain Client. A counter shared between the fixture and its storage
 * stub shows how long the container and the client keep the storage alive.
 */
#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsHandler.h"
#include "platform/CollaborationEngine/TestServices.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace TestDoc;
using Vorn::Controller::prepareClientServerContainer;

class CountingStreams final : public CE::StorageStreamManager
{
public:
    // Holds the counter by reference, so the counter has to outlive the object; the tests pass a
    // member of the fixture.
    explicit CountingStreams(int& alive)
        : _alive(alive)
    {
        ++_alive;
    }
    ~CountingStreams() override { --_alive; }
    std::unique_ptr<std::ostream> createDumpStream(unsigned long) override
    {
        // Each dump gets its own stream in memory, so nothing reaches a disk.
        return std::make_unique<std::ostringstream>();
    }

private:
    int& _alive;
};

class SilentConnection final : public CE::ConnectionToServer
{
public:
    void sendOperation(CE::OperationInfo const&) override {}
    void sendEditingState(CE::ClientEditingState const&) override {}
};

struct ContainerFixture : ::testing::Test
{
    Document document;
    std::shared_ptr<Executor> executor = std::make_shared<Executor>(document);
    std::shared_ptr<ListTransformer> transformer = std::make_shared<ListTransformer>();
    std::shared_ptr<CursorTransformer> stateTransformer = std::make_shared<CursorTransformer>();
    int streamsAlive = 0;
    // Names of the services in the order their factories ran, one entry for each run; filled only
    // through addRecordingServices.
    std::vector<std::string> resolved;

    // The services as the operations handler adds them.
    void addServices(Hypodermic::Container& container)
    {
        Hypodermic::ContainerBuilder builder;
        Vorn::Controller::registerDocumentServices(builder,
                                                   Vorn::Controller::DocumentServices{transformer, executor, stateTransformer});
        builder.addRegistrations(container);
    }

    // The same services, made on every resolution so that the order of resolution shows.
    void addRecordingServices(Hypodermic::Container& container)
    {
        Hypodermic::ContainerBuilder builder;
        builder
            .registerInstanceFactory([this](Hypodermic::ComponentContext&) {
                resolved.push_back("transformer");
                return transformer;
            })
            .as<CE::BaseOperationTransformer>();
        builder
            .registerInstanceFactory([this](Hypodermic::ComponentContext&) {
                resolved.push_back("executor");
                return executor;
            })
            .as<CE::OperationExecutor>();
        builder
            .registerInstanceFactory([this](Hypodermic::ComponentContext&) {
                resolved.push_back("editing-state transformer");
                return stateTransformer;
            })
            .as<CE::BaseClientEditingStateTransformer>();
        builder.addRegistrations(container);
    }

    // Compares addresses, so the client has to use the fixture's own objects and not equal copies
    // of them.
    void expectServicesOf(CE::ClientBase const& client)
    {
        EXPECT_EQ(client.getExecutorPtr().get(), executor.get());
        EXPECT_EQ(client.getTransformerPtr().get(), transformer.get());
        EXPECT_EQ(client.getEditingStateTransformerPtr().get(), stateTransformer.get());
    }
};

TEST_F(ContainerFixture, ALocalServerIsBothClientAndServerAndWritesDumpsToTheStorage)
{
    auto storage = std::make_unique<CountingStreams>(streamsAlive);
    // Taken before the move below, which leaves the unique pointer null. It serves only for
    // comparing addresses.
    CE::StorageStreamManager const* storagePtr = storage.get();
    auto container = prepareClientServerContainer(nullptr, 7, std::move(storage), true);
    addRecordingServices(*container);

    auto client = container->resolve<CE::ClientBase>();
    auto server = container->resolve<CE::ServerBase>();
    ASSERT_NE(client, nullptr);
    auto* local = dynamic_cast<CE::LocalServer*>(client.get());
    ASSERT_NE(local, nullptr);
    // The client and server parts of one object can lie at different addresses, so both are cast
    // to LocalServer before they are compared.
    EXPECT_EQ(dynamic_cast<CE::LocalServer*>(server.get()), local);
    EXPECT_EQ(resolved, (std::vector<std::string>{"editing-state transformer", "transformer", "executor"}));
    expectServicesOf(*local);

    auto const& history = local->getHistory();
    EXPECT_TRUE(history.writesDumps());
    EXPECT_EQ(history.getStreamManager(), storagePtr);
    EXPECT_EQ(history.getRecordsKeptInMemory(), 1000u);
    EXPECT_EQ(history.getRecordsPerDump(), 200u);

    // Resolving again has to give the same object. The count of three entries shows that no
    // service factory ran a second time for it.
    EXPECT_EQ(container->resolve<CE::ClientBase>(), client);
    EXPECT_EQ(container->resolve<CE::ServerBase>(), server);
    EXPECT_EQ(resolved.size(), 3u);
    EXPECT_EQ(streamsAlive, 1);
    // These two pointers share ownership of the server, so they have to go before the container.
    // Otherwise the server would keep the storage alive and the count would stay at 1.
    client.reset();
    server.reset();
    container.reset();
    EXPECT_EQ(streamsAlive, 0);
}

TEST_F(ContainerFixture, ALocalServerWithoutStorageKeepsItsHistoryInMemory)
{
    auto container = prepareClientServerContainer(nullptr, 7, nullptr, true);
    addServices(*container);
    // The shared pointer from resolve ends with this statement. The raw pointer stays usable
    // because the container keeps the single instance it made.
    auto* local = dynamic_cast<CE::LocalServer*>(container->resolve<CE::ClientBase>().get());
    ASSERT_NE(local, nullptr);
    EXPECT_FALSE(local->getHistory().writesDumps());
}

TEST_F(ContainerFixture, WithoutTheLocalServerFlagTheClientHasNoConnection)
{
    auto storage = std::make_unique<CountingStreams>(streamsAlive);
    CE::StorageStreamManager const* storagePtr = storage.get();
    auto container = prepareClientServerContainer(nullptr, 7, std::move(storage), false);
    addRecordingServices(*container);

    auto client = container->resolve<CE::ClientBase>();
    auto* plain = dynamic_cast<CE::Client*>(client.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getClientId(), 7u);
    // A missing connection is passed on as null; the client is made all the same.
    EXPECT_EQ(plain->getConnection(), nullptr);
    EXPECT_EQ(plain->getHistory().getStreamManager(), storagePtr);
    EXPECT_EQ(resolved, (std::vector<std::string>{"editing-state transformer", "transformer", "executor"}));
    expectServicesOf(*plain);
    // Nothing is registered as a server in this case, and resolving it gives null instead of
    // failing.
    EXPECT_EQ(container->resolve<CE::ServerBase>(), nullptr);
    EXPECT_EQ(container->resolve<CE::ClientBase>(), client);
    EXPECT_EQ(streamsAlive, 1);
}

TEST_F(ContainerFixture, AConnectionAlwaysMakesAClient)
{
    auto connection = std::make_shared<SilentConnection>();
    // The local server flag is set here as well, so the test shows that a connection takes
    // precedence over it.
    auto container = prepareClientServerContainer(connection, 9, nullptr, true);
    addServices(*container);
    auto* plain = dynamic_cast<CE::Client*>(container->resolve<CE::ClientBase>().get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getConnection(), connection);
    EXPECT_EQ(plain->getClientId(), 9u);
    EXPECT_FALSE(plain->getHistory().writesDumps());
}

TEST_F(ContainerFixture, TheClientCanJoinAContainerOfTheHost)
{
    Hypodermic::ContainerBuilder builder;
    // This way has no local server flag, and even without a connection it registers a plain
    // Client. The services can still be added after the container is built, as long as that
    // happens before the first resolution.
    Vorn::Controller::registerClientInContainerBuilder(builder, nullptr, 4, nullptr);
    auto container = builder.build();
    addServices(*container);
    auto* plain = dynamic_cast<CE::Client*>(container->resolve<CE::ClientBase>().get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getClientId(), 4u);
    expectServicesOf(*plain);
}

using ContainerDeathTest = ContainerFixture;

TEST_F(ContainerDeathTest, NoClientCanBeMadeBeforeTheServicesAreThere)
{
    auto container = prepareClientServerContainer(nullptr, 7, nullptr, true);
    // The statement runs in a child process, so the abort does not end the test run. The text is a
    // pattern that the child's error output has to match.
    EXPECT_DEATH(container->resolve<CE::ClientBase>(), "_ptr");
}
} // namespace
