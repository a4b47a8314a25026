#pragma once

#include <cstdint>

namespace Vorn
{
namespace RTE
{
// The kind of block a character position lies in at one nesting level. The
// numbers are what callers compare with; keep them stable.
enum class BlockType : std::int32_t
{
    // No block at that level: an empty block list, the end of a list, or a
    // level deeper than the position.
    None = 0,
    Paragraph = 1,
    Table = 2,
    // A block that is one position as a whole: a section tag or a field block.
    Atomic = 3,
    // A shape, or a frame floating over a worksheet.
    Shape = 4,
};

// What the character at a position is. The numbers are what callers compare
// with; keep them stable.
enum class CharType : std::int32_t
{
    // No character: the end of a text.
    None = 0,
    // The mark that closes a paragraph; a run boundary.
    ParagraphMark = 9,
    // A position that is not inside a paragraph: an empty table cell, a cell
    // that holds a value or a formula, a section tag, a field block, an empty
    // shape, a frame.
    Block = 10,
    // A character of a text run.
    Text = 11,
    // An inline object that is not text: a tab, a break, a drawing, a field,
    // a bookmark or an anchor.
    InlineObject = 12,
};
} // namespace RTE
} // namespace Vorn
