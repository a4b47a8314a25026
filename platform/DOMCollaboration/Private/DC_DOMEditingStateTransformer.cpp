/*
 * Moves document positions, and the two ends of a selection, across operations that are added to
 * or taken out of the history before them. DOMEditingStateTransformer hands each end to
 * DocumentPositionTransformer, whose include and exclude meet in carry with a flag for the
 * direction. There composites and multiranges are split into parts, and an erasing operation is
 * turned into the insertion it takes back, which the engine then carries in the opposite
 * direction. Plain operations go to the engine as they are.
 */
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Table.h"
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

// Judged by node type alone. The RevertRemoved types are not among these, which is why
// carryRevertingLine tests for one of them itself.
bool isRevertingForm(CE::HierarchicalOperation const& operation)
{
    using O = OperationDOMNodeType;
    unsigned long const type = operation.getNodeType();
    return type == toUnderlying(O::TextWithTombstonesRevert) || type == toUnderlying(O::CellCollectionRevert) ||
           type == toUnderlying(O::FrameCollectionRevert) ||
           type == toUnderlying(O::ConditionalFormatCollectionRevert);
}

// The row or column insertion an erasing removal takes back; the engine
// reads only its index.
template <typename AxisTag>
CE::TableRowOrColumnOperation<AxisTag> lineErasedBy(CE::TableRowOrColumnOperation<AxisTag> const& erasing,
                                                    unsigned long index)
{
    auto const empty = std::make_shared<CE::RowOrColumn>(
        SharedConstPtr<CE::DataValue>(std::make_shared<CE::SimpleDataValue<DOM::RowData>>(DOM::RowData())));
    // Given the plain CellCollection type, so that it reads as an ordinary insertion and not as
    // another reverting form.
    return CE::TableRowOrColumnOperation<AxisTag>(
        erasing.getAddress(), toUnderlying(OperationDOMNodeType::CellCollection),
        CE::RowOrColumnInsertOperation(index, SharedConstPtr<CE::RowOrColumn>(empty)));
}

// A reverting row or column operation, or the erasure of a removed slot,
// moves positions as what it takes back; false for any other operation.
template <typename AxisTag>
bool carryRevertingLine(CE::Operation const& operation, CE::PositionTransformer const& engine,
                        CE::NodeAddressWithTransformationData& position, bool include)
{
    auto const* line = cast<CE::TableRowOrColumnOperation<AxisTag>>(&operation);
    if (line == nullptr)
        return false;
    auto const* erasing = line->template getInnerOperationAs<CE::RowOrColumnMarkAsRemovedOperation>();
    bool const erasesSlot =
        erasing != nullptr && line->getNodeType() == toUnderlying(OperationDOMNodeType::CellCollectionRevertRemoved);
    // Plain row and column operations are left to the caller, which passes them on to the engine.
    if (!isRevertingForm(*line) && !erasesSlot)
        return false;
    // A reverting operation that erases nothing, such as a restored row, leaves the position where
    // it is. It still counts as handled, so that the engine does not move the position for it.
    if (erasing != nullptr)
    {
        // Including an erasure equals excluding the insertion it takes back, and the other way
        // round. The qualified calls name the engine's own versions, so the insertion does not
        // pass through carry a second time.
        auto const insertion = lineErasedBy(*line, erasing->getIndex());
        if (include)
            engine.CE::PositionTransformer::exclude(insertion, position);
        else
            engine.CE::PositionTransformer::include(insertion, position);
    }
    return true;
}

// As many items as an erasure takes, none of them stored: positions are
// carried by where items are, never by what they are, and a peer's erasure
// may name a range of any length.
class PlaceholderItems final : public CE::ItemsCollection
{
public:
    explicit PlaceholderItems(unsigned long count)
        : _count(count)
    {
    }

    void clone(std::unique_ptr<CE::ItemsCollection>& destination) const override
    {
        destination = std::make_unique<PlaceholderItems>(_count);
    }
    bool isEqual(CE::ItemsCollection const& other) const override
    {
        // Items carry nothing to compare, so two collections are equal when their counts are.
        auto const* same = cast<PlaceholderItems>(&other);
        return same != nullptr && same->_count == _count;
    }
    std::shared_ptr<CE::ItemsCollection>
    copySubrange(CollaborationUtils::IndexRange<unsigned long> const& range) const override
    {
        // All items are alike, so only the length of the range matters and not where it begins.
        return std::make_shared<PlaceholderItems>(range.getCount());
    }
    std::shared_ptr<CE::DataValue> getItem(unsigned long) const override
    {
        // Made afresh for each call, whatever the index, since no item is stored.
        return std::make_shared<CE::SimpleDataValue<TextElement>>(TextElement(ParagraphMark()));
    }
    unsigned long getSize() const override { return _count; }

private:
    unsigned long _count;
};

// The insertion an erasing mark-as-removed takes back.
CE::ListInsertOperation insertionErasedBy(CE::ListMarkAsRemovedOperation const& erasing)
{
    // An erasure of the range [4, 7) becomes an insertion of three placeholder items at [4, 7).
    // The type is the plain text one even when the erasure works on frames or conditional formats,
    // so the result is no reverting form itself.
    return CE::ListInsertOperation(
        erasing.getSharedAddress(), toUnderlying(OperationDOMNodeType::TextWithTombstones),
        SharedConstPtr<CE::ItemsCollection>(std::make_shared<PlaceholderItems>(erasing.getRange().getCount())),
        erasing.getRange());
}
} // namespace

template <typename Parts>
void DocumentPositionTransformer::carryParts(Parts const& parts, CE::NodeAddressWithTransformationData& position,
                                             bool include) const
{
    // Excluding runs through the parts from last to first, so that it retraces the steps of an
    // inclusion in reverse.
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
    // Parts go through carry again and not straight to the engine, because a part may be a
    // composite itself or have a reverting form.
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
    // Split here so that each range is looked at as an operation of its own, with its own node
    // type, by the tests for reverting forms below.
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
    if (carryRevertingLine<CE::RowAxisTag>(operation, *this, position, include) ||
        carryRevertingLine<CE::ColumnAxisTag>(operation, *this, position, include))
        return;
    // Restoring makes removed slots live again and adds none, so no position has to move. An
    // insertion of removed slots has a type that is not a reverting form here: it does add slots,
    // and goes on to the engine.
    if (auto const* restoring = cast<CE::ListInsertOperation>(&operation); restoring && isRevertingForm(*restoring))
        return;
    // An erasure takes the slots away altogether, where a plain removal keeps them. It is
    // therefore carried as its insertion undone.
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
    // A client state of another kind has no selection to move and is left as it is.
    if (auto* selection = cast<DOMEditingStateWithTS>(&state))
    {
        _positionTransformer.include(operation, selection->getSelectionBegin().getPosition());
        _positionTransformer.include(operation, selection->getSelectionEnd().getPosition());
    }
}

void DOMEditingStateTransformer::exclude(CollaborationEngine::Operation const& operation,
                                         CollaborationEngine::ClientEditingState& state) const
{
    // The counterpart of include: both ends are carried back over the operation, each on its own.
    if (auto* selection = cast<DOMEditingStateWithTS>(&state))
    {
        _positionTransformer.exclude(operation, selection->getSelectionBegin().getPosition());
        _positionTransformer.exclude(operation, selection->getSelectionEnd().getPosition());
    }
}
} // namespace DOMCollaboration
} // namespace Vorn
