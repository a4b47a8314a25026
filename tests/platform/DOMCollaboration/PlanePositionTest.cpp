/*
 * Flattens blocks into a row of elements, called the plane, and checks the elements, their number
 * and the positions that native addresses get in it. The first tests turn blocks into elements and
 * back. The PositionFixture tests then ask for positions in one fixed document through an adapter,
 * including the places just past the last child, positions that must throw, and a text changed
 * between two questions. Positions rest on the tombstones counting the same elements as the
 * blocks, so a change to the blocks has to be matched there; the last test breaks that rule on
 * purpose and expects the process to die.
 */
#include "platform/DOMCollaboration/TextFixtures.h"

#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"

#include <gtest/gtest.h>

namespace
{
using namespace DCTest;
using DC::TextWithTombstonesPositionUtils::getPlaneSize;

// One character per element: B block, R run, M mark, the byte itself.
std::string shapeOf(DC::TextElements const& elements)
{
    // A capital stands for a paragraph or a text run, a small letter for another kind of block or
    // run. Bytes are added as they are, so a 'b' can be a byte or a block such as a table, and the
    // place in the string tells which. The last get takes a reference and throws if the element is
    // none of the expected types.
    std::string result;
    for (auto const& element : elements)
    {
        if (boost::get<DC::ParagraphMark>(&element))
            result += 'M';
        else if (auto const* block = boost::get<Vorn::SharedConstPtr<DOM::Block>>(&element))
            result += Vorn::cast<DOM::Paragraph>(block->get()) ? 'B' : 'b';
        else if (auto const* run = boost::get<Vorn::SharedConstPtr<DOM::Run>>(&element))
            result += Vorn::cast<DOM::TextRun>(run->get()) ? 'R' : 'r';
        else
            result += static_cast<char>(boost::get<short>(element));
    }
    return result;
}

// The two bytes after 'a' are above 127 and come out negative: 0xC3 is 195, and 195 - 256 = -61;
// 0xA9 is 169 and gives -87.
TEST(TextElements, BytesAreSignedAndBlocksAndRunsComeWithoutTheirContent)
{
    DC::TextElements text;
    DC::TextPlaneUtils::appendTextElements(std::string("a\xC3\xA9"), text);
    std::vector<short> values;
    for (auto const& element : text)
        values.push_back(boost::get<short>(element));
    EXPECT_EQ(values, (std::vector<short>{97, -61, -87}));

    auto source = paragraph(textRun("ab"), tab());
    // Taken before source is given away below, so that there is still a paragraph to compare with.
    DOM::Paragraph const copy(*source);
    DC::TextElements copied;
    DC::TextPlaneUtils::appendTextElements(static_cast<DOM::Block const&>(*source), copied);
    DC::TextElements consumed;
    // This overload takes the block over, while the one above reads it through a const reference.
    // Both have to give the same elements, so this call comes last.
    DC::TextPlaneUtils::appendTextElements(std::unique_ptr<DOM::Block>(std::move(source)), consumed);
    for (auto const* elements : {&copied, &consumed})
    {
        // Block, text run, its bytes 'a' and 'b', the tab as a run of another kind, then the mark.
        ASSERT_EQ(shapeOf(*elements), "BRabrM");
        auto const& block =
            *Vorn::cast<DOM::Paragraph>(boost::get<Vorn::SharedConstPtr<DOM::Block>>((*elements)[0]).get());
        EXPECT_TRUE(block.getRuns().empty());
        EXPECT_EQ(block.getSharedParaMarkStyle(), copy.getSharedParaMarkStyle());
        auto const& run = *Vorn::cast<DOM::TextRun>(boost::get<Vorn::SharedConstPtr<DOM::Run>>((*elements)[1]).get());
        // The run element carries the style but no text, since the bytes follow as elements of
        // their own; keeping the text here as well would count it twice.
        EXPECT_EQ(run.getText(), "");
        EXPECT_EQ(run.getSharedStyle(), copy.getRuns()[0]->getSharedStyle());
    }
    // Back to blocks: the same paragraph.
    auto const made = DC::TextPlaneUtils::makeBlocks(copied);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ(*(*made)[0], copy);
}

TEST(TextElements, OnlyWholeBlocksAndRunsAreMade)
{
    auto const whole = elementsOf(paragraph(textRun("ab")), table({"x"}));
    EXPECT_EQ(shapeOf(whole), "BRabMb");
    // The six elements are cut after 1 to 4 of them, each time inside the paragraph. The loop
    // stops before 5, because "BRabM" is a whole paragraph and could be made.
    for (std::size_t cut = 1; cut < whole.size() - 1; ++cut)
    {
        DC::TextElements const head(whole.begin(), whole.begin() + static_cast<long>(cut));
        EXPECT_FALSE(DC::TextPlaneUtils::makeBlocks(head)) << cut;
    }
    EXPECT_FALSE(DC::TextPlaneUtils::makeBlocks(bytes("x")));
    EXPECT_FALSE(DC::TextPlaneUtils::makeRuns(DC::TextElements{DC::ParagraphMark()}));
    auto runs = DC::TextPlaneUtils::makeRuns(runElements(textRun("cd")));
    ASSERT_TRUE(runs);
    EXPECT_EQ(static_cast<DOM::TextRun const&>(*(*runs)[0]).getText(), "cd");
}

// The paragraph's sum is its Block, the run with three bytes, the tab, the empty run and the mark,
// 8 in all. An empty run still takes one place, and a table takes one however long the text in its
// cells is.
TEST(PlaneSize, CountsTheElementsOfTheConversion)
{
    auto const p = paragraph(textRun("abc"), tab(), textRun(""));
    EXPECT_EQ(getPlaneSize(*p), 1u + 4u + 1u + 1u + 1u);
    EXPECT_EQ(getPlaneSize(*p->getRuns()[0]), 4u);
    EXPECT_EQ(getPlaneSize(*p->getRuns()[1]), 1u);
    EXPECT_EQ(getPlaneSize(*table({"long text"})), 1u);
    EXPECT_EQ(getPlaneSize(*p), elementsOf(paragraph(textRun("abc"), tab(), textRun(""))).size());
}

// Plane of the text: P0 = 0 Block, 1 Run, 2 'a', 3 'b', 4 tab, 5 Run, 6 'c',
// 7 mark; 8 table; P2 = 9 Block, 10 mark.
struct PositionFixture : ::testing::Test
{
    // Declared before the adapter, which is built from it; members are initialised in the order
    // they are declared.
    std::shared_ptr<DOM::Document> document =
        textDocument(blocks(paragraph(textRun("ab"), tab(), textRun("c")), table({"x"}), paragraph()));
    DC::TextDocumentAdapter adapter{document};

    unsigned long planeIndex(Native const& collection, unsigned long child) const
    {
        return planePosition(adapter, collection, child).planeIndex;
    }
};

TEST_F(PositionFixture, PositionsAreThoseTheSplitAndInsertGeneratorsCountOn)
{
    struct Case
    {
        Native collection;
        unsigned long child;
        unsigned long expected;
    };
    // A child equal to the count is accepted and means the end. Block 1 is at 8 because the first
    // paragraph takes 1 + 3 + 1 + 2 + 1 places.
    std::vector<Case> const cases{
        {body(), 0, 0},        {body(), 1, 8},    {body(), 3, 11},   // the block count: the end of the plane
        {runsOf(0), 0, 1},     {runsOf(0), 1, 4}, {runsOf(0), 3, 7}, // the run count: the paragraph's mark
        {charsOf(0, 0), 0, 2},                                       // byte 0 of a text run: its first byte
        {charsOf(0, 0), 2, 4},                                       // past its last byte: what follows
        {charsOf(0, 1), 0, 4},                                       // byte 0 of another run: the run itself
        {charsOf(0, 3), 0, 7},                                       // a run at the run count: the mark
        {runsOf(2), 0, 10},                                          // an empty paragraph's runs end at its mark
    };
    for (auto const& c : cases)
        EXPECT_EQ(planeIndex(c.collection, c.child), c.expected) << c.collection << " " << c.child;

    // Inside a cell, the cell's own plane.
    Native const cell = makeAddress(blockAt(1), N::CellCollection, AddressInTable(0, 0), N::BlockCollection);
    // The cell's text is counted from 0 again: Block, Run, 'x', mark, so past the 'x' is 3. In the
    // plane's address the table appears by its plane position 8, not by its block number 1.
    auto const position = planePosition(
        adapter, makeAddress(cell, AddressInList(0), N::RunCollection, AddressInList(0), N::CharacterCollection), 1);
    EXPECT_EQ(position.planeIndex, 3u);
    EXPECT_EQ(position.planeAddress,
              Op(Op::Items{CE::OperationFixedNodeAddress(34), AddressInList(8), CE::OperationFixedNodeAddress(12),
                           AddressInTable(0, 0), CE::OperationFixedNodeAddress(34)}));
}

TEST_F(PositionFixture, TheIteratorStopsAtTheItemsOfTheBlockItself)
{
    Native const address = makeAddress(blockAt(1), N::CellCollection, AddressInTable(0, 0));
    auto const blocksAdapter = DC::ElementPathUtils::createDOMNodeAdapter(adapter, body());
    // The adapter already stands for the block collection, so the iterator starts past that item.
    // One call uses up what lies in this plane: the block number alone for a table, leaving the
    // cell items to be converted next, but block, run and byte together for the byte address
    // below.
    auto it = address.begin() + 1;
    EXPECT_EQ(DC::ElementPathUtils::getPlaneIndexAndMoveToNextOperationElement(*blocksAdapter, it, address.end()).get(),
              8u);
    EXPECT_EQ(it, address.begin() + 2);

    Native const byte = byteAt(0, 2, 1);
    it = byte.begin() + 1;
    EXPECT_EQ(DC::ElementPathUtils::getPlaneIndexAndMoveToNextOperationElement(*blocksAdapter, it, byte.end()).get(),
              7u);
    EXPECT_EQ(it, byte.end());
}

// Each number is one past the last accepted place: three blocks, three runs and two bytes may be
// followed by their end, and a run without text accepts just 0. The table has no runs at all, so
// even 0 is refused there.
TEST_F(PositionFixture, PositionsBeyondTheContentThrow)
{
    for (auto const& c : std::vector<std::pair<Native, unsigned long>>{
             {body(), 4}, {runsOf(0), 4}, {charsOf(0, 0), 3}, {charsOf(0, 1), 1}, {runsOf(1), 0}})
        EXPECT_THROW(planeIndex(c.first, c.second), DC::InvalidAddressError) << c.first << " " << c.second;
}

using PositionDeathTest = PositionFixture;

// The adapter here stands for a paragraph, so the count would start at its runs. That is a broken
// precondition which ends the process, unlike the bad positions above, which throw.
TEST_F(PositionDeathTest, PositionsAreCountedBelowABlockCollectionOnly)
{
    Native const address = blockAt(0);
    auto const paragraphAdapter = DC::ElementPathUtils::createDOMNodeAdapter(adapter, address);
    Native const below = makeAddress(N::RunCollection, AddressInList(0));
    auto it = below.begin();
    EXPECT_DEATH(DC::ElementPathUtils::getPlaneIndexAndMoveToNextOperationElement(*paragraphAdapter, it, below.end()),
                 "Plane positions are counted below a block collection");
}

// The index of block starts follows changes made to the text outside the
// executor, as long as they keep the tombstones right.
TEST_F(PositionFixture, TheIndexOfBlocksFollowsAChangedText)
{
    // Asked before the text changes, so that an answer kept from here would be wrong below. It is
    // 8 for the first paragraph and 1 for the table.
    EXPECT_EQ(planeIndex(body(), 2), 9u);
    auto& text = document->getMainText();
    text = DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun("longer text")), paragraph()));
    // Eleven bytes with Block, Run and mark make 14.
    EXPECT_EQ(planeIndex(body(), 1), 14u);
    text.getBlocks().push_back(paragraph(textRun("x")));
    // The pushed paragraph has Block, Run, 'x' and mark, and begins at 16, after the 14 and 2 of
    // the others. Its four elements are entered in the tombstones by hand because the blocks were
    // changed directly; the end then lies at 20.
    text.getTombstones().insert(Vorn::CollaborationUtils::IndexIncludingTombstones(16), 4);
    EXPECT_EQ(planeIndex(body(), 3), 20u);
}

TEST(PlaneIndexDeathTest, ATextWhoseTombstonesDoNotCountItsElementsIsFatal)
{
    auto document = textDocument(Strings{"ab"});
    // The paragraph has five elements, and this raises the count in the tombstones to six without
    // touching the blocks.
    document->getMainText().getTombstones().insert(Vorn::CollaborationUtils::IndexIncludingTombstones(0), 1);
    DC::TextDocumentAdapter const adapter(document);
    EXPECT_DEATH(DC::ElementPathUtils::convertNodeAddress(adapter, blockAt(0)),
                 "The tombstones of a text must count the elements of its blocks");
}
} // namespace
