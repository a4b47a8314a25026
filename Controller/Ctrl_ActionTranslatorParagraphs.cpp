/*
 * Makes sure there is a paragraph where text is about to go, and builds the first paragraph of a
 * new header or footer. The choice depends on the top block at the position: an empty block list
 * gets a paragraph, an atomic block gets one in front of it, and an empty table cell gets one
 * inside. The insertions are only appended to the caller's sink, and the returned flag tells
 * whether anything was added. Cells covered by a pivot table are left alone.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_AssertSites.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <memory>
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

constexpr char const* sourceName = "Controller/Ctrl_ActionTranslator";

void insertEmptyParagraph(NativeNodeAddress const& collection, unsigned long index, OperationGeneratorsSink& sink)
{
    OperationsFactory::addInsertBlockOpGenerators(collection, index, std::make_unique<DOM::Paragraph>(), sink);
}

// The index of the last list item of the address.
unsigned long lastListIndex(NativeNodeAddress const& address)
{
    // Searches from the end, since items of other kinds may follow the last list item. An address
    // without a list item fails the assertion.
    for (std::size_t n = 0; n < address.getItemsCount(); ++n)
        if (auto const* item = address.getItemFromEndAs<AddressInList>(n))
            return item->getIndex();
    doFailAssert(sourceName, __LINE__, "addrInList");
}

// The cell of the outermost table on the address.
NativeNodeAddress outermostCell(NativeNodeAddress const& address)
{
    auto const addrItem =
        DOM::NodeAddressUtils::getFirstAddr<AddressInTable>(address, 0, NativeDOMNodeType::CellCollection);
    VORN_ASSERT_AT(AssertSites::Paragraphs::OutermostCell, addrItem.first != nullptr);
    // The + 1 keeps the table item itself: found at index 3, it makes the result the first four
    // items, and what is nested inside the cell falls away.
    return address.getSubAddr(0, addrItem.second + 1);
}
} // namespace

// Adds a paragraph at index 0 only if the block list around the position has no blocks, and
// returns true only then.
bool ActionTranslator::addInsertParagraphIntoEmptyBlocksOpGenerators(OperationGeneratorsSink& sink,
                                                                     RTE::CharIterator const& position)
{
    Adapter::EditorCharIterator const editor = Adapter::makeEditorCharIterator(position);
    if (!editor->getBlockIterator().getBlocks().empty())
        return false;
    insertEmptyParagraph(derefOpt(getAddressToCollection(position, NativeDOMNodeType::BlockCollection, false)), 0,
                         sink);
    return true;
}

// Returns true when an insertion was added to the sink. The caller then has to allow for the
// position's address referring to the document before that insertion.
bool ActionTranslator::addInsertEmptyParagraphIfNeededOpGenerators(OperationGeneratorsSink& sink,
                                                                   DocumentAdapter& adapter,
                                                                   Adapter::EditorCharIterator const& position)
{
    switch (position->getTopBlockType())
    {
    case RTE::BlockType::None:
    case RTE::BlockType::Paragraph: return addInsertParagraphIntoEmptyBlocksOpGenerators(sink, position);
    case RTE::BlockType::Atomic:
    {
        // Text cannot go into a section tag or a field block: a paragraph
        // goes before it.
        NativeNodeAddress address = getAddress(position);
        // The index must be read before the cut below, which drops the item that holds it.
        // Inserting at the block's own index pushes the block back: for an atomic block at 2, the
        // paragraph takes 2 and the block moves to 3.
        unsigned long const index = lastListIndex(address);
        DOM::NodeAddressUtils::cutAfterLast(address, NativeDOMNodeType::BlockCollection, true);
        insertEmptyParagraph(address, index, sink);
        return true;
    }
    case RTE::BlockType::Table:
    {
        NativeNodeAddress const cell = outermostCell(
            derefOpt(getAddressToCollectionElement(position, NativeDOMNodeType::CellCollection, false)));
        // Asked before the cell is looked up, because a position covered by a pivot table gets no
        // paragraph whether it holds a cell or not.
        if (isCellInPivotTable(adapter, cell))
            return false;
        auto const cellAdapter = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter(adapter, cell);
        auto const* asCell = cast<NativeCellAdapter>(cellAdapter.get());
        // A null asCell means that the address leads to no cell, which is handled further down; a
        // cell with content needs no paragraph.
        if (asCell != nullptr && !asCell->getCell().isContentEmpty(CollaborationUtils::WithTombstones::No))
            return false;
        auto const& it = position;
        // With no content in the cell, the only valid position is its very start, so another
        // paragraph, run or byte index means the iterator and the document disagree.
        if (!(it->getParaIndex() == 0 && it->getParaIter().getRunIndex() == 0 &&
              it->getParaIter().getByteIndex() == 0))
            VORN_FAIL_AT(AssertSites::Paragraphs::EmptyCellStart,
                         "it->getParaIndex() == 0 && it->getParaIter().getRunIndex() == 0 && "
                         "it->getParaIter().getByteIndex() == 0");
        if (asCell == nullptr)
        {
            // A position of the table that holds no cell yet (new rows and
            // columns are made so) has no text to insert into: the cell is
            // made with its paragraph, and undo takes the cell back.
            DOM::BlockVector blocks;
            blocks.push_back(std::make_unique<DOM::Paragraph>());
            OperationsFactory::addReplaceBlocksOpGenerators(cell, std::move(blocks), sink);
            return true;
        }
        // The cell exists but is empty, so its block list gets the paragraph as first entry.
        insertEmptyParagraph(DOM::NodeAddressUtils::makeAddress(cell, NativeDOMNodeType::BlockCollection), 0, sink);
        return true;
    }
    case RTE::BlockType::Shape: return false;
    }
    return false;
}

// Writes straight into the given pair and creates no operation, so carrying the change into the
// document is up to the caller. With tracking information the new paragraph is marked as inserted.
void ActionTranslator::setNewHeaderOrFooter(DocumentAdapter const& adapter, DOM::HeaderFooterPair& pair,
                                            DOM::HeaderFooterType kind,
                                            boost::optional<DOM::TrackChangesInfo> const& track)
{
    auto paragraph = std::make_unique<DOM::Paragraph>();
    if (track)
    {
        // The new paragraph has no runs, so the tracked insertion is put on the style of its
        // paragraph mark. The shared style is changed through the document's object factory and
        // then set back on the paragraph.
        DOM::SharedStylePtr<DOM::RunStyle> mark = paragraph->getSharedParaMarkStyle();
        DOM::SetToSharedStyleDetails::setToSharedStyleVariadicImpl(
            adapter.getSharedObjectFactory(), mark,
            std::make_shared<DOM::TrackedAction const>(*track, DOM::TrackChangesType::Inserted),
            std::shared_ptr<DOM::TrackedRunProps const>());
        paragraph->setSharedParaMarkStyle(std::move(mark));
    }
    DOM::BlockVector blocks;
    blocks.push_back(std::move(paragraph));
    pair.setHeaderOrFooter(kind, DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks)));
}

bool ActionTranslator::isCellInPivotTable(DocumentAdapter const& adapter, NativeAddress const& cell)
{
    // The last item of the address must be a table item; derefPtr guards that.
    AddressInTable const& item = derefPtr(cell.getItemFromEndAs<AddressInTable>(0));
    using TableAdapter =
        DOMCollaboration::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;
    // Trimming two items removes the row and column item and the cell collection above it, which
    // leaves the address of the table.
    auto const table = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<TableAdapter>(
        adapter, cell.getTrimmedAtEnd(2));
    unsigned long const row = item.getRow().get();
    unsigned long const column = item.getColumn().get();
    // The ends are exclusive, so one cell is a range of one by one: row 2, column 3 gives (2, 3,
    // 3, 4).
    return table.getTable().isPivotTablesInRange(TableRange(row, column, row + 1, column + 1));
}
} // namespace Controller
} // namespace Vorn
