/*
 * Converts node addresses between the native form, which goes from block to run to byte, and the
 * operation form, which counts a text's elements as one list with tombstones included. A
 * conversion starts at the root adapter and repeats one step: the adapter selects a handler, which
 * reads one or more items, appends their counterparts to the result and leaves the adapter of the
 * next node. The converter carries position, result and next adapter between steps, so one
 * converter serves one address. Related helpers cut an address back to its live part and compute a
 * position within a text on its own.
 */
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"

#include "DOMCollaboration/Private/DC_PlaneIndex.h"
#include "DOMCollaboration/Private/DC_TextPlane.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"

#include <boost/variant/get.hpp>

#include <sstream>

namespace Vorn
{
namespace DOMCollaboration
{
namespace ElementPathUtils
{
namespace
{
using CollaborationEngine::OperationNodeAddress;
using DOM::NativeNodeAddress;
using N = DOM::NativeDOMNodeType;
using O = OperationDOMNodeType;
using NativeTag = DOM::NativeNodeAddressTag;
using OperationTag = CollaborationEngine::OperationNodeAddressTag;
using CollaborationUtils::IndexExcludingTombstones;
using CollaborationUtils::IndexIncludingTombstones;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInMap;
using NodeAddressing::AddressInTable;

// Positions count from 0, so position 2 in the message means the third item. It does not return,
// which lets callers go on with the checked value right after it.
template <typename Address>
[[noreturn]] void noSuchNode(Address const& address, std::size_t position)
{
    std::ostringstream message;
    message << "Item " << position << " of " << address << " names no node";
    throw InvalidAddressError(message.str());
}

// The native node type of an operation one, where an address item of the
// operation form has a native counterpart.
boost::optional<N> toNativeType(unsigned long type)
{
    // Numbers outside this list give none, which the caller turns into an invalid address.
    // TextWithTombstones means the block collection here; the same item after a paragraph or a
    // text run is taken by takeCollectionItem and becomes a run or character collection. The
    // opposite direction uses getCorrespondingNodeType, so a pair added here has to be known there
    // too for addresses to survive a round trip.
    switch (static_cast<O>(type))
    {
    case O::TextWithTombstones: return N::BlockCollection;
    case O::WorksheetCollection: return N::WorksheetCollection;
    case O::HeaderFooterPairCollection: return N::HeaderFooterCollection;
    case O::Header: return N::Header;
    case O::Footer: return N::Footer;
    case O::DocumentProps: return N::DocumentProperties;
    case O::CommentCollection: return N::CommentCollection;
    case O::NoteCollection: return N::NoteCollection;
    case O::TextStyleCollection: return N::NamedTextStyleCollection;
    case O::TableStyleCollection: return N::NamedTableStyleCollection;
    case O::ScriptCollection: return N::ScriptCollection;
    case O::CellCollection: return N::CellCollection;
    case O::FrameCollection: return N::FrameCollection;
    case O::ConditionalFormatCollection: return N::ConditionalFormatCollection;
    default: return boost::none;
    }
}

// What both directions of the conversion share: the source address, the
// position reached in it, the result being built and the adapter of the next
// node. Derived handles each adapter kind and opens its child.
template <typename Derived, typename Tag, typename Type, typename Result>
class AddressConverter : public DOMNodeAdapterForwardingVisitor<Derived, Tag, Type, true>
{
public:
    using Source = NodeAddressing::NodeAddress<Tag, Type>;
    using Adapter = DOMNodeAdapter<Tag, Type, true>;

    // Both are kept by reference, so the address and the result must outlive the converter.
    AddressConverter(Source const& address, Result& result)
        : _address(address)
        , _result(result)
    {
    }

    // Moves down the tree by one adapter. The accept call leads to the handle overload for the
    // adapter's kind, which advances _position, appends to _result and, if the walk goes on,
    // leaves the child in _next. Null comes back when the address ended inside a text.
    std::unique_ptr<Adapter> step(Adapter& adapter)
    {
        _next.reset();
        adapter.accept(*this);
        return std::move(_next);
    }

    // The number of items already consumed; convert runs until it equals the item count.
    std::size_t getPosition() const { return _position; }

protected:
    // The child of the adapter that the next item names; no such child is an
    // invalid address.
    template <typename Parent>
    typename Source::Item const& openChild(Parent& adapter)
    {
        // Needs _position to be below the item count, which the loop in convert checks before each
        // step.
        auto const& item = _address.getItem(_position);
        _next = adapter.createChildAdapterIfPossible(item, false);
        if (!_next)
            noSuchNode(_address, _position);
        // Advanced after the check, so that a failure names the item that failed. From here on the
        // opened item is at _position - 1, which is what handlers report when they reject it.
        ++_position;
        return item;
    }

    Source const& _address;
    Result& _result;
    std::size_t _position = 0;
    std::unique_ptr<Adapter> _next;
};

// Converts a native address one node at a time, from the root down.
class NativeToOperation final
    : public AddressConverter<NativeToOperation, NativeTag, N, OperationNodeAddress>
{
public:
    using AddressConverter::AddressConverter;

    template <typename Adapter>
    void handle(Adapter& adapter)
    {
        // Serves adapters without a handler of their own. Fixed items are translated by node type,
        // and map items are the same in both forms. A list or table item is refused, since its
        // index cannot be converted without the tombstones of its collection.
        auto const& item = openChild(adapter);
        if (auto const* fixed = boost::get<DOM::NativeFixedNodeAddress>(&item))
            _result.appendItems(CollaborationEngine::OperationFixedNodeAddress(
                toUnderlying(getCorrespondingNodeType(fixed->getNodeType()))));
        else if (auto const* map = boost::get<AddressInMap>(&item))
            _result.appendItems(*map);
        else
            noSuchNode(_address, _position - 1);
    }

    void handle(GenericBlockCollectionNodeAdapter<true>& adapter)
    {
        // Up to five native items (block, run collection, run, character collection, byte) become
        // one list item. So getNativePosition gets the whole rest of the address and reports where
        // it stopped and how many items it used.
        DOM::TextWithTombstones const& text = adapter.getTextWithTombstones();
        auto const position =
            TextPlane::getNativePosition(text, &_address.getItems()[_position], _address.getItemsCount() - _position);
        // The plane index counts live elements, while the operation form counts deleted ones too.
        // With elements live, deleted, live, plane index 1 becomes list index 2.
        _result.appendItems(
            AddressInList(text.getTombstones().convertIndex(IndexExcludingTombstones(position.planeIndex)).get()));
        // On this path the position moves by the one item openChild reads and not by
        // position.consumed; the rest is left to the block's own adapter.
        if (position.stop == TextPlane::Stop::Block)
        {
            // Below the block: a table's cells, a shape's text.
            openChild(adapter);
            return;
        }
        // The remaining stops are at the collection inside a paragraph or a text run. The list
        // item alone would name the paragraph or run itself, so a fixed item tells the two apart:
        // block 2 followed by RunCollection becomes the paragraph's list index followed by
        // TextWithTombstones.
        if (position.stop != TextPlane::Stop::Element)
            _result.appendItems(CollaborationEngine::OperationFixedNodeAddress(toUnderlying(O::TextWithTombstones)));
        // Nothing may follow a position inside the text. If five items remain and three are
        // consumed, the fourth is reported as naming no node.
        _position += position.consumed;
        if (_position != _address.getItemsCount())
            noSuchNode(_address, _position);
    }

    void handle(GenericCellCollectionNodeAdapter<NativeTag, N, true>& adapter)
    {
        // Opening the child first means a cell that does not exist is reported as an invalid
        // address before the table converts its indexes.
        auto const& item = openChild(adapter);
        auto const& cell = boost::get<AddressInTable>(item);
        auto const& table = adapter.getTable();
        // Rows and columns are converted independently. With row 1 deleted and no deleted columns,
        // live cell (1, 0) becomes (2, 0).
        _result.appendItems(AddressInTable(table.convertRowIndex(DOM::Table::LiveIndex(cell.getRow().get())).get(),
                                           table.convertColIndex(DOM::Table::LiveIndex(cell.getColumn().get())).get()));
    }

    void handle(GenericFrameCollectionNodeAdapter<NativeTag, N, true>& adapter)
    {
        convertListItem(adapter, adapter.getTable().getFrameTombstones());
    }

    void handle(GenericConditionalFormatCollectionNodeAdapter<NativeTag, N, true>& adapter)
    {
        convertListItem(adapter, adapter.getTable().getConditionalFormatTombstones());
    }

private:
    template <typename Adapter>
    void convertListItem(Adapter& adapter, CollaborationUtils::TombstonesStorage const& tombstones)
    {
        // Frames and conditional formats differ just in the storage passed in, which turns a live
        // index into one that counts deleted entries.
        auto const& item = openChild(adapter);
        _result.appendItems(AddressInList(
            tombstones.convertIndex(IndexExcludingTombstones(boost::get<AddressInList>(item).getIndex())).get()));
    }
};

// Walks an operation address down from the operation root. The result can be longer than the
// source, as one list item in a text may expand to five native items.
class OperationToNative final
    : public AddressConverter<OperationToNative, OperationTag, unsigned long, NativeNodeAddress>
{
public:
    using AddressConverter::AddressConverter;

    template <typename Adapter>
    void handle(Adapter& adapter)
    {
        auto const& item = openChild(adapter);
        if (auto const* fixed = boost::get<CollaborationEngine::OperationFixedNodeAddress>(&item))
        {
            // A type without a native counterpart is refused even though the adapter could open a
            // child for it.
            auto const type = toNativeType(fixed->getNodeType());
            if (!type)
                noSuchNode(_address, _position - 1);
            _result.appendItems(DOM::NativeFixedNodeAddress(*type));
        }
        else if (auto const* map = boost::get<AddressInMap>(&item))
            _result.appendItems(*map);
        else
            noSuchNode(_address, _position - 1);
    }

    void handle(GenericTextWithTombstonesNodeAdapter<true>& adapter)
    {
        DOM::TextWithTombstones const& text = adapter.getTextWithTombstones();
        // The child is opened even if the address ends at this element, because opening it is what
        // rejects an index that names nothing.
        auto const& item = openChild(adapter);
        auto const index = boost::get<AddressInList>(item).getIndex();
        auto const& tombstones = text.getTombstones();
        // An index equal to the total count is the place after the last element, so there is no
        // element to locate. It becomes the block count: with 3 blocks the native index is 3. The
        // child stays in _next for items that may follow.
        if (index == tombstones.getTotalCount())
        {
            _result.appendItems(AddressInList(text.getBlocks().size()));
            return;
        }
        // Takes deleted elements out of the count, then finds block, run and byte. If list index 7
        // has two deleted elements before it, live index 5 is located; if that is byte 3 of run 0
        // in block 1, the result is 1, RunCollection, 0, CharacterCollection, 3.
        auto const location =
            TextPlane::locateElement(text, tombstones.convertToLiveIndex(IndexIncludingTombstones(index)).get());
        _result.appendItems(AddressInList(location.block));
        using TextPlane::ElementKind;
        bool collection = false;
        switch (location.kind)
        {
        case ElementKind::OtherBlock:
            // A table or shape: what is below it is converted by its adapter.
            return;
        case ElementKind::ParagraphBlock:
            // Without the extra item the address names the paragraph; with it, the paragraph's run
            // collection.
            collection = takeCollectionItem();
            if (collection)
                _result.appendItems(DOM::NativeFixedNodeAddress(N::RunCollection));
            break;
        case ElementKind::TextRunElement:
        case ElementKind::OtherRunElement:
            _result.appendItems(DOM::NativeFixedNodeAddress(N::RunCollection), AddressInList(location.run));
            // The kind is tested first, so after a run that is not text a collection item stays
            // unconsumed and the check at the end rejects it.
            collection = location.kind == ElementKind::TextRunElement && takeCollectionItem();
            if (collection)
                _result.appendItems(DOM::NativeFixedNodeAddress(N::CharacterCollection));
            break;
        case ElementKind::Byte:
            _result.appendItems(DOM::NativeFixedNodeAddress(N::RunCollection), AddressInList(location.run),
                                DOM::NativeFixedNodeAddress(N::CharacterCollection), AddressInList(location.byte));
            break;
        case ElementKind::ParagraphMarkElement:
            _result.appendItems(DOM::NativeFixedNodeAddress(N::RunCollection), AddressInList(location.run));
            break;
        }
        // Cases that reach this point end the address within the text, so the opened child is
        // dropped and a leftover item is an error.
        _next.reset();
        if (_position != _address.getItemsCount())
            noSuchNode(_address, _position);
    }

    void handle(GenericCellCollectionNodeAdapter<OperationTag, unsigned long, true>& adapter)
    {
        // openChild throws rather than leave _next null, so _next can be dereferenced after it.
        // Row and column are then read from the opened cell and not from the item.
        openChild(adapter);
        auto const& cell = static_cast<GenericCellNodeAdapter<OperationTag, unsigned long, true> const&>(*_next);
        _result.appendItems(AddressInTable(cell.getRow(), cell.getColumn()));
    }

    void handle(GenericFrameCollectionNodeAdapter<OperationTag, unsigned long, true>& adapter)
    {
        convertListItem(adapter, adapter.getTable().getFrameTombstones());
    }

    void handle(GenericConditionalFormatCollectionNodeAdapter<OperationTag, unsigned long, true>& adapter)
    {
        convertListItem(adapter, adapter.getTable().getConditionalFormatTombstones());
    }

private:
    // The item that names the runs of a paragraph or the bytes of a run.
    bool takeCollectionItem()
    {
        // Running out of items is normal here: the address then names the paragraph or run itself.
        if (_position == _address.getItemsCount())
            return false;
        auto const* fixed = _address.template getItemAs<CollaborationEngine::OperationFixedNodeAddress>(_position);
        // An item of another kind is left in place, so that the caller's final check reports it at
        // its own position.
        if (fixed == nullptr || fixed->getNodeType() != toUnderlying(O::TextWithTombstones))
            return false;
        ++_position;
        return true;
    }

    template <typename Adapter>
    void convertListItem(Adapter& adapter, CollaborationUtils::TombstonesStorage const& tombstones)
    {
        auto const& item = openChild(adapter);
        auto const index = boost::get<AddressInList>(item).getIndex();
        // An index equal to the total count means the end of the list and becomes the live count.
        // With 5 entries of which 2 are deleted, index 5 becomes 3; for other indexes the deleted
        // entries before them are taken out.
        _result.appendItems(AddressInList(index == tombstones.getTotalCount()
                                              ? adapter.getChildrenCountExcludingTombstones().get()
                                              : tombstones.convertToLiveIndex(IndexIncludingTombstones(index)).get()));
    }
};

template <typename Converter, typename Result, typename Root, typename Address>
Result convert(Root root, Address const& address)
{
    Result result;
    // An empty address converts to an empty one, even when there is no root adapter.
    if (address.isEmpty())
        return result;
    if (!root)
        throw InvalidAddressError("The document has no nodes to address");
    typename Result::Items items;
    items.reserve(address.getItemsCount());
    result = Result(std::move(items));
    Converter converter(address, result);
    auto adapter = std::move(root);
    // Each step consumes at least one item or throws, which is what makes the loop end. The
    // parent's adapter is destroyed when its child replaces it.
    while (converter.getPosition() < address.getItemsCount())
    {
        if (!adapter)
            noSuchNode(address, converter.getPosition());
        adapter = converter.step(*adapter);
    }
    return result;
}

template <typename Adapter>
std::pair<IndexExcludingTombstones, std::size_t>
planeIndexOf(Adapter const& adapter, DOM::NativeNodeAddress::Item const* items, std::size_t count)
{
    // IsConstForm makes the cast follow the constness of the given adapter, so one body serves
    // both getPlaneIndex overloads.
    auto const* blocks = nodeAdapterCast<GenericBlockCollectionNodeAdapter<Adapter::IsConstForm> const>(&adapter);
    VORN_ASSERT_MSG(blocks != nullptr, "Plane positions are counted below a block collection");
    auto const position = TextPlane::getNativePosition(blocks->getTextWithTombstones(), items, count);
    // Items beyond the consumed ones are not rejected here, unlike in the converter; the count is
    // returned for the caller to judge.
    return {IndexExcludingTombstones(position.planeIndex), position.consumed};
}
} // namespace

// Asks the document for the conversion, whereas toOperationAddress below walks the nodes itself.
CollaborationEngine::OperationNodeAddress convertNodeAddress(DocumentAdapterWithNodeAdapter const& document,
                                                             DOM::NativeNodeAddress const& address)
{
    return document.toOperationAddress(address);
}

DOM::NativeNodeAddress convertNodeAddress(DocumentAdapterWithNodeAdapter const& document,
                                          CollaborationEngine::OperationNodeAddress const& address)
{
    return document.toNativeAddress(address);
}

CollaborationEngine::OperationNodeAddress toOperationAddress(DocumentAdapterWithNodeAdapter const& document,
                                                             DOM::NativeNodeAddress const& address)
{
    // The root has to be of the source address's form, since the source items are looked up
    // through its adapters.
    return convert<NativeToOperation, OperationNodeAddress>(document.createConstRootNodeAdapter(), address);
}

DOM::NativeNodeAddress toNativeAddress(DocumentAdapterWithNodeAdapter const& document,
                                       CollaborationEngine::OperationNodeAddress const& address)
{
    return convert<OperationToNative, NativeNodeAddress>(document.createConstOperationRootNodeAdapter(), address);
}

std::unique_ptr<ConstOperationNodeAdapter>
createDOMNodeAdapterIfPossible(DocumentAdapterWithNodeAdapter const& document, OperationNodeAddress const& address)
{
    return createDOMNodeAdapterOfForm<OperationTag, unsigned long, true>(document, address);
}

void trimAddressToLive(DocumentAdapterWithNodeAdapter const& document, OperationNodeAddress& address)
{
    using Tombstone = GenericTombstoneNodeAdapter<OperationTag, unsigned long, true>;
    // The address keeps its longest leading part whose items name existing nodes that are not
    // tombstones. If the third of four items names a tombstone, two remain; without a root adapter
    // the address becomes empty.
    std::unique_ptr<ConstOperationNodeAdapter> adapter = document.createConstOperationRootNodeAdapter();
    std::size_t live = 0;
    for (auto const& item : address)
    {
        if (!adapter)
            break;
        // The converters pass false here. With true a deleted node may come back as a tombstone
        // adapter, so the next check looks for that as well as for null.
        adapter = adapter->createChildAdapterIfPossible(item, true);
        if (!adapter || cast<Tombstone>(adapter.get()) != nullptr)
            break;
        ++live;
    }
    // Cut after the loop, because the loop iterates over the items of this same address.
    address.cutToPosition(live);
}

namespace Details
{
// The returned index counts live elements; it has to go through the text's tombstones to become an
// operation index.
std::pair<IndexExcludingTombstones, std::size_t> getPlaneIndex(ConstNativeNodeAdapter const& blockCollection,
                                                               DOM::NativeNodeAddress::Item const* items,
                                                               std::size_t count)
{
    return planeIndexOf(blockCollection, items, count);
}

std::pair<IndexExcludingTombstones, std::size_t>
getPlaneIndex(NativeNodeAdapter const& blockCollection, DOM::NativeNodeAddress::Item const* items, std::size_t count)
{
    return planeIndexOf(blockCollection, items, count);
}
} // namespace Details
} // namespace ElementPathUtils
} // namespace DOMCollaboration
} // namespace Vorn
