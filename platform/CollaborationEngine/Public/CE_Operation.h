#pragma once

#include "CollaborationEngine/Public/CE_OperationVisitor.h"
#include "CollaborationEngine/Public/CE_Types.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Clonable/Clonable.h"
#include "Utils/Public/SmallVector.h"

#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
// One change of a document, as the engine applies, records, transforms and
// sends it. Operations are values: they are copied through clone and compared
// through isEqual, and the document they change is reached only by an
// executor.
class Operation : public Clonable<Operation>
{
public:
    ~Operation() override = default;

    using Clonable<Operation>::clone;
    virtual void accept(OperationVisitor& visitor) const = 0;
    virtual bool isEqual(Operation const& other) const = 0;
    // A readable form for history dumps and test output.
    virtual void print(std::ostream& stream) const = 0;
};

std::ostream& operator<<(std::ostream& stream, Operation const& operation);

namespace OperationDetails
{
// Clone, visit and compare for an operation class that is copyable and has
// operator==; equality requires the same dynamic class.
template <typename Derived, typename Base>
class OperationImpl : public Base
{
public:
    using Base::Base;

    void clone(std::unique_ptr<Operation>& destination) const override
    {
        destination = std::make_unique<Derived>(static_cast<Derived const&>(*this));
    }
    void accept(OperationVisitor& visitor) const override { visitor.visit(static_cast<Derived const&>(*this)); }
    bool isEqual(Operation const& other) const override
    {
        auto const* same = cast<Derived>(&other);
        return same != nullptr && *same == static_cast<Derived const&>(*this);
    }
};
} // namespace OperationDetails

// An operation address that the operations made for one target hold once:
// copies of an operation, the operation reverting it and the parts of one
// multirange change share it instead of each keeping its items.
using SharedOperationAddress = std::shared_ptr<OperationNodeAddress const>;

// The shared form of address. Addresses made on this thread lately are
// reused: typing makes one operation after another on the same text plane,
// and the undo history then holds that plane's address once, not once a key.
SharedOperationAddress shareOperationAddress(OperationNodeAddress address);

// An operation on one node, named by its operation address and the engine's
// node type of what the address reaches.
class HierarchicalOperation : public Operation
{
public:
    HierarchicalOperation(OperationNodeAddress address, unsigned long nodeType)
        : _address(shareOperationAddress(std::move(address)))
        , _nodeType(nodeType)
    {
    }
    HierarchicalOperation(SharedOperationAddress address, unsigned long nodeType)
        : _address(std::move(address))
        , _nodeType(nodeType)
    {
        if (!_address)
            _address = std::make_shared<OperationNodeAddress const>();
    }
    // A moved-from operation keeps its address: moving copies the share.
    HierarchicalOperation(HierarchicalOperation const&) = default;
    HierarchicalOperation& operator=(HierarchicalOperation const&) = default;

    OperationNodeAddress const& getAddress() const { return *_address; }
    SharedOperationAddress const& getSharedAddress() const { return _address; }
    unsigned long getNodeType() const { return _nodeType; }

    // Holds other's address instead of its own when the two are equal.
    void shareAddressOf(HierarchicalOperation const& other)
    {
        if (_address != other._address && *_address == *other._address)
            _address = other._address;
    }

protected:
    bool hasSameTarget(HierarchicalOperation const& other) const
    {
        return _nodeType == other._nodeType && (_address == other._address || *_address == *other._address);
    }
    void printTarget(std::ostream& stream) const;

private:
    SharedOperationAddress _address;
    unsigned long _nodeType;
};

// The parts of a composite or multirange operation. Most hold one part, which
// then lives inside the operation instead of in a list of its own.
template <typename T>
using OperationParts = SmallVector<T, 1>;

// The operations of one unit of work (one editor action), in the order they
// were applied.
class CompositeOperation final : public Operation
{
public:
    CompositeOperation() = default;
    explicit CompositeOperation(std::vector<std::unique_ptr<Operation>> operations);
    explicit CompositeOperation(OperationParts<std::unique_ptr<Operation>> operations);
    CompositeOperation(CompositeOperation const& other);
    CompositeOperation(CompositeOperation&&) = default;
    CompositeOperation& operator=(CompositeOperation const&) = delete;
    CompositeOperation& operator=(CompositeOperation&&) = default;

    OperationParts<std::unique_ptr<Operation>> const& getOperations() const { return _operations; }
    bool isEmpty() const { return _operations.empty(); }
    std::vector<std::unique_ptr<Operation>> takeOperations() &&
    {
        return {std::make_move_iterator(_operations.begin()), std::make_move_iterator(_operations.end())};
    }

    void clone(std::unique_ptr<Operation>& destination) const override;
    void accept(OperationVisitor& visitor) const override;
    bool isEqual(Operation const& other) const override;
    void print(std::ostream& stream) const override;

private:
    OperationParts<std::unique_ptr<Operation>> _operations;
};
} // namespace CollaborationEngine
} // namespace Vorn
