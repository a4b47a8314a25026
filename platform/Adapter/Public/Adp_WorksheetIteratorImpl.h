#pragma once

#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"

#include <boost/optional.hpp>

#include <cstdint>

namespace Vorn
{
namespace Adapter
{
// Positions of one worksheet of a workbook: its cells in row order, then
// its frames, then the end. A cell that holds text is walked character by
// character; any other cell (empty, a value or a formula) is one position.
// On a frame the block iterator carries the frame index as its run index; the
// block at level 0 is the worksheet (a table) on a frame too.
class WorksheetIteratorImpl final : public EditorIteratorImpl
{
public:
    // At the first position, or at the end.
    WorksheetIteratorImpl(DOM::Document const& document, DOM::Table const& worksheet, bool atEnd,
                          EditorIteratorTraversalPolicy policy);
    // At the start of a cell; a row past the live rows is the first frame,
    // or the end.
    WorksheetIteratorImpl(DOM::Document const& document, DOM::Table const& worksheet, unsigned long row,
                          unsigned long column, EditorIteratorTraversalPolicy policy);
    // On a frame; an index past the frames is the end.
    WorksheetIteratorImpl(DOM::Document const& document, DOM::Table const& worksheet, std::uint64_t frameIndex,
                          EditorIteratorTraversalPolicy policy);

    DOM::Document const& getDocument() const { return *_document; }
    DOM::Table const& getWorksheet() const { return *_worksheet; }
    // The worksheet's index among the live worksheets of the workbook.
    std::uint64_t getIndex() const { return _index; }
    bool isOnFrame() const { return !_isEnd && _cellIt.isEnd(); }
    boost::optional<std::uint64_t> getFrameIndex() const;

    void accept(EditorIteratorImplVisitor& visitor) const override { visitor.visit(*this); }
    BlocksCharIteratorImpl const& getBlockIterator() const override { return *_blockIt; }

    std::size_t getParagraphLevel() const override;
    RTE::BlockType getBlockType(std::size_t level) const override;
    TableCellIteratorImpl<true> const& getTableCellIterator(std::size_t level) const override;

    bool isEnd() const override { return _isEnd; }
    RTE::CharType getCharType() const override;
    std::unique_ptr<RTE::CharIteratorImpl> clone() const override;
    bool next() override;
    bool prev() override;

protected:
    int getKindRank() const override { return 3; }
    int compareSameKind(EditorIteratorImpl const& other) const override;
    std::unique_ptr<EditorIteratorImpl> makeAtBlock(std::size_t level, bool last) const override;
    std::unique_ptr<EditorIteratorImpl> makeAtCell(std::size_t tableLevel, bool last) const override;

private:
    WorksheetIteratorImpl(WorksheetIteratorImpl const& other, BlocksCharIteratorImpl blockIterator);

    bool inCellText() const;
    void enterCell(bool last);
    void setFrame(std::uint64_t frameIndex);
    void setEnd();
    bool toLastCell();
    std::uint64_t getFramesCount() const { return _worksheet->getFrames().size(); }
    EditorIteratorTraversalPolicy policy() const { return _blockIt->getPolicy(); }

    DOM::Document const* _document;
    DOM::Table const* _worksheet;
    std::uint64_t _index = 0;
    TableCellIteratorImpl<true> _cellIt;
    // Replaced as a whole when the position changes cells.
    boost::optional<BlocksCharIteratorImpl> _blockIt;
    bool _isEnd = false;
};
} // namespace Adapter
} // namespace Vorn
