#pragma once

#include "Utils/Public/Compare/NumberEquality.h"

#include <boost/optional.hpp>

#include <cstdint>

namespace Vorn
{
template <typename T>
struct Size2D
{
    T width{};
    T height{};

    Size2D() = default;
    Size2D(T width_, T height_)
        : width(width_)
        , height(height_)
    {
    }

    // Exact comparison: a NaN component is unequal, as floating point has it.
    friend bool operator==(Size2D const& a, Size2D const& b) { return a.width == b.width && a.height == b.height; }
    friend bool operator!=(Size2D const& a, Size2D const& b) { return !(a == b); }
};

// Equality as values: a NaN component equals NaN, so a copy of a size always
// equals its source. Document nodes compare their extents this way.
template <typename T>
bool areSizesEqual(Size2D<T> const& a, Size2D<T> const& b)
{
    return areNumbersEqual(a.width, b.width) && areNumbersEqual(a.height, b.height);
}

template <typename T>
bool areSizesEqual(boost::optional<Size2D<T>> const& a, boost::optional<Size2D<T>> const& b)
{
    return a && b ? areSizesEqual(*a, *b) : !a && !b;
}

// The 2-D value types that pass through the document model.
struct Vec2f
{
    float x = 0.f;
    float y = 0.f;
    friend bool operator==(Vec2f const& a, Vec2f const& b)
    {
        return areNumbersEqual(a.x, b.x) && areNumbersEqual(a.y, b.y);
    }
    friend bool operator!=(Vec2f const& a, Vec2f const& b) { return !(a == b); }
};

struct Rectf
{
    float x1 = 0.f;
    float y1 = 0.f;
    float x2 = 0.f;
    float y2 = 0.f;
    friend bool operator==(Rectf const& a, Rectf const& b)
    {
        return areNumbersEqual(a.x1, b.x1) && areNumbersEqual(a.y1, b.y1) && areNumbersEqual(a.x2, b.x2) &&
               areNumbersEqual(a.y2, b.y2);
    }
    friend bool operator!=(Rectf const& a, Rectf const& b) { return !(a == b); }
};

struct ColorA8u
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(ColorA8u const& x, ColorA8u const& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend bool operator!=(ColorA8u const& x, ColorA8u const& y) { return !(x == y); }
};

// A length in points, when one is given.
using UnitOpt = boost::optional<float>;
// A size limit, when there is one.
using SizeOpt = boost::optional<Size2D<float>>;
} // namespace Vorn
