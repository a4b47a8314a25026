// The plain text of copied content: every block and run kind, tables as
// tab-separated rows, fields as the values stored for them in walking order,
// and the join flag.

#include "platform/Adapter/TestDocuments.h"

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Copy/Ctrl_PlainTextGenerator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using Controller::Clipboard::Content;

// A field run built without arguments carries no text of its own, so whatever a test expects in
// its place has to come from the stored run values.
std::unique_ptr<DOM::Run> fieldRun()
{
    return std::make_unique<DOM::FieldRun>();
}

std::unique_ptr<DOM::FieldBlock> fieldBlock()
{
    // The 1 inside this block appears in no expected text. The generator shows the value stored
    // for the block instead, so the same block can stand for "7", "B" or nothing, depending on the
    // field values a test passes.
    return number(1);
}

// Wraps the blocks, the field values and the join flag in a Content whose other parts are empty,
// so the resulting text depends on these three alone. The blocks and field values are taken by
// value and moved on, so each call needs freshly built ones.
std::string plainText(Content::Blocks copied, Content::FieldValues fields, bool join)
{
    Content const content(std::move(copied), {}, UUID(), DOM::Styles(), {}, {}, {}, std::move(fields), join);
    return content.toPlainText();
}

// The two lists are kept apart because field blocks and field runs draw on separate sequences:
// taking a run value does not advance the block values, nor the other way round.
Content::FieldValues values(std::vector<Content::Blocks> blockValues, std::vector<std::string> runValues)
{
    Content::FieldValues fields;
    fields.fieldBlockValues = std::move(blockValues);
    fields.fieldRunValues = std::move(runValues);
    return fields;
}

std::vector<Content::Blocks> oneBlockValue(Content::Blocks value)
{
    // A braced list would have to copy its element, so the value is moved in with push_back.
    std::vector<Content::Blocks> result;
    result.push_back(std::move(value));
    return result;
}

// Without the join flag each paragraph ends in a newline, the last one included. With it only the
// final newline is dropped: paragraphs "a" and "b" give "a\nb", and empty content stays "" because
// there is nothing to drop.
TEST(PlainText, RendersEveryBlockAndRunKind)
{
    struct Case
    {
        char const* name;
        // A function rather than ready blocks, since plainText takes the blocks over and a const
        // table of cases could not give them away.
        std::function<Content::Blocks()> blocks;
        bool join;
        char const* expected;
    };
    Case const cases[] = {
        {"nothing", [] { return blocks(); }, false, ""},
        {"nothing, joined", [] { return blocks(); }, true, ""},
        {"one paragraph", [] { return blocks(para(text("abc"))); }, false, "abc\n"},
        {"one paragraph, joined", [] { return blocks(para(text("abc"))); }, true, "abc"},
        {"two paragraphs, joined", [] { return blocks(para(text("a")), para(text("b"))); }, true, "a\nb"},
        {"an empty paragraph", [] { return blocks(para()); }, false, "\n"},
        {"runs of every kind without fields",
         []
         {
             // The tab adds "\t" and the line break "\n", while the drawing, bookmark and anchor
             // runs add nothing, not even a space. With the paragraph's own newline that makes
             // "a\t\nb\n".
             return blocks(para(text("a"), tab(), lineBreak(), std::make_unique<DOM::DrawingRun>("m", boost::none),
                                std::make_unique<DOM::BookmarkRun>("mark", true),
                                std::make_unique<DOM::AnchorRun>(UUID::generate()), text("b")));
         },
         false, "a\t\nb\n"},
        {"UTF-8 kept as stored", [] { return blocks(para(text("h\xC3\xA9llo \xE2\x82\xAC"))); }, false,
         "h\xC3\xA9llo \xE2\x82\xAC\n"},
        {"a section tag", [] { return blocks(sectionTag()); }, false, "\n"},
        {"a section tag between paragraphs, joined",
         [] { return blocks(para(text("a")), sectionTag(), para(text("b"))); }, true, "a\n\nb"},
        {"a shape as its own text", [] { return blocks(shape(blocks(para(text("in")), para(text("side"))))); },
         false, "in\nside\n"},
        {"a shape without text", [] { return blocks(emptyShape(), para(text("a"))); }, false, "a\n"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(plainText(c.blocks(), Content::FieldValues(), c.join), c.expected) << c.name;
}

// A cell before the last column has its final newline turned into a tab, and the last column ends
// the row with a newline. Only that one newline is replaced: "x" followed by a line break renders
// as "x\n\n" and becomes "x\n\t". A position without a cell still contributes its separator.
TEST(PlainText, TablesBecomeRowsOfTabSeparatedCells)
{
    struct Case
    {
        char const* name;
        std::function<Content::Blocks()> blocks;
        char const* expected;
    };
    Case const cases[] = {
        {"two by two, the last cell empty",
         []
         {
             // Position (1, 1) is given no cell, so the second row is "3", the tab after it and
             // the closing newline.
             return blocks(table(2, 2, cell(0, 0, blocks(para(text("1")))), cell(0, 1, blocks(para(text("2")))),
                                 cell(1, 0, blocks(para(text("3"))))));
         },
         "1\t2\n3\t\n"},
        {"a missing cell in the last column ends the row",
         [] { return blocks(table(2, 2, cell(0, 0, blocks(para(text("a")))), cell(1, 1, blocks(para(text("d")))))); },
         "a\t\n\td\n"},
        {"an empty cell between two in a row of three",
         [] { return blocks(table(1, 3, cell(0, 0, blocks(para(text("a")))), cell(0, 2, blocks(para(text("b")))))); },
         "a\t\tb\n"},
        {"a cell of two paragraphs before the last column",
         []
         {
             // The first cell renders as "x\ny\n" and only its last newline becomes a tab. The
             // newline between the paragraphs stays, so this one row spreads over two lines of
             // text.
             return blocks(
                 table(1, 2, cell(0, 0, blocks(para(text("x")), para(text("y")))), cell(0, 1, blocks(para(text("z"))))));
         },
         "x\ny\tz\n"},
        {"a cell ending in a break keeps the break",
         [] { return blocks(table(1, 2, cell(0, 0, blocks(para(text("x"), lineBreak()))))); }, "x\n\t\n"},
        {"a table nested in a cell follows the same rule",
         []
         {
             // The inner table renders as "p\tq\n". As the content of the outer cell (0, 0) its
             // row end becomes the outer separator, giving "p\tq\t" before "r\n".
             return blocks(table(1, 2,
                                 cell(0, 0,
                                      blocks(table(1, 2, cell(0, 0, blocks(para(text("p")))),
                                                   cell(0, 1, blocks(para(text("q"))))))),
                                 cell(0, 1, blocks(para(text("r"))))));
         },
         "p\tq\tr\n"},
        {"between paragraphs",
         [] { return blocks(para(text("a")), table(1, 1, cell(0, 0, blocks(para(text("c"))))), para(text("b"))); },
         "a\nc\nb\n"},
        {"a table of empty cells", [] { return blocks(table(2, 2)); }, "\t\n\t\n"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(plainText(c.blocks(), Content::FieldValues(), false), c.expected) << c.name;
}

// A cell whose blocks add nothing (a field whose stored value holds no
// block) contributes only its separator: the text before the cell is never
// touched, and a table at the very start does not reach before the text.
TEST(PlainText, ACellThatAddsNothingLeavesTheTextBeforeItAlone)
{
    struct Case
    {
        char const* name;
        std::function<Content::Blocks()> blocks;
        char const* expected;
    };
    // The danger in these cases is a separator written by overwriting the last character: with an
    // empty cell that character belongs to earlier text, or does not exist at all.
    Case const cases[] = {
        {"first in the content",
         [] { return blocks(table(1, 2, cell(0, 0, blocks(fieldBlock())), cell(0, 1, blocks(para(text("b")))))); },
         "\tb\n"},
        {"after a paragraph",
         []
         {
             // The text is already "p\n" when the empty cell is reached. Its tab has to be
             // appended, giving "p\n\tb\n"; replacing the newline would pull the row onto the
             // paragraph's line.
             return blocks(para(text("p")),
                           table(1, 2, cell(0, 0, blocks(fieldBlock())), cell(0, 1, blocks(para(text("b"))))));
         },
         "p\n\tb\n"},
        {"after a cell",
         []
         {
             // The tab after "a" belongs to the first cell, so the empty second cell adds a tab of
             // its own and "c" stays in the third column.
             return blocks(table(1, 3, cell(0, 0, blocks(para(text("a")))), cell(0, 1, blocks(fieldBlock())),
                                 cell(0, 2, blocks(para(text("c"))))));
         },
         "a\t\tc\n"},
        {"in the last column the row still ends",
         []
         {
             // The field block is in the last column here, so it is followed by the row's newline
             // instead of a tab. The missing cell at (1, 1) ends the second row in the same way.
             return blocks(table(2, 2, cell(0, 0, blocks(para(text("a")))), cell(0, 1, blocks(fieldBlock())),
                                 cell(1, 0, blocks(para(text("c"))))));
         },
         "a\t\nc\t\n"},
    };
    // One stored value holding no blocks is not the same as no stored value: the first renders as
    // nothing, the second stops the process when the field block is reached.
    for (auto const& c : cases)
        EXPECT_EQ(plainText(c.blocks(), values(oneBlockValue(blocks()), {}), false), c.expected) << c.name;
}

// Values are matched to fields by position only, so the walk has to meet the fields in the order
// in which their values were stored. A field visited early or late would shift each value after
// it.
TEST(PlainText, FieldsShowTheirStoredValuesInWalkingOrder)
{
    struct Case
    {
        char const* name;
        std::function<Content::Blocks()> blocks;
        std::function<Content::FieldValues()> fields;
        char const* expected;
    };
    Case const cases[] = {
        {"two field runs take the first and the second value",
         [] { return blocks(para(text("n="), fieldRun(), text(" of "), fieldRun())); },
         [] { return values({}, {"7", "12"}); }, "n=7 of 12\n"},
        {"a field block shows the blocks of its value",
         [] { return blocks(fieldBlock()); },
         [] { return values(oneBlockValue(blocks(para(text("7")))), {}); }, "7\n"},
        {"a field run inside a field block's value takes the next run value",
         [] { return blocks(para(fieldRun()), fieldBlock(), para(fieldRun())); },
         [] { return values(oneBlockValue(blocks(para(text("v"), fieldRun()))), {"a", "b", "c"}); }, "a\nvb\nc\n"},
        {"fields inside shapes and cells, in walking order",
         []
         {
             // The run values go to the shape's run, the first cell's run and the last paragraph's
             // run in turn. The field block in the second cell takes "B" from the block values,
             // which leaves "p" for the run after the table.
             return blocks(shape(blocks(para(fieldRun()))),
                           table(1, 2, cell(0, 0, blocks(para(fieldRun()))), cell(0, 1, blocks(fieldBlock()))),
                           para(fieldRun()));
         },
         [] { return values(oneBlockValue(blocks(para(text("B")))), {"s", "c", "p"}); }, "s\nc\tB\np\n"},
        {"values left over are not shown", [] { return blocks(para(fieldRun())); },
         [] { return values(oneBlockValue(blocks(para(text("unused")))), {"1", "2"}); }, "1\n"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(plainText(c.blocks(), c.fields(), false), c.expected) << c.name;
}

TEST(PlainTextDeathTest, AFieldWithoutAStoredValueOrANullElementStopsTheProcess)
{
    // The pattern is matched together with the number after the path, so a message with another
    // number fails this test even though the process still stops.
    EXPECT_DEATH(plainText(blocks(para(fieldRun())), Content::FieldValues(), false),
                 "Controller/Clipboard/Ctrl_ClipboardContent:330: condition \"_fieldRunIt != "
                 "_fieldsData.fieldRunValues.end\\(\\)\"");
    // The first field block uses up the only stored value, which is empty but valid. The second
    // then finds the iterator at the end.
    EXPECT_DEATH(plainText(blocks(fieldBlock(), fieldBlock()), values(oneBlockValue(blocks()), {}), false),
                 "Controller/Clipboard/Ctrl_ClipboardContent:253: condition \"_fieldBlockIt != "
                 "_fieldsData.fieldBlockValues.end\\(\\)\"");
    // Null elements, given to the generator itself.
    Content::FieldValues const none;
    Content::Blocks withNull;
    withNull.push_back(nullptr);
    EXPECT_DEATH(Controller::Clipboard::PlainTextGenerator(none).walk(withNull), "plainPtr");
    // The null run is added to a finished paragraph, so the walk has to get through the valid text
    // run before it meets the null.
    auto withNullRun = para(text("a"));
    withNullRun->getRuns().push_back(nullptr);
    // The death statement runs in a child process, so the move out of withNullRun happens there
    // and not in the test itself.
    EXPECT_DEATH(Controller::Clipboard::PlainTextGenerator(none).walk(blocks(std::move(withNullRun))), "plainPtr");
}
} // namespace
