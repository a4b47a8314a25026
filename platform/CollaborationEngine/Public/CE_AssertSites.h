#pragma once

#include "Utils/Public/Assert/Assert.h"

// The fixed report sites of the collaboration engine.
namespace Vorn
{
namespace CollaborationEngine
{
namespace AssertSites
{
inline constexpr char const* SimpleItemsCollectionSource =
    "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection";
inline constexpr AssertSite SimpleItemsCollectionSubrange{SimpleItemsCollectionSource, 105};
inline constexpr AssertSite SimpleItemsCollectionGetItem{SimpleItemsCollectionSource, 117};
} // namespace AssertSites
} // namespace CollaborationEngine
} // namespace Vorn
