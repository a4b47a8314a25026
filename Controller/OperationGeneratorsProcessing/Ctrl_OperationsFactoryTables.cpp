/*
 * Queues changes to tables: rows, columns, their styles, cell styles and merges, frames,
 * conditional formats and worksheets. The generators built here keep an address and live indexes;
 * when run, they read the document as it is then, convert each index to a slot that also counts
 * tombstones, and execute operations on those slots. A caller therefore gives an index as it will
 * stand once the generators queued earlier have run. Row and column code is shared through Axis,
 * frame and conditional format code through an adapter type and a tombstone accessor, while cell
 * changes and moves go to other factory methods.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace CE = CollaborationEngine;
namespace DC = DOMCollaboration;
using Document = DC::DocumentAdapterWithNodeAdapter;
using Live = CollaborationUtils::IndexExcludingTombstones;
using Slot = CollaborationUtils::IndexIncludingTombstones;
using DOM::NativeDOMNodeType;
using NativeTag = DOM::NativeNodeAddressTag;

using CellCollectionAdapter = DC::GenericCellCollectionNodeAdapter<NativeTag, NativeDOMNodeType, true>;
using FrameCollectionAdapter = DC::GenericFrameCollectionNodeAdapter<NativeTag, NativeDOMNodeType, true>;
using ConditionalFormatCollectionAdapter =
    DC::GenericConditionalFormatCollectionNodeAdapter<NativeTag, NativeDOMNodeType, true>;

// Row and column operations, style changes included, are addressed to the cell collection and name
// the line by its slot, so they share this one node type.
constexpr unsigned long cellCollectionType = DC::toUnderlying(DC::OperationDOMNodeType::CellCollection);

DOM::Table const& tableOfCells(Document const& document, DOM::NativeNodeAddress const& cellCollection)
{
    // The adapter is a temporary that ends with this call, so the reference rests on the table
    // living in the document, not in the adapter.
    return DC::ElementPathUtils::createDOMNodeAdapter<CellCollectionAdapter>(document, cellCollection).getTable();
}

// The axes differ in the tag of the outer operation and in the index
// conversion of the table.
template <typename AxisTag>
struct Axis;

// The primary template has no body, so a tag without a specialization stops the build instead of
// picking a wrong axis.
template <>
struct Axis<CE::RowAxisTag>
{
    using Data = DOM::RowData;
    // In a table with rows A, B and C where B is removed, C is live row 1 but slot 2.
    static Slot convert(DOM::Table const& table, unsigned long index) { return table.convertRowIndex(Live(index)); }
};

template <>
struct Axis<CE::ColumnAxisTag>
{
    using Data = DOM::ColumnData;
    // Column slots are counted apart from row slots, so a removed row does not shift the result
    // here.
    static Slot convert(DOM::Table const& table, unsigned long index) { return table.convertColIndex(Live(index)); }
};

// The index and the line's data wait in the generator. The slot and the finished line are made
// when it runs, from the table of that moment.
template <typename AxisTag>
void addInsertLineOpGenerator(DOM::NativeNodeAddress const& cellCollection, unsigned long index,
                              typename Axis<AxisTag>::Data data, OperationGeneratorsSink& sink)
{
    sink.add(makeFuncOperationGenerator(
        [cellCollection, index, data = std::move(data)](Document const& document, OperationExecutor& executor) mutable {
            // The data leaves the closure here, which is why the lambda is mutable and has a line
            // to insert only on its first run.
            auto taken = std::move(data);
            auto address = DC::ElementPathUtils::convertNodeAddress(document, cellCollection);
            // The slot and the line are both worked out from this reference before the operation
            // is executed, because executing it changes the table.
            DOM::Table const& table = tableOfCells(document, cellCollection);
            Slot const slot = Axis<AxisTag>::convert(table, index);
            // The line is built against the current table, not the one at the time of the call,
            // since generators run in between may have changed it.
            auto line = DC::Utils::makeRowOrColumn(table, std::move(taken));
            executor.execute(std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
                std::move(address), cellCollectionType, CE::RowOrColumnInsertOperation(slot.get(), std::move(line))));
        }));
}

template <typename AxisTag>
void addRemoveLineOpGenerator(DOM::NativeNodeAddress const& cellCollection, unsigned long index,
                              OperationGeneratorsSink& sink)
{
    // Nothing is moved out of this closure, so unlike the insertion it needs no mutable.
    sink.add(makeFuncOperationGenerator([cellCollection, index](Document const& document, OperationExecutor& executor) {
        auto address = DC::ElementPathUtils::convertNodeAddress(document, cellCollection);
        Slot const slot = Axis<AxisTag>::convert(tableOfCells(document, cellCollection), index);
        // The line is marked and not erased: its slot remains, so the slots behind it keep their
        // numbers while the live indexes behind it drop by one.
        executor.execute(std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
            std::move(address), cellCollectionType, CE::RowOrColumnMarkAsRemovedOperation(slot.get())));
    }));
}

// Picks the axis from the style property. Only the two specializations below exist, so
// PendingLineStyle cannot be built for another property.
template <DC::PropertyId P>
struct StyleAxis;

template <>
struct StyleAxis<DC::PropertyId::RowStyle>
{
    using Tag = CE::RowAxisTag;
};

template <>
struct StyleAxis<DC::PropertyId::ColumnStyle>
{
    using Tag = CE::ColumnAxisTag;
};

// The deferred change of one row or column style; the stored holders go to
// the operation as its original pair, new holders sharing the same styles
// as its current pair.
template <DC::PropertyId P>
class PendingLineStyle
{
public:
    using Value = CE::SimpleDataValue<DC::PropertyType<P>>;
    using AxisTag = typename StyleAxis<P>::Tag;

    // The holders are made when the change is queued, so they are filled from then until execute
    // gives them away.
    PendingLineStyle(unsigned long index, DC::PropertyType<P> oldStyle, DC::PropertyType<P> newStyle)
        : _index(index)
        , _oldStyle(std::make_unique<Value>(std::move(oldStyle)))
        , _newStyle(std::make_unique<Value>(std::move(newStyle)))
    {
    }

    // The index is converted now: the lines changed before may have moved it.
    void execute(DOM::Table const& table, CE::SharedOperationAddress const& address, OperationExecutor& executor)
    {
        Slot const slot = Axis<AxisTag>::convert(table, _index);
        // The shared copies are made in statements of their own. The order in which call arguments
        // are evaluated is not fixed, so inside the call below share could meet a holder that had
        // already been moved from.
        auto oldShared = share(_oldStyle);
        auto newShared = share(_newStyle);
        CE::SetRowOrColumnPropertyOperation change(slot.get(), static_cast<unsigned long>(P), std::move(oldShared),
                                                   std::move(newShared), std::move(_oldStyle), std::move(_newStyle));
        // The address is passed on without a move because the next change in the list uses the
        // same one.
        executor.execute(std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
            address, cellCollectionType, std::move(change)));
    }

private:
    static std::unique_ptr<Value> share(std::unique_ptr<Value> const& holder)
    {
        // The new holder gets a copy of the style pointer, not of the style. An empty holder gives
        // null, which is what a second execute would find.
        return holder ? std::make_unique<Value>(holder->getValue()) : nullptr;
    }

    // Counts live lines only; execute turns it into a slot.
    unsigned long _index;
    std::unique_ptr<Value> _oldStyle;
    std::unique_ptr<Value> _newStyle;
};

// Style changes of lines of one table, in their order. They change no more
// than line styles, so the table and its address stay what they were found.
template <DC::PropertyId P>
class LineStylesGenerator
{
public:
    LineStylesGenerator(DOM::NativeNodeAddress cellCollection, std::vector<PendingLineStyle<P>> changes)
        : _cellCollection(std::move(cellCollection))
        , _changes(std::move(changes))
    {
    }

    void operator()(Document const& document, OperationExecutor& executor)
    {
        DOM::Table const& table = tableOfCells(document, _cellCollection);
        // One address for all the operations, held once by each.
        CE::SharedOperationAddress const address =
            CE::shareOperationAddress(DC::ElementPathUtils::convertNodeAddress(document, _cellCollection));
        // The changes run in list order, so if a line occurs twice its later change is executed
        // last. Each change gives its holders away, so the list serves one run.
        for (auto& change : _changes)
            change.execute(table, address, executor);
    }

private:
    DOM::NativeNodeAddress _cellCollection;
    std::vector<PendingLineStyle<P>> _changes;
};

// One element of an atom list, inserted at a live index of the collection
// (frames and conditional formats alike).
template <typename Adapter, typename Element, typename Tombstones>
void addInsertAtomOpGenerator(DOM::NativeNodeAddress const& collection, unsigned long index, Element element,
                              DC::OperationDOMNodeType nodeType, Tombstones tombstones, OperationGeneratorsSink& sink)
{
    // The element is moved into the closure and out again when it runs, hence mutable. The
    // accessor is copied in because it has no state.
    sink.add(makeFuncOperationGenerator([element = std::move(element), collection, index, nodeType,
                                         tombstones](Document const& document, OperationExecutor& executor) mutable {
        // The vector is sized first and filled after, since a braced list would have to copy the
        // unique_ptr.
        std::vector<std::unique_ptr<Element>> items(1);
        items.front() = std::make_unique<Element>(std::move(element));
        // The operation takes a shared, constant collection, so even a single element is wrapped
        // in a list.
        SharedConstPtr<CE::ItemsCollection> collectionItems(
            std::make_shared<CE::SimpleItemsCollection<std::unique_ptr<Element>>>(std::move(items)));
        auto address = DC::ElementPathUtils::convertNodeAddress(document, collection);
        auto const adapter = DC::ElementPathUtils::createDOMNodeAdapter<Adapter>(document, collection);
        // The accessor picks the tombstones that belong to this kind of element; the same live
        // index can mean different slots for frames and for conditional formats.
        Slot const slot = tombstones(adapter.getTable()).convertIndex(Live(index));
        executor.execute(std::make_unique<CE::ListInsertOperation>(
            std::move(address), DC::toUnderlying(nodeType), std::move(collectionItems), CE::ListRange(slot.get(), 1)));
    }));
}

// Takes the address of the element itself and derives the collection and the index from it. The
// condition text and the site come from the caller, so a failed check names the public method's
// own condition.
template <typename Adapter, typename Tombstones>
void addRemoveAtomOpGenerator(DOM::NativeNodeAddress const& element, NativeDOMNodeType collectionType,
                              DC::OperationDOMNodeType nodeType, Tombstones tombstones, char const* lengthCondition,
                              AssertSite lengthSite, OperationGeneratorsSink& sink)
{
    sink.add(makeFuncOperationGenerator([element, collectionType, nodeType, tombstones, lengthCondition,
                                         lengthSite](Document const& document, OperationExecutor& executor) {
        // The native type tells where to cut the address, while nodeType is the one written into
        // the operation.
        auto const addressToCollection =
            derefOpt(DOM::NodeAddressUtils::getCutAfterCollection(element, collectionType, std::size_t{0}));
        // The element has to sit directly in the collection. For an element address of 5 items the
        // collection must have 4; with 3 there would be another level between them and the index
        // read below would belong to the wrong list.
        if (!(addressToCollection.getItemsCount() == element.getItemsCount() - 1))
            VORN_FAIL_AT(lengthSite, lengthCondition);
        // The collection's item count is also the position of the first item after it. With 4
        // items, item 4 is the last of the element's 5 and holds its live index.
        unsigned long const index =
            derefPtr(element.getItemAs<NodeAddressing::AddressInList>(addressToCollection.getItemsCount())).getIndex();
        auto address = DC::ElementPathUtils::convertNodeAddress(document, addressToCollection);
        auto const adapter = DC::ElementPathUtils::createDOMNodeAdapter<Adapter>(document, addressToCollection);
        Slot const slot = tombstones(adapter.getTable()).convertIndex(Live(index));
        // The range has length 1, so just this element is marked and its neighbours keep their
        // slots.
        executor.execute(std::make_unique<CE::ListMarkAsRemovedOperation>(
            std::move(address), DC::toUnderlying(nodeType), CE::ListRange(slot.get(), 1)));
    }));
}

// Passed as an object so that the shared insert and remove code can ask for the right tombstones
// without knowing the kind of element.
struct FrameTombstones
{
    CollaborationUtils::TombstonesStorage const& operator()(DOM::Table const& table) const
    {
        return table.getFrameTombstones();
    }
};

// Conditional formats have tombstones apart from the frames of the same table; swapping the two
// accessors would still compile but give slots of the wrong list.
struct ConditionalFormatTombstones
{
    CollaborationUtils::TombstonesStorage const& operator()(DOM::Table const& table) const
    {
        return table.getConditionalFormatTombstones();
    }
};

// Worksheets are numbered by the main text's tombstones; the address is not
// looked at.
struct WorksheetIndexConversion
{
    // The unused address keeps the signature equal to that of ConditionalFormatIndexConversion, so
    // either can be given to addMoveItemOpGenerators.
    Slot operator()(Document const& document, DOM::NativeNodeAddress const&, Live index) const
    {
        return DC::Utils::getMainTextWithTombstones(document).getTombstones().convertIndex(index);
    }
};

struct ConditionalFormatIndexConversion
{
    Slot operator()(Document const& document, DOM::NativeNodeAddress const& collection, Live index) const
    {
        // Here the address is needed, because the tombstones belong to the one table that the
        // collection leads to.
        auto const adapter =
            DC::ElementPathUtils::createDOMNodeAdapter<ConditionalFormatCollectionAdapter>(document, collection);
        return adapter.getTable().getConditionalFormatTombstones().convertIndex(index);
    }
};

// Used by insertion and removal, which need the plain number; the move passes the enumerator
// itself.
constexpr unsigned long worksheetCollectionType = DC::toUnderlying(DC::OperationDOMNodeType::WorksheetCollection);
} // namespace

// ---- Rows and columns

void OperationsFactory::addInsertTableRowOpGenerators(DOM::NativeNodeAddress const& cellCollection,
                                                      unsigned long rowIndex, DOM::RowData row,
                                                      OperationGeneratorsSink& sink)
{
    addInsertLineOpGenerator<CE::RowAxisTag>(cellCollection, rowIndex, std::move(row), sink);
}

void OperationsFactory::addInsertTableColumnOpGenerators(DOM::NativeNodeAddress const& cellCollection,
                                                         unsigned long columnIndex, DOM::ColumnData column,
                                                         OperationGeneratorsSink& sink)
{
    addInsertLineOpGenerator<CE::ColumnAxisTag>(cellCollection, columnIndex, std::move(column), sink);
}

void OperationsFactory::addRemoveTableRowOpGenerators(DOM::NativeNodeAddress const& cellCollection,
                                                      unsigned long rowIndex, OperationGeneratorsSink& sink)
{
    // When several rows are queued for removal, each index has to allow for the removals before
    // it. Rows 4 to 6 go by index 4 three times, or by 6, 5 and 4.
    addRemoveLineOpGenerator<CE::RowAxisTag>(cellCollection, rowIndex, sink);
}

void OperationsFactory::addRemoveTableColumnOpGenerators(DOM::NativeNodeAddress const& cellCollection,
                                                         unsigned long columnIndex, OperationGeneratorsSink& sink)
{
    addRemoveLineOpGenerator<CE::ColumnAxisTag>(cellCollection, columnIndex, sink);
}

void OperationsFactory::addUpdateCellStyleOpGenerators(DOM::NativeNodeAddress cell,
                                                       DOM::SharedStylePtr<DOM::CellStyle> oldStyle,
                                                       DOM::SharedStylePtr<DOM::CellStyle> newStyle,
                                                       OperationGeneratorsSink& sink)
{
    // Passing Cell as the node type lets the address name a table position that has no cell yet.
    // Equal styles queue nothing.
    addSetPropsOpGenerators<DC::PropertyId::CellStyle>(cell, NativeDOMNodeType::Cell, std::move(oldStyle),
                                                       std::move(newStyle), sink);
}

void OperationsFactory::addUpdateCellMergePropsOpGenerators(DOM::NativeNodeAddress cell, DOM::CellMergeProps oldProps,
                                                            DOM::CellMergeProps newProps, OperationGeneratorsSink& sink)
{
    // Takes the same path as the cell style, so unchanged merge properties queue nothing either.
    addSetPropsOpGenerators<DC::PropertyId::CellMergeProps>(cell, NativeDOMNodeType::Cell, oldProps, newProps, sink);
}

template <DC::PropertyId P>
void OperationsFactory::addUpdateColumnRowStyleOpGenerators(DOM::NativeNodeAddress const& cellCollection,
                                                            unsigned long index, DC::PropertyType<P> oldStyle,
                                                            DC::PropertyType<P> newStyle, OperationGeneratorsSink& sink)
{
    // A single change goes through the list version, so the comparison and the handling of the
    // holders exist in one place.
    std::vector<LineStyleChange<P>> changes;
    changes.push_back({index, std::move(oldStyle), std::move(newStyle)});
    addUpdateColumnRowStylesOpGenerators<P>(cellCollection, std::move(changes), sink);
}

// Puts all the changes that matter into one generator, which looks up the table and converts the
// address once for the whole list.
template <DC::PropertyId P>
void OperationsFactory::addUpdateColumnRowStylesOpGenerators(DOM::NativeNodeAddress const& cellCollection,
                                                             std::vector<LineStyleChange<P>> changes,
                                                             OperationGeneratorsSink& sink)
{
    std::vector<PendingLineStyle<P>> kept;
    kept.reserve(changes.size());
    // Styles are compared by content, so two separate but equal style objects count as no change.
    // The comparison must precede the moves. Of three changes whose middle one is equal, the first
    // and third are kept, in that order.
    for (auto& change : changes)
        if (!ComparisonDetails::arePointersDeeplyEqual(change.oldStyle, change.newStyle))
            kept.emplace_back(change.index, std::move(change.oldStyle), std::move(change.newStyle));
    // If every change was dropped, or the list was empty, the sink is left as it was.
    if (!kept.empty())
        sink.add(makeFuncOperationGenerator(LineStylesGenerator<P>(cellCollection, std::move(kept))));
}

// Both templates are defined in this source file, so callers elsewhere depend on these
// instantiations. Row and column styles are the only two that StyleAxis supports.
template void OperationsFactory::addUpdateColumnRowStyleOpGenerators<DC::PropertyId::RowStyle>(
    DOM::NativeNodeAddress const&, unsigned long, DC::PropertyType<DC::PropertyId::RowStyle>,
    DC::PropertyType<DC::PropertyId::RowStyle>, OperationGeneratorsSink&);
template void OperationsFactory::addUpdateColumnRowStyleOpGenerators<DC::PropertyId::ColumnStyle>(
    DOM::NativeNodeAddress const&, unsigned long, DC::PropertyType<DC::PropertyId::ColumnStyle>,
    DC::PropertyType<DC::PropertyId::ColumnStyle>, OperationGeneratorsSink&);
template void OperationsFactory::addUpdateColumnRowStylesOpGenerators<DC::PropertyId::RowStyle>(
    DOM::NativeNodeAddress const&, std::vector<LineStyleChange<DC::PropertyId::RowStyle>>, OperationGeneratorsSink&);
template void OperationsFactory::addUpdateColumnRowStylesOpGenerators<DC::PropertyId::ColumnStyle>(
    DOM::NativeNodeAddress const&, std::vector<LineStyleChange<DC::PropertyId::ColumnStyle>>, OperationGeneratorsSink&);

// ---- Frames and conditional formats

void OperationsFactory::addInsertFrameOpGenerators(DOM::NativeNodeAddress const& frameCollection, unsigned long index,
                                                   DOM::Frame frame, OperationGeneratorsSink& sink)
{
    // The adapter, the operation type and the tombstones must all name the same kind of
    // collection; the compiler does not check that they agree.
    addInsertAtomOpGenerator<FrameCollectionAdapter>(
        frameCollection, index, std::move(frame), DC::OperationDOMNodeType::FrameCollection, FrameTombstones(), sink);
}

void OperationsFactory::addRemoveFrameOpGenerators(DOM::NativeNodeAddress const& frame, OperationGeneratorsSink& sink)
{
    // The caller gives the frame's own address, not its collection and index as for the insertion.
    addRemoveAtomOpGenerator<FrameCollectionAdapter>(
        frame, NativeDOMNodeType::FrameCollection, DC::OperationDOMNodeType::FrameCollection, FrameTombstones(),
        "addressToCollection.getItemsCount() == addressToFrame.getItemsCount() - 1",
        AssertSites::OperationsFactory::RemoveFrameAddress, sink);
}

void OperationsFactory::addInsertConditionalFormatOpGenerators(DOM::NativeNodeAddress const& collection,
                                                               unsigned long index, DOM::ConditionalFormat&& format,
                                                               OperationGeneratorsSink& sink)
{
    // The format is moved from during this call, not when the generator runs, so the caller's
    // object is spent as soon as the method returns.
    addInsertAtomOpGenerator<ConditionalFormatCollectionAdapter>(collection, index, std::move(format),
                                                                 DC::OperationDOMNodeType::ConditionalFormatCollection,
                                                                 ConditionalFormatTombstones(), sink);
}

void OperationsFactory::addRemoveConditionalFormatOpGenerators(DOM::NativeNodeAddress const& format,
                                                               OperationGeneratorsSink& sink)
{
    addRemoveAtomOpGenerator<ConditionalFormatCollectionAdapter>(
        format, NativeDOMNodeType::ConditionalFormatCollection, DC::OperationDOMNodeType::ConditionalFormatCollection,
        ConditionalFormatTombstones(),
        "addressToCollection.getItemsCount() == addressToConditionalFormat.getItemsCount() - 1",
        AssertSites::OperationsFactory::RemoveConditionalFormatAddress, sink);
}

// ---- Worksheets and moves

void OperationsFactory::addInsertWorksheetOpGenerators(DOM::NativeNodeAddress const& worksheetCollection,
                                                       unsigned long index, std::unique_ptr<DOM::Table> worksheet,
                                                       OperationGeneratorsSink& sink)
{
    // The closure owns the worksheet until it runs, so a generator that is dropped unrun destroys
    // it too.
    sink.add(makeFuncOperationGenerator([worksheet = std::move(worksheet), index, worksheetCollection](
                                            Document const& document, OperationExecutor& executor) mutable {
        std::vector<std::unique_ptr<DOM::Table>> items(1);
        // From here the closure holds null, so the generator can insert its worksheet once only.
        items.front() = std::move(worksheet);
        SharedConstPtr<CE::ItemsCollection> collectionItems(
            std::make_shared<CE::SimpleItemsCollection<std::unique_ptr<DOM::Table>>>(std::move(items)));
        // Converted against the current tombstones, so worksheets inserted or removed by earlier
        // generators are counted.
        Slot const slot = WorksheetIndexConversion()(document, worksheetCollection, Live(index));
        auto address = DC::ElementPathUtils::convertNodeAddress(document, worksheetCollection);
        executor.execute(std::make_unique<CE::ListInsertOperation>(
            std::move(address), worksheetCollectionType, std::move(collectionItems), CE::ListRange(slot.get(), 1)));
    }));
}

void OperationsFactory::addRemoveWorksheetOpGenerators(DOM::NativeNodeAddress const& worksheetCollection,
                                                       unsigned long index, OperationGeneratorsSink& sink)
{
    sink.add(
        makeFuncOperationGenerator([index, worksheetCollection](Document const& document, OperationExecutor& executor) {
            Slot const slot = WorksheetIndexConversion()(document, worksheetCollection, Live(index));
            auto address = DC::ElementPathUtils::convertNodeAddress(document, worksheetCollection);
            // Only the worksheet's slot is marked, so the slots of the worksheets behind it stay
            // as they are.
            executor.execute(std::make_unique<CE::ListMarkAsRemovedOperation>(
                std::move(address), worksheetCollectionType, CE::ListRange(slot.get(), 1)));
        }));
}

void OperationsFactory::addMoveWorksheetOpGenerators(DOM::NativeNodeAddress const& worksheetCollection,
                                                     unsigned long sourceIndex, unsigned long targetIndex,
                                                     OperationGeneratorsSink& sink)
{
    // Moving a worksheet to its own place changes nothing, so no generator is queued.
    if (sourceIndex == targetIndex)
        return;
    // The conversion is handed over as an object and not applied here, because slots depend on the
    // document and this method has none.
    addMoveItemOpGenerators(worksheetCollection, sourceIndex, targetIndex, WorksheetIndexConversion(),
                            DC::OperationDOMNodeType::WorksheetCollection, sink);
}

void OperationsFactory::addMoveConditionalFormatOpGenerators(DOM::NativeNodeAddress const& collection,
                                                             unsigned long sourceIndex, unsigned long targetIndex,
                                                             OperationGeneratorsSink& sink)
{
    if (sourceIndex == targetIndex)
        return;
    // The counterpart of the worksheet move with the conversion that follows the address, since
    // each table numbers its own formats.
    addMoveItemOpGenerators(collection, sourceIndex, targetIndex, ConditionalFormatIndexConversion(),
                            DC::OperationDOMNodeType::ConditionalFormatCollection, sink);
}
} // namespace Controller
} // namespace Vorn
