/*
 * Exercises the chart helper functions directly, on charts put together by hand as well as on
 * charts from the builder. The tests follow the life of a chart: reading its type from its
 * settings and making one by type, carrying series colours through a conversion, refusing
 * unsuitable types, renewing data points, and moving or replacing axes. Several tests change one
 * chart space step by step, so each step starts from the state the previous one left and the order
 * of the calls matters. Charts are exchanged with setChart, after which series have to be read
 * again from the space.
 */
#include "Controller/Charts/ChartSheets.h"

#include "Adapter/Public/Adp_ChartSeriesColors.h"
#include "Controller/Charts/Ctrl_ChartUtils.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Errors/Errors.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <typeinfo>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using VornTest::Charts::ChartBook;
using VornTest::Charts::chartOf;

// The grouping is a bare number, so a test can set values that makeChartByType would not produce,
// or leave the setting out with boost::none.
template <typename Kind>
std::unique_ptr<DOM::Chart> groupedChart(boost::optional<std::uint8_t> grouping)
{
    auto chart = std::make_unique<Kind>();
    chart->setGrouping(grouping);
    return chart;
}

template <typename Kind>
std::unique_ptr<DOM::Chart> barChart(boost::optional<std::uint8_t> direction, boost::optional<std::uint8_t> grouping)
{
    auto chart = std::make_unique<Kind>();
    chart->setDirection(direction);
    chart->setGrouping(grouping);
    return chart;
}

// Makes a chart with exactly one series, since the marker that tells the line types apart sits on
// the series and not on the chart.
std::unique_ptr<DOM::Chart> lineWithMarker(std::uint8_t grouping, boost::optional<DOM::ChartMarkerSymbol> symbol)
{
    auto chart = std::make_unique<DOM::LineChart>();
    chart->setGrouping(grouping);
    auto series = std::make_unique<DOM::LineSeries>();
    DOM::ChartMarker marker;
    marker.setSymbol(symbol);
    series->setMarker(marker);
    chart->getSeries().push_back(std::move(series));
    return chart;
}

// The line colour wins over the fill, and the fill is read only when there is no regular line. The
// series must have graphic properties and a colour in one of the two places.
DOM::Color colorOfSeries(DOM::Series const& series)
{
    auto const& props = *series.getGraphicProps();
    if (auto const* line = cast<DOM::RegularLineProps>(props.getLineProps().get()))
        return *line->getColor();
    return *castRef<DOM::SolidFill>(*props.getFill()).getColor();
}

// Names over three columns of numbers: three series.
ChartBook threeSeries()
{
    // The text row becomes the names and leaves 3 x 3 values; the tie goes to columns, which gives
    // three series.
    return ChartBook({{"t", "t", "t"}, {"1", "4", "7"}, {"2", "5", "8"}, {"3", "6", "9"}});
}
} // namespace

TEST(ChartUtils, TheChartTypeIsReadFromTheKindItsGroupingDirectionAndMarkers)
{
    struct Case
    {
        char const* what;
        // A factory instead of a finished chart, because the cases are copied out of an
        // initializer list and a unique_ptr cannot be copied.
        std::function<std::unique_ptr<DOM::Chart>()> make;
        ChartTypes::ChartType expected;
    };
    // The type is a base plus a step for the grouping. Bars start at 1 for direction 0 and at 4
    // for direction 1, where grouping 3 adds one and grouping 1 adds two: direction 1 with
    // grouping 3 reads as 5. Areas start at 13 and lines at 7, or at 10 with markers, and there
    // grouping 2 adds one instead of 3. Other groupings fall back to the base; for a line with
    // grouping 3 that is 7 even when it has markers.
    std::vector<Case> const cases{
        {"bar, direction 1, grouping 0", [] { return barChart<DOM::BarChart>(1, 0); }, 4},
        {"bar, grouping 1", [] { return barChart<DOM::BarChart>(0, 1); }, 3},
        {"bar, grouping 3", [] { return barChart<DOM::BarChart>(1, 3); }, 5},
        {"bar, grouping 4 as a file may carry it", [] { return barChart<DOM::BarChart>(1, 4); }, 4},
        {"bar, grouping above 4", [] { return barChart<DOM::Bar3DChart>(0, 9); }, 1},
        {"bar without settings", [] { return barChart<DOM::BarChart>(boost::none, boost::none); }, 1},
        {"area without grouping", [] { return groupedChart<DOM::AreaChart>(boost::none); }, 13},
        {"area, grouping 1", [] { return groupedChart<DOM::Area3DChart>(1); }, 15},
        {"area, grouping 2", [] { return groupedChart<DOM::AreaChart>(2); }, 14},
        {"area, grouping 3 as a file may carry it", [] { return groupedChart<DOM::AreaChart>(3); }, 13},
        {"line without series", [] { return groupedChart<DOM::LineChart>(0); }, 7},
        {"line without grouping", [] { return groupedChart<DOM::Line3DChart>(boost::none); }, 7},
        {"line with markers", [] { return lineWithMarker(0, DOM::ChartMarkerSymbol(6)); }, 10},
        {"line whose marker is 12", [] { return lineWithMarker(0, DOM::ChartMarkerSymbol(12)); }, 7},
        {"stacked line with markers", [] { return lineWithMarker(2, DOM::ChartMarkerSymbol(6)); }, 11},
        {"percent line without markers", [] { return lineWithMarker(1, DOM::ChartMarkerSymbol(12)); }, 9},
        {"line, grouping 3 as a file may carry it", [] { return lineWithMarker(3, DOM::ChartMarkerSymbol(6)); }, 7},
        {"3-D pie", [] { return std::make_unique<DOM::Pie3DChart>(); }, 16},
        {"3-D scatter", [] { return std::make_unique<DOM::Scatter3DChart>(); }, 18},
    };
    for (Case const& c : cases)
        EXPECT_EQ(int(ChartUtils::getChartType(*c.make())), int(c.expected)) << c.what;

    // The kinds a type makes.
    auto const two = ChartUtils::makeChartByType(2);
    // Type 2 must come out with the settings that read back as 2: direction 0 gives base 1 and
    // grouping 3 adds one. Its overlap is 100, against 0 for type 4.
    auto const& bar = castRef<DOM::BarChart>(*two);
    EXPECT_EQ(bar.getDirection(), DOM::BarChartDirection(0));
    EXPECT_EQ(bar.getGrouping(), DOM::BarChartGrouping(3));
    EXPECT_EQ(bar.getOverlap(), std::int8_t(100));
    auto const four = ChartUtils::makeChartByType(4);
    EXPECT_EQ(castRef<DOM::BarChart>(*four).getDirection(), DOM::BarChartDirection(1));
    EXPECT_EQ(castRef<DOM::BarChart>(*four).getGrouping(), DOM::BarChartGrouping(2));
    EXPECT_EQ(castRef<DOM::BarChart>(*four).getOverlap(), std::int8_t(0));
    EXPECT_EQ(castRef<DOM::PieChart>(*ChartUtils::makeChartByType(17)).getVaryColors(), BoolOpt(true));
    // Valid types run from 1 to 18. The numbers just outside yield null instead of a chart, so a
    // caller with an unchecked type has to test the result.
    EXPECT_EQ(ChartUtils::makeChartByType(0), nullptr);
    EXPECT_EQ(ChartUtils::makeChartByType(19), nullptr);
}

TEST(ChartUtils, AConversionKeepsEachSeriesColourAndANewLookColoursByPosition)
{
    ChartBook const book = threeSeries();
    auto space = book.build(TableRange(0, 0, 4, 3), 1);
    auto& chart = *space->getPlotArea().getCharts()[0];
    // The user recoloured the second series.
    DOM::Color const picked(ColorA8u{10, 20, 30, 255});
    // The new properties hold a fill and no line, so for this series the fill is the only source
    // from which the conversion can take the colour.
    auto props = std::make_unique<DOM::ChartGraphicProps>();
    props->setFill(std::make_unique<DOM::SolidFill>(picked));
    chart.getSeries()[1]->setGraphicProps(std::move(props));

    // To a line chart: bar series become line series the way a conversion
    // makes them, keeping their look for the colour rule to read.
    auto line = ChartUtils::makeChartByType(10);
    // The properties are copied, not moved, because the bar chart still owns them until setChart
    // replaces it.
    for (auto const& series : chart.getSeries())
    {
        auto converted = std::make_unique<DOM::LineSeries>();
        converted->setGraphicProps(std::make_unique<DOM::ChartGraphicProps>(*series->getGraphicProps()));
        line->getSeries().push_back(std::move(converted));
    }
    ChartUtils::setChart(*space, std::move(line));
    // The last argument is the type the series had before. Given type 1, the function looks for
    // the colour in the old bar look and carries it to the line and the marker.
    ChartUtils::fillSeriesProperties(*space, 10, ChartTypes::ChartType(1));
    auto const series = chartOf(*space).getLiveSeries();
    Adapter::ChartSeriesColorsGenerator const colors;
    // The first series was never recoloured, so keeping its colour gives the same result as
    // colouring by position. The second series is the one that tells the two rules apart.
    EXPECT_EQ(colorOfSeries(*series[0]), DOM::Color(colors.getColorByIndex(0)));
    EXPECT_EQ(colorOfSeries(*series[1]), picked);
    auto const& marker = castRef<DOM::LineSeries>(*series[1]).getMarker();
    EXPECT_TRUE(castRef<DOM::RegularLineProps>(*marker.getGraphicProps()->getLineProps()).getColor() == picked);

    // Back to columns from lines: the line colour is what counts.
    ChartUtils::setChart(*space, [&] {
        auto bars = ChartUtils::makeChartByType(4);
        // This runs while the argument is being evaluated, before setChart takes effect, so the
        // pointers in series still refer to the chart in place. They must not be used after the
        // call, which is why the checks below fetch the series anew.
        for (DOM::Series const* old : series)
        {
            auto converted = std::make_unique<DOM::BarSeries>();
            converted->setGraphicProps(std::make_unique<DOM::ChartGraphicProps>(*old->getGraphicProps()));
            bars->getSeries().push_back(std::move(converted));
        }
        return bars;
    }());
    ChartUtils::fillSeriesProperties(*space, 4, ChartTypes::ChartType(10));
    EXPECT_EQ(colorOfSeries(*chartOf(*space).getLiveSeries()[1]), picked);

    // Without a previous type the colours go by position again.
    ChartUtils::fillSeriesProperties(*space, 4, boost::none);
    // Position 1 gives getColorByIndex(1), so the picked colour is lost once no previous type is
    // passed.
    EXPECT_EQ(colorOfSeries(*chartOf(*space).getLiveSeries()[1]), DOM::Color(colors.getColorByIndex(1)));
}

TEST(ChartUtils, SeriesOfAnotherKindOrTypeZeroAreRefused)
{
    ChartBook const book = threeSeries();
    auto space = book.build(TableRange(0, 0, 4, 3), 13);
    // The space holds area series, type 13, while type 2 expects bar series and type 8 line
    // series. The mismatch surfaces as an exception, whereas an unknown type number ends the
    // process.
    EXPECT_THROW(ChartUtils::fillSeriesProperties(*space, 2, boost::none), std::bad_cast);
    EXPECT_THROW(ChartUtils::fillSeriesProperties(*space, 8, boost::none), std::bad_cast);
    // A death test runs its statement in a child process, so the space in this process is
    // untouched and can be used for the checks that follow.
    EXPECT_DEATH(ChartUtils::fillSeriesProperties(*space, 0, boost::none),
                 "Controller/Charts/Ctrl_ChartUtils:[0-9]+: condition \"false\"");
    EXPECT_DEATH(ChartUtils::fillAxes(*space, 19), "message \"Should not reach this point\"");
    EXPECT_DEATH(ChartUtils::updateAxes(*space, 19), "message \"Should not reach this point\"");
    // The maximum is widened to std::size_t before 1 is added; added in unsigned int, the sum
    // would wrap to 0 and be accepted. The largest value itself still fits, as the next check
    // shows.
    EXPECT_THROW(ChartUtils::makeDataPoint(std::size_t(std::numeric_limits<unsigned int>::max()) + 1),
                 BadNumCastError);
    EXPECT_EQ(ChartUtils::makeDataPoint(std::numeric_limits<unsigned int>::max())->getIndex(),
              std::numeric_limits<unsigned int>::max());
}

TEST(ChartUtils, DataPointsAreMadeForType16OnlyAndOldOnesDropped)
{
    ChartBook const book({{"1", "2", "3", "4", "5"}});
    auto space = book.build(TableRange(0, 0, 1, 5), 16);
    // A 1 x 5 row read by rows: one series of five values.
    ASSERT_EQ(chartOf(*space).getLiveSeries().size(), 1u);
    EXPECT_EQ(chartOf(*space).getLiveSeries()[0]->getDataPoints().size(), 5u);
    // Filling replaces instead of adding: the five points made for type 16 must be gone after a
    // call for type 17.
    ChartUtils::fillSeriesDataPoints(*space, 17, book.engine);
    EXPECT_TRUE(chartOf(*space).getLiveSeries()[0]->getDataPoints().empty());

    // A value formula that is no plain reference gets none.
    auto& series = *space->getPlotArea().getCharts()[0]->getSeries()[0];
    // The number of points comes from the size of the referenced range. A formula that is just a
    // number refers to no cells, so there is nothing to count, even for type 16.
    series.setValues(std::vector<DOM::Formula>{VornTest::numberFormula(3)});
    ChartUtils::fillSeriesDataPoints(*space, 16, book.engine);
    EXPECT_TRUE(series.getDataPoints().empty());
}

TEST(ChartUtils, UpdatedAxesMoveToTheNewLayoutAndOtherAxesAreReplaced)
{
    ChartBook const book = threeSeries();
    auto space = book.build(TableRange(0, 0, 4, 3), 4);
    // A reference to the plot area's own list, so the checks see the effect of every later
    // updateAxes call without fetching it again.
    auto const& axes = space->getPlotArea().getAxes();
    // Type 4 has the category axis at position 1 and the value axis at 2. Going to type 1 swaps
    // them, and going on to type 7 swaps them back.
    ChartUtils::updateAxes(*space, 1);
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0]->getPosition(), DOM::ChartAxisPosition(2));
    EXPECT_EQ(axes[1]->getPosition(), DOM::ChartAxisPosition(1));
    ChartUtils::updateAxes(*space, 7);
    EXPECT_EQ(axes[0]->getPosition(), DOM::ChartAxisPosition(1));
    EXPECT_EQ(axes[1]->getPosition(), DOM::ChartAxisPosition(2));

    // Positions 0 and 3 pair up the same way; others stay.
    axes[0]->setPosition(DOM::ChartAxisPosition(0));
    axes[1]->setPosition(DOM::ChartAxisPosition(7));
    // Position 0 turns into 3, just as 1 turns into 2, while 7 belongs to neither pair and is
    // kept. The axes themselves and the chart's indexes stay.
    ChartUtils::updateAxes(*space, 2);
    EXPECT_EQ(axes[0]->getPosition(), DOM::ChartAxisPosition(3));
    EXPECT_EQ(axes[1]->getPosition(), DOM::ChartAxisPosition(7));
    EXPECT_EQ(chartOf(*space).getAxisIndexes(), (std::vector<unsigned int>{1, 0}));

    // A date axis makes a fresh pair.
    space->getPlotArea().getAxes().insert(space->getPlotArea().getAxes().begin(), std::make_unique<DOM::DateAxis>());
    // The list now holds three axes with the date axis in front, so the old indexes 1 and 0 would
    // point at the wrong ones. The result must be two axes again, placed for type 1 and with
    // matching indexes.
    ChartUtils::updateAxes(*space, 1);
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_NE(cast<DOM::CategoryAxis>(axes[0].get()), nullptr);
    EXPECT_EQ(axes[0]->getPosition(), DOM::ChartAxisPosition(2));
    EXPECT_EQ(chartOf(*space).getAxisIndexes(), (std::vector<unsigned int>{1, 0}));

    // No axes: they are made; no chart: nothing happens.
    space->getPlotArea().getAxes().clear();
    // The chart's indexes refer into the list just emptied, so they are cleared along with it.
    space->getPlotArea().getCharts()[0]->getAxisIndexes().clear();
    ChartUtils::updateAxes(*space, 5);
    EXPECT_EQ(axes.size(), 2u);
    // With a null chart the space has no chart left, and the update must return without adding to
    // or removing the two axes made before.
    ChartUtils::setChart(*space, nullptr);
    ChartUtils::updateAxes(*space, 5);
    EXPECT_EQ(axes.size(), 2u);
}
