// A table-range paste while a collaborator edits the sheet between the two
// host calls: two translators on clients of one in-process server. The
// paste lands where the destination has moved to, or nowhere when it is
// gone; every copy converges, and the paster's undo takes back the paste
// alone.

#include "Controller/Clipboard/Paste/TableRangePasteFixture.h"
#include "platform/DOMCollaboration/CollaborationRoom.h"

#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_InProcessConnection.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"

#include <gtest/gtest.h>

namespace
{
using namespace TableRangePasteTest;
namespace CE = Vorn::CollaborationEngine;
namespace Docs = VornTest::Documents;

struct Author
{
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<CE::InProcessConnection> link;
    std::unique_ptr<Controller::ActionTranslator> translator;
};

std::shared_ptr<DOM::Document> twoSheets()
{
    return std::shared_ptr<DOM::Document>(
        Docs::documentOf(DOM::DocumentType::Workbook, FactoryTest::Workbook::blocksOf(FactoryTest::sheets(2, 5, 5))));
}

std::string textAt(DOM::Document const& document, std::size_t sheet, unsigned long row, unsigned long column)
{
    return TableRangePasteTest::textAt(dynamic_cast<DOM::Table const&>(*document.getMainText().getBlocks().at(sheet)),
                                       row, column);
}

class PasteWithCollaborator : public ::testing::Test
{
protected:
    PasteWithCollaborator()
    {
        join("paster");
        join("collaborator");
    }

    Author& paster() { return *authors[0]; }
    Author& collaborator() { return *authors[1]; }

    void join(std::string const& name)
    {
        auto author = std::make_unique<Author>();
        author->document = std::make_shared<DOM::Document>(*serverSide.document);
        author->link = CE::InProcessConnection::connect(server, CE::ClientID(name));
        auto container = Controller::prepareClientServerContainer(author->link, authors.size() + 1, nullptr, false);
        author->translator =
            environment.makeTranslator(DCTest::Replica::makeAdapter(author->document), std::move(container));
        author->link->attachClient(
            std::dynamic_pointer_cast<CE::Client>(environment.containers.back()->resolve<CE::ClientBase>()));
        authors.push_back(std::move(author));
    }

    void deliverAll() { DCTest::deliverEverythingAmong(authors); }

    void expectConverged()
    {
        for (auto const& author : authors)
            EXPECT_TRUE(*author->document == *serverSide.document)
                << DCTest::firstDifference(*author->document, *serverSide.document);
    }

    // A 2 x 2 table pasted at (1, 1) of the first sheet, prepared now.
    std::unique_ptr<PasteData> prepare()
    {
        auto source = std::make_unique<DOM::Table>(2, 2, UUID::generate());
        char name = 'a';
        for (unsigned long r = 0; r < 2; ++r)
            for (unsigned long c = 0; c < 2; ++c)
                source->setCell(r, c, Docs::cellOf(Docs::blocks(para(std::string(1, name++)))));
        std::vector<PasteBlockInfo> infos;
        infos.emplace_back(std::move(source));
        return preparedBy(*paster().translator, cellAt(0, 1, 1), {2, 2}, {2, 2}, std::move(infos));
    }

    bool finish(std::unique_ptr<PasteData> pasteData)
    {
        bool selected = false;
        auto const onSelection = [&selected](Selection&) { selected = true; };
        paster().translator->getClipboardManager().finishPasteTextInTableRange(
            std::move(pasteData), makeCallableRef<void(Selection&)>(onSelection));
        return selected;
    }

    DCTest::Replica serverSide{twoSheets()};
    std::shared_ptr<CE::LocalServer> server =
        CE::LocalServer::makeServer(serverSide.executor, serverSide.transformer, serverSide.stateTransformer,
                                    CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
    VornTest::TranslatorEnvironment environment;
    std::vector<std::unique_ptr<Author>> authors;
};

TEST_F(PasteWithCollaborator, TypingIntoTheDestinationAndARowAboveMoveThePasteAndUndoTakesBackOnlyIt)
{
    auto pasteData = prepare();
    Controller::ActionTranslator& other = *collaborator().translator;
    auto const ignore = [](Selection&) {};
    Controller::OperationsWithSelectionRange typing;
    DOM::BlockVector typed;
    typed.push_back(para("typed"));
    other.addSetBlocksToCellOpGenerators(cellAt(0, 2, 2), std::move(typed), typing.sink);
    Controller::executeOperationsAndSetSelection(other.getOperationsHandler(), typing,
                                                 makeCallableRef<void(Selection&)>(ignore));
    other.insertTableRows(FactoryTest::sheetCollection(0, DOM::NativeDOMNodeType::CellCollection),
                          TableRange(0, 0, 1, 5), 1, false, makeCallableRef<void(Selection&)>(ignore), boost::none);
    deliverAll();
    DOM::Document const beforePaste(*paster().document);
    ASSERT_EQ(textAt(*paster().document, 0, 3, 2), "typed");

    EXPECT_TRUE(finish(std::move(pasteData)));
    deliverAll();
    expectConverged();
    // The row above moved the destination down by one.
    EXPECT_EQ(textAt(*serverSide.document, 0, 2, 1), "a");
    EXPECT_EQ(textAt(*serverSide.document, 0, 3, 2), "d");

    ASSERT_TRUE(paster().translator->undo());
    deliverAll();
    expectConverged();
    EXPECT_TRUE(*paster().document == beforePaste) << DCTest::firstDifference(*paster().document, beforePaste);
    EXPECT_EQ(textAt(*serverSide.document, 0, 3, 2), "typed");
}

TEST_F(PasteWithCollaborator, ARemovedSheetTakesThePasteAwayAndEveryoneStaysAsTheyWere)
{
    auto pasteData = prepare();
    auto const ignoreSheet = [](boost::optional<UUID> const&) {};
    collaborator().translator->removeWorksheet(0, makeCallableRef<void(boost::optional<UUID> const&)>(ignoreSheet));
    deliverAll();
    DOM::Document const beforePaste(*paster().document);
    ASSERT_EQ(paster().document->getMainText().getBlocks().size(), 1u);

    EXPECT_FALSE(finish(std::move(pasteData)));
    EXPECT_FALSE(paster().translator->canUndo());
    deliverAll();
    expectConverged();
    EXPECT_TRUE(*paster().document == beforePaste);
}
} // namespace
