// Seeded runs of random valid edits, each one action of a translator over a
// text document with a table, a shape and a header: typing, removals inside
// runs and across paragraphs, splits and joins, runs, paragraph and run
// properties, rows, columns and cell styles, comments, and the
// translator's scripts, text styles and change tracking. Undoing every action
// gives back the document as it was made, tombstones and all; redoing every
// one gives back the edited document. A failing seed is shrunk to the
// shortest list of its edits that still fails, which the failure prints.
// VORN_RANDOM_SEEDS multiplies the number of seeds for a long run.

#include "Controller/OperationGeneratorsProcessing/TextDocumentFixture.h"
#include "Support/TranslatorEnvironment.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Styles.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace TextFixture;
using Vorn::Controller::OperationGeneratorsSink;
using Vorn::Controller::OperationsFactory;
using Vorn::NodeAddressing::AddressInMap;
using DOM::NodeAddressUtils::makeAddress;
using N = DOM::NativeDOMNodeType;
using Random = std::mt19937;

// Scales a test's normal seed count by the environment variable. The factor is held at 1 or more,
// so text that atol reads as 0, or a negative number, leaves the normal count. With 300 normal
// seeds, a value of 10 gives 3000.
unsigned seedCount(unsigned normal)
{
    if (char const* value = std::getenv("VORN_RANDOM_SEEDS"))
        return normal * static_cast<unsigned>(std::max(1L, std::atol(value)));
    return normal;
}

// Thrown while building an edit the document does not offer just now.
struct NoSuchEdit : std::runtime_error
{
    NoSuchEdit()
        : std::runtime_error("no such edit")
    {
    }
};

// Draws an index from 0 to count - 1. An empty range throws NoSuchEdit, so callers can pass the
// size of a collection unchecked and have the edit skipped when there is nothing to choose from.
unsigned long pick(Random& random, unsigned long count)
{
    // The distribution's upper bound is inclusive, so a count of 0 would make count - 1 wrap round
    // to the largest unsigned long.
    if (count == 0)
        throw NoSuchEdit();
    return std::uniform_int_distribution<unsigned long>(0, count - 1)(random);
}

std::string word(Random& random)
{
    std::string text;
    // The length, 1 to 3 letters, is drawn once in the initialiser; putting the draw in the loop
    // condition would draw a new length before each letter.
    for (unsigned long i = 0, n = 1 + pick(random, 3); i < n; ++i)
        text += static_cast<char>('a' + pick(random, 26));
    return text;
}

// Draws the bytes from the edit's own engine instead of calling UUID::generate, so that replaying
// a seed while shrinking creates the same identifier again.
UUID uuid(Random& random)
{
    UUID::Bytes bytes{};
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(pick(random, 256));
    bytes[0] |= 1; // never nil
    return UUID(bytes);
}

// Fixed, because startingDocument stores the header pair under it while bodyOf looks the pair up
// and pairItem builds its address from the same value.
UUID const pairUUID = UUID::fromString("6f1c2a4e-0000-4000-8000-00000000a11c").value();

// P0 "alpha beta" in two runs, P1 "gamma", a 2x2 table with an empty cell,
// P3 "delta", a shape with two paragraphs, P5 "end"; a header of two
// paragraphs; one comment.
std::unique_ptr<DOM::Document> startingDocument()
{
    // This UUID differs from one call to the next. That does no harm, since run compares the
    // document only with copies taken from that same document, not with a second starting
    // document.
    auto grid = std::make_unique<DOM::Table>(2, 2, UUID::generate());
    grid->setCell(0, 0, VornTest::Documents::cellOf(blocks(paragraph(runs(text("a1"))), paragraph(runs(text("a2"))))));
    // Position (1, 0) gets no cell, so that bodyOf meets a position without text and the cell
    // style edit meets one without a cell.
    grid->setCell(0, 1, VornTest::Documents::cellOf(blocks(paragraph(runs(text("b1", boldStyle()))))));
    grid->setCell(1, 1, VornTest::Documents::cellOf(blocks(paragraph(runs(text("d"))))));
    auto shape = std::make_unique<DOM::Shape>(
        DC::Utils::makeTextWithTombstones(blocks(paragraph(runs(text("in"), text("side", boldStyle()))), paragraph(runs(text("box"))))));
    // The order of the blocks matters to the edits: paragraphs 0 and 1 are neighbours that can be
    // joined, while the table at index 2 and the shape at index 4 stand between the others.
    auto document = VornTest::Documents::documentOf(
        DOM::DocumentType::Text,
        blocks(paragraph(runs(text("alpha "), text("beta", boldStyle()))), paragraph(runs(text("gamma"))), std::move(grid),
               paragraph(runs(text("delta"))), std::move(shape), paragraph(runs(text("end")))));
    DOM::HeaderFooterPair pair(pairUUID);
    pair.getHeader() = DC::Utils::makeTextWithTombstones(blocks(paragraph(runs(text("head"))), paragraph(runs(text("line")))));
    document->getHeadersFooters().insert(std::move(pair));
    DOM::Comment comment(UUID::fromString("6f1c2a4e-0000-4000-8000-0000000c0001").value());
    comment.setBlocks(blocks(paragraph(runs(text("remark")))));
    document->getComments().insert(std::move(comment));
    return document;
}

// One text body of the document: its block collection and its blocks.
struct Body
{
    std::string name;
    NativeNodeAddress blocks;
    DOM::BlockVector const* content;
};

// Finds the first block of type T in the main text, with its index for building addresses. The
// search is repeated for each edit because earlier edits move blocks: splitting paragraph 0 shifts
// the table from index 2 to 3. The pointer is borrowed from the document.
template <typename T>
std::pair<unsigned long, T const*> firstOf(DOM::Document const& document)
{
    auto const& blocks = document.getMainText().getBlocks();
    for (unsigned long i = 0; i < blocks.size(); ++i)
        if (auto const* found = cast<T>(blocks[i].get()))
            return {i, found};
    throw NoSuchEdit();
}

AddressInMap pairItem()
{
    return AddressInMap(SharedConstPtr<NodeAddressing::MapKey>(std::make_shared<NodeAddressing::UUIDMapKey>(pairUUID)));
}

// Chooses the text an edit works in: the main body in two draws out of five, and a table cell, the
// header or the shape in one each. The returned address and the content pointer must name the same
// collection, since indices found in the content are later appended to the address. The pointer is
// borrowed, so a Body is good only until the document changes.
Body bodyOf(DOM::Document const& document, Random& random)
{
    switch (pick(random, 5))
    {
    case 0:
    case 1:
        return {"body", makeAddress(N::BlockCollection), &document.getMainText().getBlocks()};
    case 2:
    {
        auto const table = firstOf<DOM::Table>(document);
        unsigned long const rows = table.second->getLiveRowsCount().get();
        unsigned long const columns = table.second->getLiveColsCount().get();
        unsigned long const row = pick(random, rows);
        unsigned long const column = pick(random, columns);
        DOM::Cell const* cell = table.second->getCell(row, column);
        // A position without a cell has no block collection to address, so the edit is given up.
        if (cell == nullptr)
            throw NoSuchEdit();
        return {"cell (" + std::to_string(row) + ", " + std::to_string(column) + ")",
                makeAddress(N::BlockCollection, AddressInList(table.first), N::CellCollection,
                            AddressInTable(row, column), N::BlockCollection),
                &cell->getTextWithTombstones().getBlocks()};
    }
    case 3:
    {
        // Dereferenced without a check: this relies on the pair that startingDocument inserted
        // still being there.
        auto const& pair = *document.getHeadersFooters().find(pairUUID);
        return {"header", makeAddress(N::HeaderFooterCollection, pairItem(), N::Header, N::BlockCollection),
                &pair.getHeader().getBlocks()};
    }
    default:
    {
        auto const shape = firstOf<DOM::Shape>(document);
        return {"shape", makeAddress(N::BlockCollection, AddressInList(shape.first), N::BlockCollection),
                &shape.second->getTextWithTombstones()->getBlocks()};
    }
    }
}

// Address of one item in a list collection, such as a block within a Body's blocks.
NativeNodeAddress child(NativeNodeAddress const& collection, unsigned long index)
{
    return makeAddress(collection, AddressInList(index));
}

NativeNodeAddress runOf(NativeNodeAddress const& paragraph, unsigned long run)
{
    return makeAddress(paragraph, N::RunCollection, AddressInList(run));
}

// A paragraph of the body (with its index), and one of its text runs.
struct InParagraph
{
    unsigned long index;
    // Borrowed from the document and meant for reading while the edit is being built. The closures
    // in makeEdit copy this struct but use only its address once they run.
    DOM::Paragraph const* paragraph;
    NativeNodeAddress address;
};

// Chooses among the paragraphs only, skipping tables and shapes, yet returns the index in the full
// block list, which is what addresses need. In the starting main body the candidates are 0, 1, 3
// and 5, so a draw of 2 gives block 3. A body without paragraphs ends in NoSuchEdit, thrown by
// pick before at() is reached.
InParagraph paragraphOf(Body const& body, Random& random)
{
    std::vector<unsigned long> paragraphs;
    for (unsigned long i = 0; i < body.content->size(); ++i)
        if (cast<DOM::Paragraph>((*body.content)[i].get()) != nullptr)
            paragraphs.push_back(i);
    unsigned long const index = paragraphs.at(pick(random, paragraphs.size()));
    return {index, cast<DOM::Paragraph>((*body.content)[index].get()), child(body.blocks, index)};
}

struct InRun
{
    unsigned long run;
    DOM::TextRun const* textRun;
    NativeNodeAddress address;
};

// Works as paragraphOf does, one level down: runs of other kinds are passed over, the index
// returned counts all runs, and a paragraph without a text run throws NoSuchEdit.
InRun textRunOf(InParagraph const& at, Random& random)
{
    std::vector<unsigned long> texts;
    for (unsigned long i = 0; i < at.paragraph->getRuns().size(); ++i)
        if (cast<DOM::TextRun>(at.paragraph->getRuns()[i].get()) != nullptr)
            texts.push_back(i);
    unsigned long const run = texts.at(pick(random, texts.size()));
    return {run, cast<DOM::TextRun>(at.paragraph->getRuns()[run].get()), runOf(at.address, run)};
}

using Add = std::function<void(OperationGeneratorsSink&)>;

// An edit is decided in full when it is built and applied later. The closure holds copies of the
// addresses, offsets and old values it needs, so running it does not choose anything again. The
// description is made from the same values, so it tells what the closure does.
struct Edit
{
    std::string description;
    Add add;
};

// Sets bold explicitly to on or off, so the result may match what the run already has.
std::shared_ptr<DOM::RunProps const> someRunProps(Random& random)
{
    DOM::RunProps props;
    props.setBold(pick(random, 2) == 0);
    return std::make_shared<DOM::RunProps const>(props);
}

// Returns an empty pointer in one draw out of four, so that cells also go from a style to none.
DOM::SharedStylePtr<DOM::CellStyle> someCellStyle(Random& random)
{
    if (pick(random, 4) == 0)
        return {};
    DOM::CellStyle style;
    style.setRunProps(someRunProps(random));
    return factory().create(style);
}

// What the translator's own document actions append: scripts, a named
// text style, tracking changes.
Edit translatorEdit(Vorn::Controller::ActionTranslator& translator, Random& random)
{
    // The closures capture by value. Capturing the reference parameter that way would copy the
    // translator itself, so they hold a pointer, and the translator must outlive them.
    auto* const own = &translator;
    auto const take = [](Vorn::Controller::OperationGenerators generators, OperationGeneratorsSink& sink) {
        for (auto& generator : generators)
            sink.add(std::move(generator));
    };
    // Only three names are in play, so that within one run the same script is likely to be set,
    // set again and removed. The name is drawn before the kind of edit, even for kinds that do not
    // use it.
    std::string const name = "script" + std::to_string(pick(random, 3));
    switch (pick(random, 4))
    {
    case 0:
    {
        std::string const body = word(random);
        return {"set " + name + " to \"" + body + "\"",
                [=](OperationGeneratorsSink& sink) { take(own->createSetScriptOpGenerators(name, body), sink); }};
    }
    case 1:
        // The name is not checked against the document, so this may ask to remove a script that
        // was not set.
        return {"remove " + name,
                [=](OperationGeneratorsSink& sink) { take(own->createRemoveScriptOpGenerators(name), sink); }};
    case 2:
    {
        UUID const style = uuid(random);
        return {"insert a text style",
                [=](OperationGeneratorsSink& sink) {
                    own->addInsertTextStyleOpGenerators(DOM::NamedTextStyle(style, std::string("Style")), "Style", sink);
                }};
    }
    default:
    {
        bool const on = pick(random, 2) == 0;
        return {std::string("track changes ") + (on ? "on" : "off"),
                [=](OperationGeneratorsSink& sink) { take(own->createSetTrackChangesOpGenerators(on), sink); }};
    }
    }
}

// One edit the document offers, chosen by the random engine.
Edit makeEdit(DOM::Document const& document, Vorn::Controller::ActionTranslator& translator, Random& random)
{
    // Drawn before the kind of edit, also for table, comment and translator edits that ignore it.
    // If the draw lands on a position without a cell, such an edit is skipped as well.
    Body const body = bodyOf(document, random);
    std::string const where = " in the " + body.name;
    // Values 0 and 1 both mean typing, which makes it twice as likely as another kind. The value
    // 13 has no label and reaches the default branch, the comments.
    switch (pick(random, 15))
    {
    case 14:
        return translatorEdit(translator, random);
    case 0:
    case 1:
    {
        auto const at = paragraphOf(body, random);
        auto const run = textRunOf(at, random);
        // One more than the size, so that the end of the run can be chosen too: a run of 5 bytes
        // offers offsets 0 to 5.
        unsigned long const offset = pick(random, run.textRun->getText().size() + 1);
        std::string const typed = word(random);
        return {"type \"" + typed + "\" at " + std::to_string(offset) + " of run " + std::to_string(run.run) +
                    " of paragraph " + std::to_string(at.index) + where,
                [=](OperationGeneratorsSink& sink)
                { OperationsFactory::addInsertTextOpGenerators(run.address, offset, typed, sink); }};
    }
    case 2:
    {
        auto const at = paragraphOf(body, random);
        auto const run = textRunOf(at, random);
        unsigned long const size = run.textRun->getText().size();
        // An empty run gives up here, as pick gets 0. Otherwise the range stays within the run and
        // is not empty: for "gamma", offset 3 leaves a count of 1 or 2.
        unsigned long const offset = pick(random, size);
        unsigned long const count = 1 + pick(random, size - offset);
        return {"remove " + std::to_string(count) + " bytes at " + std::to_string(offset) + " of run " +
                    std::to_string(run.run) + " of paragraph " + std::to_string(at.index) + where,
                [=](OperationGeneratorsSink& sink)
                { OperationsFactory::addRemoveTextOpGenerators(run.address, offset, count, sink); }};
    }
    case 3:
    {
        // From inside the last run of one paragraph into the first of the next.
        auto const at = paragraphOf(body, random);
        auto const* next = at.index + 1 < body.content->size()
                               ? cast<DOM::Paragraph>((*body.content)[at.index + 1].get())
                               : nullptr;
        // Both paragraphs must have a run, since back() and front() on an empty list are
        // undefined. The last block has no next one, and a table or shape after the paragraph also
        // rules the edit out.
        if (next == nullptr || at.paragraph->getRuns().empty() || next->getRuns().empty())
            throw NoSuchEdit();
        auto const* last = cast<DOM::TextRun>(at.paragraph->getRuns().back().get());
        auto const* first = cast<DOM::TextRun>(next->getRuns().front().get());
        if (last == nullptr || first == nullptr)
            throw NoSuchEdit();
        unsigned long const lastRun = at.paragraph->getRuns().size() - 1;
        // Both cuts may fall on either end of their run, so the removed tail or head can be 0
        // bytes long. With "beta" followed by "gamma", from 1 and to 2 remove "eta" and "ga", and
        // the join leaves "b" before "mma".
        unsigned long const from = pick(random, last->getText().size() + 1);
        unsigned long const to = pick(random, first->getText().size() + 1);
        unsigned long const tail = last->getText().size() - from;
        NativeNodeAddress const lastAddress = runOf(at.address, lastRun);
        NativeNodeAddress const firstAddress = runOf(child(body.blocks, at.index + 1), 0);
        unsigned long const index = at.index;
        NativeNodeAddress const blocksAddress = body.blocks;
        return {"remove from " + std::to_string(from) + " of the last run of paragraph " + std::to_string(index) +
                    " to " + std::to_string(to) + " of the first run of the next" + where,
                [=](OperationGeneratorsSink& sink)
                {
                    // The join has to come last: firstAddress names the paragraph at index + 1,
                    // which is merged into its predecessor by the join. The three steps go into
                    // one sink, so run executes them as a single action that one undo must take
                    // back.
                    OperationsFactory::addRemoveTextOpGenerators(firstAddress, 0, to, sink);
                    OperationsFactory::addRemoveTextOpGenerators(lastAddress, from, tail, sink);
                    OperationsFactory::addJoinParagraphsOpGenerators(blocksAddress, index, sink);
                }};
    }
    case 4:
    {
        auto const at = paragraphOf(body, random);
        unsigned long const runs = at.paragraph->getRuns().size();
        // The value runs stands for the end of the paragraph, after its last run. There, and at a
        // run that is not text, the offset stays 0. An empty paragraph can thus be split too, at
        // run 0, offset 0.
        unsigned long const run = pick(random, runs + 1);
        unsigned long offset = 0;
        if (run < runs)
            if (auto const* textRun = cast<DOM::TextRun>(at.paragraph->getRuns()[run].get()))
                offset = pick(random, textRun->getText().size() + 1);
        return {"split paragraph " + std::to_string(at.index) + " at " + std::to_string(offset) + " of run " +
                    std::to_string(run) + where,
                [=](OperationGeneratorsSink& sink)
                { OperationsFactory::addSplitParagraphOpGenerators(at.address, run, offset, boost::none, sink); }};
    }
    case 5:
    {
        auto const at = paragraphOf(body, random);
        // Only two neighbouring paragraphs can be joined; the last block, or a paragraph followed
        // by a table or shape, does not offer this edit.
        if (at.index + 1 >= body.content->size() || cast<DOM::Paragraph>((*body.content)[at.index + 1].get()) == nullptr)
            throw NoSuchEdit();
        NativeNodeAddress const blocksAddress = body.blocks;
        unsigned long const index = at.index;
        return {"join paragraph " + std::to_string(index) + " with the next" + where,
                [=](OperationGeneratorsSink& sink)
                { OperationsFactory::addJoinParagraphsOpGenerators(blocksAddress, index, sink); }};
    }
    case 6:
    {
        auto const at = paragraphOf(body, random);
        auto const run = textRunOf(at, random);
        unsigned long const size = run.textRun->getText().size();
        if (size < 2)
            throw NoSuchEdit();
        // Keeps the cut strictly inside the run so that both halves hold text: "gamma" can be cut
        // at 1 to 4. A run shorter than 2 bytes has no such position, hence the check above.
        unsigned long const position = 1 + pick(random, size - 1);
        return {"split run " + std::to_string(run.run) + " of paragraph " + std::to_string(at.index) + " at " +
                    std::to_string(position) + where,
                [=](OperationGeneratorsSink& sink)
                { OperationsFactory::addSplitRunOpGenerators(run.address, position, sink); }};
    }
    case 7:
    {
        auto const at = paragraphOf(body, random);
        // An index equal to the number of runs appends, and it is the only choice in an empty
        // paragraph.
        unsigned long const index = pick(random, at.paragraph->getRuns().size() + 1);
        std::string const typed = word(random);
        bool const bold = pick(random, 2) == 0;
        return {"insert run \"" + typed + "\" at " + std::to_string(index) + " of paragraph " +
                    std::to_string(at.index) + where,
                [=](OperationGeneratorsSink& sink) {
                    OperationsFactory::addInsertRunOpGenerators(at.address, index,
                                                                text(typed, bold ? boldStyle() : nullptr), sink);
                }};
    }
    case 8:
    {
        auto const at = paragraphOf(body, random);
        // Leaves the paragraph at least one run, so this edit does not empty it.
        if (at.paragraph->getRuns().size() < 2)
            throw NoSuchEdit();
        unsigned long const index = pick(random, at.paragraph->getRuns().size());
        return {"remove run " + std::to_string(index) + " of paragraph " + std::to_string(at.index) + where,
                [=](OperationGeneratorsSink& sink)
                { OperationsFactory::addRemoveRunOpGenerators(at.address, index, sink); }};
    }
    case 9:
    {
        auto const at = paragraphOf(body, random);
        // The old properties are read now, from the state the action will start from, and are
        // handed over together with the new ones.
        std::shared_ptr<DOM::ParaProps const> const before = at.paragraph->getStyle().getParaProps();
        // Starts from default properties and not from a copy of the old ones, so the new value
        // carries the left indent alone, between 1 and 40.
        DOM::ParaProps props;
        props.setLeftIndent(static_cast<float>(1 + pick(random, 40)));
        auto const after = std::make_shared<DOM::ParaProps const>(props);
        return {"indent paragraph " + std::to_string(at.index) + where,
                [=](OperationGeneratorsSink& sink) {
                    OperationsFactory::addSetPropsOpGenerators<DC::PropertyId::ParaProps>(
                        at.address, NativeDOMNodeType::Paragraph, before, after, sink);
                }};
    }
    case 10:
    {
        auto const at = paragraphOf(body, random);
        auto const run = textRunOf(at, random);
        // As with the indent, old and new properties travel together, and the old ones have to
        // match the document at the moment the edit runs.
        std::shared_ptr<DOM::RunProps const> const before = run.textRun->getStyle().getRunProps();
        auto const after = someRunProps(random);
        return {"set the props of run " + std::to_string(run.run) + " of paragraph " + std::to_string(at.index) + where,
                [=](OperationGeneratorsSink& sink) {
                    OperationsFactory::addSetPropsOpGenerators<DC::PropertyId::RunProps>(
                        run.address, NativeDOMNodeType::Run, before, after, sink);
                }};
    }
    case 11:
    {
        auto const table = firstOf<DOM::Table>(document);
        NativeNodeAddress const cells = makeAddress(N::BlockCollection, AddressInList(table.first), N::CellCollection);
        // Live counts bound the positions here. An insertion may also go behind the last row or
        // column, hence the + 1, while a removal must name an existing one.
        unsigned long const rows = table.second->getLiveRowsCount().get();
        unsigned long const columns = table.second->getLiveColsCount().get();
        switch (pick(random, 4))
        {
        case 0:
        {
            unsigned long const at = pick(random, rows + 1);
            return {"insert a row at " + std::to_string(at),
                    [=](OperationGeneratorsSink& sink)
                    { OperationsFactory::addInsertTableRowOpGenerators(cells, at, DOM::RowData(), sink); }};
        }
        case 1:
        {
            unsigned long const at = pick(random, columns + 1);
            return {"insert a column at " + std::to_string(at),
                    [=](OperationGeneratorsSink& sink)
                    { OperationsFactory::addInsertTableColumnOpGenerators(cells, at, DOM::ColumnData(), sink); }};
        }
        case 2:
        {
            // At least one row stays, and the column case below does the same, so these edits do
            // not leave a table without positions for later cell edits.
            if (rows < 2)
                throw NoSuchEdit();
            unsigned long const at = pick(random, rows);
            return {"remove row " + std::to_string(at),
                    [=](OperationGeneratorsSink& sink)
                    { OperationsFactory::addRemoveTableRowOpGenerators(cells, at, sink); }};
        }
        default:
        {
            if (columns < 2)
                throw NoSuchEdit();
            unsigned long const at = pick(random, columns);
            return {"remove column " + std::to_string(at),
                    [=](OperationGeneratorsSink& sink)
                    { OperationsFactory::addRemoveTableColumnOpGenerators(cells, at, sink); }};
        }
        }
    }
    case 12:
    {
        // Any live position, also one that holds no cell yet.
        auto const table = firstOf<DOM::Table>(document);
        unsigned long const row = pick(random, table.second->getLiveRowsCount().get());
        unsigned long const column = pick(random, table.second->getLiveColsCount().get());
        DOM::Cell const* cell = table.second->getCell(row, column);
        // With no cell there is no old style either, so the null pointer stands for it.
        DOM::SharedStylePtr<DOM::CellStyle> const before = cell != nullptr ? cell->getSharedStyle() : nullptr;
        auto const after = someCellStyle(random);
        NativeNodeAddress const address =
            makeAddress(N::BlockCollection, AddressInList(table.first), N::CellCollection, AddressInTable(row, column));
        return {"style cell (" + std::to_string(row) + ", " + std::to_string(column) + ")" +
                    (cell == nullptr ? ", which holds no cell" : ""),
                [=](OperationGeneratorsSink& sink)
                { OperationsFactory::addUpdateCellStyleOpGenerators(address, before, after, sink); }};
    }
    default:
    {
        auto const& comments = document.getComments();
        // The draw comes first, so it is used up whether or not there are comments. Without
        // comments the branch falls through to an insertion.
        if (pick(random, 2) == 0 && comments.size() > 0)
        {
            auto it = comments.begin();
            std::advance(it, static_cast<long>(pick(random, comments.size())));
            // The UUID is copied out because the iterator belongs to the collection that the edit
            // is about to change.
            UUID const removed = it->first;
            return {"remove comment " + removed.toString(),
                    [=](OperationGeneratorsSink& sink) { OperationsFactory::addRemoveCommentOpGenerators(removed, sink); }};
        }
        DOM::Comment comment(uuid(random));
        comment.setBlocks(blocks(paragraph(runs(text(word(random))))));
        std::string const description = "insert comment " + comment.getUUID().toString();
        // Moved into shared ownership so that copies of the closure refer to one comment instead
        // of each carrying its own.
        auto const shared = std::make_shared<DOM::Comment const>(std::move(comment));
        return {description,
                [=](OperationGeneratorsSink& sink) { OperationsFactory::addInsertCommentOpGenerators(*shared, sink); }};
    }
    }
}

// The seeds of the edits of one run: edit i is built from its own seed
// against the document the edits before it left, so that any sublist is a
// run of its own.
using Recipe = std::vector<unsigned>;

struct Outcome
{
    std::string failure; // empty: undo and redo were exact
    // Descriptions of the edits that were attempted, in order. Skipped seeds leave none, and when
    // an edit throws, it is the last one listed.
    std::vector<std::string> edits;
    // Counts only the edits the translator reported as carried out, so it can be smaller than the
    // number of descriptions.
    unsigned long actions = 0;
};

// Plays a recipe on a fresh document and translator, then undoes and redoes the whole history,
// comparing with a copy of the document at each end. Stops at the first failure and reports it in
// the outcome instead of through a test assertion, which lets shrink call it many times without
// failing the test.
Outcome run(Recipe const& recipe)
{
    Outcome outcome;
    std::shared_ptr<DOM::Document> document = startingDocument();
    // A deep reference point for the comparison after the undos, so it has to be taken before the
    // first edit.
    DOM::Document const original(*document);
    auto const adapter = std::make_shared<DC::TextDocumentAdapter>(document);
    VornTest::TranslatorEnvironment environment;
    auto const translator = environment.makeTranslator(adapter);
    unsigned long& actions = outcome.actions;
    for (unsigned seed : recipe)
    {
        // A fresh engine for each edit, so that the number of draws one edit makes does not affect
        // the next.
        Random random(seed);
        Edit edit;
        try
        {
            edit = makeEdit(*document, *translator, random);
        }
        catch (NoSuchEdit const&)
        {
            // Not a failure: the seed adds neither a description nor an action. This also lets
            // shrinking drop an edit that later ones depended on.
            continue;
        }
        outcome.edits.push_back(edit.description);
        try
        {
            Vorn::Controller::StoreToVectorOperationGeneratorsSink sink;
            edit.add(sink);
            // Only a true result is counted, as the count sets how many undos and redos must
            // succeed below. Counting an edit that recorded nothing would make the last undo look
            // like a failure.
            if (translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()))
                ++actions;
        }
        catch (std::exception const& error)
        {
            outcome.failure = "the edit failed: " + std::string(error.what());
            return outcome;
        }
    }
    // Copied after the last edit and before the first undo; this is the state the redos must
    // reach.
    DOM::Document const edited(*document);
    for (unsigned long i = 0; i < actions; ++i)
        if (!translator->undo())
        {
            // Each counted action must have its own step in the history, so running out early is a
            // failure in itself.
            outcome.failure = "undo " + std::to_string(i + 1) + " found nothing to undo";
            return outcome;
        }
    if (!(*document == original))
    {
        outcome.failure = "undoing every edit does not give back the original document";
        return outcome;
    }
    for (unsigned long i = 0; i < actions; ++i)
        if (!translator->redo())
        {
            outcome.failure = "redo " + std::to_string(i + 1) + " found nothing to redo";
            return outcome;
        }
    if (!(*document == edited))
        outcome.failure = "redoing every edit does not give back the edited document";
    return outcome;
}

// Drops edits as long as the run still fails.
Recipe shrink(Recipe recipe)
{
    for (bool dropped = true; dropped;)
    {
        dropped = false;
        for (std::size_t i = 0; i < recipe.size(); ++i)
        {
            Recipe shorter = recipe;
            shorter.erase(shorter.begin() + static_cast<long>(i));
            if (!run(shorter).failure.empty())
            {
                recipe = std::move(shorter);
                dropped = true;
                // The next edit has moved into this position, so it must be tried at the same
                // index. At 0 the unsigned index wraps round and the loop's increment brings it
                // back to 0.
                --i;
            }
        }
    }
    return recipe;
}

// The number of actions the seed's run applied.
unsigned long checkSeed(unsigned seed, unsigned edits)
{
    Random random(seed);
    Recipe recipe;
    // The outer engine only hands out edit seeds. They are fixed before the run starts, which is
    // what makes the recipe something shrink can cut down.
    for (unsigned i = 0; i < edits; ++i)
        recipe.push_back(static_cast<unsigned>(random()));
    Outcome const outcome = run(recipe);
    if (outcome.failure.empty())
        return outcome.actions;
    // Run once more because shrink returns only the recipe; this gives the message and the
    // descriptions that belong to the shortened one.
    Outcome const shortest = run(shrink(recipe));
    std::ostringstream edited;
    for (auto const& edit : shortest.edits)
        edited << "\n  " << edit;
    // Records the failure without ending the test, so the remaining seeds are still tried.
    ADD_FAILURE() << "seed " << seed << ": " << shortest.failure << "; the shortest failing edits:" << edited.str();
    // Counts the full run, not the shortened one, so that shrinking does not lower the total the
    // tests compare.
    return outcome.actions;
}

// Many short histories: 300 seeds of 12 edits make 3600 in a normal run, of which more than 1800
// must become actions. Without that bound the test would also pass if nearly every edit were
// skipped.
TEST(RandomUndoRedo, UndoingAndRedoingEveryEditIsExact)
{
    unsigned long actions = 0;
    unsigned const seeds = seedCount(300);
    for (unsigned seed = 1; seed <= seeds; ++seed)
        actions += checkSeed(seed, 12);
    // Most edits find something to change.
    EXPECT_GT(actions, seeds * 12ul / 2);
}

// Fewer but longer histories, where edits pile up on parts that earlier ones already split, joined
// or removed.
TEST(RandomUndoRedo, LongHistoriesUndoAndRedoExactly)
{
    unsigned long actions = 0;
    unsigned const seeds = seedCount(10);
    // The offset keeps these seeds apart from the 1 to 300 of the other test in a normal run;
    // otherwise each history would begin with the same 12 edits already tried there.
    for (unsigned seed = 1; seed <= seeds; ++seed)
        actions += checkSeed(100000 + seed, 80);
    // In a normal run, 10 seeds of 80 edits make 800, so more than 400 must have been carried out.
    EXPECT_GT(actions, seeds * 80ul / 2);
}
} // namespace
