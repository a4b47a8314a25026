/*
 * Gives comments and notes deep copies and comparison by value: a copy clones the blocks it owns
 * instead of sharing them, and equality looks through the block pointers at the blocks themselves.
 * Assignment is built on the copy constructor, so a new member has to be added there and in
 * operator== alike.
 */
#include "DOM/Public/DOM_Document.h"

#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"

namespace Vorn
{
namespace DOM
{
Comment::Comment(Comment const& other)
    : UUIDable(other)
    , _blocks(deepCopyImpl(other._blocks))
    , _nextCommentUUID(other._nextCommentUUID)
    , _resolved(other._resolved)
    , _author(other._author)
    , _date(other._date)
{
}

Comment& Comment::operator=(Comment const& other)
{
    // Cloning happens in the temporary, so a throw there leaves this object as it was.
    if (this != &other)
        *this = Comment(other);
    return *this;
}

bool operator==(Comment const& a, Comment const& b)
{
    return a.getUUID() == b.getUUID() && ComparisonDetails::areVectorsDeeplyEqual(a._blocks, b._blocks) &&
           a._nextCommentUUID == b._nextCommentUUID && a._resolved == b._resolved && a._author == b._author &&
           a._date == b._date;
}

Note::Note(Note const& other)
    : UUIDable(other)
    , _blocks(deepCopyImpl(other._blocks))
    , _extent(other._extent)
    , _alwaysVisible(other._alwaysVisible)
{
}

Note& Note::operator=(Note const& other)
{
    if (this != &other)
        *this = Note(other);
    return *this;
}

bool operator==(Note const& a, Note const& b)
{
    return a.getUUID() == b.getUUID() && ComparisonDetails::areVectorsDeeplyEqual(a._blocks, b._blocks) &&
           areSizesEqual(a._extent, b._extent) && a._alwaysVisible == b._alwaysVisible;
}
} // namespace DOM
} // namespace Vorn
