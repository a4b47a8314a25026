#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include <boost/optional.hpp>

namespace Vorn
{
// A 128-bit identifier (random version 4 when generated).
class UUID
{
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The nil UUID (all zero).
    UUID() = default;
    explicit UUID(Bytes const& bytes)
        : _bytes(bytes)
    {
    }

    static UUID generate();
    // A UUID made from two others, always the same for the same two in the
    // same order: copies of content that name a UUID of their own (a list
    // tag, say) get one per copy.
    static UUID combine(UUID const& a, UUID const& b);
    static UUID nil() { return UUID(); }
    // The canonical 36-character form; empty for anything else.
    static boost::optional<UUID> fromString(std::string const& text);

    bool isNil() const;
    Bytes const& getBytes() const { return _bytes; }
    std::string toString() const;

    friend bool operator==(UUID const& a, UUID const& b) { return a._bytes == b._bytes; }
    friend bool operator!=(UUID const& a, UUID const& b) { return a._bytes != b._bytes; }
    friend bool operator<(UUID const& a, UUID const& b) { return a._bytes < b._bytes; }
    friend bool operator>(UUID const& a, UUID const& b) { return b < a; }
    friend bool operator<=(UUID const& a, UUID const& b) { return !(b < a); }
    friend bool operator>=(UUID const& a, UUID const& b) { return !(a < b); }

private:
    Bytes _bytes{};
};

std::size_t hash_value(UUID const& uuid);
std::ostream& operator<<(std::ostream& stream, UUID const& uuid);
} // namespace Vorn

namespace std
{
template <>
struct hash<Vorn::UUID>
{
    std::size_t operator()(Vorn::UUID const& uuid) const { return Vorn::hash_value(uuid); }
};
} // namespace std
