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
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <memory>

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
// address names, as the address of that byte converts (an offset at the
// run's size is the next position).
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

// Node adapters and document objects at a position or an address.

using NativeBlockCollectionAdapter = DOMCollaboration::GenericBlockCollectionNodeAdapter<false>;
using NativeCellCollectionAdapter =
    DOMCollaboration::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;
using NativeCellAdapter =
    DOMCollaboration::GenericCellNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;

// The adapters of the innermost block collection, cell collection and cell
// at a position, and of the block collection at a nesting level (0: the
// outermost); fatal when the position has none.
std::unique_ptr<NativeBlockCollectionAdapter>
getLastBlockCollectionAdapter(DOMCollaboration::DocumentAdapterWithNodeAdapter& document, RTE::CharIterator const& it);
std::unique_ptr<NativeCellCollectionAdapter>
getLastCellCollectionAdapter(DOMCollaboration::DocumentAdapterWithNodeAdapter& document, RTE::CharIterator const& it);
std::unique_ptr<NativeCellAdapter> getLastCellAdapter(DOMCollaboration::DocumentAdapterWithNodeAdapter& document,
                                                      RTE::CharIterator const& it);
std::unique_ptr<NativeBlockCollectionAdapter>
getBlockCollectionAdapter(DOMCollaboration::DocumentAdapterWithNodeAdapter& document, RTE::CharIterator const& it,
                          std::uint64_t level);

// The table of the level-th table on the path of an address (0: the
// outermost); null when the path passes fewer tables.
DOM::Table* getTable(DOMCollaboration::DocumentAdapterWithNodeAdapter& document, DOM::NativeNodeAddress const& address,
                     std::uint64_t level);
DOM::Table const* getTable(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                           DOM::NativeNodeAddress const& address, std::uint64_t level);

// The paragraph, field block or table that an address lies in: the element
// of its innermost block collection; null when that element is of another
// kind or does not exist. The objects are the document's.
DOM::Paragraph* getParagraph(DOMCollaboration::DocumentAdapterWithNodeAdapter& document,
                             DOM::NativeNodeAddress address);
DOM::Paragraph const* getParagraph(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                   DOM::NativeNodeAddress address);
DOM::FieldBlock* getFieldBlock(DOMCollaboration::DocumentAdapterWithNodeAdapter& document,
                               DOM::NativeNodeAddress address);
DOM::FieldBlock const* getFieldBlock(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                     DOM::NativeNodeAddress address);
DOM::Table* getTable(DOMCollaboration::DocumentAdapterWithNodeAdapter& document, DOM::NativeNodeAddress address);
DOM::Table const* getTable(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                           DOM::NativeNodeAddress address);
} // namespace Controller
} // namespace Vorn
