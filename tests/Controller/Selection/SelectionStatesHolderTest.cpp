/*
 * Checks how a SelectionStatesHolder keeps the selections of all clients: one updater per local
 * scope with at most one scope active, and one cursor per collaborator. Collaborators' states go
 * in through the test client, local ones through the holder directly, and results are read from
 * three places: the recorded signal, the holder's cursors and scopes, and the local states the
 * client has sent. A text document with a header/footer pair and a workbook with three sheets
 * supply the scopes. Where a pair or sheet is removed or hidden, the document is edited first and
 * the holder is told afterwards.
 */
#include "Controller/Selection/SelectionFixture.h"

#include "Controller/Ctrl_Utils.h"
#include "Controller/Selection/Ctrl_SelectionStatesHolder.h"

namespace
{
using namespace SelectionTest;
using namespace Vorn::Controller;
using Source = CE::EditingStateChangeSource;

// Generated once for the process, so documents made by separate calls of the maker carry the same
// key and expected addresses can name it.
UUID const pair = UUID::generate();
CE::ClientID const peer(std::string("peer"));
CE::ClientID const other(std::string("other"));

// [F22, M(pair), F24 | F25, F5, L(p), F17, L(r), F19, L(b)]
Native inPair(unsigned part, std::uint64_t p, std::uint64_t b)
{
    // Part 24 is the header and 25 the footer, and the run is the first one. inPair(25, 0, 1) is
    // the place after "f" in "foot".
    return A({F(22), M(pair), F(part), F(5), L(p), F(17), L(0), F(19), L(b)});
}

std::shared_ptr<DOM::Document> withHeaderFooter()
{
    std::shared_ptr<DOM::Document> document = textDocument(blocks(para(text("hello")), para(text("world"))));
    addHeaderFooter(*document, pair, blocks(para(text("head"))), blocks(para(text("foot"))));
    return document;
}

// A translator over a local server with its holder; every signal of the
// holder is recorded.
class HolderFixture : public SelectionFixture
{
protected:
    // The holder and the list are members with initializers, so both exist before the body
    // connects the signal. The connection is declared last and is therefore cut before either is
    // destroyed.
    explicit HolderFixture(DocumentMaker maker)
        : SelectionFixture(std::move(maker))
    {
        connection = holder.getSelectionChangedSignal().connect(
            [this](CE::ClientID id, UserSelection const& selection, Source source) {
                told.push_back({id.get(), addressOf(selection.range.getBegin()), source});
            });
    }

    struct Told
    {
        std::string client;
        Native begin;
        Source source;
    };

    // A collaborator's state as its client hands it to ours.
    void collaboratorAt(CE::ClientID const& id, boost::optional<Native> const& at)
    {
        // No address means a null state, which is how a collaborator leaves.
        environment.client().setCollaboratorEditingState(id, at ? cursorAt(*at).cloneUnique() : nullptr);
    }
    // Takes the operation form so that tests can send addresses that cannot be converted from a
    // native one.
    void collaboratorAt(CE::ClientID const& id, Operation const& at)
    {
        environment.client().setCollaboratorEditingState(
            id, std::make_unique<State>(SelectionMode::Cursor, positionAt(at), positionAt(at)));
    }
    // An editing state of the local client as the engine reports it.
    void localStateAt(Native const& at)
    {
        // The optional holds a reference, so the state needs a name that lives through the call.
        State const state = cursorAt(at);
        holder.collaboratorEditingStateChanged(CE::LocalClientID, boost::optional<CE::ClientEditingState const&>(state));
    }

    Native localCaret(DocumentScope const& scope) const
    {
        // The scope must have an updater with a position: an expired pointer would be
        // dereferenced, and an updater without a position stops the process.
        return addressOf(holder.getLocalSelectionUpdater(scope).lock()->getUserSelection().range.getBegin());
    }
    std::size_t sentCount() { return environment.client().getSentLocalEditingStates().size(); }
    CE::ClientBase::SentLocalEditingState const& lastSent()
    {
        // Needs at least one sent state, so tests assert sentCount() before calling it.
        return environment.client().getSentLocalEditingStates().back();
    }
    bool scopeOf(CE::ClientID const& id, DocumentScope const& expected) const
    {
        // False also when the client has no active scope, so a true result proves both that there
        // is one and that it is the expected one.
        auto const scope = holder.getActiveSelectionScope(id);
        return scope && scope->isEqual(expected);
    }

    // A peer's state is outside input. An end that names no place of the
    // document makes the cursor one at the begin, whatever the mode; a
    // begin that names none makes no cursor, and drops the one there was.
    // Nothing leaves the client, and nothing half-made stays in the holder.
    void expectStatesNamingNoPlaceKeepNothingOfIt(Native const& at)
    {
        // Converted once up front; the document does not change in this helper, so the address
        // stays good for all rounds.
        Operation const begin = op(at);
        // Three ways to name no place: no items at all, an index with no root before it, and a
        // root item the document does not have. With the four modes this makes twelve bad ends for
        // one good begin.
        std::vector<Operation> const nowhere{Operation(), O({L(7)}), O({OF(99), L(0)})};
        for (Operation const& end : nowhere)
            for (auto const mode : {SelectionMode::Cursor, SelectionMode::Characters, SelectionMode::Cells,
                                    SelectionMode(7)})
            {
                SCOPED_TRACE(int(mode));
                EXPECT_NO_THROW(environment.client().setCollaboratorEditingState(
                    peer, std::make_unique<State>(mode, positionAt(begin), positionAt(end))));
                // Looked up anew in each round and held while its selection is read, since the
                // holder gives out weak pointers.
                auto const updater = holder.getCollaboratorSelectionUpdater(peer).lock();
                ASSERT_TRUE(updater);
                EXPECT_EQ(updater->getSelectionPosition()->getSelectionMode(), SelectionMode::Cursor);
                UserSelection const& shown = updater->getUserSelection();
                EXPECT_EQ(addressOf(shown.range.getBegin()), at);
                EXPECT_EQ(addressOf(shown.range.getEnd()), at);
            }
        for (Operation const& start : nowhere)
        {
            EXPECT_NO_THROW(environment.client().setCollaboratorEditingState(
                peer, std::make_unique<State>(SelectionMode::Characters, positionAt(start), positionAt(begin))));
            // The end is good here, so the begin alone decides. The peer had a cursor from the
            // previous round, and it must be gone.
            EXPECT_TRUE(holder.getCollaboratorSelectionUpdater(peer).expired());
            // The other client had no cursor, so this covers a bad first state; the empty list
            // below shows that neither client left anything behind.
            EXPECT_NO_THROW(environment.client().setCollaboratorEditingState(
                other, std::make_unique<State>(SelectionMode::Cursor, positionAt(start), positionAt(start))));
            EXPECT_TRUE(holder.getCollaboratorCursors().empty());
            // Gives the peer a cursor again, so the next bad begin also has one to drop.
            collaboratorAt(peer, at);
        }
    }

    // Built on the base fixture's translator, which is constructed earlier and destroyed later
    // than the holder.
    SelectionStatesHolder holder{*translator};
    std::vector<Told> told;
    boost::signals2::scoped_connection connection;
};

class SelectionStatesHolderTest : public HolderFixture
{
protected:
    SelectionStatesHolderTest()
        : HolderFixture(withHeaderFooter)
    {
    }
};

TEST_F(SelectionStatesHolderTest, ACollaboratorsCursorFollowsItsStates)
{
    collaboratorAt(peer, byteAt(0, 0, 2));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].client, "peer");
    EXPECT_EQ(told[0].source, Source::SetExplicitly);
    EXPECT_EQ(told[0].begin, byteAt(0, 0, 2));
    EXPECT_TRUE(scopeOf(peer, MainTextScope()));

    // The same client moves from the main text into the footer: its scope changes with the state,
    // and one more report comes.
    collaboratorAt(peer, inPair(25, 0, 1));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].begin, inPair(25, 0, 1));
    EXPECT_TRUE(scopeOf(peer, FooterScope(pair)));

    // Leaving is silent.
    collaboratorAt(peer, boost::none);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_TRUE(holder.getCollaboratorSelectionUpdater(peer).expired());
    EXPECT_FALSE(holder.getActiveSelectionScope(peer));
    // This client had no cursor to begin with, so leaving has nothing to remove and must do no
    // harm.
    collaboratorAt(other, boost::none);
    EXPECT_TRUE(holder.getCollaboratorCursors().empty());
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(SelectionStatesHolderTest, AStateInNoScopeDropsTheCursor)
{
    struct Case
    {
        char const* name;
        Operation at;
    };
    // The string key: a collaborator's state may name a header/footer
    // pair with a key that is no UUID; its cursor goes, nothing stops.
    Case const cases[] = {
        {"one item", O({OF(5)})},
        {"no item", O({})},
        {"string key", O({OF(19),
                          NodeAddressing::AddressInMap(
                              std::make_shared<NodeAddressing::SimpleValueMapKey<std::string> const>("x")),
                          OF(21), OF(5), L(0)})},
    };
    for (auto const& c : cases)
    {
        // Both clients start with good cursors, so the check can tell dropping the right cursor
        // from dropping them all. Setting them is reported, hence the clear before the state under
        // test.
        collaboratorAt(peer, byteAt(0, 0, 1));
        collaboratorAt(other, byteAt(1, 0, 1));
        told.clear();
        collaboratorAt(peer, c.at);
        EXPECT_TRUE(told.empty()) << c.name;
        ASSERT_EQ(holder.getCollaboratorCursors().size(), 1u) << c.name;
        EXPECT_EQ(holder.getCollaboratorCursors()[0].clientID, other) << c.name;
        // Empties the holder of collaborators so the next case starts without the cursor that
        // survived this one.
        holder.clearClients();
    }
}

TEST_F(SelectionStatesHolderTest, LocalStatesStayInTheActiveScopeOrMoveToTheOneTheyShare)
{
    holder.createLocalSelectionUpdater(MainTextScope());
    holder.createLocalSelectionUpdater(HeaderScope(pair));
    // Asking twice for one scope adds nothing, so two updaters are expected. The main text was
    // created first and stays active.
    holder.createLocalSelectionUpdater(HeaderScope(pair));
    EXPECT_EQ(holder.getLocalCursors().scopeUpdaters.size(), 2u);
    EXPECT_TRUE(holder.isLocalUpdaterActive(MainTextScope()));

    // The header selection needs a position to be matched against later. With false nothing is
    // sent, while the next call passes true and accounts for the one sent state; neither call
    // raises the signal.
    holder.updateLocalEditingState(cursorAt(inPair(24, 0, 1)), HeaderScope(pair), false);
    holder.updateLocalEditingState(cursorAt(byteAt(0, 0, 1)), MainTextScope(), true);
    EXPECT_TRUE(told.empty());
    ASSERT_EQ(sentCount(), 1u);
    EXPECT_EQ(lastSent().source, Source::SetExplicitly);
    ASSERT_TRUE(lastSent().state);
    EXPECT_TRUE(lastSent().state->isEqual(cursorAt(byteAt(0, 0, 1))));

    // Elsewhere in the main text: one item of prefix, the same scope.
    localStateAt(byteAt(1, 0, 3));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].client, CE::LocalClientID.get());
    EXPECT_EQ(told[0].source, Source::SetExplicitly);
    EXPECT_EQ(told[0].begin, byteAt(1, 0, 3));
    EXPECT_TRUE(holder.isLocalUpdaterActive(MainTextScope()));

    // Its first three items are the header selection's.
    localStateAt(inPair(24, 0, 3));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].begin, inPair(24, 0, 3));
    EXPECT_TRUE(holder.isLocalUpdaterActive(HeaderScope(pair)));
    EXPECT_EQ(localCaret(HeaderScope(pair)), inPair(24, 0, 3));
    // The selection left behind keeps its last place and is not reset when another scope becomes
    // active.
    EXPECT_EQ(localCaret(MainTextScope()), byteAt(1, 0, 3));

    // The footer has no local selection: nothing changes.
    localStateAt(inPair(25, 0, 1));
    // A footer address shares two items with the header selection, the root item and the pair's
    // key, and differs at the third, 25 against 24. Sharing part of the way is not enough to take
    // the selection over.
    EXPECT_EQ(told.size(), 2u);
    EXPECT_TRUE(holder.isLocalUpdaterActive(HeaderScope(pair)));

    // Each new place the active selection took differs from what the client
    // last sent, so peers learned it: twice.
    ASSERT_EQ(sentCount(), 3u);
    EXPECT_TRUE(lastSent().state->isEqual(cursorAt(inPair(24, 0, 3))));

    // Sends the active state even though it equals the last one sent; just the source differs.
    holder.sendLocalEditingState(Source::DocumentChanged);
    ASSERT_EQ(sentCount(), 4u);
    EXPECT_EQ(lastSent().source, Source::DocumentChanged);
    EXPECT_TRUE(lastSent().state->isEqual(cursorAt(inPair(24, 0, 3))));

    // No state: no scope is active any more, and nothing is sent.
    holder.changeLocalActiveUpdaterIfNeeded(boost::none);
    EXPECT_FALSE(holder.getActiveSelectionScope(CE::LocalClientID));
    holder.sendLocalEditingState(Source::SetExplicitly);
    EXPECT_EQ(sentCount(), 4u);
}

// Local states are matched by the items they share with a scope's stored position, and without a
// position there is nothing to share. Even a state in the main text, the active scope, is then
// ignored, and sending has no state to give.
TEST_F(SelectionStatesHolderTest, ScopesWhoseSelectionsWereNeverPositionedMatchNothing)
{
    holder.createLocalSelectionUpdater(MainTextScope());
    holder.createLocalSelectionUpdater(HeaderScope(pair));
    localStateAt(inPair(24, 0, 1));
    localStateAt(byteAt(0, 0, 1));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(holder.isLocalUpdaterActive(MainTextScope()));
    EXPECT_FALSE(holder.getLocalActiveSelectionUpdater().lock()->getSelectionPosition());
    holder.sendLocalEditingState(Source::SetExplicitly);
    EXPECT_EQ(sentCount(), 0u);
}

// With a single local updater no matching takes place: a footer address lands in the updater
// registered for the main text, which had no position before.
TEST_F(SelectionStatesHolderTest, WithOneLocalScopeEveryStateGoesToIt)
{
    holder.createLocalSelectionUpdater(MainTextScope());
    localStateAt(inPair(25, 0, 2));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].begin, inPair(25, 0, 2));
    EXPECT_TRUE(holder.isLocalUpdaterActive(MainTextScope()));
}

TEST_F(SelectionStatesHolderTest, LocalTypingMovesTheActiveSelectionAndCollaboratorsSilentlyElsewhere)
{
    holder.createLocalSelectionUpdater(MainTextScope());
    holder.createLocalSelectionUpdater(HeaderScope(pair));
    // The header selection gets a position but is not active, so it would show up in the list if
    // inactive scopes were reported too.
    holder.updateLocalEditingState(cursorAt(inPair(24, 0, 2)), HeaderScope(pair), false);
    holder.updateLocalEditingState(cursorAt(byteAt(0, 0, 3)), MainTextScope(), true);
    collaboratorAt(peer, byteAt(0, 0, 4));
    collaboratorAt(other, inPair(24, 0, 2));
    told.clear();

    // Every collaborator is told after each change; of the local
    // selections only the active one.
    type(runAt(0, 0), 0, "ab");
    ASSERT_EQ(told.size(), 3u);
    // The order in which the updaters hear of a change is not part of the check, so the reports
    // are sorted by client. The expectations rely on the local client's ID sorting before "other".
    std::sort(told.begin(), told.end(), [](Told const& a, Told const& b) { return a.client < b.client; });
    EXPECT_EQ(told[0].client, CE::LocalClientID.get());
    EXPECT_EQ(told[0].begin, byteAt(0, 0, 5));
    EXPECT_EQ(told[1].client, "other");
    // The typing is in the main text, so this header cursor stays where it was and is reported all
    // the same.
    EXPECT_EQ(told[1].begin, inPair(24, 0, 2));
    EXPECT_EQ(told[2].client, "peer");
    // The peer stood at 4 and two bytes went in before it: 4 + 2 = 6. The local caret goes from 3
    // to 5 in the same way.
    EXPECT_EQ(told[2].begin, byteAt(0, 0, 6));
    for (auto const& one : told)
        EXPECT_EQ(one.source, Source::DocumentChanged);
    EXPECT_EQ(localCaret(HeaderScope(pair)), inPair(24, 0, 2));
}

TEST_F(SelectionStatesHolderTest, RemovingAPairDropsItsCursorsAndActivatesTheFirstLocalScope)
{
    // The creation order matters: the header comes first and goes with the pair, which leaves the
    // main text as the first remaining scope although it was created second.
    holder.createLocalSelectionUpdater(HeaderScope(pair));
    holder.createLocalSelectionUpdater(MainTextScope());
    holder.createLocalSelectionUpdater(FooterScope(pair));
    holder.updateLocalEditingState(cursorAt(inPair(25, 0, 1)), FooterScope(pair), true);
    collaboratorAt(peer, inPair(24, 0, 1));
    collaboratorAt(other, byteAt(0, 0, 1));

    Controller::StoreToVectorOperationGeneratorsSink sink;
    Controller::OperationsFactory::addRemoveHeaderFooterOpGenerators(pair, sink);
    ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    // Called after the operation has run, so the holder drops these cursors when their places are
    // already gone from the document.
    holder.removeCursorsFromHeaderFooter(pair);

    // Three local updaters become one, as header and footer both belong to the pair. Of the
    // collaborators, the one in the header goes and the one in the main text stays.
    ASSERT_EQ(holder.getLocalCursors().scopeUpdaters.size(), 1u);
    EXPECT_TRUE(holder.isLocalUpdaterActive(MainTextScope()));
    ASSERT_EQ(holder.getCollaboratorCursors().size(), 1u);
    EXPECT_EQ(holder.getCollaboratorCursors()[0].clientID, other);
}

// Unlike the header/footer pair, the sheets get new UUIDs on each call, so tests must read them
// from the document in use.
std::shared_ptr<DOM::Document> threeSheets()
{
    auto sheet = [](char const* content) {
        auto made = table(2, 2, cell(0, 0, blocks(para(text(content)))));
        made->setUUID(UUID::generate());
        return made;
    };
    return workbook(blocks(sheet("a"), sheet("b"), sheet("c")));
}

// [F4, L(sheet), F13, T(0, 0), F5, L0, F17, L0, F19, L0]
Native inSheet(std::uint64_t sheet)
{
    // The index counts live sheets: once the first sheet is removed, inSheet(0) would name what
    // was the second.
    return A({F(4), L(sheet), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)});
}

class WorkbookHolderTest : public HolderFixture
{
protected:
    WorkbookHolderTest()
        : HolderFixture(threeSheets)
    {
        // Read before any edit, so sheets[i] goes on naming the sheet made at place i after the
        // live indexes have shifted.
        for (std::size_t i = 0; i < 3; ++i)
            sheets.push_back(tableAt(document->getMainText().getBlocks(), i).getUUID());
    }

    void act(std::function<void(Controller::OperationGeneratorsSink&)> const& add)
    {
        // Whatever the callback adds is executed as one step, as in type().
        Controller::StoreToVectorOperationGeneratorsSink sink;
        add(sink);
        ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    }
    void hide(unsigned long live)
    {
        DOM::Table const& sheet = tableAt(document->getMainText().getBlocks(), live);
        DOM::TableProps props;
        // The new properties set nothing but the visibility; the sheet's current ones are passed
        // beside them.
        props.setVisible(false);
        act([&](Controller::OperationGeneratorsSink& sink) {
            Controller::OperationsFactory::addSetPropsOpGenerators<DC::PropertyId::TableProps>(
                A({F(4), L(live)}), DOM::NativeDOMNodeType::Table, sheet.getProps(),
                std::make_shared<DOM::TableProps const>(props), sink);
        });
    }
    void remove(unsigned long live)
    {
        act([&](Controller::OperationGeneratorsSink& sink) {
            Controller::OperationsFactory::addRemoveWorksheetOpGenerators(A({F(4)}), live, sink);
        });
    }

    std::vector<UUID> sheets;
};

TEST_F(WorkbookHolderTest, HiddenAndRemovedWorksheetsMoveTheActiveScope)
{
    hide(2);
    // A hidden sheet gets an updater but is not made active, even as the first one created. The
    // next visible sheet takes the active place.
    holder.createLocalSelectionUpdater(WorksheetScope(sheets[2]));
    EXPECT_FALSE(holder.getActiveSelectionScope(CE::LocalClientID));
    holder.createLocalSelectionUpdater(WorksheetScope(sheets[0]));
    holder.createLocalSelectionUpdater(WorksheetScope(sheets[1]));
    EXPECT_TRUE(holder.isLocalUpdaterActive(WorksheetScope(sheets[0])));
    holder.updateLocalEditingState(cursorAt(inSheet(1)), WorksheetScope(sheets[1]), false);
    holder.updateLocalEditingState(cursorAt(inSheet(0)), WorksheetScope(sheets[0]), true);
    collaboratorAt(peer, inSheet(0));
    // A collaborator may stand in a sheet that is hidden here; its scope is recorded like any
    // other.
    collaboratorAt(other, inSheet(2));
    EXPECT_TRUE(scopeOf(other, WorksheetScope(sheets[2])));
    told.clear();

    // A hidden worksheet is no scope to move to; hiding one that is not
    // active changes nothing.
    localStateAt(inSheet(2));
    // The sheet named is hidden but is not the active one, so the active scope has no reason to
    // move.
    holder.changeActiveWorksheetAfterRemovedOrHidden(sheets[2], CollaborationUtils::IndexExcludingTombstones(2), false);
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(holder.isLocalUpdaterActive(WorksheetScope(sheets[0])));

    // Another worksheet's selection is taken by a state in it.
    localStateAt(inSheet(1));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(holder.isLocalUpdaterActive(WorksheetScope(sheets[1])));
    localStateAt(inSheet(0));
    EXPECT_TRUE(holder.isLocalUpdaterActive(WorksheetScope(sheets[0])));

    remove(0);
    // The index is the one the sheet had before the removal; the UUID names it once the document
    // no longer has it.
    holder.removeCursorsFromWorksheet(sheets[0], CollaborationUtils::IndexExcludingTombstones(0));
    EXPECT_TRUE(holder.isLocalUpdaterActive(WorksheetScope(sheets[1])));
    // The updaters of the second and the hidden third sheet remain. The peer's cursor stood in the
    // removed sheet and goes with it.
    EXPECT_EQ(holder.getLocalCursors().scopeUpdaters.size(), 2u);
    ASSERT_EQ(holder.getCollaboratorCursors().size(), 1u);
    EXPECT_EQ(holder.getCollaboratorCursors()[0].clientID, other);

    // Hiding the active worksheet with no visible one left: no scope is
    // active, the client learns the local user has no selection, and every
    // cursor stays.
    hide(0);
    // Counted after the edit, so anything sent because of the edit itself does not mix with the
    // one state expected from the holder.
    std::size_t const sent = sentCount();
    holder.changeActiveWorksheetAfterRemovedOrHidden(sheets[1], CollaborationUtils::IndexExcludingTombstones(0), false);
    EXPECT_FALSE(holder.getActiveSelectionScope(CE::LocalClientID));
    ASSERT_EQ(sentCount(), sent + 1);
    // A null state tells peers that the local user has no selection, unlike a missing send, which
    // would leave them with the old one.
    EXPECT_FALSE(lastSent().state);
    EXPECT_EQ(lastSent().source, Source::SetExplicitly);
    EXPECT_EQ(holder.getLocalCursors().scopeUpdaters.size(), 2u);
    EXPECT_EQ(holder.getCollaboratorCursors().size(), 1u);
}

TEST_F(SelectionStatesHolderTest, APeersStateNamingNoPlaceKeepsNothingOfIt)
{
    // A place in the second paragraph, so a cursor that fell back to the start of the document
    // could not pass for the right one.
    expectStatesNamingNoPlaceKeepNothingOfIt(byteAt(1, 0, 2));
}

TEST_F(WorkbookHolderTest, APeersStateNamingNoPlaceKeepsNothingOfIt)
{
    // The second sheet serves the same purpose here: the first cell of the first sheet would be a
    // wrong answer that shows.
    expectStatesNamingNoPlaceKeepNothingOfIt(inSheet(1));
}

TEST_F(SelectionStatesHolderTest, BrokenPreconditionsStopTheProcess)
{
    collaboratorAt(peer, byteAt(0, 0, 1));
    // The client already has a cursor, and addClient() requires one that has none. The pattern is
    // a regular expression, hence the escaped brackets and dot.
    EXPECT_DEATH(holder.addClient(peer, boost::none), "getCollaboratorSelectionUpdater\\(clientID\\)\\.expired\\(\\)");
    // Changing the active worksheet needs a workbook adapter, and this fixture's document is a
    // text. The UUID just fills the argument.
    EXPECT_DEATH(holder.changeActiveWorksheetAfterRemovedOrHidden(pair, CollaborationUtils::IndexExcludingTombstones(0),
                                                                  true),
                 "cast<DOMCollaboration::WorkbookDocumentAdapter>");
}
} // namespace
