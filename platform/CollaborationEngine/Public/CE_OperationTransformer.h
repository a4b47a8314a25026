#pragma once

#include "CollaborationEngine/Public/CE_Operation.h"

#include <memory>

namespace Vorn
{
namespace CollaborationEngine
{
// Operational transformation of document operations.
class BaseOperationTransformer
{
public:
    virtual ~BaseOperationTransformer() = default;

    // The form of operation that has the same intent once applied has been
    // applied, both having been made against the same document state. The
    // server ordered applied first, so applied wins their ties (of two
    // insertions at one place its items stand in front; of two values of one
    // property the later one, operation's, stays).
    virtual std::unique_ptr<Operation> transform(Operation const& operation, Operation const& applied) const = 0;
    // The same with operation ordered first: operation wins the ties. A
    // transformer whose operations never tie need not tell the two apart.
    virtual std::unique_ptr<Operation> transformOrderedFirst(Operation const& operation, Operation const& applied) const
    {
        return transform(operation, applied);
    }
};
} // namespace CollaborationEngine
} // namespace Vorn
