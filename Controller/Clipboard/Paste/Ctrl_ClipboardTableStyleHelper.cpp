/*
 * Holds the two ways to treat cell styles in a table paste, behind one interface. Rich text brings
 * its own look: saved parent styles are applied, each source cell gets its resolved style, and the
 * destination takes that style along with merges. Plain text keeps the destination's look and adds
 * at most a number format. Source styles are resolved while the paste is prepared, and the op
 * generator methods then write the changes to a sink. Neither helper has any state, so one shared
 * instance of each is enough.
 */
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
// For content with styles of its own, which replace those of the destination cells.
class RichTextStyleHelper final : public TableStyleHelper
{
public:
    void applySavedParentStyles(Content& content, std::vector<DOM::NumberedList> const& lists,
                                DOM::Styles const& styles, DOM::SharedObjectFactory const& factory) const override
    {
        content.applySavedParentStylesIfNeeded(lists, styles, factory);
    }

    // The cell takes its whole resolved look as its own style, interned by
    // the factory; a cell without any look is left alone.
    bool resolveSourceCellStyle(DOM::Table& table, unsigned long row, unsigned long column, DOM::Styles const& styles,
                                DOM::SharedObjectFactory const& factory) const override
    {
        // Resolving takes in the table's and the default properties, so the look no longer depends
        // on the source table once the cell is pasted elsewhere.
        DOM::CellStyle resolved = Adapter::getResolvedCellStyleWithTableAndDefaultPropsOverride(
            table.getCellInfo(row, column), styles, DOM::TrackChangesViewMode::Properties);
        if (resolved.isEmpty())
            return false;
        // Creates the cell if the position had none, so true also tells the caller that the table
        // may have changed and its iterators need renewing. The early return above keeps positions
        // without a look free of cell objects.
        table.getOrCreateCell(row, column).first->setSharedStyle(factory.create(std::move(resolved)));
        return true;
    }

    void addCellStyleOpGenerators(DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> newStyle,
                                  DOM::SharedStylePtr<DOM::CellStyle> oldStyle, DOM::SharedObjectFactory const&,
                                  OperationGeneratorsSink& sink) const override
    {
        // The operation takes the old style before the new one, the reverse of this method's own
        // parameters.
        OperationsFactory::addUpdateCellStyleOpGenerators(std::move(cell), std::move(oldStyle), std::move(newStyle),
                                                          sink);
    }

    // Merged areas are not pasted while changes are tracked.
    void addSourceCellStyleOpGenerators(DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> sourceStyle,
                                        DOM::CellMergeProps const& mergeProps,
                                        DOM::SharedStylePtr<DOM::CellStyle> oldStyle, DOM::CellStyle&,
                                        DOM::SharedObjectFactory const&, OperationGeneratorsSink& sink,
                                        bool trackChangesOn) const override
    {
        // The address is copied here because the merge operation below may still need it.
        OperationsFactory::addUpdateCellStyleOpGenerators(cell, std::move(oldStyle), std::move(sourceStyle), sink);
        // The captured counts leave out the cell itself: one captured row means an area two rows
        // high, and zero in both directions means no merge. The old merge is passed as none.
        bool const merges = mergeProps.getCapturedRowsCount() != 0 || mergeProps.getCapturedColsCount() != 0;
        if (merges && !trackChangesOn)
            OperationsFactory::addUpdateCellMergePropsOpGenerators(std::move(cell), DOM::CellMergeProps(), mergeProps,
                                                                   sink);
    }
};

// For text without styles, where the destination keeps its look. The methods with empty bodies are
// deliberate: there are no parent styles to apply and no new cell style to set.
class PlainTextStyleHelper final : public TableStyleHelper
{
public:
    void applySavedParentStyles(Content&, std::vector<DOM::NumberedList> const&, DOM::Styles const&,
                                DOM::SharedObjectFactory const&) const override
    {
    }

    bool resolveSourceCellStyle(DOM::Table&, unsigned long, unsigned long, DOM::Styles const&,
                                DOM::SharedObjectFactory const&) const override
    {
        // False tells the caller that no cell was created, so its iterator stays good.
        return false;
    }

    void addCellStyleOpGenerators(DOM::NativeNodeAddress, DOM::SharedStylePtr<DOM::CellStyle>,
                                  DOM::SharedStylePtr<DOM::CellStyle>, DOM::SharedObjectFactory const&,
                                  OperationGeneratorsSink&) const override
    {
    }

    // The destination's resolved style, given by the caller, becomes the
    // cell's own with the source's number format added.
    void addSourceCellStyleOpGenerators(DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> sourceStyle,
                                        DOM::CellMergeProps const&, DOM::SharedStylePtr<DOM::CellStyle> oldStyle,
                                        DOM::CellStyle& destinationStyle, DOM::SharedObjectFactory const& factory,
                                        OperationGeneratorsSink& sink, bool) const override
    {
        // Only the number format is taken from the source. Without one there is no operation at
        // all, and the destination cell stays as it is.
        auto format = DOM::derefSharedStyle(sourceStyle).getCellFormat();
        if (!format)
            return;
        // Changes the caller's style object and then moves it into the factory, so the caller must
        // not rely on its contents after this call.
        destinationStyle.setCellFormat(format);
        OperationsFactory::addUpdateCellStyleOpGenerators(std::move(cell), std::move(oldStyle),
                                                          factory.create(std::move(destinationStyle)), sink);
    }
};

TableStyleHelper::~TableStyleHelper() = default;

TableStyleHelper const& TableStyleHelper::getPlainTextHelper()
{
    // Created on first use and kept until the program ends, so the reference handed out can be
    // held for as long as a paste takes.
    static PlainTextStyleHelper const helper;
    return helper;
}

TableStyleHelper const& TableStyleHelper::getRichTextHelper()
{
    static RichTextStyleHelper const helper;
    return helper;
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
