// A paste among collaborators: two translators over two clients of one
// in-process server. One pastes while the other types in the same paragraph
// or the next, in both server orders; every copy converges, and the paster's
// undo takes back the paste alone.

#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_InProcessConnection.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Support/HostMIMEData.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/DOMCollaboration/CollaborationRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::Controller;
namespace CE = Vorn::CollaborationEngine;
namespace DOM = Vorn::DOM;
using Vorn::NodeAddressing::AddressInList;
using Lines = std::vector<std::string>;

// Builds the path block collection, block, run collection, run 0. So runOf(1) leads to the run
// holding "world" at the start. It names the first run alone, and a character offset has to be
// added by the caller, as paste() does.
DOM::NativeNodeAddress runOf(unsigned long paragraph)
{
    return DOM::NativeNodeAddress{DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::BlockCollection),
                                  AddressInList(paragraph),
                                  DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::RunCollection),
                                  AddressInList(0)};
}

// One collaborator: a private copy of the document, the adapter over it, the link to the server
// and the translator that edits through them. Nothing but the link joins two authors, so their
// copies differ until messages are delivered.
struct Author
{
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<Vorn::DOMCollaboration::TextDocumentAdapter> adapter;
    std::shared_ptr<CE::InProcessConnection> link;
    std::unique_ptr<ActionTranslator> translator;
};

// The server's copy and each author's copy are built from these same lines, so the offsets used by
// the test mean the same place everywhere before the first edit.
Lines const start{"hello", "world"};

// The order of calls matters: restart() makes the server, which is null until then, and join()
// connects to it. deliverAll() needs two authors, since it takes the first two from the list.
class PasteAmongCollaborators : public testing::Test
{
protected:
    Author& join(std::string const& name)
    {
        auto author = std::make_unique<Author>();
        author->document = DCTest::textDocument(start);
        author->adapter = std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(author->document);
        author->link = CE::InProcessConnection::connect(server, CE::ClientID(name));
        // The number passed is 1 for the first author and 2 for the second, because the author is
        // added to the list only at the end of join().
        auto container = prepareClientServerContainer(author->link, authors.size() + 1, nullptr, false);
        author->translator = environment.makeTranslator(author->adapter, container);
        // The client is resolved from the same container that was given to the translator, so the
        // link is attached to that container's client and not to one of its own.
        author->link->attachClient(std::dynamic_pointer_cast<CE::Client>(container->resolve<CE::ClientBase>()));
        authors.push_back(std::move(author));
        // The author lives on the heap, so this reference stays valid when a later join() makes
        // the vector grow.
        return *authors.back();
    }

    void paste(Author& author, unsigned long paragraph, unsigned long offset, std::string text)
    {
        DOM::NativeNodeAddress address = runOf(paragraph);
        address.appendItems(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CharacterCollection),
                            AddressInList(offset));
        // The address is turned into an iterator over the author's own copy, so the offset counts
        // characters as this author sees them now, whatever the other has done meanwhile.
        Vorn::RTE::CharIterator const position = ElementPathUtils::convertPathToCharacterInRun(
            *author.adapter, address, environment.iteratorFactory,
            ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
        VornTest::HostMIMEData data;
        data.plain = std::move(text);
        // Counts how often the paste reports a selection: exactly one report is expected for the
        // whole paste, also when the text has several lines.
        int calls = 0;
        auto callback = [&calls](NativeAddressPair&) { ++calls; };
        author.translator->getClipboardManager().paste(Vorn::RTE::CharRange(position), data,
                                                       Clipboard::PastePolicy::Formatted,
                                                       Vorn::makeCallableRef<void(NativeAddressPair&)>(callback));
        EXPECT_EQ(calls, 1);
    }

    // Typing bypasses the clipboard: an insert operation is generated for the first run of the
    // paragraph and executed at once on the author's copy. The resulting selection is of no
    // interest here, so the callback does nothing.
    void type(Author& author, unsigned long paragraph, unsigned long offset, std::string text)
    {
        OperationsWithSelectionRange operations;
        OperationsFactory::addInsertTextOpGenerators(runOf(paragraph), offset, std::move(text), operations.sink);
        auto callback = [](NativeAddressPair&) {};
        executeOperationsAndSetSelection(author.translator->getOperationsHandler(), operations,
                                         Vorn::makeCallableRef<void(NativeAddressPair&)>(callback));
    }

    // The first author's messages reach the server before the second's.
    void deliverInOrder(Author& first, Author& second)
    {
        // The empty loop goes on until deliverToServer() returns false, so the first author's
        // queue is drained before the second's is touched. The final call then delivers what is
        // left on both links.
        while (first.link->deliverToServer())
            ;
        while (second.link->deliverToServer())
            ;
        DCTest::deliverEverything({first.link.get(), second.link.get()});
    }

    void deliverAll() { DCTest::deliverEverything({authors[0]->link.get(), authors[1]->link.get()}); }

    // Every copy equals the server's, whose paragraphs read as expected.
    void expectEveryone(Lines const& expected)
    {
        Lines lines = DCTest::texts(serverSide.document->getMainText().getBlocks());
        // Any '|' in the text read back is dropped, so the expected lines are written without it.
        // This touches only the strings; the comparison of documents below is of the full
        // contents.
        for (auto& line : lines)
            line.erase(std::remove(line.begin(), line.end(), '|'), line.end());
        EXPECT_EQ(lines, expected);
        for (auto const& author : authors)
            EXPECT_EQ(*author->document, *serverSide.document);
    }

    // A new server over a new copy of the start, with no one on it.
    void restart()
    {
        // The authors go before the server they are connected to is replaced. The replica comes
        // next, since the new server is built from its executor and its transformers.
        authors.clear();
        serverSide = DCTest::Replica(DCTest::textDocument(start));
        server = CE::LocalServer::makeServer(serverSide.executor, serverSide.transformer, serverSide.stateTransformer,
                                             CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
    }

    DCTest::Replica serverSide{DCTest::textDocument(start)};
    std::shared_ptr<CE::LocalServer> server;
    VornTest::TranslatorEnvironment environment;
    // Declared last and so destroyed first: the translators go while the environment that made
    // them and the server are still there.
    std::vector<std::unique_ptr<Author>> authors;
};

TEST_F(PasteAmongCollaborators, TypingBesideAPasteConvergesInBothOrdersAndTheUndoKeepsIt)
{
    struct Case
    {
        char const* name;
        unsigned long paragraph;
        unsigned long offset;
        // What everyone reads after both edits, and again after the redo. In the first case "abc"
        // at 4 makes "hellabco", and the paste at 2 splits it into "he" + "X" and "Y" + "llabco".
        Lines pasted;
        // What is left when the paste alone is undone: the line is joined again and the typed
        // "abc" stays.
        Lines undone;
    };
    // "X\nY" goes between "he" and "llo"; "abc" before the "o", or at the
    // start of "world".
    Case const cases[] = {
        {"same paragraph", 0, 4, {"heX", "Yllabco", "world"}, {"hellabco", "world"}},
        {"next paragraph", 1, 0, {"heX", "Yllo", "abcworld"}, {"hello", "abcworld"}},
    };
    for (Case const& c : cases)
        for (bool pasteFirst : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (pasteFirst ? ", the paste first" : ", the typing first"));
            restart();
            Author& paster = join("paster");
            Author& typist = join("typist");
            // Both edits are made before anything is delivered, so neither author has seen the
            // other's. That is why the typist's offset 4 is counted in the untouched "hello".
            paste(paster, 0, 2, "X\nY");
            type(typist, c.paragraph, c.offset, "abc");
            if (pasteFirst)
                deliverInOrder(paster, typist);
            else
                deliverInOrder(typist, paster);
            expectEveryone(c.pasted);

            ASSERT_TRUE(paster.translator->undo());
            // The paste was the paster's only action, so one undo must use up the history,
            // although the paste both inserted text and split a paragraph.
            EXPECT_FALSE(paster.translator->canUndo());
            deliverAll();
            expectEveryone(c.undone);
            // The undo is the paster's own: the typist's step is still there to be taken back.
            EXPECT_TRUE(typist.translator->canUndo());

            ASSERT_TRUE(paster.translator->redo());
            deliverAll();
            expectEveryone(c.pasted);
        }
}
} // namespace
