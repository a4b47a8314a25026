// The range providers' walks over hand-made sources: every block once at its
// own place, or the source tiled over an exact multiple of it.

#include "ProviderFixture.h"

#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardRangeFillingBlocksProvider.h"

#include <gtest/gtest.h>

namespace
{
using namespace ProviderTest;

// Builds the expected record with one entry per index, in the order given, all naming the same
// table. The tests compare it whole with what the policy recorded, so the order of the indexes is
// part of the check.
std::vector<FormulaPaste> pastesOf(DOM::Table const* table, std::vector<CellIndex> const& at)
{
    std::vector<FormulaPaste> result;
    for (CellIndex const& index : at)
        result.push_back({table, index});
    return result;
}

class RangeProviders : public ::testing::Test
{
protected:
    // Keeps what it records for the whole test, so a test that runs several providers in a loop
    // clears the lists it compares at the start of each round.
    RecordingPolicy policy;
    // Larger than the walks need: the furthest row they reach is 8 and the furthest column is 5.
    DOM::Table destination{30, 30, UUID::generate()};
};

TEST_F(RangeProviders, TilingATableWalksEachColumnOfTilesBottomUpFromTheRight)
{
    // The second corner shows that destinations are counted from the top-left cell and not from
    // the table's origin: the first step lands on (1, 3) for the first corner and on (5, 5) for
    // the second.
    for (CellIndex const& topLeft : {CellIndex(), CellIndex(4, 2)})
    {
        SCOPED_TRACE(::testing::Message() << "top-left " << topLeft);
        policy.verbatimPastes.clear();
        policy.detectedPastes.clear();
        auto source = oneRowTable(std::make_unique<DOM::Table>(1, 2, UUID::generate()), {"c0", "c1"}, para);
        // Taken before the move below. The provider then owns the table, and this pointer
        // identifies it in the recorded pastes and lets the test look at it after the walk.
        DOM::Table const* const table = source.get();
        // A source of 1 x 2 over a destination of 2 x 4 gives two rows and two columns of tiles,
        // four in all.
        RangeFillingBlocksProvider provider(factory(), infos(std::move(source)), {}, {}, {}, {}, policy, 1, 2, 2, 4,
                                            destination, topLeft);
        EXPECT_FALSE(provider.canPasteToMergedCells());
        EXPECT_EQ(provider.getRowsCount(), 2U);
        EXPECT_EQ(provider.getColumnsCount(), 4U);
        std::vector<Step> const steps = walk(provider);

        auto at = [&](unsigned long row, unsigned long column)
        { return CellIndex(topLeft.row + row, topLeft.column + column); };
        // The right column of tiles comes first, its bottom tile before its top one, and inside a
        // tile the cells go from right to left. Only then does the left column of tiles follow.
        EXPECT_EQ(destinations(steps), (std::vector<CellIndex>{at(1, 3), at(1, 2), at(0, 3), at(0, 2), at(1, 1),
                                                               at(1, 0), at(0, 1), at(0, 0)}));
        EXPECT_EQ(texts(steps), (std::vector<std::string>{"c1", "c0", "c1", "c0", "c1", "c0", "c1", "c0"}));
        // One formula paste per tile, at the tile's top-left cell and in the order of the walk.
        // From corner (4, 2) these are (5, 4), (4, 4), (5, 2) and (4, 2).
        auto const expected = pastesOf(table, {at(1, 2), at(0, 2), at(1, 0), at(0, 0)});
        EXPECT_EQ(policy.verbatimPastes, expected);
        EXPECT_EQ(policy.detectedPastes, expected);
        // The source stays whole: every tile is a copy of it.
        EXPECT_EQ(paragraphText(static_cast<DOM::Paragraph const&>(*table->getCell(0, 1)->getRawBlocks().front())),
                  "c1");
        for (Step const& step : steps)
            EXPECT_EQ(step.kind, "cell");
    }
}

TEST_F(RangeProviders, OriginalPlacesEveryBlockOnceAtItsOwnPlaceAndEmptiesTheSource)
{
    // Paragraph A, a 2 x 2 table, paragraph B: four source rows.
    auto source = sourceTable(2, 2);
    DOM::Table* const table = source.get();
    auto blockInfos = infos(para("A"), std::move(source), para("B"));
    // The address of the block itself, which stays the same when the infos holding it are moved.
    // Meeting it again in a step proves that the block was moved and not copied.
    DOM::Block const* const blockB = &blockInfos.back().getBlock();
    // Four rows from (5, 1): A takes row 5, the table rows 6 and 7, and B row 8.
    OriginalBlocksProvider provider(factory(), std::move(blockInfos), {}, {}, {}, {}, policy, destination,
                                    CellIndex(5, 1), 4, 2);
    EXPECT_FALSE(provider.canPasteToMergedCells());
    EXPECT_EQ(provider.getRowsCount(), 4U);
    EXPECT_EQ(provider.getColumnsCount(), 2U);
    std::vector<Step> const steps = walk(provider);

    // The walk runs from the last source row back to the first. The paragraphs fill just the first
    // column, so rows 8 and 5 give one step each while the table's rows give two.
    EXPECT_EQ(destinations(steps), (std::vector<CellIndex>{CellIndex(8, 1), CellIndex(7, 2), CellIndex(7, 1),
                                                           CellIndex(6, 2), CellIndex(6, 1), CellIndex(5, 1)}));
    EXPECT_EQ(texts(steps), (std::vector<std::string>{"B", "c11", "c10", "c01", "c00", "A"}));
    EXPECT_EQ(steps.front().kind, "block");
    EXPECT_EQ(steps.front().blockAddresses, std::vector<DOM::Block const*>{blockB});
    // Formulas once, at the table's top-left destination.
    EXPECT_EQ(policy.verbatimPastes, pastesOf(table, {CellIndex(6, 1)}));
    // Blocks moved out of their infos and cells; the table block stays.
    auto& left = provider.getBlocks();
    // The infos keep their places in the list after their blocks have gone, so the table is still
    // found at index 1.
    EXPECT_EQ(left[0].getBlockUPtrRef(), nullptr);
    EXPECT_EQ(left[2].getBlockUPtrRef(), nullptr);
    EXPECT_EQ(&left[1].getBlock(), table);
    // The cells themselves must survive, since they are dereferenced here; it is their lists of
    // blocks that the walk has emptied.
    for (unsigned long row = 0; row < 2; ++row)
        for (unsigned long column = 0; column < 2; ++column)
            EXPECT_TRUE(table->getCell(row, column)->getRawBlocks().empty());
    // No destination is left once the walk has ended.
    EXPECT_FALSE(provider.getDestinationIndex());
}

TEST_F(RangeProviders, MixedContentTiledOverTwiceItsRowsPlacesTheTableInBothTiles)
{
    auto source = sourceTable(1, 2);
    DOM::Table const* const table = source.get();
    // The one-row table and the paragraph make a source of 2 x 2, and a destination of 4 x 2 holds
    // it twice, one tile above the other.
    RangeFillingBlocksProvider provider(factory(), infos(std::move(source), para("P")), {}, {}, {}, {}, policy, 2, 2,
                                        4, 2, destination, CellIndex());
    std::vector<Step> const steps = walk(provider);
    // The lower tile starts at row 2, so its paragraph is at row 3 and its table at row 2. The
    // paragraph gives no step for column 1.
    EXPECT_EQ(destinations(steps), (std::vector<CellIndex>{CellIndex(3, 0), CellIndex(2, 1), CellIndex(2, 0),
                                                           CellIndex(1, 0), CellIndex(0, 1), CellIndex(0, 0)}));
    EXPECT_EQ(texts(steps), (std::vector<std::string>{"P", "c01", "c00", "P", "c01", "c00"}));
    // The table is the first block of the source, so its top-left cell is also that of each tile:
    // row 2 for the lower tile and row 0 for the upper.
    EXPECT_EQ(policy.detectedPastes, pastesOf(table, {CellIndex(2, 0), CellIndex(0, 0)}));
}

TEST_F(RangeProviders, AbsentSourceCellsGiveNullCellsAndTheWalkGoesOn)
{
    // The last logical cell and one in the middle have no cell.
    for (bool tiled : {false, true})
    {
        SCOPED_TRACE(tiled ? "tiled" : "original");
        policy.verbatimPastes.clear();
        auto source = sourceTable(2, 2, {CellIndex(1, 1), CellIndex(0, 1)});
        DOM::Table const* const table = source.get();
        // Held by the base type so that the checks below are the same for both providers.
        std::unique_ptr<PastingBlockProvider> provider;
        // A bare {} gives make_unique no type to deduce, so the empty maps and lists are spelled
        // out here, unlike in the tests that call a constructor directly.
        if (tiled)
            provider = std::make_unique<RangeFillingBlocksProvider>(factory(), infos(std::move(source)),
                                                                    Content::VerbatimMap(),
                                                                    Content::TablePtrToFormulaDatasetMap(),
                                                                    DOM::UUIDContainer<DOM::Note>(),
                                                                    PastingBlockProvider::UsedListsInfo(), policy, 2,
                                                                    2, 2, 4, destination, CellIndex());
        else
            provider = std::make_unique<OriginalBlocksProvider>(
                factory(), infos(std::move(source)), Content::VerbatimMap(), Content::TablePtrToFormulaDatasetMap(),
                DOM::UUIDContainer<DOM::Note>(), PastingBlockProvider::UsedListsInfo(), policy, destination,
                CellIndex(), 2, 2);
        std::vector<Step> const steps = walk(*provider);
        std::vector<std::string> kinds;
        for (Step const& step : steps)
            kinds.push_back(step.kind);
        // Backwards through one tile: (1, 1) is absent, (1, 0) is there, (0, 1) is absent, (0, 0)
        // is there.
        std::vector<std::string> const tile{"null cell", "cell", "null cell", "cell"};
        std::vector<std::string> expected = tile;
        // The tiled destination is 2 x 4, two tiles side by side, so the same four kinds come
        // twice.
        if (tiled)
            expected.insert(expected.end(), tile.begin(), tile.end());
        EXPECT_EQ(kinds, expected);
        for (Step const& step : steps)
        {
            if (step.kind == "null cell")
            {
                EXPECT_TRUE(step.blocks.empty());
            }
        }
        // The formulas are read from the last logical position, absent or not.
        EXPECT_EQ(policy.verbatimPastes.front(), (FormulaPaste{table, tiled ? CellIndex(0, 2) : CellIndex()}));
    }
}

TEST_F(RangeProviders, NotesMoveOnceWithOriginalAndACellNamingAMovedNoteGetsACopy)
{
    UUID const note = UUID::generate();
    auto source = sourceTable(1, 3);
    // The first and the last cell name the same note, and the cell between them names none.
    source->getCell(0, 0)->setSharedStyle(noteStyle(note));
    source->getCell(0, 2)->setSharedStyle(noteStyle(note));
    DOM::UUIDContainer<DOM::Note> notes;
    notes.insert(DOM::Note(note, blocks(para("remark"))));
    OriginalBlocksProvider provider(factory(), infos(std::move(source)), {}, {}, std::move(notes), {}, policy,
                                    destination, CellIndex(), 1, 3);
    std::vector<Step> const steps = walk(provider);
    ASSERT_EQ(steps.size(), 3U);
    // The walk starts at the right, so step 0 is cell (0, 2), which meets the note first and takes
    // it. Step 2 is cell (0, 0), which finds it already moved and gets the copy.
    UUID const moved = steps[0].noteUUID;
    UUID const copied = steps[2].noteUUID;
    EXPECT_EQ(steps[1].noteUUID, UUID());
    for (UUID const& uuid : {moved, copied})
    {
        // The moved note gets a new UUID as well, so neither cell still names the source's one.
        EXPECT_NE(uuid, note);
        DOM::Note const* pasted = provider.getNotesToPaste().find(uuid);
        ASSERT_NE(pasted, nullptr) << "a pasted cell names a note that is not pasted";
        ASSERT_EQ(pasted->getBlocks().size(), 1U);
        EXPECT_EQ(paragraphText(static_cast<DOM::Paragraph const&>(*pasted->getBlocks().front())), "remark");
    }
    EXPECT_NE(moved, copied);
    EXPECT_EQ(provider.getNotesToPaste().size(), 2U);
    // The note has left the originals, so the second cell's copy cannot have come from there.
    EXPECT_FALSE(provider.getOriginalNotes().contains(note));
}

TEST_F(RangeProviders, BlocksWithNoPlaceInACellAreHandedAsNothing)
{
    auto blockInfos = infos(para("A"), std::make_unique<DOM::SectionTag>(), std::make_unique<DOM::Shape>());
    // The section tag and the shape still take up a row each, so the source counts three rows
    // although one of them has content for a cell.
    OriginalBlocksProvider provider(factory(), std::move(blockInfos), {}, {}, {}, {}, policy, destination,
                                    CellIndex(), 3, 1);
    std::vector<Step> const steps = walk(provider);
    ASSERT_EQ(steps.size(), 3U);
    // Step 0 is the shape at row 2 and step 1 the section tag at row 1. The walk passes both and
    // still reaches the paragraph.
    EXPECT_EQ(steps[0].kind, "null cell");
    EXPECT_EQ(steps[1].kind, "null cell");
    EXPECT_EQ(steps[2].text, "A");
    EXPECT_EQ(steps[2].at, CellIndex(0, 0));
}

TEST_F(RangeProviders, AFormulaIsReadAtEachTileFromItsTextAndACellFormatGoesWithItsBlock)
{
    auto blockInfos = infos(para("7"), para("total"));
    auto format = std::make_shared<DOM::CellFormat const>();
    blockInfos[0].setCellFormat(format);
    blockInfos[1].setFormulaString("A1*2");
    // The formula block is the second row of the source, so it lands on (1, 1) and (1, 0). Failing
    // at the first of these tests the fallback before the success.
    policy.failingAt = {CellIndex(1, 1)};
    RangeFillingBlocksProvider provider(factory(), std::move(blockInfos), {}, {}, {}, {}, policy, 2, 1, 2, 2,
                                        destination, CellIndex());
    std::vector<Step> const steps = walk(provider);
    // The tile where it does not parse gets the text; the next still the formula.
    EXPECT_EQ(texts(steps), (std::vector<std::string>{"total", "7", "=A1*2@(1, 0)", "7"}));
    // Parsing is tried again at the second tile, although it failed at the first.
    EXPECT_EQ(policy.parsedAt, (std::vector<CellIndex>{CellIndex(1, 1), CellIndex(1, 0)}));
    // Steps 1 and 3 are the two places of the first block. Comparing the shared pointers shows
    // that both carry the very format object that was set on it.
    EXPECT_EQ(steps[1].cellFormat, format);
    EXPECT_EQ(steps[3].cellFormat, format);
    EXPECT_EQ(steps[0].cellFormat, nullptr);
}
} // namespace
