/*
 * Makes 16-byte identifiers, at random or by hashing two others, and converts them to and from
 * 36-character text. Both makers stamp the same version and variant bits, and the text functions
 * walk the bytes in the same order, so a printed value parses back to itself.
 */
#include "Utils/Public/UUID/UUID.h"

#include <boost/functional/hash.hpp>

#include <initializer_list>
#include <ostream>
#include <random>

namespace Vorn
{
UUID UUID::generate()
{
    // One engine per thread, seeded at its first use, lets threads generate without a lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    Bytes bytes;
    for (std::size_t i = 0; i < bytes.size(); i += 8)
    {
        std::uint64_t value = engine();
        for (std::size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    // Keeps the low six bits and forces the top two to 10, so 0xFF becomes 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return UUID(bytes);
}

// Deterministic, and dependent on order: the bytes of a are hashed before those of b, so swapping
// the arguments generally changes the result.
UUID UUID::combine(UUID const& a, UUID const& b)
{
    // Two rounds of 64-bit FNV-1a over both byte strings, seeded apart, fill
    // the 16 bytes; the result is marked as a version 4 UUID like the others.
    Bytes bytes{};
    for (std::size_t half = 0; half < 2; ++half)
    {
        // Half 0 starts from the plain FNV offset basis, as the XOR is with 0; without the
        // different seed of half 1 both halves would hold the same hash.
        std::uint64_t hash = 14695981039346656037ull ^ (half * 0x9E3779B97F4A7C15ull);
        for (UUID const* part : {&a, &b})
            for (std::uint8_t byte : part->_bytes)
            {
                hash ^= byte;
                hash *= 1099511628211ull;
            }
        for (std::size_t j = 0; j < 8; ++j)
            bytes[half * 8 + j] = static_cast<std::uint8_t>(hash >> (8 * j));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return UUID(bytes);
}

// Results of generate and combine are never nil, because their version bits are set.
bool UUID::isNil() const
{
    for (auto byte : _bytes)
        if (byte != 0)
            return false;
    return true;
}

std::string UUID::toString() const
{
    static char const digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < _bytes.size(); ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(digits[_bytes[i] >> 4]);
        text.push_back(digits[_bytes[i] & 0x0F]);
    }
    return text;
}

boost::optional<UUID> UUID::fromString(std::string const& text)
{
    // This length makes every read below valid: the last pair sits at 34 and 35.
    if (text.size() != 36)
        return boost::none;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    Bytes bytes;
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // The position is in the text, not the bytes: dashes are due after bytes 4, 6, 8 and 10,
        // where toString puts them.
        if (at == 8 || at == 13 || at == 18 || at == 23)
        {
            if (text[at] != '-')
                return boost::none;
            ++at;
        }
        int high = nibble(text[at]);
        int low = nibble(text[at + 1]);
        if (high < 0 || low < 0)
            return boost::none;
        // "a7" gives 10 << 4 | 7, which is 167.
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
        at += 2;
    }
    return UUID(bytes);
}

std::size_t hash_value(UUID const& uuid)
{
    return boost::hash_range(uuid.getBytes().begin(), uuid.getBytes().end());
}

std::ostream& operator<<(std::ostream& stream, UUID const& uuid)
{
    return stream << uuid.toString();
}
} // namespace Vorn
