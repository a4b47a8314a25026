#pragma once

#include "Controller/AutoFill/Prediction/Ctrl_AutoFillDetectedSeries.h"
#include "DOM/Public/DOM_FormulaSyntaxTree.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
// A private copy of an autofill source range, the buffered table, that each
// destination block is filled from. The copy holds every source position's
// content, its resolved style and its merge, with notes detached. Formulas
// are kept as text printed at their source cell and parsed again at each
// block's place, so relative references move with the fill; the detected
// series write each block's values into the copy. The live table is never
// changed.
class AutoFillSourceBlocksProvider
{
public:
    // An ordinary formula cell of the source.
    struct FormulaInfo
    {
        DOM::Cell* bufferedCell;
        // Offset from the source's first cell.
        CellIndex bufferIndex;
        // Printed at the cell's live position.
        std::string formula;
    };

    // The part of one array formula that lies in the source.
    struct ArrayFormulaInfo
    {
        // Buffer position of the part's top-left cell.
        CellIndex firstIndex;
        // Printed at the array formula's anchor, which may lie outside the source.
        std::string formula;
        std::size_t rowCount;
        std::size_t columnCount;
    };

    AutoFillSourceBlocksProvider(DOM::Styles const& styles, DOM::SharedObjectFactory const& factory,
                                 Formulas::FormulaEngine const& engine, DOM::Table const& table, TableRange source,
                                 AutoFillDetectedSeries series);
    AutoFillSourceBlocksProvider(AutoFillSourceBlocksProvider const&) = delete;
    AutoFillSourceBlocksProvider& operator=(AutoFillSourceBlocksProvider const&) = delete;
    ~AutoFillSourceBlocksProvider();

    // Prepares the buffer for the destination block whose first cell is
    // target, filled from the part range of the source (both live indices),
    // and puts the cursor on the part's last cell.
    void updateSourceBlocksForNewRange(CellIndex const& target, TableRange const& range);
    bool isValid() const;
    // The buffered cell under the cursor; null where the buffer has none.
    DOM::Cell const* getCell() const;
    // One position back in the table's logical order.
    void moveToPreviousCell();
    TableRange const& getSourceCellRange() const { return _sourceRange; }

    // What the copy recorded; for inspection.
    std::vector<FormulaInfo> const& getFormulaInfos() const { return _formulas; }
    std::vector<ArrayFormulaInfo> const& getArrayFormulaInfos() const { return _arrayFormulas; }
    DOM::Table const& getBufferedTable() const { return _bufferedTable; }

private:
    void copySourceRangeToTableBufferAndPrepareAutoFillData();
    std::string convertFormulaToStringRepresentation(DOM::Formula const& formula, CellIndex const& index) const;
    DOM::FormulaSyntaxTree::ExprPtr parseFormulaString(std::string const& formula, CellIndex const& index) const;
    void refillBufferedTableForNewIndex(CellIndex const& target, TableRange const& range);
    std::size_t calculateCurrentBlockNumber(CellIndex const& target) const;

    std::vector<FormulaInfo> _formulas;
    std::vector<ArrayFormulaInfo> _arrayFormulas;
    AutoFillDetectedSeries _series;
    std::unique_ptr<Formulas::FormulaEngine> _formulaEngine;
    DOM::Styles const& _styles;
    DOM::SharedObjectFactory const& _factory;
    DOM::Table const& _table;
    TableRange _sourceRange;
    DOM::Table _bufferedTable;
    DOM::TableLogicalIterator _stop;
    DOM::TableLogicalIterator _current;
};
} // namespace Controller
} // namespace Vorn
