/*
 * Decides which scope of a document a position belongs to, looking only at the front of its
 * address. Both public overloads go through one template, instantiated once per address form,
 * which filters out short addresses and then branches on the kind of document. A workbook needs
 * the document itself, to find the table and take its UUID, while other kinds are settled from the
 * address items alone. Each path that recognises nothing ends in an UndefinedScope, so callers get
 * an object in every case.
 */
#include "Controller/Selection/Ctrl_SelectionUtils.h"

#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

namespace Vorn
{
namespace Controller
{
namespace SelectionUtils
{
namespace
{
// Declared without a body, so an address form that has no specialization here fails to compile
// instead of comparing against wrong numbers.
template <typename NodeType>
struct HeaderFooterNodeTypes;

template <>
struct HeaderFooterNodeTypes<unsigned long>
{
    static constexpr unsigned long header = 21;
    static constexpr unsigned long footer = 22;
};

template <>
struct HeaderFooterNodeTypes<DOM::NativeDOMNodeType>
{
    static constexpr DOM::NativeDOMNodeType header = DOM::NativeDOMNodeType(24);
    static constexpr DOM::NativeDOMNodeType footer = DOM::NativeDOMNodeType(25);
};

template <typename Tag, typename NodeType>
std::unique_ptr<DocumentScope> textScope(NodeAddressing::NodeAddress<Tag, NodeType> const& address)
{
    using Address = NodeAddressing::NodeAddress<Tag, NodeType>;
    // A list position as second item means main text, whatever the node type in front of it.
    if (address.template getItemAs<NodeAddressing::AddressInList>(1))
        return std::make_unique<MainTextScope>();
    auto const* const inMap = address.template getItemAs<NodeAddressing::AddressInMap>(1);
    // Item 2 is read further down, so at least three items are needed, and hasKey() is asked
    // before getKey() is used.
    if (!inMap || address.getItemsCount() <= 2 || !inMap->hasKey())
        return std::make_unique<UndefinedScope>();
    // A collaborator's address may carry any key here, or none: one that is
    // no UUID names no header/footer pair, so no scope.
    auto const* const key = cast<NodeAddressing::SimpleValueMapKey<UUID>>(&inMap->getKey());
    if (!key)
        return std::make_unique<UndefinedScope>();
    auto const* const part = address.template getItemAs<typename Address::Fixed>(2);
    // The key is the same for both parts of a pair; only the node type after it tells header from
    // footer.
    if (part && part->getNodeType() == HeaderFooterNodeTypes<NodeType>::header)
        return std::make_unique<HeaderScope>(key->getValue());
    if (part && part->getNodeType() == HeaderFooterNodeTypes<NodeType>::footer)
        return std::make_unique<FooterScope>(key->getValue());
    return std::make_unique<UndefinedScope>();
}

template <typename Tag, typename NodeType>
std::unique_ptr<DocumentScope> workbookScope(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                             NodeAddressing::NodeAddress<Tag, NodeType> const& address)
{
    if (!address.template getItemAs<NodeAddressing::AddressInList>(1))
        return std::make_unique<UndefinedScope>();
    // Only the sheet's own two items are resolved, so a position deep inside a cell gives the same
    // WorksheetScope as the sheet itself.
    auto const node = DOMCollaboration::ElementPathUtils::createDOMNodeAdapterOfForm<Tag, NodeType, true>(
        document, address.getSubAddr(0, 2));
    // The lookup may yield no node, or one that is no table; both leave table null.
    auto const* const table =
        node ? cast<DOMCollaboration::GenericTableNodeAdapter<Tag, NodeType, true>>(node.get()) : nullptr;
    if (!table)
        return std::make_unique<UndefinedScope>();
    return std::make_unique<WorksheetScope>(table->getTable().getUUID());
}

template <typename Tag, typename NodeType>
std::unique_ptr<DocumentScope> getSelectionScope(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                                 NodeAddressing::NodeAddress<Tag, NodeType> const* address)
{
    // Both branches read item 1, so a shorter address must stop here.
    if (!address || address->getItemsCount() < 2)
        return std::make_unique<UndefinedScope>();
    return visitWith<DOMCollaboration::DocumentAdapterVisitor, DocumentAdapterKinds, std::unique_ptr<DocumentScope>>(
        document, [&](DOMCollaboration::WorkbookDocumentAdapter const&) { return workbookScope(document, *address); },
        eatParams([&] { return textScope(*address); }));
}
} // namespace

std::unique_ptr<DocumentScope> getSelectionScope(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                                 CollaborationEngine::OperationNodeAddress const* address)
{
    return getSelectionScope<CollaborationEngine::OperationNodeAddressTag, unsigned long>(document, address);
}

std::unique_ptr<DocumentScope> getSelectionScope(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                                 DOM::NativeNodeAddress const* address)
{
    return getSelectionScope<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType>(document, address);
}
} // namespace SelectionUtils
} // namespace Controller
} // namespace Vorn
