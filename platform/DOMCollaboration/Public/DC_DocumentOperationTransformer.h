#pragma once

#include "CollaborationEngine/Public/CE_OperationTransformer.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace Vorn
{
namespace DOMCollaboration
{
// A transformation the document side cannot make (yet).
class TransformationNotSupportedError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Transforms document operations against each other, for collaborators'
// operations that meet local ones.
//
// Transformation of document operations comes with the text plane (it needs
// the plane positions and tombstones of the document tree); until then every
// request is refused with TransformationNotSupportedError, so a client whose
// history would need it fails loudly instead of applying a wrong operation.
class DocumentOperationTransformer final : public CollaborationEngine::BaseOperationTransformer
{
public:
    DocumentOperationTransformer() = default;

    std::unique_ptr<CollaborationEngine::Operation> transform(CollaborationEngine::Operation const& operation,
                                                              CollaborationEngine::Operation const& applied) const override;
};
} // namespace DOMCollaboration
} // namespace Vorn
