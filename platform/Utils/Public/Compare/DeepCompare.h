#pragma once

#include <boost/intrusive_ptr.hpp>
#include <boost/optional.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace Vorn
{
template <typename T>
bool areDeeplyEqual(T const& a, T const& b);

namespace ComparisonDetails
{
// Pointers compare by what they point to: the same pointer (two nulls
// included) is equal without looking further, exactly one null is unequal.
template <typename Ptr>
bool arePointersDeeplyEqual(Ptr const& a, Ptr const& b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return areDeeplyEqual(*a, *b);
}

template <typename T, typename Allocator>
bool areVectorsDeeplyEqual(std::vector<T, Allocator> const& a, std::vector<T, Allocator> const& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!areDeeplyEqual(a[i], b[i]))
            return false;
    return true;
}

// The equality of a value type; specialised for the holders whose equality
// must look through them.
template <typename T>
struct DeepEquality
{
    static bool equal(T const& a, T const& b) { return a == b; }
};

template <typename T>
struct DeepEquality<std::shared_ptr<T>>
{
    static bool equal(std::shared_ptr<T> const& a, std::shared_ptr<T> const& b) { return arePointersDeeplyEqual(a, b); }
};

template <typename T, typename D>
struct DeepEquality<std::unique_ptr<T, D>>
{
    static bool equal(std::unique_ptr<T, D> const& a, std::unique_ptr<T, D> const& b)
    {
        return arePointersDeeplyEqual(a, b);
    }
};

template <typename T>
struct DeepEquality<boost::intrusive_ptr<T>>
{
    static bool equal(boost::intrusive_ptr<T> const& a, boost::intrusive_ptr<T> const& b)
    {
        return arePointersDeeplyEqual(a, b);
    }
};

template <typename T, typename Allocator>
struct DeepEquality<std::vector<T, Allocator>>
{
    static bool equal(std::vector<T, Allocator> const& a, std::vector<T, Allocator> const& b)
    {
        return areVectorsDeeplyEqual(a, b);
    }
};

template <typename T>
struct DeepEquality<boost::optional<T>>
{
    static bool equal(boost::optional<T> const& a, boost::optional<T> const& b)
    {
        if (!a || !b)
            return !a && !b;
        return areDeeplyEqual(*a, *b);
    }
};
} // namespace ComparisonDetails

// Equality by content: pointers, optionals and vectors are looked through,
// anything else uses its own equality operator.
template <typename T>
bool areDeeplyEqual(T const& a, T const& b)
{
    return ComparisonDetails::DeepEquality<T>::equal(a, b);
}
} // namespace Vorn
