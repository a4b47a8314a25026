/*
 * Checks a cache of function results whose key takes the first argument by identity and the second
 * by value. describe() counts its runs in the global calls, which is how the tests tell a stored
 * result from a fresh one. That counter outlives each fixture, so SetUp() has to reset it.
 */
#include "Utils/Public/FuncCallCacher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
struct Source
{
    std::string prefix;
};

int calls = 0;

std::string describe(Source const& source, std::string const& value)
{
    ++calls;
    if (value == "bad")
        throw std::invalid_argument("bad value");
    return source.prefix + value;
}

using Cacher = Vorn::FuncCallCacher<decltype(&describe), Vorn::FuncCallCacherKeyAccessor::RefArgumentKeyAccessor,
                                    Vorn::FuncCallCacherKeyAccessor::ValueArgumentKeyAccessor>;

class FuncCallCacherTest : public testing::Test
{
protected:
    void SetUp() override { calls = 0; }

    Cacher cacher{&describe};
    Source one{"1:"};
    Source two{"2:"};
};

TEST_F(FuncCallCacherTest, RepeatedKeyCallsOnce)
{
    EXPECT_EQ(cacher(one, std::string("a")), "1:a");
    std::string const sameValue = "a";
    EXPECT_EQ(cacher(one, sameValue), "1:a");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cacher.size(), 1u);
}

TEST_F(FuncCallCacherTest, ReferenceArgumentCountsByIdentity)
{
    // Has the same content as one and gives the same result, but it is another object and so gets
    // its own entry.
    Source equalToOne{"1:"};
    EXPECT_EQ(cacher(one, std::string("a")), "1:a");
    EXPECT_EQ(cacher(equalToOne, std::string("a")), "1:a");
    EXPECT_EQ(cacher(two, std::string("a")), "2:a");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(cacher.size(), 3u);
}

TEST_F(FuncCallCacherTest, ResultIsKeptUntilCleared)
{
    cacher(one, std::string("a"));
    // The key does not see this change, so the old result stays until clear().
    one.prefix = "changed:";
    EXPECT_EQ(cacher(one, std::string("a")), "1:a");
    cacher.clear();
    EXPECT_TRUE(cacher.empty());
    EXPECT_EQ(cacher(one, std::string("a")), "changed:a");
    EXPECT_EQ(calls, 2);
}

TEST_F(FuncCallCacherTest, ThrowingCallStoresNothing)
{
    EXPECT_THROW(cacher(one, std::string("bad")), std::invalid_argument);
    EXPECT_TRUE(cacher.empty());
    // The failure is not remembered either: the function runs and throws again, which makes two
    // calls.
    EXPECT_THROW(cacher(one, std::string("bad")), std::invalid_argument);
    EXPECT_EQ(calls, 2);
}
} // namespace
