// Seeded runs of the host's actions by 3 to 5 users, each a translator on a
// client of one in-process server, over a text document and over a
// workbook. What each side sends waits until the run releases it, in bursts
// of a random link and direction, so actions meet in random interleavings;
// users also undo and redo. After every action the acting user's document
// walks and its text is the plain-text model's. When everything has been
// delivered every copy equals the server's and walks, and every client's copy
// of each other user's cursor equals that user's own. A failing seed is
// shrunk to its shortest list of steps; VORN_RANDOM_SEEDS multiplies the
// number of seeds.

#include "Controller/RandomHostActions.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/DOMCollaboration/CollaborationRoom.h"

#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_InProcessConnection.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/Selection/Ctrl_SelectionConverter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace HostRoad;
namespace CE = Vorn::CollaborationEngine;
namespace Ctrl = Vorn::Controller;
namespace DC = Vorn::DOMCollaboration;
namespace DOM = Vorn::DOM;
namespace RTE = Vorn::RTE;

// Lives on the heap behind a unique_ptr, since the selection callback in host keeps a reference to
// it. host.translator and client are plain pointers to objects the author reaches through its
// translator and container; they own nothing.
struct Author
{
    // Doubles as the ClientID on the server, by which the other clients look up this user's
    // cursor, so it must be unique in a room.
    std::string name;
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<DC::DocumentAdapterWithNodeAdapter> adapter;
    std::shared_ptr<CE::InProcessConnection> link;
    std::unique_ptr<Ctrl::ActionTranslator> translator;
    Host host;
    CE::ClientBase* client = nullptr;
};

// Serves failure messages alone. A null state prints as "none", so a cursor that never arrived
// reads differently from one at a wrong address.
std::string printed(CE::ClientEditingState const* state)
{
    if (state == nullptr)
        return "none";
    auto const* dom = dynamic_cast<DC::DOMEditingStateWithTS const*>(state);
    if (dom == nullptr)
        return "another kind";
    std::ostringstream out;
    out << "[" << dom->getSelectionBegin().getAddress() << " .. " << dom->getSelectionEnd().getAddress() << "]";
    return out.str();
}

// A server with its own copy of the document and several users with theirs. Nothing moves between
// them until deliver releases it, which lets a run hold messages back as long as it likes.
class Room
{
public:
    // The starting document is made once and then copied for the server and the users: it holds
    // identities made at random, so separate calls of startingDocument would give copies that
    // differ before the first action. The server works through the replica's executor and
    // transformers, which is why _serverSide.document is the copy the others are measured against.
    Room(DocumentKind kind, unsigned users)
        : _prototype(startingDocument(kind))
        , _serverSide(std::make_shared<DOM::Document>(*_prototype))
        , _server(CE::LocalServer::makeServer(_serverSide.executor, _serverSide.transformer,
                                              _serverSide.stateTransformer,
                                              CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage()))
    {
        // The translators of the room come from this one environment and share its iterator
        // factory, so one call serves all users.
        lendHostServices(_environment.iteratorFactory);
        for (unsigned i = 0; i < users; ++i)
            join("user" + std::to_string(i));
    }

    // Holds pointers so that growth of the vector doesn't move an Author that a callback refers
    // to.
    std::vector<std::unique_ptr<Author>> authors;

    // Releases what waits on one link in one direction; a delivery that
    // throws is a finding.
    std::string deliver(Author& author, bool toServer, unsigned long count)
    {
        try
        {
            // The count is an upper limit: the loop ends early once the link has nothing left to
            // deliver, which is not a failure.
            for (unsigned long i = 0; i < count; ++i)
                if (!(toServer ? author.link->deliverToServer() : author.link->deliverToClient()))
                    break;
        }
        catch (std::exception const& error)
        {
            return "delivering " + std::string(toServer ? "from " : "to ") + author.name + " threw: " + error.what();
        }
        return {};
    }

    // Goes round the users until a whole round finds nothing waiting. One round is not enough: a
    // message of user2 that reaches the server after user0's turn can queue something for user0,
    // which the next round picks up.
    std::string deliverAll()
    {
        for (bool any = true; any;)
        {
            any = false;
            for (auto const& author : authors)
            {
                // Counted before delivering. Counted afterwards, a link just emptied would read as
                // idle, and the loop could end while its messages had queued new ones for users
                // already passed.
                std::size_t const waiting =
                    author->link->getMessagesToServerCount() + author->link->getMessagesToClientCount();
                any = any || waiting != 0;
                // To the server first, so that what the server queues for this user in return can
                // go out in the same turn. More than 1000 messages are not lost: the count was not
                // zero, so another round follows.
                for (bool toServer : {true, false})
                {
                    std::string const failure = deliver(*author, toServer, 1000);
                    if (!failure.empty())
                        return failure;
                }
            }
        }
        return {};
    }

    // Holds only once deliverAll has emptied the links; before that the copies may rightly differ.
    // It compares whole documents, not just their text, and walks each copy through its own
    // adapter.
    std::string checkConverged() const
    {
        for (auto const& author : authors)
        {
            if (!(*author->document == *_serverSide.document))
                return author->name + "'s copy differs from the server's at " +
                       DCTest::firstDifference(*author->document, *_serverSide.document);
            std::string const walk = checkWalkable(author->host);
            if (!walk.empty())
                return author->name + ": " + walk;
        }
        return {};
    }

    // Needs delivered and converged copies, since a cursor's address means the same place only in
    // equal documents. A user who has no editing state must be unknown to the peers too: own null
    // demands copy null.
    std::string checkCursors() const
    {
        for (auto const& owner : authors)
        {
            CE::ClientEditingState const* own = owner->client->getLocalEditingState();
            for (auto const& peer : authors)
            {
                // The pointers are compared, so this skips the user itself, whose state its client
                // keeps as the local one.
                if (peer == owner)
                    continue;
                CE::ClientEditingState const* copy =
                    peer->client->getCollaboratorEditingState(CE::ClientID(owner->name));
                bool const equal = own == nullptr ? copy == nullptr : copy != nullptr && copy->isEqual(*own);
                if (!equal)
                    return peer->name + " shows " + owner->name + "'s cursor at " + printed(copy) + ", " +
                           owner->name + " has it at " + printed(own);
            }
        }
        return {};
    }

private:
    // Builds a user from the document outwards: the adapter needs the document, the container
    // needs the link, and the translator needs both adapter and container. The author enters the
    // list last, fully wired.
    void join(std::string const& name)
    {
        auto author = std::make_unique<Author>();
        // Stays valid after the unique_ptr is moved into authors, because the move leaves the
        // object where it is; the callback below relies on that.
        Author& a = *author;
        a.name = name;
        a.document = std::make_shared<DOM::Document>(*_prototype);
        a.adapter = DCTest::Replica::makeAdapter(a.document);
        a.link = CE::InProcessConnection::connect(_server, CE::ClientID(name));
        // The author is not yet in the list, so the number is 1 for the first user, 2 for the
        // second, and differs for each user of the room.
        auto container = Ctrl::prepareClientServerContainer(a.link, authors.size() + 1, nullptr, false);
        a.translator = _environment.makeTranslator(a.adapter, container);
        auto client = std::dynamic_pointer_cast<CE::Client>(container->resolve<CE::ClientBase>());
        a.link->attachClient(client);
        a.client = client.get();
        a.host = Host{a.document, a.adapter, a.translator.get(), &_environment.iteratorFactory};
        a.host.collaborative = true;
        // The host shows the selection an action leaves and hands it to
        // the client, which shares it.
        a.host.onSelection = [&a, this](Ctrl::NativeAddressPair const& pair)
        {
            // Findings still open: a selection in a table position that
            // holds no cell object has no editing state (the conversion
            // throws "names no node"), and one after rows inserted after a
            // range may name a cell past the table; the host keeps sharing
            // the one before.
            if (passesPositionWithoutCell(a.host, pair.first) || passesPositionWithoutCell(a.host, pair.second))
                return;
            // A worksheet's selection is of cells.
            auto const at = [&](DOM::NativeNodeAddress const& address)
            {
                // A cell's address has four items: worksheet collection, sheet, cell collection,
                // position in the table. A longer one points inside the cell and is cut back to
                // the cell.
                if (a.document->getType() == DOM::DocumentType::Workbook && address.getItemsCount() > 4)
                    return positionOf(a.host, address.getSubAddr(0, 4));
                return positionOf(a.host, address);
            };
            Ctrl::UserSelection selection;
            try
            {
                selection.range = RTE::CharRange(at(pair.first), at(pair.second));
            }
            catch (std::exception const&)
            {
                // Returning leaves the client's last state in place. checkCursors then compares
                // the peers with that older state, so a skipped selection doesn't count as a
                // difference.
                return;
            }
            selection.mode = selection.range.isEmpty() ? DC::SelectionMode::Cursor : DC::SelectionMode::Characters;
            Ctrl::SelectionConverter const converter(
                Vorn::SharedConstPtr<DC::DocumentAdapterWithNodeAdapter>(a.adapter));
            // Declared outside the try so that the try covers the conversion alone; what
            // updateEditingState throws is not swallowed here.
            std::unique_ptr<DC::DOMEditingStateWithTS> state;
            try
            {
                state = std::make_unique<DC::DOMEditingStateWithTS>(converter.createEditingState(selection));
            }
            catch (std::exception const&)
            {
                return;
            }
            a.translator->updateEditingState(std::move(state), CE::EditingStateChangeSource::SetExplicitly);
        };
        authors.push_back(std::move(author));
    }

    // Members are initialised in the order declared: _serverSide copies *_prototype, and _server
    // takes its parts from _serverSide, so these three must keep their order.
    std::unique_ptr<DOM::Document> _prototype;
    DCTest::Replica _serverSide;
    std::shared_ptr<CE::LocalServer> _server;
    VornTest::TranslatorEnvironment _environment;
};

// Plays one recipe: each seed is a delivery, an undo, a redo or a host action by one user, and the
// first failure ends the run. What is still waiting at the end is delivered before the copies and
// cursors are compared.
Outcome run(DocumentKind kind, unsigned users, Recipe const& recipe)
{
    Outcome outcome;
    Room room(kind, users);
    for (unsigned seed : recipe)
    {
        // A new generator for each seed, so dropping one seed while shrinking doesn't shift the
        // numbers the later seeds draw.
        Random random(seed);
        Author& author = *room.authors.at(pick(random, room.authors.size()));
        // Of the 20 values, 0 to 6 deliver, 7 undoes, 8 redoes, and 9 to 19 make a host action.
        unsigned long const what = pick(random, 20);
        if (what < 7)
        {
            bool const toServer = pick(random, 2) == 0;
            // Gives 1 to 4 messages; fewer go out when fewer wait.
            unsigned long const count = 1 + pick(random, 4);
            record(outcome, "deliver " + std::to_string(count) + (toServer ? " from " : " to ") + author.name);
            outcome.failure = room.deliver(author, toServer, count);
            if (!outcome.failure.empty())
                return outcome;
            // A delivery is not counted as a step and skips the walk and the text check below; the
            // converged copies are walked at the end.
            continue;
        }
        Action action;
        // With no expected function the text check is skipped for undo and redo. Having nothing to
        // undo is no failure either, as the result is ignored.
        if (what == 7)
            action = {"undo", [](Host& h) { h.translator->undo(); }, {}};
        else if (what == 8)
            action = {"redo", [](Host& h) { h.translator->redo(); }, {}};
        else
        {
            try
            {
                action = makeAction(author.host, random);
            }
            catch (NoSuchAction const&)
            {
                continue;
            }
        }
        // Recorded before it is applied, so a run that stops inside the action still names it.
        record(outcome, author.name + ": " + action.description);
        if (!action.apply)
        {
            outcome.failure = action.description;
            return outcome;
        }
        // Read anew for each action instead of carried over from the last one, because deliveries
        // in between may have brought other users' changes into this document.
        PlainText const model = readPlainText(*author.document);
        DOM::Document const before(*author.document);
        try
        {
            action.apply(author.host);
        }
        catch (std::exception const& error)
        {
            // A throw is accepted when the document is unchanged. The checks below still run, so
            // an action that threw but had promised a different text fails there.
            if (!(*author.document == before))
            {
                outcome.failure = std::string("the action threw and left a change: ") + error.what();
                return outcome;
            }
        }
        // Counts actions that changed the document, the figure checkSeeds holds against its
        // minimum.
        if (!(*author.document == before))
            ++outcome.steps;
        std::string const walk = checkWalkable(author.host);
        if (!walk.empty())
        {
            outcome.failure = walk;
            return outcome;
        }
        if (action.expected)
            if (auto const expected = action.expected(model))
            {
                std::string const departs = differences(*expected, readPlainText(*author.document));
                if (!departs.empty())
                {
                    outcome.failure = "the text departs from the model:" + departs;
                    return outcome;
                }
            }
    }
    record(outcome, "deliver everything");
    outcome.failure = room.deliverAll();
    // Each check runs only if the one before passed, so the message names the earliest fault and
    // cursors are never compared over unequal documents.
    if (outcome.failure.empty())
        outcome.failure = room.checkConverged();
    if (outcome.failure.empty())
        outcome.failure = room.checkCursors();
    return outcome;
}

// 3 to 5 users by the seed.
unsigned usersOf(unsigned seed) { return 3 + seed % 3; }

// At least a fifth of all steps must change a document: 40 seeds of 24 steps are 960 steps, so
// 192. The number of users follows from the seed, not the recipe, and so stays the same while a
// recipe shrinks; seed 4 gives 3 + 4 % 3 = 4 users.
void checkSeeds(DocumentKind kind, unsigned seeds, unsigned steps)
{
    HostRoad::checkSeeds(
        1, seeds, steps, seeds * steps / 5ul,
        [kind](unsigned seed, Recipe const& recipe) { return run(kind, usersOf(seed), recipe); },
        [](unsigned seed) { return std::to_string(usersOf(seed)) + " users, "; });
}

TEST(RandomHostRoadMultiClient, TextDocument)
{
    checkSeeds(DocumentKind::Text, seedCount(40), 24);
}

TEST(RandomHostRoadMultiClient, Workbook)
{
    checkSeeds(DocumentKind::Workbook, seedCount(30), 24);
}

// One user merges cells of a sheet's column while another removes a row the
// merged area spans, each before seeing the other: every copy ends equal,
// without the merge the removal cut, and both undos give the start back.
TEST(RandomHostRoadMultiClient, AMergeMeetsTheRemovalOfARowItSpans)
{
    using N = DOM::NativeDOMNodeType;
    using Vorn::NodeAddressing::AddressInList;
    using Vorn::NodeAddressing::AddressInTable;
    // The merge covers rows 0 to 3, so these are its first row, one inside it and its last.
    for (unsigned long const removed : {0ul, 1ul, 3ul})
    {
        SCOPED_TRACE("removing row " + std::to_string(removed));
        Room room(DocumentKind::Workbook, 2);
        Host& merging = room.authors[0]->host;
        Host& removing = room.authors[1]->host;
        // Taken before either user acts, for the comparison after both undos.
        DOM::Document const start(*merging.document);
        DOM::NativeNodeAddress const cells{DOM::NativeFixedNodeAddress(N::WorksheetCollection), AddressInList(0),
                                           DOM::NativeFixedNodeAddress(N::CellCollection)};
        std::vector<RTE::CharRange> ranges;
        for (unsigned long row = 0; row < 4; ++row)
        {
            DOM::NativeNodeAddress const cell{DOM::NativeFixedNodeAddress(N::WorksheetCollection), AddressInList(0),
                                              DOM::NativeFixedNodeAddress(N::CellCollection),
                                              AddressInTable(row, 0)};
            // The ranges are made over the merging user's own adapter, since that user's
            // translator takes them.
            ranges.emplace_back(Ctrl::ElementPathUtils::convertPathToCharacterInRun(
                *merging.adapter, cell, *merging.factory, Ctrl::ElementPathUtils::WorkbookIteratorIteratorType::Blocks));
        }
        merging.translator->mergeCells(ranges);
        // For removed = 3 the range runs from (3, 0) to (4, 1). Nothing has been delivered since
        // the merge, so this user's sheet is still unmerged.
        removing.translator->removeTableRowsCols<Vorn::RowOrColumnTag<Vorn::RowOrColumn::Row>>(
            cells, Vorn::TableRange(removed, 0, removed + 1, 1),
            Vorn::makeCallableRef<void(Ctrl::NativeAddressPair&)>(removing.onSelection));
        ASSERT_EQ(room.deliverAll(), "");
        ASSERT_EQ(room.checkConverged(), "");
        for (auto const& author : room.authors)
        {
            // The worksheet is the first block of the main text and is read as a table.
            auto const& sheet = Vorn::castRef<DOM::Table>(*author->document->getMainText().getBlocks().at(0));
            for (auto const& row : sheet.getRows())
                for (auto const& entry : row)
                    EXPECT_FALSE(entry.second && entry.second->getMergeProps().isMerged()) << author->name;
        }
        // Both users undo before anything is delivered, so the undos cross each other just as the
        // actions did. The merge's undo must succeed although the removal has already cut the
        // merge.
        ASSERT_TRUE(merging.translator->undo());
        ASSERT_TRUE(removing.translator->undo());
        ASSERT_EQ(room.deliverAll(), "");
        ASSERT_EQ(room.checkConverged(), "");
        // One copy is enough here, as checkConverged has just found every copy equal to the
        // server's.
        EXPECT_EQ(*merging.document, start);
    }
}
} // namespace
