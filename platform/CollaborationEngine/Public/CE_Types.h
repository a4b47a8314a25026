#pragma once

#include "Utils/Public/NodeAddressing/NodeAddress.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"

#include <string>

namespace Vorn
{
namespace CollaborationEngine
{
struct OperationNodeAddressTag
{
};

// The address form that operations carry; fixed items hold the engine's node type.
using OperationNodeAddress = NodeAddressing::NodeAddress<OperationNodeAddressTag, unsigned long>;
using OperationFixedNodeAddress = NodeAddressing::FixedNodeAddress<unsigned long>;

struct ClientIDTag
{
};
using ClientID = TaggedValue<std::string, ClientIDTag>;

// The identifier under which the local user's own changes and editing state travel.
inline ClientID const LocalClientID{std::string("local")};

// Where an applied unit of operations comes from.
enum class ActionOrigin
{
    Local = 0,
    Remote = 1,
    Undo = 2,
    Redo = 3,
};

// Why an editing state changed.
enum class EditingStateChangeSource
{
    SetExplicitly = 0,
    DocumentChanged = 1,
};
} // namespace CollaborationEngine
} // namespace Vorn
