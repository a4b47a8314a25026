#pragma once

#include "CollaborationEngine/Public/CE_Types.h"

#include <boost/variant/get.hpp>

#include <typeinfo>

namespace Vorn
{
namespace CollaborationEngine
{
// Moves one item of an operation address back by one element, for the item
// kind it names. Lists whose items keep their index when an element before
// them goes (because removed elements stay as tombstones, say) answer true
// without changing the item.
class OperationNodeAddressDecrementor
{
public:
    virtual ~OperationNodeAddressDecrementor() = default;

    // The item alternative this decrementor handles.
    virtual std::type_info const& getAddressType() const = 0;
    // Whether the item was decremented (or needs no change); an item of
    // another kind is left alone and gives false.
    virtual bool tryDecrement(OperationNodeAddress::Item& item) = 0;

protected:
    OperationNodeAddressDecrementor() = default;
    OperationNodeAddressDecrementor(OperationNodeAddressDecrementor const&) = default;
    OperationNodeAddressDecrementor& operator=(OperationNodeAddressDecrementor const&) = default;
};

// A decrementor for one item alternative; derived classes see the item typed.
template <typename AddressItem>
class BaseNodeAddressDecrementor : public OperationNodeAddressDecrementor
{
public:
    std::type_info const& getAddressType() const override { return typeid(AddressItem); }

    bool tryDecrement(OperationNodeAddress::Item& item) override
    {
        auto* typed = boost::get<AddressItem>(&item);
        return typed != nullptr && tryDecrementImpl(*typed);
    }

protected:
    virtual bool tryDecrementImpl(AddressItem& item) = 0;
};
} // namespace CollaborationEngine
} // namespace Vorn
