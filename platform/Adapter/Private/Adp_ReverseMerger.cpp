/*
 * Merges outer paragraph and run properties into a style while taking into account what the style
 * inherits from its named parents. The properties of a parent chain come from caches, each behind
 * its own mutex, and go into overrideIfUnSet together with the style's own and the outer ones. The
 * paragraph merge doesn't put the outer run properties into the style but returns them as
 * remainders, plain and tracked, in the form that the run merge takes. If there are tracked
 * changes, a second merge is done on the styles as the tracked view shows them.
 */
#include "Adapter/Public/Adp_ReverseMerger.h"

#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_StyleHierarchy.h"

namespace Vorn
{
namespace Adapter
{
namespace
{
template <typename Props, typename Getter>
std::shared_ptr<Props const> chainProps(DOM::Styles const& styles, DOM::NamedTextStyle const* style,
                                        boost::unordered_map<void const*, std::shared_ptr<Props const>>& cache,
                                        Getter get)
{
    if (style == nullptr)
        return nullptr;
    // The cache is keyed by the style's address and has no way to notice a change, so it holds
    // only while the named styles stay in place and keep their content.
    auto const found = cache.find(style);
    if (found != cache.end())
        return found->second;
    std::shared_ptr<Props> props;
    DOM::overrideWithParentStyles(styles, props, style, get);
    std::shared_ptr<Props const> result = props;
    // A null result is stored as well, so a chain that yields no properties isn't walked again.
    cache.emplace(style, result);
    return result;
}

// A cached record is shared: the const override makes a new one.
template <typename Props>
std::shared_ptr<Props const> overridden(std::shared_ptr<Props const> target, std::shared_ptr<Props const> const& source)
{
    DOM::override(target, source);
    return target;
}

// The mode in which the tracked side of a style is read; with it, getRunPropsForViewMode takes the
// tracked run props if there are any.
constexpr auto trackedView = DOM::TrackChangesViewMode::Properties;
} // namespace

std::shared_ptr<DOM::ParaProps const> overrideParaPropsForNamedStyleWithParents(DOM::Styles const& styles,
                                                                                DOM::NamedTextStyle const* style,
                                                                                ParaPropsCache& cache)
{
    return chainProps<DOM::ParaProps>(styles, style, cache,
                                      [](DOM::ParagraphStyle const& each) { return each.getParaProps(); });
}

std::shared_ptr<DOM::RunProps const> overrideRunPropsForNamedStyleWithParents(DOM::Styles const& styles,
                                                                              DOM::NamedTextStyle const* style,
                                                                              RunPropsCache& cache)
{
    return chainProps<DOM::RunProps>(styles, style, cache,
                                     [](DOM::ParagraphStyle const& each) { return each.getRunProps(); });
}

bool hasTrackedProps(DOM::ParagraphStyle const& style)
{
    // A tracked parent counts too: a different parent means different inherited properties, even
    // when none of the style's own are tracked.
    return style.getTrackedParaProps() || style.getTrackedParent();
}

bool hasTrackedProps(DOM::RunStyle const& style)
{
    return style.getTrackedRunProps() || style.getTrackedParent() || style.getTrackedAction();
}

std::shared_ptr<DOM::RunProps const> getRunPropsForViewMode(DOM::RunStyle const& style, DOM::TrackChangesViewMode mode)
{
    // The tracked record replaces the plain one as a whole; the two aren't combined property by
    // property.
    if (DOM::hasFlag(mode, DOM::TrackChangesViewMode::Properties) && style.getTrackedRunProps())
        return style.getTrackedRunProps()->getValue();
    return style.getRunProps();
}

std::shared_ptr<DOM::RunProps const> ReverseMerger<DOM::Styles>::chainRunProps(DOM::NamedTextStyle const* style) const
{
    // The lock has to span both the lookup and the insertion in chainProps. The result is a shared
    // pointer, so it stays valid after the lock is released.
    std::lock_guard<std::recursive_mutex> const lock(_runPropsMutex);
    return overrideRunPropsForNamedStyleWithParents(_styles, style, _runPropsCache);
}

std::shared_ptr<DOM::ParaProps const> ReverseMerger<DOM::Styles>::chainParaProps(DOM::NamedTextStyle const* style) const
{
    std::lock_guard<std::recursive_mutex> const lock(_paraPropsMutex);
    return overrideParaPropsForNamedStyleWithParents(_styles, style, _paraPropsCache);
}

ReverseMerger<DOM::Styles>::ParagraphMerge
ReverseMerger<DOM::Styles>::mergeProps(DOM::ParagraphStyle const& style,
                                       std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                       std::shared_ptr<DOM::RunProps const> const& runProps) const
{
    ParagraphMerge merge{style, nullptr, nullptr};
    // With nothing to merge, the result is an unchanged copy of the style and two null remainders.
    if (!paraProps && !runProps)
        return merge;
    DOM::NamedTextStyle const* parent = DOM::getParent(_styles, style);
    if (runProps)
    {
        // The run properties that already hold inside this paragraph: those of the parent chain
        // with the paragraph's own laid over them.
        auto const inner = overridden(chainRunProps(parent), style.getRunProps());
        // The own side is null because no run style is known at this point. The result goes to the
        // runs and is kept out of merge.style.
        merge.runRemainder = overrideIfUnSet<DOM::RunProps>(nullptr, inner, runProps);
        // A tracked change of parent gives the tracked view another chain, so the remainder is
        // worked out again against that chain and carries the info of the parent change.
        if (style.getTrackedParent())
        {
            auto const trackedInner =
                overridden(chainRunProps(DOM::getParentForViewMode(_styles, style, trackedView)), style.getRunProps());
            merge.trackedRunRemainder = std::make_shared<DOM::TrackedRunProps const>(
                style.getTrackedParent()->getInfo(), overrideIfUnSet<DOM::RunProps>(nullptr, trackedInner, runProps));
        }
    }
    if (paraProps)
    {
        merge.style.setParaProps(overrideIfUnSet(style.getParaProps(), chainParaProps(parent), paraProps));
        if (hasTrackedProps(style))
        {
            // hasTrackedProps has made sure that one of the two exists, so the second branch can
            // dereference the tracked parent.
            auto const& info = style.getTrackedParaProps() ? style.getTrackedParaProps()->getInfo()
                                                            : style.getTrackedParent()->getInfo();
            // Both the own props and the parent are read as the tracked view shows them. Reusing
            // the plain merge from above would lose the tracked values.
            auto const viewProps = DOM::getParaPropsForViewMode(style, trackedView);
            merge.style.setTrackedParaProps(std::make_shared<DOM::TrackedParaProps const>(
                info, overrideIfUnSet(viewProps, chainParaProps(DOM::getParentForViewMode(_styles, style, trackedView)), paraProps)));
        }
    }
    return merge;
}

DOM::RunStyle ReverseMerger<DOM::Styles>::mergeProps(DOM::RunStyle const& style,
                                                     std::shared_ptr<DOM::RunProps const> const& runProps,
                                                     TrackedRunPropsPtr const& trackedRunProps) const
{
    DOM::RunStyle merged = style;
    // The style comes back as it was, tracked parts included, if the outer side brings nothing.
    if (!runProps && !trackedRunProps)
        return merged;
    DOM::NamedTextStyle const* parent = DOM::getParent(_styles, style);
    merged.setRunProps(overrideIfUnSet(style.getRunProps(), chainRunProps(parent), runProps));
    // Tracked props on the outer side alone are enough to need a tracked record, even if the run
    // itself has no tracked change.
    if (!hasTrackedProps(style) && !trackedRunProps)
        return merged;
    // The run's own tracked props supply the info first, then its tracked parent, then the outer
    // side. It stays empty if the run is tracked only through its action and the outer side has no
    // tracked props.
    boost::optional<DOM::TrackChangesInfo> info;
    if (style.getTrackedRunProps())
        info = style.getTrackedRunProps()->getInfo();
    else if (style.getTrackedParent())
        info = style.getTrackedParent()->getInfo();
    else if (trackedRunProps)
        info = trackedRunProps->getInfo();
    DOM::NamedTextStyle const* trackedParent = DOM::getParentForViewMode(_styles, style, trackedView);
    // The outer side as the tracked view sees it.
    DOM::RunStyle outer;
    // Putting the outer pair into a RunStyle lets getRunPropsForViewMode choose between them:
    // trackedRunProps if set, else runProps.
    outer.setRunProps(runProps);
    outer.setTrackedRunProps(trackedRunProps);
    merged.setTrackedRunProps(std::make_shared<DOM::TrackedRunProps const>(
        info, overrideIfUnSet(getRunPropsForViewMode(style, trackedView),
                              chainRunProps(trackedParent),
                              getRunPropsForViewMode(outer, trackedView))));
    return merged;
}

// The returned pair matches the last two parameters of the RunStyle overload, so a paragraph is
// merged first and its runs afterwards with what it hands back.
std::pair<std::shared_ptr<DOM::RunProps const>, TrackedRunPropsPtr>
ReverseMerger<DOM::Styles>::mergePropsInPlace(DOM::SharedStylePtr<DOM::ParagraphStyle>& style,
                                              std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                              std::shared_ptr<DOM::RunProps const> const& runProps) const
{
    ParagraphMerge merge = mergeProps(DOM::derefSharedStyle(style), paraProps, runProps);
    // The shared style isn't modified: the caller's pointer is set to what the factory returns for
    // the merged copy, and other holders keep the old style. The remainders are separate members
    // and remain intact after this move.
    style = _factory.create(std::move(merge.style));
    return {std::move(merge.runRemainder), std::move(merge.trackedRunRemainder)};
}

void ReverseMerger<DOM::Styles>::mergePropsInPlace(DOM::SharedStylePtr<DOM::RunStyle>& style,
                                                   std::shared_ptr<DOM::RunProps const> const& runProps,
                                                   TrackedRunPropsPtr const& trackedRunProps) const
{
    style = _factory.create(mergeProps(DOM::derefSharedStyle(style), runProps, trackedRunProps));
}
} // namespace Adapter
} // namespace Vorn
