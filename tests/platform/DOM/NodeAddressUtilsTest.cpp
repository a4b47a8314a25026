/*
 * Checks the helpers that search node addresses, edit what they find and build new addresses. An
 * address is a sequence of items in which a fixed item names a kind of node, and a list index,
 * table position or map key after it picks one. Lookups count fixed items from either end and give
 * the index of the match, or the item right behind it together with that item's index. The tests
 * share one ten-item address and copy it before changing anything; makeAddress is checked against
 * addresses written out item by item.
 */
#include "DOM/Public/DOM_NodeAddressUtils.h"

#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::DOM;
using namespace Vorn::DOM::NodeAddressUtils;
using Vorn::NodeAddressing::AddressInList;
using Vorn::NodeAddressing::AddressInMap;
using Vorn::NodeAddressing::AddressInTable;
using Item = NativeNodeAddress::Item;
using PositionOpt = boost::optional<std::size_t>;

constexpr auto Blocks = NativeDOMNodeType::BlockCollection;
constexpr auto Cells = NativeDOMNodeType::CellCollection;
constexpr auto Runs = NativeDOMNodeType::RunCollection;
constexpr auto Chars = NativeDOMNodeType::CharacterCollection;

Item F(NativeDOMNodeType type)
{
    return NativeFixedNodeAddress(type);
}
NativeNodeAddress A(std::initializer_list<Item> items)
{
    return NativeNodeAddress(NativeNodeAddress::Items(items));
}
// Each call allocates a new key object, so two addresses built from the same UUID are equal only
// if keys compare by value and not by pointer.
AddressInMap key(Vorn::UUID const& uuid)
{
    return AddressInMap(std::make_shared<Vorn::NodeAddressing::UUIDMapKey const>(uuid));
}

// A text position in a paragraph of a table cell:
// 0 F5, 1 L4, 2 F13, 3 T(1,2), 4 F5, 5 L7, 6 F17, 7 L0, 8 F19, 9 L3
NativeNodeAddress const positionInCell = A({F(Blocks), AddressInList(4), F(Cells), AddressInTable(1, 2), F(Blocks),
                                            AddressInList(7), F(Runs), AddressInList(0), F(Chars), AddressInList(3)});

TEST(NodeAddressUtilsTest, FixedItemLookupsCountMatchesFromEitherEnd)
{
    struct Case
    {
        char const* name;
        PositionOpt found;
        PositionOpt expected;
    };
    auto const& a = positionInCell;
    // The number passed is how many matches to skip, counted from the end the search starts at.
    // Block collections sit at 0 and 4, so skipping one finds 4 from the front and 0 from the
    // back. With two types, position in the address decides and not argument order: Runs is passed
    // first, yet Cells at 2 is found before Runs at 6.
    std::vector<Case> const cases = {
        {"first block collection", getFirstFixedAddrIndex(a, 0, Blocks), 0u},
        {"second block collection", getFirstFixedAddrIndex(a, 1, Blocks), 4u},
        {"no third block collection", getFirstFixedAddrIndex(a, 2, Blocks), boost::none},
        {"last block collection", getLastFixedAddrIndex(a, 0, Blocks), 4u},
        {"one before the last", getLastFixedAddrIndex(a, 1, Blocks), 0u},
        {"no third from the end", getLastFixedAddrIndex(a, 2, Blocks), boost::none},
        {"single run collection, n = 1", getLastFixedAddrIndex(a, 1, Runs), boost::none},
        {"either type, first match", getFirstFixedAddrIndex(a, 0, Runs, Cells), 2u},
        {"either type, second match", getFirstFixedAddrIndex(a, 1, Runs, Cells), 6u},
        {"either type, too many", getFirstFixedAddrIndex(a, 2, Runs, Cells), boost::none},
        {"absent type", getFirstFixedAddrIndex(a, 0, NativeDOMNodeType::FrameCollection), boost::none},
        // A list item with the same number is not a fixed item of that type.
        {"number of a list item", getFirstFixedAddrIndex(A({AddressInList(5)}), 0, Blocks), boost::none},
        {"empty address", getLastFixedAddrIndex(NativeNodeAddress(), 0, Blocks), boost::none},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.found, c.expected);
    }
    EXPECT_EQ(countNodeType(a, Blocks), 2u);
    EXPECT_EQ(countNodeType(a, Cells), 1u);
    EXPECT_EQ(countNodeType(a, NativeDOMNodeType::FrameCollection), 0u);
}

TEST(NodeAddressUtilsTest, ItemAfterTheFoundFixedItem)
{
    auto const& a = positionInCell;
    // The last block collection is item 4, so the result is item 5, the list index 7. The second
    // member of the pair is the position of that item, not of the fixed item before it.
    auto const paragraph = getLastAddr<AddressInList>(a, 0, Blocks);
    ASSERT_NE(paragraph.first, nullptr);
    EXPECT_EQ(paragraph.first->getIndex(), 7u);
    EXPECT_EQ(paragraph.second, 5u);
    // The pointer leads into the address itself, so it is usable only while the address lives and
    // its items stay in place.
    EXPECT_EQ(paragraph.first, a.getItemAs<AddressInList>(5));

    // Skipping the block collection at 4 leaves the one at 0, whose list item is at 1.
    auto const outer = getLastAddr<AddressInList>(a, 1, Blocks);
    EXPECT_EQ(outer.second, 1u);

    auto const cell = getLastAddr<AddressInTable>(a, 0, Cells);
    ASSERT_NE(cell.first, nullptr);
    EXPECT_EQ(cell.second, 3u);

    // Missing: the fixed item is last, is followed by another alternative, or
    // the type does not occur.
    struct Case
    {
        char const* name;
        NativeNodeAddress address;
    };
    // The item type is part of the request: in the second address an item does follow the block
    // collection, but it is a table position and not a list index, so it counts as missing.
    std::vector<Case> const missing = {
        {"fixed item last", A({F(Blocks)})},
        {"table item after it", A({F(Blocks), AddressInTable(0, 0)})},
        {"no such fixed item", A({F(Runs), AddressInList(0)})},
    };
    for (auto const& c : missing)
    {
        SCOPED_TRACE(c.name);
        auto const result = getLastAddr<AddressInList>(c.address, 0, Blocks);
        EXPECT_EQ(result.first, nullptr);
        // A miss is a null pointer with the item count as index, one past the last item. For the
        // one-item address that is 1, for the other two it is 2.
        EXPECT_EQ(result.second, c.address.getItemsCount());
        auto const fromFront = getFirstAddr<AddressInList>(c.address, 0, Blocks);
        EXPECT_EQ(fromFront.first, nullptr);
        EXPECT_EQ(fromFront.second, c.address.getItemsCount());
    }
}

TEST(NodeAddressUtilsTest, MutableLookupsEditTheAddressInPlace)
{
    // A copy, because the shared address is const and its lookups give no way to write.
    auto address = positionInCell;
    auto const run = getLastAddr<AddressInList>(address, 0, Runs);
    ASSERT_NE(run.first, nullptr);
    run.first->setIndex(9);

    auto const cell = getFirstAddr<AddressInTable>(address, 0, Cells);
    ASSERT_NE(cell.first, nullptr);
    // Only the row is replaced, so (1, 2) becomes (5, 2).
    cell.first->setRow(Vorn::RowIndex(5));

    EXPECT_EQ(address.getItemAs<AddressInList>(7)->getIndex(), 9u);
    EXPECT_EQ(*address.getItemAs<AddressInTable>(3), AddressInTable(5, 2));
}

TEST(NodeAddressUtilsTest, MakeAddressShapes)
{
    auto const uuid = Vorn::UUID::generate();
    NativeNodeAddress const base = A({F(Blocks), AddressInList(2)});
    // Passed below as a non-const object, to show at the end of the test that makeAddress builds a
    // new address and does not extend the one it was given.
    NativeNodeAddress mutableBase = base;

    struct Case
    {
        char const* name;
        NativeNodeAddress made;
        NativeNodeAddress expected;
    };
    // The names give the kinds of arguments in order, and the result must hold them in that order.
    // For "[address, list]", trimming one item from the end of base leaves just the block
    // collection, so the 6 takes the place of the 2.
    std::vector<Case> const cases = {
        {"[type]", makeAddress(Blocks), A({F(Blocks)})},
        {"[type, list]", makeAddress(Blocks, AddressInList(3)), A({F(Blocks), AddressInList(3)})},
        {"[type, map]", makeAddress(NativeDOMNodeType::CommentCollection, key(uuid)),
         A({F(NativeDOMNodeType::CommentCollection), key(uuid)})},
        {"[address, type]", makeAddress(base, Runs), A({F(Blocks), AddressInList(2), F(Runs)})},
        {"[address, list]", makeAddress(base.getTrimmedAtEnd(1), AddressInList(6)), A({F(Blocks), AddressInList(6)})},
        {"[address, map]", makeAddress(A({F(NativeDOMNodeType::HeaderFooterCollection)}), key(uuid)),
         A({F(NativeDOMNodeType::HeaderFooterCollection), key(uuid)})},
        {"[address, type, list]", makeAddress(mutableBase, Runs, AddressInList(1)),
         A({F(Blocks), AddressInList(2), F(Runs), AddressInList(1)})},
        {"[address, type, table]", makeAddress(mutableBase, Cells, AddressInTable(1, 2)),
         A({F(Blocks), AddressInList(2), F(Cells), AddressInTable(1, 2)})},
        {"[address, table, type, list, type, list]",
         makeAddress(A({F(Blocks), AddressInList(0), F(Cells)}), AddressInTable(0, 1), Blocks, AddressInList(3), Runs,
                     AddressInList(4)),
         A({F(Blocks), AddressInList(0), F(Cells), AddressInTable(0, 1), F(Blocks), AddressInList(3), F(Runs),
            AddressInList(4)})},
        {"[address] alone", makeAddress(base), base},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.made, c.expected);
        // Reserved exactly once for the whole result (a short one stays inline).
        EXPECT_EQ(c.made.getItems().capacity(),
                  std::max<std::size_t>(c.made.getItemsCount(), NativeNodeAddress::InlineItems));
    }
    EXPECT_EQ(mutableBase, base);
}

TEST(NodeAddressUtilsTest, AppendingAnAddressToItself)
{
    auto address = A({F(Blocks), AddressInList(1), F(Runs)});
    // Appends the items from index 1 on, here the list item and the run collection, so three items
    // become five. Source and destination are the same object, so growing the storage must not
    // disturb the items still to be copied.
    address.append(address, 1);
    EXPECT_EQ(address, A({F(Blocks), AddressInList(1), F(Runs), AddressInList(1), F(Runs)}));
    address.append(address);
    EXPECT_EQ(address.getItemsCount(), 10u);
    // Appending all five items again gives ten, and the part from item 5 on must repeat the first
    // five exactly.
    EXPECT_EQ(address.getSubAddr(5), address.getSubAddr(0, 5));
}
} // namespace
