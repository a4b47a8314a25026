#pragma once

// The version of the core formats, and the header that puts it in front of
// data that other builds of the editor read (the clipboard string).
//
// A version has five parts; bit i of a VersionMask selects part i:
//
//   bit 0 (1)   major   the release line
//   bit 1 (2)   minor
//   bit 2 (4)   patch
//   bit 3 (8)   build
//   bit 4 (16)  format  the revision of the written data formats
//
// The clipboard uses mask 17 (major and format): builds of one release line
// that write the same formats read each other's data.
//
// The header is 30 bytes of ASCII text, so it can travel wherever the JSON
// after it can:
//
//   "VRNV"   magic
//   LL       the header's length in bytes, 2 upper-case hex digits ("1E")
//   MM       the mask it was saved with, 2 hex digits
//   PPPP x5  the parts major, minor, patch, build, format, 4 hex digits each;
//            a part the mask does not select is written as 0000
//   CC       the sum of all bytes before it, modulo 256, 2 hex digits
//
// A longer length is a later layout with more parts after the five (4 hex
// digits each, covered by the sum); this one reads and skips them.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace Vorn
{
namespace Versioning
{
using VersionMask = std::uint32_t;

namespace VersionPart
{
constexpr VersionMask Major = 1u << 0;
constexpr VersionMask Minor = 1u << 1;
constexpr VersionMask Patch = 1u << 2;
constexpr VersionMask Build = 1u << 3;
constexpr VersionMask Format = 1u << 4;
constexpr VersionMask All = Major | Minor | Patch | Build | Format;
} // namespace VersionPart

// A header that is short, foreign or garbled.
class VersionConversionError : public std::runtime_error
{
public:
    explicit VersionConversionError(std::string const& what);
};

class CoreVersion
{
public:
    static constexpr std::size_t headerLength = 30;

    CoreVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t patch, std::uint16_t build,
                std::uint16_t format);

    // The version of this build.
    static CoreVersion const& getCurrent();

    // Writes the header of this version, with the parts `mask` selects.
    void save(std::ostream& stream, VersionMask mask) const;
    // Reads one header from the stream's position and leaves the stream right
    // after it; the parts `mask` selects must be in it. Parts it does not
    // select read as 0. Throws VersionConversionError, and nothing else, when
    // the bytes are not such a header.
    static CoreVersion load(std::istream& stream, VersionMask mask);

    // Whether every part `mask` selects is equal in both versions.
    bool isCompatible(CoreVersion const& other, VersionMask mask) const;

    std::uint16_t getMajor() const { return itsParts[0]; }
    std::uint16_t getMinor() const { return itsParts[1]; }
    std::uint16_t getPatch() const { return itsParts[2]; }
    std::uint16_t getBuild() const { return itsParts[3]; }
    std::uint16_t getFormat() const { return itsParts[4]; }

    std::string toString() const;

    friend bool operator==(CoreVersion const& a, CoreVersion const& b);
    friend bool operator!=(CoreVersion const& a, CoreVersion const& b) { return !(a == b); }

private:
    static constexpr std::size_t partCount = 5;
    std::uint16_t itsParts[partCount];
};
} // namespace Versioning
} // namespace Vorn
