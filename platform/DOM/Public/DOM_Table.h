#pragma once

#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "CollaborationUtils/Public/CU_TombstonesStorage.h"
#include "CollaborationUtils/Public/CU_WithTombstones.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_ChartSpace.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TableAreaIndex.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"
#include "Utils/Public/UUID/UUIDable.h"

#include <boost/optional.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
// What a cell holds instead of text: nothing (the first alternative: the
// cell holds text, or is empty), or the formula or value of its one field
// block.
using CellData = boost::variant<boost::blank, Formula, ArrayFormulaShift, BlockValue<FloatNumber>,
                                BlockValue<FormulaErrorType>, BlockValue<bool>>;

// One cell of a table: its text, how far it is merged over its neighbours,
// and its style. Tables index the merges and pivot tables of their cells:
// change those of a cell in a table through Table::setMergeProps and
// Table::setPivotTable. Changing them on the cell itself (or assigning over
// a cell that has one) stays correct, but has every table index its cells
// again on its next question.
//
// Most cells hold nothing, one value or formula, or a short line of plain
// text. Those are held compact, inside the cell, without the chain of block
// objects of a full text: the value queries answer from the compact form.
// Reading the text itself (getTextWithTombstones, getRawBlocks) makes the full
// form once and keeps it, so what it hands out stays valid while the cell
// lives, as for any other text; the non-const getter hands the full form over
// for changing. A cell is read from one thread at a time, as the rest of a
// document is.
class Cell
{
public:
    // The longest text held compact: a longer one stays a full text, so that
    // typing into it never copies it whole.
    static constexpr std::size_t compactTextLimit = 256;

    Cell() = default;
    explicit Cell(TextWithTombstones text, SharedStylePtr<CellStyle> style = {}, CellMergeProps mergeProps = {});
    Cell(Cell const& other);
    Cell(Cell&& other) noexcept;
    Cell& operator=(Cell const& other);
    Cell& operator=(Cell&& other) noexcept;
    ~Cell();

    TextWithTombstones const& getTextWithTombstones() const { return fullText(); }
    // The full form becomes what the cell holds: the caller may change it.
    TextWithTombstones& getTextWithTombstones();
    void setTextWithTombstones(TextWithTombstones text);
    BlockVector const& getRawBlocks() const { return fullText().getBlocks(); }
    // The blocks a list of owners hands out are changeable: through a
    // changeable cell, its full form is what it holds.
    BlockVector const& getRawBlocks() { return getTextWithTombstones().getBlocks(); }
    // A copy of the text, made without keeping a full form in the cell.
    TextWithTombstones copyTextWithTombstones() const;
    // The content is held compact only, with no full text made.
    bool isHeldCompact() const { return !_full && _compact.which() != 0; }
    // Hands the styles of content held compact to the visitors in the order a
    // walk of its blocks meets them (a paragraph's style, its mark's, its
    // run's; nothing for a field block), without making the full form. False,
    // visiting nothing, for content held in full only.
    template <typename OnParagraphStyle, typename OnRunStyle>
    bool visitCompactStyles(OnParagraphStyle&& onParagraphStyle, OnRunStyle&& onRunStyle) const
    {
        if (boost::get<CompactField>(&_compact) != nullptr)
            return true;
        auto const* text = boost::get<CompactText>(&_compact);
        if (text == nullptr)
            return !_full;
        onParagraphStyle(text->style);
        onRunStyle(text->markStyle);
        if (text->hasRun)
            onRunStyle(text->runStyle);
        return true;
    }
    // The first hyperlink of its blocks (a field block's own, else a run's);
    // null when none has one.
    std::shared_ptr<Hyperlink const> getHyperlink() const;
    // No live block; with tombstones, also nothing removed from its text.
    bool isContentEmpty(CollaborationUtils::WithTombstones withTombstones) const;
    // The cell holds a formula or a value (one field block) instead of text.
    bool containsFormulaOrValue() const;
    // That formula or value; blank when the cell holds text or nothing.
    CellData getCellData() const;
    // The number a number-value cell holds; null for any other content.
    BlockValue<FloatNumber> const* getNumberValue() const;

    CellMergeProps const& getMergeProps() const { return _mergeProps; }
    void setMergeProps(CellMergeProps mergeProps);

    SharedStylePtr<CellStyle> const& getSharedStyle() const { return _style; }
    CellStyle const& getStyle() const { return derefSharedStyle(_style); }
    void setSharedStyle(SharedStylePtr<CellStyle> style) { _style = std::move(style); }

    // The pivot table whose top-left corner this cell is; none for most cells.
    boost::optional<PivotTable> const& getPivotTable() const;
    void setPivotTable(boost::optional<PivotTable> pivotTable);
    // Whether the cell roots a merged area or a pivot table.
    bool holdsArea() const { return _mergeProps.isMerged() || _pivotTable != nullptr; }

    // The formula of a cell whose one block is a formula field; null otherwise.
    Formula const* getFormula() const;
    // Where the cell lies in the result of an array formula, when its one
    // block says so; null otherwise.
    ArrayFormulaShift const* getArrayFormulaShift() const;
    // The cell holds an array formula or lies in the result of one.
    bool containsArrayFormula() const;

    // Content queries of the cell actions.
    // The cell holds a formula, or lies in the result of an array formula.
    bool containsFormulaVariant() const { return getFormula() != nullptr || getArrayFormulaShift() != nullptr; }
    // The live blocks of a cell that holds text; null for an empty cell and
    // for one that holds a formula or a value.
    BlockVector const* getTextBlocks() const;

    friend bool operator==(Cell const& a, Cell const& b);
    friend bool operator!=(Cell const& a, Cell const& b) { return !(a == b); }

private:
    friend class Table;
    friend class TableCellStore;

    // One field block, all of its text live.
    struct CompactField
    {
        FieldInfo info;
        SharedStylePtr<RunStyle> style;
        unsigned long liveCount;
    };
    // One whole paragraph with at most one whole text run, all of its text
    // live.
    struct CompactText
    {
        SharedStylePtr<ParagraphStyle> style;
        SharedStylePtr<RunStyle> markStyle;
        SharedStylePtr<RunStyle> runStyle;
        std::string text;
        unsigned long liveCount;
        bool hasRun;
    };
    // Blank: the cell is empty, or its full form is what it holds.
    using Compact = boost::variant<boost::blank, CompactField, CompactText>;

    static bool sameCompact(Compact const& a, Compact const& b);
    static Compact compactOf(TextWithTombstones const& text);
    static Compact makeCompact(TextWithTombstones& text, bool take);
    static TextWithTombstones makeFull(Compact const& compact);
    static std::unique_ptr<boost::optional<PivotTable> const> holdPivotTable(boost::optional<PivotTable> pivotTable);

    TextWithTombstones const& fullText() const;
    // The only field info of the cell's content, without making its full form.
    FieldInfo const* getOnlyFieldInfo() const;
    // Takes the content over, keeping the full form's address where one was
    // handed out.
    void takeContent(Compact compact, std::unique_ptr<TextWithTombstones> full);
    void holdText(TextWithTombstones text);

    Compact _compact;
    // The full form: what the cell holds when _compact is blank, else the
    // form made from _compact for a reader.
    mutable std::unique_ptr<TextWithTombstones> _full;
    CellMergeProps _mergeProps;
    SharedStylePtr<CellStyle> _style;
    std::unique_ptr<boost::optional<PivotTable> const> _pivotTable;
};

// What one row or column of a table holds: its cells by index along the
// line (sparse and ascending; a missing or null cell is an empty one), its
// own style and its persistent identifier. Copies copy the cells deeply and
// share the style.
template <typename Style>
class SparseData
{
public:
    using CellEntry = std::pair<unsigned long, std::unique_ptr<Cell>>;
    using Cells = std::vector<CellEntry>;

    SparseData() = default;
    SparseData(Cells cells, SharedStylePtr<Style> style, std::size_t id)
        : _cells(std::move(cells))
        , _style(std::move(style))
        , _id(id)
    {
    }
    SparseData(SparseData const& other)
        : _cells(copyCells(other._cells))
        , _style(other._style)
        , _id(other._id)
    {
    }
    SparseData& operator=(SparseData const& other)
    {
        if (this != &other)
            *this = SparseData(other);
        return *this;
    }
    SparseData(SparseData&&) noexcept = default;
    SparseData& operator=(SparseData&&) noexcept = default;
    ~SparseData() = default;

    Cells const& getCells() const { return _cells; }
    Cells& getCells() { return _cells; }
    SharedStylePtr<Style> const& getSharedStyle() const { return _style; }
    std::size_t getId() const { return _id; }

    void setCells(Cells cells) { _cells = std::move(cells); }
    void setSharedStyle(SharedStylePtr<Style> style) { _style = std::move(style); }
    void setId(std::size_t id) { _id = id; }

    friend bool operator==(SparseData const& a, SparseData const& b)
    {
        return a._id == b._id && StyleDetails::same(a._style, b._style) &&
               std::equal(a._cells.begin(), a._cells.end(), b._cells.begin(), b._cells.end(),
                          [](CellEntry const& x, CellEntry const& y) {
                              return x.first == y.first &&
                                     ComparisonDetails::arePointersDeeplyEqual(x.second, y.second);
                          });
    }
    friend bool operator!=(SparseData const& a, SparseData const& b) { return !(a == b); }

private:
    static Cells copyCells(Cells const& cells)
    {
        Cells result;
        result.reserve(cells.size());
        for (auto const& entry : cells)
            result.emplace_back(entry.first, entry.second ? std::make_unique<Cell>(*entry.second) : nullptr);
        return result;
    }

    Cells _cells;
    SharedStylePtr<Style> _style;
    std::size_t _id = 0;
};

using RowData = SparseData<RowStyle>;
using ColumnData = SparseData<ColumnStyle>;

// The cells of one table, held by value in chunks that never move: a cell
// keeps its address for as long as the table holds it, and holding one costs
// no allocation of its own. Released cells are emptied and used again.
class TableCellStore
{
public:
    TableCellStore() = default;
    TableCellStore(TableCellStore const&) = delete;
    TableCellStore& operator=(TableCellStore const&) = delete;
    // The cells move with their chunks, so they keep their addresses; the
    // source is left empty.
    TableCellStore(TableCellStore&& other) noexcept
        : _chunks(std::move(other._chunks))
        , _lastChunkSize(std::exchange(other._lastChunkSize, 0))
        , _lastChunkUsed(std::exchange(other._lastChunkUsed, 0))
        , _made(std::exchange(other._made, 0))
        , _free(std::move(other._free))
    {
        other._chunks.clear();
        other._free.clear();
    }
    TableCellStore& operator=(TableCellStore&& other) noexcept
    {
        if (this != &other)
        {
            TableCellStore taken(std::move(other));
            std::swap(_chunks, taken._chunks);
            std::swap(_lastChunkSize, taken._lastChunkSize);
            std::swap(_lastChunkUsed, taken._lastChunkUsed);
            std::swap(_made, taken._made);
            std::swap(_free, taken._free);
        }
        return *this;
    }
    ~TableCellStore() = default;

    // Room for that many more cells without a further allocation.
    void reserve(std::size_t count);
    // A place for the cell, its content moved in.
    Cell* hold(Cell&& cell);
    // The held cell takes the content over in its own place.
    static void replace(Cell& held, Cell&& cell);
    // The place is emptied and kept for the next cell.
    void release(Cell* held);
    // Cells held, and places made.
    std::size_t heldCount() const { return _made - _free.size(); }
    std::size_t capacity() const { return _made; }

private:
    std::vector<std::unique_ptr<Cell[]>> _chunks;
    std::size_t _lastChunkSize = 0;
    std::size_t _lastChunkUsed = 0;
    std::size_t _made = 0;
    std::vector<Cell*> _free;
};

// A picture or chart floating over a worksheet.
class Frame
{
public:
    Frame() = default;
    Frame(FrameAnchor anchor, boost::optional<Size2D<float>> extent)
        : _anchor(std::move(anchor))
        , _extent(extent)
    {
    }

    std::string const& getName() const { return _name; }
    FrameAnchor const& getAnchor() const { return _anchor; }
    boost::optional<Size2D<float>> const& getExtent() const { return _extent; }
    // The picture's medium; empty for none.
    std::string const& getMediaID() const;

    void setName(std::string name) { _name = std::move(name); }
    void setAnchor(FrameAnchor anchor) { _anchor = std::move(anchor); }
    void setExtent(boost::optional<Size2D<float>> extent) { _extent = extent; }
    void setMediaID(std::string mediaID);
    // The chart a chart frame shows; null for a picture. Immutable once set,
    // so copies of the frame share it.
    std::shared_ptr<ChartSpace const> const& getChartSpace() const { return _chartSpace; }
    void setChartSpace(std::shared_ptr<ChartSpace const> chartSpace) { _chartSpace = std::move(chartSpace); }
    // Shows the object: a chart space becomes the frame's chart, a picture
    // its medium (and the frame no chart frame). Null changes nothing.
    void setGraphicalObject(std::unique_ptr<GraphicalObject> object);
    // What the frame shows: its chart space, else its picture; null for
    // neither. Both are immutable and shared by copies of the frame.
    GraphicalObject const* getGraphicalObject() const;

    friend bool operator==(Frame const& a, Frame const& b)
    {
        return a._name == b._name && a._anchor == b._anchor && areSizesEqual(a._extent, b._extent) &&
               a.getMediaID() == b.getMediaID() && ComparisonDetails::arePointersDeeplyEqual(a._chartSpace, b._chartSpace);
    }
    friend bool operator!=(Frame const& a, Frame const& b) { return !(a == b); }

private:
    std::string _name;
    FrameAnchor _anchor;
    boost::optional<Size2D<float>> _extent;
    std::shared_ptr<Picture const> _picture;
    std::shared_ptr<ChartSpace const> _chartSpace;
};

// A style applied to the cells of some ranges where a formula holds.
class ConditionalFormat
{
public:
    ConditionalFormat() = default;
    ConditionalFormat(std::vector<TableRange> ranges, std::string formula, SharedStylePtr<CellStyle> style = {})
        : _ranges(std::move(ranges))
        , _formula(std::move(formula))
        , _style(std::move(style))
    {
    }

    std::vector<TableRange> const& getRanges() const { return _ranges; }
    std::string const& getFormula() const { return _formula; }
    SharedStylePtr<CellStyle> const& getSharedStyle() const { return _style; }
    // Whether formats after this one are skipped for the cells it applies to.
    bool isStopCalculation() const { return _stopCalculation; }
    bool getStopCalculateConditions() const { return _stopCalculation; }

    void setRanges(std::vector<TableRange> ranges) { _ranges = std::move(ranges); }
    void setFormula(std::string formula) { _formula = std::move(formula); }
    void setSharedStyle(SharedStylePtr<CellStyle> style) { _style = std::move(style); }
    void setStopCalculation(bool stop) { _stopCalculation = stop; }

    friend bool operator==(ConditionalFormat const& a, ConditionalFormat const& b)
    {
        return a._ranges == b._ranges && a._formula == b._formula && StyleDetails::same(a._style, b._style) &&
               a._stopCalculation == b._stopCalculation;
    }
    friend bool operator!=(ConditionalFormat const& a, ConditionalFormat const& b) { return !(a == b); }

private:
    std::vector<TableRange> _ranges;
    std::string _formula;
    SharedStylePtr<CellStyle> _style;
    bool _stopCalculation = false;
};

class CellInfo;
class TableLogicalIterator;
struct TableSerialization;
template <bool AllPositions>
class CellRangeIt;

// A table of a text, or a worksheet of a workbook. Cells are held by live
// row and column; removed rows and columns live on only as tombstones, which
// map live indices to the indices operations carry.
class Table final : public Block, public UUIDable
{
public:
    using LiveIndex = CollaborationUtils::IndexExcludingTombstones;
    using FullIndex = CollaborationUtils::IndexIncludingTombstones;
    using IndexRange = CollaborationUtils::IndexRange<unsigned long>;
    // The cells of one row by live column, ascending; a missing or null cell
    // is an empty one. A full row holds the cell of column c at entry c, so
    // that a cell is found without a search. The cells live in the table's
    // store.
    using CellEntry = std::pair<unsigned long, Cell const*>;
    using CellsRow = std::vector<CellEntry>;

    static constexpr BlockKind ClassKind = BlockKind::Table;
    Table()
        : Block(ClassKind)
    {
    }
    // A table of empty cells.
    Table(unsigned long rows, unsigned long columns, UUID uuid = UUID());
    Table(Table const& other);
    Table& operator=(Table const& other);
    Table(Table&&) noexcept = default;
    Table& operator=(Table&&) noexcept = default;
    ~Table() override;

    LiveIndex getLiveRowsCount() const { return LiveIndex(_rowTombstones.getLiveCount()); }
    LiveIndex getLiveColsCount() const { return LiveIndex(_columnTombstones.getLiveCount()); }
    FullIndex getAllRowsCount() const { return FullIndex(_rowTombstones.getTotalCount()); }
    FullIndex getAllColsCount() const { return FullIndex(_columnTombstones.getTotalCount()); }

    FullIndex convertRowIndex(LiveIndex row) const { return _rowTombstones.convertIndex(row); }
    FullIndex convertColIndex(LiveIndex column) const { return _columnTombstones.convertIndex(column); }
    // The live index of a row or column; none when it is removed or beyond
    // the table.
    boost::optional<LiveIndex> convertRowIndex(FullIndex row) const { return toLive(_rowTombstones, row); }
    boost::optional<LiveIndex> convertColIndex(FullIndex column) const { return toLive(_columnTombstones, column); }

    CollaborationUtils::TombstonesStorage const& getRowTombstones() const { return _rowTombstones; }
    CollaborationUtils::TombstonesStorage const& getColumnTombstones() const { return _columnTombstones; }

    std::vector<CellsRow> const& getRows() const { return _rows; }
    // Null for a cell that holds nothing yet.
    Cell const* getCell(unsigned long row, unsigned long column) const;
    Cell* getCell(unsigned long row, unsigned long column);
    void setCell(unsigned long row, unsigned long column, std::unique_ptr<Cell> cell);
    // setCell with the cell's content moved straight into its place, without
    // a cell of its own on the heap.
    void putCell(unsigned long row, unsigned long column, Cell&& cell);
    // Drops the cell's entry from its row, so that the row holds no cell there.
    void eraseCell(unsigned long row, unsigned long column);
    // The cells the table holds, by live row, then live column (missing
    // cells are skipped): the order in which walks descend into a table.
    template <typename C>
    struct CellItOf
    {
        unsigned long row;
        unsigned long column;
        C* cell;
    };
    using TableCellIt = CellItOf<Cell>;
    using TableCellConstIt = CellItOf<Cell const>;
    std::vector<TableCellIt> getTableIterators() { return cellIterators<Cell>(_rows); }
    std::vector<TableCellConstIt> getTableIterators() const { return cellIterators<Cell const>(_rows); }
    // The root (top-left cell) of the merge that captures the cell; none when
    // no other cell's merge covers it, so also for a root itself.
    boost::optional<CellIndex> getMergedCellRoot(unsigned long row, unsigned long column) const;
    // The merged area that covers the cell (its root included), cut to the
    // live rows and columns; none when the cell is not merged.
    boost::optional<TableRange> getMergedRange(unsigned long row, unsigned long column) const;
    // Whether the result of any pivot table of the table meets the range.
    bool isPivotTablesInRange(TableRange const& range) const;
    // The merge or pivot table of the cell at a live position, the cell made
    // when the position held none.
    void setMergeProps(unsigned long row, unsigned long column, CellMergeProps mergeProps);
    void setPivotTable(unsigned long row, unsigned long column, boost::optional<PivotTable> pivotTable);
    // The merged areas and the pivot tables' results by their root cell, as
    // far as their spans reach (not cut to the table).
    TableAreaIndex const& getMergedAreaIndex() const { return currentAreaIndexes().merges; }
    TableAreaIndex const& getPivotAreaIndex() const { return currentAreaIndexes().pivots; }

    // Every position of a range of live rows and columns, row by row, covered
    // cells included (DOM_TableCellInfo.h); the second iterator is the end.
    std::pair<TableLogicalIterator, TableLogicalIterator> getRangeLogicalIterators(TableRange const& range) const;
    TableLogicalIterator getRangeLogicalEndIt(TableRange const& range) const;
    CellInfo getCellInfo(unsigned long row, unsigned long column) const;
    // Begin and end over a range of live positions, row by row: the cells
    // that exist there, or with AllPositions every position (null where no
    // cell is). Defined after CellRangeIt below.
    template <bool AllPositions = false>
    std::pair<CellRangeIt<AllPositions>, CellRangeIt<AllPositions>> getRangeIterators(TableRange const& range) const;
    // The anchor cell of the pivot table whose result covers the position.
    boost::optional<CellIndex> getPivotRoot(unsigned long row, unsigned long column) const;

    // Inserts rows of empty cells before the row at an operation index.
    void insertRows(FullIndex at, unsigned long count);
    // Turns the rows of an operation range into tombstones and drops their
    // cells and styles.
    void markRowsAsRemoved(IndexRange const& range);
    void insertColumns(FullIndex at, unsigned long count);
    void markColumnsAsRemoved(IndexRange const& range);

    // Inserts one row before the row at an operation index, holding the
    // cells, style and identifier of the data; the cells must lie within the
    // live columns.
    void insertRow(FullIndex at, RowData row);
    // Turns the live row at an operation index into a tombstone and hands
    // back everything it held.
    RowData removeRow(FullIndex at);
    // The same for columns; a column's cells are indexed by live row.
    void insertColumn(FullIndex at, ColumnData column);
    ColumnData removeColumn(FullIndex at);
    // Taking those back exactly: a removed row or column is made live again
    // in its own slot, an inserted one leaves no tombstone.
    void restoreRow(FullIndex at, RowData row);
    RowData eraseRow(FullIndex at);
    void restoreColumn(FullIndex at, ColumnData column);
    ColumnData eraseColumn(FullIndex at);

    // The persistent identifiers of live rows and columns. A new table
    // numbers its rows and its columns from 1; rows and columns inserted
    // without data have 0.
    std::size_t getRowId(RowIndex row) const;
    std::size_t getColumnId(ColumnIndex column) const;
    RowID getID(RowIndex row) const { return RowID(getRowId(row)); }
    ColumnID getID(ColumnIndex column) const { return ColumnID(getColumnId(column)); }
    // The live row or column an identifier names; none when no live line,
    // or more than one, has it.
    boost::optional<unsigned long> findRowByID(RowID id) const;
    boost::optional<unsigned long> findColumnByID(ColumnID id) const;

    SharedStylePtr<TableStyle> const& getSharedTableStyle() const { return _tableStyle; }
    void setSharedTableStyle(SharedStylePtr<TableStyle> style) { _tableStyle = std::move(style); }
    SharedStylePtr<CellStyle> const& getSharedDefaultCellStyle() const { return _defaultCellStyle; }
    void setSharedDefaultCellStyle(SharedStylePtr<CellStyle> style) { _defaultCellStyle = std::move(style); }
    SharedStylePtr<RowStyle> const& getSharedDefaultRowStyle() const { return _defaultRowStyle; }
    void setSharedDefaultRowStyle(SharedStylePtr<RowStyle> style) { _defaultRowStyle = std::move(style); }
    SharedStylePtr<ColumnStyle> const& getSharedDefaultColumnStyle() const { return _defaultColumnStyle; }
    void setSharedDefaultColumnStyle(SharedStylePtr<ColumnStyle> style) { _defaultColumnStyle = std::move(style); }

    // The style of one live row or column itself; null when it has none.
    SharedStylePtr<RowStyle> const& getSharedStyle(RowIndex row) const { return _rowStyles.get(row.get()); }
    SharedStylePtr<ColumnStyle> const& getSharedStyle(ColumnIndex column) const
    {
        return _columnStyles.get(column.get());
    }
    void setSharedStyle(RowIndex row, SharedStylePtr<RowStyle> style) { _rowStyles.set(row.get(), std::move(style)); }
    void setSharedStyle(ColumnIndex column, SharedStylePtr<ColumnStyle> style)
    {
        _columnStyles.set(column.get(), std::move(style));
    }
    SparseStyles<RowStyle> const& getRowStyles() const { return _rowStyles; }
    SparseStyles<ColumnStyle> const& getColumnStyles() const { return _columnStyles; }

    std::string const& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    std::shared_ptr<TableProps const> const& getProps() const { return _props; }
    void setProps(std::shared_ptr<TableProps const> props) { _props = std::move(props); }
    TableSettings const& getSettings() const { return _settings; }
    void setSettings(TableSettings settings) { _settings = settings; }
    boost::optional<HeaderRowsCols> const& getHeaderRowsCols() const { return _headerRowsCols; }
    void setHeaderRowsCols(boost::optional<HeaderRowsCols> headerRowsCols) { _headerRowsCols = headerRowsCols; }
    boost::optional<Worksheet> const& getWorksheet() const { return _worksheet; }
    void setWorksheet(boost::optional<Worksheet> worksheet) { _worksheet = std::move(worksheet); }
    boost::optional<TableFilterInfo> const& getFilterInfo() const { return _filterInfo; }
    void setFilterInfo(boost::optional<TableFilterInfo> filterInfo) { _filterInfo = std::move(filterInfo); }

    std::vector<std::unique_ptr<Frame>> const& getFrames() const { return _frames; }
    std::vector<std::unique_ptr<Frame>>& getFrames() { return _frames; }
    CollaborationUtils::TombstonesStorage const& getFrameTombstones() const { return _frameTombstones; }
    CollaborationUtils::TombstonesStorage& getFrameTombstones() { return _frameTombstones; }
    std::vector<std::unique_ptr<ConditionalFormat>> const& getConditionalFormats() const
    {
        return _conditionalFormats;
    }
    std::vector<std::unique_ptr<ConditionalFormat>>& getConditionalFormats() { return _conditionalFormats; }
    CollaborationUtils::TombstonesStorage const& getConditionalFormatTombstones() const
    {
        return _conditionalFormatTombstones;
    }
    CollaborationUtils::TombstonesStorage& getConditionalFormatTombstones() { return _conditionalFormatTombstones; }

    void clone(std::unique_ptr<Block>& destination) const override;
    using Block::clone;
    void accept(BlockVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(Table const& a, Table const& b);
    friend bool operator!=(Table const& a, Table const& b) { return !(a == b); }

protected:
    bool isEqualTo(Block const& other) const override { return *this == static_cast<Table const&>(other); }

private:
    // Writes and reads the table's members as they are (DOM_Serialization.h).
    friend struct TableSerialization;

    static boost::optional<LiveIndex> toLive(CollaborationUtils::TombstonesStorage const& tombstones, FullIndex index);
    CellsRow makeEmptyRow();
    // The row's entries taking their cells over from owning ones, and back.
    CellsRow holdCells(RowData::Cells cells);
    RowData::Cells takeCells(CellsRow const& row);
    std::unique_ptr<Cell> takeCell(Cell const* cell);
    void releaseCells(CellsRow const& row);
    // Every cell of the rows is held by the table, which alone changes them.
    static Cell* mutableCell(Cell const* cell) { return const_cast<Cell*>(cell); }
    // Null erases what the position holds.
    void placeCell(unsigned long row, unsigned long column, Cell* cell);

    // The merged areas and pivot tables of the cells, made from the cells on
    // the first question after they may have changed unseen, and kept in
    // step by the table's own changes meanwhile.
    struct AreaIndexes
    {
        TableAreaIndex merges;
        TableAreaIndex pivots;
        // The count of unseen cell changes the indexes were made at.
        std::uint64_t epoch = 0;
        bool built = false;
    };
    AreaIndexes const& currentAreaIndexes() const;
    // Runs the change on the indexes when they are current; otherwise they
    // are made again when next asked.
    template <typename Change>
    void changeAreaIndexes(Change&& change)
    {
        if (_areaIndexes.built && _areaIndexes.epoch == cellAreaEpoch())
            change(_areaIndexes);
        else
            _areaIndexes.built = false;
    }
    // The cell's own areas become those of the index at its position.
    void indexCellAreas(unsigned long row, unsigned long column, Cell const* cell);
    void forgetAreaIndexes() { _areaIndexes.built = false; }
    static std::uint64_t cellAreaEpoch();

    template <typename C, typename Rows>
    static std::vector<CellItOf<C>> cellIterators(Rows& rows)
    {
        std::vector<CellItOf<C>> result;
        for (unsigned long row = 0; row < rows.size(); ++row)
            for (auto const& entry : rows[row])
                if (entry.second)
                    result.push_back(CellItOf<C>{row, entry.first, mutableCell(entry.second)});
        return result;
    }

    TableCellStore _cells;
    std::vector<CellsRow> _rows;
    std::vector<std::size_t> _rowIds;
    std::vector<std::size_t> _columnIds;
    CollaborationUtils::TombstonesStorage _rowTombstones;
    CollaborationUtils::TombstonesStorage _columnTombstones;

    SharedStylePtr<TableStyle> _tableStyle;
    SharedStylePtr<CellStyle> _defaultCellStyle;
    SharedStylePtr<RowStyle> _defaultRowStyle;
    SharedStylePtr<ColumnStyle> _defaultColumnStyle;
    SparseStyles<RowStyle> _rowStyles;
    SparseStyles<ColumnStyle> _columnStyles;

    std::vector<std::unique_ptr<Frame>> _frames;
    CollaborationUtils::TombstonesStorage _frameTombstones;
    std::vector<std::unique_ptr<ConditionalFormat>> _conditionalFormats;
    CollaborationUtils::TombstonesStorage _conditionalFormatTombstones;

    std::string _name;
    std::shared_ptr<TableProps const> _props;
    TableSettings _settings;
    boost::optional<HeaderRowsCols> _headerRowsCols;
    boost::optional<Worksheet> _worksheet;
    boost::optional<TableFilterInfo> _filterInfo;

    mutable AreaIndexes _areaIndexes;

    // Writing cells in place.
public:
    // The cell at a live position, made empty when the position held none;
    // the flag tells whether it was made.
    std::pair<Cell*, bool> getOrCreateCell(unsigned long row, unsigned long column);

    // Copies for the clipboard.
public:
    // The frames the sheet shows, in order (removed ones live on only as
    // tombstones).
    std::vector<std::unique_ptr<Frame>> const& getLiveFrames() const { return _frames; }
    // A new table of the live rectangle [begin, end): the lines' styles, the
    // table's styles, props and settings, and a cell at every position where
    // the source has one or a pivot table covers it, keeping the source
    // cell's style, merge and pivot table, with the text the callback makes
    // from the position's CellInfo. No frames, formats or filter.
    static Table getRangeCustomCopy(Table const& table, unsigned long beginRow, unsigned long beginColumn,
                                    unsigned long endRow, unsigned long endColumn,
                                    std::function<TextWithTombstones(CellInfo const&)> const& makeCellText);


    // Identifiers of rows and columns by the kind of line data (RowData or
    // ColumnData), for code written once for both.
public:
    template <typename Data>
    std::size_t getID(unsigned long index) const
    {
        if constexpr (std::is_same<Data, RowData>::value)
            return getRowId(RowIndex(index));
        else
            return getColumnId(ColumnIndex(index));
    }
    // Whether a live line of that kind has the identifier.
    template <typename Data>
    bool usesID(std::size_t id) const
    {
        std::vector<std::size_t> const& ids = std::is_same<Data, RowData>::value ? _rowIds : _columnIds;
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // An identifier for a new line of that kind: a random non-zero number,
    // so that collaborators inserting at once hardly ever meet, drawn again
    // while a live line of the table has it. The second form draws from the
    // given source instead.
    template <typename Data>
    std::size_t generateID() const;
    template <typename Data>
    std::size_t generateID(std::function<std::size_t()> const& draw) const;

    // Tables built or read for a paste.
public:
    // Grows the table to at least that many live rows and columns, adding
    // empty lines at the end.
    void ensureSize(unsigned long rows, unsigned long columns);
    // Forgets the removed rows and columns: a table off the document, read
    // back from elsewhere, counts only the lines it shows.
    void dropRowAndColumnTombstones();
};
// A bidirectional walk over a range of a table, row by row from its top-left
// position; the end is the position after the bottom-right one. Without
// AllPositions, positions that hold no cell are stepped over.
template <bool AllPositions>
class CellRangeIt
{
public:
    CellRangeIt(Table const& table, TableRange const& range, bool atEnd)
        : _table(&table)
        , _range(range)
        , _row(atEnd ? range.getEndRow() : range.getBeginRow())
        , _column(range.getBeginColumn())
    {
        if (!AllPositions && !atEnd)
            skipForward();
    }

    // The cell at the position; null where none exists or at the end.
    Cell const* operator*() const { return isEnd() ? nullptr : _table->getCell(_row, _column); }
    unsigned long getRowIndex() const { return _row; }
    unsigned long getColIndex() const { return _column; }
    TableRange const& getRange() const { return _range; }

    CellRangeIt& operator++()
    {
        step();
        if (!AllPositions)
            skipForward();
        return *this;
    }
    CellRangeIt& operator--()
    {
        stepBack();
        if (!AllPositions)
            while (!isBegin() && **this == nullptr)
                stepBack();
        return *this;
    }

    friend bool operator==(CellRangeIt const& a, CellRangeIt const& b)
    {
        return a._table == b._table && a._row == b._row && a._column == b._column;
    }
    friend bool operator!=(CellRangeIt const& a, CellRangeIt const& b) { return !(a == b); }

private:
    bool isEnd() const { return _row >= _range.getEndRow(); }
    bool isBegin() const { return _row == _range.getBeginRow() && _column == _range.getBeginColumn(); }
    void step()
    {
        if (++_column == _range.getEndColumn())
        {
            _column = _range.getBeginColumn();
            ++_row;
        }
    }
    void stepBack()
    {
        if (_column == _range.getBeginColumn())
        {
            _column = _range.getEndColumn() - 1;
            --_row;
        }
        else
            --_column;
    }
    void skipForward()
    {
        while (!isEnd() && **this == nullptr)
            step();
    }

    Table const* _table;
    TableRange _range;
    unsigned long _row;
    unsigned long _column;
};

template <bool AllPositions>
std::pair<CellRangeIt<AllPositions>, CellRangeIt<AllPositions>> Table::getRangeIterators(TableRange const& range) const
{
    return {CellRangeIt<AllPositions>(*this, range, false), CellRangeIt<AllPositions>(*this, range, true)};
}
} // namespace DOM

// Copies the cells of a table row into cells of their own: the columns as
// they are, each cell deeply, a null cell as null.
DOM::RowData::Cells deepCopyImpl(DOM::Table::CellsRow const& cells);
} // namespace Vorn
