/*
 * Overloads of one predicate that tell whether a DOM value is consistent in itself. The block list
 * check is the base: texts, comments and notes hand their blocks to it, and a text must also agree
 * with its tombstones.
 */
#include "DOMCollaboration/Private/DC_ExecutorFamilies.h"

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "Utils/Public/Cast/Cast.h"

#include <algorithm>
#include <memory>

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
bool holdsTogether(DOM::BlockVector const& blocks)
{
    return std::all_of(blocks.begin(), blocks.end(),
                       [](std::unique_ptr<DOM::Block> const& block)
                       {
                           if (!block)
                               return false;
                           auto const* paragraph = cast<DOM::Paragraph>(block.get());
                           // A block other than a paragraph needs only to be non-null; its own
                           // content is not looked into. Empty block and run lists pass, as all_of
                           // over nothing is true.
                           return paragraph == nullptr ||
                                  std::all_of(paragraph->getRuns().begin(), paragraph->getRuns().end(),
                                              [](std::unique_ptr<DOM::Run> const& run) { return run != nullptr; });
                       });
}

bool holdsTogether(DOM::TextWithTombstones const& text)
{
    // The blocks are checked first, so the plane size is only computed over blocks and runs
    // without nulls. With 5 live slots and a plane size of 6 the text fails.
    return holdsTogether(text.getBlocks()) &&
           text.getTombstones().getLiveCount() == TextWithTombstonesPositionUtils::getPlaneSize(text.getBlocks());
}

bool holdsTogether(DOM::CellMergeProps const&)
{
    // Every count of captured rows and columns is a merge; the table bounds
    // are checked where the cell's position is known.
    return true;
}

bool holdsTogether(DOM::Comment const& comment)
{
    return holdsTogether(comment.getBlocks());
}

bool holdsTogether(DOM::Note const& note)
{
    return holdsTogether(note.getBlocks());
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
