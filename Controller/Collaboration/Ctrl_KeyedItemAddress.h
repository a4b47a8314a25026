#pragma once

#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"
#include "Utils/Public/UUID/UUID.h"

#include <memory>

namespace Vorn
{
namespace Controller
{
// The address of one element of a document map keyed by UUID (comments,
// notes): [collection, M(uuid)].
inline DOM::NativeNodeAddress getKeyedItemAddress(DOM::NativeDOMNodeType collection, UUID const& uuid)
{
    return DOM::NodeAddressUtils::makeAddress(
        collection, NodeAddressing::AddressInMap(std::make_shared<NodeAddressing::UUIDMapKey const>(uuid)));
}
} // namespace Controller
} // namespace Vorn
