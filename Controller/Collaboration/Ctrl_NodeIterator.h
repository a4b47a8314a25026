#pragma once

// A cursor over the native document: a node address together with the node
// adapters it passes through, one per address item, so that questions about
// the position are answered by the adapter of the right item instead of a
// new walk from the root.
//
// The adapters hold on to document nodes: an iterator is valid while the
// document is not changed under it. Code that changes the document builds
// new iterators (a copy builds fresh adapters, and may come out shorter than
// its source when the path no longer exists).

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_DOMNodeAdapter.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/ReadonlyVector.h"

#include <boost/optional.hpp>
#include <boost/utility/string_ref.hpp>
#include <boost/variant/get.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
// The native, mutable-form adapter kinds a node iterator holds, for
// getAdapterAs and its kin.
namespace NodeIteratorAdapters
{
using Tag = DOM::NativeNodeAddressTag;
using Type = DOM::NativeDOMNodeType;
using List = DOMCollaboration::GenericListNodeAdapter<Tag, Type, false>;
using BlockCollection = DOMCollaboration::GenericBlockCollectionNodeAdapter<false>;
using Paragraph = DOMCollaboration::GenericParagraphNodeAdapter<false>;
using RunCollection = DOMCollaboration::GenericRunCollectionNodeAdapter<false>;
using TextRun = DOMCollaboration::GenericTextRunNodeAdapter<false>;
using Run = DOMCollaboration::GenericRunNodeAdapter<false>;
using CharCollection = DOMCollaboration::GenericCharCollectionNodeAdapter<false>;
using Table = DOMCollaboration::GenericTableNodeAdapter<Tag, Type, false>;
using CellCollection = DOMCollaboration::GenericCellCollectionNodeAdapter<Tag, Type, false>;
using Cell = DOMCollaboration::GenericCellNodeAdapter<Tag, Type, false>;
using SectionTag = DOMCollaboration::GenericSectionTagNodeAdapter<Tag, Type, false>;
using EndMark = DOMCollaboration::GenericCollectionEndMarkNodeAdapter<Tag, Type, false>;
} // namespace NodeIteratorAdapters

class NodeIterator
{
public:
    using NodeAddress = DOM::NativeNodeAddress;
    using DOMNodeAdapter = DOMCollaboration::NativeNodeAdapter;
    using DOMNodeAdapterPtr = std::unique_ptr<DOMNodeAdapter>;
    using DOMNodeAdapters = std::vector<DOMNodeAdapterPtr>;

    // How isOnTableEnd reads a cell that lies in a merged area.
    enum class MergedCellsPolicy : std::uint8_t
    {
        // The cell stands for the bottom-right cell of its merged area.
        Consider = 0,
        // Every cell stands for itself.
        Ignore = 1,
    };

    // An address that leads out of the document is cut back to the deepest
    // node that exists; one through a collection's end mark stops there.
    NodeIterator(DOMCollaboration::DocumentAdapterWithNodeAdapter& dom, NodeAddress address);
    // Builds adapters of its own for the current document.
    NodeIterator(NodeIterator const& other);
    NodeIterator& operator=(NodeIterator const& other);
    // The moved-from iterator keeps only its document.
    NodeIterator(NodeIterator&& other) noexcept;
    NodeIterator& operator=(NodeIterator&& other) noexcept;
    ~NodeIterator();

    NodeAddress const& getAddress() const { return _address; }
    DOMNodeAdapters const& getAdapters() const { return _nodeAdapters; }
    DOMNodeAdapter& getRootAdapter() const;
    // The adapter of item i; past the end throws std::out_of_range.
    DOMNodeAdapter& getDOMNodeAdapter(unsigned long i) const;

    // Equal addresses are equal iterators; both must walk the same document
    // adapter object.
    bool operator==(NodeIterator const& other) const;
    bool operator!=(NodeIterator const& other) const { return !(*this == other); }

    // Building blocks of the movements.
    void init();
    // Rebuilds the adapters from item fromIndex on. With cutIfMissing the
    // address is cut at a missing child and after an end mark; without it a
    // missing child is fatal.
    void fillAdapters(unsigned long fromIndex, bool cutIfMissing);
    // Keeps the first position items and their adapters.
    void cutAt(unsigned long position);
    void checkInvariants() const;

    // The index of the n-th adapter from the end (0: the leaf); the adapter
    // count when there is none, which every accessor treats as absent.
    unsigned long getIndexFromEnd(unsigned long n) const;
    // The index of the element item after the last fixed item of a
    // collection type, or of that fixed item itself; empty when there is no
    // such item.
    boost::optional<unsigned long> getIndexForLastCollection(DOM::NativeDOMNodeType collectionNodeType,
                                                             bool collectionItself) const;

    // The adapter at index as a T (a kind or a base of kinds), or null.
    template <typename T>
    static T* getAdapterAs(NodeIterator& iterator, unsigned long index)
    {
        return getAdapterAsImpl<T>(iterator, index);
    }
    template <typename T>
    static T const* getAdapterAs(NodeIterator const& iterator, unsigned long index)
    {
        return getAdapterAsImpl<T const>(iterator, index);
    }

    // The n-th item from the end as a T (AddressInList or AddressInTable), or null.
    template <typename T>
    static T* getAddressFromEndAs(NodeIterator& iterator, unsigned long n)
    {
        return getAddressFromEndAsImpl<T>(iterator, n);
    }
    template <typename T>
    static T const* getAddressFromEndAs(NodeIterator const& iterator, unsigned long n)
    {
        return getAddressFromEndAsImpl<T const>(iterator, n);
    }

    // The adapter at getIndexForLastCollection as a T, or null.
    template <typename T>
    static T* getAdapterForLastCollectionAddressAs(NodeIterator& iterator, DOM::NativeDOMNodeType collectionNodeType,
                                                   bool collectionItself)
    {
        return getAdapterForLastCollectionAddressAsImpl<T>(iterator, collectionNodeType, collectionItself);
    }
    template <typename T>
    static T const* getAdapterForLastCollectionAddressAs(NodeIterator const& iterator,
                                                         DOM::NativeDOMNodeType collectionNodeType,
                                                         bool collectionItself)
    {
        return getAdapterForLastCollectionAddressAsImpl<T const>(iterator, collectionNodeType, collectionItself);
    }

    // Queries.
    bool isLeafInTable() const;
    bool isLeafInList() const;
    // (0, index) for a list leaf, (row, column) for a cell leaf.
    std::pair<unsigned long, unsigned long> getLeafIndices() const;
    // (1, live children) of the list that holds the leaf, or (live rows,
    // live columns) of the table whose cell the leaf is.
    std::pair<unsigned long, unsigned long> getParentContainerSize() const;
    // Tables are counted by nesting from the outside: level 0 is not inside
    // another table.
    bool isOnTableStart(unsigned long level) const;
    bool isOnTableEnd(unsigned long level, MergedCellsPolicy policy) const;
    bool isRunStart() const;

    DOM::Paragraph* getParagraph() const;
    // A text run or another run.
    DOM::Run* getRun() const;
    DOM::Cell* getLastCell() const;
    DOM::Table* getLastTable() const;
    // The blocks of the innermost block (or worksheet) collection.
    boost::optional<ReadonlyVector<DOM::BlockVector>> getLastBlocks() const;
    // The UTF-8 bytes of the character at the position; empty at the end of
    // the text or off a character collection.
    boost::optional<boost::string_ref> getChar() const;

    // Movements. Each changes the address and rebuilds the adapters from the
    // first changed item.

    // To another child of the leaf's parent; nothing below it is added.
    void goToSibling(unsigned long row, unsigned long col);
    // To the first block of the innermost cell.
    void goToCurCellStart();
    // To the end position of the innermost cell's blocks.
    void goToCurCellEnd();
    // From a cell, past the last block of the innermost last cell reached by
    // following tables that end cells.
    void goToNestedCellEnd();
    // To the end of the item before the position when that item is a table;
    // whether an item before the position exists at all (false leaves the
    // address empty).
    bool goToPrevItemEnd();
    // To the block (next: the block after it) of the (level + 1)-th block or
    // worksheet collection that contains the position.
    void goToOuterBlockCollectionElement(unsigned long level, bool next);
    // With a character collection as the leaf: append the offset of the
    // character before / after byte index. utfcpp's exceptions pass through.
    void goToPrevChar(unsigned long index);
    void goToNextChar(unsigned long index);
    // Down to the first (or last) atomic element under the leaf.
    void reachAtomicElement(bool toEnd);
    // To the previous / next atomic element of the document; false (with an
    // empty address) when there is none.
    bool tryGoToPreviousAtomicElement();
    bool tryGoToNextAtomicElement();

private:
    template <typename T, typename Iterator>
    static T* getAdapterAsImpl(Iterator& iterator, unsigned long index)
    {
        if (index >= iterator._nodeAdapters.size())
            return nullptr;
        auto const& adapter = iterator._nodeAdapters[index];
        return DOMCollaboration::nodeAdapterCast<T>(adapter.get());
    }

    template <typename T, typename Iterator>
    static T* getAddressFromEndAsImpl(Iterator& iterator, unsigned long n)
    {
        unsigned long const index = iterator.getIndexFromEnd(n);
        if (index >= iterator._address.getItemsCount())
            return nullptr;
        return boost::get<std::remove_const_t<T>>(&iterator._address.getItem(index));
    }

    template <typename T, typename Iterator>
    static T* getAdapterForLastCollectionAddressAsImpl(Iterator& iterator, DOM::NativeDOMNodeType collectionNodeType,
                                                       bool collectionItself)
    {
        assertCollectionType(collectionNodeType);
        auto const index = iterator.getIndexForLastCollection(collectionNodeType, collectionItself);
        return index ? getAdapterAsImpl<T>(iterator, *index) : nullptr;
    }

    static void assertCollectionType(DOM::NativeDOMNodeType collectionNodeType);

    // Drops the leaf item and its adapter.
    void removeLeaf();
    // Rebuilds only the leaf's adapter.
    void rebuildLeaf();

    std::reference_wrapper<DOMCollaboration::DocumentAdapterWithNodeAdapter> _dom;
    NodeAddress _address;
    DOMNodeAdapterPtr _domNodeAdapter;
    DOMNodeAdapters _nodeAdapters;
};
} // namespace Controller
} // namespace Vorn
