#pragma once

#include "DOM/Public/DOM_NodeAddress.h"

namespace Vorn
{
namespace DOMCollaboration
{
// Node types of operation addresses and operations. The values the
// collaboration peers agree on are fixed; keep them stable.
enum class OperationDOMNodeType : unsigned long
{
    TextDocument = 1,
    WorkbookDocument = 2,
    PresentationDocument = 3,
    WorksheetCollection = 4,
    Worksheet = 5,
    Section = 6,
    Table = 7,
    FrameCollection = 8,
    Frame = 9,
    ConditionalFormatCollection = 10,
    ConditionalFormat = 11,
    CellCollection = 12,
    Cell = 13,
    FieldBlock = 14,
    Paragraph = 15,
    Run = 16,
    Chart = 17,
    HeaderFooterPair = 18,
    HeaderFooterPairCollection = 19,
    // A pair's header and footer are 21 and 22, as selection scopes read them.
    DocumentProps = 20,
    Header = 21,
    Footer = 22,
    Shape = 23,
    SectionTag = 24,
    ScriptCollection = 25,
    CommentCollection = 26,
    Comment = 27,
    NoteCollection = 28,
    Note = 29,
    TextStyleCollection = 30,
    TextStyle = 31,
    TableStyleCollection = 32,
    TableStyle = 33,
    // Every list operation on a text plane (blocks, runs and characters of
    // one text body) carries this type.
    TextWithTombstones = 34,
    // A list operation of this type on a text plane takes back an earlier
    // one exactly: a mark-as-removed erases the elements an insertion added,
    // an insertion makes elements a mark-as-removed removed live again at
    // their own indices. The document executor hands these out as the
    // reverting operations of plain text list operations.
    TextWithTombstonesRevert = 35,
    // The same for the rows and columns of a table's cells (an insertion
    // makes a removed row or column live again in its slot, a removal leaves
    // no tombstone), for frame lists and for conditional-format lists.
    CellCollectionRevert = 36,
    FrameCollectionRevert = 37,
    ConditionalFormatCollectionRevert = 38,
    // An insertion of this type puts removed slots back into a text plane:
    // the reverting form of an erasure that met tombstones. Its items only
    // count the slots.
    TextWithTombstonesRevertRemoved = 39,
    // The same for the rows and columns of a table's cells: an insertion of
    // this type puts a removed slot back, the reverting form of erasing a row
    // or column that a collaborator had removed. Its line holds no cells.
    CellCollectionRevertRemoved = 40,
};

constexpr unsigned long toUnderlying(OperationDOMNodeType type)
{
    return static_cast<unsigned long>(type);
}

namespace ElementPathUtils
{
// The engine's node type for a native one.
OperationDOMNodeType getCorrespondingNodeType(DOM::NativeDOMNodeType type);
} // namespace ElementPathUtils
} // namespace DOMCollaboration
} // namespace Vorn
