/*
 * Counts the distinct groups reachable from a new group through its dependencies, direct or not,
 * with an explicit stack instead of recursion.
 */
#include "Utils/Public/ObserverGroup.h"

#include "Utils/Public/Cast/Cast.h"

#include <unordered_set>
#include <utility>

namespace Vorn
{
// The count reads the member, as the parameter is moved from by then, so _dependencies must be
// initialised first.
ObserverGroup::ObserverGroup(Dependencies dependencies)
    : _dependencies(std::move(dependencies))
    , _aggregateDependenciesCount(calculateAggregateDependenciesCount(_dependencies))
{
}

std::uint32_t ObserverGroup::calculateAggregateDependenciesCount(Dependencies const& dependencies)
{
    std::unordered_set<ObserverGroup const*> reached;
    std::vector<ObserverGroup const*> pending;
    for (auto const& dependency : dependencies)
        pending.push_back(dependency.get());
    while (!pending.empty())
    {
        ObserverGroup const* group = pending.back();
        pending.pop_back();
        // A group reached by two paths counts once: dependencies B and C that share D give 3.
        if (!reached.insert(group).second)
            continue;
        for (auto const& dependency : group->_dependencies)
            pending.push_back(dependency.get());
    }
    return numCast<std::uint32_t>(reached.size());
}
} // namespace Vorn
