/*
 * Writes, replaces and clears the content of table cells, and sets a table's size when it is too
 * small. Most methods find the cell at the beginning of a range, look at what it holds and queue
 * operations in a sink; the public entry points then execute that sink in one call. Queued
 * operations do not change the document before that, so each step of a batch still sees the old
 * cells. The methods that set blocks leave cells of array formulas and pivot tables alone, and
 * code that pairs blocks with cells depends on that rule.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_CellAtPosition.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOM/Public/DOM_TextLine.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/variant.hpp>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace DC = DOMCollaboration;
using P = DOMCollaboration::PropertyId;
using DOM::NativeDOMNodeType;
using NativeNodeAddress = DOM::NativeNodeAddress;
using CellCollectionAdapter = DC::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;
using TableAdapter = DC::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;

// A cell that holds an array formula or lies in the result of one is the
// array formula's to write.
bool isArrayFormulaCell(DOM::Cell const* cell)
{
    return cell != nullptr && cell->containsArrayFormula();
}

// Whether a cell's one block equals the new one of the same type; a field
// block is not compared but updated in place.
class BlockComparer final : public DOM::BlockVisitor
{
public:
    // Both blocks must have the same dynamic type, which the caller checks first: each comparing
    // visit casts other to the visited type without a test. The block is held by reference and has
    // to outlive the comparer.
    explicit BlockComparer(DOM::Block const& other)
        : _other(other)
    {
    }
    void visit(DOM::Paragraph const& block) override { _same = block == static_cast<DOM::Paragraph const&>(_other); }
    void visit(DOM::Table const& block) override { deep(block); }
    void visit(DOM::SectionTag const& block) override { deep(block); }
    void visit(DOM::Shape const& block) override { deep(block); }
    void visit(DOM::FieldBlock const&) override { _field = true; }

    bool isSame() const { return _same; }
    bool isField() const { return _field; }

private:
    template <typename T>
    void deep(T const& block)
    {
        _same = Vorn::areDeeplyEqual(block, static_cast<T const&>(_other));
    }

    DOM::Block const& _other;
    bool _same = false;
    // Set in place of a comparison, so for a field isSame() stays false even if both fields are
    // equal.
    bool _field = false;
};

// Extends a cell's address by its block collection and index 0. That names the only block just
// when the cell has a single one, which the caller has made sure of.
NativeNodeAddress onlyBlockAddress(NativeNodeAddress cell)
{
    cell.appendItems(DOM::NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), NodeAddressing::AddressInList(0));
    return cell;
}

// Makes the block that shows a calculated result: numbers, booleans and errors become value
// fields, a string becomes a paragraph.
struct CachedValueToBlock : boost::static_visitor<std::unique_ptr<DOM::Block>>
{
    std::unique_ptr<DOM::Block> operator()(boost::blank) const
    {
        // Cells without a result are left out before this.
        VORN_FAIL("Cached value shouldn't be Empty.");
    }
    std::unique_ptr<DOM::Block> operator()(FloatNumber value) const
    {
        return std::make_unique<DOM::FieldBlock>(DOM::BlockValue<FloatNumber>{value});
    }
    std::unique_ptr<DOM::Block> operator()(bool value) const
    {
        return std::make_unique<DOM::FieldBlock>(DOM::BlockValue<bool>{value});
    }
    std::unique_ptr<DOM::Block> operator()(DOM::FormulaErrorType value) const
    {
        return std::make_unique<DOM::FieldBlock>(DOM::BlockValue<DOM::FormulaErrorType>{value});
    }
    std::unique_ptr<DOM::Block> operator()(std::string const& value) const
    {
        auto paragraph = std::make_unique<DOM::Paragraph>();
        // An empty string gives a paragraph without runs, not one with an empty run.
        if (!value.empty())
            paragraph->getRuns().push_back(std::make_unique<DOM::TextRun>(value));
        return paragraph;
    }
};
} // namespace

std::pair<ActionTranslator::NativeAddress, DOM::Table const&>
ActionTranslator::getTableOfCellCollection(NativeAddress&& cellCollection) const
{
    VORN_ASSERT(!cellCollection.isEmpty());
    // The table has to be looked up before the return statement moves the address away.
    DOM::Table const& table =
        DC::ElementPathUtils::createDOMNodeAdapter<CellCollectionAdapter>(*getAdapter(), cellCollection).getTable();
    return {std::move(cellCollection), table};
}

// Replaces the blocks of a cell. One block facing an equal one queues nothing, a field facing a
// field queues property changes on the existing field, and everything else replaces the cell's
// whole block list.
void ActionTranslator::addSetBlocksToCellOpGenerators(NativeAddress const& cell, DOM::BlockVector&& blocks,
                                                      OperationGeneratorsSink& sink)
{
    // The last item of the address holds row and column; trimming that one item leaves the address
    // of the cell collection, from which the table is found.
    auto const& item = derefPtr(cell.getItemFromEndAs<NodeAddressing::AddressInTable>(0));
    DOM::Table const& table = getTableOfCellCollection(cell.getTrimmedAtEnd(1)).second;
    DOM::Cell const* const current = table.getCell(item.getRow().get(), item.getColumn().get());

    if (current != nullptr && current->getArrayFormulaShift() != nullptr)
    {
        auto const isArrayFormula = [&]
        {
            DOM::Formula const* formula = current->getFormula();
            return formula != nullptr && !formula->getArrayFormulaSize();
        };
        VORN_ASSERT(isArrayFormula());
    }

    if (current != nullptr && current->getRawBlocks().size() == 1 && blocks.size() == 1)
    {
        DOM::Block const& old = derefPtr(current->getRawBlocks().front());
        DOM::Block const& updated = derefPtr(blocks.front());
        // The types must match exactly, because the comparer and the casts below rely on it. A
        // paragraph facing a field falls through to the full replacement.
        if (typeid(old) == typeid(updated))
        {
            BlockComparer comparer(updated);
            old.accept(comparer);
            if (comparer.isSame())
                return;
            if (comparer.isField())
            {
                auto const& from = static_cast<DOM::FieldBlock const&>(old);
                auto const& to = static_cast<DOM::FieldBlock const&>(updated);
                NativeNodeAddress const field = onlyBlockAddress(cell);
                // The field stays where it is: its info, hyperlink and comment ids each go out as
                // an old and a new value at the field's own address.
                OperationsFactory::addSetPropsOpGenerators<P::FieldInfo>(field, NativeDOMNodeType::FieldBlock,
                                                                         from.getFieldInfo(), to.getFieldInfo(), sink);
                OperationsFactory::addSetPropsOpGenerators<P::Hyperlink>(field, NativeDOMNodeType::FieldBlock,
                                                                         from.getHyperlink(), to.getHyperlink(), sink);
                OperationsFactory::addSetPropsOpGenerators<P::CommentUUIDs>(
                    field, NativeDOMNodeType::FieldBlock, from.getStyle().getCommentUUIDs(),
                    to.getStyle().getCommentUUIDs(), sink);
                // Without this return the block list would be replaced as well, on top of the
                // property changes.
                return;
            }
        }
    }

    // The old value includes the tombstones of deleted text, so it describes what the cell stores
    // and not only what is visible. A position without a cell counts as empty text.
    DOM::TextWithTombstones old = current != nullptr ? current->getTextWithTombstones() : DOM::TextWithTombstones();
    OperationsFactory::addSetPropsOpGenerators<P::CellBlocks>(
        cell, NativeDOMNodeType::Cell, std::move(old), DC::Utils::makeTextWithTombstones(std::move(blocks)), sink);
}

// A cell that may not be written is left out silently and its block is dropped, so a caller with a
// fixed supply of blocks has to filter its ranges first.
void ActionTranslator::addSetBlockToCellOpGenerators(RTE::CharRange const& range, std::unique_ptr<DOM::Block> block,
                                                     OperationGeneratorsSink& sink)
{
    std::optional<DOM::CellInfo> const info = getCellInfoAt(range.getBegin());
    // A collaborator may just have made the cell part of an array formula.
    if (!info || info->getPivotRoot() || isArrayFormulaCell(info->getCell()))
        return;
    DOM::BlockVector blocks;
    blocks.push_back(std::move(block));
    addSetBlocksToCellOpGenerators(derefOpt(getCellAddressAt(range.getBegin())), std::move(blocks), sink);
}

bool ActionTranslator::setBlockToCell(RTE::CharRange const& range, std::unique_ptr<DOM::Block> block,
                                      std::shared_ptr<DOM::CellFormat const> format)
{
    StoreToVectorOperationGeneratorsSink sink;
    addSetBlockToCellOpGenerators(range, std::move(block), sink);
    // Detection is off because the block is only queued: the detector would still read the cell's
    // old text and could queue a second replacement based on it.
    if (format)
        addUpdateCellFormatOpGenerators({range}, format, false, sink);
    return executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::updateCellContentWithProps(RTE::CharRange const& range, CellContentWithProps content)
{
    if (content.blocks.size() == 1)
    {
        // No format and a null format both become null here, and setBlockToCell then leaves the
        // cell's format alone. The path below passes a null format on to be written.
        setBlockToCell(range, std::move(content.blocks.front()), content.format ? *content.format : nullptr);
        return;
    }
    std::optional<DOM::CellInfo> const info = getCellInfoAt(range.getBegin());
    if (isArrayFormulaCell(info ? info->getCell() : nullptr))
        return;
    OperationsWithSelectionRange ops;
    if (content.format)
        addUpdateCellFormatOpGenerators({range}, *content.format, false, ops.sink);
    // Reached with no blocks or with several, which replace the text of the range instead of being
    // set as the cell's one block.
    addReplaceTextOpGenerators(range, std::move(content.blocks), false, ops);
    executeOperationsAndKeepEditingStateForRedo(ops.sink.takeOperationGenerators());
}

// Calls nextBlock once for each cell that can be written, in the order of the ranges. It must not
// return null.
bool ActionTranslator::setBlocksToCellRange(std::vector<RTE::CharRange> const& ranges,
                                            std::function<std::unique_ptr<DOM::Block>()> const& nextBlock,
                                            std::shared_ptr<DOM::CellFormat const> format)
{
    StoreToVectorOperationGeneratorsSink sink;
    for (RTE::CharRange const& range : ranges)
    {
        // No block is asked for a cell that would not take it.
        std::optional<DOM::CellInfo> const info = getCellInfoAt(range.getBegin());
        if (!info || info->getPivotRoot() || isArrayFormulaCell(info->getCell()))
            continue;
        std::unique_ptr<DOM::Block> block = nextBlock();
        VORN_ASSERT(block);
        addSetBlockToCellOpGenerators(range, std::move(block), sink);
    }
    // The format goes to all ranges, so a cell of an array formula is still formatted although it
    // got no block. With a format given, the ranges must not be empty and each must lie in a
    // table, as the callee asserts.
    if (format)
        addUpdateCellFormatOpGenerators(ranges, format, false, sink);
    return executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// Works in two passes: first it collects the results of all suitable formulas, then it writes them
// over the formulas in one batch.
void ActionTranslator::replaceFormulasByCalculatedValues(std::vector<RTE::CharRange> const& ranges)
{
    Adapter::FormatHandler const* const handler = getIteratorFactory().getFormatHandler();
    if (handler == nullptr)
        return;
    std::vector<RTE::CharRange> rangesToBeReplaced;
    DOM::BlockVector blocks;
    for (RTE::CharRange const& range : ranges)
    {
        std::optional<DOM::CellInfo> const info = getCellInfoAt(range.getBegin());
        DOM::Cell const* const cell = info ? info->getCell() : nullptr;
        // Cells that are not written (array formulas, pivot tables) must not
        // hold back a block, or later values would land one cell off; a
        // formula not calculated yet keeps its formula.
        if (cell == nullptr || !cell->containsFormulaVariant() || cell->containsArrayFormula() || info->getPivotRoot())
            continue;
        Adapter::CachedCellValue const value = handler->getValue(*info);
        // Index 0 is the blank alternative, a formula without a result, which CachedValueToBlock
        // refuses.
        if (value.which() == 0)
            continue;
        // Range and block are added together, so equal positions in the two vectors belong
        // together.
        rangesToBeReplaced.push_back(range);
        blocks.push_back(boost::apply_visitor(CachedValueToBlock(), value));
    }
    VORN_ASSERT(rangesToBeReplaced.size() == blocks.size());
    // The ranges are reversed because blocks are taken from the back. With ranges A, B, C and
    // blocks 1, 2, 3 the calls pair C with 3, B with 2 and A with 1.
    std::vector<RTE::CharRange> const reversed(rangesToBeReplaced.rbegin(), rangesToBeReplaced.rend());
    setBlocksToCellRange(
        reversed,
        [&blocks]
        {
            // The vector cannot run empty: each collected range also passes the test in
            // setBlocksToCellRange, so there are as many calls as blocks.
            std::unique_ptr<DOM::Block> last = std::move(blocks.back());
            blocks.pop_back();
            return last;
        },
        nullptr);
}

OperationGenerators ActionTranslator::createInsertTextInTableOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                          std::string text)
{
    VORN_ASSERT(!text.empty());
    VORN_ASSERT(!ranges.empty());
    OperationsWithSelectionRange ops;
    for (std::size_t i = 0; i < ranges.size(); ++i)
    {
        // The last position of each range is left out of the replacement. The deleting counterpart
        // uses its ranges as they are.
        RTE::CharRange const adjustedRange(ranges[i].getBegin(), ranges[i].getEnd().getPrev());
        VORN_ASSERT(isRangeInTable(adjustedRange));
        // The text is needed once for each range, so it is copied until the last one and only then
        // moved. With three ranges, 0 and 1 copy and 2 moves.
        addReplaceTextOpGenerators(adjustedRange, i + 1 == ranges.size() ? std::move(text) : text, nullptr, ops);
    }
    return ops.sink.takeOperationGenerators();
}

bool ActionTranslator::insertTextInTable(std::vector<RTE::CharRange> const& ranges, std::string text)
{
    return executeOperationsAndKeepEditingStateForRedo(createInsertTextInTableOpGenerators(ranges, std::move(text)));
}

OperationGenerators ActionTranslator::createDeleteTextInTableOpGenerators(std::vector<RTE::CharRange> const& ranges)
{
    OperationsWithSelectionRange ops;
    for (RTE::CharRange const& range : ranges)
    {
        VORN_ASSERT(isRangeInTable(range));
        // Deleting is replacing by empty text, which the inserting method refuses. An empty list
        // of ranges is accepted here and queues nothing.
        addReplaceTextOpGenerators(range, std::string(), nullptr, ops);
    }
    return ops.sink.takeOperationGenerators();
}

bool ActionTranslator::deleteTextInTable(std::vector<RTE::CharRange> const& ranges)
{
    return executeOperationsAndKeepEditingStateForRedo(createDeleteTextInTableOpGenerators(ranges));
}

// Only the beginning of the range matters: the content of the cell found there gives way to one
// paragraph built from the text.
OperationGenerators ActionTranslator::createReplaceTextInCellOpGenerators(RTE::CharRange const& range,
                                                                          std::string text)
{
    StoreToVectorOperationGeneratorsSink sink;
    NativeNodeAddress const cell =
        derefOpt(getAddressToCollectionElement(range.getBegin(), NativeDOMNodeType::CellCollection, false));
    auto paragraph = std::make_unique<DOM::Paragraph>();
    DOM::splitTextLineIntoRunsWithProperties(text, *paragraph, nullptr);
    auto const& item = derefPtr(cell.getItemFromEndAs<NodeAddressing::AddressInTable>(0));
    if (getTableOfCellCollection(cell.getTrimmedAtEnd(1)).second.getCell(item.getRow().get(), item.getColumn().get()) ==
        nullptr)
    {
        // A position that holds no cell yet (new rows and columns are made
        // so) has no blocks to replace: the cell is made with the text.
        DOM::BlockVector blocks;
        blocks.push_back(std::move(paragraph));
        addSetBlocksToCellOpGenerators(cell, std::move(blocks), sink);
    }
    else
        OperationsFactory::addReplaceBlockOpGenerators(cell, std::move(paragraph), sink);
    return sink.takeOperationGenerators();
}

bool ActionTranslator::replaceTextInCell(RTE::CharRange const& range, std::string text)
{
    return executeOperationsAndKeepEditingStateForRedo(createReplaceTextInCellOpGenerators(range, std::move(text)));
}

// Queues up to three separate operations, for content, style and merge, each only where the cell
// differs from the wanted state. Clearing a cell that is already clear therefore queues nothing,
// and a position without a cell can only get a style.
void ActionTranslator::addClearCellAndSetStyleOpGenerators(NativeAddress const& cell, OperationGeneratorsSink& sink,
                                                           DOM::SharedStylePtr<DOM::CellStyle> const& style)
{
    auto const& item = derefPtr(cell.getItemFromEndAs<NodeAddressing::AddressInTable>(0));
    DOM::Table const& table = getTableOfCellCollection(cell.getTrimmedAtEnd(1)).second;
    DOM::Cell const* const current = table.getCell(item.getRow().get(), item.getColumn().get());
    // Tombstones do not count as content, so a cell that holds nothing but deleted text is not
    // emptied again.
    if (current != nullptr && !current->isContentEmpty(CollaborationUtils::WithTombstones::No))
        OperationsFactory::addReplaceBlocksOpGenerators(cell, DOM::BlockVector(), sink);
    DOM::SharedStylePtr<DOM::CellStyle> const old =
        current != nullptr ? current->getSharedStyle() : DOM::SharedStylePtr<DOM::CellStyle>();
    // The styles are compared by value, so an equal style behind another pointer causes no
    // operation.
    if (!ComparisonDetails::arePointersDeeplyEqual(old, style))
        OperationsFactory::addUpdateCellStyleOpGenerators(cell, old, style, sink);
    if (current != nullptr && current->getMergeProps().isMerged())
        OperationsFactory::addUpdateCellMergePropsOpGenerators(cell, current->getMergeProps(), DOM::CellMergeProps(),
                                                               sink);
}

void ActionTranslator::addClearCellOpGenerators(NativeAddress const& cell, OperationGeneratorsSink& sink)
{
    // The null style removes the cell's own style along with its content.
    addClearCellAndSetStyleOpGenerators(cell, sink, nullptr);
}

void ActionTranslator::addClearCellOpGenerators(RTE::CharIterator const& position, OperationGeneratorsSink& sink)
{
    addClearCellOpGenerators(derefOpt(getCellAddressAt(position)), sink);
}

void ActionTranslator::addTableSizeOperationGenerators(NativeAddress const& table, std::size_t rows,
                                                       std::size_t columns, StoreToVectorOperationGeneratorsSink& sink)
{
    DOM::Table const& current =
        DC::ElementPathUtils::createDOMNodeAdapter<TableAdapter>(*getAdapter(), table).getTable();
    std::size_t const liveRows = current.getLiveRowsCount().get();
    std::size_t const liveColumns = current.getLiveColsCount().get();
    // Live counts are compared. A table of 10 by 5 asked for 8 by 5 is left as it is; asked for 12
    // by 5 it gets one operation from (10, 5) to (12, 5).
    if (liveRows >= rows && liveColumns >= columns)
        return;
    OperationsFactory::addSetPropsOpGenerators<P::TableSize>(table, NativeDOMNodeType::Table,
                                                             CellIndex(liveRows, liveColumns), CellIndex(rows, columns),
                                                             sink);
}
} // namespace Controller
} // namespace Vorn
