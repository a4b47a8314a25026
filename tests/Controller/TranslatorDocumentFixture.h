#pragma once

// A translator over a real text document on a local server, for the tests
// of action families: positions at native addresses, one action's
// generators run as one undoable step, and the body in readable form.

#include "Controller/OperationGeneratorsProcessing/TextDocumentFixture.h"
#include "Support/TranslatorEnvironment.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "DOM/Public/DOM_Document.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VornTest
{
class TranslatorOnDocument
{
public:
    explicit TranslatorOnDocument(std::unique_ptr<Vorn::DOM::Document> content)
        : document(std::move(content))
        , original(*document)
        , adapter(std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(document))
        , translator(environment.makeTranslator(adapter))
    {
    }

    Vorn::RTE::CharIterator at(Vorn::DOM::NativeNodeAddress const& address) const
    {
        return Vorn::Controller::ElementPathUtils::convertPathToCharacterInRun(
            *adapter, address, environment.iteratorFactory,
            Vorn::Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    }

    // Runs what add appends as one step; whether anything ran.
    bool execute(std::function<void(Vorn::Controller::OperationGeneratorsSink&)> const& add)
    {
        Vorn::Controller::StoreToVectorOperationGeneratorsSink sink;
        add(sink);
        return translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
    }

    // The body, one entry per block, a paragraph as its runs.
    std::vector<std::string> body() const { return TextFixture::blocksOf(document->getMainText()); }

    // Setup that is a change of its own (turning track changes on, say) is
    // not the action under test: undo is checked against the document as it
    // stood here.
    void keepDocumentBeforeAction() { before = std::make_unique<Vorn::DOM::Document>(*document); }

    // Undo brings back the document as it was before the action (as it was
    // made, without a kept one), tombstones included; redo brings back what
    // the step made.
    void expectExactUndoAndRedo()
    {
        Vorn::DOM::Document const changed(*document);
        ASSERT_TRUE(translator->undo());
        EXPECT_TRUE(*document == (before != nullptr ? *before : original)) << "undo";
        ASSERT_TRUE(translator->redo());
        EXPECT_TRUE(*document == changed) << "redo";
    }

    std::shared_ptr<Vorn::DOM::Document> document;
    Vorn::DOM::Document const original;
    std::unique_ptr<Vorn::DOM::Document> before;
    std::shared_ptr<Vorn::DOMCollaboration::TextDocumentAdapter> adapter;
    TranslatorEnvironment environment;
    std::unique_ptr<Vorn::Controller::ActionTranslator> translator;
};
} // namespace VornTest
