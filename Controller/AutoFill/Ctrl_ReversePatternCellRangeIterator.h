#pragma once

#include "Controller/AutoFill/Ctrl_AutoFillDirection.h"
#include "Controller/AutoFill/Ctrl_AutoFillSourceBlocksProvider.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillDetectedSeries.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/TableIndices/TableRange.h"

namespace Vorn
{
namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
// The destination side of an autofill. The destination is cut into blocks of
// the source's size along the fill direction and walked backwards, from its
// last position to its first cell, block by block; each position is paired
// with the buffered source cell at the same offset in the matching source
// part. A destination that is not a whole number of source sizes has one
// partial block, the one farthest from the source, paired with the part of
// the source next to it in the pattern. Before a block is entered the source
// buffer is prepared for it (formulas at the block's place, series values for
// its number).
class ReversePatternCellRangeIterator
{
public:
    ReversePatternCellRangeIterator(DOM::Styles const& styles, DOM::SharedObjectFactory const& factory,
                                    Formulas::FormulaEngine const& engine, DOM::Table const& table,
                                    AutoFillDirection direction, TableRange source, TableRange destination,
                                    AutoFillDetectedSeries series);
    // The walk points into its own buffer.
    ReversePatternCellRangeIterator(ReversePatternCellRangeIterator const&) = delete;
    ReversePatternCellRangeIterator& operator=(ReversePatternCellRangeIterator const&) = delete;

    bool isValid() const { return _valid; }
    // One position back; past the destination's first cell the walk ends.
    void calculateNextCell();
    // The live cell at the position; null where there is none.
    DOM::Cell const* getDestinationCell() const;
    // What the position looks like with its row, column and table formatting.
    DOM::CellStyle getResolvedDestinationCellStyle() const;
    // The buffered source cell that goes to the position; null where the
    // buffer has none (a position covered by a merge in the source).
    DOM::Cell const* getCorrespondingSourceCell() const;
    unsigned long getDestinationRowIndex() const { return _current.getRowIndex(); }
    unsigned long getDestinationColIndex() const { return _current.getColIndex(); }

private:
    bool isVertical() const;
    void calculateFirstPosition();
    void calculateAndUpdateFullRangeFirstPositionForRows();
    void calculateAndUpdateFullRangeFirstPositionForColumns();
    void calculateAndUpdatePartRangeForFirstPositionForRows();
    void calculateAndUpdatePartRangeForFirstPositionForColumns();
    void updateDestinationIteratorsForRange(TableRange const& block);
    void updateSourceIteratorsForRange(CellIndex target, TableRange const& sourcePart);
    // Source part and destination block together: the buffer first, so the
    // block is entered with its values in place.
    void placeBlock(CellIndex const& target, TableRange const& sourcePart, TableRange const& block);
    // The first block: count lines at the destination's far end, paired with
    // the source's last or first count lines.
    void placeFirstBlock(unsigned long count, bool lastSourceLines);
    // The first or last k rows (columns) of the source.
    TableRange sourceRows(bool last, unsigned long count) const;
    TableRange sourceColumns(bool last, unsigned long count) const;

    DOM::Styles const& _styles;
    DOM::Table const& _table;
    TableRange _destinationRange;
    AutoFillDirection _fillDirection;
    DOM::TableLogicalIterator _current;
    DOM::TableLogicalIterator _blockStart;
    AutoFillSourceBlocksProvider _sourceBlocksProvider;
    bool _valid;
};
} // namespace Controller
} // namespace Vorn
