/*
 * Drives an ActionTranslator from both of its sides and checks what comes out of the other. In the
 * first fixture a client signal fired by hand, or a unit of work that only runs a callback, sets
 * off the notifications, and probes write into one shared log, so the order between observers can
 * be compared as a list of strings. In the second fixture the client works on a small document of
 * items, so actions change it and can be undone and redone, and the client's call counters show
 * what reached it. In both fixtures the translator is built from the environment and so has to be
 * declared after it.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "CollaborationEngine/Public/CE_Executable.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "Controller/Collaboration/Ctrl_AddressTransformer.h"
#include "Controller/Ctrl_DOMValidator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Notifications/Ctrl_ObserverGroups.h"
#include "Controller/OperationGeneratorsProcessing/TestGenerators.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "RTE/Public/RTE_CharIterator.h"
#include "Support/RecordingDOMObserver.h"
#include "Support/SpyClient.h"
#include "Support/TranslatorEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn::Controller;
namespace CE = Vorn::CollaborationEngine;
using Vorn::DOMCollaboration::ExecutorNotificationObserver;
using Vorn::NodeAddressing::AddressInList;
using Native = Vorn::DOM::NativeNodeAddress;

using Log = std::vector<std::string>;

// Several probes share one log, so the order in which different observers are told can be read
// from a single vector. The name given to each probe tells their entries apart, as in
// "selection.before" and "later.before".
class DocumentChangeProbe : public DocumentChangedObserver
{
public:
    // The log is held by reference and has to outlive the probe's last notification.
    DocumentChangeProbe(Log& log, std::string name)
        : _log(log)
        , _name(std::move(name))
    {
    }

    // The entry is logged and the arguments are stored before the hook runs. A hook can therefore
    // read them, and whatever it logs itself comes after this probe's own entry.
    void handleBeforeDocumentChanged(ActionTranslator const& translator, CE::ClientID const& clientID,
                                     CE::ActionOrigin origin) override
    {
        _log.push_back(_name + ".before");
        lastTranslator = &translator;
        lastClientID = &clientID;
        lastOrigin = origin;
        if (onBefore)
            onBefore();
    }

    // The end of a change carries neither a client ID nor an origin, so those two fields keep what
    // the last "before" call stored.
    void handleAfterDocumentChanged(ActionTranslator const& translator) override
    {
        _log.push_back(_name + ".after");
        lastTranslator = &translator;
        if (onAfter)
            onAfter();
    }

    // Both hooks are optional: an empty function is skipped. They run inside the notification,
    // which lets a test look at the translator's state at exactly that moment.
    std::function<void()> onBefore;
    std::function<void()> onAfter;
    // These are addresses of the arguments, kept to check that the very same objects were passed
    // on. The client ID belongs to whoever fired the signal, so it must not be read once that
    // object is gone.
    ActionTranslator const* lastTranslator = nullptr;
    CE::ClientID const* lastClientID = nullptr;
    CE::ActionOrigin lastOrigin = CE::ActionOrigin::Local;

private:
    Log& _log;
    std::string _name;
};

// Has no log of its own. A test that needs to place the new action among other events asks inside
// another hook whether this list is still empty.
class NewActionProbe : public NewDocumentActionObserver
{
public:
    void handleNewDocumentAction(ActionTranslator const& translator, CE::ActionInfo const& actionInfo) override
    {
        told.emplace_back(&translator, &actionInfo);
    }

    // One entry for each call, in order of arrival. The tests compare these pointers but do not
    // follow them, since the action info may live no longer than the signal.
    std::vector<std::pair<ActionTranslator const*, CE::ActionInfo const*>> told;
};

// A unit of work that applies nothing and runs a callback while the document
// is changing, where the executor would report its changes.
class CallbackUnit : public CE::Executable
{
public:
    explicit CallbackUnit(std::function<void()> whileChanging)
        : _whileChanging(std::move(whileChanging))
    {
    }

    // The callback runs synchronously, between the client's "before" and "after" signals. The
    // default result stands for a unit that changed nothing.
    CE::ExecutionResult run(CE::OperationExecutor&) override
    {
        _whileChanging();
        return {};
    }

private:
    std::function<void()> _whileChanging;
};

// Fixture for the tests about notifications and accessors. The document is not changed here,
// because the only units executed are callbacks.
class ActionTranslatorTest : public testing::Test
{
protected:
    // A null group subscribes the probe ungrouped. The probe is handed back so that the test can
    // set its hooks after subscribing, and still before the next change.
    std::shared_ptr<DocumentChangeProbe> probe(std::string name, std::shared_ptr<Vorn::ObserverGroup const> group)
    {
        auto observer = std::make_shared<DocumentChangeProbe>(log, std::move(name));
        // The translator takes several kinds of observers through the same method name, so the
        // cast states which kind is being subscribed.
        translator->subscribe(std::static_pointer_cast<DocumentChangedObserver>(observer), group);
        return observer;
    }

    // What the document operation executor reports to: the translator's proxy.
    ExecutorNotificationObserver& executorObserver()
    {
        // A cast to a reference throws std::bad_cast if the client's executor is of another type,
        // so a wrong setup stops the test here.
        auto& executor = dynamic_cast<Vorn::DOMCollaboration::DocumentOperationExecutor&>(client.getExecutor());
        // The executor gives out a weak pointer. Keeping the locked one in the fixture keeps the
        // observer alive, so the returned reference stays usable after this method ends.
        observerOfExecutor = executor.getObserver().lock();
        return *observerOfExecutor;
    }

    void runUnit(std::function<void()> whileChanging = [] {})
    {
        client.execute(std::make_unique<CallbackUnit>(std::move(whileChanging)));
    }

    // Tells whether the memo answered, by counting how often one conversion turns to the document:
    // 1 means the document was asked, 0 means the result came from the cache. The converted
    // address itself is of no interest.
    int conversionsOf(Native const& address)
    {
        int const before = environment.document->toOperationCalls;
        translator->getAddressTransformer().convertNodeAddress(*environment.document, address);
        return environment.document->toOperationCalls - before;
    }

    // The order of the fields matters. The translator and the client reference both come from the
    // environment, so it has to be built before them and destroyed after them.
    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<ActionTranslator> translator = environment.makeTranslator();
    CE::ClientBase& client = environment.client();
    std::shared_ptr<ExecutorNotificationObserver> observerOfExecutor;
    Log log;
    Native const address{AddressInList(4)};
};

// Compares addresses, not values, since an equal copy would not do: the translator has to give out
// the objects it was built with, and the same transformer through its const and its non-const
// accessor.
TEST_F(ActionTranslatorTest, AccessorsGiveWhatItWasBuiltWith)
{
    EXPECT_EQ(translator->getAdapter().get(), environment.document.get());
    ActionTranslator const& constTranslator = *translator;
    EXPECT_EQ(constTranslator.getAdapter().get(), environment.document.get());
    EXPECT_EQ(&translator->getIteratorFactory(), &environment.iteratorFactory);
    EXPECT_EQ(&translator->getAddressTransformer(), &constTranslator.getAddressTransformer());
}

// Fires the client's three signals by hand, with no unit running, so that the test owns each
// argument and can check that it arrives as the same object.
TEST_F(ActionTranslatorTest, ClientSignalsReachEachObserverKindWithTheirArguments)
{
    auto const changes = probe("probe", nullptr);
    auto const actions = std::make_shared<NewActionProbe>();
    translator->subscribe(std::static_pointer_cast<NewDocumentActionObserver>(actions), nullptr);

    CE::ClientID const clientID("collaborator");
    // Redo differs from the Local that the probe starts with, so the check on the origin fails if
    // the value is not passed on.
    client.getBeforeDocumentChanged()(clientID, CE::ActionOrigin::Redo);
    EXPECT_EQ(changes->lastTranslator, translator.get());
    EXPECT_EQ(changes->lastClientID, &clientID);
    EXPECT_EQ(changes->lastOrigin, CE::ActionOrigin::Redo);

    CE::CompositeOperation const operation;
    CE::ActionInfo const info(CE::ActionInfo::OperationTakenBack, operation, clientID, CE::ActionOrigin::Redo);
    client.getNewDocumentAction()(info);
    ASSERT_EQ(actions->told.size(), 1u);
    EXPECT_EQ(actions->told[0].first, translator.get());
    EXPECT_EQ(actions->told[0].second, &info);

    client.getAfterDocumentChanged()();
    EXPECT_EQ(log, (Log{"probe.before", "probe.after"}));
}

// Runs a whole unit to fix the order of the four events: before, the unit's own work, the new
// action, after.
TEST_F(ActionTranslatorTest, ClientUnitIsToldBeforeNewActionAndAfter)
{
    auto const changes = probe("probe", nullptr);
    auto const actions = std::make_shared<NewActionProbe>();
    translator->subscribe(std::static_pointer_cast<NewDocumentActionObserver>(actions), nullptr);
    // The hook runs after "probe.after" is logged but still inside that notification. The text
    // "action told" as the last entry therefore means that the new action had been announced
    // before the end of the change.
    changes->onAfter = [&] { log.push_back(actions->told.empty() ? "no action yet" : "action told"); };

    runUnit([&] { log.push_back("unit runs"); });
    EXPECT_EQ(log, (Log{"probe.before", "unit runs", "probe.after", "action told"}));
    EXPECT_EQ(changes->lastTranslator, translator.get());
}

// The memo is in the cache group, so it is emptied and direct before a
// selection-group observer hears of a change, and caches again before that
// observer hears of its end. The proxy is ungrouped and subscribed by the
// constructor, so it learns of the change after that observer but before an
// ungrouped observer subscribed later.
TEST_F(ActionTranslatorTest, MemoFirstProxyLastSelectionObserversBetween)
{
    auto const reports = std::make_shared<VornTest::RecordingDOMObserver>();
    translator->subscribe(std::static_pointer_cast<DOMChangedObserver>(reports), nullptr);
    ExecutorNotificationObserver& proxy = executorObserver();

    // The first conversion fills the memo and the second is answered from it. Without this the
    // later counts could not show that the change emptied it.
    ASSERT_EQ(conversionsOf(address), 1);
    ASSERT_EQ(conversionsOf(address), 0);

    // Both probes are subscribed after the proxy. The grouped one still hears first, while the
    // ungrouped one has to wait for its turn behind the proxy.
    auto const selection = probe("selection", getSelectionObserverGroup());
    auto const later = probe("later", nullptr);
    std::vector<int> conversionsSeen;
    // Two conversions in a row are needed. The first 1 shows that the memo was emptied, and the
    // second 1 that it stores nothing while the document is changing.
    selection->onBefore = [&] {
        conversionsSeen.push_back(conversionsOf(address));
        conversionsSeen.push_back(conversionsOf(address));
    };
    // Here the first conversion costs 1 and fills the memo again, and the second costs 0. With the
    // two from the start of the change that gives 1, 1, 1, 0.
    selection->onAfter = [&] {
        conversionsSeen.push_back(conversionsOf(address));
        conversionsSeen.push_back(conversionsOf(address));
        // Still inside the change for the proxy.
        proxy.handleScriptInserted("from selection.after");
    };
    later->onBefore = [&] { proxy.handleScriptInserted("from later.before"); };

    runUnit([&] { proxy.handleScriptInserted("while changing"); });

    EXPECT_EQ(conversionsSeen, (std::vector<int>{1, 1, 1, 0}));
    // The three reports are the ones sent from later.before, from the unit and from
    // selection.after. The proxy passes them on because it knows of the running change at each of
    // these moments.
    ASSERT_EQ(reports->calls.size(), 3u);
    for (auto const& call : reports->calls)
        EXPECT_EQ(call.translator, translator.get());
    EXPECT_EQ(log, (Log{"selection.before", "later.before", "selection.after", "later.after"}));
}

// An ungrouped observer subscribed by the host hears of a change after the
// memo and the proxy: the memo converts directly and the proxy forwards by
// then; at the end the memo caches again before the observer hears of it.
TEST_F(ActionTranslatorTest, AHostObserverHearsAfterTheMemoAndTheProxy)
{
    auto const reports = std::make_shared<VornTest::RecordingDOMObserver>();
    translator->subscribe(std::static_pointer_cast<DOMChangedObserver>(reports), nullptr);
    ExecutorNotificationObserver& proxy = executorObserver();
    // Fills the memo, so that the 1 seen first in the host's hook proves that the change has
    // already emptied it.
    ASSERT_EQ(conversionsOf(address), 1);

    auto const host = probe("host", nullptr);
    std::vector<int> conversionsSeen;
    host->onBefore = [&] {
        conversionsSeen.push_back(conversionsOf(address));
        conversionsSeen.push_back(conversionsOf(address));
        // The constructor subscribed the proxy before the host came, and both are ungrouped, so
        // the proxy is already open when the host is told. This is the one report expected below.
        proxy.handleScriptInserted("from host.before");
    };
    host->onAfter = [&] {
        conversionsSeen.push_back(conversionsOf(address));
        conversionsSeen.push_back(conversionsOf(address));
    };
    runUnit();

    EXPECT_EQ(conversionsSeen, (std::vector<int>{1, 1, 1, 0}));
    ASSERT_EQ(reports->calls.size(), 1u);
    EXPECT_EQ(reports->calls[0].translator, translator.get());
}

// The provider is compared by address: two calls have to return the same object. It answers with
// empty optionals and an empty name.
TEST_F(ActionTranslatorTest, EmptyPageInfoProviderIsOneObjectThatKnowsNothing)
{
    PageInfoProvider const& provider = getEmptyPageInfoProvider();
    EXPECT_EQ(&provider, &getEmptyPageInfoProvider());
    // The provider never looks at the range, so an empty one stands for any.
    Vorn::RTE::CharRange const anyRange;
    EXPECT_FALSE(provider.getMaxPictureSize(anyRange));
    EXPECT_EQ(provider.getPageLayoutName(), "");
    EXPECT_FALSE(provider.getPageContentSize());
}

// The user is set first, so that the empty result at the end comes from passing none and not from
// the initial state.
TEST_F(ActionTranslatorTest, SettingNoUserEmptiesTheUserInfo)
{
    translator->setUserInfo(Vorn::DOM::UserInfo{"Ann", "A", "u1"});
    ASSERT_TRUE(translator->getUserInfo());
    EXPECT_EQ(translator->getUserInfo()->name, "Ann");
    translator->setUserInfo(boost::none);
    EXPECT_FALSE(translator->getUserInfo());
}

using ActionTranslatorDeathTest = ActionTranslatorTest;

// The proxy hears of the end before the host, having been subscribed earlier, and then has no
// translator to report to, so a report from the host's hook fails a check. The death happens in a
// child process and leaves this fixture's translator as it was. Googletest runs suites whose names
// end in DeathTest first.
TEST_F(ActionTranslatorDeathTest, AHostObserverFindsTheProxyClosedAtTheEnd)
{
    auto const reports = std::make_shared<VornTest::RecordingDOMObserver>();
    translator->subscribe(std::static_pointer_cast<DOMChangedObserver>(reports), nullptr);
    ExecutorNotificationObserver& proxy = executorObserver();
    auto const host = probe("host", nullptr);
    host->onAfter = [&] { proxy.handleScriptInserted("too late"); };

    EXPECT_DEATH(runUnit(), "condition \"plainPtr\"");
}

// Uses no fixture, because the fixture would build a translator with a document before the test
// could take the document away.
TEST(ActionTranslatorConstructionDeathTest, TheDocumentIsRequired)
{
    VornTest::TranslatorEnvironment environment;
    environment.document = nullptr;
    // The pattern names the exact check that has to fire, so that a failure anywhere else does not
    // count as success.
    EXPECT_DEATH(environment.makeTranslator(), "Utils/Public/Ptr/CheckedPtr:145: condition \"_ptr\"");
}

// The mirror image of the report at the end of a change: a grouped observer is told before the
// proxy, so a report from its "before" hook comes while the proxy is still closed.
TEST_F(ActionTranslatorDeathTest, ProxyHearsOfTheChangeAfterGroupedObservers)
{
    auto const reports = std::make_shared<VornTest::RecordingDOMObserver>();
    translator->subscribe(std::static_pointer_cast<DOMChangedObserver>(reports), nullptr);
    ExecutorNotificationObserver& proxy = executorObserver();
    auto const selection = probe("selection", getSelectionObserverGroup());
    selection->onBefore = [&] { proxy.handleScriptInserted("too early"); };

    EXPECT_DEATH(runUnit(), "condition \"plainPtr\"");
}

// The observers outlive the translator here, so silence can only mean that its connections to the
// client went away with it.
TEST_F(ActionTranslatorTest, DestroyedTranslatorHearsNoMoreSignals)
{
    auto const changes = probe("probe", nullptr);
    auto const actions = std::make_shared<NewActionProbe>();
    translator->subscribe(std::static_pointer_cast<NewDocumentActionObserver>(actions), nullptr);
    translator.reset();

    // The client belongs to the environment and goes on working. It is tried both with a whole
    // unit and with signals fired by hand.
    runUnit();
    client.getBeforeDocumentChanged()(CE::ClientID("collaborator"), CE::ActionOrigin::Remote);
    client.getAfterDocumentChanged()();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(actions->told.empty());
}

// The result may be null, so code that asks for a validator has to test for that.
TEST_F(ActionTranslatorTest, NoValidatorIsMade)
{
    EXPECT_EQ(DOMValidator::create(*translator), nullptr);
}
// Execution, undo and redo.
using TestDoc::CursorState;
using TestDoc::emitting;
using TestDoc::generatorsOf;
using TestDoc::insertItems;
using Items = std::vector<std::string>;

// A translator whose client works on the engine's test document, so that its
// actions really change a document and really undo.
class ActionExecutionTest : public testing::Test
{
protected:
    // Sets the local state as if the user had moved the cursor. Undo and redo bring such states
    // back, which is what the tests below look at.
    void setCursor(unsigned long index)
    {
        translator->updateEditingState(std::make_unique<CursorState>(index),
                                       CE::EditingStateChangeSource::SetExplicitly);
    }

    // Runs the action through executeOperationsAndSetSelection and records
    // every call of the selection callback.
    void runAction(OperationsWithSelectionRange& operations)
    {
        // Stores the address of the selection and not a copy, so that a test can check that the
        // callback received the object held by the operations. The hook runs afterwards and may
        // set a new cursor.
        auto callback = [this](NativeAddressPair& selection) {
            selections.push_back(&selection);
            if (onSelection)
                onSelection(selection);
        };
        executeOperationsAndSetSelection(translator->getOperationsHandler(), operations,
                                         Vorn::makeCallableRef<void(NativeAddressPair&)>(callback));
    }

    // The client works on this very object, so the tests read the effect of an action directly
    // from its items. It has to be declared before the client.
    TestDoc::Document document{{"a", "b"}, {}, "t"};
    std::shared_ptr<VornTest::SpyClient> client = std::make_shared<VornTest::SpyClient>(document);
    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<ActionTranslator> translator = environment.makeTranslator(VornTest::makeContainerWith(client));
    // Points into the operations given to runAction, so an entry may be read only while those
    // operations exist.
    std::vector<NativeAddressPair*> selections;
    std::function<void(NativeAddressPair&)> onSelection;
    Native const at{AddressInList(3)};
};

// An action with a selection but no generators still calls the selection callback. It must not
// reach the client or touch the state kept for redoing the earlier step.
TEST_F(ActionExecutionTest, AnEmptyActionOnlySetsItsSelection)
{
    // One real step whose state after it is kept for redo.
    setCursor(1);
    ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(generatorsOf(emitting(insertItems(0, {"x"})))));

    OperationsWithSelectionRange operations;
    operations.selectionRange = NativeAddressPair(at, at);
    // Sets a cursor that no other part of the test uses, so that a state kept by mistake would
    // show up as 5 after the redo.
    onSelection = [this](NativeAddressPair&) { setCursor(5); };
    runAction(operations);

    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], &*operations.selectionRange);
    EXPECT_EQ(*selections[0], NativeAddressPair(at, at));
    EXPECT_EQ(client->executeCalls, 1);

    // Had the empty action kept its state for redo, redo would bring back 5;
    // it brings back the cursor set before the step, carried past the "x".
    ASSERT_TRUE(translator->undo());
    ASSERT_TRUE(translator->redo());
    // The cursor was at 1 before the step, and the step put one item at index 0, which gives 2.
    EXPECT_EQ(client->localCursor(), 2);
}

// Checks the same from a fresh start: no step to undo, no local changes, no call to the client.
TEST_F(ActionExecutionTest, AnEmptyActionLeavesTheUndoStackAlone)
{
    OperationsWithSelectionRange operations;
    operations.selectionRange = NativeAddressPair(at, at);
    runAction(operations);
    EXPECT_EQ(selections.size(), 1u);
    EXPECT_EQ(client->executeCalls, 0);
    EXPECT_FALSE(translator->canUndo());
    EXPECT_FALSE(translator->hasLocalChanges());

    // An empty list of generators is answered with false before the client is asked to execute
    // anything.
    EXPECT_FALSE(translator->executeOperationsAndKeepEditingStateForRedo({}));
    EXPECT_EQ(client->executeCalls, 0);
}

// The state for redo has to be taken after the selection callback. Were it taken before, redo
// would bring back a cursor from before the action instead of the 3 set here.
TEST_F(ActionExecutionTest, TheStateKeptForRedoIsTheOneTheSelectionCallbackSet)
{
    setCursor(0);
    OperationsWithSelectionRange operations;
    operations.sink.add(emitting(insertItems(2, {"c"})));
    operations.selectionRange = NativeAddressPair(at, at);
    onSelection = [this](NativeAddressPair&) { setCursor(3); };
    runAction(operations);
    EXPECT_EQ(document.items, (Items{"a", "b", "c"}));
    // Executing takes the generators out of the sink, so code that wants to know whether there
    // were any has to ask beforehand.
    EXPECT_TRUE(operations.sink.isEmpty());
    EXPECT_EQ(selections.size(), 1u);

    // Moves the cursor to a third value. The 0 after undo and the 3 after redo can then come only
    // from the stored states, not from a cursor that was left alone.
    setCursor(1);
    ASSERT_TRUE(translator->undo());
    EXPECT_EQ(document.items, (Items{"a", "b"}));
    EXPECT_EQ(client->localCursor(), 0);
    ASSERT_TRUE(translator->redo());
    EXPECT_EQ(document.items, (Items{"a", "b", "c"}));
    EXPECT_EQ(client->localCursor(), 3);
}

// The callback depends on a recorded selection, not on whether something was executed: the item is
// inserted and can be undone, yet nobody is called.
TEST_F(ActionExecutionTest, WithoutARecordedSelectionTheCallbackIsNotCalled)
{
    OperationsWithSelectionRange operations;
    operations.sink.add(emitting(insertItems(0, {"z"})));
    runAction(operations);
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(document.items, (Items{"z", "a", "b"}));
    EXPECT_TRUE(translator->canUndo());
}

// The first generator has already inserted "z" when the second one throws. The insertion has to be
// taken back, the exception has to reach the caller, and neither an undo step nor a selection may
// be left behind.
TEST_F(ActionExecutionTest, AFailingActionChangesNothingAndSetsNoSelection)
{
    OperationsWithSelectionRange operations;
    operations.sink.add(emitting(insertItems(0, {"z"})));
    operations.sink.add(TestDoc::doing([](TestDoc::Adapter const&, OperationExecutor&) {
        throw std::runtime_error("the document is not what the action expected");
    }));
    operations.selectionRange = NativeAddressPair(at, at);
    EXPECT_THROW(runAction(operations), std::runtime_error);
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(document.items, (Items{"a", "b"}));
    EXPECT_FALSE(translator->canUndo());
}

// Counts the calls that arrive at the client. With nothing to take back, undo and redo return
// false without calling the client's own undo or redo.
TEST_F(ActionExecutionTest, UndoAndRedoAskTheClientOnlyWhenItHasSomethingToTakeBack)
{
    EXPECT_FALSE(translator->undo());
    EXPECT_FALSE(translator->redo());
    EXPECT_EQ(client->undoCalls, 0);
    EXPECT_EQ(client->redoCalls, 0);

    ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(generatorsOf(emitting(insertItems(0, {"x"})))));
    // Earlier calls have already asked about redo, so the counter starts again here. An undoable
    // step alone answers the question about local changes, and the zero below shows that redo is
    // not asked about.
    client->canRedoCalls = 0;
    EXPECT_TRUE(translator->hasLocalChanges());
    EXPECT_EQ(client->canRedoCalls, 0);

    EXPECT_TRUE(translator->undo());
    EXPECT_EQ(document.items, (Items{"a", "b"}));
    EXPECT_FALSE(translator->canUndo());
    EXPECT_TRUE(translator->canRedo());
    // The undone step still counts as a local change, because it can be redone.
    EXPECT_TRUE(translator->hasLocalChanges());
    EXPECT_FALSE(translator->undo());
    EXPECT_EQ(client->undoCalls, 1);

    EXPECT_TRUE(translator->redo());
    EXPECT_EQ(document.items, (Items{"x", "a", "b"}));
    EXPECT_FALSE(translator->redo());
    EXPECT_EQ(client->redoCalls, 1);
}

// Items "x" and "y" go in while combining is on and "z" after it is off. The first undo therefore
// takes only "z" and leaves y, x, a, b, and the second takes both others at once.
TEST_F(ActionExecutionTest, CombinedActionsUndoAsOneStep)
{
    translator->setCombineOperationForUndo(true);
    translator->executeOperationsAndKeepEditingStateForRedo(generatorsOf(emitting(insertItems(0, {"x"}))));
    translator->executeOperationsAndKeepEditingStateForRedo(generatorsOf(emitting(insertItems(0, {"y"}))));
    translator->setCombineOperationForUndo(false);
    translator->executeOperationsAndKeepEditingStateForRedo(generatorsOf(emitting(insertItems(0, {"z"}))));

    EXPECT_TRUE(translator->undo());
    EXPECT_EQ(document.items, (Items{"y", "x", "a", "b"}));
    EXPECT_TRUE(translator->undo());
    EXPECT_EQ(document.items, (Items{"a", "b"}));
    EXPECT_FALSE(translator->canUndo());
}

TEST_F(ActionExecutionTest, RevisionAndSavedStateAreTheClients)
{
    EXPECT_EQ(translator->getLocalRevision(), 0u);
    translator->executeOperationsAndKeepEditingStateForRedo(generatorsOf(emitting(insertItems(0, {"x"}))));
    translator->undo();
    EXPECT_EQ(translator->getLocalRevision(), client->getLocalRevision());
    // Undo does not turn the revision back but adds one of its own: the insertion makes 1 and its
    // undo makes 2.
    EXPECT_EQ(translator->getLocalRevision(), 2u);

    EXPECT_TRUE(translator->areAllChangesSavedOnServer());
    client->saved = false;
    EXPECT_FALSE(translator->areAllChangesSavedOnServer());
}

TEST_F(ActionExecutionTest, EditingStatesPassThroughTheClient)
{
    translator->updateEditingState(std::make_unique<CursorState>(2), CE::EditingStateChangeSource::DocumentChanged);
    EXPECT_EQ(client->localCursor(), 2);
    // The source given with a state has to arrive unchanged, and once for the one update.
    EXPECT_EQ(client->stateSources, (std::vector<CE::EditingStateChangeSource>{
                                        CE::EditingStateChangeSource::DocumentChanged}));

    std::vector<std::string> told;
    // The scoped connection ends before the vector that its slot writes to, because it is declared
    // later. An empty state means that the collaborator has left.
    boost::signals2::scoped_connection const connection = translator->getCollaboratorEditingStateChanged().connect(
        [&told](CE::ClientID const& id, boost::optional<CE::ClientEditingState const&> state) {
            told.push_back(id.get() + (state ? " " + std::to_string(Vorn::castRef<CursorState>(*state).index)
                                             : std::string(" left")));
        });
    CE::ClientID const peer(std::string("peer"));
    client->setCollaboratorEditingState(peer, std::make_unique<CursorState>(1));
    // A collaborator's insertion before its cursor carries the cursor along.
    client->applyCollaboratorOperation(peer, insertItems(0, {"p"}));
    // The insertion at index 0 moves the peer's cursor from 1 to 2. The list checked at the end
    // holds no entry for this, so carrying a cursor along is not announced.
    EXPECT_EQ(Vorn::castRef<CursorState>(*client->getCollaboratorEditingState(peer)).index, 2u);
    client->setCollaboratorEditingState(peer, nullptr);
    EXPECT_EQ(told, (std::vector<std::string>{"peer 1", "peer left"}));
}
} // namespace
