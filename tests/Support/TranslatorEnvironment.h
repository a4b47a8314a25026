#pragma once

#include "Support/CountingDocument.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "CalculationEngine/Public/CalcE_CellValueProvider.h"
#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "Hypodermic/Public/Hyp_Container.h"

#include <memory>
#include <vector>

namespace VornTest
{
// What a host lends its translators, kept alive for as long as they live:
// the test document, the borrowed services, and one container with a local
// server per translator.
struct TranslatorEnvironment
{
    std::unique_ptr<Vorn::Controller::ActionTranslator> makeTranslator()
    {
        return makeTranslator(Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true));
    }

    // Over a container of the test's own (a spy client, say).
    std::unique_ptr<Vorn::Controller::ActionTranslator> makeTranslator(std::shared_ptr<Hypodermic::Container> container)
    {
        return makeTranslator(document, std::move(container));
    }

    // Over another document, with a local server.
    std::unique_ptr<Vorn::Controller::ActionTranslator> makeTranslator(
        std::shared_ptr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter> const& adapter)
    {
        return makeTranslator(adapter, Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true));
    }

    std::unique_ptr<Vorn::Controller::ActionTranslator> makeTranslator(
        std::shared_ptr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter> const& adapter,
        std::shared_ptr<Hypodermic::Container> container)
    {
        containers.push_back(std::move(container));
        return std::make_unique<Vorn::Controller::ActionTranslator>(
            adapter, *pageInfo, Vorn::UUID::generate(), userInfo, iteratorFactory,
            *containers.back(), formulaEngine, dateTimeGenerator, cellValueProvider);
    }

    // The client of the translator made last.
    Vorn::CollaborationEngine::ClientBase& client()
    {
        return *containers.back()->resolve<Vorn::CollaborationEngine::ClientBase>();
    }

    std::shared_ptr<CountingDocument> document = std::make_shared<CountingDocument>();
    // Set before making a translator that needs a layout; it must outlive it.
    Vorn::Controller::PageInfoProvider const* pageInfo = &Vorn::Controller::getEmptyPageInfoProvider();
    boost::optional<Vorn::DOM::UserInfo> userInfo;
    Vorn::Controller::ActionTranslator::DateTimeGenerator dateTimeGenerator = [] {
        return boost::optional<Vorn::DOM::DateTime>();
    };
    Vorn::Adapter::EditorIteratorFactory iteratorFactory;
    Vorn::Formulas::FormulaEngine formulaEngine;
    Vorn::CalculationEngine::CellValueProvider cellValueProvider;
    std::vector<std::shared_ptr<Hypodermic::Container>> containers;
};
} // namespace VornTest
