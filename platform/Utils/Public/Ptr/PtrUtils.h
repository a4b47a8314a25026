#pragma once

#include "Utils/Public/Assert/AssertSites.h"

#include <memory>

namespace Vorn
{
// The object a pointer that must not be null points to.
template <typename T>
T& derefPtr(T* ptr)
{
    if (ptr == nullptr)
        VORN_FAIL_AT(UtilsSites::PtrDerefPlain, "plainPtr");
    return *ptr;
}

template <typename T, typename D>
T& derefPtr(std::unique_ptr<T, D> const& ptr)
{
    if (!ptr)
        VORN_FAIL_AT(UtilsSites::PtrDerefOwning, "plainPtr");
    return *ptr;
}

template <typename T>
T& derefPtr(std::shared_ptr<T> const& ptr)
{
    if (!ptr)
        VORN_FAIL_AT(UtilsSites::PtrDerefOwning, "plainPtr");
    return *ptr;
}
} // namespace Vorn
