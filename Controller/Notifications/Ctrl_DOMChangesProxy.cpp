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
    if (_actionTranslator)
        VORN_FAIL_AT(AssertSites::DOMChangesProxy::BeforeChange, "!_actionTranslator");
    _actionTranslator = &actionTranslator;
}

void DOMChangesProxy::handleAfterDocumentChanged(ActionTranslator const& actionTranslator)
{
    if (_actionTranslator != &actionTranslator)
        VORN_FAIL_AT(AssertSites::DOMChangesProxy::AfterChange, "_actionTranslator == &actionTranslator");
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

void DOMChangesProxy::handleRunPropsChanged(Address const& address, PropertyId property)
{
    deliver(&DOMChangedObserver::handleRunPropsChanged, address, property);
}

void DOMChangesProxy::handleParaPropsChanged(Address const& address, PropertyId property)
{
    deliver(&DOMChangedObserver::handleParaPropsChanged, address, property);
}

void DOMChangesProxy::handleFramePropsChanged(Address const& address, PropertyId property)
{
    deliver(&DOMChangedObserver::handleFramePropsChanged, address, property);
}

void DOMChangesProxy::handleCellPropsChanged(Address const& address, DataValue const& value1, DataValue const& value2,
                                             PropertyId property)
{
    deliver(&DOMChangedObserver::handleCellPropsChanged, address, value1, value2, property);
}

void DOMChangesProxy::handleHeaderFooterPairPropsChanged(Address const& address, PropertyId property)
{
    deliver(&DOMChangedObserver::handleHeaderFooterPairPropsChanged, address, property);
}

void DOMChangesProxy::handleDocumentPropsChanged(PropertyId property)
{
    deliver(&DOMChangedObserver::handleDocumentPropsChanged, property);
}

void DOMChangesProxy::handleCharactersRemoved(Address const& address, Index index,
                                              std::string const& removedCharacters)
{
    deliver(&DOMChangedObserver::handleCharactersRemoved, address, index, removedCharacters);
}

void DOMChangesProxy::handleCharactersInserted(Address const& address, Range const& range)
{
    deliver(&DOMChangedObserver::handleCharactersInserted, address, range);
}

void DOMChangesProxy::handleRunsRemoved(Address const& address, Index index,
                                        RemovedObjects<DOM::Run> const& removedRuns)
{
    deliver(&DOMChangedObserver::handleRunsRemoved, address, index, removedRuns);
}

void DOMChangesProxy::handleRunsInserted(Address const& address, Range const& range)
{
    deliver(&DOMChangedObserver::handleRunsInserted, address, range);
}

void DOMChangesProxy::handleBlocksRemoved(Address const& address, Index index,
                                          RemovedObjects<DOM::Block> const& removedBlocks)
{
    deliver(&DOMChangedObserver::handleBlocksRemoved, address, index, removedBlocks);
}

void DOMChangesProxy::handleBlocksInserted(Address const& address, Range const& range)
{
    deliver(&DOMChangedObserver::handleBlocksInserted, address, range);
}

void DOMChangesProxy::handleBlockMoved(Address const& address, Index from, Index to)
{
    deliver(&DOMChangedObserver::handleBlockMoved, address, from, to);
}

void DOMChangesProxy::handleRowPropsChanged(Address const& address, Index row, PropertyId property)
{
    deliver(&DOMChangedObserver::handleRowPropsChanged, address, row, property);
}

void DOMChangesProxy::handleRowRemoved(Address const& address, Index row,
                                       DOMChangedObserver::RemovedRowStyles const& removedRowStyles)
{
    deliver(&DOMChangedObserver::handleRowRemoved, address, row, removedRowStyles);
}

void DOMChangesProxy::handleRowInserted(Address const& address, Index row)
{
    deliver(&DOMChangedObserver::handleRowInserted, address, row);
}

void DOMChangesProxy::handleColPropsChanged(Address const& address, Index column, PropertyId property)
{
    deliver(&DOMChangedObserver::handleColPropsChanged, address, column, property);
}

void DOMChangesProxy::handleColRemoved(Address const& address, Index column,
                                       DOMChangedObserver::RemovedColumnStyles const& removedColumnStyles)
{
    deliver(&DOMChangedObserver::handleColRemoved, address, column, removedColumnStyles);
}

void DOMChangesProxy::handleColInserted(Address const& address, Index column)
{
    deliver(&DOMChangedObserver::handleColInserted, address, column);
}

void DOMChangesProxy::handleHeaderFooterPairRemoved(DOM::HeaderFooterPair const& removedPair)
{
    deliver(&DOMChangedObserver::handleHeaderFooterPairRemoved, removedPair);
}

void DOMChangesProxy::handleHeaderFooterPairInserted(UUID const& uuid)
{
    deliver(&DOMChangedObserver::handleHeaderFooterPairInserted, uuid);
}

void DOMChangesProxy::handleConditionalFormatMoved(Address const& address, Index from, Index to)
{
    deliver(&DOMChangedObserver::handleConditionalFormatMoved, address, from, to);
}

void DOMChangesProxy::handleConditionalFormatsRemoved(Address const& address, Index index,
                                                      RemovedObjects<DOM::ConditionalFormat> const& removedFormats)
{
    deliver(&DOMChangedObserver::handleConditionalFormatsRemoved, address, index, removedFormats);
}

void DOMChangesProxy::handleConditionalFormatsInserted(Address const& address, Range const& range)
{
    deliver(&DOMChangedObserver::handleConditionalFormatsInserted, address, range);
}

void DOMChangesProxy::handleConditionalFormatChanged(Address const& address, PropertyId property)
{
    deliver(&DOMChangedObserver::handleConditionalFormatChanged, address, property);
}

void DOMChangesProxy::handleFramesRemoved(Address const& address, Index index,
                                          RemovedObjects<DOM::Frame> const& removedFrames)
{
    deliver(&DOMChangedObserver::handleFramesRemoved, address, index, removedFrames);
}

void DOMChangesProxy::handleFramesInserted(Address const& address, Range const& range)
{
    deliver(&DOMChangedObserver::handleFramesInserted, address, range);
}

void DOMChangesProxy::handleTablePropsChanged(Address const& address, PropertyId property, DataValue const& value1,
                                              DataValue const& value2)
{
    deliver(&DOMChangedObserver::handleTablePropsChanged, address, property, value1, value2);
}

void DOMChangesProxy::handleScriptRemoved(std::string const& name)
{
    deliver(&DOMChangedObserver::handleScriptRemoved, name);
}

void DOMChangesProxy::handleScriptInserted(std::string const& name)
{
    deliver(&DOMChangedObserver::handleScriptInserted, name);
}

void DOMChangesProxy::handleCommentInserted(UUID const& uuid)
{
    deliver(&DOMChangedObserver::handleCommentInserted, uuid);
}

void DOMChangesProxy::handleCommentRemoved(DOM::Comment const& removedComment)
{
    deliver(&DOMChangedObserver::handleCommentRemoved, removedComment);
}

void DOMChangesProxy::handleCommentPropsChanged(UUID const& uuid, PropertyId property)
{
    deliver(&DOMChangedObserver::handleCommentPropsChanged, uuid, property);
}

void DOMChangesProxy::handleNoteInserted(UUID const& uuid)
{
    deliver(&DOMChangedObserver::handleNoteInserted, uuid);
}

void DOMChangesProxy::handleNoteRemoved(DOM::Note const& removedNote)
{
    deliver(&DOMChangedObserver::handleNoteRemoved, removedNote);
}

void DOMChangesProxy::handleNotePropsChanged(UUID const& uuid, PropertyId property)
{
    deliver(&DOMChangedObserver::handleNotePropsChanged, uuid, property);
}

void DOMChangesProxy::handleFieldBlockPropsChanged(Address const& address, PropertyId property)
{
    deliver(&DOMChangedObserver::handleFieldBlockPropsChanged, address, property);
}

void DOMChangesProxy::handleSectionPropsChanged(Address const& address, PropertyId property)
{
    deliver(&DOMChangedObserver::handleSectionPropsChanged, address, property);
}

void DOMChangesProxy::handleTextStyleInserted(UUID const& uuid)
{
    deliver(&DOMChangedObserver::handleTextStyleInserted, uuid);
}

void DOMChangesProxy::handleTextStyleRemoved(DOM::NamedTextStyle const& removedStyle)
{
    deliver(&DOMChangedObserver::handleTextStyleRemoved, removedStyle);
}

void DOMChangesProxy::handleTextStylePropsChanged(UUID const& uuid, PropertyId property)
{
    deliver(&DOMChangedObserver::handleTextStylePropsChanged, uuid, property);
}

void DOMChangesProxy::handleTableStyleInserted(UUID const& uuid)
{
    deliver(&DOMChangedObserver::handleTableStyleInserted, uuid);
}

void DOMChangesProxy::handleTableStyleRemoved(DOM::NamedTableStyle const& removedStyle)
{
    deliver(&DOMChangedObserver::handleTableStyleRemoved, removedStyle);
}

void DOMChangesProxy::handleTableStylePropsChanged(UUID const& uuid)
{
    deliver(&DOMChangedObserver::handleTableStylePropsChanged, uuid);
}
} // namespace Controller
} // namespace Vorn
