/*
 * Builds page properties for a portrait page and searches a text body backwards for the nearest
 * section tag; the two functions share no state.
 */
#include "Adapter/Public/Adp_WordAdapter.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "Utils/Public/Cast/Cast.h"

#include <cstdint>
#include <utility>

namespace Vorn
{
namespace Adapter
{
std::shared_ptr<DOM::PageProps const> WordAdapter::makeDefaultPageProps()
{
    // A new object on every call, so no two callers share one.
    auto props = std::make_shared<DOM::PageProps>();
    props->setWidth(595.3f);
    props->setHeight(841.9f);
    props->setMarginLeft(72.f);
    props->setMarginRight(72.f);
    props->setMarginTop(72.f);
    props->setMarginBottom(72.f);
    props->setHeaderDistance(36.f);
    props->setFooterDistance(36.f);
    props->setOrientation(DOM::PageOrientation::Portrait);
    return props;
}

boost::optional<RTE::CharIterator> findPrevSectionTagCharIt(RTE::CharIterator const& position)
{
    EditorCharIterator const editor = makeEditorCharIterator(position);
    // Null for a header, footer, worksheet or workbook position, which gives no result.
    auto const* body = dynamic_cast<BodyBlocksEditorIteratorImpl const*>(editor.getImpl());
    if (body == nullptr)
        return boost::none;
    BlocksCharIteratorImpl const& blocksIt = body->getBlockIterator();
    BlockList const& blocks = blocksIt.getBlocks();
    // The end position lies after the last block.
    std::uint64_t index = blocksIt.isEnd() ? blocks.size() : blocksIt.getNestedBlockIndex(0) + 1;
    // The index is one past the next block to test, so the position's own top-level block comes
    // first: in block 3 it starts at 4 and tests 3, 2, 1, 0. An empty list starts at 0 and finds
    // nothing.
    while (index > 0)
    {
        --index;
        if (cast<DOM::SectionTag>(&blocks[index]) != nullptr)
        {
            BlocksCharIteratorImpl atTag(index, blocks, {}, 0, 0, blocksIt.getPolicy());
            return RTE::CharIterator(std::make_shared<BodyBlocksEditorIteratorImpl const>(std::move(atTag)));
        }
    }
    return boost::none;
}
} // namespace Adapter
} // namespace Vorn
