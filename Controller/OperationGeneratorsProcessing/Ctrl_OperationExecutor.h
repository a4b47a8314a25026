#pragma once

#include "CollaborationEngine/Public/CE_Operation.h"

#include <memory>

namespace Vorn
{
namespace Controller
{
// Where operation generators hand their operations, one at a time, in the
// order they must apply.
class OperationExecutor
{
public:
    virtual ~OperationExecutor() = default;

    virtual void execute(std::unique_ptr<CollaborationEngine::Operation> operation) = 0;
};
} // namespace Controller
} // namespace Vorn
