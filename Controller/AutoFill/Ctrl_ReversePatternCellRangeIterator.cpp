#include "Controller/AutoFill/Ctrl_ReversePatternCellRangeIterator.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Utils/Public/Assert/Assert.h"

#include <algorithm>

namespace Vorn
{
namespace Controller
{
ReversePatternCellRangeIterator::ReversePatternCellRangeIterator(DOM::Styles const& styles,
                                                                 DOM::SharedObjectFactory const& factory,
                                                                 Formulas::FormulaEngine const& engine,
                                                                 DOM::Table const& table, AutoFillDirection direction,
                                                                 TableRange source, TableRange destination,
                                                                 AutoFillDetectedSeries series)
    : _styles(styles)
    , _table(table)
    , _destinationRange(destination)
    , _fillDirection(direction)
    , _current(table.getRangeLogicalEndIt(destination))
    , _blockStart(_current)
    , _sourceBlocksProvider(styles, factory, engine, table, source, std::move(series))
    , _valid(true)
{
    calculateFirstPosition();
}

bool ReversePatternCellRangeIterator::isVertical() const
{
    return _fillDirection == AutoFillDirection::Top || _fillDirection == AutoFillDirection::Bottom;
}

TableRange ReversePatternCellRangeIterator::sourceRows(bool last, unsigned long count) const
{
    TableRange const& source = _sourceBlocksProvider.getSourceCellRange();
    unsigned long const begin = last ? source.getEndRow() - count : source.getBeginRow();
    return {begin, source.getBeginColumn(), begin + count, source.getEndColumn()};
}

TableRange ReversePatternCellRangeIterator::sourceColumns(bool last, unsigned long count) const
{
    TableRange const& source = _sourceBlocksProvider.getSourceCellRange();
    unsigned long const begin = last ? source.getEndColumn() - count : source.getBeginColumn();
    return {source.getBeginRow(), begin, source.getEndRow(), begin + count};
}

void ReversePatternCellRangeIterator::placeBlock(CellIndex const& target, TableRange const& sourcePart,
                                                 TableRange const& block)
{
    updateSourceIteratorsForRange(target, sourcePart);
    updateDestinationIteratorsForRange(block);
}

void ReversePatternCellRangeIterator::calculateFirstPosition()
{
    TableRange const& source = _sourceBlocksProvider.getSourceCellRange();
    if (_destinationRange.getRowCount() == source.getRowCount() &&
        _destinationRange.getColumnCount() == source.getColumnCount())
    {
        placeBlock(_destinationRange.getBegin(), source, _destinationRange);
        return;
    }
    switch (_fillDirection)
    {
    case AutoFillDirection::Top: calculateAndUpdateFullRangeFirstPositionForRows(); break;
    case AutoFillDirection::Left: calculateAndUpdateFullRangeFirstPositionForColumns(); break;
    case AutoFillDirection::Bottom: calculateAndUpdatePartRangeForFirstPositionForRows(); break;
    case AutoFillDirection::Right: calculateAndUpdatePartRangeForFirstPositionForColumns(); break;
    }
}

// Top: the walk starts next to the source, with as many of the source's last
// rows as fit.
void ReversePatternCellRangeIterator::calculateAndUpdateFullRangeFirstPositionForRows()
{
    TableRange const& d = _destinationRange;
    unsigned long const sourceRowCount = _sourceBlocksProvider.getSourceCellRange().getRowCount();
    unsigned long const first = d.getEndRow() - std::min(d.getRowCount(), sourceRowCount);
    TableRange const block(first, d.getBeginColumn(), d.getEndRow(), d.getEndColumn());
    placeBlock({first, d.getBeginColumn()}, sourceRows(true, block.getRowCount()), block);
}

void ReversePatternCellRangeIterator::calculateAndUpdateFullRangeFirstPositionForColumns()
{
    TableRange const& d = _destinationRange;
    unsigned long const sourceColumnCount = _sourceBlocksProvider.getSourceCellRange().getColumnCount();
    unsigned long const first = d.getEndColumn() - std::min(d.getColumnCount(), sourceColumnCount);
    TableRange const block(d.getBeginRow(), first, d.getEndRow(), d.getEndColumn());
    placeBlock({d.getBeginRow(), first}, sourceColumns(true, block.getColumnCount()), block);
}

// Bottom: the walk starts at the far end, where a partial block takes the
// source's first rows.
void ReversePatternCellRangeIterator::calculateAndUpdatePartRangeForFirstPositionForRows()
{
    TableRange const& d = _destinationRange;
    unsigned long const sourceRowCount = _sourceBlocksProvider.getSourceCellRange().getRowCount();
    unsigned long const n = d.getRowCount();
    unsigned long count = n;
    if (n > sourceRowCount)
        count = n % sourceRowCount != 0 ? n % sourceRowCount : sourceRowCount;
    unsigned long const first = d.getEndRow() - count;
    TableRange const block(first, d.getBeginColumn(), d.getEndRow(), d.getEndColumn());
    placeBlock({first, d.getBeginColumn()}, sourceRows(false, count), block);
}

void ReversePatternCellRangeIterator::calculateAndUpdatePartRangeForFirstPositionForColumns()
{
    TableRange const& d = _destinationRange;
    unsigned long const sourceColumnCount = _sourceBlocksProvider.getSourceCellRange().getColumnCount();
    unsigned long const n = d.getColumnCount();
    unsigned long count = n;
    if (n > sourceColumnCount)
        count = n % sourceColumnCount != 0 ? n % sourceColumnCount : sourceColumnCount;
    unsigned long const first = d.getEndColumn() - count;
    TableRange const block(d.getBeginRow(), first, d.getEndRow(), d.getEndColumn());
    placeBlock({d.getBeginRow(), first}, sourceColumns(false, count), block);
}

void ReversePatternCellRangeIterator::updateDestinationIteratorsForRange(TableRange const& block)
{
    auto const positions = _table.getRangeLogicalIterators(block);
    _blockStart = positions.first;
    _current = positions.second;
    if (_blockStart == _current)
        _valid = false;
    else
        --_current;
}

void ReversePatternCellRangeIterator::updateSourceIteratorsForRange(CellIndex target, TableRange const& sourcePart)
{
    _sourceBlocksProvider.updateSourceBlocksForNewRange(target, sourcePart);
}

void ReversePatternCellRangeIterator::calculateNextCell()
{
    VORN_ASSERT(_sourceBlocksProvider.isValid());
    if (_current != _blockStart)
    {
        --_current;
        _sourceBlocksProvider.moveToPreviousCell();
        return;
    }
    TableRange const& d = _destinationRange;
    if (_current.getRowIndex() == d.getBeginRow() && _current.getColIndex() == d.getBeginColumn())
    {
        _valid = false;
        return;
    }
    TableRange const& source = _sourceBlocksProvider.getSourceCellRange();
    bool const vertical = isVertical();
    unsigned long const doneFirst = vertical ? _blockStart.getRowIndex() : _blockStart.getColIndex();
    unsigned long const destinationFirst = vertical ? d.getBeginRow() : d.getBeginColumn();
    unsigned long const sourceSize = vertical ? source.getRowCount() : source.getColumnCount();
    unsigned long const k = std::min(doneFirst - destinationFirst, sourceSize);
    bool const partial = k < sourceSize;
    if (partial)
        VORN_ASSERT((_fillDirection == AutoFillDirection::Top) || (_fillDirection == AutoFillDirection::Left));
    if (vertical)
        placeBlock({doneFirst - k, d.getBeginColumn()}, partial ? sourceRows(true, k) : source,
                   TableRange(doneFirst - k, d.getBeginColumn(), doneFirst, d.getEndColumn()));
    else
        placeBlock({d.getBeginRow(), doneFirst - k}, partial ? sourceColumns(true, k) : source,
                   TableRange(d.getBeginRow(), doneFirst - k, d.getEndRow(), doneFirst));
}

DOM::Cell const* ReversePatternCellRangeIterator::getDestinationCell() const
{
    return *_current;
}

DOM::CellStyle ReversePatternCellRangeIterator::getResolvedDestinationCellStyle() const
{
    return Adapter::getResolvedCellStyle(_current.getCellInfo(), _styles);
}

DOM::Cell const* ReversePatternCellRangeIterator::getCorrespondingSourceCell() const
{
    return _sourceBlocksProvider.getCell();
}
} // namespace Controller
} // namespace Vorn
