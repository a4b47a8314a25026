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
                                        std::recursive_mutex& mutex, Getter get)
{
    if (style == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> const lock(mutex);
    auto const found = cache.find(style);
    if (found != cache.end())
        return found->second;
    std::shared_ptr<Props> props;
    DOM::forEachStyleInHierarchy(styles, style,
                                 [&](DOM::NamedTextStyle const& each) { DOM::override(props, get(each.getStyle())); });
    std::shared_ptr<Props const> result = props;
    cache.emplace(style, result);
    return result;
}

// The const form never changes a shared (possibly cached) object.
template <typename Props>
std::shared_ptr<Props const> overridden(std::shared_ptr<Props const> const& target,
                                        std::shared_ptr<Props const> const& source)
{
    if (!source)
        return target;
    if (!target)
        return source;
    auto copy = std::make_shared<Props>(*target);
    DOM::override(*copy, *source);
    return copy;
}

DOM::NamedTextStyle const* findTextStyle(DOM::Styles const& styles, UUID const& uuid)
{
    return styles.getTextStyles().find(uuid);
}

DOM::NamedTextStyle const* parentForTrackedView(DOM::Styles const& styles, DOM::ParagraphStyle const& style)
{
    if (style.getTrackedParent())
        return findTextStyle(styles, style.getTrackedParent()->getValue());
    return DOM::getParent(styles, style);
}
} // namespace

bool hasTrackedProps(DOM::ParagraphStyle const& style)
{
    return style.getTrackedParaProps() || style.getTrackedParent();
}

bool hasTrackedProps(DOM::RunStyle const& style)
{
    return style.getTrackedRunProps() || style.getTrackedParent() || style.getTrackedAction();
}

std::shared_ptr<DOM::RunProps const> getRunPropsForViewMode(DOM::RunStyle const& style, DOM::TrackChangesViewMode mode)
{
    if (DOM::hasFlag(mode, DOM::TrackChangesViewMode::Properties) && style.getTrackedRunProps())
        return style.getTrackedRunProps()->getValue();
    return style.getRunProps();
}

std::shared_ptr<DOM::RunProps const> ReverseMerger<DOM::Styles>::chainRunProps(DOM::NamedTextStyle const* style) const
{
    return chainProps<DOM::RunProps>(_styles, style, _runPropsCache, _runPropsMutex,
                                     [](DOM::ParagraphStyle const& each) { return each.getRunProps(); });
}

std::shared_ptr<DOM::ParaProps const> ReverseMerger<DOM::Styles>::chainParaProps(DOM::NamedTextStyle const* style) const
{
    return chainProps<DOM::ParaProps>(_styles, style, _paraPropsCache, _paraPropsMutex,
                                      [](DOM::ParagraphStyle const& each) { return each.getParaProps(); });
}

ReverseMerger<DOM::Styles>::ParagraphMerge
ReverseMerger<DOM::Styles>::mergeProps(DOM::ParagraphStyle const& style,
                                       std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                       std::shared_ptr<DOM::RunProps const> const& runProps) const
{
    ParagraphMerge merge{style, nullptr, nullptr};
    if (!paraProps && !runProps)
        return merge;
    DOM::NamedTextStyle const* parent = DOM::getParent(_styles, style);
    if (runProps)
    {
        auto const inner = overridden(chainRunProps(parent), style.getRunProps());
        merge.runRemainder = overrideIfUnSet<DOM::RunProps>(nullptr, inner, runProps);
        if (style.getTrackedParent())
        {
            auto const trackedInner =
                overridden(chainRunProps(parentForTrackedView(_styles, style)), style.getRunProps());
            merge.trackedRunRemainder = std::make_shared<DOM::TrackedRunProps const>(
                style.getTrackedParent()->getInfo(), overrideIfUnSet<DOM::RunProps>(nullptr, trackedInner, runProps));
        }
    }
    if (paraProps)
    {
        merge.style.setParaProps(overrideIfUnSet(style.getParaProps(), chainParaProps(parent), paraProps));
        if (hasTrackedProps(style))
        {
            auto const& info = style.getTrackedParaProps() ? style.getTrackedParaProps()->getInfo()
                                                            : style.getTrackedParent()->getInfo();
            auto const viewProps = DOM::getParaPropsForViewMode(style, DOM::TrackChangesViewMode::Properties);
            merge.style.setTrackedParaProps(std::make_shared<DOM::TrackedParaProps const>(
                info, overrideIfUnSet(viewProps, chainParaProps(parentForTrackedView(_styles, style)), paraProps)));
        }
    }
    return merge;
}

DOM::RunStyle ReverseMerger<DOM::Styles>::mergeProps(DOM::RunStyle const& style,
                                                     std::shared_ptr<DOM::RunProps const> const& runProps,
                                                     TrackedRunPropsPtr const& trackedRunProps) const
{
    DOM::RunStyle merged = style;
    if (!runProps && !trackedRunProps)
        return merged;
    DOM::NamedTextStyle const* parent = DOM::getParent(_styles, style);
    merged.setRunProps(overrideIfUnSet(style.getRunProps(), chainRunProps(parent), runProps));
    if (!hasTrackedProps(style) && !trackedRunProps)
        return merged;
    boost::optional<DOM::TrackChangesInfo> info;
    if (style.getTrackedRunProps())
        info = style.getTrackedRunProps()->getInfo();
    else if (style.getTrackedParent())
        info = style.getTrackedParent()->getInfo();
    else if (trackedRunProps)
        info = trackedRunProps->getInfo();
    DOM::NamedTextStyle const* trackedParent =
        style.getTrackedParent() ? findTextStyle(_styles, style.getTrackedParent()->getValue()) : parent;
    // The outer side as the tracked view sees it.
    DOM::RunStyle outer;
    outer.setRunProps(runProps);
    outer.setTrackedRunProps(trackedRunProps);
    merged.setTrackedRunProps(std::make_shared<DOM::TrackedRunProps const>(
        info, overrideIfUnSet(getRunPropsForViewMode(style, DOM::TrackChangesViewMode::Properties),
                              chainRunProps(trackedParent),
                              getRunPropsForViewMode(outer, DOM::TrackChangesViewMode::Properties))));
    return merged;
}

std::pair<std::shared_ptr<DOM::RunProps const>, TrackedRunPropsPtr>
ReverseMerger<DOM::Styles>::mergePropsInPlace(DOM::SharedStylePtr<DOM::ParagraphStyle>& style,
                                              std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                              std::shared_ptr<DOM::RunProps const> const& runProps) const
{
    ParagraphMerge merge = mergeProps(DOM::derefSharedStyle(style), paraProps, runProps);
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
