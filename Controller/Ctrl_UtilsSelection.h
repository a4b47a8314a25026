#pragma once

// A selection in its two forms: the host's character iterators
// (UserSelection) and the client's editing state of operation addresses,
// which the engine carries across every operation. The conversions between
// them, and the snapping of an editing state to places a cursor may stand.

#include "Adapter/Public/Adp_CharIterator.h"
#include "CollaborationEngine/Public/CE_Types.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <utility>

namespace Vorn
{
namespace Adapter
{
class EditorIteratorFactory;
} // namespace Adapter
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
} // namespace DOMCollaboration

namespace Controller
{
class ActionTranslator;

// The host form of a selection. The flags are the editing state's per-end
// flag bytes, carried unchanged.
struct UserSelection
{
    RTE::CharRange range;
    DOMCollaboration::SelectionMode mode = DOMCollaboration::SelectionMode::Cursor;
    std::uint8_t beginFlag = 0;
    std::uint8_t endFlag = 0;

    friend bool operator==(UserSelection const& a, UserSelection const& b)
    {
        return a.range == b.range && a.mode == b.mode && a.beginFlag == b.beginFlag && a.endFlag == b.endFlag;
    }
    friend bool operator!=(UserSelection const& a, UserSelection const& b) { return !(a == b); }
};

// The host selection an editing state stands for, its ends snapped to valid
// cursor places. With orderEnds (false only while the host is still setting
// the selection) the ends come in document order and an empty character
// range becomes a cursor. A cursor stands before the last character at the
// end of a document that is not empty; a state whose mode is unknown, or
// whose cursor ends differ, gives a cursor at its begin, as a cell range
// outside tables does: such states may come from a collaborator. With
// placed, the ends stand where getValidCursorPosition put them for the
// state's mode (after their last block unless a cursor), and an end that
// would be placed in the same way is taken as it is.
UserSelection makeValidSelection(ActionTranslator const& translator,
                                 DOMCollaboration::DOMEditingStateWithTS const& state, bool orderEnds,
                                 Adapter::EditorIteratorFactory const& factory, bool placed = false);

// The nearest place a cursor may stand at or after an operation address:
// past removed elements, and in a merged cell its merge's first cell, after
// its last block with toEnd, before its first one without.
CollaborationEngine::OperationNodeAddress
getValidCursorPosition(ActionTranslator const& translator, CollaborationEngine::OperationNodeAddress const& address,
                       bool toEnd);
// The same for an address from outside: none when it names no place of the
// document (no item of it leads anywhere, or what it leads to has no place
// for a cursor).
boost::optional<CollaborationEngine::OperationNodeAddress>
findValidCursorPosition(ActionTranslator const& translator, CollaborationEngine::OperationNodeAddress const& address,
                        bool toEnd);

// A collaborator's state as a cursor may be kept of it: as it came when both
// ends name a place, a cursor at its begin when only the begin does, none
// when the begin names no place.
boost::optional<DOMCollaboration::DOMEditingStateWithTS>
placeCollaboratorState(ActionTranslator const& translator, DOMCollaboration::DOMEditingStateWithTS const& state);

// Editing states of host positions. A mode-2 selection whose end lies just
// after the table of its begin has its end stepped back into the table. The
// ends must lie at characters of a text ("opt").
DOMCollaboration::DOMEditingStateWithTS
createEditingStateFromUserSelection(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                    UserSelection const& selection);
// A cursor, flags 0.
DOMCollaboration::DOMEditingStateWithTS
createEditingStateFromCharIterator(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                   Adapter::EditorCharIterator const& position);
DOMCollaboration::DOMEditingStateWithTS
createEditingStateFromCharIterator(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                   RTE::CharIterator const& position);
// Of two native addresses: cells when the first names a cell, else a cursor
// when both name one place and characters otherwise; flags 0.
DOMCollaboration::DOMEditingStateWithTS
createEditingStateFromNodeAddressPair(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                      std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress> const& selection);

// Whether the client is the local user.
bool isLocalCursor(CollaborationEngine::ClientID const& clientID);

// Whether both ends of the range lie among the runs of one paragraph.
bool isInnerParagraphRange(DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter, RTE::CharRange const& range);
} // namespace Controller
} // namespace Vorn
