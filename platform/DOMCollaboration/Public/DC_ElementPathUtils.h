#pragma once

#include "CollaborationEngine/Public/CE_Types.h"
#include "DOM/Public/DOM_NodeAddress.h"

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;

namespace ElementPathUtils
{
// Native to operation address of the same node of the live document, and back.
CollaborationEngine::OperationNodeAddress convertNodeAddress(DocumentAdapterWithNodeAdapter const& document,
                                                             DOM::NativeNodeAddress const& address);
DOM::NativeNodeAddress convertNodeAddress(DocumentAdapterWithNodeAdapter const& document,
                                          CollaborationEngine::OperationNodeAddress const& address);
} // namespace ElementPathUtils
} // namespace DOMCollaboration
} // namespace Vorn
