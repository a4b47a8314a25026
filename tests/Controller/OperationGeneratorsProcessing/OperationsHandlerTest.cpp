/*
 * Follows generators from the handler through a client to the document. The handler packs the
 * generators of one call into one unit; when the unit runs, they execute in turn, each operation
 * is applied at once, and the applied ones are collected in a composite. With the keeping client
 * nothing runs until a test calls runKept, so the unit's result can be looked at. With the local
 * client-server container the unit runs inside handleOperations, which lets exceptions reach the
 * caller and gives undo and redo. Most tests pass the fixture's own services; without that
 * argument the handler uses the document collaboration library's.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsHandler.h"
#include "Controller/OperationGeneratorsProcessing/TestGenerators.h"
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"
#include "platform/CollaborationEngine/TestServices.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeindex>

namespace
{
using namespace TestDoc;
using Vorn::Controller::DocumentServices;
using Vorn::Controller::OperationsHandler;

// A client that keeps the units it is given instead of running them.
class KeepingClient final : public CE::ClientBase
{
public:
    KeepingClient(std::shared_ptr<CE::OperationExecutor> executor, std::shared_ptr<CE::BaseOperationTransformer> transformer,
                  std::shared_ptr<CE::BaseClientEditingStateTransformer> stateTransformer)
        : ClientBase(std::move(executor), std::move(transformer), std::move(stateTransformer))
    {
    }
    std::vector<std::unique_ptr<CE::Executable>> units;
    // Nothing runs here, so handleOperations returns before any generator has been called.
    // Whatever a generator captures by reference has to live until the test runs the unit.
    void execute(std::unique_ptr<CE::Executable>&& executable) override { units.push_back(std::move(executable)); }
    bool areAllChangesSavedOnServer() const override { return true; }

private:
    void handleLocalUnit(CE::OperationInfo const&) override {}
};

// Reports a change of every operation, or hands back a changed one.
class ChangingExecutor final : public CE::OperationExecutor
{
public:
    explicit ChangingExecutor(bool fillChanged)
        : _fillChanged(fillChanged)
    {
    }
    bool execute(CE::Operation const& operation, std::unique_ptr<CE::Operation>& changed) override
    {
        // Each setting breaks one half of what the unit demands of an executor: either a changed
        // operation is filled in while the result is false, or the result is true while changed
        // stays empty.
        if (_fillChanged)
        {
            changed = operation.cloneUnique();
            return false;
        }
        return true;
    }
    std::unique_ptr<CE::Operation> takeRevertingOperation() override { return nullptr; }

private:
    bool _fillChanged;
};

struct HandlerFixture : ::testing::Test
{
    // Declared before the executor, which is built on it and changes it when operations run.
    Document document{{"a", "b", "c"}, {{"k", "v"}}, "t"};
    std::shared_ptr<Executor> executor = std::make_shared<Executor>(document);
    std::shared_ptr<ListTransformer> transformer = std::make_shared<ListTransformer>();
    std::shared_ptr<CursorTransformer> stateTransformer = std::make_shared<CursorTransformer>();
    Vorn::SharedPtr<Adapter> adapter = makeAdapter();

    // Ignores the adapter and the observer and hands out the fixture's own objects, so tests can
    // compare them by address and see their effects in document.
    Vorn::Controller::DocumentServicesFactory testServices()
    {
        return [this](Vorn::SharedPtr<Adapter> const&, std::weak_ptr<Vorn::DOMCollaboration::ExecutorNotificationObserver>) {
            return DocumentServices{transformer, executor, stateTransformer};
        };
    }

    // A container whose client keeps its units.
    std::shared_ptr<Hypodermic::Container> keepingContainer()
    {
        Hypodermic::ContainerBuilder builder;
        // The three services are not registered here; the handler adds them to the container, so
        // the client can be resolved once a handler exists. As a single instance, the client that
        // receives the units is the one that keeping() later finds.
        builder
            .registerInstanceFactory([](Hypodermic::ComponentContext& context) {
                return std::make_shared<KeepingClient>(context.resolve<CE::OperationExecutor>(),
                                                       context.resolve<CE::BaseOperationTransformer>(),
                                                       context.resolve<CE::BaseClientEditingStateTransformer>());
            })
            .as<CE::ClientBase>()
            .singleInstance();
        return builder.build();
    }

    // Valid for a handler on keepingContainer(); the local server's client is of another type.
    KeepingClient& keeping(OperationsHandler& handler) { return Vorn::castRef<KeepingClient>(handler.getClient()); }

    // Runs the kept unit with the test document's executor.
    CE::ExecutionResult runKept(OperationsHandler& handler, std::size_t index = 0)
    {
        // An index with no kept unit throws std::out_of_range. A unit applies its operations to
        // the fixture's document whenever it is run, so running it twice would apply them twice.
        return keeping(handler).units.at(index)->run(*executor);
    }

    std::vector<std::string> printedParts(CE::Operation const& operation)
    {
        std::vector<std::string> parts;
        for (auto const& part : Vorn::castRef<CE::CompositeOperation>(operation).getOperations())
            parts.push_back(printed(*part));
        return parts;
    }
};

TEST_F(HandlerFixture, NothingToHandOverMakesNoCall)
{
    auto container = keepingContainer();
    OperationsHandler handler(adapter, *container, {}, testServices());
    // An empty list is answered with false, and the client gets no unit.
    EXPECT_FALSE(handler.handleOperations({}));
    EXPECT_TRUE(keeping(handler).units.empty());
}

TEST_F(HandlerFixture, AGeneratorThatProducesNothingStillMakesOneUnit)
{
    auto container = keepingContainer();
    OperationsHandler handler(adapter, *container, {}, testServices());
    // The result says that a unit was handed over, not that it changes something: what a generator
    // produces is unknown until it runs.
    EXPECT_TRUE(handler.handleOperations(generatorsOf(doing([](Adapter const&, Vorn::Controller::OperationExecutor&) {}))));
    ASSERT_EQ(keeping(handler).units.size(), 1u);
    CE::ExecutionResult result = runKept(handler);
    auto const& composite = Vorn::castRef<CE::CompositeOperation>(*result.operation);
    EXPECT_TRUE(composite.isEmpty());
    EXPECT_FALSE(result.keepOutOfUndo);
}

TEST_F(HandlerFixture, EachOperationIsAppliedBeforeTheNextGeneratorRuns)
{
    auto container = keepingContainer();
    OperationsHandler handler(adapter, *container, {}, testServices());
    std::vector<std::string> seenBySecond;
    Adapter const* adapterSeen = nullptr;
    // The list grows from three items to four before the second generator runs, so last is 4 - 1 =
    // 3 and the removal hits the new "d". Computed from the document at the start, it would be 2
    // and remove "c".
    handler.handleOperations(generatorsOf(
        emitting(insertItems(3, {"d"})),
        doing([this, &seenBySecond, &adapterSeen](Adapter const& document, Vorn::Controller::OperationExecutor& sink) {
            adapterSeen = &document;
            seenBySecond = this->document.items;
            // Reads what the first generator inserted.
            unsigned long const last = this->document.items.size() - 1;
            sink.execute(removeItems(last, 1));
        })));
    CE::ExecutionResult result = runKept(handler);
    EXPECT_EQ(seenBySecond, (std::vector<std::string>{"a", "b", "c", "d"}));
    // Generators read the adapter the handler was given, not a copy.
    EXPECT_EQ(adapterSeen, adapter.get());
    EXPECT_EQ(printedParts(*result.operation),
              (std::vector<std::string>{"Insert([F1] N1, [3, 4))", "MarkAsRemoved([F1] N1, [3, 4))"}));
    // Two operations, each applied once: the composite records what was already done and is not
    // applied on top of it.
    EXPECT_EQ(executor->applied.size(), 2u);
}

TEST_F(HandlerFixture, NestedGeneratorsContributeInExecutionOrder)
{
    auto container = keepingContainer();
    OperationsHandler handler(adapter, *container, {}, testServices());
    auto outer = doing([](Adapter const& document, Vorn::Controller::OperationExecutor& sink) {
        sink.execute(setTitle("t", "A"));
        // Runs a generator as soon as it is added, through the same executor as the outer one. The
        // nested operations therefore fall between "A" and "D", and each setTitle can name as its
        // old value the title the one before has set.
        Vorn::Controller::ImmediateExecuteOperationGeneratorsSink nested(document, sink);
        nested.add(emitting(setTitle("A", "n1")));
        nested.add(emitting(setTitle("n1", "n2")));
        sink.execute(setTitle("n2", "D"));
    });
    handler.handleOperations(generatorsOf(std::move(outer)));
    CE::ExecutionResult result = runKept(handler);
    auto const& parts = Vorn::castRef<CE::CompositeOperation>(*result.operation).getOperations();
    // Nesting leaves no trace in the result: the four operations lie side by side in one
    // composite.
    ASSERT_EQ(parts.size(), 4u);
    std::vector<std::string> titles;
    for (auto const& part : parts)
        titles.push_back(Vorn::castRef<TextValue>(Vorn::castRef<CE::SetPropertyOperation>(*part).getNewValue()).getText());
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "n1", "n2", "D"}));
    EXPECT_EQ(document.title, "D");
}

TEST_F(HandlerFixture, AThrowingGeneratorLeavesTheDocumentAsItWas)
{
    auto container = Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true);
    OperationsHandler handler(adapter, *container, {}, testServices());
    Document const before = document;
    handler.handleOperations(generatorsOf(emitting(setTitle("t", "first"))));
    Document const afterFirst = document;

    // The insertion and the map removal have already been applied when the third generator throws,
    // so both have to be taken back before the exception reaches the caller.
    EXPECT_THROW(handler.handleOperations(generatorsOf(
                     emitting(insertItems(0, {"x"})), emitting(mapRemove("k")),
                     doing([](Adapter const&, Vorn::Controller::OperationExecutor&) {
                         throw Vorn::BadNumCastError("bad numeric conversion: overflow");
                     }))),
                 Vorn::BadNumCastError);
    EXPECT_EQ(document, afterFirst);
    // Only the first action is recorded.
    EXPECT_TRUE(handler.getClient().undo());
    EXPECT_EQ(document, before);
    EXPECT_FALSE(handler.getClient().canUndo());
}

TEST_F(HandlerFixture, AnOperationTheExecutorRefusesAlsoRollsTheActionBack)
{
    auto container = Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true);
    OperationsHandler handler(adapter, *container, {}, testServices());
    Document const before = document;
    // Here the generators succeed and the executor fails: the list has three items, so index 7 is
    // out of range. The title set just before has to go back to "t".
    EXPECT_THROW(handler.handleOperations(generatorsOf(emitting(setTitle("t", "u")), emitting(removeItems(7, 1)))),
                 std::out_of_range);
    EXPECT_EQ(document, before);
    EXPECT_FALSE(handler.getClient().canUndo());
}

TEST_F(HandlerFixture, UndoAndRedoOfAnActionThroughTheLocalServer)
{
    auto container = Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true);
    OperationsHandler handler(adapter, *container, {}, testServices());
    CE::ClientBase& client = handler.getClient();
    std::vector<std::string> events;
    // The connections are declared after events, so they are closed before the vector their slots
    // write to is destroyed.
    boost::signals2::scoped_connection before = client.getBeforeDocumentChanged().connect(
        [&events](CE::ClientID const&, CE::ActionOrigin origin) { events.push_back("before " + std::to_string(static_cast<int>(origin))); });
    boost::signals2::scoped_connection action = client.getNewDocumentAction().connect(
        [&events](CE::ActionInfo const& info) { events.push_back("action " + std::to_string(info.getActionType())); });
    boost::signals2::scoped_connection after =
        client.getAfterDocumentChanged().connect([&events] { events.push_back("after"); });

    Document const original = document;
    // Four generators in one call make one action, so a single undo has to revert the list, the
    // title and the map together.
    handler.handleOperations(generatorsOf(emitting(insertItems(1, {"x"})), emitting(setTitle("t", "u")),
                                          emitting(mapRemove("k")), emitting(mapInsert("m", "w"))));
    Document const changed = document;
    client.keepLastEditingStateForRedo();
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(document, original);
    ASSERT_TRUE(client.redo());
    EXPECT_EQ(document, changed);
    // One group of three per step, however many operations it holds. The origin in "before" tells
    // the first run, undo and redo apart as 0, 2 and 3, whereas the action type of redo is the
    // same as that of the first run.
    EXPECT_EQ(events, (std::vector<std::string>{"before 0", "action 0", "after", "before 2", "action 1", "after",
                                                "before 3", "action 0", "after"}));
}

TEST_F(HandlerFixture, TheDocumentServicesComeFromTheDocumentCollaborationLibrary)
{
    auto container = keepingContainer();
    OperationsHandler handler(adapter, *container, {});
    auto& client = keeping(handler);
    auto const* documentExecutor = dynamic_cast<Vorn::DOMCollaboration::DocumentOperationExecutor*>(&client.getExecutor());
    ASSERT_NE(documentExecutor, nullptr);
    EXPECT_EQ(&documentExecutor->getDocument(), adapter.get());
    // Executor and client have to share one transformer object, so the addresses are compared, not
    // just the types.
    EXPECT_EQ(documentExecutor->getTransformer().get(), &client.getTransformer());
    EXPECT_NE(dynamic_cast<Vorn::DOMCollaboration::DOMEditingStateTransformer*>(&client.getEditingStateTransformer()),
              nullptr);
    EXPECT_EQ(container->resolve<CE::OperationExecutor>().get(), &client.getExecutor());
    EXPECT_EQ(container->resolve<CE::BaseOperationTransformer>().get(), &client.getTransformer());
}

TEST_F(HandlerFixture, TheDocumentExecutorRefusesWhatItCannotApplyYet)
{
    auto container = Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true);
    OperationsHandler handler(adapter, *container, {});
    // Without test services the real document executor is in place, and it rejects this
    // set-property operation by throwing. The failed action is not recorded for undo.
    EXPECT_THROW(handler.handleOperations(generatorsOf(emitting(setTitle("t", "u")))),
                 Vorn::DOMCollaboration::OperationNotSupportedError);
    EXPECT_FALSE(handler.getClient().canUndo());
}

// Records the interfaces it is asked to register, in order.
struct RecordingBuilder
{
    // Takes the place of the container builder in registerDocumentServices, offering just
    // registerInstance and as. The position in this vector pairs an interface with the object at
    // the same position in instances, as long as each object is registered under one interface.
    std::vector<std::type_index> registered;
    std::vector<void const*> instances;

    struct Descriptor
    {
        // Refers to the builder, so the interface named in as() ends up in the builder's list even
        // though the descriptor is a temporary.
        RecordingBuilder& builder;
        template <class I>
        Descriptor& as()
        {
            builder.registered.emplace_back(typeid(I));
            return *this;
        }
    };

    template <class T>
    Descriptor registerInstance(std::shared_ptr<T> instance)
    {
        instances.push_back(instance.get());
        return Descriptor{*this};
    }
};

TEST_F(HandlerFixture, ServicesAreRegisteredTransformerExecutorEditingStateTransformer)
{
    RecordingBuilder builder;
    Vorn::Controller::registerDocumentServices(builder, DocumentServices{transformer, executor, stateTransformer});
    // Both lists are compared in order, so swapping two registrations fails the test, as does
    // binding an interface to the wrong object.
    EXPECT_EQ(builder.registered,
              (std::vector<std::type_index>{typeid(CE::BaseOperationTransformer), typeid(CE::OperationExecutor),
                                            typeid(CE::BaseClientEditingStateTransformer)}));
    EXPECT_EQ(builder.instances, (std::vector<void const*>{transformer.get(), executor.get(), stateTransformer.get()}));
}

TEST_F(HandlerFixture, TheClientIsReachedThroughTheContainer)
{
    auto container = keepingContainer();
    OperationsHandler handler(adapter, *container, {}, testServices());
    EXPECT_EQ(&handler.getClient(), container->resolve<CE::ClientBase>().get());
    OperationsHandler const& constHandler = handler;
    EXPECT_EQ(&constHandler.getClient(), &handler.getClient());
}

using HandlerDeathTest = HandlerFixture;

TEST_F(HandlerDeathTest, AHandlerWithoutAClientStopsAtTheClient)
{
    // The container knows no client, yet making the handler succeeds; the gap shows when the
    // client is first asked for.
    auto container = Hypodermic::ContainerBuilder().build();
    OperationsHandler handler(adapter, *container, {}, testServices());
    EXPECT_DEATH(handler.getClient(), "plainPtr");
    EXPECT_DEATH(handler.handleOperations(generatorsOf(emitting(setTitle("t", "u")))), "plainPtr");
    // An empty list is answered before the client is looked up, so even this handler returns
    // normally.
    EXPECT_FALSE(handler.handleOperations({}));
}

TEST_F(HandlerDeathTest, TheEngineMustApplyOperationsUnchanged)
{
    for (bool fillChanged : {false, true})
    {
        auto container = keepingContainer();
        OperationsHandler handler(adapter, *container, {}, testServices());
        // The keeping client stores the unit without running it, so this call passes and the check
        // fires in run() below, with the changing executor in place of the fixture's.
        handler.handleOperations(generatorsOf(emitting(setTitle("t", "u"))));
        ChangingExecutor changing(fillChanged);
        EXPECT_DEATH(keeping(handler).units.at(0)->run(changing), "!opChanged && !changedOp");
    }
}

TEST_F(HandlerDeathTest, ANullGeneratorOrOperationStopsTheUnit)
{
    auto container = keepingContainer();
    OperationsHandler handler(adapter, *container, {}, testServices());
    // A null generator is accepted and stored; it is fatal when the unit reaches it.
    handler.handleOperations(generatorsOf(std::unique_ptr<OperationGenerator>()));
    EXPECT_DEATH(runKept(handler), "plainPtr");
    handler.handleOperations(generatorsOf(
        doing([](Adapter const&, Vorn::Controller::OperationExecutor& sink) { sink.execute(nullptr); })));
    // The second call's unit is at index 1, because the first one is still kept: EXPECT_DEATH runs
    // its statement in a child process and leaves this one's state alone.
    EXPECT_DEATH(runKept(handler, 1), "plainPtr");
}
} // namespace
