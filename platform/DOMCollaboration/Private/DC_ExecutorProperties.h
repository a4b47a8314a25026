#pragma once

// Property bindings: per node kind, the list of properties it carries, each
// bound to how it is read and written, and the one report of the kind. One
// routine walks the list for every set-property operation, and the same list
// answers whether a property is carried at all.

#include "DOMCollaboration/Private/DC_ExecutorFamilies.h"

#include "DOM/Public/DOM_Table.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
// One set-property operation on one opened node.
template <typename Node>
struct Setting
{
    using Report = void (*)(ExecutorNotificationObserver& observer, Setting const& setting,
                            CollaborationEngine::DataValue const& before, CollaborationEngine::DataValue const& after);

    Context const& context;
    CollaborationEngine::SetPropertyOperation const& operation;
    Node& node;
    // The node's native address, for kinds whose reports name it (empty for
    // the others).
    DOM::NativeNodeAddress const& address;
    Report report;

    PropertyId property() const { return static_cast<PropertyId>(operation.getPropertyId()); }

    void reportTo(ExecutorNotificationObserver& observer, CollaborationEngine::DataValue const& before,
                  CollaborationEngine::DataValue const& after) const
    {
        report(observer, *this, before, after);
    }
};

template <typename Node>
struct PropertyBinding
{
    using Erased = void (*)();
    using Set = std::unique_ptr<CollaborationEngine::Operation> (*)(PropertyBinding const& binding,
                                                                    Setting<Node> const& setting);

    PropertyId property;
    Set set;
    // The accessors, as their own function pointer types known to set.
    Erased read = nullptr;
    Erased write = nullptr;
};

namespace BindingDetails
{
template <PropertyId P, typename Node, typename Read, typename Write>
std::unique_ptr<CollaborationEngine::Operation> setField(PropertyBinding<Node> const& binding,
                                                         Setting<Node> const& setting)
{
    auto const read = reinterpret_cast<Read>(binding.read);
    auto const write = reinterpret_cast<Write>(binding.write);
    Node& node = setting.node;
    return setProperty<P>(
        setting.context.observer, setting.operation, [&]() -> decltype(auto) { return read(node); },
        [&](PropertyType<P> value) { write(node, std::move(value)); },
        [&](ExecutorNotificationObserver& observer, CollaborationEngine::DataValue const& before,
            CollaborationEngine::DataValue const& after) { setting.reportTo(observer, before, after); });
}

// Style edits go through a copy of the node's style, written back whole.
template <PropertyId P, typename Access, typename Read, typename Write>
std::unique_ptr<CollaborationEngine::Operation> setStyleField(PropertyBinding<typename Access::Node> const& binding,
                                                              Setting<typename Access::Node> const& setting)
{
    auto const read = reinterpret_cast<Read>(binding.read);
    auto const write = reinterpret_cast<Write>(binding.write);
    auto& node = setting.node;
    return setProperty<P>(
        setting.context.observer, setting.operation, [&]() -> decltype(auto) { return read(Access::style(node)); },
        [&](PropertyType<P> value)
        {
            typename Access::Style style = Access::style(node);
            write(style, std::move(value));
            Access::setStyle(node, std::move(style), setting.context.document);
        },
        [&](ExecutorNotificationObserver& observer, CollaborationEngine::DataValue const& before,
            CollaborationEngine::DataValue const& after) { setting.reportTo(observer, before, after); });
}

template <typename Node, std::unique_ptr<CollaborationEngine::Operation> (*Apply)(Setting<Node> const&)>
std::unique_ptr<CollaborationEngine::Operation> setCustom(PropertyBinding<Node> const&, Setting<Node> const& setting)
{
    return Apply(setting);
}
} // namespace BindingDetails

// P of the node, read by read(node) (a value or a const reference) and
// written by write(node, value); both captureless lambdas or functions.
template <PropertyId P, typename Node, typename Read, typename Write>
PropertyBinding<Node> field(Read read, Write write)
{
    auto* const reader = +read;
    auto* const writer = +write;
    return {P, &BindingDetails::setField<P, Node, decltype(reader), decltype(writer)>,
            reinterpret_cast<typename PropertyBinding<Node>::Erased>(reader),
            reinterpret_cast<typename PropertyBinding<Node>::Erased>(writer)};
}

// P kept in the node's style: read by read(style), changed by write(style,
// value). Access names the node, its style type and how the style is read
// and written back.
template <PropertyId P, typename Access, typename Read, typename Write>
PropertyBinding<typename Access::Node> styleField(Read read, Write write)
{
    using Node = typename Access::Node;
    auto* const reader = +read;
    auto* const writer = +write;
    return {P, &BindingDetails::setStyleField<P, Access, decltype(reader), decltype(writer)>,
            reinterpret_cast<typename PropertyBinding<Node>::Erased>(reader),
            reinterpret_cast<typename PropertyBinding<Node>::Erased>(writer)};
}

// P applied by a routine of its own (a value that is not stored as such, or
// one with conditions of its own).
template <PropertyId P, typename Node, std::unique_ptr<CollaborationEngine::Operation> (*Apply)(Setting<Node> const&)>
PropertyBinding<Node> custom()
{
    return {P, &BindingDetails::setCustom<Node, Apply>};
}

// A node kind: how its node is opened, whether its reports name it by its
// native address, its report and its property bindings.
template <typename Node>
class BoundProperties final : public NodeProperties
{
public:
    using Open = Node& (*)(Context const& context, CollaborationEngine::SetPropertyOperation const& operation,
                           std::unique_ptr<OperationNodeAdapter>& holder);

    BoundProperties(Open open, bool addressed, typename Setting<Node>::Report report,
                    std::vector<PropertyBinding<Node>> bindings, char const* refusal)
        : _open(open)
        , _addressed(addressed)
        , _report(report)
        , _bindings(std::move(bindings))
        , _refusal(refusal)
    {
    }

    bool carries(PropertyId property) const override { return find(property) != nullptr; }

    std::unique_ptr<CollaborationEngine::Operation>
    apply(Context const& context, CollaborationEngine::SetPropertyOperation const& operation) const override
    {
        PropertyBinding<Node> const& binding = bindingFor(operation);
        std::unique_ptr<OperationNodeAdapter> holder;
        Node& node = _open(context, operation, holder);
        return set(binding, context, operation, node);
    }

    // The same for a node the caller opened (or made) itself.
    std::unique_ptr<CollaborationEngine::Operation>
    applyTo(Context const& context, CollaborationEngine::SetPropertyOperation const& operation, Node& node) const
    {
        return set(bindingFor(operation), context, operation, node);
    }

private:
    PropertyBinding<Node> const* find(PropertyId property) const
    {
        for (auto const& binding : _bindings)
            if (binding.property == property)
                return &binding;
        return nullptr;
    }

    PropertyBinding<Node> const& bindingFor(CollaborationEngine::SetPropertyOperation const& operation) const
    {
        auto const* binding = find(static_cast<PropertyId>(operation.getPropertyId()));
        if (binding == nullptr)
            unsupported(operation, _refusal);
        return *binding;
    }

    std::unique_ptr<CollaborationEngine::Operation> set(PropertyBinding<Node> const& binding, Context const& context,
                                                        CollaborationEngine::SetPropertyOperation const& operation,
                                                        Node& node) const
    {
        DOM::NativeNodeAddress const address =
            _addressed ? ElementPathUtils::convertNodeAddress(context.document, operation.getAddress())
                       : DOM::NativeNodeAddress();
        return binding.set(binding, Setting<Node>{context, operation, node, address, _report});
    }

    Open _open;
    bool _addressed;
    typename Setting<Node>::Report _report;
    std::vector<PropertyBinding<Node>> _bindings;
    char const* _refusal;
};

// Opens the node as exactly the adapter kind A and returns what getter gives
// of it.
template <typename A, typename Node, Node& (A::*Get)() const>
Node& openAs(Context const& context, CollaborationEngine::SetPropertyOperation const& operation,
             std::unique_ptr<OperationNodeAdapter>& holder)
{
    return (open<A>(context, operation, holder).*Get)();
}

// A style a node keeps shared, read by Get and written by Set; a style
// equal to the default one is stored as none, so that taking a change back
// gives the node the style pointer state it had.
template <typename N, typename S, S const& (N::*Get)() const, void (N::*Set)(DOM::SharedStylePtr<S>)>
struct SharedStyleAccess
{
    using Node = N;
    using Style = S;
    static Style const& style(Node const& node) { return (node.*Get)(); }
    static void setStyle(Node& node, Style style, DocumentAdapterWithNodeAdapter const& document)
    {
        (node.*Set)(share(document, std::move(style)));
    }
};

// The parent style and its tracked change, kept alike in run and paragraph
// styles.
template <typename Access>
std::vector<PropertyBinding<typename Access::Node>> parentBindings()
{
    using S = typename Access::Style;
    using P = PropertyId;
    return {
        styleField<P::ParentUUID, Access>([](S const& s) { return s.getParentUUID().get(); },
                                          [](S& s, UUID v) { s.setParentUUID(DOM::ParentUUID(v)); }),
        styleField<P::TrackedParent, Access>(
            [](S const& s) { return s.getTrackedParent(); },
            [](S& s, std::shared_ptr<DOM::TrackedParent const> v) { s.setTrackedParent(v); }),
    };
}

// The properties kept in a run style (that of a run, of a paragraph mark or
// of a field block), those of the list only.
template <typename Access>
std::vector<PropertyBinding<typename Access::Node>> runStyleBindings(std::initializer_list<PropertyId> properties)
{
    using S = DOM::RunStyle;
    using P = PropertyId;
    std::vector<PropertyBinding<typename Access::Node>> all{
        styleField<P::RunProps, Access>([](S const& s) { return s.getRunProps(); },
                                        [](S& s, std::shared_ptr<DOM::RunProps const> v) { s.setRunProps(v); }),
        styleField<P::TrackedRunProps, Access>(
            [](S const& s) { return s.getTrackedRunProps(); },
            [](S& s, std::shared_ptr<DOM::TrackedRunProps const> v) { s.setTrackedRunProps(v); }),
        styleField<P::TrackedAction, Access>(
            [](S const& s) { return s.getTrackedAction(); },
            [](S& s, std::shared_ptr<DOM::TrackedAction const> v) { s.setTrackedAction(v); }),
        styleField<P::Hyperlink, Access>([](S const& s) { return s.getHyperlink(); },
                                         [](S& s, std::shared_ptr<DOM::Hyperlink const> v) { s.setHyperlink(v); }),
        styleField<P::CommentUUIDs, Access>([](S const& s) { return s.getCommentUUIDs(); },
                                            [](S& s, std::vector<UUID> v) { s.setCommentUUIDs(std::move(v)); }),
    };
    for (auto const& binding : parentBindings<Access>())
        all.push_back(binding);
    std::vector<PropertyBinding<typename Access::Node>> chosen;
    for (PropertyId property : properties)
        for (auto const& binding : all)
            if (binding.property == property)
                chosen.push_back(binding);
    return chosen;
}
// A table's size is no stored value: it runs as row and column steps
// (DC_ExecutorTableLines.cpp).
std::unique_ptr<CollaborationEngine::Operation> setTableSize(Setting<DOM::Table> const& setting);
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
