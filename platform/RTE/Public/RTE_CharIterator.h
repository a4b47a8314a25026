#pragma once

#include "RTE/Public/RTE_BlockType.h"

#include <cstddef>
#include <memory>

namespace Vorn
{
namespace RTE
{
// A position between characters of a text, as one kind of text implements
// it. Positions are ordered; stepping moves by one character.
class CharIteratorImpl
{
public:
    virtual ~CharIteratorImpl() = default;

    virtual std::unique_ptr<CharIteratorImpl> clone() const = 0;

    virtual bool isBegin() const = 0;
    virtual bool isEnd() const = 0;
    virtual CharType getCharType() const = 0;

    // One character forward or back; false, and the position unchanged, when
    // there is no character to step over.
    virtual bool next() = 0;
    virtual bool prev() = 0;

    virtual bool equals(CharIteratorImpl const& other) const = 0;
    // Negative, zero or positive as this position lies before, at or after
    // the other one.
    virtual int compare(CharIteratorImpl const& other) const = 0;

    // The family of implementations the position belongs to, named by the
    // address of an object the family owns (null: none), so that a family
    // knows its own positions by one compare instead of a cast.
    using Family = void const*;
    Family getFamily() const { return _family; }

protected:
    explicit CharIteratorImpl(Family family = nullptr)
        : _family(family)
    {
    }
    CharIteratorImpl(CharIteratorImpl const&) = default;
    CharIteratorImpl& operator=(CharIteratorImpl const&) = default;

private:
    Family _family;
};

// A character position: a value over a shared implementation. Copies share
// the implementation until one of them steps, which then takes its own copy,
// so a copy never moves with the original. An iterator without
// implementation only equals another one without.
class CharIterator
{
public:
    CharIterator() = default;
    // The implementation must not be changed through other owners.
    explicit CharIterator(std::shared_ptr<CharIteratorImpl const> impl)
        : _impl(std::move(impl))
    {
    }

    CharIteratorImpl const* getImpl() const { return _impl.get(); }
    std::shared_ptr<CharIteratorImpl const> const& getSharedImpl() const { return _impl; }
    bool hasImpl() const { return _impl != nullptr; }

    bool isBegin() const;
    bool isEnd() const;
    CharType getCharType() const;

    // Stepping beyond the begin or the end of the text is fatal.
    CharIterator& operator++();
    CharIterator& operator--();
    CharIterator& operator+=(std::size_t count);
    CharIterator& operator-=(std::size_t count);
    CharIterator getNext() const;
    CharIterator getPrev() const;

    friend bool operator==(CharIterator const& a, CharIterator const& b);
    friend bool operator!=(CharIterator const& a, CharIterator const& b) { return !(a == b); }
    // Both iterators must have an implementation.
    friend bool operator<(CharIterator const& a, CharIterator const& b);
    friend bool operator>(CharIterator const& a, CharIterator const& b) { return b < a; }
    friend bool operator<=(CharIterator const& a, CharIterator const& b) { return !(b < a); }
    friend bool operator>=(CharIterator const& a, CharIterator const& b) { return !(a < b); }

protected:
    // The implementation for a change of position: copied first when shared.
    CharIteratorImpl& getOwnImpl();

private:
    std::shared_ptr<CharIteratorImpl const> _impl;
};

// The characters from begin up to, not including, end.
class CharRange
{
public:
    CharRange() = default;
    CharRange(CharIterator begin, CharIterator end)
        : _begin(std::move(begin))
        , _end(std::move(end))
    {
    }
    // An empty range at one position.
    explicit CharRange(CharIterator const& position)
        : _begin(position)
        , _end(position)
    {
    }

    CharIterator const& getBegin() const { return _begin; }
    CharIterator const& getEnd() const { return _end; }
    void setBegin(CharIterator begin) { _begin = std::move(begin); }
    void setEnd(CharIterator end) { _end = std::move(end); }
    bool isEmpty() const { return _begin == _end; }

    friend bool operator==(CharRange const& a, CharRange const& b) { return a._begin == b._begin && a._end == b._end; }
    friend bool operator!=(CharRange const& a, CharRange const& b) { return !(a == b); }

private:
    CharIterator _begin;
    CharIterator _end;
};
} // namespace RTE
} // namespace Vorn
