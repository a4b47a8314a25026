// The plane index against a plain list of block sizes, over random edits of
// every kind it is told of: one block's new size, blocks inserted, removed
// and replaced, in texts from empty to several chunks long.

#include "DOMCollaboration/Private/DC_PlaneIndex.h"

#include "DOM/Public/DOM_Paragraph.h"
#include "DOMCollaboration/Public/DC_Utils.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace
{
namespace DC = Vorn::DOMCollaboration;
namespace DOM = Vorn::DOM;

// Each run-less paragraph takes two places in the plane, its Block and its mark, so the test
// starts its plain list with a 2 for every block made here.
DOM::TextWithTombstones emptyParagraphs(std::size_t count)
{
    DOM::BlockVector blocks;
    for (std::size_t i = 0; i < count; ++i)
        blocks.push_back(std::make_unique<DOM::Paragraph>());
    return DC::Utils::makeTextWithTombstones(std::move(blocks));
}

// Checks both directions: block to start and size, and plane position back to block and offset. A
// block of size 0 shares its start with the next one and is skipped by the inner loop. For sizes
// {2, 0, 3} the starts are 0, 2, 2 and position 2 has to be found in block 2 at offset 0.
void expectSame(DC::PlaneIndex const& index, std::vector<unsigned long> const& sizes, unsigned seed)
{
    ASSERT_EQ(index.getBlockCount(), sizes.size()) << "seed " << seed;
    unsigned long start = 0;
    for (std::size_t block = 0; block < sizes.size(); ++block)
    {
        ASSERT_EQ(index.getSize(block), sizes[block]) << "seed " << seed << " block " << block;
        ASSERT_EQ(index.getStart(block), start) << "seed " << seed << " block " << block;
        for (unsigned long offset = 0; offset < sizes[block]; ++offset)
        {
            auto const found = index.findBlock(start + offset);
            ASSERT_EQ(found.first, block) << "seed " << seed << " plane " << start + offset;
            ASSERT_EQ(found.second, offset) << "seed " << seed << " plane " << start + offset;
        }
        start += sizes[block];
    }
    // The block count is a valid argument too and gives the end of the plane.
    ASSERT_EQ(index.getStart(sizes.size()), start) << "seed " << seed;
    ASSERT_EQ(index.getTotal(), start) << "seed " << seed;
}

TEST(PlaneIndex, AnswersAsAPlainListOfSizesThroughRandomEdits)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        std::mt19937 random(seed);
        // Both ends are included, so pick(sizes.size()) can name the place after the last block,
        // and pick(3) == 0 holds about one time in four.
        auto pick = [&random](unsigned long n) { return std::uniform_int_distribution<unsigned long>(0, n)(random); };
        std::size_t const initial = pick(3) == 0 ? 0 : pick(700);
        DOM::TextWithTombstones const text = emptyParagraphs(initial);
        DC::PlaneIndex index(text);
        std::vector<unsigned long> sizes(initial, 2);
        for (int step = 0; step < 120; ++step)
        {
            unsigned long const kind = pick(3);
            // With no blocks left, kind 0 goes on to the replacement below, because sizes.size() -
            // 1 would wrap round to a huge number.
            if (kind == 0 && !sizes.empty())
            {
                unsigned long const block = pick(sizes.size() - 1);
                sizes[block] = pick(6);
                index.setSize(block, sizes[block]);
                // Leaves out the spot check below; a wrong size shows up in the start of a later
                // block or in expectSame.
                continue;
            }
            unsigned long const first = pick(sizes.size());
            // Kind 1 inserts without removing. Otherwise the count stops at the last block: with
            // 10 blocks and first 8, at most 2 are replaced.
            unsigned long const count = kind == 1 ? 0 : pick(std::min<unsigned long>(sizes.size() - first, 300));
            // One time in four the new part may be up to 400 blocks long, otherwise up to 3. It
            // may also be empty, which makes the edit a plain removal, or no change at all when
            // count is 0 too.
            std::vector<unsigned long> made(pick(3) == 0 ? pick(400) : pick(3));
            for (unsigned long& size : made)
                size = pick(5);
            index.replaceBlocks(first, count, made);
            sizes.erase(sizes.begin() + first, sizes.begin() + first + count);
            sizes.insert(sizes.begin() + first, made.begin(), made.end());
            // A spot check after every edit; the whole index at the end.
            unsigned long const block = pick(sizes.size());
            // The 0ul makes the sum run in unsigned long, the type the index answers in.
            ASSERT_EQ(index.getStart(block), std::accumulate(sizes.begin(), sizes.begin() + block, 0ul))
                << "seed " << seed << " step " << step;
        }
        expectSame(index, sizes, seed);
    }
}
} // namespace
