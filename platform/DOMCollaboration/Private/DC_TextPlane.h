#pragma once

#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_TextWithTombstones.h"

#include <cstddef>

// Positions in the plane of one text body: what element stands at a plane
// index, and the plane index of a native position below the body.

namespace Vorn
{
namespace DOMCollaboration
{
namespace TextPlane
{
enum class ElementKind
{
    ParagraphBlock,
    OtherBlock,
    TextRunElement,
    OtherRunElement,
    Byte,
    ParagraphMarkElement,
};

struct ElementLocation
{
    ElementKind kind;
    unsigned long block = 0;
    // For run elements and bytes the run; for a ParagraphMark the run count.
    unsigned long run = 0;
    unsigned long byte = 0;
    // The plane index of the block's Block element.
    unsigned long blockStart = 0;
};

// The element at a live plane index below the text's live count.
ElementLocation locateElement(DOM::TextWithTombstones const& text, unsigned long planeIndex);

// The plane index of run r's Run element in a paragraph whose Block element
// is at blockStart; for the run count, of its ParagraphMark.
unsigned long getRunStart(DOM::Paragraph const& paragraph, unsigned long blockStart, unsigned long run);

// Where a native position below a body ends up.
enum class Stop
{
    // At the block (or at the end of the body): items after it belong to the block.
    Block,
    // Inside a paragraph: a run, a byte or the ParagraphMark.
    Element,
    // The address names the run collection of the paragraph.
    RunCollection,
    // The address names the character collection of the run.
    CharCollection,
};

struct NativePosition
{
    unsigned long planeIndex;
    std::size_t consumed;
    Stop stop;
};

// The plane index that the items below a body name, starting with the
// block's list item: [L(p)], [L(p), F17, L(r)], [L(p), F17, L(r), F19,
// L(b)] and the collections [L(p), F17], [L(p), F17, L(r), F19]. The block
// count names the end of the body; the run count names the ParagraphMark
// (so does its byte 0); byte 0 of a run that is not a text run
// names its Run element. Indices beyond the content throw
// InvalidAddressError; items the position does not use are not consumed.
NativePosition getNativePosition(DOM::TextWithTombstones const& text, DOM::NativeNodeAddress::Item const* items,
                                 std::size_t count);
} // namespace TextPlane
} // namespace DOMCollaboration
} // namespace Vorn
