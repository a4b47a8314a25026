/*
 * Checks what ChartUtils deduces from the cells a chart refers to: the union of its ranges, the
 * direction of its series, the sheet it shows, and whether a requested range, label mode or title
 * would change it. Simple cases use a chart that ChartBook builds from a sheet with headers. The
 * odd ones are put together by hand, with refer making the formulas and chartWith placing them as
 * values, names or categories, which allows charts with names alone, or with series on different
 * sheets. Directions are numbers here: 2 for series in columns, 1 for series in rows and 0 for
 * none found.
 */
#include "Controller/Charts/ChartSheets.h"

#include "Controller/Charts/Ctrl_ChartFormulas.h"
#include "Controller/Charts/Ctrl_ChartUtils.h"
#include "DOMCollaboration/Public/DC_Utils.h"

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
namespace Details = ChartUtils::Details;

// The formula points at the given sheet, which is how the two-sheet test gets references to
// different tables out of equal coordinates.
DOM::Formula refer(DOM::Table const& sheet, TableRange const& range)
{
    return Details::makeCellRangeFormula(sheet, range, false, 0, true);
}

// A line chart with one series per entry: its values and optional name.
std::unique_ptr<DOM::Chart> chartWith(std::vector<std::pair<boost::optional<DOM::Formula>, boost::optional<DOM::Formula>>>
                                          series,
                                      boost::optional<DOM::Formula> categories = boost::none)
{
    // Starts without series or categories, so chartWith({}) is a chart with no references at all.
    auto chart = std::make_unique<DOM::LineChart>();
    for (auto& entry : series)
    {
        auto made = std::make_unique<DOM::LineSeries>();
        // Absent values are left unset and not stored as an empty list.
        if (entry.first)
            made->setValues(std::vector<DOM::Formula>{*entry.first});
        // The optional is handed over as it is, so a missing name stays none.
        made->setName(entry.second);
        chart->getSeries().push_back(std::move(made));
    }
    if (categories)
        chart->setCategories(std::vector<DOM::Formula>{*categories});
    return chart;
}

// Four rows by three columns: names in row 0, categories in column 0, numbers in rows 1 to 3 of
// columns 1 and 2.
std::vector<std::vector<std::string>> const bothHeaders{
    {"", "t", "t"}, {"t", "1", "2"}, {"t", "3", "4"}, {"t", "5", "6"}};
} // namespace

TEST(ChartRanges, RangesInOneRunAreSolidAndSpanTheirUnion)
{
    struct Case
    {
        std::vector<TableRange> ranges;
        // None for an empty list, which has no union. The trailing underscore is there because
        // union is a keyword.
        boost::optional<TableRange> union_;
        bool solid;
    };
    // Ends are exclusive, so ranges touch when one's end equals the next one's begin. Rows 5, 6
    // and 7 over the same columns join into (5, 2, 8, 8). Columns 1 and 3 leave column 2
    // uncovered: the union still spans (1, 1, 5, 4), but it is not solid. An empty list counts as
    // solid although it has no range.
    std::vector<Case> const cases{
        {{TableRange(5, 2, 6, 8), TableRange(6, 2, 7, 8), TableRange(7, 2, 8, 8)}, TableRange(5, 2, 8, 8), true},
        {{TableRange(1, 1, 5, 2), TableRange(1, 3, 5, 4)}, TableRange(1, 1, 5, 4), false},
        {{TableRange(1, 1, 5, 2), TableRange(1, 2, 5, 3)}, TableRange(1, 1, 5, 3), true},
        {{TableRange(3, 3, 4, 4)}, TableRange(3, 3, 4, 4), true},
        {{}, boost::none, true},
    };
    for (Case const& c : cases)
    {
        ChartUtils::FullSolidRange const full = ChartUtils::getFullSolidRangeFromRanges(c.ranges);
        EXPECT_EQ(full.range, c.union_);
        EXPECT_EQ(full.isSolid, c.solid) << c.ranges.size() << " ranges";
    }
}

TEST(ChartRanges, TheDirectionOfANewChartReadsBackAsItWasBuilt)
{
    ChartBook const book(bothHeaders);
    auto const& provider = book.engine.getContextProvider();
    // A direction argument of 0 names neither rows nor columns; for this sheet the chart then
    // comes out in columns. The call below asks for rows with 1.
    auto const byColumns = book.build(TableRange(0, 0, 4, 3), 1, 0);
    EXPECT_EQ(ChartUtils::getSeriesDirectionType(chartOf(*byColumns), provider, &book.sheet()), 2);
    auto const byRows = book.build(TableRange(0, 0, 4, 3), 1, 1);
    EXPECT_EQ(ChartUtils::getSeriesDirectionType(chartOf(*byRows), provider, &book.sheet()), 1);
}

TEST(ChartRanges, DirectionOfChartsWithOneSeriesOrOnlyLabels)
{
    ChartBook const book(bothHeaders);
    auto const& provider = book.engine.getContextProvider();
    DOM::Table const& sheet = book.sheet();
    // Converts the result to int so that it compares with, and prints as, a plain number. The
    // chart is taken by reference, so a temporary from chartWith lives until the call has
    // returned.
    auto const direction = [&](std::unique_ptr<DOM::Chart> const& chart) {
        return int(ChartUtils::getSeriesDirectionType(*chart, provider, &sheet));
    };
    // One value cell named by the cell to its left: the name shares its row.
    EXPECT_EQ(direction(chartWith({{refer(sheet, TableRange(1, 1, 2, 2)), refer(sheet, TableRange(1, 0, 2, 1))}})), 1);
    // ... and by the cell above it: it shares its column.
    EXPECT_EQ(direction(chartWith({{refer(sheet, TableRange(1, 1, 2, 2)), refer(sheet, TableRange(0, 1, 1, 2))}})), 2);
    // One tall value range, one wide one.
    EXPECT_EQ(direction(chartWith({{refer(sheet, TableRange(1, 1, 4, 2)), boost::none}})), 2);
    // One row and two columns, so the series runs along the row.
    EXPECT_EQ(direction(chartWith({{refer(sheet, TableRange(1, 1, 2, 3)), boost::none}})), 1);
    // Categories only.
    EXPECT_EQ(direction(chartWith({}, refer(sheet, TableRange(1, 0, 4, 1)))), 2);
    // Without any series, the shape of the categories decides in the same way as the shape of a
    // value range: tall gives 2, wide gives 1.
    EXPECT_EQ(direction(chartWith({}, refer(sheet, TableRange(0, 1, 1, 3)))), 1);
    // Names only, in consecutive columns.
    EXPECT_EQ(direction(chartWith({{boost::none, refer(sheet, TableRange(0, 1, 1, 2))},
                                   {boost::none, refer(sheet, TableRange(0, 2, 1, 3))}})),
              2);
    // Names that do not line up with the values.
    EXPECT_EQ(direction(chartWith({{refer(sheet, TableRange(1, 1, 4, 2)), refer(sheet, TableRange(0, 2, 1, 3))},
                                   {refer(sheet, TableRange(1, 2, 4, 3)), refer(sheet, TableRange(1, 0, 2, 1))}})),
              0);
    // A formula that is no plain reference is skipped: no ranges, no direction.
    EXPECT_EQ(direction(chartWith({{VornTest::numberFormula(2), boost::none}})), 0);
    // A null table ends the process on a failed condition, even for a chart without references.
    // The death test runs the call in a child process and matches this text in its error output.
    EXPECT_DEATH(ChartUtils::getSeriesDirectionType(*chartWith({}), provider, nullptr),
                 "condition \"table != nullptr\"");
}

TEST(ChartRanges, AChartOverTwoSheetsHasNoDirectionAndNoReferencedTable)
{
    std::vector<std::unique_ptr<DOM::Table>> sheets;
    // Both sheets have the same contents, so a result can differ only through the sheet a formula
    // refers to.
    sheets.push_back(VornTest::Charts::sheetOf(bothHeaders));
    sheets.push_back(VornTest::Charts::sheetOf(bothHeaders));
    auto const document = VornTest::Charts::workbookOf(std::move(sheets));
    // The engine gets a raw pointer to the document; as the document is declared first, it is
    // destroyed after the engine.
    Formulas::FormulaEngine engine(document.get());
    DOM::Table const& first = VornTest::Charts::sheetAt(*document, 0);
    DOM::Table const& second = VornTest::Charts::sheetAt(*document, 1);

    // The two value ranges would sit side by side in columns 1 and 2 if they were on one sheet; it
    // is the different sheets that leave the chart without a direction.
    auto const across = chartWith({{refer(first, TableRange(1, 1, 4, 2)), boost::none},
                                   {refer(second, TableRange(1, 2, 4, 3)), boost::none}});
    EXPECT_EQ(ChartUtils::getSeriesDirectionType(*across, engine.getContextProvider(), &first), 0);
    EXPECT_EQ(ChartUtils::getChartReferencedTable(first, *across, engine), nullptr);

    // A chart on the first sheet that shows the second one's cells.
    auto const elsewhere = chartWith({{refer(second, TableRange(1, 1, 4, 2)), boost::none},
                                      {refer(second, TableRange(1, 2, 4, 3)), boost::none}});
    // Compares addresses, as the sheets cannot be told apart by content.
    EXPECT_EQ(ChartUtils::getChartReferencedTable(first, *elsewhere, engine), &second);
    // The direction is still found although the table passed in is not the one referred to: what
    // matters is that all references share one sheet.
    EXPECT_EQ(ChartUtils::getSeriesDirectionType(*elsewhere, engine.getContextProvider(), &first), 2);
    // No references at all: no table.
    EXPECT_EQ(ChartUtils::getChartReferencedTable(first, *chartWith({}), engine), nullptr);
}

TEST(ChartRanges, WhatWouldChangeAChart)
{
    // A request of 0 or of none asks for no particular direction and is no change; neither is the
    // direction the chart already has. Going from 1 to 2 is a change.
    EXPECT_FALSE(ChartUtils::canChangeSeriesDirectionType(1, ChartTypes::SeriesDirectionType(0)));
    EXPECT_TRUE(ChartUtils::canChangeSeriesDirectionType(1, ChartTypes::SeriesDirectionType(2)));
    EXPECT_FALSE(ChartUtils::canChangeSeriesDirectionType(2, ChartTypes::SeriesDirectionType(2)));
    EXPECT_FALSE(ChartUtils::canChangeSeriesDirectionType(2, boost::none));

    ChartBook const book(bothHeaders);
    auto const& provider = book.engine.getContextProvider();
    DOM::Table const& sheet = book.sheet();
    auto const chart = book.build(TableRange(0, 0, 4, 3), 1);
    DOM::Chart const& built = chartOf(*chart);
    // No requested range means nothing to change, and the range the chart was built over, headers
    // included, is recognised as the current one. One row less is a change.
    EXPECT_FALSE(ChartUtils::shouldChangeChartRange(sheet, built, provider, boost::none));
    EXPECT_FALSE(ChartUtils::shouldChangeChartRange(sheet, built, provider, TableRange(0, 0, 4, 3)));
    EXPECT_TRUE(ChartUtils::shouldChangeChartRange(sheet, built, provider, TableRange(0, 0, 3, 3)));
    // A chart without references has no current range, so any range asked for is new to it.
    EXPECT_TRUE(ChartUtils::shouldChangeChartRange(sheet, *chartWith({}), provider, TableRange(0, 0, 3, 3)));

    using Mode = ChartUtils::ChartLabelsCreationMode;
    // These four modes each describe a layout that can be applied to the chart. KeepLayout and
    // NeverConverted below are refused for the very same chart, so the mode itself rules them out.
    for (Mode mode : {Mode::CategoriesOnly, Mode::SeriesNamesOnly, Mode::CategoriesAndSeriesNames, Mode::NoLabels})
        EXPECT_TRUE(ChartUtils::canChangeChartLabels(sheet, built, provider, mode));
    EXPECT_FALSE(ChartUtils::canChangeChartLabels(sheet, built, provider, Mode::KeepLayout));
    EXPECT_FALSE(ChartUtils::canChangeChartLabels(sheet, built, provider, Mode::NeverConverted));
    // A single value cell leaves nothing to split into labels and values, so even NoLabels,
    // accepted for the larger chart above, is refused. A chart without references is refused as
    // well.
    auto const single = chartWith({{refer(sheet, TableRange(1, 1, 2, 2)), boost::none}});
    EXPECT_FALSE(ChartUtils::canChangeChartLabels(sheet, *single, provider, Mode::NoLabels));
    EXPECT_FALSE(ChartUtils::canChangeChartLabels(sheet, *chartWith({}), provider, Mode::NoLabels));
}

TEST(ChartRanges, ATitleChangesWhenItsTextWouldDifferOrItShowsCells)
{
    DOM::ChartSpace untitled;
    // With no title and none requested there is nothing to do.
    EXPECT_FALSE(ChartUtils::shouldChangeChartTitle(untitled, boost::none));
    EXPECT_TRUE(ChartUtils::shouldChangeChartTitle(untitled, std::string("Sales")));

    DOM::ChartSpace linked;
    auto cells = std::make_unique<DOM::ChartTitle>();
    // The title text is a variant; here it holds formulas, so the title shows the contents of a
    // cell and not a text of its own.
    cells->setText(DOM::ChartTitle::Text(std::vector<DOM::Formula>{VornTest::cellFormula(0, 0)}));
    linked.setTitle(std::move(cells));
    // Even a request without a text changes a title that shows cells, whereas the written title
    // below is left alone by the same request.
    EXPECT_TRUE(ChartUtils::shouldChangeChartTitle(linked, boost::none));

    DOM::ChartSpace written;
    auto title = std::make_unique<DOM::ChartTitle>();
    using namespace VornTest::Documents;
    // The text is split over two runs, "Sal" and "es", to show that the comparison uses the joined
    // text: it equals "Sales", so only "Costs" is a change.
    title->setText(DOM::ChartTitle::Text(textOf(blocks(paragraphOf(runs(text("Sal"), text("es")))))));
    written.setTitle(std::move(title));
    EXPECT_FALSE(ChartUtils::shouldChangeChartTitle(written, boost::none));
    EXPECT_FALSE(ChartUtils::shouldChangeChartTitle(written, std::string("Sales")));
    EXPECT_TRUE(ChartUtils::shouldChangeChartTitle(written, std::string("Costs")));
}
