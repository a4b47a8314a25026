#pragma once

#include "Controller/Charts/Ctrl_ChartTypes.h"
#include "DOM/Public/DOM_ChartSpace.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace Formulas
{
class ContextProvider;
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
// Building a chart over cells and reading its cells back. Every function
// that works on a chart takes the first chart of the plot area.
namespace ChartUtils
{
using ChartTypes::ChartType;
using ChartTypes::SeriesDirectionType;

// Construction and styling.

// The chart of a type, with the settings the type implies; null for 0 and
// for types above 18.
std::unique_ptr<DOM::Chart> makeChartByType(ChartType type);
// The plot area holds this chart only (none for a null one).
void setChart(DOM::ChartSpace& chartSpace, std::unique_ptr<DOM::Chart> chart);
// The type a chart reads as; every pie reads as 16.
ChartType getChartType(DOM::Chart const& chart);
// Numbers the live series and gives them the type's look. With a previous
// type each series keeps the colour it had under it; otherwise series i
// gets palette colour i.
void fillSeriesProperties(DOM::ChartSpace& chartSpace, ChartType type, boost::optional<ChartType> const& previous);
// A data point of palette colour index; throws BadNumCastError for an index
// beyond unsigned int.
std::unique_ptr<DOM::DataPoint> makeDataPoint(std::size_t index);
// Drops every data point; a pie of type 16 then gets one per value.
void fillSeriesDataPoints(DOM::ChartSpace& chartSpace, ChartType type, Formulas::FormulaEngine const& engine);
// Appends a category axis and a value axis laid out for the type.
void fillAxes(DOM::ChartSpace& chartSpace, ChartType type);
// Keeps the category and value axes, moved to the type's layout; a date or
// series axis makes all axes new.
void updateAxes(DOM::ChartSpace& chartSpace, ChartType type);

// Series from a cell range.

// Whether series run down columns: by the direction, or for automatic when
// the range has at least as many rows as columns.
bool shouldBuildSeriesByColumns(std::size_t rows, std::size_t columns, SeriesDirectionType direction);
// Cuts the selection into categories, series names and values and fills
// the chart with them.
void resolveChartRange(DOM::Styles const& styles, TableRange const& selection, DOM::Table const& table,
                       DOM::ChartSpace& chartSpace, Formulas::FormulaEngine const& engine, ChartType type,
                       SeriesDirectionType direction);
void fillCategories(DOM::Table const& table, DOM::ChartSpace& chartSpace,
                    boost::optional<TableRange> const& categories);
// One series per column (or row) of the values, or of the names without
// values; one of them must be given.
void fillSeriesCollection(DOM::Table const& table, DOM::ChartSpace& chartSpace, ChartType type,
                          SeriesDirectionType direction, Formulas::FormulaEngine const& engine,
                          boost::optional<TableRange> const& values, boost::optional<TableRange> const& names);
// Series i of the values and names: their i-th column, or row.
std::unique_ptr<DOM::Series> makeSeries(DOM::Table const& table, ChartType type,
                                        boost::optional<TableRange> const& values,
                                        boost::optional<TableRange> const& names, std::size_t index,
                                        bool byColumns);

// Ranges and series direction of an existing chart.

// Where labels come from when a chart is converted.
enum class ChartLabelsCreationMode : std::uint8_t
{
    KeepLayout = 0,
    CategoriesOnly = 1,
    SeriesNamesOnly = 2,
    CategoriesAndSeriesNames = 3,
    NoLabels = 4,
    NeverConverted = 5,
};

// The rectangle some ranges span, and whether they line up one after
// another (begin rows or begin columns stepping by one; fewer than two
// ranges always do).
struct FullSolidRange
{
    boost::optional<TableRange> range;
    bool isSolid = false;
};

FullSolidRange getFullSolidRangeFromRanges(std::vector<TableRange> ranges);
// The rectangle every reference of the chart (categories, values, names)
// spans.
FullSolidRange getFullChartRange(DOM::Table const& table, DOM::Chart const& chart,
                                 Formulas::ContextProvider const& provider);
// The chart's references cover one cell.
bool isSingleCellChart(FullSolidRange const& full);
// The readers resolve references without a table of their own in table,
// which is required.
FullSolidRange getCategoriesRange(DOM::Chart const& chart, Formulas::ContextProvider const& provider,
                                  DOM::Table const* table);
FullSolidRange getSeriesValuesRange(DOM::Chart const& chart, Formulas::ContextProvider const& provider,
                                    DOM::Table const* table);
FullSolidRange getSeriesNameRange(DOM::Chart const& chart, Formulas::ContextProvider const& provider,
                                  DOM::Table const* table);
// The one table all the chart's references point into; null when they
// point into several, or there are none.
DOM::Table const* getChartReferencedTable(DOM::Table const& table, DOM::Chart const& chart,
                                          Formulas::FormulaEngine const& engine);
SeriesDirectionType getSeriesDirectionType(DOM::Chart const& chart, Formulas::ContextProvider const& provider,
                                           DOM::Table const* table);
bool canChangeSeriesDirectionType(SeriesDirectionType current,
                                  boost::optional<SeriesDirectionType> const& requested);
bool shouldChangeChartRange(DOM::Table const& table, DOM::Chart const& chart,
                            Formulas::ContextProvider const& provider, boost::optional<TableRange> const& newRange);
bool canChangeChartLabels(DOM::Table const& table, DOM::Chart const& chart, Formulas::ContextProvider const& provider,
                          ChartLabelsCreationMode mode);
bool shouldChangeChartTitle(DOM::ChartSpace const& chartSpace, boost::optional<std::string> const& newTitle);

// Conversions. None patches the old chart space: each returns a copy of it
// whose plot area holds a new chart of the type, built from what the old
// first chart (which must exist) refers to. References without a table of
// their own resolve in the given table; new references go to the one table
// the old chart refers to, else to the given table.

// The same series, categories and colours drawn as another type (1 to 18).
std::unique_ptr<DOM::ChartSpace> convertChartType(DOM::ChartSpace const& chartSpace, ChartType type,
                                                  Formulas::FormulaEngine const& engine);
// The old series names become the categories, the old categories the
// series names, and the values are cut again in the direction.
std::unique_ptr<DOM::ChartSpace> convertSeriesDirection(DOM::ChartSpace const& chartSpace, DOM::Table const& table,
                                                        Formulas::FormulaEngine const& engine, ChartType type,
                                                        SeriesDirectionType direction);
void fillChartRanges(DOM::Table const& table, DOM::ChartSpace& chartSpace, DOM::Chart const& oldChart,
                     ChartType type, SeriesDirectionType direction, Formulas::FormulaEngine const& engine);
// The whole rectangle of the old chart laid out again with the labels the
// mode asks for; without a direction the old chart's.
std::unique_ptr<DOM::ChartSpace> convertChartByLabelsMode(DOM::ChartSpace const& chartSpace, DOM::Table const& table,
                                                          Formulas::FormulaEngine const& engine, ChartType type,
                                                          ChartLabelsCreationMode mode,
                                                          boost::optional<SeriesDirectionType> const& direction);
void fillChartByLabelsMode(DOM::Table const& table, DOM::ChartSpace& chartSpace, DOM::Chart const& oldChart,
                           Formulas::FormulaEngine const& engine, ChartType type, SeriesDirectionType direction,
                           ChartLabelsCreationMode mode);
// Lays the range out with header rows and columns for the labels the mode
// names: one of each, or with keepLabelDepth as many as the old chart's
// labels took. A range too small for them gets what still fits.
void makeChartWithLabels(DOM::Table const& table, DOM::Table const* referenced, TableRange const& range,
                         DOM::ChartSpace& chartSpace, DOM::Chart const& oldChart,
                         Formulas::FormulaEngine const& engine, ChartType type, SeriesDirectionType direction,
                         ChartLabelsCreationMode mode, bool keepLabelDepth);
// The chart over another range (in referenced, when given), keeping the
// labels the old chart had: laid out afresh as a new chart would be when it
// had none or the range is one cell; with keepLabelsLayout a chart without
// labels takes the range as values only.
std::unique_ptr<DOM::ChartSpace> convertChartWithNewRange(DOM::Styles const& styles, DOM::ChartSpace const& chartSpace,
                                                          DOM::Table const& table, DOM::Table const* referenced,
                                                          TableRange const& range,
                                                          Formulas::FormulaEngine const& engine, ChartType type,
                                                          SeriesDirectionType direction, bool keepLabelsLayout);
void fillChartWithNewRange(DOM::Styles const& styles, DOM::Table const& table, DOM::Table const* referenced,
                           TableRange const& range, DOM::ChartSpace& chartSpace, DOM::Chart const& oldChart,
                           Formulas::FormulaEngine const& engine, ChartType type, SeriesDirectionType direction,
                           bool keepLabelsLayout);
// An absent or empty title removes the title; another becomes its text, one
// paragraph of one run, shown beside the plot rather than over it.
void setChartTitle(DOM::ChartSpace& chartSpace, boost::optional<std::string> title);
} // namespace ChartUtils
} // namespace Controller
} // namespace Vorn
