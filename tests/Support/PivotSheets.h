#pragma once

// A small sales list on a worksheet, and pivot results read back as text,
// for the tests of the pivot-table calculator and the pivot actions.

#include "Support/DocumentBuilders.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Table.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/variant.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace VornTest
{
namespace Pivots
{
namespace DOM = Vorn::DOM;

inline std::unique_ptr<DOM::Cell> numberCell(double value)
{
    return Documents::cellOf(Documents::blocks(
        std::make_unique<DOM::FieldBlock>(DOM::BlockValue<Vorn::FloatNumber>{Vorn::FloatNumber(value)})));
}

inline std::unique_ptr<DOM::Cell> textCell(std::string value)
{
    return Documents::cellOf(
        Documents::blocks(Documents::paragraphOf(Documents::runs(Documents::text(std::move(value))))));
}

struct SaleRow
{
    char const* region;
    char const* product;
    double amount;
};

// Rows 0.. of columns 0 to 2: the header "Region", "Product", "Amount",
// then one row per sale. An empty region leaves its cell out.
inline void fillSales(DOM::Table& sheet, std::vector<SaleRow> const& sales)
{
    sheet.setCell(0, 0, textCell("Region"));
    sheet.setCell(0, 1, textCell("Product"));
    sheet.setCell(0, 2, textCell("Amount"));
    for (unsigned long i = 0; i < sales.size(); ++i)
    {
        if (*sales[i].region != '\0')
            sheet.setCell(i + 1, 0, textCell(sales[i].region));
        sheet.setCell(i + 1, 1, textCell(sales[i].product));
        sheet.setCell(i + 1, 2, numberCell(sales[i].amount));
    }
}

inline std::vector<SaleRow> const& fourSales()
{
    static std::vector<SaleRow> const sales{
        {"East", "pen", 10}, {"West", "ink", 5}, {"East", "ink", 7}, {"North", "pen", 1}};
    return sales;
}

// Grouped by region, summing the amount.
inline DOM::PivotTable regionTotals(DOM::Table const& source, unsigned long records)
{
    DOM::PivotTable pivot(source.getUUID(), Vorn::TableRange(0, 0, records + 1, 3));
    pivot.rowFields = {0};
    pivot.dataFields = {DOM::PivotDataField{2, DOM::PivotAggregation::Sum}};
    return pivot;
}

// What a result position shows: a number as %g, an error by its code, else
// the text of its blocks; "" for no value.
inline std::string shown(DOM::PivotTableValue const* value)
{
    if (value == nullptr)
        return "";
    DOM::BlockVector const& blocks = value->getBlocks();
    if (blocks.size() == 1)
        if (auto const* field = dynamic_cast<DOM::FieldBlock const*>(blocks.front().get()))
        {
            if (auto const* number = boost::get<DOM::BlockValue<Vorn::FloatNumber>>(&field->getFieldInfo()))
            {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%g", number->value.getValue());
                return buffer;
            }
            if (auto const* error = boost::get<DOM::BlockValue<DOM::FormulaErrorType>>(&field->getFieldInfo()))
                return error->value == DOM::FormulaErrorType::Reference ? "#REF!" : "#ERR";
            if (auto const* flag = boost::get<DOM::BlockValue<bool>>(&field->getFieldInfo()))
                return flag->value ? "TRUE" : "FALSE";
        }
    return Vorn::OfficeUtils::getTextFromBlocks(blocks, Vorn::OfficeUtils::RunInsertionStrategy::TextRunsOnly,
                                                Vorn::OfficeUtils::BlockInsertionStrategy::LineFeedBetweenParagraphs);
}

// The whole result within its size, row by row.
inline std::vector<std::vector<std::string>> shownResult(DOM::PivotTable const& pivot)
{
    std::vector<std::vector<std::string>> rows(pivot.getSize().height,
                                               std::vector<std::string>(pivot.getSize().width));
    for (unsigned long row = 0; row < rows.size(); ++row)
        for (unsigned long column = 0; column < rows[row].size(); ++column)
            rows[row][column] = shown(pivot.getValue(row, column));
    return rows;
}
} // namespace Pivots
} // namespace VornTest
