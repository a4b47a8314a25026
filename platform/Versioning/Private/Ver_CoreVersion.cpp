/*
 * Turns a five-part version into hexadecimal text and back, and compares versions part by part.
 * save appends the fields to one string in order and puts the sum last, since it covers what
 * stands before it. load works in stages, first the fixed start, then the rest at the length found
 * there, then the sum, the mask and the parts, and each stage relies on the checks before it. One
 * index serves as mask bit, array slot and place in the header, so the order of the parts must be
 * the same in all three.
 */
#include "Versioning/Public/Ver_CoreVersion.h"

#include <algorithm>
#include <exception>
#include <istream>
#include <ostream>

namespace Vorn
{
namespace Versioning
{
namespace
{
// The revision of the data formats this build writes; raised whenever a
// written form changes so that older builds refuse it.
constexpr std::uint16_t currentFormat = 1;

// Listed as single characters, so there is no closing zero and sizeof gives 4.
constexpr char magic[] = {'V', 'R', 'N', 'V'};
constexpr std::size_t magicLength = sizeof magic;
char const hexDigits[] = "0123456789ABCDEF";

void putHex(std::string& text, unsigned value, int digits)
{
    // Highest digit first: 30 in 2 digits takes shifts 4 and 0 and gives "1E". shift must be
    // signed, or the loop would not end.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text.push_back(hexDigits[(value >> shift) & 0xF]);
}

unsigned readHex(char const* text, int digits)
{
    unsigned value = 0;
    for (int i = 0; i != digits; ++i)
    {
        char const c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            throw VersionConversionError("version header holds a byte that is not a hexadecimal digit");
        // "1E" goes from 0 to 1 to 16 + 14 = 30.
        value = value << 4 | digit;
    }
    return value;
}

unsigned byteSum(char const* text, std::size_t length)
{
    unsigned sum = 0;
    // The cast keeps bytes above 127 positive where char is signed; load sums bytes whose content
    // it has not checked yet.
    for (std::size_t i = 0; i != length; ++i)
        sum += static_cast<unsigned char>(text[i]);
    return sum & 0xFF;
}

// Reads exactly `length` bytes, or throws.
void readExactly(std::istream& stream, char* into, std::size_t length)
{
    stream.read(into, static_cast<std::streamsize>(length));
    if (static_cast<std::size_t>(stream.gcount()) != length)
        throw VersionConversionError("version header is cut off");
}
} // namespace

VersionConversionError::VersionConversionError(std::string const& what) : std::runtime_error(what) {}

CoreVersion::CoreVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t patch, std::uint16_t build,
                         std::uint16_t format)
    : itsParts{major, minor, patch, build, format}
{
}

CoreVersion const& CoreVersion::getCurrent()
{
    // The build part is fixed at 0, so a mask with the build bit matches only versions whose build
    // is 0 too.
    static CoreVersion const current(VORN_VERSION_MAJOR, VORN_VERSION_MINOR, VORN_VERSION_PATCH, 0, currentFormat);
    return current;
}

void CoreVersion::save(std::ostream& stream, VersionMask mask) const
{
    mask &= VersionPart::All;
    std::string header(magic, magicLength);
    putHex(header, headerLength, 2);
    putHex(header, mask, 2);
    for (std::size_t part = 0; part != partCount; ++part)
        putHex(header, (mask >> part & 1) ? itsParts[part] : 0u, 4);
    // byteSum runs before putHex appends, so the sum covers the first 28 bytes and not its own
    // digits.
    putHex(header, byteSum(header.data(), header.size()), 2);
    stream.write(header.data(), static_cast<std::streamsize>(header.size()));
}

CoreVersion CoreVersion::load(std::istream& stream, VersionMask mask)
{
    mask &= VersionPart::All;
    try
    {
        // Magic and length first: nothing past the header's own length is read.
        char start[magicLength + 2];
        readExactly(stream, start, sizeof start);
        if (!std::equal(magic, magic + magicLength, start))
            throw VersionConversionError("no version header");
        std::size_t const length = readHex(start + magicLength, 2);
        // The lower bound keeps the subtractions below from wrapping. 34 is a header with one more
        // part; 32 would end in half a part.
        if (length < headerLength || (length - headerLength) % 4 != 0)
            throw VersionConversionError("version header has an impossible length");
        std::string header(start, sizeof start);
        header.resize(length);
        readExactly(stream, &header[sizeof start], length - sizeof start);

        if (readHex(&header[length - 2], 2) != byteSum(header.data(), length - 2))
            throw VersionConversionError("version header is garbled");
        VersionMask const saved = readHex(&header[magicLength + 2], 2);
        if (saved & ~VersionPart::All)
            throw VersionConversionError("version header is garbled");
        // Saved with 31 and asked for 17 passes; saved with 1 and asked for 17 fails, as 1 & 17 is
        // 1.
        if ((saved & mask) != mask)
            throw VersionConversionError("version header lacks a part asked for");
        std::uint16_t parts[partCount];
        for (std::size_t part = 0; part != partCount; ++part)
        {
            auto const value = static_cast<std::uint16_t>(readHex(&header[magicLength + 4 + 4 * part], 4));
            if (!(saved >> part & 1) && value != 0)
                throw VersionConversionError("version header is garbled");
            parts[part] = (mask >> part & 1) ? value : 0;
        }
        // Parts of a later layout must still be hexadecimal.
        readHex(&header[headerLength - 2], static_cast<int>(length - headerLength));
        return CoreVersion(parts[0], parts[1], parts[2], parts[3], parts[4]);
    }
    catch (VersionConversionError const&)
    {
        // Caught ahead of std::exception, its base, so that the message reaches the caller without
        // the prefix added below.
        throw;
    }
    catch (std::exception const& error)
    {
        // A stream that throws on failure (its exceptions() mask).
        throw VersionConversionError(std::string("version header could not be read: ") + error.what());
    }
}

bool CoreVersion::isCompatible(CoreVersion const& other, VersionMask mask) const
{
    for (std::size_t part = 0; part != partCount; ++part)
        if ((mask >> part & 1) && itsParts[part] != other.itsParts[part])
            return false;
    return true;
}

std::string CoreVersion::toString() const
{
    std::string text;
    for (std::size_t part = 0; part != partCount; ++part)
    {
        if (part)
            text += part == partCount - 1 ? "/" : ".";
        text += std::to_string(itsParts[part]);
    }
    return text;
}

bool operator==(CoreVersion const& a, CoreVersion const& b)
{
    return std::equal(a.itsParts, a.itsParts + CoreVersion::partCount, b.itsParts);
}
} // namespace Versioning
} // namespace Vorn
