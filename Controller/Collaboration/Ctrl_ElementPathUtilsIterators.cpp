/*
 * Converts between text iterators and native node addresses, in both directions. From an iterator,
 * a visitor picks the root part of the address by the kind of iterator, then a walk from the
 * outermost block inwards appends the items of each level until a block ends it; the result may
 * then be cut to a collection or completed with first elements. From an address, a walk creates
 * one node per item, and each node adds its share to a common record of block, cell, run and byte
 * indices. Only when that walk is complete does a visitor over the document kind build an iterator
 * from the record, with end positions handled apart.
 */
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
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/variant/get.hpp>

#include <sstream>

// Reports name the element path utilities, whose part these functions are.
#define EPU_ASSERT_TEXT(condition, text)                                                            \
    do                                                                                              \
    {                                                                                               \
        if (!(condition))                                                                           \
            ::Vorn::doFailAssert("Controller/Collaboration/Ctrl_ElementPathUtils", __LINE__, text); \
    } while (false)
// The condition's own source text becomes the report, so renaming a variable inside it changes the
// report. EPU_ASSERT_TEXT serves where the reported wording differs from the code.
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
    // Keeps references to the iterator and to the address under construction, so both must outlive
    // the visitor. The level tells which of the iterator's nested blocks is being visited.
    BlockAddressVisitor(Adapter::BlocksCharIteratorImpl const& iter, std::size_t level, NativeNodeAddress& address)
        : _iter(iter)
        , _level(level)
        , _address(address)
    {
    }

    // Appends the run index and, inside a text run, the byte index. Run 2, byte 5 gives F17, L(2),
    // F19, L(5); a position at the paragraph mark stops after its run index.
    void visit(DOM::Paragraph const& paragraph) override
    {
        std::uint64_t const runIndex = _iter.getParaIter().getRunIndex();
        _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::RunCollection), AddressInList(runIndex));
        DOM::RunVector const& runs = paragraph.getRuns();
        // The run index equals the run count at the paragraph mark, so the bounds test has to come
        // before the element is read. A null run or a run that is not text gets no byte item
        // either.
        if (runIndex < runs.size() && runs[runIndex] && cast<DOM::TextRun>(runs[runIndex].get()))
            _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::CharacterCollection),
                                 AddressInList(_iter.getParaIter().getByteIndex()));
        // A paragraph does not ask for a stop; the walk in getAddress ends here through its bound
        // on the paragraph level.
        _result = false;
    }

    // Appends the cell the iterator holds at this level, then decides whether the cell's text
    // continues the address.
    void visit(DOM::Table const&) override
    {
        Adapter::TableCellIteratorImpl<true> const& cellIt = _iter.getTableCellIterator(_level);
        _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::CellCollection),
                             AddressInTable(cellIt.getRowIndex(), cellIt.getColIndex()));
        DOM::Cell const* cell = *cellIt;
        // A table position may have no cell object, and a cell may have no blocks. Either way
        // there is nothing to name below the row and column, so the address ends at the cell.
        if (cell == nullptr || cell->getTextWithTombstones().getBlocks().empty())
        {
            EPU_ASSERT_TEXT(_iter.getParaIndex() == 0, "iter.getParaIndex() == 0");
            _result = true;
        }
        else if (cell->containsFormulaOrValue())
        {
            // A cell with a formula or value gets a paragraph item but no run or byte. The
            // assertion below admits this only with the paragraph at level 1, directly in a cell
            // of an outermost table.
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

    // A shape adds no item of its own: the next level's F5, L(p) follows the shape's index
    // directly, as in [F5, L(s), F5, L(p), ...]. Without text blocks the shape is the end of the
    // address.
    void visit(DOM::Shape const& shape) override
    {
        auto const& text = shape.getTextWithTombstones();
        _result = !text || text->getBlocks().empty();
    }

    void visit(DOM::FieldBlock const&) override { _result = true; }

    // Meaningful only after the block has accepted the visitor, because the result is empty until
    // one of the visits sets it.
    bool getResult() const { return derefOpt(_result); }

private:
    Adapter::BlocksCharIteratorImpl const& _iter;
    std::size_t _level;
    // The caller's address, extended in place; the caller has already appended this level's block
    // index.
    NativeNodeAddress& _address;
    boost::optional<bool> _result;
};

// Chooses the root of the address by the kind of iterator. Each visit assigns the whole target
// address, so earlier content is lost, and the target belongs to the caller.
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
        // The block walk starts its address with a block collection at item 0. That is checked
        // before the item is overwritten, since everything after it stays as it is.
        EPU_ASSERT_TEXT(nodeAddress != nullptr && nodeAddress->getNodeType() == NativeDOMNodeType::BlockCollection,
                        "nodeAddress->getNodeType() == NativeDOMNodeType::BlockCollection");
        // Only the type of the root changes: [F5, L(1), F13, T(2, 0)] becomes [F4, L(1), F13, T(2,
        // 0)].
        _nodeAddress->getItem(0) = NativeFixedNodeAddress(NativeDOMNodeType::WorksheetCollection);
    }

    void visit(Adapter::BodyBlocksEditorIteratorImpl const& iterator) override
    {
        *_nodeAddress = getAddress(iterator.getBlockIterator());
    }

    // Builds [F4, L(w)] and adds either a frame or a cell, then for a cell with ordinary text the
    // address inside that text.
    void visit(Adapter::WorksheetIteratorImpl const& iterator) override
    {
        NativeNodeAddress& address = *_nodeAddress;
        address = AddressUtils::makeAddress(NativeDOMNodeType::WorksheetCollection, AddressInList(iterator.getIndex()));
        Adapter::TableCellIteratorImpl<true> const cellIt = iterator.getTableCellIterator(0);
        // Cells at their end while the iterator as a whole is not means that the position is on a
        // frame. The frame's index is then carried in the run index of the block iterator.
        if (cellIt.isEnd() && !iterator.isEnd())
        {
            address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::FrameCollection),
                                AddressInList(iterator.getBlockIterator().getRunIndex()));
            return;
        }
        address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::CellCollection),
                            AddressInTable(cellIt.getRowIndex(), cellIt.getColIndex()));
        DOM::Cell const* cell = *cellIt;
        // The address stays at the cell when there is no text position to name: at the end,
        // without a cell object, with empty content, or with a formula or value. The null test
        // must precede the two calls on the cell.
        if (iterator.isEnd() || cell == nullptr || cell->isContentEmpty(CollaborationUtils::WithTombstones::No) ||
            cell->containsFormulaOrValue())
            return;
        // The text address starts with its own F5, so appending it gives [F4, L(w), F13, T(r, c),
        // F5, L(p), ...].
        address.append(getAddress(iterator.getBlockIterator()));
    }

    // Puts the header or footer prefix first and the address inside its blocks after it. At the
    // end only the outermost block index follows, with no run or byte.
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
    // Searches from the back for the frame collection; an address without one is no frame.
    auto const found = AddressUtils::getLastFixedAddrIndex(address, 0, NativeDOMNodeType::FrameCollection);
    // Counts the items after the frame collection. In [F4, L(0), frames, L(2)] the collection is
    // at 2 of 4 items, so 4 - 2 - 1 = 1 and the address names a frame; two or more items after it
    // would lead into the frame.
    return found && address.getItemsCount() - *found - 1 <= 1;
}

// Decides where a completed address ends: Collection stops at the fixed item of the requested
// type, Element also adds list index 0 after it.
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
        // Only block, run and character levels can be filled in. Another type, such as a cell
        // collection, must already be on the path, while a missing frame collection is let through
        // and leaves the address unchanged.
        if (addressType != NativeDOMNodeType::FrameCollection)
            EPU_ASSERT(WrongPosition != getLastPosition(address, addressType));
        return;
    }
    // A block collection found earlier may belong to an outer level. In [F5, L(3), F13, T(0, 0)]
    // the F5 is the list that holds the table, so the cell still needs a block collection of its
    // own.
    bool const endsAtCell = !address.isEmpty() && address.getItemFromEndAs<AddressInTable>(0) != nullptr;
    if (!AddressUtils::getLastFixedAddrIndex(address, 0, NativeDOMNodeType::BlockCollection) || endsAtCell)
    {
        address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection));
        // The index is needed whenever a deeper level will follow, even in collection mode; it is
        // left out only if the block collection itself is the requested end.
        if (addressType != NativeDOMNodeType::BlockCollection || toElement)
            address.appendItems(AddressInList(0));
    }
    if (addressType == NativeDOMNodeType::BlockCollection)
        return;
    // Runs after the block level is in place, since the levels have to be appended from outside
    // inwards. For characters in element mode [F5, L(3)] grows to [F5, L(3), F17, L(0), F19,
    // L(0)].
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
    // Without virtual addresses nothing is added and the answer is always true, even if the
    // address lacks the requested level.
    if (!allowVirtual)
        return true;
    // A single item, such as a bare [F5], has no element to complete, and a frame has no text
    // levels below it. Testing this first keeps such addresses from being extended.
    if (address.getItemsCount() == 1 || namesFrame(address))
        return false;
    completeMissingLevels(address, addressType, mode);
    return true;
}

// Works on its own copy of the address, so callers keep theirs. It returns none only when a
// virtual address was allowed and the position has none.
boost::optional<NativeNodeAddress> toCollectionElement(NativeNodeAddress address, NativeDOMNodeType addressType,
                                                       bool allowVirtual)
{
    // Completion comes before the cut, so that the cut finds the requested collection even where
    // the position itself stopped above it.
    if (!completeIfVirtual(address, addressType, allowVirtual, CompletionMode::Element))
        return boost::none;
    // Passing false keeps the element index behind the collection: for runs [F5, L(3), F17, L(2),
    // F19, L(7)] is cut to [F5, L(3), F17, L(2)].
    AddressUtils::cutAfterLast(address, addressType, false);
    return address;
}
} // namespace

// The iterator's accept picks the visit for its kind, which fills the local address through the
// pointer.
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
    // An iterator that is not backed by an editor iterator has no address; going on with the empty
    // one would dereference nothing.
    EPU_ASSERT(editorIter != Adapter::EditorCharIterator());
    return getAddress(editorIter);
}

// Takes the full address and cuts it at the innermost collection of the type, ending at the fixed
// item with toCollection and at the element index without it. The type has to be a collection
// type.
NativeNodeAddress getAddress(RTE::CharIterator const& it, NativeDOMNodeType addressType, bool toCollection)
{
    EPU_ASSERT(DOM::isCollectionAddressType(addressType));
    NativeNodeAddress address = getAddress(it);
    AddressUtils::cutAfterLast(address, addressType, toCollection);
    return address;
}

// Differs from the overload above in that index selects which collection of the type to cut at,
// which matters in nested tables where one type occurs several times on the path.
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
    // An empty list has no block to visit, so its one position is named [F5, L(0)]. This must be
    // settled before the walk asks for a block.
    if (iter.getBlocks().empty())
        return AddressUtils::makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(0));
    // At the end there is no block behind the index either, so the outermost index stands alone.
    if (iter.isEnd())
        return AddressUtils::makeAddress(NativeDOMNodeType::BlockCollection,
                                         AddressInList(iter.getNestedBlockIndex(0)));
    NativeNodeAddress address;
    bool stop = false;
    // The bound is inclusive because the paragraph's own level has to be visited. A paragraph in a
    // cell of an outermost table is at level 1: turn 0 adds F5, L(t), F13, T(r, c) and turn 1 adds
    // F5, L(p) and the run and byte.
    for (std::size_t level = 0; level <= iter.getParagraphLevel() && !stop; ++level)
    {
        address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection),
                            AddressInList(iter.getNestedBlockIndex(level)));
        // A new visitor for each level, as it carries that level's number and its own stop flag.
        // The block index is appended before it, because the visitor appends what lies below that
        // block.
        BlockAddressVisitor visitor(iter, level, address);
        iter.getBlock(level).accept(visitor);
        stop = visitor.getResult();
    }
    return address;
}

boost::optional<NativeNodeAddress> getAddressToCollection(RTE::CharIterator const& it, NativeDOMNodeType addressType,
                                                          bool allowVirtual)
{
    // The cut comes first here, the reverse of toCollectionElement: completion in collection mode
    // then adds only missing levels and leaves no element index behind the requested collection.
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

// Starts from the bare block iterator, so the result begins at that iterator's own block list and
// carries no worksheet, header or footer prefix.
boost::optional<NativeNodeAddress> getAddressToCollectionElement(Adapter::BlocksCharIteratorImpl const& blocksIt,
                                                                 NativeDOMNodeType addressType, bool allowVirtual)
{
    return toCollectionElement(getAddress(blocksIt), addressType, allowVirtual);
}

// Gives an address down to a byte even where the document has no text run. In an empty paragraph
// [F5, L(0), F17, L(0)] is completed with F19, L(0). Frames have none, so the result can be empty.
boost::optional<NativeNodeAddress> getVirtualCharAddress(RTE::CharIterator const& it)
{
    return getAddressToCollectionElement(it, NativeDOMNodeType::CharacterCollection, true);
}

bool containsFrame(RTE::CharIterator const& it)
{
    // With virtual addresses off, the conversion does not return none, so the optional can be
    // dereferenced directly. The frame index is then present exactly when the address has a frame
    // item.
    return getFrameIndex(derefOpt(getAddressToCollectionElement(it, NativeDOMNodeType::FrameCollection, false)))
        .is_initialized();
}

// Tests the two end positions of the range, not what lies between them.
bool containsFrame(RTE::CharRange const& range)
{
    return containsFrame(range.getBegin()) || containsFrame(range.getEnd());
}

bool isRangeInTable(RTE::CharRange const& range)
{
    Adapter::EditorCharIterator const begin = Adapter::makeEditorCharIterator(range.getBegin());
    // The table level is taken from the start of the range alone; if the start is in no table, the
    // end need not be examined.
    auto const level = Adapter::getFrontBlockLevel(begin, RTE::BlockType::Table);
    if (!level)
        return false;
    RTE::CharIterator const blockBegin = begin->getBlockBegin(*level);
    RTE::CharIterator const blockEnd = begin->getBlockEnd(*level);
    // Both comparisons are inclusive, so a range that covers the table exactly from its begin to
    // its end counts as inside.
    return blockBegin <= range.getBegin() && blockEnd >= range.getEnd();
}

// Returns the address of the cell collection of the table at the given nesting level, ending in
// that fixed item with no cell after it. The block at that level must be a table.
NativeNodeAddress getNodeAddressToCustomLevelTable(RTE::CharIterator const& charIt, std::uint64_t tableLevel)
{
    Adapter::EditorCharIterator const editorIter = Adapter::makeEditorCharIterator(charIt);
    EPU_ASSERT_TEXT(editorIter->getBlockType(tableLevel) == RTE::BlockType::Table,
                    "cast<Adapter::EditorCharIterator>(charIt)->getBlockType(tableLevel) == RTE::BlockType::Table");
    NativeNodeAddress address = getAddress(charIt);
    EPU_ASSERT(!address.isEmpty());
    // A position on a frame has no cell item, so the path is cut at the frame collection and that
    // item is turned into the cell collection of the same sheet: at level 0 [F4, L(0), frames,
    // L(2)] becomes [F4, L(0), F13]. The cut below then finds a cell collection in both cases.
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
using NativeTag = DOM::NativeNodeAddressTag;
using NodeAdapter = DOMCollaboration::ConstNativeNodeAdapter;
// Fixes the native tag, the node type and constness, so that adapter kinds can be named by their
// template alone.
template <template <typename, typename, bool, typename...> class Kind>
using ConstNative = Kind<NativeTag, NativeDOMNodeType, true>;

// What the walk along an address collects: exactly what a block iterator is
// made from, plus the header or footer the path goes through.
struct PathToCharacterInfo
{
    UUID headerFooterUUID;
    boost::optional<DOM::HeaderFooterType> headerFooterType;
    // Index in the outermost block list; in a workbook this is the index of the worksheet.
    std::uint64_t blockIndex = 0;
    // The outermost block list on the path.
    DOM::BlockVector const* blocks = &DOM::getEmptyBlocks();
    // One entry for each table or shape entered, outermost first. The first part is the cell
    // iterator or the shape's block list, the second the index of the block inside that cell or
    // shape.
    NestedBlocksEntries tableIters;
    // In worksheets: the frame index.
    std::uint64_t runIndex = 0;
    std::uint64_t byteIndex = 0;

    // A block index belongs to the innermost table or shape entered so far. For [F5, L(3), F13,
    // T(1, 2), F5, L(4)] the 3 goes to blockIndex, and the 4 to the entry that F13 added in
    // between.
    std::uint64_t& currentBlockIndex() { return tableIters.empty() ? blockIndex : tableIters.back().second; }
};

// A visitor that does nothing for every kind but those it overrides.
template <typename Visitor, typename Kinds>
class DefaultVisitor;

// Ends the recursion over the list of kinds and passes on the visitor's own overloads.
template <typename Visitor>
class DefaultVisitor<Visitor, DOMCollaboration::TypeList<>> : public Visitor
{
public:
    using Visitor::visit;
};

// Each step overrides the visit of one kind and inherits the rest. The using declaration is needed
// because an override would otherwise hide the inherited overloads of the same name.
template <typename Visitor, typename First, typename... Rest>
class DefaultVisitor<Visitor, DOMCollaboration::TypeList<First, Rest...>>
    : public DefaultVisitor<Visitor, DOMCollaboration::TypeList<Rest...>>
{
public:
    using DefaultVisitor<Visitor, DOMCollaboration::TypeList<Rest...>>::visit;
    void visit(First&) override {}
};

using NodeAdapterVisitor =
    DefaultVisitor<DOMCollaboration::DOMNodeAdapterVisitor<NativeTag, NativeDOMNodeType, true>,
                   DOMCollaboration::NodeAdapterTypes<NativeTag, NativeDOMNodeType, true>::Type>;

std::uint64_t listIndex(Item const& item)
{
    return derefPtr(boost::get<AddressInList>(&item)).getIndex();
}

// A shape without text is treated as one with an empty list, so a shape entry can be made in
// either case.
DOM::BlockVector const& getShapeBlocks(DOM::Shape const& shape)
{
    auto const& text = shape.getTextWithTombstones();
    return text ? text->getBlocks() : DOM::getEmptyBlocks();
}

// An end position of the cells is clamped to the last live row or column.
void setCellOfLastEntry(PathToCharacterInfo& pathInfo, RowIndex row, ColumnIndex column)
{
    // The table's entry must already exist: the cell collection item adds it, and the cell item
    // that follows only moves it.
    EPU_ASSERT(!pathInfo.tableIters.empty());
    CellIterator& cellIt = boost::get<CellIterator>(pathInfo.tableIters.back().first);
    DOM::Table const& table = cellIt.getTable();
    unsigned long const rowsCount = table.getLiveRowsCount().get();
    unsigned long const colsCount = table.getLiveColsCount().get();
    // With no live row or column there would be no cell to clamp to, and count - 1 would wrap
    // round below.
    EPU_ASSERT(rowsCount > 0u && colsCount > 0u);
    EPU_ASSERT(row.get() <= rowsCount && column.get() <= colsCount);
    // With 3 live rows, row 3 is the end position and becomes 2, while row 1 stays 1. Anything
    // above the count has already failed the assertion.
    unsigned long const clampedRow = row.get() == rowsCount ? rowsCount - 1 : row.get();
    unsigned long const clampedColumn = column.get() == colsCount ? colsCount - 1 : column.get();
    cellIt = CellIterator(table, clampedRow, clampedColumn);
}

// Each kind of node on the path adds what it tells about the position.
class PathInfoUpdater final : public NodeAdapterVisitor
{
public:
    // Keeps references to the record and to the current item, so an updater serves for a single
    // step of the walk.
    PathInfoUpdater(PathToCharacterInfo& pathInfo, Item const& item)
        : _pathInfo(pathInfo)
        , _item(item)
    {
    }

    using NodeAdapterVisitor::visit;

    void visit(DOMCollaboration::GenericBlockCollectionNodeAdapter<true>& adapter) override
    {
        // The first non-empty block list on the path is the outermost one.
        if (_pathInfo.blocks->empty())
            _pathInfo.blocks = &adapter.getTextWithTombstones().getBlocks();
    }
    void visit(ConstNative<DOMCollaboration::GenericTableNodeAdapter>&) override { setBlockIndex(); }
    void visit(ConstNative<DOMCollaboration::GenericSectionTagNodeAdapter>&) override { setBlockIndex(); }
    void visit(ConstNative<DOMCollaboration::GenericAtomicBlockNodeAdapter>&) override { setBlockIndex(); }
    void visit(DOMCollaboration::GenericParagraphNodeAdapter<true>&) override { setBlockIndex(); }
    void visit(ConstNative<DOMCollaboration::GenericShapeNodeAdapter>& adapter) override
    {
        // The shape's index must be stored before the entry is added. Once the entry exists,
        // currentBlockIndex refers to the list inside the shape, and the index would land there.
        setBlockIndex();
        _pathInfo.tableIters.emplace_back(BlockList(getShapeBlocks(adapter.getShape())), 0);
    }
    void visit(ConstNative<DOMCollaboration::GenericCellCollectionNodeAdapter>& adapter) override
    {
        // Starts at cell (0, 0) and block 0, so an address that ends at the cell collection stands
        // for the first cell. A cell item replaces the iterator afterwards.
        _pathInfo.tableIters.emplace_back(CellIterator(adapter.getTable(), 0ul, 0ul), 0);
    }
    void visit(ConstNative<DOMCollaboration::GenericCellNodeAdapter>&) override { setCell(); }
    void visit(DOMCollaboration::GenericTextRunNodeAdapter<true>&) override
    {
        auto const* castedAddress = boost::get<AddressInList>(&_item);
        EPU_ASSERT(castedAddress);
        _pathInfo.runIndex = castedAddress->getIndex();
    }
    void visit(DOMCollaboration::GenericRunNodeAdapter<true>&) override
    {
        auto const* castedAddress = boost::get<AddressInList>(&_item);
        EPU_ASSERT(castedAddress);
        _pathInfo.runIndex = castedAddress->getIndex();
        _pathInfo.byteIndex = 0;
    }
    void visit(ConstNative<DOMCollaboration::GenericCharNodeAdapter>&) override
    {
        auto const* castedAddress = boost::get<AddressInList>(&_item);
        EPU_ASSERT(castedAddress);
        _pathInfo.byteIndex = castedAddress->getIndex();
    }
    // A frame index shares the field with the run index; makeWorkbookCharIterator reads it back as
    // a frame when no cell was entered.
    void visit(ConstNative<DOMCollaboration::GenericFrameNodeAdapter>&) override
    {
        auto const* castedAddress = boost::get<AddressInList>(&_item);
        EPU_ASSERT(castedAddress);
        _pathInfo.runIndex = castedAddress->getIndex();
    }
    void visit(ConstNative<DOMCollaboration::GenericHeaderFooterPairNodeAdapter>&) override
    {
        // The pair is named by a map key, not by a list index, and the key must hold a UUID. The
        // header or footer item that follows in the address decides the type.
        auto const& inMap = derefPtr(boost::get<NodeAddressing::AddressInMap>(&_item));
        _pathInfo.headerFooterUUID = castRef<NodeAddressing::UUIDMapKey>(inMap.getKey()).getValue();
    }
    void visit(ConstNative<DOMCollaboration::GenericHeaderOrFooterNodeAdapter>& adapter) override
    {
        _pathInfo.headerFooterType = adapter.isHeader() ? DOM::HeaderFooterType::Header : DOM::HeaderFooterType::Footer;
    }
    // An end mark stands for the position after the last element, so its index equals a count.
    // What is recorded depends on which collection has ended.
    void visit(ConstNative<DOMCollaboration::GenericCollectionEndMarkNodeAdapter>& adapter) override
    {
        switch (adapter.getNodeType())
        {
        // The worksheets of a workbook are its root block list.
        case NativeDOMNodeType::WorksheetCollection:
        case NativeDOMNodeType::BlockCollection:
            // The index past the last block is stored unchanged; the functions that make the
            // iterator recognise it by comparing it with the list's size.
            setBlockIndex();
            break;
        case NativeDOMNodeType::FrameCollection:
        case NativeDOMNodeType::RunCollection:
            // A run index equal to the run count is the paragraph mark, which the iterator can
            // take as it is.
            _pathInfo.runIndex = listIndex(_item);
            break;
        case NativeDOMNodeType::CellCollection:
            setCell();
            break;
        case NativeDOMNodeType::CharacterCollection:
            // Past the run's last byte is no position of the run: it is the
            // next one, the start of the next run or the paragraph mark, as
            // the character iterator reaches it.
            ++_pathInfo.runIndex;
            // In run 1 of 5 bytes, byte item 5 becomes run 2, byte 0. The run item before it in
            // the address has already set the index that is incremented here.
            _pathInfo.byteIndex = 0;
            break;
        default:
            VORN_FAIL("It is not supported type");
        }
    }

private:
    void setBlockIndex() { _pathInfo.currentBlockIndex() = listIndex(_item); }
    // Serves live cells and end marks alike; setCellOfLastEntry brings an end position back to a
    // live row and column.
    void setCell()
    {
        auto const* castAddress = boost::get<AddressInTable>(&_item);
        EPU_ASSERT(castAddress);
        setCellOfLastEntry(_pathInfo, castAddress->getRow(), castAddress->getColumn());
    }

    PathToCharacterInfo& _pathInfo;
    Item const& _item;
};

// The child the item names. The end position of a table's cells (a row or
// column equal to the live count) is that collection's end mark, and so is a
// live position of a worksheet that holds no cell (its new rows and columns
// hold none, a loaded sheet only the cells it uses): both stand for a cell
// position, not for a node.
std::unique_ptr<NodeAdapter> createChild(NodeAdapter const& current, Item const& item, bool inWorksheet)
{
    if (auto const* cells = DOMCollaboration::nodeAdapterCast<
            ConstNative<DOMCollaboration::GenericCellCollectionNodeAdapter> const>(&current))
    {
        // Null for an item that is not a table item; such an item then takes the general route at
        // the end.
        auto const* cell = boost::get<AddressInTable>(&item);
        DOM::Table const& table = cells->getTable();
        unsigned long const rows = table.getLiveRowsCount().get();
        unsigned long const columns = table.getLiveColsCount().get();
        // In a table of 3 live rows and 2 live columns, (3, 0) and (0, 2) are end marks and (4, 0)
        // is not. The order matters: getCell is reached only once row and column are both known to
        // be below their counts.
        if (cell != nullptr && cell->getRow().get() <= rows && cell->getColumn().get() <= columns &&
            (cell->getRow().get() == rows || cell->getColumn().get() == columns ||
             (inWorksheet && table.getCell(cell->getRow().get(), cell->getColumn().get()) == nullptr)))
            return std::make_unique<ConstNative<DOMCollaboration::GenericCollectionEndMarkNodeAdapter>>(
                current.getDocumentAdapter(), NativeDOMNodeType::CellCollection, rows);
    }
    // The result may be null when the item names no child; makeCharIterator checks for it and
    // reports the address.
    return current.createChildAdapterIfPossible(item, false);
}

// Moves the record to the end of the last block of a list.
void updatePathToCharacterInfo(PathToCharacterInfo& pathInfo, BlockList const& list)
{
    // An empty list has no last block, and the record keeps what it had.
    if (list.empty())
        return;
    DOM::Block const& last = list.at(list.size() - 1);
    pathInfo.byteIndex = 0;
    if (auto const* paragraph = cast<DOM::Paragraph>(&last))
    {
        // The run count as run index is the paragraph mark, the last position of the paragraph.
        pathInfo.runIndex = paragraph->getRuns().size();
        return;
    }
    pathInfo.runIndex = 0;
    // A section tag, a field block or a shape is one position as a whole.
    auto const* table = cast<DOM::Table>(&last);
    // A table without live rows or columns has no first cell to enter, so the record stays at the
    // table itself.
    if (table == nullptr || table->getLiveRowsCount().get() == 0 || table->getLiveColsCount().get() == 0)
        return;
    // A table is entered at its first cell.
    pathInfo.tableIters.emplace_back(CellIterator(*table, 0, 0), 0);
}

// Steps an end mark of a list back onto the end of the list's last block.
void stepBackFromEndMark(PathToCharacterInfo& pathInfo, BlockList const& list)
{
    std::uint64_t const size = list.size();
    // Index 0 has no block before it; both callers handle that case before they come here.
    EPU_ASSERT(pathInfo.blockIndex);
    // With 4 blocks, index 4 is already the end and takes no step, while index 6 takes two to
    // reach 4.
    while (pathInfo.blockIndex > size)
    {
        --pathInfo.blockIndex;
        updatePathToCharacterInfo(pathInfo, list);
    }
    EPU_ASSERT(pathInfo.blockIndex == size);
}

// Moves the nested entries out of the record, so an iterator can be made from a record only once
// and the entries must not be read afterwards.
Adapter::BlocksCharIteratorImpl makeBlocksIterator(PathToCharacterInfo& pathInfo, DOM::BlockVector const& blocks,
                                                   Adapter::EditorIteratorFactory const& factory)
{
    return Adapter::BlocksCharIteratorImpl(pathInfo.blockIndex, BlockList(blocks), std::move(pathInfo.tableIters),
                                           pathInfo.runIndex, pathInfo.byteIndex, factory.getTraversalPolicy());
}

// The iterator shares ownership of an immutable implementation object. It is used where the
// implementation is built here from parts instead of by the factory.
template <typename Impl, typename... Args>
RTE::CharIterator wrap(Args&&... args)
{
    return RTE::CharIterator(std::make_shared<Impl const>(std::forward<Args>(args)...));
}

RTE::CharIterator makeTextCharIterator(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                       DOM::Document const& document, NativeNodeAddress const& address,
                                       PathToCharacterInfo& pathInfo, Adapter::EditorIteratorFactory const& factory)
{
    using BlockCollection = DOMCollaboration::GenericBlockCollectionNodeAdapter<true>;
    // Resolves the innermost block list on the path again, to learn its size. The address has to
    // contain a block collection for this.
    auto const blockCollection = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<BlockCollection>(
        adapter, derefOpt(AddressUtils::getCutAfterLastCollection(address, NativeDOMNodeType::BlockCollection)));
    BlockList const list = blockCollection.getBlocks();
    std::uint64_t const size = list.size();
    if (!pathInfo.tableIters.empty())
    {
        std::uint64_t& index = pathInfo.tableIters.back().second;
        // Recognises the end mark of a cell's or shape's list. If the address stops at a cell, the
        // list found above is the outer one, but the entry's block index is still 0, so the test
        // fails and the position stays as it is.
        if (index > 0 && index >= size)
        {
            // An index of 2 in a list of 2 blocks becomes 1, with the run index at the end of that
            // block. The decrement has to come first: the update may add an entry to tableIters,
            // after which this reference must not be used.
            --index;
            updatePathToCharacterInfo(pathInfo, list);
        }
    }
    else if (pathInfo.blockIndex >= size && pathInfo.blockIndex > 0)
    {
        stepBackFromEndMark(pathInfo, list);
        // The end of the outermost list is made through the end flag, not from the recorded
        // indices. A header or footer also needs its UUID and type to find its blocks.
        if (pathInfo.headerFooterType)
            return factory.makeCharIterator<Adapter::HeaderFooterIteratorImpl>(
                document.getHeadersFooters(), pathInfo.headerFooterUUID, *pathInfo.headerFooterType, true);
        return factory.makeCharIterator<Adapter::BodyBlocksEditorIteratorImpl>(document.getMainText().getBlocks(),
                                                                                true);
    }
    // Reached for ordinary positions, for positions inside tables and shapes, and for index 0 of
    // an empty list.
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
    // A position inside a table or shape is not accepted for a document that consists of blocks
    // only.
    EPU_ASSERT(0 == pathInfo.tableIters.size());
    // Index 0 is let through even for an empty list, where it equals the size but has no block to
    // step back to.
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
        // An index at the sheet count is the end position and is made with the end flag. In a
        // workbook without sheets 0 equals 0, which leads here as well.
        if (pathInfo.blockIndex == blocks.size())
            return wrap<Adapter::WorkbookBlocksEditorIteratorImpl>(
                Adapter::BlocksCharIteratorImpl(BlockList(blocks), true, factory.getTraversalPolicy()));
        return wrap<Adapter::WorkbookBlocksEditorIteratorImpl>(makeBlocksIterator(pathInfo, blocks, factory));
    }
    case WorkbookIteratorIteratorType::Worksheet:
    {
        bool const noBlocks = pathInfo.blocks->empty();
        // If the path gave neither a block list nor a cell, the first sheet is taken; otherwise
        // the recorded sheet index counts.
        std::uint64_t const index = noBlocks && pathInfo.tableIters.empty() ? 0 : pathInfo.blockIndex;
        auto const& worksheet = castRef<DOM::Table>(BlockList(document.getMainText().getBlocks()).at(index));
        if (pathInfo.tableIters.empty())
        {
            // No cell was entered, so the run index is passed on as the frame index; without a
            // frame item it is still 0.
            if (!noBlocks)
                return factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(document, worksheet,
                                                                               pathInfo.runIndex);
            return factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(document, worksheet, 0ul, 0ul);
        }
        // The outermost entry is the sheet's own cell. Only its row and column are passed on, so a
        // position deeper in the cell's text gives an iterator at that cell.
        CellIterator const& cellIt = boost::get<CellIterator>(pathInfo.tableIters.front().first);
        return factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(document, worksheet, cellIt.getRowIndex().get(),
                                                                       cellIt.getColIndex().get());
    }
    }
    VORN_FAIL("Invalid execution branch");
}

// The iterator that the kind of document makes of the record.
class CharIteratorMaker final : public DOMCollaboration::DocumentAdapterVisitor
{
public:
    // Holds references only; the record is changed and partly moved from during the visit, so a
    // maker is good for one accept.
    CharIteratorMaker(NativeNodeAddress const& address, PathToCharacterInfo& pathInfo,
                      Adapter::EditorIteratorFactory const& factory, WorkbookIteratorIteratorType iteratorType)
        : _address(address)
        , _pathInfo(pathInfo)
        , _factory(factory)
        , _iteratorType(iteratorType)
    {
    }

    void visit(DOMCollaboration::PresentationDocumentAdapter const& document) override
    {
        result = makeTextCharIterator(document, document.getDocument(), _address, _pathInfo, _factory);
    }
    void visit(DOMCollaboration::TextDocumentAdapter const& document) override
    {
        result = makeTextCharIterator(document, document.getDocument(), _address, _pathInfo, _factory);
    }
    void visit(DOMCollaboration::WorkbookDocumentAdapter const& document) override
    {
        result = makeWorkbookCharIterator(document.getDocument(), _pathInfo, _factory, _iteratorType);
    }
    void visit(DOMCollaboration::BlocksAdapterWithNodeAdapter const& document) override
    {
        result = makeBlocksDocumentCharIterator(document.getBlocks(), _pathInfo, _factory);
    }

    // Empty until the document has accepted the maker, which is why it is an optional read after
    // accept.
    boost::optional<RTE::CharIterator> result;

private:
    NativeNodeAddress const& _address;
    PathToCharacterInfo& _pathInfo;
    Adapter::EditorIteratorFactory const& _factory;
    WorkbookIteratorIteratorType _iteratorType;
};

// Makes the begin position for each kind of document, which is what an empty address stands for.
class BeginMaker final : public DOMCollaboration::DocumentAdapterVisitor
{
public:
    explicit BeginMaker(Adapter::EditorIteratorFactory const& factory)
        : _factory(factory)
    {
    }

    void visit(DOMCollaboration::PresentationDocumentAdapter const& document) override
    {
        result = _factory.makeCharIterator<Adapter::BodyBlocksEditorIteratorImpl>(
            document.getDocument().getMainText().getBlocks(), false);
    }
    void visit(DOMCollaboration::TextDocumentAdapter const& document) override
    {
        result = _factory.makeCharIterator<Adapter::BodyBlocksEditorIteratorImpl>(
            document.getDocument().getMainText().getBlocks(), false);
    }
    // A workbook begins in its first sheet, as a worksheet iterator, so at least one sheet is
    // required.
    void visit(DOMCollaboration::WorkbookDocumentAdapter const& document) override
    {
        DOM::BlockVector const& sheets = document.getDocument().getMainText().getBlocks();
        if (sheets.empty())
            doFailAssert("Utils/Public/ReadonlyVector", __LINE__, "!_items.get().empty()");
        auto const& worksheet = castRef<DOM::Table>(derefPtr(sheets.front()));
        result = _factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(document.getDocument(), worksheet, false);
    }
    void visit(DOMCollaboration::BlocksAdapterWithNodeAdapter const& document) override
    {
        result = wrap<Adapter::BodyBlocksEditorIteratorImpl>(
            Adapter::BlocksCharIteratorImpl(BlockList(document.getBlocks()), false, _factory.getTraversalPolicy()));
    }

    boost::optional<RTE::CharIterator> result;

private:
    Adapter::EditorIteratorFactory const& _factory;
};

RTE::CharIterator makeCharIteratorToBegin(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                          Adapter::EditorIteratorFactory const& factory)
{
    BeginMaker maker(factory);
    document.accept(maker);
    return derefOpt(std::move(maker.result));
}

// Walks the address item by item from the document's root and records what each node tells, then
// lets the document kind choose the iterator. An item that names no node raises
// InvalidAddressError.
RTE::CharIterator makeCharIterator(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                   NativeNodeAddress const& address, Adapter::EditorIteratorFactory const& factory,
                                   WorkbookIteratorIteratorType iteratorType)
{
    PathToCharacterInfo pathInfo;
    std::unique_ptr<NodeAdapter> currentNode = document.createConstRootNodeAdapter();
    EPU_ASSERT(currentNode);
    // Only a workbook's root is a workbook node.
    bool const inWorkbook =
        DOMCollaboration::nodeAdapterCast<ConstNative<DOMCollaboration::GenericWorkbookDocumentNodeAdapter> const>(
            currentNode.get()) != nullptr;
    for (std::size_t position = 0; position < address.getItemsCount(); ++position)
    {
        Item const& item = address.getItem(position);
        // The size is 1 just after the sheet's cell collection has been entered, so in [F4, L(0),
        // F13, T(5, 1)] the flag is set for the T item. In a table nested in a cell the size is 2,
        // and a missing cell there is not taken for a position.
        currentNode = createChild(*currentNode, item, inWorkbook && pathInfo.tableIters.size() == 1);
        // An address from outside (a collaborator's, a host's kept one) may
        // name a node that is gone: the conversion's own error, as for the
        // conversion between address forms.
        if (!currentNode)
        {
            std::ostringstream message;
            // The position counts from 0: a bad third item is reported as item 2.
            message << "Item " << position << " of " << address << " names no node";
            throw DOMCollaboration::InvalidAddressError(message.str());
        }
        PathInfoUpdater updater(pathInfo, item);
        currentNode->accept(updater);
    }
    // Has to follow the whole walk, since an index recorded by an early item can still be changed
    // by a later one, as a byte past the end changes the run.
    CharIteratorMaker maker(address, pathInfo, factory, iteratorType);
    document.accept(maker);
    return derefOpt(std::move(maker.result));
}
} // namespace

RTE::CharIterator convertPathToCharacterInRun(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                              NativeNodeAddress const& address,
                                              Adapter::EditorIteratorFactory const& factory,
                                              WorkbookIteratorIteratorType iteratorType)
{
    // An empty address means the start of the document. The iterator type plays no part in that
    // case.
    if (address.isEmpty())
        return makeCharIteratorToBegin(document, factory);
    return makeCharIterator(document, address, factory, iteratorType);
}

RTE::CharIterator convertPathToCharacterInRun(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                              NativeNodeAddress const& addressToCharCollection, std::uint64_t offset,
                                              Adapter::EditorIteratorFactory const& factory,
                                              WorkbookIteratorIteratorType iteratorType)
{
    // An empty address would turn into a lone index without a collection; unlike in the overload
    // above it does not mean the start.
    EPU_ASSERT(!addressToCharCollection.isEmpty());
    // The address of the byte, so that an offset at the run's size is the
    // next position as that address converts.
    NativeNodeAddress address = addressToCharCollection;
    // In a run of 5 bytes, offset 5 makes an address past the last byte, which the walk turns into
    // byte 0 of the next run index.
    address.appendItems(AddressInList(offset));
    return makeCharIterator(document, address, factory, iteratorType);
}

RTE::CharIterator convertPathToCharacterInRun(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                              CollaborationEngine::OperationNodeAddress const& address,
                                              Adapter::EditorIteratorFactory const& factory,
                                              WorkbookIteratorIteratorType iteratorType)
{
    // The conversion needs the document, and the result goes through the first overload, so an
    // address that converts to an empty one gives the start of the document.
    return convertPathToCharacterInRun(
        document, DOMCollaboration::ElementPathUtils::convertNodeAddress(document, address), factory, iteratorType);
}
} // namespace ElementPathUtils
} // namespace Controller
} // namespace Vorn
