#pragma once

#include "FormulaModel/Public/FM_FormulaValue.h"

namespace Vorn
{
namespace DOM
{
class Table;
} // namespace DOM

namespace CalculationEngine
{
// Computed cell values, as the pivot-table recalculation reads them. The
// controller only borrows it.
class CellValueProvider
{
public:
    virtual ~CellValueProvider() = default;

    // The value of the cell at a live position of the table. Without a
    // calculation behind it, this is what the cell stores: its number,
    // boolean or error value, or its text as a string; a formula, an empty
    // cell and a position without a cell give the empty value.
    virtual FormulaModel::FormulaValue getCellValue(DOM::Table const& table, unsigned long row,
                                                    unsigned long column) const;
};
} // namespace CalculationEngine
} // namespace Vorn
