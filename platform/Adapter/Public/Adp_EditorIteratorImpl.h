#pragma once

#include "Adapter/Public/Adp_BlocksCharIteratorImpl.h"
#include "Adapter/Public/Adp_EditorIteratorTraversalPolicy.h"
#include "Adapter/Public/Adp_ParagraphIteratorImpl.h"
#include "Adapter/Public/Adp_TableCellIteratorImpl.h"
#include "RTE/Public/RTE_BlockType.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vorn
{
namespace Adapter
{
// Which block list a tagged blocks iterator walks: the body of a text or a
// presentation (or a bare block list), or the worksheets of a workbook as
// tables.
enum class BlocksEditorIteratorTag : int
{
    Body = 0,
    Workbook = 1,
};

template <BlocksEditorIteratorTag Tag>
class TaggedBlocksEditorIteratorImpl;
class WorksheetIteratorImpl;
class HeaderFooterIteratorImpl;

class EditorIteratorImplVisitor
{
public:
    virtual ~EditorIteratorImplVisitor() = default;
    virtual void visit(TaggedBlocksEditorIteratorImpl<BlocksEditorIteratorTag::Workbook> const& iterator) = 0;
    virtual void visit(TaggedBlocksEditorIteratorImpl<BlocksEditorIteratorTag::Body> const& iterator) = 0;
    virtual void visit(WorksheetIteratorImpl const& iterator) = 0;
    virtual void visit(HeaderFooterIteratorImpl const& iterator) = 0;
};

// A character position of the editor over a live document: the text body,
// a header or footer, the worksheets of a workbook, or one worksheet.
// Every kind walks a block list with a BlocksCharIteratorImpl; nesting
// levels are that iterator's, except that a worksheet puts the level of its
// own cells in front.
class EditorIteratorImpl : public RTE::CharIteratorImpl
{
public:
    // The editor position behind a character position; null when it is of
    // another family (or null).
    static EditorIteratorImpl const* of(RTE::CharIteratorImpl const* impl)
    {
        return impl != nullptr && impl->getFamily() == &familyToken ? static_cast<EditorIteratorImpl const*>(impl)
                                                                    : nullptr;
    }

    virtual void accept(EditorIteratorImplVisitor& visitor) const = 0;

    virtual BlocksCharIteratorImpl const& getBlockIterator() const = 0;
    EditorIteratorTraversalPolicy const& getPolicy() const { return getBlockIterator().getPolicy(); }

    virtual std::size_t getParagraphLevel() const;
    virtual RTE::BlockType getBlockType(std::size_t level) const;
    RTE::BlockType getTopBlockType() const { return getBlockType(0); }
    // The cell iterator of the table at a level.
    virtual TableCellIteratorImpl<true> const& getTableCellIterator(std::size_t level) const;
    std::uint64_t getParaIndex() const { return getBlockIterator().getParaIndex(); }
    ParagraphIteratorImpl const& getParaIter() const { return getBlockIterator().getParaIter(); }

    // The first position of the block at a level, and the position right
    // after its last character; the same for the cell of the table at a level.
    RTE::CharIterator getBlockBegin(std::size_t level) const;
    RTE::CharIterator getBlockEnd(std::size_t level) const;
    RTE::CharIterator getCellBegin(std::size_t tableLevel) const;
    RTE::CharIterator getCellEnd(std::size_t tableLevel) const;

    bool isBegin() const override;
    bool isEnd() const override { return getBlockIterator().isEnd(); }
    RTE::CharType getCharType() const override { return getBlockIterator().getCharType(); }

    // Positions of different kinds of iterators are never equal; they are
    // ordered body, workbook, header or footer, worksheet.
    bool equals(RTE::CharIteratorImpl const& other) const override;
    int compare(RTE::CharIteratorImpl const& other) const override;

protected:
    EditorIteratorImpl()
        : RTE::CharIteratorImpl(&familyToken)
    {
    }
    EditorIteratorImpl(EditorIteratorImpl const&) = default;
    EditorIteratorImpl& operator=(EditorIteratorImpl const&) = delete;

    virtual int getKindRank() const = 0;
    // Called with an iterator of the same kind only.
    virtual int compareSameKind(EditorIteratorImpl const& other) const = 0;
    // A copy on the first or the last position of the block at a level, and
    // of the cell of the table at a level.
    virtual std::unique_ptr<EditorIteratorImpl> makeAtBlock(std::size_t level, bool last) const = 0;
    virtual std::unique_ptr<EditorIteratorImpl> makeAtCell(std::size_t tableLevel, bool last) const = 0;

public:
    // Moves of the formatting walks: the first position of the next run (or
    // paragraph mark, or block; the end after the last one), of the paragraph
    // the position is in, and of the block after that paragraph. A position
    // outside any paragraph (a cell without blocks, a field block) is its own
    // paragraph.
    RTE::CharIterator getNextRunBegin() const;
    RTE::CharIterator getParagraphBegin() const;
    RTE::CharIterator getNextParagraphBegin() const;
    // Tables around the position, for typing: how many there are, the
    // nesting level of the depth-th one (0: the outermost), and the first
    // position of the table at a level and the one right after it.
    std::size_t getTableDepth() const;
    std::size_t getTableLevel(std::size_t depth) const;
    RTE::CharIterator getTableStart(std::size_t level) const;
    RTE::CharIterator getTableEnd(std::size_t level) const;

    // For whole-paragraph tests: the mark of the paragraph the position is
    // in (a position outside any paragraph is its own end).
    RTE::CharIterator getParagraphEnd() const;

private:
    // Names the editor's family of positions.
    static char const familyToken;
};

// Positions of a block list: the tag says which one.
template <BlocksEditorIteratorTag Tag>
class TaggedBlocksEditorIteratorImpl final : public EditorIteratorImpl
{
public:
    static constexpr BlocksEditorIteratorTag tag = Tag;

    TaggedBlocksEditorIteratorImpl(BlockList blocks, bool atEnd, EditorIteratorTraversalPolicy policy)
        : _blockIt(blocks, atEnd, policy)
    {
    }
    TaggedBlocksEditorIteratorImpl(DOM::BlockVector const& blocks, bool atEnd, EditorIteratorTraversalPolicy policy)
        : _blockIt(BlockList(blocks), atEnd, policy)
    {
    }
    explicit TaggedBlocksEditorIteratorImpl(BlocksCharIteratorImpl blockIterator)
        : _blockIt(std::move(blockIterator))
    {
    }

    void accept(EditorIteratorImplVisitor& visitor) const override { visitor.visit(*this); }
    BlocksCharIteratorImpl const& getBlockIterator() const override { return _blockIt; }

    std::unique_ptr<RTE::CharIteratorImpl> clone() const override
    {
        return std::make_unique<TaggedBlocksEditorIteratorImpl>(*this);
    }
    bool next() override { return _blockIt.next(); }
    bool prev() override { return _blockIt.prev(); }

protected:
    int getKindRank() const override { return static_cast<int>(Tag); }
    int compareSameKind(EditorIteratorImpl const& other) const override
    {
        return _blockIt.compare(other.getBlockIterator());
    }
    std::unique_ptr<EditorIteratorImpl> makeAtBlock(std::size_t level, bool last) const override
    {
        return std::make_unique<TaggedBlocksEditorIteratorImpl>(last ? _blockIt.getBlockLast(level)
                                                                      : _blockIt.getBlockFirst(level));
    }
    std::unique_ptr<EditorIteratorImpl> makeAtCell(std::size_t tableLevel, bool last) const override
    {
        return std::make_unique<TaggedBlocksEditorIteratorImpl>(last ? _blockIt.getCellLast(tableLevel)
                                                                      : _blockIt.getCellFirst(tableLevel));
    }

private:
    BlocksCharIteratorImpl _blockIt;
};

using BodyBlocksEditorIteratorImpl = TaggedBlocksEditorIteratorImpl<BlocksEditorIteratorTag::Body>;
using WorkbookBlocksEditorIteratorImpl = TaggedBlocksEditorIteratorImpl<BlocksEditorIteratorTag::Workbook>;
} // namespace Adapter
} // namespace Vorn
