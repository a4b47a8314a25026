#include "DOM/Public/DOM_Table.h"

#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"

#include <algorithm>

namespace Vorn
{
namespace DOM
{
namespace
{
using CellsRow = Table::CellsRow;

CellsRow::iterator findColumn(CellsRow& row, unsigned long column)
{
    return std::lower_bound(row.begin(), row.end(), column,
                            [](Table::CellEntry const& entry, unsigned long value) { return entry.first < value; });
}

CellsRow::const_iterator findColumn(CellsRow const& row, unsigned long column)
{
    return std::lower_bound(row.begin(), row.end(), column,
                            [](Table::CellEntry const& entry, unsigned long value) { return entry.first < value; });
}

bool areRowsEqual(CellsRow const& a, CellsRow const& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](Table::CellEntry const& x, Table::CellEntry const& y) {
        return x.first == y.first && ComparisonDetails::arePointersDeeplyEqual(x.second, y.second);
    });
}
} // namespace

Table::Table(unsigned long rows, unsigned long columns, UUID uuid)
    : UUIDable(std::move(uuid))
    , _rowTombstones(rows)
    , _columnTombstones(columns)
{
    _rows.reserve(rows);
    for (unsigned long row = 0; row < rows; ++row)
        _rows.push_back(makeEmptyRow());
}

Table::Table(Table const& other)
    : Block(other)
    , UUIDable(other)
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
{
    _rows.reserve(other._rows.size());
    for (auto const& row : other._rows)
        _rows.push_back(deepCopyImpl(row));
}

Table& Table::operator=(Table const& other)
{
    if (this != &other)
        *this = Table(other);
    return *this;
}

Table::~Table() = default;

boost::optional<Table::LiveIndex> Table::toLive(CollaborationUtils::TombstonesStorage const& tombstones,
                                                FullIndex index)
{
    if (index.get() >= tombstones.getTotalCount() || tombstones.isRemoved(index))
        return boost::none;
    return tombstones.convertToLiveIndex(index);
}

Table::CellsRow Table::makeEmptyRow() const
{
    CellsRow row;
    unsigned long const columns = _columnTombstones.getLiveCount();
    row.reserve(columns);
    for (unsigned long column = 0; column < columns; ++column)
        row.emplace_back(column, std::make_unique<Cell>());
    return row;
}

Cell const* Table::getCell(unsigned long row, unsigned long column) const
{
    if (row >= _rows.size())
        return nullptr;
    auto const it = findColumn(_rows[row], column);
    return it != _rows[row].end() && it->first == column ? it->second.get() : nullptr;
}

Cell* Table::getCell(unsigned long row, unsigned long column)
{
    return const_cast<Cell*>(static_cast<Table const&>(*this).getCell(row, column));
}

void Table::setCell(unsigned long row, unsigned long column, std::unique_ptr<Cell> cell)
{
    VORN_ASSERT(row < _rowTombstones.getLiveCount());
    VORN_ASSERT(column < _columnTombstones.getLiveCount());
    CellsRow& cells = _rows[row];
    auto const it = findColumn(cells, column);
    if (it != cells.end() && it->first == column)
        it->second = std::move(cell);
    else
        cells.insert(it, CellEntry(column, std::move(cell)));
}

boost::optional<CellIndex> Table::getMergedCellRoot(unsigned long row, unsigned long column) const
{
    for (unsigned long r = 0; r <= row && r < _rows.size(); ++r)
    {
        for (auto const& entry : _rows[r])
        {
            if (entry.first > column)
                break;
            if (!entry.second || !entry.second->getMergeProps().isMerged())
                continue;
            CellMergeProps const& merge = entry.second->getMergeProps();
            if (row < r + merge.rowSpan && column < entry.first + merge.columnSpan)
                return CellIndex(r, entry.first);
        }
    }
    return boost::none;
}

void Table::insertRows(FullIndex at, unsigned long count)
{
    if (count == 0)
        return;
    unsigned long const liveAt = _rowTombstones.convertToLiveIndex(at).get();
    _rowTombstones.insert(at, count);
    std::vector<CellsRow> inserted;
    inserted.reserve(count);
    for (unsigned long i = 0; i < count; ++i)
        inserted.push_back(makeEmptyRow());
    _rows.insert(_rows.begin() + static_cast<std::ptrdiff_t>(liveAt), std::make_move_iterator(inserted.begin()),
                 std::make_move_iterator(inserted.end()));
    _rowStyles.insert(liveAt, count);
}

void Table::markRowsAsRemoved(IndexRange const& range)
{
    unsigned long const liveBegin = _rowTombstones.convertToLiveIndex(FullIndex(range.getBegin())).get();
    unsigned long const liveEnd = _rowTombstones.convertToLiveIndex(FullIndex(range.getEnd())).get();
    _rowTombstones.markAsRemoved(range);
    _rows.erase(_rows.begin() + static_cast<std::ptrdiff_t>(liveBegin),
                _rows.begin() + static_cast<std::ptrdiff_t>(liveEnd));
    _rowStyles.erase(liveBegin, liveEnd);
}

void Table::insertColumns(FullIndex at, unsigned long count)
{
    if (count == 0)
        return;
    unsigned long const liveAt = _columnTombstones.convertToLiveIndex(at).get();
    _columnTombstones.insert(at, count);
    for (auto& row : _rows)
    {
        auto const first = findColumn(row, liveAt);
        for (auto it = first; it != row.end(); ++it)
            it->first += count;
        CellsRow inserted;
        inserted.reserve(count);
        for (unsigned long i = 0; i < count; ++i)
            inserted.emplace_back(liveAt + i, std::make_unique<Cell>());
        row.insert(first, std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
    }
    _columnStyles.insert(liveAt, count);
}

void Table::markColumnsAsRemoved(IndexRange const& range)
{
    unsigned long const liveBegin = _columnTombstones.convertToLiveIndex(FullIndex(range.getBegin())).get();
    unsigned long const liveEnd = _columnTombstones.convertToLiveIndex(FullIndex(range.getEnd())).get();
    _columnTombstones.markAsRemoved(range);
    for (auto& row : _rows)
    {
        auto const first = findColumn(row, liveBegin);
        auto const last = findColumn(row, liveEnd);
        for (auto it = last; it != row.end(); ++it)
            it->first -= liveEnd - liveBegin;
        row.erase(first, last);
    }
    _columnStyles.erase(liveBegin, liveEnd);
}

void Table::clone(std::unique_ptr<Block>& destination) const
{
    destination = std::make_unique<Table>(*this);
}

bool operator==(Table const& a, Table const& b)
{
    using StyleDetails::same;
    return a.getUUID() == b.getUUID() && a._rowTombstones == b._rowTombstones &&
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
} // namespace DOM

std::vector<std::pair<unsigned long, std::unique_ptr<DOM::Cell>>>
deepCopyImpl(std::vector<std::pair<unsigned long, std::unique_ptr<DOM::Cell>>> const& cells)
{
    std::vector<std::pair<unsigned long, std::unique_ptr<DOM::Cell>>> result;
    result.reserve(cells.size());
    for (auto const& entry : cells)
        result.emplace_back(entry.first, entry.second ? std::make_unique<DOM::Cell>(*entry.second) : nullptr);
    return result;
}
} // namespace Vorn
