#pragma once

namespace Hypodermic
{
class Container;
} // namespace Hypodermic

namespace Vorn
{
namespace Adapter
{
class EditorIteratorFactory;
} // namespace Adapter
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
// Copy, cut and paste for one translator. It will build its context from
// what it is given here, then its copy and paste managers over that context.
class Manager
{
public:
    Manager(ActionTranslator& translator, OperationsHandler& operationsHandler,
            Adapter::EditorIteratorFactory const& iteratorFactory, PageInfoProvider const& pageInfo,
            Formulas::FormulaEngine const& formulaEngine, Hypodermic::Container& container);
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;

private:
    ActionTranslator& _translator;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
