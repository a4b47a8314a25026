#pragma once

#include "Utils/Public/UUID/UUID.h"

#include <functional>
#include <memory>

namespace Hypodermic
{
class Container;
} // namespace Hypodermic

namespace Vorn
{
namespace Adapter
{
class EditorIteratorFactory;
class FormatHandler;
} // namespace Adapter
namespace DOM
{
class Document;
} // namespace DOM
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
} // namespace DOMCollaboration
namespace FilterUtils
{
class MediaStorage;
} // namespace FilterUtils
namespace HTMLFilter
{
class Filter;
} // namespace HTMLFilter
namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
class ActionTranslator;
class OperationsHandler;
class PageInfoProvider;

namespace Clipboard
{
// Where copy and paste find the services around them. Only the HTML filter
// it caches is its own; everything else is borrowed: the translator owns the
// handler and the clipboard manager, the host the factory, the provider, the
// engine and the container.
class Context
{
public:
    Context(ActionTranslator& translator, OperationsHandler& operationsHandler,
            Adapter::EditorIteratorFactory const& iteratorFactory, PageInfoProvider const& pageInfoProvider,
            Formulas::FormulaEngine const& formulaEngine, Hypodermic::Container& container);
    // A move takes the cache along and keeps the same services.
    Context(Context&&) noexcept;
    Context& operator=(Context&&) noexcept;
    Context(Context const&) = delete;
    Context& operator=(Context const&) = delete;
    ~Context();

    ActionTranslator& getActionTranslator() const { return _actionTranslator; }
    OperationsHandler& getOperationsHandler() const { return _operationsHandler; }
    Hypodermic::Container& getContainer() const { return _container; }
    Adapter::EditorIteratorFactory const& getIteratorFactory() const { return _iteratorFactory; }
    PageInfoProvider const& getPageInfoProvider() const { return _pageInfoProvider; }
    Formulas::FormulaEngine const& getFormulaEngine() const { return _formulaEngine; }
    UUID const& getEditingSessionID() const;
    // The translator's document ("_ptr" without one).
    DOMCollaboration::DocumentAdapterWithNodeAdapter& getAdapter() const;
    // The document behind the adapter; null for a bare block list.
    DOM::Document const* getDocument() const;
    // The iterator factory's ("plainPtr" without one).
    Adapter::FormatHandler const& getFormatHandler() const;
    // The host's storage, asked of the container on every call (the host may
    // register one late); empty when it registered none.
    std::shared_ptr<FilterUtils::MediaStorage> getMediaStorage() const;
    // The host's HTML filter, asked of the container until it gives one and
    // kept from then on (a later registration is not seen); empty while the
    // host registered none, and then nothing pastes HTML.
    std::shared_ptr<HTMLFilter::Filter> const& getHTMLFilter() const;

private:
    // Filled on first use; the managers borrow the context read-only.
    mutable std::shared_ptr<HTMLFilter::Filter> _htmlFilter;
    std::reference_wrapper<ActionTranslator> _actionTranslator;
    std::reference_wrapper<OperationsHandler> _operationsHandler;
    std::reference_wrapper<Hypodermic::Container> _container;
    std::reference_wrapper<Adapter::EditorIteratorFactory const> _iteratorFactory;
    std::reference_wrapper<PageInfoProvider const> _pageInfoProvider;
    std::reference_wrapper<Formulas::FormulaEngine const> _formulaEngine;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
