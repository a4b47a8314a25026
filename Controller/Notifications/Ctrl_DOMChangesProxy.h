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

    void handleRunPropsChanged(Address const& address, PropertyId property) override;
    void handleParaPropsChanged(Address const& address, PropertyId property) override;
    void handleFramePropsChanged(Address const& address, PropertyId property) override;
    void handleCellPropsChanged(Address const& address, DataValue const& value1, DataValue const& value2,
                                PropertyId property) override;
    void handleHeaderFooterPairPropsChanged(Address const& address, PropertyId property) override;
    void handleDocumentPropsChanged(PropertyId property) override;

    void handleCharactersRemoved(Address const& address, Index index, std::string const& removedCharacters) override;
    void handleCharactersInserted(Address const& address, Range const& range) override;
    void handleRunsRemoved(Address const& address, Index index, RemovedObjects<DOM::Run> const& removedRuns) override;
    void handleRunsInserted(Address const& address, Range const& range) override;
    void handleBlocksRemoved(Address const& address, Index index,
                             RemovedObjects<DOM::Block> const& removedBlocks) override;
    void handleBlocksInserted(Address const& address, Range const& range) override;
    void handleBlockMoved(Address const& address, Index from, Index to) override;

    void handleRowPropsChanged(Address const& address, Index row, PropertyId property) override;
    void handleRowRemoved(Address const& address, Index row,
                          DOMChangedObserver::RemovedRowStyles const& removedRowStyles) override;
    void handleRowInserted(Address const& address, Index row) override;
    void handleColPropsChanged(Address const& address, Index column, PropertyId property) override;
    void handleColRemoved(Address const& address, Index column,
                          DOMChangedObserver::RemovedColumnStyles const& removedColumnStyles) override;
    void handleColInserted(Address const& address, Index column) override;

    void handleHeaderFooterPairRemoved(DOM::HeaderFooterPair const& removedPair) override;
    void handleHeaderFooterPairInserted(UUID const& uuid) override;

    void handleConditionalFormatMoved(Address const& address, Index from, Index to) override;
    void handleConditionalFormatsRemoved(Address const& address, Index index,
                                         RemovedObjects<DOM::ConditionalFormat> const& removedFormats) override;
    void handleConditionalFormatsInserted(Address const& address, Range const& range) override;
    void handleConditionalFormatChanged(Address const& address, PropertyId property) override;

    void handleFramesRemoved(Address const& address, Index index,
                             RemovedObjects<DOM::Frame> const& removedFrames) override;
    void handleFramesInserted(Address const& address, Range const& range) override;

    void handleTablePropsChanged(Address const& address, PropertyId property, DataValue const& value1,
                                 DataValue const& value2) override;

    void handleScriptRemoved(std::string const& name) override;
    void handleScriptInserted(std::string const& name) override;

    void handleCommentInserted(UUID const& uuid) override;
    void handleCommentRemoved(DOM::Comment const& removedComment) override;
    void handleCommentPropsChanged(UUID const& uuid, PropertyId property) override;

    void handleNoteInserted(UUID const& uuid) override;
    void handleNoteRemoved(DOM::Note const& removedNote) override;
    void handleNotePropsChanged(UUID const& uuid, PropertyId property) override;

    void handleFieldBlockPropsChanged(Address const& address, PropertyId property) override;
    void handleSectionPropsChanged(Address const& address, PropertyId property) override;

    void handleTextStyleInserted(UUID const& uuid) override;
    void handleTextStyleRemoved(DOM::NamedTextStyle const& removedStyle) override;
    void handleTextStylePropsChanged(UUID const& uuid, PropertyId property) override;

    void handleTableStyleInserted(UUID const& uuid) override;
    void handleTableStyleRemoved(DOM::NamedTableStyle const& removedStyle) override;
    void handleTableStylePropsChanged(UUID const& uuid) override;

private:
    template <typename... Params, typename... Args>
    void deliver(void (DOMChangedObserver::*operation)(ActionTranslator const&, Params...), Args const&... args);

    ActionTranslator const* _actionTranslator = nullptr;
};
} // namespace Controller
} // namespace Vorn
