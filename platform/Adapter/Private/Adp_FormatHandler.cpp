/*
 * Turns a table cell into a value and the text to show for it. The value comes from the pivot
 * table that covers the cell, from the results stored through setCalculatedValue if the cell holds
 * a formula, or from the cell's own data, checked in that order. toDisplayedText makes a string of
 * it and makeFormattedBlocks wraps that in a paragraph. A formula's result has to be stored before
 * it is asked for, since no formula is evaluated here.
 */
#include "Adapter/Public/Adp_FormatHandler.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"
#include "OfficeUtils/Public/OU_FormulaValueCast.h"
#include "OfficeUtils/Public/OU_LocaleContext.h"
#include "Utils/Public/Cast/Cast.h"

#include <algorithm>
#include <charconv>

namespace Vorn
{
namespace Adapter
{
namespace
{
struct ValueOfData : boost::static_visitor<CachedCellValue>
{
    // Overload resolution prefers this template for a BlockValue because it is more specialised
    // than the catch-all below, which turns the other kinds of data into a blank.
    template <typename T>
    CachedCellValue operator()(DOM::BlockValue<T> const& value) const
    {
        return value.value;
    }
    template <typename T>
    CachedCellValue operator()(T const&) const
    {
        return boost::blank();
    }
};

// A pivot result shows the value the pivot table holds for the position: a
// value field's value, else the text of its blocks.
CachedCellValue pivotValue(DOM::CellInfo const& cellInfo, CellIndex const& root)
{
    // The pivot table hangs on the cell at the root position, which need not be the cell asked
    // about.
    DOM::Cell const* const rootCell = cellInfo.getTable().getCell(root.row, root.column);
    if (rootCell == nullptr || !rootCell->getPivotTable())
        return boost::blank();
    // Positions inside the pivot table count from its root: with the root at row 2, column 1, the
    // cell at row 5, column 3 asks for (3, 2).
    DOM::PivotTableValue const* const value =
        rootCell->getPivotTable()->getValue(cellInfo.getRowIndex() - root.row, cellInfo.getColIndex() - root.column);
    if (value == nullptr)
        return boost::blank();
    DOM::BlockVector const& blocks = value->getBlocks();
    // Only a lone field block can keep its typed value. Several blocks, or a single one of another
    // kind, are flattened to text below.
    if (blocks.size() == 1)
        if (auto const* field = cast<DOM::FieldBlock>(blocks.front().get()))
            return boost::apply_visitor(ValueOfData(), field->getFieldInfo());
    std::string text = OfficeUtils::getTextFromBlocks(blocks, OfficeUtils::RunInsertionStrategy::TextRunsOnly,
                                                      OfficeUtils::BlockInsertionStrategy::LineFeedBetweenParagraphs);
    return text.empty() ? CachedCellValue() : CachedCellValue(std::move(text));
}
} // namespace

CachedCellValue FormatHandler::getValue(DOM::CellInfo const& cellInfo) const
{
    if (boost::optional<CellIndex> const& root = cellInfo.getPivotRoot())
        return pivotValue(cellInfo, *root);
    DOM::Cell const* const cell = cellInfo.getCell();
    if (cell == nullptr)
        return boost::blank();
    if (cell->containsFormulaVariant())
    {
        // The table's UUID is part of the key because the same cell index occurs in other tables
        // too. A formula without a stored result gives a default value, not an error.
        auto const found = _calculated.find({cellInfo.getTable().getUUID(), cellInfo.getCellIndex()});
        return found == _calculated.end() ? CachedCellValue() : found->second;
    }
    return boost::apply_visitor(ValueOfData(), cell->getCellData());
}

void FormatHandler::setCalculatedValue(UUID const& table, CellIndex const& cell, CachedCellValue value)
{
    _calculated[{table, cell}] = std::move(value);
}

namespace
{
struct DisplayedText : boost::static_visitor<std::string>
{
    std::string operator()(boost::blank) const { return {}; }
    std::string operator()(FloatNumber const& number) const
    {
        double const value = number.getValue();
        // Also catches negative zero, which compares equal to 0.0 and would otherwise come out as
        // "-0".
        if (value == 0.0)
            return "0";
        // printf's %.15G, without its locale and its stream.
        char buffer[32];
        // Fifteen significant digits drop binary rounding noise, so 0.1 + 0.2 gives 0.3. A long
        // result such as -1.23456789012345E-300 takes 22 characters, so the buffer is large enough
        // and only the end pointer is used.
        char* const end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
        // Its only letters are those of an exponent, "inf" and "nan".
        std::transform(buffer, end, buffer, [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        return std::string(buffer, end);
    }
    std::string operator()(std::string const& text) const { return text; }
    // The words come from the English locale context, whatever locale is in use elsewhere.
    std::string operator()(bool flag) const
    {
        OfficeUtils::LocaleContext const& locale = OfficeUtils::LocaleContext::getEnLocaleContext();
        return flag ? locale.trueText : locale.falseText;
    }
    std::string operator()(DOM::FormulaErrorType error) const { return OfficeUtils::FormulaValueCast::toErrorCode(error); }
};
} // namespace

std::string toDisplayedText(CachedCellValue const& value)
{
    return boost::apply_visitor(DisplayedText(), value);
}

DOM::BlockVector makeFormattedBlocks(FormatHandler const& handler, DOM::CellInfo const& cellInfo)
{
    std::string text = toDisplayedText(handler.getValue(cellInfo));
    DOM::BlockVector blocks;
    // Empty text gives an empty vector, not a paragraph with an empty run.
    if (!text.empty())
    {
        DOM::RunVector runs;
        runs.push_back(std::make_unique<DOM::TextRun>(std::move(text)));
        blocks.push_back(std::make_unique<DOM::Paragraph>(std::move(runs)));
    }
    return blocks;
}

std::shared_ptr<DOM::BlockVector const> getOrCreateFormattedBlocks(FormatHandler const& handler,
                                                                   DOM::CellInfo const& cellInfo)
{
    // The blocks are built anew on each call, so two calls for the same cell return different
    // pointers.
    return std::make_shared<DOM::BlockVector const>(makeFormattedBlocks(handler, cellInfo));
}
} // namespace Adapter
} // namespace Vorn
