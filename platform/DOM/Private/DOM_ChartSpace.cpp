/*
 * Copies and compares the parts of a chart: series, axes, plot area and the space around them.
 * Parts held by pointer go through the copy and same helpers, so each owner gets its own, and copy
 * assignment is built on the copy constructors through assignCopy. Series and Chart also have
 * base-member functions, which carry the shared properties from one kind of chart or series to
 * another. A new member has to be added to each of the hand-written lists that copy or compare its
 * class.
 */
#include "DOM/Public/DOM_ChartSpace.h"

#include "Utils/Public/Compare/NumberEquality.h"

#include <typeinfo>

namespace Vorn
{
namespace DOM
{
using ChartDetails::copy;
using ChartDetails::same;

namespace
{
// Copy assignment through the deep-copying constructor.
template <typename T>
T& assignCopy(T& self, T const& other)
{
    // The copy is complete before self is touched, so a throwing copy leaves self as it was. T
    // needs a move assignment: without one the temporary would bind to the copy assignment that
    // called this, and the two would recurse.
    if (&self != &other)
        self = T(other);
    return self;
}

// A new series of the kind the chart draws; null for a chart of no kind.
std::unique_ptr<Series> makeSeriesFor(Chart const& chart)
{
    // The casts to the Common types match all charts derived from them, so these share one kind of
    // series.
    if (dynamic_cast<BarChartCommon const*>(&chart) != nullptr)
        return std::make_unique<BarSeries>();
    if (dynamic_cast<LineChartCommon const*>(&chart) != nullptr)
        return std::make_unique<LineSeries>();
    if (dynamic_cast<AreaChartCommon const*>(&chart) != nullptr)
        return std::make_unique<AreaSeries>();
    if (dynamic_cast<PieChart const*>(&chart) != nullptr || dynamic_cast<Pie3DChart const*>(&chart) != nullptr)
        return std::make_unique<PieSeries>();
    if (dynamic_cast<ScatterChart const*>(&chart) != nullptr ||
        dynamic_cast<Scatter3DChart const*>(&chart) != nullptr)
        return std::make_unique<ScatterSeries>();
    return nullptr;
}

// Two missing widths are equal, and a missing one differs from any given width, even 0.
bool sameWidths(boost::optional<float> const& a, boost::optional<float> const& b)
{
    if (!a || !b)
        return !a && !b;
    return areNumbersEqual(*a, *b);
}
} // namespace

bool RegularLineProps::sameMembers(RegularLineProps const& other) const
{
    return _color == other._color && sameWidths(_width, other._width);
}

ChartGraphicProps::ChartGraphicProps(ChartGraphicProps const& other)
    : _fill(copy(other._fill))
    , _line(copy(other._line))
{
}

ChartGraphicProps& ChartGraphicProps::operator=(ChartGraphicProps const& other)
{
    return assignCopy(*this, other);
}

bool operator==(ChartGraphicProps const& a, ChartGraphicProps const& b)
{
    return same(a._fill, b._fill) && same(a._line, b._line);
}

ChartLines::ChartLines(ChartLines const& other)
    : _graphicProps(copy(other._graphicProps))
{
}

ChartLines& ChartLines::operator=(ChartLines const& other)
{
    return assignCopy(*this, other);
}

ChartMarker::ChartMarker(ChartMarker const& other)
    : _symbol(other._symbol)
    , _graphicProps(copy(other._graphicProps))
{
}

ChartMarker& ChartMarker::operator=(ChartMarker const& other)
{
    return assignCopy(*this, other);
}

DataPoint::DataPoint(DataPoint const& other)
    : _index(other._index)
    , _graphicProps(copy(other._graphicProps))
{
}

DataPoint& DataPoint::operator=(DataPoint const& other)
{
    return assignCopy(*this, other);
}

// The base is named explicitly because a hand-written copy constructor would otherwise
// default-construct it. copyBaseMembers and sameBaseMembers list the same members as this
// constructor.
Series::Series(Series const& other)
    : ChartDetails::Comparable<Series>(other)
    , _idx(other._idx)
    , _order(other._order)
    , _deleted(other._deleted)
    , _graphicProps(copy(other._graphicProps))
    , _values(other._values)
    , _name(other._name)
    , _dataPoints(copy(other._dataPoints))
{
}

// Works between different kinds of series: what belongs just to the target's own kind keeps its
// value.
void Series::copyBaseMembers(Series const& other)
{
    if (this == &other)
        return;
    _idx = other._idx;
    _order = other._order;
    _deleted = other._deleted;
    _graphicProps = copy(other._graphicProps);
    _values = other._values;
    _name = other._name;
    _dataPoints = copy(other._dataPoints);
}

bool Series::sameBaseMembers(Series const& other) const
{
    return _idx == other._idx && _order == other._order && _deleted == other._deleted &&
           same(_graphicProps, other._graphicProps) && _values == other._values && _name == other._name &&
           same(_dataPoints, other._dataPoints);
}

Chart::Chart(Chart const& other)
    : ChartDetails::Comparable<Chart>(other)
    , _series(copy(other._series))
    , _categories(other._categories)
    , _varyColors(other._varyColors)
    , _axisIndexes(other._axisIndexes)
{
}

// The pointers stay owned by the chart and become invalid when their series are dropped. Positions
// are not those of the stored list: for A, a deleted B, and C, the result holds C at 1, not 2.
std::vector<Series*> Chart::getLiveSeries()
{
    std::vector<Series*> result;
    for (auto const& series : _series)
        if (series && !series->isDeleted())
            result.push_back(series.get());
    return result;
}

std::vector<Series const*> Chart::getLiveSeries() const
{
    std::vector<Series const*> result;
    for (auto const& series : _series)
        if (series && !series->isDeleted())
            result.push_back(series.get());
    return result;
}

// Takes over the shared properties of a chart that may be of another kind, turning its series into
// the kind this chart draws.
void Chart::copyBaseProperties(Chart const& other)
{
    // Needed because clearing the series below would otherwise empty the source as well.
    if (this == &other)
        return;
    _series.clear();
    _series.reserve(other._series.size());
    for (auto const& series : other._series)
    {
        // Null for a null entry and for a chart without a series kind; both fall through to the
        // plain copy, so the number and order of entries are kept.
        std::unique_ptr<Series> own = series ? makeSeriesFor(*this) : nullptr;
        if (own)
        {
            // Through these references typeid gives the dynamic type of each series.
            Series const& kind = *own;
            Series const& from = *series;
            // A bar series copied into a line chart becomes a new LineSeries with the shared
            // members, its line-specific ones left at their defaults. When the kinds already
            // agree, the whole series is copied, specific members included.
            if (typeid(kind) != typeid(from))
            {
                own->copyBaseMembers(from);
                _series.push_back(std::move(own));
                continue;
            }
        }
        _series.push_back(copy(series));
    }
    _categories = other._categories;
    _varyColors = other._varyColors;
    _axisIndexes = other._axisIndexes;
}

bool Chart::sameBaseMembers(Chart const& other) const
{
    return same(_series, other._series) && _categories == other._categories && _varyColors == other._varyColors &&
           _axisIndexes == other._axisIndexes;
}

// The graphic properties are held by pointer and need copy; the other members copy by value.
ChartAxis::ChartAxis(ChartAxis const& other)
    : ChartDetails::Comparable<ChartAxis>(other)
    , _orientation(other._orientation)
    , _position(other._position)
    , _labels(other._labels)
    , _visible(other._visible)
    , _majorTickMark(other._majorTickMark)
    , _crossingAxisIndex(other._crossingAxisIndex)
    , _graphicProps(copy(other._graphicProps))
    , _majorGridLines(other._majorGridLines)
{
}

bool ChartAxis::sameBaseMembers(ChartAxis const& other) const
{
    return _orientation == other._orientation && _position == other._position && _labels == other._labels &&
           _visible == other._visible && _majorTickMark == other._majorTickMark &&
           _crossingAxisIndex == other._crossingAxisIndex && same(_graphicProps, other._graphicProps) &&
           _majorGridLines == other._majorGridLines;
}

// Charts and axes are copied separately. A chart refers to its axes by index, not by pointer, so
// the references need no adjusting as long as both lists keep their order.
PlotArea::PlotArea(PlotArea const& other)
    : _charts(copy(other._charts))
    , _axes(copy(other._axes))
{
}

PlotArea& PlotArea::operator=(PlotArea const& other)
{
    return assignCopy(*this, other);
}

// The plot area is held by value, so its own copy constructor makes the deep copy.
ChartSpace::ChartSpace(ChartSpace const& other)
    : _plotArea(other._plotArea)
    , _graphicProps(copy(other._graphicProps))
    , _legend(copy(other._legend))
    , _title(copy(other._title))
{
}

ChartSpace& ChartSpace::operator=(ChartSpace const& other)
{
    return assignCopy(*this, other);
}

bool operator==(ChartSpace const& a, ChartSpace const& b)
{
    return a._plotArea == b._plotArea && same(a._graphicProps, b._graphicProps) && same(a._legend, b._legend) &&
           same(a._title, b._title);
}
} // namespace DOM
} // namespace Vorn
