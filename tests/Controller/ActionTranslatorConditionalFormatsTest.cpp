// Adding, removing, reordering and stopping the conditional formats of a
// worksheet through the translator on a local server.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorWorkbookFixture.h"

#include "CollaborationEngine/Public/CE_PositionTransformer.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using Formulas = std::vector<std::string>;

// One sheet whose formats are told apart by their formulas.
std::vector<std::unique_ptr<DOM::Table>> sheetWithFormats(Formulas const& formulas)
{
    // The formats are put straight into the sheet's list and not through the translator, so a test
    // starts with nothing to undo.
    auto sheets = FactoryTest::sheets(1, 3, 3);
    std::vector<std::unique_ptr<DOM::ConditionalFormat>> formats;
    for (auto const& formula : formulas)
        formats.push_back(std::make_unique<DOM::ConditionalFormat>(std::vector<TableRange>{TableRange(0, 0, 1, 1)},
                                                                   formula));
    DOM::Table& sheet = *sheets.front();
    // All formats go in at index 0 as one batch and so keep their order: {"a", "b", "c"} gives a
    // at index 0 and c at index 2. An empty list of formulas leaves the sheet without formats.
    DOM::ListWithTombstones::insert(sheet.getConditionalFormats(), sheet.getConditionalFormatTombstones(),
                                    CollaborationUtils::IndexIncludingTombstones(0), std::move(formats));
    return sheets;
}

// The formulas in list order, which is enough to check additions, removals and moves. Tombstones
// are kept in a list of their own and do not show here.
Formulas formulasOf(DOM::Table const& sheet)
{
    Formulas result;
    for (auto const& format : sheet.getConditionalFormats())
        result.push_back(format->getFormula());
    return result;
}

// Address of the sheet's list of formats. Additions and the removal of all formats take this
// address.
Native collection() { return A({F(4), L(0), F(11)}); }
// The address of the collection with exactly one item after it, the index. Moving a format depends
// on that shape.
Native format(std::uint64_t index) { return A({F(4), L(0), F(11), L(index)}); }

// Gives each test a fresh sheet with the formats a, b and c at indexes 0 to 2.
struct Formats : ::testing::Test
{
    VornTest::TranslatorOnWorkbook fixture{sheetWithFormats({"a", "b", "c"})};
    // Bound to the fixture declared above, so the two members must stay in this order.
    Controller::ActionTranslator& translator = *fixture.translator;
    Formulas formulas() { return formulasOf(fixture.sheet(0)); }
};

TEST_F(Formats, AnAddedFormatGoesToTheFront)
{
    translator.addConditionalFormat(collection(), DOM::ConditionalFormat({TableRange(1, 1, 2, 2)}, "new"));
    EXPECT_EQ(formulas(), (Formulas{"new", "a", "b", "c"}));
    fixture.expectExactUndoAndRedo();
}

TEST_F(Formats, ARemovalTakesTheAddressedFormat)
{
    translator.removeConditionalFormat(format(1));
    EXPECT_EQ(formulas(), (Formulas{"a", "c"}));
    fixture.expectExactUndoAndRedo();
}

TEST_F(Formats, AMoveToAnotherIndexInTheCollectionIsOneStep)
{
    // The format c goes from index 2 to 0, and a and b each shift down by one place.
    translator.moveConditionalFormat(format(2), 0);
    EXPECT_EQ(formulas(), (Formulas{"c", "a", "b"}));
    fixture.expectExactUndoAndRedo();
    // The exact check ends with the move redone. One undo then has to empty the history, which it
    // would not if the move were a removal and an insertion recorded as two steps.
    ASSERT_TRUE(translator.undo());
    EXPECT_FALSE(translator.canUndo());
}

// The local selection: a cell of the sheet, told by its row.
std::unique_ptr<DOMCollaboration::DOMEditingStateWithTS> cellSelection(std::uint64_t row)
{
    using State = DOMCollaboration::DOMEditingStateWithTS;
    // The same position serves as begin and end, so exactly one cell is selected, in column 0 of
    // the given row.
    State::SelectionPosition const at(CollaborationEngine::NodeAddressWithTransformationData(
        O({OF(4), L(0), OF(12), T(row, 0)})));
    return std::make_unique<State>(DOMCollaboration::SelectionMode::Cells, at, at);
}

TEST(ConditionalFormatMoves, KeepNoEditingStateForRedoWhereARemovalDoes)
{
    // Both actions go through the same sequence: select row 1, act, undo, select row 2, redo.
    // After the removal the redo brings back row 1. After the move the selection stays on row 2.
    for (bool const move : {false, true})
    {
        VornTest::TranslatorOnWorkbook fixture(sheetWithFormats({"a", "b", "c"}));
        Controller::ActionTranslator& translator = *fixture.translator;
        // The selection has to be set before the action, since a step can only keep a state that
        // exists when it is made.
        translator.updateEditingState(cellSelection(1), CollaborationEngine::EditingStateChangeSource::SetExplicitly);
        if (move)
            translator.moveConditionalFormat(format(2), 0);
        else
            translator.removeConditionalFormat(format(2));
        ASSERT_TRUE(translator.undo());
        // A different row is selected before the redo. With row 1 still selected, a restored
        // selection and an untouched one would look the same.
        translator.updateEditingState(cellSelection(2), CollaborationEngine::EditingStateChangeSource::SetExplicitly);
        ASSERT_TRUE(translator.redo());

        auto const& local =
            dynamic_cast<DOMCollaboration::DOMEditingStateWithTS const&>(*fixture.environment.client().getLocalEditingState());
        // The last item of the address is the cell. The result is null if that item is of another
        // kind, hence the check before it is read.
        auto const* cell = local.getSelectionBegin().getAddress().getItemFromEndAs<NodeAddressing::AddressInTable>(0);
        ASSERT_NE(cell, nullptr);
        // Redoing a step that kept its state brings back the selection of row 1.
        EXPECT_EQ(cell->getRow().get(), move ? 2u : 1u) << (move ? "move" : "removal");
    }
}

TEST_F(Formats, RemovingAllIsOneStepWhateverTheCount)
{
    translator.removeAllConditionalFormats(collection());
    EXPECT_EQ(formulas(), Formulas());
    fixture.expectExactUndoAndRedo();
    // Three formats were removed, yet a single undo must leave nothing more to undo.
    ASSERT_TRUE(translator.undo());
    EXPECT_FALSE(translator.canUndo());

    // Nothing to remove is no step.
    VornTest::TranslatorOnWorkbook empty(sheetWithFormats({}));
    empty.translator->removeAllConditionalFormats(collection());
    EXPECT_FALSE(empty.translator->canUndo());
}

TEST_F(Formats, TheStopFlagIsSetOnlyWhenItChanges)
{
    // The flag is off at first, so switching it off is no step.
    translator.setStopConditionalFormatCalculation(format(1), false);
    EXPECT_FALSE(translator.canUndo());

    translator.setStopConditionalFormatCalculation(format(1), true);
    EXPECT_TRUE(fixture.sheet(0).getConditionalFormats().at(1)->getStopCalculateConditions());
    EXPECT_FALSE(fixture.sheet(0).getConditionalFormats().at(0)->getStopCalculateConditions());
    fixture.expectExactUndoAndRedo();

    // Setting the flag again adds no step, so one undo takes back the only change and leaves the
    // history empty.
    translator.setStopConditionalFormatCalculation(format(1), true);
    ASSERT_TRUE(translator.undo());
    EXPECT_FALSE(translator.canUndo());
}

// Addresses a collaborator or a stale host may hand over: no collection, no
// index after it, an index or a new index past the formats, or a move onto
// the same index.
TEST_F(Formats, AnAddressOrIndexOutsideTheCollectionChangesNothing)
{
    Native const outside[] = {A({F(4), L(0), F(13), T(0, 0)}), collection(), A({F(4), L(0), F(11), T(0, 0)}),
                              format(3)};
    // Each address goes through removal, the stop flag and a move, since each of these has to
    // reject it without help from the others.
    for (Native const& address : outside)
    {
        translator.removeConditionalFormat(address);
        translator.setStopConditionalFormatCalculation(address, true);
        translator.moveConditionalFormat(address, 0);
    }
    // Three formats allow the new indexes 0 to 2, so 3 is one past the last. The next call moves a
    // format onto its own index.
    translator.moveConditionalFormat(format(2), 3);
    translator.moveConditionalFormat(format(2), 2);
    EXPECT_EQ(formulas(), (Formulas{"a", "b", "c"}));
    EXPECT_FALSE(translator.canUndo());
}

TEST_F(Formats, AMoveNeedsTheFormatRightBelowItsCollection)
{
    // Here the index is followed by one more item. Unlike the addresses that are ignored, this one
    // stops the process, and the expected text is escaped because it contains characters special
    // to a regular expression.
    EXPECT_DEATH(translator.moveConditionalFormat(A({F(4), L(0), F(11), L(1), F(13)}), 0),
                 escapeRegex("addressToConditionalFormat.getItemsCount() == "
                             "addressToConditionalFormats.getItemsCount() + 1"));
}
} // namespace
