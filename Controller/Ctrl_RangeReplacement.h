#pragma once

// Internal to the translator's range removal and insertion (and their
// tests): the small decisions they share with the track-changes stamping.

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Vorn
{
namespace Controller
{
namespace RangeReplacement
{
// A workbook or a temporary document over a bare block list: blocks going
// there carry no tracked information.
bool isTempDOMOrWorkbook(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter);

// For content that goes anywhere but a root block list: drops the top-level
// section tags and every page-break run, at any depth. A section tag below
// the top level is fatal.
void excludePageBreaksAndSectionTags(DOM::BlockVector& blocks);

// Whether content of the style may go outright rather than be marked with
// the deletion record (none: no tracking): only the same author's tracked
// insertion may. Both tracked records must carry their info ("opt").
bool canRemoveDirectly(std::shared_ptr<DOM::TrackedAction const> const& deletion, DOM::RunStyle const& style);

// Every item from position on is a zero item: index 0, cell (0, 0), or a
// fixed or map item.
bool isAtBeginFrom(DOM::NativeNodeAddress const& address, std::size_t position);

// Keeps the first position + 1 items, unless the item after them is a run
// collection or a character collection (the address is at run level there).
void cutAfterBlockUnlessRunLevel(DOM::NativeNodeAddress& address, std::size_t position);

// The style carries a tracked change of any kind: such a run is not one
// that typed text simply continues.
bool hasTrackedInfo(DOM::RunStyle const& style);

// No code point of the first size bytes of the UTF-8 text is a hyperlink
// delimiter.
bool hasNoHyperlinkDelimiter(std::string const& text, std::size_t size);

// Whether the new run's text may join the existing run: both tracked text
// runs of the same change type and author, the same hyperlink (or a new run
// without one whose text cannot end the existing one's) and the same run
// props (or none on the new run).
bool canMergeTrackedTextRuns(DOM::Run const& existing, DOM::Run const& added);
} // namespace RangeReplacement
} // namespace Controller
} // namespace Vorn
