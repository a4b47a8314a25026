#pragma once

// Worksheets for the chart tests, one token per cell as the autofill tables
// write them ("7", "t", "d:45000", "x:5", "" for no cell), and also:
//   "e"   a cell of empty text
//   "f"   a formula cell
// The sheet gets a UUID of its own and sits in a workbook, so that chart
// references resolve through a formula engine over that workbook.

#include "Controller/AutoFill/AutoFillTables.h"
#include "Support/FormulaLiterals.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/UUID/UUID.h"

#include <memory>
#include <string>
#include <vector>

namespace VornTest
{
namespace Charts
{
namespace DOM = Vorn::DOM;

inline std::unique_ptr<DOM::Table> sheetOf(std::vector<std::vector<std::string>> const& rows)
{
    auto sheet = std::make_unique<DOM::Table>(rows.size(), rows.empty() ? 0 : rows.front().size(),
                                              Vorn::UUID::generate());
    for (unsigned long row = 0; row < rows.size(); ++row)
        for (unsigned long column = 0; column < rows[row].size(); ++column)
        {
            std::string const& token = rows[row][column];
            if (token == "e")
                sheet->setCell(row, column, std::make_unique<DOM::Cell>());
            else if (token == "f")
                sheet->setCell(row, column, AutoFill::valueCell(cellFormula(0, 0)));
            else if (auto cell = AutoFill::cellOfToken(token))
                sheet->setCell(row, column, std::move(cell));
        }
    return sheet;
}

// A workbook of the sheets, in order.
inline std::unique_ptr<DOM::Document> workbookOf(std::vector<std::unique_ptr<DOM::Table>> sheets)
{
    DOM::BlockVector blocks;
    for (auto& sheet : sheets)
        blocks.push_back(std::move(sheet));
    return Documents::documentOf(DOM::DocumentType::Workbook, std::move(blocks));
}

inline DOM::Table const& sheetAt(DOM::Document const& workbook, std::size_t index)
{
    return *Vorn::cast<DOM::Table>(workbook.getMainText().getBlocks()[index].get());
}
} // namespace Charts
} // namespace VornTest

#include "Controller/Charts/Ctrl_ChartSpaceBuilder.h"
#include "Formulas/Public/Frm_FormulaEngine.h"

namespace VornTest
{
namespace Charts
{
// One worksheet in a workbook, with a formula engine that finds it.
struct ChartBook
{
    explicit ChartBook(std::vector<std::vector<std::string>> const& rows)
    {
        std::vector<std::unique_ptr<DOM::Table>> sheets;
        sheets.push_back(sheetOf(rows));
        document = workbookOf(std::move(sheets));
        engine.setWorkbook(document.get());
    }

    DOM::Table const& sheet() const { return sheetAt(*document, 0); }

    std::unique_ptr<DOM::ChartSpace> build(Vorn::TableRange const& range, Vorn::ChartTypes::ChartType type,
                                           Vorn::ChartTypes::SeriesDirectionType direction = 0) const
    {
        return Vorn::Controller::ChartSpaceBuilder(document->getStyles(), range, sheet(), engine, type, direction)
            .build();
    }

    std::unique_ptr<DOM::Document> document;
    Vorn::Formulas::FormulaEngine engine;
};

inline DOM::Chart const& chartOf(DOM::ChartSpace const& space)
{
    return *space.getPlotArea().getCharts().at(0);
}
} // namespace Charts
} // namespace VornTest
