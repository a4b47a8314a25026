/*
 * Declares the operation that changes one property of one document node and carries the value
 * before as well as after, so that makeSwapped can build the reverting change from the operation
 * alone. The property number and the two owned values are stored here, while address and node type
 * are left to the base class. Both factory overloads end in the numeric one.
 */
#pragma once

#include "CollaborationEngine/Public/CE_DataValue.h"
#include "CollaborationEngine/Public/CE_Operation.h"

#include <memory>

namespace Vorn
{
namespace DOMCollaboration
{
// Declared with its underlying type and without its enumerators, which is enough to pass a
// PropertyId by value and cast it.
enum class PropertyId : int;
}

namespace CollaborationEngine
{
// Sets one property of the node at the address from the old to the new value.
class SetPropertyOperation final : public OperationDetails::OperationImpl<SetPropertyOperation, HierarchicalOperation>
{
public:
    // Both values are required.
    SetPropertyOperation(OperationNodeAddress address, unsigned long nodeType, unsigned long propertyId,
                         std::unique_ptr<DataValue> oldValue, std::unique_ptr<DataValue> newValue);
    SetPropertyOperation(SetPropertyOperation const& other);
    // Moving empties the source's value pointers, so the getters for the values must not be called
    // on a moved-from operation.
    SetPropertyOperation(SetPropertyOperation&&) = default;
    SetPropertyOperation& operator=(SetPropertyOperation const&) = delete;
    SetPropertyOperation& operator=(SetPropertyOperation&&) = default;

    static std::unique_ptr<Operation> makeNewSetPropertyOperation(OperationNodeAddress address, unsigned long nodeType,
                                                                  unsigned long propertyId,
                                                                  std::unique_ptr<DataValue> oldValue,
                                                                  std::unique_ptr<DataValue> newValue);
    static std::unique_ptr<Operation> makeNewSetPropertyOperation(OperationNodeAddress address, unsigned long nodeType,
                                                                  DOMCollaboration::PropertyId propertyId,
                                                                  std::unique_ptr<DataValue> oldValue,
                                                                  std::unique_ptr<DataValue> newValue)
    {
        return makeNewSetPropertyOperation(std::move(address), nodeType, static_cast<unsigned long>(propertyId),
                                           std::move(oldValue), std::move(newValue));
    }

    unsigned long getPropertyId() const { return _propertyId; }
    // Dereferenced without a check: this relies on the constructor having been given both values.
    DataValue const& getOldValue() const { return *_oldValue; }
    DataValue const& getNewValue() const { return *_newValue; }

    // The same change the other way round: what reverts this one.
    SetPropertyOperation makeSwapped() const;

    void print(std::ostream& stream) const override;

    friend bool operator==(SetPropertyOperation const& a, SetPropertyOperation const& b);

private:
    unsigned long _propertyId;
    std::unique_ptr<DataValue> _oldValue;
    std::unique_ptr<DataValue> _newValue;
};
} // namespace CollaborationEngine
} // namespace Vorn
