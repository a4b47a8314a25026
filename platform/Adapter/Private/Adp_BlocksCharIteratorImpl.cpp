/*
 * Walks a list of blocks character by character, descending into table cells and shape text. A
 * position is one index per nesting level, _blockIndex for the outer list and an entry of _nested
 * for what lies inside the block one level up, with _paraIter holding run and byte once a
 * paragraph is reached. enterBlock, enterCell and enterList call one another to find the first or
 * last position inside something. next and prev try the paragraph first, then let stepOut climb
 * and search the siblings. Positions compare through getOrderKey.
 */
#include "Adapter/Public/Adp_BlocksCharIteratorImpl.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"

#include <algorithm>
#include <functional>

namespace Vorn
{
namespace Adapter
{
namespace
{
using CellIterator = TableCellIteratorImpl<true>;

// Maps the dynamic type of a block to the editor's block type by double dispatch. Section tags and
// field blocks both come out as Atomic, so code that must tell them apart has to cast the block
// itself.
class BlockTypeVisitor final : public DOM::BlockVisitor
{
public:
    void visit(DOM::Paragraph const&) override { result = RTE::BlockType::Paragraph; }
    void visit(DOM::Table const&) override { result = RTE::BlockType::Table; }
    void visit(DOM::SectionTag const&) override { result = RTE::BlockType::Atomic; }
    void visit(DOM::Shape const&) override { result = RTE::BlockType::Shape; }
    void visit(DOM::FieldBlock const&) override { result = RTE::BlockType::Atomic; }

    RTE::BlockType result = RTE::BlockType::None;
};

DOM::BlockVector const* getShapeBlocks(DOM::Shape const& shape)
{
    // Null for a shape without text, which enterBlock treats like an empty list: the shape itself
    // becomes the position.
    auto const& text = shape.getTextWithTombstones();
    return text ? &text->getBlocks() : nullptr;
}

// The position the walk visits at indices past a text run's last byte (an
// empty run, the end of a run), which name no position of their own: one
// character back and forth again lands there. Other indices stay as they
// are, a place inside a field among them.
ParagraphIteratorImpl visitedPosition(DOM::Paragraph const& paragraph, std::uint64_t runIndex,
                                      std::uint64_t byteIndex, EditorIteratorTraversalPolicy policy)
{
    ParagraphIteratorImpl result(&paragraph, runIndex, byteIndex, policy);
    if (runIndex >= paragraph.getRuns().size())
        return result;
    auto const* run = cast<DOM::TextRun>(paragraph.getRuns()[runIndex].get());
    if (run == nullptr || byteIndex < run->getText().size())
        return result;
    // With a run "ab" followed by "cd", (0, 2) goes back to (0, 1) and forward to (1, 0), so both
    // ways of naming the place end in the same indices. If nothing precedes, as in a leading empty
    // run, the paragraph's begin is taken.
    if (!result.prev())
        return ParagraphIteratorImpl::makeBegin(paragraph, policy);
    result.next();
    return result;
}
} // namespace

RTE::BlockType getBlockType(DOM::Block const& block)
{
    BlockTypeVisitor visitor;
    block.accept(visitor);
    return visitor.result;
}

BlocksCharIteratorImpl::BlocksCharIteratorImpl(BlockList blocks, bool atEnd, EditorIteratorTraversalPolicy policy)
    : _blocks(blocks)
    , _policy(policy)
{
    // Gives _paraIter the policy and a null paragraph before the search. A list that is empty, or
    // that holds just tables that cannot be entered, has no position, so its begin is its end.
    setAtomic();
    if (atEnd || !enterList(0, 0, false))
        setEnd();
}

BlocksCharIteratorImpl::BlocksCharIteratorImpl(std::uint64_t blockIndex, BlockList blocks, NestedBlocksEntries nested,
                                               std::uint64_t runIndex, std::uint64_t byteIndex,
                                               EditorIteratorTraversalPolicy policy)
    : _blocks(blocks)
    , _blockIndex(blockIndex)
    , _nested(std::move(nested))
    , _paraIter(nullptr, runIndex, byteIndex, policy)
    , _policy(policy)
{
    // The run and byte index wait in _paraIter without a paragraph until normalize finds the block
    // they belong to.
    normalize();
}

BlocksCharIteratorImpl::BlocksCharIteratorImpl(BlocksCharIteratorImpl const& other) = default;
BlocksCharIteratorImpl::BlocksCharIteratorImpl(BlocksCharIteratorImpl&& other) noexcept = default;
BlocksCharIteratorImpl::~BlocksCharIteratorImpl() = default;

BlocksCharIteratorImpl& BlocksCharIteratorImpl::operator=(BlocksCharIteratorImpl const& other)
{
    // Without this test, clearing _nested below would empty the source too.
    if (this == &other)
        return *this;
    // The outer list is a view that cannot be rebound.
    VORN_ASSERT(getListIdentity() == other.getListIdentity());
    _blockIndex = other._blockIndex;
    // Entries may hold BlockList views, which cannot be rebound, so the old entries are dropped
    // and copies constructed in their place.
    _nested.clear();
    for (auto const& entry : other._nested)
        _nested.push_back(entry);
    _paraIter = other._paraIter;
    _isEnd = other._isEnd;
    _policy = other._policy;
    return *this;
}

// Brings indices given from outside to a position the walk itself would visit, since comparison
// works on the plain indices. The deepest level decides: a paragraph gets its run and byte
// adjusted, a table is entered at its first position if it has one, another block becomes atomic.
// An outer index past the list means the end.
void BlocksCharIteratorImpl::normalize()
{
    if (_nested.empty() && _blockIndex >= _blocks.size())
    {
        // The indices are kept: a worksheet frame is named by the run index
        // of an iterator over no blocks.
        _blockIndex = _blocks.size();
        _isEnd = true;
        return;
    }
    std::size_t const level = _nested.size();
    BlockList const list = listAt(level);
    std::uint64_t const index = indexAt(level);
    if (index < list.size())
    {
        DOM::Block const& block = list.at(index);
        if (auto const* paragraph = cast<DOM::Paragraph>(&block))
        {
            _paraIter = visitedPosition(*paragraph, _paraIter.getRunIndex(), _paraIter.getByteIndex(), _policy);
            return;
        }
        setAtomic();
        if (cast<DOM::Table>(&block) != nullptr)
            enterBlock(level, false);
        return;
    }
    setAtomic();
    // In an empty shape text the entry is popped, so the position is the shape itself, as
    // enterBlock leaves it. An empty cell keeps its entry with index 0, as enterCell leaves it.
    if (level > 0 && list.empty())
    {
        if (boost::get<BlockList>(&_nested.back().first) != nullptr)
            _nested.pop_back();
        else
            _nested.back().second = 0;
    }
}

// Level 0 is the outer list; level n is the list inside entry n - 1 of _nested, either the blocks
// of the cell its iterator stands on or a shape's text. It is looked up on each call, so moving a
// cell iterator changes what the level below it means.
BlockList BlocksCharIteratorImpl::listAt(std::size_t level) const
{
    if (level == 0)
        return _blocks;
    NestedBlocks const& nested = _nested[level - 1].first;
    if (auto const* cellIt = boost::get<CellIterator>(&nested))
    {
        // A place in the table may have no cell object; it reads as an empty list.
        DOM::Cell const* cell = **cellIt;
        return BlockList(cell != nullptr ? cell->getRawBlocks() : DOM::getEmptyBlocks());
    }
    return boost::get<BlockList>(nested);
}

std::uint64_t BlocksCharIteratorImpl::indexAt(std::size_t level) const
{
    return level == 0 ? _blockIndex : _nested[level - 1].second;
}

void BlocksCharIteratorImpl::setIndexAt(std::size_t level, std::uint64_t index)
{
    if (level == 0)
        _blockIndex = index;
    else
        _nested[level - 1].second = index;
}

void BlocksCharIteratorImpl::truncate(std::size_t level)
{
    while (_nested.size() > level)
        _nested.pop_back();
}

// The null paragraph marks a position that is a whole block or an empty cell; innermostIsParagraph
// tests for it.
void BlocksCharIteratorImpl::setAtomic()
{
    _paraIter = ParagraphIteratorImpl(nullptr, 0, 0, _policy);
}

void BlocksCharIteratorImpl::setEnd()
{
    truncate(0);
    _blockIndex = _blocks.size();
    _isEnd = true;
    setAtomic();
}

std::uint64_t BlocksCharIteratorImpl::getNestedBlockIndex(std::size_t level) const
{
    VORN_ASSERT(level <= _nested.size());
    return indexAt(level);
}

// Null at the end, for a level deeper than _nested reaches, and in an empty cell, whose list has
// no block at index 0.
DOM::Block const* BlocksCharIteratorImpl::findBlock(std::size_t level) const
{
    if (_isEnd || level > _nested.size())
        return nullptr;
    BlockList const list = listAt(level);
    std::uint64_t const index = indexAt(level);
    return index < list.size() ? &list.at(index) : nullptr;
}

DOM::Block const& BlocksCharIteratorImpl::getBlock(std::size_t level) const
{
    DOM::Block const* block = findBlock(level);
    VORN_ASSERT(block != nullptr);
    return *block;
}

// The level is that of the table block; the entry of the same number in _nested describes its
// inside. At the level of a shape that entry is a block list, and boost::get throws.
TableCellIteratorImpl<true> const& BlocksCharIteratorImpl::getTableCellIterator(std::size_t level) const
{
    VORN_ASSERT(level < _nested.size());
    return boost::get<CellIterator>(_nested[level].first);
}

RTE::BlockType BlocksCharIteratorImpl::getBlockType(std::size_t level) const
{
    DOM::Block const* block = findBlock(level);
    return block != nullptr ? Adapter::getBlockType(*block) : RTE::BlockType::None;
}

bool BlocksCharIteratorImpl::innermostIsParagraph() const
{
    return !_isEnd && _paraIter.getParagraph() != nullptr;
}

RTE::CharType BlocksCharIteratorImpl::getCharType() const
{
    if (_isEnd)
        return RTE::CharType::None;
    return innermostIsParagraph() ? _paraIter.getCharType() : RTE::CharType::Block;
}

// Moves to the first or last position inside the block at the level and tells whether there is
// one. _nested must hold exactly level entries on entry, because what is added has to land at
// _nested[level]. False comes from tables alone: those without live rows or columns, or without a
// cell that can be entered. The entries added are then removed again.
bool BlocksCharIteratorImpl::enterBlock(std::size_t level, bool last)
{
    DOM::Block const& block = listAt(level).at(indexAt(level));
    if (auto const* paragraph = cast<DOM::Paragraph>(&block))
    {
        _paraIter = last ? ParagraphIteratorImpl::makeEnd(*paragraph, _policy)
                         : ParagraphIteratorImpl::makeBegin(*paragraph, _policy);
        return true;
    }
    if (auto const* table = cast<DOM::Table>(&block))
    {
        if (table->getLiveRowsCount().get() == 0 || table->getLiveColsCount().get() == 0)
            return false;
        _nested.emplace_back(CellIterator(*table, last), 0);
        // Entering a cell may add entries, so the iterator is looked up anew.
        auto cellIt = [this, level]() -> CellIterator& { return boost::get<CellIterator>(_nested[level].first); };
        if (!last)
        {
            for (; !cellIt().isEnd(); ++cellIt())
                if (enterCell(level, false))
                    return true;
        }
        else
        {
            // A backward walk starts at the cell iterator's end, which is no cell, so it steps
            // before it reads.
            while (!cellIt().isBegin())
            {
                --cellIt();
                if (enterCell(level, true))
                    return true;
            }
        }
        truncate(level);
        return false;
    }
    setAtomic();
    if (auto const* shape = cast<DOM::Shape>(&block))
    {
        DOM::BlockVector const* blocks = getShapeBlocks(*shape);
        if (blocks != nullptr && !blocks->empty())
        {
            _nested.emplace_back(BlockList(*blocks), 0);
            if (enterList(level + 1, last ? blocks->size() - 1 : 0, last))
                return true;
            // Text without a position, such as one holding just a table without rows, is backed
            // out of, and the shape counts as a single position.
            truncate(level);
            setAtomic();
        }
    }
    return true;
}

// Enters the cell the table's iterator stands on, after dropping whatever an earlier cell left
// deeper down. Fails when the cell has blocks but they are all tables that cannot be entered.
bool BlocksCharIteratorImpl::enterCell(std::size_t tableLevel, bool last)
{
    truncate(tableLevel + 1);
    DOM::Cell const* cell = *boost::get<CellIterator>(_nested[tableLevel].first);
    if (cell == nullptr || cell->getRawBlocks().empty())
    {
        // An earlier cell may have left its block index here, for example 2 after a walk through
        // three blocks. An empty cell needs 0, so that equal positions give equal order keys.
        _nested[tableLevel].second = 0;
        setAtomic();
        return true;
    }
    std::size_t const count = cell->getRawBlocks().size();
    return enterList(tableLevel + 1, last ? count - 1 : 0, last);
}

// Tries the blocks from the given index on, in either direction, until one can be entered. The
// index at the level changes even on failure, so callers then move elsewhere, drop the level or
// restore a copy.
bool BlocksCharIteratorImpl::enterList(std::size_t level, std::uint64_t from, bool last)
{
    std::uint64_t const count = listAt(level).size();
    if (!last)
    {
        for (std::uint64_t index = from; index < count; ++index)
        {
            setIndexAt(level, index);
            if (enterBlock(level, false))
                return true;
        }
        return false;
    }
    // For an empty list, count - 1 below would wrap around.
    if (count == 0)
        return false;
    // With 3 blocks and from = 3, as prev passes at the end, the clamp gives 2 and the loop visits
    // 2, 1 and 0. The test sees the value before the decrement, so block 0 is still tried and the
    // loop stops after it.
    for (std::uint64_t index = std::min(from, count - 1) + 1; index-- > 0;)
    {
        setIndexAt(level, index);
        if (enterBlock(level, true))
            return true;
    }
    return false;
}

// Leaves the place at the level for the nearest one in the given direction: siblings in the same
// list, then the remaining cells if the list belongs to a cell, then the level above. Forward it
// succeeds at worst by reaching the end. Backward it returns false when nothing precedes, with the
// indices already disturbed.
bool BlocksCharIteratorImpl::stepOut(std::size_t level, bool forward)
{
    while (true)
    {
        truncate(level);
        std::uint64_t const index = indexAt(level);
        if (forward ? enterList(level, index + 1, false) : index > 0 && enterList(level, index - 1, true))
            return true;
        if (level == 0)
        {
            if (!forward)
                return false;
            setEnd();
            return true;
        }
        std::size_t const outer = level - 1;
        if (boost::get<CellIterator>(&_nested[outer].first) != nullptr)
        {
            auto cellIt = [this, outer]() -> CellIterator& { return boost::get<CellIterator>(_nested[outer].first); };
            if (forward)
            {
                while (!(++cellIt()).isEnd())
                    if (enterCell(outer, false))
                        return true;
            }
            else
            {
                while (!cellIt().isBegin())
                {
                    --cellIt();
                    if (enterCell(outer, true))
                        return true;
                }
            }
        }
        // Nothing is left inside the outer block. The next pass truncates to its level and goes on
        // with its siblings, so a shape whose text was walked gets no position of its own.
        setAtomic();
        level = outer;
    }
}

// False means the position was already at the end; the step from the last position to the end
// counts as a move.
bool BlocksCharIteratorImpl::next()
{
    if (_isEnd)
        return false;
    if (innermostIsParagraph() && _paraIter.next())
        return true;
    return stepOut(_nested.size(), true);
}

bool BlocksCharIteratorImpl::prev()
{
    if (innermostIsParagraph() && _paraIter.prev())
        return true;
    // The search alters the indices before it knows whether anything precedes, so a copy is kept
    // to put back when nothing does.
    BlocksCharIteratorImpl const saved(*this);
    bool moved = false;
    if (_isEnd)
    {
        _isEnd = false;
        moved = enterList(0, _blocks.size(), true);
    }
    else
    {
        moved = stepOut(_nested.size(), false);
    }
    if (!moved)
        *this = saved;
    return moved;
}

// Tried on a copy, since indices alone do not tell: a leading table or shape text puts the first
// position deeper, and leading tables without cells are passed over.
bool BlocksCharIteratorImpl::isBegin() const
{
    BlocksCharIteratorImpl copy(*this);
    return !copy.prev();
}

// The block must have a position inside; a table without live rows or columns fails the second
// assertion. The current position may lie deeper in the block, and truncate drops that part.
BlocksCharIteratorImpl BlocksCharIteratorImpl::getBlockFirst(std::size_t level) const
{
    VORN_ASSERT(findBlock(level) != nullptr);
    BlocksCharIteratorImpl result(*this);
    result.truncate(level);
    bool const entered = result.enterBlock(level, false);
    VORN_ASSERT(entered);
    return result;
}

BlocksCharIteratorImpl BlocksCharIteratorImpl::getBlockLast(std::size_t level) const
{
    VORN_ASSERT(findBlock(level) != nullptr);
    BlocksCharIteratorImpl result(*this);
    result.truncate(level);
    bool const entered = result.enterBlock(level, true);
    VORN_ASSERT(entered);
    return result;
}

// The cell is the one the table's iterator stands on; enterCell keeps that entry and drops deeper
// ones. A table that could not be entered has no entry, hence the check against _nested.size().
BlocksCharIteratorImpl BlocksCharIteratorImpl::getCellFirst(std::size_t tableLevel) const
{
    VORN_ASSERT(getBlockType(tableLevel) == RTE::BlockType::Table && tableLevel < _nested.size());
    BlocksCharIteratorImpl result(*this);
    bool const entered = result.enterCell(tableLevel, false);
    VORN_ASSERT(entered);
    return result;
}

BlocksCharIteratorImpl BlocksCharIteratorImpl::getCellLast(std::size_t tableLevel) const
{
    VORN_ASSERT(getBlockType(tableLevel) == RTE::BlockType::Table && tableLevel < _nested.size());
    BlocksCharIteratorImpl result(*this);
    bool const entered = result.enterCell(tableLevel, true);
    VORN_ASSERT(entered);
    return result;
}

// Flattens a position into numbers that compare level by level from the outside in. Block 4, cell
// row 1 column 2, its block 0, run 0 and byte 3 give {4, 1, 2, 0, 0, 3}; a shape's level adds 0
// and the index within its text. The end gives just the block count, which is greater than the
// first number of every position before it.
std::vector<std::uint64_t> BlocksCharIteratorImpl::getOrderKey() const
{
    std::vector<std::uint64_t> key;
    key.reserve(2 + 3 * _nested.size() + 2);
    key.push_back(_blockIndex);
    if (_isEnd)
        return key;
    for (auto const& entry : _nested)
    {
        if (auto const* cellIt = boost::get<CellIterator>(&entry.first))
        {
            key.push_back(cellIt->getRowIndex().get());
            key.push_back(cellIt->getColIndex().get());
        }
        else
        {
            key.push_back(0);
        }
        key.push_back(entry.second);
    }
    if (innermostIsParagraph())
    {
        key.push_back(_paraIter.getRunIndex());
        key.push_back(_paraIter.getByteIndex());
    }
    return key;
}

void const* BlocksCharIteratorImpl::getListIdentity() const
{
    // Blocks are owned one by one, so the first block's address names its list.
    return _blocks.empty() ? nullptr : &_blocks.at(0);
}

// Positions over different lists have no order in the text, so the addresses of the first blocks
// supply a consistent one; std::less orders unrelated pointers where the built-in operator need
// not. Two empty lists both have a null identity and count as the same list.
int BlocksCharIteratorImpl::compare(BlocksCharIteratorImpl const& other) const
{
    void const* const identity = getListIdentity();
    void const* const otherIdentity = other.getListIdentity();
    if (identity != otherIdentity)
        return std::less<void const*>()(identity, otherIdentity) ? -1 : 1;
    std::vector<std::uint64_t> const key = getOrderKey();
    std::vector<std::uint64_t> const otherKey = other.getOrderKey();
    if (key == otherKey)
        return 0;
    return std::lexicographical_compare(key.begin(), key.end(), otherKey.begin(), otherKey.end()) ? -1 : 1;
}
} // namespace Adapter
} // namespace Vorn
