#include "platform/DOMCollaboration/CollaborationRoom.h"
#include "platform/DOMCollaboration/TextEditing.h"

#include <gtest/gtest.h>

#include <sstream>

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
    std::vector<Case> cases;
    cases.push_back({"a removal splits around an insertion inside it", transformer.transform(*mark(8, 4), *insert),
                     "Multirange{MarkAsRemoved([F34] N34, [8, 10)), MarkAsRemoved([F34] N34, [12, 14))}"});
    cases.push_back({"a range of any length costs its pieces", transformer.transform(*mark(0, 4000000000ul), *insert),
                     "Multirange{MarkAsRemoved([F34] N34, [0, 10)), MarkAsRemoved([F34] N34, [12, 4000000002))}"});
    cases.push_back({"an operation below a removed element vanishes",
                     transformer.transform(*property("a", "b"), *mark(11, 2)), "Composite[]"});
    cases.push_back({"an operation below an insertion follows it", transformer.transform(*property("a", "b"), *insert),
                     "SetProperty([F34, L14] N7, P58)"});
    for (auto const& c : cases)
        EXPECT_EQ(printedOperation(*c.result), c.expected) << c.what;

    // Of two values of one property the later one stays; both forms start
    // from what the document holds.
    auto const mine = property("old", "mine");
    auto const theirs = property("old", "theirs");
    EXPECT_TRUE(transformer.transform(*mine, *theirs)->isEqual(*property("theirs", "mine")));
    EXPECT_TRUE(transformer.transformOrderedFirst(*mine, *theirs)->isEqual(*property("theirs", "theirs")));
}
} // namespace
