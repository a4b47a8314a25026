#include "DOMCollaboration/Private/DC_ExecutorFamilies.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_TextElement.h"
#include "Utils/Public/Cast/Cast.h"

#include <memory>
#include <utility>

// The worksheets of a workbook are the blocks of its main text, one element
// of its plane each (node type 4): their insertion and their moves.

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
// An insertion of worksheets goes in as their Block elements, through the
// text path; one of text elements goes there as it is.
std::unique_ptr<CE::Operation> insertWorksheets(Context const& context, CE::ListInsertOperation const& insertion)
{
    auto const* sheets = CE::getSimpleItems<std::unique_ptr<DOM::Table>>(insertion.getItems());
    if (sheets == nullptr)
        return insertIntoText(context, insertion);
    TextElements elements;
    elements.reserve(sheets->size());
    for (auto const& sheet : *sheets)
    {
        if (!sheet)
            malformed(insertion, "it inserts an empty worksheet");
        elements.emplace_back(SharedConstPtr<DOM::Block>(std::make_shared<DOM::Table>(*sheet)));
    }
    CE::ListInsertOperation const asText(
        insertion.getAddress(), insertion.getNodeType(),
        SharedConstPtr<CE::ItemsCollection>(
            std::make_shared<CE::SimpleItemsCollection<TextElement>>(std::move(elements))),
        insertion.getRange());
    return insertIntoText(context, asText);
}

// A worksheet moves as its block and its slot. Every worksheet is one
// element of the main text's plane, so a move leaves the plane sizes of the
// blocks, and with them the text's plane index, as they were.
std::unique_ptr<CE::Operation> moveWorksheet(Context const& context, CE::ListMoveOperation const& operation)
{
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::TextWithTombstones& text =
        open<GenericTextWithTombstonesNodeAdapter<false>>(context, operation, holder).getTextWithTombstones();
    if (holder->getNodeType() != toUnderlying(O::WorksheetCollection))
        malformed(operation, "its address names no worksheets");
    auto& blocks = text.getBlocks();
    auto& slots = text.getTombstones();
    if (operation.getIndex() < slots.getTotalCount() && !slots.isRemoved(Slot(operation.getIndex())) &&
        cast<DOM::Table>(blocks[slots.convertToLiveIndex(Slot(operation.getIndex())).get()].get()) == nullptr)
        malformed(operation, "it moves a block that is no worksheet");
    return move(context, operation, blocks, slots,
                [](ExecutorNotificationObserver& observer, DOM::NativeNodeAddress const& address, Live from, Live to) {
                    observer.handleBlockMoved(address, from, to);
                });
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
