#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"

#include "Adapter/Public/Adp_HeaderFooterIteratorImpl.h"
#include "Adapter/Public/Adp_WorksheetIteratorImpl.h"
#include "CollaborationUtils/Public/CU_WithTombstones.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Opt/OptUtils.h"

// Reports name the element path utilities, whose part these functions are.
#define EPU_ASSERT_TEXT(condition, text)                                                            \
    do                                                                                              \
    {                                                                                               \
        if (!(condition))                                                                           \
            ::Vorn::doFailAssert("Controller/Collaboration/Ctrl_ElementPathUtils", __LINE__, text); \
    } while (false)
#define EPU_ASSERT(condition) EPU_ASSERT_TEXT(condition, #condition)

namespace Vorn
{
namespace Controller
{
using DOM::NativeDOMNodeType;
using DOM::NativeFixedNodeAddress;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;
namespace AddressUtils = DOM::NodeAddressUtils;

namespace
{
// The stop flag for the next level of the block walk: true when the walk
// ends on this block.
class BlockAddressVisitor final : public DOM::BlockVisitor
{
public:
    BlockAddressVisitor(Adapter::BlocksCharIteratorImpl const& iter, std::size_t level, NativeNodeAddress& address)
        : _iter(iter)
        , _level(level)
        , _address(address)
    {
    }

    void visit(DOM::Paragraph const& paragraph) override
    {
        std::uint64_t const runIndex = _iter.getParaIter().getRunIndex();
        _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::RunCollection), AddressInList(runIndex));
        DOM::RunVector const& runs = paragraph.getRuns();
        if (runIndex < runs.size() && runs[runIndex] && dynamic_cast<DOM::TextRun const*>(runs[runIndex].get()))
            _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::CharacterCollection),
                                 AddressInList(_iter.getParaIter().getByteIndex()));
        _result = false;
    }

    void visit(DOM::Table const&) override
    {
        Adapter::TableCellIteratorImpl<true> const& cellIt = _iter.getTableCellIterator(_level);
        _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::CellCollection),
                             AddressInTable(cellIt.getRowIndex(), cellIt.getColIndex()));
        DOM::Cell const* cell = *cellIt;
        if (cell == nullptr || cell->getTextWithTombstones().getBlocks().empty())
        {
            EPU_ASSERT_TEXT(_iter.getParaIndex() == 0, "iter.getParaIndex() == 0");
            _result = true;
        }
        else if (cell->containsFormulaOrValue())
        {
            _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection),
                                 AddressInList(_iter.getParaIndex()));
            EPU_ASSERT_TEXT(_iter.getParagraphLevel() == 1, "iter.getParagraphLevel() == 1");
            _result = true;
        }
        else
        {
            _result = false;
        }
    }

    void visit(DOM::SectionTag const&) override { _result = true; }

    void visit(DOM::Shape const& shape) override
    {
        auto const& text = shape.getTextWithTombstones();
        _result = !text || text->getBlocks().empty();
    }

    void visit(DOM::FieldBlock const&) override { _result = true; }

    bool getResult() const { return derefOpt(_result); }

private:
    Adapter::BlocksCharIteratorImpl const& _iter;
    std::size_t _level;
    NativeNodeAddress& _address;
    boost::optional<bool> _result;
};

class EditorIteratorImplVisitor final : public Adapter::EditorIteratorImplVisitor
{
public:
    explicit EditorIteratorImplVisitor(NativeNodeAddress* nodeAddress)
        : _nodeAddress(nodeAddress)
    {
    }

    void visit(Adapter::WorkbookBlocksEditorIteratorImpl const& iterator) override
    {
        *_nodeAddress = getAddress(iterator.getBlockIterator());
        // The root list of a workbook is its worksheet collection.
        auto const* nodeAddress = _nodeAddress->getItemAs<NativeFixedNodeAddress>(0);
        EPU_ASSERT_TEXT(nodeAddress != nullptr && nodeAddress->getNodeType() == NativeDOMNodeType::BlockCollection,
                        "nodeAddress->getNodeType() == NativeDOMNodeType::BlockCollection");
        _nodeAddress->getItem(0) = NativeFixedNodeAddress(NativeDOMNodeType::WorksheetCollection);
    }

    void visit(Adapter::BodyBlocksEditorIteratorImpl const& iterator) override
    {
        *_nodeAddress = getAddress(iterator.getBlockIterator());
    }

    void visit(Adapter::WorksheetIteratorImpl const& iterator) override
    {
        NativeNodeAddress& address = *_nodeAddress;
        address = AddressUtils::makeAddress(NativeDOMNodeType::WorksheetCollection, AddressInList(iterator.getIndex()));
        Adapter::TableCellIteratorImpl<true> const cellIt = iterator.getTableCellIterator(0);
        if (cellIt.isEnd() && !iterator.isEnd())
        {
            address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::FrameCollection),
                                AddressInList(iterator.getBlockIterator().getRunIndex()));
            return;
        }
        address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::CellCollection),
                            AddressInTable(cellIt.getRowIndex(), cellIt.getColIndex()));
        DOM::Cell const* cell = *cellIt;
        if (iterator.isEnd() || cell == nullptr || cell->isContentEmpty(CollaborationUtils::WithTombstones::No) ||
            cell->containsFormulaOrValue())
            return;
        address.append(getAddress(iterator.getBlockIterator()));
    }

    void visit(Adapter::HeaderFooterIteratorImpl const& iterator) override
    {
        NativeNodeAddress& address = *_nodeAddress;
        address = getHeaderFooterNodeAddressPrefix(iterator.getType(), iterator.getHeaderFooterUUID());
        Adapter::BlocksCharIteratorImpl const& blocksIt = iterator.getBlockIterator();
        if (iterator.isEnd())
            address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection),
                                AddressInList(blocksIt.getNestedBlockIndex(0)));
        else
            address.append(getAddress(blocksIt));
    }

private:
    NativeNodeAddress* _nodeAddress;
};

// The address names a frame: its last frame collection is followed by at
// most one item.
bool namesFrame(NativeNodeAddress const& address)
{
    auto const found = AddressUtils::getLastFixedAddrIndex(address, 0, NativeDOMNodeType::FrameCollection);
    return found && address.getItemsCount() - *found - 1 <= 1;
}

enum class CompletionMode
{
    Collection,
    Element,
};

// Adds the levels a position lacks below its last item, each at its first
// element, down to the collection of the type (and its first element in
// element mode).
void completeMissingLevels(NativeNodeAddress& address, NativeDOMNodeType addressType, CompletionMode mode)
{
    bool const toElement = mode == CompletionMode::Element;
    if (addressType != NativeDOMNodeType::BlockCollection && addressType != NativeDOMNodeType::RunCollection &&
        addressType != NativeDOMNodeType::CharacterCollection)
    {
        if (addressType != NativeDOMNodeType::FrameCollection)
            EPU_ASSERT(WrongPosition != getLastPosition(address, addressType));
        return;
    }
    bool const endsAtCell = !address.isEmpty() && address.getItemFromEndAs<AddressInTable>(0) != nullptr;
    if (!AddressUtils::getLastFixedAddrIndex(address, 0, NativeDOMNodeType::BlockCollection) || endsAtCell)
    {
        address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection));
        if (addressType != NativeDOMNodeType::BlockCollection || toElement)
            address.appendItems(AddressInList(0));
    }
    if (addressType == NativeDOMNodeType::BlockCollection)
        return;
    if (!AddressUtils::getLastFixedAddrIndex(address, 0, NativeDOMNodeType::RunCollection))
    {
        address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::RunCollection));
        if (addressType != NativeDOMNodeType::RunCollection || toElement)
            address.appendItems(AddressInList(0));
    }
    if (addressType == NativeDOMNodeType::CharacterCollection &&
        !AddressUtils::getLastFixedAddrIndex(address, 0, NativeDOMNodeType::CharacterCollection))
    {
        address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::CharacterCollection));
        if (toElement)
            address.appendItems(AddressInList(0));
    }
}

// False when a virtual address is asked for and the position has none.
bool completeIfVirtual(NativeNodeAddress& address, NativeDOMNodeType addressType, bool allowVirtual,
                       CompletionMode mode)
{
    if (!allowVirtual)
        return true;
    if (address.getItemsCount() == 1 || namesFrame(address))
        return false;
    completeMissingLevels(address, addressType, mode);
    return true;
}

boost::optional<NativeNodeAddress> toCollectionElement(NativeNodeAddress address, NativeDOMNodeType addressType,
                                                       bool allowVirtual)
{
    if (!completeIfVirtual(address, addressType, allowVirtual, CompletionMode::Element))
        return boost::none;
    AddressUtils::cutAfterLast(address, addressType, false);
    return address;
}
} // namespace

NativeNodeAddress getAddress(Adapter::EditorCharIterator const& it)
{
    NativeNodeAddress address;
    EditorIteratorImplVisitor visitor(&address);
    it->accept(visitor);
    return address;
}

NativeNodeAddress getAddress(RTE::CharIterator const& it)
{
    Adapter::EditorCharIterator const editorIter = Adapter::makeEditorCharIterator(it);
    EPU_ASSERT(editorIter != Adapter::EditorCharIterator());
    return getAddress(editorIter);
}

NativeNodeAddress getAddress(RTE::CharIterator const& it, NativeDOMNodeType addressType, bool toCollection)
{
    EPU_ASSERT(DOM::isCollectionAddressType(addressType));
    NativeNodeAddress address = getAddress(it);
    AddressUtils::cutAfterLast(address, addressType, toCollection);
    return address;
}

NativeNodeAddress getAddress(RTE::CharIterator const& it, NativeDOMNodeType addressType, std::uint64_t index,
                             bool toCollection)
{
    EPU_ASSERT(DOM::isCollectionAddressType(addressType));
    NativeNodeAddress address = getAddress(it);
    AddressUtils::cutAfter(address, addressType, index, toCollection);
    return address;
}

NativeNodeAddress getAddress(Adapter::BlocksCharIteratorImpl const& iter)
{
    if (iter.getBlocks().empty())
        return AddressUtils::makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(0));
    if (iter.isEnd())
        return AddressUtils::makeAddress(NativeDOMNodeType::BlockCollection,
                                         AddressInList(iter.getNestedBlockIndex(0)));
    NativeNodeAddress address;
    bool stop = false;
    for (std::size_t level = 0; level <= iter.getParagraphLevel() && !stop; ++level)
    {
        address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection),
                            AddressInList(iter.getNestedBlockIndex(level)));
        BlockAddressVisitor visitor(iter, level, address);
        iter.getBlock(level).accept(visitor);
        stop = visitor.getResult();
    }
    return address;
}

boost::optional<NativeNodeAddress> getAddressToCollection(RTE::CharIterator const& it, NativeDOMNodeType addressType,
                                                          bool allowVirtual)
{
    NativeNodeAddress address = getAddress(it, addressType, true);
    if (!completeIfVirtual(address, addressType, allowVirtual, CompletionMode::Collection))
        return boost::none;
    return address;
}

boost::optional<NativeNodeAddress> getAddressToCollectionElement(RTE::CharIterator const& it,
                                                                 NativeDOMNodeType addressType, bool allowVirtual)
{
    return toCollectionElement(getAddress(it), addressType, allowVirtual);
}

boost::optional<NativeNodeAddress> getAddressToCollectionElement(Adapter::BlocksCharIteratorImpl const& blocksIt,
                                                                 NativeDOMNodeType addressType, bool allowVirtual)
{
    return toCollectionElement(getAddress(blocksIt), addressType, allowVirtual);
}

boost::optional<NativeNodeAddress> getVirtualCharAddress(RTE::CharIterator const& it)
{
    return getAddressToCollectionElement(it, NativeDOMNodeType::CharacterCollection, true);
}

bool containsFrame(RTE::CharIterator const& it)
{
    return getFrameIndex(derefOpt(getAddressToCollectionElement(it, NativeDOMNodeType::FrameCollection, false)))
        .is_initialized();
}

bool containsFrame(RTE::CharRange const& range)
{
    return containsFrame(range.getBegin()) || containsFrame(range.getEnd());
}

bool isRangeInTable(RTE::CharRange const& range)
{
    Adapter::EditorCharIterator const begin = Adapter::makeEditorCharIterator(range.getBegin());
    auto const level = Adapter::getFrontBlockLevel(begin, RTE::BlockType::Table);
    if (!level)
        return false;
    RTE::CharIterator const blockBegin = begin->getBlockBegin(*level);
    RTE::CharIterator const blockEnd = begin->getBlockEnd(*level);
    return blockBegin <= range.getBegin() && blockEnd >= range.getEnd();
}

NativeNodeAddress getNodeAddressToCustomLevelTable(RTE::CharIterator const& charIt, std::uint64_t tableLevel)
{
    Adapter::EditorCharIterator const editorIter = Adapter::makeEditorCharIterator(charIt);
    EPU_ASSERT_TEXT(editorIter->getBlockType(tableLevel) == RTE::BlockType::Table,
                    "cast<Adapter::EditorCharIterator>(charIt)->getBlockType(tableLevel) == RTE::BlockType::Table");
    NativeNodeAddress address = getAddress(charIt);
    EPU_ASSERT(!address.isEmpty());
    if (AddressUtils::cutAfter(address, NativeDOMNodeType::FrameCollection, tableLevel, true))
        address.getItemFromEnd(0) = NativeFixedNodeAddress(NativeDOMNodeType::CellCollection);
    AddressUtils::cutAfter(address, NativeDOMNodeType::CellCollection, tableLevel, true);
    return address;
}
} // namespace Controller
} // namespace Vorn
