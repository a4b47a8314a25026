/*
 * Exercises a dependency container from registration to release: a builder collects factories and
 * ready instances, build() turns them into a container, and resolve() finds or makes the object
 * for a requested type. Registrations can also be added to a container that is already built, so
 * the order of building, adding and resolving matters. The small types below play the services,
 * and several tests count factory runs through a captured integer to tell a cached object from a
 * new one. The captured counters, flags and logs live on the test's stack and are declared before
 * the containers whose factories use them.
 */
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"
#include "Hypodermic/Public/Hyp_Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Reader
{
    virtual ~Reader() = default;
    virtual int read() const = 0;
};
struct Writer
{
    virtual ~Writer() = default;
    virtual void write(int value) = 0;
};
// Two bases, so the second alias sits at an offset inside the object.
struct Store final : Reader, Writer
{
    int read() const override { return _value; }
    void write(int value) override { _value = value; }
    // Starts at zero, which lets a test recognise a store that was never written to.
    int _value = 0;
};

struct Executor
{
    explicit Executor(int id)
        : _id(id)
    {
    }
    int _id;
};
struct ClientBase
{
    virtual ~ClientBase() = default;
};
struct Client final : ClientBase
{
    explicit Client(std::shared_ptr<Executor> executor)
        : _executor(std::move(executor))
    {
    }
    // Shared ownership keeps the executor alive for this client even after the container starts
    // handing out a different one.
    std::shared_ptr<Executor> _executor;
};

// Pointer equality alone would accept two pointers with unrelated owners, so ownership is compared
// too: if neither orders before the other, they share one control block. Both arguments need the
// same T, so callers convert first. Two empty pointers also count as the same object.
template <class T>
bool sameObject(std::shared_ptr<T> const& a, std::shared_ptr<T> const& b)
{
    return a == b && !a.owner_before(b) && !b.owner_before(a);
}

TEST(ContainerTest, AliasesOfASingleInstanceShareItsObject)
{
    int calls = 0;
    Hypodermic::ContainerBuilder builder;
    builder
        .registerInstanceFactory([&calls](Hypodermic::ComponentContext&) {
            ++calls;
            return std::make_shared<Store>();
        })
        .as<Reader>()
        .as<Writer>()
        .singleInstance();
    auto container = builder.build();
    EXPECT_EQ(calls, 0) << "nothing is made before the first resolution";

    // The second alias is asked for first, so the object made for a Writer request must then also
    // answer the Reader request.
    auto writer = container->resolve<Writer>();
    auto reader = container->resolve<Reader>();
    ASSERT_TRUE(writer && reader);
    EXPECT_EQ(calls, 1);
    writer->write(42);
    EXPECT_EQ(reader->read(), 42);
    // The Reader and Writer parts of a Store lie at different addresses, so both pointers are cast
    // back to the complete object before they are compared.
    EXPECT_EQ(dynamic_cast<Store*>(writer.get()), dynamic_cast<Store*>(reader.get()));
    EXPECT_TRUE(sameObject(container->resolve<Writer>(), writer));
    // Still 1 after the third resolution: the repeated Writer request came from the cached
    // instance.
    EXPECT_EQ(calls, 1);
}

TEST(ContainerTest, WithoutSingleInstanceTheFactoryRunsOnEveryResolution)
{
    int calls = 0;
    Hypodermic::ContainerBuilder builder;
    builder
        .registerInstanceFactory([&calls](Hypodermic::ComponentContext&) {
            ++calls;
            return std::make_shared<Store>();
        })
        .as<Reader>()
        .as<Writer>();
    auto container = builder.build();

    auto first = container->resolve<Writer>();
    auto second = container->resolve<Writer>();
    auto reader = container->resolve<Reader>();
    // Three resolutions through two aliases give three stores; sharing between the aliases would
    // leave the count at 2.
    EXPECT_EQ(calls, 3);
    EXPECT_NE(first, second);
    first->write(1);
    // The 1 was written to the first store, while this reader belongs to the third one and keeps
    // its initial 0.
    EXPECT_EQ(reader->read(), 0);
}

TEST(ContainerTest, TypesResolveOnlyAsTheyWereRegistered)
{
    Hypodermic::ContainerBuilder builder;
    builder.registerInstance(std::make_shared<Executor>(1));
    // The null executor is harmless here, because Client merely stores the pointer and this test
    // never follows it.
    builder.registerInstance(std::make_shared<Client>(nullptr)).as<ClientBase>();
    builder.registerInstance(std::make_shared<Store>()).as<Reader>().asSelf();
    auto container = builder.build();

    EXPECT_NE(container->resolve<Executor>(), nullptr) << "no alias: its own type";
    EXPECT_NE(container->resolve<ClientBase>(), nullptr);
    EXPECT_EQ(container->resolve<Client>(), nullptr) << "an alias replaces its own type";
    EXPECT_NE(container->resolve<Reader>(), nullptr);
    EXPECT_NE(container->resolve<Store>(), nullptr) << "asSelf keeps it";
    EXPECT_EQ(container->resolve<Writer>(), nullptr);
    EXPECT_EQ(container->resolve<std::string>(), nullptr) << "never registered";
    // A container built from an empty builder answers with a null pointer too, instead of
    // throwing.
    EXPECT_EQ(Hypodermic::ContainerBuilder().build()->resolve<Executor>(), nullptr);
}

TEST(ContainerTest, ProvidedInstancesAreHandedOutAsTheyAre)
{
    auto store = std::make_shared<Store>();
    Hypodermic::ContainerBuilder builder;
    builder.registerInstance(store).as<Reader>().as<Writer>();
    // Building does not use up the builder: both containers get the registration, and both must
    // hand out the caller's own object.
    auto first = builder.build();
    auto second = builder.build();

    // The explicit conversion gives sameObject two pointers of one type and keeps sharing
    // ownership with store, so a copied Store or a second control block would be noticed.
    EXPECT_TRUE(sameObject(first->resolve<Writer>(), std::shared_ptr<Writer>(store)));
    EXPECT_TRUE(sameObject(first->resolve<Reader>(), std::shared_ptr<Reader>(store)));
    EXPECT_TRUE(sameObject(second->resolve<Reader>(), std::shared_ptr<Reader>(store)));
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the child processes
// start before the concurrency test below creates its threads. Keep the suffix when renaming.
TEST(ContainerDeathTest, AnEmptyProvidedInstanceIsABrokenPrecondition)
{
    Hypodermic::ContainerBuilder builder;
    // The statement runs in a child process, and the text is matched as a pattern against what
    // that process prints to standard error.
    EXPECT_DEATH(builder.registerInstance(std::shared_ptr<Store>()), "A provided instance must not be empty");
}

TEST(ContainerTest, FactoriesResolveTheirDependenciesFromTheContainer)
{
    Hypodermic::ContainerBuilder builder;
    builder
        .registerInstanceFactory([](Hypodermic::ComponentContext& context) {
            return std::make_shared<Client>(context.resolve<Executor>());
        })
        .as<ClientBase>()
        .singleInstance();
    // Registering the dependency after its user works because the client's factory asks for it
    // while it runs, not while it is being registered.
    builder.registerInstanceFactory([](Hypodermic::ComponentContext&) { return std::make_shared<Executor>(7); });
    auto container = builder.build();

    auto client = std::dynamic_pointer_cast<Client>(container->resolve<ClientBase>());
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->_executor, nullptr) << "registered after the client, resolved when the client is made";
    EXPECT_EQ(client->_executor->_id, 7);
}

// The client's set-up: the container holds only the client's factory; the
// services it needs arrive later, then the client is resolved.
TEST(ContainerTest, AddedRegistrationsReachFactoriesAndWinOverEarlierOnes)
{
    Hypodermic::ContainerBuilder clientBuilder;
    clientBuilder
        .registerInstanceFactory([](Hypodermic::ComponentContext& context) {
            return std::make_shared<Client>(context.resolve<Executor>());
        })
        .as<ClientBase>()
        .singleInstance();
    clientBuilder.registerInstance(std::make_shared<Executor>(1));
    auto container = clientBuilder.build();

    Hypodermic::ContainerBuilder services;
    services.registerInstance(std::make_shared<Executor>(2));
    services.registerInstance(std::make_shared<Executor>(3)); // the later one of a builder wins too
    // The target container already exists and is changed in place, so its later resolutions see
    // the added services.
    services.addRegistrations(*container);

    // Three executors are registered by now: 1 from the first builder, then 2 and 3 from the
    // second. The last one wins.
    EXPECT_EQ(container->resolve<Executor>()->_id, 3);
    // First resolution of the client, made after the update on purpose: its factory runs now and
    // picks up executor 3. Resolving earlier would have cached a client holding executor 1.
    auto client = std::dynamic_pointer_cast<Client>(container->resolve<ClientBase>());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->_executor->_id, 3);

    // An instance already made stays; only new resolutions see the newer registration.
    Hypodermic::ContainerBuilder replacement;
    replacement
        .registerInstanceFactory([](Hypodermic::ComponentContext&) { return std::make_shared<Client>(nullptr); })
        .as<ClientBase>();
    replacement.registerInstance(std::make_shared<Executor>(4));
    replacement.addRegistrations(*container);
    EXPECT_EQ(client->_executor->_id, 3);
    EXPECT_EQ(container->resolve<Executor>()->_id, 4);
    // The cached single instance belongs to the older registration, so it no longer answers for
    // ClientBase once a newer factory is registered.
    EXPECT_NE(container->resolve<ClientBase>(), client);
}

TEST(ContainerTest, EachContainerMakesItsOwnSingleInstance)
{
    int calls = 0;
    Hypodermic::ContainerBuilder builder;
    builder
        .registerInstanceFactory(
            [&calls](Hypodermic::ComponentContext&) { return std::make_shared<Executor>(++calls); })
        .singleInstance();
    auto first = builder.build();
    auto second = builder.build();
    // Adding nothing must leave the existing registration usable; the resolutions below go through
    // this container afterwards.
    Hypodermic::ContainerBuilder().addRegistrations(*first);

    EXPECT_EQ(first->resolve<Executor>()->_id, 1);
    EXPECT_EQ(second->resolve<Executor>()->_id, 2);
    // Returns the cached executor 1; a third factory run would have given 3.
    EXPECT_EQ(first->resolve<Executor>()->_id, 1);
}

TEST(ContainerTest, AFailedFactoryLeavesNothingCached)
{
    int calls = 0;
    bool fail = true;
    bool empty = true;
    Hypodermic::ContainerBuilder builder;
    builder
        .registerInstanceFactory([&](Hypodermic::ComponentContext&) -> std::shared_ptr<Executor> {
            ++calls;
            if (fail)
                throw std::runtime_error("not yet");
            if (empty)
                return nullptr;
            return std::make_shared<Executor>(calls);
        })
        .singleInstance();
    auto container = builder.build();

    EXPECT_THROW(container->resolve<Executor>(), std::runtime_error);
    fail = false;
    // An empty result is passed to the caller but not kept as the single instance, so the next
    // resolution runs the factory again.
    EXPECT_EQ(container->resolve<Executor>(), nullptr);
    empty = false;
    auto made = container->resolve<Executor>();
    ASSERT_NE(made, nullptr);
    // Run 1 threw, run 2 returned null and run 3 made the object, so its id is 3. The last
    // resolution finds it cached and the count stays there.
    EXPECT_EQ(made->_id, 3);
    EXPECT_EQ(container->resolve<Executor>(), made);
    EXPECT_EQ(calls, 3);
}

TEST(ContainerTest, AMoveOnlyFactoryHandsItsCaptureOverOnce)
{
    auto storage = std::make_unique<int>(5);
    Hypodermic::ContainerBuilder builder;
    builder
        .registerInstanceFactory([storage = std::move(storage)](Hypodermic::ComponentContext&) mutable {
            return std::make_shared<Executor>(storage ? *std::exchange(storage, nullptr) : -1);
        })
        .singleInstance();
    auto container = builder.build();

    EXPECT_EQ(container->resolve<Executor>()->_id, 5);
    // A second factory run would find the capture empty and give -1; 5 again shows that the
    // instance was cached.
    EXPECT_EQ(container->resolve<Executor>()->_id, 5);
}

TEST(ContainerDeathTest, AFactoryThatNeedsItsOwnProductStops)
{
    Hypodermic::ContainerBuilder builder;
    builder
        .registerInstanceFactory([](Hypodermic::ComponentContext& context) {
            return std::make_shared<Client>(context.resolve<Executor>());
        })
        .as<ClientBase>()
        .singleInstance();
    builder.registerInstanceFactory([](Hypodermic::ComponentContext& context) {
        // Closes the circle: the client needs an executor, whose factory asks for the client that
        // is still being made.
        context.resolve<ClientBase>();
        return std::make_shared<Executor>(0);
    });
    // Building succeeds, since no factory has run yet; the circle shows up on the first
    // resolution.
    auto container = builder.build();
    EXPECT_DEATH(container->resolve<ClientBase>(), "Circular dependency in the container's registrations");
}

struct Recorder
{
    Recorder(std::vector<std::string>& log, std::string name)
        : _log(log)
        , _name(std::move(name))
    {
    }
    ~Recorder() { _log.push_back(_name); }
    // A reference to the test's vector, which must outlive every recorder because the destructor
    // appends to it.
    std::vector<std::string>& _log;
    std::string _name;
};
// Holds its dependency by plain reference, as services often do.
struct Dependent
{
    explicit Dependent(Recorder& dependency)
        : _dependency(dependency)
    {
    }
    // Reaches through the dependency while being destroyed, so the recorder must still be alive at
    // this point.
    ~Dependent() { _dependency._log.push_back("dependent"); }
    Recorder& _dependency;
};

TEST(ContainerTest, SingleInstancesAreReleasedNewestFirst)
{
    // Declared outside the inner block because the destructors that run at the block's end still
    // write to it.
    std::vector<std::string> destroyed;
    {
        Hypodermic::ContainerBuilder builder;
        // Registered first but made second: the order of making is what counts.
        builder
            .registerInstanceFactory([](Hypodermic::ComponentContext& context) {
                // The temporary shared_ptr is gone after this statement, so the container's single
                // instance is what keeps the reference valid.
                return std::make_shared<Dependent>(*context.resolve<Recorder>());
            })
            .singleInstance();
        builder
            .registerInstanceFactory([&destroyed](Hypodermic::ComponentContext&) {
                return std::make_shared<Recorder>(destroyed, "dependency");
            })
            .singleInstance();
        auto container = builder.build();
        ASSERT_NE(container->resolve<Dependent>(), nullptr);
        EXPECT_TRUE(destroyed.empty());
    }
    // The dependent's factory started first, but the recorder was finished inside it and is
    // therefore older. Releasing newest first destroys the dependent while its reference still
    // works.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"dependent", "dependency"}));
}

TEST(ContainerTest, ReportsBuildingAndUpdating)
{
    std::vector<std::string> messages;
    Hypodermic::setLogSink([&messages](std::string const& message) { messages.push_back(message); });
    Hypodermic::ContainerBuilder builder;
    auto container = builder.build();
    builder.addRegistrations(*container);
    // The sink refers to a local vector, so it is removed before the test ends. The build that
    // follows must add no third message.
    Hypodermic::setLogSink(nullptr);
    builder.build();
    EXPECT_EQ(messages, (std::vector<std::string>{"Building container", "Updating container"}));
}

TEST(ContainerTest, ConcurrentResolutionsMakeOneSingleInstance)
{
    // Atomic, so that even a faulty container running the factory on several threads gives a
    // reliable count.
    std::atomic<int> calls{0};
    Hypodermic::ContainerBuilder builder;
    builder
        .registerInstanceFactory([&calls](Hypodermic::ComponentContext&) {
            ++calls;
            // Gives the other threads a chance to arrive while the instance is still being made.
            std::this_thread::yield();
            return std::make_shared<Executor>(0);
        })
        .singleInstance();
    auto container = builder.build();

    // Sized up front: each thread writes its own element, and the vector never reallocates under
    // the references the lambdas hold.
    std::vector<std::shared_ptr<Executor>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&container, &result] { result = container->resolve<Executor>(); });
    // Joining comes before the checks, because it makes the threads' writes to the results visible
    // here.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(calls, 1);
    for (auto const& result : results)
        EXPECT_EQ(result, results.front());
}
} // namespace
