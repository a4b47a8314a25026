/*
 * Finds the text body that an address means and the place in its plane, and prepares the elements
 * or ranges for an edit there. locate is the base: getOperationRanges turns its live position into
 * ranges that count tombstones, while the paragraph split and join first move the position by one
 * where needed. In the other direction, an operation address is turned into a cell's text, a
 * native address or the range of a block. Simple paths are mapped directly and the others go
 * through ElementPathUtils::convertNodeAddress. Positions are live indices, so they hold only
 * until the text changes.
 */
#include "DOMCollaboration/Public/DC_TextPlaneAccess.h"

#include "CollaborationEngine/Public/CE_ConvertAndSplitRange.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Private/DC_PlaneIndex.h"
#include "DOMCollaboration/Private/DC_TextPlane.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_TextPlaneUtils.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Visitor.h"

#include <boost/variant/get.hpp>

#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
namespace TextPlaneAccess
{
namespace
{
namespace CE = CollaborationEngine;
using CollaborationUtils::IndexExcludingTombstones;
using DOM::NativeDOMNodeType;
using Range = CollaborationUtils::IndexRange<unsigned long>;
using NativeAdapterTypes = NodeAdapterTypes<DOM::NativeNodeAddressTag, NativeDOMNodeType, false>::Type;
using NativeAdapterVisitor = DOMNodeAdapterVisitor<DOM::NativeNodeAddressTag, NativeDOMNodeType, false>;

// The worksheet collection counts as a text body too, because the sheets of a workbook are blocks
// of its main text.
bool isPlaneItem(DOM::NativeNodeAddress::Item const& item)
{
    auto const* fixed = boost::get<DOM::NativeFixedNodeAddress>(&item);
    return fixed != nullptr && (fixed->getNodeType() == NativeDOMNodeType::BlockCollection ||
                                fixed->getNodeType() == NativeDOMNodeType::WorksheetCollection);
}

// The operation address of a text body. Above the innermost body there are
// only collection and key items unless it lies in a table or shape: those
// map item by item, as the conversion would (the walk that found the body
// has checked that each names a node); list and table items count
// tombstones, which takes the conversion's walk.
CE::OperationNodeAddress planeAddressOf(DocumentAdapterWithNodeAdapter const& document,
                                        DOM::NativeNodeAddress const& prefix)
{
    CE::OperationNodeAddress::Items items;
    items.reserve(prefix.getItemsCount());
    // A list or table item drops what has been gathered so far, and the whole prefix is converted
    // from its beginning.
    for (auto const& item : prefix.getItems())
    {
        if (auto const* fixed = boost::get<DOM::NativeFixedNodeAddress>(&item))
            items.emplace_back(CE::OperationFixedNodeAddress(
                toUnderlying(ElementPathUtils::getCorrespondingNodeType(fixed->getNodeType()))));
        else if (auto const* key = boost::get<NodeAddressing::AddressInMap>(&item))
            items.emplace_back(*key);
        else
            return ElementPathUtils::convertNodeAddress(document, prefix);
    }
    return CE::OperationNodeAddress(std::move(items));
}
// The native collection a fixed item above a text body names, where it is
// one of those with a single native counterpart there.
boost::optional<NativeDOMNodeType> nativeTypeAbovePlane(unsigned long type)
{
    using O = OperationDOMNodeType;
    // A type listed here is mapped one item to one item. Those left out give none, which sends
    // toNativePlaneAddress to the full conversion.
    switch (static_cast<O>(type))
    {
    case O::TextWithTombstones: return NativeDOMNodeType::BlockCollection;
    case O::WorksheetCollection: return NativeDOMNodeType::WorksheetCollection;
    case O::HeaderFooterPairCollection: return NativeDOMNodeType::HeaderFooterCollection;
    case O::Header: return NativeDOMNodeType::Header;
    case O::Footer: return NativeDOMNodeType::Footer;
    default: return boost::none;
    }
}

bool isFixedItem(CE::OperationNodeAddress::Item const& item, OperationDOMNodeType type)
{
    auto const* fixed = boost::get<CE::OperationFixedNodeAddress>(&item);
    return fixed != nullptr && fixed->getNodeType() == toUnderlying(type);
}

// The plane elements of blocks or runs [begin, end).
template <typename Children>
IndexExcludingTombstones sizeOfChildren(Children const& all, Range const& children)
{
    // Children differ in size, so the sizes have to be summed; an empty range gives 0.
    unsigned long size = 0;
    for (unsigned long index = children.getBegin(); index < children.getEnd(); ++index)
        size += TextWithTombstonesPositionUtils::getPlaneSize(all.at(index));
    return IndexExcludingTombstones(size);
}
} // namespace

// The conversion happens at the call, so the tombstones must still be those the position was
// located with.
CollaborationUtils::IndexIncludingTombstones PlanePosition::getOperationIndex() const
{
    return textWithTombstones->getTombstones().convertIndex(planeIndex);
}

// The child index becomes a list item of the address first, so blocks, runs and bytes all take the
// same way. The path must hold a text body, since derefOpt needs a value.
PlanePosition locate(DocumentAdapterWithNodeAdapter const& document, DOM::NativeNodeAddress const& collection,
                     unsigned long childIndex)
{
    DOM::NativeNodeAddress::Items items;
    items.reserve(collection.getItemsCount() + 1);
    items.assign(collection.begin(), collection.end());
    items.emplace_back(NodeAddressing::AddressInList(childIndex));
    DOM::NativeNodeAddress const child(std::move(items));

    // The innermost text body on the path is the plane; the items below it
    // name one of its elements.
    std::size_t const planeItem = derefOpt(DOM::NodeAddressUtils::getAddrIndexImpl(child, true, isPlaneItem));
    // The collection's own item stays in the prefix, hence the + 1. For the items BlockCollection,
    // 2, RunCollection, 1 the body is item 0, the prefix is that one item, and the iterator starts
    // at the block index 2.
    DOM::NativeNodeAddress const prefix = child.getSubAddr(0, planeItem + 1);

    auto const blocks = ElementPathUtils::createDOMNodeAdapter(document, prefix);
    auto itemIterator = child.begin() + static_cast<std::ptrdiff_t>(planeItem + 1);
    IndexExcludingTombstones const planeIndex =
        ElementPathUtils::getPlaneIndexAndMoveToNextOperationElement(derefPtr(blocks), itemIterator, child.end());
    // This cast ties the function to isPlaneItem: a type accepted there must have a block
    // collection adapter.
    auto const& body = castRef<GenericBlockCollectionNodeAdapter<false>>(derefPtr(blocks));
    return PlanePosition{&body.getTextWithTombstones(), planeIndex, planeAddressOf(document, prefix)};
}

// A direct way for one shape of address: worksheet collection, sheet, cell collection, cell, text.
// It looks the cell up without making node adapters. None means that the shape is another one or
// that the sheet, row, column or cell was not found; the callers then go on with the general way.
boost::optional<CellText> findWorksheetCellText(DocumentAdapterWithNodeAdapter const& document,
                                                CE::OperationNodeAddress const& planeAddress)
{
    using O = OperationDOMNodeType;
    auto const* workbook = cast<WorkbookDocumentAdapter>(&document);
    // The count is checked before any item is read, since items 0 to 4 are used by index below.
    if (workbook == nullptr || planeAddress.getItemsCount() != 5)
        return boost::none;
    auto const& items = planeAddress.getItems();
    auto const* sheetItem = boost::get<NodeAddressing::AddressInList>(&items[1]);
    auto const* cellItem = boost::get<NodeAddressing::AddressInTable>(&items[3]);
    if (sheetItem == nullptr || cellItem == nullptr || !isFixedItem(items[0], O::WorksheetCollection) ||
        !isFixedItem(items[2], O::CellCollection) || !isFixedItem(items[4], O::TextWithTombstones))
        return boost::none;

    // The sheet, as the worksheet list's adapter finds its element.
    DOM::TextWithTombstones& sheets = workbook->getDocument().getMainText();
    CollaborationUtils::TombstonesStorage const& sheetSlots = sheets.getTombstones();
    // The sheet item counts slots of the main text's plane, tombstones included, so it is not a
    // block number. Slot 3 with one removed slot before it is live index 2, which locateElement
    // then turns into a block.
    CollaborationUtils::IndexIncludingTombstones const sheetSlot(sheetItem->getIndex());
    // The range check stands first, so that isRemoved is asked only about a slot that exists.
    if (sheetSlot.get() >= sheetSlots.getTotalCount() || sheetSlots.isRemoved(sheetSlot))
        return boost::none;
    TextPlane::ElementLocation const sheet =
        TextPlane::locateElement(sheets, sheetSlots.convertToLiveIndex(sheetSlot).get());
    // A sheet is a table block. A paragraph, or an element inside one, has another kind and ends
    // the search here.
    auto* table = sheet.kind == TextPlane::ElementKind::OtherBlock
                      ? cast<DOM::Table>(sheets.getBlocks()[sheet.block].get())
                      : nullptr;
    if (table == nullptr)
        return boost::none;

    // The cell, as the cell collection's adapter finds it.
    if (cellItem->getRow().get() >= table->getAllRowsCount().get() ||
        cellItem->getColumn().get() >= table->getAllColsCount().get())
        return boost::none;
    // The operation address counts removed rows and columns, the native one only live ones. A line
    // without a live index gives none.
    auto const row = table->convertRowIndex(DOM::Table::FullIndex(cellItem->getRow().get()));
    auto const column = table->convertColIndex(DOM::Table::FullIndex(cellItem->getColumn().get()));
    if (!row || !column)
        return boost::none;
    DOM::Cell* cell = table->getCell(row->get(), column->get());
    if (cell == nullptr)
        return boost::none;
    // The address is made from the block and the live row and column just found, so
    // toNativePlaneAddress can return it without converting anything.
    return CellText{cell,
                    DOM::NativeNodeAddress(DOM::NativeFixedNodeAddress(NativeDOMNodeType::WorksheetCollection),
                                           NodeAddressing::AddressInList(sheet.block),
                                           DOM::NativeFixedNodeAddress(NativeDOMNodeType::CellCollection),
                                           NodeAddressing::AddressInTable(row->get(), column->get()),
                                           DOM::NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection))};
}

DOM::TextWithTombstones& CellText::text() const
{
    return cell->getTextWithTombstones();
}

DOM::TextWithTombstones const& CellText::constText() const
{
    // The cell pointer is to a non-const Cell even in a const method, so the cast is needed to
    // pick the const getTextWithTombstones.
    return static_cast<DOM::Cell const&>(*cell).getTextWithTombstones();
}

// Tries three ways, from the narrowest to the most general: a worksheet cell, a mapping item by
// item, and the conversion of the whole address. Whatever the first two cannot map ends in the
// third.
DOM::NativeNodeAddress toNativePlaneAddress(DocumentAdapterWithNodeAdapter const& document,
                                            CE::OperationNodeAddress const& planeAddress)
{
    if (auto found = findWorksheetCellText(document, planeAddress))
        return std::move(found->address);
    // Only the last item may name a text body: one above it means the body
    // lies in a table or shape, whose list items the conversion walks to.
    DOM::NativeNodeAddress::Items items;
    items.reserve(planeAddress.getItemsCount());
    std::size_t position = 0;
    for (auto const& item : planeAddress.getItems())
    {
        ++position;
        auto const* fixed = boost::get<CE::OperationFixedNodeAddress>(&item);
        auto const type = fixed != nullptr ? nativeTypeAbovePlane(fixed->getNodeType()) : boost::none;
        // The position is counted from 1, so the last item's position equals the item count. A
        // text body as the only item maps to BlockCollection; one at position 1 of 5 fails this
        // test, is no key either, and so leads to the conversion.
        if (type && (*type != NativeDOMNodeType::BlockCollection || position == planeAddress.getItemsCount()))
            items.emplace_back(DOM::NativeFixedNodeAddress(*type));
        else if (auto const* key = boost::get<NodeAddressing::AddressInMap>(&item))
            items.emplace_back(*key);
        else
            return ElementPathUtils::convertNodeAddress(document, planeAddress);
    }
    return DOM::NativeNodeAddress(std::move(items));
}

void appendElements(std::string const& text, TextElements& elements)
{
    TextPlaneUtils::appendTextElements(text, elements);
}

// The runs are taken by value and moved out one at a time, so a caller that still needs its own
// must pass a copy. The elements go after those already in the list.
void appendElements(DOM::RunVector runs, TextElements& elements)
{
    for (auto& run : runs)
        TextPlaneUtils::appendTextElements(std::move(run), elements);
}

void appendElements(DOM::BlockVector blocks, TextElements& elements)
{
    for (auto& block : blocks)
        TextPlaneUtils::appendTextElements(std::move(block), elements);
}

// What a child counts for depends on the collection: blocks and runs count with all their plane
// elements, bytes as one each.
boost::optional<IndexExcludingTombstones> getPlaneSize(DocumentAdapterWithNodeAdapter const& document,
                                                       DOM::NativeNodeAddress const& collection,
                                                       Range const& children)
{
    auto const adapter = ElementPathUtils::createDOMNodeAdapter(document, collection);
    using Result = boost::optional<IndexExcludingTombstones>;
    // The adapter's type picks the handler. Types without one of their own end in eatParams and
    // give none, so a node that is no such collection is told apart from an empty range, which
    // gives 0.
    return visitWith<NativeAdapterVisitor, NativeAdapterTypes, Result>(
        derefPtr(adapter),
        [&](GenericBlockCollectionNodeAdapter<false>& blocks) -> Result {
            return sizeOfChildren(blocks.getBlocks(), children);
        },
        [&](GenericRunCollectionNodeAdapter<false>& runs) -> Result { return sizeOfChildren(runs.getRuns(), children); },
        // One element per byte; the run itself is not consulted.
        [&](GenericCharCollectionNodeAdapter<false>&) -> Result {
            return IndexExcludingTombstones(children.getCount());
        },
        eatParams([]() -> Result { return boost::none; }));
}

// The count is of live elements, and removed slots between them split the result. With slot 4 the
// only removed one, live elements 3 and 4 stand in slots 3 and 5, so a count of 2 from live index
// 3 gives two ranges.
std::vector<Range> getOperationRanges(PlanePosition const& position, unsigned long count)
{
    return CE::convertAndSplitRange(Range(position.planeIndex.get(), count),
                                    position.textWithTombstones->getTombstones());
}

// Works out where to insert which two elements so that one paragraph becomes two. A paragraph runs
// from its Block element to its mark, so a mark and a Block element put in the middle end the
// first half and start the second. For "abc" in a paragraph at plane index 0, offset 2 gives 1 + 1
// + 2 = 4, just before the "c".
PlaneInsertion locateParagraphSplit(DocumentAdapterWithNodeAdapter const& document,
                                    DOM::NativeNodeAddress const& paragraph, unsigned long runIndex,
                                    unsigned long offset, std::unique_ptr<DOM::Paragraph> newParagraph)
{
    auto const chars =
        DOM::NodeAddressUtils::makeAddress(paragraph, NativeDOMNodeType::RunCollection,
                                           NodeAddressing::AddressInList(runIndex), NativeDOMNodeType::CharacterCollection);
    // With the run count as run index, the address names the paragraph's mark, and 0 is the offset
    // that fits it.
    PlanePosition position = locate(document, chars, offset);
    DOM::Paragraph const& current =
        ElementPathUtils::createDOMNodeAdapter<GenericParagraphNodeAdapter<false>>(document, paragraph).getParagraph();
    unsigned long const runCount = current.getRuns().size();
    unsigned long planeIndex = position.planeIndex.get();
    // Byte 0 of a text run is its first byte: the split goes before the
    // run's own element. The run count names the paragraph's mark: a split
    // at the end goes after it.
    if (offset == 0 && runIndex != runCount)
    {
        // A run of another kind needs no step back, as its byte 0 already names the Run element.
        if (cast<DOM::TextRun>(current.getRuns()[runIndex].get()) != nullptr)
            --planeIndex;
    }
    else if (runIndex == runCount)
        ++planeIndex;
    position.planeIndex = IndexExcludingTombstones(planeIndex);

    TextElements elements;
    // The new paragraph is handed over to a shared pointer to const, so it can no longer be
    // changed through the element.
    TextElement block(SharedConstPtr<DOM::Block>(std::shared_ptr<DOM::Block const>(std::move(newParagraph))));
    // The order depends on the place. In the middle, the mark closes the text before it and the
    // block opens the rest. At the end the place is after the existing mark, so a complete
    // empty-handed pair follows: the block first, then its own mark.
    if (runIndex != runCount)
    {
        elements.emplace_back(ParagraphMark());
        elements.push_back(std::move(block));
    }
    else
    {
        elements.push_back(std::move(block));
        elements.emplace_back(ParagraphMark());
    }
    return PlaneInsertion{std::move(position), std::move(elements)};
}

// Joins two paragraphs by removing two neighbouring live elements: the mark of block index and the
// Block element of the block after it. If the first holds "ab" from plane index 0, its mark is at
// 4 and the next block at 5, so the position moves from 5 to 4 and the count of 2 covers both.
// Both blocks have to be paragraphs, and index + 1 has to name an existing one.
PlaneRemoval locateParagraphJoin(DocumentAdapterWithNodeAdapter const& document,
                                 DOM::NativeNodeAddress const& blockCollection, unsigned long index)
{
    PlanePosition position = locate(document, blockCollection, index + 1);
    // The mark just before the next block's Block element.
    position.planeIndex = IndexExcludingTombstones(position.planeIndex.get() - 1);
    // Removed slots may lie between the two elements, so the result is a list of ranges.
    std::vector<Range> ranges = getOperationRanges(position, 2);
    // The position is moved out only now, after the ranges have been worked out from it.
    return PlaneRemoval{std::move(position), std::move(ranges)};
}

// Gives the slots from the first to the last live element of the block that holds the given slot.
// Removed slots between those two are included, those before or after them are not. None when the
// address leads to no text body, or when the slot is removed or beyond the end.
boost::optional<Range> findBlockOperationRange(DocumentAdapterWithNodeAdapter const& document,
                                               CE::OperationNodeAddress const& planeAddress,
                                               unsigned long operationIndex)
{
    DOM::TextWithTombstones const* found = nullptr;
    // Declared outside the branch so that the adapter lives as long as the text found through it
    // is read.
    std::unique_ptr<NativeNodeAdapter> adapter;
    if (auto cell = findWorksheetCellText(document, planeAddress))
        found = &cell->constText();
    else
    {
        adapter = ElementPathUtils::createDOMNodeAdapter(document, toNativePlaneAddress(document, planeAddress));
        if (auto const* body = cast<GenericBlockCollectionNodeAdapter<false>>(adapter.get()))
            found = &body->getTextWithTombstones();
    }
    if (found == nullptr)
        return boost::none;
    DOM::TextWithTombstones const& text = *found;
    CollaborationUtils::TombstonesStorage const& tombstones = text.getTombstones();
    CollaborationUtils::IndexIncludingTombstones const at(operationIndex);
    if (operationIndex >= tombstones.getTotalCount() || tombstones.isRemoved(at))
        return boost::none;
    PlaneIndex const& index = getPlaneIndex(text);
    unsigned long const block = index.findBlock(tombstones.convertToLiveIndex(at).get()).first;
    unsigned long const start = index.getStart(block);
    // The block found holds at least the element asked for, so its size is not 0 and the last
    // element is never before the start.
    unsigned long const last = start + index.getSize(block) - 1;
    // The last element is converted and 1 added afterwards. Converting the end index instead could
    // take in removed slots before the next block, and for the last block there is no live element
    // at that index. Live elements 2 to 4 in slots 2, 4 and 5 give the range from 2 up to, but not
    // including, 6.
    return Range::fromBeginEnd(tombstones.convertIndex(IndexExcludingTombstones(start)).get(),
                               tombstones.convertIndex(IndexExcludingTombstones(last)).get() + 1);
}
} // namespace TextPlaneAccess
} // namespace DOMCollaboration
} // namespace Vorn
