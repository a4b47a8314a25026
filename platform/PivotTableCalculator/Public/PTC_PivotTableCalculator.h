#pragma once

#include "DOM/Public/DOM_PivotTable.h"
#include "FormulaModel/Public/FM_FormulaValue.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Geometry/Geometry.h"

#include <memory>
#include <vector>

namespace Vorn
{
namespace CalculationEngine
{
class CellValueProvider;
} // namespace CalculationEngine
namespace DOM
{
class SharedObjectFactory;
class Table;
} // namespace DOM
namespace Formulas
{
class ContextProvider;
} // namespace Formulas

namespace PivotTableCalculator
{
// One position of a result, relative to the pivot table's anchor.
struct ResultValue
{
    unsigned long row = 0;
    unsigned long column = 0;
    FormulaModel::FormulaValue value;
};

// Recalculates one pivot table from its source range. The first row of the
// source names its fields; every further row is a record. The result has a
// header row (the row fields' names, then one caption per data field), one
// row per distinct combination of the row fields' values in ascending
// order, and with data fields a last row of grand totals. Column fields are
// not laid out: a pivot table with any fails, as does one whose source
// table is missing, whose range leaves the source's live rows or columns or
// holds no header row, or whose fields lie outside the range.
class Calculator
{
public:
    Calculator(DOM::PivotTable const& pivotTable, DOM::Table const& table,
               CalculationEngine::CellValueProvider const& values, Formulas::ContextProvider const& context);

    void calculate();
    // True before calculate and when the source could not be read.
    bool isFailed() const { return _failed; }
    // The extent of the result: width in columns, height in rows; 0 by 0
    // when failed.
    Size2D<unsigned int> getResultSize() const { return _size; }
    // The result's values row by row, left to right; empty positions are
    // passed over.
    void forEachValue(CallableRef<void(ResultValue const&)> const& visit) const;
    // The source range as read, the header row first; empty when failed.
    std::vector<std::vector<FormulaModel::FormulaValue>> const& getSourceRecords() const { return _source; }

private:
    DOM::Table const* findSourceTable() const;
    bool readSource(DOM::Table const& source);
    void layOut();

    DOM::PivotTable const& _pivotTable;
    DOM::Table const& _table;
    CalculationEngine::CellValueProvider const& _values;
    Formulas::ContextProvider const& _context;
    bool _failed = true;
    Size2D<unsigned int> _size;
    std::vector<std::vector<FormulaModel::FormulaValue>> _source;
    std::vector<ResultValue> _result;
};

// table is the worksheet that holds the pivot table; the source is the
// workbook's worksheet with the pivot table's source UUID (that worksheet
// itself when it has the UUID or the context names no workbook).
std::unique_ptr<Calculator> createPivotTableCalculator(DOM::PivotTable const& pivotTable, DOM::Table const& table,
                                                       CalculationEngine::CellValueProvider const& values,
                                                       Formulas::ContextProvider const& context);

// The blocks a result position shows: one value field block for a number,
// a boolean or an error, one paragraph of text for a string, nothing for
// the empty value.
DOM::PivotTableValue convertFormulaValueToDOMObject(FormulaModel::FormulaValue const& value,
                                                    DOM::SharedObjectFactory const& factory);

// The pivot table's cache becomes what the calculator read from the source;
// emptied when it could not read it.
void updatePivotTableCache(DOM::PivotTable& pivotTable, Calculator const& calculator,
                           DOM::SharedObjectFactory const& factory);
} // namespace PivotTableCalculator
} // namespace Vorn
