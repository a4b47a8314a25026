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

    // Pasted plain text (PlainTextStyleHelper): the destination keeps its
    // look and takes only a number format recognised in the text.
    static TableStyleHelper const& getPlainTextHelper();
    // Pasted rich content (RichTextStyleHelper): the source cells' look goes
    // along, merged areas too unless changes are tracked.
    static TableStyleHelper const& getRichTextHelper();
};

} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
