#pragma once

#include "CollaborationEngine/Public/CE_OperationExecutor.h"

#include <memory>

namespace Vorn
{
namespace CollaborationEngine
{
// What a unit of work applied.
struct ExecutionResult
{
    // Everything the unit applied, as one operation.
    std::unique_ptr<Operation> operation;
    // The unit is applied and shared but kept out of the undo history.
    bool keepOutOfUndo = false;
};

// One unit of work that a client runs: it produces operations and has the
// given executor apply them as it goes. When a unit throws, the client takes
// back what it applied.
class Executable
{
public:
    virtual ~Executable() = default;

    virtual ExecutionResult run(OperationExecutor& executor) = 0;
};
} // namespace CollaborationEngine
} // namespace Vorn
