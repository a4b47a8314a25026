#pragma once

#include "CollaborationEngine/Public/CE_Operation.h"
#include "CollaborationEngine/Public/CE_Types.h"

#include <memory>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
// A stored position: an operation address and what is needed to bring it
// back when an operation taken back is applied again. The address is shared
// (see shareOperationAddress): copies of a selection, such as those an undo
// history keeps, hold their positions once.
class NodeAddressWithTransformationData
{
public:
    explicit NodeAddressWithTransformationData(OperationNodeAddress address)
        : _address(shareOperationAddress(std::move(address)))
    {
    }
    // A moved-from position keeps its address: moving copies the share.
    NodeAddressWithTransformationData(NodeAddressWithTransformationData const&) = default;
    NodeAddressWithTransformationData& operator=(NodeAddressWithTransformationData const&) = default;

    OperationNodeAddress const& getAddress() const { return *_address; }
    void setAddress(OperationNodeAddress address) { _address = shareOperationAddress(std::move(address)); }
    // The same without looking for the address among those made lately: for
    // positions that are moved one by one, each to an address of its own.
    void setOwnAddress(OperationNodeAddress address)
    {
        _address = std::make_shared<OperationNodeAddress const>(std::move(address));
    }

    // Forgets the positions kept for operations taken back.
    void cleanRevertedOperationsStack() { _reverted.clear(); }
    bool hasRevertedOperations() const { return !_reverted.empty(); }

    // For position transformers: the position had address inside what
    // operation inserted when operation was taken back.
    void keepForReapplying(std::shared_ptr<Operation const> operation, OperationNodeAddress address)
    {
        _reverted.push_back({std::move(operation), shareOperationAddress(std::move(address))});
    }
    // Restores the kept address when operation is the newest one taken back.
    bool restoreIfReapplied(Operation const& operation)
    {
        return restoreIfReapplied([&operation](Operation const& kept) { return kept.isEqual(operation); });
    }
    // The same, with the test of which operation counts as the one taken
    // back applied again.
    template <typename Matches>
    bool restoreIfReapplied(Matches const& matches)
    {
        if (_reverted.empty() || !matches(*_reverted.back().operation))
            return false;
        _address = _reverted.back().address;
        _reverted.pop_back();
        return true;
    }

    friend bool operator==(NodeAddressWithTransformationData const& a, NodeAddressWithTransformationData const& b)
    {
        return a._address == b._address || *a._address == *b._address;
    }

private:
    struct Reverted
    {
        std::shared_ptr<Operation const> operation;
        SharedOperationAddress address;
    };

    SharedOperationAddress _address;
    // Newest last: a position that an operation taken back collapsed, with
    // the address it had inside what that operation had inserted.
    std::vector<Reverted> _reverted;
};

// Carries stored positions across operations: an insertion moves what lies
// at or after it, a move takes what lies in the moved item along and closes
// the gap, a removal leaves positions on the tombstones. Taking an insertion
// back collapses a position inside it to where the insertion began; applying
// that insertion again restores the position. A list insertion counts as
// applied again when it fills the same range of the same list, whatever its
// items and node type: a redo inserts the items the undo took out, which
// are equal in value but not necessarily the same objects, and a document
// may give the insertion another node type when it reverts an erasure.
class PositionTransformer
{
public:
    virtual ~PositionTransformer() = default;

    virtual void include(Operation const& operation, NodeAddressWithTransformationData& position) const;
    virtual void exclude(Operation const& operation, NodeAddressWithTransformationData& position) const;
};
} // namespace CollaborationEngine
} // namespace Vorn
