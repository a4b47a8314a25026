#pragma once

#include "Controller/Notifications/Ctrl_DOMChangedObserver.h"
#include "Controller/Notifications/Ctrl_DocumentChangedObserver.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "Utils/Public/Observable.h"

namespace Vorn
{
namespace Controller
{
// The executor's observer for one translator: forwards every report to the
// subscribed DOM-change observers, with the translator whose document is
// changing first. It learns that translator as one of the translator's
// document-changed observers, so reports are legal only between the before
// and after notifications of a change.
class DOMChangesProxy : public DOMCollaboration::ExecutorNotificationObserver,
                        public Observable<DOMChangedObserver>,
                        public DocumentChangedObserver
{
public:
    using Address = DOM::NativeNodeAddress;
    using PropertyId = DOMCollaboration::PropertyId;
    using Index = CollaborationUtils::IndexExcludingTombstones;
    using Range = CollaborationUtils::IndexRange<unsigned long>;
    using DataValue = CollaborationEngine::DataValue;
    template <typename T>
    using RemovedObjects = DOMCollaboration::RemovedObjects<T>;

    DOMChangesProxy() = default;
    ~DOMChangesProxy() override = default;

    void handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                     CollaborationEngine::ClientID const& clientID,
                                     CollaborationEngine::ActionOrigin origin) override;
    void handleAfterDocumentChanged(ActionTranslator const& actionTranslator) override;

#define VORN_EXECUTOR_EVENT(name, parameters, arguments) void name parameters override;
#include "DOMCollaboration/Public/DC_ExecutorEvents.def"

private:
    template <typename... Params, typename... Args>
    void deliver(void (DOMChangedObserver::*operation)(ActionTranslator const&, Params...), Args const&... args);

    ActionTranslator const* _actionTranslator = nullptr;
};
} // namespace Controller
} // namespace Vorn
