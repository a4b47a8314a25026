/*
 * Builds random editing actions for a small text document or workbook, runs them in child
 * processes and reports failing seeds. makeAction picks a family of actions; its builder draws
 * positions from the document's bodies and returns a description, a function that drives the host,
 * and a function that turns the text before into the text expected after, or none where no
 * prediction is made. readPlainText and differences supply the comparison. checkSeeds turns a seed
 * into a recipe, runs it through runGuarded and has shrink cut a failure down. Builders share the
 * set of noted traits, and throw NoSuchAction when a draw fits nothing.
 */
#include "Controller/RandomHostActions.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/AutoFill/Ctrl_AutoFillHelper.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Clipboard/Ctrl_MIMEData.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "Controller/Ctrl_SortCondition.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "HTMLFilter/Public/HF_GumboFilter.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"
#include "Support/DocumentBuilders.h"
#include "Support/HostMIMEData.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

namespace HostRoad
{
namespace
{
namespace DOM = Vorn::DOM;
namespace DC = Vorn::DOMCollaboration;
namespace RTE = Vorn::RTE;
namespace Ctrl = Vorn::Controller;
using DOM::NativeNodeAddress;
using DOM::NodeAddressUtils::makeAddress;
using N = DOM::NativeDOMNodeType;
using Vorn::cast;
using Vorn::Controller::Clipboard::PastePolicy;
using Vorn::TableRange;
using Vorn::UUID;
using Vorn::NodeAddressing::AddressInList;
using Vorn::NodeAddressing::AddressInMap;
using Vorn::NodeAddressing::AddressInTable;
using namespace VornTest::Documents;

// A finding made while building an action: the document does not walk the
// way its blocks say.
struct Finding : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// ---- findings still open
//
// What the action being made does that meets a finding not mended yet; the
// default run leaves such actions out (isRestricted), and each restriction
// names its finding, so that dropping a line brings the finding back.
enum class Trait
{
    // A copy of a range whose top-left cell begins with a table of its own
    // finds that nested table instead of the one asked for (level 0) and
    // stops at "endRow <= table.getLiveRowsCount().get() && ...".
    RangeCopyAtANestedTable,
};

// Filled while one action is being built. makeAction clears it before the build and reads it
// after, so a trait noted for one action does not hold back the next.
std::set<Trait> traits;

// The attribute matters once the last restriction is dropped: the function then has no caller
// left, and a build that treats unused functions as errors would stop.
[[maybe_unused]] void note(Trait trait) { traits.insert(trait); }

// A single noted trait is enough to hold an action back. The kind, which is the first word of the
// action's description, is passed in but not consulted.
bool isRestricted(std::string const& /*kind*/) { return !traits.empty(); }

// The printed address is the key of a body in PlainText. readBlocks and bodiesOf must therefore
// build the same address for the same body, or a prediction would land under a key that the
// reading does not have.
std::string printed(NativeNodeAddress const& address)
{
    std::ostringstream out;
    out << address;
    return out.str();
}

// One to three lower-case letters. Since nothing else can come out, a word does not clash with the
// marks that the model's text gives a meaning: \x01, \x02, tab, \v and the line feed.
std::string word(Random& random)
{
    std::string text;
    for (unsigned long i = 0, n = 1 + pick(random, 3); i < n; ++i)
        text += static_cast<char>('a' + pick(random, 26));
    return text;
}

// Typed text: words, tabs and line breaks of every platform.
std::string typed(Random& random)
{
    std::string text;
    for (unsigned long i = 0, n = 1 + pick(random, 3); i < n; ++i)
    {
        // Five of the eight draws give a word, the other three a line feed, a tab or a carriage
        // return with or without its line feed.
        switch (pick(random, 8))
        {
        case 0:
            text += "\n";
            break;
        case 1:
            text += "\t";
            break;
        case 2:
            // A lone "\r" can be followed by a drawn "\n", and the two then read as one line
            // break. asTyped works on the finished text, not on the pieces, so it counts them the
            // same way.
            text += pick(random, 2) == 0 ? "\r\n" : "\r";
            break;
        default:
            text += word(random);
        }
    }
    return text;
}

// What the model holds for typed text: every line break is one "\n".
std::string asTyped(std::string const& text)
{
    // A single pass from left to right: "a\r\nb\rc" becomes "a\nb\nc".
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r')
        {
            result += '\n';
            // Skips the line feed of a "\r\n" pair so that it counts once. In "\n\r" the two are
            // separate breaks, and two line feeds come out.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
            result += text[i];
    }
    return result;
}

// Fixed rather than generated, because the pair's id is part of the address of its header and
// footer. Their keys and the printed actions thus read the same in each run of a seed.
UUID const pairUUID = UUID::fromString("6f1c2a4e-0000-4000-8000-00000000a11c").value();
UUID const commentUUID = UUID::fromString("6f1c2a4e-0000-4000-8000-0000000c0001").value();

// Headers and footers are found by the id of their pair, not by an index, so their addresses need
// a map item where block addresses have a list item.
AddressInMap pairItem(UUID const& uuid)
{
    return AddressInMap(
        Vorn::SharedConstPtr<Vorn::NodeAddressing::MapKey>(std::make_shared<Vorn::NodeAddressing::UUIDMapKey>(uuid)));
}

// Without content this is a paragraph with no runs. Its text is empty, yet it still takes its
// place in the body's text through the line feed that separates blocks.
std::unique_ptr<DOM::Paragraph> para(DOM::RunVector content = {}) { return paragraphOf(std::move(content)); }

// A cell whose single block is a field, not a paragraph. It reads as "\x01", has no offsets
// inside, and Positions treats it as one position.
std::unique_ptr<DOM::Cell> fieldCell(double value)
{
    return cellOf(blocks(std::make_unique<DOM::FieldBlock>(DOM::BlockValue<Vorn::FloatNumber>{Vorn::FloatNumber(value)})));
}

// The main text of this document reads "alpha beta\n\ngamma\tx\n\x01\ndelta\n\x01\n\nend", the two
// \x01 standing for the table and the shape. Offsets of selections count in that string, which
// makes it a handy sample when tracing Positions.
std::unique_ptr<DOM::Document> textDocument()
{
    // Some positions of the grid get no cell here, such as (0, 2) and (1, 2), while (1, 0) gets a
    // cell with one empty paragraph. The actions treat these two sorts of emptiness differently,
    // see hasCellObject.
    auto grid = std::make_unique<DOM::Table>(3, 3, UUID::generate());
    grid->setCell(0, 0, cellOf(blocks(para(runs(text("a1"))), para(runs(text("a2"))))));
    grid->setCell(0, 1, cellOf(blocks(para(runs(text("b1", runStyle(true)))))));
    grid->setCell(1, 0, cellOf(blocks(para())));
    grid->setCell(1, 1, cellOf(blocks(para(runs(text("d"), tab(), text("e"))))));
    auto merged = cellOf(blocks(para(runs(text("wide")))));
    merged->setMergeProps(DOM::CellMergeProps(0, 1));
    grid->setCell(2, 0, std::move(merged));
    auto shape = std::make_unique<DOM::Shape>(
        DC::Utils::makeTextWithTombstones(blocks(para(runs(text("in"), text("side", runStyle(true)))), para(runs(text("box"))))));
    // Two kinds of empty paragraph are wanted: the second block has no runs at all, the one before
    // "end" has a text run of length zero. Both read as empty text, but only the latter offers a
    // run that inParagraph can name.
    auto document = documentOf(DOM::DocumentType::Text,
                               blocks(para(runs(text("alpha "), text("beta", runStyle(true)))), para(),
                                      para(runs(text("gamma"), tab(), text("x"))), std::move(grid),
                                      para(runs(text("delta"))), std::move(shape), para(runs(text(""))),
                                      para(runs(text("end")))));
    // The pair and the comment are completed before they are moved into the document. The
    // comment's own text is not part of what readPlainText gathers.
    DOM::HeaderFooterPair pair(pairUUID);
    pair.getHeader() = DC::Utils::makeTextWithTombstones(blocks(para(runs(text("head"))), para(runs(text("line")))));
    pair.getFooter() = DC::Utils::makeTextWithTombstones(blocks(para(runs(text("foot")))));
    document->getHeadersFooters().insert(std::move(pair));
    DOM::Comment comment(commentUUID);
    comment.setBlocks(blocks(para(runs(text("remark")))));
    document->getComments().insert(std::move(comment));
    return document;
}

// Column 0 holds the numbers 1 to 4 and column 1 the texts pear, fig and apple, which stand in
// falling order so that sorting up has something to move. Rows 4 and 5 and column 4 get no cells,
// which leaves room for positions without a cell object.
std::unique_ptr<DOM::Document> workbook()
{
    auto sheet = std::make_unique<DOM::Table>(6, 5, UUID::generate());
    for (unsigned long row = 0; row < 4; ++row)
        sheet->setCell(row, 0, fieldCell(static_cast<double>(row + 1)));
    sheet->setCell(0, 1, cellOf(blocks(para(runs(text("pear"))))));
    sheet->setCell(1, 1, cellOf(blocks(para(runs(text("fig"))))));
    sheet->setCell(2, 1, cellOf(blocks(para(runs(text("apple"), tab(), text("x"))))));
    sheet->setCell(1, 2, cellOf(blocks(para())));
    sheet->setCell(3, 3, cellOf(blocks(para(runs(text("lone"))))));
    return documentOf(DOM::DocumentType::Workbook, blocks(std::move(sheet)));
}

// ---- reading the text

std::string runText(DOM::Run const& run)
{
    // A text run gives its own characters, and a run of another type exactly one. runLength and
    // the stepping in inParagraph rely on that: one character of the model's text is one step of
    // the iterator.
    if (auto const* asText = cast<DOM::TextRun>(&run))
        return asText->getText();
    if (cast<DOM::TabRun>(&run) != nullptr)
        return "\t";
    // A break inside a paragraph needs a mark of its own, since "\n" already separates blocks in
    // blocksText.
    if (cast<DOM::BreakRun>(&run) != nullptr)
        return "\v";
    // Stands for an inline run that is no text, tab or break. Copying leaves it out of the plain
    // text, and a paste of it is not predicted.
    return "\x02";
}

// No paragraph mark is added here; blocksText puts the line feed between blocks.
std::string paragraphText(DOM::Paragraph const& paragraph)
{
    std::string result;
    for (auto const& run : paragraph.getRuns())
        result += runText(*run);
    return result;
}

// Declared ahead because readTable and readBlocks call each other: a cell holds blocks, and a
// block may be a table.
void readBlocks(DOM::BlockVector const& content, NativeNodeAddress const& address, PlainText& into);

// Goes by the live row and column counts and skips positions without a cell object. Positions
// covered by a merge are not skipped as they are in addTableBodies, so text held by a cell there
// takes part in the comparison.
void readTable(DOM::Table const& table, NativeNodeAddress const& address, PlainText& into)
{
    for (unsigned long row = 0; row < table.getLiveRowsCount().get(); ++row)
        for (unsigned long column = 0; column < table.getLiveColsCount().get(); ++column)
            if (DOM::Cell const* cell = table.getCell(row, column))
                readBlocks(cell->getRawBlocks(),
                           makeAddress(address, N::CellCollection, AddressInTable(row, column), N::BlockCollection),
                           into);
}

// This string is the coordinate system of the whole model: Selection's begin and end are offsets
// in it. Blocks are joined by "\n" with none after the last, and a block that is no paragraph is
// the single character \x01. For "ab", a table and "cd" the text is "ab\n\x01\ncd", with the table
// at offset 3.
std::string blocksText(DOM::BlockVector const& content)
{
    std::string text;
    for (std::size_t i = 0; i < content.size(); ++i)
    {
        if (i != 0)
            text += '\n';
        auto const* paragraph = cast<DOM::Paragraph>(content[i].get());
        text += paragraph != nullptr ? paragraphText(*paragraph) : "\x01";
    }
    return text;
}

void readBlocks(DOM::BlockVector const& content, NativeNodeAddress const& address, PlainText& into)
{
    std::string const text = blocksText(content);
    // A body with empty text gets no entry, so a cell without blocks and a cell with one empty
    // paragraph look alike. Two empty paragraphs read "\n" and do get one. replaced erases a body
    // that becomes empty to match this.
    if (!text.empty())
        into[printed(address)] = text;
    for (std::size_t i = 0; i < content.size(); ++i)
    {
        // The block's index becomes part of the address of whatever lies inside it. When a
        // paragraph is added or removed before a table, the keys of its cells change, which
        // differences has to allow for.
        NativeNodeAddress const block = makeAddress(address, AddressInList(i));
        if (auto const* table = cast<DOM::Table>(content[i].get()))
            readTable(*table, block, into);
        else if (auto const* shape = cast<DOM::Shape>(content[i].get()))
        {
            if (shape->getTextWithTombstones())
                readBlocks(shape->getTextWithTombstones()->getBlocks(), makeAddress(block, N::BlockCollection), into);
        }
    }
}

// The blocks come from getMainText in both kinds of document, but a workbook addresses them as
// worksheets. A wrong collection here would spoil the keys and the conversions alike.
NativeNodeAddress mainBlocksOf(DOM::Document const& document)
{
    return makeAddress(document.getType() == DOM::DocumentType::Workbook ? N::WorksheetCollection : N::BlockCollection);
}

NativeNodeAddress headerFooterBlocks(UUID const& uuid, bool header)
{
    return makeAddress(N::HeaderFooterCollection, pairItem(uuid), header ? N::Header : N::Footer, N::BlockCollection);
}

// ---- text bodies and positions

struct Body
{
    // The printed form of the blocks address, and so the key of this body in PlainText. Content
    // below points into the document, which means a Body must not be used after the document has
    // changed.
    std::string key;
    // Block indexes are appended to this address to name a paragraph. For a cell it is the cell's
    // address followed by the block collection.
    NativeNodeAddress blocks;
    // Null for a cell without blocks.
    DOM::BlockVector const* content = nullptr;
    // The address of the position of a body without blocks (its cell).
    NativeNodeAddress whole;
    // Whether it lies in the character stream of the body (not a header or
    // footer).
    bool inMainStream = true;
    // Set for cells of text tables and of worksheets alike. It decides what a Backspace at the
    // start and a page break are expected to do, and whether a body without paragraphs may be
    // taken as one position.
    bool inCell = false;
    // A live cell position may hold no cell object (new rows and columns).
    bool hasCellObject = true;
};

// Covered by another cell's merge: no caret goes there.
bool isCovered(DOM::Table const& table, unsigned long row, unsigned long column)
{
    // The root of a merge does not count as covered. With a merge from (2, 0) over (2, 1), the
    // first gives false and the second true. A cell outside a merge gives false whether the table
    // reports no root or the cell itself.
    auto const root = table.getMergedCellRoot(row, column);
    return root && !(root->getRow() == row && root->getColumn() == column);
}

// Adds one body for each live position that is not covered, including positions without a cell
// object. Tables nested in a cell are not entered, so no selection is drawn inside them, although
// readBlocks does read their text.
void addTableBodies(DOM::Table const& table, NativeNodeAddress const& address, std::vector<Body>& into)
{
    for (unsigned long row = 0; row < table.getLiveRowsCount().get(); ++row)
        for (unsigned long column = 0; column < table.getLiveColsCount().get(); ++column)
        {
            // Has to come before a body is made, since a drawn body leads to a caret in it.
            if (isCovered(table, row, column))
                continue;
            Body body;
            body.whole = makeAddress(address, N::CellCollection, AddressInTable(row, column));
            body.blocks = makeAddress(body.whole, N::BlockCollection);
            body.key = printed(body.blocks);
            DOM::Cell const* cell = table.getCell(row, column);
            // A missing cell and a cell without blocks both get null content here. The difference
            // is kept in hasCellObject, as cellPosition reaches the two in different ways in a
            // worksheet.
            body.content = cell != nullptr && !cell->getRawBlocks().empty() ? &cell->getRawBlocks() : nullptr;
            body.inCell = true;
            body.hasCellObject = cell != nullptr;
            into.push_back(body);
        }
}

// Collects the places where a caret may be drawn: the main text, table cells, text of shapes,
// headers and footers. Only blocks directly in the main text are looked at for tables and shapes.
// The list is built anew for an action because it points into the document.
std::vector<Body> bodiesOf(DOM::Document const& document)
{
    std::vector<Body> bodies;
    NativeNodeAddress const main = mainBlocksOf(document);
    DOM::BlockVector const& content = document.getMainText().getBlocks();
    bool const isWorkbook = document.getType() == DOM::DocumentType::Workbook;
    // A workbook's main text is just its list of sheets, so there is no body for it; the cells of
    // the sheets follow below.
    if (!isWorkbook)
        bodies.push_back({printed(main), main, &content, main, true, false});
    for (std::size_t i = 0; i < content.size(); ++i)
    {
        NativeNodeAddress const block = makeAddress(main, AddressInList(i));
        if (auto const* table = cast<DOM::Table>(content[i].get()))
            addTableBodies(*table, block, bodies);
        else if (auto const* shape = cast<DOM::Shape>(content[i].get()))
        {
            // A shape may have no text, or a text without blocks. Neither offers a place for a
            // caret.
            if (shape->getTextWithTombstones() && !shape->getTextWithTombstones()->getBlocks().empty())
            {
                NativeNodeAddress const text = makeAddress(block, N::BlockCollection);
                bodies.push_back({printed(text), text, &shape->getTextWithTombstones()->getBlocks(), text, true, false});
            }
        }
    }
    // Marked as outside the main stream, which keeps someSelection from stretching a range between
    // a header and the main text.
    for (auto const& entry : document.getHeadersFooters())
        for (bool header : {true, false})
        {
            auto const& text = header ? entry.second.getHeader() : entry.second.getFooter();
            // Skips a header or footer that has not been given blocks, as there is no paragraph to
            // address.
            if (text.getBlocks().empty())
                continue;
            NativeNodeAddress const address = headerFooterBlocks(entry.first, header);
            bodies.push_back({printed(address), address, &text.getBlocks(), address, false, false});
        }
    return bodies;
}

// Counts in the model's characters, so a tab or a break is one long and an empty text run zero.
unsigned long runLength(DOM::Run const& run) { return runText(run).size(); }

// The position of a table cell as a whole. A worksheet's cell is made from
// its address, as a host does; an empty cell of a text, and a position that
// holds no cell object (none names it), is reached by the walk, as the
// editor reaches it.
RTE::CharIterator cellPosition(Host const& host, NativeNodeAddress const& cell, bool hasCellObject)
{
    // Turns an address into an iterator with the host's own adapter and factory, so that positions
    // belong to the document the action will run on.
    auto const convert = [&host](NativeNodeAddress const& address)
    {
        return Ctrl::ElementPathUtils::convertPathToCharacterInRun(
            *host.adapter, address, *host.factory, Ctrl::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    };
    bool const isWorkbook = host.document->getType() == DOM::DocumentType::Workbook;
    // Direct conversion is kept to worksheet cells that exist. The remaining cases, and cells of a
    // text document in general, go through the walk below.
    if (isWorkbook && hasCellObject)
        return convert(cell);
    // From the start of the cell's table (a worksheet's positions are of
    // its own list), or of the document.
    RTE::CharIterator it = convert(isWorkbook ? cell.getSubAddr(0, 2) : NativeNodeAddress());
    // The number of items that name the cell. In a worksheet that is four: the sheet collection,
    // the sheet's index, the cell collection and the row with its column.
    std::size_t const size = cell.getItemsCount();
    // The step limit turns a walk that goes round in circles into the finding thrown below instead
    // of a hang.
    for (unsigned long steps = 0; !it.isEnd() && steps < 20000; ++steps, ++it)
    {
        NativeNodeAddress const address = Ctrl::getAddress(it);
        // An address inside the cell is at least as long as the cell's and begins with the same
        // items. The first match is taken, which is the cell's first position. The length test
        // keeps the position of an enclosing node from passing.
        if (address.getItemsCount() >= size && address.getSamePrefixSize(cell) >= size)
            return it;
    }
    // A cell that should be reachable but is not counts as a finding about the document.
    // makeAction catches it and turns it into an action that reports it.
    throw Finding("the walk does not reach the cell " + printed(cell));
}

// A position in a body at an offset of its text, in one of the forms a host
// meets: stepped to from the paragraph's start, or made from a native
// address (at a run's end or the next run's start where both name it).
struct Position
{
    // Belongs to the document as it stands when the action is built, so the action has to run
    // before anything else changes that document.
    RTE::CharIterator iterator;
    // Ends up in the failure report. The wording also carries meaning: selectionIn recognises a
    // position at a whole cell by the opening "the cell".
    std::string description;
};

// Maps offsets in a body's text to iterators in the document. It keeps references to the host and
// the body, so both must outlive it, and its text is taken once at construction, so the document
// must not change in between.
class Positions
{
public:
    // Null content gives an empty text, which leaves 0 as the sole offset; at then answers with
    // the cell as a whole.
    Positions(Host const& host, Body const& body)
        : _host(host)
        , _body(body)
        , _text(body.content != nullptr ? blocksText(*body.content) : std::string())
    {
    }

    // Its size bounds the offsets that can be drawn; the size itself is also a valid offset, the
    // end of the text.
    std::string const& text() const { return _text; }

    RTE::CharIterator convert(NativeNodeAddress const& address) const
    {
        return Ctrl::ElementPathUtils::convertPathToCharacterInRun(
            *_host.adapter, address, *_host.factory, Ctrl::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    }

    // Offsets that are the ends of runs and paragraphs, for carets there.
    std::vector<unsigned long> boundaries() const
    {
        // Offsets may appear more than once, which makes them likelier to be drawn. Paragraphs
        // with the runs "ab" and "cd" and then "e" give 0, 0, 2, 4, 5, 6: the leading 0, then the
        // start and the run ends of each.
        std::vector<unsigned long> result{0};
        if (_body.content == nullptr)
            return result;
        unsigned long start = 0;
        for (auto const& block : *_body.content)
        {
            // Both branches keep start on the first offset of the next block. A paragraph moves it
            // by its length and the line feed after it, another block by two: its \x01 and the
            // line feed.
            if (auto const* paragraph = cast<DOM::Paragraph>(block.get()))
            {
                unsigned long offset = start;
                result.push_back(offset);
                for (auto const& run : paragraph->getRuns())
                {
                    offset += runLength(*run);
                    result.push_back(offset);
                }
                // One past the paragraph's end, to step over the line feed that blocksText puts
                // between blocks.
                start = offset + 1;
            }
            else
                start += 2;
        }
        return result;
    }

    // Finds the paragraph that holds the offset and hands the rest to inParagraph. Throws
    // NoSuchAction for an offset on or right behind a block that is no paragraph, unless the body
    // is a cell without paragraphs, which is one position whatever the offset.
    Position at(unsigned long offset, Random& random) const
    {
        std::string const where = " of " + _body.key;
        // The null test has to come first, because isWholeCell reads the content without checking
        // it.
        if (_body.content == nullptr || !isParagraphText(offset))
        {
            if (_body.content != nullptr && !isWholeCell())
                throw NoSuchAction();
            return wholeCell(where);
        }
        // Start is the offset at which block p begins, as in boundaries.
        unsigned long start = 0;
        for (std::size_t p = 0; p < _body.content->size(); ++p)
        {
            auto const* paragraph = cast<DOM::Paragraph>((*_body.content)[p].get());
            unsigned long const size = paragraph != nullptr ? paragraphText(*paragraph).size() : 1;
            // The offset at a paragraph's end still belongs to that paragraph. In "ab\ncd", offset
            // 2 is the end of the first; offset 3 is greater than 0 + 2, so start moves to 3 and
            // it becomes the beginning of the second.
            if (offset > start + size)
            {
                start += size + 1;
                continue;
            }
            // isParagraphText has already turned such offsets away; the test keeps a null
            // paragraph from being used should the two ever disagree.
            if (paragraph == nullptr)
                throw NoSuchAction();
            return inParagraph(p, *paragraph, offset - start, random, std::to_string(offset) + where);
        }
        throw NoSuchAction();
    }

private:
    // The caller's text starts with " of ", so the description reads "the cell of" and the key.
    // selectionIn depends on that opening, so the two must be changed together.
    Position wholeCell(std::string const& where) const
    {
        return {cellPosition(_host, _body.whole, _body.hasCellObject), "the cell" + where};
    }

    // A value cell (or one of other blocks only) is one position.
    bool isWholeCell() const
    {
        // Needs content that is not null. Outside a table the answer is false, even if the body
        // has no paragraph.
        return _body.inCell &&
               std::none_of(_body.content->begin(), _body.content->end(),
                            [](auto const& block) { return cast<DOM::Paragraph>(block.get()) != nullptr; });
    }

    bool isParagraphText(unsigned long offset) const
    {
        // Offsets run up to and including the size of the text, so just larger ones are refused.
        if (offset > _text.size())
            return false;
        // On a non-paragraph block, or at its end.
        bool const onBlock = offset < _text.size() && _text[offset] == '\x01';
        // In "ab\n\x01\ncd", offset 3 is on the block and offset 4 right behind it, so both are
        // refused. Offset 2, the end of "ab", and offset 5, the start of "cd", are accepted.
        bool const afterBlock = offset > 0 && _text[offset - 1] == '\x01';
        return !onBlock && !afterBlock;
    }

    // Here k is the offset within paragraph p. About half of the draws step to it from the
    // paragraph's start, and the rest name it by run and character, so that both ways of making
    // the same position are tried.
    Position inParagraph(std::size_t p, DOM::Paragraph const& paragraph, unsigned long k, Random& random,
                         std::string const& where) const
    {
        NativeNodeAddress const address = makeAddress(_body.blocks, AddressInList(p));
        auto const& runs = paragraph.getRuns();
        // Takes k steps from the paragraph's start, one for each character of the model's text.
        // Ending early means that the document and the model disagree on the paragraph's length,
        // which is a finding. The locals are captured by reference, as the lambda is used within
        // this call alone.
        auto const stepped = [&]() -> Position
        {
            RTE::CharIterator it = convert(address);
            for (unsigned long i = 0; i < k; ++i)
            {
                if (it.isEnd())
                    throw Finding("the walk ends inside paragraph " + std::to_string(p) + " of " + _body.key);
                ++it;
            }
            return {it, where + " (stepped)"};
        };
        // The draw stands before the test for empty runs, so it is made in either case and the
        // later draws do not depend on it.
        if (pick(random, 2) == 0 || runs.empty())
            return stepped();
        // The runs that hold the offset: inside one, or at the end of one
        // and the start of the next.
        std::vector<std::pair<std::size_t, unsigned long>> names;
        // Start is where run r begins within the paragraph. It grows for runs without characters
        // of their own too, since they take up one offset.
        unsigned long start = 0;
        for (std::size_t r = 0; r < runs.size(); ++r)
        {
            unsigned long const size = runLength(*runs[r]);
            bool const textRun = cast<DOM::TextRun>(runs[r].get()) != nullptr;
            // Both ends are inclusive, so a border between two text runs yields two names. With
            // the runs "ab" and "cd" and k = 2 these are character 2 of run 0 and character 0 of
            // run 1. With a tab between them, k = 2 yields the first alone.
            if (textRun && k >= start && k <= start + size)
                names.emplace_back(r, k - start);
            start += size;
        }
        // Happens where no text run touches the offset, for example between two tabs.
        if (names.empty())
            return stepped();
        auto const& name = names[pick(random, names.size())];
        NativeNodeAddress const chars =
            makeAddress(address, N::RunCollection, AddressInList(name.first), N::CharacterCollection, AddressInList(name.second));
        return {convert(chars), where + " (at " + printed(chars) + ")"};
    }

    // References, not copies: a Positions object is meant to live on the stack next to the body it
    // was made from.
    Host const& _host;
    Body const& _body;
    std::string _text;
};

// A selection and, when it lies in one body, its offsets there.
struct Selection
{
    // Made while the action is built and copied into the function that later runs it.
    RTE::CharRange range;
    std::string description;
    // The key and the two offsets have a meaning just when inOneBody is set. Otherwise they keep
    // their defaults, and the key is empty.
    std::string key;
    unsigned long begin = 0;
    unsigned long end = 0;
    bool inOneBody = false;
    bool inCell = false;
    // At a cell as a whole (empty, or holding a value).
    bool atWholeCell = false;
};

// One draw in three takes a border of a run or paragraph, where edits are likeliest to split or
// join something. The others are spread evenly over the text, its end included.
unsigned long someOffset(Positions const& positions, Random& random)
{
    if (pick(random, 3) == 0)
    {
        auto const boundaries = positions.boundaries();
        return boundaries[pick(random, boundaries.size())];
    }
    return pick(random, positions.text().size() + 1);
}

// Draws one or two offsets in a body and makes the selection from them. The offsets themselves
// must not touch a table or shape, or at throws NoSuchAction, but such a block may lie between
// them; replaced then makes no prediction.
Selection selectionIn(Host const& host, Body const& body, Random& random, bool range)
{
    Positions const positions(host, body);
    Selection selection;
    selection.key = body.key;
    selection.inOneBody = true;
    selection.inCell = body.inCell;
    unsigned long a = someOffset(positions, random);
    unsigned long b = range ? someOffset(positions, random) : a;
    // Orders the offsets before positions are made from them, so a wrong order found further down
    // can come from the iterators alone.
    if (b < a)
        std::swap(a, b);
    Position const first = positions.at(a, random);
    // Read from the description because Position carries no flag for it. pastedPiece uses the
    // result to leave such targets without a prediction.
    selection.atWholeCell = first.description.rfind("the cell", 0) == 0;
    // Two equal draws make a caret, even where a range was asked for.
    if (a == b)
    {
        selection.range = RTE::CharRange(first.iterator);
        selection.description = "caret at " + first.description;
    }
    else
    {
        Position const last = positions.at(b, random);
        selection.range = RTE::CharRange(first.iterator, last.iterator);
        selection.description = "from " + first.description + " to " + last.description;
    }
    // In a cell that holds a value, offsets 0 and 1 both lead to the one position of the cell.
    // Begin and end can therefore differ while the range is empty.
    selection.begin = a;
    selection.end = b;
    // The offsets are in order, so iterators that compare the other way round show that the
    // document's order is not the one its blocks have.
    if (selection.range.getEnd() < selection.range.getBegin())
        throw Finding("positions out of order: " + selection.description);
    return selection;
}

// Of eight draws three give a caret, four a range within one body and one a range between two
// bodies. For a header or footer the last case becomes a range within it.
Selection someSelection(Host const& host, Random& random)
{
    std::vector<Body> const bodies = bodiesOf(*host.document);
    Body const& body = bodies.at(pick(random, bodies.size()));
    unsigned long const kind = pick(random, 8);
    if (kind < 3)
        return selectionIn(host, body, random, false);
    if (kind < 7 || !body.inMainStream)
        return selectionIn(host, body, random, true);
    // Across bodies of the body's stream.
    std::vector<Body> stream;
    for (auto const& other : bodies)
        if (other.inMainStream)
            stream.push_back(other);
    Body const& other = stream.at(pick(random, stream.size()));
    Selection const a = selectionIn(host, body, random, false);
    Selection const b = selectionIn(host, other, random, false);
    // The same body can be drawn twice, and the two carets can then coincide; the first serves as
    // it is, with its offsets.
    if (a.range.getBegin() == b.range.getBegin())
        return a;
    Selection selection;
    // The bodies were drawn at random, so the document's own order decides which caret begins the
    // range.
    bool const ordered = a.range.getBegin() < b.range.getBegin();
    Selection const& first = ordered ? a : b;
    Selection const& last = ordered ? b : a;
    selection.range = RTE::CharRange(first.range.getBegin(), last.range.getBegin());
    // Nine characters are dropped, the length of "caret at ". The flag inOneBody stays false even
    // if both carets lie in one body, so replaced makes no prediction for this selection.
    selection.description = "from " + first.description.substr(9) + " to " + last.description.substr(9);
    return selection;
}

using Expected = std::function<boost::optional<PlainText>(PlainText const&)>;

// Speaks of the text alone. Actions that change formatting, lists or comments use it too, because
// none of that is part of PlainText.
Expected unchanged()
{
    return [](PlainText const& before) { return boost::optional<PlainText>(before); };
}

// An empty result means that no prediction is made. replaced, the replace-all steps and the pastes
// give the same answer where the model cannot tell.
Expected unknown()
{
    return [](PlainText const&) { return boost::optional<PlainText>(); };
}

// The text of the selection's body with its characters replaced; unknown
// when they hold or touch a block that is not a paragraph, or lie in several
// bodies.
Expected replaced(Selection const& selection, std::string const& text)
{
    // Without one body there is no key to look up and no offsets to replace at.
    if (!selection.inOneBody)
        return unknown();
    // The selection and the text are copied into the function, since it is called long after the
    // action was built.
    return [selection, text](PlainText const& before) -> boost::optional<PlainText>
    {
        PlainText after = before;
        // A body with empty text has no entry, and the subscript then creates an empty one, which
        // is the right text to start from. If it is still empty afterwards, it is taken out again
        // below.
        std::string& body = after[selection.key];
        // Looks one character further on both sides. In "ab\n\x01\ncd", a Backspace at the start
        // of "cd" replaces offsets 4 to 5; the window from 3 to 6 takes in the table's mark, so no
        // prediction is made. At offset 0 there is nothing to the left to add.
        unsigned long const from = selection.begin > 0 ? selection.begin - 1 : 0;
        unsigned long const to = std::min<unsigned long>(selection.end + 1, body.size());
        if (body.substr(from, to - from).find('\x01') != std::string::npos)
            return boost::none;
        body.replace(selection.begin, selection.end - selection.begin, text);
        // readBlocks leaves out empty bodies, so an entry with empty text here would count as a
        // difference.
        if (body.empty())
            after.erase(selection.key);
        return after;
    };
}

// Makes text printable for descriptions. Control characters are escaped, which keeps a description
// on one line and keeps the separator of the progress file out of it. Bytes from 0x80 up pass
// unchanged: the cast to unsigned char keeps them from looking like control characters where char
// is signed.
std::string shown(std::string const& text)
{
    std::string result = "\"";
    for (char c : text)
    {
        if (c == '\n')
            result += "\\n";
        else if (c == '\r')
            result += "\\r";
        else if (c == '\t')
            result += "\\t";
        else if (c == '\v')
            result += "\\v";
        else if (static_cast<unsigned char>(c) < 0x20)
            result += "\\x0" + std::to_string(static_cast<int>(c));
        else
            result += c;
    }
    return result + "\"";
}

// In one shape's text.
bool isInShape(Host const& host, Selection const& selection)
{
    // Found by elimination from the selection: it lies in one body, not in a cell and not in the
    // document's main text.
    return selection.inOneBody && !selection.inCell && selection.key != printed(mainBlocksOf(*host.document)) &&
           selection.key.find("F22") == std::string::npos;
}

// The host's selection callback, for the call it is passed to.
auto callbackOf(Host& host) { return Vorn::makeCallableRef<void(Ctrl::NativeAddressPair&)>(host.onSelection); }

// ---- typing

Action typingAction(Host const& host, Random& random)
{
    // Of six draws, two type text, one is a Backspace, one a break and two replace in several
    // places. The host functions capture the selection by value, since they run after this
    // function has returned.
    Selection const selection = someSelection(host, random);
    switch (pick(random, 6))
    {
    case 0:
    case 1:
    {
        std::string const text = typed(random);
        // Sends the raw text with its mixed line ends to the host but predicts the version with
        // line feeds, so the editor's own conversion is put to the test.
        return {"type " + shown(text) + " over " + selection.description,
                [selection, text](Host& h) { h.translator->replaceText(selection.range, text, callbackOf(h)); },
                replaced(selection, asTyped(text))};
    }
    case 2:
    {
        // Backspace: the character before a caret, else the range.
        if (!selection.range.isEmpty())
            return {"Backspace over " + selection.description,
                    [selection](Host& h) { h.translator->deleteBackward(selection.range, callbackOf(h)); },
                    replaced(selection, "")};
        // At the very start there is no position before the caret to build a range from.
        if (selection.range.getBegin().isBegin())
            throw NoSuchAction();
        // The deletion takes a range, so a caret is widened by one position to the left. That
        // position can be a paragraph's end, which joins two paragraphs.
        RTE::CharRange const range(selection.range.getBegin().getPrev(), selection.range.getBegin());
        Expected expected = unknown();
        // Offsets go down by one along with the range. In "ab\ncd" a caret at 3 makes the range 2
        // to 3, which is the line feed, and the result is "abcd".
        if (selection.inOneBody && selection.begin > 0)
        {
            Selection previous = selection;
            previous.begin = selection.begin - 1;
            expected = replaced(previous, "");
        }
        else if (selection.inOneBody && selection.inCell)
            expected = unchanged(); // nothing joins a cell's first paragraph
        return {"Backspace at " + selection.description,
                [range](Host& h) { h.translator->deleteBackward(range, callbackOf(h)); }, expected};
    }
    case 3:
    {
        // Three draws in four are line breaks, the rest page breaks.
        bool const line = pick(random, 4) != 0;
        bool const inShape = isInShape(host, selection);
        // A shape's text takes no page break: nothing changes.
        Expected expected = unchanged();
        // A line break reads as "\v" wherever it goes, and so does a page break in a body that is
        // neither a cell nor a shape's text. For a page break in a cell no prediction is made.
        if (line || (!inShape && !selection.inCell))
            expected = replaced(selection, "\v");
        else if (selection.inCell)
            expected = unknown();
        return {std::string(line ? "line" : "page") + " break over " + selection.description,
                [selection, line](Host& h)
                {
                    h.translator->insertBreak(selection.range, line ? DOM::BreakType::Line : DOM::BreakType::Page,
                                              callbackOf(h));
                },
                expected};
    }
    default:
    {
        // Replacements in one body, last first, as a replace-all does.
        std::vector<Body> const bodies = bodiesOf(*host.document);
        Body const& body = bodies.at(pick(random, bodies.size()));
        Positions const positions(host, body);
        std::vector<unsigned long> offsets;
        // Draws two, four or six offsets, as they will be used in pairs.
        for (unsigned long i = 0, n = 2 * (1 + pick(random, 3)); i < n; ++i)
            offsets.push_back(someOffset(positions, random));
        // Sorted, distinct and even in number, neighbouring offsets make ranges that are not empty
        // and do not overlap. From 5, 2, 5, 9 remain 2, 5, 9; the odd one is dropped and the range
        // 2 to 5 is left.
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        if (offsets.size() % 2 == 1)
            offsets.pop_back();
        // If the draws were all equal, which is certain in an empty body, one offset remained and
        // was dropped above.
        if (offsets.empty())
            throw NoSuchAction();
        std::vector<Ctrl::ReplacementCharRange> replacements;
        std::vector<Selection> selections;
        std::string description = "replace all in " + body.key + ":";
        // Goes through the pairs from the back. The size is even, so i ends at exactly 0, and the
        // test for at least 2 stops the loop before the unsigned subtraction in the indexes could
        // wrap.
        for (std::size_t i = offsets.size(); i >= 2; i -= 2)
        {
            Position const a = positions.at(offsets[i - 2], random);
            Position const b = positions.at(offsets[i - 1], random);
            // One replacement in four is a plain deletion.
            std::string const text = pick(random, 4) == 0 ? std::string() : word(random);
            replacements.push_back({RTE::CharRange(a.iterator, b.iterator), text});
            Selection part;
            part.key = body.key;
            part.begin = offsets[i - 2];
            part.end = offsets[i - 1];
            part.inOneBody = true;
            selections.push_back(part);
            description += " from " + a.description + " to " + b.description + " by " + shown(text) + ";";
        }
        // The steps follow the same order as the replacements, last range first, so the offsets of
        // those still to come stay valid. In "abcdef", replacing 4 to 5 by "xyz" gives "abcdxyzf",
        // and a range from 1 to 2 is still "b".
        std::vector<Expected> steps;
        for (std::size_t i = 0; i < selections.size(); ++i)
            steps.push_back(replaced(selections[i], replacements[i].text));
        return {description,
                [replacements](Host& h)
                {
                    // Counts within the call, not in the capture, so the action starts from the
                    // first replacement whenever it is run.
                    std::size_t next = 0;
                    auto source = [&]() -> boost::optional<Ctrl::ReplacementCharRange>
                    {
                        // The end of the list is told by an empty optional. Source is a named
                        // local and so lasts through the call that draws from it.
                        if (next == replacements.size())
                            return boost::none;
                        return replacements[next++];
                    };
                    h.translator->multiReplaceText(
                        Vorn::makeCallableRef<boost::optional<Ctrl::ReplacementCharRange>()>(source), callbackOf(h));
                },
                [steps](PlainText const& before) -> boost::optional<PlainText>
                {
                    // Each step works on the result of the one before; a single step without a
                    // prediction leaves the whole without one.
                    boost::optional<PlainText> text = before;
                    for (auto const& step : steps)
                        if (text)
                            text = step(*text);
                    return text;
                }};
    }
    }
}

// ---- formatting, lists, hyperlinks, comments

// Copy: the document stays as it is, and where the selection lies in one
// body of paragraphs the copy's plain text is the model's text of it, a
// break as a line feed and any other inline run as nothing (the fields have
// no values here). A departure shows as a body of its own.
Action copyAction(Host const& host, Random& random)
{
    Selection const selection = someSelection(host, random);
    // Shared by the function that runs the copy and the one that judges it. The prediction has to
    // be asked for after the run, or it would compare with an empty string.
    auto const copied = std::make_shared<std::string>();
    Expected expected = [selection, copied](PlainText const& before) -> boost::optional<PlainText>
    {
        if (!selection.inOneBody)
            return before;
        auto const body = before.find(selection.key);
        std::string const text = body != before.end() ? body->second : std::string();
        // Offsets that do not fit the text given cannot be judged, so the document is merely
        // expected to stay the same.
        if (selection.end > text.size() || selection.begin > selection.end)
            return before;
        std::string const piece = text.substr(selection.begin, selection.end - selection.begin);
        // A table or shape within the selection has plain text that the model does not describe,
        // so no comparison is made.
        if (piece.find('\x01') != std::string::npos)
            return before;
        // Rebuilds the plain text from the model's marks: "a\vb\x02c" should be copied as "a\nbc".
        std::string plain;
        for (char c : piece)
            if (c == '\v')
                plain += '\n';
            else if (c != '\x02')
                plain += c;
        if (plain == *copied)
            return before;
        // The sole way to report a failure from here is a wrong prediction. The added entry has a
        // key that no body uses, so differences prints it with both texts.
        PlainText departs = before;
        departs["the copy's plain text"] = shown(*copied) + " copied, " + shown(plain) + " selected";
        return departs;
    };
    return {"copy " + selection.description,
            [selection, copied](Host& h)
            {
                // No data is taken as an empty text, which is what a caret should copy.
                auto data = h.translator->getClipboardManager().copy(selection.range);
                *copied = data ? data->takePlainText() : std::string();
                // The result is dropped: the point is to have the internal form produced as well,
                // so that a failure in it shows.
                if (data)
                    data->takeInternalData();
            },
            expected};
}

// The model's text of a selection in one body of paragraphs as a paste of
// its copy gives it back; none where the copy may carry more than text (a
// block, an inline object, a break that a cell or a workbook drops).
boost::optional<std::string> pastedPiece(Selection const& source, Selection const& target, bool targetInBody,
                                         PlainText const& before)
{
    // A cell without blocks has no paragraph for a copied paragraph mark to
    // end in front of, though the model reads it as one empty paragraph.
    if (!source.inOneBody || !target.inOneBody || target.atWholeCell)
        return boost::none;
    // A body with empty text has no entry, hence the fallback to an empty string.
    auto const body = before.find(source.key);
    std::string const text = body != before.end() ? body->second : std::string();
    // Keeps substr within the text; a source whose offsets do not fit gives no prediction.
    if (source.end > text.size() || source.begin > source.end)
        return boost::none;
    std::string const piece = text.substr(source.begin, source.end - source.begin);
    // An empty selection copies nothing, so nothing is pasted.
    if (piece.empty())
        return boost::none;
    if (piece.find_first_of(std::string("\x01\x02", 2)) != std::string::npos)
        return boost::none;
    // Outside a text document's main text a break in the copy may be lost, so the outcome is left
    // open.
    if (piece.find('\v') != std::string::npos && !targetInBody)
        return boost::none;
    return piece;
}

// The verbatim and value policies read values through the host's format
// handler, which a host must lend for them.
PastePolicy somePastePolicy(Host const& host, Random& random)
{
    // The order matters: without a format handler in the factory just the first two entries can be
    // drawn, so a policy that needs the handler has to stand behind them.
    static unsigned const values[] = {1, 7, 0, 2};
    return static_cast<PastePolicy>(values[pick(random, host.factory->getFormatHandler() != nullptr ? 4 : 2)]);
}

// Paste at a selection: a copy of another selection made just before (the
// editor's own clipboard), a host's plain text, or a piece of HTML. Typed
// text reads as the model has it; a copy gives back the text it copied where
// that is text only; HTML is left to the model to read again.
Action pasteAction(Host const& host, Random& random)
{
    // A third of the draws paste plain text, a quarter of the rest HTML, which is one in six
    // overall, and the remaining half paste a copy of another selection.
    Selection const target = someSelection(host, random);
    PastePolicy const policy = somePastePolicy(host, random);
    if (pick(random, 3) == 0)
    {
        std::string const text = typed(random);
        return {"paste the text " + shown(text) + " over " + target.description,
                [target, text, policy](Host& h)
                {
                    // The clipboard data is made when the action runs, so the action does not have
                    // to carry it and can be run again.
                    VornTest::HostMIMEData data;
                    data.plain = text;
                    h.translator->getClipboardManager().paste(target.range, data, policy, callbackOf(h));
                },
                replaced(target, asTyped(text))};
    }
    if (pick(random, 4) == 0)
    {
        // Either two paragraphs, one of them bold, or a list followed by a table with a cell
        // spanning two columns.
        std::string const html = pick(random, 2) == 0
                                     ? "<p>" + word(random) + "</p><p><b>" + word(random) + "</b></p>"
                                     : "<ul><li>" + word(random) + "</li></ul><table><tr><td>" + word(random) +
                                           "</td><td colspan=\"2\">" + word(random) + "</td></tr></table>";
        return {"paste the HTML " + shown(html) + " over " + target.description,
                [target, html, policy](Host& h)
                {
                    auto& clipboard = h.translator->getClipboardManager();
                    // The clipboard needs an HTML filter to read this data. The registration goes
                    // into its container just when no filter is found, so that later pastes do not
                    // add another.
                    if (!clipboard.getContext().getHTMLFilter())
                    {
                        Hypodermic::ContainerBuilder builder;
                        builder.registerInstance<Vorn::HTMLFilter::Filter>(
                            std::make_shared<Vorn::HTMLFilter::GumboFilter>());
                        builder.addRegistrations(clipboard.getContext().getContainer());
                    }
                    VornTest::HostMIMEData data;
                    data.html = html;
                    clipboard.paste(target.range, data, policy, callbackOf(h));
                },
                unknown()};
    }
    Selection const source = someSelection(host, random);
    // Breaks stay only in a text document's body.
    bool const targetInBody = host.document->getType() != DOM::DocumentType::Workbook &&
                              target.key == printed(mainBlocksOf(*host.document));
    // Decided when the text before is known, since the copied piece is read from that text and not
    // from the document at build time.
    Expected expected = [source, target, targetInBody](PlainText const& before) -> boost::optional<PlainText>
    {
        // An empty selection has nothing to copy, so the target keeps its text even where it is a
        // range.
        if (source.inOneBody && source.begin == source.end)
            return before;
        boost::optional<std::string> const piece = pastedPiece(source, target, targetInBody, before);
        if (!piece)
            return boost::none;
        // Builds the usual replacement and applies it at once, so that the rules on tables and
        // shapes near the target hold here too.
        return replaced(target, *piece)(before);
    };
    return {"paste a copy of " + source.description + " over " + target.description,
            [source, target, policy](Host& h)
            {
                // The copy is taken directly before the paste, from the same state of the
                // document. Both selections were made before either call.
                auto copied = h.translator->getClipboardManager().copy(source.range);
                if (!copied)
                    return;
                // Carries the copy over into a host's clipboard object first, so the paste reads
                // it through that object.
                VornTest::HostMIMEData data(*copied);
                h.translator->getClipboardManager().paste(target.range, data, policy, callbackOf(h));
            },
            expected};
}

Action formattingAction(Host const& host, Random& random)
{
    Selection const selection = someSelection(host, random);
    // The calls for formatting take a list of ranges; here it has one entry.
    std::vector<RTE::CharRange> const ranges{selection.range};
    switch (pick(random, 7))
    {
    case 0:
    {
        DOM::RunProps props;
        if (pick(random, 2) == 0)
            props.setBold(pick(random, 2) == 0);
        else
            props.setItalic(true);
        // Held by a shared pointer to const, so copies of the action share one set of properties
        // and none can change it.
        auto const shared = std::make_shared<DOM::RunProps const>(props);
        return {"run props over " + selection.description,
                [ranges, shared](Host& h) { h.translator->updateRunProps(ranges, Ctrl::RunPropsUpdate{shared}); },
                unchanged()};
    }
    case 1:
    {
        DOM::ParaProps props;
        props.setAlignment(static_cast<DOM::ParagraphAlignment>(pick(random, 4)));
        if (pick(random, 3) == 0)
            props.setLeftIndent(static_cast<float>(pick(random, 40)));
        auto const shared = std::make_shared<DOM::ParaProps const>(props);
        return {"paragraph alignment over " + selection.description,
                [ranges, shared](Host& h) { h.translator->updateParaProps(ranges, Ctrl::ParaPropsUpdate{shared}); },
                unchanged()};
    }
    case 2:
    {
        // Drawn before it is known whether the list is reset, so a reset uses up this draw as
        // well.
        auto const name = pick(random, 2) == 0 ? DOM::NumberedListName::Bullet : DOM::NumberedListName::Decimal;
        if (pick(random, 3) == 0)
            return {"reset list over " + selection.description,
                    [ranges](Host& h) { h.translator->resetList(ranges); }, unchanged()};
        return {"list over " + selection.description,
                [ranges, name](Host& h) { h.translator->createList(ranges, name); }, unchanged()};
    }
    case 3:
    {
        std::string const target = "https://x.example/" + word(random);
        boost::optional<std::string> text;
        if (pick(random, 2) == 0)
            text = word(random);
        // Three outcomes: with a text of its own the hyperlink replaces the selection, without one
        // at a caret nothing changes, and without one over a range no prediction is made.
        Expected expected = unchanged();
        if (text)
            expected = replaced(selection, *text);
        else if (!selection.range.isEmpty())
            expected = unknown(); // the runs are restyled, their text stays; a cell may take it otherwise
        return {"hyperlink " + target + (text ? " as " + shown(*text) : std::string()) + " over " +
                    selection.description,
                [ranges, target, text](Host& h)
                {
                    // The call takes the target by move, and a captured value is const in the
                    // lambda. The copy also leaves the target in place if the action is run again.
                    std::string copy = target;
                    h.translator->replaceWithHyperlink(ranges, std::move(copy), text, callbackOf(h));
                },
                expected};
    }
    case 4:
        return {"comment over " + selection.description, [ranges](Host& h) { h.translator->insertComment(ranges); },
                unchanged()};
    case 5:
    {
        auto const& comments = host.document->getComments();
        // Earlier actions may have removed the last comment.
        if (comments.size() == 0)
            throw NoSuchAction();
        auto it = comments.begin();
        std::advance(it, static_cast<long>(pick(random, comments.size())));
        // The id is copied because the iterator may no longer be valid when the action runs.
        UUID const id = it->first;
        return {"remove comment " + id.toString(), [id](Host& h) { h.translator->removeComment(id); }, unchanged()};
    }
    default:
    {
        unsigned long const rows = 1 + pick(random, 3);
        unsigned long const columns = 1 + pick(random, 3);
        // Tables are inserted in text documents alone; in a workbook this draw gives no action.
        if (host.document->getType() == DOM::DocumentType::Workbook)
            throw NoSuchAction();
        return {"insert a " + std::to_string(rows) + "x" + std::to_string(columns) + " table over " +
                    selection.description,
                [selection, rows, columns](Host& h)
                { h.translator->insertTable(selection.range, rows, columns, 40.f, "T", callbackOf(h)); },
                unknown()};
    }
    }
}

// ---- tables: rows, columns, merges, cell writes, sort, filters, autofill

struct SomeTable
{
    // The address names the table for the host, while the pointer next to it is for reading during
    // the build and must not be captured by an action.
    NativeNodeAddress table;
    DOM::Table const* content;
};

// Looks at tables directly in the main text, which in a workbook are the sheets.
SomeTable someTable(Host const& host, Random& random)
{
    NativeNodeAddress const main = mainBlocksOf(*host.document);
    std::vector<SomeTable> tables;
    auto const& blocks = host.document->getMainText().getBlocks();
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (auto const* table = cast<DOM::Table>(blocks[i].get()))
            tables.push_back({makeAddress(main, AddressInList(i)), table});
    // With no table left, pick throws NoSuchAction for a count of zero before at is reached.
    return tables.at(pick(random, tables.size()));
}

// Gives a range that is not empty and lies within the live part of the table, with ends that are
// exclusive. The draws 2 and 0 for the rows and 1 and 1 for the columns give rows 0 to 3 and
// columns 1 to 2.
TableRange someRange(DOM::Table const& table, Random& random)
{
    unsigned long const rows = table.getLiveRowsCount().get();
    unsigned long const columns = table.getLiveColsCount().get();
    unsigned long r0 = pick(random, rows), r1 = pick(random, rows);
    unsigned long c0 = pick(random, columns), c1 = pick(random, columns);
    // Half of the ranges are cut to one row and, independently, half to one column, so single
    // cells and strips come up often.
    if (pick(random, 2) == 0)
        r1 = r0;
    if (pick(random, 2) == 0)
        c1 = c0;
    return TableRange(std::min(r0, r1), std::min(c0, c1), std::max(r0, r1) + 1, std::max(c0, c1) + 1);
}

std::string describe(TableRange const& range)
{
    return "(" + std::to_string(range.getBeginRow()) + ", " + std::to_string(range.getBeginColumn()) + ")-(" +
           std::to_string(range.getEndRow()) + ", " + std::to_string(range.getEndColumn()) + ")";
}

// A missing cell reads like an empty one, so the two are equal when sorting.
std::string cellText(DOM::Cell const* cell) { return cell != nullptr ? blocksText(cell->getRawBlocks()) : ""; }

using Rows = Vorn::RowOrColumnTag<Vorn::RowOrColumn::Row>;
using Columns = Vorn::RowOrColumnTag<Vorn::RowOrColumn::Column>;

// Of ten draws two insert, one removes, one merges or unmerges, two write a cell, one sorts, one
// filters and two autofill. Filters and autofill need a workbook and are dropped in a text
// document. The range is drawn first because the cases share it.
Action tableAction(Host const& host, Random& random)
{
    SomeTable const table = someTable(host, random);
    NativeNodeAddress const cells = makeAddress(table.table, N::CellCollection);
    TableRange const range = someRange(*table.content, random);
    std::string const on = " " + describe(range) + " of " + printed(table.table);
    bool const isWorkbook = host.document->getType() == DOM::DocumentType::Workbook;
    // Uses references to locals, so it serves during the build; the actions capture the iterators
    // it makes.
    auto const cellAt = [&host, &table](unsigned long row, unsigned long column)
    {
        NativeNodeAddress const cells = makeAddress(table.table, N::CellCollection);
        return cellPosition(host, makeAddress(cells, AddressInTable(row, column)),
                            table.content->getCell(row, column) != nullptr);
    };
    // One range for each cell that is not covered, row by row, so the first entry is the upper
    // left one.
    auto const cellRanges = [&]()
    {
        std::vector<RTE::CharRange> ranges;
        for (unsigned long row = range.getBeginRow(); row < range.getEndRow(); ++row)
            for (unsigned long column = range.getBeginColumn(); column < range.getEndColumn(); ++column)
                if (!isCovered(*table.content, row, column))
                    ranges.emplace_back(cellAt(row, column));
        return ranges;
    };
    switch (pick(random, 10))
    {
    case 0:
    case 1:
    {
        bool const rows = pick(random, 2) == 0;
        bool const after = pick(random, 2) == 0;
        unsigned long const count = 1 + pick(random, 2);
        return {"insert " + std::to_string(count) + (rows ? " rows " : " columns ") + (after ? "after" : "before") + on,
                [cells, range, count, after, rows](Host& h)
                {
                    if (rows)
                        h.translator->insertTableRows(NativeNodeAddress(cells), range, count, after, callbackOf(h),
                                                      boost::none);
                    else
                        h.translator->insertTableCols(NativeNodeAddress(cells), range, count, after, callbackOf(h),
                                                      boost::none);
                },
                unknown()};
    }
    case 2:
    {
        bool const rows = pick(random, 2) == 0;
        return {std::string("remove the ") + (rows ? "rows" : "columns") + " of" + on,
                [cells, range, rows](Host& h)
                {
                    if (rows)
                        h.translator->removeTableRowsCols<Rows>(cells, range, callbackOf(h));
                    else
                        h.translator->removeTableRowsCols<Columns>(cells, range, callbackOf(h));
                },
                unknown()};
    }
    case 3:
    {
        auto const ranges = cellRanges();
        // Empty if the range lies wholly under another cell's merge, such as the single cell (2,
        // 1) under a merge rooted at (2, 0).
        if (ranges.empty())
            throw NoSuchAction();
        if (pick(random, 3) == 0)
        {
            // The host unmerges the cell of the selection's begin.
            std::vector<RTE::CharRange> const first{ranges.front()};
            return {"unmerge" + on, [first](Host& h) { h.translator->unmergeCells(first); }, unknown()};
        }
        return {"merge" + on, [ranges](Host& h) { h.translator->mergeCells(ranges); }, unknown()};
    }
    case 4:
    case 5:
    {
        unsigned long const row = range.getBeginRow();
        unsigned long const column = range.getBeginColumn();
        if (isCovered(*table.content, row, column))
            throw NoSuchAction();
        // One text in three is a number from 0 to 99, the others are typed text with its tabs and
        // line breaks.
        std::string text = pick(random, 3) == 0 ? std::to_string(pick(random, 100)) : typed(random);
        // One write in six empties the cell.
        if (pick(random, 6) == 0)
            text.clear();
        RTE::CharRange const target(cellAt(row, column));
        return {"write " + shown(text) + " into cell (" + std::to_string(row) + ", " + std::to_string(column) +
                    ") of " + printed(table.table),
                [target, text](Host& h) { h.translator->replaceTextInCell(target, text); }, unknown()};
    }
    case 6:
    {
        // The column is counted from the table's edge, not from the range's, and lies within the
        // range.
        std::size_t const column = range.getBeginColumn() + pick(random, range.getColumnCount());
        bool const ascending = pick(random, 2) == 0;
        // Compares the cells as texts, so "10" comes before "9". Cells with a value all read
        // "\x01" and are equal. The falling order swaps the operands instead of negating the
        // result, so equal cells still compare as neither before the other, as a sort requires.
        Ctrl::SortCondition condition{column, [ascending](DOM::CellInfo const& a, DOM::CellInfo const& b)
                                      {
                                          std::string const x = cellText(a.getCell());
                                          std::string const y = cellText(b.getCell());
                                          return ascending ? x < y : y < x;
                                      }};
        return {std::string("sort ") + (ascending ? "up" : "down") + " by column " + std::to_string(column) + on,
                [cells, range, condition](Host& h) { h.translator->sortTableRange(cells, range, {condition}); },
                unknown()};
    }
    case 7:
    {
        if (!isWorkbook)
            throw NoSuchAction();
        NativeNodeAddress const sheet = table.table;
        // A filter can be applied just where a filter range was set, so a sheet without one gets a
        // range here whatever the draw.
        if (pick(random, 2) == 0 || !table.content->getFilterInfo())
        {
            boost::optional<TableRange> filterRange = range;
            // One time in four the filter range is taken away again.
            if (pick(random, 4) == 0)
                filterRange = boost::none;
            return {filterRange ? "filter range" + on : "no filter range on " + printed(sheet),
                    [sheet, filterRange](Host& h) { h.translator->setTableFilterRange(sheet, filterRange); },
                    unchanged()};
        }
        // The text is expected to stay the same in this case: hiding a row takes nothing out of
        // the table that readTable would miss.
        unsigned long const column = pick(random, table.content->getLiveColsCount().get());
        unsigned long const rejected = pick(random, table.content->getLiveRowsCount().get());
        // Every stride-th row from the first rejected one: runs of shown and
        // hidden rows over whatever styles earlier steps left.
        unsigned long const stride = column + 2;
        return {"filter column " + std::to_string(column) + " hiding every " + std::to_string(stride) +
                    "th row from row " + std::to_string(rejected) + " of " + printed(sheet),
                [sheet, column, rejected, stride](Host& h)
                {
                    h.translator->applyTableFilter(
                        sheet,
                        std::make_unique<DOM::NullaryConditionTableFilter>(column,
                                                                           DOM::NullaryTableFilterCondition::NonBlank),
                        [rejected, stride](std::vector<DOM::CellInfo> const& row, TableRange const&,
                                           DOM::TableFilter const&)
                        {
                            if (row.empty())
                                return true;
                            // The row index comes from the first cell, so an empty row, which has
                            // none, is kept by the test before.
                            unsigned long const index = row.front().getRowIndex();
                            // True keeps the row. With column 0 the stride is 2, and with a first
                            // rejected row of 1 the rows 1, 3 and 5 are hidden.
                            return index < rejected || (index - rejected) % stride != 0;
                        });
                },
                unchanged()};
    }
    default:
    {
        if (!isWorkbook)
            throw NoSuchAction();
        NativeNodeAddress const sheet = table.table;
        // The target may lie one past the last live row or column, which is what the added 1 is
        // for.
        Vorn::CellIndex const target(pick(random, table.content->getLiveRowsCount().get() + 1),
                                     pick(random, table.content->getLiveColsCount().get() + 1));
        return {"autofill" + on + " to (" + std::to_string(target.getRow()) + ", " + std::to_string(target.getColumn()) +
                    ")",
                [sheet, range, target](Host& h)
                {
                    // The callback holds the host by reference, which works because the helper is
                    // gone when this function returns.
                    auto helper = h.translator->createAutoFillHelper(
                        makeAddress(sheet, N::CellCollection), range,
                        [&h](std::pair<NativeNodeAddress, NativeNodeAddress>& pair) { h.onSelection(pair); });
                    // Moving comes first: it tells the helper how far to fill, and apply then
                    // carries it out.
                    helper->moveTo(target);
                    helper->apply();
                },
                unknown()};
    }
    }
}

// Steps from an iterator to the end and asks for the address at each position. The address is
// thrown away, since the point is that making it does not fail.
void walkCharacters(Host const& host, RTE::CharIterator it, std::string const& name)
{
    for (unsigned long steps = 0; !it.isEnd(); ++steps)
    {
        // Far above what these small documents need, so reaching it is taken as a walk that goes
        // in circles.
        if (steps > 20000)
            throw Finding("the walk of " + name + " does not end");
        (void)Ctrl::getAddress(it);
        ++it;
    }
    (void)host;
}
} // namespace

unsigned seedCount(unsigned normal)
{
    // The variable is a factor, not a count: with 50 seeds as normal, "4" gives 200. Text that is
    // no number reads as 0 and is raised to 1, which leaves the normal count.
    if (char const* value = std::getenv("VORN_RANDOM_SEEDS"))
        return normal * static_cast<unsigned>(std::max(1L, std::atol(value)));
    return normal;
}

bool isSeedRun(unsigned seed)
{
    // With the variable set just the seed of that number runs, so one failure can be repeated
    // alone. Text that is no number selects seed 0.
    if (char const* value = std::getenv("VORN_RANDOM_SEED"))
        return std::strtoul(value, nullptr, 10) == seed;
    return true;
}

unsigned long pick(Random& random, unsigned long count)
{
    // Builders rely on this for empty lists: drawing from nothing gives up the action. It also
    // keeps count - 1 below from wrapping round to the largest number.
    if (count == 0)
        throw NoSuchAction();
    // The standard fixes the generator but not how a distribution uses it, so another standard
    // library may turn the same seed into other actions.
    return std::uniform_int_distribution<unsigned long>(0, count - 1)(random);
}

std::unique_ptr<DOM::Document> startingDocument(DocumentKind kind)
{
    // Both kinds get the two lists below, whose names are the ones the list action draws from.
    auto document = kind == DocumentKind::Text ? textDocument() : workbook();
    // The lists a new document defines.
    for (auto const name : {DOM::NumberedListName::Decimal, DOM::NumberedListName::Bullet})
    {
        DOM::NumberedList list(UUID::generate());
        list.setName(name);
        document->getNumberedLists().insert(std::move(list));
    }
    return document;
}

namespace
{
// The first prefix of the address that names a table position without a
// cell object.
boost::optional<NativeNodeAddress> positionWithoutCell(Host const& host, NativeNodeAddress const& address)
{
    // Tries prefixes from the shortest on, so with nested tables the outermost missing cell is the
    // one returned.
    for (std::size_t size = 1; size <= address.getItemsCount(); ++size)
    {
        NativeNodeAddress const prefix = address.getSubAddr(0, size);
        // Only prefixes that end in a row with its column can name a cell; the pointer is null for
        // the others.
        auto const* cell = boost::get<AddressInTable>(&prefix.getItem(size - 1));
        if (cell == nullptr)
            continue;
        DOM::Table const* table = nullptr;
        // Four items in a workbook are the sheet collection, a sheet's index, the cell collection
        // and the cell. The sheet is then looked up in the main text by its index, which is
        // checked against the number of sheets first.
        if (size == 4 && host.document->getType() == DOM::DocumentType::Workbook)
        {
            auto const* sheet = boost::get<AddressInList>(&prefix.getItem(1));
            auto const& sheets = host.document->getMainText().getBlocks();
            if (sheet != nullptr && sheet->getIndex() < sheets.size())
                table = cast<DOM::Table>(sheets[sheet->getIndex()].get());
        }
        else
            table = Ctrl::getTable(*host.adapter, prefix);
        // A table that was not found does not count as a missing cell, and the search goes on with
        // a longer prefix.
        if (table != nullptr && table->getCell(cell->getRow().get(), cell->getColumn().get()) == nullptr)
            return prefix;
    }
    return boost::none;
}
} // namespace

bool passesPositionWithoutCell(Host const& host, NativeNodeAddress const& address)
{
    // Lets a caller learn beforehand that positionOf will answer with a whole cell instead of the
    // deeper place the address names.
    return positionWithoutCell(host, address).has_value();
}

RTE::CharIterator positionOf(Host const& host, NativeNodeAddress const& address)
{
    // Nothing can be converted below a cell that does not exist, so the rest of the address is
    // dropped and the cell's position is sought by the walk.
    if (auto const cell = positionWithoutCell(host, address))
        return cellPosition(host, *cell, false);
    return Ctrl::ElementPathUtils::convertPathToCharacterInRun(
        *host.adapter, address, *host.factory, Ctrl::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
}

// Gathers the text of the main part, with its tables and shapes, and of headers and footers.
// Comments are not read, so adding or removing one leaves the result as it was.
PlainText readPlainText(DOM::Document const& document)
{
    PlainText text;
    readBlocks(document.getMainText().getBlocks(), mainBlocksOf(document), text);
    for (auto const& entry : document.getHeadersFooters())
    {
        readBlocks(entry.second.getHeader().getBlocks(), headerFooterBlocks(entry.first, true), text);
        readBlocks(entry.second.getFooter().getBlocks(), headerFooterBlocks(entry.first, false), text);
    }
    return text;
}

std::string differences(PlainText const& expected, PlainText const& actual)
{
    // Bodies after a changed paragraph count move to other addresses: what
    // matches by address is equal, the rest must match as texts.
    std::multiset<std::string> missing, extra;
    // Collects the expected texts that are missing or different at their address; the second loop
    // does the same for the texts found. Multisets are used because several cells may hold the
    // same text, and the number of them counts.
    for (auto const& body : expected)
    {
        auto const found = actual.find(body.first);
        if (found == actual.end() || found->second != body.second)
            missing.insert(body.second);
    }
    for (auto const& body : actual)
    {
        auto const found = expected.find(body.first);
        if (found == expected.end() || found->second != body.second)
            extra.insert(body.second);
    }
    // If "y" was expected under one key and is found under another, it is in both sets and no
    // difference remains. Texts that merely change places are therefore not reported.
    if (missing == extra)
        return {};
    // From here on there is a real difference, and the report goes by address again, so it may
    // also name bodies that have just moved.
    std::string result;
    for (auto const& body : expected)
    {
        auto const found = actual.find(body.first);
        // A body that was not found is shown as empty, in keeping with readBlocks, which leaves
        // out empty ones.
        std::string const other = found != actual.end() ? found->second : std::string();
        if (other != body.second)
            result += " " + body.first + " reads " + shown(other) + " where the model has " + shown(body.second) + ";";
    }
    for (auto const& body : actual)
        if (expected.count(body.first) == 0)
            result += " " + body.first + " reads " + shown(body.second) + " where the model has nothing;";
    return result;
}

void lendHostServices(Vorn::Adapter::EditorIteratorFactory& factory)
{
    // With a format handler in the factory, somePastePolicy draws from its whole table instead of
    // the first two entries.
    factory.setFormatHandler(std::make_shared<Vorn::Adapter::FormatHandler>());
}

// ---- preparing a paste into cells

// Plain text as any program puts it on the clipboard.
class PlainTextClipboard final : public Ctrl::Clipboard::MIMEData
{
public:
    explicit PlainTextClipboard(std::string text)
        : _text(std::move(text))
    {
    }
    std::string takeInternalData() override { return {}; }
    bool hasInternalData() const override { return false; }
    std::size_t getMediaDataCount() const override { return 0; }
    Ctrl::Clipboard::MediaBytes getMediaDataByIndex(std::size_t) override { return {}; }
    // Moves the text out, so an object serves for one paste; hasPlainText goes on answering true
    // afterwards.
    std::string takePlainText() override { return std::move(_text); }
    bool hasPlainText() const override { return true; }
    std::string takeHTML() override { return {}; }
    bool hasHTML() const override { return false; }
    Ctrl::Clipboard::PictureBytes getPictureData() override { return {}; }

private:
    std::string _text;
};

// The first host call of a paste into cells, from a copy of cells of the
// same table or from plain text with tabs, every kind of line end and bytes
// that are not UTF-8: the document stays as it is and nothing is left to
// undo. The prepared paste is dropped unfinished, as a host that cancels.
Action preparePasteAction(Host const& host, Random& random)
{
    // The two ranges are drawn separately, so the copied cells and the destination can differ in
    // size and can overlap.
    SomeTable const table = someTable(host, random);
    TableRange const range = someRange(*table.content, random);
    TableRange const copied = someRange(*table.content, random);
    // Any position in the table names it, as long as no table nested in a
    // cell lies between: the first cell that is not covered and holds none.
    std::vector<AddressInTable> named;
    // Both loops stop as soon as one position is named, because one is enough.
    for (unsigned long row = 0; row < table.content->getLiveRowsCount().get() && named.empty(); ++row)
        for (unsigned long column = 0; column < table.content->getLiveColsCount().get() && named.empty(); ++column)
        {
            DOM::Cell const* cell = table.content->getCell(row, column);
            bool const nests = cell != nullptr && std::any_of(cell->getRawBlocks().begin(), cell->getRawBlocks().end(),
                                                              [](auto const& block)
                                                              { return cast<DOM::Table>(block.get()) != nullptr; });
            if (!isCovered(*table.content, row, column) && !nests)
                named.emplace_back(row, column);
        }
    // Happens if the cells that are not covered all hold tables.
    if (named.empty())
        throw NoSuchAction();
    AddressInTable const at = named.front();
    RTE::CharIterator const position =
        cellPosition(host, makeAddress(makeAddress(table.table, N::CellCollection), at),
                     table.content->getCell(at.getRow().get(), at.getColumn().get()) != nullptr);
    // "\xC3" is the first byte of a two-byte UTF-8 character without its second, while the last
    // piece is a complete character of three bytes.
    static char const* const pieces[] = {"1", "ab", "=1+2", "12%", "\t", "\n", "\r\n", "\r", "\xC3", "\xE2\x82\xAC"};
    std::string text;
    // Up to seven pieces, and possibly none, so an empty clipboard text is tried too.
    for (unsigned long i = 0, n = pick(random, 8); i < n; ++i)
        text += pieces[pick(random, std::size(pieces))];
    bool const fromCopy = pick(random, 2) == 0;
    auto const policy = static_cast<Ctrl::Clipboard::PastePolicy>(pick(random, 3));
    // Set by the run and read by the prediction, which therefore has to be asked for after the
    // run.
    auto const changed = std::make_shared<bool>(false);
    return {"prepare a paste of " + (fromCopy ? "the cells " + describe(copied) : shown(text)) + " into " +
                describe(range) + " of " + printed(table.table),
            [=](Host& h)
            {
                // A full copy of the document, because the comparison afterwards also covers what
                // PlainText does not show, such as formatting.
                DOM::Document const before(*h.document);
                bool const couldUndo = h.translator->canUndo();
                Ctrl::Clipboard::Manager& clipboard = h.translator->getClipboardManager();
                std::unique_ptr<Ctrl::Clipboard::MIMEData> data;
                if (fromCopy)
                    data = clipboard.copyTableRange(position, 0, copied);
                else
                    data = std::make_unique<PlainTextClipboard>(text);
                // The prepared paste is returned and dropped at once. Neither the document nor the
                // possibility to undo may differ after that.
                if (data)
                    clipboard.preparePastingInTableRange(position, 0, range, *data, policy);
                *changed = !(*h.document == before) || h.translator->canUndo() != couldUndo;
            },
            [changed](PlainText const& before) -> boost::optional<PlainText>
            {
                if (!*changed)
                    return before;
                // As with copying, an entry under a key that no body uses makes the comparison
                // fail with a readable message.
                PlainText departs = before;
                departs["the preparation"] = "changed the document";
                return departs;
            }};
}

// A range of a table copied and pasted at a range of a table (the same one
// or another) in the host's two calls, a too-small destination answered by
// growing it, under a random paste policy; the model is read again.
Action tableRangePasteAction(Host const& host, Random& random)
{
    SomeTable const source = someTable(host, random);
    TableRange const from = someRange(*source.content, random);
    SomeTable const target = someTable(host, random);
    TableRange const to = someRange(*target.content, random);
    auto const topLeft = [&host](SomeTable const& table, TableRange const& range)
    {
        // A host positions in a merged area at its root only.
        if (isCovered(*table.content, range.getBeginRow(), range.getBeginColumn()))
            throw NoSuchAction();
        NativeNodeAddress const cell = makeAddress(makeAddress(table.table, N::CellCollection),
                                                   AddressInTable(range.getBeginRow(), range.getBeginColumn()));
        return cellPosition(host, cell,
                            table.content->getCell(range.getBeginRow(), range.getBeginColumn()) != nullptr);
    };
    DOM::Cell const* const copiedCell =
        const_cast<DOM::Table&>(*source.content).getCell(from.getBeginRow(), from.getBeginColumn());
    // Notes the trait for a source whose first cell begins with a table; makeAction then drops the
    // action unless restrictions are switched off.
    if (copiedCell != nullptr && !copiedCell->getRawBlocks().empty() &&
        cast<DOM::Table>(copiedCell->getRawBlocks().front().get()) != nullptr)
        note(Trait::RangeCopyAtANestedTable);
    // Both positions are made during the build, so a range that begins under a merge gives up the
    // action before it is recorded.
    RTE::CharIterator const copyAt = topLeft(source, from);
    RTE::CharIterator const pasteAt = topLeft(target, to);
    auto const policy = static_cast<Vorn::Controller::Clipboard::PastePolicy>(pick(random, 4));
    return {"table-paste " + describe(from) + " of " + printed(source.table) + " at " + describe(to) + " of " +
                printed(target.table) + " with policy " + std::to_string(static_cast<int>(policy)),
            [copyAt, pasteAt, from, to, policy](Host& h)
            {
                auto& clipboard = h.translator->getClipboardManager();
                auto data = clipboard.copyTableRange(copyAt, 0, from);
                if (!data)
                    return;
                // Three stages that depend on each other: preparing, which may give nothing,
                // settling a destination that is too small, and finishing.
                auto pasteData = clipboard.preparePastingInTableRange(pasteAt, 0, to, *data, policy);
                if (!pasteData)
                    return;
                // Has to be settled before finishing, which takes the prepared paste over by move
                // and leaves nothing here to ask.
                if (pasteData->isSelectionTooSmall())
                    pasteData->resolveSelectionTooSmall(
                        Vorn::Controller::Clipboard::PasteData::SelectionsTooSmallResolution::IncreaseSelection);
                clipboard.finishPasteTextInTableRange(std::move(pasteData), callbackOf(h));
            },
            unknown()};
}

// Thirteen draws are shared out as follows: typing gets 0 to 4 in a text and 0 to 2 in a workbook,
// formatting what is left below 7, tables 7 to 9 with one in six preparing a paste, and copying,
// pasting and pasting a table range one each. NoSuchAction passes through to the caller.
Action makeAction(Host const& host, Random& random)
{
    traits.clear();
    try
    {
        bool const isWorkbook = host.document->getType() == DOM::DocumentType::Workbook;
        unsigned long const family = pick(random, 13);
        Action action;
        if (family < (isWorkbook ? 3u : 5u))
            action = typingAction(host, random);
        else if (family < 7)
            action = formattingAction(host, random);
        else if (family < 10)
            action = pick(random, 6) == 0 ? preparePasteAction(host, random) : tableAction(host, random);
        else if (family == 10)
            action = copyAction(host, random);
        else if (family == 11)
            action = pasteAction(host, random);
        else
            action = tableRangePasteAction(host, random);
        // The variable lets restricted actions through, so that open findings can be seen. The
        // kind handed on is the description up to its first space, such as "paste" or
        // "table-paste".
        if (std::getenv("VORN_RANDOM_ALL") == nullptr &&
            isRestricted(action.description.substr(0, action.description.find(' '))))
            throw NoSuchAction();
        return action;
    }
    catch (Finding const& finding)
    {
        std::string const what = finding.what();
        // The action has no function to run: the null marks a finding made while building, and a
        // caller must test for it before calling.
        return {"a selection the walk cannot make: " + what, nullptr, unknown()};
    }
}

// An empty string means that the document can be walked. Anything thrown on the way is turned into
// a message, so a caller has one kind of answer to deal with.
std::string checkWalkable(Host const& host)
{
    try
    {
        // An empty address starts at the document's beginning.
        walkCharacters(host,
                       Ctrl::ElementPathUtils::convertPathToCharacterInRun(
                           *host.adapter, NativeNodeAddress(), *host.factory,
                           Ctrl::ElementPathUtils::WorkbookIteratorIteratorType::Blocks),
                       "the document");
        // Headers and footers are not reached by the walk above, so each one that has blocks is
        // walked from its own first block.
        for (auto const& entry : host.document->getHeadersFooters())
            for (bool header : {true, false})
            {
                auto const& text = header ? entry.second.getHeader() : entry.second.getFooter();
                if (text.getBlocks().empty())
                    continue;
                walkCharacters(host,
                               Ctrl::ElementPathUtils::convertPathToCharacterInRun(
                                   *host.adapter, makeAddress(headerFooterBlocks(entry.first, header), AddressInList(0)),
                                   *host.factory, Ctrl::ElementPathUtils::WorkbookIteratorIteratorType::Blocks),
                               header ? "a header" : "a footer");
            }
        // A second walk, by nodes instead of characters, from the first atomic element on.
        // Invariants are checked after each move, so a broken one is caught at the node where it
        // appears.
        Ctrl::NodeIterator node(*host.adapter, NativeNodeAddress());
        node.reachAtomicElement(false);
        for (unsigned long steps = 0; node.tryGoToNextAtomicElement(); ++steps)
        {
            node.checkInvariants();
            if (steps > 20000)
                return "the node walk does not end";
        }
    }
    catch (std::exception const& error)
    {
        return std::string("the document does not walk: ") + error.what();
    }
    return {};
}

namespace
{
std::string readAll(int fd)
{
    std::string result;
    // Parent and child share the file offset across the fork, so after the child has written it
    // stands at the end. Without going back nothing would be read.
    lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    return result;
}

// A descriptor of an unnamed file; the stream is closed, so that a long
// sweep does not run out of descriptors.
int temporaryFile()
{
    // The copy outlives the stream, which is closed so that a long run does
    // not use up the process's files.
    FILE* file = std::tmpfile();
    // Passed on as a descriptor of -1. Writes to it fail, and writeAll then gives up.
    if (file == nullptr)
        return -1;
    // Must come before the stream is closed: the file is already unlinked and lasts as long as
    // some descriptor refers to it.
    int const copy = dup(fileno(file));
    std::fclose(file);
    return copy;
}

// A write may take just a part of the text, so the rest is offered again. It goes straight to the
// descriptor without a buffer, so what was written is still there if the process dies right after.
void writeAll(int fd, std::string const& text)
{
    for (std::size_t done = 0; done < text.size();)
    {
        ssize_t const n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Ends an entry in the progress file. Descriptions must not contain it, or one action would be
// read back as two.
char const separator = '\x1e';
} // namespace

namespace
{
// The file a guarded run keeps its actions in, -1 outside one.
int progress = -1;
} // namespace

void record(Outcome& outcome, std::string const& action)
{
    outcome.actions.push_back(action);
    // In a guarded run the action goes to the file at once. If it is recorded before it is run,
    // the last entry names the action that stopped the process. Outside one it is printed when
    // running in this process was asked for.
    if (progress >= 0)
        writeAll(progress, action + separator);
    else if (std::getenv("VORN_RANDOM_IN_PROCESS") != nullptr)
        std::fprintf(stderr, "%s\n", action.c_str());
}

// Runs in a child process, so that a crash, a failed assertion or an endless loop ends the child
// and comes back as a failure. The child's Outcome object is lost with it; actions, steps and
// failure return through a file.
Outcome runGuarded(std::function<Outcome()> const& run)
{
    // Without a fork a debugger can follow the run, but a crash then ends the whole test.
    if (std::getenv("VORN_RANDOM_IN_PROCESS") != nullptr)
        return run();
    // Both files are opened before the fork so that parent and child hold the same ones.
    int const data = temporaryFile();
    int const errors = temporaryFile();
    // Output still waiting in a buffer would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    pid_t const child = fork();
    if (child == 0)
    {
        // A run that does not end is a finding too.
        alarm(10);
        // What the child prints to standard error before it dies, such as an assertion's message,
        // becomes the text of the failure.
        dup2(errors, 2);
        progress = data;
        Outcome outcome;
        try
        {
            outcome = run();
        }
        catch (std::exception const& error)
        {
            outcome.failure = std::string("an action threw out of the host: ") + error.what();
        }
        // The separator in front makes an empty entry, which marks the end of the actions. It is
        // written after the run, so its absence tells that the run did not finish.
        writeAll(data, std::string(1, separator) + std::to_string(outcome.steps) + separator + outcome.failure);
        // Leaves without running exit handlers or flushing the streams inherited from the parent,
        // which are the parent's to finish.
        _exit(0);
    }
    int status = 0;
    // Reading starts once the child is gone, so the files are complete.
    waitpid(child, &status, 0);
    std::string const text = readAll(data);
    std::string const written = readAll(errors);
    close(data);
    close(errors);
    // The actions, each closed by a separator; then, from a run that ended,
    // an empty entry, the steps and the failure.
    Outcome outcome;
    std::vector<std::string> parts;
    std::string part;
    for (char c : text)
    {
        if (c == separator)
        {
            parts.push_back(part);
            part.clear();
        }
        else
            part += c;
    }
    // The last entry has no separator behind it; for a run that ended it is the failure, and empty
    // if there was none.
    parts.push_back(part);
    // With "s" for the separator, "AsBss7sbad" splits into A, B, an empty entry, 7 and bad: two
    // actions, seven steps and the failure "bad". A run that died after B leaves "AsBs", where the
    // empty entry is the last and nothing follows it.
    auto const end = std::find(parts.begin(), parts.end(), std::string());
    outcome.actions.assign(parts.begin(), end);
    bool const ended = WIFEXITED(status) && WEXITSTATUS(status) == 0 && end != parts.end() && end + 2 < parts.end();
    if (!ended)
    {
        // Cut to 600 characters, as the output of a dying process can be long.
        outcome.failure = "the process stopped: " + written.substr(0, 600);
        return outcome;
    }
    outcome.steps = std::stoul(*(end + 1));
    outcome.failure = *(end + 2);
    return outcome;
}

// One number for each step, drawn in advance from the seed. A step can then be taken out without
// changing the numbers of the others, which shrink depends on.
Recipe recipeOf(unsigned seed, unsigned actions)
{
    Random random(seed);
    Recipe recipe;
    for (unsigned i = 0; i < actions; ++i)
        recipe.push_back(static_cast<unsigned>(random()));
    return recipe;
}

// Drops steps one at a time as long as the run still fails, and repeats until a whole pass drops
// none. With a, b, c, d where b and d are needed, a goes first, then c, and a last pass over b and
// d finds nothing more. A different failure from the first also counts.
Recipe shrink(Recipe recipe, std::function<Outcome(Recipe const&)> const& run)
{
    for (bool dropped = true; dropped;)
    {
        dropped = false;
        for (std::size_t i = 0; i < recipe.size(); ++i)
        {
            Recipe shorter = recipe;
            shorter.erase(shorter.begin() + static_cast<long>(i));
            if (!runGuarded([&] { return run(shorter); }).failure.empty())
            {
                recipe = std::move(shorter);
                dropped = true;
                // The next step has moved to index i, so it has to be tried there. At 0 the
                // unsigned index wraps round, and the loop's increment brings it back to 0.
                --i;
            }
        }
    }
    return recipe;
}

SeedResult checkSeed(unsigned seed, unsigned actions, std::function<Outcome(Recipe const&)> const& run)
{
    // A seed that is left out counts as passed with no steps.
    if (!isSeedRun(seed))
        return {};
    Recipe const recipe = recipeOf(seed, actions);
    Outcome const outcome = runGuarded([&] { return run(recipe); });
    SeedResult result;
    result.steps = outcome.steps;
    if (outcome.failure.empty())
        return result;
    // Shrinking happens inside a guarded child, whose own attempts are children in turn. Each of
    // those sets its own copy of progress to its own file, so this file receives just the actions
    // of the final run.
    Outcome const shortest = runGuarded([&] { return run(shrink(recipe, run)); });
    std::ostringstream out;
    out << "seed " << seed << ": " << shortest.failure << "\n  the shortest failing actions:";
    for (auto const& action : shortest.actions)
        out << "\n  " << action;
    // A failure that does not come back with the shrunk recipe would otherwise be printed as an
    // empty one, so the first failure is added.
    if (shortest.failure.empty())
        out << "\n  (the shrunk run passes; the whole run failed with: " << outcome.failure << ")";
    result.failure = out.str();
    return result;
}

void checkSeeds(unsigned first, unsigned count, unsigned steps, unsigned long leastChanges,
                std::function<Outcome(unsigned seed, Recipe const&)> const& run,
                std::function<std::string(unsigned seed)> const& label)
{
    // Adds up the steps over the seeds, to show in the end that enough was really done.
    unsigned long changes = 0;
    for (unsigned seed = first; seed < first + count; ++seed)
    {
        SeedResult const result =
            checkSeed(seed, steps, [&run, seed](Recipe const& recipe) { return run(seed, recipe); });
        changes += result.steps;
        // Does not stop at the first failing seed, so one test run lists them all.
        if (!result.failure.empty())
            ADD_FAILURE() << label(seed) << result.failure;
    }
    // A single seed cannot be expected to reach the total of the whole range. Otherwise the lower
    // bound keeps the test from passing when most draws lead to no action.
    if (std::getenv("VORN_RANDOM_SEED") == nullptr)
    {
        EXPECT_GE(changes, leastChanges);
    }
}
} // namespace HostRoad
