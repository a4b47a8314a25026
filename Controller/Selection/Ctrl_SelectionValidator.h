#pragma once

#include "DOMCollaboration/Public/DC_DOMEditingState.h"

#include <memory>

namespace Vorn
{
namespace Controller
{
class NodeAddressUpdater;

// Whether a selection still lies inside one node that an updater follows.
class SelectionValidator
{
public:
    // The updater must be given ("_nodeAddressUpdater").
    explicit SelectionValidator(std::shared_ptr<NodeAddressUpdater const> nodeAddressUpdater);

    // Whether the begin of the state lies at or below the tracked node; the
    // updater must track one ("opt"). The end, the mode and whether the node
    // is still live are not looked at.
    bool validate(DOMCollaboration::DOMEditingStateWithTS const& state) const;

private:
    std::shared_ptr<NodeAddressUpdater const> _nodeAddressUpdater;
};
} // namespace Controller
} // namespace Vorn
