#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteManager.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// The size a pasted frame takes when neither its anchor nor the frame gives one.
Size2D<float> const defaultFrameSize{365.0f, 270.0f};
// A pasted frame sits just inside its cell rather than on the grid lines.
float const frameOffsetX = 4.0f;
float const frameOffsetY = 6.0f;
} // namespace

void PasteManager::fillPasteFrameOperations(DOM::NativeNodeAddress const& tableAddress, RowIndex const& row,
                                            ColumnIndex const& column,
                                            std::vector<std::unique_ptr<DOM::Frame>> frames,
                                            OperationsWithSelectionRange& operations)
{
    if (frames.empty())
        return;
    DOM::Table const& table = derefPtr(getTable(getAdapter(), tableAddress, 0));
    std::size_t index = table.getFrames().size();
    DOM::NativeNodeAddress frameCollection(tableAddress);
    frameCollection.appendItems(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::FrameCollection));
    DOM::NativeNodeAddress cell = tableAddress.getSubAddr(0, 2);
    cell.appendItems(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection),
                     NodeAddressing::AddressInTable(row, column));

    // Without a layout the host cannot say where the cell lies; the paste
    // then places nothing rather than guessing.
    boost::optional<Vec2f> const position = _context.get().getPageInfoProvider().getCellPosition(cell);
    if (!position)
        return;
    ActionTranslator& translator = _context.get().getActionTranslator();
    for (auto& frame : frames)
    {
        DOM::Frame& pasted = derefPtr(frame);
        // The document keeps a one-cell anchor's size in the frame, as for
        // every other anchor; a two-cell anchor often has none of its own.
        Size2D<float> const extent = pasted.getExtent().value_or(defaultFrameSize);
        DOM::AbsoluteAnchor anchor;
        anchor.position = Vec2f{position->x + frameOffsetX, position->y + frameOffsetY};
        pasted.setAnchor(anchor);
        pasted.setExtent(extent);
        translator.addCreateFrameOpGenerators(frameCollection, index, pasted, operations);
        ++index;
    }
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
