#pragma once

#include "Utils/Public/Ptr/CheckedPtr.h"

#include <cstdint>
#include <vector>

namespace Vorn
{
// A rank for observers: an observer in a group is told of a change only after
// the observers of every group this one depends on. Groups are immutable and
// keep the groups they depend on alive.
class ObserverGroup
{
public:
    using Dependencies = std::vector<CheckedPtrImpl<ObserverGroup const, false>>;

    explicit ObserverGroup(Dependencies dependencies = {});

    Dependencies const& getDependencies() const { return _dependencies; }
    std::uint32_t getAggregateDependenciesCount() const { return _aggregateDependenciesCount; }

    // The number of distinct groups reachable through the dependency lists:
    // equal lists give equal counts, and a group always counts more than any
    // group it depends on.
    static std::uint32_t calculateAggregateDependenciesCount(Dependencies const& dependencies);

private:
    Dependencies _dependencies;
    std::uint32_t _aggregateDependenciesCount;
};
} // namespace Vorn
