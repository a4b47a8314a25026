/*
 * Builds chart spaces over small worksheets and checks what the builder adds around the data:
 * background, legend, axes, series colours and data points. The first test runs through types 1 to
 * 18 and checks what they have in common, the second compares five types by where they put the
 * series colour, and the last sets two pie types side by side. Two helpers dig a colour or a line
 * out of graphic properties and give null when it is absent, so presence can be asserted before
 * the value is read.
 */
#include "Controller/Charts/ChartSheets.h"

#include "Adapter/Public/Adp_ChartSeriesColors.h"
#include "Controller/Charts/Ctrl_ChartUtils.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using VornTest::Charts::ChartBook;
using VornTest::Charts::chartOf;

ColorA8u const white{255, 255, 255, 255};
ColorA8u const lightGrey{217, 217, 217, 255};

// Missing properties, a fill that is not solid and a solid fill without a colour all give null, so
// a failed null check does not tell which of the three occurred.
ColorA8u const* solidColor(std::unique_ptr<DOM::ChartGraphicProps> const& props)
{
    if (!props)
        return nullptr;
    auto const* fill = cast<DOM::SolidFill>(props->getFill().get());
    return fill && fill->getColor() ? fill->getColor()->getRGBA() : nullptr;
}

// Gives null both for missing properties and for a line of another kind; callers that read through
// the result rely on a preceding assertion.
DOM::RegularLineProps const* regularLine(std::unique_ptr<DOM::ChartGraphicProps> const& props)
{
    return props ? cast<DOM::RegularLineProps>(props->getLineProps().get()) : nullptr;
}

// Names over two columns of numbers.
ChartBook numbersWithNames()
{
    // The text row becomes the names, which leaves 3 x 2 values. That is at least as tall as wide,
    // so the chart gets two series, one per column. Returning the book by value is fine for the
    // engine: the document lives on the heap and keeps the address the engine was given.
    return ChartBook({{"t", "t"}, {"1", "4"}, {"2", "5"}, {"3", "6"}});
}
} // namespace

TEST(ChartSpaceBuilder, EveryTypeGetsOneChartAWhiteBackgroundALegendAndTwoGreyAxes)
{
    ChartBook const book = numbersWithNames();
    // Pies are not exempt: types 16 and 17 must carry the same pair of axes as the rest. A type
    // added above 18 is covered only if this bound is raised.
    for (ChartTypes::ChartType type = 1; type <= 18; ++type)
    {
        SCOPED_TRACE("type " + std::to_string(type));
        auto const space = book.build(TableRange(0, 0, 4, 2), type);
        ASSERT_EQ(space->getPlotArea().getCharts().size(), 1u);
        ASSERT_NE(solidColor(space->getGraphicProps()), nullptr);
        EXPECT_EQ(*solidColor(space->getGraphicProps()), white);
        ASSERT_NE(space->getLegend(), nullptr);
        EXPECT_EQ(space->getLegend()->getPosition(), DOM::ChartLegendPosition(3));
        EXPECT_EQ(space->getLegend()->getOverlay(), BoolOpt(false));

        auto const& axes = space->getPlotArea().getAxes();
        ASSERT_EQ(axes.size(), 2u);
        // The order in the list matters, category axis at index 0 and value axis at index 1,
        // because the chart and the axes refer to each other by these indexes.
        ASSERT_NE(cast<DOM::CategoryAxis>(axes[0].get()), nullptr);
        ASSERT_NE(cast<DOM::ValueAxis>(axes[1].get()), nullptr);
        // The chart lists the value axis first, so its indexes run 1, 0 although the axes are
        // stored the other way round.
        EXPECT_EQ(chartOf(*space).getAxisIndexes(), (std::vector<unsigned int>{1, 0}));
        bool const barLayout = type <= 3;
        // Types 1 to 3 put the category axis at position 2 and the value axis at position 1; from
        // type 4 on the two positions are exchanged.
        EXPECT_EQ(axes[0]->getPosition(), DOM::ChartAxisPosition(barLayout ? 2 : 1));
        EXPECT_EQ(axes[1]->getPosition(), DOM::ChartAxisPosition(barLayout ? 1 : 2));
        // Each of the two axes names the other as the one it crosses, again by index in the list.
        EXPECT_EQ(axes[0]->getCrossingAxisIndex(), 1u);
        EXPECT_EQ(axes[1]->getCrossingAxisIndex(), 0u);
        for (auto const& axis : axes)
        {
            ASSERT_NE(regularLine(axis->getGraphicProps()), nullptr);
            EXPECT_EQ(*regularLine(axis->getGraphicProps())->getColor(), DOM::Color(lightGrey));
            EXPECT_EQ(axis->getMajorTickMark(), DOM::ChartAxisTickMark(2));
            EXPECT_EQ(axis->getVisible(), BoolOpt(true));
        }
        // Grid lines belong to the value axis alone, so the category axis must have none at all
        // rather than unpainted ones.
        EXPECT_FALSE(axes[0]->getMajorGridLines());
        ASSERT_TRUE(axes[1]->getMajorGridLines());
        ASSERT_NE(regularLine(axes[1]->getMajorGridLines()->getGraphicProps()), nullptr);
        EXPECT_EQ(*regularLine(axes[1]->getMajorGridLines()->getGraphicProps())->getColor(), DOM::Color(lightGrey));

        // The chart reads back as the type it was made as; every pie as 16.
        EXPECT_EQ(ChartUtils::getChartType(chartOf(*space)), type == 17 ? 16 : type);
    }
}

TEST(ChartSpaceBuilder, SeriesAreNumberedAndColouredByPositionInTheLookOfTheType)
{
    ChartBook const book = numbersWithNames();
    Adapter::ChartSeriesColorsGenerator const colors;
    // The line flag tells where the colour is expected, on the line or in the fill. The marker is
    // compared just for line types and stays boost::none for the others.
    struct Case
    {
        ChartTypes::ChartType type;
        bool line;
        boost::optional<DOM::ChartMarkerSymbol> marker;
    };
    for (Case const c : {Case{1, false, boost::none}, Case{7, true, DOM::ChartMarkerSymbol(12)},
                         Case{11, true, DOM::ChartMarkerSymbol(6)}, Case{14, false, boost::none},
                         Case{18, false, boost::none}})
    {
        SCOPED_TRACE("type " + std::to_string(c.type));
        auto const space = book.build(TableRange(0, 0, 4, 2), c.type);
        auto const series = chartOf(*space).getLiveSeries();
        ASSERT_EQ(series.size(), 2u);
        for (unsigned int i = 0; i < 2; ++i)
        {
            // Both numbers start at 0 and follow the position in the chart; the same position
            // selects the colour below.
            EXPECT_EQ(series[i]->getIdx(), i);
            EXPECT_EQ(series[i]->getOrder(), i);
            DOM::Color const expected(colors.getColorByIndex(i));
            auto const& props = series[i]->getGraphicProps();
            ASSERT_NE(props, nullptr);
            // A series carries its colour in one place: line types must leave the fill empty, and
            // filled types must leave the line properties empty. A leftover in the unused place
            // fails the test.
            if (c.line)
            {
                EXPECT_EQ(props->getFill(), nullptr);
                ASSERT_NE(regularLine(props), nullptr);
                EXPECT_TRUE(regularLine(props)->getColor() == expected);
                EXPECT_EQ(regularLine(props)->getWidth(), 2.0f);
                auto const& lineSeries = castRef<DOM::LineSeries>(*series[i]);
                EXPECT_EQ(lineSeries.getMarker().getSymbol(), c.marker);
                EXPECT_EQ(lineSeries.getInterpolation(), BoolOpt(false));
                // Only a drawn marker takes the series' colour.
                EXPECT_EQ(lineSeries.getMarker().getGraphicProps() != nullptr, c.marker != DOM::ChartMarkerSymbol(12));
                if (lineSeries.getMarker().getGraphicProps())
                {
                    EXPECT_EQ(*solidColor(lineSeries.getMarker().getGraphicProps()), *expected.getRGBA());
                }
            }
            else
            {
                EXPECT_EQ(props->getLineProps(), nullptr);
                ASSERT_NE(solidColor(props), nullptr);
                EXPECT_EQ(*solidColor(props), *expected.getRGBA());
            }
        }
        // Of the five types listed, type 1 alone makes bar series, so the cast below would not
        // hold for the others.
        if (c.type == 1)
        {
            EXPECT_EQ(castRef<DOM::BarSeries>(*series[0]).getInvertIfNegative(), BoolOpt(false));
        }
    }
}

TEST(ChartSpaceBuilder, APieOfType16GetsADataPointPerValueAndType17None)
{
    // One text cell over five numbers: row 0 becomes the name and rows 1 to 5 a single series of
    // five values, hence five data points.
    ChartBook const book({{"t"}, {"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    auto const pie = book.build(TableRange(0, 0, 6, 1), 16);
    auto const series = chartOf(*pie).getLiveSeries();
    ASSERT_EQ(series.size(), 1u);
    auto const& points = series[0]->getDataPoints();
    ASSERT_EQ(points.size(), 5u);
    for (unsigned int i = 0; i < 5; ++i)
    {
        // Points are numbered from 0 within their series and take their colour by that number, not
        // by the series' position: point 3 gets getColorByIndex(3) although it belongs to series
        // 0.
        EXPECT_EQ(points[i]->getIndex(), i);
        EXPECT_EQ(*solidColor(points[i]->getGraphicProps()),
                  Adapter::ChartSeriesColorsGenerator().getColorByIndex(i));
    }
    // The same cells as type 17 give the same single series, so the absence of points comes from
    // the type and not from the data.
    auto const plain = book.build(TableRange(0, 0, 6, 1), 17);
    EXPECT_TRUE(chartOf(*plain).getLiveSeries()[0]->getDataPoints().empty());
}
