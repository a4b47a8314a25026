#pragma once

#include "CollaborationEngine/Public/CE_Operation.h"

#include <memory>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
// Applies operations to a document.
class OperationExecutor
{
public:
    virtual ~OperationExecutor() = default;

    // Applies the operation to the document at once. Returns whether it had
    // to be changed to apply; changedOperation then holds the form applied.
    virtual bool execute(Operation const& operation, std::unique_ptr<Operation>& changedOperation) = 0;
    // The operation that reverts what the last execute applied, handed over
    // once: null when nothing was applied since it was last taken. Undo,
    // redo and the roll-back of a failed unit are built from these.
    virtual std::unique_ptr<Operation> takeRevertingOperation() = 0;
};

// The base of document executors. It applies composite and multirange
// operations part by part, builds their reverting operations from those of
// the parts, and keeps each execute all-or-nothing: when a part fails, the
// parts already applied are reverted before the exception leaves.
class BaseOperationExecutor : public OperationExecutor
{
public:
    ~BaseOperationExecutor() override = default;

    bool execute(Operation const& operation, std::unique_ptr<Operation>& changedOperation) final;
    std::unique_ptr<Operation> takeRevertingOperation() final;

protected:
    // Applies one operation that is neither a composite nor a multirange and
    // returns the operation that reverts it (never null). Throws, leaving the
    // document as it was, when it cannot apply the operation.
    virtual std::unique_ptr<Operation> applyOperation(Operation const& operation) = 0;

private:
    std::unique_ptr<Operation> applyTree(Operation const& operation);
    std::unique_ptr<Operation> applyParts(std::vector<Operation const*> const& parts);

    std::unique_ptr<Operation> _reverting;
};
} // namespace CollaborationEngine
} // namespace Vorn
