#pragma once

// Small functions the translator's action families share: address shapes of
// character ranges, the root-blocks and cell-data tests, the document behind
// an adapter, and bringing a node-iterator range to one block list.

#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "Controller/Ctrl_AddressRange.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <boost/optional.hpp>

namespace Vorn
{
namespace Controller
{
// Neither address goes down to a run: both name blocks (or block lists).
bool areBlockLevelAddresses(DOM::NativeNodeAddress const& a, DOM::NativeNodeAddress const& b);

// Whether every address of the range (its last one when set) lies in a root
// block list: the body, a header or a footer.
bool isRangeInRootBlocks(AddressRange const& range);

// The address of the character at a position, down to its byte; a position
// on a cell itself (an empty cell) names the cell's first block.
DOM::NativeNodeAddress makeCharPositionAddress(RTE::CharIterator const& it);

// The addresses of a character range: its begin, its end, and for a range
// that is not empty its last character (the one before the end).
AddressRange makeAddressRange(RTE::CharRange const& range);

// Whether the address lies in a table cell that holds a formula or a value
// rather than text.
bool isInCellWithData(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                      DOM::NativeNodeAddress const& address);

// The document of a text document, a presentation or a workbook; a bare
// block list has none, which is fatal.
DOM::Document const& getDocument(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter);

// The range with its two ends in one block list, ends lifted out of tables
// that the range covers from their start or to their end; none when the
// range cannot be brought to one level. The end of the result names the last
// element inside the range (not the position after it).
boost::optional<NodeIteratorRange> getSameLevelRange(NodeIteratorRange const& range);
// The document's track-changes switch; a bare block list has none (off).
bool tracksChanges(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter);
} // namespace Controller
} // namespace Vorn
