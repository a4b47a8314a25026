/*
 * Applies random edits to a table and to a plain model of the same grid, and compares the two as
 * it goes. A run owns both sides: each step picks an edit, carries it out twice and ends in a
 * check of counts, contents, order and cell addresses. The model keys its cells by live position,
 * while whole lines are inserted and removed by slot, which counts removed lines too, so the line
 * edits convert between the two. The trace collects the edits in order and is printed with a
 * failure.
 */
#include "Support/JSONText.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Serialization.h"
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;
using CollaborationUtils::TombstonesStorage;
using FullIndex = Table::FullIndex;
using SlotRange = CollaborationUtils::IndexRange<unsigned long>;

namespace
{
// One field block is the whole content, which lets describe read the cell back through its number
// value.
std::unique_ptr<Cell> numberCell(double value)
{
    BlockVector blocks;
    blocks.push_back(std::make_unique<FieldBlock>(BlockValue<FloatNumber>{FloatNumber(value)}));
    return std::make_unique<Cell>(TextWithTombstones(std::move(blocks), TombstonesStorage(1)));
}

// The cell holds exactly one paragraph with one run; describe reads the first of each and relies
// on that.
std::unique_ptr<Cell> textCell(std::string const& text)
{
    auto paragraph = std::make_unique<Paragraph>();
    paragraph->getRuns().push_back(std::make_unique<TextRun>(text, SharedStylePtr<RunStyle>()));
    BlockVector blocks;
    blocks.push_back(std::move(paragraph));
    return std::make_unique<Cell>(TextWithTombstones(std::move(blocks), TombstonesStorage(3 + text.size())));
}

// What a cell holds, as the model writes it: "#n" for a number, the text of
// its run, "" for an empty cell.
std::string describe(Cell const& cell)
{
    // The value is cut to a whole number, which loses nothing here because the edits store whole
    // numbers only.
    if (auto const* number = cell.getNumberValue())
        return "#" + std::to_string(static_cast<long>(number->value.getValue()));
    // Has to come before the call of front, which needs at least one block.
    if (cell.getRawBlocks().empty())
        return "";
    // A cast to a reference throws if the block is of another type. Cells in these runs hold a
    // number, one text paragraph or nothing.
    auto const& paragraph = dynamic_cast<Paragraph const&>(*cell.getRawBlocks().front());
    return dynamic_cast<TextRun const&>(*paragraph.getRuns().front()).getText();
}

// The plain model: each live position's entry (missing, a null entry, or a
// cell's content), and the slots of the rows and columns, removed or live.
struct Model
{
    // A position absent from the map has no entry at all, and null marks an entry without a cell.
    // The id stands for one particular cell object: it changes when the cell is replaced, and is 0
    // for null entries, which have no address to follow.
    struct Entry
    {
        bool null = false;
        std::string content;
        int id = 0;
    };
    std::map<std::pair<unsigned long, unsigned long>, Entry> cells;
    std::vector<bool> rowSlots;    // true for a tombstone
    std::vector<bool> columnSlots; // true for a tombstone

    static unsigned long liveCount(std::vector<bool> const& slots)
    {
        return static_cast<unsigned long>(std::count(slots.begin(), slots.end(), false));
    }
    // Turns a slot into a live position. With slots live, removed, live, slot 2 gives 1. The slot
    // may equal the size, which counts all live lines.
    static unsigned long liveBefore(std::vector<bool> const& slots, unsigned long at)
    {
        return static_cast<unsigned long>(std::count(slots.begin(), slots.begin() + static_cast<long>(at), false));
    }
    // The reverse of liveBefore. With slots live, removed, live and a live position of 1, slot 0
    // lowers the count to 0, slot 1 is skipped without counting, and slot 2 is returned. The loop
    // has no end of its own, so the live position must be below the live count.
    static unsigned long slotOfLive(std::vector<bool> const& slots, unsigned long live)
    {
        for (unsigned long slot = 0;; ++slot)
            if (!slots[slot] && live-- == 0)
                return slot;
    }
    unsigned long rows() const { return liveCount(rowSlots); }
    unsigned long columns() const { return liveCount(columnSlots); }

    // Lines [at, at + count) of one direction made or dropped: the cells after
    // them move along.
    void shift(bool rows, unsigned long at, long by)
    {
        // Map keys cannot be changed in place, so the moved entries go into a new map that then
        // replaces the old one.
        std::map<std::pair<unsigned long, unsigned long>, Entry> moved;
        for (auto const& [position, entry] : cells)
        {
            std::pair<unsigned long, unsigned long> key = position;
            unsigned long& keyed = rows ? key.first : key.second;
            if (keyed >= at)
            {
                if (by < 0 && keyed < at + static_cast<unsigned long>(-by))
                    continue;
                keyed = static_cast<unsigned long>(static_cast<long>(keyed) + by);
            }
            moved.emplace(key, entry);
        }
        cells = std::move(moved);
    }
};

// One seeded run. An edit has to reach both the table and the model before check is called, and
// the model also has to say, through new ids, which cells were replaced.
class CellStoreRun
{
public:
    explicit CellStoreRun(unsigned seed)
        : _random(seed)
    {
        unsigned long const rows = pick(1, 5);
        unsigned long const columns = pick(1, 5);
        _table = Table(rows, columns);
        _model.rowSlots.assign(rows, false);
        _model.columnSlots.assign(columns, false);
        // A newly made table is expected to hold an empty cell at each position, not a missing
        // entry.
        for (unsigned long r = 0; r < rows; ++r)
            for (unsigned long c = 0; c < columns; ++c)
                _model.cells[{r, c}] = Model::Entry{false, "", nextId()};
    }

    // Each case adds to the trace before it touches the table, so a failure inside the edit
    // already names it. An edit that cannot apply leaves the trace as it was, and the check still
    // runs.
    void step(std::string& trace)
    {
        unsigned long const rows = _model.rows();
        unsigned long const columns = _model.columns();
        // Removals can leave no live row or column, and r and c are then placeholders of 0 that
        // must not be used.
        bool const hasCell = rows > 0 && columns > 0;
        unsigned long const r = rows > 0 ? pick(0, rows - 1) : 0;
        unsigned long const c = columns > 0 ? pick(0, columns - 1) : 0;
        switch (pick(0, 13))
        {
        case 0:
        case 1:
            if (!hasCell)
                break;
            if (pick(0, 1) == 0)
            {
                long const value = static_cast<long>(pick(0, 999));
                trace += "number(" + pos(r, c) + ") ";
                _table.setCell(r, c, numberCell(static_cast<double>(value)));
                _model.cells[{r, c}] = Model::Entry{false, "#" + std::to_string(value), nextId()};
            }
            else
            {
                std::string const text = "t" + std::to_string(pick(0, 99));
                trace += "text(" + pos(r, c) + ") ";
                _table.setCell(r, c, textCell(text));
                _model.cells[{r, c}] = Model::Entry{false, text, nextId()};
            }
            break;
        case 2:
            if (!hasCell)
                break;
            trace += "null(" + pos(r, c) + ") ";
            // Storing null keeps an entry at the position, whereas eraseCell below leaves none.
            // The entry comparison in check tells the two apart.
            _table.setCell(r, c, nullptr);
            _model.cells[{r, c}] = Model::Entry{true, "", 0};
            break;
        case 3:
            if (!hasCell)
                break;
            trace += "erase(" + pos(r, c) + ") ";
            _table.eraseCell(r, c);
            _model.cells.erase({r, c});
            break;
        case 4:
        {
            if (!hasCell)
                break;
            trace += "getOrCreate(" + pos(r, c) + ") ";
            auto const made = _table.getOrCreateCell(r, c);
            auto const it = _model.cells.find({r, c});
            // A null entry counts as a missing cell, so a cell must be made for it as well.
            bool const expectMade = it == _model.cells.end() || it->second.null;
            EXPECT_EQ(made.second, expectMade) << trace;
            if (expectMade)
                _model.cells[{r, c}] = Model::Entry{false, "", nextId()};
            EXPECT_EQ(made.first, _table.getCell(r, c)) << trace;
            break;
        }
        case 5:
            insertLines(true, trace);
            break;
        case 6:
            insertLines(false, trace);
            break;
        case 7:
            removeLines(true, trace);
            break;
        case 8:
            removeLines(false, trace);
            break;
        case 9:
            if (rows > 0)
                removeLine<RowData>(r, trace);
            break;
        case 10:
            insertLine<RowData>(trace);
            break;
        case 11:
            if (columns > 0)
                removeLine<ColumnData>(c, trace);
            break;
        case 12:
            insertLine<ColumnData>(trace);
            break;
        case 13:
        {
            // A copy is equal and its own; the original goes on from a move.
            trace += "copy ";
            Table copy(_table);
            EXPECT_TRUE(copy == _table) << trace;
            if (hasCell)
            {
                // The copy gets another cell at this position, and the original must still return
                // its own.
                copy.setCell(r, c, textCell("elsewhere"));
                EXPECT_NE(_table.getCell(r, c), copy.getCell(r, c)) << trace;
                // Puts the original's content back as a clone, so that the two tables can be
                // compared as equal again.
                copy.setCell(r, c, _table.getCell(r, c) ? std::make_unique<Cell>(*_table.getCell(r, c)) : nullptr);
                // Setting null has left a null entry in the copy. Where the original has no entry
                // at all, that one must go too.
                if (_model.cells.count({r, c}) == 0)
                    copy.eraseCell(r, c);
                EXPECT_TRUE(copy == _table) << trace;
            }
            // The table now holds the copy's cells, which live at other addresses than those
            // recorded. Without clearing the record, the address check would compare against the
            // old ones.
            _table = std::move(copy);
            _addresses.clear();
            break;
        }
        }
        check(trace);
    }

    // Written and read back, the table is what it was.
    void checkRoundTrip(std::string const& trace)
    {
        // Written by one call and read by the other, then compared as whole tables, so the
        // comparison is not limited to what the model keeps.
        Table const read = JSONText::read<Table>(JSONText::write(_table));
        EXPECT_TRUE(read == _table) << trace;
    }

private:
    // Both ends are included, and low must not be above high. Callers therefore test for emptiness
    // before they ask for a size minus one.
    unsigned long pick(unsigned long low, unsigned long high)
    {
        return std::uniform_int_distribution<unsigned long>(low, high)(_random);
    }
    // Ids begin at 1 and are not used again within a run, which leaves 0 for null entries.
    int nextId() { return ++_lastId; }
    static std::string pos(unsigned long r, unsigned long c) { return std::to_string(r) + "," + std::to_string(c); }

    void insertLines(bool rows, std::string& trace)
    {
        std::vector<bool>& slots = rows ? _model.rowSlots : _model.columnSlots;
        // A slot rather than a live position; one equal to the size appends.
        unsigned long const at = pick(0, static_cast<unsigned long>(slots.size()));
        unsigned long const count = pick(1, 2);
        trace += std::string(rows ? "insertRows(" : "insertColumns(") + std::to_string(at) + "," +
                 std::to_string(count) + ") ";
        // Counted before the new slots go in. When the slot lies among removed lines, this is the
        // position of the next live line after them.
        unsigned long const live = Model::liveBefore(slots, at);
        if (rows)
            _table.insertRows(FullIndex(at), count);
        else
            _table.insertColumns(FullIndex(at), count);
        // The old entries must move first. Filling the new lines before that would overwrite
        // entries still waiting to be moved.
        _model.shift(rows, live, static_cast<long>(count));
        slots.insert(slots.begin() + static_cast<long>(at), count, false);
        unsigned long const across = rows ? _model.columns() : _model.rows();
        // Inserted lines arrive with an empty cell at each crossing, each with its own new id.
        for (unsigned long i = 0; i < count; ++i)
            for (unsigned long j = 0; j < across; ++j)
                _model.cells[rows ? std::make_pair(live + i, j) : std::make_pair(j, live + i)] =
                    Model::Entry{false, "", nextId()};
    }

    void removeLines(bool rows, std::string& trace)
    {
        std::vector<bool>& slots = rows ? _model.rowSlots : _model.columnSlots;
        // Without any slots, the size minus one would wrap to a huge number.
        if (slots.empty())
            return;
        unsigned long const begin = pick(0, static_cast<unsigned long>(slots.size()) - 1);
        // The end is exclusive, so 1 to 3 slots are taken, and fewer near the end.
        unsigned long const end = pick(begin + 1, std::min<unsigned long>(begin + 3, slots.size()));
        trace += std::string(rows ? "removeRows(" : "removeColumns(") + std::to_string(begin) + "," +
                 std::to_string(end) + ") ";
        if (rows)
            _table.markRowsAsRemoved(SlotRange(begin, end - begin));
        else
            _table.markColumnsAsRemoved(SlotRange(begin, end - begin));
        // The range may contain slots that are already removed, and only its live lines leave the
        // model. With slots live, removed, live and a range of 0 to 3, the counts are 0 and 2, so
        // two lines go. Both counts are taken before the slots are marked below.
        unsigned long const liveBegin = Model::liveBefore(slots, begin);
        unsigned long const liveEnd = Model::liveBefore(slots, end);
        _model.shift(rows, liveBegin, -static_cast<long>(liveEnd - liveBegin));
        for (unsigned long slot = begin; slot < end; ++slot)
            slots[slot] = true;
    }

    // A row (or column) removed, then made live again in its slot now and
    // then, as undo does.
    template <typename Data>
    void removeLine(unsigned long live, std::string& trace)
    {
        bool const rows = std::is_same<Data, RowData>::value;
        std::vector<bool>& slots = rows ? _model.rowSlots : _model.columnSlots;
        // The table is addressed by slot, the model by live position, so both are kept for this
        // edit and for a later restore.
        unsigned long const slot = Model::slotOfLive(slots, live);
        trace += std::string(rows ? "removeRow(" : "removeColumn(") + std::to_string(slot) + ") ";
        Data data;
        // The branch is chosen at compile time because the two calls return different types, and
        // each fits only its own Data.
        if constexpr (std::is_same<Data, RowData>::value)
            data = _table.removeRow(FullIndex(slot));
        else
            data = _table.removeColumn(FullIndex(slot));
        // Reads the line's entries from the model, so it has to run before the shift drops them.
        checkLineData(rows, live, data, trace);
        // A copy of the removed line must equal it, cells included.
        Data const copy = data;
        EXPECT_TRUE(copy == data) << trace;
        slots[slot] = true;
        // The model as it was with the line in place. Nothing but a check happens before the
        // restore, so the whole map can be put back.
        auto const kept = _model.cells;
        _model.shift(rows, live, -1);
        check(trace);
        // One removal in three is followed by a restore; the others leave the slot as a tombstone.
        if (pick(0, 2) != 0)
            return;
        trace += "restore ";
        if constexpr (std::is_same<Data, RowData>::value)
            _table.restoreRow(FullIndex(slot), std::move(data));
        else
            _table.restoreColumn(FullIndex(slot), std::move(data));
        // The line returns to the slot it left, so the number of slots stays the same and only the
        // mark changes.
        slots[slot] = false;
        _model.cells = renewed(kept, rows, live);
    }

    // The cells of a line that came back are new ones.
    std::map<std::pair<unsigned long, unsigned long>, Model::Entry>
    renewed(std::map<std::pair<unsigned long, unsigned long>, Model::Entry> cells, bool rows, unsigned long live)
    {
        // With the old id, the cell would be compared to the address recorded before the removal.
        // Cells of other lines keep their ids, so their addresses must have survived both the
        // removal and the restore.
        for (auto& [position, entry] : cells)
            if ((rows ? position.first : position.second) == live && !entry.null)
                entry.id = nextId();
        return cells;
    }

    // A new line of sparse cells, null entries among them.
    template <typename Data>
    Data lineOf(unsigned long across, unsigned long live, bool rows)
    {
        // Builds the line for the table and writes the same entries into the model, so the model
        // must already have been shifted to make room.
        typename Data::Cells cells;
        for (unsigned long i = 0; i < across; ++i)
        {
            // Of the four kinds, 0 leaves a gap, 1 gives a null entry and the other two give a
            // number, so about half the positions hold a cell.
            unsigned long const kind = pick(0, 3);
            auto const key = rows ? std::make_pair(live, i) : std::make_pair(i, live);
            if (kind == 0)
                continue;
            if (kind == 1)
            {
                cells.emplace_back(i, nullptr);
                _model.cells[key] = Model::Entry{true, "", 0};
                continue;
            }
            long const value = static_cast<long>(pick(0, 99));
            cells.emplace_back(i, numberCell(static_cast<double>(value)));
            _model.cells[key] = Model::Entry{false, "#" + std::to_string(value), nextId()};
        }
        return Data(std::move(cells), {}, pick(1, 9));
    }

    // A new row (or column) in a random slot; its insertion is taken back
    // now and then.
    template <typename Data>
    void insertLine(std::string& trace)
    {
        bool const rows = std::is_same<Data, RowData>::value;
        std::vector<bool>& slots = rows ? _model.rowSlots : _model.columnSlots;
        unsigned long const slot = pick(0, static_cast<unsigned long>(slots.size()));
        // Taken before the slot is added, while the positions still match the old slots.
        unsigned long const live = Model::liveBefore(slots, slot);
        trace += std::string(rows ? "insertRow(" : "insertColumn(") + std::to_string(slot) + ") ";
        // Opens the gap that lineOf then fills. Positions for which lineOf makes no entry stay
        // missing in the model too.
        _model.shift(rows, live, 1);
        slots.insert(slots.begin() + static_cast<long>(slot), false);
        Data data = lineOf<Data>(rows ? _model.columns() : _model.rows(), live, rows);
        if constexpr (std::is_same<Data, RowData>::value)
            _table.insertRow(FullIndex(slot), std::move(data));
        else
            _table.insertColumn(FullIndex(slot), std::move(data));
        check(trace);
        // One insertion in four is taken back.
        if (pick(0, 3) != 0)
            return;
        trace += "erase ";
        if constexpr (std::is_same<Data, RowData>::value)
            _table.eraseRow(FullIndex(slot));
        else
            _table.eraseColumn(FullIndex(slot));
        // Erasing takes the slot away altogether, whereas the removals elsewhere leave it as a
        // tombstone. Later slots therefore move down by one.
        slots.erase(slots.begin() + static_cast<long>(slot));
        _model.shift(rows, live, -1);
    }

    // A removed line hands back its entries as the model holds them.
    template <typename Data>
    void checkLineData(bool rows, unsigned long live, Data const& data, std::string const& trace)
    {
        // Both sides become text of index and content. A line with the number 7 at 0, nothing at 1
        // and a null entry at 2 reads "0:#7 2:null ". The map is sorted by position, so the line's
        // entries must come in rising index order to match.
        std::string expected;
        std::string actual;
        for (auto const& [position, entry] : _model.cells)
            if ((rows ? position.first : position.second) == live)
                expected += std::to_string(rows ? position.second : position.first) + ":" +
                            (entry.null ? std::string("null") : entry.content) + " ";
        for (auto const& [index, cell] : data.getCells())
            actual += std::to_string(index) + ":" + (cell ? describe(*cell) : std::string("null")) + " ";
        EXPECT_EQ(actual, expected) << trace;
    }

    void check(std::string const& trace)
    {
        // The live counts leave out tombstones, while the full counts must equal the number of
        // slots. These checks are fatal because the loops below use the model's sizes to address
        // the table.
        ASSERT_EQ(_table.getLiveRowsCount().get(), _model.rows()) << trace;
        ASSERT_EQ(_table.getLiveColsCount().get(), _model.columns()) << trace;
        ASSERT_EQ(_table.getAllRowsCount().get(), _model.rowSlots.size()) << trace;
        ASSERT_EQ(_table.getAllColsCount().get(), _model.columnSlots.size()) << trace;
        // Every position, then the rows' entries and the cell walk in order.
        for (unsigned long r = 0; r < _model.rows(); ++r)
            for (unsigned long c = 0; c < _model.columns(); ++c)
            {
                auto const it = _model.cells.find({r, c});
                Cell const* const cell = _table.getCell(r, c);
                // getCell gives null both for a missing entry and for a null one, so this
                // comparison treats them alike; the entry strings further down separate them.
                bool const held = it != _model.cells.end() && !it->second.null;
                ASSERT_EQ(cell != nullptr, held) << pos(r, c) << " " << trace;
                if (held)
                {
                    EXPECT_EQ(describe(*cell), it->second.content) << pos(r, c) << " " << trace;
                }
            }
        std::string expectedEntries;
        std::string actualEntries;
        std::string expectedWalk;
        std::string actualWalk;
        // The map runs row by row and by column within a row, so the strings fix the order as well
        // as the content. Null entries appear among the rows' entries but are left out of the
        // walk.
        for (auto const& [position, entry] : _model.cells)
        {
            expectedEntries += pos(position.first, position.second) + (entry.null ? "=null " : " ");
            if (!entry.null)
                expectedWalk += pos(position.first, position.second) + " ";
        }
        // The rows hold live lines only, so a row's index here is its live position.
        ASSERT_EQ(_table.getRows().size(), _model.rows()) << trace;
        for (unsigned long r = 0; r < _table.getRows().size(); ++r)
            for (auto const& entry : _table.getRows()[r])
                actualEntries += pos(r, entry.first) + (entry.second ? " " : "=null ");
        Table const& constTable = _table;
        // Besides its position, each step of the walk must give the same cell that a direct lookup
        // gives.
        for (auto const& it : constTable.getTableIterators())
        {
            actualWalk += pos(it.row, it.column) + " ";
            EXPECT_EQ(it.cell, _table.getCell(it.row, it.column)) << trace;
        }
        EXPECT_EQ(actualEntries, expectedEntries) << trace;
        EXPECT_EQ(actualWalk, expectedWalk) << trace;
        // A cell keeps its address while the table holds it, whatever else
        // changes around it.
        for (auto const& [position, entry] : _model.cells)
        {
            if (entry.null)
                continue;
            Cell const* const cell = _table.getCell(position.first, position.second);
            // emplace stores the address the first time an id is seen and otherwise returns the
            // earlier record, so the comparison is with the first address. Records of cells that
            // are gone do no harm, since their ids do not come back.
            auto const known = _addresses.emplace(entry.id, cell);
            EXPECT_EQ(known.first->second, cell) << pos(position.first, position.second) << " " << trace;
        }
    }

    std::mt19937 _random;
    Table _table;
    Model _model;
    // From a cell's id to the address at which it was first seen. It is cleared when the table is
    // replaced by its copy.
    std::map<int, Cell const*> _addresses;
    int _lastId = 0;
};

TEST(TableCellStore, RandomEditsMatchAPlainModel)
{
    // 300 seeds of up to 60 steps each, starting from tables of 1 to 5 lines each way, where
    // removals soon reach the empty cases.
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        CellStoreRun run(seed);
        std::string trace = "seed " + std::to_string(seed) + ": ";
        // A fatal failure ends the steps at once. After one that is not fatal the seed runs on,
        // and its trace keeps growing.
        for (int step = 0; step < 60 && !::testing::Test::HasFatalFailure(); ++step)
        {
            run.step(trace);
            // Runs after steps 19, 39 and 59, when the table has had time to gather gaps, null
            // entries and tombstones.
            if (step % 20 == 19)
                run.checkRoundTrip(trace);
        }
        // Stops after the first seed with a failure of either sort, so the output holds the trace
        // of one seed only.
        if (::testing::Test::HasFailure())
            return;
    }
}
} // namespace
