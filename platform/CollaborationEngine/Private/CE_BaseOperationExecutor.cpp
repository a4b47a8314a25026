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

bool BaseOperationExecutor::execute(Operation const& operation, std::unique_ptr<Operation>&)
{
    _reverting.reset();
    _reverting = applyTree(operation);
    return false;
}

std::unique_ptr<Operation> BaseOperationExecutor::takeRevertingOperation()
{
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
    std::reverse(reverting.begin(), reverting.end());
    return std::make_unique<CompositeOperation>(std::move(reverting));
}

std::unique_ptr<Operation> BaseOperationExecutor::applyTree(Operation const& operation)
{
    if (auto const* composite = cast<CompositeOperation>(&operation))
    {
        std::vector<Operation const*> parts;
        parts.reserve(composite->getOperations().size());
        for (auto const& part : composite->getOperations())
            parts.push_back(part.get());
        return applyParts(parts);
    }
    if (auto const* inserts = cast<ListMultirangeOperationImpl<InsertTag>>(&operation))
        return applyParts(partsOf(inserts->getOperations()));
    if (auto const* removals = cast<ListMultirangeOperationImpl<MarkAsRemovedTag>>(&operation))
        return applyParts(partsOf(removals->getOperations()));
    std::unique_ptr<Operation> reverting = applyOperation(operation);
    VORN_ASSERT_MSG(reverting != nullptr, "An executor must hand back what reverts each operation it applies");
    return reverting;
}
} // namespace CollaborationEngine
} // namespace Vorn
