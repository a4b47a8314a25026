/*
 * Covers the small helpers for casts, numeric conversion, float comparison, table ranges, UUIDs,
 * checked pointers and assertions. Failures come in three forms: a null or empty result, an
 * exception, or an end of the process with a report. The death tests match that report, including
 * the source name and line number it carries, so those numbers must be kept in step with the
 * checks they name.
 */
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/FloatClassification.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/CheckedPtr.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>

namespace
{
struct Base
{
    virtual ~Base() = default;
};
struct Derived : Base
{
};
struct MoreDerived : Derived
{
};

// Unlike dynamic_cast, the cast does not accept a more derived object: a MoreDerived seen as
// Derived gives null, and so does a Derived seen as Base. Null input gives null, and the reference
// form throws instead.
TEST(CastTest, ExactDynamicTypeOnly)
{
    MoreDerived moreDerived;
    Derived derived;
    Base* base = &derived;
    EXPECT_EQ(Vorn::cast<Derived>(base), &derived);
    EXPECT_EQ(Vorn::cast<Derived>(static_cast<Base*>(&moreDerived)), nullptr);
    EXPECT_EQ(Vorn::cast<Base>(base), nullptr);
    EXPECT_EQ(Vorn::cast<Derived>(static_cast<Base*>(nullptr)), nullptr);
    Base const* constBase = &derived;
    Derived const* constResult = Vorn::cast<Derived>(constBase);
    EXPECT_EQ(constResult, &derived);
    EXPECT_THROW(Vorn::castRef<MoreDerived>(*base), std::bad_cast);
}

// Through a virtual base, across to a second base and down a second base
// the exact type still comes back at the right address.
struct Mixin
{
    virtual ~Mixin() = default;
    int tag = 7;
};
struct VirtualDerived : virtual Base
{
};
struct TwoBases : Base, Mixin
{
};

TEST(CastTest, VirtualAndSecondBases)
{
    VirtualDerived virtualDerived;
    // The language forbids static_cast from a virtual base down to the derived class, so the cast
    // has to find the object at run time.
    Base* viaVirtual = &virtualDerived;
    EXPECT_EQ(Vorn::cast<VirtualDerived>(viaVirtual), &virtualDerived);

    TwoBases two;
    // Mixin is the second base and sits at an offset inside the object. The cast must adjust the
    // address, or the tag read below would come from the wrong place.
    Mixin* second = &two;
    EXPECT_EQ(Vorn::cast<TwoBases>(second), &two);
    EXPECT_EQ(Vorn::cast<TwoBases>(static_cast<Base*>(&two)), &two);
    EXPECT_EQ(Vorn::cast<TwoBases>(second)->tag, 7);
}

TEST(NumCastTest, OverflowsThrowWithBoostTexts)
{
    try
    {
        // An unsigned target has no negative values, so -1 falls below its range; the next block
        // goes one above the largest int, 2147483647.
        Vorn::numCast<unsigned long>(-1);
        FAIL();
    }
    catch (Vorn::BadNumCastError const& error)
    {
        EXPECT_STREQ(error.what(), "bad numeric conversion: negative overflow");
    }
    try
    {
        Vorn::numCast<int>(2147483648ul);
        FAIL();
    }
    catch (Vorn::BadNumCastError const& error)
    {
        EXPECT_STREQ(error.what(), "bad numeric conversion: positive overflow");
    }
    EXPECT_EQ(Vorn::numCast<int>(2147483647ul), 2147483647);
    EXPECT_THROW(Vorn::numCast<unsigned int>(4294967296ul), Vorn::BadNumCastError);
    EXPECT_THROW(Vorn::numCast<long>(9223372036854775808ul), Vorn::BadNumCastError);
    // The largest value of the target type still converts, and the value one higher is refused
    // above.
    EXPECT_EQ(Vorn::numCast<unsigned int>(4294967295ul), 4294967295u);
}

// The result has three states: equal, unequal, or none when the kind of number does not settle it,
// as with 1 and 2. NaN never equals NaN here, and equal infinities do match. Zero against 1 is
// unequal in exact mode but undecided in approximate mode.
TEST(FloatClassificationTest, Table)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double a, b;
        bool approximate;
        boost::optional<bool> expected;
    };
    Case const cases[] = {
        {0.0, -0.0, false, true},   {1.0, -1.0, false, false},  {1.0, 2.0, false, boost::none},
        {1.0, 2.0, true, boost::none}, {nan, nan, false, false}, {inf, inf, false, true},
        {-inf, inf, false, false},  {nan, 1.0, false, false},   {inf, 1.0, true, false},
        {0.0, 1.0, false, false},   {0.0, 1.0, true, boost::none},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Vorn::areEqualByClassification(c.a, c.b, c.approximate), c.expected) << c.a << " " << c.b;
}

TEST(TableRangeTest, ConstructionAndDeath)
{
    // The arguments are begin row, begin column, end row and end column. The ends are exclusive,
    // so 0, 0, 1, 1 covers one cell, and equal begin and end would be an empty range, which is
    // fatal.
    Vorn::TableRange const one(0, 0, 1, 1);
    EXPECT_TRUE(one.isSingleCell());
    EXPECT_DEATH(Vorn::TableRange(0, 0, 0, 1), "_beginRow < _endRow");
    EXPECT_DEATH(Vorn::TableRange(0, 1, 1, 1), "_beginColumn < _endColumn");
}

TEST(UUIDTest, GenerationOrderingHashingText)
{
    auto const a = Vorn::UUID::generate();
    auto const b = Vorn::UUID::generate();
    EXPECT_NE(a, b);
    EXPECT_TRUE(Vorn::UUID::nil().isNil());
    EXPECT_FALSE(a.isNil());
    // For two distinct values exactly one of the comparisons must hold, as ordered containers
    // require.
    EXPECT_TRUE((a < b) != (b < a));
    EXPECT_EQ(Vorn::UUID::fromString(a.toString()), a);
    EXPECT_FALSE(Vorn::UUID::fromString("not-a-uuid"));
    // Has the right length and dashes but no hexadecimal digits, so the shape alone is not enough.
    EXPECT_FALSE(Vorn::UUID::fromString("zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz"));
    // The repeated a must hash and compare equal to the first, leaving two entries.
    std::unordered_set<Vorn::UUID> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

TEST(PointerChecksDeathTest, ReportPlainPtrOptAndCheckedPtr)
{
    int* null = nullptr;
    EXPECT_DEATH(Vorn::derefPtr(null), "Utils/Public/Ptr/PtrUtils:246: condition \"plainPtr\"");
    EXPECT_DEATH(Vorn::derefPtr(std::unique_ptr<int>()), "plainPtr");
    EXPECT_DEATH(Vorn::derefOpt(boost::optional<int>()), "Utils/Public/Opt/OptUtils:73: condition \"opt\"");
    EXPECT_DEATH(Vorn::SharedPtr<int>(std::shared_ptr<int>()), "Utils/Public/Ptr/CheckedPtr:145: condition \"_ptr\"");
    auto moved = Vorn::makeShared<int>(3);
    EXPECT_FALSE(moved.isEmpty());
    // Takes the plain shared pointer out and leaves the wrapper empty. After that, asking isEmpty
    // is allowed, but get is fatal.
    auto taken = std::move(moved).release();
    EXPECT_EQ(*taken, 3);
    EXPECT_TRUE(moved.isEmpty()); // NOLINT(bugprone-use-after-move): asked without stopping
    EXPECT_DEATH(moved.get(), "_ptr");
    EXPECT_EQ(Vorn::derefOpt(boost::optional<int>(4)), 4);
}

TEST(AssertDeathTest, ReportsSourceNameLineConditionAndMessage)
{
    // The reported name starts after the platform directory and loses the file extension.
    EXPECT_DEATH(Vorn::doFailAssert("/x/y/platform/Utils/Public/Foo.h", 12, "a < b"),
                 "Assertion failed: Utils/Public/Foo:12: condition \"a < b\"");
    // An empty condition is still printed as empty quotes, and the message part appears when a
    // message is given.
    EXPECT_DEATH(Vorn::doFailAssert("/x/Controller/Ctrl_ActionTranslator.cpp", 7, "", "Invalid PropsHolder type"),
                 "Controller/Ctrl_ActionTranslator:7: condition \"\", message \"Invalid PropsHolder type\"");
}

TEST(AssertDeathTest, ANamedSiteReportsItsSourceAndLineWhereverTheCheckIs)
{
    constexpr Vorn::AssertSite site{"Utils/Public/Foo", 451};
    int const count = 0;
    // A condition that holds has no effect, so the test carries on to the failing ones.
    VORN_ASSERT_AT(site, count == 0);
    // The report takes name and line from the site and not from this call. The condition is the
    // text of the expression, whereas the failure form below receives it as a string.
    EXPECT_DEATH(VORN_ASSERT_AT(site, count > 0), "Utils/Public/Foo:451: condition \"count > 0\"");
    EXPECT_DEATH(VORN_FAIL_AT(site, "opt", "why"), "Utils/Public/Foo:451: condition \"opt\", message \"why\"");
}
} // namespace
