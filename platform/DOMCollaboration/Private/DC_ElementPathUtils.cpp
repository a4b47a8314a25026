#include "DOMCollaboration/Public/DC_ElementPathUtils.h"

#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

namespace Vorn
{
namespace DOMCollaboration
{
namespace ElementPathUtils
{
CollaborationEngine::OperationNodeAddress convertNodeAddress(DocumentAdapterWithNodeAdapter const& document,
                                                             DOM::NativeNodeAddress const& address)
{
    return document.toOperationAddress(address);
}

DOM::NativeNodeAddress convertNodeAddress(DocumentAdapterWithNodeAdapter const& document,
                                          CollaborationEngine::OperationNodeAddress const& address)
{
    return document.toNativeAddress(address);
}
} // namespace ElementPathUtils
} // namespace DOMCollaboration
} // namespace Vorn
