#pragma once

// Character positions and node addresses: the native address of an editor
// character position, addresses cut after a collection or completed down to
// a character, and back from an address to a position of the live document.
// Positions are the editor's iterators (Adapter); addresses have the shapes
// of Ctrl_ElementPathUtils.h.

#include "Adapter/Public/Adp_BlocksCharIteratorImpl.h"
#include "Adapter/Public/Adp_CharIterator.h"
#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <boost/optional.hpp>

#include <cstdint>

namespace Vorn
{
namespace Controller
{
// The native address of a position.
DOM::NativeNodeAddress getAddress(Adapter::EditorCharIterator const& it);
// The same; the position must be one of the editor's.
DOM::NativeNodeAddress getAddress(RTE::CharIterator const& it);
// The address cut after the last collection of a type (keeping its element
// item unless toCollection).
DOM::NativeNodeAddress getAddress(RTE::CharIterator const& it, DOM::NativeDOMNodeType addressType, bool toCollection);
// The address cut after the index-th collection of a type counted from the
// front (0: the outermost).
DOM::NativeNodeAddress getAddress(RTE::CharIterator const& it, DOM::NativeDOMNodeType addressType,
                                  std::uint64_t index, bool toCollection);
// The address of a position inside a block list.
DOM::NativeNodeAddress getAddress(Adapter::BlocksCharIteratorImpl const& blocksIt);

// The address of the collection of a type at a position, and of its element.
// With allowVirtual, the levels a position lacks (an empty paragraph has no
// character, an empty cell no paragraph) are completed with index 0; a
// position of one item or on a frame then has none.
boost::optional<DOM::NativeNodeAddress> getAddressToCollection(RTE::CharIterator const& it,
                                                               DOM::NativeDOMNodeType addressType, bool allowVirtual);
boost::optional<DOM::NativeNodeAddress> getAddressToCollectionElement(RTE::CharIterator const& it,
                                                                      DOM::NativeDOMNodeType addressType,
                                                                      bool allowVirtual);
boost::optional<DOM::NativeNodeAddress> getAddressToCollectionElement(Adapter::BlocksCharIteratorImpl const& blocksIt,
                                                                      DOM::NativeDOMNodeType addressType,
                                                                      bool allowVirtual);
// The address of the character (byte) at a position, completed as above.
boost::optional<DOM::NativeNodeAddress> getVirtualCharAddress(RTE::CharIterator const& it);

bool containsFrame(RTE::CharIterator const& it);
// Whether either end of the range is on a frame.
bool containsFrame(RTE::CharRange const& range);
// Whether the range lies inside the innermost table at its begin.
bool isRangeInTable(RTE::CharRange const& range);
// The address of the cell collection of the table at a nesting level of the
// position; that level must be a table.
DOM::NativeNodeAddress getNodeAddressToCustomLevelTable(RTE::CharIterator const& charIt, std::uint64_t tableLevel);

namespace ElementPathUtils
{
// Which position a workbook address becomes: one of the workbook's root
// blocks (its worksheets as tables) or one of a worksheet.
enum class WorkbookIteratorIteratorType : int
{
    Blocks = 0,
    Worksheet = 1,
};

// The position at a native address of the document; the empty address is
// the start of the document. An address one past the last element of a block
// list (its end mark) is the end of the list: the end of the text for a
// top-level list, the end of the list's last block for a nested one.
RTE::CharIterator convertPathToCharacterInRun(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                              DOM::NativeNodeAddress const& address,
                                              Adapter::EditorIteratorFactory const& factory,
                                              WorkbookIteratorIteratorType iteratorType);
// The position at byte offset of the run whose character collection the
// address names.
RTE::CharIterator convertPathToCharacterInRun(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                              DOM::NativeNodeAddress const& addressToCharCollection,
                                              std::uint64_t offset, Adapter::EditorIteratorFactory const& factory,
                                              WorkbookIteratorIteratorType iteratorType);
// The same from an operation address.
RTE::CharIterator convertPathToCharacterInRun(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                              CollaborationEngine::OperationNodeAddress const& address,
                                              Adapter::EditorIteratorFactory const& factory,
                                              WorkbookIteratorIteratorType iteratorType);
} // namespace ElementPathUtils
} // namespace Controller
} // namespace Vorn
