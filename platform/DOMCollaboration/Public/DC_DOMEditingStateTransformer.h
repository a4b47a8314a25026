#pragma once

#include "CollaborationEngine/Public/CE_EditingState.h"
#include "CollaborationEngine/Public/CE_PositionTransformer.h"

namespace Vorn
{
namespace DOMCollaboration
{
// The engine's position transformation for document operations. The
// reverting forms of list operations (node types 35, 37 and 38) and of rows
// and columns (36, and the erasure of a removed slot, 40) move positions as
// what they take back: erasing inserted elements as taking the insertion
// back, making removed elements live again as nothing (they keep their
// indices); every other operation as the engine moves positions.
class DocumentPositionTransformer : public CollaborationEngine::PositionTransformer
{
public:
    DocumentPositionTransformer() = default;

    void include(CollaborationEngine::Operation const& operation,
                 CollaborationEngine::NodeAddressWithTransformationData& position) const override;
    void exclude(CollaborationEngine::Operation const& operation,
                 CollaborationEngine::NodeAddressWithTransformationData& position) const override;

private:
    void carry(CollaborationEngine::Operation const& operation,
               CollaborationEngine::NodeAddressWithTransformationData& position, bool include) const;
    template <typename Parts>
    void carryParts(Parts const& parts, CollaborationEngine::NodeAddressWithTransformationData& position,
                    bool include) const;
};

// Carries the document's editing states (DOMEditingState, both ends, begin
// first) across document changes through the position transformer; states
// of other kinds are left as they are.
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
