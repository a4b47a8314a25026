#pragma once

#include "Adapter/Public/Adp_EditorIteratorTraversalPolicy.h"
#include "Adapter/Public/Adp_ParagraphIteratorImpl.h"
#include "Adapter/Public/Adp_TableCellIteratorImpl.h"
#include "DOM/Public/DOM_Block.h"
#include "RTE/Public/RTE_BlockType.h"
#include "Utils/Public/ReadonlyVector.h"

#include <boost/variant.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Adapter
{
using BlockList = ReadonlyVector<DOM::BlockVector>;

// One step below a block list: into a cell of a table (the cell iterator)
// or into the text of a shape (its block list), with the index of the block
// inside that step.
using NestedBlocks = boost::variant<TableCellIteratorImpl<true>, BlockList>;
using NestedBlocksEntry = std::pair<NestedBlocks, std::uint64_t>;
using NestedBlocksEntries = std::vector<NestedBlocksEntry>;

// The kind of a block.
RTE::BlockType getBlockType(DOM::Block const& block);

// A character position in a block list and the blocks nested in it.
//
// Level 0 is the outer list; every table cell or shape text the position
// lies in adds a level, whose entry holds the cell iterator or the shape's
// block list and the block index inside it. On the innermost block the
// position is a paragraph position, or the block as a whole when it is not
// a paragraph. An empty cell is one position, with block index 0 and no
// block. After the last block of the outer list comes its end position.
//
// Steps visit, in order: the characters of each paragraph and its mark; each
// cell of a table in row order with its blocks; the text of a shape, or the
// shape itself when it has none; every other block as one position.
class BlocksCharIteratorImpl
{
public:
    // At the first position of the list, or at its end. A list without any
    // position has only its end.
    BlocksCharIteratorImpl(BlockList blocks, bool atEnd, EditorIteratorTraversalPolicy policy);
    // At a given position. A table given as the innermost block is entered
    // at its first cell; an empty shape text given as the innermost step
    // stands for the shape itself.
    BlocksCharIteratorImpl(std::uint64_t blockIndex, BlockList blocks, NestedBlocksEntries nested,
                           std::uint64_t runIndex, std::uint64_t byteIndex, EditorIteratorTraversalPolicy policy);
    BlocksCharIteratorImpl(BlocksCharIteratorImpl const& other);
    BlocksCharIteratorImpl(BlocksCharIteratorImpl&& other) noexcept;
    // Only between iterators over the same outer list.
    BlocksCharIteratorImpl& operator=(BlocksCharIteratorImpl const& other);
    ~BlocksCharIteratorImpl();

    BlockList const& getBlocks() const { return _blocks; }
    EditorIteratorTraversalPolicy const& getPolicy() const { return _policy; }

    bool isBegin() const;
    bool isEnd() const { return _isEnd; }

    // The deepest nesting level of the position (0 in the outer list).
    std::size_t getParagraphLevel() const { return _nested.size(); }
    std::uint64_t getNestedBlockIndex(std::size_t level) const;
    // The block at a level; fatal when there is none (an empty cell, the end).
    DOM::Block const& getBlock(std::size_t level) const;
    DOM::Block const* findBlock(std::size_t level) const;
    // The cell iterator of the table at a level; throws boost::bad_get when
    // the block at that level is a shape.
    TableCellIteratorImpl<true> const& getTableCellIterator(std::size_t level) const;
    NestedBlocksEntries const& getNestedBlocks() const { return _nested; }

    // The block index on the innermost level.
    std::uint64_t getParaIndex() const { return getNestedBlockIndex(getParagraphLevel()); }
    ParagraphIteratorImpl const& getParaIter() const { return _paraIter; }
    std::uint64_t getRunIndex() const { return _paraIter.getRunIndex(); }
    std::uint64_t getByteIndex() const { return _paraIter.getByteIndex(); }

    // None at the end and below the innermost block.
    RTE::BlockType getBlockType(std::size_t level) const;
    RTE::CharType getCharType() const;

    // One character forward or back; false, and the position unchanged, at
    // the end or at the first position.
    bool next();
    bool prev();

    // The first and the last position of the block at a level, and of the
    // cell of the table at a level (which must be a table).
    BlocksCharIteratorImpl getBlockFirst(std::size_t level) const;
    BlocksCharIteratorImpl getBlockLast(std::size_t level) const;
    BlocksCharIteratorImpl getCellFirst(std::size_t tableLevel) const;
    BlocksCharIteratorImpl getCellLast(std::size_t tableLevel) const;

    // Order of the positions of one list; iterators over different lists are
    // ordered by the lists' identities.
    int compare(BlocksCharIteratorImpl const& other) const;
    friend bool operator==(BlocksCharIteratorImpl const& a, BlocksCharIteratorImpl const& b)
    {
        return a.compare(b) == 0;
    }
    friend bool operator!=(BlocksCharIteratorImpl const& a, BlocksCharIteratorImpl const& b) { return !(a == b); }

private:
    BlockList listAt(std::size_t level) const;
    std::uint64_t indexAt(std::size_t level) const;
    void setIndexAt(std::size_t level, std::uint64_t index);
    void truncate(std::size_t level);
    void setAtomic();
    void setEnd();
    void normalize();

    bool enterBlock(std::size_t level, bool last);
    bool enterCell(std::size_t tableLevel, bool last);
    bool enterList(std::size_t level, std::uint64_t from, bool last);
    bool stepOut(std::size_t level, bool forward);
    bool innermostIsParagraph() const;
    std::vector<std::uint64_t> getOrderKey() const;
    void const* getListIdentity() const;

    BlockList _blocks;
    std::uint64_t _blockIndex = 0;
    NestedBlocksEntries _nested;
    ParagraphIteratorImpl _paraIter;
    bool _isEnd = false;
    EditorIteratorTraversalPolicy _policy;
};
} // namespace Adapter
} // namespace Vorn
