// The clipboard context's HTML filter: asked of the container until the host
// registered one, then kept for the context's life (moves included); empty,
// without stopping anything, while none is registered.

#include "Support/TranslatorEnvironment.h"

#include "Controller/Clipboard/Ctrl_ClipboardContext.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "HTMLFilter/Public/HF_Filter.h"
#include "Hypodermic/Public/Hyp_Container.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace
{
using namespace Vorn;

// Imports any text as an empty document and says so in one message.
class TestFilter final : public HTMLFilter::Filter
{
public:
    HTMLFilter::ImportResult importDocument(Messages& messages, std::shared_ptr<InputStream> input,
                                            HTMLFilter::ImportSettings const&, std::string const&, int) override
    {
        messages.push_back({OperationReport::Severity::Info, "read " + std::to_string(input->size())});
        return {std::make_unique<DOM::Document>(DOM::DocumentType::Text), true};
    }
};

struct ContextOnTranslator
{
    // Every resolution of the filter makes a new one and counts it.
    void registerFilter()
    {
        Hypodermic::ContainerBuilder builder;
        builder.registerInstanceFactory([this](Hypodermic::ComponentContext&) {
            ++made;
            return std::static_pointer_cast<HTMLFilter::Filter>(std::make_shared<TestFilter>());
        });
        builder.addRegistrations(*environment.containers.back());
    }

    Controller::Clipboard::Context const& context() const { return translator->getClipboardManager().getContext(); }

    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<Controller::ActionTranslator> translator = environment.makeTranslator();
    int made = 0;
};

TEST(ClipboardContext, WithoutAnHTMLFilterGivesAnEmptyPointerAndAsksAgainLater)
{
    ContextOnTranslator road;
    EXPECT_EQ(road.context().getHTMLFilter(), nullptr);
    EXPECT_EQ(road.context().getHTMLFilter(), nullptr);

    // A filter registered after those calls is found by the next one.
    road.registerFilter();
    EXPECT_NE(road.context().getHTMLFilter(), nullptr);
    EXPECT_EQ(road.made, 1);
}

TEST(ClipboardContext, ResolvesTheHTMLFilterOnceAndKeepsIt)
{
    ContextOnTranslator road;
    road.registerFilter();
    std::shared_ptr<HTMLFilter::Filter> const first = road.context().getHTMLFilter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(road.context().getHTMLFilter(), first);
    EXPECT_EQ(road.made, 1);

    // A new registration is not seen by a context that already holds one.
    road.registerFilter();
    EXPECT_EQ(road.context().getHTMLFilter(), first);
    EXPECT_EQ(road.made, 1);

    // The filter answers through the interface the paste calls.
    HTMLFilter::Filter::Messages messages;
    auto result = first->importDocument(
        messages, std::make_shared<HTMLFilter::Filter::InputStream>(std::string("<p>x</p>")),
        HTMLFilter::ImportSettings(), std::string(), 1);
    ASSERT_NE(result.document, nullptr);
    EXPECT_TRUE(result.joinLastParagraph);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages.front().text, "read 8");
}

TEST(ClipboardContext, AMoveTakesTheCachedFilterAlong)
{
    ContextOnTranslator road;
    road.registerFilter();
    auto const& owned = road.context();
    Controller::Clipboard::Context context(owned.getActionTranslator(), owned.getOperationsHandler(),
                                           owned.getIteratorFactory(), owned.getPageInfoProvider(),
                                           owned.getFormulaEngine(), owned.getContainer());
    std::shared_ptr<HTMLFilter::Filter> const cached = context.getHTMLFilter();
    Controller::Clipboard::Context moved(std::move(context));
    EXPECT_EQ(moved.getHTMLFilter(), cached);
    EXPECT_EQ(&moved.getActionTranslator(), road.translator.get());

    Controller::Clipboard::Context assigned(owned.getActionTranslator(), owned.getOperationsHandler(),
                                            owned.getIteratorFactory(), owned.getPageInfoProvider(),
                                            owned.getFormulaEngine(), owned.getContainer());
    assigned = std::move(moved);
    EXPECT_EQ(assigned.getHTMLFilter(), cached);
    EXPECT_EQ(road.made, 1);
}
} // namespace
