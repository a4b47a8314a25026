/*
 * Inserts charts on worksheets, changes their range, type, title, series direction and labels, and
 * redirects the formulas of copied charts. A change never edits the document's chart space: the
 * method reads the current one, builds a complete new one and queues the pair as old and new value
 * of a single property. The create methods return these operations, or none if there is nothing to
 * do, and the update and apply methods execute them. Type and direction are read from the first
 * chart in the plot area, which stands for the whole chart space.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Charts/Ctrl_ChartSpaceBuilder.h"
#include "Controller/Charts/Ctrl_ChartUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
namespace
{
using NT = DOM::NativeDOMNodeType;
using NativeTableAdapter =
    DOMCollaboration::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;

// The ends may equal the live counts: with ten live rows an end row of 10 passes and 11 does not.
bool isWithinLiveCells(DOM::Table const& sheet, TableRange const& range)
{
    return range.getEndRow() <= sheet.getLiveRowsCount().get() && range.getEndColumn() <= sheet.getLiveColsCount().get();
}

DOM::Styles const& documentStyles(ActionTranslator::DocumentAdapter const& adapter)
{
    // The adapter has to be a DOMCollaboration::DocumentAdapter, since the cast gives null for
    // another type.
    return derefPtr(dynamic_cast<DOMCollaboration::DocumentAdapter const*>(&adapter)).getDocument().getStyles();
}

// The worksheet a chart frame floats over.
DOM::Table const& chartSheet(ActionTranslator::DocumentAdapter const& adapter,
                             DOM::NativeNodeAddress const& addressToFrame)
{
    // Trimming two items takes off the frame's index and the frame collection, which leaves the
    // worksheet's address. Callers assert more than two items so that something remains.
    return derefPtr(getTable(adapter, addressToFrame.getTrimmedAtEnd(2), 0));
}

OperationGenerators setChartSpace(DOM::NativeNodeAddress const& addressToFrame, DOM::ChartSpace const& current,
                                  std::unique_ptr<DOM::ChartSpace> changed)
{
    StoreToVectorOperationGeneratorsSink sink;
    // The operation takes ownership of both values, so the current chart space is copied and the
    // document keeps its own.
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::ChartSpace>(
        addressToFrame, NT::Chart, std::make_unique<DOM::ChartSpace>(current), std::move(changed), sink);
    return sink.takeOperationGenerators();
}

// The formulas with every reference to from naming to instead.
std::vector<DOM::Formula> withTableReplaced(std::vector<DOM::Formula> const& formulas, UUID const& from,
                                            UUID const& to)
{
    // The result has the same length and order as the input; a formula that does not name from is
    // copied unchanged.
    std::vector<DOM::Formula> result;
    result.reserve(formulas.size());
    for (DOM::Formula const& formula : formulas)
        result.push_back(hasReferenceToTable(formula, from) ? replaceReferenceToTable(formula, from, to) : formula);
    return result;
}
} // namespace

// Returns without inserting, and without passing onSelection on, if the type is outside 1 to 18,
// no table is found for the frame collection, or the range reaches beyond the live cells.
void ActionTranslator::insertChart(TableRange const& range, NativeAddress const& frameCollection,
                                   ChartTypes::ChartType type, DOM::FrameAnchor anchor, Size2D<float> const& extent,
                                   boost::optional<std::size_t> const& index, SelectionCallback const& onSelection)
{
    // A type that makes no chart would leave the plot area without one.
    if (type == 0 || type > 18)
        return;
    DocumentAdapter const& adapter = *getAdapter();
    DOM::Table const* sheet = getTable(adapter, frameCollection, 0);
    // The chart names its rows and columns by ID, which only live lines have.
    if (sheet == nullptr || !isWithinLiveCells(*sheet, range))
        return;
    std::unique_ptr<DOM::ChartSpace> chart =
        ChartSpaceBuilder(documentStyles(adapter), range, *sheet, _formulaEngine, type, 0).build();
    insertGraphicalObject(frameCollection, std::move(chart), std::move(anchor), extent, index, onSelection);
}

void ActionTranslator::updateChartRange(TableRange const& range, NativeAddress const& addressToFrame)
{
    executeOperationsAndKeepEditingStateForRedo(createSetChartRangeOpGenerators(addressToFrame, range));
}

void ActionTranslator::updateChartType(ChartTypes::ChartType type, NativeAddress const& addressToFrame)
{
    executeOperationsAndKeepEditingStateForRedo(createSetChartTypeOpGenerators(addressToFrame, type));
}

void ActionTranslator::applyChartSettings(boost::optional<TableRange> const& range, boost::optional<UUID> const& table,
                                          boost::optional<std::string> const& title,
                                          boost::optional<ChartTypes::SeriesDirectionType> direction,
                                          ChartUtils::ChartLabelsCreationMode mode,
                                          NativeAddress const& addressToFrame)
{
    executeOperationsAndKeepEditingStateForRedo(
        createApplyChartSettingsOpGenerators(addressToFrame, range, table, title, direction, mode));
}

// Keeps the chart's type and series direction: both are read from the present chart and given to
// the conversion together with the new range. An empty plot area yields no operations.
OperationGenerators ActionTranslator::createSetChartRangeOpGenerators(NativeAddress const& addressToFrame,
                                                                      TableRange const& range)
{
    DocumentAdapter const& adapter = *getAdapter();
    DOM::ChartSpace const& current = getChartSpace(adapter, addressToFrame);
    if (current.getPlotArea().getCharts().empty())
        return {};
    std::unique_ptr<DOM::Chart> const chart = derefPtr(current.getPlotArea().getCharts()[0]).cloneUnique();
    ChartTypes::ChartType const type = ChartUtils::getChartType(*chart);
    VORN_ASSERT(addressToFrame.getItemsCount() > 2);
    DOM::Table const& sheet = chartSheet(adapter, addressToFrame);
    ChartTypes::SeriesDirectionType const direction =
        ChartUtils::getSeriesDirectionType(*chart, _formulaEngine.getContextProvider(), &sheet);
    std::unique_ptr<DOM::ChartSpace> newChartSpace = ChartUtils::convertChartWithNewRange(
        documentStyles(adapter), current, sheet, nullptr, range, _formulaEngine, type, direction, false);
    VORN_ASSERT(!newChartSpace->getPlotArea().getCharts().empty());
    // The present title is copied over whatever the conversion produced. A chart without a title
    // keeps the conversion's result.
    if (DOM::ChartTitle const* title = current.getTitle())
        newChartSpace->setTitle(std::make_unique<DOM::ChartTitle>(*title));
    return setChartSpace(addressToFrame, current, std::move(newChartSpace));
}

OperationGenerators ActionTranslator::createSetChartTypeOpGenerators(NativeAddress const& addressToFrame,
                                                                     ChartTypes::ChartType type)
{
    // No chart, or none the host can ask for.
    if (type == 0 || type > 18)
        return {};
    DocumentAdapter const& adapter = *getAdapter();
    DOM::ChartSpace const& current = getChartSpace(adapter, addressToFrame);
    auto const& charts = current.getPlotArea().getCharts();
    // An empty plot area is a broken precondition here, while the range and settings methods just
    // return no operations for it.
    VORN_ASSERT(!charts.empty());
    // Asking for the type the chart already has queues nothing.
    if (ChartUtils::getChartType(derefPtr(charts[0])) == type)
        return {};
    std::unique_ptr<DOM::ChartSpace> newChartSpace = ChartUtils::convertChartType(current, type, _formulaEngine);
    VORN_ASSERT(newChartSpace);
    return setChartSpace(addressToFrame, current, std::move(newChartSpace));
}

// Applies title, range, series direction and labels in that order, each step working on the result
// of the one before. Whatever happens in between, at most one operation comes out, leading from
// the current chart space to the final one.
OperationGenerators ActionTranslator::createApplyChartSettingsOpGenerators(
    NativeAddress const& addressToFrame, boost::optional<TableRange> const& range, boost::optional<UUID> const& table,
    boost::optional<std::string> const& title, boost::optional<ChartTypes::SeriesDirectionType> direction,
    ChartUtils::ChartLabelsCreationMode mode)
{
    DocumentAdapter const& adapter = *getAdapter();
    DOM::ChartSpace const& current = getChartSpace(adapter, addressToFrame);
    if (current.getPlotArea().getCharts().empty())
        return {};
    std::unique_ptr<DOM::Chart> const chart = derefPtr(current.getPlotArea().getCharts()[0]).cloneUnique();
    Formulas::ContextProvider const& provider = _formulaEngine.getContextProvider();

    // A copy takes the changes, so current stays intact as the old value and for the comparison at
    // the end.
    auto work = std::make_unique<DOM::ChartSpace>(current);
    if (ChartUtils::shouldChangeChartTitle(current, title))
        ChartUtils::setChartTitle(*work, title);

    VORN_ASSERT(addressToFrame.getItemsCount() > 2);
    ChartTypes::ChartType const type = ChartUtils::getChartType(*chart);
    DOM::Table const& sheet = chartSheet(adapter, addressToFrame);
    // Measured before any step. It is the direction the range conversion keeps and the one the
    // requested direction is compared with.
    ChartTypes::SeriesDirectionType const currentDirection =
        ChartUtils::getSeriesDirectionType(*chart, provider, &sheet);
    // A table id counts only with a range to place in it.
    DOM::Table const* referenced = range ? getTableByUUID(adapter, table) : nullptr;

    // The range is dereferenced in the branch, so this relies on shouldChangeChartRange being
    // false when none is given. The direction below is guarded by its own check in the same way.
    if (ChartUtils::shouldChangeChartRange(sheet, *chart, provider, range))
        work = ChartUtils::convertChartWithNewRange(documentStyles(adapter), *work, sheet, referenced, *range,
                                                    _formulaEngine, type, currentDirection, true);
    // The later steps read the table that was asked for, or the chart's own sheet if no table was
    // given or found.
    DOM::Table const& into = referenced != nullptr ? *referenced : sheet;
    if (ChartUtils::canChangeSeriesDirectionType(currentDirection, direction))
        work = ChartUtils::convertSeriesDirection(*work, into, _formulaEngine, type, *direction);
    // The labels are judged on the chart in work, since the range and direction steps may have
    // replaced the original one.
    if (ChartUtils::canChangeChartLabels(into, derefPtr(work->getPlotArea().getCharts().at(0)), provider, mode))
        work = ChartUtils::convertChartByLabelsMode(*work, into, _formulaEngine, type, mode, direction);

    // Compared by value, so settings that lead back to the same chart queue nothing.
    if (*work == current)
        return {};
    return setChartSpace(addressToFrame, current, std::move(work));
}

// Makes the charts of a copied worksheet read from the copy. The source sheet is at index and its
// copy must stand right after it, with the same frames in the same order: for index 2, the chart
// in frame 1 of sheet 2 is written to frame 1 of sheet 3.
void ActionTranslator::addUpdateChartsInTableOpGenerators(UUID const& source, UUID const& copy, std::size_t index,
                                                          OperationGeneratorsSink& sink)
{
    DocumentAdapter const& adapter = *getAdapter();
    NativeAddress const sheetAddress{DOM::NativeFixedNodeAddress(NT::WorksheetCollection),
                                     NodeAddressing::AddressInList(index)};
    // The adapter is exactly a table's, else "plainPtr".
    auto const sheetAdapter = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeTableAdapter>(
        adapter, sheetAddress);
    DOM::Table const& sheet = sheetAdapter.getTable();

    NativeAddress const copiedFrames{DOM::NativeFixedNodeAddress(NT::WorksheetCollection),
                                     NodeAddressing::AddressInList(index + 1),
                                     DOM::NativeFixedNodeAddress(NT::FrameCollection)};
    auto const& frames = sheet.getFrames();
    // p counts all frames, pictures included, so skipping one does not shift the addresses of
    // those after it.
    for (std::size_t p = 0; p < frames.size(); ++p)
    {
        std::shared_ptr<DOM::ChartSpace const> const& chartSpace = derefPtr(frames[p]).getChartSpace();
        // Pictures show no chart space.
        if (!chartSpace || chartSpace->getPlotArea().getCharts().empty())
            continue;
        auto rewritten = std::make_unique<DOM::ChartSpace>(*chartSpace);
        DOM::Chart& chart = derefPtr(rewritten->getPlotArea().getCharts()[0]);
        // Categories, series values and series names may each be missing and are rewritten only
        // where present.
        if (chart.getCategories())
            chart.setCategories(withTableReplaced(*chart.getCategories(), source, copy));
        for (auto const& series : chart.getSeries())
        {
            DOM::Series& own = derefPtr(series);
            if (own.getValues())
                own.setValues(withTableReplaced(*own.getValues(), source, copy));
            if (own.getName())
                own.setName(replaceReferenceToTable(*own.getName(), source, copy));
        }
        NativeAddress frameAddress = copiedFrames;
        frameAddress.appendItems(NodeAddressing::AddressInList(p));
        // The old value is taken from the source's chart space, so the copied frame must still
        // hold an equal one when the operation is applied.
        OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::ChartSpace>(
            frameAddress, NT::Chart, std::make_unique<DOM::ChartSpace>(*chartSpace), std::move(rewritten), sink);
    }
}
} // namespace Controller
} // namespace Vorn
