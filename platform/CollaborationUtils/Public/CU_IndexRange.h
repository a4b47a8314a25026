/*
 * Keeps a run of indices as its two ends and derives the count from them. The constructor is the
 * one place where an empty range is reported, and fromBeginEnd goes through it too.
 */
#pragma once

#include "CollaborationUtils/Public/CU_AssertSites.h"

#include <ostream>

namespace Vorn
{
namespace CollaborationUtils
{
// A half-open range [begin, end) that holds at least one index.
template <typename UnsignedIndex>
class IndexRange
{
public:
    IndexRange(UnsignedIndex begin, UnsignedIndex count)
        : _begin(begin)
        , _end(begin + count)
    {
        if (!(count > UnsignedIndex{0}))
            VORN_FAIL_AT(AssertSites::IndexRangeCount, "count > UnsignedIndex{0}");
    }

    // The end must lie above begin, because the count is an unsigned difference: (3, 5) gives a
    // count of 2, (3, 3) gives 0 and reaches the report.
    static IndexRange fromBeginEnd(UnsignedIndex begin, UnsignedIndex end) { return IndexRange(begin, end - begin); }

    UnsignedIndex getBegin() const { return _begin; }
    UnsignedIndex getEnd() const { return _end; }
    UnsignedIndex getCount() const { return _end - _begin; }
    // The end itself is outside: begin 3 with count 2 contains 3 and 4, not 5.
    bool contains(UnsignedIndex index) const { return index >= _begin && index < _end; }

    friend bool operator==(IndexRange const& a, IndexRange const& b) { return a._begin == b._begin && a._end == b._end; }
    friend bool operator!=(IndexRange const& a, IndexRange const& b) { return !(a == b); }
    friend std::ostream& operator<<(std::ostream& stream, IndexRange const& range)
    {
        return stream << '[' << range._begin << ", " << range._end << ')';
    }

private:
    UnsignedIndex _begin;
    UnsignedIndex _end;
};
} // namespace CollaborationUtils
} // namespace Vorn
