/*
 * Checks how a SelectionPositionUpdater keeps one client's selection in place while the document
 * changes under it. A test sets a state built from native addresses, edits through the local
 * translator or as a collaborator, and then reads the selection back as native addresses. Updaters
 * made by makeUpdater() report into one shared list, so a test can also check how many reports
 * came, in what order and from which source. Updaters without a position stay silent, which lets a
 * second updater for a peer be tested beside the local one.
 */
#include "Controller/Selection/SelectionFixture.h"

#include "Controller/Selection/Ctrl_SelectionPositionUpdater.h"

namespace
{
using namespace SelectionTest;
using Controller::SelectionPositionUpdater;
using Source = CE::EditingStateChangeSource;

class SelectionPositionUpdaterTest : public SelectionFixture
{
protected:
    // One report of the changed signal. The iterators are turned into addresses at once, because
    // later edits would change what they point at.
    struct Told
    {
        Native begin;
        Native end;
        SelectionMode mode;
        Source source;
    };

    // The connection is stored as a scoped one, so the slot, which captures this, is cut off when
    // the fixture goes. Updaters obtained in another way, such as by copyAsPrototype(), do not
    // report into the list.
    std::shared_ptr<SelectionPositionUpdater> makeUpdater(CE::ClientID id = CE::LocalClientID)
    {
        auto made = SelectionPositionUpdater::create(*translator, std::move(id));
        connections.emplace_back(made->getPositionChangedSignal().connect(
            [this](UserSelection const& selection, Source source) {
                told.push_back({addressOf(selection.range.getBegin()), addressOf(selection.range.getEnd()),
                                selection.mode, source});
            }));
        return made;
    }

    // The begin of the range as the updater presents it, which for a backwards range outside a
    // session is the smaller end. A position must have been set first.
    Native caret() const { return addressOf(updater->getUserSelection().range.getBegin()); }

    std::vector<Told> told;
    std::vector<boost::signals2::scoped_connection> connections;
    // Declared last because its initializer runs makeUpdater(), which uses the two members above.
    std::shared_ptr<SelectionPositionUpdater> updater = makeUpdater();
};

TEST_F(SelectionPositionUpdaterTest, ACaretFollowsOneLocalUnit)
{
    // The second argument decides whether setting the position is itself reported; with false the
    // list stays empty.
    updater->setSelectionPosition(cursorAt(byteAt(0, 0, 3)), false);
    EXPECT_TRUE(told.empty());
    type(runAt(0, 0), 0, "ab");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].source, Source::DocumentChanged);
    // Two bytes go in before the caret: 3 + 2 = 5.
    EXPECT_EQ(told[0].begin, byteAt(0, 0, 5));
    EXPECT_EQ(updater->getUserSelection().mode, SelectionMode::Cursor);
    EXPECT_EQ(caret(), byteAt(0, 0, 5));
    EXPECT_EQ(addressOf(updater->getUserSelection().range.getEnd()), byteAt(0, 0, 5));
}

TEST_F(SelectionPositionUpdaterTest, ACaretFollowsACollaboratorThenLocalTypingUndoAndRedo)
{
    updater->setSelectionPosition(cursorAt(byteAt(0, 0, 3)), true);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].source, Source::SetExplicitly);

    peerTypes(runAt(0, 0), 0, "zz");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].source, Source::DocumentChanged);
    EXPECT_EQ(caret(), byteAt(0, 0, 5));

    type(runAt(0, 0), 0, "ab");
    EXPECT_EQ(caret(), byteAt(0, 0, 7));
    ASSERT_TRUE(translator->undo());
    EXPECT_EQ(caret(), byteAt(0, 0, 5));
    ASSERT_TRUE(translator->redo());
    EXPECT_EQ(caret(), byteAt(0, 0, 7));
    // One explicit report, then one for each of the peer's operation, the typing, the undo and the
    // redo. The loop starts at 1 to skip the explicit one.
    ASSERT_EQ(told.size(), 5u);
    for (std::size_t i = 1; i < told.size(); ++i)
        EXPECT_EQ(told[i].source, Source::DocumentChanged);
}

TEST_F(SelectionPositionUpdaterTest, BothEndsOfARangeMove)
{
    updater->setSelectionPosition(stateOf(SelectionMode::Characters, byteAt(0, 0, 1), byteAt(0, 0, 4)), false);
    // The insertion at 2 lies after the begin, which stays at 1, and before the end, which goes
    // from 4 to 4 + 3 = 7.
    type(runAt(0, 0), 2, "xyz");
    EXPECT_EQ(caret(), byteAt(0, 0, 1));
    EXPECT_EQ(addressOf(updater->getUserSelection().range.getEnd()), byteAt(0, 0, 7));
    EXPECT_EQ(updater->getUserSelection().mode, SelectionMode::Characters);
}

// A caret inside text that an undo takes out stands where the text began.
TEST_F(SelectionPositionUpdaterTest, ACaretInsideUndoneTextCollapsesToItsStart)
{
    type(runAt(0, 0), 1, "abc");
    // The text is now "habcello" and the caret stands after "hab", inside the typed part. The undo
    // removes bytes 1 to 3, so the caret ends at 1.
    updater->setSelectionPosition(cursorAt(byteAt(0, 0, 3)), false);
    ASSERT_TRUE(translator->undo());
    EXPECT_EQ(caret(), byteAt(0, 0, 1));
}

// Collaborators' states arrive as they are: an unknown mode and a cursor
// whose ends differ are read as a cursor at the begin, and reported.
TEST_F(SelectionPositionUpdaterTest, ACollaboratorsMalformedStatesGiveACursorAtTheBegin)
{
    auto const peer = makeUpdater(CE::ClientID(std::string("peer")));
    // The first mode is a value the updater does not know, with ends that would suit a range; the
    // second is a known mode whose ends, 1 and 4, contradict it.
    for (auto const mode : {static_cast<SelectionMode>(9), SelectionMode::Cursor})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        told.clear();
        peer->setSelectionPosition(stateOf(mode, byteAt(0, 0, 1), byteAt(0, 0, 4)), true);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].mode, SelectionMode::Cursor);
        EXPECT_EQ(told[0].begin, byteAt(0, 0, 1));
        EXPECT_EQ(told[0].end, byteAt(0, 0, 1));
    }
    told.clear();
    // Just one report is expected although two updaters listen, since the local one has no
    // position. The peer's cursor goes from 1 to 1 + 2 = 3.
    type(runAt(0, 0), 0, "ab");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].begin, byteAt(0, 0, 3));
    EXPECT_EQ(told[0].source, Source::DocumentChanged);
}

// Addresses that name nothing here, or items of the wrong kind for their
// collection, end where the document's live part ends.
TEST_F(SelectionPositionUpdaterTest, ACollaboratorsAddressesOfNothingGiveAPlaceInTheDocument)
{
    auto const peer = makeUpdater(CE::ClientID(std::string("peer")));
    struct Case
    {
        char const* name;
        Operation begin;
        Native expected;
    };
    // Written in the operation form because these addresses have no native counterpart to convert
    // from. The first three come out at the first byte of the text. The last names element 3, and
    // with the block, the run and "h" before it that is "e", at byte 1; the items below the
    // character are dropped.
    std::vector<Case> const cases{
        {"unknown root item", O({OF(99), L(0)}), byteAt(0, 0, 0)},
        {"cell item in a text", O({OF(34), T(0, 0)}), byteAt(0, 0, 0)},
        {"beyond the text", O({OF(34), L(900)}), byteAt(0, 0, 0)},
        {"below a character", O({OF(34), L(3), OF(5), L(1)}), byteAt(0, 0, 1)},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        told.clear();
        peer->setSelectionPosition(State(SelectionMode::Characters, positionAt(c.begin), positionAt(c.begin)), true);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].begin, c.expected);
    }
}

TEST_F(SelectionPositionUpdaterTest, AStateWithoutADeepBeginIsIgnored)
{
    // Both ends have a single item, the root alone, with no element inside it. Reporting is asked
    // for below, so the empty list shows that the state was refused and not merely kept quiet.
    State const shallow(SelectionMode::Cursor, positionAt(O({OF(34)})), positionAt(O({OF(34)})));
    updater->setSelectionPosition(shallow, true);
    EXPECT_FALSE(updater->getSelectionPosition());
    EXPECT_TRUE(told.empty());

    // Without a selection, changes are not reported.
    type(runAt(0, 0), 0, "ab");
    EXPECT_TRUE(told.empty());
}

TEST_F(SelectionPositionUpdaterTest, TheStoredEndsStandAtValidPlacesWithFreshRecords)
{
    // With one paragraph in the document, block index 1 is the place after it and not a byte in a
    // run. The flags 4 and 5 differ from each other and from the default 0, so a lost or swapped
    // flag would show.
    Native const end = A({F(5), L(1)});
    updater->setSelectionPosition(stateOf(SelectionMode::Characters, byteAt(0, 0, 1), end, 4, 5), false);
    State const& stored = *updater->getSelectionPosition();
    EXPECT_EQ(stored.getSelectionBegin().getFlag(), 4);
    EXPECT_EQ(stored.getSelectionEnd().getFlag(), 5);
    EXPECT_EQ(stored.getSelectionBegin().getAddress(), op(byteAt(0, 0, 1)));
    EXPECT_FALSE(stored.getSelectionEnd().getPosition().hasRevertedOperations());
}

TEST_F(SelectionPositionUpdaterTest, TheHostFormIsCachedWhileTheViewModeStays)
{
    updater->setSelectionPosition(cursorAt(byteAt(0, 0, 2)), false);
    UserSelection const* first = &updater->getUserSelection();
    EXPECT_EQ(first, &updater->getUserSelection());
    // Copied by value because the pointer leads into the updater's cache, which the change of view
    // mode makes it rebuild.
    UserSelection const copy = *first;

    auto const mode = environment.iteratorFactory.getTrackChangesViewMode();
    // Picks a mode that differs from the current one whatever that is; setting the same mode would
    // leave the cache valid and test nothing.
    environment.iteratorFactory.setTrackChangesViewMode(mode == DOM::TrackChangesViewMode::None
                                                            ? DOM::TrackChangesViewMode::Insertions
                                                            : DOM::TrackChangesViewMode::None);
    UserSelection const& rebuilt = updater->getUserSelection();
    EXPECT_EQ(addressOf(rebuilt.range.getBegin()), byteAt(0, 0, 2));
    EXPECT_EQ(&rebuilt, &updater->getUserSelection());
    EXPECT_EQ(addressOf(copy.range.getBegin()), byteAt(0, 0, 2));
}

TEST_F(SelectionPositionUpdaterTest, ASessionKeepsABackwardsRangeBackwards)
{
    updater->setSelectionPosition(stateOf(SelectionMode::Characters, byteAt(0, 0, 4), byteAt(0, 0, 1)), false);
    // Outside a session the ends are presented in document order, 1 before 4, though they are
    // stored as given. This call also builds the host form, so starting the session must not go on
    // serving it.
    EXPECT_EQ(caret(), byteAt(0, 0, 1));
    updater->beginSetSelectionSession();
    EXPECT_EQ(caret(), byteAt(0, 0, 4));
    updater->endSetSelectionSession();
    EXPECT_EQ(caret(), byteAt(0, 0, 1));
}

TEST_F(SelectionPositionUpdaterTest, APrototypeIsAFreshUpdater)
{
    updater->setSelectionPosition(cursorAt(byteAt(0, 0, 2)), false);
    auto const copy = updater->copyAsPrototype();
    EXPECT_NE(copy, updater);
    EXPECT_FALSE(copy->getSelectionPosition());
    copy->setSelectionPosition(cursorAt(byteAt(0, 0, 1)), false);
    // The copy follows the document by its own subscription: 1 + 1 = 2.
    type(runAt(0, 0), 0, "a");
    EXPECT_EQ(addressOf(copy->getUserSelection().range.getBegin()), byteAt(0, 0, 2));
}

TEST_F(SelectionPositionUpdaterTest, ReleasingTheLastOwnerEndsTheReports)
{
    updater->setSelectionPosition(cursorAt(byteAt(0, 0, 2)), false);
    std::weak_ptr<SelectionPositionUpdater> const weak = updater;
    updater.reset();
    // Expiry here shows that neither the translator nor the signal connection keeps the updater
    // alive.
    EXPECT_TRUE(weak.expired());
    type(runAt(0, 0), 0, "a");
    EXPECT_TRUE(told.empty());
}

TEST_F(SelectionPositionUpdaterTest, ActionsOfOtherTypesLeaveTheEnds)
{
    updater->setSelectionPosition(cursorAt(byteAt(0, 0, 2)), false);
    auto const insertion = peerOperation(runAt(0, 0), 0, "ab");
    // The handler is called directly with a type value other than applied or taken back. Had the
    // insertion of two bytes at 0 been carried, the caret would stand at 4.
    CE::ActionInfo const other(static_cast<CE::ActionInfo::ActionType>(5), *insertion, CE::LocalClientID,
                               CE::ActionOrigin::Local);
    updater->handleNewDocumentAction(*translator, other);
    EXPECT_EQ(caret(), byteAt(0, 0, 2));
}

using SelectionPositionUpdaterDeathTest = SelectionPositionUpdaterTest;

// GoogleTest runs suites whose names end in DeathTest before the others. The dying statement runs
// in a child process, so the updater in this process keeps its state: the session begun below is
// still open after the failed second begin and can be ended once.
TEST_F(SelectionPositionUpdaterDeathTest, BrokenPreconditions)
{
    std::string const source = "Controller/Selection/Ctrl_SelectionPositionUpdater";
    EXPECT_DEATH(updater->getUserSelection(), "\"opt\"");

    VornTest::TranslatorEnvironment otherEnvironment;
    // Shares the adapter but is another translator object, and the updater compares translators by
    // address.
    auto const other = otherEnvironment.makeTranslator(adapter);
    EXPECT_DEATH(updater->handleAfterDocumentChanged(*other), "&_actionTranslator == &actionTranslator");

    updater->beginSetSelectionSession();
    EXPECT_DEATH(updater->beginSetSelectionSession(), "!_isSetSelectionSessionActive");
    updater->endSetSelectionSession();
    EXPECT_DEATH(updater->endSetSelectionSession(), "\"_isSetSelectionSessionActive\"");

    // An editing state of a foreign type, with the overrides it needs to be instantiated. The
    // updater accepts the base class but requires the DOM state underneath.
    struct OtherState : CE::ClientEditingState
    {
        void clone(std::unique_ptr<CE::ClientEditingState>& destination) const override
        {
            destination = std::make_unique<OtherState>();
        }
        bool isEqual(CE::ClientEditingState const&) const override { return false; }
    };
    EXPECT_DEATH(updater->setSelectionPosition(OtherState(), false), "plainPtr");
}
} // namespace
