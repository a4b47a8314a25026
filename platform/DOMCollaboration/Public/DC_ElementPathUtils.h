#pragma once

#include "CollaborationEngine/Public/CE_Types.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_DOMNodeAdapter.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

// Operation addresses. The fixed items of the native form become the
// engine's node types (getCorrespondingNodeType); the list items of a
// collection with tombstones count its removed items; the items below a
// text body become one list item.
//
// | native                                          | operation                         |
// |-------------------------------------------------|-----------------------------------|
// | [F5] a text body (main text)                    | [F34]                             |
// | [F5, L(p)] block p                              | [F34, L(its Block element)]       |
// | [F5, L(p), F17, L(r)] run r                     | [F34, L(its Run element)]         |
// | [F5, L(p), F17, L(r), F19, L(b)] byte b         | [F34, L(the byte)]                |
// | [F5, L(p), F17, L(run count)] paragraph end     | [F34, L(its ParagraphMark)]       |
// | [F5, L(block count)] end of the body            | [F34, L(element count)]           |
// | [F5, L(p), F17] runs of paragraph p             | [F34, L(its Block element), F34]  |
// | [F5, L(p), F17, L(r), F19] bytes of text run r  | [F34, L(its Run element), F34]    |
// | [.., L(t), F13, T(r, c)] cell of table t        | [.., L(t'), F12, T(r', c')]       |
// | [.., T(r, c), F5, ...] the cell's text          | [.., T(r', c'), F34, ...]         |
// | [.., L(s), F5, ...] the text of shape s         | [.., L(s'), F34, ...]             |
// | [F22, M(k), F24 or F25, F5, ...] header, footer | [F19, M(k), F21 or F20, F34, ...] |
// | [F4, L(w)] worksheet w of a workbook            | [F4, L(w')]                       |
// | [F4, L(w), F9, L(f)], [.., F11, L(f)]           | [F4, L(w'), F8, L(f')], [F10 ..]  |
// | [F27], [F29, M(u)], [F31, M(u)], [F33, M(u)],   | [F22], [F26, M(u)], [F28, M(u)],  |
// | [F35, M(u)]                                     | [F30, M(u)], [F32, M(u)]          |
// | [F28] the scripts                               | [F25]                             |
//
// L(x') is the index of x counting removed items (the text's tombstones for
// the elements of a body and for worksheets, the table's for rows, columns,
// frames and conditional formats). Below a body every element of the plane
// is one list item, whatever it is: the text list operations (node type 34)
// address the body, and their ranges count the same elements. The position
// after the last byte of a run and the run after it are one element, so
// both native forms give the same operation address; converting back gives
// the run.

namespace Vorn
{
namespace DOMCollaboration
{
// An address that names no node of the document.
class InvalidAddressError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

namespace ElementPathUtils
{
// Native to operation address of the same node of the live document, and back.
// Each level costs O(log n) in the blocks of its text (an index of block
// starts kept with the text), plus the runs of the paragraph it passes and
// the tombstone storage's own index conversion.
CollaborationEngine::OperationNodeAddress convertNodeAddress(DocumentAdapterWithNodeAdapter const& document,
                                                             DOM::NativeNodeAddress const& address);
DOM::NativeNodeAddress convertNodeAddress(DocumentAdapterWithNodeAdapter const& document,
                                          CollaborationEngine::OperationNodeAddress const& address);

// The conversions the document adapters use unless they bring their own.
CollaborationEngine::OperationNodeAddress toOperationAddress(DocumentAdapterWithNodeAdapter const& document,
                                                             DOM::NativeNodeAddress const& address);
DOM::NativeNodeAddress toNativeAddress(DocumentAdapterWithNodeAdapter const& document,
                                       CollaborationEngine::OperationNodeAddress const& address);

// The node adapter of the node the address reaches from the root, in the
// address's form; none when an item names nothing (or the document has no
// tree). Operation addresses reach tombstones too.
template <typename Tag, typename NodeType, bool IsConst>
std::unique_ptr<DOMNodeAdapter<Tag, NodeType, IsConst>>
createDOMNodeAdapterOfForm(DocumentAdapterWithNodeAdapter const& document,
                           NodeAddressing::NodeAddress<Tag, NodeType> const& address)
{
    auto adapter = document.createRootNodeAdapterOfForm<Tag, NodeType, IsConst>();
    for (auto const& item : address)
    {
        if (!adapter)
            return nullptr;
        adapter = adapter->createChildAdapterIfPossible(item, true);
    }
    return adapter;
}

inline std::unique_ptr<NativeNodeAdapter> createDOMNodeAdapter(DocumentAdapterWithNodeAdapter const& document,
                                                               DOM::NativeNodeAddress const& address)
{
    return createDOMNodeAdapterOfForm<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>(document, address);
}

inline std::unique_ptr<OperationNodeAdapter>
createDOMNodeAdapter(DocumentAdapterWithNodeAdapter const& document,
                     CollaborationEngine::OperationNodeAddress const& address)
{
    return createDOMNodeAdapterOfForm<CollaborationEngine::OperationNodeAddressTag, unsigned long, false>(document,
                                                                                                          address);
}

// The adapter of the address as exactly an A (its form and constness are
// A's), by value; none, or one of another class, asserts "plainPtr".
template <typename A>
A createDOMNodeAdapter(DocumentAdapterWithNodeAdapter const& document,
                       NodeAddressing::NodeAddress<typename A::AddressTag, typename A::NodeTypeType> const& address)
{
    auto const adapter =
        createDOMNodeAdapterOfForm<typename A::AddressTag, typename A::NodeTypeType, A::IsConstForm>(document, address);
    return A(derefPtr(cast<A>(adapter.get())));
}

namespace Details
{
std::pair<CollaborationUtils::IndexExcludingTombstones, std::size_t>
getPlaneIndex(ConstNativeNodeAdapter const& blockCollection, DOM::NativeNodeAddress::Item const* items,
              std::size_t count);
std::pair<CollaborationUtils::IndexExcludingTombstones, std::size_t>
getPlaneIndex(NativeNodeAdapter const& blockCollection, DOM::NativeNodeAddress::Item const* items, std::size_t count);
} // namespace Details

// The plane index (live elements) of the position that the items from the
// iterator on name below a block collection adapter: they start with the
// block's list item and may go down to a run ([.., F17, L(r)]) and a byte
// ([.., F19, L(b)]). Byte 0 of a text run gives its first byte (one past
// its Run element), byte 0 of another run its Run element, a run index equal
// to the run count the paragraph's ParagraphMark and a block index equal to
// the block count the end of the plane. The iterator is moved past the items
// used, to the first item of the block's own children if any. An adapter
// that is not a block collection asserts; indices beyond the content throw
// InvalidAddressError.
template <typename Adapter, typename Iterator>
CollaborationUtils::IndexExcludingTombstones
getPlaneIndexAndMoveToNextOperationElement(Adapter const& blockCollection, Iterator& itemIterator, Iterator end)
{
    VORN_ASSERT_MSG(itemIterator != end, "A position below a block collection starts with a block index");
    auto const count = static_cast<std::size_t>(std::distance(itemIterator, end));
    auto const result = Details::getPlaneIndex(blockCollection, &*itemIterator, count);
    std::advance(itemIterator, static_cast<typename std::iterator_traits<Iterator>::difference_type>(result.second));
    return result.first;
}
} // namespace ElementPathUtils
} // namespace DOMCollaboration
} // namespace Vorn
