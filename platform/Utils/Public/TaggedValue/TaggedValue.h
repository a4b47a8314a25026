#pragma once

#include <boost/functional/hash.hpp>

#include <cstddef>
#include <functional>
#include <ostream>
#include <utility>

namespace Vorn
{
// A value typed by a tag, so that values of one meaning (a live index, an
// index counting removed items, a client identifier ...) are not mixed up
// with values of another.
template <typename T, typename Tag>
class TaggedValue
{
public:
    using ValueType = T;
    using TagType = Tag;

    TaggedValue() = default;
    explicit TaggedValue(T value)
        : _value(std::move(value))
    {
    }

    T const& get() const { return _value; }
    T& get() { return _value; }

    friend bool operator==(TaggedValue const& a, TaggedValue const& b) { return a._value == b._value; }
    friend bool operator!=(TaggedValue const& a, TaggedValue const& b) { return !(a == b); }
    friend bool operator<(TaggedValue const& a, TaggedValue const& b) { return a._value < b._value; }
    friend bool operator>(TaggedValue const& a, TaggedValue const& b) { return b < a; }
    friend bool operator<=(TaggedValue const& a, TaggedValue const& b) { return !(b < a); }
    friend bool operator>=(TaggedValue const& a, TaggedValue const& b) { return !(a < b); }

    friend std::size_t hash_value(TaggedValue const& value) { return boost::hash<T>()(value._value); }
    friend std::ostream& operator<<(std::ostream& stream, TaggedValue const& value) { return stream << value._value; }

private:
    T _value{};
};

// Rows and columns of grids.
enum class RowOrColumn : int
{
    Row = 0,
    Column = 1
};

template <RowOrColumn Kind>
struct RowOrColumnTag
{
    static constexpr RowOrColumn value = Kind;
};

using RowIndex = TaggedValue<unsigned long, RowOrColumnTag<RowOrColumn::Row>>;
using ColumnIndex = TaggedValue<unsigned long, RowOrColumnTag<RowOrColumn::Column>>;
} // namespace Vorn

namespace std
{
template <typename T, typename Tag>
struct hash<Vorn::TaggedValue<T, Tag>>
{
    std::size_t operator()(Vorn::TaggedValue<T, Tag> const& value) const { return hash_value(value); }
};
} // namespace std
