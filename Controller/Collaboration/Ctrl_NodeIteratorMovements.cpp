/*
 * Moves a position through the document by editing the tail of its address and bringing the
 * adapters back in line with it. The searches for a neighbour climb by dropping leaf items until
 * some level has an earlier or later sibling, step onto that sibling, then descend again through
 * reachAtomicElement or goToNestedCellEnd. Address and adapters are parallel stacks, so a changed
 * or appended item has to be followed by a rebuild from its index before the adapters are asked
 * about it. goToPrevChar and goToNextChar append to the address only and leave that rebuild to
 * their caller. Table steps share the cell helpers, which pass over positions without a cell
 * object.
 */
#include "Controller/Collaboration/Ctrl_NodeIterator.h"

#include "Controller/Ctrl_AssertSites.h"
#include "Adapter/Public/Adp_TableCellIteratorImpl.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Assert/AssertSites.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <utf8.h>

#include <string>

namespace Vorn
{
namespace Controller
{
namespace Adapters = NodeIteratorAdapters;
using DOM::NativeDOMNodeType;
using DOM::NativeFixedNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;
using CellIterator = Adapter::TableCellIteratorImpl<true>;

namespace
{
// A required adapter or item of the position.
template <typename T>
T& required(T* ptr)
{
    // Null here means the position does not have the shape the caller counted on, such as a leaf
    // that is not a cell.
    if (ptr == nullptr)
        VORN_FAIL_AT(UtilsSites::PtrDerefOwning, "plainPtr");
    return *ptr;
}

// The row count itself is accepted, because it denotes the position just past the last row. With 3
// live rows, rows 0 to 3 pass and row 4 fails.
void checkCellRow(DOM::Table const& table, RowIndex rowIndex, AssertSite const& site)
{
    if (!(rowIndex.get() <= table.getLiveRowsCount().get()))
        VORN_FAIL_AT(site, "rowIndex.get() <= table.getLiveRowsCount().get()",
                     "Wrong cell address!");
}

AddressInTable cellAddressOf(CellIterator const& it)
{
    return AddressInTable(it.getRowIndex(), it.getColIndex());
}

// A position that holds no cell object (new rows and columns are made so)
// has no node to stand on: the walk passes over it.
bool holdsCell(DOM::Table const& table, CellIterator const& it)
{
    return table.getCell(it.getRowIndex().get(), it.getColIndex().get()) != nullptr;
}

// Searches strictly before the given position: the iterator steps back before it is tested, so the
// starting cell is never returned and an end iterator is a valid start. The iterator is taken by
// value, so the caller's copy stays put.
boost::optional<AddressInTable> getPreviousCellAddress(DOM::Table const& table, CellIterator it)
{
    while (!it.isBegin())
    {
        --it;
        if (holdsCell(table, it))
            return cellAddressOf(it);
    }
    return boost::none;
}

// Unlike the backward search, this one tests the starting position first. A caller that wants the
// cell after the current one must advance the iterator beforehand. For a row holding A, nothing,
// B, starting at A returns A, and starting one further returns B.
boost::optional<AddressInTable> getNextCellAddress(DOM::Table const& table, CellIterator it)
{
    // The end test has to come first, since the end position has no row and column to look up.
    while (!it.isEnd() && !holdsCell(table, it))
        ++it;
    if (it.isEnd())
        return boost::none;
    return cellAddressOf(it);
}

// None for a table none of whose positions holds a cell.
boost::optional<AddressInTable> getLastCellAddress(DOM::Table const& table)
{
    return getPreviousCellAddress(table, CellIterator(table, true));
}

// Accepts a row just past the last one, for which the answer is the last cell of the table and the
// column is ignored. Other rows search back from the given cell, exclusive of it.
boost::optional<AddressInTable> getPreviousCellAddress(DOM::Table const& table, RowIndex rowIndex,
                                                       ColumnIndex columnIndex)
{
    checkCellRow(table, rowIndex, AssertSites::NodeIterator::PreviousCellRow);
    if (rowIndex.get() == table.getLiveRowsCount().get())
        return getLastCellAddress(table);
    return getPreviousCellAddress(table, CellIterator(table, rowIndex, columnIndex));
}

DOM::Table const* asTable(DOM::Block const& block)
{
    return cast<DOM::Table>(&block);
}
} // namespace

// Trims both stacks together, so it expects them to be equally long on entry.
void NodeIterator::removeLeaf()
{
    _address.trimAtEnd(1);
    _nodeAdapters.pop_back();
}

// Takes the index from the address, not from the adapters, so it also serves when an item was just
// appended and has no adapter yet. The child must exist, as nothing is cut here.
void NodeIterator::rebuildLeaf()
{
    fillAdapters(_address.getItemsCount() - 1, false);
}

// The parent's adapter decides how the arguments are read: under a list, (0, 2) selects child 2;
// under a cell collection, (1, 2) selects row 1, column 2. Depth does not change. The bounds are
// strict, so the end position of a list cannot be reached this way.
void NodeIterator::goToSibling(unsigned long row, unsigned long col)
{
    unsigned long const parentIndex = getIndexFromEnd(1);
    if (auto const* parentListAdapter = getAdapterAs<Adapters::List>(*this, parentIndex))
    {
        auto* parentListAddr = getAddressFromEndAs<AddressInList>(*this, 0);
        VORN_ASSERT_AT(AssertSites::NodeIterator::SiblingParentList, parentListAddr);
        VORN_ASSERT_AT(AssertSites::NodeIterator::SiblingRowInList, row == 0);
        VORN_ASSERT_AT(AssertSites::NodeIterator::SiblingColumnInList,
                       col < parentListAdapter->getChildrenCountExcludingTombstones().get());
        parentListAddr->setIndex(col);
    }
    else
    {
        auto const* parentCellCollectionAdapter = getAdapterAs<Adapters::CellCollection>(*this, parentIndex);
        VORN_ASSERT_AT(AssertSites::NodeIterator::SiblingCellCollection, parentCellCollectionAdapter);
        auto* parentTableAddr = getAddressFromEndAs<AddressInTable>(*this, 0);
        VORN_ASSERT_AT(AssertSites::NodeIterator::SiblingParentTable, parentTableAddr);
        DOM::Table const& table = parentCellCollectionAdapter->getTable();
        VORN_ASSERT_AT(AssertSites::NodeIterator::SiblingRowInTable, row < table.getLiveRowsCount().get());
        VORN_ASSERT_AT(AssertSites::NodeIterator::SiblingColumnInTable, col < table.getLiveColsCount().get());
        *parentTableAddr = AddressInTable(row, col);
    }
    // The parent is untouched, so its existing adapter can build the new leaf directly. Passing
    // the range checks does not prove that a node is there, as a table position may hold no cell,
    // hence the assertion on the result.
    _nodeAdapters.back() = _nodeAdapters[parentIndex]->createChildAdapterIfPossible(_address.getItemFromEnd(0), false);
    VORN_ASSERT_AT(AssertSites::NodeIterator::SiblingAdapter, _nodeAdapters.back());
}

void NodeIterator::goToCurCellStart()
{
    unsigned long const cellIndex = derefOpt(getIndexForLastCollection(NativeDOMNodeType::CellCollection, false));
    // Keeps everything up to and including the cell. With the cell at item 3, four items stay and
    // the new ones become items 4 and 5.
    cutAt(cellIndex + 1);
    unsigned long const first = _address.getItemsCount();
    _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(0));
    fillAdapters(first, false);
}

// The final index is the number of blocks, one past the last: a cell with 3 blocks gets index 3,
// and an empty cell gets 0, the same address as its start.
void NodeIterator::goToCurCellEnd()
{
    unsigned long const cellIndex = derefOpt(getIndexForLastCollection(NativeDOMNodeType::CellCollection, false));
    unsigned long const blocks =
        required(getAdapterAs<Adapters::Cell>(*this, cellIndex)).getCell().getRawBlocks().size();
    cutAt(cellIndex + 1);
    unsigned long const first = _address.getItemsCount();
    _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(blocks));
    fillAdapters(first, false);
}

// The leaf must be a cell on entry. A pass that finds a last table with a cell appends four items
// and ends on a cell again, so the loop can repeat; otherwise it appends two and stops. For a cell
// holding a paragraph and a table, the address first gains block 1 and the table's last cell, then
// that cell's own end. A table without any cell object counts as an ordinary block.
void NodeIterator::goToNestedCellEnd()
{
    while (true)
    {
        DOM::Cell const& cell = required(getAdapterAs<Adapters::Cell>(*this, getIndexFromEnd(0))).getCell();
        auto const blocks = makeReadonlyVector(cell.getRawBlocks());
        unsigned long const count = blocks.size();
        DOM::Table const* lastTable = count == 0 ? nullptr : asTable(blocks.at(count - 1));
        auto const lastCell = lastTable != nullptr ? getLastCellAddress(*lastTable) : boost::none;
        unsigned long const first = _address.getItemsCount();
        if (!lastCell)
        {
            _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(count));
            fillAdapters(first, false);
            return;
        }
        _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(count - 1),
                             NativeFixedNodeAddress(NativeDOMNodeType::CellCollection), *lastCell);
        fillAdapters(first, false);
    }
}

// Climbs until some level has an earlier sibling. Levels that cannot answer, namely fixed items,
// index 0 and a table's first cell, are dropped on the way, so the result may be shallower than
// the start.
bool NodeIterator::goToPrevItemEnd()
{
    while (!_nodeAdapters.empty())
    {
        if (auto* leafCell = getAddressFromEndAs<AddressInTable>(*this, 0))
        {
            auto const& cells = required(getAdapterAs<Adapters::CellCollection>(*this, getIndexFromEnd(1)));
            auto const previous = getPreviousCellAddress(cells.getTable(), leafCell->getRow(), leafCell->getColumn());
            if (previous)
            {
                *leafCell = *previous;
                rebuildLeaf();
                goToNestedCellEnd();
                return true;
            }
        }
        else if (auto* leafList = getAddressFromEndAs<AddressInList>(*this, 0);
                 leafList && leafList->getIndex() != 0)
        {
            unsigned long const index = leafList->getIndex();
            // Null under other lists, such as runs, where the preceding item cannot be a table.
            auto const* blocks = getAdapterAs<Adapters::BlockCollection>(*this, getIndexFromEnd(1));
            DOM::Table const* previousTable = blocks ? asTable(blocks->getBlocks().at(index - 1)) : nullptr;
            auto const lastCell = previousTable != nullptr ? getLastCellAddress(*previousTable) : boost::none;
            // The item before is not a table to enter, so the position stays in front of the
            // current item at the level reached. From run 0 of block 2, with a paragraph as block
            // 1, the address ends at block 2.
            if (!lastCell)
                return true;
            leafList->setIndex(index - 1);
            // The list index itself changed, so the rebuild starts at that item and not at the two
            // appended after it. goToNestedCellEnd then finds the cell's adapter as the leaf.
            unsigned long const leafIndex = _address.getItemsCount() - 1;
            _address.appendItems(NativeFixedNodeAddress(NativeDOMNodeType::CellCollection), *lastCell);
            fillAdapters(leafIndex, false);
            goToNestedCellEnd();
            return true;
        }
        removeLeaf();
    }
    return false;
}

void NodeIterator::goToOuterBlockCollectionElement(unsigned long level, bool next)
{
    checkInvariants();
    auto const collection = DOM::NodeAddressUtils::getFirstFixedAddrIndex(
        _address, level, NativeDOMNodeType::BlockCollection, NativeDOMNodeType::WorksheetCollection);
    if (!collection)
        VORN_FAIL_AT(AssertSites::NodeIterator::OuterBlockCollection, "opt");
    // Keeps the collection item and the element item behind it. A collection at item 4 leaves
    // items 0 to 5.
    cutAt(*collection + 2);
    if (!next)
        return;
    auto const& listAdapter = required(getAdapterAs<Adapters::List>(*this, getIndexFromEnd(1)));
    auto& addressInList = required(getAddressFromEndAs<AddressInList>(*this, 0));
    // The element must be a real child before the step, but the step may land on the end position:
    // with 3 children, 2 becomes 3, while starting from 3 fails.
    VORN_ASSERT_AT(AssertSites::NodeIterator::OuterElementIndex,
                   addressInList.getIndex() < listAdapter.getChildrenCountExcludingTombstones().get());
    addressInList.setIndex(addressInList.getIndex() + 1);
    rebuildLeaf();
}

// Offsets are bytes, and the step covers a whole character. In a text of one ASCII letter and one
// two-byte letter, index 3 gives 1. The text size is a valid index; index 0 makes utf8::prior
// throw, before anything is appended.
void NodeIterator::goToPrevChar(unsigned long index)
{
    auto const* textRunAdapter = getAdapterAs<Adapters::TextRun>(*this, getIndexFromEnd(1));
    VORN_ASSERT_AT(AssertSites::NodeIterator::PrevCharRun, textRunAdapter);
    std::string const& str = textRunAdapter->getTextRun().getText();
    VORN_ASSERT_AT(AssertSites::NodeIterator::PrevCharIndex, index <= str.size());
    auto it = str.begin() + static_cast<std::ptrdiff_t>(index);
    utf8::prior(it, str.begin());
    _address.appendItems(AddressInList(static_cast<unsigned long>(it - str.begin())));
}

// Mirror of goToPrevChar: in the same three-byte text, index 1 gives 3. At the text size there is
// nothing to decode and utf8::next throws with the address unchanged.
void NodeIterator::goToNextChar(unsigned long index)
{
    auto const* textRunAdapter = getAdapterAs<Adapters::TextRun>(*this, getIndexFromEnd(1));
    VORN_ASSERT_AT(AssertSites::NodeIterator::NextCharRun, textRunAdapter);
    std::string const& str = textRunAdapter->getTextRun().getText();
    VORN_ASSERT_AT(AssertSites::NodeIterator::NextCharIndex, index <= str.size());
    auto it = str.begin() + static_cast<std::ptrdiff_t>(index);
    utf8::next(it, str.end());
    _address.appendItems(AddressInList(static_cast<unsigned long>(it - str.begin())));
}

// Each pass descends one level, from table to cell, cell to block, paragraph to run and text run
// to character, and a leaf of another kind ends the loop. It does nothing when the leaf is already
// atomic.
void NodeIterator::reachAtomicElement(bool toEnd)
{
    using Fixed = NativeFixedNodeAddress;
    while (true)
    {
        unsigned long const leafIndex = getIndexFromEnd(0);
        unsigned long const first = _address.getItemsCount();
        if (auto const* paragraph = getAdapterAs<Adapters::Paragraph>(*this, leafIndex))
        {
            // Towards the end this is the run count, not the last run: with 2 runs the index is 2,
            // the paragraph's end mark, which is a stop of its own. Cells below use the last block
            // instead, because the descent goes on inside it.
            unsigned long const runs = paragraph->getParagraph().getRuns().size();
            _address.appendItems(Fixed(NativeDOMNodeType::RunCollection), AddressInList(toEnd ? runs : 0));
        }
        else if (auto const* tableAdapter = getAdapterAs<Adapters::Table>(*this, leafIndex))
        {
            DOM::Table const& table = tableAdapter->getTable();
            // The first cell need not be at row 0, column 0, since leading positions without a
            // cell are skipped.
            auto const cell = toEnd ? getLastCellAddress(table) : getNextCellAddress(table, CellIterator(table));
            // A table of positions only is atomic.
            if (!cell)
                return;
            _address.appendItems(Fixed(NativeDOMNodeType::CellCollection), *cell);
        }
        else if (auto const* cellAdapter = getAdapterAs<Adapters::Cell>(*this, leafIndex))
        {
            // An empty cell ends at the end mark of its empty block list.
            unsigned long const blocks = cellAdapter->getCell().getRawBlocks().size();
            _address.appendItems(Fixed(NativeDOMNodeType::BlockCollection),
                                 AddressInList(toEnd && blocks > 0 ? blocks - 1 : 0));
        }
        else if (auto const* textRunAdapter = getAdapterAs<Adapters::TextRun>(*this, leafIndex))
        {
            std::string const& text = textRunAdapter->getTextRun().getText();
            // A run without text has no character to stand on: it is atomic.
            if (text.empty())
                return;
            _address.appendItems(Fixed(NativeDOMNodeType::CharacterCollection));
            if (toEnd)
            {
                // goToPrevChar looks for the text run one adapter above the leaf, so the character
                // collection needs its adapter first. The fill after the branches then starts at
                // the same item again and adds the character's adapter.
                fillAdapters(first, true);
                goToPrevChar(text.size());
            }
            else
            {
                _address.appendItems(AddressInList(0));
            }
        }
        else
        {
            return;
        }
        fillAdapters(first, true);
    }
}

// Where the leaf has an earlier sibling, steps to it and descends to its last atomic element;
// where it has none, drops the leaf and asks one level up. From run 0 of block 2 this removes the
// run and the run collection, then tries block 1.
bool NodeIterator::tryGoToPreviousAtomicElement()
{
    while (!_nodeAdapters.empty())
    {
        if (auto* leafCell = getAddressFromEndAs<AddressInTable>(*this, 0))
        {
            auto const& cells = required(getAdapterAs<Adapters::CellCollection>(*this, getIndexFromEnd(1)));
            auto const previous = getPreviousCellAddress(cells.getTable(), leafCell->getRow(), leafCell->getColumn());
            if (previous)
            {
                *leafCell = *previous;
                rebuildLeaf();
                reachAtomicElement(true);
                return true;
            }
        }
        else if (auto const* leafList = getAddressFromEndAs<AddressInList>(*this, 0);
                 leafList && leafList->getIndex() != 0)
        {
            unsigned long const index = leafList->getIndex();
            // Dropping the item makes the collection the leaf, which is what the character test
            // and goToPrevChar expect. Afterwards the address is one item longer than the adapters
            // until rebuildLeaf.
            removeLeaf();
            if (getAdapterAs<Adapters::CharCollection>(*this, getIndexFromEnd(0)))
                goToPrevChar(index);
            else
                _address.appendItems(AddressInList(index - 1));
            rebuildLeaf();

            unsigned long const leafIndex = getIndexFromEnd(0);
            // A section tag is not a stop. The iterator stands on it now, so the next pass
            // continues backwards from its index.
            if (getAdapterAs<Adapters::SectionTag>(*this, leafIndex))
                continue;
            auto const* leaf = getAdapterAs<DOMNodeAdapter>(*this, leafIndex);
            if (leaf == nullptr)
            {
                reachAtomicElement(true);
                return true;
            }
            // Only the item reached by the step itself is tested. Stepping back onto a whole
            // paragraph still ends at that paragraph's end mark, through the descent below.
            auto const* endMark = DOMCollaboration::nodeAdapterCast<Adapters::EndMark const>(leaf);
            if (endMark != nullptr && endMark->getNodeType() == NativeDOMNodeType::RunCollection)
                continue;
            reachAtomicElement(true);
            return true;
        }
        removeLeaf();
    }
    return false;
}

bool NodeIterator::tryGoToNextAtomicElement()
{
    while (!_nodeAdapters.empty())
    {
        if (auto* leafCell = getAddressFromEndAs<AddressInTable>(*this, 0))
        {
            auto const& cells = required(getAdapterAs<Adapters::CellCollection>(*this, getIndexFromEnd(1)));
            DOM::Table const& table = cells.getTable();
            checkCellRow(table, leafCell->getRow(), AssertSites::NodeIterator::LeafCellRow);
            // A row equal to the live row count is already past the last cell, so no iterator is
            // made for it and the walk leaves the table.
            if (leafCell->getRow().get() < table.getLiveRowsCount().get())
            {
                CellIterator it(table, leafCell->getRow(), leafCell->getColumn());
                // Needed because getNextCellAddress would otherwise return the current cell again.
                ++it;
                // Past the last cell the walk leaves the table instead of
                // standing on a cell that does not exist.
                if (auto const next = getNextCellAddress(table, it))
                {
                    *leafCell = *next;
                    rebuildLeaf();
                    reachAtomicElement(false);
                    return true;
                }
            }
        }
        else if (auto* leafList = getAddressFromEndAs<AddressInList>(*this, 0))
        {
            unsigned long const index = leafList->getIndex();
            // Read before any item is removed, as the count belongs to the parent of the current
            // leaf.
            unsigned long const siblings = getParentContainerSize().second;
            // Run collections allow one step more than other lists, because the paragraph's end
            // mark is a stop. With 2 runs the walk visits 0, 1 and 2, then climbs; a block list
            // with 2 children visits 0 and 1 only.
            if (getAdapterAs<Adapters::RunCollection>(*this, getIndexFromEnd(1)) && index < siblings)
            {
                leafList->setIndex(index + 1);
                rebuildLeaf();
                reachAtomicElement(false);
                return true;
            }
            if (index + 1 < siblings)
            {
                removeLeaf();
                // Adding 1 to a byte index could land inside a multi-byte character, so characters
                // take their next offset from the decoder.
                if (getAdapterAs<Adapters::CharCollection>(*this, getIndexFromEnd(0)))
                    goToNextChar(index);
                else
                    _address.appendItems(AddressInList(index + 1));
                rebuildLeaf();
                reachAtomicElement(false);
                return true;
            }
        }
        // Nothing follows at this level. The parent becomes the leaf and is asked for its next
        // sibling, until no item is left.
        removeLeaf();
    }
    return false;
}
} // namespace Controller
} // namespace Vorn
