// The translator's shared address and document functions, and bringing a
// node-iterator range to one block list.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "Controller/Ctrl_AddressRange.h"
#include "Controller/Ctrl_Utils.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;

// Three bytes for one character, which lets the tests notice code that steps back by a byte
// instead of a character.
std::string const Euro = "\xE2\x82\xAC";

TEST(ControllerUtils, BlockLevelAddressesHaveNoRun)
{
    Native const block = A({F(5), L(1)});
    // Lies deeper than the address above but still ends at a block; the depth does not matter,
    // only whether a run is named.
    Native const inCell = A({F(5), L(1), F(13), T(0, 0), F(5), L(0)});
    Native const run = A({F(5), L(0), F(17), L(0)});
    EXPECT_TRUE(areBlockLevelAddresses(block, inCell));
    EXPECT_FALSE(areBlockLevelAddresses(block, run));
    // Both orders are tried because one address with a run, on either side, must be enough for
    // false.
    EXPECT_FALSE(areBlockLevelAddresses(run, block));
}

TEST(ControllerUtils, RangesInRootBlocks)
{
    UUID const pair = UUID::generate();
    Native const body = A({F(5), L(0), F(17), L(0), F(19), L(1)});
    Native const header = A({F(22), M(pair), F(24), F(5), L(0)});
    Native const footer = A({F(22), M(pair), F(25), F(5), L(2)});
    Native const cell = A({F(5), L(1), F(13), T(0, 0), F(5), L(0)});
    Native const shapeText = A({F(5), L(1), F(5), L(0)});
    Native const worksheetCell = A({F(4), L(0), F(13), T(0, 0), F(5), L(0)});

    EXPECT_TRUE(isRangeInRootBlocks(AddressRange(body, boost::none, body)));
    // The begin and the end may lie in different root block lists, here a header and a footer;
    // what counts is that none of the addresses is nested in something else.
    EXPECT_TRUE(isRangeInRootBlocks(AddressRange(header, footer, footer)));
    // The begin and the end are fine here; the last position inside a table cell alone makes the
    // answer false, so all three addresses are looked at.
    EXPECT_FALSE(isRangeInRootBlocks(AddressRange(body, cell, body)));
    EXPECT_FALSE(isRangeInRootBlocks(AddressRange(body, boost::none, shapeText)));
    EXPECT_FALSE(isRangeInRootBlocks(AddressRange(worksheetCell, boost::none, worksheetCell)));
    // An address that names no block at all is not in a root block either.
    EXPECT_FALSE(isRangeInRootBlocks(AddressRange(A({F(27)}), boost::none, A({F(27)}))));
}

// GoogleTest builds a new fixture object for each test, so a test may change the document, as
// CellsWithData does, without affecting the others.
class ControllerUtilsOnDocument : public testing::Test
{
protected:
    // [0] "ab€" "cd"  [1] a 2x1 table: (0,0) "x", (1,0) empty  [2] "end"
    VornTest::TranslatorOnDocument fixture{textDocument(blocks(
        para(text("ab" + Euro), text("cd")),
        table(2, 1, cell(0, 0, blocks(para(text("x"))))), para(text("end"))))};
};

TEST_F(ControllerUtilsOnDocument, CharPositionAddressesAndRanges)
{
    Native const inRun = A({F(5), L(0), F(17), L(0), F(19), L(2)});
    EXPECT_EQ(makeCharPositionAddress(fixture.at(inRun)), inRun);
    // A position on an empty cell names its first block.
    EXPECT_EQ(makeCharPositionAddress(fixture.at(A({F(5), L(1), F(13), T(1, 0)}))),
              A({F(5), L(1), F(13), T(1, 0), F(5), L(0)}));

    RTE::CharIterator const begin = fixture.at(A({F(5), L(0), F(17), L(0), F(19), L(0)}));
    RTE::CharIterator const end = fixture.at(A({F(5), L(0), F(17), L(1), F(19), L(1)}));
    AddressRange const range = makeAddressRange(RTE::CharRange(begin, end));
    EXPECT_EQ(range.getBegin(), A({F(5), L(0), F(17), L(0), F(19), L(0)}));
    EXPECT_EQ(range.getEnd(), A({F(5), L(0), F(17), L(1), F(19), L(1)}));
    // The last position is that of the character before the end: the end is at offset 1 of the
    // second run, so the last is at offset 0.
    EXPECT_EQ(range.getLast(), boost::optional<Native>(A({F(5), L(0), F(17), L(1), F(19), L(0)})));

    // The character before the end may be several bytes long.
    AddressRange const euro = makeAddressRange(RTE::CharRange(begin, fixture.at(A({F(5), L(0), F(17), L(1), F(19), L(0)}))));
    // The end is at the start of the second run, so the last character belongs to the first. After
    // the bytes of "ab" the sign begins at offset 2; going back a single byte would give 4, in the
    // middle of it.
    EXPECT_EQ(euro.getLast(), boost::optional<Native>(A({F(5), L(0), F(17), L(0), F(19), L(2)})));

    // A range made from one position is empty, and with no character before its end it has no last
    // position.
    AddressRange const empty = makeAddressRange(RTE::CharRange(begin));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.getLast());
}

TEST_F(ControllerUtilsOnDocument, CellsWithData)
{
    auto& table = dynamic_cast<DOM::Table&>(*fixture.document->getMainText().getBlocks()[1]);
    // Puts a formula into the cell that the fixture left empty. The plain text "x" in the cell
    // above must not count as data.
    table.setCell(1, 0, std::make_unique<DOM::Cell>(textOf(blocks(formula("=1+1")))));

    // The address may name the cell itself or a block inside it.
    EXPECT_TRUE(isInCellWithData(*fixture.adapter, A({F(5), L(1), F(13), T(1, 0)})));
    EXPECT_TRUE(isInCellWithData(*fixture.adapter, A({F(5), L(1), F(13), T(1, 0), F(5), L(0)})));
    EXPECT_FALSE(isInCellWithData(*fixture.adapter, A({F(5), L(1), F(13), T(0, 0), F(5), L(0)})));
    EXPECT_FALSE(isInCellWithData(*fixture.adapter, A({F(5), L(0), F(17), L(0)})));
}

TEST_F(ControllerUtilsOnDocument, TheDocumentOfAnAdapter)
{
    EXPECT_EQ(&getDocument(*fixture.adapter), fixture.document.get());
    // An adapter over a bare block list has no document to give, so asking for one is fatal rather
    // than null.
    DOMCollaboration::BlocksAdapterWithNodeAdapter const blockList(std::make_shared<DOM::TextWithTombstones>());
    EXPECT_DEATH(getDocument(blockList), "Unsupported operation for DOMCollaboration::BlocksAdapter");
}

// Over the nested-tables document of the test documents.
class SameLevelRangeTest : public testing::Test
{
protected:
    // The iterators made in sameLevel work on this adapter, so it is kept as a member for the
    // whole test.
    DOMCollaboration::TextDocumentAdapter dom{nestedTablesDocument()};

    // The begin and end of the result; nothing for none.
    std::vector<Native> sameLevel(Native const& begin, Native const& end)
    {
        // Reduces the result to two addresses, so cases compare as plain vectors; an empty vector
        // stands for no common level.
        auto const result = getSameLevelRange(NodeIteratorRange(NodeIterator(dom, begin), NodeIterator(dom, end)));
        if (!result)
            return {};
        return {result->begin.getAddress(), result->end.getAddress()};
    }
};

TEST_F(SameLevelRangeTest, Ranges)
{
    using Result = std::vector<Native>;
    Native const start = A({F(5), L(0), F(17), L(0), F(19), L(0)});
    Native const inText = A({F(5), L(0), F(17), L(0), F(19), L(1)});
    // Names the run without an offset. An end at offset 0 of this run is expected to come back in
    // this shorter form.
    Native const secondRun = A({F(5), L(0), F(17), L(1)});
    Native const firstCellStart = A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)});
    Native const afterTable = A({F(5), L(2), F(17), L(0), F(19), L(2)});
    Native const innerStart = A({F(5), L(1), F(13), T(0, 1), F(5), L(0), F(17), L(0), F(19), L(0)});
    // Two tables further down inside cell (0, 1), which also holds innerStart. The end has to
    // climb out of both and arrive at block 3 of that cell, just past the nested table at block 2.
    Native const deepEnd =
        A({F(5), L(1), F(13), T(0, 1), F(5), L(2), F(13), T(0, 1), F(5), L(1), F(13), T(0, 0), F(5), L(1)});
    struct Case
    {
        char const* name;
        Native begin;
        Native end;
        Result expected;
    };
    // An end at the close of a table's last cell is lifted to the block after the table, from cell
    // (1, 1) to block 2; a begin at the start of its first cell is lifted to the table itself,
    // block 1. A position in the middle of a table cannot be lifted without taking in cells
    // outside the range, so there is no result, as between two different cells. Positions that
    // already share a block list stay where they are.
    std::vector<Case> const cases{
        {"an empty range", inText, inText, Result{inText, inText}},
        {"the end moved back onto the begin", secondRun, A({F(5), L(0), F(17), L(1), F(19), L(0)}),
         Result{secondRun, secondRun}},
        {"inside one paragraph", inText, A({F(5), L(0), F(17), L(1), F(19), L(0)}),
         Result{inText, secondRun}},
        {"before a table to the end of its last cell", start, A({F(5), L(1), F(13), T(1, 1), F(5), L(1)}),
         Result{start, A({F(5), L(2)})}},
        {"to the middle of a table", start, A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(1)}),
         Result{}},
        {"between two middle cells", A({F(5), L(1), F(13), T(0, 1), F(5), L(1), F(17), L(0), F(19), L(0)}),
         A({F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17), L(0), F(19), L(1)}), Result{}},
        {"from the start of a table to after it", firstCellStart, afterTable,
         Result{A({F(5), L(1)}), afterTable}},
        {"out of nested tables to the cell that holds them", innerStart, deepEnd,
         Result{innerStart, A({F(5), L(1), F(13), T(0, 1), F(5), L(3)})}},
        {"inside one cell", A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}),
         A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(1)}),
         Result{A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}),
                A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(1)})}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(sameLevel(c.begin, c.end), c.expected) << c.name;
}

// A shape's text is a block list of its own, nested in the body without a
// table: no end is lifted out of it.
TEST(SameLevelRange, AShapesTextIsABlockListOfItsOwn)
{
    DOMCollaboration::TextDocumentAdapter dom{
        textDocument(blocks(para(text("ab")), shape(blocks(para(text("in")), para(text("box")))), para(text("cd"))))};
    // Tells only whether there is a result; these cases do not check the addresses.
    auto const sameLevel = [&dom](Native const& begin, Native const& end) {
        return getSameLevelRange(NodeIteratorRange(NodeIterator(dom, begin), NodeIterator(dom, end))).has_value();
    };
    Native const inBody = A({F(5), L(0), F(17), L(0), F(19), L(1)});
    Native const afterShape = A({F(5), L(2), F(17), L(0), F(19), L(1)});
    Native const shapeStart = A({F(5), L(1), F(5), L(0), F(17), L(0), F(19), L(0)});
    Native const inShape = A({F(5), L(1), F(5), L(1), F(17), L(0), F(19), L(2)});
    EXPECT_FALSE(sameLevel(inBody, inShape)) << "from the body into the shape";
    EXPECT_FALSE(sameLevel(inShape, afterShape)) << "from the shape into the body";
    // The counterpart of a begin at the start of a table's first cell, which is lifted to the
    // table; the start of a shape's text is not lifted to the shape.
    EXPECT_FALSE(sameLevel(shapeStart, afterShape)) << "from the shape's start into the body";
    EXPECT_TRUE(sameLevel(shapeStart, inShape)) << "across the shape's paragraphs";
    // Both ends are in the body's own list, so the shape between them is no obstacle.
    EXPECT_TRUE(sameLevel(inBody, afterShape)) << "over the whole shape";
}
} // namespace
