#pragma once

#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Compare/SameHierarchyComparison.h"

namespace Vorn
{
namespace ComparisonDetails
{
template <>
struct HierarchyVisitor<DOM::Run>
{
    using type = DOM::RunVisitor;
};
} // namespace ComparisonDetails

namespace DOM
{
using RunComparisonVisitor =
    ComparisonDetails::SameHierarchyComparisonVisitor<AreDeeplyEqualComparator, Run, TextRun, TabRun, BreakRun,
                                                      DrawingRun, BookmarkRun, FieldRun, AnchorRun>;

// Runs of different classes are unequal at once; runs of one class compare
// by that class's equality.
inline bool areRunsDeeplyEqual(Run const& a, Run const& b)
{
    return ComparisonDetails::areSameHierarchyObjectsEqual<AreDeeplyEqualComparator, Run, TextRun, TabRun, BreakRun,
                                                           DrawingRun, BookmarkRun, FieldRun, AnchorRun>(a, b);
}
} // namespace DOM
} // namespace Vorn
