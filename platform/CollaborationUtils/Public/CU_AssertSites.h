#pragma once

#include "Utils/Public/Assert/Assert.h"

// The fixed report sites of the collaboration utilities.
namespace Vorn
{
namespace CollaborationUtils
{
namespace AssertSites
{
inline constexpr AssertSite IndexRangeCount{"CollaborationUtils/Public/CU_IndexRange", 85};
} // namespace AssertSites
} // namespace CollaborationUtils
} // namespace Vorn
