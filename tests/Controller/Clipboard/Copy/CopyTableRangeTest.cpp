// Copying and cutting a rectangle of table cells through the translator on a
// local server: the copied table and the lines its neighbours drew on it,
// the cells each copy visits, and the cut's three ways (whole rows, whole
// columns, clearing) with their selections, its refusal over array formulas
// and exact undo and redo.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "Support/DocumentBuilders.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Clipboard/Copy/Ctrl_MediaDataCollector.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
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
namespace Docs = VornTest::Documents;
using VornTest::Documents::borderedCellStyle;
using Selection = Controller::NativeAddressPair;
using Line = std::shared_ptr<DOM::LineProps const>;

// Dash style is fixed and only the width varies, so the tests can use the width as a label that
// tells which neighbour a line came from.
Line line(float width)
{
    DOM::LineProps props;
    props.dashStyle = 1;
    props.width = width;
    return std::make_shared<DOM::LineProps const>(props);
}

// A rows x columns table whose cell (r, c) holds "rc".
std::unique_ptr<DOM::Table> textTable(unsigned long rows, unsigned long columns)
{
    // Row comes first in the text: the cell at row 2, column 1 holds "21". After a copy or cut
    // this shows where a cell stood before.
    return Docs::positionsTable(rows, columns);
}

// "before", the table, "after".
std::unique_ptr<DOM::Document> textWithTable(std::unique_ptr<DOM::Table> table)
{
    // The table has to be block 1. The lookup and the cell addresses below rely on it, and the
    // paragraph after it is where the selection goes when the last rows are cut.
    return Vorn::TestDocuments::textDocument(Docs::blocks(Vorn::TestDocuments::para(Docs::text("before")),
                                                          std::move(table),
                                                          Vorn::TestDocuments::para(Docs::text("after"))));
}

DOM::Table& tableOf(DOM::Document& document)
{
    return castRef<DOM::Table>(*document.getMainText().getBlocks().at(1));
}

// The address stops at the cell, which is the form the expected selections have. The one below
// goes on to the first byte of text in cell (0, 0), and the tests pass that position to tell which
// table is meant.
Native tableCell(unsigned long row, unsigned long column) { return A({F(5), L(1), F(13), T(row, column)}); }
Native inFirstCell() { return A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}); }

// Gives the text of the cell's first block only. A position without a cell object and a cell
// without content both give an empty string, so a test that must tell them apart has to look at
// the cell itself.
std::string textOf(DOM::Table const& table, unsigned long row, unsigned long column)
{
    DOM::Cell const* cell = table.getCell(row, column);
    if (cell == nullptr || cell->getRawBlocks().empty())
        return "";
    auto const* paragraph = cast<DOM::Paragraph>(cell->getRawBlocks().front().get());
    // A first block that is no paragraph, such as a formula, is marked so it cannot be mistaken
    // for an empty cell.
    if (paragraph == nullptr)
        return "<block>";
    std::string text;
    for (auto const& run : paragraph->getRuns())
        if (auto const* textRun = cast<DOM::TextRun>(run.get()))
            text += textRun->getText();
    return text;
}

// Null stands for any missing link on the way: no cell object, no style, no cell properties or no
// borders. A test that expects null therefore accepts each of these.
std::shared_ptr<DOM::BordersProps const> bordersOf(DOM::Table const& table, unsigned long row, unsigned long column)
{
    DOM::Cell const* cell = table.getCell(row, column);
    if (cell == nullptr || !cell->getSharedStyle())
        return nullptr;
    auto const& props = DOM::derefSharedStyle(cell->getSharedStyle()).getCellProps();
    return props ? props->getBorders() : nullptr;
}

// Collects the selections a cut reports, in order. The callback points back at this object, so it
// has to stay where it was made while the cut runs.
struct Selections
{
    std::vector<Selection> seen;
    std::function<void(Selection&)> callback = [this](Selection& selection) { seen.push_back(selection); };
    auto ref() { return makeCallableRef<void(Selection&)>(callback); }
};

// A text document on a translator whose host lends a format handler.
struct TextRoad
{
    explicit TextRoad(std::unique_ptr<DOM::Table> table)
        : road(textWithTable(std::move(table)))
    {
        // The handler has to be in place before the first copy, since copying turns cell content
        // into plain text through it.
        road.environment.iteratorFactory.setFormatHandler(std::make_shared<Adapter::FormatHandler>());
    }

    Controller::Clipboard::Manager& clipboard() { return road.translator->getClipboardManager(); }

    // The copy as content, with the source positions the copy visited.
    Controller::Clipboard::Content copy(TableRange const& range,
                                        std::vector<std::pair<unsigned long, unsigned long>>* visited = nullptr)
    {
        // The collector gets no storage, so these copies deal with cells and styles only.
        Controller::Clipboard::MediaDataCollector media(nullptr);
        // The callback receives positions of the source table, not of the copy. It is a named
        // local so that it is still there while the reference passed below is in use.
        auto onCell = [&](DOM::Table const&, RowIndex row, ColumnIndex column, DOM::Cell const*) {
            if (visited != nullptr)
                visited->emplace_back(row.get(), column.get());
        };
        return clipboard().getCopyManager().copyTableRangeWithCustomProcessingOfEachCell(
            road.at(inFirstCell()), 0, range, media,
            makeCallableRef<void(DOM::Table const&, RowIndex, ColumnIndex, DOM::Cell const*)>(onCell));
    }

    // Looks the table up again on each call, so it shows the document as it is after a cut or an
    // undo. Once the whole table is gone, block 1 is a paragraph and this must not be called.
    DOM::Table& table() { return tableOf(*road.document); }

    VornTest::TranslatorOnDocument road;
};

// The reference points into the content, so the content has to be kept in a variable for as long
// as the table is used.
DOM::Table const& onlyTable(Controller::Clipboard::Content const& content)
{
    EXPECT_EQ(content.getBlocks().size(), 1u);
    return castRef<DOM::Table>(*content.getBlocks().at(0));
}

// ---- Copy

TEST(CopyTableRange, TheRangeBecomesTheOnlyBlockAndEveryCellIsVisitedAtItsSourcePosition)
{
    TextRoad text(textTable(5, 5));
    std::vector<std::pair<unsigned long, unsigned long>> visited;
    // Ranges are half open: this one covers rows 1 and 2 and columns 1 and 2, hence the 2 x 2 copy
    // below.
    auto const content = text.copy(TableRange(1, 1, 3, 3), &visited);
    DOM::Table const& copied = onlyTable(content);
    // A table has no last paragraph to run on into the text it is pasted before.
    EXPECT_FALSE(content.shouldJoinLastParaOnPaste());
    ASSERT_EQ(copied.getLiveRowsCount().get(), 2u);
    ASSERT_EQ(copied.getLiveColsCount().get(), 2u);
    // The copy counts from zero, so its (0, 0) is the source's (1, 1) and its (1, 1) is the
    // source's (2, 2).
    EXPECT_EQ(textOf(copied, 0, 0), "11");
    EXPECT_EQ(textOf(copied, 1, 1), "22");
    // Cells are visited row by row, and the pairs keep the source's numbering although the copy
    // has its own.
    EXPECT_EQ(visited, (std::vector<std::pair<unsigned long, unsigned long>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));

    auto data = text.clipboard().copyTableRange(text.road.at(inFirstCell()), 0, TableRange(1, 1, 3, 3));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasInternalData());
    // Cells are parted by tabs and each row ends with a newline, the last one included.
    EXPECT_EQ(data->takePlainText(), "11\t12\n21\t22\n");
    EXPECT_TRUE(*text.road.document == text.road.original);
}

// Each neighbour of the copied rectangle (rows 1-2, columns 1-2 of a 5 x 5
// table) draws a line of its own width on the edge it shares with it.
std::unique_ptr<DOM::Table> framedByNeighbours()
{
    auto table = textTable(5, 5);
    // The width names the line's origin. The tens tell the side (1 above, 2 below, 3 left, 4
    // right) and the units tell the row or column, so 32 was drawn by the left neighbour in row 2.
    for (unsigned long i = 1; i <= 2; ++i)
    {
        float const k = static_cast<float>(i);
        // Each neighbour draws on its own side of the shared edge: the bottom line of the cell
        // above is the top line of the copied cell. The copied cells themselves have no style.
        table->getCell(0, i)->setSharedStyle(borderedCellStyle([&](DOM::BordersProps& b) { b.setBottom(line(10 + k)); }));
        table->getCell(3, i)->setSharedStyle(borderedCellStyle([&](DOM::BordersProps& b) { b.setTop(line(20 + k)); }));
        table->getCell(i, 0)->setSharedStyle(borderedCellStyle([&](DOM::BordersProps& b) { b.setRight(line(30 + k)); }));
        table->getCell(i, 3)->setSharedStyle(borderedCellStyle([&](DOM::BordersProps& b) { b.setLeft(line(40 + k)); }));
    }
    return table;
}

TEST(CopyTableRange, EdgeCellsTakeTheLinesTheirNeighboursDrawOnTheSharedEdges)
{
    TextRoad text(framedByNeighbours());
    auto const content = text.copy(TableRange(1, 1, 3, 3));
    DOM::Table const& copied = onlyTable(content);
    struct Case
    {
        unsigned long row;
        unsigned long column;
        float top, bottom, left, right; // 0: no line
    };
    // The copied (0, 0) was (1, 1) in the source, so it takes 11 from the cell above and 31 from
    // the cell on its left. Its lower and right edges lie inside the rectangle, where nothing is
    // drawn, and stay at 0. Each cell of a 2 x 2 copy is a corner, so each row of cases has two
    // lines.
    Case const cases[] = {
        // The corners get two lines each, the second laid over the first.
        {0, 0, 11, 0, 31, 0},
        {0, 1, 12, 0, 0, 41},
        {1, 0, 0, 21, 32, 0},
        {1, 1, 0, 22, 0, 42},
    };
    // An absent line is read as width 0, which no real line here uses.
    auto const widthOf = [](Line const& drawn) { return drawn ? *drawn->width : 0.f; };
    for (auto const& c : cases)
    {
        auto const borders = bordersOf(copied, c.row, c.column);
        // Ends the test if the cell got no borders, since the checks below read through the
        // pointer.
        ASSERT_NE(borders, nullptr) << c.row << "," << c.column;
        EXPECT_EQ(widthOf(borders->getTop()), c.top) << c.row << "," << c.column;
        EXPECT_EQ(widthOf(borders->getBottom()), c.bottom) << c.row << "," << c.column;
        EXPECT_EQ(widthOf(borders->getLeft()), c.left) << c.row << "," << c.column;
        EXPECT_EQ(widthOf(borders->getRight()), c.right) << c.row << "," << c.column;
    }
    // The source keeps its own styles.
    EXPECT_EQ(bordersOf(text.table(), 1, 1), nullptr);
}

TEST(CopyTableRange, DefaultBordersReachOnlyTheEdgesThatHaveCellsBeyondThem)
{
    TextRoad text(textTable(3, 3));
    auto const defaultLine = line(7);
    DOM::BordersProps defaults;
    defaults.setTop(defaultLine);
    defaults.setBottom(defaultLine);
    defaults.setLeft(defaultLine);
    defaults.setRight(defaultLine);
    DOM::CellProps outer;
    outer.setBorders(std::make_shared<DOM::BordersProps const>(defaults));
    // The adapter now supplies outer cell properties with a line on each side. The cells of the
    // table have no borders, so a line in a copy can only come from here.
    text.road.adapter->setOuterCellProps(std::make_shared<DOM::CellProps const>(outer));

    // The whole table has no neighbours: nothing is asked, nothing set.
    auto const whole = text.copy(TableRange(0, 0, 3, 3));
    // The range reaches the table's edge on each side, so no cell lies beyond it and no copied
    // cell may get borders.
    for (unsigned long row = 0; row < 3; ++row)
        for (unsigned long column = 0; column < 3; ++column)
            EXPECT_EQ(bordersOf(onlyTable(whole), row, column), nullptr) << row << "," << column;

    // The top-left 2 x 2 block: only its bottom and right edges are set.
    auto const corner = text.copy(TableRange(0, 0, 2, 2));
    DOM::Table const& copied = onlyTable(corner);
    // Above and to the left of this cell the table ends, and its other two neighbours are part of
    // the copy, so none of its edges qualifies.
    EXPECT_EQ(bordersOf(copied, 0, 0), nullptr);
    auto const bottomRight = bordersOf(copied, 1, 1);
    // This cell has row 2 below it and column 2 to its right, both outside the range. The checks
    // below expect lines on these two sides and none on the sides facing the copied cells.
    ASSERT_NE(bottomRight, nullptr);
    EXPECT_EQ(bottomRight->getTop(), nullptr);
    EXPECT_EQ(bottomRight->getLeft(), nullptr);
    ASSERT_NE(bottomRight->getBottom(), nullptr);
    EXPECT_EQ(*bottomRight->getBottom(), *defaultLine);
    ASSERT_NE(bottomRight->getRight(), nullptr);
    EXPECT_EQ(*bottomRight->getRight(), *defaultLine);
}

TEST(CopyTableRange, APositionUnderAMergedCellOfTheRangeIsLeftToItsRoot)
{
    // (1, 1) spans columns 1 and 2; both cells above draw a bottom line.
    auto table = textTable(3, 3);
    // The merge counts extra rows and columns beyond the cell itself, so (0, 1) means one row high
    // and two columns wide. The covered position (1, 2) is then erased, leaving it without a cell
    // object.
    table->getCell(1, 1)->setMergeProps(DOM::CellMergeProps(0, 1));
    table->eraseCell(1, 2);
    // Widths 5 and 6 tell the two upper neighbours apart, so the check on the root shows which one
    // it took its line from.
    table->getCell(0, 1)->setSharedStyle(borderedCellStyle([](DOM::BordersProps& b) { b.setBottom(line(5)); }));
    table->getCell(0, 2)->setSharedStyle(borderedCellStyle([](DOM::BordersProps& b) { b.setBottom(line(6)); }));
    TextRoad text(std::move(table));
    auto const content = text.copy(TableRange(1, 1, 3, 3));
    DOM::Table const& copied = onlyTable(content);
    auto const root = bordersOf(copied, 0, 0);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->getTop(), nullptr);
    // The root takes the line of the cell straight above it. The 6 drawn above the covered
    // position must not replace it.
    EXPECT_EQ(*root->getTop()->width, 5.f);
    // The covered position gets no borders of its own.
    EXPECT_EQ(bordersOf(copied, 0, 1), nullptr);
}

// ---- Cut in a text document

TEST(CutTableRange, WholeRowsGoAndTheSelectionCoversTheRowsThatMovedUp)
{
    struct Case
    {
        unsigned long beginRow;
        unsigned long endRow;
        unsigned long rowsLeft;
        std::vector<Selection> selections;
    };
    Native const afterTable = A({F(5), L(2)});
    // The ranges below cover the 4 columns, so rows are removed. Cutting rows 1 and 2 of 5 selects
    // the same rows again, now filled from below. Cutting 2 and 3 leaves rows 0 to 2, so the
    // selection is clipped to row 2. Cutting 3 and 4 moves nothing up, and the selection goes to
    // the block after the table.
    Case const cases[] = {
        {1, 3, 3, {Selection(tableCell(1, 0), tableCell(2, 3))}},
        {2, 4, 3, {Selection(tableCell(2, 0), tableCell(2, 3))}},
        {3, 5, 3, {Selection(afterTable, afterTable)}},
        // The whole table goes with its rows; nothing is selected.
        {0, 5, 0, {}},
    };
    for (auto const& c : cases)
    {
        TextRoad text(textTable(5, 4));
        Selections selections;
        auto data = text.clipboard().cutTableRange(text.road.at(inFirstCell()), 0, TableRange(c.beginRow, 0, c.endRow, 4),
                                                   selections.ref());
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->hasInternalData());
        EXPECT_EQ(selections.seen, c.selections) << c.beginRow << ".." << c.endRow;
        // With the table gone, block 1 is the paragraph after it, so the body's text is checked
        // and the table is not looked up.
        if (c.rowsLeft == 0)
            EXPECT_EQ(text.road.body(), (std::vector<std::string>{"before", "after"}));
        else
        {
            EXPECT_EQ(text.table().getLiveRowsCount().get(), c.rowsLeft);
            // The first row after the cut range has moved to where the range began: cutting rows 1
            // and 2 puts "30" at row 1. When the last rows were cut there is no such row, so the
            // new last row is checked, which is still "20".
            EXPECT_EQ(textOf(text.table(), c.beginRow == 3 ? 2 : c.beginRow, 0),
                      c.beginRow == 3 ? "20" : std::to_string(c.endRow) + "0");
        }
        text.road.expectExactUndoAndRedo();
    }
}

TEST(CutTableRange, WholeColumnsGoAndTheSelectionIsClippedToTheColumnsLeft)
{
    TextRoad text(textTable(3, 4));
    Selections selections;
    // Columns 1 and 2 of 4 are covered in full height, so they are removed and old column 3
    // becomes column 1. The selection would span columns 1 and 2, but only column 1 is left, over
    // rows 0 to 2.
    text.clipboard().cutTableRange(text.road.at(inFirstCell()), 0, TableRange(0, 1, 3, 3), selections.ref());
    EXPECT_EQ(text.table().getLiveColsCount().get(), 2u);
    EXPECT_EQ(textOf(text.table(), 0, 1), "03");
    EXPECT_EQ(selections.seen, (std::vector<Selection>{Selection(tableCell(0, 1), tableCell(2, 1))}));
    text.road.expectExactUndoAndRedo();
}

TEST(CutTableRange, APartOfRowsAndColumnsIsClearedOfContentMergeAndStyle)
{
    auto table = textTable(5, 4);
    // The merged cell has content, a span and a style, so the three things a cleared cell has to
    // lose are all present before the cut.
    table->getCell(1, 1)->setMergeProps(DOM::CellMergeProps(0, 1));
    table->eraseCell(1, 2);
    table->getCell(1, 1)->setSharedStyle(borderedCellStyle([](DOM::BordersProps& b) { b.setTop(line(3)); }));
    TextRoad text(std::move(table));
    Selections selections;
    // One row and two of four columns: neither a full row nor a full column is covered, so the
    // table keeps its size and the cells are cleared where they stand.
    auto data =
        text.clipboard().cutTableRange(text.road.at(inFirstCell()), 0, TableRange(1, 1, 2, 3), selections.ref());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasInternalData());
    DOM::Table const& cut = text.table();
    EXPECT_EQ(cut.getLiveRowsCount().get(), 5u);
    EXPECT_EQ(cut.getLiveColsCount().get(), 4u);
    EXPECT_EQ(textOf(cut, 1, 1), "");
    // The span has to go along with the text, or the root would still cover (1, 2) after the cut.
    EXPECT_EQ(cut.getCell(1, 1)->getMergeProps(), DOM::CellMergeProps());
    EXPECT_EQ(DOM::derefSharedStyle(cut.getCell(1, 1)->getSharedStyle()), DOM::CellStyle());
    // The cells on either side of the range keep their text, which shows that clearing stopped at
    // its edges.
    EXPECT_EQ(textOf(cut, 1, 0), "10");
    EXPECT_EQ(textOf(cut, 1, 3), "13");
    // Nothing moved, so the selection is the cut rectangle itself, from its first to its last
    // cell.
    EXPECT_EQ(selections.seen, (std::vector<Selection>{Selection(tableCell(1, 1), tableCell(1, 2))}));
    text.road.expectExactUndoAndRedo();
}

// An array formula anchored at (r, c) over 2 columns.
std::unique_ptr<DOM::FieldBlock> arrayFormula()
{
    auto block = Vorn::TestDocuments::formula("SUM");
    // The formula is taken out as a copy, so the changed one has to be written back below or the
    // block would keep its old size. The size is given as columns, then rows.
    DOM::Formula withSize = boost::get<DOM::Formula>(block->getFieldInfo());
    withSize.setArrayFormulaSize(Size2D<unsigned int>(2, 1));
    block->setFieldInfo(withSize);
    return block;
}

TEST(CutTableRange, AnArrayFormulaOrAPivotCellTurnsTheCutIntoACopy)
{
    struct Case
    {
        char const* name;
        std::function<void(DOM::Table&)> setup;
        TableRange range;
    };
    // The three rows reach the three ways a cut can go: rows 1 and 2 in full width, column 1 in
    // full height, and a part of row 2. Each has to be refused in its own branch.
    Case const cases[] = {
        {"an array formula in removed rows",
         [](DOM::Table& table) { table.setCell(1, 2, Docs::cellOf(Docs::blocks(arrayFormula()))); },
         TableRange(1, 0, 3, 4)},
        {"a part of one in removed columns",
         [](DOM::Table& table) {
             // The formula starts at (4, 0), outside the cut column, and its second cell at (4, 1)
             // says it lies 0 rows and 1 column from that start. Removing column 1 alone would
             // tear the formula apart.
             table.setCell(4, 0, Docs::cellOf(Docs::blocks(arrayFormula())));
             table.setCell(4, 1, Docs::cellOf(Docs::blocks(std::make_unique<DOM::FieldBlock>(DOM::ArrayFormulaShift{0, 1}))));
         },
         TableRange(0, 1, 5, 2)},
        {"a pivot table in cleared cells",
         [](DOM::Table& table) {
             DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
             pivot.setSize(Size2D<unsigned int>(1, 1));
             // The pivot table sits in the last cell of the range, so the cell before it has
             // already been passed when it is met.
             table.getCell(2, 2)->setPivotTable(pivot);
         },
         TableRange(2, 1, 3, 3)},
    };
    for (auto const& c : cases)
    {
        auto table = textTable(5, 4);
        // The table is set up before it is handed over, so the formula or pivot table is part of
        // the original document and not a step that could be undone.
        c.setup(*table);
        TextRoad text(std::move(table));
        Selections selections;
        auto data = text.clipboard().cutTableRange(text.road.at(inFirstCell()), 0, c.range, selections.ref());
        // The caller still gets the copied data when the cut is refused. An unchanged document and
        // the missing selection are the signs that nothing was removed.
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_TRUE(data->hasInternalData()) << c.name;
        EXPECT_TRUE(selections.seen.empty()) << c.name;
        EXPECT_FALSE(text.road.translator->canUndo()) << c.name;
        EXPECT_TRUE(*text.road.document == text.road.original) << c.name;
    }
}

// ---- Cut in a workbook

struct SheetRoad
{
    // The sheet is built inside the initialiser because the workbook takes it complete on
    // construction. The setup runs last, on a filled sheet of 4 rows and 3 columns, so it can
    // replace single cells.
    explicit SheetRoad(std::function<void(DOM::Table&)> const& setup)
        : book([&] {
            std::vector<std::unique_ptr<DOM::Table>> sheets;
            sheets.push_back(std::make_unique<DOM::Table>(4, 3, UUID::generate()));
            for (unsigned long row = 0; row < 4; ++row)
                for (unsigned long column = 0; column < 3; ++column)
                    sheets.back()->setCell(row, column,
                                           Docs::cellOf(Docs::blocks(Docs::paragraphOf(Docs::runs(
                                               Docs::text(std::to_string(row) + std::to_string(column)))))));
            setup(*sheets.back());
            return sheets;
        }())
    {
        book.environment.iteratorFactory.setFormatHandler(std::make_shared<Adapter::FormatHandler>());
    }

    RTE::CharIterator firstCell() const
    {
        // The position names cell (0, 0) on the first sheet, not a place in its text. It serves to
        // tell the sheet, and the range tells the cells.
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *book.workbook.adapter, A({F(4), L(0), F(13), T(0, 0)}), book.environment.iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Worksheet);
    }

    std::unique_ptr<Controller::Clipboard::MIMEData> cut(TableRange const& range, Selections& selections)
    {
        return book.translator->getClipboardManager().cutTableRange(firstCell(), 0, range, selections.ref());
    }

    VornTest::TranslatorOnWorkbook book;
};

TEST(CutTableRangeInAWorkbook, AnyRangeIsClearedAndNothingIsSelected)
{
    // Full rows, a full column, the whole sheet and a single cell. In a text document the first
    // three would remove rows, columns or the table. Here the sheet has to keep its 4 x 3 size
    // each time.
    TableRange const ranges[] = {TableRange(1, 0, 3, 3), TableRange(0, 1, 4, 2), TableRange(0, 0, 4, 3),
                                 TableRange(2, 1, 3, 2)};
    for (auto const& range : ranges)
    {
        SheetRoad sheet([](DOM::Table&) {});
        Selections selections;
        auto data = sheet.cut(range, selections);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->hasInternalData());
        // The caller is told of no new selection, unlike a cut in a text document.
        EXPECT_TRUE(selections.seen.empty());
        DOM::Table const& cut = sheet.book.sheet(0);
        EXPECT_EQ(cut.getLiveRowsCount().get(), 4u);
        EXPECT_EQ(cut.getLiveColsCount().get(), 3u);
        for (unsigned long row = 0; row < 4; ++row)
            for (unsigned long column = 0; column < 3; ++column)
            {
                // Ends are exclusive, as in the ranges: for TableRange(0, 1, 4, 2) only column 1
                // counts as inside, and columns 0 and 2 must keep their text.
                bool const inside = row >= range.getBeginRow() && row < range.getEndRow() &&
                                    column >= range.getBeginColumn() && column < range.getEndColumn();
                EXPECT_EQ(textOf(cut, row, column), inside ? "" : std::to_string(row) + std::to_string(column))
                    << row << "," << column;
            }
        sheet.book.expectExactUndoAndRedo();
    }
}

TEST(CutTableRangeInAWorkbook, APartOfAnArrayFormulaLastInTheRangeDiscardsTheClearingOfTheOthers)
{
    SheetRoad sheet([](DOM::Table& table) {
        // The formula starts at (1, 0), outside the range, and its second cell at (1, 1) is
        // inside. The range covers column 1 in rows 0 and 1, so the plain cell comes before the
        // formula's part.
        table.setCell(1, 0, Docs::cellOf(Docs::blocks(arrayFormula())));
        table.setCell(1, 1, Docs::cellOf(Docs::blocks(std::make_unique<DOM::FieldBlock>(DOM::ArrayFormulaShift{0, 1}))));
    });
    Selections selections;
    // (0, 1) is cleared first, then the formula's part at (1, 1) stops it.
    auto data = sheet.cut(TableRange(0, 1, 2, 2), selections);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasInternalData());
    EXPECT_TRUE(selections.seen.empty());
    // The clearing of (0, 1) must not survive as a half-done step: there is nothing to undo, and
    // the document equals the original, with "01" still in place.
    EXPECT_FALSE(sheet.book.translator->canUndo());
    EXPECT_TRUE(*sheet.book.workbook.document == sheet.book.original);
}
} // namespace
