#pragma once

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
} // namespace Vorn
