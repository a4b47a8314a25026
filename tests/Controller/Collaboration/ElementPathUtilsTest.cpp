/*
 * Pins down how node addresses are built, read, changed and compared by the element path
 * functions. Most tests are tables of cases run in a loop, with a trace naming the case that
 * failed. The first group checks results; the death tests after it check which assertion stops the
 * process on a malformed address, matching the text that report() assembles. Positions given to or
 * returned by the functions are zero-based indexes into the items of an address, and WrongPosition
 * marks a collection that was not found.
 */
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"

#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"
#include "Controller/Collaboration/AddressLiterals.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::Controller;
using Vorn::DOM::HeaderFooterType;
using Vorn::DOM::NativeDOMNodeType;
using Vorn::DOM::NativeNodeAddress;
using Vorn::NodeAddressing::AddressInList;
using Vorn::NodeAddressing::AddressInMap;
using Vorn::NodeAddressing::AddressInTable;
using Vorn::NodeAddressing::UUIDMapKey;
using Item = NativeNodeAddress::Item;
using Vorn::TestAddresses::A;
using Vorn::TestAddresses::escapeRegex;
using Vorn::TestAddresses::F;
using Vorn::TestAddresses::L;
using Vorn::TestAddresses::M;
using Vorn::TestAddresses::T;
using IndexOpt = boost::optional<std::uint64_t>;

NativeDOMNodeType type(unsigned value)
{
    return static_cast<NativeDOMNodeType>(value);
}

// Has no file extension because the pattern in report() expects the colon and line number directly
// after it.
char const* const Source = "Controller/Collaboration/Ctrl_ElementPathUtils";

// The report doFailAssert writes: source, line, condition and, when given, the message.
std::string report(std::string const& condition, char const* message = nullptr, char const* source = Source)
{
    // The line number is matched as any digits, so moving code in the checked source does not
    // break the tests. The condition and message are escaped because they contain characters such
    // as parentheses that a regular expression would interpret.
    std::string pattern = escapeRegex(source) + ":[0-9]+: condition \"" + escapeRegex(condition) + "\"";
    // Without a message the pattern stops after the condition, and since a death test searches for
    // a match anywhere in the output, a report that goes on with a message still matches.
    if (message != nullptr)
        pattern += ", message \"" + escapeRegex(message) + "\"";
    return pattern;
}

TEST(ElementPathUtilsTest, Prefixes)
{
    EXPECT_EQ(getBlockNodeAddressPrefix(), A({F(5)}));
    EXPECT_EQ(getWorksheetNodeAddressPrefix(Vorn::CollaborationUtils::IndexExcludingTombstones(2)), A({F(4), L(2)}));

    // A freshly generated key makes the comparisons below fail if the prefix dropped it or put
    // another in its place.
    auto const uuid = Vorn::UUID::generate();
    EXPECT_EQ(getHeaderFooterNodeAddressPrefix(HeaderFooterType::Header, uuid), A({F(22), M(uuid), F(24)}));
    auto const footer = getHeaderFooterNodeAddressPrefix(HeaderFooterType::Footer, uuid);
    EXPECT_EQ(footer, A({F(22), M(uuid), F(25)}));
    // A different key must make the addresses unequal. Otherwise the equality checks above would
    // say nothing about the key.
    EXPECT_NE(footer, A({F(22), M(Vorn::UUID::generate()), F(25)}));
    auto const* key = Vorn::cast<UUIDMapKey>(&footer.getItemAs<AddressInMap>(1)->getKey());
    // Stops the test here on a failed cast, because the next line dereferences the pointer.
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->getValue(), uuid);

    // These are the same numbers that end the two prefixes above.
    EXPECT_EQ(ElementPathUtils::nodeTypeFromHeaderFooterType(HeaderFooterType::Header), type(24));
    EXPECT_EQ(ElementPathUtils::nodeTypeFromHeaderFooterType(HeaderFooterType::Footer), type(25));
}

// Goes down from a paragraph to its run and that run's characters, then back up, and expects both
// ways to meet at identical addresses.
TEST(ElementPathUtilsTest, DerivedAddressesWalkUpAndDownOneShape)
{
    using namespace ElementPathUtils;
    // Paragraph 3 in cell (0, 1) of the table at block 1, so a helper that trimmed or extended the
    // wrong level would show up in the comparisons.
    auto const paragraph = A({F(5), L(1), F(13), T(0, 1), F(5), L(3)});
    auto const run = getAddressOfChildRunFromParagraph(paragraph, 2);
    auto const chars = getAddressOfCharCollectionFromRun(run);

    EXPECT_EQ(run, A({F(5), L(1), F(13), T(0, 1), F(5), L(3), F(17), L(2)}));
    EXPECT_EQ(chars, A({F(5), L(1), F(13), T(0, 1), F(5), L(3), F(17), L(2), F(19)}));
    // One side extends the paragraph by F(17), the other cuts the run index off the run's address;
    // both must end in F(17).
    EXPECT_EQ(getAddressOfRunCollectionFromParagraph(paragraph), getAddressOfRunCollectionFromRun(run));
    EXPECT_EQ(getAddressOfAncestorRunCollectionFromCharCollection(chars), getAddressOfRunCollectionFromRun(run));
    EXPECT_EQ(getAddressOfParagraphFromRun(run), paragraph);
    EXPECT_EQ(getAddressOfChildParagraphFromBlockCollection(getAddressOfBlockCollectionFromParagraph(paragraph), 3),
              paragraph);

    // The index accessors hand out the address's own items, not copies.
    EXPECT_EQ(&getAdressOfAncestorRunFromCharCollection(chars), chars.getItemFromEndAs<AddressInList>(1));
    // The characters' address ends in F(17), L(2), F(19), so the run index is the item one before
    // the last.
    EXPECT_EQ(getAdressOfAncestorRunFromCharCollection(chars).getIndex(), 2u);
    EXPECT_EQ(&getIndexOfRunFromRun(run), run.getItemFromEndAs<AddressInList>(0));
    EXPECT_EQ(getIndexOfParagraphFromParagraph(paragraph).getIndex(), 3u);
}

// One row for a pair of getters that read the same index: one reports a missing index as none, the
// other asserts that it exists.
struct IndexCase
{
    char const* name;
    std::function<IndexOpt(NativeNodeAddress const&)> getOpt;
    std::function<std::uint64_t(NativeNodeAddress const&)> get; // empty where there is no asserting form
    NativeNodeAddress address;
    IndexOpt expected;
};

TEST(ElementPathUtilsTest, IndexGettersReadTheItemAfterTheLastCollection)
{
    // The innermost collection wins: F(5), L(3), F(13), T(0, 1), F(5), L(7) gives paragraph 7, not
    // 3. None is expected when the collection is absent, is the last item, or is followed by
    // something other than a list index, such as a table item.
    std::vector<IndexCase> const cases = {
        {"para", getParaIndexOpt, getParaIndex, A({F(5), L(3), F(17), L(1)}), 3u},
        {"innermost para", getParaIndexOpt, getParaIndex, A({F(5), L(3), F(13), T(0, 1), F(5), L(7)}), 7u},
        {"collection is last", getParaIndexOpt, getParaIndex, A({F(5)}), boost::none},
        {"table item after collection", getParaIndexOpt, getParaIndex, A({F(5), T(0, 0)}), boost::none},
        {"no collection", getParaIndexOpt, getParaIndex, A({F(4), L(0)}), boost::none},
        {"run", getRunIndexOpt, getRunIndex, A({F(5), L(3), F(17), L(1), F(19), L(9)}), 1u},
        {"no run", getRunIndexOpt, getRunIndex, A({F(5), L(3)}), boost::none},
        {"byte", getByteIndexOpt, getByteIndex, A({F(5), L(3), F(17), L(1), F(19), L(9)}), 9u},
        {"worksheet cell text byte", getByteIndexOpt, getByteIndex,
         A({F(4), L(0), F(13), T(2, 3), F(5), L(0), F(17), L(0), F(19), L(4)}), 4u},
        {"frame", getFrameIndex, {}, A({F(4), L(1), F(9), L(2)}), 2u},
        {"no frame", getFrameIndex, {}, A({F(4), L(1), F(13), T(0, 0)}), boost::none},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.getOpt(c.address), c.expected);
        // The asserting getter would end the process where none is expected, so it runs only for
        // rows with a value; the death tests cover the rest.
        if (c.get && c.expected)
        {
            EXPECT_EQ(c.get(c.address), *c.expected);
        }
    }
}

// With F(5) at positions 0 and 4, searching from the front finds index 3 and searching from the
// end finds 7. getIndexInList takes the position of the collection itself and reads the item after
// it, so 4 leads to item 5, which holds 7.
TEST(ElementPathUtilsTest, IndexByPositionOrFromTheFront)
{
    auto const nested = A({F(5), L(3), F(13), T(0, 1), F(5), L(7)});
    EXPECT_EQ(getIndexFromAddressInListFromBegin(nested, type(5)), 3u);
    EXPECT_EQ(getIndexFromAddressInListFromEnd(nested, type(5)), 7u);
    EXPECT_EQ(getIndexInList(nested, 0), 3u);
    EXPECT_EQ(getIndexInList(nested, 4), 7u);
}

TEST(ElementPathUtilsTest, SettersChangeOnlyTheInnermostIndex)
{
    // Contains two block collections, so the outer index 1 must survive when the paragraph index 2
    // becomes 20. Each setter writes a distinct value, which would reveal a write to the wrong
    // level.
    auto address = A({F(5), L(1), F(13), T(0, 0), F(5), L(2), F(17), L(3), F(19), L(4)});
    setParaIndex(address, 20);
    setRunIndex(address, 30);
    setByteIndex(address, 40);
    EXPECT_EQ(address, A({F(5), L(1), F(13), T(0, 0), F(5), L(20), F(17), L(30), F(19), L(40)}));
}

// The end is the run the address names, while the start moves on to the next run once the byte
// index is above 0. For run 2 at byte 5 the start is 3 and the end 2; at byte 0 both are 2. An
// address without a byte item gives the run itself for both, and one without a run gives none.
TEST(ElementPathUtilsTest, StartAndEndRunIndex)
{
    struct Case
    {
        NativeNodeAddress address;
        IndexOpt start;
        IndexOpt end;
    };
    std::vector<Case> const cases = {
        {A({F(5), L(0), F(17), L(2), F(19), L(0)}), 2u, 2u},
        {A({F(5), L(0), F(17), L(2), F(19), L(5)}), 3u, 2u},
        {A({F(5), L(0), F(17), L(4)}), 4u, 4u},
        {A({F(5), L(0)}), boost::none, boost::none},
    };
    for (auto const& c : cases)
    {
        // These rows have no name, so the printed address identifies a failing one.
        SCOPED_TRACE(::testing::PrintToString(c.address));
        EXPECT_EQ(getStartRunIndex(c.address), c.start);
        EXPECT_EQ(getEndRunIndex(c.address), c.end);
    }
}

TEST(ElementPathUtilsTest, LevelsPositionsAndTypes)
{
    auto const inTable = A({F(5), L(3), F(13), T(1, 2)});
    auto const nested = A({F(5), L(0), F(13), T(0, 0), F(5), L(1), F(13), T(2, 2), F(5), L(0)});
    // The level is the number of tables the address has entered. An address that stops at a cell
    // already counts that table, so inTable gives 1.
    EXPECT_EQ(getParaLevel(A({F(5), L(0)})), 0u);
    EXPECT_EQ(getParaLevel(inTable), 1u);
    EXPECT_EQ(getParaLevel(nested), 2u);

    // The result is the position of the item after the innermost collection of that type, not of
    // the collection: F(13) is at 2 in inTable, so 3 is returned. In nested the last F(13) is at 6
    // and the last F(5) at 8, giving 7 and 9.
    EXPECT_EQ(getLastPosition(inTable, type(13)), 3u);
    EXPECT_EQ(getLastPosition(nested, type(13)), 7u);
    EXPECT_EQ(getLastPosition(nested, type(5)), 9u);
    EXPECT_EQ(getLastPosition(A({F(5), L(0)}), type(13)), WrongPosition);

    // Turns the found type into an optional number, so that a type and its absence can both be
    // compared directly. Only position 2 holds a typed item here; the list item at 1 and the table
    // item at 3 have none.
    auto const typeAt = [&inTable](std::size_t position) {
        auto const found = getType(inTable, position);
        return boost::make_optional(found.has_value(), found ? static_cast<unsigned>(*found) : 0u);
    };
    EXPECT_EQ(typeAt(2), 13u);
    EXPECT_EQ(typeAt(3), boost::none);
    EXPECT_EQ(typeAt(1), boost::none);
}

// A step to another block resets run and byte to 0, a step to another run resets only the byte,
// and a byte step leaves the rest alone. Thus from paragraph 3, run 2, byte 5 the previous run
// starts at 3, 1, 0. Inside a cell only the innermost paragraph index moves.
TEST(ElementPathUtilsTest, CursorSteps)
{
    struct Case
    {
        char const* name;
        void (*step)(NativeNodeAddress&);
        NativeNodeAddress from;
        NativeNodeAddress to;
    };
    auto const at = [](std::uint64_t p, std::uint64_t r, std::uint64_t b) {
        return A({F(5), L(p), F(17), L(r), F(19), L(b)});
    };
    std::vector<Case> const cases = {
        {"next block", goToNextBlockBegin, A({F(5), L(2), F(17), L(4), F(19), L(9)}),
         A({F(5), L(3), F(17), L(0), F(19), L(0)})},
        {"next block in a cell", goToNextBlockBegin,
         A({F(5), L(1), F(13), T(0, 0), F(5), L(2), F(17), L(1), F(19), L(3)}),
         A({F(5), L(1), F(13), T(0, 0), F(5), L(3), F(17), L(0), F(19), L(0)})},
        {"prev block", goToPrevBlockBegin, at(3, 2, 5), at(2, 0, 0)},
        {"next run", goToNextRunBegin, at(3, 2, 5), at(3, 3, 0)},
        {"prev run", goToPrevRunBegin, at(3, 2, 5), at(3, 1, 0)},
        {"next byte", goToNextByte, at(3, 2, 5), at(3, 2, 6)},
        {"prev byte", goToPrevByte, at(3, 2, 5), at(3, 2, 4)},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A step changes the address it is given, so it works on a copy of the constant row.
        auto address = c.from;
        c.step(address);
        EXPECT_EQ(address, c.to);
    }
}

// One row for a yes-or-no comparison of two addresses. The order of a and b matters, since not
// every predicate is symmetric.
struct PairCase
{
    char const* name;
    std::function<bool(NativeNodeAddress const&, NativeNodeAddress const&)> predicate;
    NativeNodeAddress a;
    NativeNodeAddress b;
    bool expected;
};

TEST(ElementPathUtilsTest, PairPredicates)
{
    // The function can also be called with a third argument that receives a position, so the
    // lambda fixes the two-argument form the rows need.
    auto const sameBlockCollection = [](NativeNodeAddress const& a, NativeNodeAddress const& b) {
        return isSameBlockCollection(a, b);
    };
    auto const cell = [](std::uint64_t row, std::uint64_t column, std::uint64_t para) {
        return A({F(5), L(0), F(13), T(row, column), F(5), L(para)});
    };
    // isSamePara looks from its first address: F(5), L(0) matches an address deeper inside that
    // block, but the swapped pair does not match. Two addresses outside tables count as the same
    // cell, while two without any paragraph or run do not count as the same one.
    // isSameBlockCollection compares at the shallower level, so the body and a cell inside it
    // agree; the variant that also demands the same level rejects that pair.
    std::vector<PairCase> const cases = {
        {"singular: equal", isSingular, cell(0, 0, 1), cell(0, 0, 1), true},
        {"singular: other paragraph", isSingular, cell(0, 0, 1), cell(0, 0, 2), false},
        {"singular: prefix", isSingular, A({F(5)}), A({F(5), L(0)}), false},

        {"cell: both outside tables", isSameCell, A({F(5), L(0)}), A({F(5), L(9), F(17), L(0)}), true},
        {"cell: other column", isSameCell, cell(0, 0, 0), cell(0, 1, 0), false},
        {"cell: other paragraph of the same cell", isSameCell, cell(1, 1, 0), cell(1, 1, 4), true},
        {"cell: only one in a table", isSameCell, A({F(5), L(0)}), cell(0, 0, 0), false},
        {"cell: other table", isSameCell, cell(0, 0, 0), A({F(5), L(1), F(13), T(0, 0), F(5), L(0)}), false},
        {"cell: outer and nested cell", isSameCell, cell(0, 0, 2),
         A({F(5), L(0), F(13), T(0, 0), F(5), L(1), F(13), T(0, 0), F(5), L(0)}), false},

        {"para: other run", isSamePara, A({F(5), L(3), F(17), L(1)}), A({F(5), L(3), F(17), L(4), F(19), L(0)}), true},
        {"para: other paragraph", isSamePara, A({F(5), L(3)}), A({F(5), L(4)}), false},
        {"para: b deeper", isSamePara, A({F(5), L(0)}), cell(0, 0, 1), true},
        {"para: a deeper", isSamePara, cell(0, 0, 1), A({F(5), L(0)}), false},
        {"para: a has none", isSamePara, A({F(4), L(0)}), A({F(4), L(0)}), false},

        {"run: other byte", isSameRun, A({F(5), L(3), F(17), L(1), F(19), L(0)}),
         A({F(5), L(3), F(17), L(1), F(19), L(7)}), true},
        {"run: other run", isSameRun, A({F(5), L(3), F(17), L(1)}), A({F(5), L(3), F(17), L(2)}), false},
        {"run: a has none", isSameRun, A({F(5), L(3)}), A({F(5), L(3)}), false},

        {"level: same body", isSameBlockCollectionAndSameLevel, A({F(5), L(0), F(17), L(0)}), A({F(5), L(7)}), true},
        {"level: body and cell", isSameBlockCollectionAndSameLevel, A({F(5), L(0)}), cell(0, 0, 0), false},
        {"level: two cells", isSameBlockCollectionAndSameLevel, cell(0, 0, 1), cell(0, 1, 1), false},
        {"level: one cell", isSameBlockCollectionAndSameLevel, cell(0, 1, 1), cell(0, 1, 5), true},

        {"collection: body and cell", sameBlockCollection, A({F(5), L(0), F(17), L(0)}),
         A({F(5), L(5), F(13), T(0, 0), F(5), L(1)}), true},
        {"collection: two cells", sameBlockCollection, cell(0, 0, 1), cell(0, 1, 1), false},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.predicate(c.a, c.b), c.expected);
    }
}

// The position is that of the shallower innermost block collection, whichever argument holds it: 0
// for body against cell in either order, 4 for two cells. It is reported for a negative answer
// too, as for cells (0, 0) and (1, 0). In the header row F(5) is at 3 in one address and at 0 in
// the other, so 0 comes back.
TEST(ElementPathUtilsTest, SameBlockCollectionReportsTheShallowerCollection)
{
    struct Case
    {
        NativeNodeAddress a;
        NativeNodeAddress b;
        bool expected;
        std::size_t position;
    };
    std::vector<Case> const cases = {
        {A({F(5), L(0), F(17), L(0)}), A({F(5), L(5), F(13), T(0, 0), F(5), L(1)}), true, 0},
        {A({F(5), L(5), F(13), T(0, 0), F(5), L(1)}), A({F(5), L(0), F(17), L(0)}), true, 0},
        {A({F(5), L(0), F(13), T(0, 0), F(5), L(1)}), A({F(5), L(0), F(13), T(0, 0), F(5), L(3), F(17), L(0)}), true, 4},
        {A({F(5), L(0), F(13), T(0, 0), F(5), L(1)}), A({F(5), L(0), F(13), T(1, 0), F(5), L(1)}), false, 4},
        {A({F(22), M(Vorn::UUID()), F(24), F(5), L(0)}), A({F(5), L(0)}), false, 0},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " / " + ::testing::PrintToString(c.b));
        // Starts from a value that no row expects, so a call that never writes the position fails
        // the check.
        std::size_t position = WrongPosition;
        EXPECT_EQ(isSameBlockCollection(c.a, c.b, position), c.expected);
        EXPECT_EQ(position, c.position);
    }
}

struct SingleCase
{
    NativeNodeAddress address;
    bool expected;
};

// Runs one predicate over several addresses; the trace joins its name with the address because the
// rows carry no names.
void expectAll(char const* name, std::function<bool(NativeNodeAddress const&)> const& predicate,
               std::vector<SingleCase> const& cases)
{
    for (auto const& c : cases)
    {
        SCOPED_TRACE(std::string(name) + " " + ::testing::PrintToString(c.address));
        EXPECT_EQ(predicate(c.address), c.expected);
    }
}

TEST(ElementPathUtilsTest, SinglePredicates)
{
    // Stops at the cell itself, while the address below continues to a paragraph inside one. That
    // is the difference isInNestedBlock and isAddressToCell must notice.
    auto const inCell = A({F(5), L(3), F(13), T(1, 2)});
    auto const nested = A({F(5), L(0), F(13), T(0, 0), F(5), L(0)});
    expectAll("isInTable", isInTable, {{inCell, true}, {A({F(5), L(0)}), false}});
    expectAll("isInNestedBlock", isInNestedBlock, {{nested, true}, {inCell, false}});
    // The cell has to be the last item, so a paragraph inside a cell does not qualify, and an
    // empty address is answered with false instead of an assertion.
    expectAll("isAddressToCell", isAddressToCell,
              {{A({F(4), L(0), F(13), T(1, 1)}), true}, {nested, false}, {A({}), false}});
    // A missing run or byte item counts as the beginning. When present, both indexes must be 0, so
    // run 1 at byte 0 is already past the start.
    expectAll("startsFromParaBegin", startsFromParaBegin,
              {
                  {A({F(5), L(0)}), true},
                  {A({F(5), L(0), F(17), L(0)}), true},
                  {A({F(5), L(0), F(17), L(0), F(19), L(0)}), true},
                  {A({F(5), L(0), F(17), L(0), F(19), L(1)}), false},
                  {A({F(5), L(0), F(17), L(1), F(19), L(0)}), false},
              });
    // Paragraph, run and byte must be 0 as far as the address goes, and an address ending in a
    // table counts only at cell (0, 0). An address with no such collection gives false.
    expectAll("isLastBlockCollectionBegin", isLastBlockCollectionBegin,
              {
                  {A({F(5), L(0), F(17), L(0), F(19), L(0)}), true},
                  {A({F(5), L(2), F(17), L(0), F(19), L(0)}), false},
                  {A({F(5), L(0), F(17), L(0), F(19), L(3)}), false},
                  {A({F(4), L(0)}), false},
                  // Only the innermost collection counts.
                  {A({F(5), L(3), F(13), T(1, 0), F(5), L(0), F(17), L(0)}), true},
                  {A({F(5), L(0), F(13), T(0, 0)}), true},
                  {A({F(5), L(0), F(13), T(0, 1)}), false},
                  {A({F(22), M(Vorn::UUID()), F(24), F(5), L(0)}), true},
              });
}

// Asks whether an address is at the very start of the block whose collection sits at the given
// position. The block's own index does not matter, so block 4 qualifies at run 0, byte 0. Unlike
// startsFromParaBegin, this needs the run and byte items to be there: the same address without its
// byte item gives false.
TEST(ElementPathUtilsTest, BlockBegin)
{
    struct Case
    {
        NativeNodeAddress address;
        std::size_t position;
        bool expected;
    };
    // A table at block 4 with a position at the start of a paragraph in column 0. For row 0,
    // paragraph 2 the answer is true at position 4, which asks about that inner paragraph, and
    // also at 0, which asks about the table.
    auto const table = [](std::uint64_t row, std::uint64_t para) {
        return A({F(5), L(4), F(13), T(row, 0), F(5), L(para), F(17), L(0), F(19), L(0)});
    };
    std::vector<Case> const cases = {
        {A({F(5), L(4), F(17), L(0), F(19), L(0)}), 0, true},
        {A({F(5), L(4), F(17), L(0), F(19), L(1)}), 0, false},
        {A({F(5), L(4), F(17), L(2), F(19), L(0)}), 0, false},
        {A({F(5), L(4), F(17), L(0)}), 0, false},
        {A({F(5), L(0)}), 0, false},
        {table(0, 0), 0, true},
        {table(1, 0), 0, false},
        {table(0, 2), 4, true},
        // A table's start is judged by its first cell only.
        {table(0, 2), 0, true},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.address) + " at " + std::to_string(c.position));
        EXPECT_EQ(isBlockBegin(c.address, c.position), c.expected);
    }
}

// A call that must end the process, with the regular expression its error output has to match.
struct DeathCase
{
    char const* name;
    std::function<void()> call;
    std::string expected;
};

void expectDeaths(std::vector<DeathCase> const& cases)
{
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The call runs in a child process, so its abort does not end the loop and the following
        // rows still run.
        EXPECT_DEATH(c.call(), c.expected);
    }
}

// GoogleTest runs suites whose names end in DeathTest before the others, so keep that ending when
// renaming this one.
TEST(ElementPathUtilsDeathTest, PrefixesAndAccessors)
{
    using namespace ElementPathUtils;
    // The numbers 2 and -1 are neither header nor footer, and both functions answer them with the
    // same message. The trimming row passes another source because that check lies in the address
    // class itself, and a null message because only the condition is matched.
    expectDeaths({
        {"unknown header/footer type", [] { nodeTypeFromHeaderFooterType(static_cast<HeaderFooterType>(2)); },
         report("", "Unknown header/footer type.")},
        {"prefix of unknown type",
         [] { getHeaderFooterNodeAddressPrefix(static_cast<HeaderFooterType>(-1), Vorn::UUID()); },
         report("", "Unknown header/footer type.")},
        {"ancestor run of a short address", [] {
             // Two items fail the length check even though the one before the last is a list
             // index. The address is a named local because the accessor returns a reference to one
             // of its items.
             auto const chars = A({L(0), F(19)});
             getAdressOfAncestorRunFromCharCollection(chars);
         },
         report("nodeAddress.getItemsCount() > AddressLengthDifference")},
        {"ancestor run not a list item", [] {
             // Three items satisfy the length check, so the failure comes from the next one: F(18)
             // is not a list index.
             auto const chars = A({F(17), F(18), F(19)});
             getAdressOfAncestorRunFromCharCollection(chars);
         },
         report("addressInRunCollection")},
        {"run index of the root", [] {
             // The empty address is rejected before its last item is looked at.
             auto const root = A({});
             getIndexOfRunFromRun(root);
         }, report("!nodeAddress.isEmpty()")},
        {"run index not a list item", [] {
             // A run collection ends in F(17), not in an index, so the conversion of the last item
             // fails.
             auto const runs = A({F(5), L(0), F(17)});
             getIndexOfRunFromRun(runs);
         }, report("castedAddress")},
        {"paragraph index of the root", [] {
             auto const root = A({});
             getIndexOfParagraphFromParagraph(root);
         },
         report("!nodeAddress.isEmpty()")},
        {"paragraph index not a list item", [] {
             auto const blocks = A({F(5)});
             getIndexOfParagraphFromParagraph(blocks);
         },
         report("castedAddress")},
        {"trimming too short an address", [] { getAddressOfParagraphFromRun(A({L(0)})); },
         report("trimSize <= _items.size()", nullptr, "Utils/Public/NodeAddressing/NodeAddress")},
    });
}

TEST(ElementPathUtilsDeathTest, IndexGettersAndSetters)
{
    // getIndexInList first requires an item after the position, then requires it to be a list
    // index: F(5) alone fails the first check, and F(5), T(0, 0) passes it but fails the second.
    // The three rows with a byte but no run fail on !byteIndex, because a byte index has no
    // meaning without its run.
    expectDeaths({
        {"no paragraph index", [] { getParaIndex(A({F(5)})); }, report("optResult")},
        {"no byte index", [] { getByteIndex(A({F(5), L(0), F(17), L(0)})); }, report("optResult")},
        {"nothing from the front", [] { getIndexFromAddressInListFromBegin(A({F(5), T(0, 0)}), type(5)); },
         report("plainPtr", nullptr, "Utils/Public/Ptr/PtrUtils")},
        {"position is the last item", [] { getIndexInList(A({F(5)}), 0); },
         report("address.getItemsCount() > blockCollectionPosition + 1")},
        {"position past the end", [] { getIndexInList(A({F(5), L(0)}), WrongPosition); },
         report("address.getItemsCount() > blockCollectionPosition + 1")},
        {"not a list item", [] { getIndexInList(A({F(5), T(0, 0)}), 0); }, report("addrInList")},
        {"set missing paragraph", [] {
             // A setter only replaces an existing index. It does not append one to an address that
             // ends at the collection.
             auto address = A({F(5)});
             setParaIndex(address, 1);
         },
         report("addressInList.first")},
        {"set byte after a table item", [] {
             // An item does follow F(19), but it is a table item, and the setter refuses to
             // overwrite it.
             auto address = A({F(5), L(0), F(17), L(0), F(19), T(0, 0)});
             setByteIndex(address, 1);
         },
         report("addressInList.first")},
        {"byte without run: start", [] { getStartRunIndex(A({F(5), L(0), F(19), L(2)})); }, report("!byteIndex")},
        {"byte without run: end", [] { getEndRunIndex(A({F(5), L(0), F(19), L(2)})); }, report("!byteIndex")},
        {"byte without run: para begin", [] { startsFromParaBegin(A({F(5), L(0), F(19), L(0)})); },
         report("!byteIndex")},
        {"not a collection type", [] { getLastPosition(A({F(5), L(0)}), type(16)); },
         report("DOM::isCollectionAddressType(addressType)")},
        {"type past the end", [] { getType(A({F(5)}), 1); }, report("position < address.getItemsCount()")},
    });
}

TEST(ElementPathUtilsDeathTest, CursorSteps)
{
    // Binds a step to its own copy of the address. The lambda is mutable because the step changes
    // that copy.
    auto const step = [](void (*move)(NativeNodeAddress&), NativeNodeAddress address) {
        return [move, address]() mutable { move(address); };
    };
    auto const at = [](std::uint64_t p, std::uint64_t r, std::uint64_t b) {
        return A({F(5), L(p), F(17), L(r), F(19), L(b)});
    };
    // Index 0 has no predecessor, and the check comes before the unsigned index could wrap around;
    // no step moves out to an enclosing or neighbouring block instead. Going to the next block
    // also needs run and byte items to reset, so F(5), L(0) fails in the setter check, while a
    // missing byte index is noticed when it is read.
    expectDeaths({
        {"byte before 0", step(goToPrevByte, at(1, 1, 0)), report("index > 0")},
        {"run before 0", step(goToPrevRunBegin, at(1, 0, 3)), report("index > 0")},
        {"block before 0", step(goToPrevBlockBegin, at(0, 1, 3)), report("index > 0")},
        {"next block without runs", step(goToNextBlockBegin, A({F(5), L(0)})), report("addressInList.first")},
        {"next byte without bytes", step(goToNextByte, A({F(5), L(0), F(17), L(0)})), report("optResult")},
    });
}

TEST(ElementPathUtilsDeathTest, Predicates)
{
    auto const body = A({F(5), L(0)});
    auto const worksheet = A({F(4), L(0)});
    // Each order of the pair is tried. isSameBlockCollection checks its arguments separately and
    // names the one at fault, while the same-level variant has one joint condition for both. The
    // lambdas capture by value, so the stored calls own their addresses.
    expectDeaths({
        {"same level without paragraph", [=] { isSameBlockCollectionAndSameLevel(worksheet, body); },
         report("firstBlockCollectionPos.first != nullptr && secondBlockCollectionPos.first != nullptr")},
        {"same level, second without paragraph", [=] { isSameBlockCollectionAndSameLevel(body, worksheet); },
         report("firstBlockCollectionPos.first != nullptr && secondBlockCollectionPos.first != nullptr")},
        {"first without paragraph", [=] { isSameBlockCollection(worksheet, body); },
         report("firstAddressInList.first")},
        {"second without paragraph", [=] { isSameBlockCollection(body, worksheet); },
         report("secondAddressInList.first")},
        {"map key in the last collection", [] { isLastBlockCollectionBegin(A({F(5), L(0), F(22), M(Vorn::UUID())})); },
         report("", "Unexpected address")},
    });
}

TEST(ElementPathUtilsDeathTest, BlockBeginOnMalformedAddresses)
{
    auto const uuid = Vorn::UUID();
    // The item two places after the given position decides how the block is judged. F(13) must be
    // followed by a table item, and each other unsuitable kind of item there has a message of its
    // own. With four items, position 5 is caught by the bounds check of the address class, hence
    // the different source.
    expectDeaths({
        {"one item", [] { isBlockBegin(A({L(0)}), 0); }, report("address.getItemsCount() >= 2")},
        {"table without cell", [] { isBlockBegin(A({F(5), L(0), F(13), F(5), L(0), F(17), L(0), F(19), L(0)}), 0); },
         report("nullptr != tableAddr")},
        {"paragraph item as block", [] { isBlockBegin(A({F(5), L(0), F(16), F(19), L(0)}), 0); },
         report("", "isBlockBegin FixedNodeAddress fail")},
        {"list item", [] { isBlockBegin(A({F(5), L(0), L(1), F(19), L(0)}), 0); },
         report("", "isBlockBegin AddressInList fail")},
        {"table item", [] { isBlockBegin(A({F(5), L(0), T(0, 0), F(19), L(0)}), 0); },
         report("", "isBlockBegin AddressInTable fail")},
        {"map item", [=] { isBlockBegin(A({F(5), L(0), M(uuid), F(19), L(0)}), 0); },
         report("", "isBlockBegin AddressInMap fail")},
        {"position past the end", [] { isBlockBegin(A({F(5), L(0), F(19), L(0)}), 5); },
         report("index < _items.size()", nullptr, "Utils/Public/NodeAddressing/NodeAddress")},
        {"wrong position", [] { isBlockBegin(A({F(5), L(0), F(19), L(0)}), WrongPosition); },
         report("index < _items.size()", nullptr, "Utils/Public/NodeAddressing/NodeAddress")},
    });
}
} // namespace
