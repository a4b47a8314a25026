#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"

#include <vector>

namespace Vorn
{
namespace Controller
{
class OperationGeneratorsSink;

namespace Clipboard
{
// What a paste into a table range does with cell styles, in the four places
// it decides: before the content is measured, while the source tables are
// walked, when one pasted block lands in a cell, and when a pasted cell does.
// The helpers are stateless, so one instance of each serves every paste.
class TableStyleHelper
{
public:
    virtual ~TableStyleHelper();

    virtual void applySavedParentStyles(Content& content, std::vector<DOM::NumberedList> const& lists,
                                        DOM::Styles const& styles, DOM::SharedObjectFactory const& factory) const = 0;
    // Whether the cell was given a style (and made when it was missing).
    virtual bool resolveSourceCellStyle(DOM::Table& table, unsigned long row, unsigned long column,
                                        DOM::Styles const& styles, DOM::SharedObjectFactory const& factory) const = 0;
    // A recognised cell format going into the destination cell.
    virtual void addCellStyleOpGenerators(DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> newStyle,
                                          DOM::SharedStylePtr<DOM::CellStyle> oldStyle,
                                          DOM::SharedObjectFactory const& factory,
                                          OperationGeneratorsSink& sink) const = 0;
    // A pasted cell landing in a destination cell whose resolved style is
    // destinationStyle.
    virtual void addSourceCellStyleOpGenerators(DOM::NativeNodeAddress cell,
                                                DOM::SharedStylePtr<DOM::CellStyle> sourceStyle,
                                                DOM::CellMergeProps const& mergeProps,
                                                DOM::SharedStylePtr<DOM::CellStyle> oldStyle,
                                                DOM::CellStyle& destinationStyle,
                                                DOM::SharedObjectFactory const& factory,
                                                OperationGeneratorsSink& sink, bool trackChangesOn) const = 0;

    // Pasted plain text: the destination keeps its look.
    static TableStyleHelper const& getPlainTextHelper();
    // Pasted rich content: the source cells' look goes along.
    static TableStyleHelper const& getRichTextHelper();
};

class RichTextStyleHelper final : public TableStyleHelper
{
public:
    void applySavedParentStyles(Content& content, std::vector<DOM::NumberedList> const& lists,
                                DOM::Styles const& styles, DOM::SharedObjectFactory const& factory) const override;
    // Gives the cell its whole resolved look as its own style, interned by
    // the factory; a look-less cell is left alone.
    bool resolveSourceCellStyle(DOM::Table& table, unsigned long row, unsigned long column, DOM::Styles const& styles,
                                DOM::SharedObjectFactory const& factory) const override;
    void addCellStyleOpGenerators(DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> newStyle,
                                  DOM::SharedStylePtr<DOM::CellStyle> oldStyle, DOM::SharedObjectFactory const& factory,
                                  OperationGeneratorsSink& sink) const override;
    // The source style replaces the destination's; a merged area goes along
    // unless changes are tracked, where merges are not pasted.
    void addSourceCellStyleOpGenerators(DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> sourceStyle,
                                        DOM::CellMergeProps const& mergeProps,
                                        DOM::SharedStylePtr<DOM::CellStyle> oldStyle, DOM::CellStyle& destinationStyle,
                                        DOM::SharedObjectFactory const& factory, OperationGeneratorsSink& sink,
                                        bool trackChangesOn) const override;
};

class PlainTextStyleHelper final : public TableStyleHelper
{
public:
    void applySavedParentStyles(Content& content, std::vector<DOM::NumberedList> const& lists,
                                DOM::Styles const& styles, DOM::SharedObjectFactory const& factory) const override;
    bool resolveSourceCellStyle(DOM::Table& table, unsigned long row, unsigned long column, DOM::Styles const& styles,
                                DOM::SharedObjectFactory const& factory) const override;
    void addCellStyleOpGenerators(DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> newStyle,
                                  DOM::SharedStylePtr<DOM::CellStyle> oldStyle, DOM::SharedObjectFactory const& factory,
                                  OperationGeneratorsSink& sink) const override;
    // Only a number format recognised in the source goes in, on top of the
    // destination's resolved style.
    void addSourceCellStyleOpGenerators(DOM::NativeNodeAddress cell, DOM::SharedStylePtr<DOM::CellStyle> sourceStyle,
                                        DOM::CellMergeProps const& mergeProps,
                                        DOM::SharedStylePtr<DOM::CellStyle> oldStyle, DOM::CellStyle& destinationStyle,
                                        DOM::SharedObjectFactory const& factory, OperationGeneratorsSink& sink,
                                        bool trackChangesOn) const override;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
