#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
// The code points that end a line: "\n" and "\r" ("\r\n" is one break,
// which the callers merge).
constexpr bool isEOL(char32_t codePoint)
{
    return codePoint == U'\n' || codePoint == U'\r';
}

// Typed and pasted text ends a line at "\n", at "\r\n" (one break) and at a
// lone "\r", so text from any platform splits the same way. The number of
// lines is the number of breaks plus one: "" and "abc" have 1, "\n" has 2.
std::size_t getLinesNumber(std::string const& text);

// The byte ranges (offset, size) of the lines of the text, in order, without
// their breaks; always at least one, possibly empty, line.
std::vector<std::pair<std::size_t, std::size_t>> getLineRanges(std::string const& text);
} // namespace Vorn
