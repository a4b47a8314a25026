/*
 * Implements a table that keeps its cells in a store of its own and lets sparse, ascending rows
 * point to them. Line edits take full indexes, which count removed lines too; tombstones turn them
 * into live indexes, by which rows, identifiers and line styles are kept, so an edit has to update
 * all of these together. Merge and pivot areas are indexed on first use and then adjusted by the
 * table's own edits, while changes made directly on a cell raise a process-wide count that makes
 * tables rebuild. Rows and columns can leave the table as data and be put back.
 */
#include "DOM/Public/DOM_Table.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Props.h"

#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <random>

namespace Vorn
{
namespace DOM
{
namespace
{
using CellsRow = Table::CellsRow;

// The entry of a column, or where it would go. Columns ascend, so the entry
// of column c lies at index c or before it: a full row finds it there at
// once, a row with gaps searches the entries before it.
CellsRow::const_iterator findColumn(CellsRow const& row, unsigned long column)
{
    // In a row with columns 0, 2, 5, column 2 isn't at index 2, so the search covers the two
    // entries before it and finds index 1. For column 4 it yields index 2, the place to insert it.
    if (column < row.size() && row[column].first == column)
        return row.begin() + static_cast<std::ptrdiff_t>(column);
    auto const end = row.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(row.size(), column));
    return std::lower_bound(row.begin(), end, column,
                            [](Table::CellEntry const& entry, unsigned long value) { return entry.first < value; });
}

CellsRow::iterator findColumn(CellsRow& row, unsigned long column)
{
    // Reuses the const search and turns its result into an offset, so the two overloads can't
    // drift apart.
    return row.begin() + (findColumn(static_cast<CellsRow const&>(row), column) - row.cbegin());
}

bool areRowsEqual(CellsRow const& a, CellsRow const& b)
{
    // An entry without a cell equals another such entry, but not a row that lacks the entry.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](Table::CellEntry const& x, Table::CellEntry const& y) {
        return x.first == y.first && (x.second == nullptr) == (y.second == nullptr) &&
               (x.second == nullptr || *x.second == *y.second);
    });
}

std::size_t heldCellsOf(std::vector<CellsRow> const& rows)
{
    std::size_t count = 0;
    for (auto const& row : rows)
        count += static_cast<std::size_t>(
            std::count_if(row.begin(), row.end(), [](Table::CellEntry const& entry) { return entry.second != nullptr; }));
    return count;
}
std::vector<std::size_t> numberedIds(unsigned long count)
{
    // A new table of 3 rows gets identifiers 1, 2, 3, so 0 stays free for lines inserted without
    // data.
    std::vector<std::size_t> ids(count);
    for (unsigned long i = 0; i < count; ++i)
        ids[i] = i + 1;
    return ids;
}

// Changes of merges and pivot tables made on cells themselves, which no table
// sees: a table whose indexes were made at another count makes them again.
std::atomic<std::uint64_t> unseenCellAreaChanges{0};

void noteUnseenCellAreaChange()
{
    // Relaxed order will do for a count that is just compared for change; it gives no ordering for
    // the cells themselves.
    unseenCellAreaChanges.fetch_add(1, std::memory_order_relaxed);
}

boost::optional<TableAreaIndex::Area> mergedAreaOf(unsigned long row, unsigned long column, Cell const* cell)
{
    if (cell == nullptr || !cell->getMergeProps().isMerged())
        return boost::none;
    // Captured counts leave out the cell's own row and column: a cell at row 2 that captures 1 row
    // makes an area from row 2 to row 3, both included.
    CellMergeProps const& merge = cell->getMergeProps();
    return TableAreaIndex::Area{row, column, row + merge.getCapturedRowsCount(),
                                column + merge.getCapturedColsCount()};
}

// The anchor belongs to the pivot table even while its result is empty.
boost::optional<TableAreaIndex::Area> pivotAreaOf(unsigned long row, unsigned long column, Cell const* cell)
{
    if (cell == nullptr || !cell->getPivotTable())
        return boost::none;
    // The area's end is included, hence the minus 1: a result 3 high at row 4 ends at row 6. A
    // height or width of 0 is raised to 1, as the unsigned subtraction would otherwise wrap
    // around.
    Size2D<unsigned int> const& size = cell->getPivotTable()->getSize();
    return TableAreaIndex::Area{row, column, row + std::max(size.height, 1u) - 1,
                                column + std::max(size.width, 1u) - 1};
}

boost::optional<unsigned long> findUniqueId(std::vector<std::size_t> const& ids, std::size_t id)
{
    // An identifier that occurs twice names no line, so a duplicate gives none just as a missing
    // one does. With 4, 0, 0 the id 4 gives index 0 and the id 0 gives none.
    auto const first = std::find(ids.begin(), ids.end(), id);
    if (first == ids.end() || std::find(std::next(first), ids.end(), id) != ids.end())
        return boost::none;
    return static_cast<unsigned long>(first - ids.begin());
}
} // namespace

Cell& Cell::operator=(Cell const& other)
{
    // Goes through the move assignment, which also notes changed areas, so nothing has to be
    // counted here.
    if (this != &other)
        *this = Cell(other);
    return *this;
}

Cell& Cell::operator=(Cell&& other) noexcept
{
    if (this == &other)
        return *this;
    // Asked before anything moves, since the move takes the pivot table out of other. Both sides
    // matter: an area that disappears makes an index as stale as one that appears.
    bool const areas = holdsArea() || other.holdsArea();
    // The exchange leaves other with default compact content rather than a duplicate of what was
    // taken.
    takeContent(std::exchange(other._compact, Compact()), std::move(other._full));
    _mergeProps = other._mergeProps;
    _style = std::move(other._style);
    _pivotTable = std::move(other._pivotTable);
    if (areas)
        noteUnseenCellAreaChange();
    return *this;
}

void Cell::setMergeProps(CellMergeProps mergeProps)
{
    // The change is counted for the whole process, so the built indexes of all tables become
    // stale, even those of tables without this cell.
    _mergeProps = mergeProps;
    noteUnseenCellAreaChange();
}

void Cell::setPivotTable(boost::optional<PivotTable> pivotTable)
{
    _pivotTable = holdPivotTable(std::move(pivotTable));
    noteUnseenCellAreaChange();
}

std::shared_ptr<CellFormat const> getCellFormat(std::shared_ptr<CellProps const> const& props)
{
    if (!props || !props->getNumberFormat())
        return nullptr;
    // The format is made anew on a call, so two results for the same props are distinct objects.
    return std::make_shared<CellFormat const>(*props->getNumberFormat());
}

std::shared_ptr<CellProps const> withCellFormat(std::shared_ptr<CellProps const> const& props,
                                                std::shared_ptr<CellFormat const> const& format)
{
    auto code = format ? boost::optional<std::string>(format->getCode()) : boost::none;
    // When nothing would change, the given props come back as they are, null included, so they
    // stay shared.
    if (props ? props->getNumberFormat() == code : !code)
        return props;
    // The props may be in use elsewhere, so the change goes to a copy. A null format clears the
    // number format.
    auto changed = props ? std::make_shared<CellProps>(*props) : std::make_shared<CellProps>();
    changed->setNumberFormat(std::move(code));
    return changed;
}

Table::Table(unsigned long rows, unsigned long columns, UUID uuid)
    : Block(ClassKind)
    , UUIDable(std::move(uuid))
    , _rowIds(numberedIds(rows))
    , _columnIds(numberedIds(columns))
    , _rowTombstones(rows)
    , _columnTombstones(columns)
{
    // The division tests whether rows * columns fits in size_t. If not, the reservation is skipped
    // and the cells are still made row by row.
    if (columns == 0 || rows <= std::numeric_limits<std::size_t>::max() / columns)
        _cells.reserve(static_cast<std::size_t>(rows) * columns);
    _rows.reserve(rows);
    for (unsigned long row = 0; row < rows; ++row)
        _rows.push_back(makeEmptyRow());
}

Table::Table(Table const& other)
    : Block(other)
    , UUIDable(other)
    , _rowIds(other._rowIds)
    , _columnIds(other._columnIds)
    , _rowTombstones(other._rowTombstones)
    , _columnTombstones(other._columnTombstones)
    , _tableStyle(other._tableStyle)
    , _defaultCellStyle(other._defaultCellStyle)
    , _defaultRowStyle(other._defaultRowStyle)
    , _defaultColumnStyle(other._defaultColumnStyle)
    , _rowStyles(other._rowStyles)
    , _columnStyles(other._columnStyles)
    , _frames(deepCopy(other._frames))
    , _frameTombstones(other._frameTombstones)
    , _conditionalFormats(deepCopy(other._conditionalFormats))
    , _conditionalFormatTombstones(other._conditionalFormatTombstones)
    , _name(other._name)
    , _props(other._props)
    , _settings(other._settings)
    , _headerRowsCols(other._headerRowsCols)
    , _worksheet(other._worksheet)
    , _filterInfo(other._filterInfo)
    , _areaIndexes(other._areaIndexes)
{
    // Row entries point into their own table's store, so the cells are copied into this one and
    // the rows rebuilt around the new addresses. Entries without a cell stay so.
    _cells.reserve(heldCellsOf(other._rows));
    _rows.reserve(other._rows.size());
    for (auto const& row : other._rows)
    {
        CellsRow& copy = _rows.emplace_back();
        copy.reserve(row.size());
        for (auto const& entry : row)
            copy.emplace_back(entry.first, entry.second ? _cells.hold(Cell(*entry.second)) : nullptr);
    }
}

Table& Table::operator=(Table const& other)
{
    // Rows and the store they point into are replaced together, by moving a finished copy in.
    if (this != &other)
        *this = Table(other);
    return *this;
}

Table::~Table() = default;

boost::optional<Table::LiveIndex> Table::toLive(CollaborationUtils::TombstonesStorage const& tombstones,
                                                FullIndex index)
{
    // With 5 rows of which full index 1 is removed, full index 3 becomes live index 2, while 1 and
    // 5 give none.
    if (index.get() >= tombstones.getTotalCount() || tombstones.isRemoved(index))
        return boost::none;
    return tombstones.convertToLiveIndex(index);
}

Table::CellsRow Table::makeEmptyRow()
{
    CellsRow row;
    unsigned long const columns = _columnTombstones.getLiveCount();
    row.reserve(columns);
    for (unsigned long column = 0; column < columns; ++column)
        row.emplace_back(column, _cells.hold(Cell()));
    return row;
}

Table::CellsRow Table::holdCells(RowData::Cells cells)
{
    // The contents move into the store and the passed cells are left as shells. An entry without a
    // cell keeps its column.
    CellsRow row;
    row.reserve(cells.size());
    for (auto& entry : cells)
        row.emplace_back(entry.first, entry.second ? _cells.hold(std::move(*entry.second)) : nullptr);
    return row;
}

std::unique_ptr<Cell> Table::takeCell(Cell const* cell)
{
    if (cell == nullptr)
        return nullptr;
    // The content has to be moved out before the slot is released.
    auto taken = std::make_unique<Cell>(std::move(*mutableCell(cell)));
    _cells.release(mutableCell(cell));
    return taken;
}

RowData::Cells Table::takeCells(CellsRow const& row)
{
    // The row's pointers no longer lead to held cells after this, so the caller must drop its
    // entries next.
    RowData::Cells cells;
    cells.reserve(row.size());
    for (auto const& entry : row)
        cells.emplace_back(entry.first, takeCell(entry.second));
    return cells;
}

void Table::releaseCells(CellsRow const& row)
{
    // Entries are plain pointers and erasing them frees nothing, so this must run before the row
    // goes away.
    for (auto const& entry : row)
        if (entry.second)
            _cells.release(mutableCell(entry.second));
}

Cell const* Table::getCell(unsigned long row, unsigned long column) const
{
    // Null stands alike for a row out of range, a missing entry and an entry without a cell.
    if (row >= _rows.size())
        return nullptr;
    auto const it = findColumn(_rows[row], column);
    return it != _rows[row].end() && it->first == column ? it->second : nullptr;
}

Cell* Table::getCell(unsigned long row, unsigned long column)
{
    return mutableCell(static_cast<Table const&>(*this).getCell(row, column));
}

void Table::setCell(unsigned long row, unsigned long column, std::unique_ptr<Cell> cell)
{
    // placeCell moves the content out, and the emptied cell dies with the pointer. Null leaves an
    // entry without a cell, whereas eraseCell drops the entry.
    placeCell(row, column, cell.get());
}

void Table::putCell(unsigned long row, unsigned long column, Cell&& cell)
{
    placeCell(row, column, &cell);
}

void Table::placeCell(unsigned long row, unsigned long column, Cell* cell)
{
    VORN_ASSERT(row < _rowTombstones.getLiveCount());
    VORN_ASSERT(column < _columnTombstones.getLiveCount());
    CellsRow& cells = _rows[row];
    auto const it = findColumn(cells, column);
    bool const present = it != cells.end() && it->first == column;
    Cell const* const held = present ? it->second : nullptr;
    // Asked before the contents move, because the old cell may be overwritten below and its area
    // must leave the index too.
    bool const areas = (cell && cell->holdsArea()) || (held != nullptr && held->holdsArea());
    // A cell already held takes the new content in its own place.
    Cell const* placed = nullptr;
    // Pointers to a held cell thus stay good when its content is replaced, but not when null is
    // placed.
    if (cell && held != nullptr)
    {
        TableCellStore::replace(*mutableCell(held), std::move(*cell));
        placed = held;
    }
    else if (cell)
        placed = _cells.hold(std::move(*cell));
    else if (held != nullptr)
        _cells.release(mutableCell(held));
    // The iterator still holds here: the steps above change the store, not the row.
    if (present)
        it->second = placed;
    else
        cells.insert(it, CellEntry(column, placed));
    if (areas)
        indexCellAreas(row, column, placed);
}

std::pair<Cell*, bool> Table::getOrCreateCell(unsigned long row, unsigned long column)
{
    // An entry without a cell counts as missing. The second lookup is needed because setCell moves
    // the content into the store, so the new cell isn't the one passed in. The flag tells whether
    // a cell was made.
    if (Cell* const cell = getCell(row, column))
        return {cell, false};
    setCell(row, column, std::make_unique<Cell>());
    return {getCell(row, column), true};
}

void Table::eraseCell(unsigned long row, unsigned long column)
{
    VORN_ASSERT(row < _rows.size());
    CellsRow& cells = _rows[row];
    auto const it = findColumn(cells, column);
    // Cells to the right keep their columns, as this removes an entry and not a column. A missing
    // entry is no error.
    if (it != cells.end() && it->first == column)
    {
        // Read before the release, after which the cell must not be touched.
        bool const areas = it->second && it->second->holdsArea();
        if (it->second)
            _cells.release(mutableCell(it->second));
        cells.erase(it);
        if (areas)
            indexCellAreas(row, column, nullptr);
    }
}

void Table::setMergeProps(unsigned long row, unsigned long column, CellMergeProps mergeProps)
{
    Cell* const cell = getOrCreateCell(row, column).first;
    // The member is set directly, past Cell::setMergeProps, whose process-wide count would make
    // every table rebuild its indexes.
    cell->_mergeProps = mergeProps;
    changeAreaIndexes([&](AreaIndexes& indexes) { indexes.merges.set(row, column, mergedAreaOf(row, column, cell)); });
}

void Table::setPivotTable(unsigned long row, unsigned long column, boost::optional<PivotTable> pivotTable)
{
    Cell* const cell = getOrCreateCell(row, column).first;
    cell->_pivotTable = Cell::holdPivotTable(std::move(pivotTable));
    // The area is worked out after the new pivot table is in place, since its size comes from
    // there. Without a pivot table the position is cleared.
    changeAreaIndexes([&](AreaIndexes& indexes) { indexes.pivots.set(row, column, pivotAreaOf(row, column, cell)); });
}

void Table::indexCellAreas(unsigned long row, unsigned long column, Cell const* cell)
{
    // A null cell yields no area for either index, so this also clears what stood at the position.
    changeAreaIndexes([&](AreaIndexes& indexes) {
        indexes.merges.set(row, column, mergedAreaOf(row, column, cell));
        indexes.pivots.set(row, column, pivotAreaOf(row, column, cell));
    });
}

std::uint64_t Table::cellAreaEpoch()
{
    return unseenCellAreaChanges.load(std::memory_order_relaxed);
}

Table::AreaIndexes const& Table::currentAreaIndexes() const
{
    // Read before the scan, so a change counted meanwhile leaves the result marked as old and
    // brings another rebuild.
    std::uint64_t const epoch = cellAreaEpoch();
    // An unchanged count means the stored indexes still hold. Otherwise the cells are scanned and
    // the cache is written, even though the method is const.
    if (_areaIndexes.built && _areaIndexes.epoch == epoch)
        return _areaIndexes;
    std::vector<TableAreaIndex::Area> merges;
    std::vector<TableAreaIndex::Area> pivots;
    for (unsigned long row = 0; row < _rows.size(); ++row)
        for (auto const& entry : _rows[row])
        {
            if (!entry.second || !entry.second->holdsArea())
                continue;
            // A cell may have both a merge and a pivot table, so it can add to either list or to
            // both.
            if (auto const area = mergedAreaOf(row, entry.first, entry.second))
                merges.push_back(*area);
            if (auto const area = pivotAreaOf(row, entry.first, entry.second))
                pivots.push_back(*area);
        }
    _areaIndexes.merges.assign(std::move(merges));
    _areaIndexes.pivots.assign(std::move(pivots));
    _areaIndexes.epoch = epoch;
    _areaIndexes.built = true;
    return _areaIndexes;
}

boost::optional<CellIndex> Table::getMergedCellRoot(unsigned long row, unsigned long column) const
{
    // For a merge from (2, 1) to (3, 2), asking for (3, 2) gives (2, 1), while (2, 1) itself and
    // an uncovered (5, 5) give none.
    TableAreaIndex::Area const* const area = currentAreaIndexes().merges.findContaining(row, column);
    // The root is a cell of its own, not covered by its merge.
    if (area == nullptr || (area->row == row && area->column == column))
        return boost::none;
    return CellIndex(area->row, area->column);
}

void Table::insertRows(FullIndex at, unsigned long count)
{
    if (count == 0)
        return;
    // Taken before the tombstones change, since rows, identifiers and styles still stand in the
    // old order.
    unsigned long const liveAt = _rowTombstones.convertToLiveIndex(at).get();
    _rowTombstones.insert(at, count);
    std::vector<CellsRow> inserted;
    inserted.reserve(count);
    if (unsigned long const columns = _columnTombstones.getLiveCount();
        columns == 0 || count <= std::numeric_limits<std::size_t>::max() / columns)
        _cells.reserve(static_cast<std::size_t>(count) * columns);
    // The new rows are made aside and moved in at once, so the rows after liveAt shift one time
    // instead of count times.
    for (unsigned long i = 0; i < count; ++i)
        inserted.push_back(makeEmptyRow());
    _rows.insert(_rows.begin() + static_cast<std::ptrdiff_t>(liveAt), std::make_move_iterator(inserted.begin()),
                 std::make_move_iterator(inserted.end()));
    // Rows inserted this way all carry 0, so findRowByID can't tell two of them apart.
    _rowIds.insert(_rowIds.begin() + static_cast<std::ptrdiff_t>(liveAt), count, 0);
    _rowStyles.insert(liveAt, count);
    changeAreaIndexes([&](AreaIndexes& indexes) {
        indexes.merges.insertRows(liveAt, count);
        indexes.pivots.insertRows(liveAt, count);
    });
}

void Table::markRowsAsRemoved(IndexRange const& range)
{
    // Both ends are converted before marking. If full index 2 is already removed, the range from 1
    // up to but not including 4 becomes live 1 to 3, so two rows go and the removed one isn't
    // counted again.
    unsigned long const liveBegin = _rowTombstones.convertToLiveIndex(FullIndex(range.getBegin())).get();
    unsigned long const liveEnd = _rowTombstones.convertToLiveIndex(FullIndex(range.getEnd())).get();
    // Marking keeps the total count, so the full indexes of other rows stay as they were.
    _rowTombstones.markAsRemoved(range);
    for (unsigned long row = liveBegin; row < liveEnd; ++row)
        releaseCells(_rows[row]);
    _rows.erase(_rows.begin() + static_cast<std::ptrdiff_t>(liveBegin),
                _rows.begin() + static_cast<std::ptrdiff_t>(liveEnd));
    _rowIds.erase(_rowIds.begin() + static_cast<std::ptrdiff_t>(liveBegin),
                  _rowIds.begin() + static_cast<std::ptrdiff_t>(liveEnd));
    _rowStyles.erase(liveBegin, liveEnd);
    changeAreaIndexes([&](AreaIndexes& indexes) {
        indexes.merges.removeRows(liveBegin, liveEnd - liveBegin);
        indexes.pivots.removeRows(liveBegin, liveEnd - liveBegin);
    });
}

void Table::insertColumns(FullIndex at, unsigned long count)
{
    if (count == 0)
        return;
    unsigned long const liveAt = _columnTombstones.convertToLiveIndex(at).get();
    _columnTombstones.insert(at, count);
    // The lower bound of 1 avoids a division by zero in a table without rows.
    if (count <= std::numeric_limits<std::size_t>::max() / std::max<std::size_t>(_rows.size(), 1))
        _cells.reserve(_rows.size() * count);
    for (auto& row : _rows)
    {
        // Entries from liveAt on move right before the gap is filled, which keeps the columns
        // ascending. Inserting 2 at column 1 turns 0, 1, 3 into 0, 3, 5 and then into 0, 1, 2, 3,
        // 5.
        auto const first = findColumn(row, liveAt);
        for (auto it = first; it != row.end(); ++it)
            it->first += count;
        CellsRow inserted;
        inserted.reserve(count);
        for (unsigned long i = 0; i < count; ++i)
            inserted.emplace_back(liveAt + i, _cells.hold(Cell()));
        row.insert(first, inserted.begin(), inserted.end());
    }
    _columnIds.insert(_columnIds.begin() + static_cast<std::ptrdiff_t>(liveAt), count, 0);
    _columnStyles.insert(liveAt, count);
    changeAreaIndexes([&](AreaIndexes& indexes) {
        indexes.merges.insertColumns(liveAt, count);
        indexes.pivots.insertColumns(liveAt, count);
    });
}

void Table::markColumnsAsRemoved(IndexRange const& range)
{
    unsigned long const liveBegin = _columnTombstones.convertToLiveIndex(FullIndex(range.getBegin())).get();
    unsigned long const liveEnd = _columnTombstones.convertToLiveIndex(FullIndex(range.getEnd())).get();
    _columnTombstones.markAsRemoved(range);
    for (auto& row : _rows)
    {
        // Both places are found first, for the shift below breaks the ascending order until the
        // erase. Removing columns 1 and 2 from 0, 1, 3, 4 makes it 0, 1, 1, 2 and then 0, 1, 2.
        auto const first = findColumn(row, liveBegin);
        auto const last = findColumn(row, liveEnd);
        for (auto it = last; it != row.end(); ++it)
            it->first -= liveEnd - liveBegin;
        for (auto it = first; it != last; ++it)
            if (it->second)
                _cells.release(mutableCell(it->second));
        row.erase(first, last);
    }
    _columnIds.erase(_columnIds.begin() + static_cast<std::ptrdiff_t>(liveBegin),
                     _columnIds.begin() + static_cast<std::ptrdiff_t>(liveEnd));
    _columnStyles.erase(liveBegin, liveEnd);
    changeAreaIndexes([&](AreaIndexes& indexes) {
        indexes.merges.removeColumns(liveBegin, liveEnd - liveBegin);
        indexes.pivots.removeColumns(liveBegin, liveEnd - liveBegin);
    });
}

void Table::insertRow(FullIndex at, RowData row)
{
    // A position equal to the total count appends the row.
    VORN_ASSERT(at.get() <= _rowTombstones.getTotalCount());
    RowData::Cells& cells = row.getCells();
    unsigned long const columns = _columnTombstones.getLiveCount();
    // Checked before any change, because findColumn relies on strictly ascending columns: an
    // unsorted row would make lookups miss cells. Gaps are allowed.
    for (std::size_t i = 0; i < cells.size(); ++i)
        VORN_ASSERT_MSG(cells[i].first < columns && (i == 0 || cells[i - 1].first < cells[i].first),
                        "Row cells must be ascending and within the live columns");
    unsigned long const liveAt = _rowTombstones.convertToLiveIndex(at).get();
    _rowTombstones.insert(at, 1);
    _rows.insert(_rows.begin() + static_cast<std::ptrdiff_t>(liveAt), holdCells(std::move(cells)));
    _rowIds.insert(_rowIds.begin() + static_cast<std::ptrdiff_t>(liveAt), row.getId());
    _rowStyles.insert(liveAt, 1);
    _rowStyles.set(liveAt, row.getSharedStyle());
    changeAreaIndexes([&](AreaIndexes& indexes) {
        indexes.merges.insertRows(liveAt, 1);
        indexes.pivots.insertRows(liveAt, 1);
    });
    // New areas are added after the shift; added earlier, an area at liveAt would be pushed down
    // with the old rows.
    for (auto const& entry : _rows[liveAt])
        if (entry.second && entry.second->holdsArea())
            indexCellAreas(liveAt, entry.first, entry.second);
}

RowData Table::removeRow(FullIndex at)
{
    VORN_ASSERT(at.get() < _rowTombstones.getTotalCount() && !_rowTombstones.isRemoved(at));
    unsigned long const liveAt = _rowTombstones.convertToLiveIndex(at).get();
    auto const position = static_cast<std::ptrdiff_t>(liveAt);
    // Cells, style and identifier are collected while liveAt still names this row; later the rows
    // below move up into its place.
    RowData removed(takeCells(_rows[liveAt]), _rowStyles.get(liveAt), _rowIds[liveAt]);
    // The tombstone stays, so restoreRow can put the data back at the same full index.
    _rowTombstones.markAsRemoved(IndexRange(at.get(), 1));
    _rows.erase(_rows.begin() + position);
    _rowIds.erase(_rowIds.begin() + position);
    _rowStyles.erase(liveAt, liveAt + 1);
    changeAreaIndexes([&](AreaIndexes& indexes) {
        indexes.merges.removeRows(liveAt, 1);
        indexes.pivots.removeRows(liveAt, 1);
    });
    return removed;
}

void Table::insertColumn(FullIndex at, ColumnData column)
{
    VORN_ASSERT(at.get() <= _columnTombstones.getTotalCount());
    auto& cells = column.getCells();
    for (std::size_t i = 0; i < cells.size(); ++i)
        VORN_ASSERT_MSG(cells[i].first < _rows.size() && (i == 0 || cells[i - 1].first < cells[i].first),
                        "Column cells must be ascending and within the live rows");
    unsigned long const liveAt = _columnTombstones.convertToLiveIndex(at).get();
    _columnTombstones.insert(at, 1);
    // The given cells ascend by row, so one pass with a cursor serves all rows. A row for which
    // none is given gets no entry, unlike in insertColumns, which adds empty cells.
    auto given = cells.begin();
    for (unsigned long r = 0; r < _rows.size(); ++r)
    {
        CellsRow& row = _rows[r];
        auto const first = findColumn(row, liveAt);
        for (auto it = first; it != row.end(); ++it)
            ++it->first;
        if (given != cells.end() && given->first == r)
        {
            row.insert(first, CellEntry(liveAt, given->second ? _cells.hold(std::move(*given->second)) : nullptr));
            ++given;
        }
    }
    _columnIds.insert(_columnIds.begin() + static_cast<std::ptrdiff_t>(liveAt), column.getId());
    _columnStyles.insert(liveAt, 1);
    _columnStyles.set(liveAt, column.getSharedStyle());
    changeAreaIndexes([&](AreaIndexes& indexes) {
        indexes.merges.insertColumns(liveAt, 1);
        indexes.pivots.insertColumns(liveAt, 1);
    });
    // As in insertRow, the new areas have to wait until the old ones are shifted.
    for (unsigned long r = 0; r < _rows.size(); ++r)
        if (Cell const* const cell = getCell(r, liveAt); cell != nullptr && cell->holdsArea())
            indexCellAreas(r, liveAt, cell);
}

ColumnData Table::removeColumn(FullIndex at)
{
    VORN_ASSERT(at.get() < _columnTombstones.getTotalCount() && !_columnTombstones.isRemoved(at));
    unsigned long const liveAt = _columnTombstones.convertToLiveIndex(at).get();
    ColumnData::Cells cells;
    for (unsigned long r = 0; r < _rows.size(); ++r)
    {
        CellsRow& row = _rows[r];
        auto it = findColumn(row, liveAt);
        // After the erase, the iterator stands on the entry right of the column, just as it does
        // when the row has no entry there, so one loop renumbers both cases.
        if (it != row.end() && it->first == liveAt)
        {
            // Cells are collected by ascending row, the order insertColumn asks for.
            cells.emplace_back(r, takeCell(it->second));
            it = row.erase(it);
        }
        for (; it != row.end(); ++it)
            --it->first;
    }
    // Built before the erasures below, which drop the style and identifier.
    ColumnData removed(std::move(cells), _columnStyles.get(liveAt), _columnIds[liveAt]);
    _columnTombstones.markAsRemoved(IndexRange(at.get(), 1));
    _columnIds.erase(_columnIds.begin() + static_cast<std::ptrdiff_t>(liveAt));
    _columnStyles.erase(liveAt, liveAt + 1);
    changeAreaIndexes([&](AreaIndexes& indexes) {
        indexes.merges.removeColumns(liveAt, 1);
        indexes.pivots.removeColumns(liveAt, 1);
    });
    return removed;
}

void Table::restoreRow(FullIndex at, RowData row)
{
    VORN_ASSERT(at.get() < _rowTombstones.getTotalCount() && _rowTombstones.isRemoved(at));
    // insertRow adds a position of its own, so the removed one has to go first or the total would
    // grow. With 5 rows in total it falls to 4 and comes back to 5.
    _rowTombstones.erase(IndexRange(at.get(), 1));
    insertRow(at, std::move(row));
}

RowData Table::eraseRow(FullIndex at)
{
    RowData removed = removeRow(at);
    // Dropping the mark as well makes the total count shrink, so full indexes after this one move
    // down by one; removeRow alone leaves them.
    _rowTombstones.erase(IndexRange(at.get(), 1));
    return removed;
}

void Table::restoreColumn(FullIndex at, ColumnData column)
{
    VORN_ASSERT(at.get() < _columnTombstones.getTotalCount() && _columnTombstones.isRemoved(at));
    // As in restoreRow, the removed position gives way to the one insertColumn adds.
    _columnTombstones.erase(IndexRange(at.get(), 1));
    insertColumn(at, std::move(column));
}

ColumnData Table::eraseColumn(FullIndex at)
{
    ColumnData removed = removeColumn(at);
    _columnTombstones.erase(IndexRange(at.get(), 1));
    return removed;
}

std::string const& Frame::getMediaID() const
{
    // Gives the returned reference something lasting to point to when there is no picture or no
    // data.
    static std::string const none;
    return _picture && _picture->getPictureData() ? *_picture->getPictureData() : none;
}

void Frame::setMediaID(std::string mediaID)
{
    // Pictures are const and may be shared, so a new one is made instead of changing the old.
    _picture = std::make_shared<Picture const>(std::make_shared<std::string const>(std::move(mediaID)));
}

GraphicalObject const* Frame::getGraphicalObject() const
{
    // A chart goes first because both can be set: setGraphicalObject keeps the picture when it
    // stores a chart.
    if (_chartSpace)
        return _chartSpace.get();
    return _picture.get();
}

void Frame::setGraphicalObject(std::unique_ptr<GraphicalObject> object)
{
    // Null changes nothing. A picture replaces the chart, whereas a chart leaves the picture. An
    // object of another type is destroyed with its pointer and the frame stays the same.
    if (!object)
        return;
    if (dynamic_cast<Picture*>(object.get()) != nullptr)
    {
        _picture = std::shared_ptr<Picture const>(static_cast<Picture*>(object.release()));
        _chartSpace.reset();
        return;
    }
    if (dynamic_cast<ChartSpace*>(object.get()) != nullptr)
        _chartSpace = std::shared_ptr<ChartSpace const>(static_cast<ChartSpace*>(object.release()));
}

boost::optional<unsigned long> Table::findRowByID(RowID id) const
{
    return findUniqueId(_rowIds, id.get());
}

boost::optional<unsigned long> Table::findColumnByID(ColumnID id) const
{
    return findUniqueId(_columnIds, id.get());
}

std::size_t Table::getRowId(RowIndex row) const
{
    // Takes a live index, unlike the line edits, which take full ones.
    VORN_ASSERT(row.get() < _rowIds.size());
    return _rowIds[row.get()];
}

std::size_t Table::getColumnId(ColumnIndex column) const
{
    VORN_ASSERT(column.get() < _columnIds.size());
    return _columnIds[column.get()];
}

template <typename Data>
std::size_t Table::generateID(std::function<std::size_t()> const& draw) const
{
    // Draws until an identifier is free, so draw must be able to give new values or the loop never
    // ends.
    std::size_t id = draw();
    // 0 is what lines inserted without data carry, so it never counts as fresh.
    while (id == 0 || usesID<Data>(id))
        id = draw();
    return id;
}

template <typename Data>
std::size_t Table::generateID() const
{
    // Kept below 2^53, so that hosts reading identifiers as doubles keep them.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    // Both bounds are included, so 0 is never drawn. The engine belongs to its thread and is
    // seeded once, so no lock is needed.
    std::uniform_int_distribution<std::size_t> distribution(1, (std::size_t(1) << 53) - 1);
    return generateID<Data>([&] { return distribution(engine); });
}

// The templates are defined in this source file, so both kinds of data are instantiated here for
// callers elsewhere to link.
template std::size_t Table::generateID<RowData>(std::function<std::size_t()> const&) const;
template std::size_t Table::generateID<ColumnData>(std::function<std::size_t()> const&) const;
template std::size_t Table::generateID<RowData>() const;
template std::size_t Table::generateID<ColumnData>() const;

void Table::clone(std::unique_ptr<Block>& destination) const
{
    destination = std::make_unique<Table>(*this);
}

bool operator==(Table const& a, Table const& b)
{
    using StyleDetails::same;
    // The area indexes are left out, being derived from the cells. Tombstones count, so two tables
    // with the same live cells but different removed lines are not equal.
    return a.getUUID() == b.getUUID() && a._rowIds == b._rowIds && a._columnIds == b._columnIds &&
           a._rowTombstones == b._rowTombstones &&
           a._columnTombstones == b._columnTombstones &&
           std::equal(a._rows.begin(), a._rows.end(), b._rows.begin(), b._rows.end(), areRowsEqual) &&
           same(a._tableStyle, b._tableStyle) && same(a._defaultCellStyle, b._defaultCellStyle) &&
           same(a._defaultRowStyle, b._defaultRowStyle) && same(a._defaultColumnStyle, b._defaultColumnStyle) &&
           a._rowStyles == b._rowStyles && a._columnStyles == b._columnStyles &&
           ComparisonDetails::areVectorsDeeplyEqual(a._frames, b._frames) &&
           a._frameTombstones == b._frameTombstones &&
           ComparisonDetails::areVectorsDeeplyEqual(a._conditionalFormats, b._conditionalFormats) &&
           a._conditionalFormatTombstones == b._conditionalFormatTombstones && a._name == b._name &&
           ComparisonDetails::arePointersDeeplyEqual(a._props, b._props) && a._settings == b._settings &&
           a._headerRowsCols == b._headerRowsCols && a._worksheet == b._worksheet &&
           a._filterInfo == b._filterInfo;
}
// Grows and never shrinks the table. Live lines are compared, but the insertion point is the full
// count: with 3 live rows of 5 and 4 wanted, one row is inserted at full index 5.
void Table::ensureSize(unsigned long rows, unsigned long columns)
{
    // Columns first: the rows appended next are made as wide as the table.
    if (columns > getLiveColsCount().get())
        insertColumns(getAllColsCount(), columns - getLiveColsCount().get());
    if (rows > getLiveRowsCount().get())
        insertRows(getAllRowsCount(), rows - getLiveRowsCount().get());
}

// From here on full and live indexes agree, so full indexes kept from before may no longer fit.
// Frame and conditional format tombstones are not touched.
void Table::dropRowAndColumnTombstones()
{
    // Cells, line styles and identifiers are all held by live index already.
    _rowTombstones = CollaborationUtils::TombstonesStorage(_rowTombstones.getLiveCount());
    _columnTombstones = CollaborationUtils::TombstonesStorage(_columnTombstones.getLiveCount());
}
} // namespace DOM

// Gives the copy cells of its own on the heap, independent of the table's store. Entries without a
// cell are kept, so they aren't mixed up with gaps.
DOM::RowData::Cells deepCopyImpl(DOM::Table::CellsRow const& cells)
{
    DOM::RowData::Cells result;
    result.reserve(cells.size());
    for (auto const& entry : cells)
        result.emplace_back(entry.first, entry.second ? std::make_unique<DOM::Cell>(*entry.second) : nullptr);
    return result;
}
} // namespace Vorn
