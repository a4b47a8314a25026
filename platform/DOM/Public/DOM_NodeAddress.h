/*
 * Ties the node kinds of the document tree to the generic address templates, giving one type for
 * whole addresses and one for their fixed items. A fixed item carries its kind as the enum value,
 * and code that searches or cuts an address compares those kinds. isCollectionAddressType() sorts
 * the kinds into collections and single nodes, and being constexpr it also works at compile time.
 */
#pragma once

#include "Utils/Public/NodeAddressing/NodeAddress.h"

#include <cstdint>

namespace Vorn
{
namespace DOM
{
// Node kinds of the document model, as fixed address items carry them.
enum class NativeDOMNodeType : std::uint64_t
{
    // The numbers have holes (15, 20, 21 and 26), so they suit neither a dense table index nor a
    // counting loop.
    WorksheetCollection = 4,
    BlockCollection = 5,
    Section = 6,
    Table = 7,
    Chart = 8,
    FrameCollection = 9,
    ConditionalFormat = 10,
    ConditionalFormatCollection = 11,
    FieldBlock = 12,
    CellCollection = 13,
    Cell = 14,
    Paragraph = 16,
    RunCollection = 17,
    Run = 18,
    CharacterCollection = 19,
    HeaderFooterCollection = 22,
    HeaderFooter = 23,
    Header = 24,
    Footer = 25,
    DocumentProperties = 27,
    CommentCollection = 29,
    Comment = 30,
    NoteCollection = 31,
    Note = 32,
    NamedTextStyleCollection = 33,
    NamedTextStyle = 34,
    ScriptCollection = 28,
    NamedTableStyleCollection = 35,
};

// Empty; it only makes this address type distinct.
struct NativeNodeAddressTag
{
};

using NativeNodeAddress = NodeAddressing::NodeAddress<NativeNodeAddressTag, NativeDOMNodeType>;
using NativeFixedNodeAddress = NodeAddressing::FixedNodeAddress<NativeDOMNodeType>;

// Whether items of this type are followed by the index or key of one element.
constexpr bool isCollectionAddressType(NativeDOMNodeType type)
{
    switch (type)
    {
    case NativeDOMNodeType::WorksheetCollection:
    case NativeDOMNodeType::BlockCollection:
    case NativeDOMNodeType::FrameCollection:
    case NativeDOMNodeType::ConditionalFormatCollection:
    case NativeDOMNodeType::CellCollection:
    case NativeDOMNodeType::RunCollection:
    case NativeDOMNodeType::CharacterCollection:
    case NativeDOMNodeType::HeaderFooterCollection:
    case NativeDOMNodeType::CommentCollection:
    case NativeDOMNodeType::NoteCollection:
    case NativeDOMNodeType::NamedTextStyleCollection:
    case NativeDOMNodeType::NamedTableStyleCollection:
        return true;
    // Single nodes such as Table or Header land here, and so does a new kind until it gets a case
    // above.
    default:
        return false;
    }
}
} // namespace DOM
} // namespace Vorn
