// The main road with collaborators: two translators over two clients of one
// in-process server. What one types reaches the other's DOM-change
// observers through its executor, and undo takes back only one's own text.

#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_InProcessConnection.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Support/RecordingDOMObserver.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/DOMCollaboration/CollaborationRoom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::Controller;
namespace CE = Vorn::CollaborationEngine;
namespace DOM = Vorn::DOM;
using Vorn::NodeAddressing::AddressInList;

// Names the first run of the first block and stops there. The character offset is not part of this
// address; type() passes it separately.
DOM::NativeNodeAddress const firstRun{DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::BlockCollection),
                                      AddressInList(0),
                                      DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::RunCollection),
                                      AddressInList(0)};

struct Author
{
    // Each author edits a document of their own, so equal texts at the end prove that operations
    // travelled and not that memory is shared.
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<CE::InProcessConnection> link;
    std::unique_ptr<ActionTranslator> translator;
    std::shared_ptr<VornTest::RecordingDOMObserver> changes = std::make_shared<VornTest::RecordingDOMObserver>();
};

class CollaborationRoadTest : public testing::Test
{
protected:
    // Builds one client stack. The new document must start with the server's own text, "hello",
    // because operations address positions in it, so both tests let everyone join before anybody
    // types.
    Author& join(std::string const& name)
    {
        auto author = std::make_unique<Author>();
        author->document = DCTest::textDocument(DCTest::Strings{"hello"});
        author->link = CE::InProcessConnection::connect(server, CE::ClientID(name));
        // The number is 1 for the first author and 2 for the second, so no two authors of a test
        // share it.
        auto container = prepareClientServerContainer(author->link, authors.size() + 1, nullptr, false);
        author->translator = environment.makeTranslator(
            std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(author->document), container);
        // The container is prepared from the link, so the link has to exist before the client does
        // and is given the client only now.
        author->link->attachClient(std::dynamic_pointer_cast<CE::Client>(container->resolve<CE::ClientBase>()));
        author->translator->subscribe(std::static_pointer_cast<DOMChangedObserver>(author->changes), nullptr);
        authors.push_back(std::move(author));
        return *authors.back();
    }

    // Inserts text at an offset inside firstRun, through the translator's operations handler. The
    // callback leaves the selection as it is, since these tests look only at text and
    // notifications.
    void type(Author& author, unsigned long offset, std::string text)
    {
        OperationsWithSelectionRange operations;
        OperationsFactory::addInsertTextOpGenerators(firstRun, offset, std::move(text), operations.sink);
        auto callback = [](NativeAddressPair&) {};
        executeOperationsAndSetSelection(author.translator->getOperationsHandler(), operations,
                                         Vorn::makeCallableRef<void(NativeAddressPair&)>(callback));
    }

    void deliverAll() { DCTest::deliverEverythingAmong(authors); }

    // The server's lines come first, then each author's in joining order. With one paragraph per
    // document, two authors give three lines.
    std::vector<std::string> everyone() const
    {
        std::vector<std::string> lines = DCTest::texts(serverSide.document->getMainText().getBlocks());
        for (auto const& author : authors)
            for (auto const& line : DCTest::texts(author->document->getMainText().getBlocks()))
                lines.push_back(line);
        return lines;
    }

    // Declared before server, whose initializer takes its executor and transformers.
    DCTest::Replica serverSide{DCTest::textDocument(DCTest::Strings{"hello"})};
    std::shared_ptr<CE::LocalServer> server =
        CE::LocalServer::makeServer(serverSide.executor, serverSide.transformer, serverSide.stateTransformer,
                                    CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
    VornTest::TranslatorEnvironment environment;
    // Holding pointers keeps the references returned by join() valid when the vector grows. Being
    // last, the authors are destroyed before the environment and the server.
    std::vector<std::unique_ptr<Author>> authors;
};

TEST_F(CollaborationRoadTest, TheSecondsTypingReachesTheFirstsObserversAndTheFirstsUndoKeepsIt)
{
    Author& first = join("first");
    Author& second = join("second");

    // "hello" has five characters, so offset 5 appends.
    type(first, 5, "abc");
    deliverAll();
    type(second, 0, "Z");
    // Cleared after both have typed but before delivery, so the single call expected below can
    // only be the arrival of "Z".
    first.changes->calls.clear();
    deliverAll();
    EXPECT_EQ(everyone(), (std::vector<std::string>{"Zhelloabc", "Zhelloabc", "Zhelloabc"}));
    ASSERT_EQ(first.changes->calls.size(), 1u);
    EXPECT_EQ(first.changes->calls[0].operation, "handleCharactersInserted");

    // "abc" was typed at offset 5 but now starts at 6 because of the "Z" in front; undo has to
    // remove it from its shifted place.
    ASSERT_TRUE(first.translator->undo());
    deliverAll();
    EXPECT_EQ(everyone(), (std::vector<std::string>{"Zhello", "Zhello", "Zhello"}));
    EXPECT_EQ(second.changes->calls.back().operation, "handleCharactersRemoved");
    // The second's typing is still the second's to undo, and only its.
    EXPECT_TRUE(second.translator->canUndo());
    ASSERT_TRUE(first.translator->redo());
    deliverAll();
    EXPECT_EQ(everyone(), (std::vector<std::string>{"Zhelloabc", "Zhelloabc", "Zhelloabc"}));
    EXPECT_TRUE(first.translator->getOperationsHandler().getClient().areAllChangesSavedOnServer());
}

TEST_F(CollaborationRoadTest, ConcurrentTypingOfBothConvergesAndEachUndoesItsOwn)
{
    Author& first = join("first");
    Author& second = join("second");
    // Nothing is delivered between the two insertions, so the authors briefly hold "xhello" and
    // "helloy". The "y" typed at offset 5 must land at 6 wherever "x" is already present.
    type(first, 0, "x");
    type(second, 5, "y");
    deliverAll();
    EXPECT_EQ(everyone(), (std::vector<std::string>{"xhelloy", "xhelloy", "xhelloy"}));

    // Both undo before any delivery, so the undo steps are concurrent as well.
    ASSERT_TRUE(second.translator->undo());
    ASSERT_TRUE(first.translator->undo());
    deliverAll();
    EXPECT_EQ(everyone(), (std::vector<std::string>{"hello", "hello", "hello"}));
    // Compares whole documents, which would also show differences that the text lines hide.
    EXPECT_EQ(*first.document, *serverSide.document);
    EXPECT_EQ(*second.document, *serverSide.document);
}
} // namespace
