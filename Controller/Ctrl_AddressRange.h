#pragma once

#include "DOM/Public/DOM_NodeAddress.h"

#include <boost/optional.hpp>

#include <vector>

namespace Vorn
{
namespace Controller
{
// A part of the document named by native addresses: the first element, the
// position where the range stops (not part of it) and, optionally, the last
// element inside it.
class AddressRange
{
public:
    using NodeAddress = DOM::NativeNodeAddress;

    AddressRange(NodeAddress begin, boost::optional<NodeAddress> last, NodeAddress end);

    NodeAddress const& getBegin() const { return _begin; }
    boost::optional<NodeAddress> const& getLast() const { return _last; }
    NodeAddress const& getEnd() const { return _end; }

    bool isEmpty() const { return _begin == _end; }

    // A last element is accepted for an empty range only; an empty value
    // always clears it.
    void setLast(boost::optional<NodeAddress>&& last);

private:
    NodeAddress _begin;
    boost::optional<NodeAddress> _last;
    NodeAddress _end;
};

// What a range removal removed (or marked as removed) and where it split or
// shortened the text runs at its two ends, for the insertion that follows.
struct ChangedNodesInfo
{
    // The number of block collections on the path of the collection the
    // removal worked in, minus 1.
    boost::optional<unsigned long> blockCollectionDepth;
    // Byte index of the last split in the text run at the range's begin.
    boost::optional<unsigned long> frontParaRunSplitPosition;
    // Bytes removed from that run, from the begin byte on.
    boost::optional<unsigned long> frontParaRunTextSize;
    std::vector<unsigned long> frontParaChangedRuns;
    // Blocks of the collection above.
    std::vector<unsigned long> changedBlocks;
    // Present when the removal reached a last paragraph of its own.
    boost::optional<std::vector<unsigned long>> backParaChangedRuns;
    // Bytes removed from the start of the text run at the range's end.
    boost::optional<unsigned long> backParaRunTextSize;
    // Byte index at which that run was split.
    boost::optional<unsigned long> backParaRunSplitPosition;

    // The index vectors are in no particular order.
    bool isBlockChanged(unsigned long blockIndex) const;
    bool isRunChanged(bool inFirstParagraph, unsigned long runIndex) const;
};
} // namespace Controller
} // namespace Vorn
