/*
 * Gives each settable property a fixed number, which also serves as the compile-time key that
 * PropertyIdToTypeMapper turns into the type of the property's value.
 */
#pragma once

namespace Vorn
{
namespace DOMCollaboration
{
// The property a set-property operation changes. The numbers travel in
// operations, so they never change; 66 is unused.
enum class PropertyId : int
{
    CellBlocks = 34,
    RunProps = 35,
    TrackedRunProps = 36,
    TrackedAction = 37,
    ParaProps = 38,
    TrackedParaProps = 39,
    ParagraphRunProps = 40,
    NumberingRef = 41,
    ParentUUID = 42,
    TrackedParent = 43,
    CellStyle = 44,
    CellMergeProps = 45,
    RowStyle = 46,
    ColumnStyle = 47,
    NextHeaderFooterUUID = 48,
    HeaderPageNumber = 49,
    FooterPageNumber = 50,
    PageProps = 51,
    FrameExtent = 52,
    TrackChanges = 53,
    SectionProps = 54,
    Hyperlink = 55,
    TableFilterInfo = 56,
    FrameAnchor = 57,
    TableName = 58,
    TableProps = 59,
    ChartSpace = 60,
    CommentUUIDs = 61,
    CommentBlocks = 62,
    NextCommentUUID = 63,
    CommentResolved = 64,
    FieldInfo = 65,
    // The value has to be written out here: counting on from FieldInfo, which is 65, would give
    // NoteBlocks the unused 66 and move unnumbered entries after it down by one.
    NoteBlocks = 67,
    NoteExtent = 68,
    TimeZone = 69,
    HeaderRowsCols = 70,
    TableSettings = 71,
    TableSize = 72,
    PivotTable = 73,
    StopConditionalFormatCalculation = 74,
};
} // namespace DOMCollaboration
} // namespace Vorn
