#pragma once

#include "CollaborationEngine/Public/CE_DataValue.h"
#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "Utils/Public/Clonable/Clonable.h"

#include <memory>

namespace Vorn
{
namespace CollaborationEngine
{
// The items of a list insertion. Collections are immutable once built; the
// engine splits and copies them through this interface only.
class ItemsCollection : public Clonable<ItemsCollection>
{
public:
    ~ItemsCollection() override = default;

    using Clonable<ItemsCollection>::clone;
    virtual bool isEqual(ItemsCollection const& other) const = 0;
    // A new collection with copies of the items of [begin, end).
    virtual std::shared_ptr<ItemsCollection> copySubrange(CollaborationUtils::IndexRange<unsigned long> const& range) const = 0;
    // A copy of one item as a value; index must be below getSize().
    virtual std::shared_ptr<DataValue> getItem(unsigned long index) const = 0;
    virtual unsigned long getSize() const = 0;
};
} // namespace CollaborationEngine
} // namespace Vorn
