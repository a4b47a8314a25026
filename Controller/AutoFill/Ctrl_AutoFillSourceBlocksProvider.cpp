/*
 * Serves the source pattern block by block from a buffer shaped like the source range.
 * Construction walks the live source once, copying cells and recording formula text. For each
 * destination block, updateSourceBlocksForNewRange rewrites the formulas and series values in that
 * same buffer and sets the cursor, after which the caller reads backwards with getCell and
 * moveToPreviousCell. The blocks share one buffer, so a block must be consumed before the next
 * update.
 */
#include "Controller/AutoFill/Ctrl_AutoFillSourceBlocksProvider.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Controller/Ctrl_Utils.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "Formulas/Public/Frm_FormulaUtils.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"
#include "OfficeUtils/Public/OU_LocaleContext.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <map>

namespace Vorn
{
namespace Controller
{
namespace
{
// The portable notation: references printed relative to their cell, words
// independent of the locale.
constexpr int portableNotationMode = 3;

// Names the two halves of what getOrCreateCell returns. The cell belongs to the buffered table.
struct BufferedCellData
{
    DOM::Cell* cell;
    bool isCreated;
};

// Collects one array formula while the source is walked. Both positions are buffer offsets, and
// last is inclusive.
struct ArrayFormulaEntry
{
    std::string formula;
    CellIndex first;
    CellIndex last;
};

// Relative references count from the context's cell.
Formulas::Context makeFormulaContext(Formulas::FormulaEngine const& engine, DOM::Table const& table,
                                     CellIndex const& index)
{
    return Formulas::Context(engine.getContextProvider().getTableContext(table), index.row, index.column, boost::none,
                             0, 0);
}

// A table of the source's size without cells: the copy makes one wherever
// the source shows one of its own.
DOM::Table makeBufferedTable(TableRange const& source)
{
    DOM::Table table(source.getRowCount(), source.getColumnCount());
    // A cell left in place would make the isCreated check of the copy fail, and would show up at
    // positions covered by a merge, where getCell has to give null.
    for (unsigned long row = 0; row < source.getRowCount(); ++row)
        for (unsigned long column = 0; column < source.getColumnCount(); ++column)
            table.eraseCell(row, column);
    return table;
}

// Maps a buffer position to its live place in the block: with target (10, 2), index (1, 0) and
// origin (0, 0) the result is (11, 2). Adding before subtracting keeps the unsigned values from
// passing below zero.
CellIndex shifted(CellIndex const& target, CellIndex const& index, CellIndex const& origin)
{
    return {target.row + index.row - origin.row, target.column + index.column - origin.column};
}
} // namespace

// One derived engine both prints and parses, so the text is read back in the notation it was
// written in, whatever the locale of the engine passed in. The cursor starts equal to its stop, so
// isValid is false until the first updateSourceBlocksForNewRange.
AutoFillSourceBlocksProvider::AutoFillSourceBlocksProvider(DOM::Styles const& styles,
                                                           DOM::SharedObjectFactory const& factory,
                                                           Formulas::FormulaEngine const& engine,
                                                           DOM::Table const& table, TableRange source,
                                                           AutoFillDetectedSeries series)
    : _series(std::move(series))
    , _formulaEngine(engine.createDerivedEngine(OfficeUtils::LocaleContext::getEnLocaleContext(),
                                                OfficeUtils::FormatContext::getDefault(), portableNotationMode))
    , _styles(styles)
    , _factory(factory)
    , _table(table)
    , _sourceRange(source)
    , _bufferedTable(makeBufferedTable(source))
    , _stop(table.getRangeLogicalEndIt(source))
    , _current(_stop)
{
    copySourceRangeToTableBufferAndPrepareAutoFillData();
}

// Defined here because the header only forward-declares FormulaEngine, and destroying the
// unique_ptr needs the complete type.
AutoFillSourceBlocksProvider::~AutoFillSourceBlocksProvider() = default;

void AutoFillSourceBlocksProvider::copySourceRangeToTableBufferAndPrepareAutoFillData()
{
    // Keyed by the anchor's live position, so that cells of one array formula find the same entry,
    // even when the anchor itself is outside the source.
    std::map<CellIndex, ArrayFormulaEntry> arrayFormulas;
    unsigned long const firstRow = _sourceRange.getBeginRow();
    unsigned long const firstColumn = _sourceRange.getBeginColumn();
    auto positions = _table.getRangeLogicalIterators(_sourceRange);
    for (DOM::TableLogicalIterator it = positions.first; it != positions.second; ++it)
    {
        unsigned long const row = it.getRowIndex();
        unsigned long const column = it.getColIndex();
        // Covered by another cell's merge: the buffer has no cell there.
        if (_table.getMergedCellRoot(row, column))
            continue;

        CellIndex const bufferIndex{row - firstRow, column - firstColumn};
        auto const made = _bufferedTable.getOrCreateCell(bufferIndex.row, bufferIndex.column);
        BufferedCellData const bufferedCellData{made.first, made.second};
        // Every source position is visited once.
        VORN_ASSERT(bufferedCellData.isCreated);
        DOM::Cell& bufferedCell = *bufferedCellData.cell;

        DOM::Cell const* liveCell = *it;
        if (liveCell != nullptr)
            bufferedCell = *liveCell;
        bufferedCell.setSharedStyle(_factory.create(Adapter::getResolvedCellStyle(it.getCellInfo(), _styles)));
        removeNoteUUIDInCellIfNeeded(bufferedCell, _factory);
        if (liveCell == nullptr)
            continue;

        if (DOM::Formula const* formula = liveCell->getFormula())
        {
            std::string text = convertFormulaToStringRepresentation(*formula, {row, column});
            // An ordinary formula keeps a raw pointer into the buffer. It stays usable only while
            // the buffered cells are changed in place, never erased or recreated.
            if (formula->getArrayFormulaSize())
                arrayFormulas[{row, column}] = ArrayFormulaEntry{std::move(text), bufferIndex, bufferIndex};
            else
                _formulas.push_back(FormulaInfo{&bufferedCell, bufferIndex, std::move(text)});
        }
        else if (DOM::ArrayFormulaShift const* shift = liveCell->getArrayFormulaShift())
        {
            // The shift counts from the anchor: a cell at (7, 4) with a shift of 2 rows and 1
            // column belongs to the array formula at (5, 3).
            CellIndex const anchor{row - shift->rowOffset, column - shift->columnOffset};
            auto const found = arrayFormulas.find(anchor);
            if (found != arrayFormulas.end())
            {
                // Each further cell moves the end along, so after the walk it is the last cell
                // visited of this part.
                found->second.last = bufferIndex;
                continue;
            }
            // The anchor lies outside the source: the part here is printed at it.
            DOM::Cell const* sourceFormulaCell = _table.getCell(anchor.row, anchor.column);
            VORN_ASSERT(sourceFormulaCell);
            DOM::Formula const* sourceFormulaData = sourceFormulaCell->getFormula();
            VORN_ASSERT(sourceFormulaData);
            arrayFormulas[anchor] = ArrayFormulaEntry{
                convertFormulaToStringRepresentation(*sourceFormulaData, anchor), bufferIndex, bufferIndex};
        }
    }
    for (auto const& entry : arrayFormulas)
    {
        ArrayFormulaEntry const& part = entry.second;
        // The inclusive end needs the + 1: a part from (0, 1) to (2, 1) is 3 rows by 1 column.
        _arrayFormulas.push_back(ArrayFormulaInfo{part.first, part.formula, part.last.row + 1 - part.first.row,
                                                  part.last.column + 1 - part.first.column});
    }
}

std::string AutoFillSourceBlocksProvider::convertFormulaToStringRepresentation(DOM::Formula const& formula,
                                                                               CellIndex const& index) const
{
    return _formulaEngine->getStringRepresentation(formula, makeFormulaContext(*_formulaEngine, _table, index));
}

// Parsing at another index than the one used for printing is what moves relative references. A
// reference to the cell above, printed at row 5, means row 4; parsed at row 8 it means row 7.
DOM::FormulaSyntaxTree::ExprPtr AutoFillSourceBlocksProvider::parseFormulaString(std::string const& formula,
                                                                                 CellIndex const& index) const
{
    Formulas::ParserParams const settings{makeFormulaContext(*_formulaEngine, _table, index), true, 0, true, false};
    Formulas::ParseResult result = _formulaEngine->parse(formula, settings);
    return Formulas::Utils::takeParsedSyntaxTree(result);
}

void AutoFillSourceBlocksProvider::updateSourceBlocksForNewRange(CellIndex const& target, TableRange const& range)
{
    // From live indices to buffer offsets: with a source starting at row 5, live rows 6 to 7
    // become buffer rows 1 to 2. The part must lie within the source, or the subtraction would
    // wrap.
    TableRange const bufferRange(range.getBeginRow() - _sourceRange.getBeginRow(),
                                 range.getBeginColumn() - _sourceRange.getBeginColumn(),
                                 range.getEndRow() - _sourceRange.getBeginRow(),
                                 range.getEndColumn() - _sourceRange.getBeginColumn());
    refillBufferedTableForNewIndex(target, bufferRange);
    auto const positions = _bufferedTable.getRangeLogicalIterators(bufferRange);
    // The stop belongs to the part, so it is renewed with each block. An empty part leaves the
    // cursor on it, and isValid is then false.
    _stop = positions.second;
    _current = positions.second;
    if (positions.first != positions.second)
        --_current;
}

void AutoFillSourceBlocksProvider::refillBufferedTableForNewIndex(CellIndex const& target, TableRange const& range)
{
    // The part's first cell lands on the target, and the other positions are placed by their
    // distance from it.
    CellIndex const origin = range.getBegin();
    for (FormulaInfo const& info : _formulas)
    {
        if (!range.contains(info.bufferIndex))
            continue;
        DOM::Formula formula(parseFormulaString(info.formula, shifted(target, info.bufferIndex, origin)), false);
        // The cell's hyperlink is read and handed back in, so that setting the formula keeps it.
        Formulas::Utils::setFormulaDataToCell(*info.bufferedCell, std::move(formula),
                                              Formulas::Utils::getCellHyperlink(*info.bufferedCell));
    }
    for (ArrayFormulaInfo const& info : _arrayFormulas)
    {
        TableRange const area(info.firstIndex.row, info.firstIndex.column, info.firstIndex.row + info.rowCount,
                              info.firstIndex.column + info.columnCount);
        // A clipped block takes only the overlapping piece of the array formula, which is then
        // written as a smaller array formula of its own.
        boost::optional<TableRange> const part = area.intersectWith(range);
        if (!part)
            continue;
        auto cells = _bufferedTable.getRangeIterators<true>(*part);
        auto it = cells.first;
        auto const endIt = cells.second;
        VORN_ASSERT(it != endIt);
        for (; it != endIt; ++it)
        {
            DOM::Cell& cell = derefPtr(_bufferedTable.getCell(it.getRowIndex(), it.getColIndex()));
            std::shared_ptr<DOM::Hyperlink const> hyperlink = Formulas::Utils::getCellHyperlink(cell);
            // The first cell of the piece carries the formula and its size, columns before rows;
            // the others get only their shift from it.
            if (it == cells.first)
            {
                DOM::Formula formula(parseFormulaString(info.formula, shifted(target, part->getBegin(), origin)),
                                     false);
                formula.setArrayFormulaSize(Size2D<unsigned int>(static_cast<unsigned int>(part->getColumnCount()),
                                                                 static_cast<unsigned int>(part->getRowCount())));
                Formulas::Utils::setFormulaDataToCell(cell, std::move(formula), std::move(hyperlink));
            }
            else
            {
                // Counted from the start of this piece, not from the original anchor, since the
                // formula now sits in the piece's first cell.
                DOM::ArrayFormulaShift const shift{it.getRowIndex() - part->getBeginRow(),
                                                   it.getColIndex() - part->getBeginColumn()};
                Formulas::Utils::setFormulaDataToCell(cell, shift, std::move(hyperlink));
            }
        }
    }
    // Given the whole buffer, not just the part, along with the number that tells how many blocks
    // away from the source this one is.
    _series.fillTable(_bufferedTable, calculateCurrentBlockNumber(target));
}

// Counts blocks outwards from the source, starting at 1 for the adjoining one. For source rows 3
// to 5, target row 6 has distance 0 and gives 1, and row 9 has distance 3 and gives 3 / 3 + 1 = 2.
// Upwards, target row 0 has distance 3 - 0 - 1 = 2 and still gives 1.
std::size_t AutoFillSourceBlocksProvider::calculateCurrentBlockNumber(CellIndex const& target) const
{
    unsigned long distance = 0;
    unsigned long blockSize = 0;
    // A target on another row than the source's first means a vertical fill, where blocks must
    // start in the source's first column. Otherwise the fill is sideways and columns are counted.
    if (target.row != _sourceRange.getBeginRow())
    {
        VORN_ASSERT_MSG(target.column == _sourceRange.getBeginColumn(), "Wrong Source Range or Target Index!");
        distance = target.row < _sourceRange.getBeginRow() ? _sourceRange.getBeginRow() - target.row - 1
                                                           : target.row - _sourceRange.getEndRow();
        blockSize = _sourceRange.getRowCount();
    }
    else
    {
        distance = target.column < _sourceRange.getBeginColumn() ? _sourceRange.getBeginColumn() - target.column - 1
                                                                 : target.column - _sourceRange.getEndColumn();
        blockSize = _sourceRange.getColumnCount();
    }
    return distance == 0 ? 1 : distance / blockSize + 1;
}

bool AutoFillSourceBlocksProvider::isValid() const
{
    return _current != _stop;
}

DOM::Cell const* AutoFillSourceBlocksProvider::getCell() const
{
    VORN_ASSERT(isValid());
    // The pointer leads into the buffer, whose cells the next update changes in place, so content
    // needed later has to be copied.
    return *_current;
}

void AutoFillSourceBlocksProvider::moveToPreviousCell()
{
    --_current;
}
} // namespace Controller
} // namespace Vorn
