#pragma once

#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_TrackChanges.h"

namespace Vorn
{
namespace Adapter
{
// Which content the editor's iterators step over. The view mode tells which
// tracked runs are shown: a tracked insertion is stepped over only when
// insertions are shown, a tracked removal only when removals are. The
// default shows both, so every run can be reached; so does mode All, the
// review view, which also shows property changes.
struct EditorIteratorTraversalPolicy
{
    DOM::TrackChangesViewMode viewMode = DOM::TrackChangesViewMode::InsertionsAndRemovals;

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
