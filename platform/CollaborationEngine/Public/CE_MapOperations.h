/*
 * Models adding and removing a member of a keyed collection as two specializations of one
 * template, picked by tag, so that only the insertion has a value to carry. Both take their target
 * from HierarchicalOperation, while OperationImpl builds clone, accept and isEqual on their copy
 * constructor and operator==. A field added to either class must therefore also enter its
 * operator==, or isEqual will ignore it.
 */
#pragma once

#include "CollaborationEngine/Public/CE_DataValue.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "Utils/Public/NodeAddressing/MapKey.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

#include <utility>

namespace Vorn
{
namespace CollaborationEngine
{
// Inserts a member under a key into the keyed collection at the address.
template <>
class MapInsertOrRemoveOperation<MapInsertTag> final
    : public OperationDetails::OperationImpl<MapInsertOrRemoveOperation<MapInsertTag>, HierarchicalOperation>
{
public:
    MapInsertOrRemoveOperation(OperationNodeAddress address, unsigned long nodeType,
                               SharedConstPtr<NodeAddressing::MapKey> key, SharedConstPtr<DataValue> value)
        : OperationImpl(std::move(address), nodeType)
        , _key(std::move(key))
        , _value(std::move(value))
    {
    }

    NodeAddressing::MapKey const& getKey() const { return *_key; }
    SharedConstPtr<NodeAddressing::MapKey> const& getKeyPtr() const { return _key; }
    // Dereferences the pointer, so a caller that may hold an insertion without a value tests
    // getValuePtr first.
    DataValue const& getValue() const { return *_value; }
    SharedConstPtr<DataValue> const& getValuePtr() const { return _value; }

    void print(std::ostream& stream) const override;

    friend bool operator==(MapInsertOrRemoveOperation const& a, MapInsertOrRemoveOperation const& b)
    {
        // Keys are compared by content, so two separately built equal keys match. The values go
        // through areValuesEqual because either may be empty: two empty ones are equal, one empty
        // and one set are not.
        return a.hasSameTarget(b) && a._key->equals(*b._key) && areValuesEqual(a._value, b._value);
    }

private:
    SharedConstPtr<NodeAddressing::MapKey> _key;
    SharedConstPtr<DataValue> _value;
};

// Removes the member under a key. It carries the key alone: the executor that
// applies it keeps the removed member for taking the removal back.
template <>
class MapInsertOrRemoveOperation<MapRemoveTag> final
    : public OperationDetails::OperationImpl<MapInsertOrRemoveOperation<MapRemoveTag>, HierarchicalOperation>
{
public:
    MapInsertOrRemoveOperation(OperationNodeAddress address, unsigned long nodeType,
                               SharedConstPtr<NodeAddressing::MapKey> key)
        : OperationImpl(std::move(address), nodeType)
        , _key(std::move(key))
    {
    }

    NodeAddressing::MapKey const& getKey() const { return *_key; }
    SharedConstPtr<NodeAddressing::MapKey> const& getKeyPtr() const { return _key; }

    void print(std::ostream& stream) const override;

    friend bool operator==(MapInsertOrRemoveOperation const& a, MapInsertOrRemoveOperation const& b)
    {
        // Needs a key on both sides, as both are dereferenced once the targets match. An insertion
        // under the same key never gets here through isEqual, which first requires the same class.
        return a.hasSameTarget(b) && a._key->equals(*b._key);
    }

private:
    SharedConstPtr<NodeAddressing::MapKey> _key;
};

using MapInsertOperation = MapInsertOrRemoveOperation<MapInsertTag>;
using MapRemoveOperation = MapInsertOrRemoveOperation<MapRemoveTag>;
} // namespace CollaborationEngine
} // namespace Vorn
