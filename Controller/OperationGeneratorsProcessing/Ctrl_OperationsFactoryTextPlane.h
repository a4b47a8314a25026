#pragma once

// The text plane as the text generators of the operations factory see it.
// The engine does not see paragraphs, runs and bytes as a tree: one text
// body (main text, header or footer, the text of a cell or shape) is a flat
// list of text elements, and every structural text edit is an insertion into
// that list or the marking of a stretch of it as removed. Native addresses
// and child indices count live elements (plane indices); operations count
// tombstones too (operation indices).

#include "CollaborationEngine/Public/CE_ItemsCollection.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "CollaborationEngine/Public/CE_Types.h"
#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "DOMCollaboration/Public/DC_TextElement.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
}

namespace Controller
{
class OperationExecutor;

// Where a child of a collection stands in its text plane.
struct PlanePosition
{
    // The live text body, owned by the document: valid until the next
    // operation is executed.
    DOM::TextWithTombstones const* textWithTombstones;
    CollaborationUtils::IndexExcludingTombstones planeIndex;
    // The operation address of the text body.
    CollaborationEngine::OperationNodeAddress planeAddress;
};

// Appends the elements of the content, consuming it: runs and blocks move
// into the elements (a text run without its text, a paragraph without its
// runs), nothing is cloned. A null entry asserts "plainPtr".
void addToTextElements(std::string const& text, DOMCollaboration::TextElements& elements);
void addToTextElements(DOM::RunVector runs, DOMCollaboration::TextElements& elements);
void addToTextElements(DOM::BlockVector blocks, DOMCollaboration::TextElements& elements);

// The position of child index of the collection at the address (a block,
// run or character collection, or the worksheets): the innermost block
// collection (or worksheet list) on the address is the plane.
PlanePosition getPlanePosition(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                               DOM::NativeNodeAddress const& collection, unsigned long childIndex);

// How many plane elements the children [begin, end) of a block, run or
// character collection take. A collection of another kind fails with
// "Unsupported node adapter".
CollaborationUtils::IndexExcludingTombstones
getPlaneSize(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document, DOM::NativeNodeAddress const& collection,
             CollaborationUtils::IndexRange<unsigned long> const& children);

// Every text list operation carries node type 34. An insertion is one range
// at one operation index; a removal is a multirange operation even for a
// single range.
std::unique_ptr<CollaborationEngine::Operation>
makeInsertOperation(CollaborationEngine::OperationNodeAddress address,
                    SharedConstPtr<CollaborationEngine::ItemsCollection> items,
                    CollaborationUtils::IndexRange<unsigned long> const& range);
std::unique_ptr<CollaborationEngine::Operation>
makeMarkAsRemovedOperation(CollaborationEngine::OperationNodeAddress const& address,
                           std::vector<CollaborationUtils::IndexRange<unsigned long>> const& ranges);

// Inserts the elements before the live element at the position. No
// elements asserts "count > UnsignedIndex{0}".
void executeInsertOperation(PlanePosition const& position, DOMCollaboration::TextElements elements,
                            OperationExecutor& executor);

// Inserts the content (text, runs or blocks) before child index of the
// collection, consuming it; the position is found before anything moves.
template <typename Content>
void executeInsertContent(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                          DOM::NativeNodeAddress const& collection, unsigned long childIndex, Content content,
                          OperationExecutor& executor)
{
    PlanePosition const position = getPlanePosition(document, collection, childIndex);
    DOMCollaboration::TextElements elements;
    addToTextElements(std::move(content), elements);
    executeInsertOperation(position, std::move(elements), executor);
}

// Marks the children [begin, end) of the collection as removed, whole (a
// paragraph with its runs and mark), in one operation split around the
// tombstones among them.
void executeMarkAsRemovedOperation(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                   DOM::NativeNodeAddress const& collection,
                                   CollaborationUtils::IndexRange<unsigned long> const& children,
                                   OperationExecutor& executor);
} // namespace Controller
} // namespace Vorn
