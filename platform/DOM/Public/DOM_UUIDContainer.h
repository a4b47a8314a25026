/*
 * Keeps elements in a std::map under the UUID that each one reports, so iteration runs in UUID
 * order and a UUID occurs at most once. Elements go in through insert, which reads the key from
 * the element, and are looked up or erased by that key. The mutable find and iterators hand out
 * the element itself: changing its UUID there would leave it filed under the old key.
 */
#pragma once

#include "Utils/Public/UUID/UUID.h"

#include <cstddef>
#include <map>
#include <utility>

namespace Vorn
{
namespace DOM
{
// Elements that carry their own UUID, kept ordered by it.
template <typename T>
class UUIDContainer
{
public:
    using Map = std::map<UUID, T>;
    using const_iterator = typename Map::const_iterator;
    using iterator = typename Map::iterator;

    T const* find(UUID const& uuid) const
    {
        auto const it = _elements.find(uuid);
        return it != _elements.end() ? &it->second : nullptr;
    }
    T* find(UUID const& uuid)
    {
        auto const it = _elements.find(uuid);
        return it != _elements.end() ? &it->second : nullptr;
    }
    bool contains(UUID const& uuid) const { return _elements.count(uuid) != 0; }

    // Adds the element under its own UUID; false, and nothing changed, when
    // that UUID is taken.
    bool insert(T element)
    {
        // Copied out before the move below: the element must not be asked for its UUID once it has
        // been moved from.
        UUID const uuid = element.getUUID();
        return _elements.emplace(uuid, std::move(element)).second;
    }
    bool erase(UUID const& uuid) { return _elements.erase(uuid) != 0; }

    std::size_t size() const { return _elements.size(); }
    bool empty() const { return _elements.empty(); }
    const_iterator begin() const { return _elements.begin(); }
    const_iterator end() const { return _elements.end(); }
    iterator begin() { return _elements.begin(); }
    iterator end() { return _elements.end(); }

    friend bool operator==(UUIDContainer const& a, UUIDContainer const& b) { return a._elements == b._elements; }
    friend bool operator!=(UUIDContainer const& a, UUIDContainer const& b) { return !(a == b); }

private:
    Map _elements;
};
} // namespace DOM
} // namespace Vorn
