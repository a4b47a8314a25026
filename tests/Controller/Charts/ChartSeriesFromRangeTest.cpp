/*
 * Builds charts over small token worksheets and checks how the selected cells are divided into
 * categories, series names and values. The chart's formulas are resolved through the workbook's
 * formula engine, so the expected results are plain cell ranges. The first test pins the direction
 * rule alone, the table test pins the full cut, and the last two look at single series, at the
 * identifiers inside a reference, and at what an inserted row and column do to it. Ranges are
 * written as first row, first column, end row, end column, counted from zero with the ends
 * excluded.
 */
#include "Controller/Charts/ChartSheets.h"

#include "Controller/Charts/Ctrl_ChartFormulas.h"
#include "Controller/Charts/Ctrl_ChartUtils.h"
#include "DOM/Public/DOM_FormulaSyntaxTree.h"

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
using Range = boost::optional<TableRange>;

// The ranges are optional because a selection may yield no categories or no names; boost::none in
// an expected result means the lookup must find none. They are held by value, so a Split outlives
// the chart it was read from.
struct Split
{
    Range categories;
    Range names;
    Range values;
    std::size_t series;
};

// How a new chart cut the selection, read back from its formulas.
Split splitOf(ChartBook const& book, TableRange const& selection, ChartTypes::SeriesDirectionType direction)
{
    // The chart space must stay in scope until the three lookups are done, because chart refers
    // into it.
    auto const space = book.build(selection, 1, direction);
    DOM::Chart const& chart = chartOf(*space);
    auto const& provider = book.engine.getContextProvider();
    return {ChartUtils::getCategoriesRange(chart, provider, &book.sheet()).range,
            ChartUtils::getSeriesNameRange(chart, provider, &book.sheet()).range,
            ChartUtils::getSeriesValuesRange(chart, provider, &book.sheet()).range, chart.getLiveSeries().size()};
}

struct Case
{
    char const* what;
    std::vector<std::vector<std::string>> cells;
    ChartTypes::SeriesDirectionType direction;
    Split expected;
};
} // namespace

TEST(ChartSeriesFromRange, SeriesRunDownColumnsWhenTheRangeIsAtLeastAsTallAsWide)
{
    // The arguments are rows, columns and direction. Direction 0 lets the shape decide: the 3 x 3
    // tie goes to columns, while 2 x 3 is wider than tall and goes to rows.
    EXPECT_TRUE(ChartUtils::shouldBuildSeriesByColumns(3, 3, 0));
    EXPECT_FALSE(ChartUtils::shouldBuildSeriesByColumns(2, 3, 0));
    // The other directions override the shape: 2 gives columns even for 1 x 5, and 1 and 3 give
    // rows even for 5 x 1.
    EXPECT_TRUE(ChartUtils::shouldBuildSeriesByColumns(1, 5, 2));
    EXPECT_FALSE(ChartUtils::shouldBuildSeriesByColumns(5, 1, 1));
    EXPECT_FALSE(ChartUtils::shouldBuildSeriesByColumns(5, 1, 3));
}

TEST(ChartSeriesFromRange, TheSelectionIsCutIntoCategoriesNamesAndValues)
{
    // Dates fill column 0 and text fills row 0, with no cell in the corner. Read in either
    // direction the values stay at rows 1 to 3 of columns 1 and 2, but categories and names trade
    // places and the series count goes from 2 to 3.
    std::vector<std::vector<std::string>> const bothHeaders{
        {"", "t", "t"}, {"d:45000", "1", "2"}, {"d:45001", "3", "4"}, {"d:45002", "5", "6"}};
    // Half the cells of a leading row being labels is enough for a header; one in three is not.
    // With direction 0 the shape that counts is that of the values left after the headers: two
    // dates over two formulas is a 2 x 2 selection, but leaves 1 x 2 values, so there is one
    // series along the row and the dates become categories instead of names.
    std::vector<Case> const cases{
        {"both headers, by columns", bothHeaders, 0,
         {TableRange(1, 0, 4, 1), TableRange(0, 1, 1, 3), TableRange(1, 1, 4, 3), 2}},
        {"both headers, by rows", bothHeaders, 1,
         {TableRange(0, 1, 1, 3), TableRange(1, 0, 4, 1), TableRange(1, 1, 4, 3), 3}},
        {"text only", {{"t", "t"}, {"t", "t"}}, 0, {boost::none, boost::none, TableRange(0, 0, 2, 2), 2}},
        {"a header row over numbers", {{"t", "t", "t"}, {"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}},
         0, {boost::none, TableRange(0, 0, 1, 3), TableRange(1, 0, 5, 3), 3}},
        {"a header row of a wide range gives categories", {{"t", "t", "t"}, {"1", "2", "3"}}, 0,
         {TableRange(0, 0, 1, 3), boost::none, TableRange(1, 0, 2, 3), 1}},
        {"a header column", {{"t", "1", "2", "3"}, {"t", "4", "5", "6"}}, 0,
         {boost::none, TableRange(0, 0, 2, 1), TableRange(0, 1, 2, 4), 2}},
        {"a tie in the header row is mostly labels", {{"t", "t", "1", "2"}, {"1", "2", "3", "4"}}, 0,
         {TableRange(0, 0, 1, 4), boost::none, TableRange(1, 0, 2, 4), 1}},
        {"one label of three is not", {{"1", "t", "2"}, {"1", "2", "3"}, {"1", "2", "3"}}, 0,
         {boost::none, boost::none, TableRange(0, 0, 3, 3), 3}},
        {"empty text counts as a value, never as a label", {{"t", "e", "e"}, {"1", "2", "3"}, {"1", "2", "3"}}, 0,
         {boost::none, boost::none, TableRange(0, 0, 3, 3), 3}},
        {"a corner label alone is no header row", {{"t", "1", "2"}, {"1", "2", "3"}, {"1", "2", "3"}}, 0,
         {boost::none, boost::none, TableRange(0, 0, 3, 3), 3}},
        {"dates are labels, formulas values", {{"d:45000", "d:45001"}, {"f", "f"}}, 0,
         {TableRange(0, 0, 1, 2), boost::none, TableRange(1, 0, 2, 2), 1}},
        {"a text-formatted number is a label", {{"x:5", "x:6"}, {"1", "2"}}, 0,
         {TableRange(0, 0, 1, 2), boost::none, TableRange(1, 0, 2, 2), 1}},
        {"positions without cells count for nothing", {{"", "t"}, {"1", "2"}, {"3", ""}}, 0,
         {boost::none, TableRange(0, 0, 1, 2), TableRange(1, 0, 3, 2), 2}},
    };
    for (Case const& c : cases)
    {
        ChartBook const book(c.cells);
        // The width is taken from the first row, so a case needs at least one row and rows of
        // equal length.
        TableRange const all(0, 0, c.cells.size(), c.cells.front().size());
        Split const split = splitOf(book, all, c.direction);
        EXPECT_EQ(split.categories, c.expected.categories) << c.what;
        EXPECT_EQ(split.names, c.expected.names) << c.what;
        EXPECT_EQ(split.values, c.expected.values) << c.what;
        EXPECT_EQ(split.series, c.expected.series) << c.what;
    }
}

TEST(ChartSeriesFromRange, EachSeriesIsOneColumnOrRowOfTheValuesAndNames)
{
    ChartBook const book({{"", "t", "t"}, {"t", "1", "2"}, {"t", "3", "4"}, {"t", "5", "6"}});
    auto const space = book.build(TableRange(0, 0, 4, 3), 7);
    DOM::Chart const& chart = chartOf(*space);
    auto const& provider = book.engine.getContextProvider();
    namespace Details = ChartUtils::Details;
    auto const series = chart.getLiveSeries();
    ASSERT_EQ(series.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        auto const values = Details::resolveTableRange(series[i]->getValues()->front(), provider, &book.sheet());
        auto const name = Details::resolveTableRange(*series[i]->getName(), provider, &book.sheet());
        // Both results are dereferenced below, so an unresolved reference has to end the test
        // here.
        ASSERT_TRUE(values && name);
        // For i = 1 the values are rows 1 to 3 of column 2, TableRange(1, 2, 4, 3), and the name
        // is the single cell above them, TableRange(0, 2, 1, 3).
        EXPECT_EQ(values->range, TableRange(1, 1 + i, 4, 2 + i));
        EXPECT_EQ(name->range, TableRange(0, 1 + i, 1, 2 + i));
    }
    // Categories are kept on the chart, where one formula serves both series.
    ASSERT_TRUE(chart.getCategories());
    EXPECT_EQ(chart.getCategories()->size(), 1u);

    // Every reference names the sheet by UUID and its lines by ID.
    auto const* root = dynamic_cast<DOM::FormulaSyntaxTree::CellRange const*>(
        series[1]->getValues()->front().getSyntaxTree());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->getFirstTableAddress() == DOM::FormulaSyntaxTree::TableAddress(book.sheet().getUUID()));
    EXPECT_TRUE(root->getSecondTableAddress() == DOM::FormulaSyntaxTree::TableAddress(std::string()));
    // The second series starts at row 1, column 2, so the first corner must carry the IDs of those
    // two lines.
    EXPECT_TRUE(root->getFirst().getRowAxis().getValue() ==
                DOM::FormulaSyntaxTree::Axis::Value(book.sheet().getID(RowIndex(1))));
    EXPECT_TRUE(root->getFirst().getColumnAxis().getValue() ==
                DOM::FormulaSyntaxTree::Axis::Value(book.sheet().getID(ColumnIndex(2))));
    EXPECT_EQ(root->getSecond().getRowAxis().getLimit(), 1048575u);
    EXPECT_EQ(root->getSecond().getColumnAxis().getLimit(), 16383u);
    EXPECT_FALSE(root->getFirst().getRowAxis().isAbsolute());
}

TEST(ChartSeriesFromRange, RowsInsertedAboveLeaveTheFormulasAsTheyWereAndMoveTheCells)
{
    ChartBook book({{"t", "t"}, {"1", "2"}, {"3", "4"}});
    auto const space = book.build(TableRange(0, 0, 3, 2), 1);
    // Copied before the edits, so the comparison below shows that inserting lines rewrote nothing
    // in the chart.
    DOM::ChartSpace const before(*space);
    // The table was created as a non-const object, so casting away the accessor's const is well
    // defined, and the edits reach the same sheet the engine reads.
    auto& sheet = const_cast<DOM::Table&>(book.sheet());
    sheet.insertRow(DOM::Table::FullIndex(0), DOM::RowData({}, {}, 100));
    sheet.insertColumn(DOM::Table::FullIndex(0), DOM::ColumnData({}, {}, 100));
    EXPECT_EQ(*space, before);
    auto const values =
        ChartUtils::getSeriesValuesRange(chartOf(*space), book.engine.getContextProvider(), &sheet).range;
    // The values began as TableRange(1, 0, 3, 2). One new row above and one new column to the left
    // move both corners by one in each direction.
    EXPECT_EQ(values, TableRange(2, 1, 4, 3));
}
