/*
 * Forwards position queries to the shared implementation and lets iterators be copied cheaply by
 * cloning it only on a step. The single steps go through getOwnImpl, which makes the
 * implementation this iterator's own and then moves it in place. The counted steps, getNext and
 * getPrev are built on the single steps, so they stop at the same assertions.
 */
#include "RTE/Public/RTE_CharIterator.h"

#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace RTE
{
bool CharIterator::isBegin() const
{
    return derefPtr(_impl).isBegin();
}

bool CharIterator::isEnd() const
{
    return derefPtr(_impl).isEnd();
}

CharType CharIterator::getCharType() const
{
    return derefPtr(_impl).getCharType();
}

CharIteratorImpl& CharIterator::getOwnImpl()
{
    CharIteratorImpl const& impl = derefPtr(_impl);
    // The clone is complete before the assignment releases the old object, so impl stays valid
    // while it is being copied.
    if (_impl.use_count() > 1)
        _impl = impl.clone();
    // Held by this iterator alone, and made as a non-const object by whoever
    // built the iterator.
    return const_cast<CharIteratorImpl&>(*_impl);
}

CharIterator& CharIterator::operator++()
{
    bool const moved = getOwnImpl().next();
    VORN_ASSERT_MSG(moved, "Stepping past the end of the text");
    return *this;
}

CharIterator& CharIterator::operator--()
{
    bool const moved = getOwnImpl().prev();
    VORN_ASSERT_MSG(moved, "Stepping before the begin of the text");
    return *this;
}

CharIterator& CharIterator::operator+=(std::size_t count)
{
    // Walks character by character, so the cost grows with count.
    for (std::size_t i = 0; i < count; ++i)
        ++*this;
    return *this;
}

CharIterator& CharIterator::operator-=(std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        --*this;
    return *this;
}

CharIterator CharIterator::getNext() const
{
    CharIterator result(*this);
    return ++result;
}

CharIterator CharIterator::getPrev() const
{
    CharIterator result(*this);
    return --result;
}

bool operator==(CharIterator const& a, CharIterator const& b)
{
    // Also covers two iterators without implementation.
    if (a._impl == b._impl)
        return true;
    if (!a._impl || !b._impl)
        return false;
    return a._impl->equals(*b._impl);
}

bool operator<(CharIterator const& a, CharIterator const& b)
{
    return derefPtr(a._impl).compare(derefPtr(b._impl)) < 0;
}
} // namespace RTE
} // namespace Vorn
