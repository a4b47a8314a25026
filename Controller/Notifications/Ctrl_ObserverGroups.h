#pragma once

#include "Utils/Public/ObserverGroup.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

namespace Vorn
{
namespace Controller
{
// The process-wide observer groups, created on first use. Observers are told
// in this order of groups: Cache and NumList, Fields, LayoutUpdater,
// Selection, SelectionManager; ungrouped observers after all of them.
using ObserverGroupPtr = CheckedPtrImpl<ObserverGroup const, false>;

// Address-conversion caches; no dependencies.
ObserverGroupPtr const& getCacheObserverGroup();
// No dependencies.
ObserverGroupPtr const& getNumListObserverGroup();
// Depends on NumList.
ObserverGroupPtr const& getFieldsObserverGroup();
// Depends on Fields.
ObserverGroupPtr const& getLayoutUpdaterObserverGroup();
// Selection updaters; depends on Cache and LayoutUpdater.
ObserverGroupPtr const& getSelectionObserverGroup();
// For the host's selection handling; depends on Selection and Fields.
ObserverGroupPtr const& getSelectionManagerObserverGroup();
} // namespace Controller
} // namespace Vorn
