#pragma once

#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "Utils/Public/ReadonlyVector.h"
#include "Utils/Public/UUID/UUID.h"

#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
class DataValue;
} // namespace CollaborationEngine

namespace DOMCollaboration
{
// A read-only view of the objects an operation removed from a list.
template <typename T>
using RemovedObjects =
    ReadonlyVector<std::vector<std::unique_ptr<T>>, ReadonlyFixedVectorDetails::DerefAndMakeConstFunctor>;

// What the document operation executor reports while it applies operations,
// one interface per kind of node property or collection. Addresses are
// native; indices count live items only. The interfaces that are never owned
// through their own pointer have protected destructors.

class RunPropsChangedObserver
{
public:
    virtual void handleRunPropsChanged(DOM::NativeNodeAddress const& address, PropertyId property) = 0;

protected:
    ~RunPropsChangedObserver() = default;
};

class ParaPropsChangedObserver
{
public:
    virtual void handleParaPropsChanged(DOM::NativeNodeAddress const& address, PropertyId property) = 0;

protected:
    ~ParaPropsChangedObserver() = default;
};

class FramePropsChangedObserver
{
public:
    virtual void handleFramePropsChanged(DOM::NativeNodeAddress const& address, PropertyId property) = 0;

protected:
    ~FramePropsChangedObserver() = default;
};

class CellPropsChangedObserver
{
public:
    virtual void handleCellPropsChanged(DOM::NativeNodeAddress const& address,
                                        CollaborationEngine::DataValue const& value1,
                                        CollaborationEngine::DataValue const& value2, PropertyId property) = 0;

protected:
    ~CellPropsChangedObserver() = default;
};

class HeaderFooterPairPropsChangedObserver
{
public:
    virtual void handleHeaderFooterPairPropsChanged(DOM::NativeNodeAddress const& address, PropertyId property) = 0;

protected:
    ~HeaderFooterPairPropsChangedObserver() = default;
};

class DocumentPropsChangedObserver
{
public:
    virtual void handleDocumentPropsChanged(PropertyId property) = 0;

protected:
    ~DocumentPropsChangedObserver() = default;
};

class CharCollectionChangedObserver
{
public:
    virtual ~CharCollectionChangedObserver() = default;
    virtual void handleCharactersRemoved(DOM::NativeNodeAddress const& address,
                                         CollaborationUtils::IndexExcludingTombstones index,
                                         std::string const& removedCharacters) = 0;
    virtual void handleCharactersInserted(DOM::NativeNodeAddress const& address,
                                          CollaborationUtils::IndexRange<unsigned long> const& range) = 0;
};

class RunCollectionChangedObserver
{
public:
    virtual ~RunCollectionChangedObserver() = default;
    virtual void handleRunsRemoved(DOM::NativeNodeAddress const& address,
                                   CollaborationUtils::IndexExcludingTombstones index,
                                   RemovedObjects<DOM::Run> const& removedRuns) = 0;
    virtual void handleRunsInserted(DOM::NativeNodeAddress const& address,
                                    CollaborationUtils::IndexRange<unsigned long> const& range) = 0;
};

class BlockCollectionChangedObserver
{
public:
    virtual ~BlockCollectionChangedObserver() = default;
    virtual void handleBlocksRemoved(DOM::NativeNodeAddress const& address,
                                     CollaborationUtils::IndexExcludingTombstones index,
                                     RemovedObjects<DOM::Block> const& removedBlocks) = 0;
    virtual void handleBlocksInserted(DOM::NativeNodeAddress const& address,
                                      CollaborationUtils::IndexRange<unsigned long> const& range) = 0;
    virtual void handleBlockMoved(DOM::NativeNodeAddress const& address,
                                  CollaborationUtils::IndexExcludingTombstones from,
                                  CollaborationUtils::IndexExcludingTombstones to) = 0;
};

// The three lists of a text: characters, runs and blocks.
class TextWithTombstonesChangedObserver : public CharCollectionChangedObserver,
                                          public RunCollectionChangedObserver,
                                          public BlockCollectionChangedObserver
{
};

class CellCollectionChangedObserver
{
public:
    virtual void handleRowPropsChanged(DOM::NativeNodeAddress const& address,
                                       CollaborationUtils::IndexExcludingTombstones row, PropertyId property) = 0;
    virtual void handleRowRemoved(DOM::NativeNodeAddress const& address,
                                  CollaborationUtils::IndexExcludingTombstones row,
                                  DOM::SparseData<DOM::RowColumnStyle<DOM::RowPropsImpl<DOM::MemberTrait::Value>>> const&
                                      removedRowStyles) = 0;
    virtual void handleRowInserted(DOM::NativeNodeAddress const& address,
                                   CollaborationUtils::IndexExcludingTombstones row) = 0;
    virtual void handleColPropsChanged(DOM::NativeNodeAddress const& address,
                                       CollaborationUtils::IndexExcludingTombstones column, PropertyId property) = 0;
    virtual void handleColRemoved(DOM::NativeNodeAddress const& address,
                                  CollaborationUtils::IndexExcludingTombstones column,
                                  DOM::SparseData<DOM::RowColumnStyle<DOM::ColumnPropsImpl<DOM::MemberTrait::Value>>> const&
                                      removedColumnStyles) = 0;
    virtual void handleColInserted(DOM::NativeNodeAddress const& address,
                                   CollaborationUtils::IndexExcludingTombstones column) = 0;

protected:
    ~CellCollectionChangedObserver() = default;
};

class HeaderFooterCollectionChangedObserver
{
public:
    virtual void handleHeaderFooterPairRemoved(DOM::HeaderFooterPair const& removedPair) = 0;
    virtual void handleHeaderFooterPairInserted(UUID const& uuid) = 0;

protected:
    ~HeaderFooterCollectionChangedObserver() = default;
};

class ConditionalFormatCollectionChangedObserver
{
public:
    virtual ~ConditionalFormatCollectionChangedObserver() = default;
    virtual void handleConditionalFormatMoved(DOM::NativeNodeAddress const& address,
                                              CollaborationUtils::IndexExcludingTombstones from,
                                              CollaborationUtils::IndexExcludingTombstones to) = 0;
    virtual void handleConditionalFormatsRemoved(DOM::NativeNodeAddress const& address,
                                                 CollaborationUtils::IndexExcludingTombstones index,
                                                 RemovedObjects<DOM::ConditionalFormat> const& removedFormats) = 0;
    virtual void handleConditionalFormatsInserted(DOM::NativeNodeAddress const& address,
                                                  CollaborationUtils::IndexRange<unsigned long> const& range) = 0;
};

class ConditionalFormatChangedObserver
{
public:
    virtual ~ConditionalFormatChangedObserver() = default;
    virtual void handleConditionalFormatChanged(DOM::NativeNodeAddress const& address, PropertyId property) = 0;
};

class FrameCollectionChangedObserver
{
public:
    virtual ~FrameCollectionChangedObserver() = default;
    virtual void handleFramesRemoved(DOM::NativeNodeAddress const& address,
                                     CollaborationUtils::IndexExcludingTombstones index,
                                     RemovedObjects<DOM::Frame> const& removedFrames) = 0;
    virtual void handleFramesInserted(DOM::NativeNodeAddress const& address,
                                      CollaborationUtils::IndexRange<unsigned long> const& range) = 0;
};

class TablePropsChangedObserver
{
public:
    virtual void handleTablePropsChanged(DOM::NativeNodeAddress const& address, PropertyId property,
                                         CollaborationEngine::DataValue const& value1,
                                         CollaborationEngine::DataValue const& value2) = 0;

protected:
    ~TablePropsChangedObserver() = default;
};

class ScriptCollectionChangedObserver
{
public:
    virtual void handleScriptRemoved(std::string const& name) = 0;
    virtual void handleScriptInserted(std::string const& name) = 0;

protected:
    ~ScriptCollectionChangedObserver() = default;
};

class CommentCollectionChangedObserver
{
public:
    virtual void handleCommentInserted(UUID const& uuid) = 0;
    virtual void handleCommentRemoved(DOM::Comment const& removedComment) = 0;

protected:
    ~CommentCollectionChangedObserver() = default;
};

class CommentPropsChangedObserver
{
public:
    virtual void handleCommentPropsChanged(UUID const& uuid, PropertyId property) = 0;

protected:
    ~CommentPropsChangedObserver() = default;
};

class NoteCollectionChangedObserver
{
public:
    virtual void handleNoteInserted(UUID const& uuid) = 0;
    virtual void handleNoteRemoved(DOM::Note const& removedNote) = 0;

protected:
    ~NoteCollectionChangedObserver() = default;
};

class NotePropsChangedObserver
{
public:
    virtual void handleNotePropsChanged(UUID const& uuid, PropertyId property) = 0;

protected:
    ~NotePropsChangedObserver() = default;
};

class FieldBlockPropsChangedObserver
{
public:
    virtual void handleFieldBlockPropsChanged(DOM::NativeNodeAddress const& address, PropertyId property) = 0;

protected:
    ~FieldBlockPropsChangedObserver() = default;
};

class SectionPropsChangedObserver
{
public:
    virtual void handleSectionPropsChanged(DOM::NativeNodeAddress const& address, PropertyId property) = 0;

protected:
    ~SectionPropsChangedObserver() = default;
};

class TextStyleCollectionChangedObserver
{
public:
    virtual void handleTextStyleInserted(UUID const& uuid) = 0;
    virtual void handleTextStyleRemoved(DOM::NamedTextStyle const& removedStyle) = 0;

protected:
    ~TextStyleCollectionChangedObserver() = default;
};

class TextStylePropsChangedObserver
{
public:
    virtual void handleTextStylePropsChanged(UUID const& uuid, PropertyId property) = 0;

protected:
    ~TextStylePropsChangedObserver() = default;
};

class TableStyleCollectionChangedObserver
{
public:
    virtual void handleTableStyleInserted(UUID const& uuid) = 0;
    virtual void handleTableStyleRemoved(DOM::NamedTableStyle const& removedStyle) = 0;

protected:
    ~TableStyleCollectionChangedObserver() = default;
};

// Table styles report only which style changed.
class TableStylePropsChangedObserver
{
public:
    virtual void handleTableStylePropsChanged(UUID const& uuid) = 0;

protected:
    ~TableStylePropsChangedObserver() = default;
};

// Everything the executor reports, to the one observer it holds (weakly).
class ExecutorNotificationObserver : public RunPropsChangedObserver,
                                     public ParaPropsChangedObserver,
                                     public FramePropsChangedObserver,
                                     public CellPropsChangedObserver,
                                     public HeaderFooterPairPropsChangedObserver,
                                     public DocumentPropsChangedObserver,
                                     public TextWithTombstonesChangedObserver,
                                     public CellCollectionChangedObserver,
                                     public HeaderFooterCollectionChangedObserver,
                                     public ConditionalFormatCollectionChangedObserver,
                                     public ConditionalFormatChangedObserver,
                                     public FrameCollectionChangedObserver,
                                     public TablePropsChangedObserver,
                                     public ScriptCollectionChangedObserver,
                                     public CommentCollectionChangedObserver,
                                     public CommentPropsChangedObserver,
                                     public NoteCollectionChangedObserver,
                                     public NotePropsChangedObserver,
                                     public FieldBlockPropsChangedObserver,
                                     public SectionPropsChangedObserver,
                                     public TextStyleCollectionChangedObserver,
                                     public TextStylePropsChangedObserver,
                                     public TableStyleCollectionChangedObserver,
                                     public TableStylePropsChangedObserver
{
public:
    ~ExecutorNotificationObserver() override = default;
};
} // namespace DOMCollaboration
} // namespace Vorn
