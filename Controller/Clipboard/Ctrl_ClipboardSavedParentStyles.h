#pragma once

#include "DOM/Public/DOM_Fwd.h"

#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// Pasted blocks may name parent styles of the document they were copied
// from. Each direct style of the blocks (paragraph, mark, run, table, row,
// column, cell, and the default cell style of a row or column style) whose
// parent the target lacks takes in, under its own props, those of its
// ancestors the saved styles hold, up to the first ancestor the target has;
// that ancestor becomes its parent, or it has none. Styles are re-created
// through the factory, never changed in place.
void foldSavedParentStyles(std::vector<std::unique_ptr<DOM::Block>>& blocks,
                           std::vector<DOM::NumberedList> const& lists, DOM::Styles const& savedStyles,
                           DOM::Styles const& targetStyles, DOM::SharedObjectFactory const& factory);
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
