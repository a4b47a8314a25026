/*
 * Provides the editor's navigation on top of the block walk: begins and ends of blocks, cells,
 * runs, paragraphs and tables, plus comparison. The methods move copies, so the position asked
 * stays where it is. Block and cell ends lie one step past the last position, whereas
 * getParagraphEnd is the paragraph's last position itself. Levels count from the outermost block,
 * which is 0.
 */
#include "Adapter/Public/Adp_EditorIteratorImpl.h"

#include "Utils/Public/Assert/Assert.h"

namespace Vorn
{
namespace Adapter
{
char const EditorIteratorImpl::familyToken = 0;

std::size_t EditorIteratorImpl::getParagraphLevel() const
{
    return getBlockIterator().getParagraphLevel();
}

RTE::BlockType EditorIteratorImpl::getBlockType(std::size_t level) const
{
    return getBlockIterator().getBlockType(level);
}

TableCellIteratorImpl<true> const& EditorIteratorImpl::getTableCellIterator(std::size_t level) const
{
    return getBlockIterator().getTableCellIterator(level);
}

RTE::CharIterator EditorIteratorImpl::getBlockBegin(std::size_t level) const
{
    return RTE::CharIterator(makeAtBlock(level, false));
}

RTE::CharIterator EditorIteratorImpl::getBlockEnd(std::size_t level) const
{
    std::shared_ptr<EditorIteratorImpl> end = makeAtBlock(level, true);
    // The last position in a block is not yet the end, so a step forward exists, if only to the
    // end itself. It is taken outside the assertion and so does not depend on the macro evaluating
    // its argument.
    bool const moved = end->next();
    VORN_ASSERT(moved);
    return RTE::CharIterator(std::move(end));
}

RTE::CharIterator EditorIteratorImpl::getCellBegin(std::size_t tableLevel) const
{
    VORN_ASSERT(getBlockType(tableLevel) == RTE::BlockType::Table);
    return RTE::CharIterator(makeAtCell(tableLevel, false));
}

RTE::CharIterator EditorIteratorImpl::getCellEnd(std::size_t tableLevel) const
{
    VORN_ASSERT(getBlockType(tableLevel) == RTE::BlockType::Table);
    std::shared_ptr<EditorIteratorImpl> end = makeAtCell(tableLevel, true);
    // This step leaves the cell, for the next cell that can be entered or for what follows the
    // table.
    bool const moved = end->next();
    VORN_ASSERT(moved);
    return RTE::CharIterator(std::move(end));
}

bool EditorIteratorImpl::isBegin() const
{
    std::unique_ptr<RTE::CharIteratorImpl> copy = clone();
    return !copy->prev();
}

bool EditorIteratorImpl::equals(RTE::CharIteratorImpl const& other) const
{
    auto const* editor = of(&other);
    // A position of another family is simply unequal, while compare asserts on it. The ranks are
    // tested first because compareSameKind expects its own kind.
    return editor != nullptr && getKindRank() == editor->getKindRank() && compareSameKind(*editor) == 0;
}

int EditorIteratorImpl::compare(RTE::CharIteratorImpl const& other) const
{
    auto const* editor = of(&other);
    VORN_ASSERT_MSG(editor != nullptr, "Only positions of the editor compare with the editor's positions");
    if (getKindRank() != editor->getKindRank())
        return getKindRank() < editor->getKindRank() ? -1 : 1;
    return compareSameKind(*editor);
}
namespace
{
std::shared_ptr<EditorIteratorImpl> copyOf(EditorIteratorImpl const& position)
{
    // clone returns the base type, but the copy of an editor position is one as well, so the
    // downcast holds. release hands the ownership to the shared pointer.
    return std::shared_ptr<EditorIteratorImpl>(static_cast<EditorIteratorImpl*>(position.clone().release()));
}
} // namespace

RTE::CharIterator EditorIteratorImpl::getNextRunBegin() const
{
    std::shared_ptr<EditorIteratorImpl> it = copyOf(*this);
    // A step that leaves a run lands on byte 0 of the next position's run,
    // on a paragraph mark, on a block (byte 0 too) or at the end.
    while (it->next())
    {
        // From byte 1 of a run "abc" the loop passes byte 2 and stops on the step after it. A
        // position already at the end takes no step and comes back as it was.
        if (it->isEnd() || it->getParaIter().getByteIndex() == 0 ||
            it->getCharType() == RTE::CharType::ParagraphMark)
            break;
    }
    return RTE::CharIterator(std::move(it));
}

RTE::CharIterator EditorIteratorImpl::getParagraphBegin() const
{
    // A whole block, an empty cell and the end have no paragraph; such a position is returned as
    // its own begin, and getParagraphEnd does the same.
    if (isEnd() || getParaIter().getParagraph() == nullptr)
        return RTE::CharIterator(copyOf(*this));
    return getBlockBegin(getParagraphLevel());
}

RTE::CharIterator EditorIteratorImpl::getParagraphEnd() const
{
    if (isEnd() || getParaIter().getParagraph() == nullptr)
        return RTE::CharIterator(copyOf(*this));
    return RTE::CharIterator(makeAtBlock(getParagraphLevel(), true));
}

RTE::CharIterator EditorIteratorImpl::getNextParagraphBegin() const
{
    if (isEnd())
        return RTE::CharIterator(copyOf(*this));
    if (getParaIter().getParagraph() == nullptr)
    {
        // Without a paragraph the position is a single stop, so one step leaves it.
        std::shared_ptr<EditorIteratorImpl> it = copyOf(*this);
        it->next();
        return RTE::CharIterator(std::move(it));
    }
    return getBlockEnd(getParagraphLevel());
}

std::size_t EditorIteratorImpl::getTableDepth() const
{
    std::size_t depth = 0;
    // With the levels Table, Shape, Table, Paragraph the depth is 2.
    for (std::size_t level = 0; level <= getParagraphLevel(); ++level)
        depth += getBlockType(level) == RTE::BlockType::Table ? 1 : 0;
    return depth;
}

std::size_t EditorIteratorImpl::getTableLevel(std::size_t depth) const
{
    // Depth 0 is the outermost table, and valid depths are below getTableDepth(). The && lets the
    // count drop at tables alone: with Table, Shape, Table, Paragraph and depth 1, level 0 lowers
    // it to 0, level 1 leaves it, and level 2 is returned.
    for (std::size_t level = 0; level <= getParagraphLevel(); ++level)
        if (getBlockType(level) == RTE::BlockType::Table && depth-- == 0)
            return level;
    VORN_ASSERT_MSG(false, "No table at that depth");
    return 0;
}

RTE::CharIterator EditorIteratorImpl::getTableStart(std::size_t level) const
{
    VORN_ASSERT(getBlockType(level) == RTE::BlockType::Table);
    return getBlockBegin(level);
}

RTE::CharIterator EditorIteratorImpl::getTableEnd(std::size_t level) const
{
    VORN_ASSERT(getBlockType(level) == RTE::BlockType::Table);
    return getBlockEnd(level);
}
} // namespace Adapter
} // namespace Vorn
