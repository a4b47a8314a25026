/*
 * Adds, removes, moves and switches conditional formats, which are addressed by their position in
 * an ordered collection. Methods that take the address of one format first pass it through
 * isValidConditionalFormatAddress and quietly do nothing if it fails, as positions can go stale
 * when the collection changes. What remains is gathered in a sink and run as one batch. Operations
 * in a batch take effect one after another, so a position counts for the moment its operation
 * runs.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using FormatCollectionAdapter =
    DOMCollaboration::GenericConditionalFormatCollectionNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType,
                                                                    true>;
using FormatAdapter =
    DOMCollaboration::GenericConditionalFormatNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;

// Gives the part of the address up to and including the format collection, or none if the address
// does not lead through one.
boost::optional<DOM::NativeNodeAddress> getFormatCollection(DOM::NativeNodeAddress const& address)
{
    return DOM::NodeAddressUtils::getCutAfterCollection(address, NativeDOMNodeType::ConditionalFormatCollection, 0);
}

std::size_t countFormats(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                         DOM::NativeNodeAddress const& collection)
{
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<FormatCollectionAdapter>(adapter, collection)
        .getConditionalFormats()
        .size();
}
} // namespace

// Checks that the address names a format that exists now and, for a move, that the target position
// exists as well. With three formats the positions 0 to 2 pass; 3 fails both as source and as
// target.
bool ActionTranslator::isValidConditionalFormatAddress(NativeAddress const& address,
                                                       boost::optional<std::size_t> const& newIndex) const
{
    DocumentAdapter const& adapter = *getAdapter();
    auto const collection = getFormatCollection(address);
    // An address that ends at the collection has no item behind it, so the lookup below would find
    // no position to read.
    if (!collection || collection->getItemsCount() >= address.getItemsCount())
        return false;
    // Items count from zero, so the length of the collection's address is the place of the item
    // right after it.
    auto const* index = address.getItemAs<NodeAddressing::AddressInList>(collection->getItemsCount());
    if (index == nullptr)
        return false;
    std::size_t const count = countFormats(adapter, *collection);
    return index->getIndex() < count && (!newIndex || *newIndex < count);
}

// The new format goes to position 0, which moves the present ones down by one.
void ActionTranslator::addConditionalFormat(NativeAddress const& collection, DOM::ConditionalFormat&& format)
{
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addInsertConditionalFormatOpGenerators(collection, 0, std::move(format), sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::removeConditionalFormat(NativeAddress const& address)
{
    if (!isValidConditionalFormatAddress(address, boost::none))
        return;
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addRemoveConditionalFormatOpGenerators(address, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::moveConditionalFormat(NativeAddress const& address, std::size_t newIndex)
{
    if (!isValidConditionalFormatAddress(address, newIndex))
        return;
    // May be dereferenced without a test, because the check above has already found the
    // collection.
    NativeAddress const addressToConditionalFormats = *getFormatCollection(address);
    NativeAddress const& addressToConditionalFormat = address;
    // The old position is read from the last item of the address, so the address must end at the
    // format itself and not somewhere below it.
    VORN_ASSERT(addressToConditionalFormat.getItemsCount() == addressToConditionalFormats.getItemsCount() + 1);
    std::size_t const oldIndex = address.getItemFromEndAs<NodeAddressing::AddressInList>(0)->getIndex();
    if (oldIndex == newIndex)
        return;
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addMoveConditionalFormatOpGenerators(addressToConditionalFormats, oldIndex, newIndex, sink);
    // Like a worksheet move, no editing state is kept for redo.
    _operationsHandler.handleOperations(sink.takeOperationGenerators());
}

void ActionTranslator::setStopConditionalFormatCalculation(NativeAddress const& address, bool stop)
{
    if (!isValidConditionalFormatAddress(address, boost::none))
        return;
    // Read only after the address check, since the adapter is made for the format at exactly this
    // address. The value becomes the old side of the property change.
    bool const current = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<FormatAdapter>(*getAdapter(), address)
                             .getConditionalFormat()
                             .getStopCalculateConditions();
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::StopConditionalFormatCalculation>(
        address, NativeDOMNodeType::ConditionalFormat, current, stop, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::removeAllConditionalFormats(NativeAddress const& collection)
{
    // Counted once, before any removal runs. Three formats give three removals at position 0;
    // positions 0, 1 and 2 would miss, because the rest move up after each removal.
    std::size_t const count = countFormats(*getAdapter(), collection);
    StoreToVectorOperationGeneratorsSink sink;
    NativeAddress first = collection;
    first.appendItems(NodeAddressing::AddressInList(0));
    // Each removal takes whatever is first when it runs.
    for (std::size_t i = 0; i < count; ++i)
        OperationsFactory::addRemoveConditionalFormatOpGenerators(first, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}
} // namespace Controller
} // namespace Vorn
