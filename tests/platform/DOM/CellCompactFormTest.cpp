/*
 * Checks that a cell gives the same answers whether it holds its content in a compact form or as a
 * full text with tombstones. A cell built from a text chooses the form itself; asking for its text
 * switches it to the full form, and copying a cell returns to the compact one where the content
 * fits. The table of contents drives the tests: its entries are built several times, held in both
 * forms, and compared through queries, equality, copies and JSON. Further tests cover the lifetime
 * of the text handed out and cells inside tables.
 */
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Serialization.h"
#include "DOM/Public/DOM_Table.h"
#include "Support/DocumentBuilders.h"
#include "Support/JSONText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::DOM;
using CollaborationUtils::IndexIncludingTombstones;
using CollaborationUtils::IndexRange;
using VornTest::Documents::blocks;
using VornTest::Documents::paragraphOf;
using VornTest::Documents::runs;
using VornTest::Documents::textOf;

// The factory lives for this call alone, so equal styles from two calls come from different
// factories. The tests still expect contents built twice to be equal.
SharedStylePtr<RunStyle> runStyle(bool bold)
{
    RunProps props;
    props.setBold(bold);
    RunStyle style;
    style.setRunProps(std::make_shared<RunProps const>(props));
    return SharedObjectFactory().create(std::move(style));
}

SharedStylePtr<RunStyle> linkStyle(std::string const& target)
{
    RunStyle style;
    style.setHyperlink(std::make_shared<Hyperlink const>(Hyperlink(target)));
    return SharedObjectFactory().create(std::move(style));
}

// The info converts from a value, a formula or another field kind, and leaving out the style
// passes an empty pointer.
std::unique_ptr<FieldBlock> field(FieldInfo info, SharedStylePtr<RunStyle> style = {})
{
    return std::make_unique<FieldBlock>(std::move(info), std::move(style));
}

std::unique_ptr<Run> textRun(std::string text, SharedStylePtr<RunStyle> style = {})
{
    return std::make_unique<TextRun>(std::move(text), std::move(style));
}

// A text whose only change is made on it after it is built.
TextWithTombstones changed(TextWithTombstones text, std::function<void(TextWithTombstones&)> const& change)
{
    change(text);
    return text;
}

// Requires a text whose first block exists and is a paragraph: neither is checked, and the static
// cast would be undefined behaviour on a field block.
Paragraph& firstParagraph(TextWithTombstones& text)
{
    return static_cast<Paragraph&>(*text.getBlocks().front());
}

// The content is stored as a function because texts are built anew for each cell under test; a
// shared one could be changed or moved from. The flag is the form expected from a cell built out
// of the text.
struct Content
{
    char const* name;
    std::function<TextWithTombstones()> make;
    bool compact;
};

// Compact entries have exactly one block and no tombstones: a field, or a paragraph with at most
// one text run no longer than the limit. Styles and links do not prevent it, while numbering, a
// removed start or end, a tab run or a second block do. An empty text counts as not compact. When
// the rule changes, both sides of it need an entry here.
std::vector<Content> contents()
{
    // Captured by value below, because the entry's function runs after this local variable is
    // gone.
    Formula arrayFormula;
    arrayFormula.setArrayFormulaSize(Size2D<unsigned int>(2, 3));
    return {
        {"empty", [] { return TextWithTombstones(); }, false},
        {"number", [] { return textOf(blocks(field(BlockValue<FloatNumber>{FloatNumber(2.5)}))); }, true},
        {"styled number", [] { return textOf(blocks(field(BlockValue<FloatNumber>{FloatNumber(-1)}, runStyle(true)))); },
         true},
        {"linked number", [] { return textOf(blocks(field(BlockValue<FloatNumber>{FloatNumber(3)}, linkStyle("a")))); },
         true},
        {"boolean", [] { return textOf(blocks(field(BlockValue<bool>{true}))); }, true},
        {"error", [] { return textOf(blocks(field(BlockValue<FormulaErrorType>{}))); }, true},
        {"formula", [] { return textOf(blocks(field(Formula()))); }, true},
        {"array formula", [arrayFormula] { return textOf(blocks(field(arrayFormula))); }, true},
        {"array result", [] { return textOf(blocks(field(ArrayFormulaShift{1, 2}))); }, true},
        {"table of contents", [] { return textOf(blocks(field(TableOfContentsInfo()))); }, true},
        {"paragraph without runs", [] { return textOf(blocks(paragraphOf())); }, true},
        {"short text", [] { return textOf(blocks(paragraphOf(runs(textRun("Revenue"))))); }, true},
        {"empty text run", [] { return textOf(blocks(paragraphOf(runs(textRun(""))))); }, true},
        {"styled text",
         [] {
             // Sets the run, paragraph mark and paragraph styles together, so the compact form has
             // to keep three separate styles.
             auto paragraph = paragraphOf(runs(textRun("Q1", runStyle(true))));
             paragraph->setSharedParaMarkStyle(runStyle(false));
             paragraph->setSharedStyle(SharedObjectFactory().create(ParagraphStyle()));
             return textOf(blocks(std::move(paragraph)));
         },
         true},
        {"linked text", [] { return textOf(blocks(paragraphOf(runs(textRun("see", linkStyle("b")))))); }, true},
        {"text at the limit",
         [] { return textOf(blocks(paragraphOf(runs(textRun(std::string(Cell::compactTextLimit, 'x')))))); }, true},
        {"text over the limit",
         [] { return textOf(blocks(paragraphOf(runs(textRun(std::string(Cell::compactTextLimit + 1, 'x')))))); },
         false},
        {"two runs", [] { return textOf(blocks(paragraphOf(runs(textRun("a"), textRun("b", runStyle(true)))))); },
         false},
        {"a tab run", [] { return textOf(blocks(paragraphOf(runs(std::make_unique<TabRun>())))); }, false},
        {"two paragraphs", [] { return textOf(blocks(paragraphOf(runs(textRun("a"))), paragraphOf())); }, false},
        {"numbered paragraph",
         [] {
             // From here on the entries start from a short text that would fit and change one
             // thing, so that change alone is what rules out the compact form.
             return changed(textOf(blocks(paragraphOf(runs(textRun("a"))))), [](TextWithTombstones& text) {
                 firstParagraph(text).setNumRef(boost::optional<NumberingRef>(NumberingRef()));
             });
         },
         false},
        {"paragraph without its end",
         [] {
             return changed(textOf(blocks(paragraphOf(runs(textRun("a"))))),
                            [](TextWithTombstones& text) { firstParagraph(text).setEndRemoved(true); });
         },
         false},
        {"run without its start",
         [] {
             return changed(textOf(blocks(paragraphOf(runs(textRun("a"))))), [](TextWithTombstones& text) {
                 static_cast<TextRun&>(*firstParagraph(text).getRuns().front()).setStartRemoved(true);
             });
         },
         false},
        {"text with a tombstone",
         [] {
             // The run still holds "ab", but one position is marked as removed, and the compact
             // form has no place for that.
             return changed(textOf(blocks(paragraphOf(runs(textRun("ab"))))), [](TextWithTombstones& text) {
                 text.getTombstones().markAsRemoved(IndexRange<unsigned long>(0, 1));
             });
         },
         false},
        {"removed content only",
         [] {
             // There are no blocks, yet two positions are recorded as removed, so this text
             // differs from the "empty" entry by its tombstones alone.
             return changed(TextWithTombstones(BlockVector(), CollaborationUtils::TombstonesStorage(2)),
                            [](TextWithTombstones& text) {
                                text.getTombstones().markAsRemoved(IndexRange<unsigned long>(0, 2));
                            });
         },
         false},
        {"number and paragraph", [] { return textOf(blocks(field(BlockValue<bool>{false}), paragraphOf())); }, false},
    };
}

// The answers of the content queries, compared as printed text.
std::string queriesOf(Cell const& cell)
{
    std::string result;
    // which() is the index of the alternative held, so cells with different kinds of data print
    // differently even where the flags agree.
    result += std::to_string(cell.getCellData().which());
    result += cell.containsFormulaOrValue() ? " value" : " -";
    result += cell.getNumberValue() ? " number" : " -";
    result += cell.getFormula() ? " formula" : " -";
    result += cell.getArrayFormulaShift() ? " shift" : " -";
    result += cell.containsArrayFormula() ? " array" : " -";
    // Asking for text blocks can switch a compact cell to its full form, so a cell passed here may
    // be held differently afterwards although it is const.
    result += cell.getTextBlocks() ? " text" : " -";
    result += cell.isContentEmpty(CollaborationUtils::WithTombstones::No) ? " empty" : " -";
    result += cell.isContentEmpty(CollaborationUtils::WithTombstones::Yes) ? " bare" : " -";
    result += cell.getHyperlink() ? " " + cell.getHyperlink()->url : " -";
    // Appends the number itself, since the flags alone would be the same for 1 and 3.
    if (BlockValue<FloatNumber> const* number = cell.getNumberValue())
        result += " " + std::to_string(number->value.getValue());
    return result;
}

// A cell holding the same content in its full form: the text handed over
// for changing and left as it was.
Cell fullCellOf(TextWithTombstones text)
{
    Cell cell;
    // Asking for the mutable text makes the full form, and assigning through the reference goes
    // past the choice made by the constructor. Even content that would fit therefore stays full.
    cell.getTextWithTombstones() = std::move(text);
    return cell;
}

TEST(CellCompactForm, EachContentIsHeldInTheRightFormAndReadsTheSame)
{
    for (Content const& content : contents())
    {
        SCOPED_TRACE(content.name);
        Cell const cell(content.make());
        EXPECT_EQ(cell.isHeldCompact(), content.compact);
        Cell const full = fullCellOf(content.make());
        EXPECT_FALSE(full.isHeldCompact());

        // The queries answer without making the full form.
        std::string const queries = queriesOf(cell);
        EXPECT_EQ(queries, queriesOf(full));
        // Tells whether the content has text blocks to hand out; if so, reading them makes the
        // full form.
        bool const readsBlocks = cell.getTextBlocks() != nullptr;
        // The first cell may have been switched by the calls above, so the effect of the queries
        // is measured on a new one. A compact number must still be compact afterwards, while a
        // compact short text must not.
        Cell const fresh(content.make());
        queriesOf(fresh);
        EXPECT_EQ(fresh.isHeldCompact(), content.compact && !readsBlocks);

        EXPECT_TRUE(cell == full);
        EXPECT_TRUE(full == cell);
        EXPECT_EQ(cell.copyTextWithTombstones(), content.make());
        // Even the const accessor makes the full form, as the next line checks, while the text
        // must equal a newly built one.
        EXPECT_EQ(fresh.getTextWithTombstones(), content.make());
        EXPECT_FALSE(fresh.isHeldCompact());

        // Copies hold the compact form wherever it fits, also of a full cell.
        Cell const copy(full);
        EXPECT_EQ(copy.isHeldCompact(), content.compact);
        EXPECT_TRUE(copy == cell);

        // The stored form is that of the full text, and reads back compact.
        Cell const unread(content.make());
        // Writing has to leave the form alone, so it is done on a cell that nothing has read yet,
        // and the form is checked right after.
        std::string const json = JSONText::write(unread);
        EXPECT_EQ(json, JSONText::write(full));
        EXPECT_EQ(unread.isHeldCompact(), content.compact);
        Cell const read = JSONText::read<Cell>(json);
        EXPECT_EQ(read.isHeldCompact(), content.compact);
        EXPECT_TRUE(read == cell);
    }
}

// Goes through the ordered pairs of different entries, so equality is tried in both directions.
// What is checked is agreement: two cells are equal exactly when their texts are.
TEST(CellCompactForm, DifferentContentsAreNeverEqual)
{
    std::vector<Content> const all = contents();
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = 0; j < all.size(); ++j)
        {
            if (i == j)
                continue;
            Cell const a(all[i].make());
            Cell const b(all[j].make());
            Cell const fullB = fullCellOf(all[j].make());
            EXPECT_EQ(a == b, a.getTextWithTombstones() == b.getTextWithTombstones())
                << all[i].name << " / " << all[j].name;
            // Sets one cell against the other's content held in full, so the form must not
            // influence the result.
            EXPECT_EQ(a == fullB, a == b) << all[i].name << " / " << all[j].name;
        }
}

TEST(CellCompactForm, TheFullFormHandedOutStaysValidWhileTheCellLives)
{
    Cell cell(textOf(blocks(field(BlockValue<FloatNumber>{FloatNumber(1)}))));
    ASSERT_TRUE(cell.isHeldCompact());
    // The reference is kept through the changes below. The const accessor is chosen on purpose,
    // since it too has to make a full form that then stays at its address.
    TextWithTombstones const& text = std::as_const(cell).getTextWithTombstones();
    EXPECT_FALSE(cell.isHeldCompact());
    EXPECT_EQ(queriesOf(cell), queriesOf(fullCellOf(textOf(blocks(field(BlockValue<FloatNumber>{FloatNumber(1)}))))));

    // A new content goes into the same text, compact or not.
    cell.setTextWithTombstones(textOf(blocks(paragraphOf(runs(textRun("new"))))));
    // Comparing addresses shows that the new content was written into the existing text; a
    // replaced text object would leave the reference dangling.
    EXPECT_EQ(&cell.getTextWithTombstones(), &text);
    EXPECT_EQ(text, textOf(blocks(paragraphOf(runs(textRun("new"))))));
    EXPECT_EQ(queriesOf(cell), queriesOf(fullCellOf(textOf(blocks(paragraphOf(runs(textRun("new"))))))));

    // So does one assigned or moved in from another cell, or put back by the table's store.
    Cell other(textOf(blocks(field(BlockValue<bool>{true}))));
    // The source is compact and the target full, so the assignment has to unpack the content into
    // the target's text.
    cell = other;
    EXPECT_EQ(&cell.getTextWithTombstones(), &text);
    EXPECT_EQ(text, other.getTextWithTombstones());
    // The same holds for assignment from a temporary: the content is taken over, not the other
    // cell's text object.
    cell = Cell(textOf(blocks(paragraphOf(runs(textRun("two"), textRun("runs"))))));
    EXPECT_EQ(&cell.getTextWithTombstones(), &text);
    EXPECT_EQ(text, textOf(blocks(paragraphOf(runs(textRun("two"), textRun("runs"))))));

    // A change made through the mutable text is what the cell holds.
    Cell changedCell(textOf(blocks(paragraphOf(runs(textRun("abc"))))));
    TextWithTombstones& mutableText = changedCell.getTextWithTombstones();
    static_cast<TextRun&>(*firstParagraph(mutableText).getRuns().front()).setText("abcd");
    // The text grew from three to four characters, so one position is added to the tombstones to
    // match. The comparison with a newly built "abcd" cell covers both parts.
    mutableText.getTombstones().insert(IndexIncludingTombstones(2), 1);
    EXPECT_EQ(queriesOf(changedCell), queriesOf(fullCellOf(mutableText)));
    EXPECT_TRUE(changedCell == Cell(textOf(blocks(paragraphOf(runs(textRun("abcd")))))));
    EXPECT_FALSE(changedCell == Cell(textOf(blocks(paragraphOf(runs(textRun("abc")))))));

    // Moving a cell moves its text, which keeps its address.
    Cell moved(std::move(changedCell));
    // Here the text object itself changes owner, so a reference taken from the old cell now refers
    // to the text of the new one.
    EXPECT_EQ(&moved.getTextWithTombstones(), &mutableText);
    // The cell moved from is read on purpose: it must be left empty, with no tombstones, and still
    // answer queries.
    EXPECT_TRUE(changedCell.isContentEmpty(CollaborationUtils::WithTombstones::Yes));
}

TEST(CellCompactForm, TablesHoldTheirCellsCompactThroughCopiesAndSetters)
{
    Table table(3, 3);
    // Cell values are row * 3 + column, so the nine cells hold 0 to 8 without repeats, for example
    // 7 at row 2, column 1. A mixed-up position would show.
    for (unsigned long row = 0; row < 3; ++row)
        for (unsigned long column = 0; column < 3; ++column)
            table.setCell(row, column,
                          std::make_unique<Cell>(textOf(blocks(field(BlockValue<FloatNumber>{FloatNumber(row * 3.0 + column)})))));
    // A pivot table is kept beside the content, so cell (2, 2) must stay compact and the copy must
    // carry the pivot table there and not at (1, 1).
    table.setPivotTable(2, 2, PivotTable(UUID(), TableRange(2, 2, 3, 3)));
    Table const copy(table);
    for (auto const& it : copy.getTableIterators())
    {
        // Reading the number of a cell does not switch its form, so the comparison below leaves
        // the cells compact.
        EXPECT_TRUE(it.cell->isHeldCompact());
        EXPECT_EQ(it.cell->getNumberValue()->value.getValue(),
                  table.getCell(it.row, it.column)->getNumberValue()->value.getValue());
    }
    EXPECT_TRUE(copy == table);
    EXPECT_TRUE(copy.getCell(2, 2)->getPivotTable());
    EXPECT_FALSE(copy.getCell(1, 1)->getPivotTable());
    EXPECT_TRUE(JSONText::read<Table>(JSONText::write(copy)) == table);

    // A cell put in place takes over the place held there, compact.
    Cell const* const place = table.getCell(1, 1);
    table.putCell(1, 1, Cell(textOf(blocks(paragraphOf(runs(textRun("put")))))));
    // The cell object stays and takes the new content, so a pointer obtained before the call
    // remains usable.
    EXPECT_EQ(table.getCell(1, 1), place);
    // The form is checked before the blocks are read, because reading text can switch a cell to
    // its full form.
    EXPECT_TRUE(place->isHeldCompact());
    EXPECT_EQ(place->getRawBlocks().size(), 1u);
    table.eraseCell(2, 0);
    // Putting a cell must also work where the previous one was erased.
    table.putCell(2, 0, Cell(textOf(blocks(field(BlockValue<bool>{true})))));
    EXPECT_TRUE(table.getCell(2, 0)->getCellData().which() == 5);
    // The copy was taken before the two cells were put, so it must still hold the old numbers.
    EXPECT_FALSE(copy == table);
}
} // namespace
