/*
 * Repairs addresses that no longer lead to a usable element and classifies paragraph-mark and
 * section-tag positions. For operation addresses, walk creates one LiveElementWalker per level;
 * the adapter picks a handle overload, which consumes an item, appends it to the shared result and
 * recurses through tryChild. A failed branch takes its item back, so the parent's step can try a
 * neighbour. Native addresses are corrected in place without that walk, first the worksheet index,
 * then the innermost table cell, and finally the step into the cell's blocks.
 */
#include "Controller/Collaboration/Ctrl_ElementPathUtilsValidPositions.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Ctrl_AssertSites.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/variant/get.hpp>

namespace Vorn
{
namespace Controller
{
namespace
{
using CollaborationEngine::OperationNodeAddress;
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using DOMCollaboration::OperationDOMNodeType;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;
namespace DC = DOMCollaboration;

using OperationTag = CollaborationEngine::OperationNodeAddressTag;
using OperationType = unsigned long;
using OperationAdapter = DC::OperationNodeAdapter;
using OperationItem = OperationNodeAddress::Item;
using ItemIterator = OperationNodeAddress::const_iterator;
using DefaultItem = CallableRef<OperationItem()>;

OperationItem fixedItem(OperationDOMNodeType type)
{
    return CollaborationEngine::OperationFixedNodeAddress(DC::toUnderlying(type));
}

// Declared ahead because the recursion is mutual: tryChild calls walk, and walk reaches tryChild
// again through the visitor's steps.
bool walk(OperationAdapter& adapter, ItemIterator first, ItemIterator last, OperationNodeAddress& result);

// Appends the item, walks the child with the remaining items and takes the
// item back when nothing live was found below it.
bool tryChild(OperationAdapter& child, OperationItem const& item, ItemIterator first, ItemIterator last,
              OperationNodeAddress& result)
{
    result.appendItems(item);
    if (walk(child, first, last, result))
        return true;
    // One item is enough to undo, because each failing step below has already removed what it
    // appended itself.
    result.trimAtEnd(1);
    return false;
}

// One step of the walk per kind of adapter; the result tells whether the
// address now ends at a live element.
class LiveElementWalker final
    : public DC::DOMNodeAdapterForwardingVisitor<LiveElementWalker, OperationTag, OperationType, false>
{
public:
    LiveElementWalker(ItemIterator first, ItemIterator last, OperationNodeAddress& result)
        : _first(first)
        , _last(last)
        , _result(result)
    {
    }

    // Valid only after accept has run. An empty _found means that the adapter's kind has no step,
    // which is reported here and not taken for "nothing live".
    bool getResult() const
    {
        if (!_found)
            doFailAssert(AssertSites::ElementPathUtils::Source, __LINE__, "result");
        return *_found;
    }

    // Document roots.
    void handle(DC::GenericTextDocumentNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        documentStep(adapter);
    }
    void handle(DC::GenericWorkbookDocumentNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        documentStep(adapter);
    }
    void handle(DC::GenericPresentationDocumentNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        documentStep(adapter);
    }
    void handle(DC::GenericTemporaryDOMNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        documentStep(adapter);
    }

    // Nodes with one way down when the address stops at them.
    void handle(DC::GenericCellNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        genericStep(adapter, OperationDOMNodeType::TextWithTombstones);
    }
    void handle(DC::GenericShapeNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        genericStep(adapter, OperationDOMNodeType::TextWithTombstones);
    }
    void handle(DC::GenericHeaderOrFooterNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        genericStep(adapter, OperationDOMNodeType::TextWithTombstones);
    }
    void handle(DC::GenericTableNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        genericStep(adapter, OperationDOMNodeType::CellCollection);
    }
    void handle(DC::GenericHeaderFooterPairNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        genericStep(adapter, OperationDOMNodeType::Header);
    }

    // Lists with tombstones.
    void handle(DC::GenericTextWithTombstonesNodeAdapter<false>& adapter) { listStep(adapter); }
    void handle(DC::GenericFrameCollectionNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        listStep(adapter);
    }
    void handle(DC::GenericConditionalFormatCollectionNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        listStep(adapter);
    }

    void handle(DC::GenericCellCollectionNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        cellStep(adapter);
    }

    // Keyed collections.
    void handle(DC::GenericHeaderFooterPairCollectionNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        keyedStep(adapter);
    }
    void handle(DC::GenericScriptCollectionNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        keyedStep(adapter);
    }
    void handle(DC::GenericCommentCollectionNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        keyedStep(adapter);
    }
    void handle(DC::GenericNoteCollectionNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        keyedStep(adapter);
    }
    void handle(DC::GenericTextStyleCollectionNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        keyedStep(adapter);
    }
    void handle(DC::GenericTableStyleCollectionNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        keyedStep(adapter);
    }

    // The false goes back to the step of the parent, which then looks for a neighbour where its
    // kind of collection allows that.
    void handle(DC::GenericTombstoneNodeAdapter<OperationTag, OperationType, false>&) { _found = false; }

    // Live elements: whatever items remain below them are dropped.
    void handle(DC::GenericCharNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }
    void handle(DC::GenericCollectionEndMarkNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }
    void handle(DC::GenericAtomicBlockNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }
    void handle(DC::GenericSectionTagNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }
    void handle(DC::GenericDocumentPropsNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }
    void handle(DC::GenericParagraphMarkNodeAdapter<false>&) { _found = true; }
    void handle(DC::GenericParagraphTagNodeAdapter<false>&) { _found = true; }
    void handle(DC::GenericCommentNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }
    void handle(DC::GenericNoteNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }
    void handle(DC::GenericRunTagNodeAdapter<false>&) { _found = true; }
    void handle(DC::GenericConditionalFormatNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }
    void handle(DC::GenericFrameNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }
    void handle(DC::GenericTextStyleNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }
    void handle(DC::GenericTableStyleNodeAdapter<OperationTag, OperationType, false>&) { _found = true; }

    // A kind without a step of its own leaves no result.
    template <typename Other>
    void handle(Other&)
    {
    }

private:
    bool hasItems() const { return _first != _last; }

    // An address with no items leaves the result empty, and getAddressOfLiveElement then supplies
    // the default. The first item is appended directly and not through tryChild, because a failure
    // discards the entire result and not just one item.
    void documentStep(OperationAdapter& adapter)
    {
        if (!hasItems())
        {
            _found = false;
            return;
        }
        _result.appendItems(*_first);
        auto nextAdapter = adapter.createChildAdapter(*_first, true);
        VORN_ASSERT_AT(AssertSites::ElementPathUtils::DocumentStepChild, nextAdapter);
        // Nothing live below the first item: the caller falls back to the main text.
        if (!walk(*nextAdapter, _first + 1, _last, _result))
            _result = OperationNodeAddress();
        // True even after the result was cleared: at the root an empty address is the agreed
        // signal for the fallback, so there is nothing left to search for.
        _found = true;
    }

    // The default type is used only when the address stops at this node. An address that ends at a
    // cell, for example, is continued with TextWithTombstones and then with the first live element
    // of that text.
    void genericStep(OperationAdapter& adapter, OperationDOMNodeType defaultType)
    {
        auto const makeDefault = [defaultType] { return fixedItem(defaultType); };
        auto const defaultItem = makeCallableRef<OperationItem()>(makeDefault);
        genericStep(adapter, defaultItem);
    }

    // Tries a single child and no siblings, so a missing or dead child makes this node fail as a
    // whole and leaves the search to its parent.
    void genericStep(OperationAdapter& adapter, DefaultItem const& defaultItem)
    {
        OperationItem const item = hasItems() ? *_first : defaultItem();
        // With no items left, _first + 1 would step past the end of the range, so the rest is the
        // empty range at _last.
        ItemIterator const rest = hasItems() ? _first + 1 : _last;
        auto nextAdapter = adapter.createChildAdapterIfPossible(item, true);
        if (!nextAdapter)
        {
            _found = false;
            return;
        }
        VORN_ASSERT_AT(AssertSites::ElementPathUtils::GenericStepChild, nextAdapter);
        _found = tryChild(*nextAdapter, item, rest, _last, _result);
    }

    // Keys have no neighbours to move on to. A missing key, or one with nothing live below it,
    // therefore fails, and so does an address that stops at the collection.
    void keyedStep(OperationAdapter& adapter)
    {
        if (!hasItems())
        {
            _found = false;
            return;
        }
        // The item may name an entry that does not exist, so the variant that can return null is
        // used and checked before tryChild dereferences it.
        auto child = adapter.createChildAdapterIfPossible(*_first, true);
        _found = child && tryChild(*child, *_first, _first + 1, _last, _result);
    }

    // Tries the addressed element with its remaining items first, then scans forward from the same
    // index. With 5 children and an address at a tombstone with index 3, it tries 3, then 3 again
    // without deeper items, then 4, and then the end mark at 5. Without any item the scan starts
    // at 0.
    void listStep(DC::GenericListNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        unsigned long index = 0;
        unsigned long const count = adapter.getChildrenCount();
        if (hasItems())
        {
            auto const* castedAddress = boost::get<AddressInList>(&*_first);
            VORN_ASSERT_AT(AssertSites::ElementPathUtils::ListStepItem, castedAddress);
            // Only this attempt keeps the deeper items, since they describe a place inside this
            // very element.
            if (auto child = adapter.createChildAdapterIfPossible(*_first, true))
            {
                if (tryChild(*child, *_first, _first + 1, _last, _result))
                {
                    _found = true;
                    return;
                }
            }
            index = castedAddress->getIndex();
            // An index at or past the count that failed above has nothing after it to move on to.
            // Returning here also keeps the scan from asking for children beyond the end mark.
            if (!(index < count))
            {
                _found = false;
                return;
            }
        }
        // The end mark at index count is live, so the scan stops there at the latest.
        for (; index <= count; ++index)
        {
            OperationItem const item = AddressInList(index);
            auto child = adapter.createChildAdapter(item, true);
            // The empty range makes the walk enter the candidate from its start: the items left
            // over belonged to the element addressed originally and would mean nothing in another
            // one.
            if (tryChild(*child, item, _last, _last, _result))
            {
                _found = true;
                return;
            }
        }
        _found = false;
    }

    // Looks for a live cell around the addressed one. Rows and columns are full indices here,
    // which count removed ones too, while the live counts leave those out; the table converts
    // between the two.
    void cellStep(DC::GenericCellCollectionNodeAdapter<OperationTag, OperationType, false>& adapter)
    {
        DOM::Table const& table = adapter.getTable();
        unsigned long originRow = 0;
        unsigned long originColumn = 0;
        if (hasItems())
        {
            auto const* castedAddress = boost::get<AddressInTable>(&*_first);
            VORN_ASSERT_AT(AssertSites::ElementPathUtils::CellStepItem, castedAddress);
            // As in a list, the deeper items are followed only in the addressed cell. The cells
            // tried later are entered from their start.
            if (auto child = adapter.createChildAdapterIfPossible(*_first, true))
            {
                if (tryChild(*child, *_first, _first + 1, _last, _result))
                {
                    _found = true;
                    return;
                }
            }
            originRow = castedAddress->getRow().get();
            originColumn = castedAddress->getColumn().get();
        }

        unsigned long const liveRows = table.getLiveRowsCount().get();
        unsigned long const liveColumns = table.getLiveColsCount().get();
        // Must come before the fallback below, where liveRows - 1 and liveColumns - 1 would wrap
        // around at zero.
        if (liveRows == 0 || liveColumns == 0)
        {
            _found = false;
            return;
        }
        unsigned long const rows = table.getAllRowsCount().get();
        unsigned long const columns = table.getAllColsCount().get();
        // The origin is checked against the full counts because it is a full index. The last live
        // cell has to be converted back the same way: with 4 rows of which row 1 was removed,
        // liveRows is 3, live index 2 becomes full index 3, and that is the row appended.
        if (originRow >= rows || originColumn >= columns)
        {
            // Beyond the table: its last live cell, without looking inside.
            _result.appendItems(
                AddressInTable(table.convertRowIndex(DOM::Table::LiveIndex(liveRows - 1)).get(),
                               table.convertColIndex(DOM::Table::LiveIndex(liveColumns - 1)).get()));
            _found = true;
            return;
        }

        // Converting a full index gives an empty result for a removed row, so the conversion
        // doubles as the test for being live. Columns work the same way.
        auto const isLiveRow = [&](unsigned long row) {
            return static_cast<bool>(table.convertRowIndex(DOM::Table::FullIndex(row)));
        };
        auto const isLiveColumn = [&](unsigned long column) {
            return static_cast<bool>(table.convertColIndex(DOM::Table::FullIndex(column)));
        };
        auto const tryCell = [&](unsigned long row, unsigned long column) {
            OperationItem const item = AddressInTable(row, column);
            // A live cell that holds no cell object yet has no adapter: not a place to stand.
            auto child = adapter.createChildAdapterIfPossible(item, true);
            return child && tryChild(*child, item, _last, _last, _result);
        };
        // Indices after the origin first, then before it, nearest first.
        auto const outward = [](unsigned long origin, unsigned long count, auto&& visit) {
            for (unsigned long i = origin + 1; i < count; ++i)
                if (visit(i))
                    return true;
            // The test compares before it decrements, so the unsigned index ends cleanly after 0,
            // and an origin of 0 visits nothing in this loop.
            for (unsigned long i = origin; i-- > 0;)
                if (visit(i))
                    return true;
            return false;
        };

        // The || operators fix the preference: first another cell in the same row, then another in
        // the same column, and only then the other rows. The first two are skipped when the
        // origin's own row or column was removed, since every cell in it is gone.
        bool const found =
            (isLiveRow(originRow) && outward(originColumn, columns, [&](unsigned long column) {
                 return isLiveColumn(column) && tryCell(originRow, column);
             })) ||
            (isLiveColumn(originColumn) && outward(originRow, rows, [&](unsigned long row) {
                 return isLiveRow(row) && tryCell(row, originColumn);
             })) ||
            outward(originRow, rows, [&](unsigned long row) {
                if (!isLiveRow(row))
                    return false;
                // In each other row the search starts at the origin's column and runs right, then
                // left from the column before it, so the result stays as near as possible to the
                // original column.
                for (unsigned long column = originColumn; column < columns; ++column)
                    if (isLiveColumn(column) && tryCell(row, column))
                        return true;
                for (unsigned long column = originColumn; column-- > 0;)
                    if (isLiveColumn(column) && tryCell(row, column))
                        return true;
                return false;
            });
        // Every failed tryCell has restored _result, so on false it is as long as it was when this
        // step began.
        _found = found;
    }

    // The items of the requested address that are still to be followed; a child's walker gets the
    // range without the item just used.
    ItemIterator _first;
    ItemIterator _last;
    // One result is shared by all walkers of a search, which is why each must leave it unchanged
    // on failure. Only the document step clears it.
    OperationNodeAddress& _result;
    // Three states: empty until a step has run, then true for a live end and false for none.
    boost::optional<bool> _found;
};

// A new walker for each level keeps _found from carrying over from a parent or a sibling tried
// before.
bool walk(OperationAdapter& adapter, ItemIterator first, ItemIterator last, OperationNodeAddress& result)
{
    LiveElementWalker walker(first, last, result);
    adapter.accept(walker);
    return walker.getResult();
}

// Works in place on live indices. With 3 live rows, row 3 becomes 2 and row 1 stays, while row 4
// violates the precondition. The table must have at least one live row and column, otherwise count
// - 1 would wrap around.
void clampCell(DOM::Table const& table, AddressInTable& cell)
{
    RowIndex const row = cell.getRow();
    ColumnIndex const column = cell.getColumn();
    unsigned long const rowsCount = table.getLiveRowsCount().get();
    unsigned long const colsCount = table.getLiveColsCount().get();
    VORN_ASSERT_AT(AssertSites::ElementPathUtils::ClampCellNotEmpty, rowsCount > 0u && colsCount > 0u);
    VORN_ASSERT_AT(AssertSites::ElementPathUtils::ClampCellInTable,
                   row.get() <= rowsCount && column.get() <= colsCount);
    // An end position is clamped to the last live row or column.
    cell.setRow(RowIndex(row.get() == rowsCount ? rowsCount - 1 : row.get()));
    cell.setColumn(ColumnIndex(column.get() == colsCount ? colsCount - 1 : column.get()));
}

// The native node adapter at the address, exactly of kind A, or null.
template <typename A>
bool isAdapterOf(DC::DocumentAdapterWithNodeAdapter const& document, NativeNodeAddress const& address)
{
    auto const adapter = DC::ElementPathUtils::createDOMNodeAdapter(document, address);
    return cast<A>(adapter.get()) != nullptr;
}
} // namespace

namespace ElementPathUtils
{
// For example, an address to list element 3, a tombstone, followed by deeper items comes back as
// the same list with element 4 if that one is live, and without the deeper items.
OperationNodeAddress getAddressOfLiveElement(DC::DocumentAdapterWithNodeAdapter const& document,
                                             OperationNodeAddress const& address)
{
    auto const rootAdapter = document.createOperationRootNodeAdapter();
    VORN_ASSERT_AT(AssertSites::ElementPathUtils::LiveElementRoot, rootAdapter);
    OperationNodeAddress result;
    // The returned flag is not needed: a search that found nothing leaves the result empty, and
    // the check that follows covers it.
    walk(*rootAdapter, address.begin(), address.end(), result);
    if (result.isEmpty())
        result.appendItems(fixedItem(OperationDOMNodeType::TextWithTombstones));
    return result;
}

// The steps depend on their order. The cell is clamped before the merge lookup, so that the lookup
// gets indices inside the table, and the step into the cell's blocks comes last, because moving to
// a merge root may already have made it.
void updateToValidCursorPosition(DC::DocumentAdapterWithNodeAdapter const& document, NativeNodeAddress& address,
                                 bool atCellEnd)
{
    using Fixed = DOM::NativeFixedNodeAddress;
    using EndMark = DC::GenericCollectionEndMarkNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, false>;
    using CellCollection = DC::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, false>;

    // The end of the worksheets is no place for a cursor: the last worksheet is.
    if (address.getItemsCount() == 2 && cast<DC::WorkbookDocumentAdapter>(&document) != nullptr &&
        isAdapterOf<EndMark>(document, address))
    {
        auto& sheet = derefPtr(address.getItemAs<AddressInList>(1));
        // Without any worksheet the end mark is at index 0, and subtracting would wrap around, so
        // the address stays as it is.
        if (sheet.getIndex() > 0)
            sheet.setIndex(sheet.getIndex() - 1);
    }

    // Cut on a copy, because the length of the shortened address gives the position of the cell
    // item in the original.
    NativeNodeAddress cellCollection(address);
    DOM::NodeAddressUtils::cutAfterLastCollection(cellCollection, NativeDOMNodeType::CellCollection);
    std::size_t const cellPosition = cellCollection.getItemsCount();
    // The cut removed nothing, so no cell item follows a cell collection and there is nothing more
    // to correct.
    if (cellPosition == address.getItemsCount())
        return;

    auto* addressToCell = address.getItemAs<AddressInTable>(cellPosition);
    VORN_ASSERT_AT(AssertSites::ElementPathUtils::ValidCursorCell, addressToCell);
    auto const cells = DC::ElementPathUtils::createDOMNodeAdapter<CellCollection>(document, cellCollection);
    DOM::Table const& table = cells.getTable();
    clampCell(table, *addressToCell);

    // Read after clampCell, which changed the item inside the address through the pointer.
    unsigned long const row = addressToCell->getRow().get();
    unsigned long const column = addressToCell->getColumn().get();
    auto const root = table.getMergedCellRoot(row, column);
    // The root of a merge is a cell of its own: a position inside it stays.
    if (root && (root->row != row || root->column != column))
    {
        *addressToCell = AddressInTable(root->row, root->column);
        address.cutToPosition(cellPosition + 1);
        DOM::Cell const* rootCell = table.getCell(root->row, root->column);
        // The number of blocks is the index just past the last one. A root without a cell object
        // falls back to block 0 even with atCellEnd.
        unsigned long const block = atCellEnd && rootCell != nullptr ? rootCell->getRawBlocks().size() : 0;
        address.appendItems(Fixed(NativeDOMNodeType::BlockCollection), AddressInList(block));
    }

    // The second item from the end tells what the last one belongs to: after a CellCollection the
    // address ends at the cell. After the merge branch it is a BlockCollection, so the pair is not
    // appended twice.
    auto const& beforeLast = derefPtr(address.getItemFromEndAs<Fixed>(1));
    if (beforeLast.getNodeType() == NativeDOMNodeType::CellCollection)
        address.appendItems(Fixed(NativeDOMNodeType::BlockCollection), AddressInList(0));
}
} // namespace ElementPathUtils

// With 3 runs in the paragraph, run index 3 is the mark, either as the end of the address or
// followed by a character item at byte 0. At byte 1 the answer is false.
bool isParagraphMark(DC::DocumentAdapterWithNodeAdapter const& document, NativeNodeAddress const& address)
{
    // The shortest candidate has a block collection, a block, a run collection and a run index.
    // Checking this first keeps shorter addresses away from derefOpt.
    if (address.getItemsCount() < 4)
        return false;
    NativeNodeAddress const paragraphAddress = derefOpt(
        DOM::NodeAddressUtils::getCutAfterLastCollectionElement(address, NativeDOMNodeType::BlockCollection));
    auto const adapter = DC::ElementPathUtils::createDOMNodeAdapter(document, paragraphAddress);
    auto const* paragraph = cast<DC::GenericParagraphNodeAdapter<false>>(adapter.get());
    if (paragraph == nullptr)
        return false;
    auto const runIndex = getRunIndexOpt(address);
    if (!runIndex || *runIndex != paragraph->getParagraph().getRuns().size())
        return false;
    auto const* beforeLast = address.getItemFromEndAs<DOM::NativeFixedNodeAddress>(1);
    if (beforeLast == nullptr)
        return false;
    // An address that goes down to characters must be at byte 0. An empty optional does not
    // compare equal to 0, so a missing byte index gives false.
    if (beforeLast->getNodeType() == NativeDOMNodeType::CharacterCollection)
        return getByteIndexOpt(address) == std::uint64_t{0};
    return true;
}

// Looks at the innermost block only, so an address that continues below the block gets the same
// answer as the block itself.
bool isSectionTag(DC::DocumentAdapterWithNodeAdapter const& document, NativeNodeAddress const& address)
{
    // A block needs its collection item and its own item; anything shorter cannot name one.
    if (address.getItemsCount() < 2)
        return false;
    NativeNodeAddress const blockAddress = derefOpt(
        DOM::NodeAddressUtils::getCutAfterLastCollectionElement(address, NativeDOMNodeType::BlockCollection));
    return isAdapterOf<DC::GenericSectionTagNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, false>>(
        document, blockAddress);
}
} // namespace Controller
} // namespace Vorn
