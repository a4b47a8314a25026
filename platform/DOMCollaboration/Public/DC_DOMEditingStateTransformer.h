#pragma once

#include "CollaborationEngine/Public/CE_EditingState.h"
#include "CollaborationEngine/Public/CE_PositionTransformer.h"

namespace Vorn
{
namespace DOMCollaboration
{
// The engine's position transformation for document operations.
class DocumentPositionTransformer : public CollaborationEngine::PositionTransformer
{
public:
    DocumentPositionTransformer() = default;
};

// Carries editing states across document changes through the position
// transformer.
//
// The document's editing state (a selection of two document positions)
// comes with the selection work; states of kinds this transformer does not
// know are left as they are.
class DOMEditingStateTransformer final : public CollaborationEngine::BaseClientEditingStateTransformer
{
public:
    explicit DOMEditingStateTransformer(DocumentPositionTransformer positionTransformer = DocumentPositionTransformer())
        : _positionTransformer(positionTransformer)
    {
    }

    void include(CollaborationEngine::Operation const& operation,
                 CollaborationEngine::ClientEditingState& state) const override;
    void exclude(CollaborationEngine::Operation const& operation,
                 CollaborationEngine::ClientEditingState& state) const override;

    DocumentPositionTransformer const& getPositionTransformer() const { return _positionTransformer; }

private:
    DocumentPositionTransformer _positionTransformer;
};
} // namespace DOMCollaboration
} // namespace Vorn
