// The choice of a provider from the two sizes, and the bookkeeping every
// provider shares: notes of their own for pasted cells and fresh list tags
// for further copies of a list.

#include "ProviderFixture.h"

#include "Controller/Clipboard/Paste/Ctrl_ClipboardTableStyleHelper.h"
#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardOneBlockProvider.h"
#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardRangeFillingBlocksProvider.h"
#include "Controller/Clipboard/Paste/TableRangePasteFixture.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
using namespace ProviderTest;

// Passes records of different sizes to makeNewAccessor and checks the type, extent and notes of
// the provider that comes back, then builds RangeFillingBlocksProvider directly to see what
// repeated tiles do with notes and list tags. In the first part a ChoiceCase, whose pairs are rows
// then columns, goes through record into the provider and on to walk. The later tests skip the
// record and give the constructor its blocks, notes and lists themselves. walk notes tags and note
// ids at the moment a cell is handed over, because the same source cells serve the later tiles
// too.
struct ChoiceCase
{
    std::pair<std::size_t, std::size_t> source;
    std::pair<std::size_t, std::size_t> destination;
    std::type_info const& provider;
};

class ProviderChoice : public ::testing::Test
{
protected:
    TableRangePasteTest::SheetsRoad road{FactoryTest::sheets(1, 20, 20)};
    RecordingPolicy policy;
    DOM::Table destination{20, 20, UUID::generate()};

    PasteDestination topLeft() const { return PasteDestination(*road.translator, TableRangePasteTest::cellAt(0, 0, 0)); }

    // A record whose source is one table of the source size (one paragraph
    // for 1 x 1) with a note, verbatim data, a detected formula and a list,
    // and one frame.
    PasteDataImpl::Data record(ChoiceCase const& test)
    {
        UUID const note = UUID::generate();
        UUID const tag = UUID::generate();
        std::unique_ptr<DOM::Block> block;
        // Stays null for a 1 x 1 source, whose block is a bare paragraph; the detected formula
        // below is then filed under a null key.
        DOM::Table const* table = nullptr;
        if (test.source == std::make_pair<std::size_t, std::size_t>(1, 1))
            block = numbered("one", tag);
        else
        {
            auto source = sourceTable(test.source.first, test.source.second);
            source->getCell(0, 0)->setSharedStyle(noteStyle(note));
            source->getCell(0, 0)->getTextWithTombstones().getBlocks().push_back(numbered("listed", tag));
            // Taken before the move, since the detected formulas are keyed by the table's address
            // and the table keeps that address once the block owns it.
            table = source.get();
            block = std::move(source);
        }
        std::vector<PasteBlockInfo> blockInfos = infos(std::move(block));
        // Must come before blockInfos is moved into the record, or there would be no blocks left
        // to gather from.
        auto lists = usedLists(blockInfos);
        DOM::UUIDContainer<DOM::Note> notes;
        notes.insert(DOM::Note(note));
        Content::VerbatimMap verbatim;
        verbatim[UUID::generate()].formulas.emplace_back(CellIndex(0, 0), "1+1");
        Content::TablePtrToFormulaDatasetMap detected;
        detected[table].emplace_back(CellIndex(0, 0), "2+2");
        std::vector<std::unique_ptr<DOM::Frame>> frames;
        frames.push_back(std::make_unique<DOM::Frame>());
        return PasteDataImpl::Data(std::move(blockInfos), std::move(frames), std::move(notes), std::move(lists),
                                   std::move(verbatim), std::move(detected), topLeft(),
                                   RowsCount(test.destination.first), ColumnsCount(test.destination.second),
                                   RowsCount(test.source.first), ColumnsCount(test.source.second), false,
                                   TableStyleHelper::getPlainTextHelper(), policy);
    }
};

TEST_F(ProviderChoice, SizesChooseTheProviderAndTheRecordKeepsOnlyItsFrames)
{
    std::type_info const& one = typeid(OneBlockProvider);
    std::type_info const& filling = typeid(RangeFillingBlocksProvider);
    std::type_info const& original = typeid(OriginalBlocksProvider);
    // A 1 x 1 source takes OneBlockProvider whatever the destination. A larger one is tiled when
    // both destination sides are whole multiples of its own and the sizes differ: 2x3 into 4x3 is
    // two tiles, but 3 rows are no multiple of 2 and 4 columns none of 3. Equal sizes go to the
    // original provider, and so does 4x0, although 0 leaves no remainder when divided by 3.
    ChoiceCase const cases[] = {
        {{1, 1}, {1, 1}, one},       {{1, 1}, {3, 2}, one},       {{1, 1}, {7, 1}, one},
        {{2, 3}, {4, 3}, filling},   {{2, 3}, {2, 6}, filling},   {{2, 3}, {6, 9}, filling},
        {{2, 3}, {4, 6}, filling},   {{1, 3}, {5, 3}, filling},   {{2, 3}, {2, 3}, original},
        {{2, 3}, {1, 6}, original},  {{2, 3}, {3, 3}, original},  {{2, 3}, {4, 4}, original},
        {{2, 3}, {1, 1}, original},  {{2, 3}, {4, 5}, original},  {{2, 3}, {4, 0}, original},
    };
    for (ChoiceCase const& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << test.source.first << "x" << test.source.second << " into "
                                          << test.destination.first << "x" << test.destination.second);
        PasteDataImpl::Data data = record(test);
        DOM::Frame const* const frame = data.frames.front().get();
        std::unique_ptr<PastingBlockProvider> provider =
            PastingBlockProvider::makeNewAccessor(data, factory(), destination, CellIndex(2, 3));
        ASSERT_NE(provider, nullptr);
        // typeid on a reference to a polymorphic object yields its dynamic type; naming the object
        // first keeps the smart pointer's operator call out of the operand.
        auto const& made = *provider;
        EXPECT_EQ(typeid(made), test.provider);
        // The provider takes over these parts of the record and leaves them empty, so the record
        // cannot serve a second provider. The frames stay, down to the same object.
        EXPECT_TRUE(data.blockInfos.empty());
        EXPECT_TRUE(data.notes.empty());
        EXPECT_TRUE(data.verbatimContent.empty());
        EXPECT_TRUE(data.detectedFormulas.empty());
        EXPECT_TRUE(data.usedListsInfo.empty());
        ASSERT_EQ(data.frames.size(), 1U);
        EXPECT_EQ(data.frames.front().get(), frame);

        // Everything taken reached the provider: the walk is the source's.
        EXPECT_EQ(provider->getBlocks().size(), 1U);
        EXPECT_EQ(provider->getLeftTopDestinationIndex(), CellIndex(2, 3));
        std::vector<Step> const steps = walk(*provider);
        ASSERT_FALSE(steps.empty());
        // The original provider keeps the source's extent and ignores the destination's: 2x3 into
        // 1x1 still walks six cells. The other two fill the destination exactly.
        std::size_t const rows = test.provider == original ? test.source.first : test.destination.first;
        std::size_t const columns = test.provider == original ? test.source.second : test.destination.second;
        EXPECT_EQ(provider->getRowsCount(), rows);
        EXPECT_EQ(provider->getColumnsCount(), columns);
        EXPECT_EQ(steps.size(), rows * columns);
        EXPECT_EQ(provider->canPasteToMergedCells(), test.provider == one);
        if (test.provider != one)
        {
            // The table's formulas were pasted with both maps.
            ASSERT_FALSE(policy.verbatimSizes.empty());
            // The policy is shared by all cases and its records pile up, so the last entry is the
            // one this case's walk left.
            EXPECT_EQ(policy.verbatimSizes.back(), 1U);
            EXPECT_EQ(policy.detectedSizes.back(), 1U);
        }
        // One note for each tile: 2x3 into 6x9 gives 3 * 3 = 9, and the original provider's single
        // placement gives 1. The bare paragraph of a 1 x 1 source has no cell to name the note, so
        // nothing is pasted from it.
        EXPECT_EQ(provider->getNotesToPaste().size(), test.provider == one ? 0U : rows / test.source.first *
                                                                                      (columns / test.source.second));
    }
}

// The note bookkeeping of the providers that copy.
TEST(ProviderNotes, EveryCopyOfACellGetsANoteOfItsOwnAndUnknownNotesStay)
{
    RecordingPolicy policy;
    DOM::Table destination(10, 10, UUID::generate());
    UUID const note = UUID::generate();
    UUID const stranger = UUID::generate();
    // A 1 x 3 source: a cell with the note, one naming a note the content
    // lacks, one with none.
    auto source = sourceTable(1, 3);
    source->getCell(0, 0)->setSharedStyle(noteStyle(note));
    source->getCell(0, 1)->setSharedStyle(noteStyle(stranger));
    // These pointers and the style are taken while the table is still at hand; they identify the
    // source's own cells in the steps later.
    DOM::Cell const* const strangerCell = source->getCell(0, 1);
    DOM::Cell const* const plainCell = source->getCell(0, 2);
    auto const strangerStyle = strangerCell->getSharedStyle();
    DOM::UUIDContainer<DOM::Note> notes;
    notes.insert(DOM::Note(note, blocks(para("remark"))));

    // The sizes are source rows and columns, then destination rows and columns: 1x3 into 3x3 makes
    // three tiles, one above the other.
    RangeFillingBlocksProvider provider(factory(), infos(std::move(source)), {}, {}, std::move(notes), {}, policy,
                                        1, 3, 3, 3, destination, CellIndex());
    std::vector<Step> const steps = walk(provider);
    ASSERT_EQ(steps.size(), 9U);

    std::set<UUID> handed;
    for (Step const& step : steps)
    {
        ASSERT_EQ(step.kind, "cell");
        // The source's own cell is handed out in every tile, so its address tells which column a
        // step came from. Three steps end here, three at the plain cell, and three are left with a
        // note to look up.
        if (step.cell == strangerCell)
        {
            EXPECT_EQ(step.noteUUID, stranger);
            continue;
        }
        if (step.cell == plainCell)
        {
            EXPECT_EQ(step.noteUUID, UUID());
            continue;
        }
        DOM::Note const* const pasted = provider.getNotesToPaste().find(step.noteUUID);
        ASSERT_NE(pasted, nullptr);
        ASSERT_EQ(pasted->getBlocks().size(), 1U);
        EXPECT_EQ(paragraphText(static_cast<DOM::Paragraph const&>(*pasted->getBlocks().front())), "remark");
        handed.insert(step.noteUUID);
    }
    EXPECT_EQ(handed.size(), 3U);
    EXPECT_EQ(provider.getNotesToPaste().size(), 3U);
    // Even the first tile gets a new note; the source's id remains only among the original notes.
    EXPECT_FALSE(provider.getNotesToPaste().contains(note));
    EXPECT_TRUE(provider.getOriginalNotes().contains(note));
    // Cells whose note is not pasted keep their very style.
    EXPECT_EQ(strangerCell->getSharedStyle(), strangerStyle);
    // A cell without a style is not given one either.
    EXPECT_EQ(plainCell->getSharedStyle(), nullptr);
}

// Tiles of a numbered list: the bottom tile keeps the tags it came with,
// every further tile gets fresh ones, shared by its paragraphs.
TEST(ProviderLists, TheFirstTileKeepsItsListTagsAndFurtherTilesGetFreshOnes)
{
    RecordingPolicy policy;
    DOM::Table destination(10, 10, UUID::generate());
    UUID const tag = UUID::generate();
    auto blockInfos = infos(numbered("one", tag), numbered("two", tag));
    auto lists = usedLists(blockInfos);
    // Two loose paragraphs form a 2x1 source, and four rows hold two tiles. The walk climbs from
    // the bottom row, so "two" comes before "one" and the tile in rows 3 and 2 is the first.
    RangeFillingBlocksProvider provider(factory(), std::move(blockInfos), {}, {}, {}, std::move(lists), policy, 2,
                                        1, 4, 1, destination, CellIndex());
    std::vector<Step> const steps = walk(provider);
    ASSERT_EQ(destinations(steps),
              (std::vector<CellIndex>{CellIndex(3, 0), CellIndex(2, 0), CellIndex(1, 0), CellIndex(0, 0)}));
    EXPECT_EQ(texts(steps), (std::vector<std::string>{"two", "one", "two", "one"}));
    for (Step const& step : steps)
        ASSERT_EQ(step.listTags.size(), 1U);
    // Steps 0 and 1 are the first tile, steps 2 and 3 the second. The second must differ from the
    // source's tag but agree within itself, or its paragraphs would count as separate lists.
    EXPECT_EQ(steps[0].listTags, std::vector<UUID>{tag});
    EXPECT_EQ(steps[1].listTags, std::vector<UUID>{tag});
    EXPECT_NE(steps[2].listTags.front(), tag);
    EXPECT_EQ(steps[2].listTags, steps[3].listTags);
}

// The policy replaces the numbered blocks of a source table each time the
// table is placed; the renewal between tiles still reaches the blocks the
// next tile copies.
TEST(ProviderLists, RenewalReachesBlocksThePolicyReplaced)
{
    RecordingPolicy policy;
    // Each formula paste now swaps the table's blocks for clones and destroys the old ones, along
    // with the numbering references that usedLists pointed to. Fresh tags for the next tile
    // therefore have to be set on the clones.
    policy.renewsCellBlocks = true;
    DOM::Table destination(10, 10, UUID::generate());
    UUID const tag = UUID::generate();
    auto source = std::make_unique<DOM::Table>(2, 1, UUID::generate());
    source->setCell(0, 0, cellOf(blocks(numbered("one", tag))));
    source->setCell(1, 0, cellOf(blocks(numbered("two", tag))));
    auto blockInfos = infos(std::move(source));
    auto lists = usedLists(blockInfos);
    RangeFillingBlocksProvider provider(factory(), std::move(blockInfos), {}, {}, {}, std::move(lists), policy, 2,
                                        1, 6, 1, destination, CellIndex());
    std::vector<Step> const steps = walk(provider);
    ASSERT_EQ(steps.size(), 6U);
    EXPECT_EQ(texts(steps), (std::vector<std::string>{"two", "one", "two", "one", "two", "one"}));
    std::set<UUID> tileTags;
    // Three tiles of two steps each: tile 1, for example, is steps 2 and 3. The pair must share a
    // tag, and the set below must end with three different ones.
    for (std::size_t tile = 0; tile < 3; ++tile)
    {
        ASSERT_EQ(steps[2 * tile].listTags.size(), 1U);
        ASSERT_EQ(steps[2 * tile + 1].listTags.size(), 1U);
        // Both paragraphs of a tile count in one list.
        EXPECT_EQ(steps[2 * tile].listTags, steps[2 * tile + 1].listTags) << "tile " << tile;
        tileTags.insert(steps[2 * tile].listTags.front());
    }
    // The blocks were already replaced when the first tile was placed, and it still carries the
    // source's tag.
    EXPECT_EQ(steps.front().listTags.front(), tag);
    EXPECT_EQ(tileTags.size(), 3U);
}

TEST(ProviderLists, ASourceWithoutListsHandsOutItsBlocksUnchanged)
{
    RecordingPolicy policy;
    DOM::Table destination(10, 10, UUID::generate());
    // With no list information, 2x1 into 4x2 gives four tiles of two paragraphs, eight steps, and
    // no copy acquires numbering.
    RangeFillingBlocksProvider provider(factory(), infos(para("a"), para("b")), {}, {}, {}, {}, policy, 2, 1, 4, 2,
                                        destination, CellIndex());
    std::vector<Step> const steps = walk(provider);
    EXPECT_EQ(texts(steps), (std::vector<std::string>{"b", "a", "b", "a", "b", "a", "b", "a"}));
    for (Step const& step : steps)
        EXPECT_TRUE(step.listTags.empty());
}
} // namespace
