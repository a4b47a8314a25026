/*
 * Gives copy and paste their services, mostly by asking the translator, the iterator factory or
 * the container anew on each call. The HTML filter is the exception, cached once resolved. The
 * document is reached by sending a visitor through the translator's adapter.
 */
#include "Controller/Clipboard/Ctrl_ClipboardContext.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "FilterUtils/Public/FU_MediaStorage.h"
#include "HTMLFilter/Public/HF_Filter.h"
#include "Hypodermic/Public/Hyp_Container.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// Turns the adapter's kind into a document pointer. The three kinds that have a document go
// through take; the block list kind only sets visited, which tells a legitimate null document from
// a visitor that was never called.
struct DocumentOf final : DOMCollaboration::DocumentAdapterVisitor
{
    void visit(DOMCollaboration::PresentationDocumentAdapter const& adapter) override { take(adapter); }
    void visit(DOMCollaboration::TextDocumentAdapter const& adapter) override { take(adapter); }
    void visit(DOMCollaboration::WorkbookDocumentAdapter const& adapter) override { take(adapter); }
    void visit(DOMCollaboration::BlocksAdapterWithNodeAdapter const&) override { visited = true; }

    void take(DOMCollaboration::DocumentAdapter const& adapter)
    {
        document = &adapter.getDocument();
        visited = true;
    }

    DOM::Document const* document = nullptr;
    bool visited = false;
};
} // namespace

Context::Context(ActionTranslator& translator, OperationsHandler& operationsHandler,
                 Adapter::EditorIteratorFactory const& iteratorFactory, PageInfoProvider const& pageInfoProvider,
                 Formulas::FormulaEngine const& formulaEngine, Hypodermic::Container& container)
    : _actionTranslator(translator)
    , _operationsHandler(operationsHandler)
    , _container(container)
    , _iteratorFactory(iteratorFactory)
    , _pageInfoProvider(pageInfoProvider)
    , _formulaEngine(formulaEngine)
{
}

Context::Context(Context&&) noexcept = default;
// Assignment works because the services sit in reference_wrapper members: it rebinds them to the
// other context's services and does not assign to the services themselves.
Context& Context::operator=(Context&&) noexcept = default;
Context::~Context() = default;

UUID const& Context::getEditingSessionID() const { return getActionTranslator().getEditingSessionID(); }

DOMCollaboration::DocumentAdapterWithNodeAdapter& Context::getAdapter() const
{
    return derefPtr(getActionTranslator().getAdapter().get());
}

DOM::Document const* Context::getDocument() const
{
    DocumentOf visitor;
    getAdapter().accept(visitor);
    // The check is on visited, not on the document, because null is a valid answer here.
    bool const result = visitor.visited;
    VORN_ASSERT(result);
    return visitor.document;
}

Adapter::FormatHandler const& Context::getFormatHandler() const
{
    return derefPtr(getIteratorFactory().getFormatHandler());
}

std::shared_ptr<FilterUtils::MediaStorage> Context::getMediaStorage() const
{
    return getContainer().resolve<FilterUtils::MediaStorage>();
}

std::shared_ptr<HTMLFilter::Filter> const& Context::getHTMLFilter() const
{
    if (!_htmlFilter)
        _htmlFilter = getContainer().resolve<HTMLFilter::Filter>();
    // This refers to the cache member itself, so a caller that needs the filter beyond the
    // context's life must copy the pointer.
    return _htmlFilter;
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
