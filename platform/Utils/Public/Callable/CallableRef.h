#pragma once

#include <utility>

namespace Vorn
{
template <typename Signature>
class CallableRef;

// A non-owning reference to a callable, for callbacks that must not outlive
// the call they are passed to.
template <typename R, typename... Args>
class CallableRef<R(Args...)>
{
public:
    virtual R operator()(Args... args) const = 0;
    virtual ~CallableRef() = default;
};

namespace CallableRefDetails
{
template <typename F, typename Signature>
class CallableWrapper;

template <typename F, typename R, typename... Args>
class CallableWrapper<F, R(Args...)> final : public CallableRef<R(Args...)>
{
public:
    explicit CallableWrapper(F& callable)
        : _callable(&callable)
    {
    }

    R operator()(Args... args) const override { return (*_callable)(std::forward<Args>(args)...); }

private:
    F* _callable;
};
} // namespace CallableRefDetails

template <typename Signature, typename F>
CallableRefDetails::CallableWrapper<F, Signature> makeCallableRef(F& callable)
{
    return CallableRefDetails::CallableWrapper<F, Signature>(callable);
}
} // namespace Vorn
