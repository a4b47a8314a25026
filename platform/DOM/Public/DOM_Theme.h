#pragma once

#include "Utils/Public/Geometry/Geometry.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
// A document's colour scheme: the colours its styles may name by slot
// rather than by value.
class Theme
{
public:
    Theme() = default;
    Theme(std::string name, std::vector<ColorA8u> colors)
        : _name(std::move(name))
        , _colors(std::move(colors))
    {
    }

    std::string const& getName() const { return _name; }
    // The colour of a slot; none for a slot the scheme does not fill.
    boost::optional<ColorA8u> getColor(std::size_t slot) const
    {
        return slot < _colors.size() ? boost::make_optional(_colors[slot]) : boost::none;
    }

    friend bool operator==(Theme const& a, Theme const& b) { return a._name == b._name && a._colors == b._colors; }
    friend bool operator!=(Theme const& a, Theme const& b) { return !(a == b); }

private:
    std::string _name;
    std::vector<ColorA8u> _colors;
};

// Which scheme slot a named slot (background, text, ...) reads; a slot the
// map does not name reads itself.
class ColorMap
{
public:
    ColorMap() = default;
    explicit ColorMap(std::vector<std::size_t> slots)
        : _slots(std::move(slots))
    {
    }

    std::size_t map(std::size_t slot) const { return slot < _slots.size() ? _slots[slot] : slot; }

    friend bool operator==(ColorMap const& a, ColorMap const& b) { return a._slots == b._slots; }
    friend bool operator!=(ColorMap const& a, ColorMap const& b) { return !(a == b); }

private:
    std::vector<std::size_t> _slots;
};
} // namespace DOM
} // namespace Vorn
