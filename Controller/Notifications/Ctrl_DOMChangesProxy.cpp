/*
 * Passes executor reports on to the subscribed observers, adding the translator remembered from
 * the before notification. The event methods are generated from the shared event list and all go
 * through deliver, so an event added there needs no code here.
 */
#include "Controller/Notifications/Ctrl_DOMChangesProxy.h"

#include "Controller/Ctrl_AssertSites.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
void DOMChangesProxy::handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                                  CollaborationEngine::ClientID const&,
                                                  CollaborationEngine::ActionOrigin)
{
    // The pointer must be null here, so changes may not nest within one proxy.
    if (_actionTranslator)
        VORN_FAIL_AT(AssertSites::DOMChangesProxy::BeforeChange, "!_actionTranslator");
    _actionTranslator = &actionTranslator;
}

void DOMChangesProxy::handleAfterDocumentChanged(ActionTranslator const& actionTranslator)
{
    // The after notification has to name the same translator as the before one.
    if (_actionTranslator != &actionTranslator)
        VORN_FAIL_AT(AssertSites::DOMChangesProxy::AfterChange, "_actionTranslator == &actionTranslator");
    // Clearing it lets the next change pass the check in handleBeforeDocumentChanged.
    _actionTranslator = nullptr;
}

// Arguments pass as received: references stay the same objects, by-value
// ones are copied once more into the observer's call.
template <typename... Params, typename... Args>
void DOMChangesProxy::deliver(void (DOMChangedObserver::*operation)(ActionTranslator const&, Params...),
                              Args const&... args)
{
    notify([&](DOMChangedObserver& observer) { (observer.*operation)(derefPtr(_actionTranslator), args...); });
}

#define VORN_EXECUTOR_EVENT(name, parameters, arguments)        \
    void DOMChangesProxy::name parameters                         \
    {                                                             \
        deliver(&DOMChangedObserver::name, VORN_UNPARENTHESIZE arguments); \
    }
#include "DOMCollaboration/Public/DC_ExecutorEvents.def"
} // namespace Controller
} // namespace Vorn
