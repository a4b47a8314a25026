/*
 * Checks that DOMChangesProxy forwards each executor report to its live observers as one call with
 * the same arguments plus the translator whose change is open. A test opens a change with begin(),
 * sends reports, closes it with end() and then compares what the observers recorded. cases() is
 * the shared table of reports with the arguments to expect; it is replayed with a recording
 * observer, with no live observer and with an observer of a single change. The death tests hold
 * the proxy to its calling order: reports to a live observer only inside a change, and no nested
 * or mismatched begin and end.
 */
#include "Controller/Notifications/Ctrl_DOMChangesProxy.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Support/RecordingDOMObserver.h"
#include "Support/TranslatorEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::Controller;
using namespace VornTest;
using Vorn::DOMCollaboration::ExecutorNotificationObserver;
using Vorn::NodeAddressing::AddressInList;
using RecordingObserver = RecordingDOMObserver;

// The proxy passes every object on by reference without touching it, so an
// empty object of each kind stands for a real report; the address shows
// whether the same object arrived.
template <typename T, int Instance = 0>
struct Empty
{
    static T const& get()
    {
        // A function-local static gives one object per type and Instance, so the report and its
        // expectation, which call get() separately, see the same address.
        static T const instance{};
        return instance;
    }
};

template <typename T, int Instance>
struct Empty<Removed<T>, Instance>
{
    static Removed<T> const& get()
    {
        // Removed<T> is built from a vector instead of by default. The vector is static as well,
        // so it is still there for whatever the instance may keep of it.
        static std::vector<std::unique_ptr<T>> const none;
        static Removed<T> const instance(none);
        return instance;
    }
};

template <typename T, int Instance = 0>
T const& opaque()
{
    // Shorthand that lets the table name only the type; template argument matching picks the
    // Removed version where it applies.
    return Empty<T, Instance>::get();
}

// One row of the table. Arguments passed as objects are expected by address in objects, and plain
// indices and property ids as numbers in values, each list in argument order. A row property
// change with index 7 thus expects the address in objects, and 7 followed by the property's number
// in values.
struct Case
{
    char const* operation;
    // Takes the interface and not the proxy type, so every row is sent the way an executor would
    // send it, and the same row can be replayed on another proxy.
    std::function<void(ExecutorNotificationObserver&)> report;
    std::vector<void const*> objects;
    std::vector<unsigned long> values;
};

// One report per executor operation, each with the arguments the observer
// must receive. Indices differ, and so do the two values, so a swap shows.
class DOMChangesProxyTest : public testing::Test
{
protected:
    DOMChangesProxyTest()
    {
        // Every test starts with this one observer subscribed. The proxy does not keep it alive;
        // the fixture's own pointer does.
        proxy->subscribe(observer, nullptr);
    }

    // Opens a change for the given translator, which the proxy then hands to observers with each
    // report. The client and the origin do not show up in the recorded calls.
    void begin(ActionTranslator const& translator)
    {
        proxy->handleBeforeDocumentChanged(translator, Vorn::CollaborationEngine::ClientID("client"),
                                           Vorn::CollaborationEngine::ActionOrigin::Local);
    }
    // Must name the translator that begin() was given. Neither begin() nor end() adds a recorded
    // call, which is why tests can expect exactly one call per report.
    void end(ActionTranslator const& translator) { proxy->handleAfterDocumentChanged(translator); }

    std::vector<Case> cases() const
    {
        using Vorn::DOM::Block;
        using Vorn::DOM::Comment;
        using Vorn::DOM::ConditionalFormat;
        using Vorn::DOM::Frame;
        using Vorn::DOM::HeaderFooterPair;
        using Vorn::DOM::NamedTableStyle;
        using Vorn::DOM::NamedTextStyle;
        using Vorn::DOM::Note;
        using RunRemoved = Removed<Vorn::DOM::Run>;
        using RemovedRowStyles = DOMChangedObserver::RemovedRowStyles;
        using RemovedColumnStyles = DOMChangedObserver::RemovedColumnStyles;
        // One property id serves for nearly all rows, since the proxy only passes it on. Wherever
        // p goes in, pv is the number expected to come out.
        auto const p = PropertyId::RunProps;
        auto const pv = v(p);
        // Copying this pointer into the lambdas keeps it aimed at the fixture's address object, so
        // the address can be compared later.
        Address const* a = &address;
        // The lambdas capture this, not copies of the members, so index, range, text, uuid and the
        // two values are the fixture's own objects and their addresses match the expected ones.
        // For the same reason the rows must not outlive the fixture. A new observer operation
        // needs a row here and a higher count in the tests that expect 44.
        return {
            {"handleRunPropsChanged", [=](auto& e) { e.handleRunPropsChanged(*a, p); }, {a}, {pv}},
            {"handleParaPropsChanged", [=](auto& e) { e.handleParaPropsChanged(*a, p); }, {a}, {pv}},
            {"handleFramePropsChanged", [=](auto& e) { e.handleFramePropsChanged(*a, p); }, {a}, {pv}},
            {"handleCellPropsChanged", [=](auto& e) { e.handleCellPropsChanged(*a, value1, value2, p); },
             {a, &value1, &value2}, {pv}},
            {"handleHeaderFooterPairPropsChanged", [=](auto& e) { e.handleHeaderFooterPairPropsChanged(*a, p); }, {a},
             {pv}},
            {"handleDocumentPropsChanged", [=](auto& e) { e.handleDocumentPropsChanged(PropertyId::TimeZone); }, {},
             {69}},
            {"handleCharactersRemoved", [=](auto& e) { e.handleCharactersRemoved(*a, index, text); }, {a, &text}, {7}},
            {"handleCharactersInserted", [=](auto& e) { e.handleCharactersInserted(*a, range); }, {a, &range}, {}},
            {"handleRunsRemoved", [=](auto& e) { e.handleRunsRemoved(*a, index, opaque<RunRemoved>()); },
             {a, &opaque<RunRemoved>()}, {7}},
            {"handleRunsInserted", [=](auto& e) { e.handleRunsInserted(*a, range); }, {a, &range}, {}},
            {"handleBlocksRemoved", [=](auto& e) { e.handleBlocksRemoved(*a, index, opaque<Removed<Block>>()); },
             {a, &opaque<Removed<Block>>()}, {7}},
            {"handleBlocksInserted", [=](auto& e) { e.handleBlocksInserted(*a, range); }, {a, &range}, {}},
            {"handleBlockMoved", [=](auto& e) { e.handleBlockMoved(*a, index, otherIndex); }, {a}, {7, 9}},
            {"handleRowPropsChanged", [=](auto& e) { e.handleRowPropsChanged(*a, index, p); }, {a}, {7, pv}},
            {"handleRowRemoved", [=](auto& e) { e.handleRowRemoved(*a, index, opaque<RemovedRowStyles>()); },
             {a, &opaque<RemovedRowStyles>()}, {7}},
            {"handleRowInserted", [=](auto& e) { e.handleRowInserted(*a, index); }, {a}, {7}},
            {"handleColPropsChanged", [=](auto& e) { e.handleColPropsChanged(*a, index, p); }, {a}, {7, pv}},
            {"handleColRemoved", [=](auto& e) { e.handleColRemoved(*a, index, opaque<RemovedColumnStyles>()); },
             {a, &opaque<RemovedColumnStyles>()}, {7}},
            {"handleColInserted", [=](auto& e) { e.handleColInserted(*a, index); }, {a}, {7}},
            {"handleHeaderFooterPairRemoved",
             [=](auto& e) { e.handleHeaderFooterPairRemoved(opaque<HeaderFooterPair>()); },
             {&opaque<HeaderFooterPair>()}, {}},
            {"handleHeaderFooterPairInserted", [=](auto& e) { e.handleHeaderFooterPairInserted(uuid); }, {&uuid}, {}},
            {"handleConditionalFormatMoved", [=](auto& e) { e.handleConditionalFormatMoved(*a, index, otherIndex); },
             {a}, {7, 9}},
            {"handleConditionalFormatsRemoved",
             [=](auto& e) { e.handleConditionalFormatsRemoved(*a, index, opaque<Removed<ConditionalFormat>>()); },
             {a, &opaque<Removed<ConditionalFormat>>()}, {7}},
            {"handleConditionalFormatsInserted", [=](auto& e) { e.handleConditionalFormatsInserted(*a, range); },
             {a, &range}, {}},
            {"handleConditionalFormatChanged", [=](auto& e) { e.handleConditionalFormatChanged(*a, p); }, {a}, {pv}},
            {"handleFramesRemoved", [=](auto& e) { e.handleFramesRemoved(*a, index, opaque<Removed<Frame>>()); },
             {a, &opaque<Removed<Frame>>()}, {7}},
            {"handleFramesInserted", [=](auto& e) { e.handleFramesInserted(*a, range); }, {a, &range}, {}},
            {"handleTablePropsChanged", [=](auto& e) { e.handleTablePropsChanged(*a, p, value1, value2); },
             {a, &value1, &value2}, {pv}},
            {"handleScriptRemoved", [=](auto& e) { e.handleScriptRemoved(text); }, {&text}, {}},
            {"handleScriptInserted", [=](auto& e) { e.handleScriptInserted(text); }, {&text}, {}},
            {"handleCommentInserted", [=](auto& e) { e.handleCommentInserted(uuid); }, {&uuid}, {}},
            {"handleCommentRemoved", [=](auto& e) { e.handleCommentRemoved(opaque<Comment>()); },
             {&opaque<Comment>()}, {}},
            {"handleCommentPropsChanged", [=](auto& e) { e.handleCommentPropsChanged(uuid, p); }, {&uuid}, {pv}},
            {"handleNoteInserted", [=](auto& e) { e.handleNoteInserted(uuid); }, {&uuid}, {}},
            {"handleNoteRemoved", [=](auto& e) { e.handleNoteRemoved(opaque<Note>()); }, {&opaque<Note>()}, {}},
            {"handleNotePropsChanged", [=](auto& e) { e.handleNotePropsChanged(uuid, p); }, {&uuid}, {pv}},
            {"handleFieldBlockPropsChanged", [=](auto& e) { e.handleFieldBlockPropsChanged(*a, p); }, {a}, {pv}},
            {"handleSectionPropsChanged", [=](auto& e) { e.handleSectionPropsChanged(*a, p); }, {a}, {pv}},
            {"handleTextStyleInserted", [=](auto& e) { e.handleTextStyleInserted(uuid); }, {&uuid}, {}},
            {"handleTextStyleRemoved", [=](auto& e) { e.handleTextStyleRemoved(opaque<NamedTextStyle>()); },
             {&opaque<NamedTextStyle>()}, {}},
            {"handleTextStylePropsChanged", [=](auto& e) { e.handleTextStylePropsChanged(uuid, p); }, {&uuid}, {pv}},
            {"handleTableStyleInserted", [=](auto& e) { e.handleTableStyleInserted(uuid); }, {&uuid}, {}},
            {"handleTableStyleRemoved", [=](auto& e) { e.handleTableStyleRemoved(opaque<NamedTableStyle>()); },
             {&opaque<NamedTableStyle>()}, {}},
            {"handleTableStylePropsChanged", [=](auto& e) { e.handleTableStylePropsChanged(uuid); }, {&uuid}, {}},
        };
    }

    // Declared before the translators, which are made by it during initialization.
    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<ActionTranslator> const translator = environment.makeTranslator();
    // A second translator lets tests tell the one whose change is open from one that is merely
    // present.
    std::unique_ptr<ActionTranslator> const otherTranslator = environment.makeTranslator();
    std::shared_ptr<DOMChangesProxy> const proxy = std::make_shared<DOMChangesProxy>();
    // Not const, unlike the proxy pointer, because one test resets it to make the observer vanish.
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();

    Address const address{Vorn::DOM::NativeFixedNodeAddress(Vorn::DOM::NativeDOMNodeType::BlockCollection),
                          AddressInList(3)};
    Index const index{7};
    Index const otherIndex{9};
    Range const range{2, 4};
    // Stands for the removed characters and also for the script argument; the rows expect its
    // address, so the wording does not matter.
    std::string const text = "removed";
    Vorn::UUID const uuid = Vorn::UUID::generate();
    Vorn::CollaborationEngine::SimpleDataValue<int> const value1{1};
    Vorn::CollaborationEngine::SimpleDataValue<int> const value2{2};
};

TEST_F(DOMChangesProxyTest, EveryReportReachesItsOperationWithTheSameArguments)
{
    auto const all = cases();
    // Guards the table itself: a row lost in an edit would otherwise just shrink the test without
    // failing it.
    ASSERT_EQ(all.size(), 44u);
    for (auto const& report : all)
    {
        // Names the operation in any failure inside the loop, which would otherwise not tell which
        // row it came from.
        SCOPED_TRACE(report.operation);
        // Each row starts with an empty record and has a change of its own, so a failing row does
        // not spoil the next.
        observer->calls.clear();
        begin(*translator);
        report.report(*proxy);
        end(*translator);
        // Compares the whole list, so a report that is forwarded twice, or to a second handler as
        // well, fails just like a wrong argument.
        EXPECT_EQ(observer->calls,
                  (std::vector<Call>{{report.operation, translator.get(), report.objects, report.values}}));
    }
}

TEST_F(DOMChangesProxyTest, EveryObserverHearsInOrderWithTheChangingTranslator)
{
    auto const second = std::make_shared<RecordingObserver>();
    proxy->subscribe(second, nullptr);
    // Uses the other translator to show that observers get the one named at the start of the
    // change, and that both subscribers get the same one.
    begin(*otherTranslator);
    proxy->handleScriptInserted(text);
    end(*otherTranslator);
    ASSERT_EQ(observer->calls.size(), 1u);
    ASSERT_EQ(second->calls.size(), 1u);
    EXPECT_EQ(observer->calls[0].translator, otherTranslator.get());
    EXPECT_EQ(second->calls[0].translator, otherTranslator.get());
}

TEST_F(DOMChangesProxyTest, WithoutLiveObserversReportsDoNothingInAnyState)
{
    // Drops the last owner of the observer while its entry is still in the proxy. The reports that
    // follow come outside any change, which would end the process if the observer were alive.
    observer.reset();
    auto const all = cases();
    for (auto const& report : all)
        report.report(*proxy);
    // The vanished observer's entry went with the first report.
    EXPECT_TRUE(proxy->getObservers().empty());

    // A proxy that never had a subscriber must ignore reports before a change as well as during
    // one.
    auto const emptyProxy = std::make_shared<DOMChangesProxy>();
    for (auto const& report : all)
        report.report(*emptyProxy);
    // The change still opens and closes normally without observers, here with a remote origin
    // where begin() uses a local one.
    emptyProxy->handleBeforeDocumentChanged(*translator, Vorn::CollaborationEngine::ClientID("client"),
                                            Vorn::CollaborationEngine::ActionOrigin::Remote);
    for (auto const& report : all)
        report.report(*emptyProxy);
    emptyProxy->handleAfterDocumentChanged(*translator);
}

TEST_F(DOMChangesProxyTest, ChangesBeginAndEndAgain)
{
    // The first change carries no reports. It has to leave nothing behind, or the second begin
    // would be refused or the comment would be reported with the earlier translator.
    begin(*translator);
    end(*translator);
    begin(*otherTranslator);
    proxy->handleCommentInserted(uuid);
    end(*otherTranslator);
    ASSERT_EQ(observer->calls.size(), 1u);
    EXPECT_EQ(observer->calls[0].translator, otherTranslator.get());
}

// A host that cares about one kind of change overrides only its handler.
class TypingObserver final : public DOMChangedObserverBase
{
public:
    void handleCharactersInserted(ActionTranslator const& translator, Address const& address,
                                  Range const& range) override
    {
        // Stores only addresses, which the test compares and never follows.
        heard.push_back({&translator, &address, &range});
    }

    std::vector<std::vector<void const*>> heard;
};

TEST_F(DOMChangesProxyTest, AnObserverOfOneChangeHearsOnlyThatOne)
{
    // Held in a local pointer for the length of the test, because subscribing does not keep it
    // alive.
    auto const typing = std::make_shared<TypingObserver>();
    proxy->subscribe(typing, nullptr);
    begin(*translator);
    // All rows go out within a single change here, so this also shows that one change can carry
    // many reports.
    for (auto const& report : cases())
        report.report(*proxy);
    end(*translator);
    // Exactly one entry, with the fixture's own objects: the other 43 reports end in the base
    // class without effect.
    EXPECT_EQ(typing->heard, (std::vector<std::vector<void const*>>{{translator.get(), &address, &range}}));
    // The recording observer still hears everything, so a neighbour with fewer handlers takes
    // nothing away from it.
    EXPECT_EQ(observer->calls.size(), 44u);
}

using DOMChangesProxyDeathTest = DOMChangesProxyTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has this second name.
TEST_F(DOMChangesProxyDeathTest, ReportOutsideAChangeWithAnObserver)
{
    // Dies because the fixture's observer is alive and there is no translator to hand it.
    // EXPECT_DEATH runs the statement in a child process, so the proxy in this process stays as it
    // was.
    EXPECT_DEATH(proxy->handleRunPropsChanged(address, PropertyId::RunProps),
                 "Utils/Public/Ptr/PtrUtils:246: condition \"plainPtr\"");
    // A completed change must bring the proxy back to the state it had before, so the next report
    // fails on the same condition.
    begin(*translator);
    end(*translator);
    EXPECT_DEATH(proxy->handleTableStylePropsChanged(uuid), "condition \"plainPtr\"");
}

TEST_F(DOMChangesProxyDeathTest, UnbalancedNotifications)
{
    // Opened in this process, so each child below starts with the change already under way.
    begin(*translator);
    // A second begin is refused even for the same translator: changes do not nest and are not
    // counted.
    EXPECT_DEATH(begin(*translator), "Controller/Notifications/Ctrl_DOMChangesProxy:28: condition \"!_actionTranslator\"");
    EXPECT_DEATH(begin(*otherTranslator), "condition \"!_actionTranslator\"");
    // Only the translator that opened the change may close it.
    EXPECT_DEATH(end(*otherTranslator),
                 "Controller/Notifications/Ctrl_DOMChangesProxy:34: condition \"_actionTranslator == &actionTranslator\"");
    // Succeeds because the failed attempts above happened in child processes and left this change
    // open.
    end(*translator);
    // With no change open there is no translator to match, so a repeated end is refused by the
    // same check as a mismatched one.
    EXPECT_DEATH(end(*translator), "condition \"_actionTranslator == &actionTranslator\"");
}
} // namespace
