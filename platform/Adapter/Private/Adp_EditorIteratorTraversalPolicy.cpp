/*
 * Decides whether a run takes part in a traversal: a run tracked as inserted or removed counts
 * only while the view mode has the matching flag, and other runs count in all modes.
 */
#include "Adapter/Public/Adp_EditorIteratorTraversalPolicy.h"

#include "DOM/Public/DOM_Run.h"

namespace Vorn
{
namespace Adapter
{
bool EditorIteratorTraversalPolicy::isVisible(DOM::Run const& run) const
{
    auto const& tracked = run.getStyle().getTrackedAction();
    if (!tracked)
        return true;
    switch (tracked->getValue())
    {
    case DOM::TrackChangesType::Inserted:
        return DOM::hasFlag(viewMode, DOM::TrackChangesViewMode::Insertions);
    case DOM::TrackChangesType::Removed:
        return DOM::hasFlag(viewMode, DOM::TrackChangesViewMode::Removals);
    }
    return true;
}
} // namespace Adapter
} // namespace Vorn
