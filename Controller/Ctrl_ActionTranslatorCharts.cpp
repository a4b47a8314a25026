#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Charts/Ctrl_ChartSpaceBuilder.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
namespace
{
bool isWithinLiveCells(DOM::Table const& sheet, TableRange const& range)
{
    return range.getEndRow() <= sheet.getLiveRowsCount().get() && range.getEndColumn() <= sheet.getLiveColsCount().get();
}
} // namespace

void ActionTranslator::insertChart(TableRange const& range, NativeAddress const& frameCollection,
                                   ChartTypes::ChartType type, DOM::FrameAnchor anchor, Size2D<float> const& extent,
                                   boost::optional<std::size_t> const& index, SelectionCallback const& onSelection)
{
    // A type that makes no chart would leave the plot area without one.
    if (type == 0 || type > 18)
        return;
    DocumentAdapter const& adapter = *getAdapter();
    DOM::Table const* sheet = getTable(adapter, frameCollection, 0);
    // The chart names its rows and columns by ID, which only live lines have.
    if (sheet == nullptr || !isWithinLiveCells(*sheet, range))
        return;
    auto const& document = derefPtr(dynamic_cast<DOMCollaboration::DocumentAdapter const*>(&adapter));
    std::unique_ptr<DOM::ChartSpace> chart =
        ChartSpaceBuilder(document.getDocument().getStyles(), range, *sheet, _formulaEngine, type, 0).build();
    insertGraphicalObject(frameCollection, std::move(chart), std::move(anchor), extent, index, onSelection);
}
} // namespace Controller
} // namespace Vorn
