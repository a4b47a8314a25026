#include "Controller/Notifications/Ctrl_DOMChangesProxy.h"

#include "Support/TranslatorEnvironment.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::Controller;
using Vorn::DOMCollaboration::ExecutorNotificationObserver;
using Vorn::DOMCollaboration::PropertyId;
using Vorn::NodeAddressing::AddressInList;
using Address = DOMChangedObserver::Address;
using Index = DOMChangedObserver::Index;
using Range = DOMChangedObserver::Range;
using DataValue = DOMChangedObserver::DataValue;
template <typename T>
using Removed = DOMChangedObserver::RemovedObjects<T>;

// The document-model classes and the engine's values are only declared here.
// The proxy passes them on by reference without touching them, so a distinct
// address stands for each object.
template <typename T, int Instance = 0>
T const& opaque()
{
    alignas(std::max_align_t) static unsigned char storage[64];
    return *reinterpret_cast<T const*>(storage);
}

struct Call
{
    std::string operation;
    ActionTranslator const* translator;
    std::vector<void const*> objects;   // reference arguments, by address
    std::vector<unsigned long> values;  // by-value arguments

    friend bool operator==(Call const& a, Call const& b)
    {
        return a.operation == b.operation && a.translator == b.translator && a.objects == b.objects &&
               a.values == b.values;
    }
    friend std::ostream& operator<<(std::ostream& stream, Call const& call)
    {
        stream << call.operation << '(' << call.translator;
        for (auto const* object : call.objects)
            stream << ", &" << object;
        for (auto value : call.values)
            stream << ", " << value;
        return stream << ')';
    }
};

unsigned long v(PropertyId property)
{
    return static_cast<unsigned long>(property);
}
unsigned long v(Index index)
{
    return index.get();
}

class RecordingObserver : public DOMChangedObserver
{
public:
    std::vector<Call> calls;

private:
    using T = ActionTranslator;
    void add(char const* operation, T const& t, std::vector<void const*> objects, std::vector<unsigned long> values)
    {
        calls.push_back({operation, &t, std::move(objects), std::move(values)});
    }

    void handleRunPropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleRunPropsChanged", t, {&a}, {v(p)});
    }
    void handleParaPropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleParaPropsChanged", t, {&a}, {v(p)});
    }
    void handleFramePropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleFramePropsChanged", t, {&a}, {v(p)});
    }
    void handleCellPropsChanged(T const& t, Address const& a, DataValue const& x, DataValue const& y,
                                PropertyId p) override
    {
        add("handleCellPropsChanged", t, {&a, &x, &y}, {v(p)});
    }
    void handleHeaderFooterPairPropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleHeaderFooterPairPropsChanged", t, {&a}, {v(p)});
    }
    void handleRowPropsChanged(T const& t, Address const& a, Index i, PropertyId p) override
    {
        add("handleRowPropsChanged", t, {&a}, {v(i), v(p)});
    }
    void handleColPropsChanged(T const& t, Address const& a, Index i, PropertyId p) override
    {
        add("handleColPropsChanged", t, {&a}, {v(i), v(p)});
    }
    void handleDocumentPropsChanged(T const& t, PropertyId p) override { add("handleDocumentPropsChanged", t, {}, {v(p)}); }
    void handleCharactersRemoved(T const& t, Address const& a, Index i, std::string const& s) override
    {
        add("handleCharactersRemoved", t, {&a, &s}, {v(i)});
    }
    void handleCharactersInserted(T const& t, Address const& a, Range const& r) override
    {
        add("handleCharactersInserted", t, {&a, &r}, {});
    }
    void handleRunsRemoved(T const& t, Address const& a, Index i, Removed<Vorn::DOM::Run> const& r) override
    {
        add("handleRunsRemoved", t, {&a, &r}, {v(i)});
    }
    void handleRunsInserted(T const& t, Address const& a, Range const& r) override
    {
        add("handleRunsInserted", t, {&a, &r}, {});
    }
    void handleBlocksRemoved(T const& t, Address const& a, Index i, Removed<Vorn::DOM::Block> const& r) override
    {
        add("handleBlocksRemoved", t, {&a, &r}, {v(i)});
    }
    void handleBlocksInserted(T const& t, Address const& a, Range const& r) override
    {
        add("handleBlocksInserted", t, {&a, &r}, {});
    }
    void handleBlockMoved(T const& t, Address const& a, Index from, Index to) override
    {
        add("handleBlockMoved", t, {&a}, {v(from), v(to)});
    }
    void handleFramesRemoved(T const& t, Address const& a, Index i, Removed<Vorn::DOM::Frame> const& r) override
    {
        add("handleFramesRemoved", t, {&a, &r}, {v(i)});
    }
    void handleFramesInserted(T const& t, Address const& a, Range const& r) override
    {
        add("handleFramesInserted", t, {&a, &r}, {});
    }
    void handleConditionalFormatMoved(T const& t, Address const& a, Index from, Index to) override
    {
        add("handleConditionalFormatMoved", t, {&a}, {v(from), v(to)});
    }
    void handleConditionalFormatsRemoved(T const& t, Address const& a, Index i,
                                         Removed<Vorn::DOM::ConditionalFormat> const& r) override
    {
        add("handleConditionalFormatsRemoved", t, {&a, &r}, {v(i)});
    }
    void handleConditionalFormatsInserted(T const& t, Address const& a, Range const& r) override
    {
        add("handleConditionalFormatsInserted", t, {&a, &r}, {});
    }
    void handleConditionalFormatChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleConditionalFormatChanged", t, {&a}, {v(p)});
    }
    void handleRowRemoved(T const& t, Address const& a, Index i, RemovedRowStyles const& s) override
    {
        add("handleRowRemoved", t, {&a, &s}, {v(i)});
    }
    void handleRowInserted(T const& t, Address const& a, Index i) override { add("handleRowInserted", t, {&a}, {v(i)}); }
    void handleColRemoved(T const& t, Address const& a, Index i, RemovedColumnStyles const& s) override
    {
        add("handleColRemoved", t, {&a, &s}, {v(i)});
    }
    void handleColInserted(T const& t, Address const& a, Index i) override { add("handleColInserted", t, {&a}, {v(i)}); }
    void handleTablePropsChanged(T const& t, Address const& a, PropertyId p, DataValue const& x,
                                 DataValue const& y) override
    {
        add("handleTablePropsChanged", t, {&a, &x, &y}, {v(p)});
    }
    void handleHeaderFooterPairRemoved(T const& t, Vorn::DOM::HeaderFooterPair const& pair) override
    {
        add("handleHeaderFooterPairRemoved", t, {&pair}, {});
    }
    void handleHeaderFooterPairInserted(T const& t, Vorn::UUID const& u) override
    {
        add("handleHeaderFooterPairInserted", t, {&u}, {});
    }
    void handleScriptRemoved(T const& t, std::string const& s) override { add("handleScriptRemoved", t, {&s}, {}); }
    void handleScriptInserted(T const& t, std::string const& s) override { add("handleScriptInserted", t, {&s}, {}); }
    void handleFieldBlockPropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleFieldBlockPropsChanged", t, {&a}, {v(p)});
    }
    void handleSectionPropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleSectionPropsChanged", t, {&a}, {v(p)});
    }
    void handleCommentInserted(T const& t, Vorn::UUID const& u) override { add("handleCommentInserted", t, {&u}, {}); }
    void handleCommentRemoved(T const& t, Vorn::DOM::Comment const& c) override
    {
        add("handleCommentRemoved", t, {&c}, {});
    }
    void handleCommentPropsChanged(T const& t, Vorn::UUID const& u, PropertyId p) override
    {
        add("handleCommentPropsChanged", t, {&u}, {v(p)});
    }
    void handleNoteInserted(T const& t, Vorn::UUID const& u) override { add("handleNoteInserted", t, {&u}, {}); }
    void handleNoteRemoved(T const& t, Vorn::DOM::Note const& n) override { add("handleNoteRemoved", t, {&n}, {}); }
    void handleNotePropsChanged(T const& t, Vorn::UUID const& u, PropertyId p) override
    {
        add("handleNotePropsChanged", t, {&u}, {v(p)});
    }
    void handleTableStyleInserted(T const& t, Vorn::UUID const& u) override
    {
        add("handleTableStyleInserted", t, {&u}, {});
    }
    void handleTableStyleRemoved(T const& t, Vorn::DOM::NamedTableStyle const& s) override
    {
        add("handleTableStyleRemoved", t, {&s}, {});
    }
    void handleTableStylePropsChanged(T const& t, Vorn::UUID const& u) override
    {
        add("handleTableStylePropsChanged", t, {&u}, {});
    }
    void handleTextStyleInserted(T const& t, Vorn::UUID const& u) override
    {
        add("handleTextStyleInserted", t, {&u}, {});
    }
    void handleTextStyleRemoved(T const& t, Vorn::DOM::NamedTextStyle const& s) override
    {
        add("handleTextStyleRemoved", t, {&s}, {});
    }
    void handleTextStylePropsChanged(T const& t, Vorn::UUID const& u, PropertyId p) override
    {
        add("handleTextStylePropsChanged", t, {&u}, {v(p)});
    }
};

struct Case
{
    char const* operation;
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
        proxy->subscribe(observer, nullptr);
    }

    void begin(ActionTranslator const& translator)
    {
        proxy->handleBeforeDocumentChanged(translator, Vorn::CollaborationEngine::ClientID("client"),
                                           Vorn::CollaborationEngine::ActionOrigin::Local);
    }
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
        auto const p = PropertyId::RunProps;
        auto const pv = v(p);
        Address const* a = &address;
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

    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<ActionTranslator> const translator = environment.makeTranslator();
    std::unique_ptr<ActionTranslator> const otherTranslator = environment.makeTranslator();
    std::shared_ptr<DOMChangesProxy> const proxy = std::make_shared<DOMChangesProxy>();
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();

    Address const address{Vorn::DOM::NativeFixedNodeAddress(Vorn::DOM::NativeDOMNodeType::BlockCollection),
                          AddressInList(3)};
    Index const index{7};
    Index const otherIndex{9};
    Range const range{2, 4};
    std::string const text = "removed";
    Vorn::UUID const uuid = Vorn::UUID::generate();
    DataValue const& value1 = opaque<DataValue, 1>();
    DataValue const& value2 = opaque<DataValue, 2>();
};

TEST_F(DOMChangesProxyTest, EveryReportReachesItsOperationWithTheSameArguments)
{
    auto const all = cases();
    ASSERT_EQ(all.size(), 44u);
    for (auto const& report : all)
    {
        SCOPED_TRACE(report.operation);
        observer->calls.clear();
        begin(*translator);
        report.report(*proxy);
        end(*translator);
        EXPECT_EQ(observer->calls,
                  (std::vector<Call>{{report.operation, translator.get(), report.objects, report.values}}));
    }
}

TEST_F(DOMChangesProxyTest, EveryObserverHearsInOrderWithTheChangingTranslator)
{
    auto const second = std::make_shared<RecordingObserver>();
    proxy->subscribe(second, nullptr);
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
    observer.reset();
    auto const all = cases();
    for (auto const& report : all)
        report.report(*proxy);
    // The vanished observer's entry went with the first report.
    EXPECT_TRUE(proxy->getObservers().empty());

    auto const emptyProxy = std::make_shared<DOMChangesProxy>();
    for (auto const& report : all)
        report.report(*emptyProxy);
    emptyProxy->handleBeforeDocumentChanged(*translator, Vorn::CollaborationEngine::ClientID("client"),
                                            Vorn::CollaborationEngine::ActionOrigin::Remote);
    for (auto const& report : all)
        report.report(*emptyProxy);
    emptyProxy->handleAfterDocumentChanged(*translator);
}

TEST_F(DOMChangesProxyTest, ChangesBeginAndEndAgain)
{
    begin(*translator);
    end(*translator);
    begin(*otherTranslator);
    proxy->handleCommentInserted(uuid);
    end(*otherTranslator);
    ASSERT_EQ(observer->calls.size(), 1u);
    EXPECT_EQ(observer->calls[0].translator, otherTranslator.get());
}

using DOMChangesProxyDeathTest = DOMChangesProxyTest;

TEST_F(DOMChangesProxyDeathTest, ReportOutsideAChangeWithAnObserver)
{
    EXPECT_DEATH(proxy->handleRunPropsChanged(address, PropertyId::RunProps),
                 "Utils/Public/Ptr/PtrUtils:246: condition \"plainPtr\"");
    begin(*translator);
    end(*translator);
    EXPECT_DEATH(proxy->handleTableStylePropsChanged(uuid), "condition \"plainPtr\"");
}

TEST_F(DOMChangesProxyDeathTest, UnbalancedNotifications)
{
    begin(*translator);
    EXPECT_DEATH(begin(*translator), "Controller/Notifications/Ctrl_DOMChangesProxy:28: condition \"!_actionTranslator\"");
    EXPECT_DEATH(begin(*otherTranslator), "condition \"!_actionTranslator\"");
    EXPECT_DEATH(end(*otherTranslator),
                 "Controller/Notifications/Ctrl_DOMChangesProxy:34: condition \"_actionTranslator == &actionTranslator\"");
    end(*translator);
    EXPECT_DEATH(end(*translator), "condition \"_actionTranslator == &actionTranslator\"");
}
} // namespace
