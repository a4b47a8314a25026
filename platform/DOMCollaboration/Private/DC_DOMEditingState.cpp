/*
 * Copies and compares an editing state made of a mode and two selection ends, and empties the
 * stacks of reverted operations kept by the positions of those ends.
 */
#include "DOMCollaboration/Public/DC_DOMEditingState.h"

#include "Utils/Public/Cast/Cast.h"

namespace Vorn
{
namespace DOMCollaboration
{
void DOMEditingState<DOMEditingStateWithTSTag>::clearCache()
{
    _begin.getPosition().cleanRevertedOperationsStack();
    _end.getPosition().cleanRevertedOperationsStack();
}

void DOMEditingState<DOMEditingStateWithTSTag>::clone(
    std::unique_ptr<CollaborationEngine::ClientEditingState>& destination) const
{
    destination = std::make_unique<DOMEditingState>(*this);
}

void DOMEditingState<DOMEditingStateWithTSTag>::cloneTo(std::unique_ptr<DOMEditingState>& destination) const
{
    destination = std::make_unique<DOMEditingState>(*this);
}

bool DOMEditingState<DOMEditingStateWithTSTag>::isEqual(CollaborationEngine::ClientEditingState const& other) const
{
    // A state of another kind casts to null and so compares unequal, before any field of it is
    // read.
    auto const* same = cast<DOMEditingState>(&other);
    return same != nullptr && same->_mode == _mode && same->_begin == _begin && same->_end == _end;
}
} // namespace DOMCollaboration
} // namespace Vorn
