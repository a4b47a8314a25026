#pragma once

#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "Utils/Public/UUID/UUID.h"

#include <string>

namespace Vorn
{
namespace CollaborationEngine
{
class DataValue;
} // namespace CollaborationEngine

namespace Controller
{
class ActionTranslator;

// An executor event's parameters with the translator whose document changes
// put first; the list in DC_ExecutorEvents.def writes each event once.
#define VORN_WITH_TRANSLATOR(...) (Vorn::Controller::ActionTranslator const& translator, __VA_ARGS__)

// Told of each elementary change of a translator's document while the change
// is under way: the executor's report, unchanged, after the translator whose
// document changes. One handler per event of DC_ExecutorEvents.def, in its
// order.
class DOMChangedObserver
{
public:
    using Address = DOM::NativeNodeAddress;
    using PropertyId = DOMCollaboration::PropertyId;
    using Index = CollaborationUtils::IndexExcludingTombstones;
    using Range = CollaborationUtils::IndexRange<unsigned long>;
    using DataValue = CollaborationEngine::DataValue;
    template <typename T>
    using RemovedObjects = DOMCollaboration::RemovedObjects<T>;
    using RemovedRowStyles = DOMCollaboration::RemovedRowStyles;
    using RemovedColumnStyles = DOMCollaboration::RemovedColumnStyles;

    virtual ~DOMChangedObserver() = default;

#define VORN_EXECUTOR_EVENT(name, parameters, arguments) \
    virtual void name VORN_WITH_TRANSLATOR parameters = 0;
#include "DOMCollaboration/Public/DC_ExecutorEvents.def"
};

// A DOM-change observer that ignores every change: a host that cares about a
// few of them overrides only those.
class DOMChangedObserverBase : public DOMChangedObserver
{
public:
#define VORN_EXECUTOR_EVENT(name, parameters, arguments) \
    void name VORN_WITH_TRANSLATOR parameters override { ignoreChange(translator, VORN_UNPARENTHESIZE arguments); }
#include "DOMCollaboration/Public/DC_ExecutorEvents.def"

private:
    template <typename... Arguments>
    static void ignoreChange(Arguments const&...)
    {
    }
};
} // namespace Controller
} // namespace Vorn
