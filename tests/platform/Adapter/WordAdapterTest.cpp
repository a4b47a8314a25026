// The default page of text documents and the section tag before a position.

#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_BlocksCharIteratorImpl.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "Adapter/Public/Adp_HeaderFooterIteratorImpl.h"
#include "Adapter/Public/Adp_WordAdapter.h"
#include "DOM/Public/DOM_Props.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;

// The index counts the top-level blocks of the body; the other position arguments stay empty or
// zero, so a test picks a place by its block alone.
RTE::CharIterator at(DOM::BlockVector const& body, std::uint64_t block)
{
    return RTE::CharIterator(std::make_shared<Adapter::BodyBlocksEditorIteratorImpl const>(
        Adapter::BlocksCharIteratorImpl(block, Adapter::BlockList(body), {}, 0, 0, {})));
}

// Reads the outermost index, level 0 of the nesting, back out of a found position. The optional
// must hold a position, and the reference cast throws if its implementation is not an editor
// iterator.
std::uint64_t blockOf(boost::optional<RTE::CharIterator> const& position)
{
    auto const& impl = dynamic_cast<Adapter::EditorIteratorImpl const&>(*position->getImpl());
    return impl.getBlockIterator().getNestedBlockIndex(0);
}

TEST(WordAdapterTest, TheDefaultPageSetsEveryMember)
{
    auto const props = Adapter::WordAdapter::makeDefaultPageProps();
    ASSERT_TRUE(props);
    // Asks that each member is set, whatever its value; the comparison after it adds that the page
    // is taller than wide.
    EXPECT_TRUE(props->getWidth() && props->getHeight() && props->getMarginLeft() && props->getMarginRight() &&
                props->getMarginTop() && props->getMarginBottom() && props->getHeaderDistance() &&
                props->getFooterDistance() && props->getOrientation());
    EXPECT_LT(*props->getWidth(), *props->getHeight());
}

TEST(WordAdapterTest, TheNearestSectionTagAtOrBeforeAPosition)
{
    // Body indices: 0 is "a", 1 a tag, 2 "b", 3 the table, 4 a tag, 5 "c". Block 0 has no tag
    // before it, blocks 1 to 3 lead to the tag at 1, and block 5 to the one at 4.
    auto document = textDocument(
        blocks(para(text("a")), sectionTag(), para(text("b")), table(1, 1, cell(0, 0, blocks(para(text("x"))))),
               sectionTag(), para(text("c"))));
    DOM::BlockVector const& body = document->getMainText().getBlocks();

    EXPECT_FALSE(Adapter::findPrevSectionTagCharIt(at(body, 0)));
    EXPECT_EQ(blockOf(Adapter::findPrevSectionTagCharIt(at(body, 1))), 1u) << "on the tag itself";
    EXPECT_EQ(blockOf(Adapter::findPrevSectionTagCharIt(at(body, 2))), 1u);
    EXPECT_EQ(blockOf(Adapter::findPrevSectionTagCharIt(at(body, 3))), 1u) << "inside a table";
    EXPECT_EQ(blockOf(Adapter::findPrevSectionTagCharIt(at(body, 5))), 4u);
    // Made without a block index: it is the place behind block 5, from which the search still has
    // to reach the tag at 4.
    RTE::CharIterator end(std::make_shared<Adapter::BodyBlocksEditorIteratorImpl const>(
        Adapter::BlocksCharIteratorImpl(Adapter::BlockList(body), true, {})));
    EXPECT_EQ(blockOf(Adapter::findPrevSectionTagCharIt(end)), 4u) << "the end of the body";
    auto const found = Adapter::findPrevSectionTagCharIt(at(body, 2));
    EXPECT_EQ(dynamic_cast<Adapter::EditorIteratorImpl const&>(*found->getImpl()).getTopBlockType(),
              RTE::BlockType::Atomic);

    // The header gets a section tag of its own, so an empty result shows that headers are left
    // out, not that there was nothing to find.
    addHeaderFooter(*document, UUID::generate(), blocks(sectionTag(), para(text("h"))), blocks());
    auto const& pair = *document->getHeadersFooters().begin();
    RTE::CharIterator inHeader(std::make_shared<Adapter::HeaderFooterIteratorImpl const>(
        document->getHeadersFooters(), pair.first, DOM::HeaderFooterType::Header, true,
        Adapter::EditorIteratorTraversalPolicy()));
    EXPECT_FALSE(Adapter::findPrevSectionTagCharIt(inHeader)) << "only the body has sections";
    // An iterator without a position gives an empty result too.
    EXPECT_FALSE(Adapter::findPrevSectionTagCharIt(RTE::CharIterator()));
}
} // namespace
