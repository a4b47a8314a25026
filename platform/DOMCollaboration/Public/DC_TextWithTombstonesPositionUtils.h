#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_Run.h"

namespace Vorn
{
namespace DOMCollaboration
{
// Sizes in the text plane: the number of text elements a block or run takes
// when its text body is flattened (DC_TextPlaneUtils.h makes those
// elements).
namespace TextWithTombstonesPositionUtils
{
// A paragraph is its Block element, its runs and its ParagraphMark; any
// other block is one Block element.
unsigned long getPlaneSize(DOM::Block const& block);
// A text run is its Run element and one element per byte; any other run is
// one Run element.
unsigned long getPlaneSize(DOM::Run const& run);
// (A paragraph or text run left without its start or end by a change applied
// in pieces does not count what it lacks.)
unsigned long getPlaneSize(DOM::BlockVector const& blocks);
unsigned long getPlaneSize(DOM::RunVector const& runs);
} // namespace TextWithTombstonesPositionUtils
} // namespace DOMCollaboration
} // namespace Vorn
