#pragma once

// Shapes of native node addresses and the small pure helpers that build them,
// read and write their paragraph, run and byte indices, step a text position
// and compare two positions. None of them looks at the document.
//
// Shapes (F fixed item, L list index, T table cell, M map key):
//   paragraph          [F5, L(p)]
//   text position      [F5, L(p), F17, L(run), F19, L(byte)]
//   paragraph in cell  [F5, L(t), F13, T(r, c), F5, L(p), ...]
//   worksheet cell     [F4, L(w), F13, T(r, c)]
//   header of pair k   [F22, M(k), F24, F5, L(p), ...]
// Index getters read the item after the *last* fixed item of a type, so in
// nested addresses they give the innermost paragraph, run and byte.

#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "DOM/Public/DOM_HeaderFooterType.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Vorn
{
namespace Controller
{
// What getLastPosition returns when the address holds no item of the type.
constexpr std::size_t WrongPosition = std::numeric_limits<std::size_t>::max();

namespace ElementPathUtils
{
// 24 (header) or 25 (footer); any other value is fatal.
DOM::NativeDOMNodeType nodeTypeFromHeaderFooterType(DOM::HeaderFooterType type);

DOM::NativeNodeAddress getAddressOfCharCollectionFromRun(DOM::NativeNodeAddress const& run);
DOM::NativeNodeAddress getAddressOfRunCollectionFromParagraph(DOM::NativeNodeAddress const& paragraph);
DOM::NativeNodeAddress getAddressOfChildRunFromParagraph(DOM::NativeNodeAddress const& paragraph,
                                                         std::uint64_t runIndex);
DOM::NativeNodeAddress getAddressOfChildParagraphFromBlockCollection(DOM::NativeNodeAddress const& collection,
                                                                     std::uint64_t paragraphIndex);

DOM::NativeNodeAddress getAddressOfParagraphFromRun(DOM::NativeNodeAddress const& run);
DOM::NativeNodeAddress getAddressOfAncestorRunCollectionFromCharCollection(DOM::NativeNodeAddress const& chars);
DOM::NativeNodeAddress getAddressOfRunCollectionFromRun(DOM::NativeNodeAddress const& run);
DOM::NativeNodeAddress getAddressOfBlockCollectionFromParagraph(DOM::NativeNodeAddress const& paragraph);

// The run item of a character-collection address (second from the end).
NodeAddressing::AddressInList const& getAdressOfAncestorRunFromCharCollection(
    DOM::NativeNodeAddress const& nodeAddress);
NodeAddressing::AddressInList const& getAdressOfAncestorRunFromCharCollection(
    DOM::NativeNodeAddress const&& nodeAddress) = delete;

// The last item of a run (paragraph) address, which must be a list item.
NodeAddressing::AddressInList const& getIndexOfRunFromRun(DOM::NativeNodeAddress const& nodeAddress);
NodeAddressing::AddressInList const& getIndexOfRunFromRun(DOM::NativeNodeAddress const&& nodeAddress) = delete;
NodeAddressing::AddressInList const& getIndexOfParagraphFromParagraph(DOM::NativeNodeAddress const& nodeAddress);
NodeAddressing::AddressInList const& getIndexOfParagraphFromParagraph(DOM::NativeNodeAddress const&& nodeAddress) =
    delete;
} // namespace ElementPathUtils

// Prefixes.
DOM::NativeNodeAddress getBlockNodeAddressPrefix();
DOM::NativeNodeAddress getWorksheetNodeAddressPrefix(CollaborationUtils::IndexExcludingTombstones index);
DOM::NativeNodeAddress getHeaderFooterNodeAddressPrefix(DOM::HeaderFooterType type, UUID uuid);

// Index getters. The Opt forms are empty when the type is absent, is the last
// item, or is followed by something other than a list item; the plain forms
// treat that as fatal.
boost::optional<std::uint64_t> getIndexFromAddressInListFromEndOpt(DOM::NativeNodeAddress const& address,
                                                                   DOM::NativeDOMNodeType type);
std::uint64_t getIndexFromAddressInListFromEnd(DOM::NativeNodeAddress const& address, DOM::NativeDOMNodeType type);
// Reads after the first fixed item of the type instead of the last.
std::uint64_t getIndexFromAddressInListFromBegin(DOM::NativeNodeAddress const& address, DOM::NativeDOMNodeType type);
// The list index right after the item at blockCollectionPosition.
std::uint64_t getIndexInList(DOM::NativeNodeAddress const& address, std::size_t blockCollectionPosition);

std::uint64_t getParaIndex(DOM::NativeNodeAddress const& address);
std::uint64_t getRunIndex(DOM::NativeNodeAddress const& address);
std::uint64_t getByteIndex(DOM::NativeNodeAddress const& address);
boost::optional<std::uint64_t> getParaIndexOpt(DOM::NativeNodeAddress const& address);
boost::optional<std::uint64_t> getRunIndexOpt(DOM::NativeNodeAddress const& address);
boost::optional<std::uint64_t> getByteIndexOpt(DOM::NativeNodeAddress const& address);
boost::optional<std::uint64_t> getFrameIndex(DOM::NativeNodeAddress const& address);

void setParaIndex(DOM::NativeNodeAddress& address, std::uint64_t index);
void setRunIndex(DOM::NativeNodeAddress& address, std::uint64_t index);
void setByteIndex(DOM::NativeNodeAddress& address, std::uint64_t index);

// The first run that a position leaves whole on its right: the next run when
// the position is inside a run, the run itself at its start.
boost::optional<std::uint64_t> getStartRunIndex(DOM::NativeNodeAddress const& address);
boost::optional<std::uint64_t> getEndRunIndex(DOM::NativeNodeAddress const& address);

// Table nesting level: the number of cell collections on the path.
std::size_t getParaLevel(DOM::NativeNodeAddress const& address);
// Position of the element item after the last fixed item of a collection
// type, or WrongPosition.
std::size_t getLastPosition(DOM::NativeNodeAddress const& address, DOM::NativeDOMNodeType addressType);
// The node type of a fixed item, empty for other items.
boost::optional<DOM::NativeDOMNodeType> getType(DOM::NativeNodeAddress const& address, std::size_t position);

// Cursor steps, in place. They do not look at the document: the target may
// not exist, and callers check it themselves.
void goToNextBlockBegin(DOM::NativeNodeAddress& address);
void goToPrevBlockBegin(DOM::NativeNodeAddress& address);
void goToNextRunBegin(DOM::NativeNodeAddress& address);
void goToPrevRunBegin(DOM::NativeNodeAddress& address);
void goToNextByte(DOM::NativeNodeAddress& address);
void goToPrevByte(DOM::NativeNodeAddress& address);

// Predicates.
bool isSingular(DOM::NativeNodeAddress const& a, DOM::NativeNodeAddress const& b);
bool isInTable(DOM::NativeNodeAddress const& address);
bool isSameCell(DOM::NativeNodeAddress const& a, DOM::NativeNodeAddress const& b);
// Only a's shape decides which prefix is compared, so b may be deeper.
bool isSamePara(DOM::NativeNodeAddress const& a, DOM::NativeNodeAddress const& b);
bool isSameRun(DOM::NativeNodeAddress const& a, DOM::NativeNodeAddress const& b);
bool isSameBlockCollectionAndSameLevel(DOM::NativeNodeAddress const& a, DOM::NativeNodeAddress const& b);
// Whether the shallower of the two innermost block collections is common to
// both; position receives that collection's position.
bool isSameBlockCollection(DOM::NativeNodeAddress const& a, DOM::NativeNodeAddress const& b, std::size_t& position);
bool isSameBlockCollection(DOM::NativeNodeAddress const& a, DOM::NativeNodeAddress const& b);
bool isInNestedBlock(DOM::NativeNodeAddress const& address);
bool isAddressToCell(DOM::NativeNodeAddress const& address);
bool startsFromParaBegin(DOM::NativeNodeAddress const& address);
bool isLastBlockCollectionBegin(DOM::NativeNodeAddress const& address);
// Whether the address is the very start of the block after the block
// collection at blockCollectionPosition: its first byte, or the first byte of
// cell (0, 0) when the block is a table.
bool isBlockBegin(DOM::NativeNodeAddress const& address, std::size_t blockCollectionPosition);
} // namespace Controller
} // namespace Vorn
