/*
 * Runs editing actions through a translator whose client spies on the calls and changes a small
 * list document, then checks the items, the cursor, the undo and redo steps and the number of
 * client calls. Most actions go in as generators straight to the translator; those with a
 * selection go through runAction, which also records what the selection callback receives. The
 * tests depend on the order of cursor changes around an action, since undo and redo bring back the
 * cursor kept at that time.
 */
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/OperationGeneratorsProcessing/TestGenerators.h"
#include "Support/SpyClient.h"
#include "Support/TranslatorEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::Controller;
namespace CE = Vorn::CollaborationEngine;
using TestDoc::CursorState;
using TestDoc::emitting;
using TestDoc::generatorsOf;
using TestDoc::insertItems;
using Vorn::NodeAddressing::AddressInList;
using Native = Vorn::DOM::NativeNodeAddress;
using Items = std::vector<std::string>;

// A translator whose client works on the engine's test document, so that its
// actions really change a document and really undo.
class ActionExecutionTest : public testing::Test
{
protected:
    void setCursor(unsigned long index)
    {
        translator->updateEditingState(std::make_unique<CursorState>(index),
                                       CE::EditingStateChangeSource::SetExplicitly);
    }

    // Runs the action through executeOperationsAndSetSelection and records
    // every call of the selection callback.
    void runAction(OperationsWithSelectionRange& operations)
    {
        // Keeps the address and not a copy, so a test can tell whether the callback was handed the
        // action's own selection object. onSelection is optional and lets a test move the cursor
        // at exactly this moment.
        auto callback = [this](NativeAddressPair& selection) {
            selections.push_back(&selection);
            if (onSelection)
                onSelection(selection);
        };
        executeOperationsAndSetSelection(translator->getOperationsHandler(), operations,
                                         Vorn::makeCallableRef<void(NativeAddressPair&)>(callback));
    }

    // The order of the members matters: the client is built on the document and the translator on
    // the client, and they are destroyed the other way round. The tests read document.items to see
    // what the client did.
    TestDoc::Document document{{"a", "b"}, {}, "t"};
    std::shared_ptr<VornTest::SpyClient> client = std::make_shared<VornTest::SpyClient>(document);
    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<ActionTranslator> translator = environment.makeTranslator(VornTest::makeContainerWith(client));
    std::vector<NativeAddressPair*> selections;
    std::function<void(NativeAddressPair&)> onSelection;
    // Serves as both ends of a selection. The tests only compare it, so where it points has no
    // effect on them.
    Native const at{AddressInList(3)};
};

TEST_F(ActionExecutionTest, AnEmptyActionOnlySetsItsSelection)
{
    // One real step whose state after it is kept for redo.
    setCursor(1);
    // Asserted, because the undo and redo at the end need this step. It is also the one client
    // call counted below.
    ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(generatorsOf(emitting(insertItems(0, {"x"})))));

    OperationsWithSelectionRange operations;
    operations.selectionRange = NativeAddressPair(at, at);
    onSelection = [this](NativeAddressPair&) { setCursor(5); };
    runAction(operations);

    ASSERT_EQ(selections.size(), 1u);
    // Same address, so the callback works on the range inside operations and a change it made
    // there would be seen by the caller.
    EXPECT_EQ(selections[0], &*operations.selectionRange);
    EXPECT_EQ(*selections[0], NativeAddressPair(at, at));
    EXPECT_EQ(client->executeCalls, 1);

    // Had the empty action kept its state for redo, redo would bring back 5.
    ASSERT_TRUE(translator->undo());
    ASSERT_TRUE(translator->redo());
    EXPECT_EQ(client->localCursor(), 1);
}

TEST_F(ActionExecutionTest, AnEmptyActionLeavesTheUndoStackAlone)
{
    OperationsWithSelectionRange operations;
    operations.selectionRange = NativeAddressPair(at, at);
    runAction(operations);
    EXPECT_EQ(selections.size(), 1u);
    EXPECT_EQ(client->executeCalls, 0);
    EXPECT_FALSE(translator->canUndo());
    EXPECT_FALSE(translator->hasLocalChanges());

    // The direct call with no generators returns false and does not get as far as the client
    // either.
    EXPECT_FALSE(translator->executeOperationsAndKeepEditingStateForRedo({}));
    EXPECT_EQ(client->executeCalls, 0);
}

TEST_F(ActionExecutionTest, TheStateKeptForRedoIsTheOneTheSelectionCallbackSet)
{
    // Three cursors tell the moments apart: 0 before the action, 3 set by the callback while the
    // action runs, and 1 set after it. Undo must bring back 0 and redo 3; a 1 would mean that the
    // state was taken too late.
    setCursor(0);
    OperationsWithSelectionRange operations;
    operations.sink.add(emitting(insertItems(2, {"c"})));
    operations.selectionRange = NativeAddressPair(at, at);
    onSelection = [this](NativeAddressPair&) { setCursor(3); };
    runAction(operations);
    EXPECT_EQ(document.items, (Items{"a", "b", "c"}));
    // Running the action empties its sink, so the same object does not hold the operation for a
    // second run.
    EXPECT_TRUE(operations.sink.isEmpty());
    EXPECT_EQ(selections.size(), 1u);

    setCursor(1);
    ASSERT_TRUE(translator->undo());
    EXPECT_EQ(document.items, (Items{"a", "b"}));
    EXPECT_EQ(client->localCursor(), 0);
    ASSERT_TRUE(translator->redo());
    EXPECT_EQ(document.items, (Items{"a", "b", "c"}));
    EXPECT_EQ(client->localCursor(), 3);
}

TEST_F(ActionExecutionTest, WithoutARecordedSelectionTheCallbackIsNotCalled)
{
    // selectionRange stays unset here. That skips the callback only: the insertion still runs and
    // can be undone.
    OperationsWithSelectionRange operations;
    operations.sink.add(emitting(insertItems(0, {"z"})));
    runAction(operations);
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(document.items, (Items{"z", "a", "b"}));
    EXPECT_TRUE(translator->canUndo());
}

TEST_F(ActionExecutionTest, AFailingActionChangesNothingAndSetsNoSelection)
{
    OperationsWithSelectionRange operations;
    // A valid insertion comes first and the failing step second, so the test shows that "z" does
    // not stay behind when a later step of the same action throws. The exception itself reaches
    // the caller.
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

TEST_F(ActionExecutionTest, UndoAndRedoAskTheClientOnlyWhenItHasSomethingToTakeBack)
{
    EXPECT_FALSE(translator->undo());
    EXPECT_FALSE(translator->redo());
    EXPECT_EQ(client->undoCalls, 0);
    EXPECT_EQ(client->redoCalls, 0);

    ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(generatorsOf(emitting(insertItems(0, {"x"})))));
    // Starts the count afresh, so that only calls made by hasLocalChanges are counted. With a step
    // to undo the answer is already yes, and redo need not be asked about.
    client->canRedoCalls = 0;
    EXPECT_TRUE(translator->hasLocalChanges());
    EXPECT_EQ(client->canRedoCalls, 0);

    EXPECT_TRUE(translator->undo());
    EXPECT_EQ(document.items, (Items{"a", "b"}));
    EXPECT_FALSE(translator->canUndo());
    EXPECT_TRUE(translator->canRedo());
    // Nothing is left to undo, but the step that can be redone still counts as a local change.
    EXPECT_TRUE(translator->hasLocalChanges());
    // The second undo finds nothing and returns false, and the count stays at 1 because the client
    // is not asked.
    EXPECT_FALSE(translator->undo());
    EXPECT_EQ(client->undoCalls, 1);

    EXPECT_TRUE(translator->redo());
    EXPECT_EQ(document.items, (Items{"x", "a", "b"}));
    EXPECT_FALSE(translator->redo());
    EXPECT_EQ(client->redoCalls, 1);
}

TEST_F(ActionExecutionTest, CombinedActionsUndoAsOneStep)
{
    // The list grows to x a b, then y x a b, then z y x a b. The first two insertions share one
    // step, and z has its own because combining was switched off before it. So the first undo
    // removes z and the second removes y and x together.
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
    // The insertion makes revision 1 and the undo makes revision 2: undoing moves the revision
    // forward and does not return it to 0.
    EXPECT_EQ(translator->getLocalRevision(), 2u);

    EXPECT_TRUE(translator->areAllChangesSavedOnServer());
    client->saved = false;
    EXPECT_FALSE(translator->areAllChangesSavedOnServer());
}

TEST_F(ActionExecutionTest, EditingStatesPassThroughTheClient)
{
    translator->updateEditingState(std::make_unique<CursorState>(2), CE::EditingStateChangeSource::DocumentChanged);
    EXPECT_EQ(client->localCursor(), 2);
    EXPECT_EQ(client->stateSources, (std::vector<CE::EditingStateChangeSource>{
                                        CE::EditingStateChangeSource::DocumentChanged}));

    std::vector<std::string> told;
    // The slot holds told by reference. told is declared first and so outlives the connection,
    // which disconnects itself at the end of the test.
    boost::signals2::scoped_connection const connection = translator->getCollaboratorEditingStateChanged().connect(
        [&told](CE::ClientID const& id, boost::optional<CE::ClientEditingState const&> state) {
            told.push_back(id.get() + (state ? " " + std::to_string(Vorn::castRef<CursorState>(*state).index)
                                             : std::string(" left")));
        });
    CE::ClientID const peer(std::string("peer"));
    client->setCollaboratorEditingState(peer, std::make_unique<CursorState>(1));
    // A collaborator's insertion before its cursor carries the cursor along.
    client->applyCollaboratorOperation(peer, insertItems(0, {"p"}));
    EXPECT_EQ(Vorn::castRef<CursorState>(*client->getCollaboratorEditingState(peer)).index, 2u);
    client->setCollaboratorEditingState(peer, nullptr);
    // The insertion moved the cursor from 1 to 2 without a signal: only the two explicit settings
    // are reported, the null state as "left".
    EXPECT_EQ(told, (std::vector<std::string>{"peer 1", "peer left"}));
}
} // namespace
