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

    // What the client calls: the same, with how many of the server's units
    // the client had taken in when it sent them, which the server needs to
    // transform them past the units the client had not seen yet. A link
    // that does not carry the count hands them to the two above.
    virtual void sendUnit(OperationInfo const& info, unsigned long serverUnitsTakenIn)
    {
        static_cast<void>(serverUnitsTakenIn);
        sendOperation(info);
    }
    virtual void sendState(ClientEditingState const& state, unsigned long serverUnitsTakenIn)
    {
        static_cast<void>(serverUnitsTakenIn);
        sendEditingState(state);
    }
};
} // namespace CollaborationEngine
} // namespace Vorn
