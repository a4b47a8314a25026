#pragma once

#include "DOM/Public/DOM_NodeAddress.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Vorn
{
namespace DOM
{
namespace NodeAddressUtils
{
// Position of the first item, in the order the range reads them, for which
// the predicate holds. The range yields (position, item) in reading order.
template <typename Address, typename Predicate>
boost::optional<std::size_t> getAddrIndexImpl(Address const& address, bool fromEnd, Predicate&& predicate)
{
    std::size_t const count = address.getItemsCount();
    for (std::size_t step = 0; step < count; ++step)
    {
        std::size_t const position = fromEnd ? count - 1 - step : step;
        if (predicate(address.getItem(position)))
            return position;
    }
    return boost::none;
}

namespace Details
{
template <typename Address, typename... Types>
boost::optional<std::size_t> findFixed(Address const& address, std::size_t n, bool fromEnd, Types... types)
{
    using Fixed = typename Address::Fixed;
    std::size_t counter = 0;
    return getAddrIndexImpl(address, fromEnd, [&](typename Address::Item const& item) {
        auto const* fixed = boost::get<Fixed>(&item);
        if (fixed == nullptr || !((fixed->getNodeType() == types) || ...))
            return false;
        ++counter;
        return counter > n;
    });
}
} // namespace Details

// Position of the (n+1)-th fixed item of the type, counted from the front.
template <typename Address, typename NodeType>
boost::optional<std::size_t> getFirstFixedAddrIndex(Address const& address, std::size_t n, NodeType type)
{
    return Details::findFixed(address, n, false, type);
}

template <typename Address, typename NodeType>
boost::optional<std::size_t> getFirstFixedAddrIndex(Address const& address, std::size_t n, NodeType type1,
                                                    NodeType type2)
{
    return Details::findFixed(address, n, false, type1, type2);
}

// Position (from the front) of the (n+1)-th fixed item of the type, counted
// from the end.
template <typename Address, typename NodeType>
boost::optional<std::size_t> getLastFixedAddrIndex(Address const& address, std::size_t n, NodeType type)
{
    return Details::findFixed(address, n, true, type);
}

namespace Details
{
template <typename Item, typename Address>
auto itemAfter(Address& address, boost::optional<std::size_t> const& found)
    -> std::pair<std::conditional_t<std::is_const<Address>::value, Item const*, Item*>, std::size_t>
{
    if (found && *found + 1 < address.getItemsCount())
        if (auto* item = address.template getItemAs<Item>(*found + 1))
            return {item, *found + 1};
    return {nullptr, address.getItemsCount()};
}
} // namespace Details

// The item of alternative Item right after the found fixed item, with its
// position; (null, item count) when there is none.
template <typename Item, typename Address, typename NodeType>
auto getLastAddr(Address& address, std::size_t n, NodeType type)
{
    return Details::itemAfter<Item>(address, getLastFixedAddrIndex(address, n, type));
}

template <typename Item, typename Address, typename NodeType>
auto getFirstAddr(Address& address, std::size_t n, NodeType type)
{
    return Details::itemAfter<Item>(address, getFirstFixedAddrIndex(address, n, type));
}

// The address up to and including the (n+1)-th fixed item of the type
// counted from the end (n = 0: the innermost collection of that type); none
// when the address holds no such item.
template <typename Address, typename NodeType>
boost::optional<Address> getCutAfterCollection(Address const& address, NodeType type, std::size_t n)
{
    auto const position = getLastFixedAddrIndex(address, n, type);
    if (!position)
        return boost::none;
    return address.getSubAddr(0, *position + 1);
}

template <typename Address, typename NodeType>
std::size_t countNodeType(Address const& address, NodeType type)
{
    std::size_t count = 0;
    for (auto const& item : address)
        if (auto const* fixed = boost::get<typename Address::Fixed>(&item))
            count += fixed->getNodeType() == type ? 1 : 0;
    return count;
}

namespace Details
{
// Dispatch on the decayed type: an address given as a temporary or a
// non-const lvalue must still be appended item by item, not taken for an item.
template <typename Part>
std::size_t partSize(Part const& part)
{
    if constexpr (std::is_same<std::decay_t<Part>, NativeNodeAddress>::value)
        return part.getItemsCount();
    else
        return 1;
}

template <typename Part>
void appendPart(NativeNodeAddress& result, Part&& part)
{
    using Decayed = std::decay_t<Part>;
    if constexpr (std::is_same<Decayed, NativeNodeAddress>::value)
        result.append(part);
    else if constexpr (std::is_same<Decayed, NativeDOMNodeType>::value)
        result.appendItems(NativeFixedNodeAddress(part));
    else
        result.appendItems(std::forward<Part>(part));
}
} // namespace Details

// A new address of, in argument order: the items of a given address, a fixed
// item for each node type and each item itself. Allocates once.
template <typename... Parts>
NativeNodeAddress makeAddress(Parts&&... parts)
{
    NativeNodeAddress result;
    NativeNodeAddress::Items items;
    items.reserve((Details::partSize(parts) + ... + std::size_t{0}));
    result = NativeNodeAddress(std::move(items));
    (Details::appendPart(result, std::forward<Parts>(parts)), ...);
    return result;
}
// Cutting an address after a collection. With toCollection the address ends
// with the collection's fixed item; without, it keeps the one element item
// after it too (when there is one). An address without a fixed item of the
// type is left as it is, and the result is false.

namespace Details
{
inline bool cutAfterPosition(NativeNodeAddress& address, boost::optional<std::size_t> const& found, bool toCollection)
{
    if (!found)
        return false;
    std::size_t const keep = *found + (toCollection ? 1 : 2);
    address.cutToPosition(keep < address.getItemsCount() ? keep : address.getItemsCount());
    return true;
}
} // namespace Details

// Cuts after the last fixed item of the type.
inline bool cutAfterLast(NativeNodeAddress& address, NativeDOMNodeType type, bool toCollection)
{
    return Details::cutAfterPosition(address, getLastFixedAddrIndex(address, 0, type), toCollection);
}

// Cuts after the fixed item of the type that is the index-th one counted from
// the front (0 for the first, the outermost).
inline bool cutAfter(NativeNodeAddress& address, NativeDOMNodeType type, std::size_t index, bool toCollection)
{
    return Details::cutAfterPosition(address, getFirstFixedAddrIndex(address, index, type), toCollection);
}

// Cuts after the last fixed item of the type, keeping that item.
inline void cutAfterLastCollection(NativeNodeAddress& address, NativeDOMNodeType type)
{
    cutAfterLast(address, type, true);
}

// A copy cut after the last fixed item of the type; none without one.
inline boost::optional<NativeNodeAddress> getCutAfterLastCollection(NativeNodeAddress const& address,
                                                                    NativeDOMNodeType type)
{
    NativeNodeAddress result(address);
    if (!cutAfterLast(result, type, true))
        return boost::none;
    return result;
}

// A copy that ends with the element item after the last fixed item of the
// type; none when there is no such item or no element item after it.
inline boost::optional<NativeNodeAddress> getCutAfterLastCollectionElement(NativeNodeAddress const& address,
                                                                           NativeDOMNodeType type)
{
    auto const found = getLastFixedAddrIndex(address, 0, type);
    if (!found || *found + 1 >= address.getItemsCount())
        return boost::none;
    NativeNodeAddress result(address);
    result.cutToPosition(*found + 2);
    return result;
}
// Whether the innermost block list on the address is a root one: the body
// ([F5, ..]) or the text of a header or a footer ([F22, M(k), F24 or F25,
// F5, ..]); not the text of a cell or of a shape.
inline bool isAddressToRootBlocks(NativeNodeAddress const& address)
{
    auto const position = getLastFixedAddrIndex(address, 0, NativeDOMNodeType::BlockCollection);
    if (!position)
        return false;
    if (*position == 0)
        return true;
    if (*position != 3)
        return false;
    auto const* collection = address.getItemAs<NativeFixedNodeAddress>(0);
    auto const* part = address.getItemAs<NativeFixedNodeAddress>(2);
    return collection != nullptr && collection->getNodeType() == NativeDOMNodeType::HeaderFooterCollection &&
           part != nullptr &&
           (part->getNodeType() == NativeDOMNodeType::Header || part->getNodeType() == NativeDOMNodeType::Footer);
}
} // namespace NodeAddressUtils
} // namespace DOM
} // namespace Vorn
