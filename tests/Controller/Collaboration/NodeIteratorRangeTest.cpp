/*
 * Checks how a range gets its two ends, when two ranges are equal, and how the run list
 * decrementor treats an item. The fixture holds one document and one adapter over it. charAt
 * builds editor positions that a range turns into node iterators, while at builds iterators
 * straight from addresses. Comparing iterators of different adapters ends the process, so those
 * checks run as death tests.
 */
#include "Controller/Collaboration/AddressLiterals.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_BlocksCharIteratorImpl.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::NodeIterator;
using Controller::NodeIteratorRange;

// [0] "hello" [1] an empty paragraph
class NodeIteratorRangeTest : public ::testing::Test
{
public:
    NodeIteratorRangeTest()
        : document(textDocument(blocks(para(text("hello")), para())))
        , dom(document)
    {
    }

    // Goes straight to the Adapter types, so a test can name a position by block, run and byte
    // without walking to it.
    RTE::CharIterator charAt(std::uint64_t block, std::uint64_t run, std::uint64_t byte) const
    {
        Adapter::BlocksCharIteratorImpl blocksIt(block, Adapter::BlockList(document->getMainText().getBlocks()), {},
                                                 run, byte, {});
        return RTE::CharIterator(std::make_shared<Adapter::BodyBlocksEditorIteratorImpl const>(std::move(blocksIt)));
    }
    NodeIterator at(Native address) { return NodeIterator(dom, std::move(address)); }

    // Members are initialised in this order, and dom is built from document, so document has to
    // stay first.
    std::shared_ptr<DOM::Document> document;
    DOMCollaboration::TextDocumentAdapter dom;
};

TEST_F(NodeIteratorRangeTest, EndsComeFromTheCharactersOfTwoPositions)
{
    NodeIteratorRange const range(dom, charAt(0, 0, 1), charAt(0, 0, 4));
    EXPECT_EQ(range.begin.getAddress(), A({F(5), L(0), F(17), L(0), F(19), L(1)}));
    EXPECT_EQ(range.end.getAddress(), A({F(5), L(0), F(17), L(0), F(19), L(4)}));
    EXPECT_FALSE(range.isEmpty());

    // The empty paragraph's position is completed to a character that does
    // not exist; the iterator stops at the end of its runs.
    NodeIteratorRange const empty(dom, charAt(1, 0, 0), charAt(1, 0, 0));
    // Four items are left where "hello" gave six: the paragraph has no run 0 to go into.
    EXPECT_EQ(empty.begin.getAddress(), A({F(5), L(1), F(17), L(0)}));
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(NodeIteratorRangeTest, RangesAreEqualWhenBothEndsAre)
{
    NodeIteratorRange const a(at(A({F(5), L(0)})), at(A({F(5), L(1)})));
    EXPECT_EQ(a, NodeIteratorRange(at(A({F(5), L(0)})), at(A({F(5), L(1)}))));
    // This range differs in its end alone, the next one in its begin alone.
    EXPECT_NE(a, NodeIteratorRange(at(A({F(5), L(0)})), at(A({F(5), L(2)}))));
    EXPECT_NE(a, NodeIteratorRange(at(A({F(5), L(1)})), at(A({F(5), L(1)}))));

    // The same document behind a second adapter: sharing the document is not enough for a
    // comparison.
    DOMCollaboration::TextDocumentAdapter other(document);
    NodeIteratorRange const elsewhere(NodeIterator(other, A({F(5), L(0)})), NodeIterator(other, A({F(5), L(1)})));
    EXPECT_DEATH((void)(a == elsewhere), "Trying to compare different DOMs!");
    // Begins that already differ decide without the ends.
    NodeIteratorRange const mixed(at(A({F(5), L(1)})), NodeIterator(other, A({F(5), L(1)})));
    EXPECT_NE(a, mixed);
    EXPECT_DEATH((void)mixed.isEmpty(), "Trying to compare different DOMs!");
}

TEST(RunListNodeAddressDecrementorTest, RunListItemsKeepTheirIndex)
{
    Controller::RunListNodeAddressDecrementor decrementor;
    CollaborationEngine::OperationNodeAddressDecrementor& engineView = decrementor;
    EXPECT_EQ(engineView.getAddressType(), typeid(NodeAddressing::AddressInList));

    // Success does not mean a change here: the call returns true and index 5 stays 5.
    Operation::Item item = L(5);
    EXPECT_TRUE(engineView.tryDecrement(item));
    EXPECT_EQ(boost::get<NodeAddressing::AddressInList>(item).getIndex(), 5u);

    Operation::Item cell = T(1, 1);
    EXPECT_FALSE(engineView.tryDecrement(cell));
}
} // namespace
