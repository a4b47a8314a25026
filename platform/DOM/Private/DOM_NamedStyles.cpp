/*
 * Gives named text and table styles their copying and comparison, and finds a style's parent by
 * UUID among the text styles. A text style clones its numbering reference, whereas a table style
 * shares its property records; equality compares the pointed-to values in both.
 */
#include "DOM/Public/DOM_NamedStyles.h"

#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"

namespace Vorn
{
namespace DOM
{
NamedTextStyle::NamedTextStyle(NamedTextStyle const& other)
    : UUIDable(other)
    , _name(other._name)
    , _type(other._type)
    , _style(other._style)
    , _numRef(deepCopy(other._numRef))
    , _nextParagraphStyleUUID(other._nextParagraphStyleUUID)
{
}

NamedTextStyle& NamedTextStyle::operator=(NamedTextStyle const& other)
{
    // The clone is made in a temporary and then moved in, so a throw while cloning leaves this
    // style unchanged.
    if (this != &other)
        *this = NamedTextStyle(other);
    return *this;
}

bool operator==(NamedTextStyle const& a, NamedTextStyle const& b)
{
    return a.getUUID() == b.getUUID() && a._name == b._name && a._type == b._type && a._style == b._style &&
           ComparisonDetails::arePointersDeeplyEqual(a._numRef, b._numRef) &&
           a._nextParagraphStyleUUID == b._nextParagraphStyleUUID;
}

NamedTableStyle::NamedTableStyle() = default;

NamedTableStyle::NamedTableStyle(UUID uuid, StyleName name)
    : UUIDable(std::move(uuid))
    , _name(std::move(name))
{
}

// The records are immutable, so a copy shares them.
NamedTableStyle::NamedTableStyle(NamedTableStyle const& other) = default;
NamedTableStyle& NamedTableStyle::operator=(NamedTableStyle const& other) = default;
NamedTableStyle::NamedTableStyle(NamedTableStyle&&) noexcept = default;
NamedTableStyle& NamedTableStyle::operator=(NamedTableStyle&&) noexcept = default;
NamedTableStyle::~NamedTableStyle() = default;

bool operator==(NamedTableStyle const& a, NamedTableStyle const& b)
{
    // The records are compared by content, so styles that don't share them can still be equal.
    return a.getUUID() == b.getUUID() && a._name == b._name && a._parentUUID == b._parentUUID &&
           ComparisonDetails::arePointersDeeplyEqual(a._tableProps, b._tableProps) && a._areas == b._areas &&
           ComparisonDetails::arePointersDeeplyEqual(a._rowProps, b._rowProps) &&
           ComparisonDetails::arePointersDeeplyEqual(a._columnProps, b._columnProps);
}

// Gives null when no text style has the parent's UUID, so callers must be ready for a style
// without a parent.
NamedTextStyle const* getParent(Styles const& styles, ParagraphStyle const& style)
{
    return styles.getTextStyles().find(style.getParentUUID().get());
}

NamedTextStyle const* getParent(Styles const& styles, RunStyle const& style)
{
    return styles.getTextStyles().find(style.getParentUUID().get());
}
} // namespace DOM
} // namespace Vorn
