/*
 * Splits text into lines by walking it one byte or one break at a time. Both functions take their
 * steps from breakSizeAt, so the count always equals the number of ranges.
 */
#include "Utils/Public/Text/Lines.h"

namespace Vorn
{
namespace
{
// The size of the break at the offset, 0 when none starts there.
std::size_t breakSizeAt(std::string const& text, std::size_t offset)
{
    // Going through unsigned char keeps bytes from 0x80 up from sign-extending into huge char32_t
    // values.
    char32_t const byte = static_cast<unsigned char>(text[offset]);
    if (!isEOL(byte))
        return 0;
    return byte == U'\r' && offset + 1 < text.size() && text[offset + 1] == '\n' ? 2 : 1;
}
} // namespace

std::size_t getLinesNumber(std::string const& text)
{
    std::size_t lines = 1;
    for (std::size_t offset = 0; offset < text.size();)
    {
        std::size_t const size = breakSizeAt(text, offset);
        lines += size != 0 ? 1 : 0;
        offset += size != 0 ? size : 1;
    }
    return lines;
}

std::vector<std::pair<std::size_t, std::size_t>> getLineRanges(std::string const& text)
{
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    for (std::size_t offset = 0; offset < text.size();)
    {
        std::size_t const size = breakSizeAt(text, offset);
        if (size == 0)
        {
            ++offset;
            continue;
        }
        lines.emplace_back(start, offset - start);
        offset += size;
        start = offset;
    }
    // The rest is a line even when empty: empty text gives (0, 0), and a final break adds an empty
    // line.
    lines.emplace_back(start, text.size() - start);
    return lines;
}
} // namespace Vorn
