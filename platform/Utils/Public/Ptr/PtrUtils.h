#pragma once

#include "Utils/Public/Assert/Assert.h"

#include <memory>

namespace Vorn
{
// The object a pointer that must not be null points to.
template <typename T>
T& derefPtr(T* ptr)
{
    if (ptr == nullptr)
        doFailAssert("Utils/Public/Ptr/PtrUtils", 246, "plainPtr");
    return *ptr;
}

template <typename T, typename D>
T& derefPtr(std::unique_ptr<T, D> const& ptr)
{
    if (!ptr)
        doFailAssert("Utils/Public/Ptr/PtrUtils", 254, "plainPtr");
    return *ptr;
}

template <typename T>
T& derefPtr(std::shared_ptr<T> const& ptr)
{
    if (!ptr)
        doFailAssert("Utils/Public/Ptr/PtrUtils", 254, "plainPtr");
    return *ptr;
}
} // namespace Vorn
