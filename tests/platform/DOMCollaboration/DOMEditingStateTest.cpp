#include "platform/DOMCollaboration/TextEditing.h"

#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"

#include <gtest/gtest.h>

namespace
{
using namespace DCTest;
using State = DC::DOMEditingStateWithTS;
using DC::SelectionMode;

State::SelectionPosition at(unsigned long index, std::uint8_t flag = 0)
{
    return State::SelectionPosition(CE::NodeAddressWithTransformationData(planeItem(index)), flag);
}

TEST(DOMEditingState, ValueSemantics)
{
    State const state(SelectionMode::Characters, at(2, 1), at(5, 2));
    EXPECT_EQ(state.getSelectionMode(), SelectionMode::Characters);
    EXPECT_EQ(state.getSelectionBegin().getAddress(), planeItem(2));
    EXPECT_EQ(state.getSelectionEnd().getFlag(), 2);

    std::unique_ptr<CE::ClientEditingState> copy = state.cloneUnique();
    EXPECT_TRUE(copy->isEqual(state));
    std::unique_ptr<State> typed;
    state.cloneTo(typed);
    EXPECT_EQ(*typed, state);

    // Mode, addresses and flags all count.
    State other(state);
    other.setSelectionMode(SelectionMode::Cells);
    EXPECT_NE(other, state);
    EXPECT_NE(State(SelectionMode::Characters, at(2, 1), at(5, 3)), state);
    EXPECT_NE(State(SelectionMode::Characters, at(2, 1), at(6, 2)), state);
    // An unknown mode travels as it is.
    other.setSelectionMode(static_cast<SelectionMode>(200));
    EXPECT_EQ(static_cast<int>(other.getSelectionMode()), 200);

    struct OtherState : CE::ClientEditingState
    {
        void clone(std::unique_ptr<CE::ClientEditingState>& destination) const override
        {
            destination = std::make_unique<OtherState>();
        }
        bool isEqual(CE::ClientEditingState const&) const override { return true; }
    };
    EXPECT_FALSE(state.isEqual(OtherState()));
}

// Both ends move across an operation and back; a state of another kind is
// left alone.
TEST(DOMEditingState, TheEditingStateTransformerCarriesBothEnds)
{
    Session session(textDocument(Strings{"hello"}));
    DC::DOMEditingStateTransformer const transformer;
    // Plane: 0 Block, 1 Run, 2 h, 3 e, 4 l, 5 l, 6 o, 7 mark.
    State state(SelectionMode::Characters, at(3, 1), at(5, 2));
    auto const insertion = insertText(0, 0, 1, "ab")(*session.adapter);
    session.apply(*insertion);
    transformer.include(*insertion, state);
    EXPECT_EQ(state, State(SelectionMode::Characters, at(5, 1), at(7, 2)));

    // Taken back: an end inside the insertion collapses to its start, and
    // comes back when the insertion is applied again.
    State inside(SelectionMode::Cursor, at(4), at(4));
    transformer.exclude(*insertion, inside);
    transformer.exclude(*insertion, state);
    EXPECT_EQ(inside, State(SelectionMode::Cursor, at(3), at(3)));
    EXPECT_EQ(state, State(SelectionMode::Characters, at(3, 1), at(5, 2)));
    transformer.include(*insertion, inside);
    EXPECT_EQ(inside.getSelectionBegin().getAddress(), planeItem(4));

    // clearCache forgets what would bring an end back.
    transformer.exclude(*insertion, inside);
    EXPECT_TRUE(inside.getSelectionBegin().getPosition().hasRevertedOperations());
    inside.clearCache();
    EXPECT_FALSE(inside.getSelectionBegin().getPosition().hasRevertedOperations());
    transformer.include(*insertion, inside);
    EXPECT_EQ(inside.getSelectionBegin().getAddress(), planeItem(5));
}

// The executor's reverting forms move positions as what they take back; the
// erasure of an insertion and the insertion that undoes that erasure meet
// as the same insertion, although their items are other objects.
TEST(DOMEditingState, UndoAndRedoFormsBringPositionsBack)
{
    Session session(textDocument(Strings{"hello"}));
    DC::DocumentPositionTransformer const transformer;
    auto const insertion = insertText(0, 0, 1, "ab")(*session.adapter);
    auto const erasure = session.apply(*insertion);
    CE::NodeAddressWithTransformationData inside(planeItem(4));
    CE::NodeAddressWithTransformationData after(planeItem(7));

    auto const reinsertion = session.apply(*erasure);
    transformer.include(*erasure, inside);
    transformer.include(*erasure, after);
    EXPECT_EQ(inside.getAddress(), planeItem(3));
    EXPECT_EQ(after.getAddress(), planeItem(5));

    session.apply(*reinsertion);
    transformer.include(*reinsertion, inside);
    transformer.include(*reinsertion, after);
    EXPECT_EQ(inside.getAddress(), planeItem(4));
    EXPECT_EQ(after.getAddress(), planeItem(7));
}

TEST(ElementPathUtilsLiveness, TombstonesAndTheLivePartOfAnAddress)
{
    Session session(textDocument(Strings{"hello"}));
    using Tombstone = DC::GenericTombstoneNodeAdapter<CE::OperationNodeAddressTag, unsigned long, true>;
    session.apply(*removeText(0, 0, 1, 2)(*session.adapter));

    auto const removed = DC::ElementPathUtils::createDOMNodeAdapterIfPossible(*session.adapter, planeItem(3));
    ASSERT_TRUE(removed);
    EXPECT_NE(Vorn::cast<Tombstone>(removed.get()), nullptr);
    auto const live = DC::ElementPathUtils::createDOMNodeAdapterIfPossible(*session.adapter, planeItem(5));
    EXPECT_EQ(Vorn::cast<Tombstone>(live.get()), nullptr);
    EXPECT_FALSE(DC::ElementPathUtils::createDOMNodeAdapterIfPossible(*session.adapter, planeItem(9)));

    Op onTombstone = planeItem(3);
    DC::ElementPathUtils::trimAddressToLive(*session.adapter, onTombstone);
    EXPECT_EQ(onTombstone, plane());
    Op onLive = planeItem(5);
    DC::ElementPathUtils::trimAddressToLive(*session.adapter, onLive);
    EXPECT_EQ(onLive, planeItem(5));
    Op beyond = planeItem(5);
    beyond.appendItems(AddressInList(0));
    DC::ElementPathUtils::trimAddressToLive(*session.adapter, beyond);
    EXPECT_EQ(beyond, planeItem(5));
}
} // namespace
