// The document's time zone and its scripts through the translator on a
// local server: what each action executes, and exact undo and redo.

#include "Controller/TranslatorDocumentFixture.h"
#include "Support/RecordingDOMObserver.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Document.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using Scripts = std::map<std::string, std::string>;

// Runs time zone and script actions on a small document and checks three things: the resulting
// content, the operations an observer hears of, and that undo and redo are exact.
class DocumentSettingsTest : public testing::Test
{
protected:
    // Static because it runs in a member initializer. The tests count on these values: setting the
    // zone to 60 or script a to "alpha" must change nothing.
    static std::unique_ptr<DOM::Document> makeDocument()
    {
        auto document = TestDocuments::textDocument(TestDocuments::blocks(TestDocuments::para()));
        document->getProps().timeZone = DOM::TimeZone{60};
        document->getScripts()["a"] = "alpha";
        document->getScripts()["b"] = "beta";
        return document;
    }

    void SetUp() override
    {
        // The recorder hears only what happens after the document is built, so the starting values
        // are not among its calls.
        fixture.translator->subscribe(std::static_pointer_cast<Controller::DOMChangedObserver>(changes), nullptr);
    }

    Scripts scripts() const { return fixture.document->getScripts(); }

    // The names of the operations in the order they were reported, over the whole test so far.
    std::vector<std::string> reported() const
    {
        std::vector<std::string> operations;
        for (auto const& call : changes->calls)
            operations.push_back(call.operation);
        return operations;
    }

    VornTest::TranslatorOnDocument fixture{makeDocument()};
    std::shared_ptr<VornTest::RecordingDOMObserver> changes = std::make_shared<VornTest::RecordingDOMObserver>();
};

TEST_F(DocumentSettingsTest, TheTimeZone)
{
    // An equal value is checked at both levels: no operations are generated, and the action leaves
    // no step.
    EXPECT_TRUE(fixture.translator->createSetDocumentTimeZoneOpGenerators(DOM::TimeZone{60}).empty());
    fixture.translator->setDocumentTimeZone(DOM::TimeZone{60});
    EXPECT_FALSE(fixture.translator->canUndo());

    fixture.translator->setDocumentTimeZone(DOM::TimeZone{-300});
    EXPECT_EQ(fixture.document->getTimeZone(), DOM::TimeZone{-300});
    EXPECT_EQ(reported(), std::vector<std::string>{"handleDocumentPropsChanged"});
    fixture.expectExactUndoAndRedo();
}

TEST_F(DocumentSettingsTest, SettingAScript)
{
    fixture.translator->setScript("a", "alpha");
    EXPECT_FALSE(fixture.translator->canUndo());

    // Replacing a text takes two operations, the removal of the old script and the insertion of
    // the new one. Creating the generators applies nothing, so the observer still hears just one
    // pair after the action below.
    EXPECT_EQ(fixture.translator->createSetScriptOpGenerators("a", "new").size(), 2u);
    fixture.translator->setScript("a", "new");
    EXPECT_EQ(scripts(), (Scripts{{"a", "new"}, {"b", "beta"}}));
    EXPECT_EQ(reported(), (std::vector<std::string>{"handleScriptRemoved", "handleScriptInserted"}));
    // Both operations must come back as one step, otherwise undo would leave the document without
    // script a.
    fixture.expectExactUndoAndRedo();

    fixture.translator->setScript("c", "gamma");
    EXPECT_EQ(scripts(), (Scripts{{"a", "new"}, {"b", "beta"}, {"c", "gamma"}}));
}

TEST_F(DocumentSettingsTest, RemovingAScript)
{
    fixture.translator->removeScript("missing");
    EXPECT_FALSE(fixture.translator->canUndo());
    fixture.translator->removeScript("a");
    EXPECT_EQ(scripts(), (Scripts{{"b", "beta"}}));
    fixture.expectExactUndoAndRedo();
}

TEST_F(DocumentSettingsTest, RenamingAScript)
{
    struct Case
    {
        char const* from;
        char const* to;
    };
    // Three renames that must do nothing: onto the same name, onto a name already taken, which
    // would lose the text of b, and from a name that does not exist.
    for (auto const& c : std::vector<Case>{{"a", "a"}, {"a", "b"}, {"missing", "c"}})
    {
        EXPECT_TRUE(fixture.translator->createRenameScriptOpGenerators(c.from, c.to).empty()) << c.from << c.to;
        fixture.translator->renameScript(c.from, c.to);
    }
    EXPECT_FALSE(fixture.translator->canUndo());

    // The text "alpha" moves to the new name unchanged, and b is untouched.
    fixture.translator->renameScript("a", "c");
    EXPECT_EQ(scripts(), (Scripts{{"b", "beta"}, {"c", "alpha"}}));
    fixture.expectExactUndoAndRedo();
}
} // namespace
