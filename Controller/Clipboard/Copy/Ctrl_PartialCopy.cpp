/*
 * Copies a span of blocks, runs or table cells into new objects and leaves the source unchanged.
 * The block overload works out bounds for each block, a paragraph hands its bounds on to its runs,
 * and text runs are cut at byte offsets; tables, shapes, fields and non-text runs are not cut. On
 * the way the collector hears of lists, pictures and field values, while the content of table
 * cells comes from the caller's callback. Spans are half-open, and EndOfAll as an end means up to
 * the last element. The last function stands apart: it merges outer paragraph and run properties
 * into a block in place.
 */
#include "Controller/Clipboard/Copy/Ctrl_PartialCopy.h"

#include "Adapter/Public/Adp_ReverseMerger.h"
#include "Controller/Ctrl_AssertSites.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Visitor.h"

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
// EndOfAll as an end bound is exempt from the comparisons with the element count; std::min later
// brings it down to that count.
constexpr bool isMax(std::size_t value) { return value == EndOfAll; }
} // namespace Math

using RunTypes = TypeList<DOM::TextRun const, DOM::TabRun const, DOM::BreakRun const, DOM::DrawingRun const,
                          DOM::BookmarkRun const, DOM::FieldRun const, DOM::AnchorRun const>;

// The bounds come from the copy manager, never from outside: bad ones are a
// caller's fault. The report names the condition as written.
void checkBounds(bool holds, char const* condition, int line)
{
    if (!holds)
        doFailAssert(AssertSites::PartialCopy::Source, line, condition);
}

// Being a macro, it can pass on the condition's own text and the line of the check, so rewording a
// condition also changes what is reported.
#define VORN_CHECK_COPY_BOUNDS(condition) checkBounds((condition), #condition, __LINE__)

// The copies of the elements [first, end) (the end clamped to the count),
// each made knowing whether it is the first and the last: the first is cut
// at the start bound, the last at the end bound, those between are taken
// whole, and a single element is cut at both.
template <typename Result, typename Copy>
Result copyRange(std::size_t first, std::size_t endBound, std::size_t count, Copy&& copy)
{
    // With first 1, endBound EndOfAll and count 4, end becomes 4 and the elements 1, 2 and 3 are
    // copied; 1 is flagged as first and 3 as last.
    Result result;
    std::size_t const end = std::min(endBound, count);
    // An empty span must leave here: the sizes are unsigned, so end - first below would wrap round
    // to a huge number if first lay beyond end.
    if (first >= end)
        return result;
    result.reserve(end - first);
    for (std::size_t index = first; index < end; ++index)
        copy(result, index, index == first, index + 1 == end);
    return result;
}

// A copy keeps no comment anchors: they belong to the document's comments.
template <typename Holder, typename Getter, typename Setter>
void dropCommentUUIDs(Holder& holder, Getter get, Setter set, DOM::SharedObjectFactory const& factory)
{
    // The getter and setter are passed in because a paragraph keeps the style of its mark under
    // other accessors than a run keeps its style.
    auto const& shared = (holder.*get)();
    if (!shared || shared->get().getCommentUUIDs().empty())
        return;
    // The style object may be shared with the source, so a separate value is edited and a new
    // shared style made from it. Styles without comment anchors never get here and stay shared.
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

// The bytes [first, end) of the run's text, cut without decoding: document
// positions lie on character boundaries.
std::unique_ptr<DOM::Run> copyTextPiece(DOM::TextRun const& run, std::size_t firstByteIndex, std::size_t endByteIndex,
                                        DOM::SharedObjectFactory const& factory)
{
    // The copy starts with the style alone and gets its text below, so an empty piece still yields
    // a run that carries the formatting.
    auto copy = std::make_unique<DOM::TextRun>(run, DOM::TextRun::CopyStrategy::StyleOnly);
    std::string const& text = run.getText();
    VORN_CHECK_COPY_BOUNDS(firstByteIndex <= endByteIndex && firstByteIndex <= run.getText().size());
    if (!Math::isMax(endByteIndex))
        VORN_CHECK_COPY_BOUNDS(Math::isMax(endByteIndex) || endByteIndex <= run.getText().size());
    // For the text "abcdef" with first 2 and end EndOfAll, end becomes 6 and the piece is "cdef";
    // with 2 and 4 it is "cd".
    std::size_t const end = std::min(endByteIndex, text.size());
    if (firstByteIndex < end)
        copy->setText(text.substr(firstByteIndex, end - firstByteIndex));
    dropCommentUUIDs(*copy, factory);
    return copy;
}

std::unique_ptr<DOM::Run> copyWholeRun(DOM::Run const& run, std::size_t firstByteIndex, std::size_t endByteIndex,
                                       DOM::SharedObjectFactory const& factory)
{
    // A run without text cannot be split, so it has to start at 0. Its end may be EndOfAll or its
    // text size, which is 0 for such a run; the bounds 0 and 0 therefore still copy the run whole,
    // not an empty piece.
    VORN_CHECK_COPY_BOUNDS(firstByteIndex == 0);
    if (!Math::isMax(endByteIndex))
        checkBounds(Math::isMax(endByteIndex) || endByteIndex == textSizeOf(run),
                    "Math::isMax(endByteIndex) || endByteIndex == run.getText().size()", __LINE__);
    std::unique_ptr<DOM::Run> copy = run.cloneUnique();
    dropCommentUUIDs(derefPtr(copy), factory);
    return copy;
}

// A shape is copied whole, but the fields in its text still need their
// values for the plain text of the copy: the collector hears of them in the
// order a walk of the copy meets them.
void collectFieldsInside(DOM::BlockVector const& blocks, BlocksCollector& collector)
{
    // Recurses through table cells and shape texts, so a field in a table inside a shape is
    // reached too. Nothing is copied here; the blocks are only read.
    for (auto const& block : blocks)
        visitWith<DOM::BlockVisitor, DOM::HierarchyBlockTypes, void>(
            derefPtr(block),
            [&](DOM::Paragraph const& paragraph) {
                for (auto const& run : paragraph.getRuns())
                    if (auto const* field = dynamic_cast<DOM::FieldRun const*>(&derefPtr(run)))
                        collector.collectFieldValue(*field);
            },
            [&](DOM::Table const& table) {
                for (auto const& it : table.getTableIterators())
                    collectFieldsInside(it.cell->getRawBlocks(), collector);
            },
            [&](DOM::Shape const& shape) {
                // A shape may have no text at all, in which case there is nothing to walk.
                if (auto const& text = shape.getTextWithTombstones())
                    collectFieldsInside(text->getBlocks(), collector);
            },
            [&](DOM::FieldBlock const& field) { collector.collectFieldValue(field); },
            [](DOM::SectionTag const&) {});
}

// Atomic blocks are copied whole or not at all.
void checkWhole(std::size_t firstRunIndex, std::size_t endRunIndex, std::size_t firstRunFirstByteIndex,
                std::size_t lastRunEndByteIndex)
{
    VORN_CHECK_COPY_BOUNDS(firstRunIndex == 0);
    // The end must be EndOfAll itself; even the exact number of runs would fail the check. The
    // byte end may be EndOfAll or equal to the start, which the check before has tied to 0.
    VORN_CHECK_COPY_BOUNDS(Math::isMax(endRunIndex));
    VORN_CHECK_COPY_BOUNDS(firstRunFirstByteIndex == 0);
    VORN_CHECK_COPY_BOUNDS(lastRunEndByteIndex == firstRunFirstByteIndex || Math::isMax(lastRunEndByteIndex));
}
} // namespace

BlockPtrVector partiallyCopy(ReadonlyVector<BlockPtrVector> const& blocks, std::size_t firstBlockIndex,
                             std::size_t endBlockIndex, std::size_t firstRunIndex, std::size_t endRunIndex,
                             std::size_t firstRunFirstByteIndex, std::size_t lastRunEndByteIndex,
                             BlocksCollector& collector, CellBlocksCallback const& cellCallback,
                             DOM::SharedObjectFactory const& factory)
{
    VORN_CHECK_COPY_BOUNDS(firstBlockIndex <= endBlockIndex && firstBlockIndex <= blocks.size());
    if (!Math::isMax(endBlockIndex))
        VORN_CHECK_COPY_BOUNDS(Math::isMax(endBlockIndex) || endBlockIndex <= blocks.size());
    return copyRange<BlockPtrVector>(
        firstBlockIndex, endBlockIndex, blocks.size(),
        [&](BlockPtrVector& result, std::size_t index, bool first, bool last) {
            // The run and byte bounds belong to the outer blocks only. For blocks 2 to 5 (end
            // excluded) with runs 1 to 3, block 2 is copied from run 1 to its end, block 3 in
            // full, and block 4 up to but without run 3.
            std::unique_ptr<DOM::Block> block =
                partiallyCopy(blocks.at(index), first ? firstRunIndex : 0U, last ? endRunIndex : EndOfAll,
                              first ? firstRunFirstByteIndex : 0U, last ? lastRunEndByteIndex : EndOfAll,
                              collector, cellCallback, factory);
            // Section tags and tables without live cells give null and are left out, so the result
            // can be shorter than the span asked for.
            if (block)
                result.push_back(std::move(block));
        });
}

std::unique_ptr<DOM::Block> partiallyCopy(DOM::Block const& block, std::size_t firstRunIndex, std::size_t endRunIndex,
                                          std::size_t firstRunFirstByteIndex, std::size_t lastRunEndByteIndex,
                                          BlocksCollector& collector, CellBlocksCallback const& cellCallback,
                                          DOM::SharedObjectFactory const& factory)
{
    using Result = std::unique_ptr<DOM::Block>;
    // Run on demand: paragraphs can be cut and hand the bounds on, and section tags are dropped
    // whatever the bounds are.
    auto const whole = [&] { checkWhole(firstRunIndex, endRunIndex, firstRunFirstByteIndex, lastRunEndByteIndex); };
    return visitWith<DOM::BlockVisitor, DOM::HierarchyBlockTypes, Result>(
        block,
        [&](DOM::Paragraph const& paragraph) -> Result {
            return std::make_unique<DOM::Paragraph>(partiallyCopy(paragraph, firstRunIndex, endRunIndex,
                                                                  firstRunFirstByteIndex, lastRunEndByteIndex,
                                                                  collector, factory));
        },
        [&](DOM::Table const& table) -> Result {
            whole();
            // Removals can leave a table without a live row or column: there
            // is nothing in it to copy, and no rectangle to copy it by.
            if (table.getLiveRowsCount().get() == 0 || table.getLiveColsCount().get() == 0)
                return nullptr;
            // The live counts serve as excluded ends, so the rectangle spans the whole table and
            // the positions given to the callback start at its first cell.
            return std::make_unique<DOM::Table>(
                partiallyCopy(table, RowIndex(0), ColumnIndex(0), RowIndex(table.getLiveRowsCount().get()),
                              ColumnIndex(table.getLiveColsCount().get()), cellCallback));
        },
        [](DOM::SectionTag const&) -> Result { return nullptr; },
        [&](DOM::Shape const& shape) -> Result {
            whole();
            if (auto const& text = shape.getTextWithTombstones())
                collectFieldsInside(text->getBlocks(), collector);
            return shape.cloneUnique();
        },
        [&](DOM::FieldBlock const& field) -> Result {
            whole();
            collector.collectFieldValue(field);
            return field.cloneUnique();
        });
}

DOM::Paragraph partiallyCopy(DOM::Paragraph const& paragraph, std::size_t firstRunIndex, std::size_t endRunIndex,
                             std::size_t firstRunFirstByteIndex, std::size_t lastRunEndByteIndex,
                             BlocksCollector& collector, DOM::SharedObjectFactory const& factory)
{
    // The clone brings the paragraph's own properties; its runs are added below, cut to the
    // bounds.
    DOM::Paragraph copy = std::move(*paragraph.cloneWithoutRuns());
    // Told from the source paragraph, whatever runs are chosen, because even a copy without runs
    // remains a paragraph and may need its list.
    collector.collectListInfo(paragraph);
    copy.getRuns() = partiallyCopy(makeReadonlyVector(paragraph.getRuns()), firstRunIndex, endRunIndex,
                                   firstRunFirstByteIndex, lastRunEndByteIndex, collector, factory);
    // The paragraph mark has a style apart from the runs, so clearing the runs alone would leave
    // comment anchors on the mark.
    dropCommentUUIDs(copy, &DOM::Paragraph::getSharedParaMarkStyle, &DOM::Paragraph::setSharedParaMarkStyle,
                     factory);
    return copy;
}

RunPtrVector partiallyCopy(ReadonlyVector<RunPtrVector> const& runs, std::size_t firstRunIndex,
                           std::size_t endRunIndex, std::size_t firstRunFirstByteIndex,
                           std::size_t lastRunEndByteIndex, BlocksCollector& collector,
                           DOM::SharedObjectFactory const& factory)
{
    VORN_CHECK_COPY_BOUNDS(firstRunIndex <= endRunIndex && firstRunIndex <= runs.size());
    if (!Math::isMax(endRunIndex))
        VORN_CHECK_COPY_BOUNDS(Math::isMax(endRunIndex) || endRunIndex <= runs.size());
    // The byte offsets apply to the outer runs only. With runs 0 to 3 (end excluded), first byte 4
    // and last end 2, run 0 loses its first 4 bytes, run 1 is whole and run 2 keeps its first 2
    // bytes.
    return copyRange<RunPtrVector>(firstRunIndex, endRunIndex, runs.size(),
                                   [&](RunPtrVector& result, std::size_t index, bool first, bool last) {
                                       result.push_back(partiallyCopy(runs.at(index),
                                                                      first ? firstRunFirstByteIndex : 0U,
                                                                      last ? lastRunEndByteIndex : EndOfAll,
                                                                      collector, factory));
                                   });
}

// Text, drawing and field runs match their own handlers; the remaining kinds in RunTypes fall to
// the handler taking the base class and are cloned whole.
std::unique_ptr<DOM::Run> partiallyCopy(DOM::Run const& run, std::size_t firstByteIndex, std::size_t endByteIndex,
                                        BlocksCollector& collector, DOM::SharedObjectFactory const& factory)
{
    using Result = std::unique_ptr<DOM::Run>;
    // Pictures and fields are told before their bounds are checked.
    return visitWith<DOM::RunVisitor, RunTypes, Result>(
        run,
        [&](DOM::TextRun const& text) { return copyTextPiece(text, firstByteIndex, endByteIndex, factory); },
        [&](DOM::DrawingRun const& drawing) {
            collector.collectPictureInfo(drawing);
            return copyWholeRun(drawing, firstByteIndex, endByteIndex, factory);
        },
        [&](DOM::FieldRun const& field) {
            collector.collectFieldValue(field);
            return copyWholeRun(field, firstByteIndex, endByteIndex, factory);
        },
        [&](DOM::Run const& other) { return copyWholeRun(other, firstByteIndex, endByteIndex, factory); });
}

#undef VORN_CHECK_COPY_BOUNDS

DOM::Table partiallyCopy(DOM::Table const& table, RowIndex beginRow, ColumnIndex beginColumn, RowIndex endRow,
                         ColumnIndex endColumn, CellBlocksCallback const& cellCallback)
{
    return DOM::Table::getRangeCustomCopy(
        table, beginRow.get(), beginColumn.get(), endRow.get(), endColumn.get(), [&](DOM::CellInfo const& info) {
            // The callback gets the position relative to the rectangle: with beginRow 4 and
            // beginColumn 2, the cell at row 5, column 3 is passed as row 1, column 1. The blocks
            // it returns become the text of the copied cell.
            return DOMCollaboration::Utils::makeTextWithTombstones(
                cellCallback(info, RowIndex(info.getRowIndex() - beginRow.get()),
                             ColumnIndex(info.getColIndex() - beginColumn.get())));
        });
}
void applyOuterParaAndRunPropsToCellBlock(DOM::Block& block, std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                          std::shared_ptr<DOM::RunProps const> const& runProps,
                                          Adapter::ReverseMerger<DOM::Styles> const& merger)
{
    // Only a paragraph takes the properties; other blocks, such as a nested table, stay as they
    // are and are not descended into.
    auto* paragraph = cast<DOM::Paragraph>(&block);
    if (paragraph == nullptr)
        return;
    DOM::SharedStylePtr<DOM::ParagraphStyle> style = paragraph->getSharedStyle();
    // The paragraph style is merged first, and what the merger hands back is the remainder for the
    // run level. The merge works on a local pointer, so the result has to be set on the paragraph
    // afterwards.
    auto const remainders = merger.mergePropsInPlace(style, paraProps, runProps);
    paragraph->setSharedStyle(std::move(style));
    // With no remainder of either kind, the mark and the runs keep their styles untouched.
    if (!remainders.first && !remainders.second)
        return;
    // The mark gets the same remainder as the runs, so that it does not differ from the text it
    // ends.
    DOM::SharedStylePtr<DOM::RunStyle> mark = paragraph->getSharedParaMarkStyle();
    merger.mergePropsInPlace(mark, remainders.first, remainders.second);
    paragraph->setSharedParaMarkStyle(std::move(mark));
    for (auto& run : paragraph->getRuns())
    {
        // Each run is merged on its own, since runs of one paragraph can have different styles.
        DOM::SharedStylePtr<DOM::RunStyle> runStyle = derefPtr(run).getSharedStyle();
        merger.mergePropsInPlace(runStyle, remainders.first, remainders.second);
        run->setSharedStyle(std::move(runStyle));
    }
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
