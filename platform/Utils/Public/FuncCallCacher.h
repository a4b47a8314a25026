#pragma once

#include <boost/functional/hash.hpp>
#include <boost/unordered_map.hpp>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Vorn
{
// How FuncCallCacher turns one argument into its part of the key.
namespace FuncCallCacherKeyAccessor
{
// By identity: the address of the referenced object.
struct RefArgumentKeyAccessor
{
    template <typename T>
    static T const* getKey(T const& argument)
    {
        return &argument;
    }
};

// By value: a copy of the argument.
struct ValueArgumentKeyAccessor
{
    template <typename T>
    static T getKey(T const& argument)
    {
        return argument;
    }
};
} // namespace FuncCallCacherKeyAccessor

template <typename Function, typename... KeyAccessors>
class FuncCallCacher;

// Memoises a function: each distinct key, made from the arguments by one key
// accessor per argument, calls the function once; later calls with that key
// return a copy of the stored result. No bound, no eviction: the owner clears
// it when the results may be stale.
template <typename R, typename... Args, typename... KeyAccessors>
class FuncCallCacher<R (*)(Args...), KeyAccessors...>
{
    static_assert(sizeof...(Args) == sizeof...(KeyAccessors), "one key accessor per argument");

public:
    using Function = R (*)(Args...);
    using Result = std::decay_t<R>;
    using Key = std::tuple<decltype(KeyAccessors::getKey(std::declval<Args const&>()))...>;

    explicit FuncCallCacher(Function function)
        : _function(function)
    {
    }

    // An exception of the function passes to the caller and stores nothing.
    template <typename... CallArgs>
    Result operator()(CallArgs&&... args)
    {
        static_assert(sizeof...(CallArgs) == sizeof...(Args), "the function's arguments");
        Key key{KeyAccessors::getKey(args)...};
        auto const found = _results.find(key);
        if (found != _results.end())
            return found->second;
        Result result = _function(std::forward<CallArgs>(args)...);
        _results.emplace(std::move(key), result);
        return result;
    }

    void clear() { _results.clear(); }
    std::size_t size() const { return _results.size(); }
    bool empty() const { return _results.empty(); }

private:
    Function _function;
    boost::unordered_map<Key, Result, boost::hash<Key>> _results;
};
} // namespace Vorn
