/*
 * Steps through a source range one seria after another, holding iterators for the current seria
 * only. The constructor selects the first row or column, and goToNextCell moves inside it and then
 * shifts its range by one until the source is left. _current equal to _end means not valid, in
 * both walking directions.
 */
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriesIterator.h"

#include "Utils/Public/Assert/Assert.h"

#include <cstdint>

namespace Vorn
{
namespace Controller
{
namespace
{
TableRange firstSeria(TableRange const& source, AutoFillDirection direction)
{
    // End bounds are exclusive: for rows 2 to 5 and columns 1 to 4, a Bottom fill starts with rows
    // 2 to 5 and columns 1 to 2.
    bool const alongColumns = direction == AutoFillDirection::Top || direction == AutoFillDirection::Bottom;
    if (alongColumns && source.getColumnCount() > 1)
        return {source.getBeginRow(), source.getBeginColumn(), source.getEndRow(), source.getBeginColumn() + 1};
    if (!alongColumns && source.getRowCount() > 1)
        return {source.getBeginRow(), source.getBeginColumn(), source.getBeginRow() + 1, source.getEndColumn()};
    return source;
}
} // namespace

AutoFillSeriesIterator::AutoFillSeriesIterator(DOM::Table const& table, TableRange source,
                                               AutoFillDirection direction)
    : _table(table)
    , _sourceCellRange(source)
    , _direction(direction)
    , _current(table.getRangeIterators<true>(source).first)
    , _begin(_current)
    , _end(table.getRangeIterators<true>(source).second)
{
    // The initialisers span the whole source; this narrows them to one seria and sets the starting
    // cell.
    calculateNewSeriesIteratorsForRange(firstSeria(source, direction));
}

void AutoFillSeriesIterator::calculateNewSeriesIteratorsForRange(TableRange const& range)
{
    VORN_ASSERT(_sourceCellRange.contains(range));
    auto const iterators = _table.getRangeIterators<true>(range);
    _begin = iterators.first;
    _end = iterators.second;
    // A backward walk starts at the last cell. An empty seria stays at _end, as there is nothing
    // to step back to.
    _current = isBackward() ? _end : _begin;
    if (isBackward() && _begin != _end)
        --_current;
}

void AutoFillSeriesIterator::goToNextCell()
{
    if (!isValid())
        return;
    // Going backward, _begin is the last cell to visit, so the step after it jumps to _end to mark
    // the seria as finished.
    if (!isBackward())
        ++_current;
    else if (_current == _begin)
        _current = _end;
    else
        --_current;
    // Loops rather than tests once, so that a seria without positions is passed over. When the
    // shifted range leaves the source, _current stays at _end and the walk is over.
    while (!isValid())
    {
        TableRange const next = isAlongColumns() ? _current.getRange().addOffset(0, 1) : _current.getRange().addOffset(1, 0);
        if (!_sourceCellRange.contains(next))
            return;
        calculateNewSeriesIteratorsForRange(next);
    }
}

std::size_t AutoFillSeriesIterator::getSeriaNumber() const
{
    VORN_ASSERT(isValid());
    TableRange const& seria = _current.getRange();
    std::uint64_t const sourceFirst = isAlongColumns() ? _sourceCellRange.getBeginColumn() : _sourceCellRange.getBeginRow();
    std::uint64_t const seriaFirst = isAlongColumns() ? seria.getBeginColumn() : seria.getBeginRow();
    return static_cast<std::size_t>(sourceFirst - seriaFirst);
}

CellIndex AutoFillSeriesIterator::getCellIndex() const
{
    VORN_ASSERT(isValid());
    return {_current.getRowIndex(), _current.getColIndex()};
}
} // namespace Controller
} // namespace Vorn
