/*
 * Gives a document, or a single piece of text, the root node adapters its tree is opened from, and
 * converts addresses between the native and the operation form. The base class answers null for
 * roots and main text, and the adapters for documents and block texts override this. Each of them
 * names one root adapter template, which Roots instantiates for both address forms, mutable and
 * const. A document adapter ties itself to one kind of document in its constructor, and its
 * overrides rely on that without looking again.
 */
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include "DOM/Public/DOM_Document.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
namespace
{
using NativeTag = DOM::NativeNodeAddressTag;
using NativeType = DOM::NativeDOMNodeType;
using OperationTag = CollaborationEngine::OperationNodeAddressTag;

// One maker for each pairing of address form and constness, so that an adapter names its root
// template just once. The operation form takes node types as plain numbers, the native form as an
// enum.
template <template <typename, typename, bool> class Root, typename Node>
struct Roots
{
    static std::unique_ptr<NativeNodeAdapter> native(DocumentAdapterWithNodeAdapter const& document, Node& node)
    {
        return std::make_unique<Root<NativeTag, NativeType, false>>(document, node);
    }
    static std::unique_ptr<ConstNativeNodeAdapter> constNative(DocumentAdapterWithNodeAdapter const& document,
                                                               Node const& node)
    {
        return std::make_unique<Root<NativeTag, NativeType, true>>(document, node);
    }
    static std::unique_ptr<OperationNodeAdapter> operation(DocumentAdapterWithNodeAdapter const& document, Node& node)
    {
        return std::make_unique<Root<OperationTag, unsigned long, false>>(document, node);
    }
    static std::unique_ptr<ConstOperationNodeAdapter> constOperation(DocumentAdapterWithNodeAdapter const& document,
                                                                     Node const& node)
    {
        return std::make_unique<Root<OperationTag, unsigned long, true>>(document, node);
    }
};

// Ties an adapter to the kind of document its root template is written for. The pointer is
// dereferenced first, because the type is read from the document.
DOM::Document& requireType(std::shared_ptr<DOM::Document> const& document, DOM::DocumentType type)
{
    DOM::Document& result = derefPtr(document);
    VORN_ASSERT_MSG(result.getType() == type, "The document adapter does not fit the kind of document");
    return result;
}
} // namespace

CollaborationEngine::OperationNodeAddress
DocumentAdapterWithNodeAdapter::toOperationAddress(DOM::NativeNodeAddress const& address) const
{
    // The conversion gets this adapter as well as the address, since an address has a meaning only
    // within its document.
    return ElementPathUtils::toOperationAddress(*this, address);
}

DOM::NativeNodeAddress
DocumentAdapterWithNodeAdapter::toNativeAddress(CollaborationEngine::OperationNodeAddress const& address) const
{
    return ElementPathUtils::toNativeAddress(*this, address);
}

// Null by default, so a caller that may hold any adapter has to test the result before using it.
std::unique_ptr<NativeNodeAdapter> DocumentAdapterWithNodeAdapter::createRootNodeAdapter() const
{
    return nullptr;
}

std::unique_ptr<ConstNativeNodeAdapter> DocumentAdapterWithNodeAdapter::createConstRootNodeAdapter() const
{
    return nullptr;
}

// The operation executor tests this root for null and then refuses the operation as unsupported,
// which is a different answer from an address that names no node.
std::unique_ptr<OperationNodeAdapter> DocumentAdapterWithNodeAdapter::createOperationRootNodeAdapter() const
{
    return nullptr;
}

std::unique_ptr<ConstOperationNodeAdapter> DocumentAdapterWithNodeAdapter::createConstOperationRootNodeAdapter() const
{
    return nullptr;
}

// Does nothing by default, so a visitor hears nothing from an adapter that does not override this.
void DocumentAdapterWithNodeAdapter::accept(DocumentAdapterVisitor&) const {}

// Null says that the adapter has no main text to offer.
DOM::TextWithTombstones* DocumentAdapterWithNodeAdapter::getMainTextWithTombstones() const
{
    return nullptr;
}

DocumentAdapter::DocumentAdapter(std::shared_ptr<DOM::Document> document)
    : _document(std::move(document))
{
    // The reference is dropped: the pointer only has to pass derefPtr once at construction, before
    // a derived class or a root maker reaches for the document.
    derefPtr(_document);
}

// Defines the root makers and the main text accessor of one document adapter; between adapters
// only the root template differs. A virtual root maker added to the base class needs its override
// here, and another in BlocksAdapterWithNodeAdapter, which writes its own out because its root is
// a text and not a document.
#define VORN_DC_DOCUMENT_ROOTS(Adapter, RootKind)                                                                      \
    std::unique_ptr<NativeNodeAdapter> Adapter::createRootNodeAdapter() const                                          \
    {                                                                                                                  \
        return Roots<RootKind, DOM::Document>::native(*this, getDocument());                                           \
    }                                                                                                                  \
    std::unique_ptr<ConstNativeNodeAdapter> Adapter::createConstRootNodeAdapter() const                                \
    {                                                                                                                  \
        return Roots<RootKind, DOM::Document>::constNative(*this, getDocument());                                      \
    }                                                                                                                  \
    std::unique_ptr<OperationNodeAdapter> Adapter::createOperationRootNodeAdapter() const                              \
    {                                                                                                                  \
        return Roots<RootKind, DOM::Document>::operation(*this, getDocument());                                        \
    }                                                                                                                  \
    std::unique_ptr<ConstOperationNodeAdapter> Adapter::createConstOperationRootNodeAdapter() const                    \
    {                                                                                                                  \
        return Roots<RootKind, DOM::Document>::constOperation(*this, getDocument());                                   \
    }                                                                                                                  \
    DOM::TextWithTombstones* Adapter::getMainTextWithTombstones() const                                                \
    {                                                                                                                  \
        return &getDocument().getMainText();                                                                           \
    }

TextDocumentAdapter::TextDocumentAdapter(std::shared_ptr<DOM::Document> document)
    : DocumentAdapter(std::move(document))
{
    // Asks the base for the pointer, because the parameter has been moved from by now.
    requireType(getDocumentPtr(), DOM::DocumentType::Text);
}

// The root template has to fit the type required in the constructor above, as nothing in these
// definitions checks the type again.
VORN_DC_DOCUMENT_ROOTS(TextDocumentAdapter, GenericTextDocumentNodeAdapter)

WorkbookDocumentAdapter::WorkbookDocumentAdapter(std::shared_ptr<DOM::Document> document)
    : DocumentAdapter(std::move(document))
{
    // A workbook's main text holds worksheets, and the operations on it follow rules of their own,
    // so the kind is settled here once.
    requireType(getDocumentPtr(), DOM::DocumentType::Workbook);
}

// The main text given out here is the list of worksheets, each of them a table block.
VORN_DC_DOCUMENT_ROOTS(WorkbookDocumentAdapter, GenericWorkbookDocumentNodeAdapter)

PresentationDocumentAdapter::PresentationDocumentAdapter(std::shared_ptr<DOM::Document> document)
    : DocumentAdapter(std::move(document))
{
    // The same rule as for the other kinds: the adapter is tied to presentations before any root
    // is made.
    requireType(getDocumentPtr(), DOM::DocumentType::Presentation);
}

VORN_DC_DOCUMENT_ROOTS(PresentationDocumentAdapter, GenericPresentationDocumentNodeAdapter)

#undef VORN_DC_DOCUMENT_ROOTS

BlocksAdapter::BlocksAdapter(std::shared_ptr<DOM::TextWithTombstones> text)
    : _text(std::move(text))
{
    // The text must not be null: getBlocks goes through the pointer without a test, so the pointer
    // passes derefPtr here first.
    derefPtr(_text);
}

// The const covers the adapter and not the text it shares: a change made through the result is a
// change to the text itself.
DOM::BlockVector& BlocksAdapter::getBlocks() const
{
    return _text->getBlocks();
}

BlocksAdapterWithNodeAdapter::BlocksAdapterWithNodeAdapter(std::shared_ptr<DOM::TextWithTombstones> text)
    : BlocksAdapter(std::move(text))
{
}

// The tree starts at the text itself and not at a document, so there is no document level above
// it.
std::unique_ptr<NativeNodeAdapter> BlocksAdapterWithNodeAdapter::createRootNodeAdapter() const
{
    return Roots<GenericTemporaryDOMNodeAdapter, DOM::TextWithTombstones>::native(*this, getTextWithTombstones());
}

std::unique_ptr<ConstNativeNodeAdapter> BlocksAdapterWithNodeAdapter::createConstRootNodeAdapter() const
{
    return Roots<GenericTemporaryDOMNodeAdapter, DOM::TextWithTombstones>::constNative(*this, getTextWithTombstones());
}

std::unique_ptr<OperationNodeAdapter> BlocksAdapterWithNodeAdapter::createOperationRootNodeAdapter() const
{
    return Roots<GenericTemporaryDOMNodeAdapter, DOM::TextWithTombstones>::operation(*this, getTextWithTombstones());
}

std::unique_ptr<ConstOperationNodeAdapter> BlocksAdapterWithNodeAdapter::createConstOperationRootNodeAdapter() const
{
    return Roots<GenericTemporaryDOMNodeAdapter, DOM::TextWithTombstones>::constOperation(*this,
                                                                                          getTextWithTombstones());
}

// Root and main text are the same object here, so unlike the base class this does not answer null.
DOM::TextWithTombstones* BlocksAdapterWithNodeAdapter::getMainTextWithTombstones() const
{
    return &getTextWithTombstones();
}
} // namespace DOMCollaboration
} // namespace Vorn
