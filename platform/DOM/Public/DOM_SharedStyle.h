#pragma once

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Vorn
{
namespace DOM
{
class SharedObjectFactory;

// An immutable style shared by every node that uses it, counted
// intrusively. Only SharedObjectFactory makes them, so that the document
// decides how styles are shared.
template <typename X>
class SharedStyle
{
public:
    using StyleType = X;

    SharedStyle(SharedStyle const&) = delete;
    SharedStyle& operator=(SharedStyle const&) = delete;

    X const& get() const { return _value; }

    // The number of holders; for diagnostics, the count may change at once.
    std::uint32_t getUseCount() const { return _useCount.load(std::memory_order_relaxed); }

    // Two shared styles are equal when their styles are.
    friend bool operator==(SharedStyle const& a, SharedStyle const& b) { return &a == &b || a._value == b._value; }
    friend bool operator!=(SharedStyle const& a, SharedStyle const& b) { return !(a == b); }

    friend void intrusive_ptr_add_ref(SharedStyle const* style)
    {
        style->_useCount.fetch_add(1, std::memory_order_relaxed);
    }
    friend void intrusive_ptr_release(SharedStyle const* style)
    {
        if (style->_useCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete style;
    }

private:
    friend class SharedObjectFactory;

    explicit SharedStyle(X value)
        : _value(std::move(value))
    {
    }
    ~SharedStyle() = default;

    X const _value;
    mutable std::atomic<std::uint32_t> _useCount{0};
};

template <typename X>
using SharedStylePtr = boost::intrusive_ptr<SharedStyle<X> const>;

class SharedObjectFactory
{
public:
    template <typename X>
    SharedStylePtr<X> create(X value) const
    {
        return SharedStylePtr<X>(new SharedStyle<X>(std::move(value)));
    }
};

// The style behind a pointer, or the default style for none.
template <typename X>
X const& derefSharedStyle(SharedStylePtr<X> const& style)
{
    static X const emptyStyle{};
    return style ? style->get() : emptyStyle;
}

// Replaces the pointer by a new shared style holding a copy of the value;
// the previous style loses its reference once the new one is stored.
template <typename X>
void setStyleTo(SharedObjectFactory const& factory, SharedStylePtr<X>& style, X const& value)
{
    style = factory.create(X(value));
}

namespace SetToSharedStyleDetails
{
// setPropsTo is found by argument-dependent lookup among the style
// setters; an lvalue argument is copied for it, an rvalue moved.
template <typename X, typename Props>
void applyProps(X& value, Props&& props)
{
    std::decay_t<Props> local(std::forward<Props>(props));
    setPropsTo(value, local);
}

// A new shared style equal to the current one except for the given members.
// The pointer changes only once the new style exists.
template <typename X, typename... Args>
void setToSharedStyleVariadicImpl(SharedObjectFactory const& factory, SharedStylePtr<X>& style, Args&&... args)
{
    X value(derefSharedStyle(style));
    (applyProps(value, std::forward<Args>(args)), ...);
    style = factory.create(X(value));
}
} // namespace SetToSharedStyleDetails

// The same with the shared-object factory of a document adapter (any type
// with getSharedObjectFactory(); the document model does not know adapters).
template <typename Adapter, typename X, typename... Args>
auto setToSharedStyle(Adapter const& adapter, SharedStylePtr<X>& style, Args&&... args)
    -> decltype(static_cast<SharedObjectFactory const&>(adapter.getSharedObjectFactory()), void())
{
    SetToSharedStyleDetails::setToSharedStyleVariadicImpl(adapter.getSharedObjectFactory(), style,
                                                          std::forward<Args>(args)...);
}

template <typename Adapter, typename X>
auto setStyleTo(Adapter const& adapter, SharedStylePtr<X>& style, X const& value)
    -> decltype(static_cast<SharedObjectFactory const&>(adapter.getSharedObjectFactory()), void())
{
    setStyleTo(adapter.getSharedObjectFactory(), style, value);
}
} // namespace DOM
} // namespace Vorn
