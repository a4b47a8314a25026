#pragma once

// Families of operation kinds the document operation executor applies
// besides the text planes: each family tells whether an operation is one of
// its kinds and, when it is, applies it, reports it and returns what takes
// it back exactly. A new family adds one function here and one line to the
// executor's dispatch.

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOMCollaboration/Public/DC_DOMNodeAdapter.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "Utils/Public/Cast/Cast.h"

#include <functional>
#include <memory>
#include <sstream>

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
struct Context
{
    DocumentAdapterWithNodeAdapter& document;
    std::weak_ptr<ExecutorNotificationObserver> const& observer;
    // The executor's own path for text planes (an operation a family turns
    // into a text list operation goes there), returning what takes it back.
    std::function<std::unique_ptr<CollaborationEngine::Operation>(CollaborationEngine::Operation const&)> applyToText;
};

// Rows and columns of tables (their insertion, removal and styles), frame
// and conditional-format lists, moves of conditional formats and worksheets,
// and the properties of tables (the size among them), frames, charts,
// conditional formats and cells. Null when the operation is none of these.
std::unique_ptr<CollaborationEngine::Operation> applyTableOperation(Context const& context,
                                                                    CollaborationEngine::Operation const& operation);

// Insertions and removals of header/footer pairs, comments, notes, named
// text and table styles, and scripts. Null when the operation is none of
// these.
std::unique_ptr<CollaborationEngine::Operation>
applyCollectionOperation(Context const& context, CollaborationEngine::Operation const& operation);

// Properties of the document, of sections, header/footer pairs, comments,
// notes, named text styles and field blocks. Null when the operation is none
// of these.
std::unique_ptr<CollaborationEngine::Operation> applyPropertyOperation(Context const& context,
                                                                       CollaborationEngine::Operation const& operation);

// An operation of a kind, or a property of a node kind, this document does
// not apply.
[[noreturn]] inline void unsupported(CollaborationEngine::Operation const& operation,
                                     char const* why = "no node of this document applies it")
{
    std::ostringstream message;
    message << "The document cannot apply " << operation << ": " << why;
    throw OperationNotSupportedError(message.str());
}

[[noreturn]] inline void malformed(CollaborationEngine::Operation const& operation, char const* why)
{
    std::ostringstream message;
    message << operation << " does not fit the document: " << why;
    throw MalformedOperationError(message.str());
}

// The operation form of a node adapter kind, writable.
template <template <typename, typename, bool> class Adapter>
using Writable = Adapter<CollaborationEngine::OperationNodeAddressTag, unsigned long, false>;

// The node the operation's address names, as exactly an A (kept alive by
// the holder); malformed when it names nothing or a node of another kind.
template <typename A>
A& open(Context const& context, CollaborationEngine::HierarchicalOperation const& operation,
        std::unique_ptr<OperationNodeAdapter>& holder)
{
    holder = ElementPathUtils::createDOMNodeAdapter(context.document, operation.getAddress());
    auto* adapter = cast<A>(holder.get());
    if (adapter == nullptr)
        malformed(operation, "its address names no node of its kind");
    return *adapter;
}

// Runs the report; an observer that throws has the change taken back first,
// so the operation stays all or nothing.
template <typename Report, typename TakeBack>
void deliver(std::weak_ptr<ExecutorNotificationObserver> const& observer, Report report, TakeBack takeBack)
{
    std::shared_ptr<ExecutorNotificationObserver> const locked = observer.lock();
    if (!locked)
        return;
    try
    {
        report(*locked);
    }
    catch (...)
    {
        takeBack();
        throw;
    }
}

// Sets property P of one node from the operation's new value through read
// and write, reports it with the values before and after, and returns the
// set-property operation that restores the value read. The old value the
// operation carries is not compared with the live one: it is a peer's view.
template <PropertyId P, typename Read, typename Write, typename Report>
std::unique_ptr<CollaborationEngine::Operation>
setProperty(std::weak_ptr<ExecutorNotificationObserver> const& observer,
            CollaborationEngine::SetPropertyOperation const& operation, Read read, Write write, Report report)
{
    namespace CE = CollaborationEngine;
    using T = PropertyType<P>;
    using Value = CE::SimpleDataValue<T>;
    T const* value = CE::getSimpleDataValue<T>(operation.getNewValue());
    if (value == nullptr || CE::getSimpleDataValue<T>(operation.getOldValue()) == nullptr)
        malformed(operation, "its values are not of the property's type");
    auto previous = std::make_unique<Value>(CE::DataValueRules::clone(read()));
    write(CE::DataValueRules::clone(*value));
    deliver(
        observer,
        [&](ExecutorNotificationObserver& target) { report(target, *previous, operation.getNewValue()); },
        [&] { write(CE::DataValueRules::clone(previous->getValue())); });
    return std::make_unique<CE::SetPropertyOperation>(operation.getAddress(), operation.getNodeType(),
                                                      operation.getPropertyId(),
                                                      std::make_unique<Value>(CE::DataValueRules::clone(*value)),
                                                      std::move(previous));
}

// Sets one of the properties kept in a run style (that of a run, of a
// paragraph mark or of a field block) through the node's style and its
// setter; a style equal to the default one is stored as none, so that taking
// a change back gives the node the style pointer state it had. A property no
// run style keeps is refused.
std::unique_ptr<CollaborationEngine::Operation>
setRunStyleProperty(Context const& context, CollaborationEngine::SetPropertyOperation const& operation,
                    std::function<DOM::RunStyle const&()> const& style,
                    std::function<void(DOM::SharedStylePtr<DOM::RunStyle>)> const& setStyle,
                    std::function<void(ExecutorNotificationObserver&)> const& report);
// The same for nodes whose reports tell only which property changed.
template <PropertyId P, typename Read, typename Write, typename Report>
std::unique_ptr<CollaborationEngine::Operation>
setPropertyReportingWhich(std::weak_ptr<ExecutorNotificationObserver> const& observer,
                          CollaborationEngine::SetPropertyOperation const& operation, Read read, Write write,
                          Report const& report)
{
    return setProperty<P>(observer, operation, read, write,
                          [&report](ExecutorNotificationObserver& target, CollaborationEngine::DataValue const&,
                                    CollaborationEngine::DataValue const&) { report(target); });
}

// A style equal to the default one is kept as none, so that taking a change
// back gives the node the style pointer state it had.
template <typename Style>
DOM::SharedStylePtr<Style> share(DocumentAdapterWithNodeAdapter const& document, Style style)
{
    if (style == Style())
        return nullptr;
    return document.getSharedObjectFactory().create(std::move(style));
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
