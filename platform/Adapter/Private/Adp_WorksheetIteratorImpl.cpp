/*
 * Steps a character position through one worksheet: the cells in order, then the frames by number,
 * then a single end position. The cell iterator, the block iterator and the end flag together say
 * where it stands; enterCell(), setFrame() and setEnd() keep them in step when the position
 * changes cell or section. Past the cells the cell iterator is at its end, the flag tells a frame
 * from the end, and the frame number is kept as the run index of a block iterator over no blocks.
 */
#include "Adapter/Public/Adp_WorksheetIteratorImpl.h"

#include "CollaborationUtils/Public/CU_WithTombstones.h"
#include "Utils/Public/Assert/Assert.h"

#include <algorithm>

namespace Vorn
{
namespace Adapter
{
namespace
{
// Matches by address, not content; the index later orders positions of different worksheets in
// compareSameKind().
std::uint64_t findWorksheetIndex(DOM::Document const& document, DOM::Table const& worksheet)
{
    DOM::BlockVector const& sheets = document.getMainText().getBlocks();
    auto const found = std::find_if(sheets.begin(), sheets.end(),
                                    [&worksheet](auto const& block) { return block.get() == &worksheet; });
    VORN_ASSERT_MSG(found != sheets.end(), "The table is not a worksheet of the document");
    return static_cast<std::uint64_t>(found - sheets.begin());
}

// Text cells are walked by character; other cells are one position.
bool holdsText(DOM::Cell const* cell)
{
    return cell != nullptr && !cell->isContentEmpty(CollaborationUtils::WithTombstones::No) &&
           !cell->containsFormulaOrValue();
}

// An empty list has only its end, so inCellText() is false over the result, and the run index is
// free to hold a frame number.
BlocksCharIteratorImpl makeNoBlocks(EditorIteratorTraversalPolicy policy, std::uint64_t runIndex = 0)
{
    return BlocksCharIteratorImpl(0, BlockList(DOM::getEmptyBlocks()), {}, runIndex, 0, policy);
}
} // namespace

WorksheetIteratorImpl::WorksheetIteratorImpl(DOM::Document const& document, DOM::Table const& worksheet, bool atEnd,
                                             EditorIteratorTraversalPolicy policy)
    : _document(&document)
    , _worksheet(&worksheet)
    , _index(findWorksheetIndex(document, worksheet))
    , _cellIt(worksheet, atEnd)
    , _blockIt(makeNoBlocks(policy))
{
    // A worksheet without cells starts on its first frame, or at the end when it has no frames
    // either.
    if (atEnd)
        setEnd();
    else if (_cellIt.isEnd())
        getFramesCount() > 0 ? setFrame(0) : setEnd();
    else
        enterCell(false);
}

WorksheetIteratorImpl::WorksheetIteratorImpl(DOM::Document const& document, DOM::Table const& worksheet,
                                             unsigned long row, unsigned long column,
                                             EditorIteratorTraversalPolicy policy)
    : _document(&document)
    , _worksheet(&worksheet)
    , _index(findWorksheetIndex(document, worksheet))
    , _cellIt(worksheet, row, column)
    , _blockIt(makeNoBlocks(policy))
{
    if (_cellIt.isEnd())
        getFramesCount() > 0 ? setFrame(0) : setEnd();
    else
        enterCell(false);
}

WorksheetIteratorImpl::WorksheetIteratorImpl(DOM::Document const& document, DOM::Table const& worksheet,
                                             std::uint64_t frameIndex, EditorIteratorTraversalPolicy policy)
    : _document(&document)
    , _worksheet(&worksheet)
    , _index(findWorksheetIndex(document, worksheet))
    , _cellIt(worksheet, true)
    , _blockIt(makeNoBlocks(policy))
{
    // With two frames, 0 and 1 are frames and any higher number gives the end.
    frameIndex < getFramesCount() ? setFrame(frameIndex) : setEnd();
}

// Keeps the other position's cell and replaces only the place in its text, so the block iterator
// must walk that cell's blocks.
WorksheetIteratorImpl::WorksheetIteratorImpl(WorksheetIteratorImpl const& other, BlocksCharIteratorImpl blockIterator)
    : EditorIteratorImpl(other)
    , _document(other._document)
    , _worksheet(other._worksheet)
    , _index(other._index)
    , _cellIt(other._cellIt)
    , _blockIt(std::move(blockIterator))
    , _isEnd(other._isEnd)
{
}

boost::optional<std::uint64_t> WorksheetIteratorImpl::getFrameIndex() const
{
    if (!isOnFrame())
        return boost::none;
    return _blockIt->getRunIndex();
}

bool WorksheetIteratorImpl::inCellText() const
{
    return !_isEnd && !_cellIt.isEnd() && !_blockIt->isEnd();
}

void WorksheetIteratorImpl::enterCell(bool last)
{
    // Copied first, because emplace() destroys the block iterator that holds the policy.
    // Assignment would not do instead: it is allowed only between iterators over the same list.
    EditorIteratorTraversalPolicy const current = policy();
    DOM::Cell const* cell = *_cellIt;
    _isEnd = false;
    if (!holdsText(cell))
    {
        _blockIt.emplace(makeNoBlocks(current));
        return;
    }
    BlockList const blocks(cell->getRawBlocks());
    // For the last position the iterator starts at the end of the cell's blocks and takes one step
    // back: in a cell with the single paragraph "ab" that is the paragraph mark, not the b.
    _blockIt.emplace(blocks, last, current);
    if (last)
        _blockIt->prev();
}

// Does no range check: callers compare the number with getFramesCount() first.
void WorksheetIteratorImpl::setFrame(std::uint64_t frameIndex)
{
    EditorIteratorTraversalPolicy const current = policy();
    _cellIt = TableCellIteratorImpl<true>(*_worksheet, true);
    _blockIt.emplace(makeNoBlocks(current, frameIndex));
    _isEnd = false;
}

void WorksheetIteratorImpl::setEnd()
{
    EditorIteratorTraversalPolicy const current = policy();
    _cellIt = TableCellIteratorImpl<true>(*_worksheet, true);
    _blockIt.emplace(makeNoBlocks(current));
    _isEnd = true;
}

bool WorksheetIteratorImpl::toLastCell()
{
    TableCellIteratorImpl<true> last(*_worksheet, true);
    if (last.isBegin())
        return false;
    --last;
    _cellIt = last;
    enterCell(true);
    return true;
}

std::size_t WorksheetIteratorImpl::getParagraphLevel() const
{
    if (_isEnd || _cellIt.isEnd())
        return 0;
    // The worksheet's own cells take one level: a paragraph directly in a cell is at level 1, one
    // in a table nested there at level 2.
    return 1 + (inCellText() ? _blockIt->getParagraphLevel() : 0);
}

RTE::BlockType WorksheetIteratorImpl::getBlockType(std::size_t level) const
{
    if (_isEnd)
        return RTE::BlockType::None;
    // Level 0 is the worksheet, for its frames as for its cells: the table at
    // a frame's position is the worksheet the frame belongs to.
    if (level == 0)
        return RTE::BlockType::Table;
    return inCellText() ? _blockIt->getBlockType(level - 1) : RTE::BlockType::None;
}

TableCellIteratorImpl<true> const& WorksheetIteratorImpl::getTableCellIterator(std::size_t level) const
{
    if (level == 0)
        return _cellIt;
    VORN_ASSERT(inCellText());
    return _blockIt->getTableCellIterator(level - 1);
}

RTE::CharType WorksheetIteratorImpl::getCharType() const
{
    if (_isEnd)
        return RTE::CharType::None;
    return inCellText() ? _blockIt->getCharType() : RTE::CharType::Block;
}

std::unique_ptr<RTE::CharIteratorImpl> WorksheetIteratorImpl::clone() const
{
    return std::make_unique<WorksheetIteratorImpl>(*this);
}

bool WorksheetIteratorImpl::next()
{
    if (_isEnd)
        return false;
    if (!_cellIt.isEnd())
    {
        // The end of the cell's blocks is not a position of the worksheet, so a step that reaches
        // it goes on to the next cell. From the mark of a cell's only paragraph, that is the next
        // cell's first position.
        if (inCellText() && _blockIt->next() && !_blockIt->isEnd())
            return true;
        if (!(++_cellIt).isEnd())
        {
            enterCell(false);
            return true;
        }
        getFramesCount() > 0 ? setFrame(0) : setEnd();
        return true;
    }
    std::uint64_t const frame = _blockIt->getRunIndex() + 1;
    frame < getFramesCount() ? setFrame(frame) : setEnd();
    return true;
}

bool WorksheetIteratorImpl::prev()
{
    if (_isEnd || _cellIt.isEnd())
    {
        // The end counts as the frame after the last: with two frames it is 2, and the step back
        // lands on frame 1. From frame 0, or with no frames, the step goes to the last cell.
        std::uint64_t const frame = _isEnd ? getFramesCount() : _blockIt->getRunIndex();
        if (frame > 0)
        {
            setFrame(frame - 1);
            return true;
        }
        return toLastCell();
    }
    if (inCellText() && _blockIt->prev())
        return true;
    if (_cellIt.isBegin())
        return false;
    --_cellIt;
    enterCell(true);
    return true;
}

int WorksheetIteratorImpl::compareSameKind(EditorIteratorImpl const& other) const
{
    auto const& sheet = static_cast<WorksheetIteratorImpl const&>(other);
    if (_index != sheet._index)
        return _index < sheet._index ? -1 : 1;
    // Cells, then frames, then the end.
    auto const section = [](WorksheetIteratorImpl const& it) { return it._isEnd ? 2 : it._cellIt.isEnd() ? 1 : 0; };
    // The end flag is tested before the cell iterator, which is at its end on a frame too.
    int const mine = section(*this);
    int const theirs = section(sheet);
    if (mine != theirs)
        return mine < theirs ? -1 : 1;
    if (mine == 1)
    {
        std::uint64_t const a = _blockIt->getRunIndex();
        std::uint64_t const b = sheet._blockIt->getRunIndex();
        return a == b ? 0 : a < b ? -1 : 1;
    }
    if (mine == 2)
        return 0;
    if (_cellIt != sheet._cellIt)
        return _cellIt < sheet._cellIt ? -1 : 1;
    return _blockIt->compare(*sheet._blockIt);
}

std::unique_ptr<EditorIteratorImpl> WorksheetIteratorImpl::makeAtBlock(std::size_t level, bool last) const
{
    VORN_ASSERT(!_isEnd);
    if (level == 0)
    {
        auto result = std::make_unique<WorksheetIteratorImpl>(*this);
        // A frame is its own first and last position.
        if (_cellIt.isEnd())
            return result;
        if (last)
        {
            // Cannot fail: the position is on a cell, so the worksheet has one.
            result->toLastCell();
        }
        else
        {
            result->_cellIt = TableCellIteratorImpl<true>(*_worksheet);
            result->enterCell(false);
        }
        return result;
    }
    VORN_ASSERT(inCellText());
    return std::unique_ptr<EditorIteratorImpl>(new WorksheetIteratorImpl(
        *this, last ? _blockIt->getBlockLast(level - 1) : _blockIt->getBlockFirst(level - 1)));
}

std::unique_ptr<EditorIteratorImpl> WorksheetIteratorImpl::makeAtCell(std::size_t tableLevel, bool last) const
{
    VORN_ASSERT(!_isEnd && !_cellIt.isEnd());
    if (tableLevel == 0)
    {
        // Level 0 is the worksheet's own cell; entering it again moves to its first or last
        // position, which are the same in a cell without text.
        auto result = std::make_unique<WorksheetIteratorImpl>(*this);
        result->enterCell(last);
        return result;
    }
    // A table nested directly in the cell is level 1 here and level 0 for the block iterator.
    VORN_ASSERT(inCellText());
    return std::unique_ptr<EditorIteratorImpl>(new WorksheetIteratorImpl(
        *this, last ? _blockIt->getCellLast(tableLevel - 1) : _blockIt->getCellFirst(tableLevel - 1)));
}
} // namespace Adapter
} // namespace Vorn
