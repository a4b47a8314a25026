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

// Told of each elementary change of a translator's document while the change
// is under way: the executor's report, unchanged, after the translator whose
// document changes.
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
    using RemovedRowStyles = DOM::SparseData<DOM::RowColumnStyle<DOM::RowPropsImpl<DOM::MemberTrait::Value>>>;
    using RemovedColumnStyles = DOM::SparseData<DOM::RowColumnStyle<DOM::ColumnPropsImpl<DOM::MemberTrait::Value>>>;

    virtual ~DOMChangedObserver() = default;

    virtual void handleRunPropsChanged(ActionTranslator const& translator, Address const& address, PropertyId property) = 0;
    virtual void handleParaPropsChanged(ActionTranslator const& translator, Address const& address, PropertyId property) = 0;
    virtual void handleFramePropsChanged(ActionTranslator const& translator, Address const& address, PropertyId property) = 0;
    virtual void handleCellPropsChanged(ActionTranslator const& translator, Address const& address,
                                        DataValue const& value1, DataValue const& value2, PropertyId property) = 0;
    virtual void handleHeaderFooterPairPropsChanged(ActionTranslator const& translator, Address const& address,
                                                    PropertyId property) = 0;
    virtual void handleRowPropsChanged(ActionTranslator const& translator, Address const& address, Index row,
                                       PropertyId property) = 0;
    virtual void handleColPropsChanged(ActionTranslator const& translator, Address const& address, Index column,
                                       PropertyId property) = 0;
    virtual void handleDocumentPropsChanged(ActionTranslator const& translator, PropertyId property) = 0;
    virtual void handleCharactersRemoved(ActionTranslator const& translator, Address const& address, Index index,
                                         std::string const& removedCharacters) = 0;
    virtual void handleCharactersInserted(ActionTranslator const& translator, Address const& address,
                                          Range const& range) = 0;
    virtual void handleRunsRemoved(ActionTranslator const& translator, Address const& address, Index index,
                                   RemovedObjects<DOM::Run> const& removedRuns) = 0;
    virtual void handleRunsInserted(ActionTranslator const& translator, Address const& address, Range const& range) = 0;
    virtual void handleBlocksRemoved(ActionTranslator const& translator, Address const& address, Index index,
                                     RemovedObjects<DOM::Block> const& removedBlocks) = 0;
    virtual void handleBlocksInserted(ActionTranslator const& translator, Address const& address,
                                      Range const& range) = 0;
    virtual void handleBlockMoved(ActionTranslator const& translator, Address const& address, Index from,
                                  Index to) = 0;
    virtual void handleFramesRemoved(ActionTranslator const& translator, Address const& address, Index index,
                                     RemovedObjects<DOM::Frame> const& removedFrames) = 0;
    virtual void handleFramesInserted(ActionTranslator const& translator, Address const& address,
                                      Range const& range) = 0;
    virtual void handleConditionalFormatMoved(ActionTranslator const& translator, Address const& address, Index from,
                                              Index to) = 0;
    virtual void handleConditionalFormatsRemoved(ActionTranslator const& translator, Address const& address,
                                                 Index index,
                                                 RemovedObjects<DOM::ConditionalFormat> const& removedFormats) = 0;
    virtual void handleConditionalFormatsInserted(ActionTranslator const& translator, Address const& address,
                                                  Range const& range) = 0;
    virtual void handleConditionalFormatChanged(ActionTranslator const& translator, Address const& address,
                                                PropertyId property) = 0;
    virtual void handleRowRemoved(ActionTranslator const& translator, Address const& address, Index row,
                                  RemovedRowStyles const& removedRowStyles) = 0;
    virtual void handleRowInserted(ActionTranslator const& translator, Address const& address, Index row) = 0;
    virtual void handleColRemoved(ActionTranslator const& translator, Address const& address, Index column,
                                  RemovedColumnStyles const& removedColumnStyles) = 0;
    virtual void handleColInserted(ActionTranslator const& translator, Address const& address, Index column) = 0;
    virtual void handleTablePropsChanged(ActionTranslator const& translator, Address const& address,
                                         PropertyId property, DataValue const& value1, DataValue const& value2) = 0;
    virtual void handleHeaderFooterPairRemoved(ActionTranslator const& translator,
                                               DOM::HeaderFooterPair const& removedPair) = 0;
    virtual void handleHeaderFooterPairInserted(ActionTranslator const& translator, UUID const& uuid) = 0;
    virtual void handleScriptRemoved(ActionTranslator const& translator, std::string const& name) = 0;
    virtual void handleScriptInserted(ActionTranslator const& translator, std::string const& name) = 0;
    virtual void handleFieldBlockPropsChanged(ActionTranslator const& translator, Address const& address,
                                              PropertyId property) = 0;
    virtual void handleSectionPropsChanged(ActionTranslator const& translator, Address const& address,
                                           PropertyId property) = 0;
    virtual void handleCommentInserted(ActionTranslator const& translator, UUID const& uuid) = 0;
    virtual void handleCommentRemoved(ActionTranslator const& translator, DOM::Comment const& removedComment) = 0;
    virtual void handleCommentPropsChanged(ActionTranslator const& translator, UUID const& uuid,
                                           PropertyId property) = 0;
    virtual void handleNoteInserted(ActionTranslator const& translator, UUID const& uuid) = 0;
    virtual void handleNoteRemoved(ActionTranslator const& translator, DOM::Note const& removedNote) = 0;
    virtual void handleNotePropsChanged(ActionTranslator const& translator, UUID const& uuid, PropertyId property) = 0;
    virtual void handleTableStyleInserted(ActionTranslator const& translator, UUID const& uuid) = 0;
    virtual void handleTableStyleRemoved(ActionTranslator const& translator,
                                         DOM::NamedTableStyle const& removedStyle) = 0;
    virtual void handleTableStylePropsChanged(ActionTranslator const& translator, UUID const& uuid) = 0;
    virtual void handleTextStyleInserted(ActionTranslator const& translator, UUID const& uuid) = 0;
    virtual void handleTextStyleRemoved(ActionTranslator const& translator,
                                        DOM::NamedTextStyle const& removedStyle) = 0;
    virtual void handleTextStylePropsChanged(ActionTranslator const& translator, UUID const& uuid,
                                             PropertyId property) = 0;
};
} // namespace Controller
} // namespace Vorn
