/*
 * Turns character and node positions into addresses and answers questions about where an address
 * lies: in a root block list, in a cell with data or in a cell that does not exist. The two cell
 * checks cut an address back to its last cell and look that cell up through a node adapter.
 * getSameLevelRange moves copies of the iterators, lifting ends out of tables until both lie in
 * one cell, and then requires one block list as well. Nothing is kept between calls.
 */
#include "Controller/Ctrl_Utils.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"

#include <algorithm>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;

// Both addresses lie under the same innermost block collection.
bool isInOneBlockList(NativeNodeAddress const& a, NativeNodeAddress const& b)
{
    // The positions must match before the items are compared. With the last block collection at
    // item 2 in both addresses, items 0 to 2 must agree, hence the + 1. Two addresses without a
    // block collection count as one list.
    auto const first = DOM::NodeAddressUtils::getLastFixedAddrIndex(a, 0, NativeDOMNodeType::BlockCollection);
    auto const second = DOM::NodeAddressUtils::getLastFixedAddrIndex(b, 0, NativeDOMNodeType::BlockCollection);
    if (first != second)
        return false;
    return !first || a.hasSamePrefix(b, *first + 1);
}

// Picks the document out of whichever adapter accepts it. The result points into that adapter's
// document and stays null for a bare block list, which getDocument checks before it dereferences.
class DocumentOfKind final : public DOMCollaboration::DocumentAdapterVisitor
{
public:
    void visit(DOMCollaboration::PresentationDocumentAdapter const& document) override
    {
        result = &document.getDocument();
    }
    void visit(DOMCollaboration::TextDocumentAdapter const& document) override { result = &document.getDocument(); }
    void visit(DOMCollaboration::WorkbookDocumentAdapter const& document) override
    {
        result = &document.getDocument();
    }
    void visit(DOMCollaboration::BlocksAdapterWithNodeAdapter const&) override
    {
        doFailAssert("Controller/Ctrl_Utils", __LINE__, "", "Unsupported operation for DOMCollaboration::BlocksAdapter");
    }

    DOM::Document const* result = nullptr;
};
} // namespace

bool areBlockLevelAddresses(NativeNodeAddress const& a, NativeNodeAddress const& b)
{
    return !getRunIndexOpt(a) && !getRunIndexOpt(b);
}

bool isRangeInRootBlocks(AddressRange const& range)
{
    using DOM::NodeAddressUtils::isAddressToRootBlocks;
    // An empty range from makeAddressRange has no last address, so its two ends decide alone.
    return isAddressToRootBlocks(range.getBegin()) && isAddressToRootBlocks(range.getEnd()) &&
           (!range.getLast() || isAddressToRootBlocks(*range.getLast()));
}

NativeNodeAddress makeCharPositionAddress(RTE::CharIterator const& it)
{
    NativeNodeAddress address = derefOpt(getAddressToCollectionElement(it, NativeDOMNodeType::CharacterCollection, false));
    // A table item at the end means that the iterator stands on the cell, not on text in it. The
    // count is tested first because an empty address has no item to look at.
    if (address.getItemsCount() != 0 && address.getItemFromEndAs<AddressInTable>(0) != nullptr)
        address.appendItems(DOM::NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(0));
    return address;
}

AddressRange makeAddressRange(RTE::CharRange const& range)
{
    NativeNodeAddress begin = makeCharPositionAddress(range.getBegin());
    NativeNodeAddress end = makeCharPositionAddress(range.getEnd());
    boost::optional<NativeNodeAddress> last;
    // The step back happens only when there is a character to step over, so an empty range never
    // looks before its begin. For one-byte characters 3 to 5 of a run, the end names 5 and the
    // last names 4.
    if (begin != end)
        last = makeCharPositionAddress(range.getEnd().getPrev());
    return AddressRange(std::move(begin), std::move(last), std::move(end));
}

bool isInCellWithData(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, NativeNodeAddress const& address)
{
    auto const cellAddress =
        DOM::NodeAddressUtils::getCutAfterLastCollectionElement(address, NativeDOMNodeType::CellCollection);
    if (!cellAddress || cellAddress->getItemFromEndAs<AddressInTable>(0) == nullptr)
        return false;
    auto const node = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter(adapter, *cellAddress);
    auto const* cellAdapter = cast<NativeCellAdapter>(node.get());
    if (cellAdapter == nullptr)
        return false;
    // Index 0 of the variant is taken as text and every other alternative as data, so this test
    // depends on the order of the variant's types.
    return cellAdapter->getCell().getCellData().which() != 0;
}

bool isInMissingCell(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, NativeNodeAddress const& address)
{
    auto const cell = DOM::NodeAddressUtils::getCutAfterLastCollectionElement(address, NativeDOMNodeType::CellCollection);
    if (!cell || cell->getItemFromEndAs<AddressInTable>(0) == nullptr)
        return false;
    // A missing node alone is not enough: the parent, one item shorter, must still be a cell
    // collection. That tells a gap in an existing table from an address that leads nowhere.
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter(adapter, *cell) == nullptr &&
           cast<NativeCellCollectionAdapter>(
               DOMCollaboration::ElementPathUtils::createDOMNodeAdapter(adapter, cell->getTrimmedAtEnd(1)).get()) !=
               nullptr;
}

DOM::Document const& getDocument(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    DocumentOfKind visitor;
    adapter.accept(visitor);
    DOM::Document const* result = visitor.result;
    VORN_ASSERT(result);
    return *result;
}

boost::optional<NodeIteratorRange> getSameLevelRange(NodeIteratorRange const& range)
{
    NodeIterator begin(range.begin);
    NodeIterator end(range.end);
    if (range.isEmpty())
        return NodeIteratorRange(begin, begin);
    // The end is the position after the range, so it moves back onto the last element inside.
    // Empty ranges have returned by now, as this step would put their end before their begin.
    end.goToPrevItemEnd();
    if (end.getAddress() == begin.getAddress())
        return NodeIteratorRange(begin, begin);

    std::size_t beginLevel = getParaLevel(begin.getAddress());
    std::size_t endLevel = getParaLevel(end.getAddress());
    while ((beginLevel != 0 || endLevel != 0) && !isSameCell(begin.getAddress(), end.getAddress()))
    {
        // The deeper end is lifted to the other's level; at equal levels both go up by one. Levels
        // 2 and 0 give 0 and move one end, while 1 and 1 in different cells give 0 and move both.
        // Equal levels are at least 1 here, so the unsigned subtraction cannot wrap.
        std::size_t const level = std::min(beginLevel, endLevel) - (beginLevel == endLevel ? 1 : 0);
        if (level < beginLevel)
        {
            // Lifting an end takes in the whole table, which is right only if the range already
            // reaches that table's edge. Otherwise the loop stops and the check after it decides.
            if (!begin.isOnTableStart(level))
                break;
            begin.goToOuterBlockCollectionElement(level, false);
            beginLevel = level;
        }
        if (level < endLevel)
        {
            if (!end.isOnTableEnd(level, NodeIterator::MergedCellsPolicy::Consider))
                break;
            end.goToOuterBlockCollectionElement(level, true);
            endLevel = level;
        }
    }
    if (!isSameCell(begin.getAddress(), end.getAddress()))
        return boost::none;
    // Outside tables the ends may still lie in different block lists: the
    // body and a shape's text. No end is lifted out of a shape.
    if (!isInOneBlockList(begin.getAddress(), end.getAddress()))
        return boost::none;
    return NodeIteratorRange(std::move(begin), std::move(end));
}
} // namespace Controller
} // namespace Vorn
