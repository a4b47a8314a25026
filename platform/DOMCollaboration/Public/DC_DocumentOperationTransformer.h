#pragma once

#include "CollaborationEngine/Public/CE_OperationTransformer.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace Vorn
{
namespace DOMCollaboration
{
// A pair of operations the transformation rules do not cover.
class TransformationNotSupportedError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Transforms document operations against each other, for collaborators'
// operations that meet local ones and for undo steps that meet
// collaborators' operations. Indices count tombstones, so only insertions,
// erasures and moves shift anything; ties go to the operation the server
// ordered first. A pair its rules do not cover is refused with
// TransformationNotSupportedError naming both operations.
class DocumentOperationTransformer final : public CollaborationEngine::BaseOperationTransformer
{
public:
    DocumentOperationTransformer() = default;

    std::unique_ptr<CollaborationEngine::Operation> transform(CollaborationEngine::Operation const& operation,
                                                              CollaborationEngine::Operation const& applied) const override;
    std::unique_ptr<CollaborationEngine::Operation>
    transformOrderedFirst(CollaborationEngine::Operation const& operation,
                          CollaborationEngine::Operation const& applied) const override;
};
} // namespace DOMCollaboration
} // namespace Vorn
