/*
 * Builds, reads and edits the paths that locate a node in the document. A path alternates between
 * a fixed item naming a collection and an item choosing one entry in it, for instance [Block, 4,
 * Cell, (0, 1), Block, 0, Run, 2, Character, 5]; the comments below shorten collection names this
 * way. Most functions look up the last collection of a type, so in nested tables they work on the
 * innermost level. Only the address is examined, not the document, so a result may name a node
 * that does not exist. The Opt getters return an empty optional for a missing item, while their
 * plain counterparts and the setters assert.
 */
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"

#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <memory>

namespace Vorn
{
namespace Controller
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInMap;
using NodeAddressing::AddressInTable;
namespace AddressUtils = DOM::NodeAddressUtils;

namespace
{
// An empty optional of a trivially copyable type leaves its storage unset,
// which GCC reports as maybe-uninitialized once it is copied out; this
// always sets it.
template <typename T>
boost::optional<T> makeOptional(bool present, T value)
{
    return boost::make_optional(present, value);
}

// The list item right after the last fixed item of the type, with its
// position; (null, item count) when there is none.
template <typename Address>
auto lastListItemAfter(Address& address, NativeDOMNodeType type)
{
    return AddressUtils::getLastAddr<AddressInList>(address, 0, type);
}

// Overwrites the innermost index of the type in place and leaves the outer levels alone. It cannot
// append an item: the address must already have one after that collection.
void setIndexAfterLast(NativeNodeAddress& address, NativeDOMNodeType type, std::uint64_t index)
{
    auto const addressInList = lastListItemAfter(address, type);
    VORN_ASSERT(addressInList.first);
    addressInList.first->setIndex(index);
}
} // namespace

namespace ElementPathUtils
{
NativeDOMNodeType nodeTypeFromHeaderFooterType(DOM::HeaderFooterType type)
{
    // There is no default case, so a compiler can warn when the enum gains a value; the failure
    // after the switch catches values outside it.
    switch (type)
    {
    case DOM::HeaderFooterType::Header:
        return NativeDOMNodeType::Header;
    case DOM::HeaderFooterType::Footer:
        return NativeDOMNodeType::Footer;
    }
    VORN_FAIL("Unknown header/footer type.");
}

NativeNodeAddress getAddressOfCharCollectionFromRun(NativeNodeAddress const& run)
{
    return AddressUtils::makeAddress(run, NativeDOMNodeType::CharacterCollection);
}

NativeNodeAddress getAddressOfRunCollectionFromParagraph(NativeNodeAddress const& paragraph)
{
    return AddressUtils::makeAddress(paragraph, NativeDOMNodeType::RunCollection);
}

NativeNodeAddress getAddressOfChildRunFromParagraph(NativeNodeAddress const& paragraph, std::uint64_t runIndex)
{
    return AddressUtils::makeAddress(paragraph, NativeDOMNodeType::RunCollection, AddressInList(runIndex));
}

NativeNodeAddress getAddressOfChildParagraphFromBlockCollection(NativeNodeAddress const& collection,
                                                                std::uint64_t paragraphIndex)
{
    return AddressUtils::makeAddress(collection, AddressInList(paragraphIndex));
}

NativeNodeAddress getAddressOfParagraphFromRun(NativeNodeAddress const& run)
{
    // Drops the run's index and the Run collection before it: [Block, 4, Run, 2] becomes [Block,
    // 4]. The shape of the address is not checked.
    return run.getTrimmedAtEnd(2);
}

NativeNodeAddress getAddressOfAncestorRunCollectionFromCharCollection(NativeNodeAddress const& chars)
{
    // Drops the Character collection and the run's index: [Block, 4, Run, 2, Character] becomes
    // [Block, 4, Run].
    return chars.getTrimmedAtEnd(2);
}

NativeNodeAddress getAddressOfRunCollectionFromRun(NativeNodeAddress const& run)
{
    return run.getTrimmedAtEnd(1);
}

NativeNodeAddress getAddressOfBlockCollectionFromParagraph(NativeNodeAddress const& paragraph)
{
    return paragraph.getTrimmedAtEnd(1);
}

// The result refers to an item inside nodeAddress, so the address must outlive it. The same holds
// for the two getters below.
AddressInList const& getAdressOfAncestorRunFromCharCollection(NativeNodeAddress const& nodeAddress)
{
    // [..., F17, L(run), F19]: the run item sits between the two collections.
    constexpr std::size_t AddressLengthDifference = 2;
    VORN_ASSERT(nodeAddress.getItemsCount() > AddressLengthDifference);
    auto const* addressInRunCollection = nodeAddress.getItemFromEndAs<AddressInList>(1);
    VORN_ASSERT(addressInRunCollection);
    return *addressInRunCollection;
}

AddressInList const& getIndexOfRunFromRun(NativeNodeAddress const& nodeAddress)
{
    VORN_ASSERT(!nodeAddress.isEmpty());
    auto const* castedAddress = nodeAddress.getItemFromEndAs<AddressInList>(0);
    VORN_ASSERT(castedAddress);
    return *castedAddress;
}

AddressInList const& getIndexOfParagraphFromParagraph(NativeNodeAddress const& nodeAddress)
{
    VORN_ASSERT(!nodeAddress.isEmpty());
    auto const* castedAddress = nodeAddress.getItemFromEndAs<AddressInList>(0);
    VORN_ASSERT(castedAddress);
    return *castedAddress;
}
} // namespace ElementPathUtils

NativeNodeAddress getBlockNodeAddressPrefix()
{
    return AddressUtils::makeAddress(NativeDOMNodeType::BlockCollection);
}

NativeNodeAddress getWorksheetNodeAddressPrefix(CollaborationUtils::IndexExcludingTombstones index)
{
    return AddressUtils::makeAddress(NativeDOMNodeType::WorksheetCollection, AddressInList(index.get()));
}

// Gives [HeaderFooter, uuid, Header] or [HeaderFooter, uuid, Footer]. The entry is chosen by a map
// key here, not by a list index.
NativeNodeAddress getHeaderFooterNodeAddressPrefix(DOM::HeaderFooterType type, UUID uuid)
{
    auto const nodeType = ElementPathUtils::nodeTypeFromHeaderFooterType(type);
    return AddressUtils::makeAddress(NativeDOMNodeType::HeaderFooterCollection,
                                     AddressInMap(std::make_shared<NodeAddressing::UUIDMapKey const>(uuid)),
                                     nodeType);
}

boost::optional<std::uint64_t> getIndexFromAddressInListFromEndOpt(NativeNodeAddress const& address,
                                                                   NativeDOMNodeType type)
{
    auto const found = lastListItemAfter(address, type);
    // The 0 only fills the storage when no item was found; callers must test the optional and not
    // read 0 as an index.
    return makeOptional(found.first != nullptr, found.first != nullptr ? found.first->getIndex() : 0);
}

std::uint64_t getIndexFromAddressInListFromEnd(NativeNodeAddress const& address, NativeDOMNodeType type)
{
    auto const optResult = getIndexFromAddressInListFromEndOpt(address, type);
    VORN_ASSERT(optResult);
    return *optResult;
}

// Takes the outermost match, where the FromEnd variant takes the innermost: for [Block, 4, Cell,
// (0, 1), Block, 0] the Block index is 4 here and 0 there.
std::uint64_t getIndexFromAddressInListFromBegin(NativeNodeAddress const& address, NativeDOMNodeType type)
{
    return derefPtr(AddressUtils::getFirstAddr<AddressInList>(address, 0, type).first).getIndex();
}

// Expects the position of the collection itself, as isSameBlockCollection reports it, and reads
// the list item right after it.
std::uint64_t getIndexInList(NativeNodeAddress const& address, std::size_t blockCollectionPosition)
{
    // Compared without the + 1 so that WrongPosition cannot wrap round to 0.
    if (!(blockCollectionPosition < address.getItemsCount() &&
          address.getItemsCount() - blockCollectionPosition > 1))
        doFailAssert(__FILE__, __LINE__, "address.getItemsCount() > blockCollectionPosition + 1");
    auto const* addrInList = address.getItemAs<AddressInList>(blockCollectionPosition + 1);
    VORN_ASSERT(addrInList);
    return addrInList->getIndex();
}

std::uint64_t getParaIndex(NativeNodeAddress const& address)
{
    return getIndexFromAddressInListFromEnd(address, NativeDOMNodeType::BlockCollection);
}

std::uint64_t getRunIndex(NativeNodeAddress const& address)
{
    return getIndexFromAddressInListFromEnd(address, NativeDOMNodeType::RunCollection);
}

std::uint64_t getByteIndex(NativeNodeAddress const& address)
{
    return getIndexFromAddressInListFromEnd(address, NativeDOMNodeType::CharacterCollection);
}

boost::optional<std::uint64_t> getParaIndexOpt(NativeNodeAddress const& address)
{
    return getIndexFromAddressInListFromEndOpt(address, NativeDOMNodeType::BlockCollection);
}

boost::optional<std::uint64_t> getRunIndexOpt(NativeNodeAddress const& address)
{
    return getIndexFromAddressInListFromEndOpt(address, NativeDOMNodeType::RunCollection);
}

boost::optional<std::uint64_t> getByteIndexOpt(NativeNodeAddress const& address)
{
    return getIndexFromAddressInListFromEndOpt(address, NativeDOMNodeType::CharacterCollection);
}

boost::optional<std::uint64_t> getFrameIndex(NativeNodeAddress const& address)
{
    return getIndexFromAddressInListFromEndOpt(address, NativeDOMNodeType::FrameCollection);
}

void setParaIndex(NativeNodeAddress& address, std::uint64_t index)
{
    setIndexAfterLast(address, NativeDOMNodeType::BlockCollection, index);
}

void setRunIndex(NativeNodeAddress& address, std::uint64_t index)
{
    setIndexAfterLast(address, NativeDOMNodeType::RunCollection, index);
}

void setByteIndex(NativeNodeAddress& address, std::uint64_t index)
{
    setIndexAfterLast(address, NativeDOMNodeType::CharacterCollection, index);
}

// Index of the first run that starts at or after the address: run 3 byte 0 gives 3, run 3 byte 5
// gives 4. Without a run the result is empty, and a byte index is then not allowed.
boost::optional<std::uint64_t> getStartRunIndex(NativeNodeAddress const& address)
{
    auto const runIndex = getRunIndexOpt(address);
    auto const byteIndex = getByteIndexOpt(address);
    if (!runIndex)
    {
        VORN_ASSERT(!byteIndex);
        return runIndex;
    }
    return byteIndex && *byteIndex != 0 ? *runIndex + 1 : *runIndex;
}

// The byte index does not change the result. Taken with getStartRunIndex as a half-open range, run
// 1 byte 2 to run 4 byte 3 gives 2 to 4, the whole runs 2 and 3. When both addresses lie inside
// run 3 the start is 4 and the end 3, so the start can exceed the end.
boost::optional<std::uint64_t> getEndRunIndex(NativeNodeAddress const& address)
{
    auto const runIndex = getRunIndexOpt(address);
    if (!runIndex)
    {
        auto const byteIndex = getByteIndexOpt(address);
        VORN_ASSERT(!byteIndex);
    }
    return runIndex;
}

// Counts the tables around the address: 0 outside any table, 1 in a cell, 2 in a cell of a table
// nested in a cell.
std::size_t getParaLevel(NativeNodeAddress const& address)
{
    return AddressUtils::countNodeType(address, NativeDOMNodeType::CellCollection);
}

// Returns the position of the item after the collection, not of the collection: for [Block, 4,
// Cell, (0, 1)] and the Cell type it is 3. When the address ends with the collection, that
// position equals the item count and holds no item.
std::size_t getLastPosition(NativeNodeAddress const& address, NativeDOMNodeType addressType)
{
    VORN_ASSERT(DOM::isCollectionAddressType(addressType));
    auto const found = AddressUtils::getLastFixedAddrIndex(address, 0, addressType);
    return found ? *found + 1 : WrongPosition;
}

// Empty when the item at the position is a list, table or map item, since only fixed items carry a
// node type. The position itself must be in range.
boost::optional<NativeDOMNodeType> getType(NativeNodeAddress const& address, std::size_t position)
{
    VORN_ASSERT(position < address.getItemsCount());
    auto const* fixed = address.getItemAs<DOM::NativeFixedNodeAddress>(position);
    return makeOptional(fixed != nullptr, fixed != nullptr ? fixed->getNodeType() : NativeDOMNodeType{});
}

// The address must already hold a block, a run and a byte index. Whether a next block exists is
// for the caller to know.
void goToNextBlockBegin(NativeNodeAddress& address)
{
    setByteIndex(address, 0);
    setRunIndex(address, 0);
    setParaIndex(address, getParaIndex(address) + 1);
}

void goToPrevBlockBegin(NativeNodeAddress& address)
{
    auto const index = getParaIndex(address);
    // Checked before anything is written, because subtracting 1 from an unsigned 0 would wrap to a
    // huge index. The other backward steps check for the same reason.
    VORN_ASSERT(index > 0);
    setParaIndex(address, index - 1);
    setRunIndex(address, 0);
    setByteIndex(address, 0);
}

void goToNextRunBegin(NativeNodeAddress& address)
{
    // The byte index is reset as well, since the old offset belonged to the run being left.
    setRunIndex(address, getRunIndex(address) + 1);
    setByteIndex(address, 0);
}

void goToPrevRunBegin(NativeNodeAddress& address)
{
    auto const index = getRunIndex(address);
    VORN_ASSERT(index > 0);
    setRunIndex(address, index - 1);
    setByteIndex(address, 0);
}

void goToNextByte(NativeNodeAddress& address)
{
    setByteIndex(address, getByteIndex(address) + 1);
}

void goToPrevByte(NativeNodeAddress& address)
{
    auto const index = getByteIndex(address);
    VORN_ASSERT(index > 0);
    setByteIndex(address, index - 1);
}

bool isSingular(NativeNodeAddress const& a, NativeNodeAddress const& b)
{
    return a == b;
}

bool isInTable(NativeNodeAddress const& address)
{
    return AddressUtils::getLastFixedAddrIndex(address, 0, NativeDOMNodeType::CellCollection).has_value();
}

// Compares the innermost cells. Addresses at different table depths are never in the same cell,
// while two addresses that are both outside tables count as the same.
bool isSameCell(NativeNodeAddress const& a, NativeNodeAddress const& b)
{
    auto const cellPosition = getLastPosition(a, NativeDOMNodeType::CellCollection);
    if (cellPosition != getLastPosition(b, NativeDOMNodeType::CellCollection))
        return false;
    if (cellPosition == WrongPosition)
        return true;
    // The added 1 takes the row and column item into the compared prefix; without it two different
    // cells of one table would match.
    return a.hasSamePrefix(b, cellPosition + 1);
}

// The depth of a alone sets how much is compared, so a = [Block, 2] also matches a b deeper inside
// block 2. The order of the arguments therefore matters. False when a has no block index.
bool isSamePara(NativeNodeAddress const& a, NativeNodeAddress const& b)
{
    auto const paragraph = lastListItemAfter(a, NativeDOMNodeType::BlockCollection);
    return paragraph.first != nullptr && a.hasSamePrefix(b, paragraph.second + 1);
}

bool isSameRun(NativeNodeAddress const& a, NativeNodeAddress const& b)
{
    auto const run = lastListItemAfter(a, NativeDOMNodeType::RunCollection);
    return run.first != nullptr && a.hasSamePrefix(b, run.second + 1);
}

bool isSameBlockCollectionAndSameLevel(NativeNodeAddress const& a, NativeNodeAddress const& b)
{
    auto const firstBlockCollectionPos = lastListItemAfter(a, NativeDOMNodeType::BlockCollection);
    auto const secondBlockCollectionPos = lastListItemAfter(b, NativeDOMNodeType::BlockCollection);
    VORN_ASSERT(firstBlockCollectionPos.first != nullptr && secondBlockCollectionPos.first != nullptr);
    if (firstBlockCollectionPos.second != secondBlockCollectionPos.second)
        return false;
    // The prefix stops just before the block's own index, so two different blocks of one
    // collection match.
    return a.hasSamePrefix(b, firstBlockCollectionPos.second);
}

// Unlike the SameLevel variant, this accepts different depths. For [Block, 4, Run, 0] and [Block,
// 6, Cell, (0, 1), Block, 0] the list items stand at 1 and 5; the smaller decides, only [Block] is
// compared, and position becomes 0. Calling getIndexInList with that position then gives 4 and 6,
// which can be ordered. Two different cells of one table do not match, as their row and column
// item is in the compared part.
bool isSameBlockCollection(NativeNodeAddress const& a, NativeNodeAddress const& b, std::size_t& position)
{
    auto const firstAddressInList = lastListItemAfter(a, NativeDOMNodeType::BlockCollection);
    VORN_ASSERT(firstAddressInList.first);
    auto const secondAddressInList = lastListItemAfter(b, NativeDOMNodeType::BlockCollection);
    VORN_ASSERT(secondAddressInList.first);
    // The list items stand right after their collections: the shallower one
    // decides how much of the path the two must share.
    auto const blockCollectionPosition = std::min(firstAddressInList.second, secondAddressInList.second);
    VORN_ASSERT(blockCollectionPosition > 0);
    // Written before the comparison, so position is filled in even when the result is false.
    position = blockCollectionPosition - 1;
    return a.hasSamePrefix(b, blockCollectionPosition);
}

bool isSameBlockCollection(NativeNodeAddress const& a, NativeNodeAddress const& b)
{
    std::size_t position = 0;
    return isSameBlockCollection(a, b, position);
}

bool isInNestedBlock(NativeNodeAddress const& address)
{
    return AddressUtils::getLastFixedAddrIndex(address, 1, NativeDOMNodeType::BlockCollection).has_value();
}

// True only when the path ends at the cell; an address of something inside the cell gives false.
bool isAddressToCell(NativeNodeAddress const& address)
{
    return !address.isEmpty() && address.getItemFromEndAs<AddressInTable>(0) != nullptr;
}

// An address that stops at the paragraph, or at its first run without a byte index, counts as the
// beginning too.
bool startsFromParaBegin(NativeNodeAddress const& address)
{
    auto const runIndex = getRunIndexOpt(address);
    auto const byteIndex = getByteIndexOpt(address);
    if (!runIndex)
    {
        VORN_ASSERT(!byteIndex);
        return true;
    }
    return *runIndex == 0 && (!byteIndex || *byteIndex == 0);
}

// Only the innermost block collection and what follows it must be at zero: [Block, 3, Cell, (1,
// 0), Block, 0, Run, 0] passes although its outer indexes are not zero. Fixed items match no
// branch and are skipped. An address without a block collection gives false.
bool isLastBlockCollectionBegin(NativeNodeAddress const& address)
{
    auto const blockCollection = AddressUtils::getLastFixedAddrIndex(address, 0, NativeDOMNodeType::BlockCollection);
    if (!blockCollection)
        return false;
    for (std::size_t position = *blockCollection; position < address.getItemsCount(); ++position)
    {
        if (auto const* inList = address.getItemAs<AddressInList>(position))
        {
            if (inList->getIndex() != 0)
                return false;
        }
        else if (auto const* inTable = address.getItemAs<AddressInTable>(position))
        {
            if (inTable->getRow().get() != 0 || inTable->getColumn().get() != 0)
                return false;
        }
        else if (address.getItemAs<AddressInMap>(position) != nullptr)
        {
            VORN_FAIL("Unexpected address");
        }
    }
    return true;
}

// The address must end in a byte index, and the last run and byte indexes must be 0. The item two
// places after the given collection then tells the kind of block: in [Block, 5, Run, 0, Character,
// 0] with position 0 it is Run, so the result is true. For a table the cell chosen at this level
// must also be (0, 0).
bool isBlockBegin(NativeNodeAddress const& address, std::size_t blockCollectionPosition)
{
    auto const runIndex = getRunIndexOpt(address);
    if (runIndex && *runIndex != 0)
        return false;

    VORN_ASSERT(address.getItemsCount() >= 2);
    auto const* charCollection = address.getItemFromEndAs<DOM::NativeFixedNodeAddress>(1);
    if (charCollection == nullptr || charCollection->getNodeType() != NativeDOMNodeType::CharacterCollection)
        return false;
    auto const byteIndex = getByteIndexOpt(address);
    if (!byteIndex || *byteIndex != 0)
        return false;

    // A position past the end must fail the range check, not wrap round.
    auto const childPosition =
        blockCollectionPosition < address.getItemsCount() ? blockCollectionPosition + 2 : address.getItemsCount();
    auto const& blockChild = address.getItem(childPosition);
    if (auto const* fixed = boost::get<DOM::NativeFixedNodeAddress>(&blockChild))
    {
        switch (fixed->getNodeType())
        {
        case NativeDOMNodeType::RunCollection:
            return true;
        case NativeDOMNodeType::CellCollection:
        {
            // The collection is followed by the block index, the Cell collection and then the
            // cell, hence 3 places on.
            auto const* tableAddr = address.getItemAs<AddressInTable>(blockCollectionPosition + 3);
            VORN_ASSERT(nullptr != tableAddr);
            return tableAddr->getRow().get() == 0 && tableAddr->getColumn().get() == 0;
        }
        default:
            VORN_FAIL("isBlockBegin FixedNodeAddress fail");
        }
    }
    if (boost::get<AddressInList>(&blockChild) != nullptr)
        VORN_FAIL("isBlockBegin AddressInList fail");
    if (boost::get<AddressInTable>(&blockChild) != nullptr)
        VORN_FAIL("isBlockBegin AddressInTable fail");
    VORN_FAIL("isBlockBegin AddressInMap fail");
}
} // namespace Controller
} // namespace Vorn
