#pragma once

#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Opt/OptUtils.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <string>
#include <utility>

namespace Vorn
{
namespace DOM
{
// Who made a change.
struct UserInfo
{
    std::string name;
    std::string initials;
    // The host's identifier of the user; empty when unknown.
    std::string userId;

    friend bool operator==(UserInfo const& a, UserInfo const& b)
    {
        return a.name == b.name && a.initials == b.initials && a.userId == b.userId;
    }
    friend bool operator!=(UserInfo const& a, UserInfo const& b) { return !(a == b); }
};

// A point in time, in milliseconds since the Unix epoch (UTC).
struct DateTime
{
    std::int64_t millisecondsSinceEpoch = 0;

    friend bool operator==(DateTime const& a, DateTime const& b)
    {
        return a.millisecondsSinceEpoch == b.millisecondsSinceEpoch;
    }
    friend bool operator!=(DateTime const& a, DateTime const& b) { return !(a == b); }
    friend bool operator<(DateTime const& a, DateTime const& b)
    {
        return a.millisecondsSinceEpoch < b.millisecondsSinceEpoch;
    }
};
} // namespace DOM
} // namespace Vorn

// An optional date holds its value directly, always initialised, so copying
// an empty one never reads unset bytes (GCC's flow analysis otherwise
// reports the nested optionals of TrackChangesInfo as maybe-uninitialized).
template <>
struct boost::optional_config::optional_uses_direct_storage_for<Vorn::DOM::DateTime> : boost::true_type
{
};

namespace Vorn
{
namespace DOM
{
// Who made a tracked change, and when. Either may be unknown: a change made
// while no local user is set has no author, and a date source may give none.
struct TrackChangesInfo
{
    boost::optional<UserInfo> author;
    boost::optional<DateTime> date;

    friend bool operator==(TrackChangesInfo const& a, TrackChangesInfo const& b)
    {
        return a.author == b.author && a.date == b.date;
    }
    friend bool operator!=(TrackChangesInfo const& a, TrackChangesInfo const& b) { return !(a == b); }
};

// The same author (both unknown counts as the same), whatever the dates.
inline bool areSameWithoutDate(TrackChangesInfo const& a, TrackChangesInfo const& b)
{
    return a.author == b.author;
}

// What a tracked change did to the content it is recorded on.
enum class TrackChangesType : std::uint8_t
{
    Inserted = 0,
    Removed = 1,
};

// Which tracked changes a view shows; the bits combine. A tracked insertion
// is shown as inserted text, a tracked removal as text still in place
// (struck through), so without a bit that content is hidden.
enum class TrackChangesViewMode : std::uint8_t
{
    None = 0,
    Insertions = 1,
    Removals = 2,
    // Every tracked run: the view editing works in.
    InsertionsAndRemovals = 3,
    // Tracked property changes (formatting, parent style) are shown with
    // their recorded values.
    Properties = 4,
    // Every tracked change, as review needs it: every tracked run can be
    // reached.
    All = 7,
};

constexpr bool hasFlag(TrackChangesViewMode mode, TrackChangesViewMode flag)
{
    return (static_cast<std::uint8_t>(mode) & static_cast<std::uint8_t>(flag)) != 0;
}

// The record of one tracked change: who and when, when known, and the value
// recorded with it (a change type, a parent style, or the properties a
// formatting change concerns).
template <typename T>
class TrackedObject
{
public:
    using ValueType = T;

    TrackedObject() = default;
    TrackedObject(boost::optional<TrackChangesInfo> info, T value)
        : _info(std::move(info))
        , _value(std::move(value))
    {
    }

    boost::optional<TrackChangesInfo> const& getInfo() const { return _info; }
    T const& getValue() const { return _value; }

    void setInfo(boost::optional<TrackChangesInfo> info) { _info = std::move(info); }
    void setValue(T value) { _value = std::move(value); }

    // A recorded properties pointer compares by the properties.
    friend bool operator==(TrackedObject const& a, TrackedObject const& b)
    {
        return a._info == b._info && areDeeplyEqual(a._value, b._value);
    }
    friend bool operator!=(TrackedObject const& a, TrackedObject const& b) { return !(a == b); }

private:
    boost::optional<TrackChangesInfo> _info;
    T _value{};
};

// Whether two records are the same change whatever their dates: the same
// author and an equal value (recorded props by content). Both must carry who
// made them ("opt").
template <typename T>
bool areSameWithoutDate(TrackedObject<T> const& a, TrackedObject<T> const& b)
{
    return areSameWithoutDate(derefOpt(a.getInfo()), derefOpt(b.getInfo())) &&
           areDeeplyEqual(a.getValue(), b.getValue());
}
} // namespace DOM
} // namespace Vorn
