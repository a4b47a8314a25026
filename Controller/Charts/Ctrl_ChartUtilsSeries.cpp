/*
 * Turns a selected table range into chart series. resolveChartRange splits the selection into
 * values, series names and categories by judging which edge row or column holds mostly labels,
 * then hands the parts to fillCategories and fillSeriesCollection. Both write to the first chart
 * of the plot area, so one must exist before either is called. Ranges become formulas that address
 * rows and columns by the table's IDs. The by-columns decision is taken once while splitting and
 * again while filling, and the two must agree.
 */
#include "Controller/Charts/Ctrl_ChartFormulas.h"
#include "Controller/Charts/Ctrl_ChartUtils.h"

#include "Adapter/Public/Adp_ChartSeriesColors.h"
#include "OfficeUtils/Public/OU_FormatType.h"
#include "Utils/Public/Assert/Assert.h"

#include <boost/variant/get.hpp>

#include <cstdint>

namespace Vorn
{
namespace Controller
{
namespace ChartUtils
{
namespace
{
namespace FST = DOM::FormulaSyntaxTree;

// Kinds of cell data, by their place in the cell-data variant.
constexpr int textData = 0;
constexpr int formulaData = 1;
constexpr int numberData = 3;

// One bit per format type, set when a number of that type is a value: bits 0 to 3, 7, 8, 9, 11 and
// 12. Numbers of types 4, 5, 6 and 10 are labels.
constexpr std::uint32_t numberFormatTypes = 0x1b8f;

// Whether an existing cell counts as a value rather than a label. A number
// whose format type is beyond the known ones (document data) is a label.
bool isValueCell(DOM::Styles const& styles, DOM::Table const& table, unsigned long row, unsigned long column,
                 DOM::Cell const& cell, bool emptyTextIsValue)
{
    switch (cell.getCellData().which())
    {
    case textData:
        return emptyTextIsValue && cell.getRawBlocks().empty();
    // A formula is a value whatever it yields; its result is not looked at.
    case formulaData:
        return true;
    case numberData:
    {
        std::uint8_t const formatType =
            OfficeUtils::Parser::calcFormatType(Adapter::resolveCellFormat(
            DOM::CellInfo(table, row, column, &cell, boost::none), styles));
        // The bound is tested first because formatType can reach 255, and shifting a 32-bit mask
        // by 32 or more is undefined.
        return formatType <= 12 && ((numberFormatTypes >> formatType) & 1u) != 0;
    }
    default:
        return false;
    }
}

// Counts of the value and label cells of a range; positions without a cell
// count for nothing.
struct CellCounts
{
    unsigned long values = 0;
    unsigned long labels = 0;
};

// Stop sees the running counts after each counted cell and ends the walk by returning true. The
// counts are then partial, which suits callers that only ask whether one is above zero; a
// comparison of the two needs a full walk.
template <typename Stop>
CellCounts countCells(DOM::Styles const& styles, DOM::Table const& table, TableRange const& range,
                      bool emptyTextIsValue, Stop stop)
{
    CellCounts counts;
    auto its = table.getRangeIterators<true>(range);
    for (auto it = its.first; it != its.second; ++it)
    {
        DOM::Cell const* cell = *it;
        if (cell == nullptr)
            continue;
        if (isValueCell(styles, table, it.getRowIndex(), it.getColIndex(), *cell, emptyTextIsValue))
            ++counts.values;
        else
            ++counts.labels;
        if (stop(counts))
            break;
    }
    return counts;
}

// An empty text cell is not a value here.
bool hasValueCell(DOM::Styles const& styles, DOM::Table const& table, TableRange const& range)
{
    return countCells(styles, table, range, false, [](CellCounts const& c) { return c.values > 0; }).values > 0;
}

// An empty text cell is not a label here.
bool hasLabelCell(DOM::Styles const& styles, DOM::Table const& table, TableRange const& range)
{
    return countCells(styles, table, range, true, [](CellCounts const& c) { return c.labels > 0; }).labels > 0;
}

// A tie counts as mostly labels.
bool isMostlyLabels(DOM::Styles const& styles, DOM::Table const& table, TableRange const& range)
{
    CellCounts const counts = countCells(styles, table, range, true, [](CellCounts const&) { return false; });
    // The first test keeps a range without any cells from passing as labels through 0 <= 0. Empty
    // text cells are counted as values here, so they weigh against a header.
    return counts.values + counts.labels > 0 && counts.values <= counts.labels;
}

struct ChartParts
{
    boost::optional<TableRange> values;
    boost::optional<TableRange> names;
    boost::optional<TableRange> categories;
};

// Tries a header row with a header column, then a row alone, then a column alone, and otherwise
// charts the whole selection as values. The results are in the order values, names, categories,
// and values is set on every path.
ChartParts splitSelection(DOM::Styles const& styles, TableRange const& s, DOM::Table const& table,
                          SeriesDirectionType direction)
{
    // With no value cell at all there is nothing to tell headers from data, so the selection stays
    // whole.
    if (!hasValueCell(styles, table, s))
        return {s, boost::none, boost::none};

    // r1 and c1 lie one past the last row and column.
    auto const [r0, c0, r1, c1, rows, columns] = Details::RangeBounds(s);

    TableRange firstRow(r0, c0, r0 + 1, c1);
    TableRange firstColumn(r0, c0, r1, c0 + 1);
    TableRange const corner(r0, c0, r0 + 1, c0 + 1);

    // A corner without a value belongs to neither header, so it is cut from both, and the cut
    // ranges also serve the label tests below. Take 4 rows by 2 columns, labels on the left and
    // values on the right: the first row is then just its value cell, so it is no header. With the
    // corner it would tie at one label to one value and be taken for one.
    if (rows > 1 && columns > 1 && !hasValueCell(styles, table, corner))
    {
        firstRow = TableRange(r0, c0 + 1, r0 + 1, c1);
        firstColumn = TableRange(r0 + 1, c0, r1, c0 + 1);
        if (isMostlyLabels(styles, table, firstRow) && isMostlyLabels(styles, table, firstColumn))
        {
            TableRange const data(r0 + 1, c0 + 1, r1, c1);
            // The full sizes give the same answer as the data's own, since both sides are one
            // larger: 4 by 3 here and 3 by 2 in fillSeriesCollection both go by columns for
            // direction 0.
            if (shouldBuildSeriesByColumns(rows, columns, direction))
                return {data, firstRow, firstColumn};
            return {data, firstColumn, firstRow};
        }
    }

    if (rows > 1 && hasLabelCell(styles, table, firstRow))
    {
        TableRange const wholeRow(r0, c0, r0 + 1, c1);
        // The vote takes in the corner again, because the header would span the full width. A row
        // with one label and two values fails here and the first column is tried next.
        if (isMostlyLabels(styles, table, wholeRow))
        {
            TableRange const data(r0 + 1, c0, r1, c1);
            // The data has one row less, and fillSeriesCollection will measure just that. For
            // direction 0, 2 rows by 3 columns compares 1 with 3: one series along the row, with
            // the header as its categories.
            if (shouldBuildSeriesByColumns(rows - 1, columns, direction))
                return {data, wholeRow, boost::none};
            return {data, boost::none, wholeRow};
        }
    }

    if (columns > 1 && hasLabelCell(styles, table, firstColumn))
    {
        TableRange const wholeColumn(r0, c0, r1, c0 + 1);
        if (isMostlyLabels(styles, table, wholeColumn))
        {
            TableRange const data(r0, c0 + 1, r1, c1);
            // One column less for the same reason: 4 rows by 2 columns compares 4 with 1, giving
            // one series down the column with the labels as categories.
            if (shouldBuildSeriesByColumns(rows, columns - 1, direction))
                return {data, boost::none, wholeColumn};
            return {data, wholeColumn, boost::none};
        }
    }
    return {s, boost::none, boost::none};
}

// Gives null for a type outside 1 to 18, which makeSeries asserts against.
std::unique_ptr<DOM::Series> makeSeriesOfType(ChartType type)
{
    if (type >= 1 && type <= 6)
        return std::make_unique<DOM::BarSeries>();
    if (type >= 7 && type <= 12)
        return std::make_unique<DOM::LineSeries>();
    if (type >= 13 && type <= 15)
        return std::make_unique<DOM::AreaSeries>();
    if (type == 16 || type == 17)
        return std::make_unique<DOM::PieSeries>();
    if (type == 18)
        return std::make_unique<DOM::ScatterSeries>();
    return nullptr;
}

FST::CellAddress idAddress(DOM::Table const& table, unsigned long row, unsigned long column,
                           FST::TableAddress tableAddress)
{
    return FST::CellAddress(FST::Axis(table.getID(RowIndex(row)), FST::Axis::rowLimit),
                            FST::Axis(table.getID(ColumnIndex(column)), FST::Axis::columnLimit),
                            std::move(tableAddress));
}
} // namespace

namespace Details
{
// With whole set, byColumns and index are ignored and the formula spans the range. Otherwise it
// covers one column or row, index counting from the range's start: index 1 by columns over columns
// 1 and 2 gives column 2 in all the range's rows. On a one-row names range the same call gives a
// single cell. The range must not be empty, as its ends are exclusive and one is subtracted from
// unsigned numbers.
DOM::Formula makeCellRangeFormula(DOM::Table const& table, TableRange const& range, bool byColumns,
                                  std::size_t index, bool whole)
{
    unsigned long firstRow = range.getBeginRow();
    unsigned long lastRow = range.getEndRow() - 1;
    unsigned long firstColumn = range.getBeginColumn();
    unsigned long lastColumn = range.getEndColumn() - 1;
    if (!whole && byColumns)
        firstColumn = lastColumn = range.getBeginColumn() + index;
    else if (!whole)
        firstRow = lastRow = range.getBeginRow() + index;
    // The second end names no table of its own: it lies in the first's.
    auto root = std::make_unique<FST::CellRange>(
        idAddress(table, firstRow, firstColumn, FST::TableAddress(table.getUUID())),
        idAddress(table, lastRow, lastColumn, FST::TableAddress(std::string())));
    return DOM::Formula(std::move(root), false);
}
} // namespace Details

// Direction 0 lets the shape decide, a square going by columns; 2 forces columns and any other
// value means rows.
bool shouldBuildSeriesByColumns(std::size_t rows, std::size_t columns, SeriesDirectionType direction)
{
    switch (direction)
    {
    case 0:
        return rows >= columns;
    case 2:
        return true;
    default:
        return false;
    }
}

void resolveChartRange(DOM::Styles const& styles, TableRange const& selection, DOM::Table const& table,
                       DOM::ChartSpace& chartSpace, Formulas::FormulaEngine const& engine, ChartType type,
                       SeriesDirectionType direction)
{
    ChartParts const parts = splitSelection(styles, selection, table, direction);
    if (parts.categories)
        fillCategories(table, chartSpace, parts.categories);
    fillSeriesCollection(table, chartSpace, type, direction, engine, parts.values, parts.names);
}

void fillCategories(DOM::Table const& table, DOM::ChartSpace& chartSpace,
                    boost::optional<TableRange> const& categories)
{
    if (!categories)
        return;
    auto& charts = chartSpace.getPlotArea().getCharts();
    VORN_ASSERT(!(chartSpace.getPlotArea().getCharts().empty()));
    // All categories go in as one formula over the whole range, so the series direction does not
    // matter here.
    charts[0]->setCategories(
        std::vector<DOM::Formula>{Details::makeCellRangeFormula(table, *categories, false, 0, true)});
}

void fillSeriesCollection(DOM::Table const& table, DOM::ChartSpace& chartSpace, ChartType type,
                          SeriesDirectionType direction, Formulas::FormulaEngine const& engine,
                          boost::optional<TableRange> const& values, boost::optional<TableRange> const& names)
{
    auto& charts = chartSpace.getPlotArea().getCharts();
    VORN_ASSERT(!(chartSpace.getPlotArea().getCharts().empty()));
    VORN_ASSERT(values || names);
    TableRange const& sizing = values ? *values : *names;
    bool const byColumns = shouldBuildSeriesByColumns(sizing.getRowCount(), sizing.getColumnCount(), direction);
    // One series per column or row of the values: 3 rows by 2 columns by columns gives two. Names
    // are picked with the same index, so they must run along the same side as the series. New
    // series are appended to those the chart already has.
    std::size_t const count = byColumns ? sizing.getColumnCount() : sizing.getRowCount();
    for (std::size_t i = 0; i < count; ++i)
        charts[0]->getSeries().push_back(makeSeries(table, type, values, names, i, byColumns));
    // Runs once all the series are in the chart.
    fillSeriesDataPoints(chartSpace, type, engine);
}

std::unique_ptr<DOM::Series> makeSeries(DOM::Table const& table, ChartType type,
                                        boost::optional<TableRange> const& values,
                                        boost::optional<TableRange> const& names, std::size_t index,
                                        bool byColumns)
{
    std::unique_ptr<DOM::Series> series = makeSeriesOfType(type);
    VORN_ASSERT(series != nullptr);
    if (values)
        series->setValues(
            std::vector<DOM::Formula>{Details::makeCellRangeFormula(table, *values, byColumns, index, false)});
    if (names)
        series->setName(Details::makeCellRangeFormula(table, *names, byColumns, index, false));
    return series;
}
} // namespace ChartUtils
} // namespace Controller
} // namespace Vorn
