#pragma once

#include "Utils/Public/Clonable/Clonable.h"

#include <boost/optional.hpp>

#include <memory>
#include <type_traits>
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

template <typename T>
auto deepCopy(T const& value);

namespace DeepCopyDetails
{
template <typename T>
constexpr bool isClonable = std::is_base_of<Clonable<std::remove_const_t<T>>, std::remove_const_t<T>>::value;

// A copy that owns everything it points to. Values are copied as they are.
template <typename T, typename = void>
struct DeepCopier
{
    static T copy(T const& value) { return value; }
};

// An object of a polymorphic family (a block, a run, a table filter) is
// copied through its clone, whatever its own class, into a new owner.
template <typename T>
struct DeepCopier<T, std::enable_if_t<isClonable<T>>>
{
    static std::unique_ptr<T> copy(T const& value) { return value.cloneUnique(); }
};

// A new object behind a new pointer; the copy is mutable, since nobody else
// holds it yet.
template <typename T>
struct DeepCopier<std::shared_ptr<T>>
{
    using Mutable = std::remove_const_t<T>;
    static std::shared_ptr<Mutable> copy(std::shared_ptr<T> const& value)
    {
        if (!value)
            return nullptr;
        if constexpr (isClonable<T>)
        {
            std::shared_ptr<Mutable> result;
            value->clone(result);
            return result;
        }
        else
            return std::make_shared<Mutable>(*value);
    }
};

template <typename T>
struct DeepCopier<std::unique_ptr<T>>
{
    static std::unique_ptr<T> copy(std::unique_ptr<T> const& value)
    {
        if (!value)
            return nullptr;
        if constexpr (isClonable<T>)
        {
            std::unique_ptr<T> result;
            value->clone(result);
            return result;
        }
        else
            return std::make_unique<T>(*value);
    }
};

template <typename T>
struct DeepCopier<std::vector<T>>
{
    static auto copy(std::vector<T> const& value)
    {
        std::vector<T> result;
        result.reserve(value.size());
        for (auto const& element : value)
            result.push_back(deepCopy(element));
        return result;
    }
};

template <typename T>
struct DeepCopier<boost::optional<T>>
{
    static boost::optional<T> copy(boost::optional<T> const& value)
    {
        if (!value)
            return boost::none;
        return T(deepCopy(*value));
    }
};
} // namespace DeepCopyDetails

// A new, independent object equal to the given one.
template <typename T>
auto deepCopy(T const& value)
{
    return DeepCopyDetails::DeepCopier<T>::copy(value);
}
} // namespace Vorn
