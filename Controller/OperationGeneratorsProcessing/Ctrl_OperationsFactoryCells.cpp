/*
 * Turns a batch of table cell changes into document operations. Each change is a tagged record
 * built by the small factory functions near the end, and the batch entry point either expands
 * every record through the single-cell generators or packs the useful ones into one deferred
 * generator, depending on a process-wide switch. When that generator runs, it looks up the table
 * and converts its address once, then executes the changes in the order given. Records are moved
 * from as they are consumed, so a batch can be played just once.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ConvertAndSplitRange.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactoryTextPlane.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_TextPlaneUtils.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <atomic>
#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace CE = CollaborationEngine;
namespace DC = DOMCollaboration;
using CellWrite = OperationsFactory::CellWrite;
using Document = DC::DocumentAdapterWithNodeAdapter;
using DOM::NativeDOMNodeType;
using Live = CollaborationUtils::IndexExcludingTombstones;
using NodeAddressing::AddressInTable;
using Range = CollaborationUtils::IndexRange<unsigned long>;

// Shared by every caller in the process and on by default. It is read when changes are added, so
// flipping it later does not alter a generator already in a sink.
std::atomic<bool> directCellWriteRoad{true};

using CellCollectionAdapter = DC::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;

// Gives the address in native form, with the row and column as the write holds them. The operation
// form needs converted indices and is made by operationAddressOf instead.
DOM::NativeNodeAddress cellAddress(DOM::NativeNodeAddress const& cellCollection, CellWrite const& write)
{
    DOM::NativeNodeAddress address = cellCollection;
    address.appendItems(AddressInTable(write.row, write.column));
    return address;
}

// What the single-cell generators make of one change.
void addSingleCellOpGenerators(DOM::NativeNodeAddress const& cellCollection, CellWrite& write,
                               OperationGeneratorsSink& sink)
{
    // Payloads are moved out of the write in the cases for blocks, styles and generators, so a
    // write must not be used again after this call.
    switch (write.kind)
    {
    case CellWrite::Kind::Blocks:
        OperationsFactory::addReplaceBlocksOpGenerators(cellAddress(cellCollection, write),
                                                        std::move(write.newBlocks), sink);
        return;
    case CellWrite::Kind::Style:
        OperationsFactory::addUpdateCellStyleOpGenerators(cellAddress(cellCollection, write),
                                                          std::move(write.oldStyle), std::move(write.newStyle), sink);
        return;
    case CellWrite::Kind::Merge:
        OperationsFactory::addUpdateCellMergePropsOpGenerators(cellAddress(cellCollection, write), write.oldMerge,
                                                               write.newMerge, sink);
        return;
    case CellWrite::Kind::Generators:
        // Ready-made generators are passed on in their stored order; the write's row and column
        // play no part.
        for (auto& generator : write.made)
            sink.add(std::move(generator));
        return;
    }
}

// P does double duty: it fixes the C++ type of both values and supplies the property number stored
// in the operation, so a value of another property's type cannot be passed by mistake. Nothing is
// compared here; equal values are expected to have been dropped before the batch was built.
template <DC::PropertyId P>
void executeSetCellProperty(CE::OperationNodeAddress address, DC::PropertyType<P> oldValue,
                            DC::PropertyType<P> newValue, OperationExecutor& executor)
{
    using Value = CE::SimpleDataValue<DC::PropertyType<P>>;
    executor.execute(CE::SetPropertyOperation::makeNewSetPropertyOperation(
        std::move(address), DC::toUnderlying(DC::ElementPathUtils::getCorrespondingNodeType(NativeDOMNodeType::Cell)),
        static_cast<unsigned long>(P), std::make_unique<Value>(std::move(oldValue)),
        std::make_unique<Value>(std::move(newValue))));
}

// The cells' changes against the live table, each cell's operation address
// made from the table's, which is converted once: the changes add and remove
// no lines, so the table's place and its line numbering stay as they are.
class CellWritesGenerator
{
public:
    // Takes both arguments by value so that the generator owns all it needs, since it runs after
    // the call that created it has returned.
    CellWritesGenerator(DOM::NativeNodeAddress cellCollection, std::vector<CellWrite> writes)
        : _cellCollection(std::move(cellCollection))
        , _writes(std::move(writes))
    {
    }

    // Runs the writes in order, each seeing the document as the earlier ones left it. It moves
    // values out of the stored writes, which makes it a one-time call.
    void operator()(Document const& document, OperationExecutor& executor)
    {
        // The reference is kept across all the writes, whereas cells and their text are looked up
        // afresh where they are needed.
        DOM::Table const& table =
            DC::ElementPathUtils::createDOMNodeAdapter<CellCollectionAdapter>(document, _cellCollection).getTable();
        CE::OperationNodeAddress const cells = DC::ElementPathUtils::convertNodeAddress(document, _cellCollection);
        for (CellWrite& write : _writes)
        {
            // A position outside the live table fails as the single-cell
            // generators fail there.
            if (write.kind != CellWrite::Kind::Generators && (write.row >= table.getLiveRowsCount().get() ||
                                                              write.column >= table.getLiveColsCount().get()))
            {
                // The sink executes what it is given at once, so this write still takes effect
                // between its neighbours. With three live rows, a write to row 2 goes on to the
                // switch below, while one to row 3 comes here.
                ImmediateExecuteOperationGeneratorsSink sink(document, executor);
                addSingleCellOpGenerators(_cellCollection, write, sink);
                continue;
            }
            // Positions are now within the live table, except for ready-made generators, which
            // skip the test because their case reads neither row nor column.
            switch (write.kind)
            {
            case CellWrite::Kind::Blocks:
                replaceBlocks(document, table, cells, write, executor);
                break;
            case CellWrite::Kind::Style:
                // Both values are moved into the operation. The old one is what the caller
                // recorded, not what the cell holds now.
                executeSetCellProperty<DC::PropertyId::CellStyle>(operationAddressOf(table, cells, write),
                                                                  std::move(write.oldStyle),
                                                                  std::move(write.newStyle), executor);
                break;
            case CellWrite::Kind::Merge:
                executeSetCellProperty<DC::PropertyId::CellMergeProps>(operationAddressOf(table, cells, write),
                                                                       write.oldMerge, write.newMerge, executor);
                break;
            case CellWrite::Kind::Generators:
                // The exchange takes the generator out of the vector and leaves null behind, so
                // each one is released as soon as it has run.
                for (auto& generator : write.made)
                    std::exchange(generator, nullptr)->generate(document, executor);
                break;
            }
        }
    }

private:
    // Live indices skip removed lines, but operation addresses count them. If the table's first
    // row is removed, live row 1 is the third stored row, so the address gets index 2. Columns are
    // converted the same way.
    static CE::OperationNodeAddress operationAddressOf(DOM::Table const& table, CE::OperationNodeAddress const& cells,
                                                       CellWrite const& write)
    {
        CE::OperationNodeAddress address = cells;
        address.appendItems(AddressInTable(table.convertRowIndex(DOM::Table::LiveIndex(write.row)).get(),
                                           table.convertColIndex(DOM::Table::LiveIndex(write.column)).get()));
        return address;
    }

    // Each live block goes in one removal from the front, then each new
    // block in one insertion after those before it. The cell's text address
    // is made once and shared by all of them.
    void replaceBlocks(Document const& document, DOM::Table const& table, CE::OperationNodeAddress const& cells,
                       CellWrite& write, OperationExecutor& executor)
    {
        // Needed for the null test and for the number of blocks at the start. The pointer is not
        // used once operations begin to execute.
        DOM::Cell const* cell = table.getCell(write.row, write.column);
        if (cell == nullptr)
        {
            // The position holds no cell: it comes with its blocks.
            ImmediateExecuteOperationGeneratorsSink sink(document, executor);
            // Goes through the immediate sink so that the cell exists before the next write of the
            // batch is handled.
            OperationsFactory::addReplaceBlocksOpGenerators(cellAddress(_cellCollection, write),
                                                            std::move(write.newBlocks), sink);
            return;
        }
        CE::OperationNodeAddress::Items items;
        // Room for the table's items plus two more: the cell's position and the block collection
        // inside it.
        items.reserve(cells.getItemsCount() + 2);
        items.assign(cells.getItems().begin(), cells.getItems().end());
        items.emplace_back(AddressInTable(table.convertRowIndex(DOM::Table::LiveIndex(write.row)).get(),
                                          table.convertColIndex(DOM::Table::LiveIndex(write.column)).get()));
        // The last step leads from the cell to its block collection, which is the text plane that
        // the removals and insertions below address.
        items.emplace_back(CE::OperationFixedNodeAddress(
            DC::toUnderlying(DC::ElementPathUtils::getCorrespondingNodeType(NativeDOMNodeType::BlockCollection))));
        // Every cell's address is new: the recent addresses shared by the
        // operation constructors would only be compared in vain.
        CE::SharedOperationAddress const plane = std::make_shared<CE::OperationNodeAddress const>(std::move(items));
        // The count is taken once, before anything is removed. Each pass then removes the block
        // that is first at that moment, so three blocks take three passes, all at the front.
        for (std::size_t count = cell->getRawBlocks().size(); count > 0; --count)
        {
            DOM::TextWithTombstones const& text = textOf(table, write);
            // Size of the front block measured in plane positions, not in characters or blocks;
            // the range to remove starts at live position 0.
            unsigned long const size = DC::TextWithTombstonesPositionUtils::getPlaneSize(*text.getBlocks().front());
            // The live range is split around positions already removed, because the operation must
            // name stored positions and must not mark the same one twice.
            executor.execute(
                makeMarkAsRemovedOperation(plane, CE::convertAndSplitRange(Range(0, size), text.getTombstones())));
        }
        // Counts live positions taken up by the new blocks so far. With blocks of sizes 5 and 3,
        // the first goes in at live position 0, the second at 5, and the count ends at 8.
        unsigned long planeIndex = 0;
        for (auto& block : write.newBlocks)
        {
            // The removed blocks remain as tombstones, so the live position has to be converted to
            // a stored one, using the tombstones as they are after the previous insertion.
            unsigned long const index = textOf(table, write).getTombstones().convertIndex(Live(planeIndex)).get();
            // The size must be read before the block is moved into the elements two lines below.
            planeIndex += DC::TextWithTombstonesPositionUtils::getPlaneSize(*block);
            DC::TextElements elements;
            DC::TextPlaneUtils::appendTextElements(std::move(block), elements);
            auto collection = std::make_shared<CE::SimpleItemsCollection<DC::TextElement>>(std::move(elements));
            // Built before the collection is moved into the operation, as it needs the
            // collection's size.
            Range const range(index, collection->getSize());
            executor.execute(
                makeInsertOperation(plane, SharedConstPtr<CE::ItemsCollection>(std::move(collection)), range));
        }
    }

    // Each operation may replace what the one before read.
    static DOM::TextWithTombstones const& textOf(DOM::Table const& table, CellWrite const& write)
    {
        // The result is good until the next executed operation; callers fetch it again on each
        // pass rather than keep it.
        return derefPtr(table.getCell(write.row, write.column)).getTextWithTombstones();
    }

    // Kept in native form, since the table lookup, the conversion and the single-cell generators
    // all start from it.
    DOM::NativeNodeAddress _cellCollection;
    // Holds just the writes that survived the equality test, in the caller's order, and is emptied
    // piece by piece during the run.
    std::vector<CellWrite> _writes;
};
} // namespace

// Common start of the four factories below. It sets the position and the kind, and leaves the
// payload to the caller; the kind decides which payload fields are read later.
CellWrite CellWrite::at(unsigned long row, unsigned long column, Kind kind)
{
    CellWrite write;
    write.row = row;
    write.column = column;
    write.kind = kind;
    return write;
}

// The blocks replace the cell's whole content. An empty vector is accepted, and on an existing
// cell it leads to removals with no insertion.
CellWrite CellWrite::blocks(unsigned long row, unsigned long column, DOM::BlockVector blocks)
{
    CellWrite write = at(row, column, Kind::Blocks);
    write.newBlocks = std::move(blocks);
    return write;
}

// Equal styles are accepted here and filtered out when the batch is added to a sink.
CellWrite CellWrite::style(unsigned long row, unsigned long column, DOM::SharedStylePtr<DOM::CellStyle> oldStyle,
                           DOM::SharedStylePtr<DOM::CellStyle> newStyle)
{
    CellWrite write = at(row, column, Kind::Style);
    write.oldStyle = std::move(oldStyle);
    write.newStyle = std::move(newStyle);
    return write;
}

CellWrite CellWrite::merge(unsigned long row, unsigned long column, DOM::CellMergeProps oldProps,
                           DOM::CellMergeProps newProps)
{
    CellWrite write = at(row, column, Kind::Merge);
    write.oldMerge = oldProps;
    write.newMerge = newProps;
    return write;
}

// The position is stored for uniformity; neither way of playing the batch uses it for this kind.
CellWrite CellWrite::generators(unsigned long row, unsigned long column, OperationGenerators generators)
{
    CellWrite write = at(row, column, Kind::Generators);
    write.made = std::move(generators);
    return write;
}

// With the switch on, the sink receives at most one generator however many cells change. With it
// off, every write is expanded separately and equal values are left to the single-cell generators.
void OperationsFactory::addWriteCellsOpGenerators(DOM::NativeNodeAddress const& cellCollection,
                                                  std::vector<CellWrite> writes, OperationGeneratorsSink& sink)
{
    if (!hasDirectCellWriteRoad())
    {
        for (CellWrite& write : writes)
            addSingleCellOpGenerators(cellCollection, write, sink);
        return;
    }
    // As the single-cell generators, equal values change nothing.
    std::vector<CellWrite> kept;
    kept.reserve(writes.size());
    for (CellWrite& write : writes)
    {
        // Only styles and merge properties carry an old value to compare. Blocks and ready-made
        // generators are kept whatever they hold. Of three writes, one being a style equal to its
        // old value, two are kept.
        if (write.kind == CellWrite::Kind::Style &&
            CE::DataValueRules::areEqual(write.oldStyle, write.newStyle))
            continue;
        if (write.kind == CellWrite::Kind::Merge && CE::DataValueRules::areEqual(write.oldMerge, write.newMerge))
            continue;
        kept.push_back(std::move(write));
    }
    // If every write was dropped, the sink is left untouched and no empty generator is added.
    if (!kept.empty())
        sink.add(makeFuncOperationGenerator(CellWritesGenerator(cellCollection, std::move(kept))));
}

void OperationsFactory::setDirectCellWriteRoad(bool enabled)
{
    // Relaxed order is enough because the flag stands alone: no other data is published along with
    // it.
    directCellWriteRoad.store(enabled, std::memory_order_relaxed);
}

bool OperationsFactory::hasDirectCellWriteRoad()
{
    return directCellWriteRoad.load(std::memory_order_relaxed);
}
} // namespace Controller
} // namespace Vorn
