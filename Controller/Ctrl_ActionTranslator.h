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
#include "Controller/Ctrl_RichTextFormatting.h"
#include "Controller/Ctrl_SortCondition.h"
#include "Controller/Ctrl_Utils.h"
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
#include "DOM/Public/DOM_HeaderFooters.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "DOMCollaboration/Public/DC_MergedCellsUtils.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/Observable.h"
#include "Utils/Public/ObserverGroup.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/Ptr/CheckedPtr.h"
#include "Utils/Public/ReadonlyVector.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"
#include "RTE/Public/RTE_CharIterator.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/blank.hpp>
#include <boost/optional.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/variant.hpp>

#include <cstdint>
#include <exception>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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
namespace ChartUtils
{
enum class ChartLabelsCreationMode : std::uint8_t;
} // namespace ChartUtils

class AddressTransformer;
struct CellContentWithProps;
class AutoFillHelper;
class NodeIterator;
class DOMChangesProxy;
class DOMValidator;
class SelectionUpdaters;

// How new properties apply to the current ones.
enum class PropertyUpdateType : std::uint8_t
{
    // The members set in the new props override the current ones.
    Override = 0,
    // The new props replace the current ones as they are.
    Replace = 1,
};

// New properties (a shared pointer to const props, possibly empty) and how
// they apply.
template <typename T>
struct PropertyUpdateData
{
    T value;
    PropertyUpdateType type = PropertyUpdateType::Override;
};

using RunPropsUpdate = PropertyUpdateData<std::shared_ptr<DOM::RunProps const>>;
using ParaPropsUpdate = PropertyUpdateData<std::shared_ptr<DOM::ParaProps const>>;

// One replacement of a multiReplaceText: the characters and their new text
// (UTF-8).
struct ReplacementCharRange
{
    RTE::CharRange range;
    std::string text;
};

// How the lines of a table changed, for the filter that follows them.
enum class FilterUpdateOperationType : std::uint8_t
{
    Insertion = 0,
    Removal = 1,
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
    // The one subscription, in the selection group, through which every
    // selection updater of this translator hears of changes; subscribed on
    // first use.
    std::shared_ptr<SelectionUpdaters> const& getSelectionUpdaters();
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

    // Parent styles and local formatting. A selection inside one paragraph
    // gives its runs the style as parent (their own props cleared, plain
    // ids even with track changes on); anything else gives it to every
    // paragraph touched, which loses its own formatting, its mark's, its
    // runs' props and parents, and its numbering.
    void updateParentStyle(std::vector<RTE::CharRange> const& ranges, DOM::NamedTextStyle const& style);
    void addUpdateParentStyleOpGenerators(std::vector<RTE::CharRange> const& ranges, DOM::NamedTextStyle const& style,
                                          OperationGeneratorsSink& sink);
    void addUpdateParentStyleForRunOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                DOM::NamedTextStyle const& style, OperationGeneratorsSink& sink);
    void updateParentStyleForParagraph(std::vector<RTE::CharRange> const& ranges, DOM::NamedTextStyle const& style);
    void addUpdateParentStyleForParagraphOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                      DOM::NamedTextStyle const& style, OperationGeneratorsSink& sink);
    // Inside one paragraph only the selected text's run props go; otherwise
    // numbering, run, paragraph, paragraph-run and cell-style formatting.
    void clearLocalFormatting(std::vector<RTE::CharRange> const& ranges);
    void addClearLocalFormattingForRanges(std::vector<RTE::CharRange> const& ranges, OperationGeneratorsSink& sink);
    // The named style takes the props and the ranges lose their local
    // formatting (numbering stays). A style that is not in the document
    // changes nothing; the numbering is accepted for the host and unused.
    void updateTextStyleProps(std::vector<RTE::CharRange> const& ranges, UUID const& styleUUID,
                              std::shared_ptr<DOM::ParaProps const>&& paraProps,
                              std::shared_ptr<DOM::RunProps const>&& runProps,
                              std::unique_ptr<DOM::NumberingRef>&& numRef);
    // The run props of every paragraph's own style; track changes are not
    // consulted.
    void addUpdateRunPropsForParagraphOpGenerators(std::vector<RTE::CharRange> const& ranges, RunPropsUpdate update,
                                                   OperationGeneratorsSink& sink);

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

    // Review: accepting or rejecting tracked changes. An accepted insertion
    // or rejected deletion stays as plain content, the others go; a pending
    // formatting change is applied (accepted) or dropped (rejected). Each
    // action is one undoable step, none when nothing in reach is tracked.
    //
    // Which changes: every one (blank), or only those equal, whatever their
    // dates, to the record the host found on a node: a tracked insertion or
    // deletion, a pending run-formatting or a pending paragraph-formatting
    // change.
    using TrackedChangeSelector =
        boost::variant<boost::blank, std::shared_ptr<DOM::TrackedAction const>,
                       std::shared_ptr<DOM::TrackedRunProps const>, std::shared_ptr<DOM::TrackedParaProps const>>;
    // The changes inside the character ranges; runs only whole.
    void acceptChanges(std::vector<RTE::CharRange> const& ranges, TrackedChangeSelector which);
    void rejectChanges(std::vector<RTE::CharRange> const& ranges, TrackedChangeSelector which);
    OperationGenerators createAcceptChangesOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                        TrackedChangeSelector const& which);
    OperationGenerators createDeclineChangesOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                         TrackedChangeSelector const& which);
    // Every change of the document: every header and footer, then the body.
    // A bare block list has no document ("Unsupported operation for
    // DOMCollaboration::BlocksAdapter").
    void acceptAllChanges();
    void rejectAllChanges();
    OperationGenerators createAcceptDeclineAllChangesOpGenerators(bool accept);
    // Cuts the ranges into flat ranges (both ends in one block list, in one
    // cell inside a table), each table cell a range covers being one, and
    // processes them in order.
    void addProcessTrackingChanges(std::vector<RTE::CharRange> const& ranges, TrackedChangeSelector const& which,
                                   bool accept, OperationGeneratorsSink& sink);
    // One flat range: begin, last (required) and end in one block list.
    // Addresses of later generators count what earlier ones remove.
    void addProcessTrackingChangesInFlatRange(AddressRange const& range, TrackedChangeSelector const& which,
                                              bool accept, OperationGeneratorsSink& sink);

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

    // Typing. Each action is at most one undoable step; the callback gets the
    // selection the step recorded, also when nothing was executed.
    void replaceText(RTE::CharRange const& range, std::string const& text, SelectionCallback const& callback);
    // New text runs take the props (none: those of the text around).
    void replaceText(RTE::CharRange const& range, std::string const& text,
                     std::shared_ptr<DOM::RunProps const> props, SelectionCallback const& callback);
    void replaceText(RTE::CharRange const& range, DOM::BlockVector blocks, bool mergeParagraphs,
                     SelectionCallback const& callback);
    // Backspace: deletes the range, except one character that would join a
    // table cell's first paragraph with what lies before it.
    void deleteBackward(RTE::CharRange const& range, SelectionCallback const& callback);
    // The replacements the source yields until it yields none, as one step;
    // one that ends where the previous one began in the same run joins it.
    void multiReplaceText(CallableRef<boost::optional<ReplacementCharRange>()> const& next,
                          SelectionCallback const& callback);
    // A section break at a caret (first); around a range, second after it.
    // Inside a table the break goes before (after) the outermost table.
    void insertSectionBreak(RTE::CharRange const& range, DOM::SectionProps first, DOM::SectionProps second,
                            SelectionCallback const& callback);
    void addInsertSectionBreakOpGenerators(RTE::CharRange const& range, DOM::SectionProps first,
                                           DOM::SectionProps second, OperationsWithSelectionRange& ops);
    // A line break replaces the range; a page or column break in a table
    // goes before the range, which stays.
    void insertBreak(RTE::CharRange const& range, DOM::BreakType type, SelectionCallback const& callback);
    // One paragraph holding only the run ("Run cannot be null here").
    static DOM::BlockVector makeBlocksFromRun(std::unique_ptr<DOM::Run> run);

    // The common keystroke, untracked and without props: text typed inside
    // or right after a text run of a body paragraph, or removed from inside
    // one run. Generates what the general road below would, read from the
    // two positions alone; false, with nothing generated, for anything else.
    bool addTypingOpGenerators(RTE::CharRange const& range, std::string const& text,
                               OperationsWithSelectionRange& ops);
    // Whether typing takes that road (on by default); process-wide, so that
    // tests can run the general road alone and compare.
    static void setDirectTypingRoad(bool enabled);
    static bool hasDirectTypingRoad();

    // Replacing a range by text: nothing on a frame or inside a field;
    // tracked when the document tracks changes.
    void addReplaceTextOpGenerators(RTE::CharRange const& range, std::string text,
                                    std::shared_ptr<DOM::RunProps const> props, OperationsWithSelectionRange& ops);
    // The untracked core: whether the text joins a run or starts one, how a
    // line break splits a paragraph, where the caret goes.
    void addReplaceTextOpGenerators(RTE::CharRange const& range, std::string text,
                                    std::shared_ptr<DOM::RunProps const> props,
                                    boost::optional<DOM::TrackChangesInfo> const& track,
                                    OperationsWithSelectionRange& ops);
    // The text as the local user's tracked insertion, the range as a tracked
    // deletion.
    void addReplaceTextOpGeneratorsWithTrackChanges(RTE::CharRange const& range, std::string const& text,
                                                    std::shared_ptr<DOM::RunProps const> props,
                                                    OperationsWithSelectionRange& ops);
    // Replacing a range by whole blocks, brought to one nesting level first.
    // With mergeParagraphs one paragraph is laid into the one at the begin
    // and the last one joins the paragraph after the insertion.
    void addReplaceTextOpGenerators(RTE::CharRange const& range, DOM::BlockVector blocks, bool mergeParagraphs,
                                    OperationsWithSelectionRange& ops);
    void addReplaceTextOpGenerators(NodeIterator const& first, NodeIterator const& end, DOM::BlockVector blocks,
                                    bool mergeParagraphs, OperationsWithSelectionRange& ops);
    // Removal (tracked with track) and insertion after it; refused on a
    // section tag, in a cell with data and in a pivot table.
    void addReplaceTextOpGenerators(AddressRange const& range, DOM::BlockVector blocks,
                                    boost::optional<DOM::TrackChangesInfo> const& track,
                                    OperationsWithSelectionRange& ops);
    void addReplaceTextOpGeneratorsUniversal(RTE::CharRange const& range, DOM::BlockVector blocks,
                                             boost::optional<DOM::TrackChangesInfo> const& track,
                                             OperationsWithSelectionRange& ops);
    // The same with the local user's tracking information, if any.
    void addReplaceTextOpGeneratorsUniversal(RTE::CharRange const& range, DOM::BlockVector blocks,
                                             OperationsWithSelectionRange& ops);

    // Family: HeaderFooter
    //
    // A section names the first pair of its header/footer sequence, the
    // chain read along the pairs' next UUIDs (DOM_HeaderFooters.h); a
    // position is a view-item index (a worksheet, a page). Every action is
    // one undoable step, none when it changes nothing, and nothing for an
    // address inside a header or footer.

    // A pair an insertion made, for a caller that sets its page props next.
    struct HeaderFooterInfo
    {
        UUID uuid;
        std::shared_ptr<DOM::PageProps const> pageProps;
    };
    using HeaderFooterCreatedCallback = CallableRef<void(UUID const&)>;
    // A callback that ignores what it is told.
    static HeaderFooterCreatedCallback const& ignoreCreatedHeaderFooter();

    void insertHeaderFooterToSequence(NativeAddress const& address, DOM::HeaderFooterType type,
                                      DOM::ViewItemIndex index, SelectionCallback const& onSelection);
    void removeHeaderFooterFromSequence(NativeAddress const& address, DOM::ViewItemIndex index);
    void swapHeadersFootersInSequence(NativeAddress const& address, DOM::ViewItemIndex first,
                                      DOM::ViewItemIndex second);
    void insertHeaderFooter(NativeAddress const& address, DOM::HeaderFooterType type, DOM::ViewItemIndex index,
                            SelectionCallback const& onSelection);
    void removeHeaderFooter(UUID const& uuid);
    void toggleTitlePageHeaderFooter(SelectionCallback const& onSelection);

    // A new pair at the index of the address's section. An index at or past
    // the end first fills the positions up to it with copies of the last
    // pair (new pairs when there is none) and puts one more copy after the
    // new pair, so that later positions keep showing what they showed; an
    // index inside shifts the later entries. onCreated hears, in order, the
    // UUIDs of the pairs appended or made the section's first.
    boost::optional<HeaderFooterInfo> addInsertHeaderFooterToSequenceOpGenerators(
        NativeAddress const& address, DOM::HeaderFooterType type, DOM::ViewItemIndex index,
        OperationsWithSelectionRange& ops,
        HeaderFooterCreatedCallback const& onCreated = ignoreCreatedHeaderFooter());
    void addRemoveHeaderFooterFromSequenceOpGenerators(NativeAddress const& address, DOM::ViewItemIndex index,
                                                       StoreToVectorOperationGeneratorsSink& sink);
    // Positions past the end are filled first, as by an insertion there.
    void addSwapHeadersFootersInSequenceOpGenerators(NativeAddress const& address, DOM::ViewItemIndex first,
                                                     DOM::ViewItemIndex second,
                                                     StoreToVectorOperationGeneratorsSink& sink);
    // Gives the address's section a header or footer of its own at the
    // index: an empty text of the pair shown there gets its paragraph;
    // otherwise (or without any pair) a new pair alone becomes the section's
    // sequence. The selection goes to the start of that text.
    void addInsertHeaderFooterOpGenerators(NativeAddress const& address, DOM::HeaderFooterType type,
                                           DOM::ViewItemIndex index, OperationsWithSelectionRange& ops);
    // Inserts the pair and makes it the section's first: written on the
    // section tag at sectionTag when that is a tag, else on the default
    // section.
    void addInsertHeaderFooterOpGenerators(DOM::SectionProps const& section,
                                           boost::optional<NativeAddress const&> sectionTag, DOM::HeaderFooterPair pair,
                                           OperationsWithSelectionRange& ops);
    // Removes the pair; the default section stops naming it. Pairs and
    // section tags that name it keep naming it.
    void addRemoveHeaderFooterOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink);
    // Puts a title-page pair in front of the default section's sequence (a
    // copy of its first pair, with lists of their own), or takes it away.
    void addToggleTitlePageHeaderFooterOpGenerators(DOM::HeaderFooterType type, OperationsWithSelectionRange& ops);
    static void addUpdateDefaultSectionPropsOpGenerators(DOM::SectionProps oldProps, DOM::SectionProps newProps,
                                                         OperationGeneratorsSink& sink);

    // Family: Sections
    //
    // Page props live on the header/footer pairs. A request overrides each
    // pair's own props member by member; a section whose first pair another
    // section shares first gets a private copy of its chain.
    using PagePropsPtr = std::shared_ptr<DOM::PageProps const>;

    void updatePagePropsForWholeDocument(PagePropsPtr const& props);
    // Every pair of the document; section props are left alone.
    OperationGenerators createUpdatePagePropsOpGeneratorsForWholeDocument(PagePropsPtr const& props);
    // The sections the range touches; with an index past the pairs there
    // are, a pair is inserted at it first (its page props are then set).
    void updatePagePropsForRange(RTE::CharRange const& range, PagePropsPtr const& props,
                                 boost::optional<DOM::ViewItemIndex> const& index);
    void addUpdatePagePropsForSectionOpGenerators(RTE::CharRange const& range, PagePropsPtr const& props,
                                                  boost::optional<HeaderFooterInfo> const& inserted,
                                                  StoreToVectorOperationGeneratorsSink& sink);
    // One pair: the one described, or the one the default section shows at
    // the index.
    void addUpdatePagePropsForHeaderFooterOpGenerators(PagePropsPtr const& props, HeaderFooterInfo const& pair,
                                                       StoreToVectorOperationGeneratorsSink& sink);
    void addUpdatePagePropsForHeaderFooterOpGenerators(PagePropsPtr const& props, DOM::ViewItemIndex index,
                                                       StoreToVectorOperationGeneratorsSink& sink);

    // The page number of a text document, in the header (type 0) or the
    // footer (type 1) of every pair but the title-page one, cleared in the
    // other place; firstPage says whether the first page shows it too (no
    // title-page pair) or has a title-page pair without it. The default
    // section starts at startPage.
    void updatePageNumberForWholeDocument(DOM::PageNumberOpt const& number, DOM::HeaderFooterType type,
                                          bool firstPage, DOM::StartPageNumberOpt const& startPage);
    OperationGenerators createUpdatePageNumberOpGeneratorsForWholeDocument(DOM::PageNumberOpt const& number,
                                                                           DOM::HeaderFooterType type,
                                                                           bool firstPage,
                                                                           DOM::StartPageNumberOpt const& startPage);

    // Family: Formatting
    //
    // Character and paragraph formatting of character ranges: every run and
    // paragraph mark (or paragraph) in a range, runs split at the range ends,
    // and table cells that hold no text (or a formula or value) formatted as
    // cells. With track changes on, a node's pending record (TrackedRunProps,
    // TrackedParaProps) takes the new props, stamped with the local user and
    // the action's date, and its current props stay until the change is
    // accepted. A change that changes nothing writes nothing, so a repeated
    // request adds no undo step.
    void updateRunProps(std::vector<RTE::CharRange> const& ranges, RunPropsUpdate update);
    void updateParaProps(std::vector<RTE::CharRange> const& ranges, ParaPropsUpdate update);
    // The date source is asked once per call ("std::bad_function_call" when
    // there is none).
    void addUpdateRunPropsOpGenerators(std::vector<RTE::CharRange> const& ranges, RunPropsUpdate update,
                                       OperationGeneratorsSink& sink);
    void addUpdateParaPropsOpGenerators(std::vector<RTE::CharRange> const& ranges, ParaPropsUpdate update,
                                        OperationGeneratorsSink& sink);
    // One node: a run (Run) or a paragraph mark (Paragraph) whose current
    // style is given. With track changes off a pending record gets the same
    // edit as the current props and keeps its author and date; with them on,
    // props equal to the current ones drop the record.
    void addUpdateRunPropsOpGenerators(NativeAddress const& address, DOM::NativeDOMNodeType nodeType,
                                       boost::optional<DOM::DateTime> const& date, DOM::RunStyle const& style,
                                       RunPropsUpdate update, OperationGeneratorsSink& sink);
    void addUpdateParaPropsOpGenerators(NativeAddress const& paragraph, boost::optional<DOM::DateTime> const& date,
                                        DOM::ParagraphStyle const& style, ParaPropsUpdate update,
                                        OperationGeneratorsSink& sink);
    // A run's parent style and hyperlink become those of the updated style,
    // and its props take the update.
    void addUpdateHyperlinkRunStyleOpGenerators(NativeAddress const& address, DOM::NativeDOMNodeType nodeType,
                                                DOM::RunStyle const& current, DOM::RunStyle const& updated,
                                                RunPropsUpdate update, boost::optional<DOM::DateTime> const& date,
                                                OperationGeneratorsSink& sink);
    // At a paragraph mark or at the first byte of a run.
    static bool isAtRunBoundary(RTE::CharIterator const& position);
    // The innermost table cell at the position lies wholly in the range.
    static bool isWholeCellInRange(RTE::CharIterator const& position, RTE::CharRange const& range);

    // The walks the formatting actions share; each step only appends
    // generators. A run step gets the node (a run or a paragraph mark) and
    // its current style; a paragraph step the paragraph, or a new empty one
    // that the walk has the empty cell at the position receive first. A cell
    // step gets the cells that take cell formatting (getCellFormattingTarget);
    // without one such cells are passed over and nothing is written for them.
    using RunStep =
        std::function<void(NativeAddress const& node, DOM::NativeDOMNodeType nodeType, DOM::RunStyle const& style)>;
    using ParagraphStep = std::function<void(NativeAddress const& paragraph, DOM::Paragraph const& current)>;
    using CellStep = std::function<void(NativeAddress const& cell, DOM::CellInfo const& info)>;
    // Splits the runs at the range ends (a caret inside a run formats the run
    // from the caret on; one at a run boundary the run that starts there).
    // A cell test, when given, may leave a cell that takes cell formatting to
    // be walked through its runs and marks like a cell with text.
    using CellTest = std::function<bool(NativeAddress const& cell, DOM::CellInfo const& info)>;
    void walkRunRanges(std::vector<RTE::CharRange> const& ranges, RunStep const& onRun, CellStep const& onCell,
                       OperationGeneratorsSink& sink, CellTest const& takesCell = {});
    // Every paragraph a range touches; a caret walks the paragraph it is in.
    void walkParagraphRanges(std::vector<RTE::CharRange> const& ranges, ParagraphStep const& onParagraph,
                             CellStep const& onCell, OperationGeneratorsSink& sink);

    // A table cell at a position that takes cell formatting instead of run
    // or paragraph formatting: it lies wholly in the range or is empty, is
    // not part of a pivot table, and holds no text.
    struct CellFormattingTarget
    {
        NativeAddress cell;
        DOM::CellInfo info;
        // Where a walk goes on: the first position after the cell.
        RTE::CharIterator cellEnd;
    };
    boost::optional<CellFormattingTarget> getCellFormattingTarget(RTE::CharIterator const& position,
                                                                  RTE::CharRange const& range) const;
    // The cell's own style becomes its resolved style with the update applied
    // to its run or paragraph props.
    void addUpdateCellRunPropsOpGenerators(NativeAddress const& cell, DOM::CellInfo const& info,
                                           RunPropsUpdate const& update, OperationGeneratorsSink& sink);
    void addUpdateCellParaPropsOpGenerators(NativeAddress const& cell, DOM::CellInfo const& info,
                                            ParaPropsUpdate const& update, OperationGeneratorsSink& sink);

    // Family: Frames
    //
    // The size and anchor of a frame: a floating one of a worksheet
    // ([.., F9, L(i)], set with node type 8) or the frame of an inline
    // drawing run ([.., F17, L(r)], node type 18). The current value is read
    // from the live document; a value equal to it sets nothing.
    using FrameAnchorUpdate = PropertyUpdateData<DOM::FrameAnchor>;
    OperationGenerators createUpdateFrameExtentOpGenerators(NativeAddress const& address,
                                                            boost::optional<Size2D<float>> const& extent);
    // Nothing unless the address passes through a run or frame collection.
    void updateFrameExtension(NativeAddress const& address, boost::optional<Size2D<float>> const& extent);
    OperationGenerators createUpdateAnchorOpGenerators(NativeAddress const& address, FrameAnchorUpdate const& update);
    void updateAnchor(NativeAddress const& address, FrameAnchorUpdate const& update);
    // The rectangle's size, then an absolute anchor at its top-left corner,
    // as one undoable step.
    void updateFrameRect(NativeAddress const& address, Rectf const& rect);
    // Moves an inline drawing run to the destination (a place in a
    // paragraph, or a block list's end mark, where a new paragraph takes it)
    // with its anchor updated, and selects it there. Nothing happens for a
    // place on or inside the run itself, a source that is no drawing run or
    // a drop into a field block.
    void dragAndDropGraphicalObject(NativeAddress const& source, NativeAddress const& destination,
                                    FrameAnchorUpdate const& update, SelectionCallback const& onSelection);
    void addDragAndDropGraphicalObjectOpGenerators(NativeAddress const& source, NativeAddress const& destination,
                                                   FrameAnchorUpdate const& update, OperationsWithSelectionRange& ops);
    // A replacement takes the update's anchor of any kind; an override needs
    // the kind of the current one and lays a text anchor's set fields over it.
    static DOM::FrameAnchor updateAnchorProps(DOM::FrameAnchor const& current, FrameAnchorUpdate const& update);
    // The list index right after the last fixed item of the type; 0 when
    // there is none or no list item follows it.
    static std::size_t getIndexFromAddressInListFromEndOrZero(NativeAddress const& address,
                                                              DOM::NativeDOMNodeType type);

    // Family: Borders
    //
    // One border set painted over a range of a table's cells (the address
    // names its cell collection, [.., F13]): the outer lines on the range's
    // edges, the inner ones between its cells, the diagonals everywhere. A
    // merged area gets one style, from the first region that reaches it;
    // neighbours that have borders get the facing line; pivot-table cells
    // keep theirs. All of it is one undoable step.
    using BordersUpdate = PropertyUpdateData<std::shared_ptr<DOM::BordersProps const>>;
    struct CellStyleCacheElement
    {
        NativeAddress address;
        // Null for a cell that does not exist yet.
        DOM::SharedStylePtr<DOM::CellStyle> oldStyle;
        DOM::CellStyle newStyle;
    };
    using CellStyleCache = std::vector<CellStyleCacheElement>;
    using SubRangeFunction = CallableRef<TableRange(TableRange const&)>;

    void setTableBorders(NativeAddress const& address, TableRange const& range,
                         std::shared_ptr<DOM::BordersProps> const& borders);
    OperationGenerators createSetTableBordersOpGenerators(NativeAddress const& address, TableRange const& range,
                                                          std::shared_ptr<DOM::BordersProps> const& borders);
    // The cells of one region: direct updates for plain cells, cache entries
    // for merged areas. With onlyWhereBordersExist, a cell whose resolved
    // props have no borders is left alone.
    void addSetBordersRangeOpGenerators(DOM::Table const& table, NativeAddress const& address, TableRange const& range,
                                        OperationGeneratorsSink& sink, CellStyleCache& cache,
                                        SubRangeFunction const& subRange, BordersUpdate const& update,
                                        bool onlyWhereBordersExist);
    void addSetNeighboursBordersOpGenerators(DOM::Table const& table, NativeAddress const& address,
                                             TableRange const& range, OperationGeneratorsSink& sink,
                                             CellStyleCache& cache, DOM::BordersProps::Line const& left,
                                             DOM::BordersProps::Line const& top, DOM::BordersProps::Line const& right,
                                             DOM::BordersProps::Line const& bottom);
    // The regions of a range: its corner cells, the inner parts of its edge
    // rows and columns and its inside; and the strips just outside it.
    static TableRange getTopLeftCellRange(TableRange const& range);
    static TableRange getTopRightCellRange(TableRange const& range);
    static TableRange getBottomLeftCellRange(TableRange const& range);
    static TableRange getBottomRightCellRange(TableRange const& range);
    static TableRange getTopRowInnerRange(TableRange const& range);
    static TableRange getBottomRowInnerRange(TableRange const& range);
    static TableRange getLeftColumnInnerRange(TableRange const& range);
    static TableRange getRightColumnInnerRange(TableRange const& range);
    static TableRange getInnerRange(TableRange const& range);
    static TableRange getColumnLeftRange(TableRange const& range);
    static TableRange getColumnRightRange(TableRange const& range);
    static TableRange getRowAboveRange(TableRange const& range);
    static TableRange getRowBelowRange(TableRange const& range);

    // Family: ConditionalFormats
    //
    // The ordered conditional formats of a worksheet ([.., F11]; a format is
    // [.., F11, L(i)]). An address or index outside the collection changes
    // nothing. Each action is one undoable step.
    // A new format goes to the front.
    void addConditionalFormat(NativeAddress const& collection, DOM::ConditionalFormat&& format);
    void removeConditionalFormat(NativeAddress const& address);
    // Like moving a worksheet, a move keeps no editing state for redo.
    void moveConditionalFormat(NativeAddress const& address, std::size_t newIndex);
    void setStopConditionalFormatCalculation(NativeAddress const& address, bool stop);
    void removeAllConditionalFormats(NativeAddress const& collection);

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
    // The same with a picture of the medium; the string is moved, not copied.
    void insertAnchorImage(NativeAddress const& frameCollection, std::string pictureData, DOM::FrameAnchor anchor,
                           Size2D<float> const& extent, boost::optional<std::size_t> const& index,
                           SelectionCallback const& onSelection);
    // An inline picture in place of the range, scaled down to the page's
    // largest picture size there; no step and no callback when the range
    // takes no blocks.
    void insertInlineImage(RTE::CharRange const& range, std::string pictureData, Size2D<float> size,
                           SelectionCallback const& onSelection);
    // Removes the frame at [F4, L(w), F9, L(i)]; the selection collapses on
    // the frame then at i, else the one before, else the sheet's first cell.
    void removeFrame(NativeAddress const& frame, SelectionCallback const& onSelection);
    void addRemoveFrameOpGenerators(NativeAddress const& frame, OperationsWithSelectionRange& ops);
    // The count frames from the first one on, selecting by the same rule.
    void addRemoveFramesOpGenerators(NativeAddress const& firstFrame, std::size_t count,
                                     OperationsWithSelectionRange& ops);

    // Family: Charts
    //
    // A new chart of the type (1 to 18) over the range of the worksheet whose
    // frame collection the address names, in a new frame. Nothing for another
    // type, a range beyond the worksheet's live cells, or an address without
    // a worksheet.
    void insertChart(TableRange const& range, NativeAddress const& frameCollection, ChartTypes::ChartType type,
                     DOM::FrameAnchor anchor, Size2D<float> const& extent, boost::optional<std::size_t> const& index,
                     SelectionCallback const& onSelection);

    // Edits of an existing chart, named by the address of its frame
    // ([F4, L(w), F9, L(i)]). Each writes the whole new chart space as one
    // change and one undoable step, none when the chart stays as it was; the
    // selection is left alone.
    void updateChartRange(TableRange const& range, NativeAddress const& addressToFrame);
    // Nothing for type 0, a type above 18 or the chart's own type.
    void updateChartType(ChartTypes::ChartType type, NativeAddress const& addressToFrame);
    // Only what differs from the chart is applied: a range (in the worksheet
    // the table id names, when given with it), a title (none or empty
    // removes it; a title linked to cells always gives way), a direction and
    // a labels mode; the type stays.
    void applyChartSettings(boost::optional<TableRange> const& range, boost::optional<UUID> const& table,
                            boost::optional<std::string> const& title,
                            boost::optional<ChartTypes::SeriesDirectionType> direction,
                            ChartUtils::ChartLabelsCreationMode mode, NativeAddress const& addressToFrame);
    OperationGenerators createSetChartRangeOpGenerators(NativeAddress const& addressToFrame, TableRange const& range);
    OperationGenerators createSetChartTypeOpGenerators(NativeAddress const& addressToFrame,
                                                       ChartTypes::ChartType type);
    OperationGenerators createApplyChartSettingsOpGenerators(
        NativeAddress const& addressToFrame, boost::optional<TableRange> const& range,
        boost::optional<UUID> const& table, boost::optional<std::string> const& title,
        boost::optional<ChartTypes::SeriesDirectionType> direction, ChartUtils::ChartLabelsCreationMode mode);
    // The charts of the worksheet at index, copied with it as source's copy
    // (inserted at index + 1 by generators already in the sink), are
    // rewritten to refer to the copy wherever they referred to the source.
    void addUpdateChartsInTableOpGenerators(UUID const& source, UUID const& copy, std::size_t index,
                                            OperationGeneratorsSink& sink);

    // Family: Comments
    //
    // Comments live in the document's comment map ([F29], a comment
    // [F29, M(uuid)]); a thread is the chain of next-comment UUIDs. A comment
    // is anchored by its UUID appended to the comment lists of the runs and
    // paragraph marks it covers, of a covered value cell's field block, or of
    // a paragraph put into a covered cell without blocks. Removing a comment
    // leaves its anchors in place, so undoing the removal reconnects them.
    // None when every range is empty; otherwise the new comment's UUID.
    boost::optional<UUID> insertComment(std::vector<RTE::CharRange> const& ranges);
    // A new comment after the last one of the thread; a thread that loops
    // ends at the last comment met before the loop closes.
    void replyToComment(UUID const& id);
    void setCommentResolved(UUID const& id, bool resolved);
    // Only paragraphs are kept; no paragraph left changes nothing.
    void updateCommentText(UUID const& id, DOM::BlockVector blocks);
    // The comment before it in its thread is linked to the one after it.
    void removeComment(UUID const& id);
    void removeAllComments();

    // Family: Fields
    //
    // A field block (formula, value or table of contents) replaces the range;
    // in the document body a paragraph holding a page break follows it.
    // Nothing when the range cannot be brought to one level.
    void insertFieldBlock(NativeAddress begin, NativeAddress end, DOM::FieldInfo info,
                          SelectionCallback const& onSelection);
    // The address must be a field block ("plainPtr"); an equal value sets
    // nothing and adds no undo step.
    void setFieldInfo(NativeAddress address, DOM::FieldInfo info);
    void addSetFieldInfoOpGenerators(NativeAddress address, DOM::FieldInfo info, OperationGeneratorsSink& sink);

    // Family: Notes
    //
    // Cell notes live in the document's note map ([F31], a note
    // [F31, M(uuid)]); a cell points to its note by the note UUID of its cell
    // style. Removing a note leaves the cells pointing to it.
    // The note (a fresh one when none is given) linked from every cell of the
    // range but pivot cells and the covered cells of merged areas; the nil
    // UUID when every cell was skipped and nothing was inserted.
    UUID insertNote(NativeAddress const& tableAddress, TableRange const& range,
                    boost::optional<DOM::Note> note);
    // No paragraph left, or one without runs, removes the note.
    void updateNoteText(UUID const& id, DOM::BlockVector blocks);
    void updateNoteExtent(UUID const& id, boost::optional<Size2D<float>> extent);
    // The size first, then the text, as one step.
    void updateNoteTextAndExtent(UUID const& id, DOM::BlockVector blocks, boost::optional<Size2D<float>> extent);
    void removeNotes(std::vector<UUID> const& ids);
    void removeAllNotes();
    // Unknown UUIDs are passed over.
    void addRemoveNotesOpGenerators(std::vector<UUID> const& ids, OperationGeneratorsSink& sink);
    void addUpdateNoteTextOpGenerators(UUID const& id, DOM::BlockVector blocks, OperationGeneratorsSink& sink);
    void addUpdateNoteExtentOpGenerators(UUID const& id, boost::optional<Size2D<float>> extent,
                                         OperationGeneratorsSink& sink);
    // A copied worksheet (copy: its cell collection) gets its own copies of
    // the source's notes under fresh UUIDs, and its cells point to them.
    void addInsertNotesForDuplicatedTableOpGenerators(DOM::Table const& source, NativeAddress const& copy,
                                                      OperationGeneratorsSink& sink);


    // Family: Lists
    //
    // Paragraphs join, continue and leave numbered lists, change their list
    // level, and are indented and outdented; each action is one undoable
    // step. Giving numbering clears the paragraphs' own left and first-line
    // indents, so the list's indentation applies.
    // One indentation step: 1.25 cm in points.
    static constexpr float IndentationStep = 35.43307F;
    // A fresh sequence of the named list; a caret in an unnumbered paragraph
    // next to an item of that list (the one before first) joins its sequence.
    void createList(std::vector<RTE::CharRange> const& ranges, DOM::NumberedListName listName);
    void continueList(std::vector<RTE::CharRange> const& ranges, boost::optional<DOM::NumberingRef> const& numRef);
    // The paragraphs leave their lists.
    void resetList(std::vector<RTE::CharRange> const& ranges);
    // A typed list marker: the prefix characters at the range's begin go and
    // the paragraph is numbered, in one step; whether anything ran.
    bool transformToList(std::vector<RTE::CharRange> const& ranges, DOM::NumberedListName listName,
                         unsigned long prefixLength);
    bool transformToList(std::vector<RTE::CharRange> const& ranges, DOM::NumberingRef const& numRef,
                         unsigned long prefixLength);
    OperationGenerators createTransformToListOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                          DOM::NumberingRef const& numRef, unsigned long prefixLength);
    // A list item moves step levels (staying within 0 to 8); another
    // paragraph is indented by step indentation steps, never below 0. An
    // empty range list does nothing.
    void advanceParagraph(std::vector<RTE::CharRange> const& ranges, int step);
    OperationGenerators createAdvanceParagraphOpGenerators(std::vector<RTE::CharRange> const& ranges, int step);
    // Every paragraph of the ranges gets the numbering (none removes it);
    // a numbered one keeps its level, which the paragraphs after it in the
    // call take too.
    void addUpdateNumRefOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                     boost::optional<DOM::NumberingRef> numRef, OperationGeneratorsSink& sink);
    // A new sequence (a fresh list tag) of the first list of that name.
    static DOM::NumberingRef makeNumberingRefForListName(DOM::UUIDContainer<DOM::NumberedList> const& numLists,
                                                         DOM::NumberedListName listName);

    // Family: Hyperlinks
    //
    // A hyperlink is a run property. New hyperlink text takes the document's
    // hyperlink style as parent, or the default hyperlink look when it has
    // none; existing text gets the link, parent and props of the style.
    // With text only the first range is replaced, the last new paragraph
    // joining the text after it; without, the ranges' runs are restyled, or
    // with track changes on the first range is replaced by a linked copy of
    // its own content. An empty range list, or no text and an empty first
    // range, does nothing.
    void replaceWithHyperlink(std::vector<RTE::CharRange> const& ranges, std::string&& target,
                              boost::optional<std::string> const& text, SelectionCallback const& onSelection);
    void updateHyperlink(std::vector<RTE::CharRange> const& ranges, DOM::RunStyle const& style);
    // Runs and marks as the run-props walk finds them. A cell that takes cell
    // formatting and holds a field block gets the style's run props in its
    // cell style and the link on the block; one whose content is paragraphs
    // gets them on its runs and marks; a pivot-table cell nothing.
    void addUpdateHyperlinkOpGenerators(std::vector<RTE::CharRange> const& ranges, DOM::RunStyle const& style,
                                        OperationGeneratorsSink& sink);

    // Family: RichText
    //
    // A formatting bundle from the host replaces the props of what it
    // reaches and sets parents and numbering; each action is one undoable
    // step. A run style without a parent replaces the run props of every run
    // and mark. With a parent, one non-empty range inside paragraphs gives
    // the runs the style's parent; anything else (a caret, several ranges,
    // whole paragraphs) gives it to the paragraphs. A paragraph style
    // replaces the paragraphs' props and parent, and the numbering is set or,
    // when the bundle has none, removed. Cells get the cell style. The
    // ranges must not be empty ("!ranges.empty()").
    void applyRichTextFormatting(std::vector<RTE::CharRange> const& ranges, RichTextFormatting const& formatting);
    void applyRichTextFormattingInTableRange(std::vector<RTE::CharRange> const& ranges,
                                             RichTextFormatting const& formatting);
    // The row and column styles go to the indices of the table whose cell
    // collection the address names; one index list serves both.
    void applyRichTextFormattingInTableRange(std::vector<RTE::CharRange> const& ranges, NativeAddress const& table,
                                             std::vector<unsigned long> const& indices,
                                             RichTextFormatting const& formatting);
    OperationGenerators createApplyRichTextFormattingOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                  RichTextFormatting const& formatting);
    OperationGenerators createSetStyleInCellRangesOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                               RichTextFormatting const& formatting);
    OperationGenerators createApplyRichTextFormattingInRowsColumnsOpGenerators(
        std::vector<RTE::CharRange> const& ranges, NativeAddress const& table,
        std::vector<unsigned long> const& indices, RichTextFormatting const& formatting);
    void addApplyRichTextFormattingOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                RichTextFormatting const& formatting, OperationGeneratorsSink& sink);
    void addApplyRichTextFormattingInRowsColumnsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                             NativeAddress const& table,
                                                             std::vector<unsigned long> const& indices,
                                                             RichTextFormatting const& formatting,
                                                             OperationGeneratorsSink& sink);
    // The run walk with the run style: runs and marks take its run props,
    // runs its parent named style too; cells that take cell formatting get
    // its run props merged into their styles.
    void addUpdateWholeRunPropsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                            RichTextFormatting const& formatting, OperationGeneratorsSink& sink);
    // The paragraph walk with the paragraph style and the numbering; cells
    // that take cell formatting are left to their styles.
    void addUpdateWholePropsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                         RichTextFormatting const& formatting, OperationGeneratorsSink& sink);

    // Family: RowsColumns
    //
    // One row's or column's style, in the table whose cell collection the
    // address names ([.., F13]): a copy of the given style, interned; an
    // equal one writes nothing. The index must be a live one.
    void addUpdateRowStyleOpGenerators(NativeAddress const& cellCollection, std::size_t rowIndex,
                                       std::shared_ptr<DOM::RowStyle const> const& style,
                                       OperationGeneratorsSink& sink);
    void addUpdateColumnStyleOpGenerators(NativeAddress const& cellCollection, std::size_t columnIndex,
                                          std::shared_ptr<DOM::ColumnStyle const> const& style,
                                          OperationGeneratorsSink& sink);
    // The shared, immutable form of a row or column style, made by the
    // document.
    DOM::SharedStylePtr<DOM::RowStyle> createSharedStyle(DOM::RowStyle style);
    DOM::SharedStylePtr<DOM::ColumnStyle> createSharedStyle(DOM::ColumnStyle style);

    // Row and column props. Rows and columns are one template over the tag
    // (RowOrColumnTag<Row> or <Column>). A row's props are those of its own
    // style, else of the table's default row style; a change gives the row a
    // style of its own: a copy of the one read (parent and cell style kept)
    // with the new props. Hidden is the one flag that filters, outline
    // collapsing and manual hiding share; outline levels run from 0 to 7.
    // Each action is one undoable step that sets no selection, and none when
    // nothing changes. An index at or beyond the live count is fatal
    // ("index <= maxRowColIndex") before anything runs.
    template <typename Tag>
    using RowColumnProps =
        std::conditional_t<Tag::value == RowOrColumn::Row, DOM::RowProps, DOM::ColumnProps>;
    // Given the current props of one line (null: none), its new props; null
    // leaves the line alone.
    template <typename Tag>
    using RowColumnPropsUpdate = CallableRef<std::shared_ptr<RowColumnProps<Tag>>(
        std::shared_ptr<RowColumnProps<Tag> const> const&)>;
    // The engine: the update over the indices, in range order, in the table
    // whose cell collection the address names. Ranges: boost::integer_range
    // or std::vector of std::size_t.
    template <typename Tag, typename Range>
    void updateRowColumnProps(NativeAddress const& cellCollection, Range const& indices,
                              RowColumnPropsUpdate<Tag> const& update, OperationGeneratorsSink& sink);
    // Lays the members set in props over those of each listed line (null
    // props: each line keeps its props, one without a style of its own gets
    // a copy of the default one).
    void updateRowColumnProps(NativeAddress const& cellCollection, std::vector<std::size_t> const& indices,
                              std::shared_ptr<DOM::RowProps const> props);
    void updateRowColumnProps(NativeAddress const& cellCollection, std::vector<std::size_t> const& indices,
                              std::shared_ptr<DOM::ColumnProps const> props);
    // The outline level of the lines [begin, end), one up (at most 7) or one
    // down (at least 0).
    template <typename Tag>
    void increaseGroupingLevel(NativeAddress const& cellCollection, TaggedValue<std::size_t, Tag> begin,
                               TaggedValue<std::size_t, Tag> end);
    template <typename Tag>
    void decreaseGroupingLevel(NativeAddress const& cellCollection, TaggedValue<std::size_t, Tag> begin,
                               TaggedValue<std::size_t, Tag> end);
    // Shows the outline levels up to level: every live line with props whose
    // level is deeper is hidden, every other hidden one with props shown,
    // whatever hid it.
    template <typename Tag>
    void collapseRowColumnGroupsInLevel(NativeAddress const& cellCollection, std::size_t level);
    void focusOnRowGroupsInLevel(NativeAddress const& cellCollection, std::size_t level);
    void focusOnColumnGroupsInLevel(NativeAddress const& cellCollection, std::size_t level);


    // Family: Worksheets
    //
    // The sheets of a workbook ([F4, L(i)], removed ones not counted), each
    // with the header/footer entry at its index of the workbook's sequence,
    // which follows it through insertion, duplication, removal and moves.
    // Each action is one undoable step. The actions that change which sheets
    // are seen then tell the host which sheet to show (none when no sheet is
    // visible); when nothing ran they tell nothing. Reading the sheet list of
    // a document that is no workbook throws std::bad_cast.
    using SheetCallback = CallableRef<void(boost::optional<UUID> const&)>;
    using WorksheetNameGenerator = CallableRef<std::string(ReadonlyVector<DOM::BlockVector> const&)>;
    // The sheet goes at index (at most the sheet count) and is shown.
    void insertWorksheet(std::size_t index, std::size_t rows, std::size_t columns,
                         WorksheetNameGenerator const& nameGenerator, SheetCallback const& onSheet);
    // 20 rows by 10 columns, named from the prefix (not empty) by a name no
    // sheet has.
    void insertWorksheet(std::size_t index, std::string const& namePrefix, SheetCallback const& onSheet);
    // The name as it stands; its uniqueness is the caller's matter.
    void insertWorksheet(std::size_t index, std::size_t rows, std::size_t columns, std::string const& name,
                         SheetCallback const& onSheet);
    void addInsertWorksheetOpGenerators(std::size_t index, std::size_t rows, std::size_t columns,
                                        WorksheetNameGenerator const& nameGenerator, OperationGeneratorsSink& sink);
    // A copy after the sheet, under a fresh UUID and a unique name made of
    // the sheet's name and the part, with its charts referring to the copy
    // and notes of its own; the copy is shown.
    void duplicateWorksheet(std::size_t index, std::string const& namePart, SheetCallback const& onSheet);
    OperationGenerators createDuplicateWorksheetOpGenerators(std::size_t index, std::string const& namePart);
    // The nearest visible sheet at index or after it, else before it, is
    // shown.
    void removeWorksheet(std::size_t index, SheetCallback const& onSheet);
    OperationGenerators createRemoveWorksheetOpGenerators(std::size_t index);
    // The sheet at from ends at to; the last visible sheet stays where it
    // is. Like moving a conditional format, a move keeps no editing state
    // for redo.
    void moveWorksheet(std::size_t from, std::size_t to);
    void addMoveWorksheetOpGenerators(std::size_t from, std::size_t to, OperationGeneratorsSink& sink);
    // A sheet shown is itself shown; after hiding one the nearest visible
    // sheet from its index on is.
    void setWorksheetVisibility(std::size_t index, bool visible, SheetCallback const& onSheet);
    void addSetTableVisibilityOpGenerators(NativeAddress sheet, bool visible, OperationGeneratorsSink& sink);
    void setAllWorksheetsVisible();
    OperationGenerators createSetAllWorksheetsVisibleOpGenerators();
    void setWorksheetShowZeroValue(NativeAddress const& sheet, bool show);
    void addSetTableShowZeroValueOpGenerators(NativeAddress sheet, bool show, OperationGeneratorsSink& sink);
    // Any table, a worksheet or one in a text: an empty or unchanged name
    // does nothing, one a sibling table has is made unique.
    void setTableName(NativeAddress table, std::string name);
    OperationGenerators createSetTableNameOpGenerators(NativeAddress table, std::string name);


    // Family: Tables
    //
    // A new table of rows x columns, every column columnWidth wide, named
    // name, with thin black borders on every cell edge. At a caret (an empty
    // range, or an address) it is empty and goes where the caret is, splitting
    // the paragraph there. A range is converted: its blocks are cut out and
    // fill the cells row by row, one block a cell (a table and the paragraph
    // after it share one), as many rows as they need. The cursor goes into
    // cell (0, 0). A range that cannot be removed, or that holds a shape or a
    // field block after its start, is left as it is.
    void insertTable(RTE::CharRange const& range, std::size_t rowsNumber, std::size_t columnsNumber,
                     float columnWidth, std::string&& name, SelectionCallback const& onSelection);
    void insertTable(NativeAddress const& position, std::size_t rowsNumber, std::size_t columnsNumber,
                     float columnWidth, std::string&& name, SelectionCallback const& onSelection);
    void addCreateTableOpGenerators(NativeAddress const& position, std::size_t rows, std::size_t columns,
                                    float columnWidth, std::string&& name, OperationsWithSelectionRange& result);
    void addCreateTableOpGenerators(RTE::CharRange const& range, std::size_t rowsNumber, std::size_t colsNumber,
                                    float colsWidth, std::string&& name, OperationsWithSelectionRange& result);
    // The table a conversion inserts: the blocks laid into cells row by row
    // (a section tag or a paragraph without runs leaves its cell empty); the
    // rows are as many as the cells need. Throws std::invalid_argument for a
    // shape, or a field block that is not the first block.
    static std::unique_ptr<DOM::Table> createTable(DOM::BlockVector blocks, std::size_t columns, UnitOpt columnWidth,
                                                   std::string&& name, DocumentAdapter& adapter);
    // A new paragraph holding copies of the runs, or parts of runs, inside a
    // range of one paragraph, each with its own style.
    static std::unique_ptr<DOM::Paragraph> makeBlocksFromTextRange(RTE::CharRange const& range);


    // Family: Cells
    //
    // Cell content. Every host action runs its generators as one step with
    // no selection; the bool ones tell whether anything ran. Cells of a
    // pivot table and array-formula cells are never written.
    bool setBlockToCell(RTE::CharRange const& range, std::unique_ptr<DOM::Block> block,
                        std::shared_ptr<DOM::CellFormat const> format);
    void updateCellContentWithProps(RTE::CharRange const& range, CellContentWithProps content);
    // nextBlock is asked for one block per range that is written, in order.
    bool setBlocksToCellRange(std::vector<RTE::CharRange> const& ranges,
                              std::function<std::unique_ptr<DOM::Block>()> const& nextBlock,
                              std::shared_ptr<DOM::CellFormat const> format);
    // Formula cells get their last calculated value as content; cells not
    // calculated yet keep their formula.
    void replaceFormulasByCalculatedValues(std::vector<RTE::CharRange> const& ranges);
    bool insertTextInTable(std::vector<RTE::CharRange> const& ranges, std::string text);
    bool deleteTextInTable(std::vector<RTE::CharRange> const& ranges);
    OperationGenerators createInsertTextInTableOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                            std::string text);
    OperationGenerators createDeleteTextInTableOpGenerators(std::vector<RTE::CharRange> const& ranges);
    bool replaceTextInCell(RTE::CharRange const& range, std::string text);
    OperationGenerators createReplaceTextInCellOpGenerators(RTE::CharRange const& range, std::string text);

    // The cell at the address ([.., F13, T(r, c)]) gets the blocks; an
    // unchanged single block writes nothing, and a value block over a value
    // block changes only what differs in it.
    void addSetBlocksToCellOpGenerators(NativeAddress const& cell, DOM::BlockVector&& blocks,
                                        OperationGeneratorsSink& sink);
    void addSetBlockToCellOpGenerators(RTE::CharRange const& range, std::unique_ptr<DOM::Block> block,
                                       OperationGeneratorsSink& sink);
    // The cell ends empty, unmerged and with the given style (null: none).
    void addClearCellAndSetStyleOpGenerators(NativeAddress const& cell, OperationGeneratorsSink& sink,
                                             DOM::SharedStylePtr<DOM::CellStyle> const& style);
    void addClearCellOpGenerators(NativeAddress const& cell, OperationGeneratorsSink& sink);
    void addClearCellOpGenerators(RTE::CharIterator const& position, OperationGeneratorsSink& sink);
    // Sets the table's size to exactly rows x columns unless it holds that
    // many already in both directions.
    void addTableSizeOperationGenerators(NativeAddress const& table, std::size_t rows, std::size_t columns,
                                         StoreToVectorOperationGeneratorsSink& sink);
    // The table of a cell-collection address, with the address.
    std::pair<NativeAddress, DOM::Table const&> getTableOfCellCollection(NativeAddress&& cellCollection) const;

    // Family: CellFormatting
    //
    // Cell styles: each written style is the cell's resolved style changed,
    // so inherited values become the cell's own. Pivot-table cells keep
    // their styles.
    // Every table cell the range passes through loses the run and paragraph
    // props of its resolved style.
    void addClearLocalFormattingForCellOpGenerators(RTE::CharRange const& range, OperationGeneratorsSink& sink);
    void addClearLocalFormattingForCellsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                     OperationGeneratorsSink& sink);
    // The cell at the range's begin gets the props laid over its resolved
    // cell props; nothing outside a table.
    void addUpdateCellPropsOpGenerators(RTE::CharRange const& range, std::shared_ptr<DOM::CellProps const> props,
                                        OperationGeneratorsSink& sink);
    OperationGenerators createUpdateCellPropsOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                          std::shared_ptr<DOM::CellProps const> const& props);
    void updateCellProps(std::vector<RTE::CharRange> const& ranges, std::shared_ptr<DOM::CellProps const> props);
    // The given format, or without one the format of a number the cell's
    // text reads as (the text then becomes that number). A text format
    // leaves the text as it is.
    void addUpdateCellFormatOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                         boost::optional<std::shared_ptr<DOM::CellFormat const>> const& format,
                                         OperationGeneratorsSink& sink);
    void updateCellFormat(std::vector<RTE::CharRange> const& ranges,
                          boost::optional<std::shared_ptr<DOM::CellFormat const>> format);
    // Without detection: for cells whose content the same step writes, so
    // that the text they held before is not read back as a number.
    void addUpdateCellFormatOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                         boost::optional<std::shared_ptr<DOM::CellFormat const>> const& format,
                                         bool detectNumbers, OperationGeneratorsSink& sink);
    // The outermost cell where each range begins (ranges outside tables are
    // passed over) gets the bundle's cell style; a cell without text, or with
    // a formula or value, also takes the bundle's paragraph and run props
    // into it.
    void addUpdateCellStyleOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                        RichTextFormatting const& formatting, OperationGeneratorsSink& sink);

    // Family: Filters
    //
    // A table's auto-filter ([.., table] addresses): a range whose first row
    // is the header row, and a condition under which the data rows the host's
    // predicate rejects are hidden (the rows' own hidden flag). The host
    // actions are one step each and set no selection.
    // Sets, moves or, with none, removes the range. A move keeps the
    // condition and leaves the rows as they are; a removal first shows every
    // hidden data row of the range. The same range again does nothing.
    void setTableFilterRange(NativeAddress const& table, boost::optional<TableRange> const& range);
    void addSetTableFilterRangeOpGenerators(NativeAddress const& table, boost::optional<TableRange> const& range,
                                            OperationGeneratorsSink& sink);
    // Shows the data rows the predicate passes, hides the others and stores
    // the condition. A table without a filter (a collaborator may just have
    // removed it) gets nothing.
    void applyTableFilter(NativeAddress const& table, std::unique_ptr<DOM::TableFilter> filter,
                          TableFilterPredicate const& predicate);
    void addApplyTableFilterOpGenerators(NativeAddress const& table, std::unique_ptr<DOM::TableFilter> filter,
                                         TableFilterPredicate const& predicate, OperationGeneratorsSink& sink);
    // The condition in the table's filter, its range unchanged; nothing
    // without filter info.
    void addSetTableFilterOpGenerators(DOM::Table const& table, NativeAddress const& tableAddress,
                                       std::unique_ptr<DOM::TableFilter> filter, OperationGeneratorsSink& sink);
    // Every data row the condition passes is shown, then every other one
    // hidden (a null condition passes all). The table must have filter info
    // ("opt").
    void addHideShowRowByFilterOpGenerators(DOM::Table const& table, NativeAddress const& tableAddress,
                                            DOM::TableFilter const* filter, TableFilterPredicate const& predicate,
                                            OperationGeneratorsSink& sink);
    // After count rows (Index RowIndex) or columns (ColumnIndex) were
    // inserted at, or removed from, index: the filter range, and for columns
    // the columns its condition tests, follow them. A condition whose column
    // is removed goes; a composite left with one child becomes that child.
    // Nothing when the filter lies wholly before the change. The caller drops
    // the filter first when a removal takes its header row or all its data
    // rows, or all its columns.
    template <FilterUpdateOperationType Type, typename Index>
    void addSetTableFilterOperationIfNecessary(DOM::Table const& table, NativeAddress const& cellCollection,
                                               DOM::TableFilterInfo const& info, Index index, std::size_t count,
                                               OperationGeneratorsSink& sink);

    // Family: MergeCells
    //
    // A merged area is its top-left cell, the root, whose merge props capture
    // the rows below it and the columns to its right; the captured cells stay
    // in the table. Both actions run as one step with no selection and tell
    // whether anything ran.
    //
    // One range per cell, the first naming the root, all in tables of one
    // nesting level. The area grows down and right to take in every given
    // cell and its own merge; the given cells it covers lose their content,
    // style and merge, and the root keeps its own. A given cell above or left
    // of the root is not covered and is left as it is.
    bool mergeCells(std::vector<RTE::CharRange> const& ranges);
    OperationGenerators createMergeCellsOpGenerators(std::vector<RTE::CharRange> const& ranges);
    // One range, in the merged cell of the outermost table there.
    bool unmergeCells(std::vector<RTE::CharRange> const& ranges);
    OperationGenerators createUnmergeCellsOpGenerators(std::vector<RTE::CharRange> const& ranges);
    // Splits the merged cell of the outermost table at the position (nothing
    // for a cell that is not merged); the freed cells take the look of the
    // former area (its cell props and text formatting) where their row,
    // column or the document default does not give it already.
    void addUnmergeCellOpGenerators(Adapter::EditorCharIterator const& cellCharIt, OperationGeneratorsSink& sink);
    // Takes the merge off every root of the map; styles and content stay.
    static void addUnmergeCellsOpGenerators(NativeAddress const& cellCollection,
                                            DOMCollaboration::Utils::MergedCellsMap const& mergedCells,
                                            OperationGeneratorsSink& sink);

    // Family: RowColumnInsertion
    //
    // Whole rows or columns of a table in a text or of a worksheet, named by
    // the table's cell collection ([.., F13]). Around the lines themselves an
    // action keeps merged areas (unmerged where the edit cuts or removes
    // them; under a filter, those between the edit and the filter's end are
    // merged again at their new place), the filter's range and conditions,
    // and the selection consistent, all in one undoable step. Rows and
    // columns are one template over the tag.
    template <typename Tag>
    struct RowColumnTraits;

    // count lines before the range, or after it; the new lines are copies of
    // the given data (its cells with no comment references), else empty, each
    // with an identifier no line of the table has. The selection is the
    // range, moved past itself when inserting after it.
    void insertTableRows(NativeAddress&& cellCollection, TableRange range, std::size_t count, bool after,
                         SelectionCallback const& onSelection, boost::optional<DOM::RowData> rowData);
    void insertTableCols(NativeAddress&& cellCollection, TableRange range, std::size_t count, bool after,
                         SelectionCallback const& onSelection, boost::optional<DOM::ColumnData> columnData);
    void addInsertTableRowsOpGenerators(NativeAddress cellCollection, TableRange const& range, std::size_t count,
                                        bool after, boost::optional<DOM::RowData> const& rowData,
                                        OperationsWithSelectionRange& ops);
    void addInsertTableColsOpGenerators(NativeAddress cellCollection, TableRange const& range, std::size_t count,
                                        bool after, boost::optional<DOM::ColumnData> const& columnData,
                                        OperationsWithSelectionRange& ops);
    template <typename Tag>
    void addInsertTableRowsColsOpGenerators(NativeAddress cellCollection, TableRange const& range, std::size_t count,
                                            bool after, typename RowColumnTraits<Tag>::SparseDataOpt data,
                                            OperationsWithSelectionRange& ops);
    // Empty rows, then empty columns, after the range; no selection.
    void addTableRowsColumns(NativeAddress&& cellCollection, TableRange const& range, std::size_t rows,
                             std::size_t columns);
    // The range's rows (Tag: rows) or columns; a single merged cell stands
    // for all the lines it spans. Every row or column of a table in a text
    // takes the table away; those of a worksheet are emptied instead, the
    // sheet staying. The selection is one line next to the removed ones.
    template <typename Tag>
    void removeTableRowsCols(NativeAddress cellCollection, TableRange range, SelectionCallback const& onSelection);
    template <typename Tag>
    void addRemoveTableRowsColsOpGenerators(NativeAddress cellCollection, TableRange const& range,
                                            OperationsWithSelectionRange& ops);

    // Family: TableSort
    //
    // The rows of a range of a table ([.., F13]) ordered by the conditions,
    // first one first; rows equal under all of them keep no guaranteed
    // order. Only cells that change place are rewritten (content, style and
    // merge); hidden rows keep their place and content, row and column props
    // stay. A cell may be merged over columns of its row, never over rows,
    // and every merged area that meets the range must lie inside it. One
    // undoable step with no selection; no conditions do nothing. An empty
    // comparison throws std::bad_function_call before anything runs.
    void sortTableRange(NativeAddress const& table, TableRange const& range,
                        std::vector<SortCondition> const& conditions);
    void addTableRangeSortOpGenerators(NativeAddress const& table, TableRange const& range,
                                       std::vector<SortCondition> const& conditions, OperationGeneratorsSink& sink);


    // Family: PivotTables
    //
    // Header rows and columns, pivot tables and the table size: each action
    // writes one table or cell property as one step with no selection.
    // The table at the range's begin gets as header rows the rows rows from
    // cell.row (by their identifiers), and columns alike; 0 keeps the current
    // ones along that axis, none drops them. Lines that do not fit the live
    // rows or columns leave everything as it is.
    void setHeaderRowsColumns(RTE::CharRange const& range, CellIndex const& cell, boost::optional<std::size_t> rows,
                              boost::optional<std::size_t> columns);
    OperationGenerators createSetHeaderRowsColumnsOpGenerators(RTE::CharRange const& range, CellIndex const& cell,
                                                               boost::optional<std::size_t> rows,
                                                               boost::optional<std::size_t> columns);
    // The pivot table anchored in the cell ([.., F13, T(r, c)] of an existing
    // cell, else "plainPtr") is calculated again from its source with the
    // cell-value provider; a result that cannot be calculated or does not fit
    // at the anchor becomes one cell showing #REF!. The sheet grows to hold
    // the result, never shrinks. Nothing for a cell without a pivot table.
    void recalculatePivotTable(NativeAddress const& cell);
    OperationGenerators createRecalculatePivotTableOperationGenerators(NativeAddress const& cell);
    // Whether a pivot table was anchored there and removed.
    bool removePivotTable(NativeAddress const& cell);
    // The table ([.., table]) becomes rows x columns unless it holds that
    // many lines already both ways.
    void setTableSize(NativeAddress const& table, std::size_t rows, std::size_t columns);

private:
    bool isValidConditionalFormatAddress(NativeAddress const& address,
                                         boost::optional<std::size_t> const& newIndex) const;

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
    std::shared_ptr<SelectionUpdaters> _selectionUpdaters;
};

// Family: Capabilities (free functions)
// Whether two tracked actions are the same change: the same author and kind,
// whatever their dates. Both present records must carry who made them ("opt").
bool areSameTrackedActions(std::shared_ptr<DOM::TrackedAction const> const& a,
                           std::shared_ptr<DOM::TrackedAction const> const& b);

// Family: HeaderFooter (free functions)
// The lookups of text documents and workbooks; a presentation or a bare block
// list stops the process.
boost::optional<DOM::HeaderFooterPairs const&> getHeadersFooters(
    DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter);
DOM::SectionProps getDefaultSectionProps(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter);
// The props of the section the address (item 1 its block, in a text
// document) lies in: those of the nearest section tag at or before that
// block, else the default section's. A workbook has only the default one.
DOM::SectionProps findSectionProps(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                   DOM::NativeNodeAddress const& address);
std::vector<UUID> getHeaderFooterSequence(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                          DOM::NativeNodeAddress const& address);
DOM::NativeNodeAddress makeHeaderFooterPairAddress(UUID const& uuid);
// The start of the pair's header or footer text.
DOM::NativeNodeAddress makeHeaderFooterTextAddress(UUID const& uuid, DOM::HeaderFooterType type);

// Family: RowColumnInsertion (free functions)
// What differs between rows and columns for the insertion and removal.
template <>
struct ActionTranslator::RowColumnTraits<RowOrColumnTag<RowOrColumn::Row>>
{
    using SparseData = DOM::RowData;
    using SparseDataOpt = boost::optional<DOM::RowData>;
    using Index = RowIndex;
    static unsigned long getLiveItemsCount(DOM::Table const& table) { return table.getLiveRowsCount().get(); }
    static unsigned long getBeginIndex(TableRange const& range) { return range.getBeginRow(); }
    static unsigned long getCount(TableRange const& range) { return range.getRowCount(); }
    static Index getLastIndex(TableRange const& range) { return Index(range.getEndRow() - 1); }
    static unsigned long getCapturedCount(DOM::CellMergeProps const& merge) { return merge.getCapturedRowsCount(); }
    // The range with its rows set to [begin, end).
    static TableRange withItems(TableRange const& range, unsigned long begin, unsigned long end)
    {
        return TableRange(begin, range.getBeginColumn(), end, range.getEndColumn());
    }
};

template <>
struct ActionTranslator::RowColumnTraits<RowOrColumnTag<RowOrColumn::Column>>
{
    using SparseData = DOM::ColumnData;
    using SparseDataOpt = boost::optional<DOM::ColumnData>;
    using Index = ColumnIndex;
    static unsigned long getLiveItemsCount(DOM::Table const& table) { return table.getLiveColsCount().get(); }
    static unsigned long getBeginIndex(TableRange const& range) { return range.getBeginColumn(); }
    static unsigned long getCount(TableRange const& range) { return range.getColumnCount(); }
    static Index getLastIndex(TableRange const& range) { return Index(range.getEndColumn() - 1); }
    static unsigned long getCapturedCount(DOM::CellMergeProps const& merge) { return merge.getCapturedColsCount(); }
    static TableRange withItems(TableRange const& range, unsigned long begin, unsigned long end)
    {
        return TableRange(range.getBeginRow(), begin, range.getEndRow(), end);
    }
};

// Takes the merge off every merged area that meets the range and whose root
// is not in alreadyUnmerged, each once, and appends the areas (whole, root
// first) to result for merging again.
void addUnmergeCellsInRangeOpGenerators(std::vector<TableRange>& result,
                                        DOMCollaboration::Utils::MergedCellsMap const& alreadyUnmerged,
                                        DOM::Table const& table, DOM::NativeNodeAddress const& tableAddress,
                                        TableRange const& range, OperationGeneratorsSink& sink);
// Merges each area: its first cell becomes a root capturing the rest.
void addMergeCellRangesOpGenerators(DOM::NativeNodeAddress const& tableAddress, std::vector<TableRange> const& areas,
                                    OperationGeneratorsSink& sink);

// Family: Comments (free functions)
// Drops every block that is not exactly a paragraph (null ones too), keeping
// the order of the rest; whether anything was dropped.
bool removeNonParagraphBlocks(DOM::BlockVector& blocks);
} // namespace Controller
} // namespace Vorn
