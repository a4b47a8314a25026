#pragma once

#include "CollaborationEngine/Public/CE_Types.h"
#include "DOM/Public/DOM_NodeAddress.h"

namespace Vorn
{
namespace DOMCollaboration
{
// The document being edited, as the collaboration layer addresses it: every
// node has a native address (the document model's path) and an operation
// address (the engine's path, which counts removed items). Concrete adapters
// (text documents, workbooks, presentations, block lists) derive from it and
// add the node adapters and the shared-object factory.
class DocumentAdapterWithNodeAdapter
{
public:
    virtual ~DocumentAdapterWithNodeAdapter() = default;

    // The address of the same live node in the other form.
    virtual CollaborationEngine::OperationNodeAddress toOperationAddress(DOM::NativeNodeAddress const& address) const = 0;
    virtual DOM::NativeNodeAddress toNativeAddress(CollaborationEngine::OperationNodeAddress const& address) const = 0;

protected:
    DocumentAdapterWithNodeAdapter() = default;
    DocumentAdapterWithNodeAdapter(DocumentAdapterWithNodeAdapter const&) = default;
    DocumentAdapterWithNodeAdapter& operator=(DocumentAdapterWithNodeAdapter const&) = default;
};
} // namespace DOMCollaboration
} // namespace Vorn
