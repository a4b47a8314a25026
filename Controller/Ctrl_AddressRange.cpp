/*
 * Holds a range of addresses and answers whether a range removal touched a given block or run. The
 * constructor takes its addresses unchecked; setLast is where the last element is tested against
 * the range.
 */
#include "Controller/Ctrl_AddressRange.h"

#include "Controller/Ctrl_AssertSites.h"
#include "Utils/Public/Assert/Assert.h"

#include <algorithm>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
bool contains(std::vector<unsigned long> const& indices, unsigned long index)
{
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}
} // namespace

AddressRange::AddressRange(NodeAddress begin, boost::optional<NodeAddress> last, NodeAddress end)
    : _begin(std::move(begin))
    , _last(std::move(last))
    , _end(std::move(end))
{
}

void AddressRange::setLast(boost::optional<NodeAddress>&& last)
{
    if (!(!last.is_initialized() || isEmpty()))
        VORN_FAIL_AT(AssertSites::AddressRangeSetLast, "!last.is_initialized() || isEmpty()");
    _last = std::move(last);
}

bool ChangedNodesInfo::isBlockChanged(unsigned long blockIndex) const
{
    return contains(changedBlocks, blockIndex);
}

bool ChangedNodesInfo::isRunChanged(bool inFirstParagraph, unsigned long runIndex) const
{
    // Runs are counted per paragraph, so run 2 in the front list says nothing about run 2 at the
    // back. Without a back list the answer there is false.
    if (inFirstParagraph)
        return contains(frontParaChangedRuns, runIndex);
    return backParaChangedRuns && contains(*backParaChangedRuns, runIndex);
}
} // namespace Controller
} // namespace Vorn
