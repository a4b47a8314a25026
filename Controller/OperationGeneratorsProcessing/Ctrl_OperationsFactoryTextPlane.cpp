/*
 * Turns edits on the children of a DOM collection into insert and mark-as-removed operations on a
 * flat text list, and hands them to an OperationExecutor. The execute functions work with a plane
 * position from TextPlaneAccess, derive operation ranges from it and call the make functions,
 * which wrap even a single range as a multirange operation. Position and size must be read before
 * execute is called, since an executor may change the document at once and the indices would then
 * be stale.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactoryTextPlane.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "Controller/Ctrl_AssertSites.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationExecutor.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace CE = CollaborationEngine;
namespace DC = DOMCollaboration;
using CollaborationUtils::IndexExcludingTombstones;
using DOM::NativeDOMNodeType;
using Range = CollaborationUtils::IndexRange<unsigned long>;

// ChangeReach compares an insertion's node type with this same enumerator to recognise text
// insertions, so both places have to agree.
constexpr unsigned long textPlaneNodeType = DC::toUnderlying(DC::OperationDOMNodeType::TextWithTombstones);
} // namespace

IndexExcludingTombstones getPlaneSize(DC::DocumentAdapterWithNodeAdapter const& document,
                                      DOM::NativeNodeAddress const& collection, Range const& children)
{
    auto const size = DC::TextPlaneAccess::getPlaneSize(document, collection, children);
    // An empty size means that the adapter for this collection is unsupported; the dereference
    // below relies on this branch not falling through.
    if (!size)
        VORN_FAIL_AT(AssertSites::OperationsFactory::PlaneSizeAdapter, "", "Unsupported node adapter");
    return *size;
}

std::unique_ptr<CE::Operation> makeInsertOperation(CE::OperationNodeAddress address,
                                                   SharedConstPtr<CE::ItemsCollection> items, Range const& range)
{
    // The shared address selects the other overload, which does the actual building.
    return makeInsertOperation(CE::shareOperationAddress(std::move(address)), std::move(items), range);
}

std::unique_ptr<CE::Operation> makeInsertOperation(CE::SharedOperationAddress address,
                                                   SharedConstPtr<CE::ItemsCollection> items, Range const& range)
{
    return CE::MultirangeOperationUtils::makeMultirangeOperationFromSingle(
        CE::ListInsertOperation(std::move(address), textPlaneNodeType, std::move(items), range));
}

std::unique_ptr<CE::Operation> makeMarkAsRemovedOperation(CE::OperationNodeAddress const& address,
                                                          std::vector<Range> const& ranges)
{
    return makeMarkAsRemovedOperation(CE::shareOperationAddress(address), ranges);
}

std::unique_ptr<CE::Operation> makeMarkAsRemovedOperation(CE::SharedOperationAddress const& address,
                                                          std::vector<Range> const& ranges)
{
    std::vector<CE::ListMarkAsRemovedOperation> operations;
    operations.reserve(ranges.size());
    // Ranges keep the caller's order and are neither sorted nor merged; all parts refer to the
    // same shared address.
    for (auto const& range : ranges)
        operations.emplace_back(address, textPlaneNodeType, range);
    return std::make_unique<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(std::move(operations));
}

void executeInsertOperation(PlanePosition const& position, DC::TextElements elements, OperationExecutor& executor)
{
    auto items = std::make_shared<CE::SimpleItemsCollection<DC::TextElement>>(std::move(elements));
    // Read before items is moved in the call below, because the order in which arguments are
    // evaluated is not something to rely on.
    unsigned long const count = items->getSize();
    // The second argument is a count, not an end: three elements at operation index 7 give
    // Range(7, 3), which covers 7 to 9.
    Range const range(position.getOperationIndex().get(), count);
    executor.execute(
        makeInsertOperation(position.planeAddress, SharedConstPtr<CE::ItemsCollection>(std::move(items)), range));
}

void executeMarkAsRemovedOperation(DC::DocumentAdapterWithNodeAdapter const& document,
                                   DOM::NativeNodeAddress const& collection, Range const& children,
                                   OperationExecutor& executor)
{
    // Only the first child is located. The size leaves tombstones out, and getOperationRanges
    // spreads it over operation indices from there: a size of 5 with a tombstone after the third
    // live element needs two ranges, of 3 and 2.
    PlanePosition const position = DC::TextPlaneAccess::locate(document, collection, children.getBegin());
    unsigned long const size = getPlaneSize(document, collection, children).get();
    executor.execute(
        makeMarkAsRemovedOperation(position.planeAddress, DC::TextPlaneAccess::getOperationRanges(position, size)));
}
} // namespace Controller
} // namespace Vorn
