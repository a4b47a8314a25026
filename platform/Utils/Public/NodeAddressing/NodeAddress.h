/*
 * Implements a node's address as a sequence of variant items, ordered from the root down, with
 * checked access, slicing, prefix comparison, hashing and printing. Positions count from the root,
 * or from the deepest item in the FromEnd methods. Ranges are half-open, and the methods that take
 * positions or sizes to cut test them before forming an iterator; hasSamePrefix clamps its size
 * instead. Hashing and printing visit each item and call the friend functions of the kind it
 * holds, so a new kind of item needs those functions too.
 */
#pragma once

#include "Utils/Public/Assert/AssertSites.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/NodeAddressing/AddressItems.h"
#include "Utils/Public/SmallVector.h"

#include <boost/functional/hash.hpp>
#include <boost/variant.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <ostream>
#include <utility>

namespace Vorn
{
namespace NodeAddressing
{
// A path of items from a document root to one node. The tag keeps native and
// operation addresses apart; the node type is what fixed items carry. Items
// live inline up to a typical document depth, so copying and extending an
// address seldom allocates.
template <typename Tag, typename NodeType>
class NodeAddress
{
public:
    using Fixed = FixedNodeAddress<NodeType>;
    using Item = boost::variant<AddressInList, AddressInTable, AddressInMap, Fixed>;
    static constexpr std::size_t InlineItems = 8;
    using Items = SmallVector<Item, InlineItems>;
    using const_iterator = typename Items::const_iterator;
    using iterator = typename Items::iterator;

    // Means "up to the end" where a range end is asked for.
    static constexpr std::size_t AllItems = std::numeric_limits<std::size_t>::max();

    // An address without items stands for the root itself.
    NodeAddress() = default;
    explicit NodeAddress(Items items)
        : _items(std::move(items))
    {
    }
    // Takes part only when every argument can become an Item. Unconstrained, this template would
    // be a better match than the copy constructor for a non-const NodeAddress. The count test
    // rules out an empty pack, for which the && fold alone is true.
    template <typename... Parts,
              typename = std::enable_if_t<(sizeof...(Parts) > 0) &&
                                          (std::is_constructible<Item, Parts&&>::value && ...)>>
    explicit NodeAddress(Parts&&... items)
    {
        // Sized once up front, so that appending the parts one by one need not regrow the storage.
        _items.reserve(sizeof...(Parts));
        appendItems(std::forward<Parts>(items)...);
    }

    std::size_t getItemsCount() const { return _items.size(); }
    bool isEmpty() const { return _items.empty(); }

    Item const& getItem(std::size_t index) const
    {
        if (!(index < _items.size()))
            VORN_FAIL_AT(UtilsSites::NodeAddressGetItem, "index < _items.size()");
        return _items[index];
    }
    Item& getItem(std::size_t index)
    {
        if (!(index < _items.size()))
            VORN_FAIL_AT(UtilsSites::NodeAddressGetItemMutable, "index < _items.size()");
        return _items[index];
    }

    // Gives null when the item is of another kind, because the pointer form of boost::get does not
    // throw. An index out of range is still a failed precondition in getItem.
    template <typename T>
    T const* getItemAs(std::size_t index) const
    {
        return boost::get<T>(&getItem(index));
    }
    template <typename T>
    T* getItemAs(std::size_t index)
    {
        return boost::get<T>(&getItem(index));
    }

    // Position 0 is the last item: among 5 items, position 1 reads index 3. An empty address has
    // no valid position.
    Item const& getItemFromEnd(std::size_t position) const
    {
        if (!(position < _items.size()))
            VORN_FAIL_AT(UtilsSites::NodeAddressGetItemFromEnd, "index < _items.size()");
        // The check above keeps this unsigned subtraction from wrapping below zero.
        return _items[_items.size() - 1 - position];
    }
    Item& getItemFromEnd(std::size_t position)
    {
        if (!(position < _items.size()))
            VORN_FAIL_AT(UtilsSites::NodeAddressGetItemFromEndMutable, "index < _items.size()");
        return _items[_items.size() - 1 - position];
    }

    template <typename T>
    T const* getItemFromEndAs(std::size_t position) const
    {
        return boost::get<T>(&getItemFromEnd(position));
    }
    template <typename T>
    T* getItemFromEndAs(std::size_t position)
    {
        return boost::get<T>(&getItemFromEnd(position));
    }

    // The comma fold runs left to right, so the items land in argument order, the first one
    // nearest the root.
    template <typename... Parts>
    void appendItems(Parts&&... items)
    {
        (_items.emplace_back(std::forward<Parts>(items)), ...);
    }

    // Appends copies of other's items in [startIndex, endIndex).
    void append(NodeAddress const& other, std::size_t startIndex = 0, std::size_t endIndex = AllItems)
    {
        // Has to come before the checks, since AllItems itself would fail the test against the
        // size. With 4 items and startIndex 6, endIndex becomes 4 and the order check fails;
        // startIndex 4 appends nothing.
        if (endIndex == AllItems)
            endIndex = other._items.size();
        if (!(startIndex <= endIndex))
            VORN_FAIL_AT(UtilsSites::NodeAddressAppendOrder, "startIndex <= endIndex");
        if (!(endIndex <= other._items.size()))
            VORN_FAIL_AT(UtilsSites::NodeAddressAppendEnd, "endIndex <= other._items.size()");
        auto const first = other._items.begin() + static_cast<std::ptrdiff_t>(startIndex);
        auto const last = other._items.begin() + static_cast<std::ptrdiff_t>(endIndex);
        if (&other == this)
        {
            // Inserting a vector's own range into it is undefined: copy first.
            Items copied(first, last);
            // The temporary is discarded afterwards, so its items are moved rather than copied a
            // second time.
            _items.reserve(_items.size() + copied.size());
            _items.insert(_items.end(), std::make_move_iterator(copied.begin()), std::make_move_iterator(copied.end()));
            return;
        }
        _items.reserve(_items.size() + (endIndex - startIndex));
        _items.insert(_items.end(), first, last);
    }

    // Keeps the first position items.
    void cutToPosition(std::size_t position)
    {
        // Position 0 empties the address, and a position equal to the size leaves it unchanged.
        if (!(position <= _items.size()))
            VORN_FAIL_AT(UtilsSites::NodeAddressCutToPosition, "position <= _items.size()");
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(position), _items.end());
    }

    void trimAtEnd(std::size_t trimSize)
    {
        if (!(trimSize <= _items.size()))
            VORN_FAIL_AT(UtilsSites::NodeAddressTrimAtEnd, "trimSize <= _items.size()");
        _items.erase(_items.end() - static_cast<std::ptrdiff_t>(trimSize), _items.end());
    }

    // Copies only the items that stay: 5 items trimmed by 2 give the first 3. A trimSize of 1
    // gives the parent's address.
    NodeAddress getTrimmedAtEnd(std::size_t trimSize) const
    {
        if (!(trimSize <= _items.size()))
            VORN_FAIL_AT(UtilsSites::NodeAddressGetTrimmedAtEnd, "trimSize <= _items.size()");
        NodeAddress result;
        result._items.reserve(_items.size() - trimSize);
        result._items.assign(_items.begin(), _items.end() - static_cast<std::ptrdiff_t>(trimSize));
        return result;
    }

    // A copy of the items in [startIndex, endIndex).
    NodeAddress getSubAddr(std::size_t startIndex, std::size_t endIndex = AllItems) const
    {
        if (!(startIndex <= _items.size()))
            VORN_FAIL_AT(UtilsSites::NodeAddressSubAddrStart, "startIndex <= _items.size()");
        // A startIndex equal to the size passes and gives an empty address. For 5 items, the range
        // 1 to 3 gives items 1 and 2.
        if (endIndex == AllItems)
            endIndex = _items.size();
        else if (!(endIndex <= _items.size()))
            VORN_FAIL_AT(UtilsSites::NodeAddressSubAddrEnd, "endIndex <= _items.size()");
        if (!(startIndex <= endIndex))
            VORN_FAIL_AT(UtilsSites::NodeAddressSubAddrOrder, "startIndex <= endIndex");
        auto const first = numCast<std::ptrdiff_t>(startIndex);
        auto const last = numCast<std::ptrdiff_t>(endIndex);
        NodeAddress result;
        result._items.reserve(static_cast<std::size_t>(last - first));
        result._items.assign(_items.begin() + first, _items.begin() + last);
        return result;
    }

    // Whether the first size items of both are equal; false when only one of
    // the two is shorter than size.
    bool hasSamePrefix(NodeAddress const& other, std::size_t size) const
    {
        // Both lengths are capped at size before they are compared. For size 5, lengths 3 and 4
        // differ and give false, lengths 6 and 9 both become 5, and two addresses of 3 items are
        // compared whole.
        std::size_t const a = std::min(size, other.getItemsCount());
        std::size_t const b = std::min(size, getItemsCount());
        if (a != b)
            return false;
        // The equal counts matter here: this form of std::equal has no end for the second range
        // and relies on other having at least a items.
        return std::equal(_items.begin(), _items.begin() + static_cast<std::ptrdiff_t>(a), other._items.begin());
    }

    // Counts the leading items both share, which is the depth of their deepest common ancestor:
    // [L0, L2, L5] and [L0, L2, T(1,1)] give 2.
    std::size_t getSamePrefixSize(NodeAddress const& other) const
    {
        std::size_t const limit = std::min(getItemsCount(), other.getItemsCount());
        std::size_t size = 0;
        // The limit is tested first, so neither address is read past its end.
        while (size < limit && _items[size] == other._items[size])
            ++size;
        return size;
    }

    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    // Items can be changed in place through these iterators. Do not do so while the address is a
    // key in a hash container, as its hash would change.
    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    Items const& getItems() const { return _items; }

    friend bool operator==(NodeAddress const& a, NodeAddress const& b) { return a._items == b._items; }
    friend bool operator!=(NodeAddress const& a, NodeAddress const& b) { return !(a == b); }

    // Mixes the item hashes in path order, so the same items in another order normally hash
    // differently. An empty address gives 0.
    friend std::size_t hash_value(NodeAddress const& address)
    {
        std::size_t seed = 0;
        for (auto const& item : address._items)
            boost::hash_combine(seed, hashItem(item));
        return seed;
    }

    static std::size_t hashItem(Item const& item)
    {
        // The unqualified call lets argument lookup pick the hash_value of the kind held.
        std::size_t seed = boost::apply_visitor([](auto const& value) -> std::size_t { return hash_value(value); }, item);
        // The alternative's index is mixed in because different kinds can hash to the same number,
        // as a list index 3 and a fixed item of value 3 may.
        boost::hash_combine(seed, item.which());
        return seed;
    }

    // Prints the items from the root down, for example [L0, T(2,5), F7].
    friend std::ostream& operator<<(std::ostream& stream, NodeAddress const& address)
    {
        stream << '[';
        bool first = true;
        for (auto const& item : address._items)
        {
            if (!first)
                stream << ", ";
            first = false;
            boost::apply_visitor([&stream](auto const& value) { stream << value; }, item);
        }
        return stream << ']';
    }

private:
    Items _items;
};
} // namespace NodeAddressing
} // namespace Vorn

namespace std
{
// Lets addresses be keys of the standard unordered containers without naming a hasher.
template <typename Tag, typename NodeType>
struct hash<Vorn::NodeAddressing::NodeAddress<Tag, NodeType>>
{
    std::size_t operator()(Vorn::NodeAddressing::NodeAddress<Tag, NodeType> const& address) const
    {
        // Found by argument lookup, since the friend is declared only inside the class.
        return hash_value(address);
    }
};
} // namespace std
