#pragma once

#include "Controller/AutoFill/Ctrl_AutoFillDirection.h"
#include "DOM/Public/DOM_Table.h"

namespace Vorn
{
namespace Controller
{
// Walks a source range seria by seria in the direction the fill grows: a
// seria is a column for Top and Bottom fills, a row for Left and Right ones.
class AutoFillSeriesIterator
{
public:
    AutoFillSeriesIterator(DOM::Table const& table, TableRange source, AutoFillDirection direction);

    bool isValid() const { return _current != _end; }
    // Null where no cell exists, and when not valid.
    DOM::Cell const* getCell() const { return isValid() ? *_current : nullptr; }
    void goToNextCell();
    // The same for every cell of one seria, 0 for the first seria.
    std::size_t getSeriaNumber() const;
    // The absolute row and column of the current position.
    CellIndex getCellIndex() const;
    // Points the iterator at the seria of that range.
    void calculateNewSeriesIteratorsForRange(TableRange const& range);

private:
    bool isBackward() const
    {
        return _direction == AutoFillDirection::Top || _direction == AutoFillDirection::Left;
    }
    bool isAlongColumns() const
    {
        return _direction == AutoFillDirection::Top || _direction == AutoFillDirection::Bottom;
    }

    DOM::Table const& _table;
    TableRange _sourceCellRange;
    AutoFillDirection _direction;
    DOM::CellRangeIt<true> _current;
    DOM::CellRangeIt<true> _begin;
    DOM::CellRangeIt<true> _end;
};
} // namespace Controller
} // namespace Vorn
