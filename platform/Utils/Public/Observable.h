#pragma once

#include "Utils/Public/ObserverGroup.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
// A list of weakly held observers of interface T, told in the order of their
// groups (see ObserverGroup): grouped observers by ascending dependency count,
// equal ranks in subscription order, ungrouped observers last.
//
// Observers may subscribe, and may cease to exist, while a delivery runs.
// There is no unsubscribe: an observer leaves when its last owner releases it,
// and the next delivery drops its entry.
template <typename T>
class Observable
{
public:
    struct ObserverInfo
    {
        std::weak_ptr<T> observer;
        std::shared_ptr<ObserverGroup const> group;

        // Counts are read on every comparison: groups are immutable, so there
        // is nothing to keep in step.
        friend bool operator<(ObserverInfo const& a, ObserverInfo const& b)
        {
            return a.group && (!b.group || a.group->getAggregateDependenciesCount() <
                                               b.group->getAggregateDependenciesCount());
        }
    };
    using ObserverInfos = std::vector<ObserverInfo>;

    Observable() = default;
    Observable(Observable const&) = default;
    Observable(Observable&&) noexcept = default;
    Observable& operator=(Observable const&) = default;
    Observable& operator=(Observable&&) noexcept = default;
    virtual ~Observable() = default;

    // An empty observer gives an entry that is already expired. Subscribing an
    // observer twice makes it be told twice.
    void subscribe(std::shared_ptr<T> const& observer, std::shared_ptr<ObserverGroup const> const& group)
    {
        ObserverInfo info{observer, group};
        auto const position = std::upper_bound(_observers.begin(), _observers.end(), info);
        _observers.insert(position, std::move(info));
    }

    // Calls f(T&) for each live observer in list order. Observers subscribed
    // meanwhile are told from the next delivery on; a delivery started from
    // inside f reaches only those newcomers. If f throws, the list is restored
    // (less the observers found gone) before the exception leaves.
    template <typename F>
    void notify(F&& f)
    {
        ObserverInfos delivering = std::move(_observers);
        _observers.clear();

        std::size_t write = 0;
        std::size_t read = 0;
        try
        {
            for (; read < delivering.size(); ++read)
            {
                std::shared_ptr<T> const observer = delivering[read].observer.lock();
                if (!observer)
                    continue;
                if (write < read)
                    delivering[write] = std::move(delivering[read]);
                ++write;
                f(*observer);
            }
        }
        catch (...)
        {
            // [write, read] holds the moved-from or expired entries; everything
            // after read was not reached yet and stays.
            auto const first = delivering.begin() + static_cast<std::ptrdiff_t>(write);
            auto const last = delivering.begin() + static_cast<std::ptrdiff_t>(read + 1);
            delivering.erase(first, last);
            mergeBack(std::move(delivering));
            throw;
        }
        delivering.erase(delivering.begin() + static_cast<std::ptrdiff_t>(write), delivering.end());
        mergeBack(std::move(delivering));
    }

    // The entries in delivery order, expired ones included until a delivery
    // drops them.
    ObserverInfos const& getObservers() const { return _observers; }

private:
    // Puts the delivered entries back in front of the ones subscribed during
    // the delivery; a stable merge keeps older entries first on equal ranks.
    void mergeBack(ObserverInfos delivered)
    {
        auto const survivors = static_cast<std::ptrdiff_t>(delivered.size());
        delivered.reserve(delivered.size() + _observers.size());
        std::move(_observers.begin(), _observers.end(), std::back_inserter(delivered));
        _observers = std::move(delivered);
        std::inplace_merge(_observers.begin(), _observers.begin() + survivors, _observers.end());
    }

    ObserverInfos _observers;
};
} // namespace Vorn
