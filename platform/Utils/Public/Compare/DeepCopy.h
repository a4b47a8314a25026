#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
// Copies a vector of owning pointers to polymorphic elements through their
// clone; a null element stays null.
template <typename T>
std::vector<std::unique_ptr<T>> deepCopyImpl(std::vector<std::unique_ptr<T>> const& source)
{
    std::vector<std::unique_ptr<T>> result;
    result.reserve(source.size());
    for (auto const& element : source)
    {
        std::unique_ptr<T> copy;
        if (element)
            element->clone(copy);
        result.push_back(std::move(copy));
    }
    return result;
}
} // namespace Vorn
