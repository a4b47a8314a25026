/*
 * Applies map insert and remove operations to the document's keyed collections and returns the
 * operation that undoes each. insertKeyed and removeKeyed pick an applier type from the
 * collection's node type at compile time; its constructor opens the collection at the operation's
 * address. An insertion then checks the payload, takes out the member under the key, puts in the
 * new one, tells the observer and builds the inverse; a removal does the same without a new
 * member. Collections keyed by UUID share one template steered by a traits type, while scripts,
 * plain strings under a name, have their own applier.
 */
#include "DOMCollaboration/Private/DC_ExecutorFamilies.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <boost/optional.hpp>

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
namespace
{
// A keyed collection: where its members live and how changes are reported.
// Members of UUID-keyed collections are keyed by their own UUID; those that
// text refers to (comments, notes) never by the nil one, which refers to
// none.
template <typename A, typename E, auto Container, auto Inserted, auto Removed, bool NilKeyRefused = false>
struct KeyedCollection
{
    using Adapter = A;
    using Element = E;
    // Set for comments and notes; the other three UUID-keyed collections leave it false and accept
    // a nil key.
    static constexpr bool nilKeyRefused = NilKeyRefused;
    // The getter is called on a const adapter, yet the applier binds the result to a non-const
    // reference and changes the document through it.
    static auto& container(A const& adapter) { return (adapter.*Container)(); }
    // An insertion is reported by UUID, as the member is in the container by then. A removal
    // passes the member itself, which has already left the container.
    static void inserted(ExecutorNotificationObserver& observer, Element const& member)
    {
        (observer.*Inserted)(member.getUUID());
    }
    static void removed(ExecutorNotificationObserver& observer, Element const& member) { (observer.*Removed)(member); }
};

using PairsAdapter = Writable<GenericHeaderFooterPairCollectionNodeAdapter>;
using CommentsAdapter = Writable<GenericCommentCollectionNodeAdapter>;
using NotesAdapter = Writable<GenericNoteCollectionNodeAdapter>;
using TextStylesAdapter = Writable<GenericTextStyleCollectionNodeAdapter>;
using TableStylesAdapter = Writable<GenericTableStyleCollectionNodeAdapter>;

using HeaderFooterPairs =
    KeyedCollection<PairsAdapter, DOM::HeaderFooterPair, &PairsAdapter::getHeadersFooters,
                    &Observer::handleHeaderFooterPairInserted, &Observer::handleHeaderFooterPairRemoved>;
using Comments = KeyedCollection<CommentsAdapter, DOM::Comment, &CommentsAdapter::getComments,
                                 &Observer::handleCommentInserted, &Observer::handleCommentRemoved, true>;
using Notes = KeyedCollection<NotesAdapter, DOM::Note, &NotesAdapter::getNotes, &Observer::handleNoteInserted,
                              &Observer::handleNoteRemoved, true>;
using TextStyles = KeyedCollection<TextStylesAdapter, DOM::NamedTextStyle, &TextStylesAdapter::getStyles,
                                   &Observer::handleTextStyleInserted, &Observer::handleTextStyleRemoved>;
using TableStyles = KeyedCollection<TableStylesAdapter, DOM::NamedTableStyle, &TableStylesAdapter::getStyles,
                                    &Observer::handleTableStyleInserted, &Observer::handleTableStyleRemoved>;

template <typename T>
T const* keyValue(NodeAddressing::MapKey const& key)
{
    // Null means the key holds another type. Otherwise the pointer leads into the key and is valid
    // for as long as the key lives.
    auto const* typed = cast<NodeAddressing::SimpleValueMapKey<T>>(&key);
    return typed != nullptr ? &typed->getValue() : nullptr;
}

template <typename T>
SharedConstPtr<CE::DataValue> valueOf(T value)
{
    // The value is moved into the shared data value, so a member that has left its collection can
    // be handed on without a copy.
    return SharedConstPtr<CE::DataValue>(std::make_shared<CE::SimpleDataValue<T>>(std::move(value)));
}

// One member under a key is all a collection ever holds: an insertion under
// a key that is taken replaces the member (and its taking back puts the old
// one back); a removal of a key that is not there changes nothing.
template <typename Collection>
class UUIDCollectionApplier
{
public:
    using Adapter = typename Collection::Adapter;
    using Element = typename Collection::Element;

    // The context is kept by reference, so an applier must not outlive it.
    UUIDCollectionApplier(Context const& context, CE::HierarchicalOperation const& operation)
        : _context(context)
        , _container(Collection::container(open<Adapter const>(context, operation, _adapter)))
    {
    }

    std::unique_ptr<CE::Operation> insert(CE::MapInsertOperation const& insertion)
    {
        // The checks come before any change, so a refused insertion leaves the collection as it
        // was. They rely on malformed not returning, since the lines after it use the checked
        // pointers.
        UUID const* uuid = keyValue<UUID>(insertion.getKey());
        Element const* value = CE::getSimpleDataValue<Element>(insertion.getValue());
        if (uuid == nullptr || value == nullptr)
            malformed(insertion, "its key or value is not of the collection's kind");
        // The container gets no key on insertion, whereas take and erase look up by the
        // operation's key. If the two UUIDs differed, the wrong member would be taken out and the
        // undo below would not find the new one.
        if (value->getUUID() != *uuid)
            malformed(insertion, "its member is not keyed by its own UUID");
        if (Collection::nilKeyRefused && uuid->isNil())
            malformed(insertion, "its member is keyed by the nil UUID");
        if (!holdsTogether(*value))
            malformed(insertion, "its member does not hold together");
        // After this the key is free, and previous holds the old member until the inverse
        // operation takes it.
        boost::optional<Element> previous = take(*uuid);
        _container.insert(Element(*value));
        // The container already holds the new member here. A replacement is reported as a removal
        // followed by an insertion. The last lambda puts the container back as it was; it copies
        // previous because the inverse operation still needs it.
        deliver(
            _context.observer,
            [&](ExecutorNotificationObserver& observer) {
                if (previous)
                    Collection::removed(observer, *previous);
                Collection::inserted(observer, *value);
            },
            [&] {
                _container.erase(*uuid);
                if (previous)
                    _container.insert(Element(*previous));
            });
        // If key K held A and B was inserted, the inverse inserts A under K, and applying that
        // gives back an insertion of B. If K was free, the inverse removes K. As previous is moved
        // from, this has to come after deliver.
        if (previous)
            return std::make_unique<CE::MapInsertOperation>(insertion.getAddress(), insertion.getNodeType(),
                                                            insertion.getKeyPtr(), valueOf(std::move(*previous)));
        return std::make_unique<CE::MapRemoveOperation>(insertion.getAddress(), insertion.getNodeType(),
                                                        insertion.getKeyPtr());
    }

    std::unique_ptr<CE::Operation> remove(CE::MapRemoveOperation const& removal)
    {
        UUID const* uuid = keyValue<UUID>(removal.getKey());
        if (uuid == nullptr)
            malformed(removal, "its key is not a UUID");
        boost::optional<Element> removed = take(*uuid);
        // An empty composite is the inverse of a removal that changed nothing, and the observer is
        // not told.
        if (!removed)
            return std::make_unique<CE::CompositeOperation>();
        // The member is out of the container but still alive in removed, so the observer can read
        // it.
        deliver(
            _context.observer, [&](ExecutorNotificationObserver& observer) { Collection::removed(observer, *removed); },
            [&] { _container.insert(Element(*removed)); });
        return std::make_unique<CE::MapInsertOperation>(removal.getAddress(), removal.getNodeType(),
                                                        removal.getKeyPtr(), valueOf(std::move(*removed)));
    }

private:
    boost::optional<Element> take(UUID const& uuid)
    {
        Element* member = _container.find(uuid);
        if (member == nullptr)
            return boost::none;
        // Moved out before the erase, which ends the life of the object that member points to.
        boost::optional<Element> taken(std::move(*member));
        _container.erase(uuid);
        return taken;
    }

    Context const& _context;
    // Must stay declared before _container: open fills it while _container is being initialized.
    // In the other order it would be written before its construction and then be reset to null.
    std::unique_ptr<OperationNodeAdapter> _adapter;
    DOM::UUIDContainer<Element>& _container;
};

// Scripts are texts keyed by name, with the same one-member-per-key rule.
class ScriptApplier
{
public:
    using Adapter = Writable<GenericScriptCollectionNodeAdapter>;

    ScriptApplier(Context const& context, CE::HierarchicalOperation const& operation)
        : _context(context)
        , _scripts(open<Adapter const>(context, operation, _adapter).getScripts())
    {
    }

    std::unique_ptr<CE::Operation> insert(CE::MapInsertOperation const& insertion)
    {
        // A string name and a string text are enough here; unlike a UUID-keyed member, a text
        // carries no key of its own to compare.
        std::string const* name = keyValue<std::string>(insertion.getKey());
        std::string const* text = CE::getSimpleDataValue<std::string>(insertion.getValue());
        if (name == nullptr || text == nullptr)
            malformed(insertion, "a script is a text under a name");
        boost::optional<std::string> previous = take(*name);
        // take has erased the name, so this makes a new entry. The text is copied, as the
        // operation is const and keeps its own.
        _scripts[*name] = *text;
        deliver(
            _context.observer,
            [&](ExecutorNotificationObserver& observer) {
                // Both calls pass just the name, and the map already holds the new text when the
                // removal of the old one is reported.
                if (previous)
                    observer.handleScriptRemoved(*name);
                observer.handleScriptInserted(*name);
            },
            [&] {
                // The erase matters when there was no earlier text: the name itself has to go, not
                // just its text.
                _scripts.erase(*name);
                if (previous)
                    _scripts[*name] = *previous;
            });
        // Replacing text "a" by "b" gives an insertion of "a" under the same name; a name that was
        // free gives a removal.
        if (previous)
            return std::make_unique<CE::MapInsertOperation>(insertion.getAddress(), insertion.getNodeType(),
                                                            insertion.getKeyPtr(), valueOf(std::move(*previous)));
        return std::make_unique<CE::MapRemoveOperation>(insertion.getAddress(), insertion.getNodeType(),
                                                        insertion.getKeyPtr());
    }

    std::unique_ptr<CE::Operation> remove(CE::MapRemoveOperation const& removal)
    {
        std::string const* name = keyValue<std::string>(removal.getKey());
        if (name == nullptr)
            malformed(removal, "a script is keyed by its name");
        boost::optional<std::string> removed = take(*name);
        // A name that is not there changes nothing, so the inverse is empty and no notification
        // goes out.
        if (!removed)
            return std::make_unique<CE::CompositeOperation>();
        deliver(
            _context.observer, [&](ExecutorNotificationObserver& observer) { observer.handleScriptRemoved(*name); },
            [&] { _scripts[*name] = *removed; });
        // The old text is moved into the inverse once deliver is done, since the lambda above
        // copies from it.
        return std::make_unique<CE::MapInsertOperation>(removal.getAddress(), removal.getNodeType(),
                                                        removal.getKeyPtr(), valueOf(std::move(*removed)));
    }

private:
    boost::optional<std::string> take(std::string const& name)
    {
        auto const it = _scripts.find(name);
        if (it == _scripts.end())
            return boost::none;
        // The text is moved out while the iterator is still valid; erasing by iterator then spares
        // a second lookup.
        boost::optional<std::string> taken(std::move(it->second));
        _scripts.erase(it);
        return taken;
    }

    Context const& _context;
    // Declared before _scripts because open fills it during the initialization of _scripts.
    std::unique_ptr<OperationNodeAdapter> _adapter;
    std::map<std::string, std::string>& _scripts;
};

// The applier of each keyed collection, by its node type (only their types
// are used).
template <O Collection>
using Key = std::integral_constant<O, Collection>;
// The tag type tells the overloads apart, and a collection without one fails to compile in
// KeyedApplier. Returning a pointer means no applier has to be constructed to name its type.
[[maybe_unused]] UUIDCollectionApplier<HeaderFooterPairs>* applierOf(Key<O::HeaderFooterPairCollection>) { return {}; }
[[maybe_unused]] UUIDCollectionApplier<Comments>* applierOf(Key<O::CommentCollection>) { return {}; }
[[maybe_unused]] UUIDCollectionApplier<Notes>* applierOf(Key<O::NoteCollection>) { return {}; }
[[maybe_unused]] UUIDCollectionApplier<TextStyles>* applierOf(Key<O::TextStyleCollection>) { return {}; }
[[maybe_unused]] UUIDCollectionApplier<TableStyles>* applierOf(Key<O::TableStyleCollection>) { return {}; }
[[maybe_unused]] ScriptApplier* applierOf(Key<O::ScriptCollection>) { return {}; }
template <O Collection>
using KeyedApplier = std::remove_pointer_t<decltype(applierOf(Key<Collection>()))>;
} // namespace

template <O Collection>
std::unique_ptr<CE::Operation> insertKeyed(Context const& context, CE::MapInsertOperation const& operation)
{
    // The applier is a temporary for this one operation. Its constructor opens the collection
    // before the key and value are looked at.
    return KeyedApplier<Collection>(context, operation).insert(operation);
}

template <O Collection>
std::unique_ptr<CE::Operation> removeKeyed(Context const& context, CE::MapRemoveOperation const& operation)
{
    // Uses the same applier type as insertKeyed, so an inverse made by one function can be applied
    // by the other.
    return KeyedApplier<Collection>(context, operation).remove(operation);
}

// The templates are defined in a .cpp file, so other translation units rely on these explicit
// instantiations to link.
#define VORN_KEYED_COLLECTION(Collection)                                                                             \
    template std::unique_ptr<CE::Operation> insertKeyed<O::Collection>(Context const&, CE::MapInsertOperation const&); \
    template std::unique_ptr<CE::Operation> removeKeyed<O::Collection>(Context const&, CE::MapRemoveOperation const&);
// A new keyed collection needs a line here as well as an applierOf overload.
VORN_KEYED_COLLECTION(HeaderFooterPairCollection)
VORN_KEYED_COLLECTION(CommentCollection)
VORN_KEYED_COLLECTION(NoteCollection)
VORN_KEYED_COLLECTION(TextStyleCollection)
VORN_KEYED_COLLECTION(TableStyleCollection)
VORN_KEYED_COLLECTION(ScriptCollection)
#undef VORN_KEYED_COLLECTION
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
