#pragma once

#include "Utils/Public/Assert/Assert.h"

// The controller's fixed report sites: each names the source and line its
// report has always carried, wherever the check now lives.
namespace Vorn
{
namespace Controller
{
namespace AssertSites
{
namespace NodeIterator
{
inline constexpr char const* Source = "Controller/Collaboration/Ctrl_NodeIterator";
inline constexpr AssertSite SameDocument{Source, 337};
inline constexpr AssertSite FillFromIndexInAddress{Source, 140};
inline constexpr AssertSite FillFromIndexInAdapters{Source, 141};
inline constexpr AssertSite FillRootAdapter{Source, 142};
inline constexpr AssertSite FillChildAdapter{Source, 159};
inline constexpr AssertSite CutAt{Source, 892};
inline constexpr AssertSite AdaptersMatchAddress{Source, 485};
inline constexpr AssertSite LastCollectionType{Source, 622};
inline constexpr AssertSite CollectionType{Source, 608};
inline constexpr AssertSite LeafParentTable{Source, 357};
inline constexpr AssertSite ContainerCellCollection{Source, 373};
inline constexpr AssertSite CharCollectionInAddress{Source, 521};
inline constexpr AssertSite CharAdapter{Source, 523};
inline constexpr AssertSite CharItem{Source, 525};
inline constexpr AssertSite PreviousCellRow{Source, 58};
inline constexpr AssertSite LeafCellRow{Source, 79};
inline constexpr AssertSite SiblingParentList{Source, 386};
inline constexpr AssertSite SiblingRowInList{Source, 388};
inline constexpr AssertSite SiblingColumnInList{Source, 389};
inline constexpr AssertSite SiblingCellCollection{Source, 399};
inline constexpr AssertSite SiblingParentTable{Source, 403};
inline constexpr AssertSite SiblingRowInTable{Source, 405};
inline constexpr AssertSite SiblingColumnInTable{Source, 406};
inline constexpr AssertSite SiblingAdapter{Source, 414};
inline constexpr AssertSite OuterElementIndex{Source, 429};
inline constexpr AssertSite PrevCharRun{Source, 458};
inline constexpr AssertSite PrevCharIndex{Source, 460};
inline constexpr AssertSite NextCharRun{Source, 472};
inline constexpr AssertSite NextCharIndex{Source, 474};
// The outer block collection is looked up as an optional that must be set.
inline constexpr AssertSite OuterBlockCollection{"Utils/Public/Opt/OptUtils", 55};
} // namespace NodeIterator

namespace ElementPathUtils
{
inline constexpr char const* Source = "Controller/Collaboration/Ctrl_ElementPathUtils";
inline constexpr AssertSite DocumentStepChild{Source, 709};
inline constexpr AssertSite GenericStepChild{Source, 829};
inline constexpr AssertSite ListStepItem{Source, 772};
inline constexpr AssertSite CellStepItem{Source, 1061};
inline constexpr AssertSite ClampCellNotEmpty{Source, 124};
inline constexpr AssertSite ClampCellInTable{Source, 125};
inline constexpr AssertSite LiveElementRoot{Source, 1418};
inline constexpr AssertSite ValidCursorCell{Source, 1472};
} // namespace ElementPathUtils

namespace OperationsFactory
{
inline constexpr char const* Source = "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory";
inline constexpr AssertSite SplitRunPosition{Source, 781};
inline constexpr AssertSite SplitParagraphRun{Source, 827};
inline constexpr AssertSite AdvanceParagraphStep{Source, 1049};
inline constexpr AssertSite PlaneSizeAdapter{Source, 318};
inline constexpr AssertSite RemoveFrameAddress{Source, 659};
inline constexpr AssertSite RemoveConditionalFormatAddress{Source, 718};
} // namespace OperationsFactory

namespace DOMChangesProxy
{
inline constexpr char const* Source = "Controller/Notifications/Ctrl_DOMChangesProxy";
inline constexpr AssertSite BeforeChange{Source, 28};
inline constexpr AssertSite AfterChange{Source, 34};
} // namespace DOMChangesProxy

inline constexpr AssertSite AddressRangeSetLast{"Controller/Ctrl_AddressRange", 47};
inline constexpr AssertSite AddressTransformerCallMode{"Controller/Collaboration/Ctrl_AddressTransformer", 68};
inline constexpr AssertSite ActionTranslatorPropsHolder{"Controller/Ctrl_ActionTranslator", 11773};

namespace Paragraphs
{
inline constexpr char const* Source = "Controller/Ctrl_ActionTranslator";
inline constexpr AssertSite OutermostCell{Source, 275};
inline constexpr AssertSite EmptyCellStart{Source, 296};
} // namespace Paragraphs

// The anchor of an array formula part that a clipboard copy reads.
namespace VerbatimBlocksCollector
{
inline constexpr char const* Source = "Controller/Clipboard/Ctrl_ClipboardVerbatimBlocksCollector";
inline constexpr AssertSite FormulaCell{Source, 181};
inline constexpr AssertSite ArrayFormulaSize{Source, 184};
} // namespace VerbatimBlocksCollector

// A field of copied content met after the values stored for its kind ran out.
namespace PlainText
{
inline constexpr char const* Source = "Controller/Clipboard/Ctrl_ClipboardContent";
inline constexpr AssertSite FieldBlockValue{Source, 253};
inline constexpr AssertSite FieldRunValue{Source, 330};
} // namespace PlainText

// A caller's bounds of a partial copy; each check reports its own line.
namespace PartialCopy
{
inline constexpr char const* Source = "Controller/Clipboard/Ctrl_ClipboardUtils";
} // namespace PartialCopy

// The cells that formulas found in pasted text were queued for.
namespace PasteTableBlocksPolicy
{
inline constexpr char const* Source = "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicyImpl";
inline constexpr AssertSite DetectedFormulaCell{Source, 70};
} // namespace PasteTableBlocksPolicy

// The walks of the pasting block providers, and the notes they file.
namespace PastingBlockProvider
{
inline constexpr AssertSite RangeCurrentBlock{
    "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardRangeBlocksProvider", 137};
inline constexpr AssertSite RangeFillingTopRow{
    "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardRangeFillingBlocksProvider", 97};
inline constexpr AssertSite NewNoteUUID{"DOM/DOM_UUIDContainer", 67};
} // namespace PastingBlockProvider

// The host's side of finishing a table-range paste.
namespace TableRangeCompletion
{
inline constexpr char const* Source = "Controller/Clipboard/Paste/Ctrl_ClipboardPasteManager";
inline constexpr AssertSite Answered{Source, 1089};
inline constexpr AssertSite AnsweredIncrease{Source, 1092};
inline constexpr AssertSite TopLeftRow{Source, 1097};
inline constexpr AssertSite TopLeftColumn{Source, 1098};
} // namespace TableRangeCompletion
} // namespace AssertSites
} // namespace Controller
} // namespace Vorn
