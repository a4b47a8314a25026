#pragma once

#include "CollaborationEngine/Public/CE_Operation.h"

#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
// Parts of an operation and the forms they applied as.
using AppliedForms = std::vector<std::pair<Operation const*, std::shared_ptr<Operation const>>>;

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

    // Called from applyOperation when the operation applied as a more exact
    // form of its own, one the collaborators can be transformed past (a
    // table size as the lines it removed and added): execute then reports
    // the whole operation as changed, with this form in its place.
    void setAppliedForm(std::unique_ptr<Operation> form);

private:
    std::unique_ptr<Operation> applyTree(Operation const& operation);
    std::unique_ptr<Operation> applyParts(std::vector<Operation const*> const& parts);

    std::unique_ptr<Operation> _reverting;
    std::unique_ptr<Operation> _form;
    AppliedForms _forms;
};

// The operation with each part found in forms (by identity, through
// composites) replaced by its form.
std::unique_ptr<Operation> withAppliedForms(Operation const& operation, AppliedForms const& forms);
} // namespace CollaborationEngine
} // namespace Vorn
