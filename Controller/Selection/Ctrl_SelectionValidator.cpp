/*
 * Tests whether a selection's begin is still within the tracked node by treating the tracked
 * address as a prefix that the begin's address must share.
 */
#include "Controller/Selection/Ctrl_SelectionValidator.h"

#include "Controller/Selection/Ctrl_NodeAddressUpdater.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Opt/OptUtils.h"

namespace Vorn
{
namespace Controller
{
SelectionValidator::SelectionValidator(std::shared_ptr<NodeAddressUpdater const> nodeAddressUpdater)
    : _nodeAddressUpdater(std::move(nodeAddressUpdater))
{
    VORN_ASSERT(_nodeAddressUpdater);
}

bool SelectionValidator::validate(DOMCollaboration::DOMEditingStateWithTS const& state) const
{
    auto const& begin = state.getSelectionBegin().getAddress();
    auto const& tracked = derefOpt(_nodeAddressUpdater->getNodeAddress()).getAddress();
    std::size_t const count = tracked.getItemsCount();
    // A shorter begin lies above the node; leaving here also keeps getItem(i) within begin's items
    // in the loop. Equal lengths pass if each item matches.
    if (begin.getItemsCount() < count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!(begin.getItem(i) == tracked.getItem(i)))
            return false;
    return true;
}
} // namespace Controller
} // namespace Vorn
