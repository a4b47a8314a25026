/*
 * Checks that the chart model behaves like a value although its parts hang on owning pointers. One
 * builder makes a chart space with a line chart, an axis, a legend and a title, and the first test
 * copies it, changes one nested part at a time and compares the results. The other tests look at
 * comparison through base class references, at moving series from one chart kind to another, and
 * at a frame that switches between chart and picture. The builder makes new objects on each call,
 * so a fresh sample serves as the untouched reference.
 */
#include "DOM/Public/DOM_ChartSpace.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Table.h"
#include "Support/FormulaLiterals.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::DOM;

// Fill and line take the same color but sit behind separate pointers, so a shallow copy of the
// result would share both.
std::unique_ptr<ChartGraphicProps> solid(ColorA8u color)
{
    auto props = std::make_unique<ChartGraphicProps>();
    props->setFill(std::make_unique<SolidFill>(Color(color)));
    auto line = std::make_unique<RegularLineProps>();
    line->setColor(Color(color));
    line->setWidth(2.f);
    props->setLineProps(std::move(line));
    return props;
}

// A chart space that uses every owned part once.
ChartSpace sample()
{
    ChartSpace space;
    space.setGraphicProps(solid({255, 255, 255, 255}));
    auto chart = std::make_unique<LineChart>();
    chart->setGrouping(ChartGrouping(0));
    chart->setCategories(std::vector<Formula>{VornTest::cellFormula(0, 1)});
    auto series = std::make_unique<LineSeries>();
    series->setGraphicProps(solid({1, 2, 3, 255}));
    series->setValues(std::vector<Formula>{VornTest::cellFormula(1, 1)});
    ChartMarker marker;
    marker.setSymbol(ChartMarkerSymbol(6));
    marker.setGraphicProps(solid({1, 2, 3, 255}));
    series->setMarker(std::move(marker));
    auto point = std::make_unique<DataPoint>();
    // The first change in the copy test sets this index to 5, so it has to start from another
    // number.
    point->setIndex(4);
    series->getDataPoints().push_back(std::move(point));
    chart->getSeries().push_back(std::move(series));
    chart->getAxisIndexes() = {1, 0};
    space.getPlotArea().getCharts().push_back(std::move(chart));
    auto axis = std::make_unique<ValueAxis>();
    ChartLines lines;
    lines.setGraphicProps(solid({9, 9, 9, 255}));
    axis->setMajorGridLines(std::move(lines));
    space.getPlotArea().getAxes().push_back(std::move(axis));
    auto legend = std::make_unique<ChartLegend>();
    legend->setPosition(ChartLegendPosition(3));
    space.setLegend(std::move(legend));
    auto title = std::make_unique<ChartTitle>();
    title->setText(ChartTitle::Text(std::vector<Formula>{VornTest::cellFormula(0, 0)}));
    space.setTitle(std::move(title));
    return space;
}

// Fits only spaces built like sample(): the cast is unchecked, and without a first chart and a
// first series the indexing is undefined.
LineSeries& firstSeries(ChartSpace& space)
{
    return static_cast<LineSeries&>(*space.getPlotArea().getCharts()[0]->getSeries()[0]);
}
} // namespace

TEST(ChartSpace, ACopyIsEqualAndOwnsEverythingItHolds)
{
    ChartSpace const original = sample();
    ChartSpace copy(original);
    EXPECT_EQ(copy, original);
    // Equality would also hold if both spaces shared one chart, so the addresses must differ too.
    EXPECT_NE(copy.getPlotArea().getCharts()[0].get(), original.getPlotArea().getCharts()[0].get());

    // Each nested change tells the copy apart, and leaves the original alone.
    std::vector<std::function<void(ChartSpace&)>> const changes{
        [](ChartSpace& s) { firstSeries(s).getDataPoints()[0]->setIndex(5); },
        [](ChartSpace& s) {
            ChartMarker marker = firstSeries(s).getMarker();
            marker.setSymbol(ChartMarkerSymbol(12));
            firstSeries(s).setMarker(marker);
        },
        [](ChartSpace& s) { static_cast<SolidFill&>(*firstSeries(s).getGraphicProps()->getFill()).setColor(boost::none); },
        [](ChartSpace& s) { s.getPlotArea().getCharts()[0]->getAxisIndexes().pop_back(); },
        [](ChartSpace& s) { s.getPlotArea().getAxes()[0]->setPosition(ChartAxisPosition(1)); },
        [](ChartSpace& s) { firstSeries(s).setDeleted(true); },
        [](ChartSpace& s) { s.setTitle(nullptr); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i)
    {
        // Every change starts from a new copy; otherwise the first difference would make all later
        // comparisons pass.
        ChartSpace changed(original);
        changes[i](changed);
        EXPECT_NE(changed, original) << "change " << i;
        EXPECT_EQ(original, sample()) << "change " << i;
    }
    // Assignment to an existing object takes another path than the copy constructor used above.
    ChartSpace assigned;
    assigned = original;
    EXPECT_EQ(assigned, original);
}

TEST(ChartSpace, KindsCompareByClassAndTheirOwnSettings)
{
    BarChart bar;
    Bar3DChart bar3D;
    // The casts make the comparison go through the base class, where the two kinds must still be
    // told apart.
    EXPECT_FALSE(static_cast<Chart const&>(bar) == static_cast<Chart const&>(bar3D));
    BarChart other;
    EXPECT_TRUE(static_cast<Chart const&>(bar) == static_cast<Chart const&>(other));
    // The base comparison has to reach this bar chart setting, although it sees both operands as
    // plain charts.
    other.setOverlap(std::int8_t(100));
    EXPECT_FALSE(static_cast<Chart const&>(bar) == static_cast<Chart const&>(other));
    std::unique_ptr<Chart> clone = other.cloneUnique();
    EXPECT_TRUE(*clone == other);

    SolidFill const solidFill(Color(ColorA8u{}));
    NoFill const noFill;
    Fill const& someFill = solidFill;
    EXPECT_FALSE(someFill == noFill);
    CategoryAxis const category;
    ValueAxis const value;
    ChartAxis const& someAxis = category;
    EXPECT_FALSE(someAxis == value);
}

TEST(ChartSpace, LiveSeriesSkipDeletedOnesAndBasePropertiesCarryOverToAnotherKind)
{
    LineChart line;
    for (int i = 0; i < 3; ++i)
        line.getSeries().push_back(std::make_unique<LineSeries>());
    line.getSeries()[1]->setDeleted(true);
    // With the middle one of three deleted, two are left, and position 1 of the live list holds
    // the series from position 2.
    EXPECT_EQ(line.getLiveSeries().size(), 2u);
    EXPECT_EQ(line.getLiveSeries()[1], line.getSeries()[2].get());
    line.setCategories(std::vector<Formula>{VornTest::cellFormula(0, 0)});
    line.getAxisIndexes() = {1, 0};
    line.setGrouping(ChartGrouping(2));

    line.getSeries()[0]->setName(VornTest::cellFormula(0, 1));
    // The number 4 differs from the series' position 0, so a conversion that renumbers by position
    // would show.
    line.getSeries()[0]->setIdx(4);

    AreaChart area;
    area.copyBaseProperties(line);
    // Deleted series are carried over too, hence 3 and not 2.
    ASSERT_EQ(area.getSeries().size(), 3u);
    // The series become the kind an area chart draws, with the same base members.
    auto const* converted = dynamic_cast<AreaSeries const*>(area.getSeries()[0].get());
    // The cast gives null for a series of another class, and the next lines dereference the
    // result.
    ASSERT_NE(converted, nullptr);
    EXPECT_TRUE(converted->getName() == line.getSeries()[0]->getName());
    EXPECT_EQ(converted->getIdx(), 4u);
    EXPECT_TRUE(area.getSeries()[1]->isDeleted());

    LineChart again;
    again.copyBaseProperties(line);
    EXPECT_TRUE(*again.getSeries()[0] == *line.getSeries()[0]) << "a series of the chart's own kind is copied whole";
    EXPECT_NE(again.getSeries()[0].get(), line.getSeries()[0].get());
    EXPECT_TRUE(area.getCategories() == line.getCategories());
    EXPECT_EQ(area.getAxisIndexes(), line.getAxisIndexes());
    EXPECT_FALSE(area.getGrouping()) << "a kind's own settings stay its own";
}

TEST(ChartSpace, AFrameShowsAChartOrAPicture)
{
    Frame frame;
    frame.setGraphicalObject(std::make_unique<ChartSpace>(sample()));
    ASSERT_NE(frame.getChartSpace(), nullptr);
    EXPECT_EQ(*frame.getChartSpace(), sample());
    // Null does not clear the frame: a chart space is still there afterwards.
    frame.setGraphicalObject(nullptr);
    EXPECT_NE(frame.getChartSpace(), nullptr);
    // A picture takes the chart's place, and the frame then reports the picture's string as its
    // media ID.
    frame.setGraphicalObject(std::make_unique<Picture>(std::make_shared<std::string const>("media-7")));
    EXPECT_EQ(frame.getChartSpace(), nullptr);
    EXPECT_EQ(frame.getMediaID(), "media-7");

    // As an operation value a chart space is copied deeply and compared by content.
    auto const value = std::make_unique<ChartSpace>(sample());
    auto const clone = cloneDataValue(value);
    EXPECT_NE(clone.get(), value.get());
    EXPECT_TRUE(areDataValuesEqual(clone, value));
}
