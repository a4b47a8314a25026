#pragma once

#include "CollaborationEngine/Public/CE_DataValue.h"
#include "Utils/Public/Compare/NumberEquality.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
// How a value is copied and compared depends on its kind: a property record
// behind a shared pointer is copied deeply, a shared style is shared, a text
// element shares its block or run, numbers compare as numbers. The engine
// cannot know the document model, so each kind brings its own rules as two
// free functions found by argument-dependent lookup:
//
//     T    cloneDataValue(T const& value);
//     bool areDataValuesEqual(T const& a, T const& b);
//
// declared in the namespace of the value's type (the document model declares
// them next to its records, see DOM/Public/DOM_DataValueRules.h; the
// document-collaboration library for the text element). Only plain values
// (numbers, bool, strings, UUIDs, cell indices, 2-D sizes) and optionals and
// vectors of ruled values have rules here. A type without rules does not
// compile: it never falls back silently to a shallow copy or to operator==.
namespace DataValueRules
{
template <typename T>
struct IsPlainValue
    : std::integral_constant<bool, std::is_arithmetic<T>::value || std::is_same<T, std::string>::value
                                       || std::is_same<T, UUID>::value || std::is_same<T, CellIndex>::value>
{
};

template <typename T, std::enable_if_t<IsPlainValue<T>::value, int> = 0>
T cloneDataValue(T const& value)
{
    return value;
}

template <typename T, std::enable_if_t<IsPlainValue<T>::value, int> = 0>
bool areDataValuesEqual(T const& a, T const& b)
{
    if constexpr (std::is_arithmetic<T>::value)
        return areNumbersEqual(a, b);
    else
        return a == b;
}

template <typename T, std::enable_if_t<std::is_arithmetic<T>::value, int> = 0>
Size2D<T> cloneDataValue(Size2D<T> const& value)
{
    return value;
}

template <typename T, std::enable_if_t<std::is_arithmetic<T>::value, int> = 0>
bool areDataValuesEqual(Size2D<T> const& a, Size2D<T> const& b)
{
    return areSizesEqual(a, b);
}

template <typename T>
boost::optional<T> cloneDataValue(boost::optional<T> const& value);
template <typename T>
bool areDataValuesEqual(boost::optional<T> const& a, boost::optional<T> const& b);
template <typename T>
std::vector<T> cloneDataValue(std::vector<T> const& value);
template <typename T>
bool areDataValuesEqual(std::vector<T> const& a, std::vector<T> const& b);

// The entry points: the unqualified calls see the rules above and, through
// argument-dependent lookup, those declared next to the value's type.
template <typename T>
T clone(T const& value)
{
    return cloneDataValue(value);
}

template <typename T>
bool areEqual(T const& a, T const& b)
{
    return areDataValuesEqual(a, b);
}

// An optional is empty or holds a clone; equal when both are empty or both
// hold equal values.
template <typename T>
boost::optional<T> cloneDataValue(boost::optional<T> const& value)
{
    if (!value)
        return boost::none;
    return boost::optional<T>(DataValueRules::clone(*value));
}

template <typename T>
bool areDataValuesEqual(boost::optional<T> const& a, boost::optional<T> const& b)
{
    if (!a || !b)
        return !a && !b;
    return DataValueRules::areEqual(*a, *b);
}

// A vector is cloned element by element into reserved room, order kept;
// equal when of the same length with equal elements pairwise.
template <typename T>
std::vector<T> cloneDataValue(std::vector<T> const& value)
{
    std::vector<T> result;
    result.reserve(value.size());
    for (auto const& element : value)
        result.push_back(DataValueRules::clone(element));
    return result;
}

template <typename T>
bool areDataValuesEqual(std::vector<T> const& a, std::vector<T> const& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!DataValueRules::areEqual(a[i], b[i]))
            return false;
    return true;
}
} // namespace DataValueRules

// A value holding exactly one T, immutable once built. Clones and equality
// follow the rules of T (see DataValueRules).
template <typename T>
class SimpleDataValue final : public DataValue
{
public:
    using ValueType = T;

    explicit SimpleDataValue(T value)
        : _value(std::move(value))
    {
    }

    T const& getValue() const { return _value; }

    // The new value is complete before the destination is touched, so a
    // throwing copy leaves the destination as it was; the old content is
    // released only after the new one is stored.
    void clone(std::shared_ptr<DataValue>& destination) const override
    {
        destination = std::make_shared<SimpleDataValue>(DataValueRules::clone(_value));
    }

    void clone(std::unique_ptr<DataValue>& destination) const override
    {
        destination = std::make_unique<SimpleDataValue>(DataValueRules::clone(_value));
    }

    // A value of another T, or of another DataValue class, is never equal.
    // The class is final, so the cast succeeds for this exact type only.
    bool isEqual(DataValue const& other) const override
    {
        auto const* same = dynamic_cast<SimpleDataValue const*>(&other);
        return same != nullptr && DataValueRules::areEqual(_value, same->_value);
    }

private:
    T _value;
};

// The held value of a value known to be a SimpleDataValue<T>; null otherwise.
template <typename T>
T const* getSimpleDataValue(DataValue const& value)
{
    auto const* simple = dynamic_cast<SimpleDataValue<T> const*>(&value);
    return simple != nullptr ? &simple->getValue() : nullptr;
}
} // namespace CollaborationEngine
} // namespace Vorn
