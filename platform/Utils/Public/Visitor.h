#pragma once

// Visiting the classes of a hierarchy with lambdas. A hierarchy brings its
// visitor interface (one virtual visit per class) and the list of the classes
// that interface visits, each as its visit takes it (const or not).
// VisitDetails::Helper implements the interface by handing every visited
// object, as its own class, to a FunctorVisitDetails::Visitor: an overload set
// of lambdas in which the best match runs. A ParamEaterFunctor is the
// catch-all for the classes that no lambda names.
//
//   auto size = visitWith<DOM::BlockVisitor, BlockTypes, unsigned long>(
//       block, [](DOM::Paragraph const& paragraph) { return ...; },
//       eatParams([] { return 1ul; }));

#include "Utils/Public/Assert/AssertSites.h"

#include <boost/optional.hpp>

#include <type_traits>
#include <utility>

namespace Vorn
{
template <typename... Types>
struct TypeList
{
};

// A visitor interface over a list of classes: one pure visit per class,
// taking it as listed (const or not). Hierarchies without a hand-written
// visitor use this one.
template <typename List, typename Result>
class Visitor;

template <typename Last>
class Visitor<TypeList<Last>, void>
{
public:
    virtual ~Visitor() = default;
    virtual void visit(Last& visited) = 0;
};

template <typename First, typename Second, typename... Rest>
class Visitor<TypeList<First, Second, Rest...>, void> : public Visitor<TypeList<Second, Rest...>, void>
{
public:
    using Visitor<TypeList<Second, Rest...>, void>::visit;
    virtual void visit(First& visited) = 0;
};

namespace ParamEaterDetails
{
// Calls its functor without the arguments it is given.
template <typename F>
class ParamEaterFunctor
{
public:
    explicit ParamEaterFunctor(F functor)
        : _functor(std::move(functor))
    {
    }

    template <typename... Params>
    decltype(auto) operator()(Params&&...) const
    {
        return _functor();
    }

private:
    F _functor;
};
} // namespace ParamEaterDetails

template <typename F>
ParamEaterDetails::ParamEaterFunctor<std::decay_t<F>> eatParams(F&& functor)
{
    return ParamEaterDetails::ParamEaterFunctor<std::decay_t<F>>(std::forward<F>(functor));
}

namespace FunctorVisitDetails
{
// The handlers as one overload set. A lambda taking the visited class
// exactly wins over a catch-all template.
template <typename... Functors>
class Visitor : private Functors...
{
public:
    explicit Visitor(Functors... functors)
        : Functors(std::move(functors))...
    {
    }

    using Functors::operator()...;
};
} // namespace FunctorVisitDetails

namespace VisitDetails
{
// One visit override per listed class; each hands the object to
// Derived::handle as its own class.
template <typename Derived, typename Interface, typename... Types>
class Visits;

template <typename Derived, typename Interface>
class Visits<Derived, Interface> : public Interface
{
public:
    using Interface::visit;
};

template <typename Derived, typename Interface, typename First, typename... Rest>
class Visits<Derived, Interface, First, Rest...> : public Visits<Derived, Interface, Rest...>
{
public:
    using Visits<Derived, Interface, Rest...>::visit;
    void visit(First& visited) override { static_cast<Derived&>(*this).handle(visited); }
};

// The interface implemented over a static visitor; a value-returning visit
// keeps the result of the handler that ran.
template <typename Interface, typename StaticVisitor, typename Result, typename List>
class Helper;

template <typename Interface, typename StaticVisitor, typename Result, template <typename...> class List,
          typename... Types>
class Helper<Interface, StaticVisitor, Result, List<Types...>> final
    : public Visits<Helper<Interface, StaticVisitor, Result, List<Types...>>, Interface, Types...>
{
public:
    explicit Helper(StaticVisitor* staticVisitor)
        : _staticVisitor(staticVisitor)
    {
    }

    template <typename T>
    void handle(T& visited)
    {
        if (_staticVisitor == nullptr)
            VORN_FAIL_AT(UtilsSites::VisitorHandle, "this->staticVisitor");
        _result = (*_staticVisitor)(visited);
    }

    boost::optional<Result> const& getResult() const { return _result; }

    // The result is required: a visit that ran no handler is fatal.
    Result takeResult()
    {
        if (!_result)
            VORN_FAIL_AT(UtilsSites::VisitorResult, "result");
        return std::move(*_result);
    }

private:
    StaticVisitor* _staticVisitor;
    boost::optional<Result> _result;
};

template <typename Interface, typename StaticVisitor, template <typename...> class List, typename... Types>
class Helper<Interface, StaticVisitor, void, List<Types...>> final
    : public Visits<Helper<Interface, StaticVisitor, void, List<Types...>>, Interface, Types...>
{
public:
    explicit Helper(StaticVisitor* staticVisitor)
        : _staticVisitor(staticVisitor)
    {
    }

    template <typename T>
    void handle(T& visited)
    {
        if (_staticVisitor == nullptr)
            VORN_FAIL_AT(UtilsSites::VisitorHandleVoid, "this->staticVisitor");
        (*_staticVisitor)(visited);
    }

private:
    StaticVisitor* _staticVisitor;
};
} // namespace VisitDetails

// Lets the object accept a helper over the lambdas and returns what the
// handler that ran returned. Interface is the hierarchy's visitor interface
// and List the classes it visits.
template <typename Interface, typename List, typename Result, typename Visited, typename... Functors>
Result visitWith(Visited& visited, Functors... functors)
{
    using StaticVisitor = FunctorVisitDetails::Visitor<Functors...>;
    StaticVisitor staticVisitor(std::move(functors)...);
    VisitDetails::Helper<Interface, StaticVisitor, Result, List> helper(&staticVisitor);
    visited.accept(helper);
    if constexpr (!std::is_void<Result>::value)
        return helper.takeResult();
}
} // namespace Vorn
