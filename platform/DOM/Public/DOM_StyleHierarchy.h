#pragma once

#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_TrackChanges.h"

#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace Vorn
{
namespace DOM
{
// The style of anything that holds a shared style.
template <typename Container>
auto const& getStyleFromContainer(Container const& container)
{
    return derefSharedStyle(container.getSharedStyle());
}

// Calls the callback for the style and each of its ancestors among the
// document's text styles, the topmost ancestor first and the style itself
// last. The walk up ends at a parent that is missing, or one already met,
// so that a parent chain that loops in a damaged document is walked once.
template <typename Callback>
void forEachStyleInHierarchy(Styles const& styles, NamedTextStyle const* style, Callback&& callback)
{
    if (style == nullptr)
        return;
    std::deque<NamedTextStyle const*> chain{style};
    std::set<UUID> met{style->getUUID()};
    while (auto const* parent = styles.getTextStyles().find(chain.back()->getParentUUID().get()))
    {
        if (!met.insert(parent->getUUID()).second)
            break;
        chain.push_back(parent);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        callback(**it);
}

// The chain props of a named style: those of its farthest ancestor, then of
// each nearer one, then its own, laid over the props given. The getter picks
// the para or run props of each style's ParagraphStyle.
template <typename Props, typename Getter>
void overrideWithParentStyles(Styles const& styles, std::shared_ptr<Props>& props, NamedTextStyle const* style,
                              Getter&& get)
{
    forEachStyleInHierarchy(styles, style, [&](NamedTextStyle const& each) { override(props, get(each.getStyle())); });
}

// The named style a style inherits from in the view: with the Properties
// flag a tracked parent change shows the parent it records (null when that
// names no style), otherwise the current parent.
NamedTextStyle const* getParentForViewMode(Styles const& styles, ParagraphStyle const& style,
                                           TrackChangesViewMode mode);
NamedTextStyle const* getParentForViewMode(Styles const& styles, RunStyle const& style, TrackChangesViewMode mode);

// The look of link text in a document without a hyperlink style: blue and
// underlined.
inline std::shared_ptr<RunProps const> createHyperlinkRunProps()
{
    RunProps props;
    props.setColor(ColorA8u{0, 0, 255, 255});
    props.setUnderline(UnderlineType::Single);
    return std::make_shared<RunProps const>(props);
}

// A paragraph's own props as the view shows them: with the Properties flag a
// pending change shows the props it records.
inline std::shared_ptr<ParaProps const> getParaPropsForViewMode(ParagraphStyle const& style, TrackChangesViewMode mode)
{
    if (hasFlag(mode, TrackChangesViewMode::Properties) && style.getTrackedParaProps())
        return style.getTrackedParaProps()->getValue();
    return style.getParaProps();
}

// The numbering that applies to a paragraph: the numbering references of its
// style's hierarchy, nearer styles winning, overridden by the paragraph's
// own. In a view with the Properties flag a tracked change of the parent
// style counts with its recorded parent. Null when nothing numbers it.
std::unique_ptr<NumberingRef> getOverridenNumRefWithTracked(Styles const& styles, Paragraph const& paragraph,
                                                            TrackChangesViewMode mode);
} // namespace DOM
} // namespace Vorn
