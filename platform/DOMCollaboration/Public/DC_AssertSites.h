#pragma once

#include "Utils/Public/Assert/Assert.h"

// The fixed report sites of the document collaboration library.
namespace Vorn
{
namespace DOMCollaboration
{
namespace AssertSites
{
inline constexpr AssertSite NodeAdapterCreateChild{"DOMCollaboration/Public/DOMNodeAdapters/DClb_DOMNodeAdapter", 148};
} // namespace AssertSites
} // namespace DOMCollaboration
} // namespace Vorn
