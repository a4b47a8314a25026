#include "Controller/Clipboard/Copy/Ctrl_PartialCopy.h"

#include "Adapter/Public/Adp_ReverseMerger.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
namespace Math
{
constexpr bool isMax(std::size_t value) { return value == EndOfAll; }
} // namespace Math

using RunPtrVector = std::vector<std::unique_ptr<DOM::Run>>;

// Each element of [first, end) with whether it is the first and the last:
// the first is cut at the start bound, the last at the end bound, those
// between are taken whole, and a single element is cut at both.
template <typename Copy>
void forEachInRange(std::size_t first, std::size_t end, Copy&& copy)
{
    for (std::size_t index = first; index < end; ++index)
        copy(index, index == first, index + 1 == end);
}

// A copy keeps no comment anchors: they belong to the document's comments.
template <typename Holder, typename Getter, typename Setter>
void dropCommentUUIDs(Holder& holder, Getter get, Setter set, DOM::SharedObjectFactory const& factory)
{
    auto const& shared = (holder.*get)();
    if (!shared || shared->get().getCommentUUIDs().empty())
        return;
    DOM::RunStyle style = shared->get();
    style.setCommentUUIDs({});
    (holder.*set)(factory.create(std::move(style)));
}

void dropCommentUUIDs(DOM::Run& run, DOM::SharedObjectFactory const& factory)
{
    dropCommentUUIDs(run, &DOM::Run::getSharedStyle, &DOM::Run::setSharedStyle, factory);
}

// What a non-text run reports as its text: nothing, so only the offsets 0
// (or up to the end) cover it whole.
std::size_t textSizeOf(DOM::Run const& run)
{
    auto const* text = dynamic_cast<DOM::TextRun const*>(&run);
    return text != nullptr ? text->getText().size() : 0U;
}

std::unique_ptr<DOM::Run> copyTextPiece(DOM::TextRun const& run, std::size_t firstByteIndex, std::size_t endByteIndex,
                                        DOM::SharedObjectFactory const& factory)
{
    auto copy = std::make_unique<DOM::TextRun>(run, DOM::TextRun::CopyStrategy::StyleOnly);
    std::string const& text = run.getText();
    VORN_ASSERT(firstByteIndex <= endByteIndex && firstByteIndex <= run.getText().size());
    if (!Math::isMax(endByteIndex))
        VORN_ASSERT(Math::isMax(endByteIndex) || endByteIndex <= run.getText().size());
    std::size_t const end = std::min(endByteIndex, text.size());
    if (firstByteIndex < end)
        copy->setText(text.substr(firstByteIndex, end - firstByteIndex));
    dropCommentUUIDs(*copy, factory);
    return copy;
}

std::unique_ptr<DOM::Run> copyWholeRun(DOM::Run const& run, std::size_t firstByteIndex, std::size_t endByteIndex,
                                       DOM::SharedObjectFactory const& factory)
{
    VORN_ASSERT(firstByteIndex == 0);
    if (!Math::isMax(endByteIndex))
        VORN_ASSERT(Math::isMax(endByteIndex) || endByteIndex == textSizeOf(run));
    std::unique_ptr<DOM::Run> copy = run.cloneUnique();
    dropCommentUUIDs(derefPtr(copy), factory);
    return copy;
}

class RunCopier final : public DOM::RunVisitor
{
public:
    RunCopier(std::size_t firstByteIndex, std::size_t endByteIndex, BlocksCollector& collector,
              DOM::SharedObjectFactory const& factory)
        : _first(firstByteIndex)
        , _end(endByteIndex)
        , _collector(collector)
        , _factory(factory)
    {
    }

    void visit(DOM::TextRun const& run) override { result = copyTextPiece(run, _first, _end, _factory); }
    void visit(DOM::TabRun const& run) override { whole(run); }
    void visit(DOM::BreakRun const& run) override { whole(run); }
    void visit(DOM::DrawingRun const& run) override
    {
        _collector.collectPictureInfo(run);
        whole(run);
    }
    void visit(DOM::BookmarkRun const& run) override { whole(run); }
    void visit(DOM::FieldRun const& run) override
    {
        _collector.collectFieldValue(run);
        whole(run);
    }
    void visit(DOM::AnchorRun const& run) override { whole(run); }

    std::unique_ptr<DOM::Run> result;

private:
    void whole(DOM::Run const& run) { result = copyWholeRun(run, _first, _end, _factory); }

    std::size_t _first;
    std::size_t _end;
    BlocksCollector& _collector;
    DOM::SharedObjectFactory const& _factory;
};

std::unique_ptr<DOM::Run> copyRun(DOM::Run const& run, std::size_t firstByteIndex, std::size_t endByteIndex,
                                  BlocksCollector& collector, DOM::SharedObjectFactory const& factory)
{
    RunCopier copier(firstByteIndex, endByteIndex, collector, factory);
    run.accept(copier);
    VORN_ASSERT(copier.result);
    return std::move(copier.result);
}

RunPtrVector copyRuns(ReadonlyVector<RunPtrVector> const& runs, std::size_t firstRunIndex, std::size_t endRunIndex,
                      std::size_t firstRunFirstByteIndex, std::size_t lastRunEndByteIndex,
                      BlocksCollector& collector, DOM::SharedObjectFactory const& factory)
{
    VORN_ASSERT(firstRunIndex <= endRunIndex && firstRunIndex <= runs.size());
    if (!Math::isMax(endRunIndex))
        VORN_ASSERT(Math::isMax(endRunIndex) || endRunIndex <= runs.size());
    RunPtrVector result;
    std::size_t const end = std::min(endRunIndex, runs.size());
    if (firstRunIndex >= end)
        return result;
    result.reserve(end - firstRunIndex);
    forEachInRange(firstRunIndex, end, [&](std::size_t index, bool first, bool last) {
        result.push_back(copyRun(runs.at(index), first ? firstRunFirstByteIndex : 0U,
                                 last ? lastRunEndByteIndex : EndOfAll, collector, factory));
    });
    return result;
}

std::unique_ptr<DOM::Paragraph> copyParagraph(DOM::Paragraph const& paragraph, std::size_t firstRunIndex,
                                              std::size_t endRunIndex, std::size_t firstRunFirstByteIndex,
                                              std::size_t lastRunEndByteIndex, BlocksCollector& collector,
                                              DOM::SharedObjectFactory const& factory)
{
    std::unique_ptr<DOM::Paragraph> copy = paragraph.cloneWithoutRuns();
    collector.collectListInfo(paragraph);
    copy->getRuns() = copyRuns(makeReadonlyVector(paragraph.getRuns()), firstRunIndex, endRunIndex,
                               firstRunFirstByteIndex, lastRunEndByteIndex, collector, factory);
    dropCommentUUIDs(*copy, &DOM::Paragraph::getSharedParaMarkStyle, &DOM::Paragraph::setSharedParaMarkStyle,
                     factory);
    return copy;
}

// Atomic blocks are copied whole or not at all.
void checkWhole(std::size_t firstRunIndex, std::size_t endRunIndex, std::size_t firstRunFirstByteIndex,
                std::size_t lastRunEndByteIndex)
{
    VORN_ASSERT(firstRunIndex == 0);
    VORN_ASSERT(Math::isMax(endRunIndex));
    VORN_ASSERT(firstRunFirstByteIndex == 0);
    VORN_ASSERT(lastRunEndByteIndex == firstRunFirstByteIndex || Math::isMax(lastRunEndByteIndex));
}

class BlockCopier final : public DOM::BlockVisitor
{
public:
    BlockCopier(std::size_t firstRunIndex, std::size_t endRunIndex, std::size_t firstRunFirstByteIndex,
                std::size_t lastRunEndByteIndex, BlocksCollector& collector, CellBlocksCallback const& cellCallback,
                DOM::SharedObjectFactory const& factory)
        : _firstRun(firstRunIndex)
        , _endRun(endRunIndex)
        , _firstByte(firstRunFirstByteIndex)
        , _endByte(lastRunEndByteIndex)
        , _collector(collector)
        , _cellCallback(cellCallback)
        , _factory(factory)
    {
    }

    void visit(DOM::Paragraph const& block) override
    {
        result = copyParagraph(block, _firstRun, _endRun, _firstByte, _endByte, _collector, _factory);
        visited = true;
    }
    void visit(DOM::Table const& block) override
    {
        checkWhole(_firstRun, _endRun, _firstByte, _endByte);
        result = std::make_unique<DOM::Table>(
            partiallyCopy(block, RowIndex(0), ColumnIndex(0), RowIndex(block.getLiveRowsCount().get()),
                          ColumnIndex(block.getLiveColsCount().get()), _cellCallback));
        visited = true;
    }
    void visit(DOM::SectionTag const&) override { visited = true; }
    void visit(DOM::Shape const& block) override
    {
        checkWhole(_firstRun, _endRun, _firstByte, _endByte);
        result = block.cloneUnique();
        visited = true;
    }
    void visit(DOM::FieldBlock const& block) override
    {
        checkWhole(_firstRun, _endRun, _firstByte, _endByte);
        _collector.collectFieldValue(block);
        result = block.cloneUnique();
        visited = true;
    }

    std::unique_ptr<DOM::Block> result;
    bool visited = false;

private:
    std::size_t _firstRun;
    std::size_t _endRun;
    std::size_t _firstByte;
    std::size_t _endByte;
    BlocksCollector& _collector;
    CellBlocksCallback const& _cellCallback;
    DOM::SharedObjectFactory const& _factory;
};

// Null for a section tag, which a copy never takes.
std::unique_ptr<DOM::Block> copyBlock(DOM::Block const& block, std::size_t firstRunIndex, std::size_t endRunIndex,
                                      std::size_t firstRunFirstByteIndex, std::size_t lastRunEndByteIndex,
                                      BlocksCollector& collector, CellBlocksCallback const& cellCallback,
                                      DOM::SharedObjectFactory const& factory)
{
    BlockCopier copier(firstRunIndex, endRunIndex, firstRunFirstByteIndex, lastRunEndByteIndex, collector,
                       cellCallback, factory);
    block.accept(copier);
    bool const result = copier.visited;
    VORN_ASSERT(result);
    return std::move(copier.result);
}
} // namespace

BlockPtrVector partiallyCopy(ReadonlyVector<BlockPtrVector> const& blocks, std::size_t firstBlockIndex,
                             std::size_t endBlockIndex, std::size_t firstRunIndex, std::size_t endRunIndex,
                             std::size_t firstRunFirstByteIndex, std::size_t lastRunEndByteIndex,
                             BlocksCollector& collector, CellBlocksCallback const& cellCallback,
                             DOM::SharedObjectFactory const& factory)
{
    VORN_ASSERT(firstBlockIndex <= endBlockIndex && firstBlockIndex <= blocks.size());
    if (!Math::isMax(endBlockIndex))
        VORN_ASSERT(Math::isMax(endBlockIndex) || endBlockIndex <= blocks.size());
    BlockPtrVector result;
    std::size_t const end = std::min(endBlockIndex, blocks.size());
    if (firstBlockIndex >= end)
        return result;
    result.reserve(end - firstBlockIndex);
    forEachInRange(firstBlockIndex, end, [&](std::size_t index, bool first, bool last) {
        std::unique_ptr<DOM::Block> block =
            copyBlock(blocks.at(index), first ? firstRunIndex : 0U, last ? endRunIndex : EndOfAll,
                      first ? firstRunFirstByteIndex : 0U, last ? lastRunEndByteIndex : EndOfAll, collector,
                      cellCallback, factory);
        if (block)
            result.push_back(std::move(block));
    });
    return result;
}

DOM::Table partiallyCopy(DOM::Table const& table, RowIndex beginRow, ColumnIndex beginColumn, RowIndex endRow,
                         ColumnIndex endColumn, CellBlocksCallback const& cellCallback)
{
    return DOM::Table::getRangeCustomCopy(
        table, beginRow.get(), beginColumn.get(), endRow.get(), endColumn.get(), [&](DOM::CellInfo const& info) {
            return DOMCollaboration::Utils::makeTextWithTombstones(
                cellCallback(info, RowIndex(info.getRowIndex() - beginRow.get()),
                             ColumnIndex(info.getColIndex() - beginColumn.get())));
        });
}
void applyOuterParaAndRunPropsToCellBlock(DOM::Block& block, std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                          std::shared_ptr<DOM::RunProps const> const& runProps,
                                          Adapter::ReverseMerger<DOM::Styles> const& merger)
{
    auto* paragraph = cast<DOM::Paragraph>(&block);
    if (paragraph == nullptr)
        return;
    DOM::SharedStylePtr<DOM::ParagraphStyle> style = paragraph->getSharedStyle();
    auto const remainders = merger.mergePropsInPlace(style, paraProps, runProps);
    paragraph->setSharedStyle(std::move(style));
    if (!remainders.first && !remainders.second)
        return;
    DOM::SharedStylePtr<DOM::RunStyle> mark = paragraph->getSharedParaMarkStyle();
    merger.mergePropsInPlace(mark, remainders.first, remainders.second);
    paragraph->setSharedParaMarkStyle(std::move(mark));
    for (auto& run : paragraph->getRuns())
    {
        DOM::SharedStylePtr<DOM::RunStyle> runStyle = derefPtr(run).getSharedStyle();
        merger.mergePropsInPlace(runStyle, remainders.first, remainders.second);
        run->setSharedStyle(std::move(runStyle));
    }
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
