/*
 * Drives CharIterator over a string-backed implementation and checks stepping, comparison, copying
 * and the checks that end the process. at() wraps a new implementation on every call, so two
 * iterators at one position share no object and can only be equal through compare(). Each
 * implementation keeps a bare pointer to the fixture's text, so no iterator may outlive the
 * fixture.
 */
#include "RTE/Public/RTE_CharIterator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using Vorn::RTE::CharIterator;
using Vorn::RTE::CharIteratorImpl;
using Vorn::RTE::CharRange;
using Vorn::RTE::CharType;

// Positions 0 to the length of a plain string.
class StringIteratorImpl final : public CharIteratorImpl
{
public:
    StringIteratorImpl(std::string const& text, std::size_t position)
        : _text(&text)
        , _position(position)
    {
    }

    std::unique_ptr<CharIteratorImpl> clone() const override { return std::make_unique<StringIteratorImpl>(*this); }
    bool isBegin() const override { return _position == 0; }
    bool isEnd() const override { return _position == _text->size(); }
    CharType getCharType() const override { return isEnd() ? CharType::None : CharType::Text; }
    // At the end, && stops before the increment, so a refused step leaves the position alone. The
    // new position is at least 1 and so converts to true.
    bool next() override { return !isEnd() && ++_position; }
    // Yields the old position, which is non-zero here. Stepping from 1 to 0 thus reports true,
    // where a pre-decrement would report false.
    bool prev() override { return !isBegin() && _position--; }
    bool equals(CharIteratorImpl const& other) const override { return compare(other) == 0; }
    int compare(CharIteratorImpl const& other) const override
    {
        // The cast is unchecked, so other must be of this class too. Only positions are compared,
        // not the strings behind them.
        std::size_t const theirs = static_cast<StringIteratorImpl const&>(other)._position;
        return _position < theirs ? -1 : _position > theirs ? 1 : 0;
    }

private:
    std::string const* _text;
    std::size_t _position;
};

class CharIteratorTest : public ::testing::Test
{
protected:
    CharIterator at(std::size_t position) const
    {
        return CharIterator(std::make_shared<StringIteratorImpl>(text, position));
    }

    std::string const text = "abc";
};

TEST_F(CharIteratorTest, StepsAndComparesThroughItsImplementation)
{
    CharIterator it = at(0);
    it += 2;
    EXPECT_EQ(it, at(2));
    EXPECT_EQ(it.getNext(), at(3));
    EXPECT_TRUE(it.getNext().isEnd());
    EXPECT_EQ(it.getNext().getCharType(), CharType::None);
    it -= 2;
    EXPECT_TRUE(it.isBegin());
    EXPECT_LT(at(0), at(1));
    EXPECT_LE(at(1), at(1));
    EXPECT_GT(at(2), at(1));
    EXPECT_DEATH(at(3).getNext(), "Stepping past the end of the text");
    EXPECT_DEATH(at(0).getPrev(), "Stepping before the begin of the text");
}

TEST_F(CharIteratorTest, ACopySharesTheImplementationUntilOneOfThemSteps)
{
    CharIterator original = at(1);
    CharIterator copy = original;
    EXPECT_EQ(copy.getImpl(), original.getImpl());
    ++copy;
    EXPECT_NE(copy.getImpl(), original.getImpl());
    EXPECT_EQ(original, at(1));
    EXPECT_EQ(copy, at(2));
    // A lone owner steps in place.
    CharIteratorImpl const* const own = copy.getImpl();
    // Here copy no longer shares with original, so the address stays the same.
    --copy;
    EXPECT_EQ(copy.getImpl(), own);
}

TEST_F(CharIteratorTest, IteratorsWithoutImplementationOnlyEqualEachOther)
{
    EXPECT_EQ(CharIterator(), CharIterator());
    EXPECT_NE(at(0), CharIterator());
    EXPECT_DEATH(CharIterator().isEnd(), "plainPtr");
    EXPECT_TRUE(CharRange(at(1), at(1)).isEmpty());
    EXPECT_TRUE(CharRange(at(2)).isEmpty());
    EXPECT_FALSE(CharRange(at(1), at(2)).isEmpty());
}
} // namespace
