/*
 * Turns selections between the host's character iterators and the engine's operation addresses,
 * and snaps addresses to places where a cursor may stand. Towards the host, an operation address
 * is trimmed to its well-formed part, led to a live element, converted to a native address,
 * snapped, and at last made into an iterator. Towards the engine, an iterator's native address is
 * converted straight to an operation address. placeCollaboratorState decides whether a foreign
 * state can be shown, and makeValidSelection then builds the host selection from it. Nothing is
 * kept between calls: the document adapter and the address transformer are fetched from the
 * translator each time.
 */
#include "Controller/Ctrl_UtilsSelection.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Controller/Collaboration/Ctrl_AddressTransformer.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsValidPositions.h"
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Opt/OptUtils.h"

#include <boost/variant/get.hpp>
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
namespace
{
namespace DC = DOMCollaboration;
using CollaborationEngine::NodeAddressWithTransformationData;
using CollaborationEngine::OperationNodeAddress;
using DC::SelectionMode;
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;
using SelectionPosition = DC::DOMEditingStateWithTS::SelectionPosition;

// The operation address of the character element at a position, converted
// directly: the state made from it may outlive the translator's memo.
OperationNodeAddress textAddressOf(DC::DocumentAdapterWithNodeAdapter const& adapter,
                                   RTE::CharIterator const& position)
{
    // The optional address is dereferenced at once, so a caller must pass a position that has a
    // character collection address.
    NativeNodeAddress const native =
        derefOpt(getAddressToCollectionElement(position, NativeDOMNodeType::CharacterCollection, false));
    return DC::ElementPathUtils::convertNodeAddress(adapter, native);
}

// The address is taken by value and moved into the position, so a caller that needs it afterwards
// passes a copy.
SelectionPosition positionAt(OperationNodeAddress address, std::uint8_t flag)
{
    return SelectionPosition(NodeAddressWithTransformationData(std::move(address)), flag);
}

// The last character of a document that is not empty, in place of its end.
void stepBackFromDocumentEnd(RTE::CharIterator& position)
{
    // In an empty document begin and end are the same place, and the isBegin test keeps the
    // iterator from stepping before it.
    if (position.isEnd() && !position.isBegin())
        --position;
}

UserSelection cursorAt(RTE::CharIterator begin, std::uint8_t flag)
{
    stepBackFromDocumentEnd(begin);
    // A cursor has one place, so both ends carry the same flag and the state's end flag is
    // dropped.
    return UserSelection{RTE::CharRange(begin), SelectionMode::Cursor, flag, flag};
}

// Builds a range from two iterators, in document order if asked. With orderEnds, a begin at
// character 9 and an end at character 4 give the range 4 to 9, while beginFlag still comes first.
// Without it the range keeps the direction it came with.
UserSelection rangeOf(RTE::CharIterator begin, RTE::CharIterator end, SelectionMode mode, bool orderEnds,
                      std::uint8_t beginFlag, std::uint8_t endFlag)
{
    // The flags stay with the state's ends whichever way the range points.
    if (orderEnds && end < begin)
        std::swap(begin, end);
    // This has to follow the swap, so that with ordered ends the earlier one is stepped back; the
    // later end may stay at the document's end.
    stepBackFromDocumentEnd(begin);
    // Only character ranges collapse. A cell range whose ends meet still stands for one selected
    // cell and keeps its mode.
    if (orderEnds && mode == SelectionMode::Characters && !(begin < end))
        return UserSelection{RTE::CharRange(begin), SelectionMode::Cursor, beginFlag, endFlag};
    return UserSelection{RTE::CharRange(std::move(begin), std::move(end)), mode, beginFlag, endFlag};
}

// A selection of frames: one frame selected alone becomes the first cell of
// the cell collection that stands in the frame collection's place; a range
// of frames covers the frame at its begin.
void applyFrameRule(NativeNodeAddress& begin, NativeNodeAddress& end, SelectionMode& mode)
{
    // Only the begin is searched for a frame collection; without one the addresses and the mode
    // stay as they are.
    auto const frames = DOM::NodeAddressUtils::getLastFixedAddrIndex(begin, 0, NativeDOMNodeType::FrameCollection);
    if (!frames)
        return;
    if (begin == end)
    {
        auto const toFirstCell = [](NativeNodeAddress& address) {
            // The index is dereferenced unchecked, which holds because this runs only when both
            // addresses are equal and the begin was just found to have a frame collection. The cut
            // drops the frame collection item and all below it, making room for the cell
            // collection.
            address.cutToPosition(
                *DOM::NodeAddressUtils::getLastFixedAddrIndex(address, 0, NativeDOMNodeType::FrameCollection));
            address.appendItems(DOM::NativeFixedNodeAddress(NativeDOMNodeType::CellCollection), AddressInTable(0, 0));
        };
        toFirstCell(begin);
        toFirstCell(end);
        mode = SelectionMode::Cells;
        return;
    }
    // Last items can be compared as siblings only at equal depth, and reading the last item needs
    // an address that has one.
    if (begin.getItemsCount() != end.getItemsCount() || begin.isEmpty())
        return;
    auto const* beginFrame = begin.getItemFromEndAs<AddressInList>(0);
    auto* endFrame = end.getItemFromEndAs<AddressInList>(0);
    // The end becomes the index just after the begin: frames 3 to 7 become 3 to 4, and an end
    // already at 4 is left alone.
    if (beginFrame != nullptr && endFrame != nullptr && endFrame->getIndex() != beginFrame->getIndex() + 1)
        endFrame->setIndex(beginFrame->getIndex() + 1);
}

// The part of an address whose items have the kind their collections take:
// list indices in lists, cells in cell collections, and a first item that
// names a part of the document. A collaborator's state is not ours to trust,
// and the search for a live element expects no less; it handles indices
// beyond a collection itself.
OperationNodeAddress wellFormedPart(DC::DocumentAdapterWithNodeAdapter const& adapter,
                                    OperationNodeAddress const& address)
{
    using Tag = CollaborationEngine::OperationNodeAddressTag;
    using List = DC::GenericListNodeAdapter<Tag, unsigned long, true>;
    using Cells = DC::GenericCellCollectionNodeAdapter<Tag, unsigned long, true>;
    // Walks down from the root one item at a time; node is the element that the current item is
    // applied to, and kept counts the items that led to a child.
    std::unique_ptr<DC::ConstOperationNodeAdapter> node = adapter.createConstOperationRootNodeAdapter();
    std::size_t kept = 0;
    for (auto const& item : address)
    {
        bool const isList = dynamic_cast<List const*>(node.get()) != nullptr;
        bool const isCells = cast<Cells>(node.get()) != nullptr;
        // The pointer form of boost::get yields null for another item kind instead of throwing. A
        // node that is neither a list nor a cell collection passes this test, and
        // createChildAdapterIfPossible decides about its item.
        if ((isList && boost::get<AddressInList>(&item) == nullptr) ||
            (isCells && boost::get<AddressInTable>(&item) == nullptr))
            break;
        std::unique_ptr<DC::ConstOperationNodeAdapter> child = node->createChildAdapterIfPossible(item, true);
        if (!child)
        {
            // The item has a fitting kind but leads to no child, so the full address is kept for
            // the live-element search to resolve. In an address of five items whose third has no
            // child, kept goes from 2 to 5; if the first item already fails, it stays 0 and the
            // result is empty.
            if (kept > 0)
                kept = address.getItemsCount();
            break;
        }
        node = std::move(child);
        ++kept;
    }
    OperationNodeAddress result(address);
    result.cutToPosition(kept);
    return result;
}
} // namespace

// Snapping works on a native address and changes it in place, hence the conversion there and back.
// The live element must be found first, since the operation address may name a removed one. An
// InvalidAddressError passes through to the caller; findValidCursorPosition is the variant that
// turns it into none.
OperationNodeAddress getValidCursorPosition(ActionTranslator const& translator, OperationNodeAddress const& address,
                                            bool toEnd)
{
    DC::DocumentAdapterWithNodeAdapter const& adapter = derefPtr(translator.getAdapter().get());
    OperationNodeAddress const live =
        ElementPathUtils::getAddressOfLiveElement(adapter, wellFormedPart(adapter, address));
    AddressTransformer const& transformer = translator.getAddressTransformer();
    NativeNodeAddress native = transformer.convertNodeAddress(adapter, live);
    ElementPathUtils::updateToValidCursorPosition(adapter, native, toEnd);
    return transformer.convertNodeAddress(adapter, native);
}

boost::optional<OperationNodeAddress> findValidCursorPosition(ActionTranslator const& translator,
                                                              OperationNodeAddress const& address, bool toEnd)
{
    DC::DocumentAdapterWithNodeAdapter const& adapter = derefPtr(translator.getAdapter().get());
    // Nothing of it leads anywhere: the search would start from the main
    // text, which not every document has, and is no place the state named.
    if (wellFormedPart(adapter, address).getItemsCount() == 0)
        return boost::none;
    try
    {
        return getValidCursorPosition(translator, address, toEnd);
    }
    catch (DC::InvalidAddressError const&)
    {
        // Only an invalid address means that there is no place; other exceptions go on to the
        // caller.
        return boost::none;
    }
}

// The places found serve as a test only and are then dropped. The state comes back with the
// addresses it had, so it still has to be snapped before it is shown.
boost::optional<DC::DOMEditingStateWithTS> placeCollaboratorState(ActionTranslator const& translator,
                                                                 DC::DOMEditingStateWithTS const& state)
{
    if (!findValidCursorPosition(translator, state.getSelectionBegin().getAddress(), false))
        return boost::none;
    // The same side that makeValidSelection picks for the end, so the test asks for the very place
    // that will be needed later.
    bool const toEnd = state.getSelectionMode() != SelectionMode::Cursor;
    if (findValidCursorPosition(translator, state.getSelectionEnd().getAddress(), toEnd))
        return state;
    // The begin is used for both ends together with its flag, so the equal addresses take the
    // short cursor path in makeValidSelection.
    return DC::DOMEditingStateWithTS(SelectionMode::Cursor, state.getSelectionBegin(), state.getSelectionBegin());
}

// Works in a fixed order: snap the ends, convert them to native addresses, apply the frame rule,
// make iterators, and then let the mode choose the result.
UserSelection makeValidSelection(ActionTranslator const& translator, DC::DOMEditingStateWithTS const& state,
                                 bool orderEnds, Adapter::EditorIteratorFactory const& factory, bool placed)
{
    SelectionMode mode = state.getSelectionMode();
    // A range's begin was placed after its last block, and is placed here
    // before its first one.
    OperationNodeAddress placedBegin;
    if (!placed || mode != SelectionMode::Cursor)
        placedBegin = getValidCursorPosition(translator, state.getSelectionBegin().getAddress(), false);
    // A placed cursor is used as it stands; in the other cases the begin is the address snapped
    // above.
    OperationNodeAddress const& begin =
        placed && mode == SelectionMode::Cursor ? state.getSelectionBegin().getAddress() : placedBegin;
    DC::DocumentAdapterWithNodeAdapter const& adapter = derefPtr(translator.getAdapter().get());
    AddressTransformer const& transformer = translator.getAddressTransformer();
    NativeNodeAddress nativeBegin = transformer.convertNodeAddress(adapter, begin);
    using ElementPathUtils::WorkbookIteratorIteratorType;
    // A cursor shows its begin only; an end at the same address places as
    // the begin does, so it need not be placed.
    if (mode == SelectionMode::Cursor &&
        state.getSelectionBegin().getAddress() == state.getSelectionEnd().getAddress())
        return cursorAt(ElementPathUtils::convertPathToCharacterInRun(adapter, nativeBegin, factory,
                                                                      WorkbookIteratorIteratorType::Worksheet),
                        state.getSelectionBegin().getFlag());
    OperationNodeAddress placedEnd;
    // The end of a range goes after the last block of its place, so that a range ending in a cell
    // takes in all of that cell's blocks; a cursor's end goes before the first.
    if (!placed)
        placedEnd =
            getValidCursorPosition(translator, state.getSelectionEnd().getAddress(), mode != SelectionMode::Cursor);
    OperationNodeAddress const& end = placed ? state.getSelectionEnd().getAddress() : placedEnd;
    NativeNodeAddress nativeEnd = transformer.convertNodeAddress(adapter, end);
    // This must come before the iterators are made, because it rewrites the addresses. It may also
    // turn mode into Cells, which the switch below then acts on.
    if (mode == SelectionMode::Characters)
        applyFrameRule(nativeBegin, nativeEnd, mode);

    RTE::CharIterator beginIt = ElementPathUtils::convertPathToCharacterInRun(adapter, nativeBegin, factory,
                                                                              WorkbookIteratorIteratorType::Worksheet);
    RTE::CharIterator endIt = ElementPathUtils::convertPathToCharacterInRun(adapter, nativeEnd, factory,
                                                                            WorkbookIteratorIteratorType::Worksheet);
    std::uint8_t const beginFlag = state.getSelectionBegin().getFlag();
    std::uint8_t const endFlag = state.getSelectionEnd().getFlag();

    // There is no default branch: a value outside the enumeration, possible in a state from
    // elsewhere, matches no case and reaches the cursor after the switch.
    switch (mode)
    {
    case SelectionMode::Characters:
        return rangeOf(std::move(beginIt), std::move(endIt), mode, orderEnds, beginFlag, endFlag);
    case SelectionMode::Cells:
        // Both ends have to stand in a table for a cell range to be kept; if either does not, the
        // end is dropped and a cursor at the begin remains. Cells made by applyFrameRule pass
        // through this test too.
        if (Adapter::getFrontBlockLevel(Adapter::makeEditorCharIterator(beginIt), RTE::BlockType::Table) &&
            Adapter::getFrontBlockLevel(Adapter::makeEditorCharIterator(endIt), RTE::BlockType::Table))
            return rangeOf(std::move(beginIt), std::move(endIt), mode, orderEnds, beginFlag, endFlag);
        return cursorAt(std::move(beginIt), beginFlag);
    case SelectionMode::Cursor:
        break;
    }
    // A cursor; also what a collaborator's state of an unknown mode, or a
    // cursor whose ends do not meet, comes to.
    return cursorAt(std::move(beginIt), beginFlag);
}

DC::DOMEditingStateWithTS createEditingStateFromUserSelection(DC::DocumentAdapterWithNodeAdapter const& adapter,
                                                              UserSelection const& selection)
{
    // A copy, since the end may be moved below while the caller's selection stays as it is.
    RTE::CharRange range = selection.range;
    if (selection.mode == SelectionMode::Cells)
    {
        Adapter::EditorCharIterator const begin = Adapter::makeEditorCharIterator(range.getBegin());
        Adapter::EditorCharIterator const end = Adapter::makeEditorCharIterator(range.getEnd());
        // The implementations are tested before either iterator is dereferenced. A begin at a
        // nonzero paragraph level with an end at level 0 means that the end has left the table: if
        // the table's last character is 41 and the end stands at 42, it goes back to 41.
        if (begin.getImpl() != nullptr && end.getImpl() != nullptr && begin->getParagraphLevel() != 0 &&
            end->getParagraphLevel() == 0)
            range.setEnd(range.getEnd().getPrev());
    }
    return DC::DOMEditingStateWithTS(selection.mode,
                                     positionAt(textAddressOf(adapter, range.getBegin()), selection.beginFlag),
                                     positionAt(textAddressOf(adapter, range.getEnd()), selection.endFlag));
}

DC::DOMEditingStateWithTS createEditingStateFromCharIterator(DC::DocumentAdapterWithNodeAdapter const& adapter,
                                                             Adapter::EditorCharIterator const& position)
{
    // Converted once and copied into both ends, so that they compare equal and makeValidSelection
    // treats the state as a plain cursor.
    OperationNodeAddress const address = textAddressOf(adapter, position);
    return DC::DOMEditingStateWithTS(SelectionMode::Cursor, positionAt(address, 0), positionAt(address, 0));
}

DC::DOMEditingStateWithTS createEditingStateFromCharIterator(DC::DocumentAdapterWithNodeAdapter const& adapter,
                                                             RTE::CharIterator const& position)
{
    return createEditingStateFromCharIterator(adapter, Adapter::makeEditorCharIterator(position));
}

DC::DOMEditingStateWithTS
createEditingStateFromNodeAddressPair(DC::DocumentAdapterWithNodeAdapter const& adapter,
                                      std::pair<NativeNodeAddress, NativeNodeAddress> const& selection)
{
    OperationNodeAddress begin = DC::ElementPathUtils::convertNodeAddress(adapter, selection.first);
    OperationNodeAddress end = DC::ElementPathUtils::convertNodeAddress(adapter, selection.second);
    // Only the first address is asked about cells. The ends are compared as operation addresses,
    // and this must happen before they are moved from in the return statement.
    SelectionMode const mode = isAddressToCell(selection.first) ? SelectionMode::Cells
                               : begin == end                   ? SelectionMode::Cursor
                                                                : SelectionMode::Characters;
    return DC::DOMEditingStateWithTS(mode, positionAt(std::move(begin), 0), positionAt(std::move(end), 0));
}

bool isLocalCursor(CollaborationEngine::ClientID const& clientID)
{
    return clientID.get() == CollaborationEngine::LocalClientID.get();
}

bool isInnerParagraphRange(DC::DocumentAdapterWithNodeAdapter& adapter, RTE::CharRange const& range)
{
    // Both ends need a character address before the node range is built from them.
    if (!getVirtualCharAddress(range.getBegin()) || !getVirtualCharAddress(range.getEnd()))
        return false;
    NodeIteratorRange const nodes(adapter, range.getBegin(), range.getEnd());
    NativeNodeAddress const& begin = nodes.begin.getAddress();
    NativeNodeAddress const& end = nodes.end.getAddress();
    std::size_t const common = std::min(begin.getItemsCount(), end.getItemsCount());
    // Follows both addresses down from the root until a run collection or a difference turns up.
    // Reaching the run collection with all earlier items equal means that both ends share it, so
    // different items there still give true. For items 0, 2, 5 and 0, 2, 9 with the run collection
    // at index 2 the answer is true; for 0, 2, 5 and 0, 3, 5 the walk ends at index 1 with false.
    for (std::size_t i = 0; i < common; ++i)
    {
        bool const isRuns = nodes.begin.getDOMNodeAdapter(i).getNodeType() == NativeDOMNodeType::RunCollection;
        if (isRuns || !(begin.getItem(i) == end.getItem(i)))
            return isRuns;
    }
    // The common part held no run collection, as when one address is the start of the other.
    return false;
}
} // namespace Controller
} // namespace Vorn
