// Cell content on the main road: blocks and values written into worksheet
// cells through the translator on a local server, formulas replaced by their
// calculated values, text typed into table selections, cells cleared and
// tables grown; the cells read back, and undo and redo exact.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/OperationGeneratorsProcessing/WorkbookFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/AutoFill/Ctrl_AutoFillHelper.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_RichTextFormatting.h"
#include "Controller/Ctrl_SortCondition.h"
#include "Controller/Ctrl_Utils.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using namespace Vorn::TestDocuments;
namespace CE = Vorn::CollaborationEngine;

// Runs a translator over a workbook with one sheet, 4 x 4 unless a subclass brings its own. The
// usual order in a test is put() to arrange cells, mark() to keep the document, one action through
// the translator, contentOf() to read the result and expectExactUndoAndRedo() to go back and forth
// over it.
class Cells : public ::testing::Test
{
protected:
    explicit Cells(std::unique_ptr<DOM::Table> sheet = std::make_unique<DOM::Table>(4, 4, UUID::generate()))
        : road(sheetsOf(std::move(sheet)))
    {
        road.environment.iteratorFactory.setFormatHandler(handler);
    }

    // std::vector cannot take move-only elements from a braced list, so the sheet is pushed in.
    static std::vector<std::unique_ptr<DOM::Table>> sheetsOf(std::unique_ptr<DOM::Table> sheet)
    {
        std::vector<std::unique_ptr<DOM::Table>> sheets;
        sheets.push_back(std::move(sheet));
        return sheets;
    }

    DOM::Table& sheet() { return road.sheet(0); }
    Controller::ActionTranslator& translator() { return *road.translator; }

    // Ends at the cell and names nothing inside it, so it also serves for a cell that does not
    // exist yet or has no content.
    static Native cellAddress(unsigned long row, unsigned long column)
    {
        return A({F(4), L(0), F(13), T(row, column)});
    }
    // Turns an address into the character position that the editing calls take. The same
    // conversion is used further down for positions without a cell.
    RTE::CharIterator at(Native const& address) const
    {
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *road.workbook.adapter, address, road.environment.iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    }
    RTE::CharRange cell(unsigned long row, unsigned long column) const
    {
        return RTE::CharRange(at(cellAddress(row, column)));
    }
    // Changes the document directly, past the translator, so it leaves no undo step and any
    // earlier mark() is out of date.
    void put(unsigned long row, unsigned long column, DOM::BlockVector content)
    {
        sheet().setCell(row, column, VornTest::Documents::cellOf(std::move(content)));
    }

    // The operations the generators make, run against the workbook.
    std::vector<unsigned long> propertiesSetBy(Controller::StoreToVectorOperationGeneratorsSink& sink)
    {
        // Executes what the sink holds and leaves it empty, so one sink can serve several checks
        // in a row. Tests that add the same change again after this call still expect it to have
        // work to do, so do not count on the live sheet having changed.
        FactoryTest::ApplyingExecutor executor;
        road.workbook.run(sink, executor);
        std::vector<unsigned long> result;
        // Property sets are listed in the order they ran; other operations are passed over.
        for (auto const& operation : executor.executed)
            if (auto const* set = cast<CE::SetPropertyOperation>(operation.get()))
                result.push_back(set->getPropertyId());
        return result;
    }

    // The one block of a cell as a value, or its text.
    std::string contentOf(unsigned long row, unsigned long column)
    {
        DOM::Cell const* current = sheet().getCell(row, column);
        // A missing cell and a cell without blocks read the same; a test that has to tell them
        // apart asks getCell() for null.
        if (current == nullptr || current->getRawBlocks().empty())
            return "<empty>";
        DOM::Block const& block = *current->getRawBlocks().front();
        if (auto const* field = cast<DOM::FieldBlock>(&block))
        {
            // std::to_string writes six decimals and four characters are kept: 7 gives "7.000000"
            // and so "=7.00".
            if (auto const* number = boost::get<DOM::BlockValue<FloatNumber>>(&field->getFieldInfo()))
                return "=" + std::to_string(number->value.getValue()).substr(0, 4);
            if (auto const* flag = boost::get<DOM::BlockValue<bool>>(&field->getFieldInfo()))
                return flag->value ? "=true" : "=false";
            if (boost::get<DOM::BlockValue<DOM::FormulaErrorType>>(&field->getFieldInfo()))
                return "=error";
            // Reached by a formula that has not been replaced, an array formula and an array shift
            // alike.
            return "<field>";
        }
        // The quotes separate a cell with an empty paragraph, read as two quotes, from "<empty>".
        // Runs other than text, such as a tab, add nothing, and blocks after the first are not
        // read.
        std::string text = "\"";
        for (auto const& run : castRef<DOM::Paragraph>(block).getRuns())
            if (auto const* asText = cast<DOM::TextRun>(run.get()))
                text += asText->getText();
        return text + "\"";
    }

    // Tests arrange their cells first, then take the document undo must
    // bring back.
    void mark() { road.keepDocumentBeforeAction(); }
    void expectExactUndoAndRedo() { road.expectExactUndoAndRedo(); }

    // Shared with the iterator factory, so results a test stores here are the ones the translator
    // finds when it replaces formulas.
    std::shared_ptr<Adapter::FormatHandler> handler = std::make_shared<Adapter::FormatHandler>();
    VornTest::TranslatorOnWorkbook road;
};

std::unique_ptr<DOM::FieldBlock> arrayFormula()
{
    auto block = formula("SUM");
    // This is a copy, so the size takes effect only when setFieldInfo puts it back into the block.
    DOM::Formula withSize = boost::get<DOM::Formula>(block->getFieldInfo());
    withSize.setArrayFormulaSize(Size2D<unsigned int>(2, 1));
    block->setFieldInfo(withSize);
    return block;
}

std::unique_ptr<DOM::FieldBlock> arrayShift()
{
    // No rows and one column away from the formula: the result cell (2, 1) minus this shift is (2,
    // 0), where the fixture puts the formula.
    return std::make_unique<DOM::FieldBlock>(DOM::ArrayFormulaShift{0, 1});
}

// A hyperlink's text or a break put at a cell as a whole (a value, text, an
// empty paragraph): the step applies and undoes exactly, or nothing changes.
TEST_F(Cells, TextPutAtACellAsAWholeAppliesExactlyOrChangesNothing)
{
    put(0, 0, blocks(number(3)));
    put(0, 1, blocks(para(text("ab"))));
    put(0, 2, blocks(para()));
    auto ignore = [](Controller::NativeAddressPair&) {};
    auto const callback = makeCallableRef<void(Controller::NativeAddressPair&)>(ignore);
    std::vector<std::pair<char const*, std::function<void(RTE::CharRange const&)>>> const actions{
        {"a hyperlink's text",
         [&](RTE::CharRange const& at) { translator().replaceWithHyperlink({at}, "https://x", std::string("t"), callback); }},
        {"a line break", [&](RTE::CharRange const& at) { translator().insertBreak(at, DOM::BreakType::Line, callback); }},
        {"a page break", [&](RTE::CharRange const& at) { translator().insertBreak(at, DOM::BreakType::Page, callback); }},
    };
    mark();
    // mark() serves the undo check; this second copy serves the branch where the action did
    // nothing.
    DOM::Document const start(*road.workbook.document);
    for (unsigned long column = 0; column < 3; ++column)
        for (auto const& action : actions)
        {
            SCOPED_TRACE(std::string(action.first) + " at cell " + std::to_string(column));
            // The local revision tells whether anything was executed: if it stands still, the
            // document must equal the start; if it moves, the step must undo and redo exactly.
            // Either outcome passes.
            unsigned long const revision = translator().getLocalRevision();
            action.second(cell(0, column));
            if (translator().getLocalRevision() == revision)
            {
                EXPECT_TRUE(*road.workbook.document == start);
                continue;
            }
            expectExactUndoAndRedo();
            // Each action is to start from the same three cells, so the step just checked has to
            // go.
            ASSERT_TRUE(translator().undo());
        }
}

TEST_F(Cells, ANewCellGetsItsContentFromAnEmptyText)
{
    // A new table comes with its cells made, so the cell has to be erased to get a position
    // without one.
    sheet().eraseCell(1, 2);
    ASSERT_EQ(sheet().getCell(1, 2), nullptr);
    Controller::StoreToVectorOperationGeneratorsSink sink;
    translator().addSetBlocksToCellOpGenerators(cellAddress(1, 2), blocks(para(text("hi"))), sink);
    FactoryTest::ApplyingExecutor executor;
    road.workbook.run(sink, executor);
    ASSERT_EQ(executor.executed.size(), 1u);
    auto const& set = executor.at<CE::SetPropertyOperation>(0);
    EXPECT_EQ(set.getPropertyId(), 34u);
    // The cell has no content to replace, yet the operation must name an empty text as its old
    // value, not a missing value.
    auto const* old = CE::getSimpleDataValue<DOM::TextWithTombstones>(set.getOldValue());
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(*old == DOM::TextWithTombstones());

    // Run, the new cell appears, and undo takes it back out.
    mark();
    translator().addSetBlocksToCellOpGenerators(cellAddress(1, 2), blocks(para(text("new"))), sink);
    EXPECT_TRUE(translator().executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    EXPECT_EQ(contentOf(1, 2), "\"new\"");
    expectExactUndoAndRedo();
    ASSERT_TRUE(translator().undo());
    EXPECT_EQ(sheet().getCell(1, 2), nullptr);
}

TEST_F(Cells, AnUnchangedSingleBlockWritesNothing)
{
    put(0, 0, blocks(para(text("same"))));
    // The paragraph is a new object but equal in content, which is enough for the call to return
    // false and leave no undo step. The identical second call shows that the first one altered
    // nothing.
    EXPECT_FALSE(translator().setBlockToCell(cell(0, 0), para(text("same")), nullptr));
    EXPECT_FALSE(translator().setBlockToCell(cell(0, 0), para(text("same")), nullptr));
    put(1, 0, blocks(table(1, 1)));
    // The same rule holds for a nested table, built separately here and in the cell.
    EXPECT_FALSE(translator().setBlockToCell(cell(1, 0), table(1, 1), nullptr));
    EXPECT_FALSE(translator().canUndo());

    // A format that changes the style is still written.
    mark();
    auto const format = std::make_shared<DOM::CellFormat const>("0.00");
    EXPECT_TRUE(translator().setBlockToCell(cell(0, 0), para(text("same")), format));
    EXPECT_EQ(contentOf(0, 0), "\"same\"");
    EXPECT_EQ(sheet().getCell(0, 0)->getStyle().getCellFormat()->getCode(), "0.00");
    expectExactUndoAndRedo();
}

// The format is written after the new content; the text the cell held
// before must not be read back as a number over it.
TEST_F(Cells, AFormatGivenWithNewContentKeepsTheNewContent)
{
    // Both old texts look like numbers. If the format step read the old text, 12 would come back
    // in place of "abc", and 34 in place of "xyz".
    put(0, 2, blocks(para(text("12"))));
    put(1, 2, blocks(para(text("34"))));
    mark();
    auto const format = std::make_shared<DOM::CellFormat const>("0.00");
    EXPECT_TRUE(translator().setBlockToCell(cell(0, 2), para(text("abc")), format));
    EXPECT_EQ(contentOf(0, 2), "\"abc\"");
    EXPECT_EQ(sheet().getCell(0, 2)->getStyle().getCellFormat()->getCode(), "0.00");
    expectExactUndoAndRedo();

    // para() returns a paragraph pointer; the explicit conversion gives the lambda a block pointer
    // as its return type.
    auto const nextBlock = [] { return std::unique_ptr<DOM::Block>(para(text("xyz"))); };
    EXPECT_TRUE(translator().setBlocksToCellRange({cell(1, 2)}, nextBlock, format));
    EXPECT_EQ(contentOf(1, 2), "\"xyz\"");
    EXPECT_EQ(sheet().getCell(1, 2)->getStyle().getCellFormat()->getCode(), "0.00");
}

TEST_F(Cells, AValueOverAValueChangesOnlyWhatDiffers)
{
    put(2, 2, blocks(number(5)));
    Controller::StoreToVectorOperationGeneratorsSink sink;
    translator().addSetBlocksToCellOpGenerators(cellAddress(2, 2), blocks(number(7)), sink);
    // 5 to 7 is a change within the same kind of block, so one property of the value is set, and
    // the content as a whole, property 34 further down, is not written.
    EXPECT_EQ(propertiesSetBy(sink), std::vector<unsigned long>{65});

    // The link of the new block follows it.
    auto linked = number(7);
    DOM::Hyperlink link;
    link.url = "http://x";
    linked->setHyperlink(std::make_shared<DOM::Hyperlink const>(link));
    translator().addSetBlocksToCellOpGenerators(cellAddress(2, 2), blocks(std::move(linked)), sink);
    EXPECT_EQ(propertiesSetBy(sink), (std::vector<unsigned long>{65, 55}));

    // The same number twice adds nothing; a paragraph replaces the value.
    put(2, 2, blocks(number(5)));
    translator().addSetBlocksToCellOpGenerators(cellAddress(2, 2), blocks(number(5)), sink);
    EXPECT_TRUE(sink.isEmpty());
    // The text "5" and the number 5 look alike but are different kinds of block, so the whole
    // content is replaced through property 34.
    translator().addSetBlocksToCellOpGenerators(cellAddress(2, 2), blocks(para(text("5"))), sink);
    EXPECT_EQ(propertiesSetBy(sink), std::vector<unsigned long>{34});

    put(2, 2, blocks(number(5)));
    mark();
    EXPECT_TRUE(translator().setBlockToCell(cell(2, 2), number(7), nullptr));
    EXPECT_EQ(contentOf(2, 2), "=7.00");
    expectExactUndoAndRedo();
}

// A pivot table at (0,0) covering rows 0-1 and columns 0-1; an array formula
// at (2,0) with its result cell (2,1).
class CellsOverPivotAndArrayFormula : public Cells
{
protected:
    CellsOverPivotAndArrayFormula()
    {
        DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
        // Two rows by two columns from (0, 0), so (0, 1), (1, 0) and (1, 1) belong to the pivot
        // without carrying it.
        pivot.setSize(Size2D<unsigned int>(2, 2));
        sheet().getCell(0, 0)->setPivotTable(pivot);
        put(2, 0, blocks(arrayFormula()));
        put(2, 1, blocks(arrayShift()));
    }
};

TEST_F(CellsOverPivotAndArrayFormula, PivotAndArrayFormulaCellsAreNeverWrittenNorAskedABlockFor)
{
    int asked = 0;
    auto const nextBlock = [&asked]
    {
        ++asked;
        // The number in the text shows which request a block answered: "v1" in (3, 3) means the
        // three skipped cells before it used up none.
        return std::unique_ptr<DOM::Block>(para(text("v" + std::to_string(asked))));
    };
    mark();
    // Only (3, 3) can be written: (1, 1) is covered by the pivot, (2, 0) holds the array formula
    // and (2, 1) its result. One writable cell is enough for the call to return true.
    EXPECT_TRUE(translator().setBlocksToCellRange({cell(1, 1), cell(2, 0), cell(2, 1), cell(3, 3)}, nextBlock,
                                                  nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(contentOf(1, 1), "<empty>");
    EXPECT_EQ(contentOf(3, 3), "\"v1\"");
    EXPECT_EQ(contentOf(2, 0), "<field>");
    EXPECT_EQ(contentOf(2, 1), "<field>");
    expectExactUndoAndRedo();
}

TEST_F(CellsOverPivotAndArrayFormula, SingleCellWritersSkipPivotAndArrayFormulaCells)
{
    // This cell is covered by the pivot, though the pivot is set on (0, 0), so looking at the cell
    // alone would not reveal it.
    EXPECT_FALSE(translator().setBlockToCell(cell(0, 1), para(text("x")), nullptr));
    // A collaborator may have just made these array-formula cells.
    EXPECT_FALSE(translator().setBlockToCell(cell(2, 0), number(1), nullptr));
    EXPECT_FALSE(translator().setBlockToCell(cell(2, 1), number(1), nullptr));
    Controller::CellContentWithProps content;
    content.blocks = blocks(para(text("a")));
    translator().updateCellContentWithProps(cell(2, 1), std::move(content));
    EXPECT_EQ(contentOf(2, 1), "<field>");
    EXPECT_FALSE(translator().canUndo());

    // The generator itself refuses a result cell of an array formula.
    Controller::StoreToVectorOperationGeneratorsSink sink;
    // The calls above skip such a cell in silence, but this lower one treats it as a broken
    // precondition and ends the process. Code that adds generators by address must rule these
    // cells out first.
    EXPECT_DEATH(translator().addSetBlocksToCellOpGenerators(cellAddress(2, 1), blocks(number(1)), sink),
                 escapeRegex("condition \"isArrayFormula()\""));
}

TEST_F(CellsOverPivotAndArrayFormula, FormulasGiveWayToTheirCalculatedValues)
{
    UUID const uuid = sheet().getUUID();
    put(3, 0, blocks(formula("A")));
    put(3, 1, blocks(formula("B")));
    put(3, 2, blocks(formula("C")));
    put(3, 3, blocks(formula("D")));
    put(1, 3, blocks(formula("E")));
    put(0, 3, blocks(para(text("plain"))));
    // Results are filed under the sheet's UUID and the cell index, so both must match the place of
    // the formula.
    handler->setCalculatedValue(uuid, CellIndex(3, 0), FloatNumber(3));
    // (3, 1) is not calculated yet.
    handler->setCalculatedValue(uuid, CellIndex(3, 2), std::string());
    handler->setCalculatedValue(uuid, CellIndex(3, 3), true);
    handler->setCalculatedValue(uuid, CellIndex(1, 3), DOM::FormulaErrorType::Value);
    // The array formula has a result too, but is the array's to write.
    handler->setCalculatedValue(uuid, CellIndex(2, 0), FloatNumber(9));
    handler->setCalculatedValue(uuid, CellIndex(2, 1), FloatNumber(9));
    mark();

    // Array cells are mixed in among the ordinary ones, so skipping one must neither end the run
    // nor shift the results of the cells after it.
    translator().replaceFormulasByCalculatedValues(
        {cell(2, 0), cell(3, 0), cell(2, 1), cell(3, 1), cell(3, 2), cell(3, 3), cell(1, 3), cell(0, 3)});
    EXPECT_EQ(contentOf(3, 0), "=3.00");
    // Without a result the formula stays; writing an empty cell in its place would lose it.
    EXPECT_EQ(contentOf(3, 1), "<field>");
    EXPECT_EQ(contentOf(3, 2), "\"\"");
    // The empty string result becomes a paragraph with no run at all, rather than one holding an
    // empty run.
    EXPECT_TRUE(castRef<DOM::Paragraph>(*sheet().getCell(3, 2)->getRawBlocks().front()).getRuns().empty());
    EXPECT_EQ(contentOf(3, 3), "=true");
    EXPECT_EQ(contentOf(1, 3), "=error");
    EXPECT_EQ(contentOf(0, 3), "\"plain\"");
    // Had the stored 9 been written, this would read "=9.00".
    EXPECT_EQ(contentOf(2, 0), "<field>");
    EXPECT_EQ(contentOf(2, 1), "<field>");
    expectExactUndoAndRedo();
}

TEST_F(Cells, TextTypedIntoATableSelectionReplacesEachCellUpToItsEnd)
{
    put(0, 0, blocks(para(text("ab"))));
    put(1, 1, blocks(para(text("cde"))));
    // Each range ends one position past its cell's paragraph mark.
    auto const rangeOf = [this](unsigned long row, unsigned long column, unsigned long length)
    {
        RTE::CharIterator const begin = at(cellAddress(row, column));
        RTE::CharIterator end = begin;
        // The loop takes length + 1 steps: for "ab", two pass the letters and the third passes the
        // paragraph mark.
        for (unsigned long step = 0; step <= length; ++step)
            end = end.getNext();
        return RTE::CharRange(begin, end);
    };
    mark();
    // Only builds the generators. The cells still hold their old text when the next line does the
    // real insertion with the same ranges.
    EXPECT_FALSE(translator().createInsertTextInTableOpGenerators({rangeOf(0, 0, 2), rangeOf(1, 1, 3)}, "z").empty());
    EXPECT_TRUE(translator().insertTextInTable({rangeOf(0, 0, 2), rangeOf(1, 1, 3)}, "z"));
    EXPECT_EQ(contentOf(0, 0), "\"z\"");
    EXPECT_EQ(contentOf(1, 1), "\"z\"");
    expectExactUndoAndRedo();

    // Both arguments have a precondition, and each is tried here with the other one valid.
    EXPECT_DEATH(translator().createInsertTextInTableOpGenerators({}, "z"), escapeRegex("condition \"!ranges.empty()\""));
    EXPECT_DEATH(translator().createInsertTextInTableOpGenerators({rangeOf(0, 0, 1)}, ""), escapeRegex("condition \"!text.empty()\""));
}

TEST_F(Cells, ReplacingTheTextOfACellLeavesOneParagraph)
{
    put(0, 1, blocks(para(text("a")), para(text("b"))));
    mark();
    // The tab splits the text into "pl", the tab and "ain", all in the one paragraph that is left.
    // contentOf() passes over the tab, so it reads "plain".
    EXPECT_TRUE(translator().replaceTextInCell(cell(0, 1), "pl\tain"));
    ASSERT_EQ(sheet().getCell(0, 1)->getRawBlocks().size(), 1u);
    EXPECT_EQ(contentOf(0, 1), "\"plain\"");
    // The tab is a run of its own.
    EXPECT_EQ(castRef<DOM::Paragraph>(*sheet().getCell(0, 1)->getRawBlocks().front()).getRuns().size(), 3u);
    expectExactUndoAndRedo();
}

TEST_F(Cells, WritingAPositionThatHoldsNoCellMakesTheCell)
{
    // New rows and columns hold no cell objects; the editor walks to them.
    sheet().eraseCell(2, 1);
    mark();
    RTE::CharIterator position = at(A({F(4), L(0)}));
    // Steps forward from the start of the sheet until the position's address begins with the full
    // address of (2, 1); a shorter common prefix means the walk is not there yet. The position is
    // thus reached by walking, not by converting the cell's path.
    while (Controller::getAddress(position).getSamePrefixSize(cellAddress(2, 1)) < cellAddress(2, 1).getItemsCount())
        ++position;
    EXPECT_TRUE(translator().replaceTextInCell(RTE::CharRange(position), "new"));
    EXPECT_EQ(contentOf(2, 1), "\"new\"");
    expectExactUndoAndRedo();
}

TEST_F(Cells, ClearingACellEmptiesUnstylesAndUnmergesIt)
{
    put(1, 1, blocks(para(text("x"))));
    DOM::CellStyle style;
    style.setNoteUUID(DOM::NoteUUID(UUID::generate()));
    sheet().getCell(1, 1)->setSharedStyle(VornTest::Documents::factory().create(style));
    // Content, style and merge are now all set, so each needs an operation to clear it, which
    // makes the three counted below.
    sheet().getCell(1, 1)->setMergeProps(DOM::CellMergeProps(1, 1));
    Controller::StoreToVectorOperationGeneratorsSink sink;
    translator().addClearCellOpGenerators(cellAddress(1, 1), sink);
    EXPECT_EQ(sink.takeOperationGenerators().size(), 3u);
    // Nothing to clear in an empty, unstyled, unmerged cell, nor a missing one.
    translator().addClearCellOpGenerators(cellAddress(0, 0), sink);
    sheet().eraseCell(3, 3);
    translator().addClearCellOpGenerators(cellAddress(3, 3), sink);
    // Taking the three generators above emptied the sink, so this speaks for the last two calls
    // alone.
    EXPECT_TRUE(sink.isEmpty());

    mark();
    ASSERT_TRUE(translator().executeOperationsAndKeepEditingStateForRedo(
        [&]
        {
            // This is the overload for a position instead of an address. The lambda runs at once,
            // filling the sink and handing over its generators as the argument.
            translator().addClearCellOpGenerators(at(cellAddress(1, 1)), sink);
            return sink.takeOperationGenerators();
        }()));
    DOM::Cell const& cleared = *sheet().getCell(1, 1);
    EXPECT_TRUE(cleared.getRawBlocks().empty());
    EXPECT_FALSE(cleared.getSharedStyle());
    EXPECT_FALSE(cleared.getMergeProps().isMerged());
    expectExactUndoAndRedo();

    // Sorting clears with the style it brings.
    auto const given = VornTest::Documents::factory().create(DOM::CellStyle(style));
    translator().addClearCellAndSetStyleOpGenerators(cellAddress(1, 1), sink, given);
    // The cell has been cleared by now, so the style is the only thing left to write, and 44 is
    // the one property set. The change is added a second time below because listing it used up the
    // first generators.
    EXPECT_EQ(propertiesSetBy(sink), std::vector<unsigned long>{44});
    translator().addClearCellAndSetStyleOpGenerators(cellAddress(1, 1), sink, given);
    ASSERT_TRUE(translator().executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    EXPECT_TRUE(*sheet().getCell(1, 1)->getSharedStyle() == *given);
}

class TableSize : public Cells
{
protected:
    // Ten rows and five columns, so that one requested size fits inside and another does not.
    TableSize()
        : Cells(std::make_unique<DOM::Table>(10, 5, UUID::generate()))
    {
    }
};

TEST_F(TableSize, TheSizeBecomesExactlyTheRequestedOneUnlessItHoldsThatMuch)
{
    Native const table = A({F(4), L(0)});
    mark();
    Controller::StoreToVectorOperationGeneratorsSink sink;
    translator().addTableSizeOperationGenerators(table, 8, 5, sink);
    EXPECT_TRUE(sink.isEmpty());
    // The table has ten rows, so twelve do not fit and the size is set to exactly 12 x 3: the rows
    // grow and the columns shrink from five to three, both in one property. The request for 8 x 5
    // above fits into 10 x 5 and makes nothing.
    translator().addTableSizeOperationGenerators(table, 12, 3, sink);
    EXPECT_EQ(propertiesSetBy(sink), std::vector<unsigned long>{72});
    translator().addTableSizeOperationGenerators(table, 12, 3, sink);
    ASSERT_TRUE(translator().executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    EXPECT_EQ(sheet().getLiveRowsCount().get(), 12u);
    EXPECT_EQ(sheet().getLiveColsCount().get(), 3u);
    expectExactUndoAndRedo();
}
} // namespace

// A sheet holds cells only where something was written, as a loaded one
// does, and its new rows and columns hold none: typing reaches every live
// position after any line change, the last row and column included.
TEST(CellsAfterLineChanges, TypingInACellAppliesWhateverLinesWentOrCame)
{
    using Rows = RowOrColumnTag<RowOrColumn::Row>;
    using Columns = RowOrColumnTag<RowOrColumn::Column>;
    using Selection = std::pair<Native, Native>;
    struct Case
    {
        char const* name;
        std::function<void(Controller::ActionTranslator&, Controller::SelectionCallback const&)> change;
    };
    // Names the sheet's cells as a whole; the table ranges given beside it choose the lines.
    Native const cells = A({F(4), L(0), F(13)});
    std::vector<Case> const cases{
        {"three column removals",
         [&](Controller::ActionTranslator& translator, Controller::SelectionCallback const& onSelection) {
             // Range ends are exclusive, so this is column 1 over four rows. The next column moves
             // into index 1 after each removal: the original columns 1, 2 and 3 go, and three of
             // six are left.
             for (int i = 0; i < 3; ++i)
                 translator.removeTableRowsCols<Columns>(cells, TableRange(0, 1, 4, 2), onSelection);
         }},
        {"row removals",
         [&](Controller::ActionTranslator& translator, Controller::SelectionCallback const& onSelection) {
             translator.removeTableRowsCols<Rows>(cells, TableRange(0, 0, 1, 6), onSelection);
             // Counted after the first removal: row 2 of the three left is the original row 3, so
             // the original rows 1 and 2 remain.
             translator.removeTableRowsCols<Rows>(cells, TableRange(2, 0, 3, 6), onSelection);
         }},
        {"row and column insertions",
         [&](Controller::ActionTranslator& translator, Controller::SelectionCallback const& onSelection) {
             // Two columns after the last one make eight, which is why the row ranges below run to
             // column 8. Then two rows go in at row 1 and one after row 5, by then the last: 4 x 6
             // becomes 7 x 8.
             translator.insertTableCols(Native(cells), TableRange(0, 5, 4, 6), 2, true, onSelection, boost::none);
             translator.insertTableRows(Native(cells), TableRange(1, 0, 2, 8), 2, false, onSelection, boost::none);
             translator.insertTableRows(Native(cells), TableRange(5, 0, 6, 8), 1, true, onSelection, boost::none);
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto sheet = std::make_unique<DOM::Table>(4, 6, UUID::generate());
        // Keeps a cell only where row + column is a multiple of three, such as (0, 0), (0, 3) and
        // (1, 2): eight cells out of 24.
        for (unsigned long row = 0; row < 4; ++row)
            for (unsigned long column = 0; column < 6; ++column)
                if ((row + column) % 3 != 0)
                    sheet->eraseCell(row, column);
        std::vector<std::unique_ptr<DOM::Table>> sheets;
        sheets.push_back(std::move(sheet));
        VornTest::TranslatorOnWorkbook book(std::move(sheets));
        auto ignore = [](Selection&) {};
        c.change(*book.translator, Vorn::makeCallableRef<void(Selection&)>(ignore));
        DOM::Table const& table = book.sheet(0);
        // Read after the change, so the loops cover the positions the sheet has now, not the 4 x 6
        // it began with.
        unsigned long const rows = table.getLiveRowsCount().get();
        unsigned long const columns = table.getLiveColsCount().get();
        for (unsigned long row = 0; row < rows; ++row)
            for (unsigned long column = 0; column < columns; ++column)
            {
                SCOPED_TRACE(testing::Message() << "cell " << row << ", " << column);
                // Undo must restore not just the content but also whether there was a cell object
                // at all.
                bool const had = table.getCell(row, column) != nullptr;
                // Taken anew for each position, so the undo check compares with the sheet just
                // before this typing.
                book.keepDocumentBeforeAction();
                RTE::CharIterator const at = Controller::ElementPathUtils::convertPathToCharacterInRun(
                    *book.workbook.adapter, A({F(4), L(0), F(13), T(row, column)}), book.environment.iteratorFactory,
                    Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
                ASSERT_TRUE(book.translator->replaceTextInCell(RTE::CharRange(at), "typed"));
                DOM::Cell const* const typed = table.getCell(row, column);
                ASSERT_NE(typed, nullptr);
                ASSERT_EQ(typed->getRawBlocks().size(), 1u);
                EXPECT_EQ(castRef<DOM::TextRun>(*castRef<DOM::Paragraph>(*typed->getRawBlocks().front()).getRuns().front())
                              .getText(),
                          "typed");
                book.expectExactUndoAndRedo();
                // Takes the text out again, so each position is tried on the sheet as the line
                // change left it.
                ASSERT_TRUE(book.translator->undo());
                EXPECT_EQ(table.getCell(row, column) != nullptr, had);
            }
    }
}

// Every cell and range action over a sheet whose inserted rows and columns
// hold no cells yet: each applies and undoes and redoes exactly, or changes
// nothing.
class NewLinesSheet
{
public:
    using Selection = std::pair<Native, Native>;

    // The insertions go through the translator, so its undo history already holds them when a test
    // starts; undoing too far would take the new lines away again.
    NewLinesSheet()
        : book(sheets())
    {
        auto ignore = [](Selection&) {};
        auto const onSelection = Vorn::makeCallableRef<void(Selection&)>(ignore);
        // Two columns after column 1 make the sheet six wide, so the row insertion that follows
        // names a range of six columns.
        book.translator->insertTableCols(Native(cells), TableRange(0, 1, 4, 2), 2, true, onSelection, boost::none);
        book.translator->insertTableRows(Native(cells), TableRange(1, 0, 2, 6), 2, true, onSelection, boost::none);
    }
    // 4 x 4 numbered cells; after the insertions rows 2, 3 and columns 2, 3
    // are new.
    static std::vector<std::unique_ptr<DOM::Table>> sheets()
    {
        std::vector<std::unique_ptr<DOM::Table>> result;
        auto sheet = std::make_unique<DOM::Table>(4, 4, UUID::generate());
        for (unsigned long row = 0; row < 4; ++row)
            for (unsigned long column = 0; column < 4; ++column)
                sheet->setCell(row, column,
                               VornTest::Documents::cellOf(blocks(para(text(std::to_string(row * 4 + column))))));
        result.push_back(std::move(sheet));
        return result;
    }
    RTE::CharIterator at(unsigned long row, unsigned long column) const
    {
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *book.workbook.adapter, A({F(4), L(0), F(13), T(row, column)}), book.environment.iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    }
    // The last two arguments name the cell the range ends in, not the line after it as in
    // TableRange: rows and columns 1 to 3 are range(1, 1, 3, 3) here but TableRange(1, 1, 4, 4)
    // there.
    RTE::CharRange range(unsigned long row0, unsigned long column0, unsigned long row1, unsigned long column1) const
    {
        return RTE::CharRange(at(row0, column0), at(row1, column1));
    }

    Native const cells = A({F(4), L(0), F(13)});
    VornTest::TranslatorOnWorkbook book;
};

TEST(CellActionsOverNewLines, ApplyExactlyOrChangeNothing)
{
    using Self = NewLinesSheet;
    using Selection = Self::Selection;
    struct Case
    {
        char const* name;
        std::function<void(Self&)> act;
    };
    auto wrapping = [] {
        DOM::CellProps props;
        props.setWrapText(true);
        return std::make_shared<DOM::CellProps const>(props);
    };
    // Drags the source to the target and applies the result; moveTo() comes first because apply()
    // takes no target of its own. With source TableRange(0, 0, 2, 6) and target (5, 0), rows 0 and
    // 1 are carried down through the new rows 2 and 3 to row 5.
    auto fill = [](Self& t, TableRange const& source, CellIndex target) {
        auto const helper = t.book.translator->createAutoFillHelper(t.cells, source, [](Selection&) {});
        helper->moveTo(target);
        helper->apply();
    };
    std::vector<Case> const cases{
        {"cell props", [&](Self& t) { t.book.translator->updateCellProps({t.range(1, 1, 3, 3)}, wrapping()); }},
        {"cell format",
         [](Self& t) {
             t.book.translator->updateCellFormat({t.range(2, 2, 3, 3)}, std::make_shared<DOM::CellFormat const>("0.00"));
         }},
        {"detected format", [](Self& t) { t.book.translator->updateCellFormat({t.range(2, 2, 3, 3)}, boost::none); }},
        {"cell style",
         [&](Self& t) {
             DOM::CellStyle style;
             style.setCellProps(wrapping());
             Controller::RichTextFormatting formatting;
             formatting.cellStyle = std::make_shared<DOM::CellStyle const>(style);
             t.book.translator->applyRichTextFormattingInTableRange({t.range(1, 1, 3, 3)}, formatting);
         }},
        {"borders",
         [](Self& t) {
             // Covers rows and columns 1 to 3, so one old line and both new ones in each
             // direction.
             t.book.translator->setTableBorders(t.cells, TableRange(1, 1, 4, 4), std::make_shared<DOM::BordersProps>());
         }},
        {"merge of new cells",
         [](Self& t) { t.book.translator->mergeCells({RTE::CharRange(t.at(2, 2)), RTE::CharRange(t.at(3, 3))}); }},
        {"merge over new lines, then unmerge",
         [](Self& t) {
             // Merging and unmerging are separate calls, so this case can leave two steps on the
             // undo history.
             t.book.translator->mergeCells({RTE::CharRange(t.at(0, 0)), RTE::CharRange(t.at(3, 3))});
             t.book.translator->unmergeCells({RTE::CharRange(t.at(0, 0))});
         }},
        {"sort by a new column",
         [](Self& t) {
             // The comparison is false for any two cells, so all rows tie on the new column 2.
             Controller::SortCondition by{2, [](DOM::CellInfo const&, DOM::CellInfo const&) { return false; }};
             t.book.translator->sortTableRange(t.cells, TableRange(0, 0, 6, 6), {by});
         }},
        {"sort by an old column",
         [](Self& t) {
             // False sorts before true, so rows with a cell in column 0 come first and the two new
             // rows, which have none, go last.
             Controller::SortCondition by{0, [](DOM::CellInfo const& a, DOM::CellInfo const& b) {
                                              return (a.getCell() == nullptr) < (b.getCell() == nullptr);
                                          }};
             t.book.translator->sortTableRange(t.cells, TableRange(0, 0, 6, 6), {by});
         }},
        {"filter",
         [](Self& t) {
             t.book.translator->setTableFilterRange(A({F(4), L(0)}), TableRange(0, 0, 6, 6));
             t.book.translator->applyTableFilter(
                 A({F(4), L(0)}), std::make_unique<DOM::ValuesTableFilter>(2, std::vector<std::string>{"x"}),
                 [](std::vector<DOM::CellInfo> const& row, TableRange const&, DOM::TableFilter const&) {
                     // Column 0 is an old column, so a missing first cell marks just the two new
                     // rows. The value "x" of the filter plays no part in this answer.
                     return row.front().getCell() == nullptr;
                 });
         }},
        {"a block into a new cell",
         [](Self& t) { t.book.translator->setBlockToCell(RTE::CharRange(t.at(2, 2)), para(text("z")), nullptr); }},
        {"text into a new cell", [](Self& t) { t.book.translator->replaceTextInCell(RTE::CharRange(t.at(3, 5)), "z"); }},
        {"fill down into new rows", [&](Self& t) { fill(t, TableRange(0, 0, 2, 6), CellIndex(5, 0)); }},
        {"fill right into new columns", [&](Self& t) { fill(t, TableRange(0, 0, 6, 2), CellIndex(0, 5)); }},
        {"fill from new cells", [&](Self& t) { fill(t, TableRange(2, 2, 4, 4), CellIndex(5, 2)); }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh sheet for each case, so none sees cells or undo steps left by another.
        NewLinesSheet t;
        // Copied after the constructor's insertions, so undoing back to it stops short of them.
        DOM::Document const before(*t.book.workbook.document);
        c.act(t);
        if (*t.book.workbook.document == before)
            continue;
        // Each case is one step, or two that undo one after the other.
        DOM::Document const after(*t.book.workbook.document);
        // Undo runs until the document matches, not for a set count, because cases differ in their
        // number of steps. If a step did not undo exactly, the loop would go on past it, and the
        // assertion would end the test once the history runs out.
        while (!(*t.book.workbook.document == before))
            ASSERT_TRUE(t.book.translator->undo());
        // The redo history holds just the steps of this case, so running it to its end must give
        // the document as the action left it.
        while (t.book.translator->canRedo())
            ASSERT_TRUE(t.book.translator->redo());
        EXPECT_TRUE(*t.book.workbook.document == after);
    }
}
