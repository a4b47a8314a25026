/*
 * Records which items of a list are live and which are tombstones, and converts between indexes
 * that count tombstones and indexes that skip them. The list is held as live and removed segments
 * in a treap ordered by position, whose nodes carry the item counts of their subtrees, so a
 * descent from the root can sum up what lies before an index. The treap exists only while there
 * are tombstones: the first removal builds it, and settle refreshes the cached counts after a
 * treap change and drops it once nothing is removed. Without it both kinds of index are equal and
 * the two counts suffice.
 */
#include "CollaborationUtils/Public/CU_TombstonesStorage.h"

#include <cstdint>

namespace Vorn
{
namespace CollaborationUtils
{
// Nodes refer to each other by index into _nodes, so the vector may reallocate and the implicit
// copy of the struct is a complete tree of its own. A reference to a node does not survive
// makeNode, which is why code that creates nodes indexes afresh afterwards.
struct TombstonesStorage::Treap
{
    using NodeId = std::uint32_t;
    static constexpr NodeId none = 0xffffffffu;

    struct Node
    {
        // Items of this segment alone. The two subtree counts derive from it, so a change of
        // count, left or right has to be followed by update on this node and then on its
        // ancestors.
        unsigned long count;
        unsigned long total; // items of the subtree
        unsigned long live;  // live items of the subtree
        NodeId left;
        NodeId right;
        // Decides in merge which of two nodes becomes the parent: the higher one.
        std::uint32_t priority;
        bool removed;
    };
    struct Segment
    {
        unsigned long count;
        bool removed;
    };
    // The item at key, counting live items (byLive) or all: the live and all
    // items before it and whether it is removed; past the end the counts of
    // the whole list.
    struct Found
    {
        unsigned long live;
        unsigned long total;
        bool removed;
    };

    // One live segment of liveCount items (none when it is 0).
    explicit Treap(unsigned long liveCount);

    unsigned long liveCount() const { return liveOf(_root); }
    unsigned long totalCount() const { return totalOf(_root); }
    std::size_t removedStretchCount() const;
    Found find(unsigned long key, bool byLive) const;
    void appendRanges(NodeId node, unsigned long liveBase, unsigned long totalBase, unsigned long begin,
                      unsigned long end, std::vector<IndexRange<unsigned long>>& ranges) const;
    void insert(unsigned long at, unsigned long count);
    unsigned long markAsRemoved(IndexRange<unsigned long> const& range);
    void erase(IndexRange<unsigned long> const& range);
    bool sameSegments(Treap const& other) const;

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
    void collect(NodeId node, std::vector<Segment>& segments) const;

    std::vector<Node> _nodes;
    // Slots given up by release and popFirst, which makeNode uses again before it lets _nodes
    // grow.
    std::vector<NodeId> _free;
    NodeId _root = none;
    // Must not be zero: xorshift would then yield zero forever, all priorities would be equal and
    // merge would build chains.
    std::uint32_t _seed = 0x9e3779b9u;
};

TombstonesStorage::Treap::Treap(unsigned long liveCount)
{
    if (liveCount > 0)
        _root = makeNode(liveCount, false);
}

TombstonesStorage::Treap::NodeId TombstonesStorage::Treap::makeNode(unsigned long count, bool removed)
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

void TombstonesStorage::Treap::release(NodeId node)
{
    if (node == none)
        return;
    release(_nodes[node].left);
    release(_nodes[node].right);
    _free.push_back(node);
}

// Reads the children's counts, so they must be up to date first; the recursive methods therefore
// call it on the way back up.
void TombstonesStorage::Treap::update(NodeId id)
{
    Node& node = _nodes[id];
    node.total = node.count + totalOf(node.left) + totalOf(node.right);
    node.live = (node.removed ? 0 : node.count) + liveOf(node.left) + liveOf(node.right);
}

// Every item of a must stand before every item of b, as only priorities are compared, not
// positions. Segments that meet at the border stay separate here; join is the variant that fuses
// them.
TombstonesStorage::Treap::NodeId TombstonesStorage::Treap::merge(NodeId a, NodeId b)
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

void TombstonesStorage::Treap::split(NodeId id, unsigned long at, NodeId& first, NodeId& rest)
{
    if (id == none)
    {
        first = rest = none;
        return;
    }
    unsigned long const leftTotal = totalOf(_nodes[id].left);
    unsigned long const count = _nodes[id].count;
    // At a border of the segment the whole node goes to one side, so no segment of zero items is
    // created; only an index strictly inside reaches the last branch.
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
        // With 3 items in the left subtree, a segment of 5 and at 5, cut is 2: this node keeps 2
        // items and the new tail gets the other 3, with the same removed flag.
        unsigned long const cut = at - leftTotal;
        NodeId const tail = makeNode(count - cut, _nodes[id].removed); // may move _nodes
        NodeId const right = _nodes[id].right;
        _nodes[id].count = cut;
        _nodes[id].right = none;
        update(id);
        first = id;
        // The old right subtree follows the tail, so it has to leave this node and go to the rest
        // with it.
        rest = merge(tail, right);
    }
}

// Tells the kind of the last or first segment of a subtree, which must not be empty.
bool TombstonesStorage::Treap::edgeRemoved(NodeId id, bool last) const
{
    for (;;)
    {
        NodeId const next = last ? _nodes[id].right : _nodes[id].left;
        if (next == none)
            return _nodes[id].removed;
        id = next;
    }
}

void TombstonesStorage::Treap::growEdge(NodeId id, bool last, unsigned long count)
{
    NodeId const next = last ? _nodes[id].right : _nodes[id].left;
    if (next == none)
        _nodes[id].count += count;
    else
        growEdge(next, last, count);
    // The added items count in every subtree along the edge, so each node on the path is
    // refreshed.
    update(id);
}

// Removes the first segment of a non-empty subtree and reports its length in count. The right
// child takes the place of the freed node, and the result is none when that was the only segment.
TombstonesStorage::Treap::NodeId TombstonesStorage::Treap::popFirst(NodeId id, unsigned long& count)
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

TombstonesStorage::Treap::NodeId TombstonesStorage::Treap::join(NodeId a, NodeId b)
{
    // If a ends and b begins with the same kind, the first segment of b is dissolved into the last
    // of a. For example, 3 live joined with 4 live becomes one segment of 7.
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
bool TombstonesStorage::Treap::growLiveAt(NodeId id, unsigned long at, unsigned long count)
{
    if (id == none)
        return false;
    Node const& node = _nodes[id];
    unsigned long const leftTotal = totalOf(node.left);
    bool grown = false;
    // A live segment accepts an index at either of its borders, a removed one passes a border
    // index on to the neighbour on that side. With 3 live, 2 removed and 4 live, index 3 grows the
    // first segment and index 5 the last, while index 4 lies inside the tombstones and yields
    // false.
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

TombstonesStorage::Treap::Found TombstonesStorage::Treap::find(unsigned long key, bool byLive) const
{
    unsigned long live = 0;
    unsigned long total = 0;
    NodeId id = _root;
    while (id != none)
    {
        Node const& node = _nodes[id];
        // Key is kept relative to the current subtree, while live and total collect what has been
        // passed on the left.
        unsigned long const left = byLive ? liveOf(node.left) : totalOf(node.left);
        if (key < left)
        {
            id = node.left;
            continue;
        }
        key -= left;
        live += liveOf(node.left);
        total += totalOf(node.left);
        // A removed segment has no width when live items are counted, so a live key steps over it.
        // With 3 live, 2 removed and 4 live, live key 3 ends at the item with 3 live and 5 items
        // in all before it.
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

// Walks the segments in order and adds one range, in indexes that count tombstones, for each live
// segment that overlaps [begin, end). With 3 live, 2 removed and 4 live, the live range [2, 5)
// gives one item at 2 and two items at 5.
void TombstonesStorage::Treap::appendRanges(NodeId id, unsigned long liveBase, unsigned long totalBase, unsigned long begin,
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

unsigned long TombstonesStorage::Treap::cutOut(IndexRange<unsigned long> const& range, NodeId& first, NodeId& last)
{
    NodeId rest = none;
    NodeId middle = none;
    // The second split works on what follows the range's begin, hence it takes the count and not
    // the end.
    split(_root, range.getBegin(), first, rest);
    split(rest, range.getCount(), middle, last);
    // The tree is in pieces from here on: the caller has to set _root again from first and last.
    _root = none;
    unsigned long const wasLive = liveOf(middle);
    release(middle);
    return wasLive;
}

void TombstonesStorage::Treap::collect(NodeId id, std::vector<Segment>& segments) const
{
    if (id == none)
        return;
    collect(_nodes[id].left, segments);
    segments.push_back({_nodes[id].count, _nodes[id].removed});
    collect(_nodes[id].right, segments);
}


// Visits all nodes, so its cost grows with the number of segments. Neighbouring tombstones share a
// segment, which makes a removed node one stretch.
std::size_t TombstonesStorage::Treap::removedStretchCount() const
{
    std::size_t count = 0;
    std::vector<NodeId> stack;
    if (_root != none)
        stack.push_back(_root);
    while (!stack.empty())
    {
        // Refers into _nodes, not into the stack, so it stays valid after the pop.
        Node const& node = _nodes[stack.back()];
        stack.pop_back();
        count += node.removed ? 1 : 0;
        for (NodeId const child : {node.left, node.right})
            if (child != none)
                stack.push_back(child);
    }
    return count;
}

void TombstonesStorage::Treap::insert(unsigned long at, unsigned long count)
{
    // Growing a live segment in place keeps the segments alternating.
    if (growLiveAt(_root, at, count))
        return;
    // Inside a tombstone stretch (or at an end of the list next to one).
    NodeId first = none;
    NodeId rest = none;
    // With 3 live, 2 removed and 4 live, inserting 1 at index 4 leaves 3 live, 1 removed, 1 live,
    // 1 removed and 4 live. Plain merges are enough, since no live segment touches the new one.
    split(_root, at, first, rest);
    NodeId const added = makeNode(count, false);
    _root = merge(merge(first, added), rest);
}

unsigned long TombstonesStorage::Treap::markAsRemoved(IndexRange<unsigned long> const& range)
{
    NodeId first = none;
    NodeId last = none;
    // The range may hold tombstones already, and only items that were live are reported. With 3
    // live, 2 removed and 4 live, marking [2, 6) returns 2 and leaves 2 live, 4 removed and 3
    // live.
    unsigned long const wasLive = cutOut(range, first, last);
    NodeId const removed = makeNode(range.getCount(), true);
    _root = join(join(first, removed), last);
    return wasLive;
}

// Takes the items out of the list altogether, tombstones included. The segments on both sides then
// meet: erasing the 2 tombstones between 3 and 4 live items leaves a single live segment of 7.
void TombstonesStorage::Treap::erase(IndexRange<unsigned long> const& range)
{
    NodeId first = none;
    NodeId last = none;
    cutOut(range, first, last);
    _root = join(first, last);
}

// Compares the segments in list order and not the trees, whose shapes depend on the order of the
// changes that built them.
bool TombstonesStorage::Treap::sameSegments(Treap const& other) const
{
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

TombstonesStorage::TombstonesStorage() noexcept = default;

TombstonesStorage::TombstonesStorage(unsigned long liveCount) noexcept : _live(liveCount), _total(liveCount) {}

TombstonesStorage::TombstonesStorage(TombstonesStorage const& other)
    : _treap(other._treap ? std::make_unique<Treap>(*other._treap) : nullptr)
    , _live(other._live)
    , _total(other._total)
{
}

TombstonesStorage::TombstonesStorage(TombstonesStorage&& other) noexcept
    : _treap(std::move(other._treap))
    , _live(other._live)
    , _total(other._total)
{
    // Without a treap the counts must describe a list with no tombstones, so the source becomes an
    // empty list.
    other._live = other._total = 0;
}

TombstonesStorage& TombstonesStorage::operator=(TombstonesStorage const& other)
{
    // The copy is complete before anything here changes, so an exception while copying leaves this
    // object as it was.
    if (this != &other)
        *this = TombstonesStorage(other);
    return *this;
}

TombstonesStorage& TombstonesStorage::operator=(TombstonesStorage&& other) noexcept
{
    // Without this test a self-move would set its own counts to zero.
    if (this != &other)
    {
        _treap = std::move(other._treap);
        _live = other._live;
        _total = other._total;
        other._live = other._total = 0;
    }
    return *this;
}

// Defined here because destroying the owned Treap needs its complete type.
TombstonesStorage::~TombstonesStorage() = default;

// Requires a treap. Has to follow each change made through it, since the range checks, equals and
// the paths without a treap read the cached counts.
void TombstonesStorage::settle()
{
    _live = _treap->liveCount();
    _total = _treap->totalCount();
    if (_live == _total)
        _treap.reset();
}

IndexIncludingTombstones TombstonesStorage::convertIndex(IndexExcludingTombstones index) const
{
    VORN_ASSERT(index.get() <= _live);
    if (!_treap)
        return IndexIncludingTombstones(index.get());
    // An index equal to the live count is allowed and gives the total count, a place behind any
    // tombstones at the end.
    return IndexIncludingTombstones(_treap->find(index.get(), true).total);
}

IndexExcludingTombstones TombstonesStorage::convertToLiveIndex(IndexIncludingTombstones index) const
{
    VORN_ASSERT(index.get() <= _total);
    if (!_treap)
        return IndexExcludingTombstones(index.get());
    // The first live item at or after it has as many live items before it.
    return IndexExcludingTombstones(_treap->find(index.get(), false).live);
}

std::vector<IndexRange<unsigned long>> TombstonesStorage::convertRange(IndexRange<unsigned long> const& liveRange) const
{
    VORN_ASSERT(liveRange.getEnd() <= _live);
    if (!_treap)
        return {liveRange};
    // Tombstones inside the live range split it, so the result can hold several ranges, in
    // ascending order.
    std::vector<IndexRange<unsigned long>> ranges;
    _treap->appendRanges(_treap->_root, 0, 0, liveRange.getBegin(), liveRange.getEnd(), ranges);
    return ranges;
}

std::size_t TombstonesStorage::getRemovedStretchCount() const
{
    return _treap ? _treap->removedStretchCount() : 0;
}

bool TombstonesStorage::isRemoved(IndexIncludingTombstones index) const
{
    VORN_ASSERT(index.get() < _total);
    return _treap && _treap->find(index.get(), false).removed;
}

void TombstonesStorage::insert(IndexIncludingTombstones at, unsigned long count)
{
    VORN_ASSERT(at.get() <= _total);
    // A count of zero must not get further, as inside a tombstone stretch it would add an empty
    // segment.
    if (count == 0)
        return;
    if (!_treap)
    {
        _live += count;
        _total += count;
        return;
    }
    _treap->insert(at.get(), count);
    settle();
}

unsigned long TombstonesStorage::markAsRemoved(IndexRange<unsigned long> const& range)
{
    VORN_ASSERT(range.getEnd() <= _total);
    // With no treap all items are live, so a single live segment of _live items describes the
    // whole list.
    if (!_treap)
        _treap = std::make_unique<Treap>(_live);
    unsigned long const wasLive = _treap->markAsRemoved(range);
    settle();
    return wasLive;
}

void TombstonesStorage::erase(IndexRange<unsigned long> const& range)
{
    VORN_ASSERT(range.getEnd() <= _total);
    if (!_treap)
    {
        // All items are live here, so both counts shrink by the same number.
        _live -= range.getCount();
        _total -= range.getCount();
        return;
    }
    _treap->erase(range);
    settle();
}

bool TombstonesStorage::equals(TombstonesStorage const& other) const
{
    if (_live != other._live || _total != other._total)
        return false;
    // With the counts equal, a side without tombstones matches only another.
    if (!_treap || !other._treap)
        return _live == _total;
    return _treap->sameSegments(*other._treap);
}
} // namespace CollaborationUtils
} // namespace Vorn
