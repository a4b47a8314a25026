#pragma once

#include "CollaborationEngine/Public/CE_Types.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_NodeAdapterStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

// Node adapters: one object per node of a document, in the native form
// (native addresses, live indices) or the operation form (operation
// addresses, indices that count removed items). An adapter opens the child
// that one address item names; walking an address from the document
// adapter's root adapter reaches the node the address names.
//
// Every kind is a class template over the form (address tag and node type)
// and the constness of the document it reaches (true: read-only). Kinds that
// exist in one form only take the constness alone:
// - native only: block collection, paragraph, run collection, text run,
//   other run, character collection;
// - operation only: text with tombstones (the text plane), paragraph mark,
//   paragraph tag (a paragraph's Block element), run tag (a Run element).

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;

template <typename... Types>
struct TypeList
{
};

template <typename Tag, typename NodeType, bool IsConst>
class DOMNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericListNodeAdapter;

template <typename Tag, typename NodeType, bool IsConst>
class GenericTextDocumentNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericWorkbookDocumentNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericPresentationDocumentNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericTombstoneNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericSectionTagNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericTableNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst, typename BlockType = DOM::FieldBlock>
class GenericAtomicBlockNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericCellCollectionNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericCellNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericShapeNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericCharNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericCollectionEndMarkNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericHeaderFooterPairCollectionNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericHeaderFooterPairNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericHeaderOrFooterNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericTemporaryDOMNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericDocumentPropsNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericScriptCollectionNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericCommentCollectionNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericCommentNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericNoteCollectionNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericNoteNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericFrameNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericFrameCollectionNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericConditionalFormatNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericConditionalFormatCollectionNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericTextStyleNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericTextStyleCollectionNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericTableStyleNodeAdapter;
template <typename Tag, typename NodeType, bool IsConst>
class GenericTableStyleCollectionNodeAdapter;

template <bool IsConst>
class GenericBlockCollectionNodeAdapter;
template <bool IsConst>
class GenericParagraphNodeAdapter;
template <bool IsConst>
class GenericRunCollectionNodeAdapter;
template <bool IsConst>
class GenericTextRunNodeAdapter;
template <bool IsConst>
class GenericRunNodeAdapter;
template <bool IsConst>
class GenericCharCollectionNodeAdapter;

template <bool IsConst>
class GenericTextWithTombstonesNodeAdapter;
template <bool IsConst>
class GenericParagraphMarkNodeAdapter;
template <bool IsConst>
class GenericParagraphTagNodeAdapter;
template <bool IsConst>
class GenericRunTagNodeAdapter;

// The kinds of each form, in the order visitors dispatch over them.
template <typename Tag, typename NodeType, bool IsConst>
struct NodeAdapterTypes;

template <bool IsConst>
struct NodeAdapterTypes<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, IsConst>
{
    using Tag = DOM::NativeNodeAddressTag;
    using NodeType = DOM::NativeDOMNodeType;
    using Type = TypeList<
        GenericTextDocumentNodeAdapter<Tag, NodeType, IsConst>,
        GenericWorkbookDocumentNodeAdapter<Tag, NodeType, IsConst>,
        GenericPresentationDocumentNodeAdapter<Tag, NodeType, IsConst>,
        GenericTombstoneNodeAdapter<Tag, NodeType, IsConst>, GenericSectionTagNodeAdapter<Tag, NodeType, IsConst>,
        GenericBlockCollectionNodeAdapter<IsConst>, GenericTableNodeAdapter<Tag, NodeType, IsConst>,
        GenericAtomicBlockNodeAdapter<Tag, NodeType, IsConst>, GenericCellCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericCellNodeAdapter<Tag, NodeType, IsConst>, GenericShapeNodeAdapter<Tag, NodeType, IsConst>,
        GenericParagraphNodeAdapter<IsConst>, GenericRunCollectionNodeAdapter<IsConst>,
        GenericTextRunNodeAdapter<IsConst>, GenericCharCollectionNodeAdapter<IsConst>,
        GenericCharNodeAdapter<Tag, NodeType, IsConst>, GenericCollectionEndMarkNodeAdapter<Tag, NodeType, IsConst>,
        GenericHeaderFooterPairCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericHeaderFooterPairNodeAdapter<Tag, NodeType, IsConst>,
        GenericHeaderOrFooterNodeAdapter<Tag, NodeType, IsConst>, GenericRunNodeAdapter<IsConst>,
        GenericTemporaryDOMNodeAdapter<Tag, NodeType, IsConst>, GenericDocumentPropsNodeAdapter<Tag, NodeType, IsConst>,
        GenericScriptCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericCommentCollectionNodeAdapter<Tag, NodeType, IsConst>, GenericCommentNodeAdapter<Tag, NodeType, IsConst>,
        GenericNoteCollectionNodeAdapter<Tag, NodeType, IsConst>, GenericNoteNodeAdapter<Tag, NodeType, IsConst>,
        GenericFrameNodeAdapter<Tag, NodeType, IsConst>, GenericFrameCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericConditionalFormatNodeAdapter<Tag, NodeType, IsConst>,
        GenericConditionalFormatCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericTextStyleNodeAdapter<Tag, NodeType, IsConst>,
        GenericTextStyleCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericTableStyleNodeAdapter<Tag, NodeType, IsConst>,
        GenericTableStyleCollectionNodeAdapter<Tag, NodeType, IsConst>>;
};

template <bool IsConst>
struct NodeAdapterTypes<CollaborationEngine::OperationNodeAddressTag, unsigned long, IsConst>
{
    using Tag = CollaborationEngine::OperationNodeAddressTag;
    using NodeType = unsigned long;
    using Type = TypeList<
        GenericCellCollectionNodeAdapter<Tag, NodeType, IsConst>, GenericCellNodeAdapter<Tag, NodeType, IsConst>,
        GenericCharNodeAdapter<Tag, NodeType, IsConst>, GenericCollectionEndMarkNodeAdapter<Tag, NodeType, IsConst>,
        GenericAtomicBlockNodeAdapter<Tag, NodeType, IsConst>,
        GenericHeaderFooterPairCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericHeaderFooterPairNodeAdapter<Tag, NodeType, IsConst>,
        GenericHeaderOrFooterNodeAdapter<Tag, NodeType, IsConst>, GenericSectionTagNodeAdapter<Tag, NodeType, IsConst>,
        GenericTableNodeAdapter<Tag, NodeType, IsConst>, GenericShapeNodeAdapter<Tag, NodeType, IsConst>,
        GenericTemporaryDOMNodeAdapter<Tag, NodeType, IsConst>, GenericTextDocumentNodeAdapter<Tag, NodeType, IsConst>,
        GenericTombstoneNodeAdapter<Tag, NodeType, IsConst>, GenericWorkbookDocumentNodeAdapter<Tag, NodeType, IsConst>,
        GenericPresentationDocumentNodeAdapter<Tag, NodeType, IsConst>,
        GenericDocumentPropsNodeAdapter<Tag, NodeType, IsConst>, GenericTextWithTombstonesNodeAdapter<IsConst>,
        GenericParagraphMarkNodeAdapter<IsConst>, GenericParagraphTagNodeAdapter<IsConst>,
        GenericScriptCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericCommentCollectionNodeAdapter<Tag, NodeType, IsConst>, GenericCommentNodeAdapter<Tag, NodeType, IsConst>,
        GenericNoteCollectionNodeAdapter<Tag, NodeType, IsConst>, GenericNoteNodeAdapter<Tag, NodeType, IsConst>,
        GenericRunTagNodeAdapter<IsConst>, GenericConditionalFormatNodeAdapter<Tag, NodeType, IsConst>,
        GenericConditionalFormatCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericFrameNodeAdapter<Tag, NodeType, IsConst>, GenericFrameCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericTextStyleNodeAdapter<Tag, NodeType, IsConst>,
        GenericTextStyleCollectionNodeAdapter<Tag, NodeType, IsConst>,
        GenericTableStyleNodeAdapter<Tag, NodeType, IsConst>,
        GenericTableStyleCollectionNodeAdapter<Tag, NodeType, IsConst>>;
};

namespace NodeAdapterDetails
{
// The index of T in List; the list's length when T is not in it.
template <typename T, typename List>
struct IndexIn;
template <typename T>
struct IndexIn<T, TypeList<>> : std::integral_constant<std::size_t, 0>
{
};
template <typename T, typename First, typename... Rest>
struct IndexIn<T, TypeList<First, Rest...>>
    : std::integral_constant<std::size_t, std::is_same<T, First>::value ? 0 : 1 + IndexIn<T, TypeList<Rest...>>::value>
{
};

template <typename Derived, typename Base>
class AdapterImpl;

template <typename Adapter>
class VisitorOf
{
public:
    virtual void visit(Adapter& adapter) = 0;

protected:
    ~VisitorOf() = default;
};

template <typename List>
class VisitorOver;

template <typename... Adapters>
class VisitorOver<TypeList<Adapters...>> : public VisitorOf<Adapters>...
{
public:
    using VisitorOf<Adapters>::visit...;

protected:
    ~VisitorOver() = default;
};
} // namespace NodeAdapterDetails

// One visit per kind of the form; an adapter's accept calls the one of its
// exact kind.
template <typename Tag, typename NodeType, bool IsConst>
class DOMNodeAdapterVisitor
    : public NodeAdapterDetails::VisitorOver<typename NodeAdapterTypes<Tag, NodeType, IsConst>::Type>
{
public:
    virtual ~DOMNodeAdapterVisitor() = default;
};

namespace NodeAdapterDetails
{
template <typename Derived, typename Interface, typename List>
class ForwardingVisitor;

template <typename Derived, typename Interface>
class ForwardingVisitor<Derived, Interface, TypeList<>> : public Interface
{
public:
    using Interface::visit;
};

template <typename Derived, typename Interface, typename First, typename... Rest>
class ForwardingVisitor<Derived, Interface, TypeList<First, Rest...>>
    : public ForwardingVisitor<Derived, Interface, TypeList<Rest...>>
{
public:
    using ForwardingVisitor<Derived, Interface, TypeList<Rest...>>::visit;
    void visit(First& adapter) override { static_cast<Derived&>(*this).handle(adapter); }
};
} // namespace NodeAdapterDetails

// A visitor that hands every kind to Derived::handle: overloads for the
// kinds it treats apart, a template for the others.
template <typename Derived, typename Tag, typename NodeType, bool IsConst>
using DOMNodeAdapterForwardingVisitor =
    NodeAdapterDetails::ForwardingVisitor<Derived, DOMNodeAdapterVisitor<Tag, NodeType, IsConst>,
                                          typename NodeAdapterTypes<Tag, NodeType, IsConst>::Type>;

template <typename Tag, typename NodeType, bool IsConst>
class DOMNodeAdapter
{
public:
    using AddressTag = Tag;
    using NodeTypeType = NodeType;
    static constexpr bool IsConstForm = IsConst;
    using Address = NodeAddressing::NodeAddress<Tag, NodeType>;
    using Item = typename Address::Item;
    using Visitor = DOMNodeAdapterVisitor<Tag, NodeType, IsConst>;
    using Ptr = std::unique_ptr<DOMNodeAdapter>;

    virtual ~DOMNodeAdapter() = default;

    // Adapters live as long as one walk; their blocks are reused.
    static void* operator new(std::size_t size) { return NodeAdapterStore::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept
    {
        NodeAdapterStore::deallocate(block, size);
    }

    // The child that the item names, or none. With includeTombstones, an item
    // of an operation address that names a removed element gives a tombstone
    // adapter; without, it gives none. A list item equal to the number of
    // children gives the collection's end mark.
    virtual Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const = 0;
    // The same; a missing child is a broken precondition.
    Ptr createChildAdapter(Item const& item, bool includeTombstones) const;

    // The node type of the node in this form; an end mark gives the type of
    // its collection.
    virtual NodeType getNodeType() const = 0;

    virtual void accept(Visitor& visitor) = 0;
    virtual Ptr clone() const = 0;

    // The adapter's class as its index in the kinds of its form
    // (NodeAdapterTypes), so that a cast between adapters compares a tag.
    using Kind = std::uint8_t;
    Kind getKind() const { return _kind; }

    DocumentAdapterWithNodeAdapter const& getDocumentAdapter() const { return *_document; }

protected:
    explicit DOMNodeAdapter(DocumentAdapterWithNodeAdapter const& document)
        : _document(&document)
    {
    }
    DOMNodeAdapter(DOMNodeAdapter const&) = default;
    DOMNodeAdapter& operator=(DOMNodeAdapter const&) = default;

private:
    // Every concrete kind derives from AdapterImpl, which sets the tag.
    template <typename, typename>
    friend class NodeAdapterDetails::AdapterImpl;

    DocumentAdapterWithNodeAdapter const* _document;
    Kind _kind = static_cast<Kind>(-1);
};

// A collection whose children are named by list items.
template <typename Tag, typename NodeType, bool IsConst>
class GenericListNodeAdapter : public DOMNodeAdapter<Tag, NodeType, IsConst>
{
public:
    // Live children.
    virtual CollaborationUtils::IndexExcludingTombstones getChildrenCountExcludingTombstones() const = 0;
    // Children as list items of this form count them: live ones in the
    // native form, removed ones too in the operation form. The item of this
    // number names the end mark.
    virtual unsigned long getChildrenCount() const = 0;

protected:
    using DOMNodeAdapter<Tag, NodeType, IsConst>::DOMNodeAdapter;
};

using NativeNodeAdapter = DOMNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;
using ConstNativeNodeAdapter = DOMNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>;
using OperationNodeAdapter = DOMNodeAdapter<CollaborationEngine::OperationNodeAddressTag, unsigned long, false>;
using ConstOperationNodeAdapter = DOMNodeAdapter<CollaborationEngine::OperationNodeAddressTag, unsigned long, true>;

extern template class DOMNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;
extern template class DOMNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>;
extern template class DOMNodeAdapter<CollaborationEngine::OperationNodeAddressTag, unsigned long, false>;
extern template class DOMNodeAdapter<CollaborationEngine::OperationNodeAddressTag, unsigned long, true>;
} // namespace DOMCollaboration
} // namespace Vorn
