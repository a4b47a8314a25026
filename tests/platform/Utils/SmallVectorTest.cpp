/*
 * Exercises a vector that stores a fixed number of elements inline and moves to the heap beyond
 * that. Copies, moves and assignments are tracked through the use count of one shared integer,
 * which would reveal a leaked or doubly released element. Growth, insertion, erasure, resizing and
 * comparison are checked against plain strings and standard vectors, on both sides of the inline
 * limit.
 */
#include "Utils/Public/SmallVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Vorn::SmallVector;
using Small = SmallVector<std::shared_ptr<int>, 3>;

// A vector of n owners of one counted int, so leaks and double destruction
// show in the use count.
Small owners(std::shared_ptr<int> const& counted, std::size_t n)
{
    Small result;
    for (std::size_t i = 0; i < n; ++i)
        result.push_back(counted);
    return result;
}

std::vector<std::string> contents(SmallVector<std::string, 2> const& vector)
{
    return std::vector<std::string>(vector.begin(), vector.end());
}

// Copies, moves and assignments between vectors inside the inline storage and
// on the heap keep every element and release each exactly once.
TEST(SmallVectorTest, CopiesAndMovesKeepElementsAndReleaseThemOnce)
{
    auto const counted = std::make_shared<int>(7);
    // The sizes surround the inline capacity of 3: empty, below, exactly full, one beyond and well
    // beyond.
    for (std::size_t const n : {0u, 2u, 3u, 4u, 9u})
    {
        SCOPED_TRACE(n);
        {
            Small original = owners(counted, n);
            EXPECT_EQ(original.isInline(), n <= 3);
            Small copy(original);
            EXPECT_EQ(copy, original);
            // One owner is counted itself, and both vectors hold n more. For n = 4 that is 1 + 2 *
            // 4 = 9.
            EXPECT_EQ(counted.use_count(), static_cast<long>(1 + 2 * n));

            Small moved(std::move(copy));
            EXPECT_TRUE(copy.empty());
            EXPECT_TRUE(copy.isInline());
            EXPECT_EQ(moved.size(), n);
            // The count is unchanged since a move passes ownership on instead of adding owners.
            EXPECT_EQ(counted.use_count(), static_cast<long>(1 + 2 * n));

            // Starts with 5 elements on the heap, so the assignment must release them and may
            // shrink, for example from 5 to 0.
            Small assigned = owners(counted, 5);
            assigned = moved;
            EXPECT_EQ(assigned, original);
            // Starts with one inline element, which must be released when the other vector's
            // contents are taken over.
            Small moveAssigned = owners(counted, 1);
            moveAssigned = std::move(assigned);
            EXPECT_EQ(moveAssigned, original);
            // The owners are counted itself plus n each in original, moved and moveAssigned;
            // assigned gave its elements away. For n = 9 that is 28.
            EXPECT_EQ(counted.use_count(), static_cast<long>(1 + 3 * n));

            // A moved-from vector stays usable.
            copy.push_back(counted);
            EXPECT_EQ(copy.size(), 1u);
        }
        // The inner block has destroyed every vector by now, so anything above 1 would be a leaked
        // element.
        EXPECT_EQ(counted.use_count(), 1);
    }
}

TEST(SmallVectorTest, GrowsPastTheInlineElements)
{
    SmallVector<std::string, 2> vector{"a", "b"};
    EXPECT_TRUE(vector.isInline());
    vector.emplace_back("c");
    EXPECT_FALSE(vector.isInline());
    // An element of the vector itself is a valid argument while it grows.
    while (vector.size() < vector.capacity())
        vector.push_back("x");
    // The loop has filled the vector to its capacity, so this call must grow while its argument
    // still refers to an element in the old storage.
    vector.push_back(vector.front());
    EXPECT_EQ(vector.back(), "a");
    EXPECT_EQ(vector[2], "c");

    SmallVector<std::string, 2> reserved;
    reserved.reserve(10);
    EXPECT_GE(reserved.capacity(), 10u);
    reserved.assign(vector.begin(), vector.end());
    EXPECT_EQ(reserved, vector);
}

TEST(SmallVectorTest, InsertsAndErasesAnywhere)
{
    std::vector<std::string> const tail{"x", "y", "z"};
    struct Case
    {
        // Erasure positions refer to the vector after the insertion, and eraseTo is excluded. In
        // the second case, erasing from 1 to 2 removes just "x" from a, x, y, z, b.
        std::size_t insertAt;
        std::vector<std::string> afterInsert;
        std::size_t eraseFrom, eraseTo;
        std::vector<std::string> afterErase;
    };
    std::vector<Case> const cases{
        {0, {"x", "y", "z", "a", "b"}, 0, 3, {"a", "b"}},
        {1, {"a", "x", "y", "z", "b"}, 1, 2, {"a", "y", "z", "b"}},
        {2, {"a", "b", "x", "y", "z"}, 2, 5, {"a", "b"}},
        {2, {"a", "b", "x", "y", "z"}, 3, 3, {"a", "b", "x", "y", "z"}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.insertAt);
        SmallVector<std::string, 2> vector{"a", "b"};
        // Three elements added to two exceed the inline capacity, so older iterators can no longer
        // be relied on. The result points at the first inserted element, and later code calls
        // begin() again.
        auto const inserted = vector.insert(vector.begin() + c.insertAt, tail.begin(), tail.end());
        EXPECT_EQ(*inserted, "x");
        EXPECT_EQ(contents(vector), c.afterInsert);
        vector.erase(vector.begin() + c.eraseFrom, vector.begin() + c.eraseTo);
        EXPECT_EQ(contents(vector), c.afterErase);
    }

    SmallVector<std::string, 2> vector{"a", "c"};
    vector.insert(vector.begin() + 1, std::string("b"));
    vector.erase(vector.begin());
    EXPECT_EQ(contents(vector), (std::vector<std::string>{"b", "c"}));
    // Growing appends empty strings, and shrinking to 1 below drops elements from the back,
    // leaving "b".
    vector.resize(4);
    EXPECT_EQ(contents(vector), (std::vector<std::string>{"b", "c", "", ""}));
    vector.resize(1);
    vector.pop_back();
    EXPECT_TRUE(vector.empty());
    EXPECT_NE(vector, (SmallVector<std::string, 2>{"b"}));
}

TEST(SmallVectorTest, ChecksIndicesAndComparesWithAStandardVector)
{
    SmallVector<std::string, 1> vector{"a", "b"};
    EXPECT_EQ(vector.at(1), "b");
    EXPECT_THROW(vector.at(2), std::out_of_range);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // between the template arguments.
    EXPECT_THROW((SmallVector<int, 1>().at(0)), std::out_of_range);
    EXPECT_EQ(vector, (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(vector, (std::vector<std::string>{"a"}));
    EXPECT_NE(vector, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(std::vector<std::string>(vector.rbegin(), vector.rend()), (std::vector<std::string>{"b", "a"}));
}
} // namespace
