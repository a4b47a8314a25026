/*
 * Translates between a live plane index of one text body and the structure that stands there. A
 * paragraph takes one element for its start, then the elements of its runs, then its mark; a text
 * run takes one for itself and one per byte. locateElement goes from an index to the structure and
 * getNativePosition from address items to an index. Both take the block from the text's PlaneIndex
 * and then walk the runs one by one. A paragraph or text run whose start is removed has no start
 * element, so each offset has to allow for that.
 */
#include "DOMCollaboration/Private/DC_TextPlane.h"

#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Private/DC_PlaneIndex.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/variant/get.hpp>

#include <string>

namespace Vorn
{
namespace DOMCollaboration
{
namespace TextPlane
{
namespace
{
using Item = DOM::NativeNodeAddress::Item;
using DOM::NativeDOMNodeType;
using NodeAddressing::AddressInList;

bool isFixed(Item const& item, NativeDOMNodeType type)
{
    auto const* fixed = boost::get<DOM::NativeFixedNodeAddress>(&item);
    return fixed != nullptr && fixed->getNodeType() == type;
}

// Callers let an index equal to the count through where it names the end, and come here only for
// larger ones.
[[noreturn]] void beyond(char const* what, unsigned long index, unsigned long count)
{
    throw InvalidAddressError(std::string(what) + " " + std::to_string(index) + " is beyond the " +
                              std::to_string(count) + " there are");
}
} // namespace

ElementLocation locateElement(DOM::TextWithTombstones const& text, unsigned long planeIndex)
{
    PlaneIndex const& index = getPlaneIndex(text);
    auto const found = index.findBlock(planeIndex);
    ElementLocation location{ElementKind::OtherBlock};
    location.block = found.first;
    location.blockStart = planeIndex - found.second;
    DOM::Block const& block = derefPtr(text.getBlocks()[found.first]);
    auto const* paragraph = cast<DOM::Paragraph>(&block);
    if (paragraph == nullptr)
        return location;
    // With a removed start, offset 0 already belongs to the first run or to the mark.
    if (found.second == 0 && !paragraph->isStartRemoved())
    {
        location.kind = ElementKind::ParagraphBlock;
        return location;
    }
    // For a paragraph with the one text run "abc", the elements are start 0, run 1, bytes 2 to 4
    // and mark 5. Offset 3 in the block becomes 2 here, and less the run's own element it is byte
    // 1, the "b".
    unsigned long offset = found.second - (paragraph->isStartRemoved() ? 0 : 1);
    auto const& runs = paragraph->getRuns();
    for (unsigned long r = 0; r < runs.size(); ++r)
    {
        DOM::Run const& run = derefPtr(runs[r]);
        unsigned long const size = TextWithTombstonesPositionUtils::getPlaneSize(run);
        if (offset < size)
        {
            location.run = r;
            auto const* text = cast<DOM::TextRun>(&run);
            unsigned long const head = text != nullptr && text->isStartRemoved() ? 0 : 1;
            if (offset < head)
                location.kind = text != nullptr ? ElementKind::TextRunElement : ElementKind::OtherRunElement;
            else
            {
                location.kind = ElementKind::Byte;
                location.byte = offset - head;
            }
            return location;
        }
        offset -= size;
    }
    // No run held the offset, so what remains is the mark; the run count stands for it, as in
    // getRunStart.
    location.kind = ElementKind::ParagraphMarkElement;
    location.run = runs.size();
    return location;
}

// The cost grows with the runs before the one asked for. If that run is a text run with a removed
// start, the result is the index of what follows the missing element.
unsigned long getRunStart(DOM::Paragraph const& paragraph, unsigned long blockStart, unsigned long run)
{
    auto const& runs = paragraph.getRuns();
    VORN_ASSERT(run <= runs.size());
    unsigned long start = blockStart + (paragraph.isStartRemoved() ? 0 : 1);
    for (unsigned long r = 0; r < run; ++r)
        start += TextWithTombstonesPositionUtils::getPlaneSize(derefPtr(runs[r]));
    return start;
}

NativePosition getNativePosition(DOM::TextWithTombstones const& text, Item const* items, std::size_t count)
{
    VORN_ASSERT(count > 0);
    auto const* blockItem = boost::get<AddressInList>(&items[0]);
    if (blockItem == nullptr)
        throw InvalidAddressError("A block of a text is named by its index");
    PlaneIndex const& index = getPlaneIndex(text);
    unsigned long const block = blockItem->getIndex();
    if (block > index.getBlockCount())
        beyond("Block", block, index.getBlockCount());
    unsigned long const blockStart = index.getStart(block);
    // Items after the block's own are left for the caller when they do not lead into runs, as with
    // the cells of a table.
    if (block == index.getBlockCount() || count == 1 || !isFixed(items[1], NativeDOMNodeType::RunCollection))
        return {blockStart, 1, Stop::Block};

    auto const* paragraph = cast<DOM::Paragraph>(text.getBlocks()[block].get());
    if (paragraph == nullptr)
        throw InvalidAddressError("Only a paragraph has runs");
    if (count == 2)
        return {blockStart, 2, Stop::RunCollection};
    auto const* runItem = boost::get<AddressInList>(&items[2]);
    if (runItem == nullptr)
        throw InvalidAddressError("A run is named by its index");
    auto const& runs = paragraph->getRuns();
    unsigned long const run = runItem->getIndex();
    if (run > runs.size())
        beyond("Run", run, runs.size());
    unsigned long const runStart = getRunStart(*paragraph, blockStart, run);
    if (count == 3 || !isFixed(items[3], NativeDOMNodeType::CharacterCollection))
        return {runStart, 3, Stop::Element};

    // The run count is not an index into the runs, so the mark is sorted out here and shares the
    // null case with runs that hold no text.
    auto const* textRun = run < runs.size() ? cast<DOM::TextRun>(runs[run].get()) : nullptr;
    if (count == 4)
    {
        if (textRun == nullptr)
            throw InvalidAddressError("Only a text run has characters");
        return {runStart, 4, Stop::CharCollection};
    }
    auto const* byteItem = boost::get<AddressInList>(&items[4]);
    if (byteItem == nullptr)
        throw InvalidAddressError("A character is named by its byte index");
    unsigned long const byte = byteItem->getIndex();
    if (textRun == nullptr)
    {
        // The paragraph's end, or a run that is one element: only its start.
        if (byte != 0)
            beyond("Byte", byte, 0);
        return {runStart, 5, Stop::Element};
    }
    // A byte index equal to the text's size is allowed and names the place just after the last
    // byte.
    if (byte > textRun->getText().size())
        beyond("Byte", byte, textRun->getText().size());
    // For "abc" with its Run element at 1, byte 2 is at 1 + 1 + 2 = 4.
    return {runStart + (textRun->isStartRemoved() ? 0 : 1) + byte, 5, Stop::Element};
}
} // namespace TextPlane
} // namespace DOMCollaboration
} // namespace Vorn
