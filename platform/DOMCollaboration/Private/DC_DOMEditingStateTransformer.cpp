#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_TextElement.h"
#include "Utils/Public/Cast/Cast.h"

#include <memory>

namespace Vorn
{
namespace DOMCollaboration
{
namespace
{
namespace CE = CollaborationEngine;

bool isRevertingForm(CE::HierarchicalOperation const& operation)
{
    return operation.getNodeType() == toUnderlying(OperationDOMNodeType::TextWithTombstonesRevert);
}

// The insertion an erasing mark-as-removed takes back.
CE::ListInsertOperation insertionErasedBy(CE::ListMarkAsRemovedOperation const& erasing)
{
    TextElements placeholders(erasing.getRange().getCount(), TextElement(ParagraphMark()));
    return CE::ListInsertOperation(
        erasing.getAddress(), toUnderlying(OperationDOMNodeType::TextWithTombstones),
        SharedConstPtr<CE::ItemsCollection>(
            std::make_shared<CE::SimpleItemsCollection<TextElement>>(std::move(placeholders))),
        erasing.getRange());
}
} // namespace

template <typename Parts>
void DocumentPositionTransformer::carryParts(Parts const& parts, CE::NodeAddressWithTransformationData& position,
                                             bool include) const
{
    if (include)
        for (auto const& part : parts)
            carry(part, position, true);
    else
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            carry(*it, position, false);
}

void DocumentPositionTransformer::include(CE::Operation const& operation,
                                          CE::NodeAddressWithTransformationData& position) const
{
    carry(operation, position, true);
}

void DocumentPositionTransformer::exclude(CE::Operation const& operation,
                                          CE::NodeAddressWithTransformationData& position) const
{
    carry(operation, position, false);
}

void DocumentPositionTransformer::carry(CE::Operation const& operation, CE::NodeAddressWithTransformationData& position,
                                        bool include) const
{
    if (auto const* composite = cast<CE::CompositeOperation>(&operation))
    {
        auto const& parts = composite->getOperations();
        if (include)
            for (auto const& part : parts)
                carry(*part, position, true);
        else
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                carry(**it, position, false);
        return;
    }
    if (auto const* inserts = cast<CE::ListMultirangeOperationImpl<CE::InsertTag>>(&operation))
    {
        carryParts(inserts->getOperations(), position, include);
        return;
    }
    if (auto const* removals = cast<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(&operation))
    {
        carryParts(removals->getOperations(), position, include);
        return;
    }
    if (auto const* restoring = cast<CE::ListInsertOperation>(&operation); restoring && isRevertingForm(*restoring))
        return;
    if (auto const* erasing = cast<CE::ListMarkAsRemovedOperation>(&operation); erasing && isRevertingForm(*erasing))
    {
        CE::ListInsertOperation const insertion = insertionErasedBy(*erasing);
        if (include)
            CE::PositionTransformer::exclude(insertion, position);
        else
            CE::PositionTransformer::include(insertion, position);
        return;
    }
    if (include)
        CE::PositionTransformer::include(operation, position);
    else
        CE::PositionTransformer::exclude(operation, position);
}

void DOMEditingStateTransformer::include(CollaborationEngine::Operation const& operation,
                                         CollaborationEngine::ClientEditingState& state) const
{
    if (auto* selection = cast<DOMEditingStateWithTS>(&state))
    {
        _positionTransformer.include(operation, selection->getSelectionBegin().getPosition());
        _positionTransformer.include(operation, selection->getSelectionEnd().getPosition());
    }
}

void DOMEditingStateTransformer::exclude(CollaborationEngine::Operation const& operation,
                                         CollaborationEngine::ClientEditingState& state) const
{
    if (auto* selection = cast<DOMEditingStateWithTS>(&state))
    {
        _positionTransformer.exclude(operation, selection->getSelectionBegin().getPosition());
        _positionTransformer.exclude(operation, selection->getSelectionEnd().getPosition());
    }
}
} // namespace DOMCollaboration
} // namespace Vorn
