/*
 * Tests how a NodeIterator moves through a document of paragraphs, tables and cells, from a step
 * to a sibling up to walks over a whole document. A test builds an iterator from a document
 * adapter and a start address, calls a movement, and compares the address it reaches with the
 * expected one. The nested-tables tests share one document shape, so their positions can be read
 * against each other; the rest build small documents of their own. Calls that break a precondition
 * must end the process with a matching report.
 */
#include "Controller/Collaboration/AddressLiterals.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::NodeIterator;
namespace Adapters = Controller::NodeIteratorAdapters;

// Goes into the expected report with a number and the text of the condition, so a death caused by
// some other check does not pass.
std::string const Source = "Controller/Collaboration/Ctrl_NodeIterator";
// One character of three bytes: it starts at byte 0 and the text ends at byte 3.
std::string const Euro = "\xE2\x82\xAC";

// The nested-tables document of the test documents.
class NodeIteratorMovementsTest : public ::testing::Test
{
public:
    // GoogleTest makes a new fixture object for each test, so every test starts from a freshly
    // built document.
    NodeIteratorMovementsTest()
        : dom(nestedTablesDocument())
    {
    }

    // Takes the address by value, so a case table keeps its start address and each call gives a
    // separate iterator.
    NodeIterator at(Native address) { return NodeIterator(dom, std::move(address)); }

    DOMCollaboration::TextDocumentAdapter dom;
};

// After a movement the address has one adapter per item again.
void expectAt(NodeIterator const& it, Native const& expected, std::string const& name = {})
{
    EXPECT_EQ(it.getAddress(), expected) << name;
    // Catches a movement that changes the address but keeps adapters of the old position. After a
    // failed movement both counts must be zero.
    EXPECT_EQ(it.getAdapters().size(), it.getAddress().getItemsCount()) << name;
}

// In a list the row must be 0 and the column is the index. In a table both count, and both are
// checked against the size.
TEST_F(NodeIteratorMovementsTest, SiblingsInListsAndTables)
{
    NodeIterator block = at(A({F(5), L(0)}));
    block.goToSibling(0, 2);
    expectAt(block, A({F(5), L(2)}));
    // The address has two items, so index 1 is the adapter of the block just reached. It must be
    // the one for block 2.
    EXPECT_NE(NodeIterator::getAdapterAs<Adapters::Paragraph>(block, 1), nullptr);

    NodeIterator cell = at(A({F(5), L(1), F(13), T(0, 0)}));
    cell.goToSibling(1, 1);
    expectAt(cell, A({F(5), L(1), F(13), T(1, 1)}));
    EXPECT_EQ(cell.getLastCell(), cell.getLastTable()->getCell(1, 1));

    EXPECT_DEATH(at(A({F(5), L(0)})).goToSibling(1, 0), report(Source, 388, "row == 0"));
    // The document has blocks 0 to 5. Index 6 is a valid address for the end mark, but not a
    // sibling that this movement can reach.
    EXPECT_DEATH(at(A({F(5), L(0)})).goToSibling(0, 6),
                 report(Source, 389, "col < parentListAdapter->getChildrenCountExcludingTombstones().get()"));
    EXPECT_DEATH(at(A({F(5), L(1), F(13), T(0, 0)})).goToSibling(2, 0),
                 report(Source, 405, "row < table.getLiveRowsCount().get()"));
    // An address that stops at F(17) is neither an entry of a list nor a cell, so the check for a
    // cell collection fails.
    EXPECT_DEATH(at(A({F(5), L(0), F(17)})).goToSibling(0, 0), report(Source, 399, "parentCellCollectionAdapter"));
}

TEST_F(NodeIteratorMovementsTest, StartAndEndOfTheCurrentCell)
{
    // The start is deep inside block 1 of cell (0, 1). Both movements cut the address back to the
    // block list of the cell and set the index: 3 is the end after blocks 0 to 2, and 0 is the
    // first block.
    Native const inCell = A({F(5), L(1), F(13), T(0, 1), F(5), L(1), F(17), L(0), F(19), L(0)});
    NodeIterator it = at(inCell);
    it.goToCurCellEnd();
    expectAt(it, A({F(5), L(1), F(13), T(0, 1), F(5), L(3)}));
    it.goToCurCellStart();
    expectAt(it, A({F(5), L(1), F(13), T(0, 1), F(5), L(0)}));

    // The innermost cell counts.
    NodeIterator inner = at(A({F(5), L(1), F(13), T(0, 1), F(5), L(2), F(13), T(0, 1), F(5), L(0)}));
    // Only the part after the second cell changes. That cell holds two blocks, so its end is 2;
    // the end of the outer cell would be 3.
    inner.goToCurCellEnd();
    expectAt(inner, A({F(5), L(1), F(13), T(0, 1), F(5), L(2), F(13), T(0, 1), F(5), L(2)}));

    // The check that fails here sits in the shared optional helper, so the report names that
    // source instead.
    EXPECT_DEATH(at(A({F(5), L(0)})).goToCurCellStart(), report("Utils/Public/Opt/OptUtils", 73, "opt"));
}

TEST_F(NodeIteratorMovementsTest, NestedCellEndFollowsTablesThatEndCells)
{
    // Unlike goToCurCellEnd, which would stop at index 3, this goes on while the last block is a
    // table. Block 2 is one, so it enters its last cell (0, 1); block 1 there is another, so it
    // enters cell (0, 0), whose only block is a paragraph, and stops at index 1.
    NodeIterator it = at(A({F(5), L(1), F(13), T(0, 1)}));
    it.goToNestedCellEnd();
    expectAt(it, A({F(5), L(1), F(13), T(0, 1), F(5), L(2), F(13), T(0, 1), F(5), L(1), F(13), T(0, 0), F(5), L(1)}));

    // A cell without blocks ends where it starts, at index 0 of its list.
    NodeIterator empty = at(A({F(5), L(1), F(13), T(1, 0)}));
    empty.goToNestedCellEnd();
    expectAt(empty, A({F(5), L(1), F(13), T(1, 0), F(5), L(0)}));
}

// When an item has no predecessor, the movement climbs to the item that holds it and tries again
// there.
TEST_F(NodeIteratorMovementsTest, PreviousItemEnd)
{
    Native const deepEnd =
        A({F(5), L(1), F(13), T(0, 1), F(5), L(2), F(13), T(0, 1), F(5), L(1), F(13), T(0, 0), F(5), L(1)});
    struct Case
    {
        char const* name;
        Native start;
        // False means that nothing precedes the start at any level; the address is then empty.
        bool result;
        Native end;
    };
    // An item that is not a table or cell ends at the position right after it. Block 3 follows a
    // paragraph, so the end of that paragraph is index 3 again and the address does not change. A
    // table or a cell ends inside, at its nested cell end.
    std::vector<Case> const cases{
        {"the block after a table", A({F(5), L(2), F(17), L(0), F(19), L(0)}), true,
         A({F(5), L(1), F(13), T(1, 1), F(5), L(1)})},
        {"the block after a paragraph", A({F(5), L(3)}), true, A({F(5), L(3)})},
        {"a run after a run", A({F(5), L(0), F(17), L(1), F(19), L(0)}), true, A({F(5), L(0), F(17), L(1)})},
        {"a cell after a cell", A({F(5), L(1), F(13), T(1, 0)}), true, deepEnd},
        {"the first position", A({F(5), L(0), F(17), L(0), F(19), L(0)}), false, Native()},
    };
    for (auto const& c : cases)
    {
        NodeIterator it = at(c.start);
        EXPECT_EQ(it.goToPrevItemEnd(), c.result) << c.name;
        expectAt(it, c.end, c.name);
    }
}

TEST_F(NodeIteratorMovementsTest, OuterBlockCollectionElement)
{
    Native const inCell = A({F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17), L(0), F(19), L(0)});
    struct Case
    {
        // Counts the block lists along the address from the outside: 0 is the list of the
        // document, 1 the list of the cell.
        unsigned long level;
        bool next;
        Native end;
    };
    std::vector<Case> const cases{
        {0, false, A({F(5), L(1)})},
        {0, true, A({F(5), L(2)})},
        {1, false, A({F(5), L(1), F(13), T(1, 1), F(5), L(0)})},
        {1, true, A({F(5), L(1), F(13), T(1, 1), F(5), L(1)})}, // past the cell's only block
    };
    for (auto const& c : cases)
    {
        NodeIterator it = at(inCell);
        it.goToOuterBlockCollectionElement(c.level, c.next);
        expectAt(it, c.end);
    }

    // The step past the last block is allowed, since index 6 still has a node, the end mark.
    NodeIterator last = at(A({F(5), L(5), F(17), L(0)}));
    last.goToOuterBlockCollectionElement(0, true);
    expectAt(last, A({F(5), L(6)}));
    EXPECT_NE(dynamic_cast<Adapters::EndMark const*>(last.getAdapters().back().get()), nullptr);

    // The address passes through two block lists, so level 2 does not exist.
    EXPECT_DEATH(at(inCell).goToOuterBlockCollectionElement(2, false), report("Utils/Public/Opt/OptUtils", 55, "opt"));
    // From the end mark there is no further step: the index must be below the count, and 6 < 6
    // fails.
    EXPECT_DEATH(at(A({F(5), L(6)})).goToOuterBlockCollectionElement(0, true),
                 report(Source, 429,
                        "addressInList.getIndex() < listAdapter.getChildrenCountExcludingTombstones().get()"));
}

TEST_F(NodeIteratorMovementsTest, CharacterStepsOverWholeUTF8Sequences)
{
    // The address stops before the byte position, because the steps append that item themselves.
    // The text is five bytes long, with characters starting at bytes 0, 1 and 2, the last one
    // three bytes wide.
    Native const chars = A({F(5), L(0), F(17), L(0), F(19)});
    struct Case
    {
        bool forward;
        unsigned long from;
        unsigned long appended;
    };
    // Going back from 5 passes two continuation bytes and lands on the lead byte at 2. Going
    // forward from 2 lands on 5, the end of the text.
    std::vector<Case> const cases{{false, 5, 2}, {true, 2, 5}, {true, 0, 1}, {false, 2, 1}, {false, 1, 0}};
    for (auto const& c : cases)
    {
        NodeIterator it = at(chars);
        if (c.forward)
            it.goToNextChar(c.from);
        else
            it.goToPrevChar(c.from);
        Native expected = chars;
        expected.appendItems(L(c.appended));
        // The steps append the item only; the caller rebuilds.
        EXPECT_EQ(it.getAddress(), expected) << (c.forward ? "next from " : "previous from ") << c.from;
    }
}

TEST_F(NodeIteratorMovementsTest, CharacterStepsPassUTF8ErrorsOnWithoutAppending)
{
    Native const chars = A({F(5), L(0), F(17), L(0), F(19)});
    NodeIterator it = at(chars);
    // Indexes 0 and 5 pass the range check, as an index may equal the size. It is the UTF-8
    // library that throws, because no character lies before the start or after the end.
    EXPECT_THROW(it.goToPrevChar(0), utf8::not_enough_room);
    EXPECT_THROW(it.goToNextChar(5), utf8::not_enough_room);
    expectAt(it, chars);

    // The first run holds only continuation bytes, so a step back finds no lead byte. The second
    // holds a byte that cannot start a sequence.
    DOMCollaboration::TextDocumentAdapter broken(textDocument(blocks(para(text("\x82\x82"), text("\xFF")))));
    NodeIterator continuation(broken, A({F(5), L(0), F(17), L(0), F(19)}));
    EXPECT_THROW(continuation.goToPrevChar(2), utf8::invalid_utf8);
    NodeIterator invalidLead(broken, A({F(5), L(0), F(17), L(1), F(19)}));
    EXPECT_THROW(invalidLead.goToNextChar(0), utf8::invalid_utf8);
    expectAt(invalidLead, A({F(5), L(0), F(17), L(1), F(19)}));

    EXPECT_DEATH(at(A({F(5), L(0)})).goToPrevChar(0), report(Source, 458, "textRunAdapter"));
    // Index 6 is beyond the size of 5, so the check ends the process before the UTF-8 library is
    // reached.
    EXPECT_DEATH(at(chars).goToPrevChar(6), report(Source, 460, "index <= str.size()"));
    EXPECT_DEATH(at(A({F(5), L(0)})).goToNextChar(0), report(Source, 472, "textRunAdapter"));
    EXPECT_DEATH(at(chars).goToNextChar(6), report(Source, 474, "index <= str.size()"));
}

TEST_F(NodeIteratorMovementsTest, AtomicElementsUnderAPosition)
{
    struct Case
    {
        Native start;
        bool toEnd;
        Native end;
    };
    // The end of a paragraph is its end mark, but the end of a text run is the start of its last
    // character: byte 2, not the size 5. Blocks without content below them, such as block 4 and
    // the end mark at 6, stay where they are.
    std::vector<Case> const cases{
        {A({F(5), L(0)}), false, A({F(5), L(0), F(17), L(0), F(19), L(0)})},
        {A({F(5), L(0)}), true, A({F(5), L(0), F(17), L(2)})},
        {A({F(5), L(0), F(17), L(0)}), true, A({F(5), L(0), F(17), L(0), F(19), L(2)})},
        {A({F(5), L(1)}), false, A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)})},
        {A({F(5), L(1)}), true, A({F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17), L(1)})},
        // An empty cell ends at the end mark of its empty block list.
        {A({F(5), L(1), F(13), T(1, 0)}), true, A({F(5), L(1), F(13), T(1, 0), F(5), L(0)})},
        {A({F(5), L(1), F(13), T(1, 0)}), false, A({F(5), L(1), F(13), T(1, 0), F(5), L(0)})},
        {A({F(5), L(3)}), true, A({F(5), L(3), F(17), L(0)})},
        {A({F(5), L(4)}), true, A({F(5), L(4)})},
        {A({F(5), L(6)}), false, A({F(5), L(6)})},
    };
    for (auto const& c : cases)
    {
        NodeIterator it = at(c.start);
        it.reachAtomicElement(c.toEnd);
        expectAt(it, c.end);
    }
}

// [0] "a" "" "b" tab
class EmptyTextRunTest : public ::testing::Test
{
public:
    EmptyTextRunTest()
        : dom(textDocument(blocks(para(text("a"), text(""), text("b"), tab()))))
    {
    }

    NodeIterator at(Native address) { return NodeIterator(dom, std::move(address)); }

    DOMCollaboration::TextDocumentAdapter dom;
};

TEST_F(EmptyTextRunTest, ARunWithoutTextIsAnAtomicElement)
{
    // An empty text has no character to stand on, so the address must end at the run for both
    // directions, with no byte position appended.
    for (bool toEnd : {false, true})
    {
        NodeIterator it = at(A({F(5), L(0), F(17), L(1)}));
        EXPECT_NO_THROW(it.reachAtomicElement(toEnd));
        expectAt(it, A({F(5), L(0), F(17), L(1)}));
    }

    NodeIterator back = at(A({F(5), L(0), F(17), L(2), F(19), L(0)}));
    // ASSERT stops the test here on failure, as the next step would otherwise start from an empty
    // address.
    ASSERT_TRUE(back.tryGoToPreviousAtomicElement());
    expectAt(back, A({F(5), L(0), F(17), L(1)}));
    ASSERT_TRUE(back.tryGoToPreviousAtomicElement());
    expectAt(back, A({F(5), L(0), F(17), L(0), F(19), L(0)}));

    NodeIterator forward = at(A({F(5), L(0), F(17), L(0), F(19), L(0)}));
    ASSERT_TRUE(forward.tryGoToNextAtomicElement());
    expectAt(forward, A({F(5), L(0), F(17), L(1)}));
    ASSERT_TRUE(forward.tryGoToNextAtomicElement());
    expectAt(forward, A({F(5), L(0), F(17), L(2), F(19), L(0)}));
}

TEST_F(NodeIteratorMovementsTest, PreviousAtomicElement)
{
    struct Case
    {
        char const* name;
        Native start;
        Native end;
    };
    // Entering a run from behind lands on the start of its last character, byte 2, not on the end
    // of the text. Block 4 is passed over on the way from block 5 to block 3, though the forward
    // movement stops on it.
    std::vector<Case> const cases{
        {"into the previous text run", A({F(5), L(0), F(17), L(1), F(19), L(0)}),
         A({F(5), L(0), F(17), L(0), F(19), L(2)})},
        {"back over a multi-byte character", A({F(5), L(0), F(17), L(0), F(19), L(2)}),
         A({F(5), L(0), F(17), L(0), F(19), L(1)})},
        {"into the previous paragraph", A({F(5), L(3), F(17), L(0)}), A({F(5), L(2), F(17), L(1)})},
        {"over a section tag", A({F(5), L(5), F(17), L(0), F(19), L(0)}), A({F(5), L(3), F(17), L(0)})},
        {"into the last cell of a table", A({F(5), L(2), F(17), L(0), F(19), L(0)}),
         A({F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17), L(1)})},
        {"into the previous cell", A({F(5), L(1), F(13), T(0, 1), F(5), L(0), F(17), L(0), F(19), L(0)}),
         A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(1)})},
        {"out of the first cell", A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}),
         A({F(5), L(0), F(17), L(2)})},
    };
    for (auto const& c : cases)
    {
        NodeIterator it = at(c.start);
        EXPECT_TRUE(it.tryGoToPreviousAtomicElement()) << c.name;
        expectAt(it, c.end, c.name);
    }

    NodeIterator first = at(A({F(5), L(0), F(17), L(0), F(19), L(0)}));
    EXPECT_FALSE(first.tryGoToPreviousAtomicElement());
    expectAt(first, Native());
}

TEST_F(NodeIteratorMovementsTest, NextAtomicElement)
{
    struct Case
    {
        char const* name;
        Native start;
        Native end;
    };
    // The step leaves the start item as a whole: from the address of cell (0, 1) it goes to cell
    // (1, 0) without entering the blocks of the first.
    std::vector<Case> const cases{
        {"over a multi-byte character to the end of the text", A({F(5), L(0), F(17), L(0), F(19), L(2)}),
         A({F(5), L(0), F(17), L(0), F(19), L(5)})},
        {"into the next run", A({F(5), L(0), F(17), L(0), F(19), L(5)}), A({F(5), L(0), F(17), L(1), F(19), L(0)})},
        {"from an empty paragraph to the next block", A({F(5), L(3), F(17), L(0)}), A({F(5), L(4)})},
        {"into the next paragraph", A({F(5), L(2), F(17), L(1)}), A({F(5), L(3), F(17), L(0)})},
        {"into an empty cell", A({F(5), L(1), F(13), T(0, 1)}), A({F(5), L(1), F(13), T(1, 0), F(5), L(0)})},
        {"out of the last cell", A({F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17), L(1)}),
         A({F(5), L(2), F(17), L(0), F(19), L(0)})},
        // Both nested tables end their cells: the walk comes out in the next outer cell.
        {"out of nested tables that end their cells",
         A({F(5), L(1), F(13), T(0, 1), F(5), L(2), F(13), T(0, 1), F(5), L(1), F(13), T(0, 0), F(5), L(1)}),
         A({F(5), L(1), F(13), T(1, 0), F(5), L(0)})},
    };
    for (auto const& c : cases)
    {
        NodeIterator it = at(c.start);
        EXPECT_TRUE(it.tryGoToNextAtomicElement()) << c.name;
        expectAt(it, c.end, c.name);
    }

    // The start is the end mark of the last paragraph. The end mark of the document at index 6 is
    // not offered as a next element.
    NodeIterator last = at(A({F(5), L(5), F(17), L(1)}));
    EXPECT_FALSE(last.tryGoToNextAtomicElement());
    expectAt(last, Native());
}

// Every atomic element of a small document in both directions; the two
// walks differ where the directions are not mirror images.
TEST(NodeIteratorWalkTest, WalksTheWholeDocumentBothWays)
{
    DOMCollaboration::TextDocumentAdapter dom(textDocument(
        blocks(para(text("ab"), tab()), table(1, 2, cell(0, 0, blocks(para(text("x")))), cell(0, 1, blocks(para()))),
               sectionTag(), para(text(Euro)))));

    auto walk = [&](Native start, bool forward) {
        // The start must be copied into the list before the next line moves it away.
        std::vector<Native> visited{start};
        NodeIterator it(dom, std::move(start));
        // There is no limit on the steps: the loop relies on each movement making progress and on
        // a false result at the border.
        while (forward ? it.tryGoToNextAtomicElement() : it.tryGoToPreviousAtomicElement())
            visited.push_back(it.getAddress());
        EXPECT_TRUE(it.getAddress().isEmpty());
        return visited;
    };

    // After "ab" and "x" the walk goes from the last character straight to the next run or end
    // mark. After the three-byte character it also stops at byte 3, the end of the text.
    std::vector<Native> const forward{
        A({F(5), L(0), F(17), L(0), F(19), L(0)}),
        A({F(5), L(0), F(17), L(0), F(19), L(1)}),
        A({F(5), L(0), F(17), L(1)}),
        A({F(5), L(0), F(17), L(2)}),
        A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}),
        A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(1)}),
        A({F(5), L(1), F(13), T(0, 1), F(5), L(0), F(17), L(0)}),
        A({F(5), L(2)}),
        A({F(5), L(3), F(17), L(0), F(19), L(0)}),
        A({F(5), L(3), F(17), L(0), F(19), L(3)}),
        A({F(5), L(3), F(17), L(1)}),
    };
    EXPECT_EQ(walk(forward.front(), true), forward);

    // Two stops of the forward walk are absent here: the section tag at block 2 and byte 3 of the
    // last text. That leaves 9 positions instead of 11.
    std::vector<Native> const backward{
        A({F(5), L(3), F(17), L(1)}),
        A({F(5), L(3), F(17), L(0), F(19), L(0)}),
        A({F(5), L(1), F(13), T(0, 1), F(5), L(0), F(17), L(0)}),
        A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(1)}),
        A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}),
        A({F(5), L(0), F(17), L(2)}),
        A({F(5), L(0), F(17), L(1)}),
        A({F(5), L(0), F(17), L(0), F(19), L(1)}),
        A({F(5), L(0), F(17), L(0), F(19), L(0)}),
    };
    EXPECT_EQ(walk(backward.front(), false), backward);
}

// A table position that holds no cell object (new rows and columns are made
// so) has no node: the walk passes over it both ways, and a table of such
// positions only is one atomic element.
TEST(NodeIteratorWalkTest, PassesOverTablePositionsWithoutACell)
{
    // Only the cells (0, 1) and (1, 0) remain, so the walk meets a gap at the first position of
    // the table and another at the last.
    auto corners = table(2, 2, cell(0, 1, blocks(para(text("x")))), cell(1, 0, blocks(para(text("y")))));
    corners->eraseCell(0, 0);
    corners->eraseCell(1, 1);
    auto bare = table(1, 2);
    bare->eraseCell(0, 0);
    bare->eraseCell(0, 1);
    DOMCollaboration::TextDocumentAdapter dom(
        textDocument(blocks(para(text("a")), std::move(corners), std::move(bare), para(text("z")))));

    auto walk = [&](Native start, bool forward) {
        std::vector<Native> visited{start};
        NodeIterator it(dom, std::move(start));
        while (forward ? it.tryGoToNextAtomicElement() : it.tryGoToPreviousAtomicElement())
        {
            visited.push_back(it.getAddress());
            // Checked after every step, since skipping a gap must not leave adapters of the
            // skipped position behind.
            EXPECT_EQ(it.getAdapters().size(), it.getAddress().getItemsCount());
        }
        return visited;
    };
    // Builds addresses in block 0 of a cell of the first table; the remaining items are appended
    // in the given order.
    auto inCell = [](unsigned long row, unsigned long column, std::initializer_list<Native::Item> rest) {
        Native address = A({F(5), L(1), F(13), T(row, column), F(5), L(0)});
        for (auto const& item : rest)
            address.appendItems(item);
        return address;
    };

    // From the end mark of block 0 the walk goes straight to cell (0, 1), and from cell (1, 0)
    // straight to block 2. That table has no cells left, so the address stops at the block itself.
    std::vector<Native> const forward{
        A({F(5), L(0), F(17), L(0), F(19), L(0)}),
        A({F(5), L(0), F(17), L(1)}),
        inCell(0, 1, {F(17), L(0), F(19), L(0)}),
        inCell(0, 1, {F(17), L(1)}),
        inCell(1, 0, {F(17), L(0), F(19), L(0)}),
        inCell(1, 0, {F(17), L(1)}),
        A({F(5), L(2)}),
        A({F(5), L(3), F(17), L(0), F(19), L(0)}),
        A({F(5), L(3), F(17), L(1)}),
    };
    EXPECT_EQ(walk(forward.front(), true), forward);
    // With one-byte characters and no section tag, the backward walk is the exact reverse.
    std::vector<Native> const backward(forward.rbegin(), forward.rend());
    EXPECT_EQ(walk(backward.front(), false), backward);
}
} // namespace
