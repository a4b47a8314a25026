/*
 * Keeps a native address together with one node adapter for each of its items, so that queries
 * about the position need not walk the document again. Construction creates the root adapter and
 * then fills the chain downwards, cutting the address where the document has no matching child.
 * From then on address and adapters must have the same length, which checkInvariants asserts and
 * every cut preserves. The queries look up a collection or leaf position in the address and read
 * the adapter with the same index.
 */
#include "Controller/Collaboration/Ctrl_NodeIterator.h"

#include "Controller/Ctrl_AssertSites.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Text/UTF8.h"

#include <algorithm>
#include <iterator>

namespace Vorn
{
namespace Controller
{
namespace Adapters = NodeIteratorAdapters;
using DOM::NativeDOMNodeType;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;

NodeIterator::NodeIterator(DOMCollaboration::DocumentAdapterWithNodeAdapter& dom, NodeAddress address)
    : _dom(dom)
    , _address(std::move(address))
{
    init();
}

// The adapters are built anew and not shared with the source. If the document has changed since
// the source was built, the copy's address may therefore come out shorter.
NodeIterator::NodeIterator(NodeIterator const& other)
    : _dom(other._dom)
    , _address(other._address)
{
    init();
}

// The copy is built completely before the move assignment replaces anything here. The self check
// saves walking the document for nothing.
NodeIterator& NodeIterator::operator=(NodeIterator const& other)
{
    if (this != &other)
        *this = NodeIterator(other);
    return *this;
}

// Moving takes the existing adapters along, so unlike a copy it does not walk the document.
NodeIterator::NodeIterator(NodeIterator&& other) noexcept = default;
NodeIterator& NodeIterator::operator=(NodeIterator&& other) noexcept = default;
NodeIterator::~NodeIterator() = default;

NodeIterator::DOMNodeAdapter& NodeIterator::getRootAdapter() const
{
    return derefPtr(_domNodeAdapter);
}

// Adapter i is the node reached by address item i. The root is held separately and has no index
// here.
NodeIterator::DOMNodeAdapter& NodeIterator::getDOMNodeAdapter(unsigned long i) const
{
    return derefPtr(_nodeAdapters.at(i));
}

// Only addresses are compared, which says something only within one document. Iterators of
// different documents are therefore a failed assertion and not simply unequal.
bool NodeIterator::operator==(NodeIterator const& other) const
{
    if (!(&this->_dom.get() == &other._dom.get()))
        VORN_FAIL_AT(AssertSites::NodeIterator::SameDocument, "&this->_dom.get() == &other._dom.get()",
                     "Trying to compare different DOMs!");
    return _address == other._address;
}

// The root has to exist first, as fillAdapters asserts it and starts from it. The flag accepts an
// address that is only partly valid and shortens it to the part that exists.
void NodeIterator::init()
{
    _domNodeAdapter = _dom.get().createRootNodeAdapter();
    fillAdapters(0, true);
}

// Keeps the adapters before fromIndex and rebuilds the rest. With cutIfMissing the address gives
// way to the document; without it a missing child is a failed assertion.
void NodeIterator::fillAdapters(unsigned long fromIndex, bool cutIfMissing)
{
    VORN_ASSERT_AT(AssertSites::NodeIterator::FillFromIndexInAddress, fromIndex <= _address.getItemsCount());
    VORN_ASSERT_AT(AssertSites::NodeIterator::FillFromIndexInAdapters, fromIndex <= _nodeAdapters.size());
    VORN_ASSERT_AT(AssertSites::NodeIterator::FillRootAdapter, _domNodeAdapter);

    // Adapters from here on may belong to a former address. Erasing them also makes back() the
    // parent of item fromIndex.
    _nodeAdapters.erase(_nodeAdapters.begin() + static_cast<std::ptrdiff_t>(fromIndex), _nodeAdapters.end());
    _nodeAdapters.reserve(_address.getItemsCount());

    for (unsigned long i = fromIndex; i < _address.getItemsCount(); ++i)
    {
        DOMNodeAdapter const& parent = _nodeAdapters.empty() ? *_domNodeAdapter : *_nodeAdapters.back();
        DOMNodeAdapterPtr adapter = parent.createChildAdapterIfPossible(_address.getItem(i), false);
        if (!adapter)
        {
            if (cutIfMissing)
            {
                // The number of adapters built so far is the length of the valid prefix: if item 3
                // of 5 has no child, 3 adapters exist and the address keeps items 0 to 2.
                _address.cutToPosition(_nodeAdapters.size());
                return;
            }
            VORN_ASSERT_AT(AssertSites::NodeIterator::FillChildAdapter, adapter);
        }
        // Determined before the push_back, which moves the pointer away and leaves adapter empty.
        bool const isEndMark = DOMCollaboration::nodeAdapterCast<Adapters::EndMark const>(adapter.get()) != nullptr;
        _nodeAdapters.push_back(std::move(adapter));
        if (cutIfMissing && isEndMark)
        {
            // Nothing lies below the position past the last child.
            _address.cutToPosition(i + 1);
            return;
        }
    }
}

// Shortens both sequences by the same amount. The adapters that remain still match their items, so
// nothing is rebuilt.
void NodeIterator::cutAt(unsigned long position)
{
    checkInvariants();
    VORN_ASSERT_AT(AssertSites::NodeIterator::CutAt, position <= _address.getItemsCount());
    if (position == _address.getItemsCount())
        return;
    _address.cutToPosition(position);
    _nodeAdapters.erase(_nodeAdapters.begin() + static_cast<std::ptrdiff_t>(position), _nodeAdapters.end());
}

void NodeIterator::checkInvariants() const
{
    VORN_ASSERT_AT(AssertSites::NodeIterator::AdaptersMatchAddress, _address.getItemsCount() == _nodeAdapters.size());
}

// Counts back from the leaf, which is n = 0. With 4 adapters, n = 1 gives index 2, while n = 4
// gives 4, the count itself, as a sign that there is no such item.
unsigned long NodeIterator::getIndexFromEnd(unsigned long n) const
{
    checkInvariants();
    unsigned long const count = _nodeAdapters.size();
    return n < count ? count - 1 - n : count;
}

// The element of a collection is the item right after the fixed one. For [BlockCollection, 2,
// RunCollection] the run collection itself is at index 2, but its element would be at 3, past the
// end, so the result is none.
boost::optional<unsigned long> NodeIterator::getIndexForLastCollection(NativeDOMNodeType collectionNodeType,
                                                                       bool collectionItself) const
{
    checkInvariants();
    VORN_ASSERT_AT(AssertSites::NodeIterator::LastCollectionType, DOM::isCollectionAddressType(collectionNodeType));
    auto const found = DOM::NodeAddressUtils::getLastFixedAddrIndex(_address, 0, collectionNodeType);
    if (!found)
        return boost::none;
    unsigned long const index = collectionItself ? *found : *found + 1;
    if (index >= _address.getItemsCount())
        return boost::none;
    return index;
}

void NodeIterator::assertCollectionType(NativeDOMNodeType collectionNodeType)
{
    VORN_ASSERT_AT(AssertSites::NodeIterator::CollectionType, DOM::isCollectionAddressType(collectionNodeType));
}

// The kind of the last item tells what holds the leaf. The empty check comes first because an
// empty address has no last item.
bool NodeIterator::isLeafInTable() const
{
    return !_address.isEmpty() && _address.getItemFromEndAs<AddressInTable>(0) != nullptr;
}

bool NodeIterator::isLeafInList() const
{
    return !_address.isEmpty() && _address.getItemFromEndAs<AddressInList>(0) != nullptr;
}

// Row and column of the leaf, where a list counts as a table with a single row: element 3 of a
// list gives {0, 3}. A leaf that is in neither a list nor a table fails the assertion.
std::pair<unsigned long, unsigned long> NodeIterator::getLeafIndices() const
{
    if (auto const* list = getAddressFromEndAs<AddressInList>(*this, 0))
        return {0, list->getIndex()};
    auto const* parentTableAddr = getAddressFromEndAs<AddressInTable>(*this, 0);
    VORN_ASSERT_AT(AssertSites::NodeIterator::LeafParentTable, parentTableAddr);
    return {parentTableAddr->getRow().get(), parentTableAddr->getColumn().get()};
}

// The counterpart of getLeafIndices in the same form, so the two pairs can be compared: a list
// with 5 live children gives {1, 5}. It reads the adapter one above the leaf, since that is the
// container.
std::pair<unsigned long, unsigned long> NodeIterator::getParentContainerSize() const
{
    unsigned long const parentIndex = getIndexFromEnd(1);
    if (auto const* list = getAdapterAs<Adapters::List>(*this, parentIndex))
        return {1, list->getChildrenCountExcludingTombstones().get()};
    auto const* parentCellCollectionAdapter = getAdapterAs<Adapters::CellCollection>(*this, parentIndex);
    VORN_ASSERT_AT(AssertSites::NodeIterator::ContainerCellCollection, parentCellCollectionAdapter);
    DOM::Table const& table = parentCellCollectionAdapter->getTable();
    return {table.getLiveRowsCount().get(), table.getLiveColsCount().get()};
}

// Every list index and cell from the chosen table down to the leaf must be zero, including those
// of tables nested in it. Fixed items match neither cast and are passed over.
bool NodeIterator::isOnTableStart(unsigned long level) const
{
    checkInvariants();
    auto const tableIndex =
        DOM::NodeAddressUtils::getFirstFixedAddrIndex(_address, level, NativeDOMNodeType::CellCollection);
    if (!tableIndex)
        return false;
    for (auto it = _address.begin() + static_cast<std::ptrdiff_t>(*tableIndex); it != _address.end(); ++it)
    {
        if (auto const* list = boost::get<AddressInList>(&*it))
        {
            if (list->getIndex() != 0)
                return false;
        }
        else if (auto const* cell = boost::get<AddressInTable>(&*it))
        {
            if (cell->getRow().get() != 0 || cell->getColumn().get() != 0)
                return false;
        }
    }
    return true;
}

// The mirror image of isOnTableStart, but it needs the adapters as well, because the last position
// depends on the size of each container.
bool NodeIterator::isOnTableEnd(unsigned long level, MergedCellsPolicy policy) const
{
    checkInvariants();
    auto const tableIndex =
        DOM::NodeAddressUtils::getFirstFixedAddrIndex(_address, level, NativeDOMNodeType::CellCollection);
    if (!tableIndex)
        return false;
    unsigned long const count = _address.getItemsCount();
    // The fixed item comes first, so every element item below has a parent adapter.
    for (unsigned long i = *tableIndex; i < count; ++i)
    {
        bool const isLeaf = i + 1 == count;
        auto const& item = _address.getItem(i);
        if (auto const* list = boost::get<AddressInList>(&item))
        {
            auto& listAdapter = derefPtr(DOMCollaboration::nodeAdapterCast<Adapters::List>(_nodeAdapters[i - 1].get()));
            unsigned long const children = listAdapter.getChildrenCountExcludingTombstones().get();
            // Inner items must be on the last child, the leaf past it.
            unsigned long const expected = children == 0 ? 0 : (isLeaf ? children : children - 1);
            if (list->getIndex() != expected)
                return false;
        }
        else if (auto const* cell = boost::get<AddressInTable>(&item))
        {
            // An address that stops at a cell is not yet at the end of the cell's content, even if
            // the cell is the last one.
            if (isLeaf)
                return false;
            auto const& cells = castRef<Adapters::CellCollection>(derefPtr(_nodeAdapters[i - 1]));
            DOM::Table const& table = cells.getTable();
            unsigned long row = cell->getRow().get();
            unsigned long column = cell->getColumn().get();
            if (policy == MergedCellsPolicy::Consider)
            {
                // A merge is represented by its far corner. The range's ends are exclusive: in a 3
                // by 3 table a merge from (1,1) with both ends at 3 gives row 2 and column 2,
                // which is the last cell.
                if (auto const range = table.getMergedRange(row, column))
                {
                    row = range->getEndRow() - 1;
                    column = range->getEndColumn() - 1;
                }
            }
            if (row + 1 != table.getLiveRowsCount().get() || column + 1 != table.getLiveColsCount().get())
                return false;
        }
    }
    return true;
}

bool NodeIterator::isRunStart() const
{
    if (getAdapterForLastCollectionAddressAs<Adapters::Run>(*this, NativeDOMNodeType::RunCollection, false))
        return true;
    auto const* parent = getAdapterAs<Adapters::List>(*this, getIndexFromEnd(1));
    if (parent == nullptr)
        return false;
    auto const* leaf = getAddressFromEndAs<AddressInList>(*this, 0);
    if (leaf == nullptr)
        return false;
    // The end of a collection is where the next run starts.
    return leaf->getIndex() == 0 || leaf->getIndex() == parent->getChildrenCountExcludingTombstones().get();
}

DOM::Paragraph* NodeIterator::getParagraph() const
{
    auto const* adapter =
        getAdapterForLastCollectionAddressAs<Adapters::Paragraph>(*this, NativeDOMNodeType::BlockCollection, false);
    return adapter ? &adapter->getParagraph() : nullptr;
}

// Text runs are tried first through their own adapter kind; the general Run adapter is the
// fallback for the others. Null means that the address has no run below its last run collection.
DOM::Run* NodeIterator::getRun() const
{
    if (auto const* textRun =
            getAdapterForLastCollectionAddressAs<Adapters::TextRun>(*this, NativeDOMNodeType::RunCollection, false))
        return &textRun->getTextRun();
    auto const* run =
        getAdapterForLastCollectionAddressAs<Adapters::Run>(*this, NativeDOMNodeType::RunCollection, false);
    return run ? &run->getRun() : nullptr;
}

DOM::Cell* NodeIterator::getLastCell() const
{
    auto const* adapter =
        getAdapterForLastCollectionAddressAs<Adapters::Cell>(*this, NativeDOMNodeType::CellCollection, false);
    return adapter ? &adapter->getCell() : nullptr;
}

// Asks for the collection item itself, since its adapter already gives access to the table. This
// also works for an address that ends at the cell collection, where getLastCell finds nothing.
DOM::Table* NodeIterator::getLastTable() const
{
    auto const* adapter =
        getAdapterForLastCollectionAddressAs<Adapters::CellCollection>(*this, NativeDOMNodeType::CellCollection, true);
    return adapter ? &adapter->getTable() : nullptr;
}

boost::optional<ReadonlyVector<DOM::BlockVector>> NodeIterator::getLastBlocks() const
{
    using BlockCollection = Adapters::BlockCollection;
    auto const* adapter =
        getAdapterForLastCollectionAddressAs<BlockCollection>(*this, NativeDOMNodeType::BlockCollection, true);
    // Worksheets are read through the same adapter kind as blocks. They come second so that a
    // position inside a sheet gets its innermost block collection and not the list of sheets.
    if (adapter == nullptr)
        adapter = getAdapterForLastCollectionAddressAs<BlockCollection>(*this, NativeDOMNodeType::WorksheetCollection,
                                                                        true);
    if (adapter == nullptr)
        return boost::none;
    return adapter->getBlocks();
}

// Returns a view into the run's own text without copying, so it must not be used after that text
// changes or goes away.
boost::optional<boost::string_ref> NodeIterator::getChar() const
{
    auto const charCollectionIndex = getIndexForLastCollection(NativeDOMNodeType::CharacterCollection, true);
    if (!charCollectionIndex)
        return boost::none;
    // An address may not stop at the character collection itself: the byte index is read from the
    // item after it.
    VORN_ASSERT_AT(AssertSites::NodeIterator::CharCollectionInAddress,
                   *charCollectionIndex + 1 < _address.getItemsCount());
    auto const* adapter = getAdapterAs<Adapters::CharCollection>(*this, *charCollectionIndex);
    VORN_ASSERT_AT(AssertSites::NodeIterator::CharAdapter, adapter);
    auto const* addrInList = _address.getItemAs<AddressInList>(*charCollectionIndex + 1);
    VORN_ASSERT_AT(AssertSites::NodeIterator::CharItem, addrInList);

    std::string const& text = adapter->getTextRun().getText();
    unsigned long const byte = addrInList->getIndex();
    // The position behind the last character is a valid place in the address but has no character.
    if (byte >= text.size())
        return boost::none;
    // The index counts bytes, so the length comes from the byte found there. In a 3-byte text
    // whose second character takes 2 bytes, byte 1 gives a view of 2. The minimum keeps the view
    // inside the text when the sequence is cut short.
    unsigned long const length = std::min<unsigned long>(getUTF8CharLen(text[byte]), text.size() - byte);
    return boost::string_ref(text.data() + byte, length);
}
} // namespace Controller
} // namespace Vorn
