/*
 * Turns the drag of a fill handle into one batch of cell writes beside the source range. Each move
 * picks one of four directions from the pointer's cell and recomputes the destination from the
 * source, in whole source blocks where merges require it. Applying first checks the live table,
 * then walks the destination with the source pattern and any detected series, and gathers unmerge,
 * content, style and merge operations. The handler is given them once, at the end, so a refusal on
 * the way changes nothing. The status is shared between the calls: once it is Applied, later moves
 * and applies return at once.
 */
#include "Controller/AutoFill/Ctrl_AutoFillHelper.h"

#include "Controller/AutoFill/Ctrl_ReversePatternCellRangeIterator.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillDetectedSeries.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriesDetector.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_MergedCellsUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Formulas/Public/Frm_Context.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/optional.hpp>

#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
using CellCollectionAdapter =
    DOMCollaboration::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>;
} // namespace

// The destination starts equal to the source, the state that apply reads as nothing to fill, so
// applying without a move writes no cells.
AutoFillHelper::AutoFillHelper(Formulas::FormulaEngine const& formulaEngine, ActionTranslator& translator,
                               OperationsHandler& operationsHandler, SelectionCallback onSelection,
                               Address const& table, TableRange const& source)
    : _formulaEngine(formulaEngine)
    , _translator(translator)
    , _operationsHandler(operationsHandler)
    , _onSelection(std::move(onSelection))
    , _tableAddress(table)
    , _table(&DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<CellCollectionAdapter>(
                   *translator.getAdapter(), table)
                   .getTable())
    , _sourceCellRange(source)
    , _destinationCellRange(source)
{
    // Runs in the body because it reads _table and _sourceCellRange and expects both step sizes to
    // hold their initial 1.
    calculateRowsAndColumnsStepsSize();
}

// A merged cell in the source can only be reproduced when the source is
// repeated whole, so its row or column count becomes the step.
void AutoFillHelper::calculateRowsAndColumnsStepsSize()
{
    auto const [begin, end] = _table->getRangeIterators<false>(_sourceCellRange);
    for (auto cellIt = begin; cellIt != end; ++cellIt)
    {
        VORN_ASSERT(*cellIt);
        DOM::CellMergeProps const& merge = (*cellIt)->getMergeProps();
        // A step of 1 doubles as "not found yet". With a source of 3 rows and 2 columns, a merge
        // that only runs down sets the row step to 3 and leaves the column step at 1, so sideways
        // fills stay free to stop at any column.
        if (_rowsStepSize == 1 && merge.getCapturedRowsCount() != 0)
        {
            _rowsStepSize = _sourceCellRange.getRowCount();
            // Both steps are known here, and no later cell could change them.
            if (_columnsStepSize > 1)
                break;
        }
        if (_columnsStepSize == 1 && merge.getCapturedColsCount() != 0)
        {
            _columnsStepSize = _sourceCellRange.getColumnCount();
            if (_rowsStepSize > 1)
                break;
        }
    }
}

bool AutoFillHelper::isValidCellIndex(CellIndex const& cellIndex) const
{
    // The live counts are exclusive limits: in a table of 10 live rows, row 9 passes and row 10
    // fails.
    return cellIndex.row < _table->getLiveRowsCount().get() && cellIndex.column < _table->getLiveColsCount().get();
}

// Diagonal targets go vertical only when strictly nearer in columns than in
// rows; a tie fills sideways.
AutoFillDirection AutoFillHelper::calculateFillDirection(CellIndex const& cellIndex) const
{
    unsigned long const firstRow = _sourceCellRange.getBeginRow();
    // Range ends are exclusive, so the last row is one less. This needs a source with at least one
    // row and one column, or the subtraction would wrap.
    unsigned long const lastRow = _sourceCellRange.getEndRow() - 1;
    unsigned long const firstColumn = _sourceCellRange.getBeginColumn();
    unsigned long const lastColumn = _sourceCellRange.getEndColumn() - 1;
    bool const isLeftSide = cellIndex.column < firstColumn;
    bool const isTopSide = cellIndex.row < firstRow;
    bool const withinRows = firstRow <= cellIndex.row && cellIndex.row <= lastRow;
    bool const withinColumns = firstColumn <= cellIndex.column && cellIndex.column <= lastColumn;

    // The caller has already ruled out cells inside the source, so a target level with its rows
    // lies either left or right of it. The check on the right side fails only if that precondition
    // is broken.
    if (withinRows)
    {
        if (isLeftSide)
            return AutoFillDirection::Left;
        if (!(lastColumn < cellIndex.column))
            doFailAssert(__FILE__, __LINE__, "_sourceCellRange.getLastColumn() < cellIndex.colIndex");
        return AutoFillDirection::Right;
    }
    if (withinColumns)
    {
        if (isTopSide)
            return AutoFillDirection::Top;
        if (!(lastRow < cellIndex.row))
            doFailAssert(__FILE__, __LINE__, "_sourceCellRange.getLastRow() < cellIndex.rowIndex");
        return AutoFillDirection::Bottom;
    }
    // On a diagonal the column is off exactly one side, so the two flags must differ; equal flags
    // mean the index logic above was broken.
    if ((lastColumn < cellIndex.column) == isLeftSide)
        doFailAssert(__FILE__, __LINE__, "(_sourceCellRange.getLastColumn() < cellIndex.colIndex) != isLeftSide");
    // The side decides the order of subtraction, so the unsigned distances never wrap. For source
    // rows 2 to 4 and columns 2 to 3, a target at row 7, column 5 is 3 rows and 2 columns away and
    // fills Bottom; at row 6, column 5 both distances are 2 and it fills Right.
    unsigned long const rowDistance = isTopSide ? firstRow - cellIndex.row : cellIndex.row - lastRow;
    unsigned long const columnDistance = isLeftSide ? firstColumn - cellIndex.column : cellIndex.column - lastColumn;
    if (columnDistance < rowDistance)
        return isTopSide ? AutoFillDirection::Top : AutoFillDirection::Bottom;
    return isLeftSide ? AutoFillDirection::Left : AutoFillDirection::Right;
}

// Grows to complete the block under the pointer when the table has room,
// else shrinks to the whole blocks that fit.
std::size_t AutoFillHelper::calculateAllowedItemsCountForFilling(std::size_t step, std::size_t requestedItemsCount,
                                                                 std::size_t availableItemsCount) const
{
    // Single lines need no rounding, and the caller's index check already keeps the request inside
    // the table. Returning here also keeps the divisions below away from a step of 0.
    if (step < 2)
        return requestedItemsCount;
    // Less than one block was asked for: with step 3 and a request of 2, 5 available lines give 3,
    // while 2 available lines give 0, which the caller takes as no destination.
    if (step > requestedItemsCount)
        return step <= availableItemsCount ? step : 0;
    if (requestedItemsCount % step != 0)
    {
        // With step 3 and a request of 4, base is 3. If 6 lines are available the result is 6; if
        // only 5 are, it falls back to 3.
        std::size_t const base = requestedItemsCount / step * step;
        return base + step <= availableItemsCount ? base + step : base;
    }
    std::size_t const destinationItemsCount = requestedItemsCount;
    VORN_ASSERT(destinationItemsCount <= availableItemsCount);
    return destinationItemsCount;
}

void AutoFillHelper::calculateAndUpdateDestinationRange(CellIndex const& cellIndex)
{
    // Resetting first means that a pointer moved back into the source, or a count of 0 below,
    // leaves nothing to fill rather than the range of an earlier move.
    _destinationCellRange = _sourceCellRange;
    if (_sourceCellRange.contains(cellIndex))
        return;
    _fillDirection = calculateFillDirection(cellIndex);

    unsigned long const sR = _sourceCellRange.getBeginRow();
    unsigned long const sC = _sourceCellRange.getBeginColumn();
    unsigned long const eR = _sourceCellRange.getEndRow();
    unsigned long const eC = _sourceCellRange.getEndColumn();
    unsigned long const liveRows = _table->getLiveRowsCount().get();
    unsigned long const liveColumns = _table->getLiveColsCount().get();
    switch (_fillDirection)
    {
    case AutoFillDirection::Right:
        // The exclusive end column is also the first column to fill. If the source ends at 3 and
        // the pointer is on column 5, the request is 5 + 1 - 3 = 3 columns: 3, 4 and 5.
        if (auto const n = calculateAllowedItemsCountForFilling(_columnsStepSize, cellIndex.column + 1 - eC,
                                                                liveColumns - eC))
            _destinationCellRange = TableRange(sR, eC, eR, eC + n);
        break;
    case AutoFillDirection::Top:
        // Everything above the source is available, hence sR as the limit. With the source
        // starting at row 4 and the pointer on row 1, three rows are requested, 1 to 3, and the
        // range ends where the source begins.
        if (auto const n = calculateAllowedItemsCountForFilling(_rowsStepSize, sR - cellIndex.row, sR))
            _destinationCellRange = TableRange(sR - n, sC, sR, eC);
        break;
    case AutoFillDirection::Left:
        if (auto const n = calculateAllowedItemsCountForFilling(_columnsStepSize, sC - cellIndex.column, sC))
            _destinationCellRange = TableRange(sR, sC - n, eR, sC);
        break;
    case AutoFillDirection::Bottom:
        if (auto const n =
                calculateAllowedItemsCountForFilling(_rowsStepSize, cellIndex.row + 1 - eR, liveRows - eR))
            _destinationCellRange = TableRange(eR, sC, eR + n, eC);
        break;
    }
}

void AutoFillHelper::moveTo(CellIndex target)
{
    // After a fill the ranges stay as they were applied.
    if (_status == AutoFillStatus::Applied)
        return;
    if (!isValidCellIndex(target))
    {
        _status = AutoFillStatus::TargetOutsideTable;
        return;
    }
    calculateAndUpdateDestinationRange(target);
}

// The destination adjoins the source and spans its rows or columns, so the
// two together are a rectangle.
TableRange AutoFillHelper::getSelectedTableRange() const
{
    return _destinationCellRange.unionWith(_sourceCellRange);
}

// The refusals inside the loop return while the operations are still local, so what was gathered
// is dropped. Any new check must likewise come before the operations are executed.
void AutoFillHelper::apply()
{
    // One drag fills once: a second apply would repeat the fill as a new step.
    if (_status == AutoFillStatus::Applied)
        return;
    // Lines removed since the drag began (the user's or a collaborator's) may
    // have taken the far end of the source or the destination with them.
    if (!isValidCellIndex(CellIndex(_sourceCellRange.getEndRow() - 1, _sourceCellRange.getEndColumn() - 1)) ||
        !isValidCellIndex(CellIndex(_destinationCellRange.getEndRow() - 1, _destinationCellRange.getEndColumn() - 1)))
    {
        _status = AutoFillStatus::TargetOutsideTable;
        return;
    }
    if (_destinationCellRange == _sourceCellRange)
    {
        // An empty fill still ends the drag: no operation is executed and the selection callback
        // is not called.
        _status = AutoFillStatus::Applied;
        return;
    }
    DOM::Table const& table = *_table;
    if (table.isPivotTablesInRange(_destinationCellRange))
    {
        _status = AutoFillStatus::PivotTableInDestination;
        return;
    }

    boost::optional<DOM::TableFilterInfo> filter = table.getFilterInfo();
    // A filter that does not touch the destination is dropped here, so the check made for each
    // cell below is given none.
    if (filter && !filter->getFilterRange().intersects(_destinationCellRange))
        filter = boost::none;

    AutoFillDetectedSeries series;
    if (_mode == AutoFillMode::Series || _mode == AutoFillMode::SeriesAndSingleValues)
    {
        // The cast carries the number over unchanged, so the values 0 and 1 of AutoFillMode must
        // keep matching those of RecognizeMode. In Copy mode this block is skipped and the series
        // stays as default-constructed.
        AutoFillSeriesDetector detector(_formulaEngine.getContextProvider().getLocaleContext(), table,
                                        _sourceCellRange,
                                        static_cast<AutoFillSeriesDetector::RecognizeMode>(_mode));
        detector.changeDirection(_fillDirection);
        series = detector.takeDetectedSeries();
    }

    OperationsWithSelectionRange operations;
    // An alias into operations: whatever is added to the sink is part of the batch executed at the
    // end.
    OperationGeneratorsSink& sink = operations.sink;

    DOMCollaboration::Utils::MergedCellsMap merged;
    DOMCollaboration::Utils::getMergedCellsInRect(
        merged, table, _destinationCellRange.getBeginRow(), _destinationCellRange.getRowCount(),
        _destinationCellRange.getBeginColumn(), _destinationCellRange.getColumnCount());
    // Goes into the sink ahead of the cell writes, so that merges copied from the source land on
    // cells already unmerged.
    ActionTranslator::addUnmergeCellsOpGenerators(_tableAddress, merged, sink);

    auto const& adapter = *_translator.getAdapter();
    ReversePatternCellRangeIterator walk(getDocument(adapter).getStyles(), adapter.getSharedObjectFactory(),
                                         _formulaEngine, table, _fillDirection, _sourceCellRange,
                                         _destinationCellRange, std::move(series));

    using CellWrite = OperationsFactory::CellWrite;
    std::vector<CellWrite> writes;
    // Room for one write per cell. A cell can add up to three, for content, style and merge, so
    // the vector may still grow.
    writes.reserve(_destinationCellRange.getRowCount() * _destinationCellRange.getColumnCount());
    for (; walk.isValid(); walk.calculateNextCell())
    {
        unsigned long const row = walk.getDestinationRowIndex();
        unsigned long const column = walk.getDestinationColIndex();

        DOM::Cell const* destination = walk.getDestinationCell();
        // Both the cell holding an array formula and the cells it spills over are refused, even
        // when the whole array lies inside the destination.
        if (destination != nullptr &&
            (destination->getArrayFormulaShift() != nullptr || destination->containsArrayFormula()))
        {
            _status = AutoFillStatus::ArrayFormulaInDestination;
            return;
        }
        DOM::SharedStylePtr<DOM::CellStyle> const destinationStyle =
            destination != nullptr ? destination->getSharedStyle() : DOM::SharedStylePtr<DOM::CellStyle>();
        DOM::SharedStylePtr<DOM::CellStyle> sourceStyle;
        DOM::CellMergeProps mergeProps;

        if (DOM::Cell const* source = walk.getCorrespondingSourceCell())
        {
            sourceStyle = source->getSharedStyle();
            mergeProps = source->getMergeProps();
            if (!isAllowedPasteCellToFilteredRange(filter, *source, CellIndex(row, column)))
            {
                _status = AutoFillStatus::MergedCellCrossesFilter;
                return;
            }
            // The deep copy gives the write its own blocks, so it does not depend on the walk's
            // cell once the walk moves on.
            writes.push_back(CellWrite::blocks(row, column, deepCopyImpl(source->getRawBlocks())));
        }
        else
        {
            // A position the source's merges cover: cleared as the translator
            // clears a cell, from the table as it is now.
            Address cellAddress = _tableAddress;
            cellAddress.appendItems(NodeAddressing::AddressInTable(row, column));
            StoreToVectorOperationGeneratorsSink clear;
            _translator.addClearCellOpGenerators(cellAddress, clear);
            if (!clear.isEmpty())
                writes.push_back(CellWrite::generators(row, column, clear.takeOperationGenerators()));
        }

        // The comparison uses the resolved style, so a cell that already looks right gets no
        // write, while the write itself records the cell's own shared style, possibly null, as the
        // old value.
        if (DOM::derefSharedStyle(sourceStyle) != walk.getResolvedDestinationCellStyle())
            writes.push_back(CellWrite::style(row, column, destinationStyle, sourceStyle));
        // The old merge is passed as empty because the unmerge operations come first in the batch.
        if (mergeProps.getCapturedRowsCount() != 0 || mergeProps.getCapturedColsCount() != 0)
            writes.push_back(CellWrite::merge(row, column, DOM::CellMergeProps(), mergeProps));
    }
    OperationsFactory::addWriteCellsOpGenerators(_tableAddress, std::move(writes), sink);

    operations.selectionRange = makeTableRangeAddress(_tableAddress, getSelectedTableRange());
    executeOperationsAndSetSelection(_operationsHandler, operations,
                                     makeCallableRef<void(NativeAddressPair&)>(_onSelection));
    // Set after the call returns, so an exception thrown from it does not mark the drag as
    // applied.
    _status = AutoFillStatus::Applied;
}
} // namespace Controller
} // namespace Vorn
