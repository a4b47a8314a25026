#pragma once

#include "Utils/Public/Assert/AssertSites.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace Vorn
{
// An owning pointer that is never null: making one from null, or using one
// that was moved from, is a broken precondition.
template <typename T, bool IsUnique>
class CheckedPtrImpl
{
public:
    using Pointer = std::conditional_t<IsUnique, std::unique_ptr<T>, std::shared_ptr<T>>;

    explicit CheckedPtrImpl(Pointer ptr)
        : _ptr(std::move(ptr))
    {
        if (!_ptr)
            VORN_FAIL_AT(UtilsSites::CheckedPtrConstruct, "_ptr");
    }

    template <typename U, bool OtherUnique,
              typename = std::enable_if_t<std::is_convertible<U*, T*>::value && (!IsUnique || OtherUnique)>>
    CheckedPtrImpl(CheckedPtrImpl<U, OtherUnique> other) // NOLINT: implicit like the pointers it wraps
        : CheckedPtrImpl(Pointer(std::move(other).release()))
    {
    }

    T& operator*() const { return *get(); }
    T* operator->() const { return get(); }

    T* get() const
    {
        if (!_ptr)
            VORN_FAIL_AT(UtilsSites::CheckedPtrGet, "_ptr");
        return _ptr.get();
    }

    // Only a pointer that was moved from is empty; outside input may hand one
    // over, so readers that must not stop can ask first.
    bool isEmpty() const noexcept { return !_ptr; }

    // The underlying owning pointer (shared form only).
    template <bool U = IsUnique, typename = std::enable_if_t<!U>>
    std::shared_ptr<T> const& getShared() const
    {
        get();
        return _ptr;
    }

    template <bool U = IsUnique, typename = std::enable_if_t<!U>>
    operator std::shared_ptr<T> const&() const // NOLINT: used where plain shared pointers are expected
    {
        return getShared();
    }

    Pointer release() &&
    {
        get();
        return std::move(_ptr);
    }

    friend bool operator==(CheckedPtrImpl const& a, CheckedPtrImpl const& b) { return a._ptr == b._ptr; }
    friend bool operator!=(CheckedPtrImpl const& a, CheckedPtrImpl const& b) { return a._ptr != b._ptr; }

private:
    Pointer _ptr;
};

template <typename T>
using SharedPtr = CheckedPtrImpl<T, false>;
template <typename T>
using SharedConstPtr = CheckedPtrImpl<T const, false>;
template <typename T>
using UniquePtr = CheckedPtrImpl<T, true>;

template <typename T, typename... Args>
SharedPtr<T> makeShared(Args&&... args)
{
    return SharedPtr<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

template <typename T, typename... Args>
UniquePtr<T> makeUnique(Args&&... args)
{
    return UniquePtr<T>(std::make_unique<T>(std::forward<Args>(args)...));
}
} // namespace Vorn
