#include "Controller/Ctrl_ActionTranslator.h"

#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "CollaborationEngine/Public/CE_Executable.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "Controller/AutoFill/Ctrl_AutoFillHelper.h"
#include "Controller/Collaboration/Ctrl_AddressTransformer.h"
#include "Controller/Ctrl_DOMValidator.h"
#include "Controller/Notifications/Ctrl_ObserverGroups.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "Support/RecordingDOMObserver.h"
#include "Support/TranslatorEnvironment.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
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

class DocumentChangeProbe : public DocumentChangedObserver
{
public:
    DocumentChangeProbe(Log& log, std::string name)
        : _log(log)
        , _name(std::move(name))
    {
    }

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

    void handleAfterDocumentChanged(ActionTranslator const& translator) override
    {
        _log.push_back(_name + ".after");
        lastTranslator = &translator;
        if (onAfter)
            onAfter();
    }

    std::function<void()> onBefore;
    std::function<void()> onAfter;
    ActionTranslator const* lastTranslator = nullptr;
    CE::ClientID const* lastClientID = nullptr;
    CE::ActionOrigin lastOrigin = CE::ActionOrigin::Local;

private:
    Log& _log;
    std::string _name;
};

class NewActionProbe : public NewDocumentActionObserver
{
public:
    void handleNewDocumentAction(ActionTranslator const& translator, CE::ActionInfo const& actionInfo) override
    {
        told.emplace_back(&translator, &actionInfo);
    }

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

    CE::ExecutionResult run(CE::OperationExecutor&) override
    {
        _whileChanging();
        return {};
    }

private:
    std::function<void()> _whileChanging;
};

class ActionTranslatorTest : public testing::Test
{
protected:
    std::shared_ptr<DocumentChangeProbe> probe(std::string name, std::shared_ptr<Vorn::ObserverGroup const> group)
    {
        auto observer = std::make_shared<DocumentChangeProbe>(log, std::move(name));
        translator->subscribe(std::static_pointer_cast<DocumentChangedObserver>(observer), group);
        return observer;
    }

    // What the document operation executor reports to: the translator's proxy.
    ExecutorNotificationObserver& executorObserver()
    {
        auto& executor = dynamic_cast<Vorn::DOMCollaboration::DocumentOperationExecutor&>(client.getExecutor());
        observerOfExecutor = executor.getObserver().lock();
        return *observerOfExecutor;
    }

    void runUnit(std::function<void()> whileChanging = [] {})
    {
        client.execute(std::make_unique<CallbackUnit>(std::move(whileChanging)));
    }

    int conversionsOf(Native const& address)
    {
        int const before = environment.document->toOperationCalls;
        translator->getAddressTransformer().convertNodeAddress(*environment.document, address);
        return environment.document->toOperationCalls - before;
    }

    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<ActionTranslator> translator = environment.makeTranslator();
    CE::ClientBase& client = environment.client();
    std::shared_ptr<ExecutorNotificationObserver> observerOfExecutor;
    Log log;
    Native const address{AddressInList(4)};
};

TEST_F(ActionTranslatorTest, AccessorsGiveWhatItWasBuiltWith)
{
    EXPECT_EQ(translator->getAdapter().get(), environment.document.get());
    ActionTranslator const& constTranslator = *translator;
    EXPECT_EQ(constTranslator.getAdapter().get(), environment.document.get());
    EXPECT_EQ(&translator->getIteratorFactory(), &environment.iteratorFactory);
    EXPECT_EQ(&translator->getAddressTransformer(), &constTranslator.getAddressTransformer());
}

TEST_F(ActionTranslatorTest, ClientSignalsReachEachObserverKindWithTheirArguments)
{
    auto const changes = probe("probe", nullptr);
    auto const actions = std::make_shared<NewActionProbe>();
    translator->subscribe(std::static_pointer_cast<NewDocumentActionObserver>(actions), nullptr);

    CE::ClientID const clientID("collaborator");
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

TEST_F(ActionTranslatorTest, ClientUnitIsToldBeforeNewActionAndAfter)
{
    auto const changes = probe("probe", nullptr);
    auto const actions = std::make_shared<NewActionProbe>();
    translator->subscribe(std::static_pointer_cast<NewDocumentActionObserver>(actions), nullptr);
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

    ASSERT_EQ(conversionsOf(address), 1);
    ASSERT_EQ(conversionsOf(address), 0);

    auto const selection = probe("selection", getSelectionObserverGroup());
    auto const later = probe("later", nullptr);
    std::vector<int> conversionsSeen;
    selection->onBefore = [&] {
        conversionsSeen.push_back(conversionsOf(address));
        conversionsSeen.push_back(conversionsOf(address));
    };
    selection->onAfter = [&] {
        conversionsSeen.push_back(conversionsOf(address));
        conversionsSeen.push_back(conversionsOf(address));
        // Still inside the change for the proxy.
        proxy.handleScriptInserted("from selection.after");
    };
    later->onBefore = [&] { proxy.handleScriptInserted("from later.before"); };

    runUnit([&] { proxy.handleScriptInserted("while changing"); });

    EXPECT_EQ(conversionsSeen, (std::vector<int>{1, 1, 1, 0}));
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
    ASSERT_EQ(conversionsOf(address), 1);

    auto const host = probe("host", nullptr);
    std::vector<int> conversionsSeen;
    host->onBefore = [&] {
        conversionsSeen.push_back(conversionsOf(address));
        conversionsSeen.push_back(conversionsOf(address));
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

TEST_F(ActionTranslatorTest, EmptyPageInfoProviderIsOneObjectThatKnowsNothing)
{
    PageInfoProvider const& provider = getEmptyPageInfoProvider();
    EXPECT_EQ(&provider, &getEmptyPageInfoProvider());
    // The provider never looks at the range, so any storage stands for one.
    alignas(std::max_align_t) unsigned char const rangeStorage[256] = {};
    auto const& anyRange = *reinterpret_cast<Vorn::RTE::CharRange const*>(rangeStorage);
    EXPECT_FALSE(provider.getMaxPictureSize(anyRange));
    EXPECT_EQ(provider.getPageLayoutName(), "");
    EXPECT_FALSE(provider.getPageContentSize());
}

TEST_F(ActionTranslatorTest, SettingNoUserEmptiesTheUserInfo)
{
    translator->setUserInfo(Vorn::DOM::UserInfo{"Ann", "A", "u1"});
    ASSERT_TRUE(translator->getUserInfo());
    EXPECT_EQ(translator->getUserInfo()->name, "Ann");
    translator->setUserInfo(boost::none);
    EXPECT_FALSE(translator->getUserInfo());
}

TEST_F(ActionTranslatorTest, AutoFillSessionsAreMadeForTheGivenTableAndRange)
{
    int selectionsSet = 0;
    auto const helper = translator->createAutoFillHelper(address, Vorn::TableRange(1, 2, 3, 4),
                                                         [&](std::pair<Native, Native>&) { ++selectionsSet; });
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->getTable(), address);
    EXPECT_EQ(helper->getSourceRange(), Vorn::TableRange(1, 2, 3, 4));
    EXPECT_EQ(selectionsSet, 0);
}

using ActionTranslatorDeathTest = ActionTranslatorTest;

TEST_F(ActionTranslatorDeathTest, AHostObserverFindsTheProxyClosedAtTheEnd)
{
    auto const reports = std::make_shared<VornTest::RecordingDOMObserver>();
    translator->subscribe(std::static_pointer_cast<DOMChangedObserver>(reports), nullptr);
    ExecutorNotificationObserver& proxy = executorObserver();
    auto const host = probe("host", nullptr);
    host->onAfter = [&] { proxy.handleScriptInserted("too late"); };

    EXPECT_DEATH(runUnit(), "condition \"plainPtr\"");
}

TEST(ActionTranslatorConstructionDeathTest, TheDocumentIsRequired)
{
    VornTest::TranslatorEnvironment environment;
    environment.document = nullptr;
    EXPECT_DEATH(environment.makeTranslator(), "Utils/Public/Ptr/CheckedPtr:145: condition \"_ptr\"");
}

TEST_F(ActionTranslatorDeathTest, ProxyHearsOfTheChangeAfterGroupedObservers)
{
    auto const reports = std::make_shared<VornTest::RecordingDOMObserver>();
    translator->subscribe(std::static_pointer_cast<DOMChangedObserver>(reports), nullptr);
    ExecutorNotificationObserver& proxy = executorObserver();
    auto const selection = probe("selection", getSelectionObserverGroup());
    selection->onBefore = [&] { proxy.handleScriptInserted("too early"); };

    EXPECT_DEATH(runUnit(), "condition \"plainPtr\"");
}

TEST(ActionTranslatorStaticDeathTest, UnknownStyleUpdateKind)
{
    EXPECT_DEATH(ActionTranslator::getUpdatedStyleInvalidPropsHolder(),
                 "Controller/Ctrl_ActionTranslator:11773: condition \"\", message \"Invalid PropsHolder type\"");
}

TEST_F(ActionTranslatorTest, DestroyedTranslatorHearsNoMoreSignals)
{
    auto const changes = probe("probe", nullptr);
    auto const actions = std::make_shared<NewActionProbe>();
    translator->subscribe(std::static_pointer_cast<NewDocumentActionObserver>(actions), nullptr);
    translator.reset();

    runUnit();
    client.getBeforeDocumentChanged()(CE::ClientID("collaborator"), CE::ActionOrigin::Remote);
    client.getAfterDocumentChanged()();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(actions->told.empty());
}

TEST_F(ActionTranslatorTest, NoValidatorIsMade)
{
    EXPECT_EQ(DOMValidator::create(*translator), nullptr);
}
} // namespace
