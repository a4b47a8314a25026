/*
 * Wraps document nodes in small typed adapters, so that a walk can follow an address one item at a
 * time: createChildAdapterIfPossible turns an item into the adapter of the child, and kinds
 * without children answer null. Most kinds are templates over address tag, node type and
 * constness, so one definition serves the native and the operation form; the kinds for the inside
 * of a text body are tied to one form, because the two forms divide text differently. AdapterImpl
 * gives each adapter a kind number taken from its place in the form's type list. Visitor dispatch,
 * cloning and nodeAdapterCast all build on that layer, and NodeAdapterImpl adds the pointer to the
 * node. An adapter copies no document data, so changes to a node show through the adapters that
 * already point at it.
 */
#pragma once

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "DOMCollaboration/Public/DC_DOMNodeAdapter.h"
#include "Utils/Public/ReadonlyVector.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The node adapters of every kind. Each holds a pointer to its node (the
// document owns it) and stays valid while the document keeps its structure.
//
// Children by kind (native item -> operation item where they differ):
// - text, workbook and presentation documents: F5 -> F34 the main text (a
//   workbook: F4 -> F4, its worksheets), F22 -> F19 headers and footers,
//   F27 -> F22 document properties, F29 -> F26 comments, F31 -> F28 notes,
//   F33 -> F30 named text styles, F35 -> F32 named table styles; the
//   operation form also has F25 scripts; a temporary document (a bare block
//   list): F5 -> F34 its blocks;
// - a text body (block collection natively, text with tombstones in the
//   operation form): its blocks by live index natively, every element of
//   its plane by operation index in the operation form (the operation
//   shapes are told in DC_ElementPathUtils.h);
// - paragraph: F17 run collection; run collection: runs; text run: F19
//   character collection; character collection: bytes;
// - table: F13 -> F12 cells, F9 -> F8 frames, F11 -> F10 conditional formats;
//   cells: T(row, column), live natively, counting removed rows and columns
//   in the operation form; cell: F5 -> F34 its text; a shape with text: the
//   same;
// - header/footer pair collection: M(pair UUID); pair: F24 -> F21 header,
//   F25 -> F20 footer; header or footer: F5 -> F34 its text;
// - comment, note, named text style and named table style collections:
//   M(UUID); frame and conditional-format collections: list items (live
//   natively, removed ones counted in the operation form).
//
// Node types (getNodeType) are those of the form; a node without a native
// type of its own (a document root, a shape, a frame, a named table style)
// gives NoNativeNodeType natively, a character or tombstone the type of its
// collection.

namespace Vorn
{
namespace DOMCollaboration
{
// Returned as an ordinary value of the enum, not as an error, so code that switches on a native
// node type has to expect it. Since several kinds share it, use the adapter's kind to tell them
// apart.
constexpr DOM::NativeDOMNodeType NoNativeNodeType = static_cast<DOM::NativeDOMNodeType>(0);

namespace NodeAdapterDetails
{
// Carries the constness of the form over to the node, so one getter declaration serves both:
// NodeOf<DOM::Table, true> is DOM::Table const and NodeOf<DOM::Table, false> is DOM::Table.
template <typename T, bool IsConst>
using NodeOf = std::conditional_t<IsConst, T const, T>;

using NativeTag = DOM::NativeNodeAddressTag;
using NativeType = DOM::NativeDOMNodeType;
using OperationTag = CollaborationEngine::OperationNodeAddressTag;
using OperationType = unsigned long;

// Declared without a body on purpose of use with TypeList alone: naming any other type here fails
// to compile instead of giving a wrong length.
template <typename List>
struct LengthOf;
// Counts the kinds in a form's list. AdapterImpl uses the length as the upper bound for a valid
// kind number, and nodeAdapterCast uses it to number the bits of its mask.
template <typename... Types>
struct LengthOf<TypeList<Types...>> : std::integral_constant<std::size_t, sizeof...(Types)>
{
};

// Finds the list of kinds from the three properties that make up a form. A list adapter base and a
// plain adapter base of the same form therefore lead to the same list, and their kind numbers can
// be compared.
template <typename Base>
using KindsOf = typename NodeAdapterTypes<typename Base::AddressTag, typename Base::NodeTypeType, Base::IsConstForm>::Type;

// The derived class passes itself as Derived, which lets this layer write accept, clone and the
// kind tag once for all kinds. Base is either the plain adapter root or the list adapter that adds
// child counts.
template <typename Derived, typename Base>
class AdapterImpl : public Base
{
public:
    using Ptr = typename Base::Ptr;
    using Item = typename Base::Item;
    using Kind = typename Base::Kind;

    // The position in the form's list is the kind number, counted from zero: the third kind listed
    // gets 2. Reordering the list renumbers the kinds, which is harmless to nodeAdapterCast
    // because its mask comes from the same list, but the numbers must not be stored or compared
    // across forms.
    static constexpr Kind ClassKind = static_cast<Kind>(IndexIn<Derived, KindsOf<Base>>::value);

    // The cast to Derived happens before the call, so overload resolution picks the visit function
    // for the concrete kind. The visitor therefore needs an overload that accepts each kind in the
    // list.
    void accept(typename Base::Visitor& visitor) override { visitor.visit(static_cast<Derived&>(*this)); }
    // Copies the whole derived object, including extra fields such as a cell's row and column. The
    // copy is shallow as far as the document goes: both adapters point at the same node, and the
    // clone is subject to the same lifetime limit as the original.
    Ptr clone() const override { return std::make_unique<Derived>(static_cast<Derived const&>(*this)); }

protected:
    // Forwards whatever the base needs, which for the adapters here is the document adapter. It is
    // protected, so an AdapterImpl comes into being only as part of a derived adapter.
    template <typename... Args>
    explicit AdapterImpl(Args&&... args)
        : Base(std::forward<Args>(args)...)
    {
        // A kind left out of the form's list would otherwise get a number that belongs to no kind,
        // and casts on it would go wrong at run time. Because the check is in the constructor, it
        // is made when a kind is actually constructed in a form, so add a new kind to the list of
        // each form that creates it.
        static_assert(IndexIn<Derived, KindsOf<Base>>::value < LengthOf<KindsOf<Base>>::value,
                      "every adapter kind is one of its form's kinds");
        // The base constructor is not told the kind, so the tag is set here once the base part
        // exists. It must be in place before anyone calls getKind, as nodeAdapterCast trusts it
        // instead of asking for run-time type information.
        this->_kind = ClassKind;
    }
    // Protected, so that an adapter is copied as a complete derived object and not sliced. A const
    // AdapterImpl argument fits this constructor and the forwarding one equally well, and the
    // non-template wins, so a copy does not end up passing an adapter to Base as if it were a
    // constructor argument.
    AdapterImpl(AdapterImpl const&) = default;
    AdapterImpl& operator=(AdapterImpl const&) = default;
};

// An adapter over one node of type T.
template <typename Derived, typename Base, typename T>
class NodeAdapterImpl : public AdapterImpl<Derived, Base>
{
public:
    using Node = NodeOf<T, Base::IsConstForm>;

protected:
    // Takes the node by reference, so there is no null case to handle later, and keeps its
    // address. The node has to outlive the adapter.
    NodeAdapterImpl(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : AdapterImpl<Derived, Base>(document)
        , _node(&node)
    {
    }

    // A const adapter still hands out a mutable node in the mutable form. Whether the document may
    // be changed is decided by IsConstForm, not by the constness of the adapter object, which is
    // why the getters below can all be const.
    Node& node() const { return *_node; }

private:
    // Not owned. Holding a pointer instead of a reference keeps adapters assignable.
    Node* _node;
};
} // namespace NodeAdapterDetails

// The bases depend on template parameters, so their member types are not found by plain name
// inside the adapters and have to be brought in again. The base is reached through its own class
// name as seen from Name, which saves spelling out its template arguments. The last declaration
// has no semicolon, so the place of use supplies it.
#define VORN_DC_ADAPTER_ALIASES(Name)                                                                                  \
    using Impl = typename Name::NodeAdapterImpl;                                                                       \
    using typename Impl::Node;                                                                                         \
    using typename Impl::Ptr;                                                                                          \
    using typename Impl::Item

// Kinds of both forms.

template <typename Tag, typename NodeType, bool IsConst>
class GenericTextDocumentNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericTextDocumentNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Document>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericTextDocumentNodeAdapter);
    // The document is passed twice in different roles: the adapter goes down to the base class for
    // building children, while the node is what this adapter stands for.
    GenericTextDocumentNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getDocument() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

// The node type is the same DOM::Document as for a text document, so the kind of the adapter alone
// says how the items below it are read. Whoever opens the root has to choose the matching kind:
// the main content of a workbook is under F4, where a text document has F5.
template <typename Tag, typename NodeType, bool IsConst>
class GenericWorkbookDocumentNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericWorkbookDocumentNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Document>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericWorkbookDocumentNodeAdapter);
    GenericWorkbookDocumentNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getDocument() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

// A kind of its own although it holds the same node type as the other two document roots, which
// gives visitors a separate overload for presentations.
template <typename Tag, typename NodeType, bool IsConst>
class GenericPresentationDocumentNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericPresentationDocumentNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Document>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericPresentationDocumentNodeAdapter);
    GenericPresentationDocumentNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getDocument() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

// A root whose node is a bare text body and not a DOM::Document. A visitor that reaches the root
// this way has blocks to work with but no document node, so document-wide collections cannot be
// asked for here.
template <typename Tag, typename NodeType, bool IsConst>
class GenericTemporaryDOMNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericTemporaryDOMNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::TextWithTombstones>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericTemporaryDOMNodeAdapter);
    GenericTemporaryDOMNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getTextWithTombstones() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

template <typename Tag, typename NodeType, bool IsConst>
class GenericSectionTagNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericSectionTagNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::SectionTag>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericSectionTagNodeAdapter);
    GenericSectionTagNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getSectionTag() const { return this->node(); }
    // The same node as getSectionTag, seen through its base class. Table, shape and paragraph
    // adapters offer the same getter, so code that needs nothing but the block can treat them
    // alike.
    NodeAdapterDetails::NodeOf<DOM::Block, IsConst>& getBlock() const { return this->node(); }
    // Null ends the walk: an address with further items below a section tag leads to no adapter.
    // The leaf kinds below follow the same rule, so a caller must test the result at each step.
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;
};

// The table as a block. Its cells, frames and conditional formats are each one level further down,
// behind a field item, and the adapters of those levels hold this same table.
template <typename Tag, typename NodeType, bool IsConst>
class GenericTableNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericTableNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Table>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericTableNodeAdapter);
    GenericTableNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getTable() const { return this->node(); }
    NodeAdapterDetails::NodeOf<DOM::Block, IsConst>& getBlock() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

// Cells have no collection node of their own, so this level holds the table again and differs from
// the table adapter by kind only. A native walk into a cell's text passes through the table, this
// adapter for F13, the cell for T(row, column) and the block collection for F5.
template <typename Tag, typename NodeType, bool IsConst>
class GenericCellCollectionNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericCellCollectionNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Table>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericCellCollectionNodeAdapter);
    GenericCellCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getTable() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

// Both a block in a text body and a holder of text: getBlock serves the first role, and the child
// adapters serve the second.
template <typename Tag, typename NodeType, bool IsConst>
class GenericShapeNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericShapeNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Shape>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericShapeNodeAdapter);
    GenericShapeNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getShape() const { return this->node(); }
    NodeAdapterDetails::NodeOf<DOM::Block, IsConst>& getBlock() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

// Children are found by UUID and not by position, so the base is the plain adapter instead of the
// list adapter and there is no child count to ask for. The comment, note and style collections are
// built the same way.
template <typename Tag, typename NodeType, bool IsConst>
class GenericHeaderFooterPairCollectionNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericHeaderFooterPairCollectionNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOM::UUIDContainer<DOM::HeaderFooterPair>>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericHeaderFooterPairCollectionNodeAdapter);
    GenericHeaderFooterPairCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getHeadersFooters() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

// Two fields lead down from a pair, and both give the same adapter kind. The header and the footer
// are told apart by the flag in that adapter, so a visitor gets one overload for the two.
template <typename Tag, typename NodeType, bool IsConst>
class GenericHeaderFooterPairNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericHeaderFooterPairNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::HeaderFooterPair>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericHeaderFooterPairNodeAdapter);
    GenericHeaderFooterPairNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getHeaderFooterPair() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

// Document properties are a single node to a walk. Individual properties are read through the node
// and have no adapters of their own.
template <typename Tag, typename NodeType, bool IsConst>
class GenericDocumentPropsNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericDocumentPropsNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::DocumentProps>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericDocumentPropsNodeAdapter);
    GenericDocumentPropsNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getDocumentProps() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;
};

// The script collection is also a leaf: the node gives access to the scripts as a whole, and an
// item below it yields null even if it names an existing script.
template <typename Tag, typename NodeType, bool IsConst>
class GenericScriptCollectionNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericScriptCollectionNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Scripts>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericScriptCollectionNodeAdapter);
    GenericScriptCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getScripts() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;
};

template <typename Tag, typename NodeType, bool IsConst>
class GenericCommentCollectionNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericCommentCollectionNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOM::UUIDContainer<DOM::Comment>>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericCommentCollectionNodeAdapter);
    GenericCommentCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getComments() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

// A walk ends at the comment. What belongs to it is reached through the DOM::Comment itself.
template <typename Tag, typename NodeType, bool IsConst>
class GenericCommentNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericCommentNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Comment>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericCommentNodeAdapter);
    GenericCommentNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getComment() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;
};

template <typename Tag, typename NodeType, bool IsConst>
class GenericNoteCollectionNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericNoteCollectionNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::UUIDContainer<DOM::Note>>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericNoteCollectionNodeAdapter);
    GenericNoteCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getNotes() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

// Like a comment, a note is an end point of the walk, and further address items below it yield
// null.
template <typename Tag, typename NodeType, bool IsConst>
class GenericNoteNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericNoteNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Note>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericNoteNodeAdapter);
    GenericNoteNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getNote() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;
};

// Stands for a frame reached through a table's frame collection. A frame inside a drawing run is
// not a child adapter of that run; it is obtained from GenericRunNodeAdapter::getFrame instead.
template <typename Tag, typename NodeType, bool IsConst>
class GenericFrameNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericFrameNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Frame>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericFrameNodeAdapter);
    GenericFrameNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getFrame() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;
};

template <typename Tag, typename NodeType, bool IsConst>
class GenericConditionalFormatNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericConditionalFormatNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::ConditionalFormat>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericConditionalFormatNodeAdapter);
    GenericConditionalFormatNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getConditionalFormat() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;
};

// Text and table style collections use the same getter names but hold different container types.
// Templated code can handle both, while the separate kinds keep visitors from mixing them up.
template <typename Tag, typename NodeType, bool IsConst>
class GenericTextStyleCollectionNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericTextStyleCollectionNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOM::UUIDContainer<DOM::NamedTextStyle>>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericTextStyleCollectionNodeAdapter);
    GenericTextStyleCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getStyles() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

template <typename Tag, typename NodeType, bool IsConst>
class GenericTextStyleNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericTextStyleNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::NamedTextStyle>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericTextStyleNodeAdapter);
    GenericTextStyleNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getStyle() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;
};

template <typename Tag, typename NodeType, bool IsConst>
class GenericTableStyleCollectionNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericTableStyleCollectionNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOM::UUIDContainer<DOM::NamedTableStyle>>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericTableStyleCollectionNodeAdapter);
    GenericTableStyleCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getStyles() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;
};

template <typename Tag, typename NodeType, bool IsConst>
class GenericTableStyleNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericTableStyleNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::NamedTableStyle>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericTableStyleNodeAdapter);
    GenericTableStyleNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    Node& getStyle() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;
};

// A removed element of an operation-form list (or a removed row or column
// of a table's cells): it exists only as a tombstone.
template <typename Tag, typename NodeType, bool IsConst>
class GenericTombstoneNodeAdapter final
    : public NodeAdapterDetails::AdapterImpl<GenericTombstoneNodeAdapter<Tag, NodeType, IsConst>,
                                             DOMNodeAdapter<Tag, NodeType, IsConst>>
{
    using Impl = typename GenericTombstoneNodeAdapter::AdapterImpl;

public:
    using typename Impl::Item;
    using typename Impl::Ptr;

    // No node is passed because none is left to point at, which is why this class builds on
    // AdapterImpl directly and has no node getter. The type of the collection is handed in, since
    // it could not be derived from a removed element.
    GenericTombstoneNodeAdapter(DocumentAdapterWithNodeAdapter const& document, NodeType collectionType)
        : Impl(document)
        , _collectionType(collectionType)
    {
    }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    // This is the type the collection itself reports, so the node type cannot show that an element
    // is removed. Code that must skip tombstones has to test the adapter's kind, for example with
    // nodeAdapterCast.
    NodeType getNodeType() const override { return _collectionType; }

private:
    NodeType _collectionType;
};

// The position after the last child of a collection.
template <typename Tag, typename NodeType, bool IsConst>
class GenericCollectionEndMarkNodeAdapter final
    : public NodeAdapterDetails::AdapterImpl<GenericCollectionEndMarkNodeAdapter<Tag, NodeType, IsConst>,
                                             DOMNodeAdapter<Tag, NodeType, IsConst>>
{
    using Impl = typename GenericCollectionEndMarkNodeAdapter::AdapterImpl;

public:
    using typename Impl::Item;
    using typename Impl::Ptr;

    // The index is fixed at construction. For a collection with five children, whose indices run
    // from 0 to 4, the end mark has index 5. In an empty collection it is 0.
    GenericCollectionEndMarkNodeAdapter(DocumentAdapterWithNodeAdapter const& document, NodeType collectionType,
                                        unsigned long index)
        : Impl(document)
        , _collectionType(collectionType)
        , _index(index)
    {
    }
    // The list index of the end mark: the number of children.
    unsigned long getIndex() const { return _index; }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    // Shares the collection's type, as a tombstone does, so here too the kind is what identifies
    // the position as an end and not a child.
    NodeType getNodeType() const override { return _collectionType; }

private:
    NodeType _collectionType;
    // A snapshot, not a live count: inserting or removing children does not update it, so a new
    // end mark is needed after the collection changes.
    unsigned long _index;
};

// A field block (or another atomic block of the given type).
template <typename Tag, typename NodeType, bool IsConst, typename BlockType>
class GenericAtomicBlockNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericAtomicBlockNodeAdapter<Tag, NodeType, IsConst, BlockType>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, BlockType>
{
public:
    // BlockType is part of the adapter's type, so each block type used here is a kind of its own
    // and needs its own entry in the form's list.
    VORN_DC_ADAPTER_ALIASES(GenericAtomicBlockNodeAdapter);
    GenericAtomicBlockNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& node)
        : Impl(document, node)
    {
    }
    // Returns the concrete BlockType, unlike getBlock on the table, shape and paragraph adapters,
    // which returns the DOM::Block base. It still converts to DOM::Block where that is what the
    // caller needs.
    Node& getBlock() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;
};

// One cell of a table, by its live row and column.
template <typename Tag, typename NodeType, bool IsConst>
class GenericCellNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericCellNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::Cell>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericCellNodeAdapter);
    using Table = NodeAdapterDetails::NodeOf<DOM::Table, IsConst>;

    // The cell does not need to know its position, so table, row and column travel with it. They
    // are stored as given and not checked against each other: the caller passes the cell that lies
    // at that row and column of that table.
    GenericCellNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Table& table, unsigned long row,
                           unsigned long column, Node& cell)
        : Impl(document, cell)
        , _table(&table)
        , _row(row)
        , _column(column)
    {
    }
    Node& getCell() const { return this->node(); }
    Table& getTable() const { return *_table; }
    // A live position in both forms. An operation item also counts removed rows, so the two can
    // differ: with one removed row above it, the cell addressed as row 4 in the operation form has
    // live row 3. Use this value, not the item, to index the live table.
    unsigned long getRow() const { return _row; }
    unsigned long getColumn() const { return _column; }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;

private:
    Table* _table;
    // Taken when the adapter is made. Inserting or removing rows or columns before the cell shifts
    // its real position but not these two fields, so they hold only until the table's structure
    // changes.
    unsigned long _row;
    unsigned long _column;
};

// The header or the footer of a header/footer pair.
template <typename Tag, typename NodeType, bool IsConst>
class GenericHeaderOrFooterNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericHeaderOrFooterNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::TextWithTombstones>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericHeaderOrFooterNodeAdapter);
    // Header and footer are both a DOM::TextWithTombstones, so nothing in the node says which one
    // it is. The flag records the field the walk came through.
    GenericHeaderOrFooterNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& text, bool isHeader)
        : Impl(document, text)
        , _isHeader(isHeader)
    {
    }
    Node& getTextWithTombstones() const { return this->node(); }
    bool isHeader() const { return _isHeader; }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;

private:
    bool _isHeader;
};

// One byte of a text run's text.
template <typename Tag, typename NodeType, bool IsConst>
class GenericCharNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<GenericCharNodeAdapter<Tag, NodeType, IsConst>,
                                                 DOMNodeAdapter<Tag, NodeType, IsConst>, DOM::TextRun>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericCharNodeAdapter);
    // A byte is not a node, so the adapter holds the run and an offset into its text. The offset
    // must be less than the text's size; the position after the last byte is the business of the
    // end mark adapter.
    GenericCharNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& run, unsigned long index)
        : Impl(document, run)
        , _index(index)
    {
    }
    Node& getTextRun() const { return this->node(); }
    // The byte offset in the run's text.
    unsigned long getIndex() const { return _index; }
    // Reads the run's text at the time of the call, so after an edit the same adapter can give a
    // different byte, and after a shortening the offset may no longer be valid. A character stored
    // in several bytes is spread over as many adapters, and this returns just one part of it.
    char getChar() const { return this->node().getText()[_index]; }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    NodeType getNodeType() const override;

private:
    unsigned long _index;
};

// A list of children with tombstones: the frames or conditional formats of
// a table.
template <typename Derived, typename Tag, typename NodeType, bool IsConst, typename Element>
class TombstonedListAdapterImpl
    : public NodeAdapterDetails::NodeAdapterImpl<Derived, GenericListNodeAdapter<Tag, NodeType, IsConst>, DOM::Table>
{
    using Impl =
        NodeAdapterDetails::NodeAdapterImpl<Derived, GenericListNodeAdapter<Tag, NodeType, IsConst>, DOM::Table>;

public:
    using Elements = std::vector<std::unique_ptr<Element>>;

    // The elements live in vectors of the table, so the table is the node of the list as well.
    typename Impl::Node& getTable() const { return this->node(); }
    // Built anew on each call over the vector that elements() refers to. Even in the mutable form
    // the list is read-only here; changes to it go through the table.
    ReadonlyVector<Elements> getElements() const { return ReadonlyVector<Elements>(elements()); }
    CollaborationUtils::IndexExcludingTombstones getChildrenCountExcludingTombstones() const override
    {
        // The vector holds live elements only and the removed ones are recorded in the separate
        // tombstone storage, so its size is already the count without tombstones. With three live
        // frames and two removed ones the result is 3.
        return CollaborationUtils::IndexExcludingTombstones(elements().size());
    }

protected:
    using Impl::Impl;
    // Lets this class serve two different vectors of the same table. Derived supplies the
    // function, so it must not be called from this class's constructor, where the override is not
    // in effect yet.
    virtual Elements const& elements() const = 0;
    // Has to describe the same list as elements(), because an operation index makes sense only
    // against the live elements and their tombstones taken together.
    virtual CollaborationUtils::TombstonesStorage const& tombstones() const = 0;
};

template <typename Tag, typename NodeType, bool IsConst>
class GenericFrameCollectionNodeAdapter final
    : public TombstonedListAdapterImpl<GenericFrameCollectionNodeAdapter<Tag, NodeType, IsConst>, Tag, NodeType,
                                       IsConst, DOM::Frame>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericFrameCollectionNodeAdapter);
    // The base is named through the class itself because it depends on the template parameters;
    // the short name alone would not be found here.
    GenericFrameCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& table)
        : GenericFrameCollectionNodeAdapter::TombstonedListAdapterImpl(document, table)
    {
    }
    ReadonlyVector<std::vector<std::unique_ptr<DOM::Frame>>> getFrames() const { return this->getElements(); }
    // Left to each list, unlike the count without tombstones, because the answer depends on the
    // form: native indices run over live elements, while operation indices also cover the removed
    // ones. Bounds for an address item should come from this count.
    unsigned long getChildrenCount() const override;
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;

private:
    // Private although it overrides a protected function: it is called through the base class, and
    // users get at the list with getFrames. It returns the table's own vector by reference, so no
    // element is copied and ownership stays with the table.
    std::vector<std::unique_ptr<DOM::Frame>> const& elements() const override { return this->node().getFrames(); }
    CollaborationUtils::TombstonesStorage const& tombstones() const override
    {
        return this->node().getFrameTombstones();
    }
};

// The same arrangement as the frame collection over another pair of members of the table. Both
// adapters hold the same node, so the kind decides which list an index refers to.
template <typename Tag, typename NodeType, bool IsConst>
class GenericConditionalFormatCollectionNodeAdapter final
    : public TombstonedListAdapterImpl<GenericConditionalFormatCollectionNodeAdapter<Tag, NodeType, IsConst>, Tag,
                                       NodeType, IsConst, DOM::ConditionalFormat>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericConditionalFormatCollectionNodeAdapter);
    GenericConditionalFormatCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& table)
        : GenericConditionalFormatCollectionNodeAdapter::TombstonedListAdapterImpl(document, table)
    {
    }
    ReadonlyVector<std::vector<std::unique_ptr<DOM::ConditionalFormat>>> getConditionalFormats() const
    {
        return this->getElements();
    }
    unsigned long getChildrenCount() const override;
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    NodeType getNodeType() const override;

private:
    std::vector<std::unique_ptr<DOM::ConditionalFormat>> const& elements() const override
    {
        return this->node().getConditionalFormats();
    }
    // Pairs with the vector returned by elements() above. Taking the frame tombstones here by
    // mistake would still compile, as both storages have the same type, but would misplace
    // operation indices.
    CollaborationUtils::TombstonesStorage const& tombstones() const override
    {
        return this->node().getConditionalFormatTombstones();
    }
};

// Native form only: the text of a body as its list of blocks.

// The blocks of a text body (the main text, a cell, a shape, a header or a
// footer; the worksheets of a workbook under F4).
template <bool IsConst>
class GenericBlockCollectionNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<
          GenericBlockCollectionNodeAdapter<IsConst>,
          GenericListNodeAdapter<NodeAdapterDetails::NativeTag, NodeAdapterDetails::NativeType, IsConst>,
          DOM::TextWithTombstones>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericBlockCollectionNodeAdapter);
    // The default suits an ordinary text body. The worksheets of a workbook are blocks in the same
    // kind of node, so this one adapter class serves them too, with another node type passed in.
    GenericBlockCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& text,
                                      DOM::NativeDOMNodeType nodeType = DOM::NativeDOMNodeType::BlockCollection)
        : Impl(document, text)
        , _nodeType(nodeType)
    {
    }
    // Gives access to the blocks in order without allowing the vector to be changed through it,
    // whatever the constness of the form.
    ReadonlyVector<DOM::BlockVector> getBlocks() const
    {
        return ReadonlyVector<DOM::BlockVector>(this->node().getBlocks());
    }
    Node& getTextWithTombstones() const { return this->node(); }
    CollaborationUtils::IndexExcludingTombstones getChildrenCountExcludingTombstones() const override
    {
        return CollaborationUtils::IndexExcludingTombstones(this->node().getBlocks().size());
    }
    // Equal to the count without tombstones, because native indices never include removed blocks.
    // The operation form of a text body returns two different numbers for these functions.
    unsigned long getChildrenCount() const override { return this->node().getBlocks().size(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    DOM::NativeDOMNodeType getNodeType() const override { return _nodeType; }

private:
    DOM::NativeDOMNodeType _nodeType;
};

// Exists in the native form only, where a paragraph encloses its runs. The operation form has no
// enclosing level; there the paragraph appears as two elements of the body's plane, with an
// adapter for each.
template <bool IsConst>
class GenericParagraphNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<
          GenericParagraphNodeAdapter<IsConst>,
          DOMNodeAdapter<NodeAdapterDetails::NativeTag, NodeAdapterDetails::NativeType, IsConst>, DOM::Paragraph>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericParagraphNodeAdapter);
    GenericParagraphNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& paragraph)
        : Impl(document, paragraph)
    {
    }
    Node& getParagraph() const { return this->node(); }
    NodeAdapterDetails::NodeOf<DOM::Block, IsConst>& getBlock() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    DOM::NativeDOMNodeType getNodeType() const override { return DOM::NativeDOMNodeType::Paragraph; }
};

// A level between the paragraph and its runs that the address needs but the document has no node
// for, so it holds the paragraph again. A native path to a byte goes from the paragraph through
// F17, the run index and F19 to the byte index.
template <bool IsConst>
class GenericRunCollectionNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<
          GenericRunCollectionNodeAdapter<IsConst>,
          GenericListNodeAdapter<NodeAdapterDetails::NativeTag, NodeAdapterDetails::NativeType, IsConst>,
          DOM::Paragraph>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericRunCollectionNodeAdapter);
    GenericRunCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& paragraph)
        : Impl(document, paragraph)
    {
    }
    ReadonlyVector<DOM::RunVector> getRuns() const { return ReadonlyVector<DOM::RunVector>(this->node().getRuns()); }
    Node& getParagraph() const { return this->node(); }
    CollaborationUtils::IndexExcludingTombstones getChildrenCountExcludingTombstones() const override
    {
        // Counts runs of all sorts, text runs and others together, because they share one vector
        // and one index range.
        return CollaborationUtils::IndexExcludingTombstones(this->node().getRuns().size());
    }
    unsigned long getChildrenCount() const override { return this->node().getRuns().size(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    DOM::NativeDOMNodeType getNodeType() const override { return DOM::NativeDOMNodeType::RunCollection; }
};

template <bool IsConst>
class GenericTextRunNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<
          GenericTextRunNodeAdapter<IsConst>,
          DOMNodeAdapter<NodeAdapterDetails::NativeTag, NodeAdapterDetails::NativeType, IsConst>, DOM::TextRun>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericTextRunNodeAdapter);
    GenericTextRunNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& run)
        : Impl(document, run)
    {
    }
    Node& getTextRun() const { return this->node(); }
    // The same node as getTextRun, seen as its base class, so code that works on runs in general
    // can take it from here or from GenericRunNodeAdapter.
    NodeAdapterDetails::NodeOf<DOM::Run, IsConst>& getRun() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    // Runs without text report the same type, so a Run node type does not promise that the run has
    // characters. The kind does: cast to this adapter before asking for text.
    DOM::NativeDOMNodeType getNodeType() const override { return DOM::NativeDOMNodeType::Run; }
};

// A run that is not a text run.
template <bool IsConst>
class GenericRunNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<
          GenericRunNodeAdapter<IsConst>,
          DOMNodeAdapter<NodeAdapterDetails::NativeTag, NodeAdapterDetails::NativeType, IsConst>, DOM::Run>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericRunNodeAdapter);
    GenericRunNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& run)
        : Impl(document, run)
    {
    }
    Node& getRun() const { return this->node(); }
    // The frame of a drawing run (an inline picture or chart); null for any
    // other run.
    NodeAdapterDetails::NodeOf<DOM::Frame, IsConst>* getFrame() const
    {
        // Asks the node, not the adapter, for its type, because one adapter kind covers all runs
        // without text. The pointer form of the cast gives null on a mismatch where the reference
        // form would throw.
        auto* drawing = dynamic_cast<NodeAdapterDetails::NodeOf<DOM::DrawingRun, IsConst>*>(&this->node());
        return drawing != nullptr ? &drawing->getFrame() : nullptr;
    }
    // Null even for a drawing run: its frame is not an address level, so a walk cannot step into
    // it.
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    DOM::NativeDOMNodeType getNodeType() const override { return DOM::NativeDOMNodeType::Run; }
};

// Holds the text run again, one level below it, and treats the run's text as a list of bytes.
template <bool IsConst>
class GenericCharCollectionNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<
          GenericCharCollectionNodeAdapter<IsConst>,
          GenericListNodeAdapter<NodeAdapterDetails::NativeTag, NodeAdapterDetails::NativeType, IsConst>, DOM::TextRun>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericCharCollectionNodeAdapter);
    GenericCharCollectionNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& run)
        : Impl(document, run)
    {
    }
    Node& getTextRun() const { return this->node(); }
    CollaborationUtils::IndexExcludingTombstones getChildrenCountExcludingTombstones() const override
    {
        // The size in bytes, which is the unit the indices below this level use. For the text
        // "abc" it is 3: valid bytes are 0 to 2, and index 3 is the end position.
        return CollaborationUtils::IndexExcludingTombstones(this->node().getText().size());
    }
    unsigned long getChildrenCount() const override { return this->node().getText().size(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    DOM::NativeDOMNodeType getNodeType() const override { return DOM::NativeDOMNodeType::CharacterCollection; }
};

// Operation form only: a text body as the list of the elements of its plane.

template <bool IsConst>
class GenericTextWithTombstonesNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<
          GenericTextWithTombstonesNodeAdapter<IsConst>,
          GenericListNodeAdapter<NodeAdapterDetails::OperationTag, NodeAdapterDetails::OperationType, IsConst>,
          DOM::TextWithTombstones>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericTextWithTombstonesNodeAdapter);
    // The node type is 34, or 4 for the worksheets of a workbook.
    GenericTextWithTombstonesNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& text,
                                         unsigned long nodeType);
    // The same node type as the native block collection holds; the difference lies in how its
    // children are counted, not in the data.
    Node& getTextWithTombstones() const { return this->node(); }
    ReadonlyVector<DOM::BlockVector> getBlocks() const
    {
        return ReadonlyVector<DOM::BlockVector>(this->node().getBlocks());
    }
    CollaborationUtils::IndexExcludingTombstones getChildrenCountExcludingTombstones() const override
    {
        // Taken from the tombstone storage and not from the block vector, because the children are
        // elements of the plane, such as characters, runs and marks, and one block can account for
        // many of them. Using the number of blocks would cut the range far too short.
        return CollaborationUtils::IndexExcludingTombstones(this->node().getTombstones().getLiveCount());
    }
    // Removed elements keep their place in the operation order and are included. With ten live
    // elements and four removed ones this gives 14, and the count without tombstones gives 10.
    unsigned long getChildrenCount() const override { return this->node().getTombstones().getTotalCount(); }
    Ptr createChildAdapterIfPossible(Item const& item, bool includeTombstones) const override;
    unsigned long getNodeType() const override { return _nodeType; }

private:
    unsigned long _nodeType;
};

// The ParagraphMark element that ends a paragraph.
template <bool IsConst>
class GenericParagraphMarkNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<
          GenericParagraphMarkNodeAdapter<IsConst>,
          DOMNodeAdapter<NodeAdapterDetails::OperationTag, NodeAdapterDetails::OperationType, IsConst>, DOM::Paragraph>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericParagraphMarkNodeAdapter);
    // Holds the paragraph that the mark ends, so properties of the paragraph can be reached from
    // the mark. The adapter for the paragraph's Block element points at the same node.
    GenericParagraphMarkNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& paragraph)
        : Impl(document, paragraph)
    {
    }
    Node& getParagraph() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    unsigned long getNodeType() const override;
};

// The Block element of a paragraph: the paragraph itself.
template <bool IsConst>
class GenericParagraphTagNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<
          GenericParagraphTagNodeAdapter<IsConst>,
          DOMNodeAdapter<NodeAdapterDetails::OperationTag, NodeAdapterDetails::OperationType, IsConst>, DOM::Paragraph>
{
public:
    VORN_DC_ADAPTER_ALIASES(GenericParagraphTagNodeAdapter);
    // The node is the same as for the paragraph's mark, so comparing nodes cannot show which of
    // the two elements was addressed. The kind can.
    GenericParagraphTagNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& paragraph)
        : Impl(document, paragraph)
    {
    }
    Node& getParagraph() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    unsigned long getNodeType() const override;
};

// The Run element of a run: the run itself (a text run or another one).
template <bool IsConst>
class GenericRunTagNodeAdapter final
    : public NodeAdapterDetails::NodeAdapterImpl<
          GenericRunTagNodeAdapter<IsConst>,
          DOMNodeAdapter<NodeAdapterDetails::OperationTag, NodeAdapterDetails::OperationType, IsConst>, DOM::Run>
{
public:
    // One kind covers text runs and all others, where the native form has two, since in the
    // operation form the characters are not children of the run but elements beside it.
    VORN_DC_ADAPTER_ALIASES(GenericRunTagNodeAdapter);
    GenericRunTagNodeAdapter(DocumentAdapterWithNodeAdapter const& document, Node& run)
        : Impl(document, run)
    {
    }
    // Typed as the base class, so a caller that needs the text has to find out first whether the
    // run is a text run.
    Node& getRun() const { return this->node(); }
    Ptr createChildAdapterIfPossible(Item const&, bool) const override { return nullptr; }
    unsigned long getNodeType() const override;
};

#undef VORN_DC_ADAPTER_ALIASES

namespace NodeAdapterDetails
{
// The kinds of List that are T or derive from it, one bit per kind index.
template <typename T, typename List, typename Indices>
struct KindMaskOf;
// Expands the kinds and their indices side by side, so the bit for a kind has the same number as
// its ClassKind. The base test needs the complete class definitions, so this comes after the last
// adapter.
template <typename T, typename... Kinds, std::size_t... Indices>
struct KindMaskOf<T, TypeList<Kinds...>, std::index_sequence<Indices...>>
{
    // The mask has 64 bits, and shifting by 64 or more is undefined, so a longer list has to stop
    // the build here.
    static_assert(sizeof...(Kinds) <= 64, "a kind mask holds 64 kinds");
    // Each kind contributes one bit if it is T or derives from it. In a list of three kinds of
    // which the second and third derive from T, bits 1 and 2 are set and the mask is 6. The
    // widening to 64 bits must come before the shift, which would otherwise be done in int and
    // fail for high indices.
    static constexpr std::uint64_t value =
        (std::uint64_t{0} | ... | (std::uint64_t{std::is_base_of<T, Kinds>::value} << Indices));
};
} // namespace NodeAdapterDetails

// dynamic_cast between adapters of one form (to a kind or to a class that
// kinds derive from), answered by the adapter's kind tag.
template <typename T, typename Adapter>
T* nodeAdapterCast(Adapter* adapter)
{
    // Adding const is allowed and removing it is not, as with dynamic_cast.
    static_assert(std::is_const<T>::value || !std::is_const<Adapter>::value, "a cast keeps constness");
    using Root = DOMNodeAdapter<typename Adapter::AddressTag, typename Adapter::NodeTypeType, Adapter::IsConstForm>;
    // Kind numbers have a meaning within one form's list only. The const and the mutable form
    // count as two forms, so a cast cannot turn a read-only adapter into one that gives out
    // mutable nodes.
    static_assert(std::is_base_of<Root, std::remove_const_t<T>>::value, "a cast stays within one form");
    using Kinds = NodeAdapterDetails::KindsOf<Root>;
    // Worked out at compile time, which leaves a shift and a test for run time. If T is a shared
    // base, such as the list adapter, several bits are set. If no kind derives from T, the mask is
    // 0 and the result is null for any adapter.
    constexpr std::uint64_t mask =
        NodeAdapterDetails::KindMaskOf<std::remove_const_t<T>, Kinds,
                                       std::make_index_sequence<NodeAdapterDetails::LengthOf<Kinds>::value>>::value;
    using RootPtr = std::conditional_t<std::is_const<Adapter>::value, Root const*, Root*>;
    // Goes up to the common root first, because Adapter and T may be siblings, between which a
    // static_cast would not compile. A null pointer stays null in this step.
    auto const root = static_cast<RootPtr>(adapter);
    // Null in gives null out, so a cast can be applied directly to the result of
    // createChildAdapterIfPossible without a test in between.
    if (root == nullptr)
        return nullptr;
    auto const kind = root->getKind();
    // The range test comes first because it keeps the shift defined. With the mask 6, kind 2
    // leaves 1 after the shift and passes, while kind 0 leaves 6, whose lowest bit is 0, and gives
    // null.
    if (kind >= 64 || ((mask >> kind) & 1U) == 0)
        return nullptr;
    // The cast itself checks nothing; it is correct because the bit has shown that the object is a
    // T. That depends on the tag set in the AdapterImpl constructor and on inheritance from the
    // root being non-virtual.
    return static_cast<T*>(root);
}
} // namespace DOMCollaboration
} // namespace Vorn
