#pragma once

#include "Utils/Public/TaggedValue/TaggedValue.h"

namespace Vorn
{
namespace CollaborationUtils
{
// An index that counts live items only (what native addresses use).
struct IndexExcludingTombstonesTag
{
};
// An index that counts removed items too (what operations carry).
struct IndexIncludingTombstonesTag
{
};

using IndexExcludingTombstones = TaggedValue<unsigned long, IndexExcludingTombstonesTag>;
using IndexIncludingTombstones = TaggedValue<unsigned long, IndexIncludingTombstonesTag>;
} // namespace CollaborationUtils
} // namespace Vorn
