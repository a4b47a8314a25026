#pragma once

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_AssertSites.h"
#include "CollaborationEngine/Public/CE_ItemsCollection.h"
#include "CollaborationUtils/Public/CU_IndexRange.h"

#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
// The items of a list insertion over a vector of items, immutable once
// built. Items are copied and compared by the rules of their type (see
// DataValueRules): owned objects are copied deeply, the blocks and runs of
// text elements are shared.
template <typename Item>
class SimpleItemsCollection final : public ItemsCollection
{
public:
    using ItemType = Item;

    explicit SimpleItemsCollection(std::vector<Item> collection)
        : _collection(std::move(collection))
    {
    }

    std::vector<Item> const& getItems() const { return _collection; }

    void clone(std::shared_ptr<ItemsCollection>& destination) const override
    {
        destination = std::make_shared<SimpleItemsCollection>(DataValueRules::clone(_collection));
    }

    void clone(std::unique_ptr<ItemsCollection>& destination) const override
    {
        destination = std::make_unique<SimpleItemsCollection>(DataValueRules::clone(_collection));
    }

    // Only a collection of the same item type can be equal (the class is
    // final, so the cast succeeds for this exact type only).
    bool isEqual(ItemsCollection const& other) const override
    {
        auto const* same = dynamic_cast<SimpleItemsCollection const*>(&other);
        return same != nullptr && DataValueRules::areEqual(_collection, same->_collection);
    }

    std::shared_ptr<ItemsCollection>
    copySubrange(CollaborationUtils::IndexRange<unsigned long> const& range) const override
    {
        if (!(range.getEnd() <= _collection.size()))
            VORN_FAIL_AT(AssertSites::SimpleItemsCollectionSubrange, "range.getEnd() <= _collection.size()");
        std::vector<Item> items;
        items.reserve(range.getEnd() - range.getBegin());
        for (unsigned long index = range.getBegin(); index < range.getEnd(); ++index)
            items.push_back(DataValueRules::clone(_collection.at(index)));
        return std::make_shared<SimpleItemsCollection>(std::move(items));
    }

    std::shared_ptr<DataValue> getItem(unsigned long index) const override
    {
        if (!(index < _collection.size()))
            VORN_FAIL_AT(AssertSites::SimpleItemsCollectionGetItem, "index < _collection.size()");
        return std::make_shared<SimpleDataValue<Item>>(DataValueRules::clone(_collection[index]));
    }

    unsigned long getSize() const override { return _collection.size(); }

private:
    std::vector<Item> _collection;
};

// The items of a collection known to be a SimpleItemsCollection<Item>; null
// otherwise.
template <typename Item>
std::vector<Item> const* getSimpleItems(ItemsCollection const& collection)
{
    auto const* simple = dynamic_cast<SimpleItemsCollection<Item> const*>(&collection);
    return simple != nullptr ? &simple->getItems() : nullptr;
}
} // namespace CollaborationEngine
} // namespace Vorn
