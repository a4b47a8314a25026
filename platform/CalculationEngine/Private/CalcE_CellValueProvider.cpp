/*
 * Turns the content of one table cell into a formula value, read from the table on each call.
 * Stored numbers, booleans and errors go through a visitor that picks the result by type, text
 * blocks are flattened into one string, and whatever is left reads as empty.
 */
#include "CalculationEngine/Public/CalcE_CellValueProvider.h"

#include "DOM/Public/DOM_Table.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"

#include <boost/variant.hpp>

namespace Vorn
{
namespace CalculationEngine
{
namespace
{
struct StoredValue : boost::static_visitor<FormulaModel::FormulaValue>
{
    FormulaModel::FormulaValue operator()(DOM::BlockValue<FloatNumber> const& value) const
    {
        return FormulaModel::FormulaNumber{value.value.getValue(), nullptr};
    }
    FormulaModel::FormulaValue operator()(DOM::BlockValue<bool> const& value) const
    {
        return FormulaModel::FormulaBoolean{value.value};
    }
    FormulaModel::FormulaValue operator()(DOM::BlockValue<DOM::FormulaErrorType> const& value) const
    {
        return FormulaModel::FormulaError{value.value};
    }
    // Takes every other alternative of the cell data, which the visitor must accept to compile;
    // the plain overloads above win for their exact types.
    template <typename T>
    FormulaModel::FormulaValue operator()(T const&) const
    {
        return FormulaModel::FormulaEmpty();
    }
};
} // namespace

FormulaModel::FormulaValue CellValueProvider::getCellValue(DOM::Table const& table, unsigned long row,
                                                           unsigned long column) const
{
    DOM::Cell const* const cell = table.getCell(row, column);
    if (cell == nullptr)
        return FormulaModel::FormulaEmpty();
    if (cell->containsFormulaOrValue())
        return boost::apply_visitor(StoredValue(), cell->getCellData());
    DOM::BlockVector const* const blocks = cell->getTextBlocks();
    if (blocks == nullptr)
        return FormulaModel::FormulaEmpty();
    std::string text = OfficeUtils::getTextFromBlocks(*blocks, OfficeUtils::RunInsertionStrategy::TextRunsOnly,
                                                      OfficeUtils::BlockInsertionStrategy::LineFeedBetweenParagraphs);
    // Blocks that yield no text give the empty value, not a zero-length string, so such a cell
    // reads like one without a cell object.
    if (text.empty())
        return FormulaModel::FormulaEmpty();
    return FormulaModel::FormulaString{std::move(text)};
}
} // namespace CalculationEngine
} // namespace Vorn
