#pragma once

#include "Utils/Public/Compare/NumberEquality.h"

#include <boost/optional.hpp>

#include <cmath>
#include <ostream>

namespace Vorn
{
// A tri-state flag: set to true, set to false, or not set.
using BoolOpt = boost::optional<bool>;

// A spreadsheet number.
class FloatNumber
{
public:
    FloatNumber() = default;
    explicit FloatNumber(double value)
        : _value(value)
    {
    }

    double getValue() const { return _value; }

    FloatNumber& operator+=(FloatNumber const& other)
    {
        _value += other._value;
        return *this;
    }
    FloatNumber& operator*=(FloatNumber const& other)
    {
        _value *= other._value;
        return *this;
    }

    friend bool operator<(FloatNumber const& a, FloatNumber const& b) { return a._value < b._value; }
    friend bool operator>(FloatNumber const& a, FloatNumber const& b) { return b < a; }
    friend bool operator==(FloatNumber const& a, FloatNumber const& b) { return areNumbersEqual(a._value, b._value); }
    friend bool operator!=(FloatNumber const& a, FloatNumber const& b) { return !(a == b); }
    // Found by argument lookup only, so that calls on plain doubles keep the
    // standard functions.
    friend FloatNumber pow(FloatNumber const& base, double exponent)
    {
        return FloatNumber(std::pow(base._value, exponent));
    }
    friend bool isfinite(FloatNumber const& number) { return std::isfinite(number._value); }
    friend bool isinf(FloatNumber const& number) { return std::isinf(number._value); }
    friend std::ostream& operator<<(std::ostream& stream, FloatNumber const& number) { return stream << number._value; }

private:
    double _value = 0.0;
};
} // namespace Vorn
