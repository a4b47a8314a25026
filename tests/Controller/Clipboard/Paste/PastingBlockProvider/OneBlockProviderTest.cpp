// One source block or cell copied into every destination cell.

#include "ProviderFixture.h"

#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardOneBlockProvider.h"

#include <gtest/gtest.h>

namespace
{
using namespace ProviderTest;

// Builds a provider over one source block, drains it with walk and compares the recorded steps
// with the expected destinations, texts, tags and notes. The policy and the destination table
// belong to the fixture, so they outlive the providers made in the test bodies. The policy also
// collects the formula calls, which the tests read after the walk, once every destination has been
// served.
class OneBlock : public ::testing::Test
{
protected:
    RecordingPolicy policy;
    DOM::Table destination{30, 30, UUID::generate()};

    OneBlockProvider make(std::vector<PasteBlockInfo> blockInfos, std::size_t rows, std::size_t columns,
                          DOM::UUIDContainer<DOM::Note> notes = {}, CellIndex const& topLeft = CellIndex())
    {
        // The lists are gathered in a statement of their own because blockInfos is moved in the
        // call below, and the order in which arguments are evaluated is unspecified. The gathered
        // pointers aim at numbering references owned by the heap blocks, so moving the vector
        // leaves them valid.
        auto lists = usedLists(blockInfos);
        return OneBlockProvider(factory(), std::move(blockInfos), {}, {}, std::move(notes), std::move(lists), policy,
                                rows, columns, destination, topLeft);
    }
};

TEST_F(OneBlock, ANumberedParagraphIsCopiedRowByRowEachCopyInAListOfItsOwn)
{
    UUID const tag = UUID::generate();
    // Two rows by three columns from (4, 5) end at (5, 7), six cells in all.
    OneBlockProvider provider = make(infos(numbered("x", tag)), 2, 3, {}, CellIndex(4, 5));
    EXPECT_TRUE(provider.canPasteToMergedCells());
    EXPECT_EQ(provider.getRowsCount(), 2U);
    EXPECT_EQ(provider.getColumnsCount(), 3U);
    std::vector<Step> const steps = walk(provider);
    EXPECT_EQ(destinations(steps), (std::vector<CellIndex>{CellIndex(4, 5), CellIndex(4, 6), CellIndex(4, 7),
                                                           CellIndex(5, 5), CellIndex(5, 6), CellIndex(5, 7)}));
    std::set<UUID> tags;
    for (Step const& step : steps)
    {
        EXPECT_EQ(step.kind, "block");
        EXPECT_EQ(step.text, "x");
        ASSERT_EQ(step.listTags.size(), 1U);
        // Even the first copy gets a fresh tag, unlike the first tile of a range filling, which
        // keeps the source's.
        EXPECT_NE(step.listTags.front(), tag);
        tags.insert(step.listTags.front());
    }
    EXPECT_EQ(tags.size(), 6U);
    // The source stays for the next cell.
    EXPECT_EQ(paragraphText(static_cast<DOM::Paragraph const&>(provider.getBlocks().front().getBlock())), "x");
}

TEST_F(OneBlock, AOneByOneDestinationGetsOneCopy)
{
    OneBlockProvider provider = make(infos(para("x")), 1, 1);
    EXPECT_EQ(destinations(walk(provider)), std::vector<CellIndex>{CellIndex()});
}

TEST_F(OneBlock, AOneCellTableWithANoteGivesEveryCellANoteOfItsOwn)
{
    UUID const note = UUID::generate();
    auto source = sourceTable(1, 1);
    source->getCell(0, 0)->setSharedStyle(noteStyle(note));
    // The address is taken before the table is moved into the provider; the table itself stays
    // where it is on the heap, so the pointer serves the checks after the walk.
    DOM::Table const* const table = source.get();
    DOM::UUIDContainer<DOM::Note> notes;
    notes.insert(DOM::Note(note));
    OneBlockProvider provider = make(infos(std::move(source)), 2, 2, std::move(notes), CellIndex(1, 1));
    std::vector<Step> const steps = walk(provider);
    ASSERT_EQ(steps.size(), 4U);
    std::set<UUID> handed;
    for (Step const& step : steps)
    {
        EXPECT_EQ(step.kind, "cell");
        EXPECT_EQ(step.text, "c00");
        EXPECT_TRUE(provider.getNotesToPaste().contains(step.noteUUID));
        handed.insert(step.noteUUID);
    }
    EXPECT_EQ(handed.size(), 4U);
    EXPECT_EQ(provider.getNotesToPaste().size(), 4U);
    // The source's note is only a pattern: all four cells name new notes, and the original is not
    // among those to paste.
    EXPECT_FALSE(provider.getNotesToPaste().contains(note));
    // The formulas are read at each destination cell itself.
    EXPECT_EQ(policy.verbatimPastes, (std::vector<FormulaPaste>{{table, CellIndex(1, 1)}, {table, CellIndex(1, 2)},
                                                                {table, CellIndex(2, 1)}, {table, CellIndex(2, 2)}}));
    // Copies only: the source cell keeps its blocks.
    EXPECT_EQ(table->getCell(0, 0)->getRawBlocks().size(), 1U);
}

TEST_F(OneBlock, AnAbsentCellGivesEveryDestinationANullCell)
{
    // The only cell of the 1 x 1 table is erased, yet both destination rows are still visited,
    // each with a null cell and no blocks.
    OneBlockProvider provider = make(infos(sourceTable(1, 1, {CellIndex()})), 2, 1);
    std::vector<Step> const steps = walk(provider);
    ASSERT_EQ(steps.size(), 2U);
    for (Step const& step : steps)
    {
        EXPECT_EQ(step.kind, "null cell");
        EXPECT_TRUE(step.blocks.empty());
    }
    EXPECT_TRUE(provider.getNotesToPaste().empty());
}

TEST_F(OneBlock, OnlyTheCellWhereTheFormulaFailsGetsItsText)
{
    auto blockInfos = infos(para("=A1+1"));
    blockInfos.front().setFormulaString("A1+1");
    // At (0, 1) the policy returns no block, so that cell falls back to the source paragraph,
    // "=A1+1" without the "@" mark. The failure does not carry over: (1, 0) and (1, 1) are still
    // parsed, each at its own index.
    policy.failingAt = {CellIndex(0, 1)};
    OneBlockProvider provider = make(std::move(blockInfos), 2, 2);
    std::vector<Step> const steps = walk(provider);
    EXPECT_EQ(texts(steps), (std::vector<std::string>{"=A1+1@(0, 0)", "=A1+1", "=A1+1@(1, 0)", "=A1+1@(1, 1)"}));
    EXPECT_EQ(policy.parsedAt,
              (std::vector<CellIndex>{CellIndex(0, 0), CellIndex(0, 1), CellIndex(1, 0), CellIndex(1, 1)}));
}

TEST_F(OneBlock, ACellFormatGoesWithEveryCopy)
{
    auto blockInfos = infos(para("12%"));
    auto format = std::make_shared<DOM::CellFormat const>();
    blockInfos.front().setCellFormat(format);
    OneBlockProvider provider = make(std::move(blockInfos), 1, 2);
    for (Step const& step : walk(provider))
        EXPECT_EQ(step.cellFormat, format);
}
} // namespace
