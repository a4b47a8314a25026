#pragma once

#include "CollaborationEngine/Public/CE_Operation.h"
#include "CollaborationEngine/Public/CE_Types.h"

namespace Vorn
{
namespace CollaborationEngine
{
// One document action as the client reports it: an operation that was
// applied, or one that was taken back.
class ActionInfo
{
public:
    enum ActionType : int
    {
        OperationApplied = 0,
        OperationTakenBack = 1,
    };

    ActionInfo(ActionType type, Operation const& operation, ClientID clientID, ActionOrigin origin)
        : _type(type)
        , _operation(&operation)
        , _clientID(std::move(clientID))
        , _origin(origin)
    {
    }

    int getActionType() const { return _type; }
    // Applied: the operation as applied. Taken back: the operation that was
    // applied before and is now reverted.
    Operation const& getOperation() const { return *_operation; }
    ClientID const& getClientID() const { return _clientID; }
    ActionOrigin getOrigin() const { return _origin; }

private:
    ActionType _type;
    Operation const* _operation;
    ClientID _clientID;
    ActionOrigin _origin;
};
} // namespace CollaborationEngine
} // namespace Vorn
