/*
 * Builds the generators that insert members into, and remove them from, the document's keyed
 * collections: those keyed by UUID and the scripts, which are keyed by name. The UUID cases share
 * two helpers, one wrapping the element in a map insertion and one wrapping its key in a map
 * removal guarded by an existence test. The public methods mostly choose the node type, the
 * adapter and the container getter, which must all refer to the same collection. Operations are
 * created when a generator runs, not when it is added to the sink.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace CE = CollaborationEngine;
namespace DC = DOMCollaboration;

// Whether the keyed collection at the operation address holds the member,
// asked when the removal's generator runs.
using ExistenceTest = std::function<bool(DC::DocumentAdapterWithNodeAdapter const&, CE::OperationNodeAddress const&)>;

namespace
{
using OperationTag = CE::OperationNodeAddressTag;

// The address is a single fixed item holding the node type, with no index, since each of these
// collections is found by its type alone.
CE::OperationNodeAddress collectionAddress(DC::OperationDOMNodeType nodeType)
{
    return CE::OperationNodeAddress(CE::OperationFixedNodeAddress(DC::toUnderlying(nodeType)));
}

// The key's type follows the argument: a UUID for most collections, a string for scripts.
// Insertion and removal in one collection must use the same type for their keys to match.
template <typename T>
SharedConstPtr<NodeAddressing::MapKey> makeKey(T value)
{
    return SharedConstPtr<NodeAddressing::MapKey>(
        std::make_shared<NodeAddressing::SimpleValueMapKey<T>>(std::move(value)));
}

// The test of a UUID container reached through the collection's adapter
// (read-only, operation form): the container is ordered by UUID, and holds
// the member when neither UUID is less than the other.
template <template <typename, typename, bool> class Adapter, typename Get>
ExistenceTest makeExistenceTest(UUID uuid, Get get)
{
    // The UUID and the getter are captured by value, because the test outlives this call and runs
    // inside the generator.
    return [uuid = std::move(uuid), get](DC::DocumentAdapterWithNodeAdapter const& document,
                                         CE::OperationNodeAddress const& address) {
        using Collection = Adapter<OperationTag, unsigned long, true>;
        // Held in a named variable so that it outlives the container reference which the getter
        // returns from it.
        auto const adapter = DC::ElementPathUtils::createDOMNodeAdapter<Collection>(document, address);
        return get(adapter).contains(uuid);
    };
}
} // namespace

// Declared with a forwarding reference but always moves from the element, so callers pass an
// rvalue, as every use below does. Unlike removal, insertion makes no check for a member with the
// same UUID.
template <typename Element>
void addInsertInUUIDContainerOpGenerators(Element&& element, DC::OperationDOMNodeType nodeType,
                                          OperationGeneratorsSink& sink)
{
    // Copied out first: the next line moves the element away, and the key is still needed.
    UUID uuid = element.getUUID();
    auto value = std::make_shared<CE::SimpleDataValue<std::decay_t<Element>>>(std::move(element));
    // The lambda is mutable because it moves its captured address and value into the operation. It
    // is therefore meant to run once; a second run would find them moved from.
    sink.add(makeFuncOperationGenerator([address = collectionAddress(nodeType), nodeType, uuid = std::move(uuid),
                                         value = std::move(value)](DC::DocumentAdapterWithNodeAdapter const&,
                                                                   OperationExecutor& executor) mutable {
        auto key = makeKey(uuid);
        auto takenAddress = std::move(address);
        // Converts the concrete value to the general const pointer that the operation takes,
        // without copying the element.
        SharedConstPtr<CE::DataValue> takenValue(std::move(value));
        executor.execute(std::make_unique<CE::MapInsertOperation>(std::move(takenAddress), DC::toUnderlying(nodeType),
                                                                  std::move(key), std::move(takenValue)));
    }));
}

// The test is passed in because each collection has its own adapter and getter, while the rest of
// the removal is the same for all of them.
void addRemoveFromUUIDContainerOpGenerators(UUID const& uuid, DC::OperationDOMNodeType nodeType,
                                            OperationGeneratorsSink& sink, ExistenceTest test)
{
    sink.add(makeFuncOperationGenerator(
        [test = std::move(test), address = collectionAddress(nodeType), nodeType,
         uuid](DC::DocumentAdapterWithNodeAdapter const& document, OperationExecutor& executor) mutable {
            // A missing member makes the removal do nothing instead of executing an operation. If
            // two removals of one UUID are queued and the first has been applied, the second ends
            // here.
            if (!test(document, address))
                return;
            auto key = makeKey(uuid);
            // The address is given up only after the test has read it.
            auto takenAddress = std::move(address);
            executor.execute(std::make_unique<CE::MapRemoveOperation>(std::move(takenAddress),
                                                                      DC::toUnderlying(nodeType), std::move(key)));
        }));
}

// The pair is taken by value and moved along, so a caller can hand over its own copy or let one be
// made.
void OperationsFactory::addInsertHeaderFooterOpGenerators(DOM::HeaderFooterPair pair, OperationGeneratorsSink& sink)
{
    addInsertInUUIDContainerOpGenerators(std::move(pair), DC::OperationDOMNodeType::HeaderFooterPairCollection, sink);
}

void OperationsFactory::addRemoveHeaderFooterOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink)
{
    // The UUID goes in twice: once as the key of the removal and once, copied, into the test. Both
    // must be the same, or the test would answer for another member.
    addRemoveFromUUIDContainerOpGenerators(
        uuid, DC::OperationDOMNodeType::HeaderFooterPairCollection, sink,
        makeExistenceTest<DC::GenericHeaderFooterPairCollectionNodeAdapter>(
            uuid, [](auto const& adapter) -> auto const& { return adapter.getHeadersFooters(); }));
}

void OperationsFactory::addInsertCommentOpGenerators(DOM::Comment comment, OperationGeneratorsSink& sink)
{
    addInsertInUUIDContainerOpGenerators(std::move(comment), DC::OperationDOMNodeType::CommentCollection, sink);
}

void OperationsFactory::addRemoveCommentOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink)
{
    // The getter's declared return type is a reference, which keeps the test from copying the
    // whole comment container.
    addRemoveFromUUIDContainerOpGenerators(
        uuid, DC::OperationDOMNodeType::CommentCollection, sink,
        makeExistenceTest<DC::GenericCommentCollectionNodeAdapter>(
            uuid, [](auto const& adapter) -> auto const& { return adapter.getComments(); }));
}

void OperationsFactory::addInsertNoteOpGenerators(DOM::Note note, OperationGeneratorsSink& sink)
{
    addInsertInUUIDContainerOpGenerators(std::move(note), DC::OperationDOMNodeType::NoteCollection, sink);
}

void OperationsFactory::addRemoveNoteOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink)
{
    addRemoveFromUUIDContainerOpGenerators(
        uuid, DC::OperationDOMNodeType::NoteCollection, sink,
        makeExistenceTest<DC::GenericNoteCollectionNodeAdapter>(
            uuid, [](auto const& adapter) -> auto const& { return adapter.getNotes(); }));
}

void OperationsFactory::addInsertTextStyleOpGenerators(DOM::NamedTextStyle&& style, OperationGeneratorsSink& sink)
{
    addInsertInUUIDContainerOpGenerators(std::move(style), DC::OperationDOMNodeType::TextStyleCollection, sink);
}

void OperationsFactory::addRemoveTextStyleOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink)
{
    // Text styles and table styles are read through a getter of the same name, so the adapter and
    // the node type are what tell these two removals apart.
    addRemoveFromUUIDContainerOpGenerators(
        uuid, DC::OperationDOMNodeType::TextStyleCollection, sink,
        makeExistenceTest<DC::GenericTextStyleCollectionNodeAdapter>(
            uuid, [](auto const& adapter) -> auto const& { return adapter.getStyles(); }));
}

void OperationsFactory::addInsertTableStyleOpGenerators(DOM::NamedTableStyle&& style, OperationGeneratorsSink& sink)
{
    addInsertInUUIDContainerOpGenerators(std::move(style), DC::OperationDOMNodeType::TableStyleCollection, sink);
}

void OperationsFactory::addRemoveTableStyleOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink)
{
    addRemoveFromUUIDContainerOpGenerators(
        uuid, DC::OperationDOMNodeType::TableStyleCollection, sink,
        makeExistenceTest<DC::GenericTableStyleCollectionNodeAdapter>(
            uuid, [](auto const& adapter) -> auto const& { return adapter.getStyles(); }));
}

// Name and text are copied into the generator, so the caller's strings may go away before it runs.
// The text is the stored value and the name its key.
void OperationsFactory::addInsertScriptOpGenerators(std::string const& name, std::string const& text,
                                                    OperationGeneratorsSink& sink)
{
    sink.add(makeFuncOperationGenerator(
        [name, text](DC::DocumentAdapterWithNodeAdapter const&, OperationExecutor& executor) {
            // The value, the address and the key are made afresh inside the lambda and the
            // captures stay intact, unlike in the UUID insertion.
            SharedConstPtr<CE::DataValue> value(std::make_shared<CE::SimpleDataValue<std::string>>(text));
            executor.execute(std::make_unique<CE::MapInsertOperation>(
                collectionAddress(DC::OperationDOMNodeType::ScriptCollection),
                DC::toUnderlying(DC::OperationDOMNodeType::ScriptCollection), makeKey(name), std::move(value)));
        }));
}

// No existence test guards this removal: the operation is executed whether or not a script of that
// name is present. A caller that needs the check has to make it beforehand.
void OperationsFactory::addRemoveScriptOpGenerators(std::string const& name, OperationGeneratorsSink& sink)
{
    sink.add(makeFuncOperationGenerator([name](DC::DocumentAdapterWithNodeAdapter const&, OperationExecutor& executor) {
        executor.execute(std::make_unique<CE::MapRemoveOperation>(
            collectionAddress(DC::OperationDOMNodeType::ScriptCollection),
            DC::toUnderlying(DC::OperationDOMNodeType::ScriptCollection), makeKey(name)));
    }));
}
} // namespace Controller
} // namespace Vorn
