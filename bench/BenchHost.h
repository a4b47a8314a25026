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
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_Utils.h"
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

// A cell holding the number.
inline std::unique_ptr<Vorn::DOM::Cell> numberCell(double value)
{
    Vorn::DOM::BlockVector blocks;
    blocks.push_back(
        std::make_unique<Vorn::DOM::FieldBlock>(Vorn::DOM::BlockValue<Vorn::FloatNumber>{Vorn::FloatNumber(value)}));
    return std::make_unique<Vorn::DOM::Cell>(Vorn::DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks)));
}

// A cell holding the number index, or one paragraph "text <index>".
inline std::unique_ptr<Vorn::DOM::Cell> numberOrTextCell(unsigned long index, bool number)
{
    if (number)
        return numberCell(static_cast<double>(index));
    Vorn::DOM::BlockVector blocks;
    auto paragraph = std::make_unique<Vorn::DOM::Paragraph>();
    paragraph->getRuns().push_back(std::make_unique<Vorn::DOM::TextRun>("text " + std::to_string(index)));
    blocks.push_back(std::move(paragraph));
    return std::make_unique<Vorn::DOM::Cell>(Vorn::DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks)));
}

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
