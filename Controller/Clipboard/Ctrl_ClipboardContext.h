#pragma once

#include "Utils/Public/UUID/UUID.h"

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
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
} // namespace DOMCollaboration
namespace FilterUtils
{
class MediaStorage;
} // namespace FilterUtils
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
// Where copy and paste find the services around them. Everything is
// borrowed: the translator owns the handler and the clipboard manager, the
// host the factory, the provider, the engine and the container.
class Context
{
public:
    Context(ActionTranslator& translator, OperationsHandler& operationsHandler,
            Adapter::EditorIteratorFactory const& iteratorFactory, PageInfoProvider const& pageInfoProvider,
            Formulas::FormulaEngine const& formulaEngine, Hypodermic::Container& container);
    Context(Context&&) = default;
    Context(Context const&) = delete;
    Context& operator=(Context const&) = delete;

    ActionTranslator& getActionTranslator() const { return _actionTranslator; }
    OperationsHandler& getOperationsHandler() const { return _operationsHandler; }
    Hypodermic::Container& getContainer() const { return _container; }
    Adapter::EditorIteratorFactory const& getIteratorFactory() const { return _iteratorFactory; }
    PageInfoProvider const& getPageInfoProvider() const { return _pageInfoProvider; }
    Formulas::FormulaEngine const& getFormulaEngine() const { return _formulaEngine; }
    UUID const& getEditingSessionID() const;
    // The translator's document ("_ptr" without one).
    DOMCollaboration::DocumentAdapterWithNodeAdapter& getAdapter() const;
    // The iterator factory's ("plainPtr" without one).
    Adapter::FormatHandler const& getFormatHandler() const;
    // The host's storage, asked of the container on every call (the host may
    // register one late); empty when it registered none.
    std::shared_ptr<FilterUtils::MediaStorage> getMediaStorage() const;

private:
    ActionTranslator& _actionTranslator;
    OperationsHandler& _operationsHandler;
    Hypodermic::Container& _container;
    Adapter::EditorIteratorFactory const& _iteratorFactory;
    PageInfoProvider const& _pageInfoProvider;
    Formulas::FormulaEngine const& _formulaEngine;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
