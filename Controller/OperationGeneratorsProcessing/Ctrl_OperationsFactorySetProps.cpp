/*
 * Turns a request to change one property of one node into a deferred generator in a sink. The
 * factory method drops the request when the old and new values are equal; otherwise it wraps both
 * in holders and queues a SetPropertyGenerator. When that generator runs, it converts the address
 * and node type against the document it is given and passes the executor one set-property
 * operation. The factory method is a template defined here, so a property set from another source
 * file needs its instantiation line at the end.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGenerator.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "Utils/Public/Cast/Cast.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
// The operation address of a property's node. A live cell position that
// holds no cell yet names no node, so it is converted through its table:
// the executor makes the cell there.
CollaborationEngine::OperationNodeAddress convertTarget(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                                        DOM::NativeNodeAddress const& address,
                                                        DOM::NativeDOMNodeType nodeType)
{
    using NodeAddressing::AddressInTable;
    // The empty test comes first because the last item is read next. A node that is not a cell, an
    // empty address or a last item of another kind gives null and takes the ordinary conversion.
    auto const* position = nodeType == DOM::NativeDOMNodeType::Cell && !address.isEmpty()
                               ? address.getItemFromEndAs<AddressInTable>(0)
                               : nullptr;
    if (position == nullptr)
        return DOMCollaboration::ElementPathUtils::convertNodeAddress(document, address);
    // Without its last item the cell's address is that of the cell collection, whose adapter leads
    // to the table.
    DOM::NativeNodeAddress const cells = address.getTrimmedAtEnd(1);
    auto const adapter = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter(document, cells);
    using Cells = DOMCollaboration::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;
    // The pointer looks into the adapter, so the adapter has to stay a named local until the
    // function returns.
    auto const* collection = cast<Cells>(adapter.get());
    unsigned long const row = position->getRow().get();
    unsigned long const column = position->getColumn().get();
    // The order matters: getCell is asked only for a row and column inside the live counts. With 3
    // live rows and 2 live columns, row 3 or column 2 takes the ordinary conversion, as does a
    // position that already holds a cell.
    if (collection == nullptr || row >= collection->getTable().getLiveRowsCount().get() ||
        column >= collection->getTable().getLiveColsCount().get() ||
        collection->getTable().getCell(row, column) != nullptr)
        return DOMCollaboration::ElementPathUtils::convertNodeAddress(document, address);
    DOM::Table const& table = collection->getTable();
    CollaborationEngine::OperationNodeAddress result = DOMCollaboration::ElementPathUtils::convertNodeAddress(document, cells);
    // Operation addresses count removed lines too. If one removed row lies before live row 2, the
    // row written here is 3.
    result.appendItems(AddressInTable(table.convertRowIndex(DOM::Table::LiveIndex(row)).get(),
                                      table.convertColIndex(DOM::Table::LiveIndex(column)).get()));
    return result;
}

// The deferred change. The members are destroyed new value first, then the
// old value, then the address.
template <DOMCollaboration::PropertyId P>
class SetPropertyGenerator
{
public:
    using Value = CollaborationEngine::SimpleDataValue<DOMCollaboration::PropertyType<P>>;

    SetPropertyGenerator(DOM::NativeNodeAddress address, DOM::NativeDOMNodeType nodeType,
                         std::unique_ptr<Value> oldValue, std::unique_ptr<Value> newValue)
        : _address(std::move(address))
        , _nodeType(nodeType)
        , _oldValue(std::move(oldValue))
        , _newValue(std::move(newValue))
    {
    }

    // The address is converted now, against the document as the generators
    // run before this one left it.
    void operator()(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document, OperationExecutor& executor)
    {
        auto operationAddress = convertTarget(document, _address, _nodeType);
        // The operation stores the node type and the property id as plain numbers, so both enums
        // are reduced to their values here.
        auto const operationNodeType =
            DOMCollaboration::toUnderlying(DOMCollaboration::ElementPathUtils::getCorrespondingNodeType(_nodeType));
        // The id comes from the same template argument as the type of the values, so the two
        // cannot disagree. The holders are given away, which makes the generator good for one run.
        executor.execute(CollaborationEngine::SetPropertyOperation::makeNewSetPropertyOperation(
            std::move(operationAddress), operationNodeType, static_cast<unsigned long>(P), std::move(_oldValue),
            std::move(_newValue)));
    }

private:
    // A copy of its own, because the caller's address may be gone by the time the generator runs.
    DOM::NativeNodeAddress _address;
    DOM::NativeDOMNodeType _nodeType;
    std::unique_ptr<Value> _oldValue;
    std::unique_ptr<Value> _newValue;
};
} // namespace

// A call adds one generator or none, so a caller cannot count on the sink having grown.
template <DOMCollaboration::PropertyId P>
void OperationsFactory::addSetPropsOpGenerators(DOM::NativeNodeAddress const& address, DOM::NativeDOMNodeType nodeType,
                                                DOMCollaboration::PropertyType<P> oldValue,
                                                DOMCollaboration::PropertyType<P> newValue,
                                                OperationGeneratorsSink& sink)
{
    // The comparison has to come before the moves below, which leave both parameters without their
    // values.
    if (CollaborationEngine::DataValueRules::areEqual(oldValue, newValue))
        return;
    using Value = typename SetPropertyGenerator<P>::Value;
    auto oldHolder = std::make_unique<Value>(std::move(oldValue));
    auto newHolder = std::make_unique<Value>(std::move(newValue));
    sink.add(makeFuncOperationGenerator(
        SetPropertyGenerator<P>(address, nodeType, std::move(oldHolder), std::move(newHolder))));
}

// The argument is the bare enumerator name, which the macro puts behind PropertyId. The parameter
// list has to match the template's declaration exactly, or the instantiation does not compile.
#define VORN_INSTANTIATE_SET_PROPS(Id)                                                                           \
    template void OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::Id>(                 \
        DOM::NativeNodeAddress const&, DOM::NativeDOMNodeType,                                                   \
        DOMCollaboration::PropertyType<DOMCollaboration::PropertyId::Id>,                                        \
        DOMCollaboration::PropertyType<DOMCollaboration::PropertyId::Id>, OperationGeneratorsSink&);

// A property left out of this list still compiles where it is used but fails to link from other
// source files. Row and column styles are absent because they travel as table operations of their
// axis instead.
VORN_INSTANTIATE_SET_PROPS(CellBlocks)
VORN_INSTANTIATE_SET_PROPS(RunProps)
VORN_INSTANTIATE_SET_PROPS(TrackedRunProps)
VORN_INSTANTIATE_SET_PROPS(TrackedAction)
VORN_INSTANTIATE_SET_PROPS(ParaProps)
VORN_INSTANTIATE_SET_PROPS(TrackedParaProps)
VORN_INSTANTIATE_SET_PROPS(ParagraphRunProps)
VORN_INSTANTIATE_SET_PROPS(NumberingRef)
VORN_INSTANTIATE_SET_PROPS(ParentUUID)
VORN_INSTANTIATE_SET_PROPS(TrackedParent)
VORN_INSTANTIATE_SET_PROPS(CellStyle)
VORN_INSTANTIATE_SET_PROPS(CellMergeProps)
VORN_INSTANTIATE_SET_PROPS(NextHeaderFooterUUID)
VORN_INSTANTIATE_SET_PROPS(HeaderPageNumber)
VORN_INSTANTIATE_SET_PROPS(FooterPageNumber)
VORN_INSTANTIATE_SET_PROPS(PageProps)
VORN_INSTANTIATE_SET_PROPS(FrameExtent)
VORN_INSTANTIATE_SET_PROPS(TrackChanges)
VORN_INSTANTIATE_SET_PROPS(SectionProps)
VORN_INSTANTIATE_SET_PROPS(Hyperlink)
VORN_INSTANTIATE_SET_PROPS(TableFilterInfo)
VORN_INSTANTIATE_SET_PROPS(FrameAnchor)
VORN_INSTANTIATE_SET_PROPS(TableName)
VORN_INSTANTIATE_SET_PROPS(TableProps)
VORN_INSTANTIATE_SET_PROPS(ChartSpace)
VORN_INSTANTIATE_SET_PROPS(CommentUUIDs)
VORN_INSTANTIATE_SET_PROPS(CommentBlocks)
VORN_INSTANTIATE_SET_PROPS(NextCommentUUID)
VORN_INSTANTIATE_SET_PROPS(CommentResolved)
VORN_INSTANTIATE_SET_PROPS(FieldInfo)
VORN_INSTANTIATE_SET_PROPS(NoteBlocks)
VORN_INSTANTIATE_SET_PROPS(NoteExtent)
VORN_INSTANTIATE_SET_PROPS(TimeZone)
VORN_INSTANTIATE_SET_PROPS(HeaderRowsCols)
VORN_INSTANTIATE_SET_PROPS(TableSettings)
VORN_INSTANTIATE_SET_PROPS(TableSize)
VORN_INSTANTIATE_SET_PROPS(PivotTable)
VORN_INSTANTIATE_SET_PROPS(StopConditionalFormatCalculation)

#undef VORN_INSTANTIATE_SET_PROPS
} // namespace Controller
} // namespace Vorn
