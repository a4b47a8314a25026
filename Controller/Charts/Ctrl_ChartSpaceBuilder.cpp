/*
 * Puts together the chart space of a new chart over a table range, in a fixed order of steps. The
 * chart goes in first, because cutting the range into series, styling them and adding axes all
 * work on the first chart of the plot area. Styling comes after the cut, since it colours the
 * series already there. The background and the legend belong to the space itself, so they need
 * only that.
 */
#include "Controller/Charts/Ctrl_ChartSpaceBuilder.h"

#include "Controller/Charts/Ctrl_ChartUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
namespace
{
ColorA8u const chartBackground{255, 255, 255, 255};
} // namespace

ChartSpaceBuilder::ChartSpaceBuilder(DOM::Styles const& styles, TableRange const& range, DOM::Table const& table,
                                     Formulas::FormulaEngine const& engine, ChartTypes::ChartType type,
                                     ChartTypes::SeriesDirectionType direction)
    : _styles(styles)
    , _range(range)
    , _table(table)
    , _engine(engine)
    , _type(type)
    , _direction(direction)
{
}

std::unique_ptr<DOM::ChartSpace> ChartSpaceBuilder::build()
{
    _chartSpace = std::make_unique<DOM::ChartSpace>();
    makeChartSpaceGraphProps();
    ChartUtils::setChart(*_chartSpace, ChartUtils::makeChartByType(_type));
    ChartUtils::resolveChartRange(_styles, _range, _table, *_chartSpace, _engine, _type, _direction);
    ChartUtils::fillSeriesProperties(*_chartSpace, _type, boost::none);
    ChartUtils::fillAxes(*_chartSpace, _type);
    addLegend();
    // A member is not moved implicitly on return, so the move is spelled out; it leaves the
    // pointer null until the next build.
    return std::move(_chartSpace);
}

void ChartSpaceBuilder::makeChartSpaceGraphProps()
{
    auto props = std::make_unique<DOM::ChartGraphicProps>();
    props->setFill(std::make_unique<DOM::SolidFill>(DOM::Color(chartBackground)));
    derefPtr(_chartSpace).setGraphicProps(std::move(props));
}

void ChartSpaceBuilder::addLegend()
{
    auto legend = std::make_unique<DOM::ChartLegend>();
    legend->setPosition(DOM::ChartLegendPosition(3));
    legend->setOverlay(BoolOpt(false));
    derefPtr(_chartSpace).setLegend(std::move(legend));
}
} // namespace Controller
} // namespace Vorn
