#pragma once

#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_TrackChanges.h"

namespace Vorn
{
namespace Adapter
{
// Which content the editor's iterators step over. The view mode tells which
// tracked changes count as made: a tracked insertion is stepped over only
// when insertions are shown as made, a tracked removal only when removals
// are not. The default shows insertions and keeps removals in place, so
// every run can be reached.
struct EditorIteratorTraversalPolicy
{
    DOM::TrackChangesViewMode viewMode = DOM::TrackChangesViewMode::Insertions;

    bool isVisible(DOM::Run const& run) const;

    friend bool operator==(EditorIteratorTraversalPolicy const& a, EditorIteratorTraversalPolicy const& b)
    {
        return a.viewMode == b.viewMode;
    }
    friend bool operator!=(EditorIteratorTraversalPolicy const& a, EditorIteratorTraversalPolicy const& b)
    {
        return !(a == b);
    }
};
} // namespace Adapter
} // namespace Vorn
