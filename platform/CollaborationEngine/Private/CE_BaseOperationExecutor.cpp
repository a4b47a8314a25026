/*
 * Applies an operation as a tree of parts and builds, along the way, the operation that takes the
 * whole back. execute() walks composites and multirange operations down to single ones, hands each
 * to applyOperation() and gathers what reverts them on the way up. An operation may be applied in
 * another form than it was passed in; such forms are noted by operation address and put into a
 * copy of the tree after the walk. The reverting operation then waits for takeRevertingOperation()
 * or is dropped by the next execute().
 */
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_OperationExecutor.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
namespace
{
template <typename Range>
std::vector<Operation const*> partsOf(Range const& operations)
{
    std::vector<Operation const*> parts;
    parts.reserve(operations.size());
    for (auto const& operation : operations)
        parts.push_back(&operation);
    return parts;
}
} // namespace

bool BaseOperationExecutor::execute(Operation const& operation, std::unique_ptr<Operation>& changedOperation)
{
    _reverting.reset();
    // A walk that threw may have left forms behind, keyed by addresses of operations that can be
    // gone by now.
    _forms.clear();
    _form.reset();
    _reverting = applyTree(operation);
    if (_forms.empty())
        return false;
    changedOperation = withAppliedForms(operation, _forms);
    _forms.clear();
    return true;
}

void BaseOperationExecutor::setAppliedForm(std::unique_ptr<Operation> form)
{
    _form = std::move(form);
}

// Forms are matched by address, so pass the very object that was applied, not a clone of it. A
// matching form replaces its whole subtree.
std::unique_ptr<Operation> withAppliedForms(Operation const& operation, AppliedForms const& forms)
{
    for (auto const& entry : forms)
        if (entry.first == &operation)
            return entry.second->cloneUnique();
    if (auto const* composite = cast<CompositeOperation>(&operation))
    {
        std::vector<std::unique_ptr<Operation>> parts;
        parts.reserve(composite->getOperations().size());
        for (auto const& part : composite->getOperations())
            parts.push_back(withAppliedForms(*part, forms));
        return std::make_unique<CompositeOperation>(std::move(parts));
    }
    return operation.cloneUnique();
}

std::unique_ptr<Operation> BaseOperationExecutor::takeRevertingOperation()
{
    // Moving out empties the member, so a second call gives null, as does a call after an
    // execute() that threw.
    return std::move(_reverting);
}

std::unique_ptr<Operation> BaseOperationExecutor::applyParts(std::vector<Operation const*> const& parts)
{
    std::vector<std::unique_ptr<Operation>> reverting;
    reverting.reserve(parts.size());
    try
    {
        for (Operation const* part : parts)
            reverting.push_back(applyTree(*part));
    }
    catch (...)
    {
        // Back to where the operation started, newest first.
        for (auto it = reverting.rbegin(); it != reverting.rend(); ++it)
            applyTree(**it);
        throw;
    }
    // A single part's reverting operation stands alone: the undo history
    // keeps one per unit, and a wrapper would only add to its weight.
    if (reverting.size() == 1)
        return std::move(reverting.front());
    // Parts A, B, C gave rA, rB, rC, but C has to be taken back first, so the composite holds rC,
    // rB, rA. With no parts it is empty rather than null.
    std::reverse(reverting.begin(), reverting.end());
    return std::make_unique<CompositeOperation>(std::move(reverting));
}

std::unique_ptr<Operation> BaseOperationExecutor::applyTree(Operation const& operation)
{
    // One part applies as itself: what reverts it is what reverts the whole,
    // and a keystroke's operation then costs no lists of parts.
    if (auto const* composite = cast<CompositeOperation>(&operation))
    {
        if (composite->getOperations().size() == 1)
            return applyTree(*composite->getOperations().front());
        std::vector<Operation const*> parts;
        parts.reserve(composite->getOperations().size());
        for (auto const& part : composite->getOperations())
            parts.push_back(part.get());
        return applyParts(parts);
    }
    if (auto const* inserts = cast<ListMultirangeOperationImpl<InsertTag>>(&operation))
        return inserts->getOperations().size() == 1 ? applyTree(inserts->getOperations().front())
                                                    : applyParts(partsOf(inserts->getOperations()));
    if (auto const* removals = cast<ListMultirangeOperationImpl<MarkAsRemovedTag>>(&operation))
        return removals->getOperations().size() == 1 ? applyTree(removals->getOperations().front())
                                                     : applyParts(partsOf(removals->getOperations()));
    // A form set by an operation that then threw would otherwise be credited to the next one, for
    // instance during the rollback in applyParts().
    _form.reset();
    std::unique_ptr<Operation> reverting = applyOperation(operation);
    VORN_ASSERT_MSG(reverting != nullptr, "An executor must hand back what reverts each operation it applies");
    if (_form)
        _forms.emplace_back(&operation, std::shared_ptr<Operation const>(std::move(_form)));
    return reverting;
}
} // namespace CollaborationEngine
} // namespace Vorn
