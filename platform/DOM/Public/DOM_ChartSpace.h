/*
 * Holds a chart as a tree of owned values: a ChartSpace has a plot area with charts and axes,
 * charts own their series, and many parts own a fill and line. The polymorphic parts sit behind
 * unique_ptr, so ChartDetails::copy clones them by their real class and ChartDetails::same
 * compares what they point at. A concrete class gets clone and isEqualTo from Kind and supplies
 * sameMembers itself. Charts refer to axes, and axes to each other, by index in the plot area, so
 * the order of the axes carries meaning.
 */
#pragma once

#include "DOM/Public/DOM_Formula.h"
#include "DOM/Public/DOM_GraphicalObject.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "Utils/Public/Clonable/Clonable.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/Numbers.h"

#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <utility>
#include <vector>

// The chart a chart frame shows: plain data, copied deeply and compared by
// content. Nothing here draws; enumeration values are the numbers files and
// collaborators carry, passed through as they come.

namespace Vorn
{
namespace DOM
{
using BarChartGrouping = std::uint8_t;
using ChartGrouping = std::uint8_t;
using BarChartDirection = std::uint8_t;
using ChartMarkerSymbol = std::uint8_t;
using ChartLegendPosition = std::uint8_t;
using ChartAxisPosition = std::uint8_t;
using ChartAxisTickMark = std::uint8_t;
using ChartAxisLabelPosition = std::uint8_t;
using ChartAxisOrientation = std::uint8_t;

// A colour: an RGBA value, or an index into the document's theme colours.
class Color
{
public:
    using Value = boost::variant<ColorA8u, std::uint8_t>;

    // There is no default colour: a part that may lack one holds a boost::optional<Color>.
    explicit Color(Value value)
        : _value(std::move(value))
    {
    }
    Value const& getValue() const { return _value; }
    // The RGBA value; null for a theme colour.
    ColorA8u const* getRGBA() const { return boost::get<ColorA8u>(&_value); }

    // Variants are equal only when they hold the same alternative, so a theme index never equals
    // an RGBA value, even if both would look alike.
    friend bool operator==(Color const& a, Color const& b) { return a._value == b._value; }
    friend bool operator!=(Color const& a, Color const& b) { return !(a == b); }

private:
    Value _value;
};

namespace ChartDetails
{
// Equality of the objects of one polymorphic family: the same class and
// equal members.
template <typename Base>
class Comparable : public Clonable<Base>
{
public:
    // typeid of a reference to a polymorphic object gives its real class. It is tested first, so a
    // SolidFill and a NoFill are unequal without isEqualTo being called, which keeps that method's
    // precondition.
    friend bool operator==(Base const& a, Base const& b) { return typeid(a) == typeid(b) && a.isEqualTo(b); }
    friend bool operator!=(Base const& a, Base const& b) { return !(a == b); }

protected:
    // Called with an object of the same class only.
    virtual bool isEqualTo(Base const& other) const = 0;
};

// Copies what a pointer owns; null gives null. A member of a Clonable family keeps its real class,
// so a Fill pointer to a SolidFill yields another SolidFill. Other classes, such as
// ChartGraphicProps, go through their copy constructor.
template <typename T>
std::unique_ptr<T> copy(std::unique_ptr<T> const& value)
{
    if (!value)
        return nullptr;
    // The choice has to be made at compile time: with a plain if, make_unique would also be
    // compiled for abstract classes such as Fill, and cloneUnique for classes that have none.
    if constexpr (std::is_base_of<Clonable<T>, T>::value)
        return value->cloneUnique();
    else
        return std::make_unique<T>(*value);
}

// Keeps length, order and null entries, so an index into the source list means the same entry in
// the copy.
template <typename T>
std::vector<std::unique_ptr<T>> copy(std::vector<std::unique_ptr<T>> const& values)
{
    std::vector<std::unique_ptr<T>> result;
    result.reserve(values.size());
    // Each entry goes to the overload for a single pointer above.
    for (auto const& value : values)
        result.push_back(copy(value));
    return result;
}

// Equal when both are null or both point at equal objects; a null never equals an object. The
// pointer comparison also settles the case of one object compared with itself without looking
// inside.
template <typename T>
bool same(std::unique_ptr<T> const& a, std::unique_ptr<T> const& b)
{
    return a == b || (a && b && *a == *b);
}

template <typename T>
bool same(std::vector<std::unique_ptr<T>> const& a, std::vector<std::unique_ptr<T>> const& b)
{
    // Passing both ends makes lists of different length unequal; with only the start of b, a
    // longer a would be read past the end of b. Order counts too: the same entries in another
    // order are unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](std::unique_ptr<T> const& x, std::unique_ptr<T> const& y) { return same(x, y); });
}

// Clone and member comparison of one class of a family.
template <typename Derived, typename Base>
class Kind : public Base
{
public:
    using Base::Base;
    // The parameter names FamilyBase and not Base, because the two can differ: BarChart has
    // BarChartCommon as its Base, while the clone it overrides takes a pointer to Chart.
    void clone(std::unique_ptr<typename Base::FamilyBase>& destination) const override
    {
        // Derived must be the class that inherits from this Kind, or the cast is invalid. The
        // concrete classes below are final, so this copy cannot cut off members of a further
        // subclass.
        destination = std::make_unique<Derived>(static_cast<Derived const&>(*this));
    }
    using Base::clone;

protected:
    // Completes the comparison that operator== starts once it has found the classes equal.
    bool isEqualTo(typename Base::FamilyBase const& other) const override
    {
        // The local name hides the function same of this namespace inside the method.
        auto const* same = dynamic_cast<Derived const*>(&other);
        // sameMembers is found by name in Derived and is not virtual. A new concrete class has to
        // declare it, and publicly, since Kind is no friend of it; a member left out there is
        // ignored by equality.
        return same != nullptr && static_cast<Derived const&>(*this).sameMembers(*same);
    }
};
} // namespace ChartDetails

// How an area is filled.
class Fill : public ChartDetails::Comparable<Fill>
{
public:
    using FamilyBase = Fill;
    // Fills are destroyed through a pointer to Fill, which needs this destructor to be virtual, as
    // it is by overriding the inherited one.
    ~Fill() override = default;
};

// A fill with a colour that may be left unset. A SolidFill without a colour is still a different
// class from NoFill, so the two never compare equal.
class SolidFill final : public ChartDetails::Kind<SolidFill, Fill>
{
public:
    SolidFill() = default;
    explicit SolidFill(boost::optional<Color> color)
        : _color(std::move(color))
    {
    }
    boost::optional<Color> const& getColor() const { return _color; }
    void setColor(boost::optional<Color> color) { _color = std::move(color); }
    bool sameMembers(SolidFill const& other) const { return _color == other._color; }

private:
    boost::optional<Color> _color;
};

// An area left unfilled.
class NoFill final : public ChartDetails::Kind<NoFill, Fill>
{
public:
    // There is nothing to compare: the classes have already been matched when this is called.
    bool sameMembers(NoFill const&) const { return true; }
};

// How a line is drawn. (The borders of cells have LineProps of their own.)
class ChartLineProps : public ChartDetails::Comparable<ChartLineProps>
{
public:
    using FamilyBase = ChartLineProps;
    ~ChartLineProps() override = default;
};

// A drawn line whose colour and width may each be left unset, independently of the other. An unset
// width is kept apart from a width of 0.
class RegularLineProps final : public ChartDetails::Kind<RegularLineProps, ChartLineProps>
{
public:
    boost::optional<Color> const& getColor() const { return _color; }
    void setColor(boost::optional<Color> color) { _color = std::move(color); }
    boost::optional<float> const& getWidth() const { return _width; }
    void setWidth(boost::optional<float> width) { _width = width; }
    bool sameMembers(RegularLineProps const& other) const;

private:
    boost::optional<Color> _color;
    boost::optional<float> _width;
};

// A line left undrawn.
class NoLineProps final : public ChartDetails::Kind<NoLineProps, ChartLineProps>
{
public:
    bool sameMembers(NoLineProps const&) const { return true; }
};

// The fill and line of a part of a chart; either may be absent.
class ChartGraphicProps
{
public:
    ChartGraphicProps() = default;
    // The unique_ptr members cannot be copied by default, so copying is declared by hand here and
    // in the other classes that own their parts this way. A new member has to be added to those
    // copies as well.
    ChartGraphicProps(ChartGraphicProps const& other);
    ChartGraphicProps& operator=(ChartGraphicProps const& other);
    // Moving hands over both pointers and leaves the source with neither fill nor line.
    ChartGraphicProps(ChartGraphicProps&&) noexcept = default;
    ChartGraphicProps& operator=(ChartGraphicProps&&) noexcept = default;
    ~ChartGraphicProps() = default;

    std::unique_ptr<Fill> const& getFill() const { return _fill; }
    // Takes ownership and destroys the previous fill, so plain pointers to that one end here.
    // Passing null leaves the fill unset.
    void setFill(std::unique_ptr<Fill> fill) { _fill = std::move(fill); }
    std::unique_ptr<ChartLineProps> const& getLineProps() const { return _line; }
    void setLineProps(std::unique_ptr<ChartLineProps> line) { _line = std::move(line); }

    friend bool operator==(ChartGraphicProps const& a, ChartGraphicProps const& b);
    friend bool operator!=(ChartGraphicProps const& a, ChartGraphicProps const& b) { return !(a == b); }

private:
    // Null says nothing about the fill, while a NoFill object says that the area is unfilled; the
    // same holds for the line below and NoLineProps.
    std::unique_ptr<Fill> _fill;
    std::unique_ptr<ChartLineProps> _line;
};

// A line of a chart, such as grid lines.
class ChartLines
{
public:
    ChartLines() = default;
    ChartLines(ChartLines const& other);
    ChartLines& operator=(ChartLines const& other);
    ChartLines(ChartLines&&) noexcept = default;
    ChartLines& operator=(ChartLines&&) noexcept = default;
    ~ChartLines() = default;

    std::unique_ptr<ChartGraphicProps> const& getGraphicProps() const { return _graphicProps; }
    void setGraphicProps(std::unique_ptr<ChartGraphicProps> props) { _graphicProps = std::move(props); }

    friend bool operator==(ChartLines const& a, ChartLines const& b)
    {
        // Lines without graphic props differ from lines that hold an empty ChartGraphicProps,
        // since null equals only null.
        return ChartDetails::same(a._graphicProps, b._graphicProps);
    }
    friend bool operator!=(ChartLines const& a, ChartLines const& b) { return !(a == b); }

private:
    std::unique_ptr<ChartGraphicProps> _graphicProps;
};

// The symbol drawn at each value of a line series.
class ChartMarker
{
public:
    ChartMarker() = default;
    ChartMarker(ChartMarker const& other);
    ChartMarker& operator=(ChartMarker const& other);
    ChartMarker(ChartMarker&&) noexcept = default;
    ChartMarker& operator=(ChartMarker&&) noexcept = default;
    ~ChartMarker() = default;

    boost::optional<ChartMarkerSymbol> const& getSymbol() const { return _symbol; }
    void setSymbol(boost::optional<ChartMarkerSymbol> symbol) { _symbol = symbol; }
    std::unique_ptr<ChartGraphicProps> const& getGraphicProps() const { return _graphicProps; }
    void setGraphicProps(std::unique_ptr<ChartGraphicProps> props) { _graphicProps = std::move(props); }

    friend bool operator==(ChartMarker const& a, ChartMarker const& b)
    {
        return a._symbol == b._symbol && ChartDetails::same(a._graphicProps, b._graphicProps);
    }
    friend bool operator!=(ChartMarker const& a, ChartMarker const& b) { return !(a == b); }

private:
    // None is kept apart from symbol number 0, which is a value like the others.
    boost::optional<ChartMarkerSymbol> _symbol;
    std::unique_ptr<ChartGraphicProps> _graphicProps;
};

// The look of one value of a series (a slice of a pie).
class DataPoint
{
public:
    DataPoint() = default;
    DataPoint(DataPoint const& other);
    DataPoint& operator=(DataPoint const& other);
    DataPoint(DataPoint&&) noexcept = default;
    DataPoint& operator=(DataPoint&&) noexcept = default;
    ~DataPoint() = default;

    unsigned int getIndex() const { return _index; }
    void setIndex(unsigned int index) { _index = index; }
    std::unique_ptr<ChartGraphicProps> const& getGraphicProps() const { return _graphicProps; }
    void setGraphicProps(std::unique_ptr<ChartGraphicProps> props) { _graphicProps = std::move(props); }

    friend bool operator==(DataPoint const& a, DataPoint const& b)
    {
        return a._index == b._index && ChartDetails::same(a._graphicProps, b._graphicProps);
    }
    friend bool operator!=(DataPoint const& a, DataPoint const& b) { return !(a == b); }

private:
    // The point names its value by this number and not by its own place in the series' list, so
    // the list needs entries only for values with a look of their own.
    unsigned int _index = 0;
    std::unique_ptr<ChartGraphicProps> _graphicProps;
};

// One data series: its values and name as formulas over cells, its place
// among the series and its look.
class Series : public ChartDetails::Comparable<Series>
{
public:
    using FamilyBase = Series;
    Series() = default;
    // Because the copy constructor and destructor are declared, Series has no move constructor:
    // moving a series copies these base members.
    Series(Series const& other);
    // Assigning through a Series reference would change the base members and leave those of the
    // concrete class as they were. Deleting it here also rules out assignment of the concrete
    // series; replace the owning pointer instead.
    Series& operator=(Series const&) = delete;
    ~Series() override = default;

    unsigned int getIdx() const { return _idx; }
    void setIdx(unsigned int idx) { _idx = idx; }
    unsigned int getOrder() const { return _order; }
    void setOrder(unsigned int order) { _order = order; }
    // A removed series stays in the list, so that the others keep their
    // places, but is neither shown nor read.
    bool isDeleted() const { return _deleted; }
    // Only the flag changes. Clearing it brings the series back with the values, name and look it
    // had.
    void setDeleted(bool deleted) { _deleted = deleted; }

    std::unique_ptr<ChartGraphicProps> const& getGraphicProps() const { return _graphicProps; }
    void setGraphicProps(std::unique_ptr<ChartGraphicProps> props) { _graphicProps = std::move(props); }
    // None and an empty list are two different states: no values given, and values given with no
    // formula among them.
    boost::optional<std::vector<Formula>> const& getValues() const { return _values; }
    void setValues(boost::optional<std::vector<Formula>> values) { _values = std::move(values); }
    boost::optional<Formula> const& getName() const { return _name; }
    void setName(boost::optional<Formula> name) { _name = std::move(name); }
    std::vector<std::unique_ptr<DataPoint>> const& getDataPoints() const { return _dataPoints; }
    // Changes to this list act on the series directly, which owns the points in it.
    std::vector<std::unique_ptr<DataPoint>>& getDataPoints() { return _dataPoints; }

    // Takes every member Series declares from another series of any kind.
    void copyBaseMembers(Series const& other);

protected:
    // The part of equality that sameMembers of each concrete series starts with. A member added to
    // Series has to be taken into account here, in the copy constructor and in copyBaseMembers.
    bool sameBaseMembers(Series const& other) const;

private:
    unsigned int _idx = 0;
    unsigned int _order = 0;
    bool _deleted = false;
    std::unique_ptr<ChartGraphicProps> _graphicProps;
    boost::optional<std::vector<Formula>> _values;
    boost::optional<Formula> _name;
    std::vector<std::unique_ptr<DataPoint>> _dataPoints;
};

// Adds one member to Series. It must be compared in sameMembers, because sameBaseMembers covers
// only what Series declares.
class BarSeries final : public ChartDetails::Kind<BarSeries, Series>
{
public:
    BoolOpt const& getInvertIfNegative() const { return _invertIfNegative; }
    void setInvertIfNegative(BoolOpt invert) { _invertIfNegative = invert; }
    bool sameMembers(BarSeries const& other) const
    {
        return sameBaseMembers(other) && _invertIfNegative == other._invertIfNegative;
    }

private:
    BoolOpt _invertIfNegative;
};

// The marker is held by value, so there is always one; until it is set, it has neither a symbol
// nor graphic props.
class LineSeries final : public ChartDetails::Kind<LineSeries, Series>
{
public:
    ChartMarker const& getMarker() const { return _marker; }
    void setMarker(ChartMarker marker) { _marker = std::move(marker); }
    BoolOpt const& getInterpolation() const { return _interpolation; }
    void setInterpolation(BoolOpt interpolation) { _interpolation = interpolation; }
    bool sameMembers(LineSeries const& other) const
    {
        // The marker compares deeply, down to the fill and line of its graphic props.
        return sameBaseMembers(other) && _marker == other._marker && _interpolation == other._interpolation;
    }

private:
    ChartMarker _marker;
    BoolOpt _interpolation;
};

// Adds no members, yet the class itself carries information: an AreaSeries and a PieSeries with
// the same base members are unequal, and a clone keeps the class.
class AreaSeries final : public ChartDetails::Kind<AreaSeries, Series>
{
public:
    bool sameMembers(AreaSeries const& other) const { return sameBaseMembers(other); }
};

class PieSeries final : public ChartDetails::Kind<PieSeries, Series>
{
public:
    bool sameMembers(PieSeries const& other) const { return sameBaseMembers(other); }
};

// Holds values but no list of its own for the other coordinate; it has just the members of Series.
class ScatterSeries final : public ChartDetails::Kind<ScatterSeries, Series>
{
public:
    bool sameMembers(ScatterSeries const& other) const { return sameBaseMembers(other); }
};

// One chart of a plot area: its series, its categories as formulas over
// cells, and the indexes of the plot area's axes it is drawn against.
class Chart : public ChartDetails::Comparable<Chart>
{
public:
    using FamilyBase = Chart;
    Chart() = default;
    Chart(Chart const& other);
    // Deleted as for Series: a chart is changed member by member, through copyBaseProperties, or
    // by replacing the pointer that owns it.
    Chart& operator=(Chart const&) = delete;
    ~Chart() override = default;

    std::vector<std::unique_ptr<Series>> const& getSeries() const { return _series; }
    // Includes the deleted series. Use this list to add, remove or replace series, and
    // getLiveSeries to read those that count.
    std::vector<std::unique_ptr<Series>>& getSeries() { return _series; }
    // The series that are not deleted, in order.
    std::vector<Series*> getLiveSeries();
    // The pointers are borrowed and end with the series they point at. Positions can differ from
    // those in getSeries: with the second of three series deleted, the third is at 1 here and at 2
    // there.
    std::vector<Series const*> getLiveSeries() const;

    boost::optional<std::vector<Formula>> const& getCategories() const { return _categories; }
    void setCategories(boost::optional<std::vector<Formula>> categories) { _categories = std::move(categories); }
    BoolOpt const& getVaryColors() const { return _varyColors; }
    void setVaryColors(BoolOpt varyColors) { _varyColors = varyColors; }
    std::vector<unsigned int> const& getAxisIndexes() const { return _axisIndexes; }
    // Each entry is a position in PlotArea::getAxes(), so it means something only together with
    // the plot area that holds this chart.
    std::vector<unsigned int>& getAxisIndexes() { return _axisIndexes; }

    // Takes the series, categories, colour variation and axis indexes of
    // another chart, whatever its kind: what a conversion keeps. A series of
    // another kind than this chart draws becomes one of this chart's kind
    // with the same base members, so a converted chart holds only series it
    // can draw.
    void copyBaseProperties(Chart const& other);

protected:
    // Each level compares what it declares and calls the level below: BarChart::sameMembers calls
    // sameBarMembers, which calls this.
    bool sameBaseMembers(Chart const& other) const;

private:
    std::vector<std::unique_ptr<Series>> _series;
    boost::optional<std::vector<Formula>> _categories;
    BoolOpt _varyColors;
    std::vector<unsigned int> _axisIndexes;
};

// What bar charts, flat or not, share.
class BarChartCommon : public Chart
{
public:
    boost::optional<BarChartDirection> const& getDirection() const { return _direction; }
    void setDirection(boost::optional<BarChartDirection> direction) { _direction = direction; }
    boost::optional<BarChartGrouping> const& getGrouping() const { return _grouping; }
    void setGrouping(boost::optional<BarChartGrouping> grouping) { _grouping = grouping; }

protected:
    // Kept apart from sameMembers so that BarChart can add its overlap while Bar3DChart uses this
    // result as it is.
    bool sameBarMembers(BarChartCommon const& other) const
    {
        return sameBaseMembers(other) && _direction == other._direction && _grouping == other._grouping;
    }

private:
    boost::optional<BarChartDirection> _direction;
    boost::optional<BarChartGrouping> _grouping;
};

// What line and area charts, flat or not, share.
class GroupedChartCommon : public Chart
{
public:
    boost::optional<ChartGrouping> const& getGrouping() const { return _grouping; }
    void setGrouping(boost::optional<ChartGrouping> grouping) { _grouping = grouping; }

protected:
    // The counterpart of sameBarMembers for charts that have a grouping but no direction.
    bool sameGroupedMembers(GroupedChartCommon const& other) const
    {
        return sameBaseMembers(other) && _grouping == other._grouping;
    }

private:
    boost::optional<ChartGrouping> _grouping;
};

// Adds nothing but a type: a cast to it accepts LineChart and Line3DChart and turns away the area
// charts, which share the same members.
class LineChartCommon : public GroupedChartCommon
{
};

// Does the same for AreaChart and Area3DChart.
class AreaChartCommon : public GroupedChartCommon
{
};

// The family is still Chart, inherited through BarChartCommon, so a BarChart can be cloned into a
// Chart pointer and compared with any other chart.
class BarChart final : public ChartDetails::Kind<BarChart, BarChartCommon>
{
public:
    // How far bars of one category overlap, -100 to 100.
    boost::optional<std::int8_t> const& getOverlap() const { return _overlap; }
    // Stores the number as given. Keeping to the range is up to the caller, as the type would hold
    // -128 to 127.
    void setOverlap(boost::optional<std::int8_t> overlap) { _overlap = overlap; }
    bool sameMembers(BarChart const& other) const { return sameBarMembers(other) && _overlap == other._overlap; }

private:
    boost::optional<std::int8_t> _overlap;
};

// Has no overlap to keep. It is unequal to a BarChart even when all the members they share agree.
class Bar3DChart final : public ChartDetails::Kind<Bar3DChart, BarChartCommon>
{
public:
    bool sameMembers(Bar3DChart const& other) const { return sameBarMembers(other); }
};

class LineChart final : public ChartDetails::Kind<LineChart, LineChartCommon>
{
public:
    BoolOpt const& getInterpolation() const { return _interpolation; }
    void setInterpolation(BoolOpt interpolation) { _interpolation = interpolation; }
    bool sameMembers(LineChart const& other) const
    {
        return sameGroupedMembers(other) && _interpolation == other._interpolation;
    }

private:
    // Separate from the interpolation each LineSeries holds: setting one does not change the
    // other, and both take part in equality.
    BoolOpt _interpolation;
};

// Has no interpolation at chart level, though the line series in it may still have theirs.
class Line3DChart final : public ChartDetails::Kind<Line3DChart, LineChartCommon>
{
public:
    bool sameMembers(Line3DChart const& other) const { return sameGroupedMembers(other); }
};

// Grouping is the last member to compare here; what sets it apart from Area3DChart is the class
// alone.
class AreaChart final : public ChartDetails::Kind<AreaChart, AreaChartCommon>
{
public:
    bool sameMembers(AreaChart const& other) const { return sameGroupedMembers(other); }
};

class Area3DChart final : public ChartDetails::Kind<Area3DChart, AreaChartCommon>
{
public:
    bool sameMembers(Area3DChart const& other) const { return sameGroupedMembers(other); }
};

// Derives from Chart directly, so it has no grouping or direction. The list of axis indexes is
// inherited all the same and may stay empty.
class PieChart final : public ChartDetails::Kind<PieChart, Chart>
{
public:
    bool sameMembers(PieChart const& other) const { return sameBaseMembers(other); }
};

class Pie3DChart final : public ChartDetails::Kind<Pie3DChart, Chart>
{
public:
    bool sameMembers(Pie3DChart const& other) const { return sameBaseMembers(other); }
};

// Like the pie charts it has only the members of Chart, so the class is all that tells it from
// them.
class ScatterChart final : public ChartDetails::Kind<ScatterChart, Chart>
{
public:
    bool sameMembers(ScatterChart const& other) const { return sameBaseMembers(other); }
};

class Scatter3DChart final : public ChartDetails::Kind<Scatter3DChart, Chart>
{
public:
    bool sameMembers(Scatter3DChart const& other) const { return sameBaseMembers(other); }
};

// The labels along an axis.
struct ChartAxisLabels
{
    // Wrapped in a struct that the axis holds as optional, so an axis without labels differs from
    // one whose labels have no position given.
    boost::optional<ChartAxisLabelPosition> position;

    friend bool operator==(ChartAxisLabels const& a, ChartAxisLabels const& b) { return a.position == b.position; }
    friend bool operator!=(ChartAxisLabels const& a, ChartAxisLabels const& b) { return !(a == b); }
};

// An axis of a plot area: where it lies, how it is drawn and which axis
// (by index in the plot area) it crosses.
class ChartAxis : public ChartDetails::Comparable<ChartAxis>
{
public:
    using FamilyBase = ChartAxis;
    ChartAxis() = default;
    ChartAxis(ChartAxis const& other);
    // Deleted for the reason given at Series: assignment through the base would leave a concrete
    // axis half changed.
    ChartAxis& operator=(ChartAxis const&) = delete;
    ~ChartAxis() override = default;

    boost::optional<ChartAxisOrientation> const& getOrientation() const { return _orientation; }
    void setOrientation(boost::optional<ChartAxisOrientation> orientation) { _orientation = orientation; }
    boost::optional<ChartAxisPosition> const& getPosition() const { return _position; }
    void setPosition(boost::optional<ChartAxisPosition> position) { _position = position; }
    boost::optional<ChartAxisLabels> const& getLabels() const { return _labels; }
    void setLabels(boost::optional<ChartAxisLabels> labels) { _labels = labels; }
    BoolOpt const& getVisible() const { return _visible; }
    void setVisible(BoolOpt visible) { _visible = visible; }
    boost::optional<ChartAxisTickMark> const& getMajorTickMark() const { return _majorTickMark; }
    void setMajorTickMark(boost::optional<ChartAxisTickMark> mark) { _majorTickMark = mark; }
    unsigned int getCrossingAxisIndex() const { return _crossingAxisIndex; }
    // Changes this axis alone. Where two axes cross each other, the other one needs its own index
    // set as well.
    void setCrossingAxisIndex(unsigned int index) { _crossingAxisIndex = index; }
    std::unique_ptr<ChartGraphicProps> const& getGraphicProps() const { return _graphicProps; }
    void setGraphicProps(std::unique_ptr<ChartGraphicProps> props) { _graphicProps = std::move(props); }
    boost::optional<ChartLines> const& getMajorGridLines() const { return _majorGridLines; }
    void setMajorGridLines(boost::optional<ChartLines> lines) { _majorGridLines = std::move(lines); }

protected:
    // The whole comparison for the axis classes below, as they add no members; a member added to
    // ChartAxis belongs in here and in the copy constructor.
    bool sameBaseMembers(ChartAxis const& other) const;

private:
    boost::optional<ChartAxisOrientation> _orientation;
    boost::optional<ChartAxisPosition> _position;
    boost::optional<ChartAxisLabels> _labels;
    BoolOpt _visible;
    boost::optional<ChartAxisTickMark> _majorTickMark;
    // A position in PlotArea::getAxes(). The default 0 is also the position of the first axis, so
    // an index that was never set reads as a crossing with that one.
    unsigned int _crossingAxisIndex = 0;
    std::unique_ptr<ChartGraphicProps> _graphicProps;
    // None means no major grid lines, while a ChartLines without graphic props means lines with no
    // look given.
    boost::optional<ChartLines> _majorGridLines;
};

// The axis classes differ in type only. Code has to ask for the class to learn which sort of axis
// it has, and equality keeps a CategoryAxis apart from a ValueAxis with the same members.
class CategoryAxis final : public ChartDetails::Kind<CategoryAxis, ChartAxis>
{
public:
    bool sameMembers(CategoryAxis const& other) const { return sameBaseMembers(other); }
};

class ValueAxis final : public ChartDetails::Kind<ValueAxis, ChartAxis>
{
public:
    bool sameMembers(ValueAxis const& other) const { return sameBaseMembers(other); }
};

class DateAxis final : public ChartDetails::Kind<DateAxis, ChartAxis>
{
public:
    bool sameMembers(DateAxis const& other) const { return sameBaseMembers(other); }
};

class SeriesAxis final : public ChartDetails::Kind<SeriesAxis, ChartAxis>
{
public:
    bool sameMembers(SeriesAxis const& other) const { return sameBaseMembers(other); }
};

// Where the charts are drawn: the charts over one another, and their axes.
class PlotArea
{
public:
    PlotArea() = default;
    // A copy has to keep the axes in their order, as the charts and the crossing indexes refer to
    // them by position.
    PlotArea(PlotArea const& other);
    PlotArea& operator=(PlotArea const& other);
    // Moving hands over the lists with the objects in them, so pointers to single charts and axes
    // stay valid and now belong to the target.
    PlotArea(PlotArea&&) noexcept = default;
    PlotArea& operator=(PlotArea&&) noexcept = default;
    ~PlotArea() = default;

    std::vector<std::unique_ptr<Chart>> const& getCharts() const { return _charts; }
    std::vector<std::unique_ptr<Chart>>& getCharts() { return _charts; }
    std::vector<std::unique_ptr<ChartAxis>> const& getAxes() const { return _axes; }
    // Appending an axis keeps the existing indexes right. Removing or reordering axes shifts
    // positions: after the first of three is erased, index 2 must become 1 in each chart's axis
    // indexes and each axis's crossing index.
    std::vector<std::unique_ptr<ChartAxis>>& getAxes() { return _axes; }

    friend bool operator==(PlotArea const& a, PlotArea const& b)
    {
        // Both lists compare in order, so plot areas with the same axes in another order are
        // unequal even if their indexes were adjusted to match.
        return ChartDetails::same(a._charts, b._charts) && ChartDetails::same(a._axes, b._axes);
    }
    friend bool operator!=(PlotArea const& a, PlotArea const& b) { return !(a == b); }

private:
    std::vector<std::unique_ptr<Chart>> _charts;
    std::vector<std::unique_ptr<ChartAxis>> _axes;
};

// A chart with no legend has a null pointer in its ChartSpace; an object of this class, even one
// with nothing set, stands for a legend that is there.
class ChartLegend
{
public:
    boost::optional<ChartLegendPosition> const& getPosition() const { return _position; }
    void setPosition(boost::optional<ChartLegendPosition> position) { _position = position; }
    BoolOpt const& getOverlay() const { return _overlay; }
    void setOverlay(BoolOpt overlay) { _overlay = overlay; }

    friend bool operator==(ChartLegend const& a, ChartLegend const& b)
    {
        return a._position == b._position && a._overlay == b._overlay;
    }
    friend bool operator!=(ChartLegend const& a, ChartLegend const& b) { return !(a == b); }

private:
    boost::optional<ChartLegendPosition> _position;
    BoolOpt _overlay;
};

// A chart's title: a text of its own, or formulas naming the cells it shows.
class ChartTitle
{
public:
    using Text = boost::variant<TextWithTombstones, std::vector<Formula>>;

    boost::optional<Text> const& getText() const { return _text; }
    void setText(boost::optional<Text> text) { _text = std::move(text); }
    BoolOpt const& getOverlay() const { return _overlay; }
    void setOverlay(BoolOpt overlay) { _overlay = overlay; }

    friend bool operator==(ChartTitle const& a, ChartTitle const& b)
    {
        // The variants must hold the same alternative, so a written title never equals one made of
        // formulas, whatever the cells show.
        return a._text == b._text && a._overlay == b._overlay;
    }
    friend bool operator!=(ChartTitle const& a, ChartTitle const& b) { return !(a == b); }

private:
    // None until set, so a title can exist without saying what its text is; that is not the same
    // as a chart without a title.
    boost::optional<Text> _text;
    BoolOpt _overlay;
};

// The content of a chart frame.
class ChartSpace final : public GraphicalObject
{
public:
    ChartSpace() = default;
    ChartSpace(ChartSpace const& other);
    ChartSpace& operator=(ChartSpace const& other);
    // The legend, title and graphic props change hands as pointers and are null in the source
    // afterwards.
    ChartSpace(ChartSpace&&) noexcept = default;
    ChartSpace& operator=(ChartSpace&&) noexcept = default;
    ~ChartSpace() override = default;

    PlotArea const& getPlotArea() const { return _plotArea; }
    // Charts and axes are edited in place through this; there is no setter that takes a plot area.
    PlotArea& getPlotArea() { return _plotArea; }
    std::unique_ptr<ChartGraphicProps> const& getGraphicProps() const { return _graphicProps; }
    void setGraphicProps(std::unique_ptr<ChartGraphicProps> props) { _graphicProps = std::move(props); }
    std::unique_ptr<ChartLegend> const& getLegend() const { return _legend; }
    // Passing null removes the legend, and the one held before is destroyed.
    void setLegend(std::unique_ptr<ChartLegend> legend) { _legend = std::move(legend); }
    // Null for a chart without a title.
    ChartTitle const* getTitle() const { return _title.get(); }
    // Ends the life of the title held before, so a pointer from an earlier getTitle must not be
    // used after this call.
    void setTitle(std::unique_ptr<ChartTitle> title) { _title = std::move(title); }

    friend bool operator==(ChartSpace const& a, ChartSpace const& b);
    friend bool operator!=(ChartSpace const& a, ChartSpace const& b) { return !(a == b); }

private:
    PlotArea _plotArea;
    std::unique_ptr<ChartGraphicProps> _graphicProps;
    std::unique_ptr<ChartLegend> _legend;
    std::unique_ptr<ChartTitle> _title;
};
} // namespace DOM
} // namespace Vorn
