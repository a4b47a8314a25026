// The second call of a paste into a rectangle of cells, from records made
// by hand: growth, every destination cell filled and styled, frames, and
// every way a paste finds nothing to do, through a translator on a local
// server so that each paste undoes and redoes exactly.

#include "Controller/Clipboard/Paste/TableRangePasteFixture.h"
#include "Controller/TranslatorDocumentFixture.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace
{
using namespace TableRangePasteTest;
namespace Docs = VornTest::Documents;
using Resolution = PasteData::SelectionsTooSmallResolution;

// rows x columns cells named "a", "b", ... in row order.
std::unique_ptr<DOM::Table> sourceTable(unsigned long rows, unsigned long columns)
{
    auto table = std::make_unique<DOM::Table>(rows, columns, UUID::generate());
    char name = 'a';
    for (unsigned long r = 0; r < rows; ++r)
        for (unsigned long c = 0; c < columns; ++c)
            table->setCell(r, c, Docs::cellOf(Docs::blocks(para(std::string(1, name++)))));
    return table;
}

std::vector<PasteBlockInfo> infosOf(std::unique_ptr<DOM::Block> block)
{
    std::vector<PasteBlockInfo> infos;
    infos.emplace_back(std::move(block));
    return infos;
}

// A 5 x 5 sheet, and the document a paste must leave or undo to.
struct SheetPaste
{

    DOM::Table& sheet() { return road.sheet(0); }
    void keep() { before = std::make_unique<DOM::Document>(*road.workbook.document); }
    void expectExactUndoAndRedo() { road.expectExactUndoAndRedo(*before); }

    SheetsRoad road{FactoryTest::sheets(1, 5, 5)};
    std::unique_ptr<DOM::Document> before;
};

class PasteInSheet : public ::testing::Test, public SheetPaste
{
};

TEST_F(PasteInSheet, ATooSmallDestinationGrowsToTheContentAndThePastedRectangleIsSelected)
{
    keep();
    auto pasteData = road.prepared(0, 4, 4, {1, 1}, {3, 3}, infosOf(sourceTable(3, 3)));
    ASSERT_TRUE(pasteData->isSelectionTooSmall());
    pasteData->resolveSelectionTooSmall(Resolution::IncreaseSelection);
    auto const selection = road.finish(std::move(pasteData));

    EXPECT_EQ(sheet().getLiveRowsCount().get(), 7u);
    EXPECT_EQ(sheet().getLiveColsCount().get(), 7u);
    EXPECT_EQ(textAt(sheet(), 4, 4), "a");
    EXPECT_EQ(textAt(sheet(), 5, 5), "e");
    EXPECT_EQ(textAt(sheet(), 6, 6), "i");
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->first, cellAt(0, 4, 4));
    EXPECT_EQ(selection->second, cellAt(0, 6, 6));
    // One action: one undo takes the growth and the cells back.
    expectExactUndoAndRedo();
}

TEST_F(PasteInSheet, OneBlockGoesToEveryCellOfALargerDestination)
{
    keep();
    auto const selection = road.finish(road.prepared(0, 1, 1, {2, 2}, {1, 1}, infosOf(para("x"))));
    EXPECT_EQ(sheet().getLiveRowsCount().get(), 5u);
    for (unsigned long r = 1; r < 3; ++r)
        for (unsigned long c = 1; c < 3; ++c)
            EXPECT_EQ(textAt(sheet(), r, c), "x") << r << "," << c;
    EXPECT_EQ(textAt(sheet(), 0, 0), "");
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->first, cellAt(0, 1, 1));
    EXPECT_EQ(selection->second, cellAt(0, 2, 2));
    expectExactUndoAndRedo();
}

// One block copied everywhere keeps merged areas: the root takes the block,
// the cells under it are passed over. A range of cells unmerges them first.
TEST_F(PasteInSheet, MergedAreasStayForOneBlockAndAreUnmergedForARange)
{
    sheet().getOrCreateCell(1, 1).first->setMergeProps(DOM::CellMergeProps(1, 1));
    keep();
    ASSERT_TRUE(road.finish(road.prepared(0, 0, 0, {3, 3}, {1, 1}, infosOf(para("x")))));
    EXPECT_TRUE(sheet().getCell(1, 1)->getMergeProps().isMerged());
    EXPECT_EQ(textAt(sheet(), 1, 1), "x");
    EXPECT_EQ(textAt(sheet(), 2, 2), "");
    EXPECT_EQ(textAt(sheet(), 1, 2), "");
    EXPECT_EQ(textAt(sheet(), 0, 2), "x");
    EXPECT_EQ(textAt(sheet(), 2, 0), "x");
    expectExactUndoAndRedo();
    ASSERT_TRUE(road.translator->undo());

    ASSERT_TRUE(road.finish(road.prepared(0, 1, 1, {2, 2}, {2, 2}, infosOf(sourceTable(2, 2)))));
    EXPECT_FALSE(sheet().getCell(1, 1)->getMergeProps().isMerged());
    EXPECT_EQ(textAt(sheet(), 2, 2), "d");
    expectExactUndoAndRedo();
}

// A workbook keeps notes (0x20): every pasted cell naming a note gets a copy
// of its own, inserted with the paste and taken back with it.
TEST_F(PasteInSheet, EachPastedCellGetsANoteOfItsOwn)
{
    keep();
    UUID const noteUUID = UUID::generate();
    auto source = sourceTable(1, 1);
    DOM::CellStyle style;
    style.setNoteUUID(DOM::NoteUUID(noteUUID));
    source->getCell(0, 0)->setSharedStyle(Docs::factory().create(style));
    DOM::UUIDContainer<DOM::Note> notes;
    notes.insert(DOM::Note(noteUUID, Docs::blocks(para("note"))));
    ASSERT_TRUE(road.finish(road.prepared(0, 0, 0, {1, 2}, {1, 1}, infosOf(std::move(source)), {}, std::move(notes))));
    auto const& inserted = road.workbook.document->getNotes();
    ASSERT_EQ(std::distance(inserted.begin(), inserted.end()), 2);
    EXPECT_FALSE(inserted.contains(noteUUID));
    for (unsigned long column = 0; column < 2; ++column)
    {
        auto const& named = sheet().getCell(0, column)->getSharedStyle()->get().getNoteUUID();
        EXPECT_TRUE(inserted.contains(named.get())) << column;
    }
    expectExactUndoAndRedo();
}

// The rich helper, keeping the old styles the block callback hands it.
class RecordingStyleHelper final : public TableStyleHelper
{
public:
    void applySavedParentStyles(Content&, std::vector<DOM::NumberedList> const&, DOM::Styles const&,
                                DOM::SharedObjectFactory const&) const override
    {
    }
    bool resolveSourceCellStyle(DOM::Table&, unsigned long, unsigned long, DOM::Styles const&,
                                DOM::SharedObjectFactory const&) const override
    {
        return false;
    }
    void addCellStyleOpGenerators(DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> newStyle,
                                  DOM::SharedStylePtr<DOM::CellStyle> oldStyle, DOM::SharedObjectFactory const& factory,
                                  Controller::OperationGeneratorsSink& sink) const override
    {
        oldStyles.push_back(oldStyle);
        getRichTextHelper().addCellStyleOpGenerators(std::move(cell), std::move(newStyle), std::move(oldStyle),
                                                     factory, sink);
    }
    void addSourceCellStyleOpGenerators(DOM::NativeNodeAddress, DOM::SharedStylePtr<DOM::CellStyle>,
                                        DOM::CellMergeProps const&, DOM::SharedStylePtr<DOM::CellStyle>,
                                        DOM::CellStyle&, DOM::SharedObjectFactory const&,
                                        Controller::OperationGeneratorsSink&, bool) const override
    {
    }

    mutable std::vector<DOM::SharedStylePtr<DOM::CellStyle>> oldStyles;
};

// The style written with a recognised number format names the cell's style
// before the paste as the old one (undo and collaborators rely on it), and
// none only for the cells the growth makes.
TEST_F(PasteInSheet, ABlockWithACellFormatNamesTheCellsCurrentStyleAsTheOld)
{
    auto const styled = Docs::borderedCellStyle([](DOM::BordersProps&) {});
    sheet().getOrCreateCell(4, 3).first->setSharedStyle(styled);
    keep();
    std::vector<PasteBlockInfo> infos;
    infos.emplace_back(para("12%"));
    infos.back().setCellFormat(std::make_shared<DOM::CellFormat const>());
    infos.emplace_back(para("13%"));
    infos.back().setCellFormat(std::make_shared<DOM::CellFormat const>());
    RecordingStyleHelper const helper;
    auto pasteData = road.prepared(0, 4, 3, {1, 1}, {2, 1}, std::move(infos), {}, {}, helper);
    pasteData->resolveSelectionTooSmall(Resolution::IncreaseSelection);
    ASSERT_TRUE(road.finish(std::move(pasteData)));
    EXPECT_EQ(textAt(sheet(), 4, 3), "12%");
    EXPECT_EQ(textAt(sheet(), 5, 3), "13%");
    // Whatever order the provider walks in.
    ASSERT_EQ(helper.oldStyles.size(), 2u);
    EXPECT_EQ(std::count(helper.oldStyles.begin(), helper.oldStyles.end(), styled), 1);
    EXPECT_EQ(std::count(helper.oldStyles.begin(), helper.oldStyles.end(), nullptr), 1);
    expectExactUndoAndRedo();
}

// An array formula stays whole: neither a pasted block nor a pasted cell
// overwrites one of its cells; the rest of the rectangle is pasted.
TEST_F(PasteInSheet, ArrayFormulaCellsKeepTheirContentAndTheOthersArePasted)
{
    sheet().setCell(2, 0, Docs::cellOf(Docs::blocks(std::make_unique<DOM::FieldBlock>(DOM::ArrayFormulaShift{0, 0}))));
    sheet().setCell(2, 1, Docs::cellOf(Docs::blocks(std::make_unique<DOM::FieldBlock>(DOM::ArrayFormulaShift{0, 1}))));
    keep();
    ASSERT_TRUE(road.finish(road.prepared(0, 2, 0, {1, 3}, {1, 1}, infosOf(para("x")))));
    EXPECT_EQ(textAt(sheet(), 2, 2), "x");
    EXPECT_TRUE(sheet().getCell(2, 0)->getArrayFormulaShift() != nullptr);
    EXPECT_TRUE(sheet().getCell(2, 1)->getArrayFormulaShift() != nullptr);
    expectExactUndoAndRedo();
    ASSERT_TRUE(road.translator->undo());

    ASSERT_TRUE(road.finish(road.prepared(0, 2, 0, {1, 3}, {1, 3}, infosOf(sourceTable(1, 3)))));
    EXPECT_EQ(textAt(sheet(), 2, 2), "c");
    EXPECT_TRUE(sheet().getCell(2, 1)->getArrayFormulaShift() != nullptr);
    expectExactUndoAndRedo();
}

TEST_F(PasteInSheet, AContentWithFramesPastesTheFramesOnlyAndSelectsTheLast)
{
    keep();
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    frames.push_back(std::make_unique<DOM::Frame>(DOM::TextAnchor(), Size2D<float>{10.f, 10.f}));
    auto const selection = road.finish(road.prepared(0, 1, 1, {1, 1}, {1, 1}, infosOf(para("x")), std::move(frames)));
    EXPECT_EQ(textAt(sheet(), 1, 1), "");
    ASSERT_EQ(sheet().getFrames().size(), 1u);
    EXPECT_TRUE(sheet().getFrames()[0]->getAnchor() == DOM::FrameAnchor(DOM::AbsoluteAnchor{Vec2f{54.f, 26.f}}));
    ASSERT_TRUE(selection);
    auto frame = FactoryTest::sheetCollection(0, DOM::NativeDOMNodeType::FrameCollection);
    frame.appendItems(NodeAddressing::AddressInList(0));
    EXPECT_EQ(selection->first, frame);
    expectExactUndoAndRedo();
}

// Every way a finish finds nothing to do: the document stays, no step is
// made, the callback is not called.
TEST_F(PasteInSheet, NothingIsPastedWhenThePasteCannotLand)
{
    using Axis = DOM::FormulaSyntaxTree::Axis;
    struct Case
    {
        char const* name;
        std::function<std::unique_ptr<PasteData>(SheetPaste&)> make;
        // Arranging made a step of its own, which undo would take back.
        bool arrangedByAStep = false;
    };
    std::vector<Case> const cases = {
        {"a pivot table in the rectangle",
         [](SheetPaste& test) {
             DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
             test.sheet().getOrCreateCell(2, 2).first->setPivotTable(pivot);
             test.keep();
             return test.road.prepared(0, 1, 1, {2, 2}, {1, 1}, infosOf(para("x")));
         }},
        {"a merged cell crossing the filter's edge",
         [](SheetPaste& test) {
             test.sheet().setFilterInfo(DOM::TableFilterInfo(TableRange(0, 0, 3, 3)));
             test.keep();
             auto source = sourceTable(2, 2);
             source->getCell(1, 1)->setMergeProps(DOM::CellMergeProps(2, 2));
             return test.road.prepared(0, 1, 1, {2, 2}, {2, 2}, infosOf(std::move(source)));
         }},
        {"a growth past the sheet's rows",
         [](SheetPaste& test) {
             test.keep();
             auto data = test.road.prepared(0, 4, 0, {1, 1}, {Axis::rowLimit, 1}, infosOf(sourceTable(1, 1)));
             data->resolveSelectionTooSmall(Resolution::IncreaseSelection);
             return data;
         }},
        {"a growth past the sheet's columns",
         [](SheetPaste& test) {
             test.keep();
             auto data = test.road.prepared(0, 0, 1, {1, 1}, {1, Axis::columnLimit + 1}, infosOf(sourceTable(1, 1)));
             data->resolveSelectionTooSmall(Resolution::IncreaseSelection);
             return data;
         }},
        {"frames without a layout",
         [](SheetPaste& test) {
             test.road.pageInfo.placesCells = false;
             test.keep();
             std::vector<std::unique_ptr<DOM::Frame>> frames;
             frames.push_back(std::make_unique<DOM::Frame>());
             return test.road.prepared(0, 0, 0, {1, 1}, {0, 0}, {}, std::move(frames));
         }},
        {"notes without cells",
         [](SheetPaste& test) {
             test.keep();
             DOM::UUIDContainer<DOM::Note> notes;
             notes.insert(DOM::Note(UUID::generate()));
             return test.road.prepared(0, 0, 0, {1, 1}, {0, 0}, {}, {}, std::move(notes));
         }},
        {"the destination's row removed meanwhile",
         [](SheetPaste& test) {
             auto data = test.road.prepared(0, 1, 1, {1, 1}, {1, 1}, infosOf(para("x")));
             auto const ignore = [](Selection&) {};
             test.road.translator->removeTableRowsCols<RowOrColumnTag<RowOrColumn::Row>>(
                 FactoryTest::sheetCollection(0, DOM::NativeDOMNodeType::CellCollection), TableRange(1, 0, 2, 5),
                 makeCallableRef<void(Selection&)>(ignore));
             test.keep();
             return data;
         },
         true},
    };
    for (Case const& c : cases)
    {
        SheetPaste test;
        auto pasteData = c.make(test);
        auto const selection = test.road.finish(std::move(pasteData));
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(selection);
        EXPECT_TRUE(*test.road.workbook.document == *test.before);
        if (!c.arrangedByAStep)
        {
            EXPECT_FALSE(test.road.translator->undo());
        }
    }
}

TEST_F(PasteInSheet, TheDestinationMovesWithARowInsertedAboveBetweenTheTwoCalls)
{
    auto pasteData = road.prepared(0, 1, 1, {1, 1}, {1, 1}, infosOf(para("x")));
    auto const ignore = [](Selection&) {};
    road.translator->insertTableRows(FactoryTest::sheetCollection(0, DOM::NativeDOMNodeType::CellCollection),
                                     TableRange(0, 0, 1, 5), 1, false, makeCallableRef<void(Selection&)>(ignore),
                                     boost::none);
    keep();
    auto const selection = road.finish(std::move(pasteData));
    EXPECT_EQ(textAt(sheet(), 2, 1), "x");
    EXPECT_EQ(textAt(sheet(), 1, 1), "");
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->first, cellAt(0, 2, 1));
    expectExactUndoAndRedo();
}

// A PasteData the library did not make.
class ForeignPasteData final : public PasteData
{
public:
    explicit ForeignPasteData(bool& destroyed)
        : _destroyed(destroyed)
    {
    }
    ~ForeignPasteData() override { _destroyed = true; }
    bool isSelectionTooSmall() const override { return false; }
    void resolveSelectionTooSmall(SelectionsTooSmallResolution) override {}

private:
    bool& _destroyed;
};

TEST_F(PasteInSheet, AForeignPasteDataThrowsBadCastAndIsDestroyed)
{
    bool destroyed = false;
    EXPECT_THROW(road.finish(std::make_unique<ForeignPasteData>(destroyed)), std::bad_cast);
    EXPECT_TRUE(destroyed);
}

using PasteInSheetDeathTest = PasteInSheet;

TEST_F(PasteInSheetDeathTest, ATooSmallDestinationNeedsTheIncreaseAnswer)
{
    EXPECT_DEATH(road.finish(nullptr), "plainPtr");
    EXPECT_DEATH(road.finish(road.prepared(0, 0, 0, {1, 1}, {2, 1}, infosOf(sourceTable(2, 1)))),
                 "pasteData.selectionTooSmallResolution");
    EXPECT_DEATH(
        {
            auto pasteData = road.prepared(0, 0, 0, {1, 1}, {1, 2}, infosOf(sourceTable(1, 2)));
            pasteData->resolveSelectionTooSmall(static_cast<Resolution>(1));
            road.finish(std::move(pasteData));
        },
        "\\*pasteData.selectionTooSmallResolution == "
        "PasteData::SelectionsTooSmallResolution::IncreaseSelection");
}

// A table in a text document (capabilities 0x59) takes the paste the same
// way, and it undoes exactly.
TEST(PasteInTextTable, ACellRangeOfATextTableIsPastedAndUndoneExactly)
{
    auto table = sourceTable(2, 2);
    VornTest::TranslatorOnDocument road(Docs::documentOf(DOM::DocumentType::Text, Docs::blocks(std::move(table))));
    DOM::NativeNodeAddress topLeft(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::BlockCollection),
                                   NodeAddressing::AddressInList(0),
                                   DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection),
                                   NodeAddressing::AddressInTable(RowIndex(1), ColumnIndex(0)));
    bool selected = false;
    auto const onSelection = [&selected](Selection&) { selected = true; };
    road.translator->getClipboardManager().finishPasteTextInTableRange(
        preparedBy(*road.translator, topLeft, {1, 2}, {1, 2}, infosOf(sourceTable(1, 2))),
        makeCallableRef<void(Selection&)>(onSelection));
    EXPECT_TRUE(selected);
    auto const& pasted = dynamic_cast<DOM::Table const&>(*road.document->getMainText().getBlocks().at(0));
    EXPECT_EQ(textAt(pasted, 1, 0), "a");
    EXPECT_EQ(textAt(pasted, 1, 1), "b");
    EXPECT_EQ(textAt(pasted, 0, 0), "a");
    road.expectExactUndoAndRedo();
}
} // namespace

namespace
{
// The host's whole road through the clipboard manager: a range copied,
// prepared at a smaller destination elsewhere, answered, finished, undone.
TEST(TableRangePasteRoad, ACopiedRangeIsPastedElsewhereInTheSheetAndUndoneExactly)
{
    auto sheets = FactoryTest::sheets(1, 4, 4);
    sheets[0]->setCell(0, 0, Docs::cellOf(Docs::blocks(para("a"))));
    sheets[0]->setCell(0, 1, Docs::cellOf(Docs::blocks(para("b"))));
    sheets[0]->setCell(1, 0, Docs::cellOf(Docs::blocks(para("c"))));
    sheets[0]->setCell(1, 1, Docs::cellOf(Docs::blocks(para("d"))));
    SheetsRoad road(std::move(sheets));
    DOM::Document const before(*road.workbook.document);
    auto const at = [&road](unsigned long row, unsigned long column) {
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *road.workbook.adapter, cellAt(0, row, column), road.environment.iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    };
    auto copied = road.clipboard().copyTableRange(at(0, 0), 0, TableRange(0, 0, 2, 2));
    ASSERT_NE(copied, nullptr);
    auto prepared = road.clipboard().preparePastingInTableRange(at(3, 3), 0, TableRange(3, 3, 4, 4), *copied,
                                                                PastePolicy::Verbatim);
    ASSERT_NE(prepared, nullptr);
    ASSERT_TRUE(prepared->isSelectionTooSmall());
    prepared->resolveSelectionTooSmall(Resolution::IncreaseSelection);
    auto const selection = road.finish(std::move(prepared));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->first, cellAt(0, 3, 3));
    EXPECT_EQ(selection->second, cellAt(0, 4, 4));
    EXPECT_EQ(road.sheet(0).getLiveRowsCount().get(), 5u);
    EXPECT_EQ(textAt(road.sheet(0), 3, 3), "a");
    EXPECT_EQ(textAt(road.sheet(0), 4, 4), "d");
    road.expectExactUndoAndRedo(before);
}
} // namespace
