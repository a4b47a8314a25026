#pragma once

#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vorn
{
namespace CollaborationUtils
{
// Which items of a list are live and which are tombstones (removed, but kept
// so that operation indices stay stable). Stored as alternating segments of
// live and removed items, so its size follows the number of removed
// stretches, not the length of the list. The segments are the nodes of a
// treap ordered by position, each node counting the live and all items of
// its subtree, so every conversion, insertion, removal and erasure costs
// O(log n) in the number of segments (plus the segments a range covers).
class TombstonesStorage
{
public:
    TombstonesStorage() = default;
    explicit TombstonesStorage(unsigned long liveCount);

    // Operation index of the live item at a plane index; the live count maps
    // to the total count (the position after the last item).
    IndexIncludingTombstones convertIndex(IndexExcludingTombstones index) const;
    // Plane index of the first live item at or after an operation index.
    IndexExcludingTombstones convertToLiveIndex(IndexIncludingTombstones index) const;
    // The operation ranges the live items [begin, end) occupy: maximal
    // stretches of consecutive operation indices, ascending, in one walk.
    std::vector<IndexRange<unsigned long>> convertRange(IndexRange<unsigned long> const& liveRange) const;

    unsigned long getLiveCount() const { return _root == none ? 0 : _nodes[_root].live; }
    unsigned long getTotalCount() const { return _root == none ? 0 : _nodes[_root].total; }
    // How many removed stretches there are.
    std::size_t getRemovedStretchCount() const;
    bool isRemoved(IndexIncludingTombstones index) const;

    // Adds count live items before the item at operation index at.
    void insert(IndexIncludingTombstones at, unsigned long count);
    // Turns the items of the range into tombstones; returns how many of them
    // were live before.
    unsigned long markAsRemoved(IndexRange<unsigned long> const& range);
    // Drops the items of the range from the storage altogether (used when an
    // insertion is taken back).
    void erase(IndexRange<unsigned long> const& range);

    friend bool operator==(TombstonesStorage const& a, TombstonesStorage const& b) { return a.equals(b); }

private:
    using NodeId = std::uint32_t;
    static constexpr NodeId none = 0xffffffffu;

    struct Node
    {
        unsigned long count;
        unsigned long total; // items of the subtree
        unsigned long live;  // live items of the subtree
        NodeId left;
        NodeId right;
        std::uint32_t priority;
        bool removed;
    };
    struct Segment
    {
        unsigned long count;
        bool removed;
    };

    bool equals(TombstonesStorage const& other) const;
    void collect(NodeId node, std::vector<Segment>& segments) const;

    NodeId makeNode(unsigned long count, bool removed);
    void release(NodeId node);
    void update(NodeId node);
    unsigned long totalOf(NodeId node) const { return node == none ? 0 : _nodes[node].total; }
    unsigned long liveOf(NodeId node) const { return node == none ? 0 : _nodes[node].live; }

    NodeId merge(NodeId a, NodeId b);
    // Cuts the first at items off (into first), cutting a segment in two
    // where at falls inside it.
    void split(NodeId node, unsigned long at, NodeId& first, NodeId& rest);
    // Takes the items of the range out, leaving what was before and after
    // it; returns how many of them were live.
    unsigned long cutOut(IndexRange<unsigned long> const& range, NodeId& first, NodeId& last);
    // Merges keeping the segments alternating.
    NodeId join(NodeId a, NodeId b);
    bool edgeRemoved(NodeId node, bool last) const;
    void growEdge(NodeId node, bool last, unsigned long count);
    NodeId popFirst(NodeId node, unsigned long& count);
    bool growLiveAt(NodeId node, unsigned long at, unsigned long count);
    // The item at key, counting live items (byLive) or all: the live and all
    // items before it and whether it is removed; past the end the counts of
    // the whole list.
    struct Found
    {
        unsigned long live;
        unsigned long total;
        bool removed;
    };
    Found find(unsigned long key, bool byLive) const;
    void appendRanges(NodeId node, unsigned long liveBase, unsigned long totalBase, unsigned long begin,
                      unsigned long end, std::vector<IndexRange<unsigned long>>& ranges) const;

    std::vector<Node> _nodes;
    std::vector<NodeId> _free;
    NodeId _root = none;
    std::uint32_t _seed = 0x9e3779b9u;
};
} // namespace CollaborationUtils
} // namespace Vorn
