/*
 * Turns the host's type numbers into charts, styles their series and axes, and reads a type number
 * back from a chart. A number picks a chart class and a grouping, and the readers undo the same
 * mapping, so both sides must change together. Lines with and without markers are built as the
 * same chart; the marker symbols set while styling the series tell them apart. Styling and new
 * axes work on the first chart of the plot area, so it must be in place, and its series filled in,
 * before they are styled.
 */
#include "Controller/Charts/Ctrl_ChartUtils.h"

#include "Adapter/Public/Adp_ChartSeriesColors.h"
#include "Controller/Charts/Ctrl_ChartFormulas.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"

#include <algorithm>

namespace Vorn
{
namespace Controller
{
namespace ChartUtils
{
namespace
{
ColorA8u const lightGrey{217, 217, 217, 255};

bool isBarType(ChartType type) { return type >= 1 && type <= 6; }
bool isLineType(ChartType type) { return type >= 7 && type <= 12; }
// Types 1 to 3 stand the category axis upright.
bool hasBarLayout(ChartType type) { return type >= 1 && type <= 3; }

// Asserts that a chart is there, so callers need a plot area that holds one; updateAxes looks for
// itself instead and does nothing without one.
DOM::Chart& firstChart(DOM::ChartSpace& chartSpace)
{
    auto& charts = chartSpace.getPlotArea().getCharts();
    VORN_ASSERT(!(chartSpace.getPlotArea().getCharts().empty()));
    VORN_ASSERT(charts[0] != nullptr);
    return *charts[0];
}

std::unique_ptr<DOM::ChartGraphicProps> fillProps(DOM::Color const& color)
{
    auto props = std::make_unique<DOM::ChartGraphicProps>();
    props->setFill(std::make_unique<DOM::SolidFill>(color));
    return props;
}

std::unique_ptr<DOM::RegularLineProps> line(DOM::Color const& color, boost::optional<float> width)
{
    auto result = std::make_unique<DOM::RegularLineProps>();
    result->setColor(color);
    result->setWidth(width);
    return result;
}

std::unique_ptr<DOM::ChartGraphicProps> lineProps(DOM::Color const& color, boost::optional<float> width)
{
    auto props = std::make_unique<DOM::ChartGraphicProps>();
    props->setLineProps(line(color, width));
    return props;
}

// The colour a series is drawn in under a type: a line type's line colour,
// else (or when the line has none) its solid fill's colour.
boost::optional<DOM::Color> seriesColor(DOM::ChartGraphicProps const& props, ChartType type)
{
    if (isLineType(type))
        if (auto const* regular = cast<DOM::RegularLineProps>(props.getLineProps().get()))
            if (regular->getColor())
                return regular->getColor();
    if (auto const* solid = cast<DOM::SolidFill>(props.getFill().get()))
        return solid->getColor();
    return boost::none;
}

std::unique_ptr<DOM::BarChart> makeBarChart(DOM::BarChartDirection direction, DOM::BarChartGrouping grouping)
{
    auto chart = std::make_unique<DOM::BarChart>();
    chart->setDirection(direction);
    chart->setGrouping(grouping);
    chart->setVaryColors(BoolOpt(false));
    // Standard bars (grouping 2) stand side by side without overlap. Stacked and percent bars need
    // the full 100, or the pieces of one stack would be drawn next to each other.
    chart->setOverlap(static_cast<std::int8_t>(grouping == 2 ? 0 : 100));
    return chart;
}

std::unique_ptr<DOM::LineChart> makeLineChart(DOM::ChartGrouping grouping)
{
    auto chart = std::make_unique<DOM::LineChart>();
    chart->setInterpolation(BoolOpt(false));
    chart->setGrouping(grouping);
    return chart;
}

std::unique_ptr<DOM::AreaChart> makeAreaChart(DOM::ChartGrouping grouping)
{
    auto chart = std::make_unique<DOM::AreaChart>();
    chart->setGrouping(grouping);
    return chart;
}

// Inverts the bar part of makeChartByType: direction 1 adds 3, and the grouping gives the place
// within the family. Direction 1 with grouping 3 reads as 2 + 3 = 5, and type 5 builds just that
// pair. A missing grouping reads as standard.
ChartType barType(DOM::BarChartCommon const& chart)
{
    ChartType const d = chart.getDirection() == DOM::BarChartDirection(1) ? 3 : 0;
    switch (chart.getGrouping().value_or(0))
    {
    case 1:
        return static_cast<ChartType>(3 + d);
    case 3:
        return static_cast<ChartType>(2 + d);
    default:
        // 0, 2, and the values a file or collaborator may carry beyond them.
        return static_cast<ChartType>(1 + d);
    }
}

// Grouping 1 is the percent form and 2 the stacked one, the reverse of their order among the
// types, so the cases cross: 2 gives 14 and 1 gives 15.
ChartType areaType(DOM::AreaChartCommon const& chart)
{
    switch (chart.getGrouping().value_or(0))
    {
    case 1:
        return 15;
    case 2:
        return 14;
    default:
        return 13;
    }
}

// The chart alone cannot tell 7 to 9 from 10 to 12, so the marker of the first live series decides
// for all of them. With grouping 2, symbol 12 there gives type 8 and another symbol gives 11.
ChartType lineType(DOM::LineChartCommon const& chart)
{
    auto const series = chart.getLiveSeries();
    if (!chart.getGrouping() || series.empty())
        return 7;
    auto const* first = cast<DOM::LineSeries>(series[0]);
    bool const markers = first != nullptr && first->getMarker().getSymbol() != DOM::ChartMarkerSymbol(12);
    switch (*chart.getGrouping())
    {
    case 0:
        return markers ? 10 : 7;
    case 1:
        return markers ? 12 : 9;
    case 2:
        return markers ? 11 : 8;
    default:
        return 7;
    }
}

std::unique_ptr<DOM::ChartAxis> makeAxis(std::unique_ptr<DOM::ChartAxis> axis, DOM::ChartAxisPosition position,
                                         unsigned int crossingAxis)
{
    axis->setOrientation(DOM::ChartAxisOrientation(0));
    axis->setPosition(position);
    axis->setLabels(DOM::ChartAxisLabels{DOM::ChartAxisLabelPosition(0)});
    axis->setVisible(BoolOpt(true));
    axis->setMajorTickMark(DOM::ChartAxisTickMark(2));
    axis->setCrossingAxisIndex(crossingAxis);
    axis->setGraphicProps(lineProps(DOM::Color(lightGrey), boost::none));
    return axis;
}

void checkType(ChartType type)
{
    if (type > 18)
        VORN_FAIL("Should not reach this point");
}

// Flat positions are 0 and 1, upright ones 2 and 3, paired 0-3 and 1-2.
boost::optional<DOM::ChartAxisPosition> adjustedPosition(boost::optional<DOM::ChartAxisPosition> position,
                                                         bool mustLieFlat)
{
    if (!position)
        return position;
    // An axis that already lies as asked keeps its position, and otherwise takes its partner's.
    // Position 0 asked to stand upright becomes 3, and 3 asked to lie flat becomes 0 again, so
    // switching there and back restores the side.
    switch (*position)
    {
    case 0:
        return DOM::ChartAxisPosition(mustLieFlat ? 0 : 3);
    case 1:
        return DOM::ChartAxisPosition(mustLieFlat ? 1 : 2);
    case 2:
        return DOM::ChartAxisPosition(mustLieFlat ? 1 : 2);
    case 3:
        return DOM::ChartAxisPosition(mustLieFlat ? 0 : 3);
    default:
        return position;
    }
}
} // namespace

std::unique_ptr<DOM::Chart> makeChartByType(ChartType type)
{
    // Each family lists its types as standard, stacked, percent.
    static DOM::BarChartGrouping const barGroupings[] = {2, 3, 1};
    static DOM::ChartGrouping const groupings[] = {0, 2, 1};
    // The offset from the first type of a family, modulo 3, picks the grouping: type 5 gives (5 -
    // 1) % 3 = 1, hence grouping 3, and type 12 gives (12 - 7) % 3 = 2, hence grouping 1.
    if (type >= 1 && type <= 6)
        return makeBarChart(DOM::BarChartDirection(type <= 3 ? 0 : 1), barGroupings[(type - 1) % 3]);
    if (type >= 7 && type <= 12)
        return makeLineChart(groupings[(type - 7) % 3]);
    if (type >= 13 && type <= 15)
        return makeAreaChart(groupings[type - 13]);
    if (type == 16 || type == 17)
    {
        auto chart = std::make_unique<DOM::PieChart>();
        chart->setVaryColors(BoolOpt(true));
        return chart;
    }
    if (type == 18)
        return std::make_unique<DOM::ScatterChart>();
    return nullptr;
}

void setChart(DOM::ChartSpace& chartSpace, std::unique_ptr<DOM::Chart> chart)
{
    auto& charts = chartSpace.getPlotArea().getCharts();
    // The old chart is destroyed here, so references to it or to its series must not be used
    // afterwards.
    charts.clear();
    if (chart)
        charts.push_back(std::move(chart));
}

// Bars, areas and lines are matched by a common base, which takes in every class derived from it.
// Pies and scatter charts are matched class by class, the 3D ones reading as their flat kind. A
// chart of no known class fails.
ChartType getChartType(DOM::Chart const& chart)
{
    if (auto const* bar = dynamic_cast<DOM::BarChartCommon const*>(&chart))
        return barType(*bar);
    if (auto const* area = dynamic_cast<DOM::AreaChartCommon const*>(&chart))
        return areaType(*area);
    if (auto const* lines = dynamic_cast<DOM::LineChartCommon const*>(&chart))
        return lineType(*lines);
    if (cast<DOM::PieChart>(&chart) || cast<DOM::Pie3DChart>(&chart))
        return 16;
    if (cast<DOM::ScatterChart>(&chart) || cast<DOM::Scatter3DChart>(&chart))
        return 18;
    VORN_FAIL("Should not reach this point");
    return 0;
}

// The series must already be of the class the type calls for, since the casts below treat them as
// bar or line series. Their indices and orders are renumbered from 0 without gaps, whatever they
// were before.
void fillSeriesProperties(DOM::ChartSpace& chartSpace, ChartType type, boost::optional<ChartType> const& previous)
{
    auto const series = firstChart(chartSpace).getLiveSeries();
    if (series.empty())
        return;
    // Symbol 12 is the one lineType reads as no markers, so types 10 to 12 need a different one to
    // read back as themselves.
    DOM::ChartMarkerSymbol const markerSymbol = type >= 10 && type <= 12 ? 6 : 12;
    Adapter::ChartSeriesColorsGenerator const colors;
    for (std::size_t i = 0; i < series.size(); ++i)
    {
        DOM::Series& current = *series[i];
        current.setIdx(numCast<unsigned int>(i));
        current.setOrder(numCast<unsigned int>(i));

        // The old colour must be read before the new properties replace those that hold it. A
        // series going from a bar to a line type carries its fill colour over to its line this
        // way.
        boost::optional<DOM::Color> color;
        if (previous && current.getGraphicProps())
            color = seriesColor(*current.getGraphicProps(), *previous);
        if (!color)
            color = DOM::Color(colors.getColorByIndex(i));

        // The properties are replaced as a whole, so of the old look only the colour survives.
        current.setGraphicProps(isLineType(type) ? lineProps(*color, 2.0f) : fillProps(*color));

        if (type == 0)
            VORN_ASSERT(false);
        if (isBarType(type))
            castRef<DOM::BarSeries>(current).setInvertIfNegative(BoolOpt(false));
        else if (isLineType(type))
        {
            auto& lineSeries = castRef<DOM::LineSeries>(current);
            DOM::ChartMarker marker;
            marker.setSymbol(markerSymbol);
            if (markerSymbol != 12)
            {
                // A line type has just been given a coloured line, so there is a colour to take;
                // the marker's body and outline match the line.
                DOM::Color const shown = derefOpt(seriesColor(*current.getGraphicProps(), type));
                auto props = fillProps(shown);
                props->setLineProps(line(shown, boost::none));
                marker.setGraphicProps(std::move(props));
            }
            lineSeries.setMarker(std::move(marker));
            lineSeries.setInterpolation(BoolOpt(false));
        }
    }
}

std::unique_ptr<DOM::DataPoint> makeDataPoint(std::size_t index)
{
    auto point = std::make_unique<DOM::DataPoint>();
    point->setGraphicProps(fillProps(DOM::Color(Adapter::ChartSeriesColorsGenerator().getColorByIndex(index))));
    point->setIndex(numCast<unsigned int>(index));
    return point;
}

void fillSeriesDataPoints(DOM::ChartSpace& chartSpace, ChartType type, Formulas::FormulaEngine const& engine)
{
    for (DOM::Series* series : firstChart(chartSpace).getLiveSeries())
    {
        // Points are dropped before the type is looked at, so a chart that is no longer a pie
        // keeps no colours of single slices.
        series->getDataPoints().clear();
        if (type != 16 || !series->getValues() || series->getValues()->empty())
            continue;
        auto const resolved =
            Details::resolveTableRange(series->getValues()->front(), engine.getContextProvider(), nullptr);
        if (!resolved)
            continue;
        // The values of a series run along one line, so the longer side is their number: 5 rows by
        // 1 column and 1 row by 5 columns both give 5 points.
        std::size_t const count = std::max(resolved->range.getRowCount(), resolved->range.getColumnCount());
        for (std::size_t i = 0; i < count; ++i)
            series->getDataPoints().push_back(makeDataPoint(i));
    }
}

void fillAxes(DOM::ChartSpace& chartSpace, ChartType type)
{
    checkType(type);
    bool const bar = hasBarLayout(type);
    DOM::Chart& chart = firstChart(chartSpace);
    auto& axes = chartSpace.getPlotArea().getAxes();

    // The category axis takes place 0 and the value axis place 1, and each names the other's place
    // as the axis it crosses. The chart lists the same two numbers. Axes are only appended, so
    // this numbering counts on none being there before.
    axes.push_back(makeAxis(std::make_unique<DOM::CategoryAxis>(), DOM::ChartAxisPosition(bar ? 2 : 1), 1));
    chart.getAxisIndexes().push_back(1);

    // One axis of the pair lies flat and the other stands upright: types 1 to 3 put the value axis
    // at 1 and the category axis at 2, the other types the reverse.
    auto value = makeAxis(std::make_unique<DOM::ValueAxis>(), DOM::ChartAxisPosition(bar ? 1 : 2), 0);
    DOM::ChartLines gridLines;
    gridLines.setGraphicProps(lineProps(DOM::Color(lightGrey), boost::none));
    value->setMajorGridLines(std::move(gridLines));
    axes.push_back(std::move(value));
    chart.getAxisIndexes().push_back(0);
}

void updateAxes(DOM::ChartSpace& chartSpace, ChartType type)
{
    checkType(type);
    auto& charts = chartSpace.getPlotArea().getCharts();
    if (charts.empty() || !charts[0])
        return;
    auto& axes = chartSpace.getPlotArea().getAxes();
    if (axes.empty())
    {
        fillAxes(chartSpace, type);
        return;
    }
    DOM::Chart& chart = *charts[0];
    bool const bar = hasBarLayout(type);
    chart.getAxisIndexes().clear();
    for (auto const& axis : axes)
    {
        bool const category = cast<DOM::CategoryAxis>(axis.get()) != nullptr;
        if (!category && cast<DOM::ValueAxis>(axis.get()) == nullptr)
        {
            // A date or series axis: start over with a fresh pair.
            chart.getAxisIndexes().clear();
            // Since fillAxes appends, the old axes have to go first or they would stay beside the
            // new pair. This also destroys the axis the loop is standing on, so the branch must
            // return instead of going on.
            axes.clear();
            fillAxes(chartSpace, type);
            return;
        }
        // For types 1 to 3 the value axis must lie flat, for the others the category axis. The
        // inequality says both: a category axis under type 2 gives true != true, so it stands
        // upright.
        axis->setPosition(adjustedPosition(axis->getPosition(), bar != category));
        axis->setCrossingAxisIndex(category ? 1 : 0);
        chart.getAxisIndexes().push_back(category ? 1 : 0);
    }
}
} // namespace ChartUtils
} // namespace Controller
} // namespace Vorn
