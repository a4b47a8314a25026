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
    // applied, both having been made against the same document state.
    virtual std::unique_ptr<Operation> transform(Operation const& operation, Operation const& applied) const = 0;
};
} // namespace CollaborationEngine
} // namespace Vorn
