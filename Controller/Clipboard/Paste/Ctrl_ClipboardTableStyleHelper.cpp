#include "Controller/Clipboard/Paste/Ctrl_ClipboardTableStyleHelper.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TrackChanges.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
TableStyleHelper::~TableStyleHelper() = default;

TableStyleHelper const& TableStyleHelper::getPlainTextHelper()
{
    static PlainTextStyleHelper const helper;
    return helper;
}

TableStyleHelper const& TableStyleHelper::getRichTextHelper()
{
    static RichTextStyleHelper const helper;
    return helper;
}

void RichTextStyleHelper::applySavedParentStyles(Content& content, std::vector<DOM::NumberedList> const& lists,
                                                 DOM::Styles const& styles,
                                                 DOM::SharedObjectFactory const& factory) const
{
    content.applySavedParentStylesIfNeeded(lists, styles, factory);
}

bool RichTextStyleHelper::resolveSourceCellStyle(DOM::Table& table, unsigned long row, unsigned long column,
                                                 DOM::Styles const& styles,
                                                 DOM::SharedObjectFactory const& factory) const
{
    DOM::CellStyle resolved = Adapter::getResolvedCellStyleWithTableAndDefaultPropsOverride(
        table.getCellInfo(row, column), styles, DOM::TrackChangesViewMode::Properties);
    if (resolved.isEmpty())
        return false;
    DOM::Cell* const cell = table.getOrCreateCell(row, column).first;
    cell->setSharedStyle(factory.create(std::move(resolved)));
    return true;
}

void RichTextStyleHelper::addCellStyleOpGenerators(DOM::NativeNodeAddress cell,
                                                   DOM::SharedStylePtr<DOM::CellStyle> newStyle,
                                                   DOM::SharedStylePtr<DOM::CellStyle> oldStyle,
                                                   DOM::SharedObjectFactory const&,
                                                   OperationGeneratorsSink& sink) const
{
    OperationsFactory::addUpdateCellStyleOpGenerators(std::move(cell), std::move(oldStyle), std::move(newStyle), sink);
}

void RichTextStyleHelper::addSourceCellStyleOpGenerators(
    DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> sourceStyle, DOM::CellMergeProps const& mergeProps,
    DOM::SharedStylePtr<DOM::CellStyle> oldStyle, DOM::CellStyle&, DOM::SharedObjectFactory const&,
    OperationGeneratorsSink& sink, bool trackChangesOn) const
{
    OperationsFactory::addUpdateCellStyleOpGenerators(cell, std::move(oldStyle), std::move(sourceStyle), sink);
    bool const merges = mergeProps.getCapturedRowsCount() != 0 || mergeProps.getCapturedColsCount() != 0;
    if (merges && !trackChangesOn)
        OperationsFactory::addUpdateCellMergePropsOpGenerators(std::move(cell), DOM::CellMergeProps(), mergeProps,
                                                               sink);
}

void PlainTextStyleHelper::applySavedParentStyles(Content&, std::vector<DOM::NumberedList> const&,
                                                  DOM::Styles const&, DOM::SharedObjectFactory const&) const
{
}

bool PlainTextStyleHelper::resolveSourceCellStyle(DOM::Table&, unsigned long, unsigned long, DOM::Styles const&,
                                                  DOM::SharedObjectFactory const&) const
{
    return false;
}

void PlainTextStyleHelper::addCellStyleOpGenerators(DOM::NativeNodeAddress, DOM::SharedStylePtr<DOM::CellStyle>,
                                                    DOM::SharedStylePtr<DOM::CellStyle>,
                                                    DOM::SharedObjectFactory const&, OperationGeneratorsSink&) const
{
}

void PlainTextStyleHelper::addSourceCellStyleOpGenerators(
    DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> sourceStyle, DOM::CellMergeProps const&,
    DOM::SharedStylePtr<DOM::CellStyle> oldStyle, DOM::CellStyle& destinationStyle,
    DOM::SharedObjectFactory const& factory, OperationGeneratorsSink& sink, bool) const
{
    auto format = DOM::derefSharedStyle(sourceStyle).getCellFormat();
    if (!format)
        return;
    destinationStyle.setCellFormat(format);
    OperationsFactory::addUpdateCellStyleOpGenerators(std::move(cell), std::move(oldStyle),
                                                      factory.create(std::move(destinationStyle)), sink);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
