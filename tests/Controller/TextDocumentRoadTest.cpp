// The main road end to end over a real text document: a container with a
// local server, a translator, an action whose generators run as one undoable
// step, undo and redo through the client, and a collaborator's operation
// travelling the same executor and signals.

#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Notifications/Ctrl_ObserverGroups.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Support/DocumentBuilders.h"
#include "Support/RecordingDOMObserver.h"
#include "Support/TranslatorEnvironment.h"
#include "trace/EditingTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::Controller;
namespace CE = Vorn::CollaborationEngine;
namespace DOM = Vorn::DOM;
using Vorn::NodeAddressing::AddressInList;
using DOM::NativeDOMNodeType;

// Builds a body of one paragraph with one run, the run that firstRun addresses. Each call makes a
// separate document.
std::shared_ptr<DOM::Document> documentReading(std::string const& text)
{
    using namespace VornTest::Documents;
    return documentOf(DOM::DocumentType::Text, blocks(paragraphOf(runs(VornTest::Documents::text(text)))));
}

// The text of the body, paragraph by paragraph.
std::vector<std::string> bodyOf(DOM::Document const& document)
{
    std::vector<std::string> paragraphs;
    for (auto const& block : document.getMainText().getBlocks())
    {
        // The cast to a reference throws std::bad_cast for a block that is not a paragraph, so
        // this serves only bodies made of paragraphs.
        auto const& paragraph = dynamic_cast<DOM::Paragraph const&>(*block);
        std::string text;
        // Runs of other kinds add nothing to the text and are passed over.
        for (auto const& run : paragraph.getRuns())
            if (auto const* textRun = dynamic_cast<DOM::TextRun const*>(run.get()))
                text += textRun->getText();
        paragraphs.push_back(text);
    }
    return paragraphs;
}

// The first run of the first paragraph of the body.
DOM::NativeNodeAddress const firstRun{DOM::NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection),
                                      AddressInList(0),
                                      DOM::NativeFixedNodeAddress(NativeDOMNodeType::RunCollection),
                                      AddressInList(0)};

// Records each action it is told of, in order, with the client it came from. The tests read the
// list to see what was applied or taken back, and typedByPeer takes an operation out of it to send
// elsewhere.
class ActionOperations : public NewDocumentActionObserver
{
public:
    void handleNewDocumentAction(ActionTranslator const&, CE::ActionInfo const& info) override
    {
        // The info is only borrowed for the call, so the operation is cloned and the record owns
        // its copy.
        told.push_back({info.getActionType(), info.getClientID().get(), info.getOperation().cloneUnique()});
    }

    struct Told
    {
        int type;
        std::string clientID;
        std::unique_ptr<CE::Operation> operation;
    };
    std::vector<Told> told;
};

// A host observer that throws once, in one pass of one change.
class ThrowingOnce : public DocumentChangedObserver, public NewDocumentActionObserver
{
public:
    enum class Pass
    {
        Before,
        NewAction,
        After
    };
    explicit ThrowingOnce(Pass pass)
        : _pass(pass)
    {
    }

    void handleBeforeDocumentChanged(ActionTranslator const&, CE::ClientID const&, CE::ActionOrigin) override
    {
        throwIn(Pass::Before);
    }
    void handleNewDocumentAction(ActionTranslator const&, CE::ActionInfo const&) override { throwIn(Pass::NewAction); }
    void handleAfterDocumentChanged(ActionTranslator const&) override { throwIn(Pass::After); }

private:
    // Throws on the first call for the chosen pass and returns quietly from every other one. The
    // flag belongs to the object, so it holds across both interfaces the object is subscribed
    // through.
    void throwIn(Pass pass)
    {
        if (pass != _pass || _thrown)
            return;
        // Set before the throw, since nothing after the throw runs. Without it the same observer
        // would also fail the later insertion of "y", which must succeed while it is still
        // subscribed.
        _thrown = true;
        throw std::runtime_error("observer failed");
    }

    Pass _pass;
    bool _thrown = false;
};

// One local translator over a document reading "hello", with a recorder for document changes and
// one for actions. The observers and the document are held here as shared pointers, so a test can
// still read them after the translator is gone.
class TextDocumentRoadTest : public testing::Test
{
protected:
    std::vector<std::string> body() const { return bodyOf(*document); }

    void insertAtStart(std::string text) { insertAtStart(*translator, std::move(text)); }
    // Collects the generators for an insertion at offset 0 of the first run and hands them to the
    // translator's operations handler in one call, which makes them one step for undo. The address
    // is relative to the document of the translator passed in, so the peer and the hosts of the
    // other tests can use it too.
    void insertAtStart(ActionTranslator& into, std::string text)
    {
        OperationsWithSelectionRange operations;
        OperationsFactory::addInsertTextOpGenerators(firstRun, 0, std::move(text), operations.sink);
        // A named local, so it stays alive for the whole call that may use it. It counts into the
        // fixture whichever translator runs the action.
        auto callback = [this](NativeAddressPair&) { ++selectionsSet; };
        executeOperationsAndSetSelection(into.getOperationsHandler(), operations,
                                         Vorn::makeCallableRef<void(NativeAddressPair&)>(callback));
    }

    // What a collaborator typed at the start of the same document, as its
    // client would send it.
    std::unique_ptr<CE::Operation> typedByPeer(std::string text)
    {
        // The peer gets its own environment and its own document with the same starting text, so
        // its operation fits the fixture's document while that document stays unchanged until the
        // operation is applied.
        VornTest::TranslatorEnvironment peerEnvironment;
        auto const peer =
            peerEnvironment.makeTranslator(std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(
                documentReading("hello")));
        auto const peerActions = std::make_shared<ActionOperations>();
        peer->subscribe(std::static_pointer_cast<NewDocumentActionObserver>(peerActions), nullptr);
        insertAtStart(*peer, std::move(text));
        // The recorded clone is moved out to the caller, so it does not depend on the peer, which
        // ends with this function. at(0) throws if the insertion was never reported.
        return std::move(peerActions->told.at(0).operation);
    }

    using Body = std::vector<std::string>;
    std::shared_ptr<DOM::Document> document = documentReading("hello");
    VornTest::TranslatorEnvironment environment;
    // Built from the document and the environment, which therefore have to be declared above it.
    // Members go in reverse order, so the translator is destroyed before the environment that made
    // it.
    std::unique_ptr<ActionTranslator> translator =
        environment.makeTranslator(std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(document));
    std::shared_ptr<VornTest::RecordingDOMObserver> changes = std::make_shared<VornTest::RecordingDOMObserver>();
    std::shared_ptr<ActionOperations> actions = std::make_shared<ActionOperations>();
    int selectionsSet = 0;

    // Subscribes both recorders without an observer group before any test body runs, so they see
    // the first action.
    void SetUp() override
    {
        translator->subscribe(std::static_pointer_cast<DOMChangedObserver>(changes), nullptr);
        translator->subscribe(std::static_pointer_cast<NewDocumentActionObserver>(actions), nullptr);
    }
};

TEST_F(TextDocumentRoadTest, AnActionIsOneStepThatUndoesAndRedoes)
{
    // With no step made yet, undo and redo report false and leave the recorders empty, as the
    // counts below rely on.
    EXPECT_FALSE(translator->undo());
    EXPECT_FALSE(translator->redo());

    insertAtStart("x");
    EXPECT_EQ(body(), Body{"xhello"});
    // Inserting text through these generators asks for no selection, so the callback is never
    // called.
    EXPECT_EQ(selectionsSet, 0);
    ASSERT_EQ(changes->calls.size(), 1u);
    EXPECT_EQ(changes->calls[0].operation, "handleCharactersInserted");
    EXPECT_EQ(changes->calls[0].translator, translator.get());
    EXPECT_TRUE(translator->canUndo());

    // Undo shows up as a removal of characters, the inverse of the insertion. A second undo finds
    // nothing, which proves that the action was a single step.
    EXPECT_TRUE(translator->undo());
    EXPECT_EQ(body(), Body{"hello"});
    EXPECT_EQ(changes->calls.back().operation, "handleCharactersRemoved");
    EXPECT_FALSE(translator->undo());

    EXPECT_TRUE(translator->redo());
    EXPECT_EQ(body(), Body{"xhello"});
    EXPECT_FALSE(translator->redo());

    // One entry each for the action, its undo and its redo. A redo is told as OperationApplied,
    // just like the first run, so the type alone does not tell the two apart.
    ASSERT_EQ(actions->told.size(), 3u);
    EXPECT_EQ(actions->told[0].type, CE::ActionInfo::OperationApplied);
    EXPECT_EQ(actions->told[1].type, CE::ActionInfo::OperationTakenBack);
    EXPECT_EQ(actions->told[2].type, CE::ActionInfo::OperationApplied);
}

TEST_F(TextDocumentRoadTest, ACollaboratorsOperationTravelsTheSameRoad)
{
    // The operation goes in through the client, not the translator, yet the fixture's observers
    // must hear of it just as they do for a local action.
    environment.client().applyCollaboratorOperation(CE::ClientID(std::string("peer")), typedByPeer("x"));
    EXPECT_EQ(body(), Body{"xhello"});
    ASSERT_EQ(changes->calls.size(), 1u);
    EXPECT_EQ(changes->calls[0].operation, "handleCharactersInserted");
    // The ID given to the client arrives unchanged at the observer, which is how a listener can
    // tell whose action it was.
    EXPECT_EQ(actions->told.back().clientID, "peer");
    // It is not the local user's to undo.
    EXPECT_FALSE(translator->canUndo());
}
// A host observer that throws reaches the caller, but every other observer
// (the address memo, the change proxy among them) sees the whole change, the
// unit is taken back, and the next action runs normally. A throw before the
// change applies nothing.
TEST_F(TextDocumentRoadTest, AnObserverThatThrowsLeavesTheTranslatorUsable)
{
    using Pass = ThrowingOnce::Pass;
    struct Group
    {
        char const* name;
        std::shared_ptr<Vorn::ObserverGroup const> group;
    };
    std::vector<Group> const groups{
        {"ungrouped", nullptr}, {"cache group", getCacheObserverGroup()}, {"selection group", getSelectionObserverGroup()}};
    // changesTold is what the change recorder must hear during the failed action: nothing if the
    // throw comes before the change, otherwise the insertion followed by the removal that takes it
    // back.
    struct PassCase
    {
        char const* name;
        Pass pass;
        std::vector<std::string> changesTold;
    };
    std::vector<PassCase> const passes{
        {"before", Pass::Before, {}},
        {"new action", Pass::NewAction, {"handleCharactersInserted", "handleCharactersRemoved"}},
        {"after", Pass::After, {"handleCharactersInserted", "handleCharactersRemoved"}},
    };
    // Runs 3 passes by 3 groups by 2 histories, 18 combinations, because the group may alter when
    // the thrower is called relative to the other observers.
    for (PassCase const& p : passes)
        for (Group const& g : groups)
            for (bool const earlierStep : {false, true})
            {
                SCOPED_TRACE(std::string(p.name) + ", " + g.name + (earlierStep ? ", after a step" : ""));
                // Everything is made anew for each combination, so a spent thrower or an old undo
                // history cannot carry over into the next.
                auto const doc = documentReading("hello");
                VornTest::TranslatorEnvironment env;
                auto const host =
                    env.makeTranslator(std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(doc));
                auto const recorded = std::make_shared<VornTest::RecordingDOMObserver>();
                host->subscribe(std::static_pointer_cast<DOMChangedObserver>(recorded), nullptr);
                if (earlierStep)
                {
                    // A step undone before: the failed unit must not cost its redo.
                    insertAtStart(*host, "a");
                    ASSERT_TRUE(host->undo());
                    // Drops the insertion and removal of "a", so the list compared below holds
                    // only what the failing action caused.
                    recorded->calls.clear();
                }
                auto const thrower = std::make_shared<ThrowingOnce>(p.pass);
                // The same object is subscribed once through each of its interfaces. The casts
                // choose the interface, and one flag covers both.
                host->subscribe(std::static_pointer_cast<DocumentChangedObserver>(thrower), g.group);
                host->subscribe(std::static_pointer_cast<NewDocumentActionObserver>(thrower), g.group);

                EXPECT_THROW(insertAtStart(*host, "x"), std::runtime_error);
                EXPECT_EQ(bodyOf(*doc), Body{"hello"});
                // The failed unit must not stay behind as an undo step, although it had been
                // applied in two of the three passes.
                EXPECT_FALSE(host->canUndo());
                // True only if "a" was undone earlier. Without that step it must be false, so the
                // unit that was taken back does not turn up as something to redo either.
                EXPECT_EQ(host->canRedo(), earlierStep);
                std::vector<std::string> told;
                for (auto const& call : recorded->calls)
                    told.push_back(call.operation);
                EXPECT_EQ(told, p.changesTold);

                recorded->calls.clear();
                // The thrower is still subscribed but has already fired. Exactly one recorded
                // change shows that nothing of the failed action is left over to be replayed.
                insertAtStart(*host, "y");
                EXPECT_EQ(bodyOf(*doc), Body{"yhello"});
                ASSERT_EQ(recorded->calls.size(), 1u);
                EXPECT_EQ(recorded->calls[0].operation, "handleCharactersInserted");
                // One undo empties the history again, so the failed action left no hidden step
                // below this one.
                EXPECT_TRUE(host->undo());
                EXPECT_EQ(bodyOf(*doc), Body{"hello"});
                EXPECT_FALSE(host->canUndo());
            }
}

// The executor keeps only a weak link to the translator's proxy, and the
// translator's slots are cut when it goes: a client that outlives it keeps
// changing the document without calling into it.
TEST_F(TextDocumentRoadTest, AClientOutlivingItsTranslatorCallsNothingOfIt)
{
    std::unique_ptr<CE::Operation> typed = typedByPeer("x");
    // The client belongs to the environment, not to the translator, so the reference stays valid
    // after the reset.
    CE::ClientBase& client = environment.client();
    translator.reset();

    client.applyCollaboratorOperation(CE::ClientID(std::string("peer")), std::move(typed));
    EXPECT_EQ(body(), Body{"xhello"});
    // Both recorders are still alive in the fixture, so empty lists mean that they were not
    // called, not that they were gone.
    EXPECT_TRUE(changes->calls.empty());
    EXPECT_TRUE(actions->told.empty());
}
// The start of a real editing trace as a host's keystrokes: every patch
// through replaceText at the place the host's own model of the text finds,
// the document's text compared with the same patches on a string every
// thousand patches.
TEST(TraceReplay, TheFirstPatchesOfARealTraceTypeWhatAStringHolds)
{
    std::string const path = VornTrace::findTraceFile();
    VornTrace::Trace trace;
    std::string error;
    // Without a readable trace there is nothing to compare, so the test is skipped with the
    // reader's message and does not fail.
    if (!VornTrace::readTrace(path, trace, error))
        GTEST_SKIP() << "the editing trace is not there: " << error;
    // At most 20000 patches are replayed, or the whole trace if it is shorter.
    std::size_t const count = std::min<std::size_t>(20000, trace.patches.size());

    auto const document = documentReading("");
    VornTest::TranslatorEnvironment environment;
    auto const translator =
        environment.makeTranslator(std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(document));
    auto ignore = [](NativeAddressPair&) {};
    auto const onSelection = Vorn::makeCallableRef<void(NativeAddressPair&)>(ignore);
    // A reference to the live blocks, so each lookup and comparison sees the document as the last
    // patch left it.
    DOM::BlockVector const& body = document->getMainText().getBlocks();
    VornTrace::ParagraphLengths host;
    std::string plain;
    for (std::size_t i = 0; i < count; ++i)
    {
        VornTrace::Patch const& patch = trace.patches[i];
        // Both ends are places in the text before the patch: position 5 with 2 removed gives the
        // range from 5 to 7. With nothing removed the ends coincide and the patch is a pure
        // insertion.
        Vorn::RTE::CharRange const range(VornTrace::positionAt(body, host.locate(patch.position)),
                                         VornTrace::positionAt(body, host.locate(patch.position + patch.removed)));
        // Has to follow the lookups above, which need the lengths from before the patch, and has
        // to come before the next round, which needs the new ones.
        host.apply(patch);
        VornTrace::applyPatch(plain, patch);
        translator->replaceText(range, patch.inserted, onSelection);
        // i counts from 0, so the first check comes at i = 999, after 1000 patches. The second
        // condition checks the end even if count is not a multiple of 1000.
        if ((i + 1) % 1000 == 0 || i + 1 == count)
        {
            ASSERT_EQ(VornTrace::textOf(body), plain) << "after " << i + 1 << " patches";
        }
    }
}
} // namespace
