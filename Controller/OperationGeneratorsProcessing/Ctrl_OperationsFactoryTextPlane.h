#pragma once

// The two operations the text generators of the operations factory make.
// The engine does not see paragraphs, runs and bytes as a tree: one text
// body is a flat list of text elements (DC_TextPlaneAccess.h), and every
// structural text edit is an insertion into that list or the marking of a
// stretch of it as removed.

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
#include "DOMCollaboration/Public/DC_TextPlaneAccess.h"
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

// Where a child of a collection stands in its text plane, and the elements
// content becomes there: the document collaboration library's encoding.
using PlanePosition = DOMCollaboration::TextPlaneAccess::PlanePosition;

// How many plane elements the children [begin, end) of a block, run or
// character collection take. A collection of another kind fails with
// "Unsupported node adapter".
CollaborationUtils::IndexExcludingTombstones
getPlaneSize(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document, DOM::NativeNodeAddress const& collection,
             CollaborationUtils::IndexRange<unsigned long> const& children);

// Every text list operation carries node type 34. An insertion is one range
// at one operation index; a removal is a multirange operation even for a
// single range. A caller that makes several operations on one address
// shares it itself.
std::unique_ptr<CollaborationEngine::Operation>
makeInsertOperation(CollaborationEngine::OperationNodeAddress address,
                    SharedConstPtr<CollaborationEngine::ItemsCollection> items,
                    CollaborationUtils::IndexRange<unsigned long> const& range);
std::unique_ptr<CollaborationEngine::Operation>
makeInsertOperation(CollaborationEngine::SharedOperationAddress address,
                    SharedConstPtr<CollaborationEngine::ItemsCollection> items,
                    CollaborationUtils::IndexRange<unsigned long> const& range);
std::unique_ptr<CollaborationEngine::Operation>
makeMarkAsRemovedOperation(CollaborationEngine::OperationNodeAddress const& address,
                           std::vector<CollaborationUtils::IndexRange<unsigned long>> const& ranges);
std::unique_ptr<CollaborationEngine::Operation>
makeMarkAsRemovedOperation(CollaborationEngine::SharedOperationAddress const& address,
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
    PlanePosition const position = DOMCollaboration::TextPlaneAccess::locate(document, collection, childIndex);
    DOMCollaboration::TextElements elements;
    DOMCollaboration::TextPlaneAccess::appendElements(std::move(content), elements);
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
