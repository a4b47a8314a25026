// Several clients of one in-process server edit one text at random, undo
// and redo at random, and have their messages delivered in a random
// interleaving; once everything is delivered every copy deeply equals the
// server's. VORN_RANDOM_SEEDS multiplies the number of seeds for a long run.

#include "platform/DOMCollaboration/RandomEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>


namespace
{
using namespace DCTest;

// One random generator drives a whole run: it picks a client, gives it an undo, a redo or an edit
// drawn from a list, then lets a few messages travel. An edit maker reads the replica as it stands
// and returns an operation addressed by slots, or throws when the document offers nothing
// suitable, which spends the turn without failing the run. A Shape ties a starting document to the
// list of makers that understands it: the text makers count on a table as the last block, the
// workbook makers on blocks that are all tables. Only after the final deliveries are the copies
// compared.
std::shared_ptr<DOM::Document> startingText()
{
    // The table has to stay last: paragraphsOf takes one off the block count for it, and lastTable
    // casts the last block to a table.
    return textDocument(blocks(paragraph(textRun("alpha"), textRun("beta", true)), paragraph(textRun("gamma")),
                               paragraph(textRun("delta")), table({"left", "right"})));
}

// A maker with the label that a failure message shows for it. Several entries may share a name.
struct Edit
{
    char const* name;
    Make make;
};

// A new size of a table: each axis grows or shrinks by up to two lines and
// keeps one at least.
std::unique_ptr<CE::Operation> resizing(Op table, DOM::Table const& sheet, Random& random)
{
    // The pick of 0 to 4 less 2 gives a change of -2 to 2. The sum is signed so that one line less
    // two becomes -1 and is raised to 1, where an unsigned count would wrap to a huge size.
    auto const next = [&random](unsigned long count) {
        long const changed = static_cast<long>(count) + static_cast<long>(pick(random, 5)) - 2;
        return static_cast<unsigned long>(std::max(1L, changed));
    };
    // The operation carries the old size beside the new one, and both count live lines, without
    // the removed ones.
    Vorn::CellIndex const size(sheet.getLiveRowsCount().get(), sheet.getLiveColsCount().get());
    Vorn::CellIndex const to(next(size.row), next(size.column));
    return setPropertyOperation<DC::PropertyId::TableSize>(std::move(table), O::Table, size, to);
}

// Entries are drawn evenly, so repeating one raises its share: typing holds 3 of 21 places, one
// edit in seven.
std::vector<Edit> const& edits()
{
    static std::vector<Edit> const all{
        {"typing", typing},
        {"typing", typing},
        {"typing", typing},
        {"removing", removing},
        {"removing", removing},
        {"removingARun", removingARun},
        {"removingAcross", removingAcross},
        {"splitting", splitting},
        {"joining", joining},
        {"paragraphProperty", paragraphProperty},
        {"runProperty", runProperty},
        {"typingInACell", typingInACell},
        {"rowInsert", lineInsertIn<CE::RowAxisTag, DOM::RowData>},
        {"columnInsert", lineInsertIn<CE::ColumnAxisTag, DOM::ColumnData>},
        {"rowWithCells", lineWithCellsIn<CE::RowAxisTag, DOM::RowData>},
        {"columnWithCells", lineWithCellsIn<CE::ColumnAxisTag, DOM::ColumnData>},
        {"rowRemove", lineRemoveIn<CE::RowAxisTag>},
        {"columnRemove", lineRemoveIn<CE::ColumnAxisTag>},
        {"rowStyle",
         [](Replica const& r, Random& random) { return lineStyleIn<CE::RowAxisTag, DOM::RowStyle>(r, random, 46); }},
        {"columnStyle",
         [](Replica const& r, Random& random) { return lineStyleIn<CE::ColumnAxisTag, DOM::ColumnStyle>(r, random, 47); }},
        {"tableResize",
         [](Replica const& r, Random& random) { return resizing(blockItem(r, paragraphsOf(r)), lastTable(r), random); }},
    };
    return all;
}

// ---- A workbook of three sheets: sheets move and go, the first live one
// grows, shrinks and gets rows and columns, its cells are typed in.

std::shared_ptr<DOM::Document> startingWorkbook()
{
    DOM::BlockVector sheets;
    for (char const* name : {"one", "two", "three"})
    {
        // Every cell gets a paragraph with a run, because typingInASheet gives up on a cell
        // without one.
        auto sheet = std::make_unique<DOM::Table>(3, 3);
        for (unsigned long r = 0; r < 3; ++r)
            for (unsigned long c = 0; c < 3; ++c)
                sheet->setCell(r, c, std::make_unique<DOM::Cell>(
                                         DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun(name))))));
        sheets.push_back(std::move(sheet));
    }
    auto workbook = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
    workbook->getMainText() = DC::Utils::makeTextWithTombstones(std::move(sheets));
    return workbook;
}

// Slots count removed sheets as well, while getBlocks holds the live ones. Operations address
// sheets by slot, so a live index has to be converted through this storage first.
Vorn::CollaborationUtils::TombstonesStorage const& sheetSlots(Replica const& r)
{
    return r.document->getMainText().getTombstones();
}

// Concurrent removals may take every sheet.
DOM::Table const& firstSheet(Replica const& r)
{
    // The exception ends just this edit, as runSeed catches it; front() on an empty list would be
    // undefined.
    if (r.document->getMainText().getBlocks().empty())
        throw std::out_of_range("no sheet left");
    return Vorn::castRef<DOM::Table>(*r.document->getMainText().getBlocks().front());
}

// The slot of the same sheet that firstSheet returns. If the sheet in slot 0 was removed and the
// next one lives, live index 0 converts to slot 1.
Op firstSheetAddress(Replica const& r)
{
    using Live = Vorn::CollaborationUtils::IndexExcludingTombstones;
    return Op(CE::OperationFixedNodeAddress(DC::toUnderlying(O::WorksheetCollection)),
              AddressInList(sheetSlots(r).convertIndex(Live(0)).get()));
}

Op firstSheetCells(Replica const& r)
{
    Op address = firstSheetAddress(r);
    address.appendItems(CE::OperationFixedNodeAddress(DC::toUnderlying(O::CellCollection)));
    return address;
}

// Any slot, a removed sheet's too, to any place.
std::unique_ptr<CE::Operation> sheetMove(Replica const& r, Random& random)
{
    unsigned long const slots = sheetSlots(r).getTotalCount();
    unsigned long const from = pick(random, slots);
    // The operation takes a signed distance, not a target: from slot 2 to slot 0 it is -2. Equal
    // picks give 0, so a move that goes nowhere is tried too.
    long const to = static_cast<long>(pick(random, slots));
    return std::make_unique<CE::ListMoveOperation>(opFixed(O::WorksheetCollection),
                                                   DC::toUnderlying(O::WorksheetCollection), from,
                                                   static_cast<int>(to - static_cast<long>(from)));
}

// The check sees this replica alone. With two sheets left, two clients may each remove a different
// one before hearing of the other, and firstSheet then finds none.
std::unique_ptr<CE::Operation> sheetRemove(Replica const& r, Random& random)
{
    using Live = Vorn::CollaborationUtils::IndexExcludingTombstones;
    unsigned long const live = sheetSlots(r).getLiveCount();
    if (live < 2)
        throw std::out_of_range("the last sheet stays");
    return std::make_unique<CE::ListMarkAsRemovedOperation>(
        opFixed(O::WorksheetCollection), DC::toUnderlying(O::WorksheetCollection),
        CE::ListRange(sheetSlots(r).convertIndex(Live(pick(random, live))).get(), 1));
}

// Adds 0 to 2 lines to each axis, so it can also set the size the sheet already has. Shrinking is
// left to sheetResize.
std::unique_ptr<CE::Operation> sheetGrow(Replica const& r, Random& random)
{
    DOM::Table const& sheet = firstSheet(r);
    Vorn::CellIndex const size(sheet.getLiveRowsCount().get(), sheet.getLiveColsCount().get());
    return setPropertyOperation<DC::PropertyId::TableSize>(
        firstSheetAddress(r), O::Table, size, Vorn::CellIndex(size.row + pick(random, 3), size.column + pick(random, 3)));
}

std::unique_ptr<CE::Operation> typingInASheet(Replica const& r, Random& random)
{
    DOM::Table const& sheet = firstSheet(r);
    unsigned long const row = pick(random, sheet.getLiveRowsCount().get());
    unsigned long const column = pick(random, sheet.getLiveColsCount().get());
    // Cells of new lines hold nothing to type into.
    DOM::Cell const* cell = sheet.getCell(row, column);
    // Stays null for a missing cell, an empty one or one whose first block is no paragraph, so the
    // single test below covers them all before the run is looked at.
    DOM::Paragraph const* first = nullptr;
    if (cell != nullptr && !cell->getTextWithTombstones().getBlocks().empty())
        first = Vorn::cast<DOM::Paragraph>(cell->getTextWithTombstones().getBlocks().front().get());
    if (first == nullptr || first->getRuns().empty() || Vorn::cast<DOM::TextRun>(first->getRuns().front().get()) == nullptr)
        throw std::out_of_range("no text there");
    // A native address counts live items, so the first sheet is plain 0 here, without the
    // conversion firstSheetAddress makes; row and column are live indexes too.
    Native const run = makeAddress(makeAddress(N::WorksheetCollection, AddressInList(0)), N::CellCollection,
                                   AddressInTable(row, column), N::BlockCollection, AddressInList(0),
                                   N::RunCollection, AddressInList(0), N::CharacterCollection);
    // The word is drawn once, as the lambda is created, so calling it again yields the same bytes.
    return insertAt(run, 0, [w = word(random)] { return bytes(w); })(*r.adapter);
}

std::unique_ptr<CE::Operation> sheetResize(Replica const& r, Random& random)
{
    return resizing(firstSheetAddress(r), firstSheet(r), random);
}

template <typename AxisTag, typename Data>
std::unique_ptr<CE::Operation> sheetLineInsert(Replica const& r, Random& random)
{
    DOM::Table const& sheet = firstSheet(r);
    // About half the lines come empty. The others may as well, since cellsAcross tosses a coin for
    // each live line it crosses.
    Data data = pick(random, 2) == 0 ? cellsAcross<AxisTag, Data>(sheet, random) : Data();
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
        firstSheetCells(r), DC::toUnderlying(O::CellCollection),
        CE::RowOrColumnInsertOperation(pick(random, slotsOf<AxisTag>(sheet) + 1),
                                       DC::Utils::makeRowOrColumn(sheet, std::move(data))));
}

template <typename AxisTag>
std::unique_ptr<CE::Operation> sheetLineRemove(Replica const& r, Random& random)
{
    DOM::Table const& sheet = firstSheet(r);
    // The axis is fixed by the template argument, and the count tested below must be of the lines
    // being removed: rows for a row, columns for a column.
    bool const rows = CE::TableRowOrColumnOperation<AxisTag>::Axis == Vorn::RowOrColumn::Row;
    if ((rows ? sheet.getLiveRowsCount().get() : sheet.getLiveColsCount().get()) < 2)
        throw std::out_of_range("the last line stays");
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
        firstSheetCells(r), DC::toUnderlying(O::CellCollection),
        CE::RowOrColumnMarkAsRemovedOperation(liveSlot<AxisTag>(sheet, random)));
}

// Removal has one place in twelve. Once a replica is down to one live sheet its turns there are
// spent without effect.
std::vector<Edit> const& workbookEdits()
{
    static std::vector<Edit> const all{
        {"sheetMove", sheetMove},
        {"sheetMove", sheetMove},
        {"sheetRemove", sheetRemove},
        {"sheetGrow", sheetGrow},
        {"sheetResize", sheetResize},
        {"sheetResize", sheetResize},
        {"typingInASheet", typingInASheet},
        {"typingInASheet", typingInASheet},
        {"rowInsert", sheetLineInsert<CE::RowAxisTag, DOM::RowData>},
        {"columnInsert", sheetLineInsert<CE::ColumnAxisTag, DOM::ColumnData>},
        {"rowRemove", sheetLineRemove<CE::RowAxisTag>},
        {"columnRemove", sheetLineRemove<CE::ColumnAxisTag>},
    };
    return all;
}

// The tests fill this by position, so the order of the fields matters. The last two default to the
// text pair and have to be replaced together.
struct Shape
{
    std::size_t clients;
    // Counts turns, so undos, redos and edits that were refused are included.
    unsigned editsPerClient;
    std::shared_ptr<DOM::Document> (*start)() = startingText;
    std::vector<Edit> const& (*kinds)() = edits;
};

// One seeded run; the first failure stops it with the seed and what failed.
void runSeed(unsigned seed, Shape const& run)
{
    Random random(seed);
    Room room(run.start, run.clients);
    std::vector<unsigned> made(run.clients, 0);
    unsigned remaining = static_cast<unsigned>(run.clients) * run.editsPerClient;
    std::string last;
    try
    {
        while (remaining > 0)
        {
            std::size_t const who = pick(random, run.clients);
            // A client that has used its turns is drawn again at no cost. The loop still ends,
            // because a positive remainder means that some client has turns left.
            if (made[who] == run.editsPerClient)
                continue;
            // Counted before the attempt, so a refused edit uses up its turn and cannot keep the
            // loop going.
            ++made[who];
            --remaining;
            // 0 is an undo, 1 a redo and 2 to 9 an edit, eight turns in ten.
            unsigned long const choice = pick(random, 10);
            if (choice == 0)
            {
                last = "undo";
                room.client(who).undo();
            }
            else if (choice == 1)
            {
                last = "redo";
                room.client(who).redo();
            }
            else
            {
                Edit const& edit = run.kinds()[pick(random, run.kinds().size())];
                last = edit.name;
                try
                {
                    // Made before the room is asked to edit, so a maker that throws leaves the
                    // room untouched. It is shared because a lambda holding a unique_ptr could not
                    // be copied, and each call hands out its own clone.
                    std::shared_ptr<CE::Operation const> const made(edit.make(room.replica(who), random));
                    room.edit(who, {[made](DC::DocumentAdapterWithNodeAdapter const&) { return made->cloneUnique(); }});
                }
                catch (std::exception const&)
                {
                    // The document offers no such edit just now; the unit took back what it applied.
                }
            }
            // Some messages travel, in a random order of links and directions.
            for (unsigned long i = 0, n = pick(random, 4); i < n; ++i)
            {
                std::size_t const link = pick(random, run.clients);
                last = "delivery to " + std::string(pick(random, 2) == 0 ? "server" : "client");
                // The label decides the direction: "server" ends in r and "client" in t. Rewording
                // either text can send messages the wrong way.
                if (last.back() == 'r')
                    room.toServer(link);
                else
                    room.toClient(link);
            }
        }
        last = "the final deliveries";
        // Messages still under way would make correct copies differ, so all of them have to arrive
        // before the comparison.
        room.deliverAll();
    }
    catch (std::exception const& error)
    {
        // FAIL returns from this function, which must therefore return void. The comparison is
        // skipped and the test goes on with its next seed.
        FAIL() << "seed " << seed << ", at " << last << ": " << error.what();
    }
    // EXPECT rather than ASSERT, so one run names every client that differs.
    for (std::size_t i = 0; i < run.clients; ++i)
        EXPECT_TRUE(*room.replica(i).document == *room.serverReplica().document)
            << "seed " << seed << ": client " << i << " differs in "
            << firstDifference(*room.replica(i).document, *room.serverReplica().document) << "; it reads " << ::testing::PrintToString(room.replica(i).lines())
            << ", the server " << ::testing::PrintToString(room.serverReplica().lines());
}

TEST(RandomCollaboration, FourClientsOfTwoHundredEditsConverge)
{
    // Three seeds normally; with VORN_RANDOM_SEEDS at 10 there are 30.
    for (unsigned seed = 1, n = randomSeedCount(3); seed <= n; ++seed)
        runSeed(seed, Shape{4, 200});
}

TEST(RandomCollaboration, ThreeToFiveClientsConverge)
{
    // Seeds 1 to 6 give 4, 5, 3, 4, 5 and 3 clients. The added 1000 keeps the sequences apart from
    // those of the first test in a normal run.
    for (unsigned seed = 1, n = randomSeedCount(6); seed <= n; ++seed)
        runSeed(1000 + seed, Shape{3 + seed % 3, 60});
}
TEST(RandomCollaboration, SheetsThatMoveGoGrowAndShrinkConverge)
{
    for (unsigned seed = 1, n = randomSeedCount(6); seed <= n; ++seed)
        runSeed(2000 + seed, Shape{3 + seed % 3, 80, startingWorkbook, workbookEdits});
}
} // namespace
