/*
 * Walks an autofill destination backwards, keeping a destination position and a buffered source
 * position that move in lockstep. The constructor already stands on the last position, so a caller
 * tests isValid(), reads the pair and then calls calculateNextCell(), in that order. Inside a
 * block a step moves both sides back by one; at a block's start the neighbouring block is placed,
 * which resets both sides together. The fill direction decides when the lines left over from whole
 * blocks are met: last for Top and Left, first for Bottom and Right.
 */
#include "Controller/AutoFill/Ctrl_ReversePatternCellRangeIterator.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Utils/Public/Assert/Assert.h"

#include <algorithm>

namespace Vorn
{
namespace Controller
{
// Styles and table are held by reference and must outlive the walk; the series is moved into the
// source buffer.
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
    , _current(_table.getRangeLogicalEndIt(destination))
    , _blockStart(_current)
    , _sourceBlocksProvider(styles, factory, engine, table, source, std::move(series))
    , _valid(true)
{
    // Runs last because placing a block asks _blockStart for its range and may clear _valid, so
    // both must be set by then. An empty first block leaves the new object invalid.
    calculateFirstPosition();
}

bool ReversePatternCellRangeIterator::isVertical() const
{
    return _fillDirection == AutoFillDirection::Top || _fillDirection == AutoFillDirection::Bottom;
}

// Ranges are half-open: for source rows 2 to 4 (end 5) and count 2, last gives rows 3 and 4,
// otherwise rows 2 and 3. count must not exceed the source's rows, or begin falls before the
// source.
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

// target is the block's top-left cell. sourcePart and block need the same number of lines along
// the fill direction, since afterwards the two sides step together without comparing positions.
void ReversePatternCellRangeIterator::placeBlock(CellIndex const& target, TableRange const& sourcePart,
                                                 TableRange const& block)
{
    updateSourceIteratorsForRange(target, sourcePart);
    updateDestinationIteratorsForRange(block);
}

void ReversePatternCellRangeIterator::calculateFirstPosition()
{
    TableRange const& source = _sourceBlocksProvider.getSourceCellRange();
    // With equal sizes one block covers everything, whatever the direction, so no lines have to be
    // chosen.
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

namespace
{
// Top and Left: the walk starts next to the source, with as many lines as fit.
unsigned long fullRangeFirstCount(unsigned long destination, unsigned long source)
{
    return std::min(destination, source);
}

// Bottom and Right: the walk starts at the far end, where what is left over
// after whole blocks forms a partial block.
unsigned long partRangeFirstCount(unsigned long destination, unsigned long source)
{
    // Also covers an empty destination: the count is 0 and the walk ends at once.
    if (destination <= source)
        return destination;
    // An exact multiple must give a whole block, not the remainder 0, which would make the first
    // block empty and end the walk. 7 lines over a source of 3 give 1; 6 lines give 3.
    return destination % source != 0 ? destination % source : source;
}
} // namespace

void ReversePatternCellRangeIterator::placeFirstBlock(unsigned long count, bool lastSourceLines)
{
    TableRange const& d = _destinationRange;
    if (isVertical())
    {
        // The block always ends at the destination's end, so the walk starts on its last cell even
        // when the block is partial.
        unsigned long const first = d.getEndRow() - count;
        placeBlock({first, d.getBeginColumn()}, sourceRows(lastSourceLines, count),
                   TableRange(first, d.getBeginColumn(), d.getEndRow(), d.getEndColumn()));
    }
    else
    {
        unsigned long const first = d.getEndColumn() - count;
        placeBlock({d.getBeginRow(), first}, sourceColumns(lastSourceLines, count),
                   TableRange(d.getBeginRow(), first, d.getEndRow(), d.getEndColumn()));
    }
}

void ReversePatternCellRangeIterator::calculateAndUpdateFullRangeFirstPositionForRows()
{
    // Source rows 10 to 12 filled up over rows 3 to 9: rows 7 to 9 come first with the whole
    // source, then rows 4 to 6, and row 3 is left for source row 12. Taking the last source lines
    // keeps the pattern running upwards from the source.
    placeFirstBlock(
        fullRangeFirstCount(_destinationRange.getRowCount(), _sourceBlocksProvider.getSourceCellRange().getRowCount()),
        true);
}

void ReversePatternCellRangeIterator::calculateAndUpdateFullRangeFirstPositionForColumns()
{
    placeFirstBlock(fullRangeFirstCount(_destinationRange.getColumnCount(),
                                        _sourceBlocksProvider.getSourceCellRange().getColumnCount()),
                    true);
}

void ReversePatternCellRangeIterator::calculateAndUpdatePartRangeForFirstPositionForRows()
{
    // Source rows 0 to 2 filled down over rows 3 to 9: 7 % 3 = 1, so row 9 comes first with source
    // row 0, then rows 6 to 8 and 3 to 5 as whole blocks.
    placeFirstBlock(
        partRangeFirstCount(_destinationRange.getRowCount(), _sourceBlocksProvider.getSourceCellRange().getRowCount()),
        false);
}

void ReversePatternCellRangeIterator::calculateAndUpdatePartRangeForFirstPositionForColumns()
{
    placeFirstBlock(partRangeFirstCount(_destinationRange.getColumnCount(),
                                        _sourceBlocksProvider.getSourceCellRange().getColumnCount()),
                    false);
}

void ReversePatternCellRangeIterator::updateDestinationIteratorsForRange(TableRange const& block)
{
    // The live table's positions over the block; the walk's iterators read the
    // table once, so that a long fill is not quadratic.
    auto const positions = _blockStart.getRangeIterators(block);
    _blockStart = positions.first;
    _current = positions.second;
    // The second iterator is one past the block, hence the step back to its last position; an
    // empty block has no such position and ends the walk instead.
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
    // Both sides must step here, or every later pair in the block would be shifted.
    if (_current != _blockStart)
    {
        --_current;
        _sourceBlocksProvider.moveToPreviousCell();
        return;
    }
    TableRange const& d = _destinationRange;
    // Tested only at a block's start. Past this point at least one line remains before the block,
    // so the subtraction below cannot wrap and k is at least 1.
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
    // Bottom and Right took their remainder in the first block, so what is left for them is a
    // multiple of the source size; only Top and Left can end on a short block.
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
