#pragma once

#include "Support/CountingDocument.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "CalculationEngine/Public/CalcE_CellValueProvider.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "Formulas/Public/Frm_FormulaEngine.h"

#include <memory>

namespace VornTest
{
// What a host lends a translator, kept alive for the translators made from it.
struct TranslatorEnvironment
{
    std::unique_ptr<Vorn::Controller::ActionTranslator> makeTranslator()
    {
        return std::make_unique<Vorn::Controller::ActionTranslator>(
            document, Vorn::Controller::getEmptyPageInfoProvider(), Vorn::UUID::generate(), iteratorFactory,
            formulaEngine, cellValueProvider);
    }

    std::shared_ptr<CountingDocument> document = std::make_shared<CountingDocument>();
    Vorn::Adapter::EditorIteratorFactory iteratorFactory;
    Vorn::Formulas::FormulaEngine formulaEngine;
    Vorn::CalculationEngine::CellValueProvider cellValueProvider;
};
} // namespace VornTest
