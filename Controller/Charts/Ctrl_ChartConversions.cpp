/*
 * Builds a new chart space from an old one when the chart type, series direction, label layout or
 * source range changes. Each convert function copies the old space, puts an empty chart of the
 * wanted type into it, fills in ranges or series data taken from the old chart, and then adjusts
 * series properties and axes. The old chart is only read, so it can serve as the model throughout.
 * makeChartWithLabels does the splitting of a rectangle into names, categories and values for both
 * the label mode and the new range conversions.
 */
#include "Controller/Charts/Ctrl_ChartFormulas.h"
#include "Controller/Charts/Ctrl_ChartUtils.h"

#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Opt/OptUtils.h"

namespace Vorn
{
namespace Controller
{
namespace ChartUtils
{
namespace
{
using OptRange = boost::optional<TableRange>;

// Only the first chart of the plot area is used as the model. The reference points into
// chartSpace, which must outlive its use.
DOM::Chart const& oldChartOf(DOM::ChartSpace const& chartSpace)
{
    auto const& charts = chartSpace.getPlotArea().getCharts();
    VORN_ASSERT(!charts.empty());
    VORN_ASSERT(charts[0] != nullptr);
    return *charts[0];
}

// A copy of the old chart space drawing a new, empty chart of the type.
std::unique_ptr<DOM::ChartSpace> makeConvertedChartSpace(DOM::ChartSpace const& old, ChartType type)
{
    // The copy keeps whatever else the old space holds; only the chart is replaced, and the old
    // space stays intact for reading.
    auto result = std::make_unique<DOM::ChartSpace>(old);
    setChart(*result, makeChartByType(type));
    return result;
}

// Where new references of a conversion go.
DOM::Table const& targetTable(DOM::Table const& table, DOM::Chart const& oldChart,
                              Formulas::FormulaEngine const& engine)
{
    // The table the old chart refers to comes first; the passed table is the fallback when there
    // is none.
    DOM::Table const* referenced = getChartReferencedTable(table, oldChart, engine);
    return referenced != nullptr ? *referenced : table;
}

// Series names only, in header rows (by columns) or columns (by rows) of
// the label depth; the rest of the range, if any, is values.
void fillSeriesNamesOnly(DOM::Table const& into, DOM::ChartSpace& chartSpace, TableRange const& s, std::size_t h,
                         std::size_t w, bool byColumns, bool keepLabelDepth, ChartType type,
                         SeriesDirectionType direction, Formulas::FormulaEngine const& engine)
{
    // Range ends are exclusive. By columns with h 1, a range of 4 rows gives 1 row of names and 3
    // rows of values; by rows the same split is made on columns with w.
    auto const [r0, c0, r1, c1, rows, columns] = Details::RangeBounds(s);
    OptRange values;
    OptRange names;
    if (byColumns)
    {
        // With no row left below the header, values stays unset and the series get names only.
        if (rows > h)
            values = TableRange(r0 + h, c0, r1, c1);
        // A kept depth may be larger than the new range, for example 3 header rows for a range of
        // 2; the names are then cut to the range itself.
        names = rows < h ? s : TableRange(r0, c0, r0 + h, c1);
    }
    else
    {
        if (columns > w)
            values = TableRange(r0, c0 + w, r1, c1);
        names = columns < w ? s : TableRange(r0, c0, r1, c0 + w);
    }
    // Only a kept depth can exceed the range; a depth of 1 always fits.
    VORN_ASSERT(keepLabelDepth || (rows >= h && columns >= w));
    fillSeriesCollection(into, chartSpace, type, direction, engine, values, names);
}
} // namespace

std::unique_ptr<DOM::ChartSpace> convertChartType(DOM::ChartSpace const& chartSpace, ChartType type,
                                                  Formulas::FormulaEngine const& engine)
{
    // No range is read or split here, which is why this conversion takes no table.
    DOM::Chart const& oldChart = oldChartOf(chartSpace);
    auto result = makeConvertedChartSpace(chartSpace, type);
    auto& charts = result->getPlotArea().getCharts();
    VORN_ASSERT(!charts.empty());
    charts[0]->copyBaseProperties(oldChart);
    // The old type is passed along here, while the conversions that lay out ranges anew pass none.
    fillSeriesProperties(*result, type, getChartType(oldChart));
    fillSeriesDataPoints(*result, type, engine);
    updateAxes(*result, type);
    return result;
}

std::unique_ptr<DOM::ChartSpace> convertSeriesDirection(DOM::ChartSpace const& chartSpace, DOM::Table const& table,
                                                        Formulas::FormulaEngine const& engine, ChartType type,
                                                        SeriesDirectionType direction)
{
    DOM::Chart const& oldChart = oldChartOf(chartSpace);
    auto result = makeConvertedChartSpace(chartSpace, type);
    fillChartRanges(table, *result, oldChart, type, direction, engine);
    fillSeriesProperties(*result, type, boost::none);
    updateAxes(*result, type);
    return result;
}

void fillChartRanges(DOM::Table const& table, DOM::ChartSpace& chartSpace, DOM::Chart const& oldChart,
                     ChartType type, SeriesDirectionType direction, Formulas::FormulaEngine const& engine)
{
    // All three ranges are read from the old chart, not from chartSpace, whose new chart is still
    // empty.
    Formulas::ContextProvider const& provider = engine.getContextProvider();
    FullSolidRange const categories = getCategoriesRange(oldChart, provider, &table);
    FullSolidRange const names = getSeriesNameRange(oldChart, provider, &table);
    FullSolidRange const values = getSeriesValuesRange(oldChart, provider, &table);
    DOM::Table const& into = targetTable(table, oldChart, engine);
    // The two label ranges change roles.
    fillCategories(into, chartSpace, names.range);
    // The old categories go in as series names and the values keep their range. With names in
    // B1:C1, categories in A2:A3 and values in B2:C3, the result has categories B1:C1 and names
    // A2:A3. If only names existed, they become categories and no series are filled.
    if (categories.range || values.range)
        fillSeriesCollection(into, chartSpace, type, direction, engine, values.range, categories.range);
}

std::unique_ptr<DOM::ChartSpace> convertChartByLabelsMode(DOM::ChartSpace const& chartSpace, DOM::Table const& table,
                                                          Formulas::FormulaEngine const& engine, ChartType type,
                                                          ChartLabelsCreationMode mode,
                                                          boost::optional<SeriesDirectionType> const& direction)
{
    DOM::Chart const& oldChart = oldChartOf(chartSpace);
    auto result = makeConvertedChartSpace(chartSpace, type);
    // Without a requested direction the one of the old chart is kept.
    SeriesDirectionType const used =
        direction ? *direction : getSeriesDirectionType(oldChart, engine.getContextProvider(), &table);
    fillChartByLabelsMode(table, *result, oldChart, engine, type, used, mode);
    fillSeriesProperties(*result, type, boost::none);
    updateAxes(*result, type);
    return result;
}

void fillChartByLabelsMode(DOM::Table const& table, DOM::ChartSpace& chartSpace, DOM::Chart const& oldChart,
                           Formulas::FormulaEngine const& engine, ChartType type, SeriesDirectionType direction,
                           ChartLabelsCreationMode mode)
{
    FullSolidRange const full = getFullChartRange(table, oldChart, engine.getContextProvider());
    DOM::Table const* referenced = getChartReferencedTable(table, oldChart, engine);
    // A chart on a single cell has no room for labels, so it is treated like NoLabels whatever the
    // mode says.
    if (mode != ChartLabelsCreationMode::NoLabels && !isSingleCellChart(full))
    {
        // The final false drops the old label depth: headers become exactly one row and one
        // column.
        makeChartWithLabels(table, referenced, derefOpt(full.range), chartSpace, oldChart, engine, type, direction,
                            mode, false);
        return;
    }
    // The whole covered rectangle becomes values.
    fillSeriesCollection(referenced != nullptr ? *referenced : table, chartSpace, type, direction, engine,
                         full.range, boost::none);
}

void makeChartWithLabels(DOM::Table const& table, DOM::Table const* referenced, TableRange const& s,
                         DOM::ChartSpace& chartSpace, DOM::Chart const& oldChart,
                         Formulas::FormulaEngine const& engine, ChartType type, SeriesDirectionType direction,
                         ChartLabelsCreationMode mode, bool keepLabelDepth)
{
    auto const [r0, c0, r1, c1, rows, columns] = Details::RangeBounds(s);
    // Decides the roles of the header strips: by columns the names lie on top and the categories
    // at the left, by rows it is the other way round.
    bool const byColumns = shouldBuildSeriesByColumns(rows, columns, direction);

    Formulas::ContextProvider const& provider = engine.getContextProvider();
    OptRange const oldCategories = getCategoriesRange(oldChart, provider, &table).range;
    OptRange const oldNames = getSeriesNameRange(oldChart, provider, &table).range;
    // Unset unless the depth is kept. This gives the depth of 1 below and also switches off the
    // single row and column cases at the end.
    OptRange const categories = keepLabelDepth ? oldCategories : boost::none;
    OptRange const names = keepLabelDepth ? oldNames : boost::none;

    DOM::Table const& into = referenced != nullptr ? *referenced : targetTable(table, oldChart, engine);

    // h is the number of header rows and w the number of header columns. Old names two rows deep,
    // built by columns, give h 2.
    std::size_t h = 1;
    std::size_t w = 1;
    if (byColumns)
    {
        h = names ? names->getRowCount() : 1;
        w = categories ? categories->getColumnCount() : 1;
    }
    else
    {
        h = categories ? categories->getRowCount() : 1;
        w = names ? names->getColumnCount() : 1;
    }

    if (mode == ChartLabelsCreationMode::CategoriesAndSeriesNames)
    {
        // Both comparisons are strict, so at least one row and one column of values remain.
        if (rows > h && columns > w)
        {
            // The corner of h rows and w columns belongs to no part. For 5 rows and 4 columns with
            // h 1 and w 2, top is 1 by 2, left is 4 by 2 and data is 4 by 2.
            TableRange const top(r0, c0 + w, r0 + h, c1);
            TableRange const left(r0 + h, c0, r1, c0 + w);
            TableRange const data(r0 + h, c0 + w, r1, c1);
            fillCategories(into, chartSpace, byColumns ? left : top);
            fillSeriesCollection(into, chartSpace, type, direction, engine, data, byColumns ? top : left);
            return;
        }
        // Too small for both: names only, or with a kept depth only what
        // the old labels allow.
        mode = keepLabelDepth ? ChartLabelsCreationMode::KeepLayout : ChartLabelsCreationMode::SeriesNamesOnly;
    }

    // The header strips of the other modes.
    TableRange const top(r0, c0, r0 + h, c1);
    // Unlike the strips above, these start at the corner, because only one kind of label is
    // present and no corner has to be left out.
    TableRange const left(r0, c0, r1, c0 + w);

    switch (mode)
    {
    case ChartLabelsCreationMode::SeriesNamesOnly:
        fillSeriesNamesOnly(into, chartSpace, s, h, w, byColumns, keepLabelDepth, type, direction, engine);
        return;
    case ChartLabelsCreationMode::CategoriesOnly:
        if (byColumns)
        {
            fillCategories(into, chartSpace, left);
            // If the categories take up all columns, no series are filled.
            if (columns > w)
                fillSeriesCollection(into, chartSpace, type, direction, engine, TableRange(r0, c0 + w, r1, c1),
                                     boost::none);
        }
        else
        {
            fillCategories(into, chartSpace, top);
            if (rows > h)
                fillSeriesCollection(into, chartSpace, type, direction, engine, TableRange(r0 + h, c0, r1, c1),
                                     boost::none);
        }
        return;
    // KeepLayout ends here, either passed in or set by the fallback above.
    default:
        break;
    }

    // Any other mode fills a range of one row or column only, and only with
    // labels the old chart had.
    bool const oneColumn = columns == 1;
    bool const oneRow = rows == 1;
    // The four cases exclude each other: each needs a different pairing of shape and direction,
    // and the size tests rule out a single cell. By rows, a single column can only hold names and
    // a single row only categories; by columns it is the reverse. None of them fills values.
    if (names && oneColumn && rows > h && !byColumns)
        fillSeriesCollection(into, chartSpace, type, direction, engine, boost::none, s);
    else if (names && oneRow && byColumns && columns > w)
        fillSeriesNamesOnly(into, chartSpace, s, h, w, byColumns, keepLabelDepth, type, direction, engine);
    else if (categories && oneRow && columns > w && !byColumns)
        fillCategories(into, chartSpace, top);
    else if (categories && oneColumn && byColumns && rows > h)
        fillCategories(into, chartSpace, left);
}

std::unique_ptr<DOM::ChartSpace> convertChartWithNewRange(DOM::Styles const& styles, DOM::ChartSpace const& chartSpace,
                                                          DOM::Table const& table, DOM::Table const* referenced,
                                                          TableRange const& range,
                                                          Formulas::FormulaEngine const& engine, ChartType type,
                                                          SeriesDirectionType direction, bool keepLabelsLayout)
{
    DOM::Chart const& oldChart = oldChartOf(chartSpace);
    auto result = makeConvertedChartSpace(chartSpace, type);
    // The new range is laid out before the series properties and axes are set, as in the other
    // conversions that fill ranges.
    fillChartWithNewRange(styles, table, referenced, range, *result, oldChart, engine, type, direction,
                          keepLabelsLayout);
    fillSeriesProperties(*result, type, boost::none);
    updateAxes(*result, type);
    return result;
}

void fillChartWithNewRange(DOM::Styles const& styles, DOM::Table const& table, DOM::Table const* referenced,
                           TableRange const& range, DOM::ChartSpace& chartSpace, DOM::Chart const& oldChart,
                           Formulas::FormulaEngine const& engine, ChartType type, SeriesDirectionType direction,
                           bool keepLabelsLayout)
{
    Formulas::ContextProvider const& provider = engine.getContextProvider();
    FullSolidRange const categories = getCategoriesRange(oldChart, provider, &table);
    FullSolidRange const names = getSeriesNameRange(oldChart, provider, &table);
    FullSolidRange const values = getSeriesValuesRange(oldChart, provider, &table);

    // The labels the old chart was laid out with.
    ChartLabelsCreationMode mode = ChartLabelsCreationMode::NoLabels;
    // Tested first, so gaps in the values or names outweigh which labels exist. Gaps in the
    // categories alone do not lead to KeepLayout.
    if ((values.range && !values.isSolid) || (names.range && !names.isSolid))
        mode = ChartLabelsCreationMode::KeepLayout;
    else if (names.range && categories.range)
        mode = ChartLabelsCreationMode::CategoriesAndSeriesNames;
    else if (names.range)
        mode = ChartLabelsCreationMode::SeriesNamesOnly;
    else if (categories.range)
        mode = ChartLabelsCreationMode::CategoriesOnly;

    DOM::Table const& fresh = referenced != nullptr ? *referenced : table;
    FullSolidRange const full = getFullChartRange(table, oldChart, provider);
    bool const noLabels = mode == ChartLabelsCreationMode::NoLabels;
    // In these cases the old layout offers nothing to follow, or a single cell cannot be split, so
    // the range is resolved from scratch.
    if ((noLabels && !keepLabelsLayout) || range.isSingleCell() || !full.range ||
        (keepLabelsLayout && isSingleCellChart(full)))
    {
        resolveChartRange(styles, range, fresh, chartSpace, engine, type, direction);
        return;
    }
    // When noLabels is still true here, keepLabelsLayout must be true as well, since the test
    // above has returned otherwise.
    bool const valuesOnly =
        keepLabelsLayout && (noLabels || (mode == ChartLabelsCreationMode::KeepLayout && !full.isSolid));
    if (valuesOnly)
    {
        fillSeriesCollection(fresh, chartSpace, type, direction, engine, range, boost::none);
        return;
    }
    // The final true keeps the old label depth: two category columns in the old chart, built by
    // columns, take two columns of the new range too.
    makeChartWithLabels(table, referenced, range, chartSpace, oldChart, engine, type, direction, mode, true);
}

void setChartTitle(DOM::ChartSpace& chartSpace, boost::optional<std::string> title)
{
    // No title and an empty one mean the same: the title is removed.
    if (!title || title->empty())
    {
        chartSpace.setTitle(nullptr);
        return;
    }
    DOM::ChartTitle const* current = chartSpace.getTitle();
    // Starting from a copy keeps the other properties of an existing title; its text and overlay
    // setting are replaced below.
    auto result =
        current != nullptr ? std::make_unique<DOM::ChartTitle>(*current) : std::make_unique<DOM::ChartTitle>();
    DOM::RunVector runs;
    runs.push_back(std::make_unique<DOM::TextRun>(std::move(*title)));
    DOM::BlockVector blocks;
    // The whole string becomes one run in one paragraph, so earlier runs of the title do not
    // survive.
    blocks.push_back(std::make_unique<DOM::Paragraph>(std::move(runs)));
    result->setText(DOM::ChartTitle::Text(DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks))));
    result->setOverlay(BoolOpt(false));
    chartSpace.setTitle(std::move(result));
}
} // namespace ChartUtils
} // namespace Controller
} // namespace Vorn
