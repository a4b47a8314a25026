#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_RichTextFormatting.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
void ActionTranslator::addUpdateCellStyleOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                      RichTextFormatting const& formatting,
                                                      OperationGeneratorsSink& sink)
{
    for (RTE::CharRange const& range : ranges)
    {
        // Only where a range begins counts: its outermost cell.
        Adapter::EditorCharIterator const editor = Adapter::makeEditorCharIterator(range.getBegin());
        if (editor.getImpl() == nullptr || editor->getTableDepth() == 0)
            continue;
        NativeAddress cell = derefOpt(
            getAddressToCollectionElement(range.getBegin(), DOM::NativeDOMNodeType::CellCollection, false));
        DOM::NodeAddressUtils::cutAfter(cell, DOM::NativeDOMNodeType::CellCollection, 0, false);
        Adapter::TableCellIteratorImpl<true> const& cellIter = editor->getTableCellIterator(editor->getTableLevel(0));
        DOM::CellInfo const info =
            cellIter.getTable().getCellInfo(cellIter.getRowIndex().get(), cellIter.getColIndex().get());
        if (info.getPivotRoot())
            continue;

        DOM::CellStyle style = formatting.cellStyle ? *formatting.cellStyle : DOM::CellStyle();
        DOM::Cell const* content = info.getCell();
        // A cell without text shows the text formatting through its style;
        // text carries its own.
        if (content == nullptr || content->containsFormulaOrValue())
        {
            if (formatting.paragraphStyle && formatting.paragraphStyle->getParaProps())
                style = getUpdatedStyle(style, style.getParaProps(),
                                        ParaPropsUpdate{formatting.paragraphStyle->getParaProps(),
                                                        PropertyUpdateType::Override});
            if (formatting.runStyle && formatting.runStyle->getRunProps())
                style = getUpdatedStyle(style, style.getRunProps(),
                                        RunPropsUpdate{formatting.runStyle->getRunProps(),
                                                       PropertyUpdateType::Override});
        }
        OperationsFactory::addUpdateCellStyleOpGenerators(
            cell, content != nullptr ? content->getSharedStyle() : DOM::SharedStylePtr<DOM::CellStyle>(),
            createSharedCellStyle(std::move(style)), sink);
    }
}
} // namespace Controller
} // namespace Vorn
