/*
 * Checks how getSelectionScope maps an address to the document scope it lies in, by asking for the
 * scope and comparing it with an expected one through isEqual. The same questions are put to
 * native and operation addresses, which number their header and footer items differently. One
 * fixture covers text documents and the other a workbook of two tables, where the position in the
 * block list selects the scope. An address that fits no known pattern, or a null one, is expected
 * to give an UndefinedScope object rather than a null result. The ids at namespace scope are
 * shared, so that an address and its expected scope carry the same value.
 */
#include "Controller/Selection/SelectionFixture.h"

#include "Controller/Selection/Ctrl_SelectionUtils.h"

namespace
{
using namespace SelectionTest;
using namespace Vorn::Controller;
using SelectionUtils::getSelectionScope;

// Generated here, so the document holds no header/footer pair with this id: the scopes expected
// below can come only from the address itself.
UUID const u = UUID::generate();

// A string key where a header/footer pair's UUID key belongs.
NodeAddressing::AddressInMap stringKey(std::string value)
{
    return NodeAddressing::AddressInMap(
        std::make_shared<NodeAddressing::SimpleValueMapKey<std::string> const>(std::move(value)));
}

class TextScopeTest : public SelectionFixture
{
};

TEST_F(TextScopeTest, TheFirstItemsOfAnAddressNameItsScope)
{
    struct Case
    {
        char const* name;
        Native address;
        std::unique_ptr<DocumentScope> expected;
    };
    // A plain array built in place, because the unique_ptr member makes Case uncopyable and a
    // std::vector could not be filled from a braced list.
    Case const cases[] = {
        {"empty", A({}), std::make_unique<UndefinedScope>()},
        {"one item", A({F(5)}), std::make_unique<UndefinedScope>()},
        {"body", byteAt(0, 0, 2), std::make_unique<MainTextScope>()},
        {"header", A({F(22), M(u), F(24), F(5), L(0)}), std::make_unique<HeaderScope>(u)},
        {"footer", A({F(22), M(u), F(25), F(5), L(0)}), std::make_unique<FooterScope>(u)},
        {"operation header number", A({F(22), M(u), F(21), F(5)}), std::make_unique<UndefinedScope>()},
        {"operation footer number", A({F(22), M(u), F(22), F(5)}), std::make_unique<UndefinedScope>()},
        {"pair without a part", A({F(22), M(u)}), std::make_unique<UndefinedScope>()},
        {"cell", A({F(5), T(0, 0), F(5)}), std::make_unique<UndefinedScope>()},
        {"fixed item 1", A({F(27), F(5)}), std::make_unique<UndefinedScope>()},
        {"string key", A({F(22), stringKey("x"), F(24), F(5)}), std::make_unique<UndefinedScope>()},
    };
    for (auto const& c : cases)
    {
        auto const scope = getSelectionScope(*adapter, &c.address);
        // Stops the test before a null scope would be dereferenced on the next line.
        ASSERT_TRUE(scope) << c.name;
        EXPECT_TRUE(scope->isEqual(*c.expected)) << c.name;
    }
    // The casts pick the kind of address, which a bare nullptr would leave open.
    EXPECT_TRUE(getSelectionScope(*adapter, static_cast<Native const*>(nullptr))->isEqual(UndefinedScope()));
    EXPECT_TRUE(getSelectionScope(*adapter, static_cast<Operation const*>(nullptr))->isEqual(UndefinedScope()));
}

TEST_F(TextScopeTest, OperationAddressesMarkHeadersAndFootersWith21And22)
{
    struct Case
    {
        unsigned long part;
        std::unique_ptr<DocumentScope> expected;
    };
    // The reverse of the native cases: 24 and 25 name a part there and nothing here. Part 21, for
    // example, builds 19, u, 21, 5, 0 and must give HeaderScope(u).
    Case const cases[] = {
        {21, std::make_unique<HeaderScope>(u)},
        {22, std::make_unique<FooterScope>(u)},
        {24, std::make_unique<UndefinedScope>()},
        {25, std::make_unique<UndefinedScope>()},
    };
    for (auto const& c : cases)
    {
        Operation const address = O({OF(19), M(u), OF(c.part), OF(5), L(0)});
        EXPECT_TRUE(getSelectionScope(*adapter, &address)->isEqual(*c.expected)) << c.part;
    }
    Operation const body = op(byteAt(0, 0, 1));
    EXPECT_TRUE(getSelectionScope(*adapter, &body)->isEqual(MainTextScope()));
    Operation const withStringKey = O({OF(19), stringKey("x"), OF(21), OF(5)});
    EXPECT_TRUE(getSelectionScope(*adapter, &withStringKey)->isEqual(UndefinedScope()));
}

TEST_F(TextScopeTest, AHeaderFooterItemWithoutAKeyNamesNoScope)
{
    // Only an item that was moved from has no key.
    NodeAddressing::AddressInMap keyed = M(u);
    NodeAddressing::AddressInMap const taken = std::move(keyed);
    ASSERT_FALSE(keyed.hasKey()); // NOLINT(bugprone-use-after-move): the state under test
    // Shows that the key went over to the new item, so the old one lacks it because of the move
    // and not because it never had one.
    ASSERT_TRUE(taken.hasKey());
    // Both addresses match ones that give a header scope above, except for the key, so its absence
    // alone decides the result.
    Native const native = A({F(22), keyed, F(24), F(5), L(0)});
    Operation const operation = O({OF(19), keyed, OF(21), OF(5), L(0)});
    EXPECT_TRUE(getSelectionScope(*adapter, &native)->isEqual(UndefinedScope()));
    EXPECT_TRUE(getSelectionScope(*adapter, &operation)->isEqual(UndefinedScope()));
}

UUID const sheet0 = UUID::generate();
UUID const sheet1 = UUID::generate();

std::shared_ptr<DOM::Document> twoSheets()
{
    // The order matters: sheet0 is at list index 0 and sheet1 at index 1, which the addresses
    // below rely on.
    return workbook(blocks(std::make_unique<DOM::Table>(2, 2, sheet0), std::make_unique<DOM::Table>(2, 2, sheet1)));
}

class WorkbookScopeTest : public SelectionFixture
{
protected:
    WorkbookScopeTest()
        : SelectionFixture(twoSheets)
    {
    }
};

TEST_F(WorkbookScopeTest, AnAddressReachingAWorksheetNamesItWhateverFollows)
{
    // Index 1 selects sheet1; the cell item after it must not change the answer.
    Native const second = A({F(4), L(1), F(13), T(1, 0)});
    EXPECT_TRUE(getSelectionScope(*adapter, &second)->isEqual(WorksheetScope(sheet1)));
    Native const first = A({F(4), L(0)});
    EXPECT_TRUE(getSelectionScope(*adapter, &first)->isEqual(WorksheetScope(sheet0)));
    Operation const operation = op(A({F(4), L(1)}));
    EXPECT_TRUE(getSelectionScope(*adapter, &operation)->isEqual(WorksheetScope(sheet1)));

    // The rule of the text documents does not apply here.
    Native const body = byteAt(0, 0, 0);
    EXPECT_TRUE(getSelectionScope(*adapter, &body)->isEqual(UndefinedScope()));
    // Only indices 0 and 1 exist, so 7 must end in an undefined scope and not in an exception.
    Native const beyond = A({F(4), L(7)});
    EXPECT_TRUE(getSelectionScope(*adapter, &beyond)->isEqual(UndefinedScope()));
    // A cell position stands where the list index belongs, so no worksheet can be looked up.
    Native const notAList = A({F(4), T(0, 0)});
    EXPECT_TRUE(getSelectionScope(*adapter, &notAList)->isEqual(UndefinedScope()));
}
} // namespace
