/*
 * Checks node addresses, which are sequences of items such as fixed numbers, list indices, table
 * cells and map keys. Items match by kind and value, so map keys held in separate shared objects
 * still compare equal, and equal addresses hash alike. Partial copies take half-open index ranges:
 * a bound equal to the item count is legal, while one beyond it ends the process with the text of
 * the broken condition.
 */
#include "Utils/Public/NodeAddressing/NodeAddress.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace
{
using namespace Vorn::NodeAddressing;

struct TestTag
{
};
using Address = NodeAddress<TestTag, unsigned long>;
using Fixed = FixedNodeAddress<unsigned long>;

AddressInMap uuidItem(Vorn::UUID const& uuid)
{
    // Allocates a fresh key per call, so two items made for one UUID share no pointer and can
    // match by value alone.
    return AddressInMap(std::make_shared<UUIDMapKey const>(uuid));
}

TEST(NodeAddressTest, ItemsOfDifferentAlternativesAreNeverEqual)
{
    // Both sides carry the number 5, so the kind of item is what tells them apart.
    EXPECT_NE(Address(Fixed(5)), Address(AddressInList(5)));
    EXPECT_NE(Address(AddressInList(5)), Address(AddressInTable(5, 0)));
    EXPECT_EQ(Address(AddressInTable(1, 2)), Address(AddressInTable(1, 2)));
    EXPECT_NE(Address(AddressInTable(1, 2)), Address(AddressInTable(2, 1)));
}

TEST(NodeAddressTest, EqualAddressesBuiltApartHashAlike)
{
    auto const uuid = Vorn::UUID::generate();
    Address a(Fixed(22), uuidItem(uuid), Fixed(24), AddressInList(3), AddressInTable(1, 2));
    Address b(Fixed(22), uuidItem(uuid), Fixed(24), AddressInList(3), AddressInTable(1, 2));
    EXPECT_EQ(a, b);
    EXPECT_EQ(hash_value(a), hash_value(b));
    EXPECT_NE(a, Address(Fixed(22), uuidItem(Vorn::UUID::generate()), Fixed(24), AddressInList(3), AddressInTable(1, 2)));
}

TEST(NodeAddressTest, MapKeysCompareByDynamicTypeAndValue)
{
    auto const uuid = Vorn::UUID::generate();
    UUIDMapKey const uuidKey(uuid);
    // Holds the same text as the UUID key, so the two unequal results below, checked in both
    // directions, come from the key type and not from the content.
    StringMapKey const stringKey(uuid.toString());
    EXPECT_TRUE(uuidKey.equals(UUIDMapKey(uuid)));
    EXPECT_FALSE(uuidKey.equals(stringKey));
    EXPECT_FALSE(stringKey.equals(uuidKey));
    EXPECT_EQ(uuidKey.getHash(), UUIDMapKey(uuid).getHash());
    EXPECT_EQ(StringMapKey("").getHash(), 0u);
    EXPECT_TRUE(StringMapKey("Main").equals(StringMapKey("Main")));
    EXPECT_FALSE(StringMapKey("Main").equals(StringMapKey("main")));

    std::shared_ptr<MapKey> shared;
    // The copy comes back through the shared pointer argument as a new object, equal to the source
    // but at another address.
    uuidKey.clone(shared);
    ASSERT_TRUE(shared);
    EXPECT_NE(shared.get(), &uuidKey);
    EXPECT_TRUE(shared->equals(uuidKey));
}

TEST(NodeAddressTest, HasSamePrefix)
{
    Address const a(AddressInList(1));
    Address const ab(AddressInList(1), AddressInList(2));
    Address const other(AddressInList(7), AddressInList(8), AddressInList(9));
    EXPECT_TRUE(a.hasSamePrefix(other, 0));
    // A prefix of 2 items cannot match because a has 1, although that one item agrees with ab.
    EXPECT_FALSE(a.hasSamePrefix(ab, 2));
    EXPECT_TRUE(a.hasSamePrefix(ab, 1));
    // A length beyond both addresses is allowed and compares what is there, so ab still matches
    // itself at 10.
    EXPECT_TRUE(ab.hasSamePrefix(ab, 10));
    EXPECT_FALSE(ab.hasSamePrefix(other, 10));
    // The second items both hold 2 but differ in kind, so the common prefix ends after one item.
    EXPECT_EQ(ab.getSamePrefixSize(Address(AddressInList(1), Fixed(2))), 1u);
}

TEST(NodeAddressTest, CopiesInPart)
{
    Address const address(Fixed(5), AddressInList(3), Fixed(17), AddressInList(1));
    EXPECT_TRUE(address.getSubAddr(address.getItemsCount()).isEmpty());
    EXPECT_EQ(address.getSubAddr(0), address);
    // Takes indices 1 and 2, leaving out the end index 3.
    EXPECT_EQ(address.getSubAddr(1, 3), Address(AddressInList(3), Fixed(17)));
    EXPECT_EQ(address.getTrimmedAtEnd(2), Address(Fixed(5), AddressInList(3)));

    Address trimmed = address;
    trimmed.trimAtEnd(trimmed.getItemsCount());
    EXPECT_TRUE(trimmed.isEmpty());

    Address cut = address;
    cut.cutToPosition(cut.getItemsCount());
    EXPECT_EQ(cut, address);
    // The position is the number of items kept: 4 kept everything above, 1 leaves F5.
    cut.cutToPosition(1);
    EXPECT_EQ(cut, Address(Fixed(5)));
    // Appends from index 2 to the end of the source, here F17 and L1, which skips L3.
    cut.append(address, 2);
    EXPECT_EQ(cut, Address(Fixed(5), Fixed(17), AddressInList(1)));

    EXPECT_EQ(address.getItemAs<AddressInList>(1)->getIndex(), 3u);
    // Asking for the wrong kind of item at a valid index gives null instead of ending the process.
    EXPECT_EQ(address.getItemAs<AddressInTable>(1), nullptr);
    EXPECT_EQ(address.getItemFromEndAs<AddressInList>(0)->getIndex(), 1u);
}

TEST(NodeAddressDeathTest, BrokenPreconditions)
{
    Address address(Fixed(5), AddressInList(3));
    // Valid indices are 0 and 1 for two items. The expected texts are regular expressions, hence
    // the escaped parentheses, and they quote the checked conditions word for word.
    EXPECT_DEATH(address.getItem(2), "index < _items.size\\(\\)");
    EXPECT_DEATH(address.getItemFromEnd(2), "index < _items.size\\(\\)");
    EXPECT_DEATH(address.trimAtEnd(3), "trimSize <= _items.size\\(\\)");
    EXPECT_DEATH(address.getTrimmedAtEnd(3), "trimSize <= _items.size\\(\\)");
    EXPECT_DEATH(address.cutToPosition(3), "position <= _items.size\\(\\)");
    EXPECT_DEATH(address.getSubAddr(3), "startIndex <= _items.size\\(\\)");
    EXPECT_DEATH(address.getSubAddr(0, 3), "endIndex <= _items.size\\(\\)");
    // Both bounds lie within the two items, so their order is the one broken rule.
    EXPECT_DEATH(address.getSubAddr(2, 1), "startIndex <= endIndex");
    EXPECT_DEATH(address.append(address, 2, 1), "startIndex <= endIndex");
    EXPECT_DEATH(address.append(address, 0, 3), "endIndex <= other._items.size\\(\\)");
}

TEST(NodeAddressTest, Prints)
{
    std::ostringstream stream;
    stream << Address(Fixed(5), AddressInList(3), AddressInTable(1, 2));
    EXPECT_EQ(stream.str(), "[F5, L3, T(1,2)]");
}
} // namespace
