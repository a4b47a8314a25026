// Inserting a table: at a caret (splitting the paragraph there), and by
// converting a range whose blocks fill the cells; the new table's look; the
// ranges left as they are.

#include "Controller/BodyPositions.h"
#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Callable/CallableRef.h"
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
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::NativeAddressPair;
using Controller::getByteIndex;
using Controller::getParaIndex;
using Controller::getRunIndex;
using Body = std::vector<std::string>;

// What one insertTable did: the selections it reported and whether it made
// a step.
struct Inserted
{
    // In the order the callback was called; stays empty when insertTable reports nothing, which
    // the refused ranges below check.
    std::vector<NativeAddressPair> selections;
    // Read from canUndo after the call, so it speaks of this call alone only when the translator
    // had nothing to undo before it.
    bool stepMade = false;
};

// Where is either a Native address or an RTE::CharRange, and its type selects the overload of
// insertTable under test. The two differ in their preconditions: the address form takes any width,
// the range form a positive one only.
template <typename Where>
Inserted insertTable(VornTest::TranslatorOnDocument& fixture, Where const& where, std::size_t rows,
                     std::size_t columns, float width = 50.f, std::string name = "Table1")
{
    Inserted inserted;
    // The pair arrives by reference and is copied into the vector, so the result can still be
    // compared once the call has returned.
    auto record = [&inserted](NativeAddressPair& selection) { inserted.selections.push_back(selection); };
    fixture.translator->insertTable(where, rows, columns, width, std::move(name),
                                    makeCallableRef<void(NativeAddressPair&)>(record));
    inserted.stepMade = fixture.translator->canUndo();
    return inserted;
}

// The index counts all blocks of the body, paragraphs included, not just tables: in {"a",
// "<table>", "b"} the table is at 1.
DOM::Table const& tableIn(VornTest::TranslatorOnDocument const& fixture, std::size_t index)
{
    return tableAt(fixture.document->getMainText().getBlocks(), index);
}

// A cell's blocks in readable form; "-" for no cell, {} for one that holds
// nothing.
Body cellBody(DOM::Table const& table, unsigned long row, unsigned long column)
{
    // A position inside the table's size may hold no cell at all, for instance in a column just
    // inserted. That has to read differently from a cell that exists and is empty, so null becomes
    // "-".
    DOM::Cell const* cell = table.getCell(row, column);
    return cell == nullptr ? Body{"-"} : TextFixture::blocksOf(cell->getTextWithTombstones());
}

// The three L steps are the block in the body, the run in that paragraph and the byte in that run.
// A run index one past the last run, with byte 0, is the paragraph's mark: (0, 1, 0) for the
// single-run paragraph "a".
Native textPosition(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}

// Ends at block 0 of cell (0, 0), without a run or byte. This is where the cursor is expected
// after every successful insertion into the body.
Native firstCellOfTableAt(unsigned long index)
{
    return A({F(5), L(index), F(13), T(0, 0), F(5), L(0)});
}

// The last paragraph has two runs so that a caret can fall inside a run that is not the first: (2,
// 1, 3) lies between "uvw" and "z".
std::unique_ptr<DOM::Document> threeParagraphs()
{
    return textDocument(blocks(para(text("a")), para(text("b")), para(text("xy"), text("uvwz"))));
}

// Each position is tried in both forms, as an address and as a range of a single position, and
// both must give the same body, cursor and table.
TEST(TableCreation, AtACaretTheTableGoesWhereTheCaretIs)
{
    struct Case
    {
        char const* name;
        Native position;
        Body body;
        // Expected index of the new table among the blocks after the insertion. It also yields the
        // expected cursor address, so it must agree with the place of "<table>" in body.
        unsigned long tableIndex;
    };
    // A caret strictly inside cuts the paragraph: byte 3 of "uvwz" leaves "xy|uvw" before the
    // table and "z" after it. At the start no empty paragraph is left in front. At the mark
    // everything stays in front, and the empty rest follows the table as "".
    std::vector<Case> const cases{
        {"inside a paragraph it is split", textPosition(2, 1, 3), {"a", "b", "xy|uvw", "<table>", "z"}, 3},
        {"at the start of a paragraph the table goes before it", textPosition(2, 0, 0),
         {"a", "b", "<table>", "xy|uvwz"}, 2},
        {"at the mark of a paragraph the table goes after it", textPosition(0, 1, 0),
         {"a", "<table>", "", "b", "xy|uvwz"}, 1},
    };
    for (auto const& c : cases)
        for (bool asRange : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (asRange ? ", as an empty range" : ", as an address"));
            VornTest::TranslatorOnDocument fixture(threeParagraphs());
            // Built from the indices of the same address, so both forms name the same place. It
            // points into this fixture's document and therefore has to be made anew for each
            // fixture.
            RTE::CharRange const caret(VornTest::bodyPosition(fixture.document->getMainText().getBlocks(),
                                                              getParaIndex(c.position), getRunIndex(c.position),
                                                              getByteIndex(c.position)));
            Inserted const inserted =
                asRange ? insertTable(fixture, caret, 2, 3) : insertTable(fixture, c.position, 2, 3);
            ASSERT_TRUE(inserted.stepMade);
            EXPECT_EQ(fixture.body(), c.body);
            Native const cursor = firstCellOfTableAt(c.tableIndex);
            // Exactly one report, with both ends equal: a cursor, not a selection. The assertion
            // also guards the element access that follows.
            ASSERT_EQ(inserted.selections.size(), 1u);
            EXPECT_EQ(inserted.selections[0], NativeAddressPair(cursor, cursor));
            DOM::Table const& table = tableIn(fixture, c.tableIndex);
            EXPECT_EQ(table.getLiveRowsCount().get(), 2u);
            EXPECT_EQ(table.getLiveColsCount().get(), 3u);
            EXPECT_EQ(table.getName(), "Table1");
            fixture.expectExactUndoAndRedo();
        }
}

TEST(TableCreation, AnEmptyBlockListGetsTheTableThenAParagraph)
{
    // With no blocks, index 0 is the position one past the end. The result still ends with a
    // paragraph, so there is a place for text after the table.
    VornTest::TranslatorOnDocument body(textDocument(blocks()));
    Inserted const inBody = insertTable(body, A({F(5), L(0)}), 1, 1);
    EXPECT_EQ(body.body(), (Body{"<table>", ""}));
    EXPECT_EQ(inBody.selections, std::vector<NativeAddressPair>(1, {firstCellOfTableAt(0), firstCellOfTableAt(0)}));
    body.expectExactUndoAndRedo();

    // An empty cell is a block list of its own: the new table nests there.
    VornTest::TranslatorOnDocument cell(textDocument(blocks(para(text("a")), table(1, 2))));
    // Cell (0, 1) of the table at block 1; the final L(0) is again a position in an empty list,
    // this time the cell's own.
    Native const inCell = A({F(5), L(1), F(13), T(0, 1), F(5), L(0)});
    Inserted const nested = insertTable(cell, inCell, 2, 2);
    ASSERT_TRUE(nested.stepMade);
    EXPECT_EQ(cellBody(tableIn(cell, 1), 0, 1), (Body{"<table>", ""}));
    // The path goes through the outer cell into the nested table's first cell. The new column case
    // below reuses it, because its cell is also (0, 1) of the table at block 1.
    Native const cursor = A({F(5), L(1), F(13), T(0, 1), F(5), L(0), F(13), T(0, 0), F(5), L(0)});
    EXPECT_EQ(nested.selections, std::vector<NativeAddressPair>(1, {cursor, cursor}));
    cell.expectExactUndoAndRedo();

    // So is a position of a new column, which holds no cell yet: the cell is
    // made holding the table and a paragraph, and undo takes it back.
    VornTest::TranslatorOnDocument column(textDocument(blocks(para(text("a")), table(1, 1))));
    auto ignore = [](NativeAddressPair&) {};
    // Only sets the scene: the one-column table gets a second column after column 0, so the
    // position (0, 1) exists without a cell.
    column.translator->insertTableCols(A({F(5), L(1), F(13)}), TableRange(0, 0, 1, 1), 1, true,
                                       makeCallableRef<void(NativeAddressPair&)>(ignore), boost::none);
    // Without this the case could silently turn into a repeat of the empty cell above.
    ASSERT_EQ(cellBody(tableIn(column, 1), 0, 1), (Body{"-"}));
    // The column was itself a step, so the document to compare with after undo is the one that
    // already has the new column. This must come after insertTableCols and before insertTable.
    column.keepDocumentBeforeAction();
    RTE::CharRange const inNew(VornTest::bodyCellPosition(column.document->getMainText().getBlocks(), 1, 0, 1));
    Inserted const made = insertTable(column, inNew, 2, 1);
    ASSERT_TRUE(made.stepMade);
    EXPECT_EQ(cellBody(tableIn(column, 1), 0, 1), (Body{"<table>", ""}));
    EXPECT_EQ(made.selections, std::vector<NativeAddressPair>(1, {cursor, cursor}));
    column.expectExactUndoAndRedo();
}

TEST(TableCreation, EveryNewTableHasTheSameThinBordersRowHeightAndColumnWidth)
{
    // The address form writes any width as it is; the range form asks for a
    // positive one.
    for (float width : {50.f, 0.f, -3.f})
    {
        // A fresh document for each width; the caret at the very start of the first paragraph puts
        // the table at block 0.
        VornTest::TranslatorOnDocument fixture(threeParagraphs());
        insertTable(fixture, textPosition(0, 0, 0), 3, 2, width, "Prices");
        DOM::Table const& table = tableIn(fixture, 0);
        EXPECT_EQ(table.getName(), "Prices");

        auto const& columnStyle = table.getSharedStyle(ColumnIndex(0));
        ASSERT_TRUE(columnStyle);
        EXPECT_EQ(table.getSharedStyle(ColumnIndex(1)), columnStyle) << "one style for every column";
        // Compared as optionals, so a width that was never set fails even where the asked width is
        // 0.
        EXPECT_TRUE(derefPtr(columnStyle->get().getProps()).getWidth() == boost::make_optional(width));

        auto const& rowStyle = table.getSharedStyle(RowIndex(0));
        ASSERT_TRUE(rowStyle);
        for (unsigned long row : {1ul, 2ul})
            EXPECT_EQ(table.getSharedStyle(RowIndex(row)), rowStyle) << "one style for every row";
        // The height is fixed, whereas the column width follows the argument.
        EXPECT_TRUE(derefPtr(rowStyle->get().getProps()).getHeight() ==
                    boost::make_optional(DOM::RowHeightImpl(18.f, DOM::RowHeightRule::Exact)));

        // The borders are looked up in the cell properties of the table's shared style, not on the
        // single cells.
        DOM::BordersProps const& borders =
            derefPtr(derefPtr(DOM::derefSharedStyle(table.getSharedTableStyle()).getCellProps()).getBorders());
        // Half a unit wide and opaque black; the four outer edges and the two inner directions
        // must all equal it.
        DOM::LineProps const expected{std::uint8_t(1), 0.5f, ColorA8u{0, 0, 0, 255}};
        for (auto const* side : {&borders.getLeft(), &borders.getRight(), &borders.getTop(), &borders.getBottom(),
                                 &borders.getHorizontal(), &borders.getVertical()})
        {
            // Stops at an unset edge before the next line dereferences it.
            ASSERT_TRUE(*side);
            EXPECT_TRUE(**side == expected);
            EXPECT_EQ(*side, borders.getLeft()) << "one line for every edge";
        }
        EXPECT_FALSE(borders.getDiagonalUp());
        EXPECT_FALSE(borders.getDiagonalDown());
    }
}

// The range decides the number of rows, the argument only the number of columns: five paragraphs
// in two columns need three rows, although seven are asked for.
TEST(TableCreation, ConvertedParagraphsFillTheCellsRowByRowWhateverRowsWereAsked)
{
    VornTest::TranslatorOnDocument fixture(textDocument(
        blocks(para(text("p0")), para(text("p1")), para(), para(text("p3")), para(text("p4")), para(text("after")))));
    auto const& body = fixture.document->getMainText().getBlocks();
    // From the start of p0 to the mark of p4: the five paragraphs whole.
    RTE::CharRange const range(VornTest::bodyPosition(body, 0), VornTest::bodyPosition(body, 4, 1, 0));
    Inserted const inserted = insertTable(fixture, range, 7, 2);
    ASSERT_TRUE(inserted.stepMade);
    // The range stops before the mark of p4, so an empty paragraph remains between the table and
    // "after".
    EXPECT_EQ(fixture.body(), (Body{"<table>", "", "after"}));
    EXPECT_EQ(inserted.selections, std::vector<NativeAddressPair>(1, {firstCellOfTableAt(0), firstCellOfTableAt(0)}));

    DOM::Table const& table = tableIn(fixture, 0);
    ASSERT_EQ(table.getLiveRowsCount().get(), 3u);
    EXPECT_EQ(cellBody(table, 0, 0), Body{"p0"});
    EXPECT_EQ(cellBody(table, 0, 1), Body{"p1"});
    EXPECT_EQ(cellBody(table, 1, 0), Body{}) << "a paragraph without runs leaves its cell empty";
    EXPECT_EQ(cellBody(table, 1, 1), Body{"p3"});
    EXPECT_EQ(cellBody(table, 2, 0), Body{"p4"});
    // Five paragraphs leave the sixth position over. It still gets a cell, an empty one, hence {}
    // and not "-".
    EXPECT_EQ(cellBody(table, 2, 1), Body{});
    fixture.expectExactUndoAndRedo();
}

// Both ends lie in one paragraph, from byte 1 of "ab" to byte 1 of "ef". The parts between them,
// "b", "cd" and "e", form one paragraph in one cell, so four rows asked become one. "a" and "f"
// stay as paragraphs around the table.
TEST(TableCreation, ASelectionInOneParagraphBecomesOneCellOfItsRunParts)
{
    VornTest::TranslatorOnDocument fixture(
        textDocument(blocks(para(text("ab", TextFixture::boldStyle()), text("cd"), text("ef")))));
    auto const& body = fixture.document->getMainText().getBlocks();
    RTE::CharRange const range(VornTest::bodyPosition(body, 0, 0, 1), VornTest::bodyPosition(body, 0, 2, 1));
    Inserted const inserted = insertTable(fixture, range, 4, 3);
    ASSERT_TRUE(inserted.stepMade);
    EXPECT_EQ(fixture.body(), (Body{"a", "<table>", "f"}));
    EXPECT_EQ(inserted.selections, std::vector<NativeAddressPair>(1, {firstCellOfTableAt(1), firstCellOfTableAt(1)}));

    DOM::Table const& table = tableIn(fixture, 1);
    ASSERT_EQ(table.getLiveRowsCount().get(), 1u);
    EXPECT_EQ(cellBody(table, 0, 0), Body{"b|cd|e"});
    // The cut run keeps the style of the run it came from, and the runs are not joined: "b" is
    // bold while "cd" has no style.
    auto const& runs = castRef<DOM::Paragraph>(*table.getCell(0, 0)->getRawBlocks().at(0)).getRuns();
    EXPECT_TRUE(DOM::StyleDetails::same(runs.at(0)->getSharedStyle(), TextFixture::boldStyle()));
    EXPECT_FALSE(runs.at(1)->getSharedStyle());
    EXPECT_EQ(cellBody(table, 0, 1), Body{});
    EXPECT_EQ(cellBody(table, 0, 2), Body{});
    fixture.expectExactUndoAndRedo();
}

TEST(TableCreation, ATableTakesTheParagraphAfterItIntoItsCellAndTablesInARowGetACellEach)
{
    // Three tables in a row and an empty paragraph: "efore", then the
    // tables, the last one sharing its cell with the paragraph. Counting
    // two entries for every table would make three rows for these four
    // cells.
    VornTest::TranslatorOnDocument fixture(textDocument(
        blocks(para(text("before")), table(1, 1, cell(0, 0, blocks(para(text("t0"))))),
               table(1, 1, cell(0, 0, blocks(para(text("t1"))))), table(1, 1, cell(0, 0, blocks(para(text("t2"))))),
               para(text("after")))));
    auto const& body = fixture.document->getMainText().getBlocks();
    // The end is at the start of "after", so that paragraph gives no text, only the empty
    // paragraph that joins the last table in its cell. "after" itself stays whole in the body.
    RTE::CharRange const range(VornTest::bodyPosition(body, 0, 0, 1), VornTest::bodyPosition(body, 4, 0, 0));
    Inserted const inserted = insertTable(fixture, range, 1, 1);
    ASSERT_TRUE(inserted.stepMade);
    EXPECT_EQ(fixture.body(), (Body{"b", "<table>", "after"}));

    DOM::Table const& table = tableIn(fixture, 1);
    ASSERT_EQ(table.getLiveRowsCount().get(), 4u);
    EXPECT_EQ(cellBody(table, 0, 0), Body{"efore"});
    EXPECT_EQ(cellBody(table, 1, 0), Body{"<table>"});
    EXPECT_EQ(cellBody(table, 2, 0), Body{"<table>"});
    EXPECT_EQ(cellBody(table, 3, 0), (Body{"<table>", ""}));
    // The text of the nested table shows that the order was kept and that the content came along.
    EXPECT_EQ(cellBody(tableAt(table.getCell(3, 0)->getRawBlocks(), 0), 0, 0), Body{"t2"});
    fixture.expectExactUndoAndRedo();
}

TEST(TableCreation, ARangeEndingBeforeTheLastCharacterOfAParagraphCopiesItWholeAndAddsAParagraphAfterTheTable)
{
    VornTest::TranslatorOnDocument fixture(textDocument(blocks(para(text("ab")), para(text("cd")), para(text("z")))));
    auto const& body = fixture.document->getMainText().getBlocks();
    // The end lies between "c" and "d". The cell takes the last paragraph whole, while the body
    // loses only what the range covers, so "d" remains there.
    RTE::CharRange const range(VornTest::bodyPosition(body, 0), VornTest::bodyPosition(body, 1, 0, 1));
    Inserted const inserted = insertTable(fixture, range, 1, 2);
    ASSERT_TRUE(inserted.stepMade);
    DOM::Table const& table = tableIn(fixture, 0);
    EXPECT_EQ(cellBody(table, 0, 0), Body{"ab"});
    EXPECT_EQ(cellBody(table, 0, 1), Body{"cd"});
    EXPECT_EQ(fixture.body(), (Body{"<table>", "", "d", "z"}));
    fixture.expectExactUndoAndRedo();
}

TEST(TableCreation, AFieldBlockAtTheStartOfTheRangeTakesTheFirstCell)
{
    VornTest::TranslatorOnDocument fixture(textDocument(blocks(number(5), para(text("cd")), para(text("z")))));
    auto const& body = fixture.document->getMainText().getBlocks();
    // Starts at the field block itself and ends at the mark of "cd". The place matters: a field
    // block further inside the range makes the conversion refuse, as the next test shows.
    RTE::CharRange const range(VornTest::bodyPosition(body, 0), VornTest::bodyPosition(body, 1, 1, 0));
    ASSERT_TRUE(insertTable(fixture, range, 1, 2).stepMade);
    DOM::Table const& table = tableIn(fixture, 0);
    EXPECT_EQ(cellBody(table, 0, 0), Body{"<block>"});
    EXPECT_EQ(cellBody(table, 0, 1), Body{"cd"});
    fixture.expectExactUndoAndRedo();
}

TEST(TableCreation, ARangeThatCannotBeConvertedIsLeftAsItIs)
{
    struct Case
    {
        char const* name;
        // Moved into the fixture by the loop, so a case can run only once and the loop needs a
        // non-const reference.
        DOM::BlockVector content;
        unsigned long endBlock;
        unsigned long endRun;
        unsigned long endByte;
    };
    std::vector<Case> cases;
    // The text removal refuses an end inside a field: a table of copies
    // would show the text twice.
    cases.push_back({"an end inside a field",
                     blocks(para(text("ab")), para(text("c"), std::make_unique<DOM::FieldRun>())), 1, 1, 1});
    cases.push_back({"a shape", blocks(para(text("ab")), shape(blocks(para(text("s")))), para(text("cd"))), 2, 0, 1});
    cases.push_back({"a field block after the start", blocks(para(text("ab")), number(5), para(text("cd"))), 2, 0, 1});
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VornTest::TranslatorOnDocument fixture(textDocument(std::move(c.content)));
        auto const& body = fixture.document->getMainText().getBlocks();
        // Every case starts after the "a" of "ab"; only the end differs. For the shape and the
        // field block the end is in "cd", so the block in question lies between the two ends.
        RTE::CharRange const range(VornTest::bodyPosition(body, 0, 0, 1),
                                   VornTest::bodyPosition(body, c.endBlock, c.endRun, c.endByte));
        Inserted const inserted = insertTable(fixture, range, 2, 2);
        EXPECT_FALSE(inserted.stepMade);
        EXPECT_TRUE(inserted.selections.empty());
        // A refusal has to leave no trace: no step, no reported selection and an unchanged
        // document.
        EXPECT_TRUE(*fixture.document == fixture.original);
    }
}

// A range from one text body into another (a cell, a shape's text) has no
// blocks of one list to convert.
TEST(TableCreation, ARangeAcrossTextBodiesIsLeftAsItIs)
{
    // Builds a new document for every case, since each fixture takes its own over. Blocks 0 to 3
    // are a paragraph, a table, a shape and a paragraph, which the addresses below rely on.
    auto const document = [] {
        return textDocument(blocks(para(text("ab")),
                                   table(1, 2, cell(0, 0, blocks(para(text("x")))), cell(0, 1, blocks(para(text("y"))))),
                                   shape(blocks(para(text("in")), para(text("box")))), para(text("cd"))));
    };
    Native const inBody = textPosition(0, 0, 1);
    Native const inCell = A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(1)});
    // The first position of the shape's text, before "in". Even from there a range that ends in
    // the body counts as crossing text bodies.
    Native const shapeStart = A({F(5), L(2), F(5), L(0), F(17), L(0), F(19), L(0)});
    Native const inShape = A({F(5), L(2), F(5), L(1), F(17), L(0), F(19), L(1)});
    Native const afterShape = textPosition(3, 0, 1);
    struct Case
    {
        char const* name;
        Native begin;
        Native end;
    };
    for (Case const& c : std::vector<Case>{{"from a cell into a shape", inCell, inShape},
                                           {"from a cell into the body", inCell, afterShape},
                                           {"from the body into a shape", inBody, inShape},
                                           {"from a shape's start into the body", shapeStart, afterShape}})
    {
        SCOPED_TRACE(c.name);
        VornTest::TranslatorOnDocument fixture(document());
        // The addresses are shared by the cases, but positions belong to one document, so they are
        // resolved only once this fixture exists.
        Inserted const inserted = insertTable(fixture, RTE::CharRange(fixture.at(c.begin), fixture.at(c.end)), 2, 2);
        EXPECT_FALSE(inserted.stepMade);
        EXPECT_TRUE(inserted.selections.empty());
        EXPECT_TRUE(*fixture.document == fixture.original);
    }
}

// Calls the function that copies the run parts directly, without inserting a table. No case
// changes the document, so one fixture and ranges made in advance serve them all.
TEST(TableCreation, RunPartsOfAParagraphRange)
{
    VornTest::TranslatorOnDocument fixture(
        textDocument(blocks(para(text("ab", TextFixture::boldStyle()), tab(), text("cd"), text("ef")))));
    auto const& body = fixture.document->getMainText().getBlocks();
    auto at = [&](unsigned long run, unsigned long byte) { return VornTest::bodyPosition(body, 0, run, byte); };
    struct Case
    {
        char const* name;
        RTE::CharRange range;
        std::string runs;
    };
    // The runs are "ab", the tab, "cd" and "ef", which makes run 4 the mark. An end at byte 0 of a
    // run adds nothing of it: up to (3, 0) gives "b|<tab>|cd" with no empty run behind. An empty
    // range still gives a paragraph, one without runs.
    std::vector<Case> const cases{
        {"empty", RTE::CharRange(at(0, 1)), ""},
        {"inside one run", RTE::CharRange(at(0, 0), at(0, 1)), "a"},
        {"across runs", RTE::CharRange(at(0, 1), at(2, 1)), "b|<tab>|c"},
        {"up to the start of a run", RTE::CharRange(at(0, 1), at(3, 0)), "b|<tab>|cd"},
        {"up to the mark", RTE::CharRange(at(1, 0), at(4, 0)), "<tab>|cd|ef"},
    };
    for (auto const& c : cases)
    {
        auto const paragraph = Controller::ActionTranslator::makeBlocksFromTextRange(c.range);
        EXPECT_EQ(TextFixture::runsOf(*paragraph), c.runs) << c.name;
    }
}

// Each statement dies in a child process, so the fixture stays usable for the next one. The
// patterns are the text of the failed conditions, so renaming those parameters changes what must
// be matched here.
TEST(TableCreationDeathTest, SizesAndWidthMustBePositive)
{
    VornTest::TranslatorOnDocument fixture(threeParagraphs());
    RTE::CharRange const caret(VornTest::bodyPosition(fixture.document->getMainText().getBlocks(), 0));
    EXPECT_DEATH(insertTable(fixture, caret, 0, 2), escapeRegex("rowsNumber > 0"));
    EXPECT_DEATH(insertTable(fixture, textPosition(0, 0, 0), 2, 0), escapeRegex("columnsNumber > 0"));
    // Uses the range form on purpose, as the address form accepts a width of 0.
    EXPECT_DEATH(insertTable(fixture, caret, 2, 2, 0.f), escapeRegex("colsWidth > 0.f"));
}
} // namespace
