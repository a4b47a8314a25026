#pragma once

// What a host lends a translator over one document adapter: an iterator
// factory with a format handler, a local-server container, a formula engine
// and a cell-value provider.

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Adapter/Public/Adp_FormatHandler.h"
#include "CalculationEngine/Public/CalcE_CellValueProvider.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Hypodermic/Public/Hyp_Container.h"

#include <boost/variant.hpp>

#include <memory>
#include <string>
#include <vector>

namespace VornBench
{
struct Host
{
    template <typename AdapterPtr>
    explicit Host(AdapterPtr const& adapter)
    {
        iteratorFactory.setFormatHandler(std::make_shared<Vorn::Adapter::FormatHandler>());
        translator = std::make_unique<Vorn::Controller::ActionTranslator>(
            adapter, Vorn::Controller::getEmptyPageInfoProvider(), Vorn::UUID::generate(), boost::none,
            iteratorFactory, *container, formulaEngine, [] { return boost::optional<Vorn::DOM::DateTime>(); },
            cellValueProvider);
    }

    Vorn::Adapter::EditorIteratorFactory iteratorFactory;
    std::shared_ptr<Hypodermic::Container> container =
        Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true);
    Vorn::Formulas::FormulaEngine formulaEngine;
    Vorn::CalculationEngine::CellValueProvider cellValueProvider;
    std::unique_ptr<Vorn::Controller::ActionTranslator> translator;
};

// The plain loops' work: a deep copy of a cell's value, a number or the text
// of its first run, appended to the values.
using PlainValues = std::vector<boost::variant<double, std::string>>;
inline void appendPlainValue(PlainValues& values, Vorn::DOM::Cell const& cell)
{
    if (auto const* number = cell.getNumberValue())
        values.emplace_back(number->value.getValue());
    else
        values.emplace_back(dynamic_cast<Vorn::DOM::TextRun const&>(
                                *dynamic_cast<Vorn::DOM::Paragraph const&>(*cell.getRawBlocks().front()).getRuns().front())
                                .getText());
}
} // namespace VornBench
