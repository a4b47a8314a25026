/*
 * Makes edits on copies that have not seen each other's changes, lets them meet at the server in a
 * chosen order, and checks that every copy ends the same and, in most tests, with an exact
 * content. Undo and redo then run on the merged state, where positions have shifted since the
 * original edit. Table tests build an operation from a replica before anything is delivered and
 * hand a clone of it to the room, so both sides start from the same state. The last test needs no
 * room: it calls the transformer directly and compares printed operations.
 */
#include "platform/DOMCollaboration/RandomEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace
{
using namespace DCTest;

DocumentBuilder hello()
{
    // A builder and not a document, because each replica in a room must get a copy of its own. The
    // text has five characters, so offsets 0 to 5 are places to insert.
    return [] { return textDocument(Strings{"hello"}); };
}

void expectEveryone(Room& room, Strings const& expected)
{
    EXPECT_EQ(room.serverReplica().lines(), expected);
    for (std::size_t i = 0; i < room.peers.size(); ++i)
        EXPECT_EQ(room.replica(i).lines(), expected) << "client " << i;
    // Equal lines do not prove equal documents, since styles and tombstones do not show in them;
    // the deep comparison covers those.
    EXPECT_TRUE(room.converged());
}

TEST(Collaboration, ConcurrentTypingAtBothEndsMeetsInTheMiddle)
{
    Room room(hello(), 2);
    room.edit(0, {insertText(0, 0, 0, "x")});
    room.edit(1, {insertText(0, 0, 5, "y")});
    // Client 0's link is drained first, so "y", made for offset 5, has to land at 6 behind the "x"
    // the server already holds.
    room.deliverAll();
    expectEveryone(room, {"xhelloy"});
    // The drain also carries the server's answers back, so nothing of client 0 is left waiting.
    // Each of the two edits counts as one revision.
    EXPECT_TRUE(room.client(0).areAllChangesSavedOnServer());
    EXPECT_EQ(room.server->getServerRevision(), 2u);
}

TEST(Collaboration, TwoInsertionsAtOnePlaceStandInTheServersOrder)
{
    for (bool aFirst : {true, false})
    {
        Room room(hello(), 2);
        room.edit(0, {insertText(0, 0, 2, "1")});
        room.edit(1, {insertText(0, 0, 2, "2")});
        // Both clients insert at offset 2, so the positions alone cannot decide. The text that
        // reaches the server first ends up on the left.
        room.toServer(aFirst ? 0 : 1);
        room.toServer(aFirst ? 1 : 0);
        room.deliverAll();
        expectEveryone(room, {aFirst ? "he12llo" : "he21llo"});
    }
}

TEST(Collaboration, UndoTakesBackOnlyOnesOwnTypingAfterACollaboratorTyped)
{
    Room room(hello(), 2);
    room.edit(0, {insertText(0, 0, 5, "abc")});
    room.deliverAll();
    // The "Z" pushes "abc" from offset 5 to 6, so client 0's undo must remove it at its new place;
    // using the recorded offset would take the "o" and leave the "c".
    room.edit(1, {insertText(0, 0, 0, "Z")});
    room.deliverAll();
    expectEveryone(room, {"Zhelloabc"});

    ASSERT_TRUE(room.client(0).undo());
    room.deliverAll();
    expectEveryone(room, {"Zhello"});
    ASSERT_TRUE(room.client(0).redo());
    room.deliverAll();
    expectEveryone(room, {"Zhelloabc"});
}

TEST(Collaboration, UndoBeforeTheCollaboratorsTypingArrivesStillConverges)
{
    Room room(hello(), 3);
    room.edit(0, {insertText(0, 0, 5, "abc")});
    room.deliverAll();
    // B types inside A's text while A undoes it; neither has seen the other.
    room.edit(1, {insertText(0, 0, 7, "Z")});
    // With "Z" in first, the server holds "helloabZc" when the undo of "abc" arrives, so the
    // removal has to go around the "Z" in two pieces. Client 2's removal of "he" then shifts
    // everything by two.
    room.toServer(1);
    ASSERT_TRUE(room.client(0).undo());
    room.edit(2, {removeText(0, 0, 0, 2)});
    room.deliverAll();
    expectEveryone(room, {"lloZ"});
    // The typing inside the erased text survives it; the redo comes back at
    // the same place, behind the typing the server ordered first.
    ASSERT_TRUE(room.client(0).redo());
    room.deliverAll();
    expectEveryone(room, {"lloZabc"});
}

TEST(Collaboration, TheServersOwnUserEditsAndUndoesLikeAnyClient)
{
    Room room(hello(), 2);
    // The server's user edits the server's replica directly, with no link in between, so this
    // change is first in the history before a client's message arrives.
    room.server->execute(std::make_unique<DCTestSupport::Unit>(*room.serverReplica().adapter,
                                                               std::vector<DCTestSupport::Step>{insertText(0, 0, 0, ">")}));
    room.edit(0, {insertText(0, 0, 5, "!")});
    room.edit(1, {removeText(0, 0, 1, 3)});
    room.deliverAll();
    // Client 1 removed three characters from offset 1, the "ell", leaving "ho" between the two
    // insertions.
    expectEveryone(room, {">ho!"});
    // Each undo takes back its own author's change: the ">" goes and "ell" returns, while the "!"
    // of client 0 stays.
    ASSERT_TRUE(room.server->undo());
    ASSERT_TRUE(room.client(1).undo());
    room.deliverAll();
    expectEveryone(room, {"hello!"});
    // Entry 0 is the server's own insertion, and its origin tells it apart from changes that came
    // over a link.
    EXPECT_EQ(room.server->getHistory().find(0)->origin, CE::ActionOrigin::Local);
}

TEST(Collaboration, ParagraphSplitsAndPropertiesOfSeveralClientsConverge)
{
    Room room([] { return textDocument(Strings{"one", "two"}); }, 3);
    room.edit(0, {splitParagraphAtRun(0, 1, [] { return paragraph(); })});
    room.edit(1, {insertText(1, 0, 3, "!")});
    room.edit(2, {joinParagraphs(0)});
    room.deliverAll();
    EXPECT_TRUE(room.converged());
    // The expected lines are read from the server, so this checks that the copies agree and does
    // not fix one particular outcome for a split meeting a join.
    expectEveryone(room, room.serverReplica().lines());
}

DocumentBuilder sheets(std::string names)
{
    // The names are captured by copy because the builder runs once per replica, after this
    // function has returned. "abc" gives three one-cell tables named a, b and c, in that order.
    return [names] {
        DOM::BlockVector content;
        for (char name : names)
        {
            content.push_back(std::make_unique<DOM::Table>(1, 1));
            Vorn::castRef<DOM::Table>(*content.back()).setName(std::string(1, name));
        }
        auto workbook = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
        workbook->getMainText() = DC::Utils::makeTextWithTombstones(std::move(content));
        return workbook;
    };
}

std::string sheetNames(Replica const& replica)
{
    std::string names;
    // Removed sheets do not appear among the blocks, so the string shows the live sheets in order:
    // "abc" without its middle sheet reads "ac".
    for (auto const& block : replica.document->getMainText().getBlocks())
        names += Vorn::castRef<DOM::Table>(*block).getName();
    return names;
}

DCTestSupport::Step moveSheet(unsigned long from, int offset)
{
    // The step ignores the adapter, as the collection of sheets has a fixed address in any
    // workbook. The offset is relative to the sheet's place: from 0 by 2 turns "abc" into "bca",
    // and from 2 by -2 gives "cab".
    return [=](DC::DocumentAdapterWithNodeAdapter const&) -> std::unique_ptr<CE::Operation> {
        return std::make_unique<CE::ListMoveOperation>(opFixed(DC::OperationDOMNodeType::WorksheetCollection),
                                                       DC::toUnderlying(DC::OperationDOMNodeType::WorksheetCollection),
                                                       from, offset);
    };
}

DCTestSupport::Step removeSheet(unsigned long slot)
{
    // The sheet is marked and keeps its slot as a tombstone, which is why a concurrent move can
    // still refer to it.
    return [=](DC::DocumentAdapterWithNodeAdapter const&) -> std::unique_ptr<CE::Operation> {
        return std::make_unique<CE::ListMarkAsRemovedOperation>(
            opFixed(DC::OperationDOMNodeType::WorksheetCollection),
            DC::toUnderlying(DC::OperationDOMNodeType::WorksheetCollection), CE::ListRange(slot, 1));
    };
}

// Client 0's change reaches the server first.
TEST(Collaboration, MovesOfSheetsMeetMovesAndRemovals)
{
    struct Case
    {
        char const* what;
        DCTestSupport::Step first;
        DCTestSupport::Step second;
        char const* expected;
    };
    // All start from "abc". In the first case the server has "bca" after the first move, and
    // bringing c to the front gives "cba". In the second, a goes to the end and then, by the later
    // move, one place right of its start, "bac"; adding the two offsets up would be wrong.
    Case const cases[] = {
        {"two sheets swap ends", moveSheet(0, 2), moveSheet(2, -2), "cba"},
        {"the later move of one sheet stands", moveSheet(0, 2), moveSheet(0, 1), "bac"},
        {"the same move twice moves once", moveSheet(0, 2), moveSheet(0, 2), "bca"},
        {"a removed sheet keeps its moved place", moveSheet(1, -1), removeSheet(1), "ac"},
        {"a move of a removed sheet moves its tombstone", removeSheet(1), moveSheet(1, -1), "ac"},
    };
    for (Case const& c : cases)
    {
        Room room(sheets("abc"), 2);
        room.edit(0, {c.first});
        room.edit(1, {c.second});
        room.toServer(0);
        room.deliverAll();
        EXPECT_TRUE(room.converged()) << c.what;
        EXPECT_EQ(sheetNames(room.serverReplica()), c.expected) << c.what;
    }

    // Taking the removal back revives the sheet where the move put it.
    Room room(sheets("abc"), 2);
    room.edit(0, {moveSheet(1, -1)});
    // The removal names slot 1, where client 1 still sees b, though the server has b in front by
    // then. It must follow b and not hit a, which now stands in that slot.
    room.edit(1, {removeSheet(1)});
    room.deliverAll();
    ASSERT_TRUE(room.client(1).undo());
    room.deliverAll();
    EXPECT_TRUE(room.converged());
    EXPECT_EQ(sheetNames(room.serverReplica()), "bac");
}

// The texts of one live row of the table that ends the text; "-" for a
// position without a cell.
std::string rowTexts(Replica const& replica, unsigned long row)
{
    DOM::Table const& table = lastTable(replica);
    std::string result;
    // Rows and columns count live lines, so removed ones take no place in the result.
    for (unsigned long column = 0; column < table.getLiveColsCount().get(); ++column)
    {
        DOM::Cell const* cell = table.getCell(row, column);
        // Only the first block of a cell is read, and front() needs the cell to have at least one.
        result += cell == nullptr ? "-" : texts(cell->getTextWithTombstones().getBlocks()).front();
        result += '|';
    }
    return result;
}

// A new row's cells follow the columns a collaborator inserted or removed
// meanwhile, whichever reached the server first; undo takes the row back.
TEST(Collaboration, ARowsCellsFollowColumnsInsertedOrRemovedMeanwhile)
{
    DocumentBuilder const withTable = [] { return textDocument(blocks(paragraph(textRun("x")), table({"a", "b", "c"}))); };
    struct Case
    {
        char const* what;
        std::function<std::unique_ptr<CE::Operation>(Replica const&)> column;
        char const* expected;
    };
    // The new row holds 1, 2 and 3, and the column change is at slot 1. An inserted column leaves
    // a gap in the row, because its author knew of no such row to fill; a removed one takes the 2
    // with it.
    Case const cases[] = {
        {"a column inserted", [](Replica const& r) { return lineWith<CE::ColumnAxisTag>(r, 1, DOM::ColumnData()); },
         "1|-|2|3|"},
        {"a column removed",
         [](Replica const& r) -> std::unique_ptr<CE::Operation> {
             return std::make_unique<CE::TableColumnOperation>(tableCells(r), DC::toUnderlying(O::CellCollection),
                                                               CE::RowOrColumnMarkAsRemovedOperation(1));
         },
         "1|3|"},
    };
    for (Case const& c : cases)
        for (bool rowFirst : {true, false})
        {
            Room room(withTable, 2);
            DOM::RowData data;
            // Each cell is stored with its column index, here 0 to 2, as client 0 sees the columns
            // before the other change arrives.
            for (unsigned long i = 0; i < 3; ++i)
                data.getCells().emplace_back(i, std::make_unique<DOM::Cell>(DC::Utils::makeTextWithTombstones(
                                                    blocks(paragraph(textRun(std::to_string(i + 1)))))));
            // Both operations are built before either client edits, so neither knows of the other.
            // They are held by shared_ptr and cloned in the step because the step is copied into
            // the vector passed to edit, and a captured unique_ptr cannot be copied.
            std::shared_ptr<CE::Operation const> const row = lineWith<CE::RowAxisTag>(room.replica(0), 1, std::move(data));
            std::shared_ptr<CE::Operation const> const column = c.column(room.replica(1));
            room.edit(0, {[row](DC::DocumentAdapterWithNodeAdapter const&) { return row->cloneUnique(); }});
            room.edit(1, {[column](DC::DocumentAdapterWithNodeAdapter const&) { return column->cloneUnique(); }});
            room.toServer(rowFirst ? 0 : 1);
            room.deliverAll();
            ASSERT_TRUE(room.converged()) << c.what;
            EXPECT_EQ(rowTexts(room.serverReplica(), 1), c.expected) << c.what << (rowFirst ? ", row first" : "");

            ASSERT_TRUE(room.client(0).undo());
            room.deliverAll();
            EXPECT_TRUE(room.converged()) << c.what;
            // Taking back the row leaves the one the table was built with, whatever happened to
            // the columns.
            EXPECT_EQ(lastTable(room.serverReplica()).getLiveRowsCount().get(), 1u) << c.what;
        }
}

// Two collaborators remove one row, one of them after a third typed in it;
// both take the removal back. The revivals carry different content, and
// the one the server took first stands on every copy.
TEST(Collaboration, TwoRevivalsOfOneRowEndWithTheServersFirst)
{
    DocumentBuilder const withTable = [] { return textDocument(blocks(paragraph(textRun("x")), table({"a", "b"}))); };
    Room room(withTable, 3);
    // The path leads through block 1, the table, to its cell (0, 0), then to the first run of the
    // first paragraph and that run's characters.
    Native const firstCell = makeAddress(blockAt(1), N::CellCollection, AddressInTable(0, 0), N::BlockCollection,
                                         AddressInList(0), N::RunCollection, AddressInList(0), N::CharacterCollection);
    room.edit(0, {insertAt(firstCell, 0, [] { return bytes("X"); })});
    room.toServer(0);
    // Client 1 gets the "X" and client 2 does not, so the two remove the same row with different
    // content in it.
    room.toClient(1);
    std::shared_ptr<CE::Operation const> const removal = std::make_unique<CE::TableRowOperation>(
        tableCells(room.replica(1)), DC::toUnderlying(O::CellCollection), CE::RowOrColumnMarkAsRemovedOperation(0));
    for (std::size_t who : {1, 2})
        room.edit(who, {[removal](DC::DocumentAdapterWithNodeAdapter const&) { return removal->cloneUnique(); }});
    room.deliverAll();
    ASSERT_TRUE(room.converged());

    // Both undo before hearing of each other. Client 1 brings back the row with "Xa", client 2 the
    // row as it knew it when removing it.
    ASSERT_TRUE(room.client(1).undo());
    ASSERT_TRUE(room.client(2).undo());
    EXPECT_EQ(rowTexts(room.replica(1), 0), "Xa|b|");
    // Client 2's revival reaches the server first, so its "a" must replace the "Xa" that client 1
    // already shows; otherwise the copies would stay different.
    room.toServer(2);
    room.deliverAll();
    EXPECT_TRUE(room.converged());
    EXPECT_EQ(rowTexts(room.serverReplica(), 0), "a|b|");
}

// A table shrinks while a collaborator changes its lines: the trailing
// rows the shrinker saw go, what the collaborator added stays, on every
// copy whichever reached the server first; each one's undo then takes back
// exactly its own change.
DocumentBuilder columnOf(std::vector<std::string> const& rows, bool removedThird)
{
    return [rows, removedThird] {
        auto result = std::make_unique<DOM::Table>(rows.size(), 1);
        for (unsigned long r = 0; r < rows.size(); ++r)
            result->setCell(r, 0, std::make_unique<DOM::Cell>(
                                      DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun(rows[r]))))));
        // Index 2 counts removed rows too. The row stays as a tombstone, so slots after it do not
        // move: of a, b, x and c, the last is live row 2 but slot 3. With this flag set, at least
        // three rows are needed.
        if (removedThird)
            result->removeRow(DOM::Table::FullIndex(2));
        return textDocument(blocks(paragraph(textRun("x")), std::move(result)));
    };
}

std::string columnTexts(Replica const& replica)
{
    DOM::Table const& table = lastTable(replica);
    std::string result;
    // Walks the live rows of the first column, so a tombstone leaves no trace while a live row
    // without a cell shows as "-".
    for (unsigned long row = 0; row < table.getLiveRowsCount().get(); ++row)
    {
        DOM::Cell const* cell = table.getCell(row, 0);
        result += cell == nullptr ? "-" : texts(cell->getTextWithTombstones().getBlocks()).front();
        result += '|';
    }
    return result;
}

TEST(Collaboration, AShrinkingTableTakesTheRowsItsUserSawAndKeepsWhatOthersAdded)
{
    // The slot counts tombstones. With a, b, x (removed) and c, slot 3 is just before c and slot 4
    // after it; without the tombstone, slot 3 is already the end.
    auto const rowOf = [](unsigned long slot, std::string text) {
        return [slot, text](Replica const& r) -> std::unique_ptr<CE::Operation> {
            DOM::RowData data;
            data.getCells().emplace_back(
                0, std::make_unique<DOM::Cell>(DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun(text))))));
            return lineWith<CE::RowAxisTag>(r, slot, std::move(data));
        };
    };
    auto const removeRow = [](unsigned long slot) {
        return [slot](Replica const& r) -> std::unique_ptr<CE::Operation> {
            return std::make_unique<CE::TableRowOperation>(tableCells(r), DC::toUnderlying(O::CellCollection),
                                                           CE::RowOrColumnMarkAsRemovedOperation(slot));
        };
    };
    auto const typeInLastRow = [](Replica const& r) -> std::unique_ptr<CE::Operation> {
        DOM::Table const& table = lastTable(r);
        // This address takes the live row, unlike the slots above: with three live rows it is row
        // 2, which is c whether or not a tombstone precedes it.
        Native const run = makeAddress(blockAt(1), N::CellCollection,
                                       AddressInTable(table.getLiveRowsCount().get() - 1, 0), N::BlockCollection,
                                       AddressInList(0), N::RunCollection, AddressInList(0), N::CharacterCollection);
        // insertAt gives a step; it is called at once with the replica's adapter to get the
        // operation itself.
        return insertAt(run, 0, [] { return bytes("Z"); })(*r.adapter);
    };
    auto const grow = [](Replica const& r) -> std::unique_ptr<CE::Operation> {
        // A size change carries the old and the new size as rows and columns. The old one must
        // match the live rows of the table, three in both layouts.
        return setPropertyOperation<DC::PropertyId::TableSize>(blockItem(r, 1), O::Table, Vorn::CellIndex(3, 1),
                                                               Vorn::CellIndex(4, 1));
    };
    struct Case
    {
        char const* what;
        bool removedThird;
        std::function<std::unique_ptr<CE::Operation>(Replica const&)> other;
        char const* expected;
    };
    // Slots a b c, or a b (x removed) c: three live rows either way.
    Case const cases[] = {
        {"a row after the last", false, rowOf(3, "n"), "a|b|n|"},
        {"a row between a tombstone and the last", true, rowOf(3, "n"), "a|b|n|"},
        {"a row after the last, past a tombstone", true, rowOf(4, "n"), "a|b|n|"},
        {"a row among the kept ones", true, rowOf(1, "n"), "a|n|b|"},
        {"the last row removed too", true, removeRow(3), "a|b|"},
        {"a kept row removed", false, removeRow(0), "b|"},
        {"typing in the last row", true, typeInLastRow, "a|b|"},
        {"a growth", true, grow, "a|b|-|"},
    };
    for (Case const& c : cases)
        for (bool shrinkFirst : {true, false})
        {
            std::string const what = std::string(c.what) + (shrinkFirst ? ", the shrink first" : ", the shrink second");
            DocumentBuilder const build =
                columnOf(c.removedThird ? std::vector<std::string>{"a", "b", "x", "c"} : std::vector<std::string>{"a", "b", "c"},
                         c.removedThird);
            Room room(build, 2);
            room.edit(0, {[](DC::DocumentAdapterWithNodeAdapter const& document) {
                          return setPropertyOperation<DC::PropertyId::TableSize>(
                              DC::ElementPathUtils::convertNodeAddress(document, blockAt(1)), O::Table,
                              Vorn::CellIndex(3, 1), Vorn::CellIndex(2, 1));
                      }});
            // Client 0 has shrunk its own copy by now, but nothing was delivered, so client 1's
            // replica still has the three live rows.
            std::shared_ptr<CE::Operation const> const other = c.other(room.replica(1));
            room.edit(1, {[other](DC::DocumentAdapterWithNodeAdapter const&) { return other->cloneUnique(); }});
            room.toServer(shrinkFirst ? 0 : 1);
            room.deliverAll();
            ASSERT_TRUE(room.converged()) << what;
            EXPECT_EQ(columnTexts(room.serverReplica()), c.expected) << what;

            // The shrink's undo brings back its rows and keeps the other change.
            ASSERT_TRUE(room.client(0).undo()) << what;
            room.deliverAll();
            ASSERT_TRUE(room.converged()) << what;
            // The second undo comes after the first has reached everyone, so a wrong
            // transformation of either change would leave a row missing or left over here.
            ASSERT_TRUE(room.client(1).undo()) << what;
            room.deliverAll();
            ASSERT_TRUE(room.converged()) << what;
            // The live texts are compared with a freshly built copy, not the whole documents, so
            // tombstones left by the edits do not count.
            EXPECT_EQ(columnTexts(room.serverReplica()), columnTexts(Replica(build()))) << what;
        }
}

// Two sizes of one table that start from different sizes: the later one
// was made by a peer that did not know the table it changes.
TEST(Collaboration, ATransformationThatFailsLeavesEverythingAsItWasAndSaysWhy)
{
    DocumentBuilder const withTable = [] { return textDocument(blocks(paragraph(textRun("x")), table({"a", "b"}))); };
    Room room(withTable, 2);
    // The table has one row and two columns, which is the size this change starts from. The stale
    // one below claims to start from two rows, so no order of the two describes a sequence that
    // could have happened.
    std::shared_ptr<CE::Operation const> const size = setPropertyOperation<DC::PropertyId::TableSize>(
        blockItem(room.replica(0), 1), O::Table, Vorn::CellIndex(1, 2), Vorn::CellIndex(1, 3));
    std::shared_ptr<CE::Operation const> const stale = setPropertyOperation<DC::PropertyId::TableSize>(
        blockItem(room.replica(1), 1), O::Table, Vorn::CellIndex(2, 2), Vorn::CellIndex(3, 2));
    room.edit(0, {[size](DC::DocumentAdapterWithNodeAdapter const&) { return size->cloneUnique(); }});
    room.edit(1, {[stale](DC::DocumentAdapterWithNodeAdapter const&) { return stale->cloneUnique(); }});
    ASSERT_TRUE(room.toServer(0));

    // A copy by value, since the replica's document is changed in place and a second pointer would
    // show the same state as the first.
    DOM::Document const serverBefore = *room.serverReplica().document;
    // Caught by hand because the message is examined: it must contain both operations as printed,
    // so that a failure tells which two did not fit.
    try
    {
        room.toServer(1);
        FAIL() << "the stale size was taken in";
    }
    catch (DC::TransformationNotSupportedError const& error)
    {
        std::string const message = error.what();
        std::ostringstream sizePrinted;
        std::ostringstream stalePrinted;
        sizePrinted << *size;
        stalePrinted << *stale;
        EXPECT_NE(message.find(sizePrinted.str()), std::string::npos) << message;
        EXPECT_NE(message.find(stalePrinted.str()), std::string::npos) << message;
    }
    // The failed delivery must leave no partial effect: the document is unchanged, the revision
    // stays at 1 for the accepted size, and the message still waits on the link.
    EXPECT_EQ(*room.serverReplica().document, serverBefore);
    EXPECT_EQ(room.server->getServerRevision(), 1u);
    EXPECT_EQ(room.peers[1]->link->getMessagesToServerCount(), 1u);

    // The client refuses the size the same way and keeps its own.
    DOM::Document const clientBefore = *room.replica(1).document;
    // Here the accepted size comes down and meets client 1's own unacknowledged change, the same
    // pair as on the server.
    EXPECT_THROW(room.toClient(1), DC::TransformationNotSupportedError);
    EXPECT_EQ(*room.replica(1).document, clientBefore);
    EXPECT_EQ(room.peers[1]->link->getMessagesToClientCount(), 1u);
    EXPECT_EQ(room.client(1).getUnacknowledgedCount(), 1u);
    ASSERT_TRUE(room.client(1).canUndo());
    // The undo still works after the refusal. As the other client's size was never applied here,
    // it leads back to the table as built.
    ASSERT_TRUE(room.client(1).undo());
    EXPECT_EQ(*room.replica(1).document, *withTable());
}
} // namespace

namespace
{
using namespace DCTest;

std::string printedOperation(CE::Operation const& operation)
{
    std::ostringstream stream;
    stream << operation;
    return stream.str();
}

// A few rules in the transformer's own words; the convergence tests check
// them all against the executor.
TEST(TransformerRules, CasesInPrintedForm)
{
    DC::DocumentOperationTransformer const transformer;
    // Takes a begin and a count, while the printed form shows begin and end: 8 and 4 print as [8,
    // 12) before any transformation.
    auto const mark = [](unsigned long begin, unsigned long count) {
        return std::make_unique<CE::ListMarkAsRemovedOperation>(plane(), 34, CE::ListRange(begin, count));
    };
    auto const insert = insertOperation(plane(), 10, bytes("ab"));
    struct Case
    {
        char const* what;
        std::unique_ptr<CE::Operation> result;
        std::string expected;
    };
    auto const property = [](std::string from, std::string to) {
        return setPropertyOperation<DC::PropertyId::TableName>(planeItem(12), DC::OperationDOMNodeType::Table,
                                                               std::move(from), std::move(to));
    };
    // A case owns its result by unique_ptr and so cannot be copied out of an initializer list; the
    // cases are moved in one by one.
    std::vector<Case> cases;
    // Two characters go in at 10. The part of [8, 12) before that stays as [8, 10), and the rest,
    // [10, 12), moves on by two to [12, 14), so the inserted text is not removed.
    cases.push_back({"a removal splits around an insertion inside it", transformer.transform(*mark(8, 4), *insert),
                     "Multirange{MarkAsRemoved([F34] N34, [8, 10)), MarkAsRemoved([F34] N34, [12, 14))}"});
    cases.push_back({"a range of any length costs its pieces", transformer.transform(*mark(0, 4000000000ul), *insert),
                     "Multirange{MarkAsRemoved([F34] N34, [0, 10)), MarkAsRemoved([F34] N34, [12, 4000000002))}"});
    // The property belongs to item 12, which lies in the removed range [11, 13), so an empty
    // composite is left.
    cases.push_back({"an operation below a removed element vanishes",
                     transformer.transform(*property("a", "b"), *mark(11, 2)), "Composite[]"});
    // Item 12 is behind the insertion at 10 and becomes item 14; the property change is otherwise
    // kept.
    cases.push_back({"an operation below an insertion follows it", transformer.transform(*property("a", "b"), *insert),
                     "SetProperty([F34, L14] N7, P58)"});
    for (auto const& c : cases)
        EXPECT_EQ(printedOperation(*c.result), c.expected) << c.what;

    // Of two values of one property the later one stays; both forms start
    // from what the document holds.
    auto const mine = property("old", "mine");
    auto const theirs = property("old", "theirs");
    // In transform the first operand is ordered later, so "mine" wins, and its old value becomes
    // "theirs", which the document holds by then. In transformOrderedFirst it is ordered earlier
    // and loses, so the result goes from "theirs" to "theirs" and changes nothing.
    EXPECT_TRUE(transformer.transform(*mine, *theirs)->isEqual(*property("theirs", "mine")));
    EXPECT_TRUE(transformer.transformOrderedFirst(*mine, *theirs)->isEqual(*property("theirs", "theirs")));
}
} // namespace
