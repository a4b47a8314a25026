#pragma once

#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "DOMCollaboration/Private/DC_PlaneIndex.h"
#include "DOMCollaboration/Public/DC_TextElement.h"

#include <memory>

// Changes of the live blocks of one text body expressed in its plane: a run
// of elements inserted at a plane index, or the elements of a plane range
// taken out. The tree is the truth for live content; only the blocks the
// change touches are rebuilt:
// - bytes into one text run, and bytes out of one, edit that run's text;
// - whole runs at a run boundary of a paragraph, whole blocks at a block
//   boundary, are inserted or taken out as they are;
// - anything else (a ParagraphMark and Block element splitting a paragraph,
//   a Run element splitting a run, a ParagraphMark and Block element taken
//   out to join two paragraphs ...) rebuilds the blocks it touches from their
//   elements with the change made.
// The engine applies a removal split over tombstones one range at a time,
// and takes it back one range at a time in reverse order, so a text passes
// through planes that are not whole blocks (a join without its Block element
// yet, a run's bytes without their Run element). The tree holds those as
// paragraphs and text runs without their start or end (DOM's
// isStartRemoved and isEndRemoved) until the rest follows; the tree always
// flattens to exactly the live plane, and is the one tree those live elements
// make, whatever changes led there: a piece without its start has the default
// properties or style, bytes without their Run element join the text run
// before them. Elements that are not what their kind holds, and changes that
// would cut a UTF-8 character, throw MalformedOperationError and leave the
// text as it was. The tombstones are the caller's.

namespace Vorn
{
namespace DOMCollaboration
{
class ExecutorNotificationObserver;

namespace PlaneEdits
{
// One change made to the tree, kept to report it and to take it back.
class Edit
{
public:
    virtual ~Edit() = default;

    // The change as the observer hears it, with native addresses.
    virtual void notify(ExecutorNotificationObserver& observer) const = 0;
    // Puts the tree back as it was before the change; the plane index of
    // the text is dropped.
    virtual void rollback(DOM::TextWithTombstones& text) = 0;
    // The elements a removal took out, in plane order; once, after notify.
    virtual TextElements takeRemovedElements() = 0;
};

// Inserts the elements before the live element at planeIndex (at the end for
// the live count). The plane index is kept up to date (sizes; the caller
// stamps it once the tombstones match).
std::unique_ptr<Edit> insertElements(DOM::TextWithTombstones& text, PlaneIndex& index,
                                     DOM::NativeNodeAddress const& textAddress, unsigned long planeIndex,
                                     TextElements const& elements);

// Takes out the live elements [begin, end), end above begin.
std::unique_ptr<Edit> removeElements(DOM::TextWithTombstones& text, PlaneIndex& index,
                                     DOM::NativeNodeAddress const& textAddress, unsigned long begin, unsigned long end);
} // namespace PlaneEdits
} // namespace DOMCollaboration
} // namespace Vorn
