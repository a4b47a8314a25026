#pragma once

#include <cstdint>

namespace Vorn
{
namespace Controller
{
// What kinds of content a document accepts, one bit each. Copy and paste ask
// for them, so that a workbook is never given a page break and a bare block
// list keeps nothing that needs a document around it.
enum class ModifyingCapabilities : std::uint8_t
{
    None = 0x00,
    // Pictures are kept as inline picture runs (their media is uploaded again).
    InlinePictures = 0x01,
    // Pictures become floating frames anchored at an absolute position.
    AnchoredPictures = 0x04,
    // Line and page break runs are kept.
    Breaks = 0x08,
    // Tables inside table cells are kept rather than flattened.
    NestedTables = 0x10,
    // Cell notes travel with the cells.
    CellNotes = 0x20,
    // A range of table cells may be cut.
    TableRangeCut = 0x40,

    TextDocument = InlinePictures | Breaks | NestedTables | TableRangeCut,
    Presentation = TextDocument,
    Workbook = AnchoredPictures | CellNotes,
    BlockList = None,
};

constexpr ModifyingCapabilities operator|(ModifyingCapabilities a, ModifyingCapabilities b)
{
    return static_cast<ModifyingCapabilities>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

constexpr ModifyingCapabilities operator&(ModifyingCapabilities a, ModifyingCapabilities b)
{
    return static_cast<ModifyingCapabilities>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}

// Whether every capability asked for is among those given.
constexpr bool can(ModifyingCapabilities given, ModifyingCapabilities asked)
{
    return (given & asked) == asked;
}
} // namespace Controller
} // namespace Vorn
