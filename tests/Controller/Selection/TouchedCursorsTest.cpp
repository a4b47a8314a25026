// Collaborators' cursors are placed again only when a change may reach
// them. Over random remote edits of paragraphs, runs and a table, every
// cursor after every edit is where placing it again would put it (so the
// places equal those of placing every cursor after every change), a cursor
// left out of the notification has not moved for the host (its paragraph,
// run and offset), and some are left out: some keep their address, some
// were shifted by text typed into an earlier paragraph. Each cursor is also
// followed as every cursor was before any was spared: carried through every
// operation applied and placed again after every change; both stay equal.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Support/DocumentBuilders.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/DOMCollaboration/RandomEdits.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_UtilsSelection.h"
#include "Controller/Notifications/Ctrl_NewDocumentActionObserver.h"
#include "Controller/Selection/Ctrl_SelectionStatesHolder.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
namespace CE = Vorn::CollaborationEngine;
namespace DC = Vorn::DOMCollaboration;
using State = DC::DOMEditingStateWithTS;
using DCTest::Random;

// Six paragraphs of two runs (with listItems, every other one a list
// item), then a 2 x 2 table of one paragraph a cell.
std::shared_ptr<DOM::Document> startingDocument(bool listItems = false)
{
    using namespace VornTest::Documents;
    DOM::BlockVector body;
    UUID const tag = UUID::generate();
    for (int p = 0; p < 6; ++p)
    {
        auto paragraph = paragraphOf(runs(text("first" + std::to_string(p)), text("second")));
        if (listItems && p % 2 == 1)
            paragraph->setNumRef(std::make_unique<DOM::NumberingRef>(tag, 0ul));
        body.push_back(std::move(paragraph));
    }
    auto grid = std::make_unique<DOM::Table>(2, 2, UUID::generate());
    for (unsigned long r = 0; r < 2; ++r)
        for (unsigned long c = 0; c < 2; ++c)
            grid->setCell(r, c, cellOf(blocks(paragraphOf(runs(text("cell"))))));
    body.push_back(std::move(grid));
    return documentOf(DOM::DocumentType::Text, std::move(body));
}

std::vector<DCTest::Make> const& edits()
{
    using namespace DCTest;
    static std::vector<Make> const all{typing,
                                       typing,
                                       typing,
                                       removing,
                                       removingARun,
                                       removingAcross,
                                       splitting,
                                       joining,
                                       paragraphProperty,
                                       runProperty,
                                       typingInACell,
                                       lineInsertIn<CE::RowAxisTag, DOM::RowData>,
                                       lineWithCellsIn<CE::ColumnAxisTag, DOM::ColumnData>,
                                       lineRemoveIn<CE::RowAxisTag>};
    return all;
}

// A new text run between two runs of a paragraph, or at either end.
std::unique_ptr<CE::Operation> insertingARun(DCTest::Replica const& r, Random& random)
{
    using namespace DCTest;
    unsigned long const p = pick(random, paragraphsOf(r));
    unsigned long const runs = Vorn::castRef<DOM::Paragraph>(*r.document->getMainText().getBlocks()[p]).getRuns().size();
    return insertAt(runsOf(p), pick(random, runs + 1), [w = word(random)] { return runElements(textRun(w)); })(
        *r.adapter);
}

// A new paragraph between two blocks of the main text.
std::unique_ptr<CE::Operation> insertingAParagraph(DCTest::Replica const& r, Random& random)
{
    using namespace DCTest;
    return insertAt(body(), pick(random, paragraphsOf(r) + 1),
                    [w = word(random)] { return elementsOf(paragraph(textRun(w))); })(*r.adapter);
}

// Mostly typing, which shifts the cursors after it, between every kind of
// change that moves them: breaks, joins, removals within and across
// paragraphs, runs and paragraphs inserted, lines of the table.
std::vector<DCTest::Make> const& shiftingEdits()
{
    using namespace DCTest;
    static std::vector<Make> const all{typing,
                                       typing,
                                       typing,
                                       typing,
                                       typingInACell,
                                       typingInACell,
                                       insertingARun,
                                       insertingARun,
                                       insertingAParagraph,
                                       splitting,
                                       joining,
                                       removing,
                                       removingARun,
                                       removingAcross,
                                       lineInsertIn<CE::RowAxisTag, DOM::RowData>,
                                       lineRemoveIn<CE::RowAxisTag>};
    return all;
}

std::string describe(State const& state)
{
    std::ostringstream out;
    out << state.getSelectionBegin().getAddress() << " - " << state.getSelectionEnd().getAddress();
    return out.str();
}

// The operations a change applied or took back, in order.
struct Recorder : Controller::NewDocumentActionObserver
{
    void handleNewDocumentAction(Controller::ActionTranslator const&, CE::ActionInfo const& info) override
    {
        actions.emplace_back(info.getActionType(), info.getOperation().cloneUnique());
    }
    std::vector<std::pair<int, std::unique_ptr<CE::Operation>>> actions;
};

struct Session
{
    explicit Session(std::shared_ptr<DOM::Document> const& start)
        : adapter(std::make_shared<DC::TextDocumentAdapter>(std::make_shared<DOM::Document>(*start)))
        , translator(environment.makeTranslator(adapter))
        , holder(*translator)
        , peer(std::make_shared<DOM::Document>(*start))
    {
        translator->subscribe(std::static_pointer_cast<Controller::NewDocumentActionObserver>(recorder), nullptr);
        holder.getSelectionChangedSignal().connect(
            [this](CE::ClientID const& id, Controller::UserSelection const&, CE::EditingStateChangeSource) {
                told.push_back(id);
            });
    }

    // A collaborator's cursor somewhere in a paragraph or a cell.
    void addCursor(CE::ClientID const& id, Random& random)
    {
        Native at = random() % 3 == 0
                        ? A({F(5), L(6), F(13), T(random() % 2, random() % 2), F(5), L(0), F(17), L(0), F(19),
                             L(random() % 5)})
                        : A({F(5), L(random() % 6), F(17), L(random() % 2), F(19), L(random() % 6)});
        State::SelectionPosition const position(
            CE::NodeAddressWithTransformationData(DC::ElementPathUtils::convertNodeAddress(*adapter, at)), 0);
        State const state(DC::SelectionMode::Cursor, position, position);
        holder.addClient(id, state);
        cursors.push_back(id);
        followed.emplace(id.get(), cursorOf(id));
    }

    // Each cursor carried through what the last change did and placed again,
    // as the holder's updaters did before a cursor could be spared.
    void follow()
    {
        for (auto& entry : followed)
        {
            State& state = entry.second;
            for (auto const& action : recorder->actions)
                for (State::SelectionPosition* end : {&state.getSelectionBegin(), &state.getSelectionEnd()})
                {
                    if (action.first == CE::ActionInfo::OperationApplied)
                        transformer.include(*action.second, end->getPosition());
                    else
                        transformer.exclude(*action.second, end->getPosition());
                }
            state.clearCache();
            bool const toEnd = state.getSelectionMode() != DC::SelectionMode::Cursor;
            bool const same = state.getSelectionBegin().getAddress() == state.getSelectionEnd().getAddress();
            state.getSelectionBegin().setPosition(CE::NodeAddressWithTransformationData(
                Controller::getValidCursorPosition(*translator, state.getSelectionBegin().getAddress(), toEnd)));
            state.getSelectionEnd().setPosition(CE::NodeAddressWithTransformationData(
                same ? state.getSelectionBegin().getAddress()
                     : Controller::getValidCursorPosition(*translator, state.getSelectionEnd().getAddress(), toEnd)));
        }
        recorder->actions.clear();
    }

    State const& cursorOf(CE::ClientID const& id) const
    {
        return *holder.getCollaboratorSelectionUpdater(id).lock()->getSelectionPosition();
    }

    // Where each end stands for the host: paragraph, run and offset.
    std::string native(State const& state) const
    {
        std::ostringstream out;
        out << DC::ElementPathUtils::convertNodeAddress(*adapter, state.getSelectionBegin().getAddress()) << " - "
            << DC::ElementPathUtils::convertNodeAddress(*adapter, state.getSelectionEnd().getAddress());
        return out.str();
    }

    // Where placing the cursor again would put each end.
    std::string placedAgain(State const& state) const
    {
        bool const toEnd = state.getSelectionMode() != DC::SelectionMode::Cursor;
        State placed(state);
        placed.getSelectionBegin().setPosition(CE::NodeAddressWithTransformationData(
            Controller::getValidCursorPosition(*translator, state.getSelectionBegin().getAddress(), toEnd)));
        placed.getSelectionEnd().setPosition(CE::NodeAddressWithTransformationData(
            Controller::getValidCursorPosition(*translator, state.getSelectionEnd().getAddress(), toEnd)));
        return describe(placed);
    }

    VornTest::TranslatorEnvironment environment;
    std::shared_ptr<DC::TextDocumentAdapter> adapter;
    std::unique_ptr<Controller::ActionTranslator> translator;
    Controller::SelectionStatesHolder holder;
    DCTest::Replica peer;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    DC::DocumentPositionTransformer transformer;
    std::vector<CE::ClientID> cursors;
    std::map<std::string, State> followed;
    std::vector<CE::ClientID> told;
};

struct Counts
{
    unsigned long placed = 0;
    unsigned long kept = 0;
    unsigned long shifted = 0;
};

// Every seed a session of cursors in a fresh document, then random remote
// edits; after each, the checks of the file's head.
Counts followRandomEdits(unsigned seeds, int cursors, int steps, bool listItems,
                         std::vector<DCTest::Make> const& makes)
{
    Counts counts;
    for (unsigned seed = 1, last = DCTest::randomSeedCount(seeds); seed <= last; ++seed)
    {
        Random random(seed);
        auto const start = startingDocument(listItems);
        Session session(start);
        for (int i = 0; i < cursors; ++i)
            session.addCursor(CE::ClientID("peer " + std::to_string(i)), random);
        CE::ClientID const typist(std::string("typist"));
        for (int step = 0; step < steps; ++step)
        {
            // An edit the document does not offer just now is passed over.
            std::unique_ptr<CE::Operation> operation;
            std::unique_ptr<CE::Operation> changed;
            try
            {
                operation = makes[DCTest::pick(random, makes.size())](session.peer, random);
                session.peer.executor->execute(*operation, changed);
            }
            catch (std::exception const&)
            {
                continue;
            }
            std::map<std::string, std::pair<std::string, std::string>> before;
            for (auto const& id : session.cursors)
            {
                State const& cursor = session.cursorOf(id);
                before[id.get()] = {describe(cursor), session.native(cursor)};
            }
            session.told.clear();
            session.environment.client().applyCollaboratorOperation(typist, (changed ? *changed : *operation).cloneUnique());
            session.follow();
            std::string const where = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + " after " +
                                      [&] {
                                          std::ostringstream out;
                                          out << *operation;
                                          return out.str();
                                      }();
            for (auto const& id : session.cursors)
            {
                State const& cursor = session.cursorOf(id);
                EXPECT_EQ(describe(cursor), session.placedAgain(cursor)) << id.get() << ", " << where;
                EXPECT_EQ(describe(cursor), describe(session.followed.at(id.get()))) << id.get() << ", " << where;
                bool const wasTold = std::find(session.told.begin(), session.told.end(), id) != session.told.end();
                if (wasTold)
                {
                    ++counts.placed;
                    continue;
                }
                EXPECT_EQ(session.native(cursor), before[id.get()].second) << id.get() << " moved untold, " << where;
                ++(describe(cursor) == before[id.get()].first ? counts.kept : counts.shifted);
            }
            if (::testing::Test::HasFailure())
                return counts;
        }
    }
    return counts;
}

TEST(TouchedCursorsTest, CursorsStayWherePlacingEveryCursorAgainPutsThem)
{
    Counts const counts = followRandomEdits(30, 12, 40, false, edits());
    // Every kind occurs, so no part of the check is empty.
    EXPECT_GT(counts.kept, 0u);
    EXPECT_GT(counts.shifted, 0u);
    EXPECT_GT(counts.placed, 0u);
}

TEST(TouchedCursorsTest, CursorsShiftedByTypingStayWherePlacingThemAgainPutsThem)
{
    Counts const counts = followRandomEdits(60, 16, 50, true, shiftingEdits());
    EXPECT_GT(counts.kept, 0u);
    EXPECT_GT(counts.shifted, 0u);
    EXPECT_GT(counts.placed, 0u);
}
} // namespace
