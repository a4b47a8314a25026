#pragma once

// Private source tables for the autofill tests, written as one token per
// cell, and the buffer read back the same way:
//   "7"        a number (General format)
//   ""         no cell
//   "t"        a text cell
//   "d:45000"  a number formatted as a date (format type 4)
//   "h:0.25"   a number formatted as a time (format type 5)
//   "x:5"      a number in the text format (format type 10)
// Read back, a number cell shows its value ("%.17g" trimmed by the stream),
// an error "#NUM", a text cell "t" and a missing cell "".

#include "Support/DocumentBuilders.h"

#include "DOM/Public/DOM_Props.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace VornTest
{
namespace AutoFill
{
namespace DOM = Vorn::DOM;
using namespace Documents;

inline DOM::SharedStylePtr<DOM::CellStyle> formatStyle(std::string code)
{
    DOM::CellProps props;
    props.setNumberFormat(std::move(code));
    DOM::CellStyle style;
    style.setCellProps(std::make_shared<DOM::CellProps const>(props));
    return factory().create(style);
}

inline std::unique_ptr<DOM::Cell> valueCell(DOM::FieldInfo info, DOM::SharedStylePtr<DOM::CellStyle> style = {})
{
    auto cell = cellOf(blocks(std::make_unique<DOM::FieldBlock>(std::move(info))));
    cell->setSharedStyle(std::move(style));
    return cell;
}

inline std::unique_ptr<DOM::Cell> numberCell(double value, DOM::SharedStylePtr<DOM::CellStyle> style = {})
{
    return valueCell(DOM::BlockValue<Vorn::FloatNumber>{Vorn::FloatNumber(value)}, std::move(style));
}

inline std::unique_ptr<DOM::Cell> cellOfToken(std::string const& token)
{
    if (token.empty())
        return nullptr;
    if (token == "t")
        return cellOf(blocks(paragraphOf(runs(text("text")))));
    if (token.size() > 2 && token[1] == ':')
    {
        double const value = std::stod(token.substr(2));
        switch (token[0])
        {
        case 'd': return numberCell(value, formatStyle("yyyy-mm-dd"));
        case 'h': return numberCell(value, formatStyle("hh:mm"));
        case 'x': return numberCell(value, formatStyle("@"));
        default: break;
        }
    }
    return numberCell(std::stod(token));
}

// Rows of tokens; the table is exactly that size.
inline DOM::Table tableOf(std::vector<std::vector<std::string>> const& rows)
{
    DOM::Table table(rows.size(), rows.empty() ? 0 : rows.front().size());
    for (unsigned long row = 0; row < rows.size(); ++row)
        for (unsigned long column = 0; column < rows[row].size(); ++column)
            if (auto cell = cellOfToken(rows[row][column]))
                table.setCell(row, column, std::move(cell));
    return table;
}

inline DOM::Table columnOf(std::vector<std::string> const& tokens)
{
    std::vector<std::vector<std::string>> rows;
    for (auto const& token : tokens)
        rows.push_back({token});
    return tableOf(rows);
}

inline DOM::Table rowOf(std::vector<std::string> const& tokens)
{
    return tableOf({tokens});
}

inline std::string tokenOf(DOM::Cell const* cell)
{
    if (cell == nullptr)
        return "";
    DOM::CellData const data = cell->getCellData();
    if (auto const* number = boost::get<DOM::BlockValue<Vorn::FloatNumber>>(&data))
    {
        std::ostringstream stream;
        stream.precision(15);
        stream << number->value.getValue();
        return stream.str();
    }
    if (auto const* error = boost::get<DOM::BlockValue<DOM::FormulaErrorType>>(&data))
        return error->value == DOM::FormulaErrorType::Number ? "#NUM" : "#ERR";
    return cell->isContentEmpty(Vorn::CollaborationUtils::WithTombstones::No) ? "" : "t";
}

// Every cell row by row.
inline std::vector<std::string> tokensOf(DOM::Table const& table)
{
    std::vector<std::string> tokens;
    for (unsigned long row = 0; row < table.getLiveRowsCount().get(); ++row)
        for (unsigned long column = 0; column < table.getLiveColsCount().get(); ++column)
            tokens.push_back(tokenOf(table.getCell(row, column)));
    return tokens;
}
} // namespace AutoFill
} // namespace VornTest
