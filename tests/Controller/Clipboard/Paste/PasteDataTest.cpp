/*
 * Checks the record that carries a prepared paste from the moment the clipboard is read to the
 * moment the user has answered. The fixture builds a record from given block infos, a destination,
 * row and column counts, a flag and a policy, and the tests read it back through the
 * implementation's data. The record stores what it is given and computes none of it again, while
 * its destination is looked up in the live document on each request. The policy is only referred
 * to, so it has to outlive the record.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteData.h"

#include "Controller/Clipboard/Paste/Ctrl_ClipboardTableStyleHelper.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicy.h"
#include "Controller/Clipboard/Paste/TableRangePasteFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using namespace FactoryTest;
using namespace Vorn::Controller::Clipboard;
using Vorn::UUID;
using Vorn::CellIndex;
using TableRangePasteTest::cellAt;
using Resolution = PasteData::SelectionsTooSmallResolution;

// A policy that recognises nothing; the record only refers to it.
class InertPolicy final : public PasteTableBlocksPolicy
{
public:
    PasteBlockInfo makeBlockInfoAndTryRecognizeFormulaOrValue(std::unique_ptr<DOM::Block> block) const override
    {
        // The block is passed on with no recognition set, so its props stay at the empty
        // alternative.
        return PasteBlockInfo(std::move(block));
    }
    std::unique_ptr<DOM::Block> parseFormula(DOM::Block const&, std::string const&, DOM::Table const&,
                                             CellIndex const&) const override
    {
        return nullptr;
    }
    void pasteFormulaBlocks(Content::VerbatimMap const&, DOM::Table&, DOM::Table const&,
                            CellIndex const&) const override
    {
    }
    void pasteAutoDetectedFormulas(Content::TablePtrToFormulaDatasetMap const&, DOM::Table&, DOM::Table const&,
                                   CellIndex const&) const override
    {
    }
    void replaceTableBlocksIfNeeded(Content&, DOM::Table&, UUID const&) const override {}
    void tryRecognizeFormulaOrValue(DOM::Table const&, DOM::Cell&, CellIndex const&,
                                    Content::TablePtrToFormulaDatasetMap&) const override
    {
    }
    bool canPasteNotes() const override { return false; }
};

class PasteDataRecord : public ::testing::Test
{
protected:
    TableRangePasteTest::SheetsRoad road{sheets(1, 4, 4)};
    // The record keeps a reference to this object, as the address check in the first test shows,
    // so it belongs to the fixture and outlives the records made in a test.
    InertPolicy const policy;

    // Destination and source as rows x columns.
    std::unique_ptr<PasteData> make(std::pair<std::size_t, std::size_t> destination,
                                    std::pair<std::size_t, std::size_t> source, bool tooSmall,
                                    std::vector<PasteBlockInfo> infos = {})
    {
        // The destination is the same in every record: row 1, column 2 of sheet 0. The sizes are
        // free and need not agree with the flag, which is passed on as given.
        PasteDataImpl::Data data(std::move(infos), {}, {}, {}, {}, {}, Vorn::Controller::Clipboard::PasteDestination(*road.translator, cellAt(0, 1, 2)),
                                 RowsCount(destination.first), ColumnsCount(destination.second),
                                 RowsCount(source.first), ColumnsCount(source.second), tooSmall,
                                 TableStyleHelper::getPlainTextHelper(), policy);
        return std::make_unique<PasteDataImpl>(std::move(data));
    }
};

TEST_F(PasteDataRecord, TheRecordKeepsWhatThePreparationGave)
{
    std::vector<PasteBlockInfo> infos;
    infos.emplace_back(VornTest::Documents::paragraphOf());
    infos.back().setFormulaString("=A1");
    // Taken before the infos are moved on. The block has to arrive at this same address, so the
    // moves through make() and the record may hand over the pointer but not clone the block.
    DOM::Block const* const block = &infos.back().getBlock();
    auto const pasteData = make({3, 2}, {2, 3}, true, std::move(infos));

    auto const& data = dynamic_cast<PasteDataImpl const&>(*pasteData).getData();
    ASSERT_EQ(data.blockInfos.size(), 1u);
    EXPECT_EQ(&data.blockInfos[0].getBlock(), block);
    EXPECT_EQ(boost::get<std::string>(data.blockInfos[0].getBlockProps()), "=A1");
    EXPECT_EQ(data.topLeftCell.resolve(), cellAt(0, 1, 2));
    // 3 x 2 and 2 x 3 are chosen so that swapping rows with columns, or destination with source,
    // would give a wrong number.
    EXPECT_EQ(data.destRowsCount.get(), 3u);
    EXPECT_EQ(data.destColumnsCount.get(), 2u);
    EXPECT_EQ(data.sourceRowsCount.get(), 2u);
    EXPECT_EQ(data.sourceColumnsCount.get(), 3u);
    EXPECT_EQ(&data.styleHelper, &TableStyleHelper::getPlainTextHelper());
    EXPECT_EQ(&data.policy, &policy);
    // Until the user answers, the resolution is empty, which is different from any answer.
    EXPECT_FALSE(data.selectionTooSmallResolution);
}

// The host waits for the user between the two calls while the document
// changes; the destination is followed by address, never held by pointer.
TEST_F(PasteDataRecord, TheDestinationFollowsTheDocumentAndIsGoneWithItsCellOrSheet)
{
    // Kept in a named variable, so the callable is alive for every later edit that reports through
    // onSelection.
    auto const ignore = [](TableRangePasteTest::Selection&) {};
    auto const onSelection = Vorn::makeCallableRef<void(TableRangePasteTest::Selection&)>(ignore);
    auto const collection = sheetCollection(0, DOM::NativeDOMNodeType::CellCollection);
    Vorn::Controller::Clipboard::PasteDestination const destination(*road.translator, cellAt(0, 1, 2));

    // Two rows go in above the destination, so row 1 becomes row 3 and the column stays 2. The
    // undo brings the cell back to row 1.
    road.translator->insertTableRows(DOM::NativeNodeAddress(collection), Vorn::TableRange(0, 0, 1, 4), 2, false,
                                     onSelection, boost::none);
    EXPECT_EQ(destination.resolve(), cellAt(0, 3, 2));
    ASSERT_TRUE(road.translator->undo());
    EXPECT_EQ(destination.resolve(), cellAt(0, 1, 2));

    auto const ignoreSheet = [](boost::optional<Vorn::UUID> const&) {};
    auto const onSheet = Vorn::makeCallableRef<void(boost::optional<Vorn::UUID> const&)>(ignoreSheet);
    // A sheet inserted at index 0 pushes the destination's sheet to index 1, while row and column
    // do not change.
    road.translator->insertWorksheet(0, "S", onSheet);
    EXPECT_EQ(destination.resolve(), cellAt(1, 1, 2));
    road.translator->removeWorksheet(1, onSheet);
    // A removed sheet makes resolve() give nothing, but the loss is not final: the same
    // destination object finds its cell again after the undo. A caller has to check for the empty
    // result each time.
    EXPECT_FALSE(destination.resolve());
    ASSERT_TRUE(road.translator->undo());
    EXPECT_EQ(destination.resolve(), cellAt(1, 1, 2));

    // Its row removed.
    road.translator->removeTableRowsCols<Vorn::RowOrColumnTag<Vorn::RowOrColumn::Row>>(
        sheetCollection(1, DOM::NativeDOMNodeType::CellCollection), Vorn::TableRange(1, 0, 2, 4), onSelection);
    // The range runs from row 1 up to, but not including, row 2, so the destination's own row is
    // what goes.
    EXPECT_FALSE(destination.resolve());
    ASSERT_TRUE(road.translator->undo());
    EXPECT_EQ(destination.resolve(), cellAt(1, 1, 2));
}

TEST_F(PasteDataRecord, TheFlagIsTheOneGivenAndTheLastAnswerStays)
{
    auto const tooSmall = make({3, 2}, {2, 3}, true);
    EXPECT_TRUE(tooSmall->isSelectionTooSmall());
    // A value outside the named answers is stored without complaint, and the next answer replaces
    // it.
    tooSmall->resolveSelectionTooSmall(static_cast<Resolution>(7));
    tooSmall->resolveSelectionTooSmall(Resolution::IncreaseSelection);
    auto const& data = dynamic_cast<PasteDataImpl const&>(*tooSmall).getData();
    EXPECT_TRUE(data.selectionTooSmallResolution == Resolution::IncreaseSelection);
    // Answering changes neither the flag nor the destination size. The answer is only recorded,
    // and whoever applies the paste has to read it.
    EXPECT_TRUE(tooSmall->isSelectionTooSmall());
    EXPECT_EQ(data.destRowsCount.get(), 3u);

    // The sizes are not consulted.
    EXPECT_FALSE(make({1, 1}, {5, 5}, false)->isSelectionTooSmall());
    // Equal sizes with a true flag still count as too small, just as 5 x 5 into 1 x 1 with a false
    // flag does not: the decision belongs to whoever builds the record.
    EXPECT_TRUE(make({2, 2}, {2, 2}, true)->isSelectionTooSmall());

    // Both the width and the number of this answer are fixed at compile time, so changing the
    // enumeration stops the build and not a running host.
    static_assert(sizeof(Resolution) == 1 && static_cast<int>(Resolution::IncreaseSelection) == 0,
                  "the host stores the answer as one byte");
    static_assert(!std::is_same<RowsCount, ColumnsCount>::value, "rows and columns do not mix");
}
} // namespace
