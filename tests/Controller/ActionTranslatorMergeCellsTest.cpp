// Merging and unmerging worksheet and text table cells through the translator
// on a local server: which cells lose their content, style and merge, the merge props
// written to the root, the look the freed cells take, and exact undo and redo.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/OperationGeneratorsProcessing/WorkbookFixture.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "Support/DocumentBuilders.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
namespace CE = Vorn::CollaborationEngine;
namespace Docs = VornTest::Documents;
using P = DOMCollaboration::PropertyId;

// Puts one flag in the cell props and the other in the run props, so styles can differ in either
// part. Calls with equal flags describe the same look, which the unmerging test uses for an area
// and a row.
DOM::SharedStylePtr<DOM::CellStyle> cellStyle(bool wrap, bool bold)
{
    DOM::CellStyle style;
    DOM::CellProps props;
    props.setWrapText(wrap);
    style.setCellProps(std::make_shared<DOM::CellProps const>(props));
    DOM::RunProps run;
    run.setBold(bold);
    style.setRunProps(std::make_shared<DOM::RunProps const>(run));
    return Docs::factory().create(std::move(style));
}

// Holds a workbook with one empty sheet and lets tests fill cells directly, then act through the
// translator. The order matters: put() first, then mark(), then the action, then
// expectExactUndoAndRedo(), since mark() keeps the state that undo is checked against.
class MergeCells : public ::testing::Test
{
protected:
    MergeCells()
        : road(sheetsOf())
    {
    }

    // The vector is filled with push_back because an initializer list cannot hand over unique
    // pointers. Six rows and columns leave room for the largest areas used, which reach row 4 and
    // column 5.
    static std::vector<std::unique_ptr<DOM::Table>> sheetsOf()
    {
        std::vector<std::unique_ptr<DOM::Table>> sheets;
        sheets.push_back(std::make_unique<DOM::Table>(6, 6, UUID::generate()));
        return sheets;
    }

    DOM::Table& sheet() { return road.sheet(0); }
    Controller::ActionTranslator& translator() { return *road.translator; }

    static Native cellAddress(unsigned long row, unsigned long column)
    {
        return A({F(4), L(0), F(13), T(row, column)});
    }
    // The address ends at the cell and is turned into a character position through the workbook
    // adapter. Nothing has to be put in the cell first: BrokenCallsStop selects cells of an empty
    // sheet.
    RTE::CharRange cell(unsigned long row, unsigned long column) const
    {
        return RTE::CharRange(Controller::ElementPathUtils::convertPathToCharacterInRun(
            *road.workbook.adapter, cellAddress(row, column), road.environment.iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks));
    }
    // Keeps the order of the positions, which has a meaning for merging: the first cell given
    // becomes the root of the area, wherever the others lie.
    std::vector<RTE::CharRange> cells(std::vector<std::pair<unsigned long, unsigned long>> const& positions) const
    {
        std::vector<RTE::CharRange> result;
        for (auto const& position : positions)
            result.push_back(cell(position.first, position.second));
        return result;
    }

    // Replaces the whole cell in the sheet without going through the translator, so it leaves no
    // step to undo. An empty text still makes a paragraph with a run, so such a cell has blocks
    // and does not count as blank.
    void put(unsigned long row, unsigned long column, std::string const& text,
             DOM::SharedStylePtr<DOM::CellStyle> style = {}, DOM::CellMergeProps merge = {})
    {
        sheet().setCell(row, column,
                        std::make_unique<DOM::Cell>(Docs::textOf(Docs::blocks(Docs::paragraphOf(
                                                        Docs::runs(Docs::text(text, Docs::runStyle(true)))))),
                                                    std::move(style), merge));
    }
    // Whether the cell holds text, a style or a merge.
    bool isBlank(unsigned long row, unsigned long column)
    {
        // A missing cell and a cell with nothing in it count alike, so the tests do not depend on
        // which of the two clearing leaves behind.
        DOM::Cell const* const current = sheet().getCell(row, column);
        return current == nullptr || (current->getRawBlocks().empty() && !current->getSharedStyle() &&
                                      !current->getMergeProps().isMerged());
    }
    DOM::CellMergeProps mergeOf(unsigned long row, unsigned long column)
    {
        // A missing cell is reported with default merge props, the same as a cell that is not
        // merged.
        DOM::Cell const* const current = sheet().getCell(row, column);
        return current != nullptr ? current->getMergeProps() : DOM::CellMergeProps();
    }

    // The set-property operations the generators make, in order.
    std::vector<std::unique_ptr<CE::Operation>> operationsOf(Controller::OperationGenerators generators)
    {
        // The generators are collected in a sink, run against the workbook, and the resulting
        // operations are handed back for inspection. The unmerging test needs the sheet to read as
        // before afterwards: it compares old values with the cells and then performs the same
        // action for real.
        Controller::StoreToVectorOperationGeneratorsSink sink;
        for (auto& generator : generators)
            sink.add(std::move(generator));
        FactoryTest::ApplyingExecutor executor;
        road.workbook.run(sink, executor);
        // The explicit move is needed because a member of a local object is not moved implicitly
        // on return, and the unique pointers cannot be copied.
        return std::move(executor.executed);
    }
    // T has to be the type that the property holds: CellMergeProps for the merge, a shared style
    // pointer for the cell style.
    template <typename T>
    static T const& value(CE::DataValue const& holder)
    {
        return *CE::getSimpleDataValue<T>(holder);
    }

    void mark() { road.keepDocumentBeforeAction(); }
    void expectExactUndoAndRedo() { road.expectExactUndoAndRedo(); }

    VornTest::TranslatorOnWorkbook road;
};

TEST_F(MergeCells, TheCoveredCellsLoseContentStyleAndMergeAndTheRootKeepsItsOwn)
{
    // The covered cells differ on purpose: (0, 1) and (1, 1) have text and a style, (1, 0) has
    // text alone. Clearing must leave each of them blank, while the root keeps both its text and
    // its style.
    put(0, 0, "root", cellStyle(true, true));
    put(0, 1, "b", cellStyle(false, true));
    put(1, 0, "c");
    put(1, 1, "d", cellStyle(true, false));
    mark();

    EXPECT_TRUE(translator().mergeCells(cells({{0, 0}, {0, 1}, {1, 0}, {1, 1}})));

    // Merge props count the rows and columns taken beyond the root, rows first, so an area of two
    // by two is written as (1, 1).
    EXPECT_EQ(mergeOf(0, 0), DOM::CellMergeProps(1, 1));
    EXPECT_FALSE(sheet().getCell(0, 0)->getRawBlocks().empty());
    EXPECT_TRUE(sheet().getCell(0, 0)->getSharedStyle());
    EXPECT_TRUE(isBlank(0, 1));
    EXPECT_TRUE(isBlank(1, 0));
    EXPECT_TRUE(isBlank(1, 1));
    expectExactUndoAndRedo();
}

TEST_F(MergeCells, AGivenCellAboveOrLeftOfTheRootStaysVisibleAndKeepsItsContent)
{
    put(1, 1, "root");
    put(0, 1, "above", cellStyle(true, true));
    put(1, 0, "left");
    put(2, 2, "inside");
    mark();

    // The root is (1, 1) because it comes first. The area runs from there down and right to (2,
    // 2), which gives (1, 1) as merge props. Cells (0, 1) and (1, 0) lie outside it, so they are
    // not cleared although they were selected.
    EXPECT_TRUE(translator().mergeCells(cells({{1, 1}, {0, 1}, {1, 0}, {2, 2}})));

    EXPECT_EQ(mergeOf(1, 1), DOM::CellMergeProps(1, 1));
    EXPECT_FALSE(sheet().getCell(0, 1)->getRawBlocks().empty());
    EXPECT_TRUE(sheet().getCell(0, 1)->getSharedStyle());
    EXPECT_FALSE(sheet().getCell(1, 0)->getRawBlocks().empty());
    EXPECT_TRUE(isBlank(2, 2));
    expectExactUndoAndRedo();
}

TEST_F(MergeCells, TheRootsPropsAreTakenOffBeforeTheNewAreaIsWritten)
{
    struct Case
    {
        char const* name;
        DOM::CellMergeProps rootMerge;
        DOM::CellMergeProps laterMerge; // of the cell at (1, 2)
        std::vector<DOM::CellMergeProps> written; // old, new of each PropertyId 45 change on the root
    };
    // In the first case the root's (1, 1) is reset before (1, 2) is written, the reach to the cell
    // at row 1, column 2. In the second the root has nothing to reset, so there is one change. The
    // later cell captures 3 more rows from row 1, which takes the area to row 4, and its column
    // gives 2.
    std::vector<Case> const cases{
        {"a merged root widened", DOM::CellMergeProps(1, 1), {},
         {DOM::CellMergeProps(1, 1), DOM::CellMergeProps(), DOM::CellMergeProps(), DOM::CellMergeProps(1, 2)}},
        {"a later root reaching row 4", {}, DOM::CellMergeProps(3, 0),
         {DOM::CellMergeProps(), DOM::CellMergeProps(4, 2)}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both cells are replaced in each round, so nothing from the case before remains in the
        // sheet.
        put(0, 0, "root", {}, c.rootMerge);
        put(1, 2, "later", {}, c.laterMerge);
        std::vector<DOM::CellMergeProps> written;
        for (auto const& operation : operationsOf(translator().createMergeCellsOpGenerators(cells({{0, 0}, {1, 2}}))))
        {
            auto const* set = cast<CE::SetPropertyOperation>(operation.get());
            if (set == nullptr || set->getPropertyId() != static_cast<unsigned long>(P::CellMergeProps))
                continue;
            // The last item of the address names the cell. Changes to the merge of other cells,
            // such as the later root losing its own, are left out here so that the list shows the
            // root's changes in order.
            auto const* at = set->getAddress().getItemFromEndAs<NodeAddressing::AddressInTable>(0);
            if (at == nullptr || at->getRow().get() != 0 || at->getColumn().get() != 0)
                continue;
            // Each change adds two entries, old and then new, so two changes on the root give four
            // entries in the expected list.
            written.push_back(value<DOM::CellMergeProps>(set->getOldValue()));
            written.push_back(value<DOM::CellMergeProps>(set->getNewValue()));
        }
        EXPECT_EQ(written, c.written);
    }
}

TEST_F(MergeCells, UnmergingGivesTheFreedCellsTheLookOfTheAreaUnlessTheirRowGivesItAlready)
{
    // The area covers rows 2 to 3 and columns 3 to 5, so five cells are freed besides the root.
    // Row 3 gets a row style with the same look, so its three cells need no style of their own.
    // That leaves (2, 4) and (2, 5), and the differing style of (2, 5) is to be replaced.
    DOM::SharedStylePtr<DOM::CellStyle> const look = cellStyle(true, true);
    put(2, 3, "root", look, DOM::CellMergeProps(1, 2));
    DOM::SharedStylePtr<DOM::CellStyle> const own = cellStyle(false, false);
    put(2, 5, "", own);
    DOM::RowStyle row;
    row.setCellStyle(cellStyle(true, true));
    sheet().setSharedStyle(RowIndex(3), Docs::factory().create(std::move(row)));
    mark();

    std::vector<std::string> styled;
    for (auto const& operation : operationsOf(translator().createUnmergeCellsOpGenerators({cell(2, 3)})))
    {
        // The cast expects each operation to be a property change, so an operation of another
        // kind, such as one touching text, does not fit this test. The change to the merge props
        // is then skipped by its property id.
        auto const& set = castRef<CE::SetPropertyOperation const>(*operation);
        if (set.getPropertyId() != static_cast<unsigned long>(P::CellStyle))
            continue;
        auto const& cellItem = derefPtr(set.getAddress().getItemFromEndAs<NodeAddressing::AddressInTable>(0));
        styled.push_back(std::to_string(cellItem.getRow().get()) + "," + std::to_string(cellItem.getColumn().get()));
        EXPECT_TRUE(value<DOM::SharedStylePtr<DOM::CellStyle>>(set.getNewValue())->get() == look->get());
        // The old value is the cell's own style, so undo gives it back.
        DOM::Cell const* const freed = sheet().getCell(cellItem.getRow().get(), cellItem.getColumn().get());
        EXPECT_TRUE(value<DOM::SharedStylePtr<DOM::CellStyle>>(set.getOldValue()) ==
                    (freed != nullptr ? freed->getSharedStyle() : DOM::SharedStylePtr<DOM::CellStyle>()));
    }
    EXPECT_EQ(styled, (std::vector<std::string>{"2,4", "2,5"}));

    // Now the action runs on the document itself. The root loses its merge but keeps its text, and
    // (2, 5) shows the look of the area in place of its own style.
    EXPECT_TRUE(translator().unmergeCells({cell(2, 3)}));
    EXPECT_FALSE(mergeOf(2, 3).isMerged());
    EXPECT_TRUE(sheet().getCell(2, 5)->getStyle() == look->get());
    EXPECT_FALSE(sheet().getCell(2, 3)->getRawBlocks().empty());
    expectExactUndoAndRedo();
}

TEST_F(MergeCells, UnmergingAPlainAreaOnlyTakesItsMergeAndACellNotMergedChangesNothing)
{
    // The root has neither text nor style, so there is no look to pass on to the three freed
    // cells. What remains is a single operation that changes the merge props.
    sheet().setCell(0, 0, std::make_unique<DOM::Cell>(DOM::TextWithTombstones(), nullptr, DOM::CellMergeProps(1, 1)));
    put(4, 4, "alone");

    // The result false reports that nothing was done, as (4, 4) has content but no merge.
    EXPECT_FALSE(translator().unmergeCells({cell(4, 4)}));

    auto const operations = operationsOf(translator().createUnmergeCellsOpGenerators({cell(0, 0)}));
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(castRef<CE::SetPropertyOperation const>(*operations.front()).getPropertyId(),
              static_cast<unsigned long>(P::CellMergeProps));
}

TEST_F(MergeCells, UnmergingAMapTakesOffEveryRootsMergeAndNothingElse)
{
    put(0, 0, "a", cellStyle(true, true), DOM::CellMergeProps(1, 0));
    put(3, 2, "b", {}, DOM::CellMergeProps(0, 2));
    DOMCollaboration::Utils::MergedCellsMap map;
    Controller::StoreToVectorOperationGeneratorsSink sink;
    // With an empty map the call adds no generators. The same sink can therefore be used again
    // below.
    Controller::ActionTranslator::addUnmergeCellsOpGenerators(A({F(4), L(0), F(13)}), map, sink);
    EXPECT_TRUE(sink.isEmpty());

    // Collects the merged areas from the whole height of the sheet, its six rows. The map has to
    // be filled before the generators are made, since they take the roots from it and not from the
    // sheet.
    DOMCollaboration::Utils::getMergedCellsInRows(map, sheet(), 0, 6);
    mark();
    // The address ends at the table and has no cell item; the cells come from the map. Here these
    // are the root (0, 0), which captures a row, and the root (3, 2), which captures two columns.
    Controller::ActionTranslator::addUnmergeCellsOpGenerators(A({F(4), L(0), F(13)}), map, sink);
    // Generators for both roots are executed in one call, so the undo check below covers both
    // merges together.
    EXPECT_TRUE(translator().executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    EXPECT_FALSE(mergeOf(0, 0).isMerged());
    EXPECT_FALSE(mergeOf(3, 2).isMerged());
    EXPECT_TRUE(sheet().getCell(0, 0)->getSharedStyle());
    EXPECT_FALSE(sheet().getCell(3, 2)->getRawBlocks().empty());
    expectExactUndoAndRedo();
}

TEST_F(MergeCells, MergingOneCellOrNoneChangesNothing)
{
    put(0, 0, "root", cellStyle(true, true));
    put(1, 0, "below");
    // A full copy, compared by value, would also reveal a cleared style or text that the return
    // value does not tell of.
    DOM::Document const before(*road.workbook.document);
    EXPECT_FALSE(translator().mergeCells({cell(0, 0)}));
    EXPECT_FALSE(translator().mergeCells({}));
    EXPECT_TRUE(*road.workbook.document == before);
    EXPECT_FALSE(translator().canUndo());
}

// A cell whose text begins with a nested table is selected at a position in
// that table: a merge with it takes the cells of the outer table, whichever
// range holds it; cells of two tables are no area.
TEST(MergeTextTableCells, ACellThatBeginsWithANestedTableMergesAsItsOwnCell)
{
    namespace TD = Vorn::TestDocuments;
    // The nested table in the outer table's cell (0, column).
    auto document = [](unsigned long column) {
        auto plain = [] { return TD::blocks(TD::para(TD::text("a"))); };
        auto nesting = [] {
            return TD::blocks(TD::table(1, 1, TD::cell(0, 0, TD::blocks(TD::para(TD::text("in"))))), TD::para());
        };
        return TD::textDocument(TD::blocks(
            TD::table(1, 2, TD::cell(0, 0, column == 0 ? nesting() : plain()),
                      TD::cell(0, 1, column == 1 ? nesting() : plain())),
            TD::table(1, 1, TD::cell(0, 0, TD::blocks(TD::para(TD::text("z"))))), TD::para()));
    };
    // Leads straight to the text of an outer cell, with a single table item on the way.
    auto const inOuter = [](unsigned long column) {
        return A({F(5), L(0), F(13), T(0, column), F(5), L(0), F(17), L(0), F(19), L(0)});
    };
    // Passes through the outer cell and then through cell (0, 0) of the nested table. The last
    // table item is therefore the nested one, and a merge that looked just at the innermost table
    // would see two different tables.
    auto const inNested = [](unsigned long column) {
        return A({F(5), L(0), F(13), T(0, column), F(5), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)});
    };
    // The nested table is tried in the covered cell and in the root, since the position inside it
    // must lead to the outer cell in either role.
    for (unsigned long nested : {1ul, 0ul})
    {
        SCOPED_TRACE(nested == 0 ? "the root holds the nested table" : "the covered cell holds it");
        VornTest::TranslatorOnDocument road(document(nested));
        // Selects the cell through the nested table when that column holds it, and through its
        // plain text otherwise.
        auto const at = [&](unsigned long column) {
            return RTE::CharRange(road.at(column == nested ? inNested(column) : inOuter(column)));
        };
        EXPECT_TRUE(road.translator->mergeCells({at(0), at(1)}));
        auto const& merged = castRef<DOM::Table>(*road.document->getMainText().getBlocks().at(0));
        // Two cells in one row give no extra rows and one extra column. The check is made on the
        // outer table, the first block of the document.
        EXPECT_TRUE(merged.getCell(0, 0)->getMergeProps() == DOM::CellMergeProps(0, 1));
        EXPECT_TRUE(merged.getCell(0, 1)->getRawBlocks().empty()) << "the covered cell is cleared";
        road.expectExactUndoAndRedo();
    }

    VornTest::TranslatorOnDocument two(document(1));
    // This position is in the second table of the main text. It shares no table with the first
    // position, so no area can be formed and the document has to stay equal to the original.
    Native const inOther = A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)});
    EXPECT_FALSE(two.translator->mergeCells({RTE::CharRange(two.at(inOuter(0))), RTE::CharRange(two.at(inOther))}));
    EXPECT_TRUE(*two.document == two.original);
}

TEST_F(MergeCells, BrokenCallsStop)
{
    // Unmerging takes exactly one range. The expected message contains brackets, so it is escaped
    // to be matched literally and not as a pattern.
    EXPECT_DEATH(translator().createUnmergeCellsOpGenerators({cell(0, 0), cell(0, 1)}),
                 escapeRegex("condition \"ranges.size() == 1U\""));
}

// A caret at the start of a cell that begins with a nested table lies in
// that table; with carets in the cells of the outer table, the outer cells
// merge. Carets in two different tables merge nothing.
TEST(MergeTextTableCells, CaretsAtDifferentNestingLevelsMergeTheOuterCells)
{
    using namespace Vorn::TestDocuments;
    // The empty paragraph after the nested table gives the cell a second place for a caret, one
    // that lies in the outer cell but outside the nested table.
    auto const nestedThenParagraph = [](char const* inner) {
        return blocks(table(1, 1, cell(0, 0, blocks(para(text(inner))))), para());
    };
    auto const document = [&] {
        return textDocument(blocks(table(2, 2, cell(0, 0, nestedThenParagraph("p")), cell(0, 1, nestedThenParagraph("q")),
                                         cell(1, 1, blocks(para(text("d"))))),
                                   para(text("x")), table(1, 1, cell(0, 0, blocks(para(text("o"))))), para(text("z"))));
    };
    // This caret has two table items on its path, the outer cell and the nested cell, while
    // afterNested below has one. Merging has to bring both to the level of the outer table.
    auto const inNested = [](unsigned long column) {
        return A({F(5), L(0), F(13), T(0, column), F(5), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)});
    };
    // The address ends at the paragraph behind the nested table, which is empty and so is
    // addressed without a run or byte.
    auto const afterNested = [](unsigned long column) { return A({F(5), L(0), F(13), T(0, column), F(5), L(1)}); };
    // Block 2 of the main text is the separate table holding "o", after the first table and the
    // paragraph "x".
    Native const other = A({F(5), L(2), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)});
    auto const mergeOf = [](VornTest::TranslatorOnDocument const& road) {
        return castRef<DOM::Table>(*road.document->getMainText().getBlocks().at(0)).getCell(0, 0)->getMergeProps();
    };
    // Both orders are tried because the first range sets the root. Column 0 comes first each time,
    // so the root is (0, 0) whichever caret is the deeper one.
    for (bool const nestedFirst : {true, false})
    {
        SCOPED_TRACE(nestedFirst ? "the nested caret first" : "the nested caret second");
        VornTest::TranslatorOnDocument road(document());
        std::vector<RTE::CharRange> const ranges{
            RTE::CharRange(road.at(nestedFirst ? inNested(0) : afterNested(0))),
            RTE::CharRange(road.at(nestedFirst ? afterNested(1) : inNested(1)))};
        ASSERT_TRUE(road.translator->mergeCells(ranges));
        // Joining columns 0 and 1 of row 0 captures one more column and no more rows. Had the
        // nested cells been taken, the outer root would have no merge.
        EXPECT_EQ(mergeOf(road).getCapturedColsCount(), 1u);
        EXPECT_EQ(mergeOf(road).getCapturedRowsCount(), 0u);
        road.expectExactUndoAndRedo();
    }

    VornTest::TranslatorOnDocument apart(document());
    // One caret is in the outer cell (0, 1) and the other in the separate table. They have no
    // table in common at any level, so the merge is refused and nothing is written.
    EXPECT_FALSE(
        apart.translator->mergeCells({RTE::CharRange(apart.at(afterNested(1))), RTE::CharRange(apart.at(other))}));
    EXPECT_TRUE(*apart.document == apart.original);
}
} // namespace
