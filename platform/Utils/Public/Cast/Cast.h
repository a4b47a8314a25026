#pragma once

#include "Utils/Public/Errors/Errors.h"

#include <boost/numeric/conversion/cast.hpp>

#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Vorn
{
namespace CastDetails
{
// Type identity as std::type_info equality: the same name pointer, or, when
// the name is not marked unique ('*'), the same name text.
inline bool sameType(std::type_info const& a, std::type_info const& b)
{
    if (a.name() == b.name())
        return true;
    return a.name()[0] != '*' && std::strcmp(a.name(), b.name()) == 0;
}

// Whether a From pointer converts to a Result pointer by static_cast (T a
// derived class through non-virtual, unambiguous bases).
template <typename Result, typename From, typename = void>
struct StaticallyCastable : std::false_type
{
};
template <typename Result, typename From>
struct StaticallyCastable<Result, From, decltype(void(static_cast<Result>(std::declval<From*>())))> : std::true_type
{
};

// A class family may tag its classes: the base answers getKind(), and each
// final class names its own tag as ClassKind. Within such a family an exact
// type is one compare of tags, with no type-name comparison across libraries.
template <typename T, typename From, typename = void>
struct KindTagged : std::false_type
{
};
template <typename T, typename From>
struct KindTagged<T, From, std::void_t<decltype(T::ClassKind), decltype(std::declval<From const&>().getKind())>>
    : std::bool_constant<std::is_final<T>::value && std::is_base_of<std::remove_const_t<From>, T>::value &&
                         std::is_same<std::remove_const_t<decltype(T::ClassKind)>,
                                      decltype(std::declval<From const&>().getKind())>::value &&
                         StaticallyCastable<T const*, std::remove_const_t<From> const>::value>
{
};
} // namespace CastDetails

// Exact-type downcast: the object itself when its dynamic type is exactly T,
// null otherwise (derived types of T included).
template <typename T, typename From>
auto cast(From* ptr) -> std::conditional_t<std::is_const<From>::value, T const*, T*>
{
    using Result = std::conditional_t<std::is_const<From>::value, T const*, T*>;
    if constexpr (CastDetails::KindTagged<T, std::remove_const_t<From>>::value)
    {
        return ptr != nullptr && ptr->getKind() == T::ClassKind ? static_cast<Result>(ptr) : nullptr;
    }
    else
    {
        if (ptr == nullptr || !CastDetails::sameType(typeid(*ptr), typeid(T)))
            return nullptr;
        // The type is known now; the second look dynamic_cast takes is needed
        // only through a virtual base or across.
        if constexpr (CastDetails::StaticallyCastable<Result, From>::value)
            return static_cast<Result>(ptr);
        else
            return dynamic_cast<Result>(ptr);
    }
}

// As cast, for a reference: a wrong type throws std::bad_cast.
template <typename T, typename From>
auto castRef(From& ref) -> std::conditional_t<std::is_const<From>::value, T const&, T&>
{
    auto* result = cast<T>(&ref);
    if (result == nullptr)
        throw std::bad_cast();
    return *result;
}

// Range-checked numeric conversion.
template <typename To, typename From>
To numCast(From value)
{
    try
    {
        return boost::numeric_cast<To>(value);
    }
    catch (boost::numeric::bad_numeric_cast const& error)
    {
        throw BadNumCastError(error.what());
    }
}
} // namespace Vorn
