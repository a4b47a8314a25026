#include "CollaborationUtils/Public/CU_TombstonesStorage.h"

namespace Vorn
{
namespace CollaborationUtils
{
TombstonesStorage::TombstonesStorage(unsigned long liveCount)
{
    if (liveCount > 0)
        _root = makeNode(liveCount, false);
}

TombstonesStorage::NodeId TombstonesStorage::makeNode(unsigned long count, bool removed)
{
    // xorshift: deterministic, so equal histories build equal trees.
    _seed ^= _seed << 13;
    _seed ^= _seed >> 17;
    _seed ^= _seed << 5;
    Node const node{count, count, removed ? 0 : count, none, none, _seed, removed};
    if (!_free.empty())
    {
        NodeId const id = _free.back();
        _free.pop_back();
        _nodes[id] = node;
        return id;
    }
    _nodes.push_back(node);
    return static_cast<NodeId>(_nodes.size() - 1);
}

void TombstonesStorage::release(NodeId node)
{
    if (node == none)
        return;
    release(_nodes[node].left);
    release(_nodes[node].right);
    _free.push_back(node);
}

void TombstonesStorage::update(NodeId id)
{
    Node& node = _nodes[id];
    node.total = node.count + totalOf(node.left) + totalOf(node.right);
    node.live = (node.removed ? 0 : node.count) + liveOf(node.left) + liveOf(node.right);
}

TombstonesStorage::NodeId TombstonesStorage::merge(NodeId a, NodeId b)
{
    if (a == none)
        return b;
    if (b == none)
        return a;
    if (_nodes[a].priority > _nodes[b].priority)
    {
        _nodes[a].right = merge(_nodes[a].right, b);
        update(a);
        return a;
    }
    _nodes[b].left = merge(a, _nodes[b].left);
    update(b);
    return b;
}

void TombstonesStorage::split(NodeId id, unsigned long at, NodeId& first, NodeId& rest)
{
    if (id == none)
    {
        first = rest = none;
        return;
    }
    unsigned long const leftTotal = totalOf(_nodes[id].left);
    unsigned long const count = _nodes[id].count;
    if (at <= leftTotal)
    {
        NodeId leftRest = none;
        split(_nodes[id].left, at, first, leftRest);
        _nodes[id].left = leftRest;
        update(id);
        rest = id;
    }
    else if (at >= leftTotal + count)
    {
        NodeId rightFirst = none;
        split(_nodes[id].right, at - leftTotal - count, rightFirst, rest);
        _nodes[id].right = rightFirst;
        update(id);
        first = id;
    }
    else
    {
        unsigned long const cut = at - leftTotal;
        NodeId const tail = makeNode(count - cut, _nodes[id].removed); // may move _nodes
        NodeId const right = _nodes[id].right;
        _nodes[id].count = cut;
        _nodes[id].right = none;
        update(id);
        first = id;
        rest = merge(tail, right);
    }
}

bool TombstonesStorage::edgeRemoved(NodeId id, bool last) const
{
    for (;;)
    {
        NodeId const next = last ? _nodes[id].right : _nodes[id].left;
        if (next == none)
            return _nodes[id].removed;
        id = next;
    }
}

void TombstonesStorage::growEdge(NodeId id, bool last, unsigned long count)
{
    NodeId const next = last ? _nodes[id].right : _nodes[id].left;
    if (next == none)
        _nodes[id].count += count;
    else
        growEdge(next, last, count);
    update(id);
}

TombstonesStorage::NodeId TombstonesStorage::popFirst(NodeId id, unsigned long& count)
{
    if (_nodes[id].left == none)
    {
        count = _nodes[id].count;
        NodeId const right = _nodes[id].right;
        _free.push_back(id);
        return right;
    }
    _nodes[id].left = popFirst(_nodes[id].left, count);
    update(id);
    return id;
}

TombstonesStorage::NodeId TombstonesStorage::join(NodeId a, NodeId b)
{
    if (a != none && b != none && edgeRemoved(a, true) == edgeRemoved(b, false))
    {
        unsigned long count = 0;
        b = popFirst(b, count);
        growEdge(a, true, count);
    }
    return merge(a, b);
}

// Grows the live segment that touches operation index at (starts, ends or
// holds it); false when none does.
bool TombstonesStorage::growLiveAt(NodeId id, unsigned long at, unsigned long count)
{
    if (id == none)
        return false;
    Node const& node = _nodes[id];
    unsigned long const leftTotal = totalOf(node.left);
    bool grown = false;
    if (at < leftTotal)
        grown = growLiveAt(node.left, at, count);
    else if (!node.removed && at <= leftTotal + node.count)
    {
        _nodes[id].count += count;
        grown = true;
    }
    else if (at == leftTotal)
        grown = growLiveAt(node.left, at, count);
    else if (at >= leftTotal + node.count)
        grown = growLiveAt(node.right, at - leftTotal - node.count, count);
    if (grown)
        update(id);
    return grown;
}

TombstonesStorage::Found TombstonesStorage::find(unsigned long key, bool byLive) const
{
    unsigned long live = 0;
    unsigned long total = 0;
    NodeId id = _root;
    while (id != none)
    {
        Node const& node = _nodes[id];
        unsigned long const left = byLive ? liveOf(node.left) : totalOf(node.left);
        if (key < left)
        {
            id = node.left;
            continue;
        }
        key -= left;
        live += liveOf(node.left);
        total += totalOf(node.left);
        unsigned long const here = byLive && node.removed ? 0 : node.count;
        if (key < here)
            return {live + (node.removed ? 0 : key), total + key, node.removed};
        key -= here;
        live += node.removed ? 0 : node.count;
        total += node.count;
        id = node.right;
    }
    return {live, total, false};
}

IndexIncludingTombstones TombstonesStorage::convertIndex(IndexExcludingTombstones index) const
{
    VORN_ASSERT(index.get() <= getLiveCount());
    return IndexIncludingTombstones(find(index.get(), true).total);
}

IndexExcludingTombstones TombstonesStorage::convertToLiveIndex(IndexIncludingTombstones index) const
{
    VORN_ASSERT(index.get() <= getTotalCount());
    // The first live item at or after it has as many live items before it.
    return IndexExcludingTombstones(find(index.get(), false).live);
}

void TombstonesStorage::appendRanges(NodeId id, unsigned long liveBase, unsigned long totalBase, unsigned long begin,
                                     unsigned long end, std::vector<IndexRange<unsigned long>>& ranges) const
{
    // Live items of the subtree: [liveBase, liveBase + live); only subtrees
    // that meet [begin, end) are entered.
    if (id == none || liveBase >= end || liveBase + _nodes[id].live <= begin)
        return;
    Node const& node = _nodes[id];
    appendRanges(node.left, liveBase, totalBase, begin, end, ranges);
    unsigned long const live = liveBase + liveOf(node.left);
    unsigned long const total = totalBase + totalOf(node.left);
    if (!node.removed)
    {
        unsigned long const from = live > begin ? live : begin;
        unsigned long const to = live + node.count < end ? live + node.count : end;
        if (from < to)
            ranges.push_back(IndexRange<unsigned long>(total + (from - live), to - from));
    }
    appendRanges(node.right, live + (node.removed ? 0 : node.count), total + node.count, begin, end, ranges);
}

std::vector<IndexRange<unsigned long>> TombstonesStorage::convertRange(IndexRange<unsigned long> const& liveRange) const
{
    VORN_ASSERT(liveRange.getEnd() <= getLiveCount());
    std::vector<IndexRange<unsigned long>> ranges;
    appendRanges(_root, 0, 0, liveRange.getBegin(), liveRange.getEnd(), ranges);
    return ranges;
}

std::size_t TombstonesStorage::getRemovedStretchCount() const
{
    std::size_t count = 0;
    std::vector<NodeId> stack;
    if (_root != none)
        stack.push_back(_root);
    while (!stack.empty())
    {
        Node const& node = _nodes[stack.back()];
        stack.pop_back();
        count += node.removed ? 1 : 0;
        for (NodeId const child : {node.left, node.right})
            if (child != none)
                stack.push_back(child);
    }
    return count;
}

bool TombstonesStorage::isRemoved(IndexIncludingTombstones index) const
{
    VORN_ASSERT(index.get() < getTotalCount());
    return find(index.get(), false).removed;
}

void TombstonesStorage::insert(IndexIncludingTombstones at, unsigned long count)
{
    VORN_ASSERT(at.get() <= getTotalCount());
    if (count == 0)
        return;
    // Growing a live segment in place keeps a document without tombstones at
    // one segment, whatever is typed.
    if (growLiveAt(_root, at.get(), count))
        return;
    // Inside a tombstone stretch (or at an end of the list next to one).
    NodeId first = none;
    NodeId rest = none;
    split(_root, at.get(), first, rest);
    NodeId const added = makeNode(count, false);
    _root = merge(merge(first, added), rest);
}

unsigned long TombstonesStorage::cutOut(IndexRange<unsigned long> const& range, NodeId& first, NodeId& last)
{
    VORN_ASSERT(range.getEnd() <= getTotalCount());
    NodeId rest = none;
    NodeId middle = none;
    split(_root, range.getBegin(), first, rest);
    split(rest, range.getCount(), middle, last);
    _root = none;
    unsigned long const wasLive = liveOf(middle);
    release(middle);
    return wasLive;
}

unsigned long TombstonesStorage::markAsRemoved(IndexRange<unsigned long> const& range)
{
    NodeId first = none;
    NodeId last = none;
    unsigned long const wasLive = cutOut(range, first, last);
    NodeId const removed = makeNode(range.getCount(), true);
    _root = join(join(first, removed), last);
    return wasLive;
}

void TombstonesStorage::erase(IndexRange<unsigned long> const& range)
{
    NodeId first = none;
    NodeId last = none;
    cutOut(range, first, last);
    _root = join(first, last);
}

void TombstonesStorage::collect(NodeId id, std::vector<Segment>& segments) const
{
    if (id == none)
        return;
    collect(_nodes[id].left, segments);
    segments.push_back({_nodes[id].count, _nodes[id].removed});
    collect(_nodes[id].right, segments);
}

bool TombstonesStorage::equals(TombstonesStorage const& other) const
{
    if (getTotalCount() != other.getTotalCount() || getLiveCount() != other.getLiveCount())
        return false;
    std::vector<Segment> mine;
    std::vector<Segment> theirs;
    collect(_root, mine);
    other.collect(other._root, theirs);
    if (mine.size() != theirs.size())
        return false;
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (mine[i].count != theirs[i].count || mine[i].removed != theirs[i].removed)
            return false;
    return true;
}
} // namespace CollaborationUtils
} // namespace Vorn
