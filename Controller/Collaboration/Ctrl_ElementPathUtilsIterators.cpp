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
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/variant/get.hpp>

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

namespace ElementPathUtils
{
namespace
{
using Adapter::BlockList;
using Adapter::NestedBlocksEntries;
using CellIterator = Adapter::TableCellIteratorImpl<true>;
using Item = NativeNodeAddress::Item;

// What the walk along an address collects: exactly what a block iterator is
// made from, plus the header or footer the path goes through.
struct PathToCharacterInfo
{
    UUID headerFooterUUID;
    boost::optional<DOM::HeaderFooterType> headerFooterType;
    std::uint64_t blockIndex = 0;
    // The outermost block list on the path.
    DOM::BlockVector const* blocks = &DOM::getEmptyBlocks();
    NestedBlocksEntries tableIters;
    // In worksheets: the frame index.
    std::uint64_t runIndex = 0;
    std::uint64_t byteIndex = 0;

    std::uint64_t& currentBlockIndex() { return tableIters.empty() ? blockIndex : tableIters.back().second; }
};

// The nodes of the document model an address walks through.
enum class NodeKind
{
    TextDocument,
    WorkbookDocument,
    PresentationDocument,
    BlocksDocument,
    SectionTag,
    BlockCollection,
    Table,
    FieldBlock,
    CellCollection,
    Cell,
    Shape,
    Paragraph,
    RunCollection,
    TextRun,
    CharCollection,
    Character,
    CollectionEndMark,
    HeaderFooterPairCollection,
    HeaderFooterPair,
    HeaderFooter,
    Run,
    DocumentProperties,
    CommentCollection,
    Comment,
    NoteCollection,
    Note,
    Frame,
    FrameCollection,
};

struct Node
{
    NodeKind kind;
    DOM::Document const* document = nullptr;
    DOM::BlockVector const* blocks = nullptr;
    DOM::Block const* block = nullptr;
    DOM::Table const* table = nullptr;
    DOM::Cell const* cell = nullptr;
    DOM::Paragraph const* paragraph = nullptr;
    DOM::TextRun const* textRun = nullptr;
    DOM::HeaderFooterPair const* pair = nullptr;
    DOM::HeaderFooterType headerFooterType = DOM::HeaderFooterType::Header;
    // The collection an end mark closes.
    NativeDOMNodeType collectionType = NativeDOMNodeType::BlockCollection;
};

Node makeNode(NodeKind kind, Node const& parent)
{
    Node node;
    node.kind = kind;
    node.document = parent.document;
    return node;
}

Node makeEndMark(NativeDOMNodeType collectionType, Node const& parent)
{
    Node node = makeNode(NodeKind::CollectionEndMark, parent);
    node.collectionType = collectionType;
    return node;
}

Node makeBlockCollection(DOM::BlockVector const& blocks, Node const& parent)
{
    Node node = makeNode(NodeKind::BlockCollection, parent);
    node.blocks = &blocks;
    return node;
}

DOM::BlockVector const& getShapeBlocks(DOM::Shape const& shape)
{
    auto const& text = shape.getTextWithTombstones();
    return text ? text->getBlocks() : DOM::getEmptyBlocks();
}

boost::optional<NativeDOMNodeType> fixedType(Item const& item)
{
    auto const* fixed = boost::get<NativeFixedNodeAddress>(&item);
    return boost::make_optional(fixed != nullptr, fixed != nullptr ? fixed->getNodeType() : NativeDOMNodeType{});
}

// A block of a list as the node of its kind.
Node makeBlockNode(DOM::Block const& block, Node const& parent)
{
    NodeKind kind = NodeKind::SectionTag;
    switch (Adapter::getBlockType(block))
    {
    case RTE::BlockType::Paragraph:
        kind = NodeKind::Paragraph;
        break;
    case RTE::BlockType::Table:
        kind = NodeKind::Table;
        break;
    case RTE::BlockType::Shape:
        kind = NodeKind::Shape;
        break;
    default:
        kind = dynamic_cast<DOM::FieldBlock const*>(&block) != nullptr ? NodeKind::FieldBlock : NodeKind::SectionTag;
        break;
    }
    Node node = makeNode(kind, parent);
    node.block = &block;
    node.table = dynamic_cast<DOM::Table const*>(&block);
    node.paragraph = dynamic_cast<DOM::Paragraph const*>(&block);
    return node;
}

// The child an item picks; none when the item names no live node.
boost::optional<Node> getChild(Node const& node, Item const& item)
{
    auto const type = fixedType(item);
    auto const* inList = boost::get<AddressInList>(&item);
    switch (node.kind)
    {
    case NodeKind::TextDocument:
    case NodeKind::PresentationDocument:
    case NodeKind::WorkbookDocument:
    {
        DOM::Document const& document = *node.document;
        if (type == NativeDOMNodeType::BlockCollection && node.kind != NodeKind::WorkbookDocument)
            return makeBlockCollection(document.getMainText().getBlocks(), node);
        if (type == NativeDOMNodeType::WorksheetCollection && node.kind == NodeKind::WorkbookDocument)
            return makeBlockCollection(document.getMainText().getBlocks(), node);
        if (type == NativeDOMNodeType::HeaderFooterCollection)
            return makeNode(NodeKind::HeaderFooterPairCollection, node);
        if (type == NativeDOMNodeType::DocumentProperties)
            return makeNode(NodeKind::DocumentProperties, node);
        if (type == NativeDOMNodeType::CommentCollection)
            return makeNode(NodeKind::CommentCollection, node);
        if (type == NativeDOMNodeType::NoteCollection)
            return makeNode(NodeKind::NoteCollection, node);
        return boost::none;
    }
    case NodeKind::BlocksDocument:
        if (type == NativeDOMNodeType::BlockCollection)
            return makeBlockCollection(*node.blocks, node);
        return boost::none;
    case NodeKind::BlockCollection:
        if (inList == nullptr || inList->getIndex() > node.blocks->size())
            return boost::none;
        if (inList->getIndex() == node.blocks->size())
            return makeEndMark(NativeDOMNodeType::BlockCollection, node);
        return makeBlockNode(derefPtr((*node.blocks)[inList->getIndex()]), node);
    case NodeKind::Table:
        if (type == NativeDOMNodeType::CellCollection || type == NativeDOMNodeType::FrameCollection)
        {
            Node child = makeNode(type == NativeDOMNodeType::CellCollection ? NodeKind::CellCollection
                                                                             : NodeKind::FrameCollection,
                                  node);
            child.table = node.table;
            return child;
        }
        return boost::none;
    case NodeKind::CellCollection:
    {
        auto const* inTable = boost::get<AddressInTable>(&item);
        if (inTable == nullptr)
            return boost::none;
        unsigned long const rows = node.table->getLiveRowsCount().get();
        unsigned long const columns = node.table->getLiveColsCount().get();
        unsigned long const row = inTable->getRow().get();
        unsigned long const column = inTable->getColumn().get();
        if (row > rows || column > columns)
            return boost::none;
        if (row == rows || column == columns)
            return makeEndMark(NativeDOMNodeType::CellCollection, node);
        Node child = makeNode(NodeKind::Cell, node);
        child.table = node.table;
        child.cell = node.table->getCell(row, column);
        return child;
    }
    case NodeKind::Cell:
        if (type == NativeDOMNodeType::BlockCollection)
            return makeBlockCollection(node.cell != nullptr ? node.cell->getRawBlocks() : DOM::getEmptyBlocks(), node);
        return boost::none;
    case NodeKind::Shape:
        if (type == NativeDOMNodeType::BlockCollection)
            return makeBlockCollection(getShapeBlocks(static_cast<DOM::Shape const&>(*node.block)), node);
        return boost::none;
    case NodeKind::Paragraph:
        if (type == NativeDOMNodeType::RunCollection)
        {
            Node child = makeNode(NodeKind::RunCollection, node);
            child.paragraph = node.paragraph;
            return child;
        }
        return boost::none;
    case NodeKind::RunCollection:
    {
        DOM::RunVector const& runs = node.paragraph->getRuns();
        if (inList == nullptr || inList->getIndex() > runs.size())
            return boost::none;
        if (inList->getIndex() == runs.size())
            return makeEndMark(NativeDOMNodeType::RunCollection, node);
        DOM::Run const& run = derefPtr(runs[inList->getIndex()]);
        Node child = makeNode(NodeKind::Run, node);
        if ((child.textRun = dynamic_cast<DOM::TextRun const*>(&run)) != nullptr)
            child.kind = NodeKind::TextRun;
        return child;
    }
    case NodeKind::TextRun:
        if (type == NativeDOMNodeType::CharacterCollection)
        {
            Node child = makeNode(NodeKind::CharCollection, node);
            child.textRun = node.textRun;
            return child;
        }
        return boost::none;
    case NodeKind::CharCollection:
        if (inList == nullptr || inList->getIndex() > node.textRun->getText().size())
            return boost::none;
        if (inList->getIndex() == node.textRun->getText().size())
            return makeEndMark(NativeDOMNodeType::CharacterCollection, node);
        return makeNode(NodeKind::Character, node);
    case NodeKind::FrameCollection:
    {
        std::size_t const frames = node.table->getFrames().size();
        if (inList == nullptr || inList->getIndex() > frames)
            return boost::none;
        if (inList->getIndex() == frames)
            return makeEndMark(NativeDOMNodeType::FrameCollection, node);
        return makeNode(NodeKind::Frame, node);
    }
    case NodeKind::HeaderFooterPairCollection:
    case NodeKind::CommentCollection:
    case NodeKind::NoteCollection:
    {
        auto const* inMap = boost::get<NodeAddressing::AddressInMap>(&item);
        auto const* key = inMap != nullptr ? cast<NodeAddressing::UUIDMapKey>(&inMap->getKey()) : nullptr;
        if (key == nullptr)
            return boost::none;
        DOM::Document const& document = *node.document;
        if (node.kind == NodeKind::HeaderFooterPairCollection)
        {
            Node child = makeNode(NodeKind::HeaderFooterPair, node);
            child.pair = document.getHeadersFooters().find(key->getValue());
            return child.pair != nullptr ? boost::make_optional(child) : boost::none;
        }
        if (node.kind == NodeKind::CommentCollection)
        {
            DOM::Comment const* comment = document.getComments().find(key->getValue());
            if (comment == nullptr)
                return boost::none;
            Node child = makeNode(NodeKind::Comment, node);
            child.blocks = &comment->getBlocks();
            return child;
        }
        DOM::Note const* note = document.getNotes().find(key->getValue());
        if (note == nullptr)
            return boost::none;
        Node child = makeNode(NodeKind::Note, node);
        child.blocks = &note->getBlocks();
        return child;
    }
    case NodeKind::HeaderFooterPair:
        if (type == NativeDOMNodeType::Header || type == NativeDOMNodeType::Footer)
        {
            Node child = makeNode(NodeKind::HeaderFooter, node);
            child.pair = node.pair;
            child.headerFooterType =
                type == NativeDOMNodeType::Header ? DOM::HeaderFooterType::Header : DOM::HeaderFooterType::Footer;
            return child;
        }
        return boost::none;
    case NodeKind::HeaderFooter:
        if (type == NativeDOMNodeType::BlockCollection)
        {
            auto const& text = node.headerFooterType == DOM::HeaderFooterType::Header ? node.pair->getHeader()
                                                                                       : node.pair->getFooter();
            return makeBlockCollection(text.getBlocks(), node);
        }
        return boost::none;
    case NodeKind::Comment:
    case NodeKind::Note:
        if (type == NativeDOMNodeType::BlockCollection)
            return makeBlockCollection(*node.blocks, node);
        return boost::none;
    default:
        return boost::none;
    }
}

Node createChild(Node const& node, Item const& item)
{
    auto child = getChild(node, item);
    if (!child)
        doFailAssert("Controller/Collaboration/Ctrl_ElementPathUtils", __LINE__, "result",
                     "There is no element corresponding to the passed address");
    return *child;
}

std::uint64_t listIndex(Item const& item)
{
    return derefPtr(boost::get<AddressInList>(&item)).getIndex();
}

std::uint64_t castedListIndex(Item const& item)
{
    auto const* castedAddress = boost::get<AddressInList>(&item);
    EPU_ASSERT(castedAddress);
    return castedAddress->getIndex();
}

// An end position of the cells is clamped to the last live row or column.
void setCellOfLastEntry(PathToCharacterInfo& pathInfo, RowIndex row, ColumnIndex column)
{
    EPU_ASSERT(!pathInfo.tableIters.empty());
    CellIterator& cellIt = boost::get<CellIterator>(pathInfo.tableIters.back().first);
    DOM::Table const& table = cellIt.getTable();
    unsigned long const rowsCount = table.getLiveRowsCount().get();
    unsigned long const colsCount = table.getLiveColsCount().get();
    EPU_ASSERT(rowsCount > 0u && colsCount > 0u);
    EPU_ASSERT(row.get() <= rowsCount && column.get() <= colsCount);
    unsigned long const clampedRow = row.get() == rowsCount ? rowsCount - 1 : row.get();
    unsigned long const clampedColumn = column.get() == colsCount ? colsCount - 1 : column.get();
    cellIt = CellIterator(table, clampedRow, clampedColumn);
}

void setCellOfLastEntry(PathToCharacterInfo& pathInfo, Item const& item)
{
    auto const* castAddress = boost::get<AddressInTable>(&item);
    EPU_ASSERT(castAddress);
    setCellOfLastEntry(pathInfo, castAddress->getRow(), castAddress->getColumn());
}

void updatePathInfo(PathToCharacterInfo& pathInfo, Node const& node, Item const& item)
{
    switch (node.kind)
    {
    case NodeKind::BlockCollection:
        if (pathInfo.blocks->empty())
            pathInfo.blocks = node.blocks;
        break;
    case NodeKind::Table:
    case NodeKind::SectionTag:
    case NodeKind::FieldBlock:
    case NodeKind::Paragraph:
        pathInfo.currentBlockIndex() = listIndex(item);
        break;
    case NodeKind::Shape:
        pathInfo.currentBlockIndex() = listIndex(item);
        pathInfo.tableIters.emplace_back(BlockList(getShapeBlocks(static_cast<DOM::Shape const&>(*node.block))), 0);
        break;
    case NodeKind::CellCollection:
        pathInfo.tableIters.emplace_back(CellIterator(*node.table, 0ul, 0ul), 0);
        break;
    case NodeKind::Cell:
        setCellOfLastEntry(pathInfo, item);
        break;
    case NodeKind::TextRun:
        pathInfo.runIndex = castedListIndex(item);
        break;
    case NodeKind::Run:
        pathInfo.runIndex = castedListIndex(item);
        pathInfo.byteIndex = 0;
        break;
    case NodeKind::Character:
        pathInfo.byteIndex = castedListIndex(item);
        break;
    case NodeKind::Frame:
        pathInfo.runIndex = castedListIndex(item);
        break;
    case NodeKind::HeaderFooterPair:
    {
        auto const& inMap = derefPtr(boost::get<NodeAddressing::AddressInMap>(&item));
        pathInfo.headerFooterUUID = castRef<NodeAddressing::UUIDMapKey>(inMap.getKey()).getValue();
        break;
    }
    case NodeKind::HeaderFooter:
        pathInfo.headerFooterType = node.headerFooterType;
        break;
    case NodeKind::CollectionEndMark:
        switch (node.collectionType)
        {
        case NativeDOMNodeType::BlockCollection:
            pathInfo.currentBlockIndex() = listIndex(item);
            break;
        case NativeDOMNodeType::FrameCollection:
        case NativeDOMNodeType::RunCollection:
            pathInfo.runIndex = listIndex(item);
            break;
        case NativeDOMNodeType::CellCollection:
            setCellOfLastEntry(pathInfo, item);
            break;
        case NativeDOMNodeType::CharacterCollection:
            pathInfo.byteIndex = listIndex(item);
            break;
        default:
            VORN_FAIL("It is not supported type");
        }
        break;
    default:
        break;
    }
}

// Moves the record to the end of the last block of a list.
void updatePathToCharacterInfo(PathToCharacterInfo& pathInfo, BlockList const& list)
{
    if (list.empty())
        return;
    DOM::Block const& last = list.at(list.size() - 1);
    pathInfo.byteIndex = 0;
    if (auto const* paragraph = dynamic_cast<DOM::Paragraph const*>(&last))
    {
        pathInfo.runIndex = paragraph->getRuns().size();
        return;
    }
    pathInfo.runIndex = 0;
    // A section tag, a field block or a shape is one position as a whole.
    auto const* table = dynamic_cast<DOM::Table const*>(&last);
    if (table == nullptr || table->getLiveRowsCount().get() == 0 || table->getLiveColsCount().get() == 0)
        return;
    // A table ends with the end of its last cell.
    CellIterator lastCell(*table, true);
    --lastCell;
    DOM::Cell const* cell = *lastCell;
    BlockList const cellBlocks(cell != nullptr ? cell->getRawBlocks() : DOM::getEmptyBlocks());
    pathInfo.tableIters.emplace_back(lastCell, cellBlocks.empty() ? 0 : cellBlocks.size() - 1);
    updatePathToCharacterInfo(pathInfo, cellBlocks);
}

// Steps an end mark of a list back onto the end of the list's last block.
void stepBackFromEndMark(PathToCharacterInfo& pathInfo, BlockList const& list)
{
    std::uint64_t const size = list.size();
    EPU_ASSERT(pathInfo.blockIndex);
    while (pathInfo.blockIndex > size)
    {
        --pathInfo.blockIndex;
        updatePathToCharacterInfo(pathInfo, list);
    }
    EPU_ASSERT(pathInfo.blockIndex == size);
}

Adapter::BlocksCharIteratorImpl makeBlocksIterator(PathToCharacterInfo& pathInfo, DOM::BlockVector const& blocks,
                                                   Adapter::EditorIteratorFactory const& factory)
{
    return Adapter::BlocksCharIteratorImpl(pathInfo.blockIndex, BlockList(blocks), std::move(pathInfo.tableIters),
                                           pathInfo.runIndex, pathInfo.byteIndex, factory.getTraversalPolicy());
}

template <typename Impl, typename... Args>
RTE::CharIterator wrap(Args&&... args)
{
    return RTE::CharIterator(std::make_shared<Impl const>(std::forward<Args>(args)...));
}

// The block list of the walk's node at an address: the node must be a block
// collection.
DOM::BlockVector const& getBlockCollection(Node const& root, NativeNodeAddress const& address)
{
    Node current = root;
    for (auto const& item : address)
        current = createChild(current, item);
    return derefPtr(current.kind == NodeKind::BlockCollection ? current.blocks : nullptr);
}

RTE::CharIterator makeTextCharIterator(Node const& root, NativeNodeAddress const& address,
                                       PathToCharacterInfo& pathInfo, Adapter::EditorIteratorFactory const& factory)
{
    DOM::Document const& document = *root.document;
    BlockList const list(getBlockCollection(
        root, derefOpt(AddressUtils::getCutAfterLastCollection(address, NativeDOMNodeType::BlockCollection))));
    std::uint64_t const size = list.size();
    if (!pathInfo.tableIters.empty())
    {
        std::uint64_t& index = pathInfo.tableIters.back().second;
        if (index > 0 && index >= size)
        {
            --index;
            updatePathToCharacterInfo(pathInfo, list);
        }
    }
    else if (pathInfo.blockIndex >= size && pathInfo.blockIndex > 0)
    {
        stepBackFromEndMark(pathInfo, list);
        if (pathInfo.headerFooterType)
            return factory.makeCharIterator<Adapter::HeaderFooterIteratorImpl>(
                document.getHeadersFooters(), pathInfo.headerFooterUUID, *pathInfo.headerFooterType, true);
        return factory.makeCharIterator<Adapter::BodyBlocksEditorIteratorImpl>(document.getMainText().getBlocks(),
                                                                                true);
    }
    Adapter::BlocksCharIteratorImpl blocksIt = makeBlocksIterator(pathInfo, *pathInfo.blocks, factory);
    if (pathInfo.headerFooterType)
        return wrap<Adapter::HeaderFooterIteratorImpl>(document.getHeadersFooters(), pathInfo.headerFooterUUID,
                                                       *pathInfo.headerFooterType, std::move(blocksIt));
    return wrap<Adapter::BodyBlocksEditorIteratorImpl>(std::move(blocksIt));
}

RTE::CharIterator makeBlocksDocumentCharIterator(DOM::BlockVector const& blocks, PathToCharacterInfo& pathInfo,
                                                 Adapter::EditorIteratorFactory const& factory)
{
    BlockList const list(blocks);
    EPU_ASSERT(0 == pathInfo.tableIters.size());
    if (pathInfo.blockIndex == 0 || pathInfo.blockIndex < list.size())
        return wrap<Adapter::BodyBlocksEditorIteratorImpl>(makeBlocksIterator(pathInfo, blocks, factory));
    stepBackFromEndMark(pathInfo, list);
    return factory.makeCharIterator<Adapter::BodyBlocksEditorIteratorImpl>(list, true);
}

RTE::CharIterator makeWorkbookCharIterator(DOM::Document const& document, PathToCharacterInfo& pathInfo,
                                           Adapter::EditorIteratorFactory const& factory,
                                           WorkbookIteratorIteratorType iteratorType)
{
    switch (iteratorType)
    {
    case WorkbookIteratorIteratorType::Blocks:
    {
        DOM::BlockVector const& blocks = *pathInfo.blocks;
        if (pathInfo.blockIndex == blocks.size())
            return wrap<Adapter::WorkbookBlocksEditorIteratorImpl>(
                Adapter::BlocksCharIteratorImpl(BlockList(blocks), true, factory.getTraversalPolicy()));
        return wrap<Adapter::WorkbookBlocksEditorIteratorImpl>(makeBlocksIterator(pathInfo, blocks, factory));
    }
    case WorkbookIteratorIteratorType::Worksheet:
    {
        bool const noBlocks = pathInfo.blocks->empty();
        std::uint64_t const index = noBlocks && pathInfo.tableIters.empty() ? 0 : pathInfo.blockIndex;
        auto const& worksheet =
            castRef<DOM::Table>(BlockList(document.getMainText().getBlocks()).at(index));
        if (pathInfo.tableIters.empty())
        {
            if (!noBlocks)
                return factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(document, worksheet,
                                                                               pathInfo.runIndex);
            return factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(document, worksheet, 0ul, 0ul);
        }
        CellIterator const& cellIt = boost::get<CellIterator>(pathInfo.tableIters.front().first);
        return factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(document, worksheet, cellIt.getRowIndex().get(),
                                                                       cellIt.getColIndex().get());
    }
    }
    VORN_FAIL("Invalid execution branch");
}

RTE::CharIterator makeCharIteratorToBegin(Node const& root, Adapter::EditorIteratorFactory const& factory)
{
    if (root.kind == NodeKind::BlocksDocument)
        return wrap<Adapter::BodyBlocksEditorIteratorImpl>(
            Adapter::BlocksCharIteratorImpl(BlockList(*root.blocks), false, factory.getTraversalPolicy()));
    DOM::Document const& document = *root.document;
    DOM::BlockVector const& blocks = document.getMainText().getBlocks();
    if (root.kind != NodeKind::WorkbookDocument)
        return factory.makeCharIterator<Adapter::BodyBlocksEditorIteratorImpl>(blocks, false);
    if (blocks.empty())
        doFailAssert("Utils/Public/ReadonlyVector", __LINE__, "!_items.get().empty()");
    auto const& worksheet = castRef<DOM::Table>(derefPtr(blocks.front()));
    return factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(document, worksheet, false);
}

RTE::CharIterator makeCharIterator(Node const& root, NativeNodeAddress const& address,
                                   Adapter::EditorIteratorFactory const& factory,
                                   WorkbookIteratorIteratorType iteratorType, boost::optional<std::uint64_t> offset)
{
    PathToCharacterInfo pathInfo;
    Node current = root;
    for (auto const& item : address)
    {
        Node const child = createChild(current, item);
        updatePathInfo(pathInfo, child, item);
        current = child;
    }
    if (offset)
        pathInfo.byteIndex = *offset;
    switch (root.kind)
    {
    case NodeKind::TextDocument:
    case NodeKind::PresentationDocument:
        return makeTextCharIterator(root, address, pathInfo, factory);
    case NodeKind::WorkbookDocument:
        return makeWorkbookCharIterator(*root.document, pathInfo, factory, iteratorType);
    case NodeKind::BlocksDocument:
        return makeBlocksDocumentCharIterator(*root.blocks, pathInfo, factory);
    default:
        VORN_FAIL("Invalid execution branch");
    }
}

Node makeDocumentRoot(DOM::Document const& document)
{
    Node root;
    root.document = &document;
    switch (document.getType())
    {
    case DOM::DocumentType::Text:
        root.kind = NodeKind::TextDocument;
        break;
    case DOM::DocumentType::Workbook:
        root.kind = NodeKind::WorkbookDocument;
        break;
    case DOM::DocumentType::Presentation:
        root.kind = NodeKind::PresentationDocument;
        break;
    }
    return root;
}

RTE::CharIterator convert(Node const& root, NativeNodeAddress const& address,
                          Adapter::EditorIteratorFactory const& factory, WorkbookIteratorIteratorType iteratorType)
{
    if (address.isEmpty())
        return makeCharIteratorToBegin(root, factory);
    return makeCharIterator(root, address, factory, iteratorType, boost::none);
}
} // namespace

RTE::CharIterator convertPathToCharacterInRun(DOM::Document const& document, NativeNodeAddress const& address,
                                              Adapter::EditorIteratorFactory const& factory,
                                              WorkbookIteratorIteratorType iteratorType)
{
    return convert(makeDocumentRoot(document), address, factory, iteratorType);
}

RTE::CharIterator convertPathToCharacterInRun(DOM::Document const& document,
                                              NativeNodeAddress const& addressToCharCollection, std::uint64_t offset,
                                              Adapter::EditorIteratorFactory const& factory,
                                              WorkbookIteratorIteratorType iteratorType)
{
    EPU_ASSERT(!addressToCharCollection.isEmpty());
    return makeCharIterator(makeDocumentRoot(document), addressToCharCollection, factory, iteratorType, offset);
}

RTE::CharIterator convertPathToCharacterInRun(DOM::BlockVector const& blocks, NativeNodeAddress const& address,
                                              Adapter::EditorIteratorFactory const& factory)
{
    Node root;
    root.kind = NodeKind::BlocksDocument;
    root.blocks = &blocks;
    return convert(root, address, factory, WorkbookIteratorIteratorType::Blocks);
}
} // namespace ElementPathUtils
} // namespace Controller
} // namespace Vorn
