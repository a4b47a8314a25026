#pragma once

#include <utf8.h>

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Vorn
{
// The length of the UTF-8 sequence that starts with this byte: 1 for ASCII,
// 2 to 4 for lead bytes. A continuation byte or an invalid lead counts as 1,
// so that a scan over broken text still moves forward.
constexpr unsigned long getUTF8CharLen(char leadByte)
{
    auto const byte = static_cast<unsigned char>(leadByte);
    if ((byte & 0xE0u) == 0xC0u)
        return 2;
    if ((byte & 0xF0u) == 0xE0u)
        return 3;
    if ((byte & 0xF8u) == 0xF0u)
        return 4;
    return 1;
}

// Steps over whole code points of a text; reading or stepping over a
// malformed sequence throws the decoder's exceptions.
using UTF8It = utf8::iterator<std::string::const_iterator>;

// An iterator over the whole text standing at a byte position; a position
// past the end throws std::out_of_range("Invalid utf-8 iterator position").
inline UTF8It makeUTF8It(std::string const& text, std::size_t position)
{
    if (position > text.size())
        throw std::out_of_range("Invalid utf-8 iterator position");
    auto const begin = text.begin();
    return UTF8It(begin + static_cast<std::ptrdiff_t>(position), begin, text.end());
}

// Text from outside (any program can put bytes on the clipboard) with every
// malformed sequence replaced by U+FFFD, so that it can be decoded safely.
inline std::string replaceInvalidUTF8(std::string const& text)
{
    if (utf8::is_valid(text.begin(), text.end()))
        return text;
    std::string result;
    result.reserve(text.size() + 2);
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(result));
    return result;
}
} // namespace Vorn
