#pragma once

// The text plane as callers outside this library reach it: where a native
// position stands in the flat plane of its text body, which elements content
// becomes there, and how many elements children take. One text body (main
// text, header or footer, the text of a cell or shape, the worksheet list) is
// one flat list of text elements; native addresses and child indices count
// live elements (plane indices), operations count tombstones too (operation
// indices). Callers make their insertion and mark-as-removed operations from
// what these give; the encoding itself stays here.

#include "CollaborationEngine/Public/CE_Types.h"
#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "DOMCollaboration/Public/DC_TextElement.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;

namespace TextPlaneAccess
{
// Where a child of a collection stands in its text plane.
struct PlanePosition
{
    // The live text body, owned by the document: valid until the next
    // operation is executed.
    DOM::TextWithTombstones const* textWithTombstones;
    CollaborationUtils::IndexExcludingTombstones planeIndex;
    // The operation address of the text body.
    CollaborationEngine::OperationNodeAddress planeAddress;

    // The operation index of the live element at the plane index (the total
    // count for the live count).
    CollaborationUtils::IndexIncludingTombstones getOperationIndex() const;
};

// The position of child index of the collection at the address (a block,
// run or character collection, or the worksheets): the innermost block
// collection (or worksheet list) on the address is the plane. Found in one
// walk from the root (a text body below a table or shape converts its
// address in a second). An address without a text body asserts "opt";
// indices beyond the content throw InvalidAddressError.
PlanePosition locate(DocumentAdapterWithNodeAdapter const& document, DOM::NativeNodeAddress const& collection,
                     unsigned long childIndex);

// The native address of a text body named by its operation address (what
// text list operations carry), as the address conversion gives it; the
// bodies of the main text, the headers and footers and the worksheet list
// need no walk, nor does a worksheet cell's text.
DOM::NativeNodeAddress toNativePlaneAddress(DocumentAdapterWithNodeAdapter const& document,
                                            CollaborationEngine::OperationNodeAddress const& planeAddress);

// A worksheet cell's text named by its operation address
// [F4, L(sheet), F12, T(row, column), F34] in a workbook: the live text and
// its native address, as the conversion gives it, found through the
// worksheets' and the table's tombstones with no node adapters. None for an
// address of another shape or document, and for one that names no live
// cell's text (a removed sheet, row or column, a position without a cell,
// beyond the table): the walk takes those, and finds or refuses them as it
// always has.
// The text is reached through the cell when asked for: the const form to
// read, the changeable one to change, so that reading an address keeps a
// compact cell compact.
struct CellText
{
    DOM::Cell* cell;
    DOM::NativeNodeAddress address;

    DOM::TextWithTombstones& text() const;
    DOM::TextWithTombstones const& constText() const;
};
boost::optional<CellText> findWorksheetCellText(DocumentAdapterWithNodeAdapter const& document,
                                                CollaborationEngine::OperationNodeAddress const& planeAddress);

// The elements content becomes, appended; the content is consumed: runs and
// blocks move into the elements (a text run without its text, a paragraph
// without its runs), nothing is cloned. A null entry asserts "plainPtr".
void appendElements(std::string const& text, TextElements& elements);
void appendElements(DOM::RunVector runs, TextElements& elements);
void appendElements(DOM::BlockVector blocks, TextElements& elements);

// How many plane elements the children [begin, end) of a block, run or
// character collection take; none for a collection of another kind.
boost::optional<CollaborationUtils::IndexExcludingTombstones>
getPlaneSize(DocumentAdapterWithNodeAdapter const& document, DOM::NativeNodeAddress const& collection,
             CollaborationUtils::IndexRange<unsigned long> const& children);

// The operation ranges of plane elements [begin, end) of a position's text,
// split around the tombstones among them.
std::vector<CollaborationUtils::IndexRange<unsigned long>>
getOperationRanges(PlanePosition const& position, unsigned long count);

// An insertion into a plane: where, and what.
struct PlaneInsertion
{
    PlanePosition position;
    TextElements elements;
};

// Splitting a paragraph before byte offset of run runIndex (the run count:
// at its end) as the paragraph stands: the new ParagraphMark and Block
// element (holding newParagraph), and where they go. The runs from the split
// on end up in the new paragraph; byte 0 of a text run splits before its
// Run element, at the end the new paragraph comes after the mark.
PlaneInsertion locateParagraphSplit(DocumentAdapterWithNodeAdapter const& document,
                                    DOM::NativeNodeAddress const& paragraph, unsigned long runIndex,
                                    unsigned long offset, std::unique_ptr<DOM::Paragraph> newParagraph);

// A removal from a plane: the text and its operation ranges.
struct PlaneRemoval
{
    PlanePosition position;
    std::vector<CollaborationUtils::IndexRange<unsigned long>> ranges;
};

// Joining the paragraph at index with the next block: the paragraph's
// ParagraphMark and the next block's Block element.
PlaneRemoval locateParagraphJoin(DocumentAdapterWithNodeAdapter const& document,
                                 DOM::NativeNodeAddress const& blockCollection, unsigned long index);

// The operation range of the block holding the live element at an operation
// index of the text body named by its operation address: from the block's
// Block element to just past its last element (a paragraph's mark),
// tombstones among them included. None when the index names a tombstone or
// lies beyond the plane, or the address names no block list.
boost::optional<CollaborationUtils::IndexRange<unsigned long>>
findBlockOperationRange(DocumentAdapterWithNodeAdapter const& document,
                        CollaborationEngine::OperationNodeAddress const& planeAddress, unsigned long operationIndex);
} // namespace TextPlaneAccess
} // namespace DOMCollaboration
} // namespace Vorn
