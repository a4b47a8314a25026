#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Fwd.h"
#include "Utils/Public/ReadonlyVector.h"

namespace Vorn
{
namespace Controller
{
// Copies from the source styles into the target what the blocks need to look
// the same in another document: the source's default run and paragraph
// properties (the shared records themselves), the named styles that are its
// default paragraph, cell and table styles, and every named style the blocks'
// own styles name, followed through parents and, for text styles, through
// next-paragraph styles. A style the target already holds ends its chain (so
// loops end), and so does one the source lacks. The blocks are not changed.
void saveRelatedStyles(DOM::Styles& target, ReadonlyVector<DOM::BlockVector> const& blocks,
                       DOM::Styles const& source);

// The chains one style names, never the style itself. Defined for the
// paragraph, run, cell, table, row and column styles and the named text and
// table styles; a paragraph style's tracked parent is followed too, a run
// style's is not.
template <typename Style>
void saveRelatedStyles(DOM::Styles& target, Style const& style, DOM::Styles const& source);
} // namespace Controller
} // namespace Vorn
