/*
 * Finds the outermost table's cell at a position in two ways: as an address, by cutting the
 * position's path after its first cell collection, and as cell info, through the editor iterator's
 * block at level 0.
 */
#include "Controller/Ctrl_CellAtPosition.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "Adapter/Public/Adp_TableCellIteratorImpl.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"

namespace Vorn
{
namespace Controller
{
boost::optional<DOM::NativeNodeAddress> getCellAddressAt(RTE::CharIterator const& position)
{
    boost::optional<DOM::NativeNodeAddress> cell =
        getAddressToCollectionElement(position, DOM::NativeDOMNodeType::CellCollection, false);
    // The cut shortens the address in place, so it is returned only once that has succeeded.
    if (!cell || !DOM::NodeAddressUtils::cutAfter(*cell, DOM::NativeDOMNodeType::CellCollection, 0, false))
        return boost::none;
    return cell;
}

std::optional<DOM::CellInfo> getCellInfoAt(RTE::CharIterator const& position)
{
    Adapter::EditorCharIterator const editor = Adapter::makeEditorCharIterator(position);
    // An iterator without an implementation must be turned away before it is dereferenced for the
    // block type.
    if (!editor.hasImpl() || editor->getBlockType(0) != RTE::BlockType::Table)
        return std::nullopt;
    Adapter::TableCellIteratorImpl<true> const& cell = editor->getTableCellIterator(0);
    if (cell.isEnd())
        return std::nullopt;
    return cell.getTable().getCellInfo(cell.getRowIndex().get(), cell.getColIndex().get());
}
} // namespace Controller
} // namespace Vorn
