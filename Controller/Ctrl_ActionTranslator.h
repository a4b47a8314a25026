#pragma once

#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "CollaborationEngine/Public/CE_EditingState.h"
#include "CollaborationEngine/Public/CE_Types.h"
#include "Controller/Charts/Ctrl_ChartTypes.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Ctrl_AddressRange.h"
#include "Controller/Ctrl_ModifyingCapabilities.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "Controller/Notifications/Ctrl_DOMChangedObserver.h"
#include "Controller/Notifications/Ctrl_DocumentChangedObserver.h"
#include "Controller/Notifications/Ctrl_NewDocumentActionObserver.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsHandler.h"
#include "Adapter/Public/Adp_CharIterator.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_HeaderFooterType.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/Observable.h"
#include "Utils/Public/ObserverGroup.h"
#include "Utils/Public/Ptr/CheckedPtr.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "RTE/Public/RTE_CharIterator.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <exception>

#include <functional>
#include <memory>
#include <vector>

namespace Hypodermic
{
class Container;
} // namespace Hypodermic

namespace Vorn
{
namespace Adapter
{
class EditorIteratorFactory;
} // namespace Adapter
namespace CalculationEngine
{
class CellValueProvider;
} // namespace CalculationEngine
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
} // namespace DOMCollaboration
namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
class AddressTransformer;
class AutoFillHelper;
class DOMChangesProxy;
class DOMValidator;

// How new properties apply to the current ones.
enum class PropertyUpdateKind : std::uint8_t
{
    // The members set in the new props override the current ones.
    Merge = 0,
    // The new props replace the current ones as they are.
    Replace = 1,
};

// New properties (a shared pointer to const props) and how they apply.
template <typename PropsPtr>
struct PropertyUpdateData
{
    PropsPtr props;
    PropertyUpdateKind updateKind = PropertyUpdateKind::Merge;
};

// The per-document facade the host builds once for every open document. It
// owns the services that turn editor actions into operations and run them
// through the collaboration client, and tells its observers about every
// change the client applies.
//
// Its services and the client's connections hold on to this object, so a
// translator is neither copied nor moved.
class ActionTranslator : private Observable<NewDocumentActionObserver>, private Observable<DocumentChangedObserver>
{
public:
    // Core: construction, observers, execution, undo and redo, services and
    // accessors. The action families follow, one section each; a family's
    // members are defined in Ctrl_ActionTranslator<Family>.cpp, and a new
    // family appends its section after the last one.
    using DocumentAdapter = DOMCollaboration::DocumentAdapterWithNodeAdapter;

    using DateTimeGenerator = std::function<boost::optional<DOM::DateTime>()>;

    // The container is only passed on; the borrowed references must outlive
    // the translator.
    ActionTranslator(std::shared_ptr<DocumentAdapter> const& adapter, PageInfoProvider const& pageInfo,
                     UUID const& editingSessionID, boost::optional<DOM::UserInfo> userInfo,
                     Adapter::EditorIteratorFactory const& iteratorFactory, Hypodermic::Container& container,
                     Formulas::FormulaEngine const& formulaEngine, DateTimeGenerator dateTimeGenerator,
                     CalculationEngine::CellValueProvider const& cellValueProvider);
    ActionTranslator(ActionTranslator const&) = delete;
    ActionTranslator& operator=(ActionTranslator const&) = delete;
    ~ActionTranslator() override;

    // Observers are held weakly, in the order of their groups; an ungrouped
    // observer comes after every grouped one, equal ranks in subscription
    // order. There is no unsubscribe: an observer leaves when it is released.
    void subscribe(std::shared_ptr<DocumentChangedObserver> const& observer,
                   std::shared_ptr<ObserverGroup const> const& group);
    void subscribe(std::shared_ptr<NewDocumentActionObserver> const& observer,
                   std::shared_ptr<ObserverGroup const> const& group);
    void subscribe(std::shared_ptr<DOMChangedObserver> const& observer,
                   std::shared_ptr<ObserverGroup const> const& group);

    using NativeAddress = DOM::NativeNodeAddress;
    using AutoFillSelectionCallback = std::function<void(std::pair<NativeAddress, NativeAddress>&)>;

    // The client's report of a collaborator's selection (or of the local one
    // an undo or redo brings back); none means the collaborator left.
    CollaborationEngine::ClientBase::CollaboratorEditingStateChangedSignal& getCollaboratorEditingStateChanged();
    // Hands the local user's selection to the client.
    void updateEditingState(std::unique_ptr<CollaborationEngine::ClientEditingState> state,
                            CollaborationEngine::EditingStateChangeSource source);

    // Ends an action that leaves the selection alone: runs the generators as
    // one undoable step and has the client keep the editing state it left for
    // redo. False, with the client untouched, when there is nothing to run.
    bool executeOperationsAndKeepEditingStateForRedo(OperationGenerators generators);

    // Undo and redo are the client's; these only forward. Undo and redo
    // return false without asking the client when its stack is empty.
    bool canUndo() const;
    bool canRedo() const;
    bool undo();
    bool redo();
    bool hasLocalChanges() const;
    unsigned long getLocalRevision() const;
    bool areAllChangesSavedOnServer() const;
    // While on, the actions executed join one undo step.
    void setCombineOperationForUndo(bool combine);

    // An autofill session over the source range of the table at the address.
    std::unique_ptr<AutoFillHelper> createAutoFillHelper(NativeAddress const& table, TableRange const& source,
                                                         AutoFillSelectionCallback onSelection);

    // The handler through which the actions run their generators.
    OperationsHandler& getOperationsHandler() { return _operationsHandler; }

    CheckedPtrImpl<DocumentAdapter, false> getAdapter();
    CheckedPtrImpl<DocumentAdapter const, false> getAdapter() const;
    AddressTransformer const& getAddressTransformer() const;
    Clipboard::Manager& getClipboardManager() { return _clipboardManager; }
    Clipboard::Manager const& getClipboardManager() const { return _clipboardManager; }
    Adapter::EditorIteratorFactory const& getIteratorFactory() const { return _iteratorFactory; }
    UUID const& getEditingSessionID() const { return _editingSessionID; }
    boost::optional<DOM::UserInfo> const& getUserInfo() const { return _userInfo; }
    void setUserInfo(boost::optional<DOM::UserInfo> const& info) { _userInfo = info; }
    void setDateTimeGenerator(DateTimeGenerator generator) { _dateTimeGenerator = std::move(generator); }

    // Family: Capabilities
    // What the kind of document accepts; copy and paste decide by it.
    ModifyingCapabilities getModifyingCapabilities() const;
    // Who and when to stamp on new content: none while the document does not
    // track changes. Tracking is a shared property a collaborator may switch
    // on, so without a local user the record has no author rather than
    // stopping the host. Each call asks the date-time source again.
    boost::optional<DOM::TrackChangesInfo> getTrackInfo() const;

    // Family: Styles
    // The shared, immutable form of a cell style, made by the document.
    DOM::SharedStylePtr<DOM::CellStyle> createSharedCellStyle(DOM::CellStyle style);
    // A copy of the cell style whose run props are the current ones with the
    // members set in the new ones overriding them. The result never shares
    // its run props with the current ones.
    static DOM::CellStyle getUpdatedStyle(DOM::CellStyle const& style,
                                          std::shared_ptr<DOM::RunProps const> const& currentProps,
                                          std::shared_ptr<DOM::RunProps const> const& newProps);
    // The same for a merge; a replacement takes the update's props as they
    // are (shared) and ignores the current ones.
    static DOM::CellStyle getUpdatedStyle(DOM::CellStyle const& style,
                                          std::shared_ptr<DOM::RunProps const> const& currentProps,
                                          PropertyUpdateData<std::shared_ptr<DOM::RunProps const>> const& update);

    // The failure of a style update asked for with a kind it does not know.
    [[noreturn]] static void getUpdatedStyleInvalidPropsHolder();

    // The cell-props and paragraph-props forms of getUpdatedStyle: a merge
    // overrides a copy of the current props with the members set in the new
    // ones (a copy of the new ones when there are no current ones); a
    // replacement takes the new props as they are, shared.
    static DOM::CellStyle getUpdatedStyle(DOM::CellStyle const& style,
                                          std::shared_ptr<DOM::CellProps const> const& currentProps,
                                          std::shared_ptr<DOM::CellProps const> const& newProps);
    static DOM::CellStyle getUpdatedStyle(DOM::CellStyle const& style,
                                          std::shared_ptr<DOM::ParaProps const> const& currentProps,
                                          PropertyUpdateData<std::shared_ptr<DOM::ParaProps const>> const& update);

    // Named text and table styles. An added style is stored under the given
    // name made unique among its collection's, as a user-defined name; a
    // built-in text style is never removed, a table style whatever its name.
    // Runs, paragraphs and tables that name a removed style keep naming it.
    void insertTextStyle(DOM::NamedTextStyle&& style, std::string const& name);
    void addInsertTextStyleOpGenerators(DOM::NamedTextStyle&& style, std::string const& name,
                                        OperationGeneratorsSink& sink);
    void removeTextStyle(UUID const& uuid);
    void insertTableStyle(DOM::NamedTableStyle&& style, std::string const& name);
    void addInsertTableStyleOpGenerators(DOM::NamedTableStyle&& style, std::string const& name,
                                         OperationGeneratorsSink& sink);
    void removeTableStyle(UUID const& uuid);
    void addRemoveTableStyleOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink);

    // Family: Paragraphs
    //
    // Text goes into paragraphs only: these make sure one exists where an
    // action is about to put text or properties.

    // Into an empty block list at the position, one empty paragraph at index
    // 0; false, and nothing added, when the list holds a block.
    static bool addInsertParagraphIntoEmptyBlocksOpGenerators(OperationGeneratorsSink& sink,
                                                              RTE::CharIterator const& position);
    // By the block at the position: into an empty list as above; before a
    // section tag or a field block; into an empty cell of the outermost table
    // (not of a pivot table), whose start the position must be. False when
    // nothing is needed or allowed.
    static bool addInsertEmptyParagraphIfNeededOpGenerators(OperationGeneratorsSink& sink, DocumentAdapter& adapter,
                                                            Adapter::EditorCharIterator const& position);
    // Gives the pair a new header or footer of one empty paragraph, whose
    // mark records a tracked insertion when track is set.
    static void setNewHeaderOrFooter(DocumentAdapter const& adapter, DOM::HeaderFooterPair& pair,
                                     DOM::HeaderFooterType kind, boost::optional<DOM::TrackChangesInfo> const& track);
    // Whether the cell at the address ([.., F13, T(r, c)]) lies in the result
    // of a pivot table.
    static bool isCellInPivotTable(DocumentAdapter const& adapter, NativeAddress const& cell);

    // Family: Document
    //
    // The document's time zone and its scripts (texts by name). Each action
    // is one undoable step, and none when it changes nothing; the create
    // methods hand the generators out to be combined with others.
    void setDocumentTimeZone(DOM::TimeZone const& timeZone);
    OperationGenerators createSetDocumentTimeZoneOpGenerators(DOM::TimeZone const& timeZone);
    // A new text for an existing script is a removal, then an insertion.
    void setScript(std::string const& name, std::string const& text);
    OperationGenerators createSetScriptOpGenerators(std::string const& name, std::string const& text);
    void removeScript(std::string const& name);
    OperationGenerators createRemoveScriptOpGenerators(std::string const& name);
    // Nothing when the names are equal, the old one is missing or the new
    // one is taken.
    void renameScript(std::string const& oldName, std::string const& newName);
    OperationGenerators createRenameScriptOpGenerators(std::string const& oldName, std::string const& newName);

    // Family: TrackChanges
    //
    // The document-wide switch is a shared property (one undoable step; none
    // when it already has the value asked for).
    void setTrackChanges(bool on);
    OperationGenerators createSetTrackChangesOpGenerators(bool on);
    // Prepare blocks before they are inserted. addTrackedInfo marks every run
    // and paragraph mark as one tracked insertion of info and re-dates their
    // pending props changes; for a workbook or a bare block list it strips
    // them instead. excludeTrackedInfo strips tracked information from blocks
    // for a workbook or a bare block list and leaves others alone. Both drop
    // runs that are tracked deletions wherever they act. A context paragraph
    // gives every paragraph its numbering.
    static void addTrackedInfo(DocumentAdapter& adapter, DOM::Paragraph const* context, DOM::BlockVector& blocks,
                               DOM::TrackChangesInfo const& info);
    static void excludeTrackedInfo(DocumentAdapter& adapter, DOM::BlockVector& blocks);

    // Family: Text
    //
    // Replacing a range: first its removal, described by the result, then
    // the insertion of new blocks where it began. begin is the first position
    // removed, last the last element inside the range, end the first kept.
    // With trackInfo the content becomes a tracked deletion, except the same
    // author's tracked insertions, which go; tables, section tags, shapes
    // and field blocks always go.
    ChangedNodesInfo addRemoveRangeOpGenerators(NativeAddress const& begin, NativeAddress const& last,
                                                NativeAddress const& end,
                                                boost::optional<DOM::TrackChangesInfo> const& trackInfo,
                                                OperationGeneratorsSink& sink);
    // Inserts the blocks at the begin of the removed range (first, second),
    // merged with the paragraphs around it, and records the cursor after
    // them. The blocks are consumed.
    void addInsertAfterRemoveOpGenerators(std::pair<NativeAddress, NativeAddress> const& addrRange,
                                          ChangedNodesInfo&& removedInfo, DOM::BlockVector&& blocks,
                                          boost::optional<DOM::TrackChangesInfo> const& trackInfo,
                                          OperationsWithSelectionRange& ops);
    // Puts the run's text into a neighbouring tracked text run it may join
    // (the previous one first unless preferPrevious is false; only that one
    // when it is true) and records the cursor after it: null then. Else the
    // run back, untouched.
    std::unique_ptr<DOM::Run> tryToAddInsertRunAsTextInTextRunOpGenerators(NativeAddress const& position,
                                                                           std::unique_ptr<DOM::Run> run,
                                                                           boost::optional<bool> preferPrevious,
                                                                           OperationsWithSelectionRange& ops);
    // Inserts the runs of the paragraph at run index of the paragraph at P,
    // under its paragraph-style run props and with the comments of the run
    // there (its mark past the last run), and moves the cursor after them.
    void addInsertParagraphRunsOpGenerators(NativeAddress const& paragraph, unsigned long runIndex,
                                            DOM::Paragraph& source, OperationsWithSelectionRange& ops);

    // Family: GraphicalObjects
    //
    // Frames floating over a worksheet, in its frame collection
    // ([F4, L(w), F9]); the selection after an insertion spans the new frame.
    void insertFrame(NativeAddress const& frameCollection, std::size_t index, DOM::Frame frame,
                     SelectionCallback const& onSelection);
    void addCreateFrameOpGenerators(NativeAddress const& frameCollection, std::size_t index, DOM::Frame frame,
                                    OperationsWithSelectionRange& ops);
    // A frame showing the object, appended or put at index (clamped to the
    // frame count); nothing when no worksheet lies on the address's path.
    void insertGraphicalObject(NativeAddress const& frameCollection, std::unique_ptr<DOM::GraphicalObject> object,
                               DOM::FrameAnchor anchor, Size2D<float> const& extent,
                               boost::optional<std::size_t> const& index, SelectionCallback const& onSelection);

    // Family: Charts
    //
    // A new chart of the type (1 to 18) over the range of the worksheet whose
    // frame collection the address names, in a new frame. Nothing for another
    // type, a range beyond the worksheet's live cells, or an address without
    // a worksheet.
    void insertChart(TableRange const& range, NativeAddress const& frameCollection, ChartTypes::ChartType type,
                     DOM::FrameAnchor anchor, Size2D<float> const& extent, boost::optional<std::size_t> const& index,
                     SelectionCallback const& onSelection);

private:
    void handleBeforeDocumentChanged(CollaborationEngine::ClientID const& clientID,
                                     CollaborationEngine::ActionOrigin origin);
    void handleNewDocumentAction(CollaborationEngine::ActionInfo const& actionInfo);
    void handleAfterDocumentChanged();

    CheckedPtrImpl<DocumentAdapter, false> _adapter;
    UUID _editingSessionID;
    boost::optional<DOM::UserInfo> _userInfo;
    DateTimeGenerator _dateTimeGenerator;
    Formulas::FormulaEngine const& _formulaEngine;
    Adapter::EditorIteratorFactory const& _iteratorFactory;
    CalculationEngine::CellValueProvider const& _cellValueProvider;
    std::shared_ptr<DOMChangesProxy> _domChangesProxy;
    OperationsHandler _operationsHandler;
    Clipboard::Manager _clipboardManager;
    PageInfoProvider const& _pageInfoProvider;
    // Declared after everything the slots use, so they are cut first.
    std::vector<boost::signals2::scoped_connection> _clientConnections;
    std::shared_ptr<DOMValidator> _domValidator;
    std::unique_ptr<AddressTransformer> _addressTransformer;
};

// Family: Capabilities (free functions)
// Whether two tracked actions are the same change: the same author and kind,
// whatever their dates. Both present records must carry who made them ("opt").
bool areSameTrackedActions(std::shared_ptr<DOM::TrackedAction const> const& a,
                           std::shared_ptr<DOM::TrackedAction const> const& b);
} // namespace Controller
} // namespace Vorn
