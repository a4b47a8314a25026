#pragma once

#include "Utils/Public/Compare/DeepCompare.h"

#include <typeinfo>

namespace Vorn
{
// Compares two objects of one type as that type does.
struct AreDeeplyEqualComparator
{
    template <typename T>
    bool operator()(T const& a, T const& b) const
    {
        return areDeeplyEqual(a, b);
    }
};

namespace ComparisonDetails
{
// The visitor interface of a class hierarchy; specialised by the hierarchy
// whose base does not name it as Base::Visitor.
template <typename Base>
struct HierarchyVisitor
{
    using type = typename Base::Visitor;
};

// One visit override per class of the hierarchy; each hands the visited
// object, as its own class, to the comparing visitor.
template <typename Self, typename VisitorBase, typename... Types>
class ComparisonVisits : public VisitorBase
{
};

template <typename Self, typename VisitorBase, typename T, typename... Rest>
class ComparisonVisits<Self, VisitorBase, T, Rest...> : public ComparisonVisits<Self, VisitorBase, Rest...>
{
public:
    using ComparisonVisits<Self, VisitorBase, Rest...>::visit;
    void visit(T const& visited) override { static_cast<Self&>(*this).compareWith(visited); }
};

// Compares the object it visits with another object of the same hierarchy,
// taken as the visited object's class. Callers make sure both objects are of
// the same exact class (see areSameHierarchyObjectsEqual).
template <typename Comparator, typename Base, typename... Types>
class SameHierarchyComparisonVisitor final
    : public ComparisonVisits<SameHierarchyComparisonVisitor<Comparator, Base, Types...>,
                              typename HierarchyVisitor<Base>::type, Types...>
{
public:
    explicit SameHierarchyComparisonVisitor(Base const& other)
        : _other(other)
    {
    }

    bool getResult() const { return _result; }

    template <typename T>
    void compareWith(T const& visited)
    {
        _result = Comparator()(visited, static_cast<T const&>(_other));
    }

private:
    Base const& _other;
    bool _result = false;
};

// Objects of different exact classes are unequal without looking at any
// member; otherwise their class's comparison decides.
template <typename Comparator, typename Base, typename... Types>
bool areSameHierarchyObjectsEqual(Base const& a, Base const& b)
{
    if (&a == &b)
        return true;
    if (typeid(a) != typeid(b))
        return false;
    SameHierarchyComparisonVisitor<Comparator, Base, Types...> visitor(b);
    a.accept(visitor);
    return visitor.getResult();
}
} // namespace ComparisonDetails
} // namespace Vorn
