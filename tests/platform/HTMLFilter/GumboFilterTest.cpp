// The HTML filter over gumbo: what a piece of HTML becomes, the join flag,
// which links survive, and hostile input that must neither crash nor hang.

#include "HTMLFilter/Public/HF_GumboFilter.h"
#include "HTMLFilter/Public/HF_Hyperlinks.h"

#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using HTMLFilter::GumboFilter;

// Keeps the messages next to the result, since a test may have to check both the document and the
// warnings or errors that came with it.
struct Imported
{
    HTMLFilter::ImportResult result;
    HTMLFilter::Filter::Messages messages;
};

// Runs one import with a fresh filter, so no state passes from one case to the next. Without a
// second argument the filter's default limits apply.
Imported import(std::string html, GumboFilter::Limits limits = {})
{
    Imported imported;
    GumboFilter filter(limits);
    imported.result =
        filter.importDocument(imported.messages, std::make_shared<HTMLFilter::Filter::InputStream>(std::move(html)),
                              HTMLFilter::ImportSettings(), std::string(), 1);
    return imported;
}

// Declared ahead because the describing functions call each other in a circle: a table describes
// the blocks of its cells, and one of those blocks may be another table.
std::string describeBlocks(DOM::BlockVector const& blocks, DOM::Document const& document);

// The flags come in a fixed order whatever the nesting in the markup, so italic inside bold and
// bold inside italic both read "bi". A property that is not set counts as off, and a plain style
// gives an empty string.
std::string describeRunStyle(DOM::RunStyle const& style)
{
    std::string flags;
    if (auto const& props = style.getRunProps())
    {
        if (props->isBold().value_or(false))
            flags += 'b';
        if (props->isItalic().value_or(false))
            flags += 'i';
        if (props->getUnderline() == DOM::UnderlineType::Single)
            flags += 'u';
    }
    // A link with a target is shown as an anchor and its URL is left out; the URL appears only
    // when the target is empty.
    if (auto const& link = style.getHyperlink())
        flags += link->target.empty() ? "link=" + link->url : "anchor=" + link->target;
    return flags;
}

// Runs as text, styled text in braces with its flags, "\n" for a line break
// and [img:source WxH] for a picture; a numbered paragraph starts with its
// list kind and level.
std::string describeParagraph(DOM::Paragraph const& paragraph, DOM::Document const& document)
{
    std::string text;
    if (auto const& numbering = paragraph.getNumRef())
    {
        // A paragraph whose list the document does not hold prints "?", and a missing level prints
        // as 99. Both show up in the comparison as text instead of stopping the test.
        DOM::NumberedList const* list = document.getNumberedLists().find(numbering->getNumListUUID().value_or(UUID()));
        text += list == nullptr ? "?" : list->getName() == DOM::NumberedListName::Bullet ? "ul" : "ol";
        text += std::to_string(numbering->getLevel().value_or(99)) + ":";
    }
    for (auto const& run : paragraph.getRuns())
    {
        std::string const flags = describeRunStyle(run->getStyle());
        // The casts are tried in turn, and a run of another kind ends as "?". A line break is
        // written as a backslash and the letter n, which keeps it apart from a real newline
        // character inside a text run.
        if (auto const* textRun = dynamic_cast<DOM::TextRun const*>(run.get()))
            text += flags.empty() ? textRun->getText() : "{" + flags + ":" + textRun->getText() + "}";
        else if (dynamic_cast<DOM::BreakRun const*>(run.get()) != nullptr)
            text += "\\n";
        else if (auto const* drawing = dynamic_cast<DOM::DrawingRun const*>(run.get()))
        {
            text += "[img:" + drawing->getMediaID();
            if (auto const& extent = drawing->getExtent())
            {
                // A stream prints 20.5 as "20.5" and 10 as "10", where std::to_string would pad a
                // floating-point value to "20.500000".
                std::ostringstream size;
                size << " " << extent->width << "x" << extent->height;
                text += size.str();
            }
            text += "]";
        }
        else
            text += "?";
    }
    return text;
}

// "table RxC", each merge as "(row,col)+RxC", then the cells row by row,
// cells split by "|", rows by " / ", a cell's paragraphs by ";".
std::string describeTable(DOM::Table const& table, DOM::Document const& document)
{
    unsigned long const rows = table.getLiveRowsCount().get();
    unsigned long const columns = table.getLiveColsCount().get();
    std::string text = "table " + std::to_string(rows) + "x" + std::to_string(columns);
    for (auto const& it : table.getTableIterators())
    {
        // The captured counts are the rows and columns taken in beyond the cell's own. A cell with
        // colspan=2 at the top left therefore prints "(0,0)+0x1", not "1x2".
        DOM::CellMergeProps const& merge = it.cell->getMergeProps();
        if (merge.isMerged())
            text += " (" + std::to_string(it.row) + "," + std::to_string(it.column) + ")+" +
                    std::to_string(merge.getCapturedRowsCount()) + "x" + std::to_string(merge.getCapturedColsCount());
    }
    text += ":";
    for (unsigned long row = 0; row < rows; ++row)
    {
        text += row == 0 ? " " : " / ";
        for (unsigned long column = 0; column < columns; ++column)
        {
            DOM::Cell const* cell = table.getCell(row, column);
            text += column == 0 ? "" : "|";
            text += cell == nullptr ? "<none>" : describeBlocks(cell->getRawBlocks(), document);
        }
    }
    return text;
}

std::string describeBlock(DOM::Block const& block, DOM::Document const& document)
{
    if (auto const* paragraph = dynamic_cast<DOM::Paragraph const*>(&block))
        return describeParagraph(*paragraph, document);
    if (auto const* table = dynamic_cast<DOM::Table const*>(&block))
        return "[" + describeTable(*table, document) + "]";
    return "?";
}

std::string describeBlocks(DOM::BlockVector const& blocks, DOM::Document const& document)
{
    std::string text;
    // Only the first block goes without a separator. Testing for empty text alone would not do: an
    // empty first paragraph followed by "x" must read ";x", or the empty one would vanish from the
    // description.
    for (auto const& block : blocks)
        text += (text.empty() && &block == &blocks.front() ? "" : ";") + describeBlock(*block, document);
    return text;
}

// Gives one string for each top-level block, so comparing the vectors also checks how many blocks
// there are and in what order they come.
std::vector<std::string> describe(DOM::Document const& document)
{
    std::vector<std::string> result;
    for (auto const& block : document.getMainText().getBlocks())
        result.push_back(describeBlock(*block, document));
    return result;
}

// One input with its expected outcome. In the cases below, join is true where the input ends in
// inline content outside a paragraph, as in "<p>a</p>tail", and false where it ends with a block
// or a final line break.
struct Case
{
    char const* name;
    std::string html;
    std::vector<std::string> blocks;
    bool join;
};

TEST(GumboFilter, ReadsBlocksRunsListsTablesAndPictures)
{
    // Some expected values follow from limits on attributes. A picture gets a size only when both
    // sides are usable: "50%" and 0 leave it out, while " 7" and ".5" read as 7x0.5, and a picture
    // without a source yields nothing. A rowspan of 5 on the second of three rows is cut to the
    // one row left, hence "(1,1)+1x0". Short rows are filled with empty cells up to the widest
    // row.
    std::vector<Case> const cases = {
        {"bare text joins", "abc", {"abc"}, true},
        {"white space collapses", "<p>  a \t b\n\n c  </p>", {"a b c"}, false},
        {"blocks are paragraphs", "<p>one</p>\n  <div>two</div><h2>three</h2><blockquote>four</blockquote>\n",
         {"one", "two", "three", "four"}, false},
        {"inline after a block joins", "<p>a</p>tail", {"a", "tail"}, true},
        {"formatting nests", "<p>a<strong>b<em>c</em></strong><i>d</i><u>e</u> <b>f</b></p>",
         {"a{b:b}{bi:c}{i:d}{u:e} {b:f}"}, false},
        {"bold fragment joins", "<b>x</b>", {"{b:x}"}, true},
        {"a space keeps the style it had", "<b>a </b>b", {"{b:a }b"}, true},
        {"line breaks", "<div>a<br>b<br></div><p><br></p>", {"a\\nb", ""}, false},
        {"a final line break ends the paragraph", "abc<br>", {"abc"}, false},
        {"pre keeps white space", "<pre>x  y\n z</pre>", {"x  y\\n z"}, false},
        {"entities decode", "<p>&lt;a&gt; &amp; &eacute;&#x41;&nbsp;z</p>", {"<a> & \xC3\xa9" "A\xC2\xA0z"}, false},
        {"scripts, styles, comments, head, template and noscript are dropped",
         "<head><title>T</title><style>p{}</style></head><body><script>x()</script><!-- c --><p>v</p>"
         "<template><p>t</p></template><noscript>n</noscript></body>",
         {"v"}, false},
        {"lists", "<ul><li>a</li><li>b<ol><li>c</li><li></li></ol></li></ul>", {"ul0:a", "ul0:b", "ol1:c", "ol1:"},
         false},
        {"an item's later paragraphs are not numbered", "<ol><li><p>a</p><p>b</p></li></ol>", {"ol0:a", "b"}, false},
        {"web, mail and in-document links stay",
         "<a href=\"https://e.org/x\">w</a> <a href=\"mailto:m@e.org\">m</a> <a href=\"#sec\">s</a>",
         {"{link=https://e.org/x:w} {link=mailto:m@e.org:m} {anchor=sec:s}"}, true},
        {"other links keep only their text",
         "<a href=\"javascript:alert(1)\">j</a><a href=\" data:text/html,x\">d</a><a href=\"file:///etc\">f</a>"
         "<a href=\"page.html\">r</a><a name=\"n\">n</a>",
         {"jdfrn"}, true},
        {"pictures",
         "<p>x<img src=\"media-1\" width=\"10\" height=\"20.5px\">y<img src=\"m\" width=\"50%\" height=4>"
         "<img src=n width=0 height=3><img src=o width=\" 7\" height=.5><img></p>",
         {"x[img:media-1 10x20.5]y[img:m][img:n][img:o 7x0.5]"}, false},
        {"a picture alone joins", "<img src=\"data:image/png;base64,AA==\">", {"[img:data:image/png;base64,AA==]"},
         true},
        {"tables with merges",
         "<table><tr><td colspan=2>a</td></tr><tr><td>b</td><td rowspan=5>c</td></tr><tr><td>d<p>e</p></td></tr>"
         "</table>",
         {"[table 3x2 (0,0)+0x1 (1,1)+1x0: a| / b|c / d;e|]"}, false},
        {"short rows and empty cells get paragraphs", "<table><tr><th>h</th><th></th><td>x</td></tr><tr><td>y</td>",
         {"[table 2x3: h||x / y||]"}, false},
        {"a caption and a table in a cell",
         "<table><caption>cap</caption><tr><td><b>o</b><table><tr><td>i</td></tr></table></td></tr></table>after",
         {"cap", "[table 1x1: {b:o};[table 1x1: i]]", "after"}, true},
        {"unclosed tags close at the end", "<p><b>abc", {"{b:abc}"}, false},
        {"a browser's clipboard fragment",
         "<html>\r\n<body>\r\n<!--StartFragment--><meta charset=\"utf-8\"><span style=\"color: red\">ab</span>"
         "<strong>c</strong><!--EndFragment-->\r\n</body>\r\n</html>",
         {"ab{b:c}"}, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Imported const imported = import(c.html);
        // Must stop the test here, because the next line dereferences the document.
        ASSERT_NE(imported.result.document, nullptr);
        EXPECT_EQ(describe(*imported.result.document), c.blocks);
        EXPECT_EQ(imported.result.joinLastParagraph, c.join);
    }
}

TEST(GumboFilter, ListsAreSequencesOfTheDocumentsNumberedLists)
{
    // Four items give the paragraphs 0 to 3: a and b from the first bullet list, c from the
    // second, and d from the numbered one.
    Imported const imported = import("<ul><li>a</li><li>b</li></ul><ul><li>c</li></ul><ol><li>d</li></ol>");
    DOM::Document const& document = *imported.result.document;
    // Three lists in the markup need just two definitions, one for bullets and one for decimals;
    // the two bullet lists share theirs.
    ASSERT_EQ(document.getNumberedLists().size(), 2U);
    for (auto const& entry : document.getNumberedLists())
    {
        // Checked with an assertion that ends the test, since the first level is indexed below.
        ASSERT_EQ(entry.second.getLevels().size(), DOM::NumberedList::MaxLevels);
        DOM::NumberingFormat const expected = entry.second.getName() == DOM::NumberedListName::Bullet
                                                  ? DOM::NumberingFormat::Bullet
                                                  : DOM::NumberingFormat::Decimal;
        EXPECT_EQ(entry.second.getLevels()[0].format, expected);
    }
    // Returns a copy of the numbering. The cast to a reference throws if the block is not a
    // paragraph, so a wrong block cannot pass unnoticed.
    auto const numberingOf = [&](std::size_t index) {
        return *dynamic_cast<DOM::Paragraph const&>(*document.getMainText().getBlocks()[index]).getNumRef();
    };
    // The tag tells one sequence from another, while the list ID names the shared definition.
    // Paragraphs 1 and 2 therefore differ in tag but agree in list.
    auto const tag = [&](std::size_t index) { return numberingOf(index).getListTagUUID().value_or(UUID()); };
    auto const list = [&](std::size_t index) { return numberingOf(index).getNumListUUID().value_or(UUID()); };
    // Items of one list count together; another list counts anew.
    EXPECT_TRUE(tag(0) == tag(1));
    EXPECT_FALSE(tag(1) == tag(2));
    EXPECT_TRUE(list(1) == list(2));
    EXPECT_FALSE(list(2) == list(3));
}

// The executor takes a cell's text only when its tombstones count its plane.
TEST(GumboFilter, TextsCountTheirElements)
{
    // The second cell is empty on purpose: its count must match as well, not just that of cells
    // with text.
    Imported const imported = import("<p>ab</p><table><tr><td>x<b>y</b></td><td></td></tr></table>");
    DOM::Document const& document = *imported.result.document;
    // Compares the live count kept by the tombstones with the plane size computed from the blocks
    // themselves.
    auto const holds = [](DOM::TextWithTombstones const& text) {
        return text.getTombstones().getLiveCount() ==
               DOMCollaboration::TextWithTombstonesPositionUtils::getPlaneSize(text.getBlocks());
    };
    EXPECT_TRUE(holds(document.getMainText()));
    // Block 0 is the paragraph, so the table is block 1. The cells are checked one by one, each
    // having a text and tombstones of its own.
    auto const& table = dynamic_cast<DOM::Table const&>(*document.getMainText().getBlocks().at(1));
    for (auto const& it : table.getTableIterators())
        EXPECT_TRUE(holds(it.cell->getTextWithTombstones()));
}

TEST(GumboFilter, HyperlinkSchemes)
{
    // When kept is false no link may come back, and url and target go unread. In the kept cases
    // one of the two is filled: url for an outside address, target for a place in the document.
    struct LinkCase
    {
        std::string href;
        bool kept;
        std::string url;
        std::string target;
    };
    std::vector<LinkCase> const cases = {
        {"http://e.org", true, "http://e.org", ""},
        {"HTTPS://E.org/a?b#c", true, "HTTPS://E.org/a?b#c", ""},
        {" \t mailto:a@e.org\x01 ", true, "mailto:a@e.org", ""},
        {"ht\ntp://e.org", true, "http://e.org", ""},
        {"#part-2", true, "", "part-2"},
        {"  #top", true, "", "top"},
        {"#", false, "", ""},
        {"", false, "", ""},
        {"javascript:alert(1)", false, "", ""},
        {"JaVaScRiPt:alert(1)", false, "", ""},
        {"java\tscript:alert(1)", false, "", ""},
        {"\x01\x02javascript:alert(1)", false, "", ""},
        {"vbscript:msgbox", false, "", ""},
        {"data:text/html;base64,PHNjcmlwdD4=", false, "", ""},
        {"file:///etc/passwd", false, "", ""},
        {"page.html", false, "", ""},
        {"//e.org/x", false, "", ""},
        {"http", false, "", ""},
        {"1http://e.org", false, "", ""},
    };
    for (LinkCase const& c : cases)
    {
        SCOPED_TRACE(c.href);
        auto const link = HTMLFilter::makeSafeHyperlink(c.href, "tip");
        ASSERT_EQ(bool(link), c.kept);
        if (link)
        {
            // The tip has to arrive unchanged whichever kind of link was made.
            EXPECT_EQ(*link, DOM::Hyperlink(c.url, "tip", c.target));
        }
    }
}

// Checks the byte structure: a lead byte sets the length of the sequence and the bytes after it
// must be continuation bytes. A zero byte is refused too, although UTF-8 allows it, because
// imported text must not contain one.
bool isValidUTF8(std::string const& text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        auto const byte = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4
        // is 14, so three; 0xF0 >> 3 is 30, so four. A stray continuation byte such as 0x82
        // matches none and gets 0.
        std::size_t const length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        // The bounds test comes before the loop below reads ahead. For a text ending in E2 82 the
        // length is 3 with two bytes left, so it fails here.
        if (length == 0 || i + length > text.size() || byte == 0)
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

std::string repeat(std::string const& piece, std::size_t count)
{
    std::string text;
    // Reserving once avoids repeated growth; 100000 copies of "<div>" take 500000 bytes.
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// A message with the right severity but no text does not count, so the tests also require that the
// user is told something.
bool hasMessage(Imported const& imported, OperationReport::Severity severity)
{
    for (auto const& message : imported.messages)
        if (message.severity == severity && !message.text.empty())
            return true;
    return false;
}

TEST(GumboFilter, BrokenBytesBecomeReplacementCharacters)
{
    // The literal is split after \xFE because the letter b would otherwise be read as another hex
    // digit. The length comes from sizeof, less the closing zero, since building the string from
    // the pointer alone would stop at the zero byte inside.
    char const raw[] = "<p>a\xFF\xFE" "b\xC3</p><p>c\0d<a href=\"x\0y\">e</a></p>\xE2\x82";
    Imported const imported = import(std::string(raw, sizeof(raw) - 1));
    ASSERT_NE(imported.result.document, nullptr);
    std::vector<std::string> const blocks = describe(*imported.result.document);
    // The cut-off sequence after the last tag forms a third block. Its exact text is left open; it
    // only has to be valid UTF-8.
    ASSERT_EQ(blocks.size(), 3U);
    // FF, FE and the C3 that lacks its second byte each become one U+FFFD.
    EXPECT_EQ(blocks[0], "a\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    // The zero byte is dropped, not replaced, and the link is lost because its address has no
    // accepted scheme.
    EXPECT_EQ(blocks[1], "cde");
    for (std::string const& block : blocks)
        EXPECT_TRUE(isValidUTF8(block)) << block;
}

// Each input is far deeper or larger than any page; the import must end
// quickly with a document that still holds the text.
TEST(GumboFilter, HostileInputEndsWithTheTextKept)
{
    struct Hostile
    {
        char const* name;
        std::string html;
        // Deep enough for the guard to leave tags out.
        bool cut;
        // Its last text lies in no element the filter drops (a button, SVG, a script).
        bool textShows = true;
    };
    // Not every long input is a deep one. A new link closes the one still open, so 50000 of them
    // stay shallow and cause no warning. The slash in "<div/>" means nothing to an HTML parser, so
    // those do nest 100000 deep.
    std::vector<Hostile> const deep = {
        {"divs", repeat("<div>", 100000) + "deep", true},
        {"bold", repeat("<b>", 100000) + "deep", true},
        {"spans", repeat("<span>", 100000) + "deep", true},
        {"list items", repeat("<ul><li>", 50000) + "deep", true},
        {"tables", repeat("<table><tr><td>", 30000) + "deep", true},
        {"misnested blocks", repeat("<span><div></span>", 50000) + "deep", true},
        {"misnested tables", repeat("<div><table></div>", 50000) + "<td>deep", true},
        {"identical formatting the parser reopens three times at most", repeat("<p><b class=x><i></p>", 30000) + "deep", false},
        {"distinct formatting", [] {
             // Each bold tag has its own id, so the parser's limit on reopening identical
             // formatting does not apply. Every new paragraph reopens all the earlier ones and the
             // tree gets deeper with each round.
             std::string html;
             for (int i = 0; i < 30000; ++i)
                 html += "<p><b id=" + std::to_string(i) + "></p>";
             return html + "deep";
         }(),
         true},
        {"links", repeat("<a href=\"http://e.org\">", 50000) + "deep", false},
        {"buttons reopening formatting", repeat("<font><strong><button><b id=2><input>", 20000) + "deep", true, false},
        {"nobr leaving MathML", repeat("<ruby><math><nobr><b id=2></caption>", 20000) + "deep", true, false},
        {"HTML in SVG", repeat("<listing><center><svg></object><object>", 20000) + "deep", true, false},
        {"forms", repeat("<p><form><p></form><u><g>", 20000) + "deep", true},
        {"ruby", repeat("<rt><ruby><dd>", 20000) + "deep", true},
        {"framesets", repeat("<frameset><textarea><script>", 20000) + "deep", true, false},
        {"self-closed", repeat("<div/>", 100000) + "deep", true},
        {"svg", "<svg>" + repeat("<g>", 100000) + "</svg>deep", true},
    };
    for (auto const& c : deep)
    {
        SCOPED_TRACE(c.name);
        Imported const imported = import(c.html);
        ASSERT_NE(imported.result.document, nullptr);
        std::vector<std::string> const blocks = describe(*imported.result.document);
        // The blocks are joined because the last text may end up in a later block or within a
        // table's description.
        std::string all;
        for (std::string const& block : blocks)
            all += block;
        // Compared both ways: text inside a dropped element must stay out, just as other text must
        // survive.
        EXPECT_EQ(all.find("deep") != std::string::npos, c.textShows);
        EXPECT_EQ(hasMessage(imported, OperationReport::Severity::Warning), c.cut);
    }
}

// What every imported document must be, whatever the markup: valid UTF-8
// text, list levels the lists have, merges inside their tables, a paragraph
// in every cell, planes the tombstones count.
void checkInvariants(DOM::BlockVector const& blocks, DOM::Document const& document)
{
    // Calls itself for the blocks of each cell, so nested tables are held to the same rules. A
    // failed assertion in here leaves only the current call, and the caller has to look for
    // failures itself.
    for (auto const& block : blocks)
    {
        if (auto const* paragraph = dynamic_cast<DOM::Paragraph const*>(block.get()))
        {
            if (auto const& numbering = paragraph->getNumRef())
            {
                EXPECT_LT(numbering->getLevel().value_or(99), DOM::NumberedList::MaxLevels);
                EXPECT_NE(document.getNumberedLists().find(numbering->getNumListUUID().value_or(UUID())), nullptr);
            }
            for (auto const& run : paragraph->getRuns())
                if (auto const* text = dynamic_cast<DOM::TextRun const*>(run.get()))
                {
                    // A run without text is a failure in its own right, even though an empty
                    // paragraph is fine.
                    EXPECT_FALSE(text->getText().empty());
                    EXPECT_TRUE(isValidUTF8(text->getText()));
                }
        }
        else if (auto const* table = dynamic_cast<DOM::Table const*>(block.get()))
        {
            unsigned long const rows = table->getLiveRowsCount().get();
            unsigned long const columns = table->getLiveColsCount().get();
            // A table with no rows or no columns must not be produced at all, not even from markup
            // that holds only empty table tags.
            ASSERT_GT(rows * columns, 0U);
            for (unsigned long row = 0; row < rows; ++row)
                for (unsigned long column = 0; column < columns; ++column)
                {
                    // Looks at each position of the grid, including those covered by a merge, so
                    // these need a cell with at least one block as well.
                    DOM::Cell const* cell = table->getCell(row, column);
                    ASSERT_NE(cell, nullptr);
                    EXPECT_FALSE(cell->getRawBlocks().empty());
                    // A merge may reach the last row but not pass it: in a table of three rows, a
                    // cell in row 1 can span two at most. The same holds for columns on the next
                    // line.
                    EXPECT_LE(row + cell->getMergeProps().getRowSpan(), rows);
                    EXPECT_LE(column + cell->getMergeProps().getColumnSpan(), columns);
                    DOM::TextWithTombstones const& text = cell->getTextWithTombstones();
                    EXPECT_EQ(text.getTombstones().getLiveCount(),
                              DOMCollaboration::TextWithTombstonesPositionUtils::getPlaneSize(text.getBlocks()));
                    checkInvariants(cell->getRawBlocks(), document);
                }
        }
        else
            ADD_FAILURE() << "a block that is neither a paragraph nor a table";
    }
}

TEST(GumboFilter, RandomMarkupGivesSoundDocuments)
{
    // Mixes opening and closing tags without pairing them, together with spans of 0 and 9, a
    // character reference beyond the last code point, and a raw FF byte. The zero byte is built
    // with a count, because a literal "\0" would give an empty string.
    std::vector<std::string> const pieces = {
        "<p>", "</p>", "<div>", "</div>", "<b>", "</b>", "<i>", "</em>", "<u>", "<strong>", "<br>", "<br/>",
        "<ul>", "</ul>", "<ol>", "<li>", "</li>", "<table>", "</table>", "<tr>", "</tr>", "<td>", "</td>",
        "<th colspan=3>", "<td rowspan=0>", "<td colspan=\"2\" rowspan=\"9\">", "<caption>", "<tbody>",
        "<a href=\"http://e.org\">", "<a href=\"javascript:x\">", "<a href='#n'>", "</a>", "<img src=m width=3 height=4>",
        "<img>", "<pre>", "</pre>", "<script>", "</script>", "<style>", "<!--", "-->", "<svg>", "<g/>", "</svg>",
        "<h1>", "<blockquote>", "<template>", "</template>", "<span>", "</span>", "<select><option>",
        "<textarea>", "&amp;", "&nbsp;", "&#0;", "&#x110000;", " ", "\n", "\t", "text", "w\xC3\xA9", "\xFF",
        std::string(1, '\0'), "<", ">", "\"", "'", "=", "</", "<!DOCTYPE html>", "<html>", "<body>", "<head>",
    };
    // The fixed seed makes each run with the same standard library draw the same inputs, so a
    // failure can be repeated.
    std::mt19937 random(20261227);
    // The limits are set low so that inputs of at most 120 pieces can run into them.
    GumboFilter::Limits limits;
    limits.maxNestingDepth = 12;
    limits.maxTableCells = 64;
    for (int round = 0; round < 400; ++round)
    {
        std::string html;
        // Zero is included, so an empty input may be drawn too.
        std::size_t const count = std::uniform_int_distribution<std::size_t>(0, 120)(random);
        for (std::size_t i = 0; i < count; ++i)
            html += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        // Prints the whole markup with a failure, which is enough to turn it into a case of its
        // own.
        SCOPED_TRACE(html);
        Imported const imported = import(html, limits);
        ASSERT_NE(imported.result.document, nullptr);
        DOM::Document const& document = *imported.result.document;
        checkInvariants(document.getMainText().getBlocks(), document);
        // The function above is given only the blocks, so the count for the main text has to be
        // checked here.
        EXPECT_EQ(document.getMainText().getTombstones().getLiveCount(),
                  DOMCollaboration::TextWithTombstonesPositionUtils::getPlaneSize(document.getMainText().getBlocks()));
        // Expectations do not stop the loop, and assertions in the helper only leave the helper.
        // Ending after the first bad round keeps the report to one input.
        if (HasFailure())
            return;
    }
}

// Unclosed paragraphs, items and cells and common misnesting build shallow
// trees: the guard must leave them whole.
TEST(GumboFilter, OrdinaryMarkupIsNeverCut)
{
    // Many of these leave out end tags that the parser supplies itself: a new "<p>" closes the
    // open paragraph, and a new "<li>" the open item.
    std::vector<std::string> const pieces = {
        "<p>text", "<li>item", "<table><tr><td>a<td>b</table>", "<dt>t<dd>d", "<div><p>text</div>",
        "<h2>a<h3>b", "<b>x<p>y</b>z</p>", "<p><font size=2>a</p>", "<i>a<div>b</i>c</div>", "<tr><td>a<td>b",
        "<option>a", "<span><p>a</span>", "<p><b>a<p>b</b>", "<nobr>a<nobr>b", "<li><p>a</li>", "<select><option>a",
        "<svg><path d=x/><g><rect/></g></svg>", "<ruby>a<rt>b<rp>c</ruby>",
    };
    for (std::string const& piece : pieces)
    {
        SCOPED_TRACE(piece);
        // If each unclosed tag counted as one more level, a thousand copies of "<p>text" would
        // look a thousand deep, though they are siblings in the tree.
        Imported const imported = import(repeat(piece, 1000));
        ASSERT_NE(imported.result.document, nullptr);
        EXPECT_FALSE(hasMessage(imported, OperationReport::Severity::Warning));
    }
}

TEST(GumboFilter, LimitsAreHonoured)
{
    {
        SCOPED_TRACE("larger than the default limit");
        // 20U << 20 is 20971520 bytes. An input over the limit is refused as a whole, with an
        // error and no document, instead of being cut short.
        Imported const imported = import(std::string(20U << 20, 'x'));
        EXPECT_EQ(imported.result.document, nullptr);
        EXPECT_TRUE(hasMessage(imported, OperationReport::Severity::Error));
    }
    // Shared by the blocks below, which differ only in the input size they allow.
    GumboFilter::Limits small;
    small.maxInputBytes = 16;
    small.maxNestingDepth = 3;
    small.maxTableCells = 4;
    {
        SCOPED_TRACE("exactly the limit reads, one more byte does not");
        EXPECT_NE(import(std::string(16, 'x'), small).result.document, nullptr);
        EXPECT_EQ(import(std::string(17, 'x'), small).result.document, nullptr);
    }
    // The markup from here on is longer than 16 bytes; the limits of three levels and four cells
    // stay as they are.
    small.maxInputBytes = 1000;
    {
        SCOPED_TRACE("nesting beyond the limit keeps the text, not the tags");
        // The three divs use up the three levels, so the bold and italic tags are left out and x
        // comes back unstyled.
        Imported const imported = import("<div><div><div><b><i>x</i></b></div></div></div>y", small);
        EXPECT_EQ(describe(*imported.result.document), (std::vector<std::string>{"x", "y"}));
        EXPECT_TRUE(hasMessage(imported, OperationReport::Severity::Warning));
        // Two divs and the bold tag make exactly three levels, which is still allowed, so the
        // style survives without a warning.
        Imported const within = import("<div><div><b>x</b></div></div>", small);
        EXPECT_EQ(describe(*within.result.document), (std::vector<std::string>{"{b:x}"}));
        EXPECT_FALSE(hasMessage(within, OperationReport::Severity::Warning));
    }
    {
        SCOPED_TRACE("tags in comments, scripts and attribute values open nothing");
        // The real tags already fill the three levels. If a single div from the comment, the
        // script or the title were counted, the bold tag would be left out.
        Imported const imported = import("<div><div><!-- <div><div> --><script><div><div></script>"
                                         "<b title=\"><div><div>\">x</b></div></div>",
                                         small);
        EXPECT_EQ(describe(*imported.result.document), (std::vector<std::string>{"{b:x}"}));
        EXPECT_FALSE(hasMessage(imported, OperationReport::Severity::Warning));
    }
    {
        SCOPED_TRACE("a left-out element takes its end tag and a style's text with it");
        // The fourth div is left out. If its end tag were still passed on, it would close the
        // third div and part a from b; instead they stay together as "ab". In the second half the
        // style lies on the fourth level, and its rules must not turn up as text.
        Imported const imported =
            import("<div><div><div><div>a</div>b</div>c</div>d</div><div><div><div><style>p{}</style>e", small);
        EXPECT_EQ(describe(*imported.result.document), (std::vector<std::string>{"ab", "c", "d", "e"}));
    }
    {
        // The parser adds a row group and a row the markup leaves out, so
        // the walk meets the limit before the guard does.
        SCOPED_TRACE("implied table parts");
        // The markup opens three levels, table, cell and bold, which the guard lets through. With
        // the added row group and row the tree has five, so the bold style is lost while the cell
        // and its text remain.
        Imported const imported = import("<table><td><b>x</b></table>", small);
        EXPECT_EQ(describe(*imported.result.document), (std::vector<std::string>{"[table 1x1: x]"}));
    }
    {
        SCOPED_TRACE("rows and columns beyond the cell limit are left out");
        // The full grid would be 3 rows by 3 columns, or 9 cells against a limit of 4. All three
        // rows are kept and the columns give way: two would need 6 cells, so one is left, holding
        // a, c and f.
        Imported const imported =
            import("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr><tr><td>f</td></tr>"
                   "</table>",
                   small);
        EXPECT_EQ(describe(*imported.result.document), (std::vector<std::string>{"[table 3x1: a / c / f]"}));
        EXPECT_TRUE(hasMessage(imported, OperationReport::Severity::Warning));
    }
}

TEST(GumboFilter, NoStreamGivesNoDocument)
{
    GumboFilter filter;
    HTMLFilter::Filter::Messages messages;
    // A null stream has to be reported through the messages, with exactly one entry, and must not
    // end in an exception.
    auto const result = filter.importDocument(messages, nullptr, {}, "", 1);
    EXPECT_EQ(result.document, nullptr);
    EXPECT_EQ(messages.size(), 1U);
}
} // namespace
