#pragma once

// Addresses that the editor can use although removed content stays in the
// document as tombstones and collaborators' operations may have left an
// address on a removed element, at the end of a collection or on a cell that
// a merge now covers.

#include "CollaborationEngine/Public/CE_Types.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

namespace Vorn
{
namespace Controller
{
namespace ElementPathUtils
{
// The longest live prefix of an operation address, moved on to the nearest
// live element where the collection allows it: forward in lists (the end
// mark at the latest), to a nearby live cell in tables. Never empty: with
// nothing live below the first item it is the main text, [F34].
CollaborationEngine::OperationNodeAddress
getAddressOfLiveElement(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                        CollaborationEngine::OperationNodeAddress const& address);

// Corrects a native address in place: the end of a workbook's worksheets
// becomes its last worksheet; inside a table the cell is clamped to the live
// rows and columns, a cell covered by a merge becomes the merge's root (at
// its first block, or past its last one with atCellEnd), and an address
// that ends at a cell goes on to the cell's first block.
void updateToValidCursorPosition(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                 DOM::NativeNodeAddress& address, bool atCellEnd);
} // namespace ElementPathUtils

// Whether the address is the paragraph-mark position of its paragraph: the
// run index equal to the run count (at byte 0, when a byte is given).
bool isParagraphMark(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                     DOM::NativeNodeAddress const& address);
// Whether the block the address lies in is a section tag.
bool isSectionTag(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                  DOM::NativeNodeAddress const& address);
} // namespace Controller
} // namespace Vorn
