#pragma once

#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/NodeAddressing/MapKey.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/functional/hash.hpp>

#include <ostream>
#include <string>
#include <utility>

namespace Vorn
{
namespace NodeAddressing
{
namespace SimpleValueMapKeyDetails
{
inline std::uint64_t hashOf(UUID const& value)
{
    return hash_value(value);
}

inline std::uint64_t hashOf(std::string const& value)
{
    // Characters read as signed chars, seed 0: the empty string hashes to 0.
    std::size_t seed = 0;
    for (char c : value)
        boost::hash_combine(seed, static_cast<signed char>(c));
    return seed;
}
} // namespace SimpleValueMapKeyDetails

// A map key holding one value: a UUID (header/footer pairs, styles,
// comments, notes) or a string (scripts, keyed by name).
template <typename T>
class SimpleValueMapKey : public MapKey
{
public:
    explicit SimpleValueMapKey(T value)
        : _value(std::move(value))
    {
    }
    SimpleValueMapKey(SimpleValueMapKey const&) = default;

    T const& getValue() const { return _value; }

    void clone(std::shared_ptr<MapKey>& destination) const override
    {
        destination = std::make_shared<SimpleValueMapKey>(*this);
    }

    void clone(std::unique_ptr<MapKey>& destination) const override
    {
        destination = std::make_unique<SimpleValueMapKey>(*this);
    }

    bool equals(MapKey const& other) const override
    {
        auto const* same = cast<SimpleValueMapKey>(&other);
        return same != nullptr && same->_value == _value;
    }

    std::uint64_t getHash() const override { return SimpleValueMapKeyDetails::hashOf(_value); }

    void print(std::ostream& stream) const override { stream << _value; }

private:
    T _value;
};

using UUIDMapKey = SimpleValueMapKey<UUID>;
using StringMapKey = SimpleValueMapKey<std::string>;
} // namespace NodeAddressing
} // namespace Vorn
