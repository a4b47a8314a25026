#pragma once

#include "Controller/Charts/Ctrl_ChartTypes.h"
#include "DOM/Public/DOM_ChartSpace.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <memory>

namespace Vorn
{
namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
// Assembles the chart space of a new chart over a range of a worksheet.
// The borrowed references must outlive the builder.
class ChartSpaceBuilder
{
public:
    ChartSpaceBuilder(DOM::Styles const& styles, TableRange const& range, DOM::Table const& table,
                      Formulas::FormulaEngine const& engine, ChartTypes::ChartType type,
                      ChartTypes::SeriesDirectionType direction);

    // A new, complete chart space, handed over; the builder is left empty.
    // The type must make a chart (1 to 18).
    std::unique_ptr<DOM::ChartSpace> build();

    // Steps of build.
    void makeChartSpaceGraphProps();
    void addLegend();

private:
    DOM::Styles const& _styles;
    std::unique_ptr<DOM::ChartSpace> _chartSpace;
    TableRange _range;
    DOM::Table const& _table;
    Formulas::FormulaEngine const& _engine;
    ChartTypes::ChartType _type;
    ChartTypes::SeriesDirectionType _direction;
};
} // namespace Controller
} // namespace Vorn
