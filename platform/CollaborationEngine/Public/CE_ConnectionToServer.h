#pragma once

#include "CollaborationEngine/Public/CE_EditingState.h"
#include "CollaborationEngine/Public/CE_HistoryStorage.h"

namespace Vorn
{
namespace CollaborationEngine
{
// The host's link from a client to its server. The client hands over each
// unit it applied and each change of its editing state; what the link does
// with them (and how the server's answers come back) is the host's.
class ConnectionToServer
{
public:
    virtual ~ConnectionToServer() = default;

    virtual void sendOperation(OperationInfo const& info) = 0;
    virtual void sendEditingState(ClientEditingState const& state) = 0;
};
} // namespace CollaborationEngine
} // namespace Vorn
