/*
 * Checks that one tracked address keeps pointing at its node while the document changes, and how
 * that address then decides whether a selection is accepted. Tests hand an address to the updater,
 * change a document of two short paragraphs through the translator, and read the address back in
 * two forms: the raw one, which still counts removed nodes, and the one without tombstones. The
 * validator shares the same updater, so its answer depends on what was tracked last. Address
 * queries need a tracked address first, and the death tests pin down what happens without one.
 */
#include "Controller/Selection/SelectionFixture.h"

#include "Controller/Selection/Ctrl_NodeAddressUpdater.h"
#include "Controller/Selection/Ctrl_SelectionConverter.h"
#include "Controller/Selection/Ctrl_SelectionValidator.h"

namespace
{
using namespace SelectionTest;
using Controller::NodeAddressUpdater;
using Controller::SelectionConverter;
using Controller::SelectionValidator;
using Tracked = CE::NodeAddressWithTransformationData;

std::shared_ptr<DOM::Document> twoParagraphs()
{
    return textDocument(blocks(para(text("ab")), para(text("cd"))));
}

class NodeAddressUpdaterTest : public SelectionFixture
{
protected:
    // Passes the function itself rather than a document, so the base fixture has the document
    // source before this class's own members are initialised.
    NodeAddressUpdaterTest()
        : SelectionFixture(twoParagraphs)
    {
    }

    // Removes block 0 by collecting the generators in a sink and running them through the
    // translator, the path that the updater follows. A failed assertion here returns from this
    // helper only, and the calling test goes on.
    void removeFirstParagraph()
    {
        Controller::StoreToVectorOperationGeneratorsSink sink;
        Controller::OperationsFactory::addRemoveBlockOpGenerators(A({F(5)}), 0, sink);
        ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    }

    // Initialised after the base class, which must already have set up translator because it is
    // dereferenced here.
    std::shared_ptr<NodeAddressUpdater> updater = NodeAddressUpdater::create(*translator);
};

TEST_F(NodeAddressUpdaterTest, TheTrackedNodeMovesWithInsertionsBeforeIt)
{
    // Plane: 0 Block, 1 Run, 2 a, 3 b, 4 mark, 5 Block, 6 Run, 7 c, 8 d, 9 mark.
    updater->setOperationNodeAddress(Tracked(op(byteAt(1, 0, 1))));
    // Three bytes go in ahead of the tracked d, so its raw index moves from 8 to 8 + 3 = 11. Its
    // position within its own paragraph stays the same, which is why the address without
    // tombstones does not change.
    type(runAt(0, 0), 1, "xyz");
    EXPECT_EQ(updater->getNodeAddress()->getAddress(), O({OF(34), L(11)}));
    EXPECT_EQ(updater->getNodeAddressExcludingTombstones(), byteAt(1, 0, 1));
    ASSERT_TRUE(translator->undo());
    EXPECT_EQ(updater->getNodeAddressExcludingTombstones(), byteAt(1, 0, 1));
    EXPECT_EQ(updater->getNodeAddress()->getAddress(), O({OF(34), L(8)}));
    // After the undo the address must be back at 8 and also carry no leftover record of the
    // reverted typing.
    EXPECT_FALSE(updater->getNodeAddress()->hasRevertedOperations());
}

TEST_F(NodeAddressUpdaterTest, ARemovedNodeIsValidButNotLive)
{
    updater->setOperationNodeAddress(Tracked(op(byteAt(0, 0, 1))));
    EXPECT_TRUE(updater->isValidAddress());
    EXPECT_TRUE(updater->isLiveElement());
    // The removed b keeps its place as a tombstone, so its address can still be resolved and stays
    // valid, while the liveness check turns false.
    removeFirstParagraph();
    EXPECT_TRUE(updater->isValidAddress());
    EXPECT_FALSE(updater->isLiveElement());
    // The live part of [F34, L(3)] on a tombstone is the text itself.
    EXPECT_EQ(updater->getNodeAddressExcludingTombstones(), A({F(5)}));

    // Two ways to be invalid: index 40 lies past the ten elements of the plane, and the second
    // address tries to descend into a single character. Even then the address without tombstones
    // falls back to the live part instead of failing.
    updater->setOperationNodeAddress(Tracked(O({OF(34), L(40)})));
    EXPECT_FALSE(updater->isValidAddress());
    updater->setOperationNodeAddress(Tracked(O({OF(34), L(2), OF(34), L(0)})));
    EXPECT_FALSE(updater->isValidAddress());
    EXPECT_EQ(updater->getNodeAddressExcludingTombstones(), A({F(5)}));
}

TEST_F(NodeAddressUpdaterTest, ActionsOfOtherTypesLeaveTheAddress)
{
    updater->setOperationNodeAddress(Tracked(O({OF(34), L(3)})));
    auto const insertion = peerOperation(runAt(0, 0), 0, "xy");
    // The insertion is handed straight to the updater and never applied to the document, so any
    // shift comes from the action alone. With action type 2 the address stays at 3; with
    // OperationApplied the same two-byte insertion moves it to 3 + 2 = 5.
    updater->handleNewDocumentAction(*translator, CE::ActionInfo(static_cast<CE::ActionInfo::ActionType>(2),
                                                                 *insertion, CE::LocalClientID,
                                                                 CE::ActionOrigin::Local));
    EXPECT_EQ(updater->getNodeAddress()->getAddress(), O({OF(34), L(3)}));
    updater->handleNewDocumentAction(*translator, CE::ActionInfo(CE::ActionInfo::OperationApplied, *insertion,
                                                                 CE::LocalClientID, CE::ActionOrigin::Local));
    EXPECT_EQ(updater->getNodeAddress()->getAddress(), O({OF(34), L(5)}));
}

TEST_F(NodeAddressUpdaterTest, NothingTrackedIgnoresActions)
{
    type(runAt(0, 0), 0, "x");
    EXPECT_FALSE(updater->getNodeAddress());
    // The address is taken as given, in terms of the document as it is now. The earlier "x" went
    // in before anything was tracked, so index 2 is not shifted to 3.
    updater->setOperationNodeAddress(Tracked(O({OF(34), L(2)})));
    EXPECT_EQ(updater->getNodeAddress()->getAddress(), O({OF(34), L(2)}));
    updater->clearOperationNodeAddress();
    EXPECT_FALSE(updater->getNodeAddress());
}

TEST_F(NodeAddressUpdaterTest, ASelectionIsValidAtOrBelowTheTrackedNode)
{
    // The end of the selection is the same in each call, so only the relation of the begin address
    // to the tracked one varies. Accepted begins have the tracked address as a prefix, itself
    // included; a begin above it, beside it or in a different branch below the same element is
    // refused.
    auto const validate = [this](Operation const& tracked, Operation const& begin) {
        updater->setOperationNodeAddress(Tracked(tracked));
        SelectionValidator const validator(updater);
        return validator.validate(State(SelectionMode::Characters, positionAt(begin), positionAt(O({OF(34)}))));
    };
    EXPECT_TRUE(validate(O({}), O({OF(34), L(3)})));
    EXPECT_TRUE(validate(O({OF(34), L(3)}), O({OF(34), L(3)})));
    EXPECT_TRUE(validate(O({OF(34), L(3)}), O({OF(34), L(3), OF(12), T(0, 0)})));
    EXPECT_FALSE(validate(O({OF(34), L(3), OF(12)}), O({OF(34), L(3)})));
    EXPECT_FALSE(validate(O({OF(34), L(3)}), O({OF(34), L(4)})));
    EXPECT_FALSE(validate(O({OF(34), L(3), OF(12)}), O({OF(34), L(3), OF(21)})));

    // A removed node whose address is still tracked keeps its selections.
    updater->setOperationNodeAddress(Tracked(op(byteAt(0, 0, 1))));
    removeFirstParagraph();
    SelectionValidator const validator(updater);
    EXPECT_TRUE(validator.validate(State(SelectionMode::Cursor, positionAt(O({OF(34), L(3)})),
                                         positionAt(O({OF(34), L(3)})))));
}

TEST_F(NodeAddressUpdaterTest, TheConverterMakesTheEditingStateOfAHostSelection)
{
    std::shared_ptr<DC::DocumentAdapterWithNodeAdapter const> const shared = adapter;
    SelectionConverter const converter{CheckedPtrImpl<DC::DocumentAdapterWithNodeAdapter const, false>(shared)};
    // The trailing 2 and 3 have to come through the conversion unchanged, along with the mode and
    // both ends.
    UserSelection const host{RTE::CharRange(at(byteAt(0, 0, 1)), at(byteAt(1, 0, 1))), SelectionMode::Characters, 2, 3};
    EXPECT_EQ(converter.createEditingState(host),
              stateOf(SelectionMode::Characters, byteAt(0, 0, 1), byteAt(1, 0, 1), 2, 3));
}

using NodeAddressUpdaterDeathTest = NodeAddressUpdaterTest;

TEST_F(NodeAddressUpdaterDeathTest, BrokenPreconditions)
{
    // Each death statement runs in a child process, so the updater here is left as it was and the
    // next check starts from the same state. The first four rely on nothing having been tracked
    // yet.
    std::string const opt = report("Utils/Public/Opt/OptUtils", 73, "opt");
    EXPECT_DEATH(updater->isValidAddress(), opt);
    EXPECT_DEATH(updater->isLiveElement(), opt);
    EXPECT_DEATH(updater->getNodeAddressExcludingTombstones(), opt);
    EXPECT_DEATH(SelectionValidator(updater).validate(cursorAt(byteAt(0, 0, 0))), opt);
    EXPECT_DEATH(SelectionValidator(nullptr), "_nodeAddressUpdater");

    updater->setOperationNodeAddress(Tracked(O({OF(34), L(2)})));
    // Clearing must bring back the untracked state in full, so the query dies just as it did
    // before any address was set.
    updater->clearOperationNodeAddress();
    EXPECT_DEATH(updater->isValidAddress(), opt);

    VornTest::TranslatorEnvironment otherEnvironment;
    // The second translator shares the adapter but is a different object. The precondition
    // compares translator addresses, so sharing a document is not enough to pass it.
    auto const other = otherEnvironment.makeTranslator(adapter);
    EXPECT_DEATH(updater->handleAfterDocumentChanged(*other), "&_actionTranslator == &actionTranslator");
    EXPECT_DEATH(updater->handleBeforeDocumentChanged(*other, CE::LocalClientID, CE::ActionOrigin::Local),
                 "&_actionTranslator == &actionTranslator");
    CE::CompositeOperation const nothing;
    EXPECT_DEATH(updater->handleNewDocumentAction(*other, CE::ActionInfo(CE::ActionInfo::OperationApplied, nothing,
                                                                         CE::LocalClientID, CE::ActionOrigin::Local)),
                 "&_actionTranslator == &actionTranslator");
}
} // namespace
