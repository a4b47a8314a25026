/*
 * Builds a document, wraps it in the adapter its type calls for and runs a translator over it, so
 * a derived test starts with a working local stack. Tests write places as native addresses; op()
 * turns them into the form that states carry, and native() turns results back for comparison.
 * Edits are gathered in a sink and then executed by a translator: the fixture's own for local
 * typing, a second short-lived one for a collaborator's operation, which is recorded, cloned and
 * applied through the fixture's client.
 */
#pragma once

// A translator over a local server and a small text document, with the
// conversions the selection tests go through: native addresses to the
// operation form, editing states made of them, host positions at native
// addresses, local typing as one step, and a collaborator's typing as the
// operation its own client would send.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/Adapter/TestDocuments.h"

#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_UtilsSelection.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SelectionTest
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using namespace Vorn::TestDocuments;
namespace CE = Vorn::CollaborationEngine;
namespace DC = Vorn::DOMCollaboration;
using Controller::ActionTranslator;
using Controller::UserSelection;
using DC::SelectionMode;
using State = DC::DOMEditingStateWithTS;

using DocumentMaker = std::function<std::shared_ptr<DOM::Document>()>;

inline std::shared_ptr<DOM::Document> hello()
{
    return textDocument(blocks(para(text("hello"))));
}

// [F5, L(p), F17, L(r), F19, L(b)]
inline Native byteAt(std::uint64_t p, std::uint64_t r, std::uint64_t b)
{
    // In "hello", byteAt(0, 0, 3) is the place after "hel": first block, first run, three bytes
    // in.
    return A({F(5), L(p), F(17), L(r), F(19), L(b)});
}
inline Native runAt(std::uint64_t p, std::uint64_t r)
{
    return A({F(5), L(p), F(17), L(r)});
}

inline State::SelectionPosition positionAt(Operation address, std::uint8_t flag = 0)
{
    return State::SelectionPosition(CE::NodeAddressWithTransformationData(std::move(address)), flag);
}

inline std::shared_ptr<DC::DocumentAdapterWithNodeAdapter> adapterOf(std::shared_ptr<DOM::Document> document)
{
    // The type is read through the pointer before the pointer is moved on, so the document must
    // not be null.
    if (document->getType() == DOM::DocumentType::Workbook)
        return std::make_shared<DC::WorkbookDocumentAdapter>(std::move(document));
    return std::make_shared<DC::TextDocumentAdapter>(std::move(document));
}

class SelectionFixture : public testing::Test
{
protected:
    explicit SelectionFixture(DocumentMaker maker = hello)
        : makeDocument(std::move(maker))
        , document(makeDocument())
        , adapter(adapterOf(document))
        , translator(environment.makeTranslator(adapter))
    {
    }

    // Both directions go through the adapter over the live document, so one native address can
    // give different operation addresses before and after an edit. In a fresh "hello" the block
    // and the run come before the characters, so byteAt(0, 0, 1) is the element at index 3.
    Operation op(Native const& native) const { return DC::ElementPathUtils::convertNodeAddress(*adapter, native); }
    Native native(Operation const& operation) const
    {
        return DC::ElementPathUtils::convertNodeAddress(*adapter, operation);
    }

    State stateOf(SelectionMode mode, Native const& begin, Native const& end, std::uint8_t beginFlag = 0,
                  std::uint8_t endFlag = 0) const
    {
        // The ends are kept in the order given, which lets tests build backwards ranges and
        // cursors whose ends differ.
        return State(mode, positionAt(op(begin), beginFlag), positionAt(op(end), endFlag));
    }
    State cursorAt(Native const& at) const { return stateOf(SelectionMode::Cursor, at, at); }

    RTE::CharIterator at(Native const& address) const
    {
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *adapter, address, environment.iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Worksheet);
    }
    Native addressOf(RTE::CharIterator const& position) const { return Controller::getAddress(position); }

    UserSelection valid(State const& state, bool orderEnds = true) const
    {
        return Controller::makeValidSelection(*translator, state, orderEnds, environment.iteratorFactory);
    }

    // Inserts the text at a byte of a run as one local step.
    void type(Native const& run, std::uint64_t offset, std::string text)
    {
        Controller::StoreToVectorOperationGeneratorsSink sink;
        Controller::OperationsFactory::addInsertTextOpGenerators(run, offset, std::move(text), sink);
        // The whole text is one executed step, so one undo() takes it back. A failed ASSERT_TRUE
        // leaves this helper and not the calling test, whose later lines still run.
        ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    }

    // What a collaborator's client sends when it inserts the text at a byte
    // of a run of the document as it was made.
    std::unique_ptr<CE::Operation> peerOperation(Native const& run, std::uint64_t offset, std::string text)
    {
        VornTest::TranslatorEnvironment peerEnvironment;
        // The document is made anew, so edits already done to the fixture's document are not in
        // the peer's copy and the offset counts in the original text.
        auto const peer = peerEnvironment.makeTranslator(adapterOf(makeDocument()));
        auto const recorder = std::make_shared<OperationRecorder>();
        // The recorder has to be subscribed before the step runs, or the operation would be
        // missed.
        peer->subscribe(std::static_pointer_cast<Controller::NewDocumentActionObserver>(recorder), nullptr);
        Controller::StoreToVectorOperationGeneratorsSink sink;
        Controller::OperationsFactory::addInsertTextOpGenerators(run, offset, std::move(text), sink);
        peer->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
        // ASSERT macros need a function returning void, so the count is checked with EXPECT and
        // at(0) throws if nothing was recorded.
        EXPECT_EQ(recorder->operations.size(), 1u);
        return std::move(recorder->operations.at(0));
    }
    // The same, applied through our client.
    void peerTypes(Native const& run, std::uint64_t offset, std::string text)
    {
        environment.client().applyCollaboratorOperation(CE::ClientID(std::string("peer")),
                                                        peerOperation(run, offset, std::move(text)));
    }

    struct OperationRecorder : Controller::NewDocumentActionObserver
    {
        void handleNewDocumentAction(ActionTranslator const&, CE::ActionInfo const& info) override
        {
            // The operation belongs to the action being reported, so a clone is kept to outlive
            // the callback.
            operations.push_back(info.getOperation().cloneUnique());
        }
        std::vector<std::unique_ptr<CE::Operation>> operations;
    };

    // Members are initialized in this order and the constructor relies on it: the document comes
    // from the maker, the adapter from the document, the translator from the environment and the
    // adapter. Destruction runs backwards, so the translator goes before the environment that made
    // it.
    DocumentMaker makeDocument;
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<DC::DocumentAdapterWithNodeAdapter> adapter;
    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<ActionTranslator> translator;
};
} // namespace SelectionTest
