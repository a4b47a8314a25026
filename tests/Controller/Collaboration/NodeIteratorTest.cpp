/*
 * Checks the node iterator, which resolves an address item by item against a document and keeps
 * one adapter for each item it could resolve. The first tests cover construction, copying and
 * equality; the later ones ask about the resolved path: typed access from the end, leaf position,
 * table start and end, run start, innermost nodes and the character at the leaf. Most tests share
 * a fixture document and list addresses with expected answers in a table of cases. Broken
 * preconditions end the process and are checked as death tests.
 */
#include "Controller/Collaboration/AddressLiterals.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::NodeIterator;
using Policy = NodeIterator::MergedCellsPolicy;
namespace Adapters = Controller::NodeIteratorAdapters;

// Handed to report with a number and the text of the failing condition, so a change to a checked
// condition in that source also has to be made in the expectations here.
std::string const Source = "Controller/Collaboration/Ctrl_NodeIterator";

// [0] "ab€" tab "cd"; [1] a 2x2 table: (0,0) "x", (0,1) a 1x1 table with
// "in", (1,1) "y" and "z"; [2] an empty paragraph; [3] a section tag.
class NodeIteratorTest : public ::testing::Test
{
public:
    // Byte offsets in the first run: "a" is 0, "b" is 1 and the euro sign takes 2 to 4, so offset
    // 5 is just past the text. Cell (1, 0) is given no content of its own.
    NodeIteratorTest()
        : document(textDocument(blocks(
              para(text("ab\xE2\x82\xAC"), tab(), text("cd")),
              table(2, 2, cell(0, 0, blocks(para(text("x")))),
                    cell(0, 1, blocks(table(1, 1, cell(0, 0, blocks(para(text("in"))))))),
                    cell(1, 1, blocks(para(text("y")), para(text("z"))))),
              para(), sectionTag())))
        , dom(document)
    {
    }

    NodeIterator at(Native address) { return NodeIterator(dom, std::move(address)); }
    // Gives write access to the table inside the fixture's document, so a test can change the
    // document after iterators were built on it.
    DOM::Table& bodyTable() const { return tableAt(document->getMainText().getBlocks(), 1); }

    // dom is built from document, and members are initialised in declaration order, so this one
    // has to come first.
    std::shared_ptr<DOM::Document> document;
    DOMCollaboration::TextDocumentAdapter dom;
};

TEST_F(NodeIteratorTest, ConstructionStopsAtTheDeepestExistingNode)
{
    struct Case
    {
        char const* name;
        Native given;
        Native kept;
    };
    // An index equal to the number of children is kept as an end mark, but nothing below it is.
    // With four blocks, L(4) stays and the rest is cut; with three runs, L(7) is neither a run nor
    // the end mark and is dropped itself. A gap in the middle drops the items after it too, even
    // where they would fit elsewhere.
    std::vector<Case> const cases{
        {"a byte", A({F(5), L(0), F(17), L(0), F(19), L(2)}), A({F(5), L(0), F(17), L(0), F(19), L(2)})},
        {"a missing last child", A({F(5), L(0), F(17), L(7)}), A({F(5), L(0), F(17)})},
        {"a missing child in the middle", A({F(5), L(1), F(13), T(5, 0), F(5), L(0)}), A({F(5), L(1), F(13)})},
        {"a wrong kind of item", A({F(5), L(0), F(13), T(0, 0)}), A({F(5), L(0)})},
        {"through the end mark of the blocks", A({F(5), L(4), F(17), L(0)}), A({F(5), L(4)})},
        {"through the end mark of a run list", A({F(5), L(2), F(17), L(0), F(19), L(0)}),
         A({F(5), L(2), F(17), L(0)})},
        {"a cell", A({F(5), L(1), F(13), T(1, 1)}), A({F(5), L(1), F(13), T(1, 1)})},
    };
    for (auto const& c : cases)
    {
        NodeIterator const it = at(c.given);
        EXPECT_EQ(it.getAddress(), c.kept) << c.name;
        // Address and adapters are cut together, so the same index can be used for both.
        EXPECT_EQ(it.getAdapters().size(), c.kept.getItemsCount()) << c.name;
        it.checkInvariants();
    }
    NodeIterator const endMark = at(A({F(5), L(4), F(17), L(0)}));
    // Adapter 1 belongs to the second item, L(4), the last one kept.
    EXPECT_NE(dynamic_cast<Adapters::EndMark const*>(&endMark.getDOMNodeAdapter(1)), nullptr);
}

TEST_F(NodeIteratorTest, TheEmptyAddressIsTheRootWithoutAdapters)
{
    NodeIterator const it = at(Native());
    EXPECT_TRUE(it.getAdapters().empty());
    // With no items, 0 is also the item count, which is the answer for a position outside the
    // address. The typed accessors below turn such an index into a null pointer.
    EXPECT_EQ(it.getIndexFromEnd(0), 0u);
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // arguments.
    EXPECT_NE((dynamic_cast<DOMCollaboration::GenericTextDocumentNodeAdapter<DOM::NativeNodeAddressTag,
                                                                             DOM::NativeDOMNodeType, false> const*>(
                  &it.getRootAdapter())),
              nullptr);
    EXPECT_EQ(NodeIterator::getAdapterAs<Adapters::Paragraph>(it, it.getIndexFromEnd(0)), nullptr);
    EXPECT_EQ(NodeIterator::getAddressFromEndAs<NodeAddressing::AddressInList>(it, 0), nullptr);
    EXPECT_FALSE(it.isOnTableStart(0));
    EXPECT_FALSE(it.isOnTableEnd(0, Policy::Consider));
    EXPECT_FALSE(it.isLeafInList());
    EXPECT_FALSE(it.isLeafInTable());
    EXPECT_EQ(it.getParagraph(), nullptr);
    EXPECT_EQ(it.getRun(), nullptr);
    EXPECT_EQ(it.getLastCell(), nullptr);
    EXPECT_EQ(it.getLastTable(), nullptr);
    EXPECT_FALSE(it.getLastBlocks());
    EXPECT_FALSE(it.getChar());
    // Unlike the typed accessors, this one throws when the index has no adapter.
    EXPECT_THROW(it.getDOMNodeAdapter(0), std::out_of_range);
}

TEST_F(NodeIteratorTest, CopiesBuildTheirOwnAdaptersForTheCurrentDocument)
{
    NodeIterator original = at(A({F(5), L(1), F(13), T(1, 1), F(5), L(1)}));
    NodeIterator copy(original);
    EXPECT_EQ(copy, original);
    ASSERT_EQ(copy.getAdapters().size(), original.getAdapters().size());
    // The adapter objects must be distinct, while the paragraph they lead to is the same document
    // node, as the next check shows.
    for (std::size_t i = 0; i < copy.getAdapters().size(); ++i)
        EXPECT_NE(copy.getAdapters()[i].get(), original.getAdapters()[i].get());
    EXPECT_EQ(copy.getParagraph(), original.getParagraph());

    // The second paragraph of the cell goes: a new copy stops at the cell's end mark.
    auto& cellBlocks = bodyTable().getCell(1, 1)->getTextWithTombstones().getBlocks();
    // One block is left in the cell, so index 1 now equals the block count. The address of the new
    // copy therefore stays as long as before, but its last adapter becomes an end mark instead of
    // a paragraph.
    cellBlocks.pop_back();
    NodeIterator const shorter(original);
    EXPECT_EQ(shorter.getAddress(), A({F(5), L(1), F(13), T(1, 1), F(5), L(1)}));
    EXPECT_NE(dynamic_cast<Adapters::EndMark const*>(shorter.getAdapters().back().get()), nullptr);

    NodeIterator assigned = at(A({F(5), L(0)}));
    assigned = copy;
    EXPECT_EQ(assigned.getAddress(), copy.getAddress());
    // The reference makes this a self-assignment without spelling it as one, which compilers may
    // warn about. The adapters must still match the address afterwards.
    NodeIterator& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.getAdapters().size(), assigned.getAddress().getItemsCount());

    NodeIterator moved(std::move(copy));
    // Six adapters for the six items of the address; the iterator moved from is left with none.
    EXPECT_EQ(moved.getAdapters().size(), 6u);
    EXPECT_TRUE(copy.getAdapters().empty()); // NOLINT(bugprone-use-after-move)
}

TEST_F(NodeIteratorTest, EqualityComparesAddressesOfOneDocumentAdapter)
{
    EXPECT_EQ(at(A({F(5), L(0), F(17), L(1)})), at(A({F(5), L(0), F(17), L(1)})));
    EXPECT_NE(at(A({F(5), L(0), F(17), L(1)})), at(A({F(5), L(0), F(17), L(2)})));
    // Cut to the same node, two addresses name the same position.
    EXPECT_EQ(at(A({F(5), L(0), F(17), L(9)})), at(A({F(5), L(0), F(17)})));

    // Both adapters wrap the same document and the addresses match. The comparison still ends the
    // process, because it checks the identity of the adapters and not of the document.
    DOMCollaboration::TextDocumentAdapter other(document);
    NodeIterator const here = at(A({F(5), L(0)}));
    NodeIterator const there(other, A({F(5), L(0)}));
    EXPECT_DEATH((void)(here == there), report(Source, 337, "&this->_dom.get() == &other._dom.get()",
                                               "Trying to compare different DOMs!"));
}

TEST_F(NodeIteratorTest, TypedAccessorsCountFromTheEndAndFindTheLastCollection)
{
    // Twelve items: the outer cell (0, 1), the inner table's cell (0, 0), then its first run. The
    // iterator is not const because an index is written through it below; that write puts 0 over
    // 0, so the position stays the same.
    NodeIterator it = at(A({F(5), L(1), F(13), T(0, 1), F(5), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(0)}));
    EXPECT_EQ(it.getIndexFromEnd(0), 11u);
    EXPECT_EQ(it.getIndexFromEnd(11), 0u);
    // Counting 12 back from the end leaves the address. The answer is then the item count, 12,
    // which is no valid index, and getAdapterAs gives null for it.
    EXPECT_EQ(it.getIndexFromEnd(12), 12u);

    EXPECT_NE(NodeIterator::getAdapterAs<Adapters::TextRun>(it, 11), nullptr);
    EXPECT_EQ(NodeIterator::getAdapterAs<Adapters::Paragraph>(it, 11), nullptr);
    EXPECT_EQ(NodeIterator::getAdapterAs<Adapters::TextRun>(it, 12), nullptr);
    EXPECT_EQ(NodeIterator::getAddressFromEndAs<NodeAddressing::AddressInList>(it, 0)->getIndex(), 0u);
    EXPECT_EQ(NodeIterator::getAddressFromEndAs<NodeAddressing::AddressInTable>(it, 0), nullptr);
    // Four back from the last index is 11 - 4 = 7, the inner table's cell.
    EXPECT_EQ(NodeIterator::getAddressFromEndAs<NodeAddressing::AddressInTable>(it, 4)->getColumn().get(), 0u);
    // Writable through a non-const iterator.
    NodeIterator::getAddressFromEndAs<NodeAddressing::AddressInList>(it, 0)->setIndex(0);

    // Two cell collections are on the path, at 2 and 6, and the later one counts. The flag chooses
    // between the collection item itself, 6, and the element that follows it, 7.
    EXPECT_EQ(it.getIndexForLastCollection(DOM::NativeDOMNodeType::CellCollection, false), 7ul);
    EXPECT_EQ(it.getIndexForLastCollection(DOM::NativeDOMNodeType::CellCollection, true), 6ul);
    EXPECT_EQ(it.getIndexForLastCollection(DOM::NativeDOMNodeType::CharacterCollection, true), boost::none);
    // A collection item that is the leaf has no element after it.
    NodeIterator const runs = at(A({F(5), L(0), F(17)}));
    EXPECT_EQ(runs.getIndexForLastCollection(DOM::NativeDOMNodeType::RunCollection, false), boost::none);
    EXPECT_EQ(runs.getIndexForLastCollection(DOM::NativeDOMNodeType::RunCollection, true), 2ul);

    EXPECT_NE((NodeIterator::getAdapterForLastCollectionAddressAs<Adapters::Cell>(
                  it, DOM::NativeDOMNodeType::CellCollection, false)),
              nullptr);
    // A type that is not a collection is a broken precondition, not a failed search, so it does
    // not give none. The adapter lookup below is held to the same rule.
    EXPECT_DEATH(it.getIndexForLastCollection(DOM::NativeDOMNodeType::Paragraph, false),
                 report(Source, 622, "DOM::isCollectionAddressType(collectionNodeType)"));
    EXPECT_DEATH(NodeIterator::getAdapterForLastCollectionAddressAs<Adapters::Cell>(
                     it, DOM::NativeDOMNodeType::Cell, false),
                 report(Source, 608, "DOM::isCollectionAddressType(collectionNodeType)"));
}

TEST_F(NodeIteratorTest, LeafIndicesAndTheSizeOfTheParentContainer)
{
    // A list has no rows, so its leaf reports row 0 and its container counts as one row. Byte 1 of
    // "cd" gives (0, 1) in a container of (1, 2).
    NodeIterator const byte = at(A({F(5), L(0), F(17), L(2), F(19), L(1)}));
    EXPECT_TRUE(byte.isLeafInList());
    EXPECT_FALSE(byte.isLeafInTable());
    EXPECT_EQ(byte.getLeafIndices(), std::make_pair(0ul, 1ul));
    EXPECT_EQ(byte.getParentContainerSize(), std::make_pair(1ul, 2ul));

    NodeIterator const cell = at(A({F(5), L(1), F(13), T(1, 0)}));
    EXPECT_TRUE(cell.isLeafInTable());
    EXPECT_EQ(cell.getLeafIndices(), std::make_pair(1ul, 0ul));
    EXPECT_EQ(cell.getParentContainerSize(), std::make_pair(2ul, 2ul));

    NodeIterator const block = at(A({F(5), L(3)}));
    EXPECT_EQ(block.getParentContainerSize(), std::make_pair(1ul, 4ul));

    // The last item is the run collection, neither a list element nor a cell, so there is no index
    // to report. Callers have to ask isLeafInList or isLeafInTable first.
    NodeIterator const runs = at(A({F(5), L(0), F(17)}));
    EXPECT_DEATH(runs.getLeafIndices(), report(Source, 357, "parentTableAddr"));
    EXPECT_DEATH(runs.getParentContainerSize(), report(Source, 373, "parentCellCollectionAdapter"));
}

TEST_F(NodeIteratorTest, TableStartIsTheFirstCellAndEveryFirstIndexBelowIt)
{
    struct Case
    {
        Native address;
        // Counts the tables along the address from the outside: 0 is the outermost, 1 the table
        // nested in it. A level without a table gives false.
        unsigned long level;
        bool expected;
    };
    // The cell has to be (0, 0) and each list index below it 0. Byte 0 of "x" is still the start;
    // byte 1 is not.
    std::vector<Case> const cases{
        {A({F(5), L(1), F(13), T(0, 0)}), 0, true},
        {A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}), 0, true},
        {A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(1)}), 0, false},
        {A({F(5), L(1), F(13), T(0, 1)}), 0, false},
        {A({F(5), L(1), F(13), T(0, 0)}), 1, false},
        {A({F(5), L(0), F(17), L(0)}), 0, false},
        // The inner table starts at its first cell although the outer cell is not (0, 0).
        {A({F(5), L(1), F(13), T(0, 1), F(5), L(0), F(13), T(0, 0), F(5), L(0)}), 1, true},
        {A({F(5), L(1), F(13), T(0, 1), F(5), L(0), F(13), T(0, 0), F(5), L(0)}), 0, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(at(c.address).isOnTableStart(c.level), c.expected) << c.address << " level " << c.level;
}

TEST_F(NodeIteratorTest, TableEndIsPastTheLastElementOfTheLastCell)
{
    struct Case
    {
        Native address;
        bool expected;
    };
    // The last cell holds "y" and "z". Block 2 is past both. Inside "z", run 1 and byte 1 are past
    // its single run and single byte, so these count as the end as well. Run 1 of "y" is past its
    // run too, but another block follows, so it does not.
    std::vector<Case> const cases{
        // On the last cell itself: not yet.
        {A({F(5), L(1), F(13), T(1, 1)}), false},
        {A({F(5), L(1), F(13), T(1, 1), F(5), L(1)}), false},
        {A({F(5), L(1), F(13), T(1, 1), F(5), L(2)}), true},
        {A({F(5), L(1), F(13), T(1, 1), F(5), L(1), F(17), L(1)}), true},
        {A({F(5), L(1), F(13), T(1, 1), F(5), L(1), F(17), L(0), F(19), L(1)}), true},
        {A({F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17), L(1)}), false},
        {A({F(5), L(1), F(13), T(1, 0), F(5), L(0)}), false},
        {A({F(5), L(2)}), false},
    };
    // No cell of this table is merged, so Ignore is enough; the next test covers the difference
    // between the policies.
    for (auto const& c : cases)
        EXPECT_EQ(at(c.address).isOnTableEnd(0, Policy::Ignore), c.expected) << c.address;
}

TEST(NodeIteratorMergeTest, AMergeReachingTheLastCellEndsTheTableOnlyWhenConsidered)
{
    // (0, 1) spans both rows and the last two columns.
    auto document = textDocument(blocks(table(2, 3, cell(0, 1, blocks(para(text("m")))))));
    // The merge properties count the extra rows and columns: 0 + 1 is the last row and 1 + 1 the
    // last column, so the merge covers (1, 2), the last cell.
    tableAt(document->getMainText().getBlocks(), 0).getCell(0, 1)->setMergeProps(DOM::CellMergeProps{1, 1});
    DOMCollaboration::TextDocumentAdapter dom(std::move(document));

    // Block 1 is past the only block of the merged cell. The address names (0, 1), which is not
    // the last cell by its own indices, so the policy decides.
    NodeIterator const atRootEnd(dom, A({F(5), L(0), F(13), T(0, 1), F(5), L(1)}));
    EXPECT_TRUE(atRootEnd.isOnTableEnd(0, Policy::Consider));
    EXPECT_FALSE(atRootEnd.isOnTableEnd(0, Policy::Ignore));
    // A value outside the named policies behaves like Ignore.
    EXPECT_FALSE(atRootEnd.isOnTableEnd(0, static_cast<Policy>(7)));

    // Column 0 is not covered by the merge, so considering merges changes nothing for this cell.
    NodeIterator const outsideTheMerge(dom, A({F(5), L(0), F(13), T(1, 0), F(5), L(0)}));
    EXPECT_FALSE(outsideTheMerge.isOnTableEnd(0, Policy::Consider));
}

TEST_F(NodeIteratorTest, RunStarts)
{
    struct Case
    {
        Native address;
        bool expected;
    };
    // The paragraph has three runs, so index 3 is its end mark and counts as a start. Where the
    // address names a text run without a byte, run 0 is a start and run 2 is not. An address that
    // reaches no run gives false.
    std::vector<Case> const cases{
        {A({F(5), L(0), F(17), L(1)}), true}, // a run that is not a text run
        {A({F(5), L(0), F(17), L(0), F(19), L(0)}), true},
        {A({F(5), L(0), F(17), L(0), F(19), L(2)}), false},
        {A({F(5), L(0), F(17), L(0), F(19), L(5)}), true}, // past the text: where the next run starts
        {A({F(5), L(0), F(17), L(0)}), true},
        {A({F(5), L(0), F(17), L(2)}), false},
        {A({F(5), L(0), F(17), L(3)}), true},
        {A({F(5), L(1), F(13), T(0, 0)}), false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(at(c.address).isRunStart(), c.expected) << c.address;
}

TEST_F(NodeIteratorTest, GettersFindTheInnermostNodes)
{
    auto const& blocks = document->getMainText().getBlocks();
    DOM::Table& outer = bodyTable();
    DOM::Cell& outerCell = *outer.getCell(0, 1);
    DOM::Table& inner = tableAt(outerCell.getRawBlocks(), 0);

    // Two tables, two cells and two block lists lie on this path, so each getter has to choose the
    // inner one. The single block found at the end is the paragraph with "in", not the body's list
    // of four.
    NodeIterator const nested =
        at(A({F(5), L(1), F(13), T(0, 1), F(5), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(1)}));
    EXPECT_EQ(nested.getLastTable(), &inner);
    EXPECT_EQ(nested.getLastCell(), inner.getCell(0, 0));
    EXPECT_EQ(nested.getParagraph(), inner.getCell(0, 0)->getRawBlocks()[0].get());
    auto& innerParagraph = dynamic_cast<DOM::Paragraph&>(*inner.getCell(0, 0)->getRawBlocks()[0]);
    EXPECT_EQ(nested.getRun(), innerParagraph.getRuns()[0].get());
    ASSERT_TRUE(nested.getLastBlocks());
    EXPECT_EQ(nested.getLastBlocks()->size(), 1u);

    NodeIterator const tab = at(A({F(5), L(0), F(17), L(1)}));
    EXPECT_EQ(tab.getRun(), dynamic_cast<DOM::Paragraph&>(*blocks[0]).getRuns()[1].get());
    EXPECT_EQ(tab.getLastCell(), nullptr);
    EXPECT_EQ(tab.getLastTable(), nullptr);
    // Without a table on the path, the last blocks are the four of the body.
    EXPECT_EQ(tab.getLastBlocks()->size(), 4u);

    // The cell itself is not inside its table's blocks: the last blocks are the body's.
    NodeIterator const onCell = at(A({F(5), L(1), F(13), T(0, 1)}));
    EXPECT_EQ(onCell.getLastCell(), &outerCell);
    EXPECT_EQ(onCell.getParagraph(), nullptr);
    EXPECT_EQ(&onCell.getLastBlocks()->at(1), blocks[1].get());
}

// The address ends at the cell and names no block inside it, so the nearest block list is the one
// that holds the two worksheets, and the table found is the worksheet itself.
TEST(NodeIteratorWorkbookTest, TheLastBlocksOfAWorksheetCellAreTheWorksheets)
{
    DOMCollaboration::WorkbookDocumentAdapter dom(workbook(blocks(table(2, 2), table(1, 1))));
    NodeIterator const it(dom, A({F(4), L(1), F(13), T(0, 0)}));
    ASSERT_TRUE(it.getLastBlocks());
    EXPECT_EQ(it.getLastBlocks()->size(), 2u);
    EXPECT_NE(it.getLastTable(), nullptr);
}

TEST_F(NodeIteratorTest, CharactersAreWholeUTF8Sequences)
{
    struct Case
    {
        Native address;
        // None stands for a position without a character: past the end of the text, or on a run
        // that is not text.
        boost::optional<std::string> expected;
    };
    std::vector<Case> const cases{
        {A({F(5), L(0), F(17), L(0), F(19), L(0)}), std::string("a")},
        {A({F(5), L(0), F(17), L(0), F(19), L(2)}), std::string("\xE2\x82\xAC")},
        // A continuation byte stands for itself.
        {A({F(5), L(0), F(17), L(0), F(19), L(3)}), std::string("\x82")},
        {A({F(5), L(0), F(17), L(0), F(19), L(5)}), boost::none},
        {A({F(5), L(0), F(17), L(1)}), boost::none},
    };
    for (auto const& c : cases)
    {
        auto const found = at(c.address).getChar();
        // Copied into a string so that both sides have the same optional type; optional_io.hpp
        // lets a failed check print it.
        EXPECT_EQ(found ? boost::optional<std::string>(found->to_string()) : boost::none, c.expected) << c.address;
    }

    // A sequence that would run past the end of the text is cut there.
    auto truncated = textDocument(blocks(para(text("a\xE2\x82"))));
    DOMCollaboration::TextDocumentAdapter truncatedDom(std::move(truncated));
    // The byte 0xE2 announces a sequence of three, but it sits at offset 1 of a text of three
    // bytes, so two are left to return.
    NodeIterator const lead(truncatedDom, A({F(5), L(0), F(17), L(0), F(19), L(1)}));
    EXPECT_EQ(lead.getChar()->to_string(), "\xE2\x82");

    // The address has five items and ends at the character collection, index 4. The condition 4 +
    // 1 < 5 fails: getChar needs a byte item after the collection.
    EXPECT_DEATH(at(A({F(5), L(0), F(17), L(0), F(19)})).getChar(),
                 report(Source, 521, "*charCollectionIndex + 1 < _address.getItemsCount()"));
}
} // namespace
