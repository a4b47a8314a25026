/*
 * Reads a chart's cells back from its formulas and answers questions about them: which rectangle
 * they span, which table they are in, which way the series run, and whether a requested change
 * would alter anything. Small collectors resolve the formulas of the categories, values and names
 * into lists of ranges, leaving out those that do not resolve. The public readers then merge such
 * a list into one rectangle or compare the positions in it. Nothing is cached: each question
 * resolves the formulas anew, and the chart is not modified.
 */
#include "Controller/Charts/Ctrl_ChartFormulas.h"
#include "Controller/Charts/Ctrl_ChartUtils.h"

#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"

namespace Vorn
{
namespace Controller
{
namespace ChartUtils
{
namespace
{
namespace FST = DOM::FormulaSyntaxTree;
using Resolved = boost::optional<Formulas::ResolvedCellRange>;
using ResolvedList = std::vector<Resolved>;

// A formula that does not resolve is dropped, so a list may be shorter than the series it came
// from and its positions do not match series indices. In return, each entry the collectors add
// holds a range.
void addResolved(ResolvedList& list, DOM::Formula const& formula, Formulas::ContextProvider const& provider,
                 DOM::Table const& table)
{
    if (Resolved resolved = Details::resolveTableRange(formula, provider, &table))
        list.push_back(std::move(resolved));
}

// Gives one entry at most, because only the first categories formula is read.
ResolvedList getCategoryRanges(DOM::Table const& table, DOM::Chart const& chart,
                               Formulas::ContextProvider const& provider)
{
    ResolvedList result;
    if (chart.getCategories() && !chart.getCategories()->empty())
        addResolved(result, chart.getCategories()->front(), provider, table);
    return result;
}

ResolvedList getValueRanges(DOM::Table const& table, DOM::Chart const& chart, Formulas::ContextProvider const& provider)
{
    ResolvedList result;
    for (DOM::Series const* series : chart.getLiveSeries())
        if (series->getValues() && !series->getValues()->empty())
            addResolved(result, series->getValues()->front(), provider, table);
    return result;
}

ResolvedList getNameRanges(DOM::Table const& table, DOM::Chart const& chart, Formulas::ContextProvider const& provider)
{
    ResolvedList result;
    for (DOM::Series const* series : chart.getLiveSeries())
        if (series->getName())
            addResolved(result, *series->getName(), provider, table);
    return result;
}

ResolvedList getAllChartRanges(DOM::Table const& table, DOM::Chart const& chart,
                               Formulas::ContextProvider const& provider)
{
    ResolvedList result = getCategoryRanges(table, chart, provider);
    // The order is categories, values, names, so the first entry is the categories' range when
    // there is one.
    for (auto* part : {&getValueRanges, &getNameRanges})
        for (Resolved& resolved : (*part)(table, chart, provider))
            result.push_back(std::move(resolved));
    return result;
}

std::vector<TableRange> tableRanges(ResolvedList const& list)
{
    std::vector<TableRange> result;
    result.reserve(list.size());
    for (Resolved const& resolved : list)
        result.push_back(resolved->range);
    return result;
}

// Comparing neighbours is enough, as equal UUIDs carry through the list. An empty list or an entry
// without a table counts as no common table, which lets callers use the first entry unchecked
// after a true result.
bool sameTable(ResolvedList const& list)
{
    if (list.empty())
        return false;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (!list[i] || !list[i]->firstTable)
            return false;
        if (i > 0 && list[i]->firstTable->getUUID() != list[i - 1]->firstTable->getUUID())
            return false;
    }
    return true;
}

// At least two entries, each the one before plus one.
template <typename Get>
bool stepsByOne(std::vector<TableRange> const& ranges, Get get)
{
    if (ranges.size() < 2)
        return false;
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (get(ranges[i]) != get(ranges[i - 1]) + 1)
            return false;
    return true;
}

unsigned long beginRow(TableRange const& range) { return range.getBeginRow(); }
unsigned long beginColumn(TableRange const& range) { return range.getBeginColumn(); }

// Tells the direction from where the ranges begin. B2:B5, C2:C5 and D2:D5 step by one in columns
// but not in rows, which gives 2, by columns. A diagonal steps in both and a single range in
// neither, so both leave the direction open as 0.
SeriesDirectionType directionFromPositions(ResolvedList const& list)
{
    std::vector<TableRange> const ranges = tableRanges(list);
    bool const rows = stepsByOne(ranges, beginRow);
    bool const columns = stepsByOne(ranges, beginColumn);
    if (rows == columns)
        return 0;
    return rows ? 1 : 2;
}

bool sameColumns(TableRange const& a, TableRange const& b)
{
    return a.getBeginColumn() == b.getBeginColumn() && a.getEndColumn() == b.getEndColumn();
}

bool sameRows(TableRange const& a, TableRange const& b)
{
    return a.getBeginRow() == b.getBeginRow() && a.getEndRow() == b.getEndRow();
}

// Labels fit the values when they span the same columns, like B1:D1 above B2:D5, or the same rows,
// like A2:A5 beside them.
bool linesUpWith(TableRange const& labels, TableRange const& values)
{
    return sameColumns(labels, values) || sameRows(labels, values);
}

std::string getTextFromParagraphs(DOM::BlockVector const& blocks)
{
    return OfficeUtils::getTextFromBlocks(blocks, OfficeUtils::RunInsertionStrategy::TextRunsOnly,
                                          OfficeUtils::BlockInsertionStrategy::LineFeedBetweenParagraphs);
}
} // namespace

namespace Details
{
boost::optional<Formulas::ResolvedCellRange> resolveTableRange(DOM::Formula const& formula,
                                                               Formulas::ContextProvider const& provider,
                                                               DOM::Table const* table)
{
    // Without a syntax tree the root is null, both casts give null, and the result is none, as for
    // a root of another kind.
    FST::Expr const* root = formula.getSyntaxTree();
    if (auto const* range = dynamic_cast<FST::CellRange const*>(root))
        return table != nullptr
                   ? Formulas::resolveRangeIndices(*range, provider.getTableContext(*table))
                   : Formulas::resolveGlobalRangeIndices(*range, provider.getGlobalContext().getDOMProvider());
    if (auto const* cell = dynamic_cast<FST::CellAddress const*>(root))
        return table != nullptr
                   ? Formulas::resolveCellIndices(*cell, provider.getTableContext(*table))
                   : Formulas::resolveGlobalCellIndices(*cell, provider.getGlobalContext().getDOMProvider());
    return boost::none;
}
} // namespace Details

FullSolidRange getFullChartRange(DOM::Table const& table, DOM::Chart const& chart,
                                 Formulas::ContextProvider const& provider)
{
    return getFullSolidRangeFromRanges(tableRanges(getAllChartRanges(table, chart, provider)));
}

bool isSingleCellChart(FullSolidRange const& full)
{
    return full.range && full.range->isSingleCell();
}

FullSolidRange getFullSolidRangeFromRanges(std::vector<TableRange> ranges)
{
    FullSolidRange result;
    for (TableRange const& range : ranges)
        result.range = result.range ? result.range->unionWith(range) : range;
    // The rectangle hides gaps, so they are reported apart from it. B2:B5 and D2:D5 span B2:D5,
    // but their begin columns are two apart and the result is not solid.
    result.isSolid = ranges.size() < 2 || stepsByOne(ranges, beginRow) || stepsByOne(ranges, beginColumn);
    return result;
}

FullSolidRange getCategoriesRange(DOM::Chart const& chart, Formulas::ContextProvider const& provider,
                                  DOM::Table const* table)
{
    VORN_ASSERT(table != nullptr);
    ResolvedList const categories = getCategoryRanges(*table, chart, provider);
    // Missing categories are reported as not solid, while the values and names readers call an
    // empty set solid; test the range itself to learn whether there is one.
    if (categories.empty())
        return {boost::none, false};
    return {categories.front()->range, true};
}

FullSolidRange getSeriesValuesRange(DOM::Chart const& chart, Formulas::ContextProvider const& provider,
                                    DOM::Table const* table)
{
    VORN_ASSERT(table != nullptr);
    return getFullSolidRangeFromRanges(tableRanges(getValueRanges(*table, chart, provider)));
}

FullSolidRange getSeriesNameRange(DOM::Chart const& chart, Formulas::ContextProvider const& provider,
                                  DOM::Table const* table)
{
    VORN_ASSERT(table != nullptr);
    return getFullSolidRangeFromRanges(tableRanges(getNameRanges(*table, chart, provider)));
}

DOM::Table const* getChartReferencedTable(DOM::Table const& table, DOM::Chart const& chart,
                                          Formulas::FormulaEngine const& engine)
{
    ResolvedList const chartRanges = getAllChartRanges(table, chart, engine.getContextProvider());
    if (!sameTable(chartRanges))
        return nullptr;
    // After sameTable the list has a first entry with a table, and that table stands for all the
    // others.
    VORN_ASSERT(chartRanges[0].is_initialized());
    DOM::Table const* firstTable = chartRanges[0]->firstTable.get_ptr();
    VORN_ASSERT(firstTable != nullptr);
    return firstTable;
}

// Weighs the evidence from strong to weak and returns 0 as soon as it conflicts or runs out: first
// the layout of labels against values, then the steps between several series, and for a single
// series its shape and the side its labels are on.
SeriesDirectionType getSeriesDirectionType(DOM::Chart const& chart, Formulas::ContextProvider const& provider,
                                           DOM::Table const* table)
{
    VORN_ASSERT(table != nullptr);
    if (!sameTable(getAllChartRanges(*table, chart, provider)))
        return 0;
    FullSolidRange const categories = getCategoriesRange(chart, provider, table);
    FullSolidRange const values = getSeriesValuesRange(chart, provider, table);
    FullSolidRange const names = getSeriesNameRange(chart, provider, table);
    auto const& c = categories.range;
    auto const& v = values.range;
    auto const& n = names.range;

    // Categories alone show the direction by their shape: a tall range runs down a column, so
    // series go by columns; a wide or square one means rows.
    if (c && !v && !n)
        return c->getColumnCount() < c->getRowCount() ? 2 : 1;
    // Each name heads one series, so names stepping along a row, such as B1, C1, D1, mean series
    // by columns.
    if (n && !v)
        return directionFromPositions(getNameRanges(*table, chart, provider));
    if (!v)
        return 0;

    // Values with gaps cannot be matched against labels as one block, so labels beside them leave
    // the direction open. Solid values need names without gaps, and both kinds of labels must
    // share their rows or columns.
    if (!values.isSolid)
    {
        if (c || n)
            return 0;
    }
    else if ((n && (!names.isSolid || !linesUpWith(*n, *v))) || (c && !linesUpWith(*c, *v)))
        return 0;

    ResolvedList const valueRanges = getValueRanges(*table, chart, provider);
    if (SeriesDirectionType const d = directionFromPositions(valueRanges))
        return d;
    // Several series that do not step in exactly one direction give no answer; from here on there
    // is one values range to judge.
    if (valueRanges.size() != 1)
        return 0;
    unsigned long const r = v->getRowCount();
    unsigned long const k = v->getColumnCount();
    if (k < r)
        return 2;
    // A name in another row than the values sits above or below them, the layout of series by
    // columns. For the one value B2, a name in B1 gives 2.
    if (n && n->getBeginRow() != v->getBeginRow())
        return 2;
    // Categories in another column sit beside the values, which also means columns: A2 for the
    // value B2.
    if (c && c->getBeginColumn() != v->getBeginColumn())
        return 2;
    // The label tests come before this one, so their position outweighs a wide shape.
    if (k > r)
        return 1;
    // Only a range as wide as it is tall gets here. The mirrored tests then mean rows: for the
    // value B2, a name in A2 or a category in B1 gives 1. Without labels it stays undecided.
    if (n && n->getBeginColumn() != v->getBeginColumn())
        return 1;
    if (c && c->getBeginRow() != v->getBeginRow())
        return 1;
    return 0;
}

bool canChangeSeriesDirectionType(SeriesDirectionType current, boost::optional<SeriesDirectionType> const& requested)
{
    // A request for automatic is not a change of direction, even when the current one is known.
    return requested && *requested != 0 && *requested != current;
}

bool shouldChangeChartRange(DOM::Table const& table, DOM::Chart const& chart,
                            Formulas::ContextProvider const& provider, boost::optional<TableRange> const& newRange)
{
    if (!newRange)
        return false;
    FullSolidRange const full = getFullChartRange(table, chart, provider);
    // A chart none of whose references resolve has no range to compare, so the new one counts as a
    // change.
    return !full.range || *full.range != *newRange;
}

bool canChangeChartLabels(DOM::Table const& table, DOM::Chart const& chart, Formulas::ContextProvider const& provider,
                          ChartLabelsCreationMode mode)
{
    FullSolidRange const full = getFullChartRange(table, chart, provider);
    // Labels are split off from the chart's own rectangle, and one cell leaves nothing to split.
    if (!full.range || isSingleCellChart(full))
        return false;
    auto const value = static_cast<std::uint8_t>(mode);
    // Modes 0 and 5 ask for no particular labels, so they are turned down along with numbers
    // outside the enum.
    return value >= 1 && value <= 4;
}

bool shouldChangeChartTitle(DOM::ChartSpace const& chartSpace, boost::optional<std::string> const& newTitle)
{
    DOM::ChartTitle const* title = chartSpace.getTitle();
    if (title == nullptr || !title->getText())
        return newTitle.has_value();
    // A title held in another form has no paragraphs to compare, so it counts as changed.
    auto const* text = boost::get<DOM::TextWithTombstones>(&*title->getText());
    if (text == nullptr)
        return true;
    if (!newTitle)
        return false;
    return getTextFromParagraphs(text->getBlocks()) != *newTitle;
}
} // namespace ChartUtils
} // namespace Controller
} // namespace Vorn
