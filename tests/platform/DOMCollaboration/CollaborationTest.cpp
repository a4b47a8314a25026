#include "platform/DOMCollaboration/CollaborationRoom.h"
#include "platform/DOMCollaboration/TextEditing.h"

#include <gtest/gtest.h>

namespace
{
using namespace DCTest;

DocumentBuilder hello()
{
    return [] { return textDocument(Strings{"hello"}); };
}

void expectEveryone(Room& room, Strings const& expected)
{
    EXPECT_EQ(room.serverReplica().lines(), expected);
    for (std::size_t i = 0; i < room.peers.size(); ++i)
        EXPECT_EQ(room.replica(i).lines(), expected) << "client " << i;
    EXPECT_TRUE(room.converged());
}

TEST(Collaboration, ConcurrentTypingAtBothEndsMeetsInTheMiddle)
{
    Room room(hello(), 2);
    room.edit(0, {insertText(0, 0, 0, "x")});
    room.edit(1, {insertText(0, 0, 5, "y")});
    room.deliverAll();
    expectEveryone(room, {"xhelloy"});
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
    room.server->execute(std::make_unique<DCTestSupport::Unit>(*room.serverReplica().adapter,
                                                               std::vector<DCTestSupport::Step>{insertText(0, 0, 0, ">")}));
    room.edit(0, {insertText(0, 0, 5, "!")});
    room.edit(1, {removeText(0, 0, 1, 3)});
    room.deliverAll();
    expectEveryone(room, {">ho!"});
    ASSERT_TRUE(room.server->undo());
    ASSERT_TRUE(room.client(1).undo());
    room.deliverAll();
    expectEveryone(room, {"hello!"});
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
    expectEveryone(room, room.serverReplica().lines());
}

// Two moves of one list's members do not compose: the second to reach the
// server or a client is refused, and whoever refuses it is left as it was.
DocumentBuilder threeSheets()
{
    return [] {
        auto workbook = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
        workbook->getMainText() = DC::Utils::makeTextWithTombstones(blocks(table({"a"}), table({"b"}), table({"c"})));
        return workbook;
    };
}

DCTestSupport::Step moveSheet(unsigned long from, int offset)
{
    return [=](DC::DocumentAdapterWithNodeAdapter const&) -> std::unique_ptr<CE::Operation> {
        return std::make_unique<CE::ListMoveOperation>(opFixed(DC::OperationDOMNodeType::WorksheetCollection),
                                                       DC::toUnderlying(DC::OperationDOMNodeType::WorksheetCollection),
                                                       from, offset);
    };
}

TEST(Collaboration, ATransformationThatFailsLeavesEverythingAsItWasAndSaysWhy)
{
    Room room(threeSheets(), 2);
    room.edit(0, {moveSheet(0, 2)});
    room.edit(1, {moveSheet(2, -1)});
    ASSERT_TRUE(room.toServer(0));

    DOM::Document const serverBefore = *room.serverReplica().document;
    try
    {
        room.toServer(1);
        FAIL() << "the second move was taken in";
    }
    catch (DC::TransformationNotSupportedError const& error)
    {
        std::string const message = error.what();
        EXPECT_NE(message.find("Move([F4] N4, 2, -1)"), std::string::npos) << message;
        EXPECT_NE(message.find("Move([F4] N4, 0, 2)"), std::string::npos) << message;
    }
    EXPECT_EQ(*room.serverReplica().document, serverBefore);
    EXPECT_EQ(room.server->getServerRevision(), 1u);
    EXPECT_EQ(room.peers[1]->link->getMessagesToServerCount(), 1u);

    // The client refuses the first move the same way and keeps its own.
    DOM::Document const clientBefore = *room.replica(1).document;
    EXPECT_THROW(room.toClient(1), DC::TransformationNotSupportedError);
    EXPECT_EQ(*room.replica(1).document, clientBefore);
    EXPECT_EQ(room.peers[1]->link->getMessagesToClientCount(), 1u);
    EXPECT_EQ(room.client(1).getUnacknowledgedCount(), 1u);
    ASSERT_TRUE(room.client(1).canUndo());
    ASSERT_TRUE(room.client(1).undo());
    EXPECT_EQ(*room.replica(1).document, *threeSheets()());
}
} // namespace
