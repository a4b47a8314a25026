/*
 * Runs units of work through the collaboration clients and compares the document, the recorded
 * history and the signals with what is expected. A unit goes to execute, which runs it against an
 * executor that edits the test's document in place; undo, redo and a collaborator's operations
 * then work on that same document. The fixture's tests use a LocalServer, while the ClientTest
 * cases use a Client with a recording connection or with none. A SignalLog hears only what follows
 * its construction, so where it is declared decides which steps it shows.
 */
#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "platform/CollaborationEngine/TestDocument.h"
#include "platform/CollaborationEngine/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

namespace
{
using namespace TestDoc;
using CE::ActionInfo;
using CE::ActionOrigin;

// Turns a closure into a unit, so that a test can write the unit's body in place, also one that
// throws. The closure is stored by value; whatever it captures by reference has to live until run
// has returned.
class FunctionExecutable final : public CE::Executable
{
public:
    explicit FunctionExecutable(std::function<CE::ExecutionResult(CE::OperationExecutor&)> body)
        : _body(std::move(body))
    {
    }
    CE::ExecutionResult run(CE::OperationExecutor& executor) override { return _body(executor); }

private:
    std::function<CE::ExecutionResult(CE::OperationExecutor&)> _body;
};

// A unit that applies the operations one by one and returns them as one composite.
std::unique_ptr<CE::Executable> unitOf(std::vector<std::shared_ptr<CE::Operation const>> operations)
{
    // Captures its own copy of the pointers, because the unit runs after this function has
    // returned.
    return std::make_unique<FunctionExecutable>([operations](CE::OperationExecutor& executor) {
        std::vector<std::unique_ptr<CE::Operation>> applied;
        for (auto const& operation : operations)
        {
            std::unique_ptr<CE::Operation> changed;
            executor.execute(*operation, changed);
            // The result owns its parts, so it gets clones and the caller's shared operations stay
            // usable. What execute puts into changed is not looked at here.
            applied.push_back(operation->cloneUnique());
        }
        return CE::ExecutionResult{std::make_unique<CE::CompositeOperation>(std::move(applied)), false};
    });
}

// Units list their operations in braces, which copies the elements, and a unique_ptr cannot be
// copied. Ownership moves over here.
std::shared_ptr<CE::Operation const> shared(std::unique_ptr<CE::Operation> operation)
{
    return std::shared_ptr<CE::Operation const>(std::move(operation));
}

std::string originName(ActionOrigin origin)
{
    switch (origin)
    {
    case ActionOrigin::Local: return "local";
    case ActionOrigin::Remote: return "remote";
    case ActionOrigin::Undo: return "undo";
    case ActionOrigin::Redo: return "redo";
    }
    // Reached only by a value outside the enumerators above. Without a default label, a compiler
    // can point out an origin that was added but not handled.
    return "?";
}

// Every signal of a client, as text, in the order emitted.
struct SignalLog
{
    std::vector<std::string> events;
    // Declared after events and so destroyed before it: the slots are disconnected while the
    // strings they write to still exist. The client may outlive the log.
    std::vector<boost::signals2::scoped_connection> connections;

    explicit SignalLog(CE::ClientBase& client)
    {
        // The slots hold this, so a log has to stay at the address where it was made.
        connections.emplace_back(client.getBeforeDocumentChanged().connect(
            [this](CE::ClientID const& id, ActionOrigin origin) {
                events.push_back("before " + id.get() + " " + originName(origin));
            }));
        // An action type of 0 is an operation being applied; any other value is written as one
        // being taken back.
        connections.emplace_back(client.getNewDocumentAction().connect([this](ActionInfo const& info) {
            events.push_back(std::string(info.getActionType() == 0 ? "applied " : "taken back ") +
                             printed(info.getOperation()));
        }));
        connections.emplace_back(client.getAfterDocumentChanged().connect([this] { events.push_back("after"); }));
        // The local client's state arrives here as well when undo or redo restores it, as in
        // "state local 1". An empty optional means that the client has no state now and is written
        // as "none".
        connections.emplace_back(client.getCollaboratorEditingStateChanged().connect(
            [this](CE::ClientID const& id, boost::optional<CE::ClientEditingState const&> state) {
                events.push_back("state " + id.get() + " " +
                                 (state ? std::to_string(Vorn::castRef<CursorState>(*state).index) : "none"));
            }));
    }
};

struct LocalServerFixture : ::testing::Test
{
    // The order of the members counts: the executor works on this document, and the server is made
    // from the three services, so each has to be initialised before what uses it. GoogleTest makes
    // a new fixture for each test, so every test starts from a, b, c.
    Document document{{"a", "b", "c"}, {{"k", "v"}}, "old"};
    std::shared_ptr<Executor> executor = std::make_shared<Executor>(document);
    std::shared_ptr<ListTransformer> transformer = std::make_shared<ListTransformer>();
    std::shared_ptr<CursorTransformer> stateTransformer = std::make_shared<CursorTransformer>();
    std::shared_ptr<CE::LocalServer> server = CE::LocalServer::makeServer(
        executor, transformer, stateTransformer, CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());

    void run(std::vector<std::shared_ptr<CE::Operation const>> operations)
    {
        server->execute(unitOf(std::move(operations)));
    }
};

TEST_F(LocalServerFixture, UndoRestoresTheDocumentExactlyAndRedoReappliesIt)
{
    Document const before = document;
    // Each operation works on the result of those before it. Inserting x and y at 1 gives a, x, y,
    // b, c; removing 2 items from index 3 then takes b and c and leaves a, x, y.
    run({shared(insertItems(1, {"x", "y"})), shared(removeItems(3, 2)), shared(setTitle("old", "new")),
         shared(mapRemove("k")), shared(mapInsert("n", "w"))});
    Document const after{{"a", "x", "y"}, {{"n", "w"}}, "new"};
    ASSERT_EQ(document, after);
    EXPECT_TRUE(server->canUndo());
    EXPECT_FALSE(server->canRedo());

    // Connected after the unit has run, so the log covers undo, redo and undo only: three signals
    // each, nine in all. No editing state was set, so no state entries come between them.
    SignalLog log(*server);
    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document, before);
    EXPECT_FALSE(server->canUndo());
    EXPECT_TRUE(server->canRedo());

    EXPECT_TRUE(server->redo());
    EXPECT_EQ(document, after);

    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document, before);

    ASSERT_EQ(log.events.size(), 9u);
    EXPECT_EQ(log.events[0], "before local undo");
    // rfind with position 0 matches at the start of the text or not at all. An undo is told as the
    // original unit taken back, beginning with its insertion, and not as a list of inverse
    // operations.
    EXPECT_EQ(log.events[1].rfind("taken back Composite[Insert(", 0), 0u) << log.events[1];
    EXPECT_EQ(log.events[2], "after");
    EXPECT_EQ(log.events[3], "before local redo");
    EXPECT_EQ(log.events[4].rfind("applied Composite[", 0), 0u) << log.events[4];
    EXPECT_EQ(log.events[5], "after");
    EXPECT_EQ(log.events[6], "before local undo");
    EXPECT_EQ(log.events[8], "after");
}

// An operation the executor applied as a form of its own is recorded and
// told in that form; the unit's code, which goes on reading the document,
// is not told of it.
TEST_F(LocalServerFixture, AUnitIsRecordedWithTheFormsItsOperationsAppliedAs)
{
    // Makes a new composite on every call, since the executor's hook and the expected value each
    // need to own one.
    auto const inSteps = [] {
        std::vector<std::unique_ptr<CE::Operation>> steps;
        steps.push_back(setTitle("old", "mid"));
        steps.push_back(setTitle("mid", "new"));
        return std::make_unique<CE::CompositeOperation>(std::move(steps));
    };
    // Null leaves an operation in the form it came in, so the insertion is recorded unchanged. A
    // title change is applied as two steps, old to mid and mid to new, which end at the same
    // title.
    executor->formOf = [inSteps](CE::Operation const& operation) -> std::unique_ptr<CE::Operation> {
        if (Vorn::cast<CE::SetPropertyOperation>(&operation) == nullptr)
            return nullptr;
        return inSteps();
    };
    Document const before = document;
    bool unitToldOfAChange = false;
    SignalLog log(*server);
    server->execute(std::make_unique<FunctionExecutable>([&unitToldOfAChange](CE::OperationExecutor& unitExecutor) {
        std::vector<std::unique_ptr<CE::Operation>> applied;
        applied.push_back(insertItems(0, {"x"}));
        applied.push_back(setTitle("old", "new"));
        for (auto const& operation : applied)
        {
            std::unique_ptr<CE::Operation> changed;
            // The collected flag stands last on purpose: if it came first, a true value would cut
            // the expression short and the later operations would not be executed.
            unitToldOfAChange = unitExecutor.execute(*operation, changed) || changed != nullptr || unitToldOfAChange;
        }
        // The unit returns the operations as it asked for them; the forms the history is checked
        // for below must therefore come from the client.
        return CE::ExecutionResult{std::make_unique<CE::CompositeOperation>(std::move(applied)), false};
    }));
    EXPECT_FALSE(unitToldOfAChange);

    std::vector<std::unique_ptr<CE::Operation>> parts;
    parts.push_back(insertItems(0, {"x"}));
    parts.push_back(inSteps());
    CE::CompositeOperation const expected(std::move(parts));
    ASSERT_EQ(server->getHistory().getSize(), 1u);
    EXPECT_TRUE(server->getHistory().find(0)->operation->isEqual(expected)) << printed(*server->getHistory().find(0)->operation);
    EXPECT_EQ(log.events.at(1), "applied " + printed(expected));

    ASSERT_TRUE(server->undo());
    EXPECT_EQ(document, before);
}

TEST_F(LocalServerFixture, ALocalUnitIsToldBeforeNewActionAfter)
{
    SignalLog log(*server);
    run({shared(insertItems(0, {"z"}))});
    // In "before local local" the first word is the client's id and the second the origin. The
    // range [0, 1) leaves its end out, so it is the one item at index 0.
    EXPECT_EQ(log.events, (std::vector<std::string>{"before local local",
                                                    "applied Composite[Insert([F1] N1, [0, 1))]", "after"}));
    EXPECT_EQ(server->getLocalRevision(), 1u);
}

TEST_F(LocalServerFixture, StepsUndoInReverseOrderAndANewUnitClearsRedo)
{
    // The list has three items, so index 3 puts d at the end. The undo stack then holds the
    // insertion, old to mid and mid to new, and gives them back last first.
    run({shared(insertItems(3, {"d"}))});
    run({shared(setTitle("old", "mid"))});
    run({shared(setTitle("mid", "new"))});

    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document.title, "mid");
    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document.title, "old");
    EXPECT_EQ(document.items.size(), 4u);
    EXPECT_TRUE(server->redo());
    EXPECT_EQ(document.title, "mid");

    // A new unit after an undo drops what could be redone, here mid to new. Three steps are left,
    // the insertion, old to mid and this map entry, so three undos reach the starting document and
    // a fourth returns false.
    run({shared(mapInsert("q", "1"))});
    EXPECT_FALSE(server->canRedo());
    EXPECT_FALSE(server->redo());

    EXPECT_TRUE(server->undo());
    EXPECT_TRUE(server->undo());
    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document, (Document{{"a", "b", "c"}, {{"k", "v"}}, "old"}));
    EXPECT_FALSE(server->undo());
}

TEST_F(LocalServerFixture, CombinedUnitsUndoAsOneStep)
{
    run({shared(setTitle("old", "one"))});
    // The first unit run with the flag set opens a new step, and the next one joins it. The title
    // change before it and the insertion of r after it stay steps of their own.
    server->setCombineOperationForUndo(true);
    run({shared(insertItems(0, {"p"}))});
    run({shared(insertItems(0, {"q"}))});
    server->setCombineOperationForUndo(false);
    run({shared(insertItems(0, {"r"}))});

    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document.items, (std::vector<std::string>{"q", "p", "a", "b", "c"}));
    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document.items, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(document.title, "one");
    // The combined step also comes back whole: one redo inserts p and then q again, which puts q
    // in front.
    EXPECT_TRUE(server->redo());
    EXPECT_EQ(document.items, (std::vector<std::string>{"q", "p", "a", "b", "c"}));
}

TEST_F(LocalServerFixture, AUnitThatAppliesNothingIsToldButNotRecorded)
{
    SignalLog log(*server);
    run({});
    // An empty unit gets the full sequence of signals, but no history entry and no undo step, so a
    // later undo cannot land on a step that changes nothing.
    EXPECT_EQ(log.events, (std::vector<std::string>{"before local local", "applied Composite[]", "after"}));
    EXPECT_FALSE(server->canUndo());
    EXPECT_EQ(server->getHistory().getSize(), 0u);
}

TEST_F(LocalServerFixture, AThrowingUnitStillEndsTheChangeAndRecordsNothing)
{
    run({shared(setTitle("old", "new"))});
    SignalLog log(*server);
    // The return type is written out because a body that only throws would be deduced to return
    // void.
    auto failing = std::make_unique<FunctionExecutable>([](CE::OperationExecutor&) -> CE::ExecutionResult {
        throw std::runtime_error("generator failed");
    });
    EXPECT_THROW(server->execute(std::move(failing)), std::runtime_error);
    // The before signal is followed by its after even when the unit throws, so an observer that
    // started something on the first can end it on the second. No action is told in between.
    EXPECT_EQ(log.events, (std::vector<std::string>{"before local local", "after"}));
    EXPECT_EQ(server->getHistory().getSize(), 1u);
    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document.title, "old");
    EXPECT_FALSE(server->canUndo());
}

TEST_F(LocalServerFixture, AFailingUndoLeavesTheStepInPlace)
{
    run({shared(setTitle("old", "new"))});
    // The step expects the title "new" when it is taken back. With another title there the undo
    // throws, and the step has to stay on the undo stack without appearing on the redo stack.
    document.title = "changed behind the client's back";
    EXPECT_THROW(server->undo(), std::logic_error);
    EXPECT_TRUE(server->canUndo());
    EXPECT_FALSE(server->canRedo());
}

TEST_F(LocalServerFixture, TheServerHistoryRecordsEveryUnitWithItsOrigin)
{
    run({shared(setTitle("old", "new"))});
    server->undo();
    server->redo();
    auto const& history = server->getHistory();
    // Undo and redo do not remove or reuse entries; each is appended as an entry of its own, so
    // one unit, its undo and its redo make three.
    ASSERT_EQ(history.getSize(), 3u);
    EXPECT_EQ(server->getServerRevision(), 3u);
    EXPECT_EQ(history.find(0)->origin, ActionOrigin::Local);
    EXPECT_EQ(history.find(1)->origin, ActionOrigin::Undo);
    EXPECT_EQ(history.find(2)->origin, ActionOrigin::Redo);
    // Entries are found from index 0 while revisions count from 1, so the entry at index 2 has
    // revision 3.
    EXPECT_EQ(history.find(2)->revision, 3u);
    EXPECT_TRUE(server->areAllChangesSavedOnServer());
}

TEST_F(LocalServerFixture, UndoAndRedoRestoreTheLocalEditingState)
{
    server->updateEditingState(std::make_unique<CursorState>(1), CE::EditingStateChangeSource::SetExplicitly);
    run({shared(insertItems(0, {"z"}))});
    server->updateEditingState(std::make_unique<CursorState>(2), CE::EditingStateChangeSource::SetExplicitly);
    // Keeps 2 as the state after the unit. The state 4 set next is not kept for it, so redo has to
    // bring back 2, while undo brings back 1, the state from before the unit.
    server->keepLastEditingStateForRedo();
    server->updateEditingState(std::make_unique<CursorState>(4), CE::EditingStateChangeSource::SetExplicitly);

    SignalLog log(*server);
    server->undo();
    EXPECT_EQ(log.events.back(), "state local 1");
    server->redo();
    EXPECT_EQ(log.events.back(), "state local 2");
    EXPECT_EQ(Vorn::castRef<CursorState>(*server->getLocalEditingState()).index, 2u);
}

TEST_F(LocalServerFixture, CollaboratorOperationsTravelTheSameRoadAndShiftTheLocalHistory)
{
    CE::ClientID const peer(std::string("peer"));
    run({shared(insertItems(3, {"d"}))});
    // The peer's cursor starts at 2. The item inserted at 0 below lies in front of it, so the
    // cursor has to move to 3.
    server->setCollaboratorEditingState(peer, std::make_unique<CursorState>(2));

    SignalLog log(*server);
    server->applyCollaboratorOperation(peer, insertItems(0, {"p"}));
    EXPECT_EQ(document.items, (std::vector<std::string>{"p", "a", "b", "c", "d"}));
    EXPECT_EQ(log.events, (std::vector<std::string>{"before peer remote",
                                                    "applied Insert([F1] N1, [0, 1))", "after"}));
    EXPECT_EQ(Vorn::castRef<CursorState>(*server->getCollaboratorEditingState(peer)).index, 3u);
    // The transformer notes its calls; at least one is needed here, because the local insertion of
    // d at 3 has to be carried past p to index 4.
    EXPECT_FALSE(transformer->calls.empty());

    // The local step now removes "d" where it is after the collaborator's insertion.
    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document.items, (std::vector<std::string>{"p", "a", "b", "c"}));
    EXPECT_EQ(server->getHistory().find(1)->origin, ActionOrigin::Remote);

    // A null state clears the peer's entry: the observers hear "none", and the getter then returns
    // null.
    server->setCollaboratorEditingState(peer, nullptr);
    EXPECT_EQ(log.events.back(), "state peer none");
    EXPECT_EQ(server->getCollaboratorEditingState(peer), nullptr);
}

TEST_F(LocalServerFixture, CollaboratorOperationsCarryTheLocalEditingStatesAlong)
{
    CE::ClientID const peer(std::string("peer"));
    server->updateEditingState(std::make_unique<CursorState>(2), CE::EditingStateChangeSource::SetExplicitly);
    run({shared(insertItems(3, {"d"}))});
    server->updateEditingState(std::make_unique<CursorState>(4), CE::EditingStateChangeSource::SetExplicitly);
    server->keepLastEditingStateForRedo();

    // The step was made between the states 2 and 4. An item in front of everything moves both up
    // by one, together with the current state, so undo gives 3 and redo gives 5.
    server->applyCollaboratorOperation(peer, insertItems(0, {"p"}));
    EXPECT_EQ(Vorn::castRef<CursorState>(*server->getLocalEditingState()).index, 5u);

    // Undo and redo bring back the selection where it now is, not where it was.
    SignalLog log(*server);
    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document.items, (std::vector<std::string>{"p", "a", "b", "c"}));
    EXPECT_EQ(log.events.back(), "state local 3");
    EXPECT_TRUE(server->redo());
    EXPECT_EQ(log.events.back(), "state local 5");

    // Through the redo stack as well: an insertion before everything, taken
    // back and redone.
    EXPECT_TRUE(server->undo());
    // Arrives while the step waits on the redo stack. The insertion of d moves from index 4 to 5
    // and the state after it from 5 to 6, so d still lands at the end.
    server->applyCollaboratorOperation(peer, insertItems(0, {"q"}));
    EXPECT_TRUE(server->redo());
    EXPECT_EQ(document.items, (std::vector<std::string>{"q", "p", "a", "b", "c", "d"}));
    EXPECT_EQ(log.events.back(), "state local 6");
}

// The state after one step is the state before the next, and the steps and
// the record of sent states hold it once: each step still restores its own
// state carried past a collaborator's change, and what was sent stays as sent.
TEST_F(LocalServerFixture, StepsSharingAStateEachRestoreItWhereItNowIs)
{
    CE::ClientID const peer(std::string("peer"));
    server->updateEditingState(std::make_unique<CursorState>(1), CE::EditingStateChangeSource::SetExplicitly);
    for (unsigned long i = 0; i < 3; ++i)
    {
        run({shared(insertItems(3 + i, {"d"}))});
        // The state 2 + i, set after step i, is also the state that step i + 1 starts from, so
        // neighbouring steps meet in one value.
        server->updateEditingState(std::make_unique<CursorState>(2 + i), CE::EditingStateChangeSource::SetExplicitly);
        server->keepLastEditingStateForRedo();
    }
    // The states 1, 2, 3, 4 around the three steps become 2, 3, 4, 5. Each undo goes to the state
    // before its step, which gives 4, 3, 2, and each redo to the state after it, which gives 3, 4,
    // 5.
    server->applyCollaboratorOperation(peer, insertItems(0, {"p"}));

    SignalLog log(*server);
    std::vector<std::string> restored;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(server->undo());
        restored.push_back(log.events.back());
    }
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(server->redo());
        restored.push_back(log.events.back());
    }
    EXPECT_EQ(restored, (std::vector<std::string>{"state local 4", "state local 3", "state local 2", "state local 3",
                                                  "state local 4", "state local 5"}));
    EXPECT_EQ(document.items, (std::vector<std::string>{"p", "a", "b", "c", "d", "d", "d"}));

    std::vector<unsigned long> sent;
    for (auto const& entry : server->getSentLocalEditingStates())
        sent.push_back(Vorn::castRef<CursorState>(*entry.state).index);
    EXPECT_EQ(sent, (std::vector<unsigned long>{1, 2, 3, 4}));
}

TEST_F(LocalServerFixture, LocalRevisionsCountTheLocalUserOnly)
{
    run({shared(setTitle("old", "new"))});
    run({});
    server->undo();
    // Comes between the undo and the redo: a collaborator's operation must leave the redo stack
    // usable, where a new local unit would clear it.
    server->applyCollaboratorOperation(CE::ClientID(std::string("peer")), insertItems(0, {"p"}));
    server->redo();
    // The step, its undo and its redo; neither the empty unit nor the peer's.
    EXPECT_EQ(server->getLocalRevision(), 3u);
}

// Notes the revision of each operation handed over and counts the editing states, without sending
// anything. It acknowledges nothing by itself, so a test decides when a revision counts as saved.
class RecordingConnection final : public CE::ConnectionToServer
{
public:
    std::vector<unsigned long> revisions;
    int states = 0;
    void sendOperation(CE::OperationInfo const& info) override { revisions.push_back(info.revision); }
    void sendEditingState(CE::ClientEditingState const&) override { ++states; }
};

TEST(ClientTest, WithoutAConnectionItEditsLocallyAndStaysUnsaved)
{
    Document document{{"a"}, {}, "t"};
    auto client = CE::Client::makeClient(7, std::make_shared<Executor>(document), std::make_shared<ListTransformer>(),
                                         std::make_shared<CursorTransformer>(), nullptr, nullptr);
    EXPECT_EQ(client->getClientId(), 7u);
    EXPECT_EQ(client->getConnection(), nullptr);
    // Nothing has been changed yet, so nothing is unsaved, even without a connection. After the
    // unit below, no acknowledgement comes and the answer turns to false.
    EXPECT_TRUE(client->areAllChangesSavedOnServer());
    client->execute(unitOf({shared(insertItems(1, {"b"}))}));
    EXPECT_EQ(document.items.size(), 2u);
    EXPECT_FALSE(client->areAllChangesSavedOnServer());
    EXPECT_TRUE(client->undo());
    EXPECT_EQ(document.items.size(), 1u);
    // The undo is recorded next to the unit it takes back, so the history has grown to 2 while the
    // document is back to one item.
    EXPECT_EQ(client->getHistory().getSize(), 2u);
}

TEST(ClientTest, HandsEveryUnitAndEditingStateToItsConnection)
{
    Document document{{"a"}, {}, "t"};
    auto connection = std::make_shared<RecordingConnection>();
    auto client = CE::Client::makeClient(3, std::make_shared<Executor>(document), std::make_shared<ListTransformer>(),
                                         std::make_shared<CursorTransformer>(), connection, nullptr);
    client->execute(unitOf({shared(setTitle("t", "u"))}));
    client->undo();
    client->updateEditingState(std::make_unique<CursorState>(0), CE::EditingStateChangeSource::SetExplicitly);
    // The undo is handed over as revision 2, like any other unit. It had no editing state to
    // restore, so the one state counted is the explicit update.
    EXPECT_EQ(connection->revisions, (std::vector<unsigned long>{1, 2}));
    EXPECT_EQ(connection->states, 1);
    // Saved means that the newest revision is acknowledged. With 1 confirmed the undo, revision 2,
    // is still open.
    client->acknowledgeSavedRevision(1);
    EXPECT_FALSE(client->areAllChangesSavedOnServer());
    client->acknowledgeSavedRevision(2);
    EXPECT_TRUE(client->areAllChangesSavedOnServer());
}

TEST(ClientDeathTest, TheServicesAreRequired)
{
    Document document;
    // A missing service ends the process instead of throwing, so the call runs in a death test's
    // child process, whose error output has to contain "_ptr". The connection may be null, as a
    // test above shows.
    EXPECT_DEATH(CE::Client::makeClient(1, nullptr, std::make_shared<ListTransformer>(),
                                        std::make_shared<CursorTransformer>(), nullptr, nullptr),
                 "_ptr");
    EXPECT_DEATH(CE::LocalServer::makeServer(std::make_shared<Executor>(document), nullptr,
                                             std::make_shared<CursorTransformer>(),
                                             CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage()),
                 "_ptr");
}

// Every local state handed to the client stays readable with its source;
// an empty one (the local user has no selection) is kept as null.
TEST_F(LocalServerFixture, EveryLocalEditingStateSentIsKeptWithItsSource)
{
    server->updateEditingState(std::make_unique<CursorState>(1), CE::EditingStateChangeSource::SetExplicitly);
    server->updateEditingState(nullptr, CE::EditingStateChangeSource::SetExplicitly);
    server->updateEditingState(std::make_unique<CursorState>(3), CE::EditingStateChangeSource::DocumentChanged);

    auto const& sent = server->getSentLocalEditingStates();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Vorn::castRef<CursorState>(*sent[0].state).index, 1u);
    EXPECT_EQ(sent[0].source, CE::EditingStateChangeSource::SetExplicitly);
    EXPECT_FALSE(sent[1].state);
    EXPECT_EQ(Vorn::castRef<CursorState>(*sent[2].state).index, 3u);
    EXPECT_EQ(sent[2].source, CE::EditingStateChangeSource::DocumentChanged);
    // The record holds copies; the client's own state is the last one.
    EXPECT_NE(sent[2].state.get(), server->getLocalEditingState());
    EXPECT_EQ(Vorn::castRef<CursorState>(*server->getLocalEditingState()).index, 3u);
}
} // namespace

namespace
{
// A unit that applies its operations and then fails, without taking anything
// back itself: the client does.
TEST_F(LocalServerFixture, TheClientTakesBackWhatAFailingUnitApplied)
{
    run({shared(setTitle("old", "mid"))});
    // Taken after the first unit, so the client has to go back to the title "mid" and stop there,
    // without touching the earlier step.
    Document const before = document;
    auto const applied = std::vector<std::shared_ptr<CE::Operation const>>{
        shared(insertItems(0, {"x"})), shared(setTitle("mid", "new")), shared(mapRemove("k"))};
    auto failing = std::make_unique<FunctionExecutable>([applied](CE::OperationExecutor& executor) -> CE::ExecutionResult {
        for (auto const& operation : applied)
        {
            std::unique_ptr<CE::Operation> changed;
            executor.execute(*operation, changed);
        }
        // Thrown once all three operations have changed the document; the throwing unit in the
        // earlier test had applied nothing.
        throw std::runtime_error("generator failed");
    });
    SignalLog log(*server);
    EXPECT_THROW(server->execute(std::move(failing)), std::runtime_error);
    EXPECT_EQ(document, before);
    // The observers were never told of the operations, so there is nothing to tell them as taken
    // back. They hear only the change begin and end.
    EXPECT_EQ(log.events, (std::vector<std::string>{"before local local", "after"}));
    EXPECT_EQ(server->getHistory().getSize(), 1u);
    // The step before it is still there to undo.
    EXPECT_TRUE(server->undo());
    EXPECT_EQ(document.title, "old");
}
} // namespace

namespace
{
// A slot that throws in the new-action or the after signal fails the unit:
// the document, the history and its combined step go back to what they were,
// and the observers hear the unit taken back inside a change of its own.
TEST_F(LocalServerFixture, AUnitAnObserverRefusesIsTakenBack)
{
    struct Case
    {
        char const* name;
        bool inAfter;
        bool combined;
        std::vector<std::string> events;
    };
    // If the new-action slot throws, the change is still open, so the unit is taken back inside it
    // and a single after closes it. If the after slot throws, that change is already over, and the
    // taking back gets a before and an after of its own. Combining units makes no difference to
    // the signals.
    std::vector<Case> const cases{
        {"new action", false, false,
         {"before local local", "applied Composite[Insert([F1] N1, [0, 1))]",
          "taken back Composite[Insert([F1] N1, [0, 1))]", "after"}},
        {"new action, combined", false, true,
         {"before local local", "applied Composite[Insert([F1] N1, [0, 1))]",
          "taken back Composite[Insert([F1] N1, [0, 1))]", "after"}},
        {"after", true, false,
         {"before local local", "applied Composite[Insert([F1] N1, [0, 1))]", "after", "before local local",
          "taken back Composite[Insert([F1] N1, [0, 1))]", "after"}},
        {"after, combined", true, true,
         {"before local local", "applied Composite[Insert([F1] N1, [0, 1))]", "after", "before local local",
          "taken back Composite[Insert([F1] N1, [0, 1))]", "after"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's document, which the executor edits in place, so it is set
        // back each time. The new server brings an empty history and empty stacks.
        document = Document{{"a", "b", "c"}, {{"k", "v"}}, "old"};
        auto const client = CE::LocalServer::makeServer(executor, transformer, stateTransformer,
                                                        CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
        client->execute(unitOf({shared(setTitle("old", "one"))}));
        ASSERT_TRUE(client->undo());
        client->setCombineOperationForUndo(c.combined);
        client->execute(unitOf({shared(setTitle("old", "mid"))}));
        Document const before = document;

        // Connected ahead of the throwing slot. Boost.Signals2 calls the slots of a signal in the
        // order they were connected, so the log has its entry before the exception leaves the
        // emission.
        SignalLog log(*client);
        // The slot throws once only, because taking the unit back emits the same signals again,
        // and a second exception would strike in the middle of that.
        bool armed = true;
        auto const throwOnce = [&armed] {
            if (!armed)
                return;
            armed = false;
            throw std::runtime_error("observer failed");
        };
        boost::signals2::scoped_connection const connection =
            c.inAfter ? client->getAfterDocumentChanged().connect(throwOnce)
                      : client->getNewDocumentAction().connect([&](ActionInfo const&) { throwOnce(); });
        EXPECT_THROW(client->execute(unitOf({shared(insertItems(0, {"z"}))})), std::runtime_error);
        EXPECT_EQ(document, before);
        EXPECT_EQ(log.events, c.events);
        // The three entries are the title change to "one", its undo and the change to "mid". The
        // refused unit leaves no entry, and it must not turn up as something to redo.
        EXPECT_EQ(client->getHistory().getSize(), 3u);
        EXPECT_FALSE(client->canRedo());

        // One step, as before the refused unit: it takes back the title only.
        ASSERT_TRUE(client->undo());
        EXPECT_EQ(document, (Document{{"a", "b", "c"}, {{"k", "v"}}, "old"}));
        EXPECT_FALSE(client->canUndo());
        ASSERT_TRUE(client->redo());
        EXPECT_EQ(document, before);

        // In the combined cases the flag is still set, yet a unit run after an undo and a redo
        // opens a step of its own: the undo takes back y and leaves the title at "mid".
        client->execute(unitOf({shared(insertItems(0, {"y"}))}));
        ASSERT_TRUE(client->undo());
        EXPECT_EQ(document, before);
    }
}
} // namespace
