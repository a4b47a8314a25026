// Several authors, each a translator with its selection holder over a client
// of one in-process server, the host setting every selection an action
// leaves. Once every message has been delivered and every copy is equal,
// each author's copy of another's cursor is that author's own selection.

#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_InProcessConnection.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "Controller/BodyPositions.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_UtilsSelection.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/Selection/Ctrl_SelectionStatesHolder.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "Support/DocumentBuilders.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/DOMCollaboration/CollaborationRoom.h"
#include "platform/DOMCollaboration/RandomEdits.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::Controller;
namespace CE = Vorn::CollaborationEngine;
namespace DC = Vorn::DOMCollaboration;
namespace DOM = Vorn::DOM;
namespace RTE = Vorn::RTE;
using Vorn::NodeAddressing::AddressInList;
using Vorn::TableRange;
using State = DC::DOMEditingStateWithTS;
using DCTest::Random;

// "alpha", "beta", a 2x2 table, "end".
std::shared_ptr<DOM::Document> startingDocument()
{
    using namespace VornTest::Documents;
    // The table's id is fixed because each author and the server build their own copy by calling
    // this function, and those copies have to start out equal. The table ends up as block 2 of the
    // body.
    auto grid = std::make_unique<DOM::Table>(2, 2, Vorn::UUID::fromString("6f1c2a4e-0000-4000-8000-00000000ce11").value());
    grid->setCell(0, 0, cellOf(blocks(paragraphOf(runs(text("a1"))))));
    grid->setCell(0, 1, cellOf(blocks(paragraphOf(runs(text("b1"))))));
    grid->setCell(1, 0, cellOf(blocks(paragraphOf(runs(text("c1"))))));
    grid->setCell(1, 1, cellOf(blocks(paragraphOf(runs(text("d1"))))));
    return documentOf(DOM::DocumentType::Text,
                      blocks(paragraphOf(runs(text("alpha"))), paragraphOf(runs(text("beta"))), std::move(grid),
                             paragraphOf(runs(text("end")))));
}

// Thrown while choosing an action the document does not offer just now.
struct NoSuchAction : std::runtime_error
{
    // Derives from std::runtime_error, so a handler for it has to come before one for
    // std::exception, as in run.
    NoSuchAction()
        : std::runtime_error("no such action")
    {
    }
};

// Turns an empty choice into a skipped action, so callers can pass a size straight in without
// checking for zero first.
unsigned long pick(Random& random, unsigned long count)
{
    if (count == 0)
        throw NoSuchAction();
    return DCTest::pick(random, count);
}

std::string describe(State const& state)
{
    std::ostringstream out;
    out << "mode " << int(state.getSelectionMode()) << " " << state.getSelectionBegin().getAddress() << " - "
        << state.getSelectionEnd().getAddress();
    return out.str();
}

// Members are destroyed in reverse order: the holder, which is built on the translator, goes
// before it, and the adapter and document go last. Keep the declaration order when adding members.
struct Author
{
    CE::ClientID id;
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<DC::TextDocumentAdapter> adapter;
    std::shared_ptr<CE::InProcessConnection> link;
    std::unique_ptr<ActionTranslator> translator;
    std::unique_ptr<SelectionStatesHolder> holder;

    DOM::BlockVector const& body() const { return document->getMainText().getBlocks(); }

    // What the host does with the selection an action leaves, or with a click.
    void select(State const& state) { holder->updateLocalEditingState(state, MainTextScope(), true); }
    // A new row's or column's cells have no cell objects yet, and no
    // operation address names a place in them; such a selection stays unset.
    void select(NativeAddressPair const& pair)
    {
        // Only the conversion sits inside the try block. An InvalidAddressError raised while the
        // holder takes in the selection would therefore still surface.
        boost::optional<State> state;
        try
        {
            state = createEditingStateFromNodeAddressPair(*adapter, pair);
        }
        catch (DC::InvalidAddressError const&)
        {
            // The holder is not called at all here, so whatever selection it already has remains
            // in force.
            return;
        }
        select(*state);
    }
    void click(RTE::CharIterator const& at) { select(createEditingStateFromCharIterator(*adapter, at)); }

    // Relies on join having created the local updater, since the locked pointer is not checked.
    // The reference is into that updater, so it must not be kept beyond the holder's life.
    boost::optional<State> const& ownSelection() const
    {
        return holder->getLocalSelectionUpdater(MainTextScope()).lock()->getSelectionPosition();
    }
    // Returns a copy, and none both when no updater exists for that owner and when the updater has
    // no position. A peer may not have heard of the owner yet, so unlike ownSelection this checks
    // the lock.
    boost::optional<State> copyOf(Author const& owner) const
    {
        auto const updater = holder->getCollaboratorSelectionUpdater(owner.id).lock();
        if (!updater)
            return boost::none;
        return updater->getSelectionPosition();
    }
};

class PeerCursors : public testing::Test
{
protected:
    // Builds an author from the document outwards: the container needs the link, the translator
    // needs the container, and the link gets its client only once the container can resolve it.
    // The returned reference survives later joins because the vector holds pointers, but not
    // authors.clear().
    Author& join(std::string const& name)
    {
        auto author = std::make_unique<Author>();
        author->id = CE::ClientID(name);
        author->document = startingDocument();
        author->adapter = std::make_shared<DC::TextDocumentAdapter>(author->document);
        author->link = CE::InProcessConnection::connect(server, author->id);
        // The author is added to the list only at the end, so the first one passes 1 here, the
        // second 2, and so on.
        auto container = prepareClientServerContainer(author->link, authors.size() + 1, nullptr, false);
        author->translator = environment.makeTranslator(author->adapter, container);
        author->link->attachClient(std::dynamic_pointer_cast<CE::Client>(container->resolve<CE::ClientBase>()));
        author->holder = std::make_unique<SelectionStatesHolder>(*author->translator);
        author->holder->createLocalSelectionUpdater(MainTextScope());
        authors.push_back(std::move(author));
        return *authors.back();
    }

    // Keeps the function in a fixture member so that it outlives this call. Each call overwrites
    // the previous function, so use the result for one action before asking for another.
    auto selecting(Author& author)
    {
        callback = [&author](NativeAddressPair& pair) { author.select(pair); };
        return Vorn::makeCallableRef<void(NativeAddressPair&)>(callback);
    }

    void deliverAll() { DCTest::deliverEverythingAmong(authors); }

    // Every copy equals the server's, and every copy of a cursor its owner's selection.
    void expectConverged()
    {
        // Documents are compared first, because comparing cursor addresses means little if the
        // texts differ. A mismatch returns from this function only; callers that need to stop must
        // check for failures themselves.
        for (auto const& author : authors)
            ASSERT_TRUE(*author->document == *serverSide.document)
                << author->id.get() << ": " << DCTest::firstDifference(*author->document, *serverSide.document);
        for (auto const& owner : authors)
        {
            auto const& own = owner->ownSelection();
            // An owner without a selection is skipped, and nothing is then required of the copies
            // its peers hold.
            if (!own)
                continue;
            for (auto const& peer : authors)
            {
                if (peer == owner)
                    continue;
                auto const copy = peer->copyOf(*owner);
                ASSERT_TRUE(copy) << peer->id.get() << " has no cursor of " << owner->id.get();
                // Does not stop at the first mismatch, so one run lists each peer whose copy is
                // off.
                EXPECT_TRUE(copy->isEqual(*own)) << peer->id.get() << "'s copy of " << owner->id.get() << "'s cursor is "
                                                 << describe(*copy) << ", its own selection " << describe(*own);
            }
        }
    }

    // The server's initialiser below reads this replica's executor and transformers, so the
    // replica has to be declared first. The authors come after both and are destroyed before them.
    DCTest::Replica serverSide{startingDocument()};
    std::shared_ptr<CE::LocalServer> server =
        CE::LocalServer::makeServer(serverSide.executor, serverSide.transformer, serverSide.stateTransformer,
                                    CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
    VornTest::TranslatorEnvironment environment;
    std::vector<std::unique_ptr<Author>> authors;
    std::function<void(NativeAddressPair&)> callback;
};

// A caret in the first cell of the table: one
// author types before the table, undoes and redoes it, while the other's
// copy of its cursor follows.
TEST_F(PeerCursors, UndoAndRedoOfTypingBeforeATableLeaveTheCopyOfACaretInItsCellWhereItsOwnerHasIt)
{
    Author& first = join("first");
    join("second");
    first.click(VornTest::bodyPosition(first.body(), 0, 0, 2));
    // The range is a single position, so nothing is replaced and "abcdef" goes in between "al" and
    // "pha".
    first.translator->replaceText(RTE::CharRange(VornTest::bodyPosition(first.body(), 0, 0, 2)), "abcdef",
                                  selecting(first));
    // Clicks after typing, because the callback has just put the selection back in the paragraph.
    // From here on the caret in block 2 sits behind the text that undo and redo take out and put
    // back.
    first.click(VornTest::bodyCellPosition(first.body(), 2, 0, 0));
    deliverAll();
    {
        SCOPED_TRACE("typed");
        expectConverged();
    }
    // Undo is given no host callback, so the owner's caret and the peer's copy both have to follow
    // the change without being set again.
    ASSERT_TRUE(first.translator->undo());
    deliverAll();
    {
        SCOPED_TRACE("undone");
        expectConverged();
    }
    ASSERT_TRUE(first.translator->redo());
    deliverAll();
    SCOPED_TRACE("redone");
    expectConverged();
}

// The top-level paragraphs of the body, as block indices.
std::vector<unsigned long> paragraphsOf(DOM::BlockVector const& body)
{
    // Tables are left out but still counted, so the starting document gives 0, 1 and 3.
    std::vector<unsigned long> found;
    for (unsigned long i = 0; i < body.size(); ++i)
        if (dynamic_cast<DOM::Paragraph const*>(body[i].get()))
            found.push_back(i);
    return found;
}

// Two places before bytes of one run of a top-level paragraph, in order.
std::pair<RTE::CharIterator, RTE::CharIterator> placesIn(Author const& author, Random& random)
{
    // With no top-level paragraph left, pick throws and the action is skipped.
    auto const paragraphs = paragraphsOf(author.body());
    unsigned long const block = paragraphs.at(pick(random, paragraphs.size()));
    auto const& runs = dynamic_cast<DOM::Paragraph const&>(*author.body()[block]).getRuns();
    // A paragraph without runs has no byte to point at, so both places are the paragraph's own
    // position and the range is empty.
    if (runs.empty())
        return {VornTest::bodyPosition(author.body(), block), VornTest::bodyPosition(author.body(), block)};
    unsigned long const run = pick(random, runs.size());
    auto const* text = dynamic_cast<DOM::TextRun const*>(runs[run].get());
    unsigned long const length = text ? text->getText().size() : 0;
    // A run that is empty or not text has length 0 and gets offset 0. A run of length 5 gives
    // offsets 0 to 4, so the place after its last byte is not chosen here.
    unsigned long a = pick(random, length == 0 ? 1 : length);
    unsigned long b = pick(random, length == 0 ? 1 : length);
    // Keeps the pair in order for use as a range. The two offsets may be equal, in which case
    // replacing the range is a plain insertion.
    if (b < a)
        std::swap(a, b);
    return {VornTest::bodyPosition(author.body(), block, run, a), VornTest::bodyPosition(author.body(), block, run, b)};
}

RTE::CharIterator placeIn(Author const& author, Random& random)
{
    return placesIn(author, random).first;
}

// Looks the table up afresh because edits can shift it. Returns -1 if there is none, so check
// before using the result as an index.
long tableOf(Author const& author)
{
    for (unsigned long i = 0; i < author.body().size(); ++i)
        if (dynamic_cast<DOM::Table const*>(author.body()[i].get()))
            return static_cast<long>(i);
    return -1;
}

class RandomPeerCursors : public PeerCursors
{
protected:
    // Set before an action starts, so that an exception in run can be reported with the kind of
    // action that raised it.
    unsigned long lastAction = 0;
    // What the run did, for a failure.
    std::string log;
    // A click into a cell that has a cell object.
    static void clickCell(Author& author, Random& random)
    {
        long const table = tableOf(author);
        if (table < 0)
            throw NoSuchAction();
        auto const& grid = dynamic_cast<DOM::Table const&>(*author.body()[table]);
        unsigned long const row = pick(random, grid.getLiveRowsCount().get());
        unsigned long const column = pick(random, grid.getLiveColsCount().get());
        // Cells of a newly added row or column may have no object yet, and a click there is
        // skipped.
        if (grid.getCell(row, column) == nullptr)
            throw NoSuchAction();
        author.click(VornTest::bodyCellPosition(author.body(), table, row, column));
    }

    // Performs one random action on the author's own copy. Of nine equally likely numbers, two
    // type at a place, two undo and one redoes, so undo comes up twice as often as redo.
    // NoSuchAction leaves through here when the choice cannot be carried out.
    void act(Author& author, Random& random)
    {
        lastAction = pick(random, 9);
        // Logged before the attempt, so the log also holds actions that were then skipped.
        log += author.id.get() + ":" + std::to_string(lastAction) + " ";
        switch (lastAction)
        {
        case 0:
        case 1:
        {
            RTE::CharIterator const at = placeIn(author, random);
            author.click(at);
            author.translator->replaceText(RTE::CharRange(at), DCTest::word(random), selecting(author));
            break;
        }
        case 2:
        {
            auto const places = placesIn(author, random);
            author.translator->replaceText(RTE::CharRange(places.first, places.second), DCTest::word(random),
                                           selecting(author));
            break;
        }
        case 3:
        {
            auto const places = placesIn(author, random);
            DOM::RunProps props;
            props.setBold(Vorn::BoolOpt(pick(random, 2) == 0));
            // Formatting gets no selection callback, so the existing selection has to stay right
            // through the operation alone.
            author.translator->updateRunProps(
                {RTE::CharRange(places.first, places.second)},
                RunPropsUpdate{std::make_shared<DOM::RunProps const>(props), PropertyUpdateType::Override});
            break;
        }
        case 4:
        {
            long const table = tableOf(author);
            if (table < 0)
                throw NoSuchAction();
            auto const& grid = dynamic_cast<DOM::Table const&>(*author.body()[table]);
            unsigned long const rows = grid.getLiveRowsCount().get();
            unsigned long const columns = grid.getLiveColsCount().get();
            unsigned long const row = pick(random, rows);
            unsigned long const column = pick(random, columns);
            // The click is optional: with no cell object the table edit still goes ahead, from
            // whatever selection the author had.
            if (grid.getCell(row, column) != nullptr)
                author.click(VornTest::bodyCellPosition(author.body(), table, row, column));
            DOM::NativeNodeAddress cells{DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::BlockCollection),
                                AddressInList(table), DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection)};
            // The upper bounds are exclusive, so the range covers one cell: row 1, column 0 gives
            // (1, 0, 2, 1).
            TableRange const range(row, column, row + 1, column + 1);
            switch (pick(random, 4))
            {
            case 0:
                author.translator->insertTableRows(std::move(cells), range, 1, pick(random, 2) == 0, selecting(author),
                                                   boost::none);
                break;
            case 1:
                author.translator->insertTableCols(std::move(cells), range, 1, pick(random, 2) == 0, selecting(author),
                                                   boost::none);
                break;
            case 2:
                // The last row in this author's copy is never removed. The click above has already
                // happened by then, so a skipped removal can still have moved the selection.
                if (rows < 2)
                    throw NoSuchAction();
                author.translator->removeTableRowsCols<Vorn::RowOrColumnTag<Vorn::RowOrColumn::Row>>(
                    cells, range, selecting(author));
                break;
            default:
                if (columns < 2)
                    throw NoSuchAction();
                author.translator->removeTableRowsCols<Vorn::RowOrColumnTag<Vorn::RowOrColumn::Column>>(
                    cells, range, selecting(author));
                break;
            }
            break;
        }
        case 5: clickCell(author, random); break;
        case 6:
        // The result is ignored, since at this point there may be nothing to undo.
        case 7: author.translator->undo(); break;
        default: author.translator->redo(); break;
        }
    }

    // Some of the waiting messages, in a random order of links and sides.
    void deliverSome(Random& random)
    {
        // Makes 0 to 5 attempts, each with a random author and direction. An attempt on an empty
        // queue delivers nothing and leaves no trace in the log, so fewer messages than attempts
        // may move.
        for (unsigned long i = 0, n = pick(random, 6); i < n; ++i)
        {
            Author& author = *authors[pick(random, authors.size())];
            if (pick(random, 2) == 0)
                log += author.link->deliverToServer() ? author.id.get() + ">s " : "";
            else
                log += author.link->deliverToClient() ? "s>" + author.id.get() + " " : "";
        }
    }

    // Random actions of 3 to 5 authors, the messages held back and let go in
    // small random bursts, then all of them delivered.
    void run(unsigned seed)
    {
        // All choices of the run draw on this one generator, so adding, dropping or reordering a
        // pick changes what every later step of a seed does.
        Random random(seed);
        unsigned long const count = 3 + pick(random, 3);
        for (unsigned long i = 0; i < count; ++i)
            join("author" + std::to_string(i));
        // Gives each author a selection before the first action, so there are cursors to compare
        // from the start.
        for (auto const& author : authors)
            author->click(placeIn(*author, random));
        for (int step = 0; step < 30; ++step)
        {
            // A skipped action still uses up its step and is followed by deliveries. Any other
            // exception is thrown again with the step and action number, which the original
            // message lacks.
            try
            {
                act(*authors[pick(random, authors.size())], random);
            }
            catch (NoSuchAction const&)
            {
            }
            catch (std::exception const& error)
            {
                throw std::runtime_error("step " + std::to_string(step) + ", action " + std::to_string(lastAction) +
                                         ": " + error.what());
            }
            deliverSome(random);
        }
        deliverAll();
    }
};

TEST_F(RandomPeerCursors, EveryCopyOfACursorIsWhereItsOwnerHasIt)
{
    for (unsigned seed = 1, last = DCTest::randomSeedCount(40); seed <= last; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The old authors are connected to the old server, so they go before it is replaced. The
        // new replica then has to be in place before the new server is made from its parts.
        authors.clear();
        log.clear();
        // A new server for each seed, with a document of its own.
        serverSide = DCTest::Replica(startingDocument());
        server = CE::LocalServer::makeServer(serverSide.executor, serverSide.transformer, serverSide.stateTransformer,
                                             CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
        run(seed);
        expectConverged();
        // A failed assertion inside expectConverged does not end this loop, so failures are
        // checked here. Stopping at the first failing seed keeps the log to that seed's actions.
        if (HasFailure())
        {
            ADD_FAILURE() << "actions (author:kind) and deliveries: " << log;
            break;
        }
    }
}
} // namespace
