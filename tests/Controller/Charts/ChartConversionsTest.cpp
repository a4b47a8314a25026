/*
 * Builds charts over small in-memory sheets, runs them through the ChartUtils conversions and
 * checks which cells the result refers to. A ChartBook supplies the sheet, the formula engine and
 * the starting chart. Each conversion then returns a new chart space, which layoutOf reduces to a
 * Layout of plain ranges through rangeOf, so that a whole chart can be compared with a literal or
 * with another chart. The title test is the exception: setChartTitle edits the chart space it is
 * given, and the test inspects the title object itself.
 */
#include "Controller/Charts/ChartSheets.h"

#include "Controller/Charts/Ctrl_ChartFormulas.h"
#include "Controller/Charts/Ctrl_ChartUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using VornTest::Charts::ChartBook;
using VornTest::Charts::chartOf;
using Mode = ChartUtils::ChartLabelsCreationMode;
using OptRange = boost::optional<TableRange>;

// What a chart refers to: its categories and, series by series, values and
// name, as ranges of the book's sheet.
struct Layout
{
    // None when the chart has no categories, and also when their formula does not resolve to a
    // range.
    OptRange categories;
    // The first of each pair is the values range and the second the name range; either may be
    // none. The order of the series counts in the comparison.
    std::vector<std::pair<OptRange, OptRange>> series;

    friend bool operator==(Layout const& a, Layout const& b)
    {
        return a.categories == b.categories && a.series == b.series;
    }
    // Lets gtest print both layouts when a comparison fails; the optional ranges are streamed
    // through boost's optional_io header.
    friend std::ostream& operator<<(std::ostream& out, Layout const& layout)
    {
        out << "categories " << layout.categories << ", series";
        for (auto const& series : layout.series)
            out << " [" << series.first << " named " << series.second << "]";
        return out;
    }
};

// Keeps the range and drops the rest of the resolved reference, so a Layout does not tell which
// sheet a range lies on. A formula that does not resolve becomes none instead of failing the test
// here.
OptRange rangeOf(ChartBook const& book, DOM::Formula const& formula)
{
    auto const resolved = ChartUtils::Details::resolveTableRange(formula, book.engine.getContextProvider(),
                                                                 &book.sheet());
    return resolved ? OptRange(resolved->range) : boost::none;
}

// Reads the first formula of the categories and of each series' values; further formulas in those
// lists would not show in the Layout. The emptiness checks must come before front(), which is
// undefined on an empty vector.
Layout layoutOf(ChartBook const& book, DOM::ChartSpace const& space)
{
    DOM::Chart const& chart = chartOf(space);
    Layout layout;
    if (chart.getCategories() && !chart.getCategories()->empty())
        layout.categories = rangeOf(book, chart.getCategories()->front());
    for (DOM::Series const* series : chart.getLiveSeries())
    {
        OptRange values;
        if (series->getValues() && !series->getValues()->empty())
            values = rangeOf(book, series->getValues()->front());
        OptRange name;
        if (series->getName())
            name = rangeOf(book, *series->getName());
        layout.series.emplace_back(values, name);
    }
    return layout;
}

// The ends are exclusive: R(1, 0, 4, 1) is rows 1 to 3 of column 0, and R(0, 0, 4, 3) covers a
// whole grid of four rows and three columns.
TableRange R(unsigned long r0, unsigned long c0, unsigned long r1, unsigned long c1)
{
    return TableRange(r0, c0, r1, c1);
}

// Text in the first row and first column around a block of numbers, with an empty corner, so a
// chart over the whole grid finds both categories and series names.
std::vector<std::vector<std::string>> const bothHeaders{
    {"", "t", "t"}, {"t", "1", "2"}, {"t", "3", "4"}, {"t", "5", "6"}};
// Has no text at all, so any labels in a converted chart over it come from the requested mode and
// not from the look of the cells.
std::vector<std::vector<std::string>> const numbers{{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"1", "2", "3"}};

// Needs a series that has graphic properties; the fill is cast to a solid fill before its colour
// is read.
boost::optional<DOM::Color> fillColor(DOM::Series const& series)
{
    return derefPtr(cast<DOM::SolidFill>(series.getGraphicProps()->getFill().get())).getColor();
}
} // namespace

TEST(ChartConversions, AnotherTypeKeepsTheSeriesTheirFormulasAndColours)
{
    ChartBook const book(bothHeaders);
    auto const columns = book.build(R(0, 0, 4, 3), 1);
    // A deep comparison needs a copy taken before the conversion; comparing the chart space with
    // itself afterwards would prove nothing.
    DOM::ChartSpace const before(*columns);
    auto const lines = ChartUtils::convertChartType(*columns, 7, book.engine);

    EXPECT_TRUE(*columns == before) << "the old chart space is only read";
    EXPECT_EQ(ChartUtils::getChartType(chartOf(*lines)), 7);
    EXPECT_EQ(layoutOf(book, *lines), layoutOf(book, *columns));
    auto const oldSeries = chartOf(*columns).getLiveSeries();
    auto const newSeries = chartOf(*lines).getLiveSeries();
    // An assertion and not an expectation, because the loop below indexes by this size. The two
    // series are the number columns 1 and 2.
    ASSERT_EQ(newSeries.size(), 2u);
    for (std::size_t i = 0; i < newSeries.size(); ++i)
    {
        auto const& line = derefPtr(cast<DOM::LineSeries>(newSeries[i]));
        EXPECT_TRUE(line.getValues() == oldSeries[i]->getValues());
        EXPECT_TRUE(line.getName() == oldSeries[i]->getName());
        auto const& stroke = derefPtr(cast<DOM::RegularLineProps>(line.getGraphicProps()->getLineProps().get()));
        // The colour moves from fill to stroke: what filled the old series now draws the line, at
        // a width of 2.
        EXPECT_TRUE(stroke.getColor() == fillColor(*oldSeries[i])) << i;
        EXPECT_EQ(stroke.getWidth(), 2.0f);
        EXPECT_EQ(line.getMarker().getSymbol(), DOM::ChartMarkerSymbol(12));
    }
    EXPECT_EQ(lines->getLegend() != nullptr, columns->getLegend() != nullptr);
}

TEST(ChartConversions, APieOfType17HasNoDataPoints)
{
    ChartBook const book(numbers);
    auto const pie = book.build(R(0, 0, 4, 1), 16);
    // Makes sure the starting pie does have data points, since otherwise the check after the
    // conversion would pass without anything having been removed.
    ASSERT_FALSE(chartOf(*pie).getLiveSeries().front()->getDataPoints().empty());
    auto const converted = ChartUtils::convertChartType(*pie, 17, book.engine);
    for (DOM::Series const* series : chartOf(*converted).getLiveSeries())
        EXPECT_TRUE(series->getDataPoints().empty());
}

TEST(ChartConversions, ChangingTheDirectionSwapsTheRolesOfTheLabels)
{
    ChartBook const book(bothHeaders);
    auto const byColumns = book.build(R(0, 0, 4, 3), 1, 2);
    ASSERT_EQ(layoutOf(book, *byColumns).categories, OptRange(R(1, 0, 4, 1)));
    // The old chart has two series of three values each, one per number column; reading the same
    // cells by rows must give three series of two values.
    auto const byRows = ChartUtils::convertSeriesDirection(*byColumns, book.sheet(), book.engine, 1, 1);
    // The former names in row 0, columns 1 and 2, become the categories, and the former categories
    // in column 0 become the names. Row 1, for example, gives values R(1, 1, 2, 3) named by R(1,
    // 0, 2, 1).
    Layout const expected{R(0, 1, 1, 3),
                          {{R(1, 1, 2, 3), R(1, 0, 2, 1)},
                           {R(2, 1, 3, 3), R(2, 0, 3, 1)},
                           {R(3, 1, 4, 3), R(3, 0, 4, 1)}}};
    EXPECT_EQ(layoutOf(book, *byRows), expected);
}

TEST(ChartConversions, ALabelsModeLaysTheWholeRangeOutAgain)
{
    struct Case
    {
        char const* name;
        std::vector<std::vector<std::string>> rows;
        TableRange range;
        Mode mode;
        Layout expected;
    };
    // With categories only, column 0 is taken over all four rows, as no name row is cut off. With
    // names only, row 0 is cut off and all three columns are series. With both, the corner cell
    // belongs to neither. In the single-row case the names use up the only row, so each series is
    // left without values. The last case uses the sheet with headers to show that its text cells
    // are then plotted as values.
    std::vector<Case> const cases{
        {"categories only", numbers, R(0, 0, 4, 3), Mode::CategoriesOnly,
         {R(0, 0, 4, 1), {{R(0, 1, 4, 2), boost::none}, {R(0, 2, 4, 3), boost::none}}}},
        {"series names only", numbers, R(0, 0, 4, 3), Mode::SeriesNamesOnly,
         {boost::none,
          {{R(1, 0, 4, 1), R(0, 0, 1, 1)}, {R(1, 1, 4, 2), R(0, 1, 1, 2)}, {R(1, 2, 4, 3), R(0, 2, 1, 3)}}}},
        {"both", numbers, R(0, 0, 4, 3), Mode::CategoriesAndSeriesNames,
         {R(1, 0, 4, 1), {{R(1, 1, 4, 2), R(0, 1, 1, 2)}, {R(1, 2, 4, 3), R(0, 2, 1, 3)}}}},
        {"both on one row are names only", {{"1", "2", "3", "4", "5"}}, R(0, 0, 1, 5),
         Mode::CategoriesAndSeriesNames,
         {boost::none,
          {{boost::none, R(0, 0, 1, 1)},
           {boost::none, R(0, 1, 1, 2)},
           {boost::none, R(0, 2, 1, 3)},
           {boost::none, R(0, 3, 1, 4)},
           {boost::none, R(0, 4, 1, 5)}}}},
        {"no labels", bothHeaders, R(0, 0, 4, 3), Mode::NoLabels,
         {boost::none, {{R(0, 0, 4, 1), boost::none}, {R(0, 1, 4, 2), boost::none}, {R(0, 2, 4, 3), boost::none}}}},
    };
    for (Case const& c : cases)
    {
        ChartBook const book(c.rows);
        // The starting chart picks its own labels from the cells; the expected layout depends on
        // the mode and the full range, whatever the old chart had.
        auto const old = book.build(c.range, 1, 2);
        auto const converted = ChartUtils::convertChartByLabelsMode(*old, book.sheet(), book.engine, 1, c.mode, 2);
        EXPECT_EQ(layoutOf(book, *converted), c.expected) << c.name;
    }
}

TEST(ChartConversions, ANewRangeKeepsTheOldLabelsOrIsLaidOutAfresh)
{
    std::vector<std::vector<std::string>> const grid{
        {"", "t", "t", "t"}, {"t", "1", "2", "3"}, {"t", "4", "5", "6"}, {"t", "7", "8", "9"}};
    ChartBook const book(grid);
    // The reference result: a chart built directly over the range, with the same type and
    // direction that convert passes on.
    auto const fresh = [&](TableRange const& range) { return layoutOf(book, *book.build(range, 1, 2)); };
    auto const convert = [&](DOM::ChartSpace const& old, TableRange const& range, bool keep) {
        return layoutOf(book, *ChartUtils::convertChartWithNewRange(book.document->getStyles(), old, book.sheet(),
                                                                     nullptr, range, book.engine, 1, 2, keep));
    };

    // Covers the header row, the header column and a two by two block of numbers, so growing it to
    // the full grid should give the same layout as a new chart.
    auto const labelled = book.build(R(0, 0, 3, 3), 1, 2);
    EXPECT_EQ(convert(*labelled, R(0, 0, 4, 4), false), fresh(R(0, 0, 4, 4))) << "labels of depth one are kept";
    EXPECT_EQ(convert(*labelled, R(2, 2, 3, 3), false), fresh(R(2, 2, 3, 3))) << "one cell is always fresh";
    EXPECT_EQ(convert(*labelled, R(2, 2, 3, 3), true), fresh(R(2, 2, 3, 3)));

    auto const unlabelled = book.build(R(1, 1, 4, 4), 1, 2);
    // Guards the premise of the next two checks: the inner three by three block is all numbers, so
    // this chart has no categories to keep.
    ASSERT_EQ(layoutOf(book, *unlabelled).categories, boost::none);
    EXPECT_EQ(convert(*unlabelled, R(0, 0, 4, 4), false), fresh(R(0, 0, 4, 4))) << "no labels to keep: fresh";
    // Four series, not three: column 0 with its text counts as values, and row 0 stays inside
    // every range instead of giving names.
    Layout const valuesOnly{boost::none,
                            {{R(0, 0, 4, 1), boost::none},
                             {R(0, 1, 4, 2), boost::none},
                             {R(0, 2, 4, 3), boost::none},
                             {R(0, 3, 4, 4), boost::none}}};
    EXPECT_EQ(convert(*unlabelled, R(0, 0, 4, 4), true), valuesOnly) << "kept layout without labels: values";
}

TEST(ChartConversions, ATitleIsOneRunOfTextOrNothing)
{
    ChartBook const book(numbers);
    auto space = book.build(R(0, 0, 4, 3), 1);
    ChartUtils::setChartTitle(*space, std::string("Sales"));
    ASSERT_NE(space->getTitle(), nullptr);
    // The overlay must be set to false explicitly; an unset optional would not compare equal.
    EXPECT_EQ(space->getTitle()->getOverlay(), BoolOpt(false));
    auto const& text = boost::get<DOM::TextWithTombstones>(*space->getTitle()->getText());
    ASSERT_EQ(text.getBlocks().size(), 1u);
    auto const& paragraph = dynamic_cast<DOM::Paragraph const&>(*text.getBlocks()[0]);
    ASSERT_EQ(paragraph.getRuns().size(), 1u);
    EXPECT_EQ(dynamic_cast<DOM::TextRun const&>(*paragraph.getRuns()[0]).getText(), "Sales");
    // Asking for the text that was just written must count as no change.
    EXPECT_FALSE(ChartUtils::shouldChangeChartTitle(*space, std::string("Sales")));

    // An empty string and a missing one both remove the title.
    for (boost::optional<std::string> const& removing : {boost::optional<std::string>(""),
                                                         boost::optional<std::string>()})
    {
        // Each round starts from its own copy that still has the title, so the second removal is
        // not tested on a chart space that the first one had already cleared.
        auto copy = std::make_unique<DOM::ChartSpace>(*space);
        ChartUtils::setChartTitle(*copy, removing);
        EXPECT_EQ(copy->getTitle(), nullptr);
    }
}
