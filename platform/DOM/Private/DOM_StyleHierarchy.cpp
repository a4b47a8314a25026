/*
 * Finds a style's parent with or without tracked property changes, and works out the numbering
 * that applies to a paragraph. The numbering is gathered from the named styles in its hierarchy
 * and then from the paragraph itself.
 */
#include "DOM/Public/DOM_StyleHierarchy.h"

#include "DOM/Public/DOM_Props.h"

namespace Vorn
{
namespace DOM
{
namespace
{
template <typename Style>
NamedTextStyle const* parentForViewMode(Styles const& styles, Style const& style, TrackChangesViewMode mode)
{
    if (hasFlag(mode, TrackChangesViewMode::Properties) && style.getTrackedParent())
    {
        // A nil tracked UUID says the change leaves no parent, so the parent recorded before must
        // not be used instead.
        UUID const& tracked = style.getTrackedParent()->getValue();
        return tracked.isNil() ? nullptr : styles.getTextStyles().find(tracked);
    }
    return getParent(styles, style);
}
} // namespace

NamedTextStyle const* getParentForViewMode(Styles const& styles, ParagraphStyle const& style,
                                           TrackChangesViewMode mode)
{
    return parentForViewMode(styles, style, mode);
}

NamedTextStyle const* getParentForViewMode(Styles const& styles, RunStyle const& style, TrackChangesViewMode mode)
{
    return parentForViewMode(styles, style, mode);
}

std::unique_ptr<NumberingRef> getOverridenNumRefWithTracked(Styles const& styles, Paragraph const& paragraph,
                                                            TrackChangesViewMode mode)
{
    NamedTextStyle const* start = getParentForViewMode(styles, getStyleFromContainer(paragraph), mode);
    // With no parent found, the walk begins at the default paragraph style.
    if (start == nullptr)
        start = styles.getTextStyles().find(styles.getDefaultParagraphStyleUUID());

    auto result = std::make_unique<NumberingRef>();
    forEachStyleInHierarchy(styles, start,
                            [&result](NamedTextStyle const& style) { override(result, style.getNumRef()); });
    // The paragraph's own reference goes last, over what the styles gave. If the result is still
    // empty, the caller gets null.
    override(result, paragraph.getNumRef());
    if (isEmpty(*result))
        return nullptr;
    return result;
}
} // namespace DOM
} // namespace Vorn
