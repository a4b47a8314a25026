#pragma once

#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TrackChanges.h"

#include <boost/unordered_map.hpp>

#include <memory>
#include <mutex>
#include <utility>

// Folding the look a paragraph takes from its surroundings (a table and a
// cell) into its own styles, outer into inner: a value the paragraph or its
// runs already set, themselves or through their named styles, always wins.

namespace Vorn
{
namespace DOM
{
class NamedTextStyle;
class Styles;
} // namespace DOM

namespace Adapter
{
using TrackedRunPropsPtr = std::shared_ptr<DOM::TrackedRunProps const>;

// What of b still applies over target once a is laid under it: target keeps
// its members, gains those b sets and neither target nor a sets; null when
// nothing is left.
template <typename Props>
std::shared_ptr<Props const> overrideIfUnSet(std::shared_ptr<Props const> const& target,
                                             std::shared_ptr<Props const> const& a,
                                             std::shared_ptr<Props const> const& b);

// Whether the style records a tracked change: props, a parent, or (for a
// run) a tracked insertion or removal.
bool hasTrackedProps(DOM::ParagraphStyle const& style);
bool hasTrackedProps(DOM::RunStyle const& style);
std::shared_ptr<DOM::RunProps const> getRunPropsForViewMode(DOM::RunStyle const& style,
                                                            DOM::TrackChangesViewMode mode);

using RunPropsCache = boost::unordered_map<void const*, std::shared_ptr<DOM::RunProps const>>;
using ParaPropsCache = boost::unordered_map<void const*, std::shared_ptr<DOM::ParaProps const>>;

// The chain props of a named style, looked up in the cache by the style's
// address or walked once and stored there; null for no style. The caller
// guards the cache.
std::shared_ptr<DOM::ParaProps const> overrideParaPropsForNamedStyleWithParents(DOM::Styles const& styles,
                                                                                DOM::NamedTextStyle const* style,
                                                                                ParaPropsCache& cache);
std::shared_ptr<DOM::RunProps const> overrideRunPropsForNamedStyleWithParents(DOM::Styles const& styles,
                                                                              DOM::NamedTextStyle const* style,
                                                                              RunPropsCache& cache);

template <typename StylesType>
class ReverseMerger;

// Chain props of named styles are resolved once per merger: the style sheet
// must not change while it lives.
template <>
class ReverseMerger<DOM::Styles>
{
public:
    ReverseMerger(DOM::Styles const& styles, DOM::SharedObjectFactory const& factory)
        : _styles(styles)
        , _factory(factory)
    {
    }
    ReverseMerger(ReverseMerger const&) = delete;
    ReverseMerger& operator=(ReverseMerger const&) = delete;

    struct ParagraphMerge
    {
        DOM::ParagraphStyle style;
        // What of the outer run props still has to reach the runs and the
        // mark, in the current view and in the tracked one.
        std::shared_ptr<DOM::RunProps const> runRemainder;
        TrackedRunPropsPtr trackedRunRemainder;
    };

    ParagraphMerge mergeProps(DOM::ParagraphStyle const& style, std::shared_ptr<DOM::ParaProps const> const& paraProps,
                              std::shared_ptr<DOM::RunProps const> const& runProps) const;
    DOM::RunStyle mergeProps(DOM::RunStyle const& style, std::shared_ptr<DOM::RunProps const> const& runProps,
                             TrackedRunPropsPtr const& trackedRunProps) const;

    // The same, replacing the pointer by a newly created shared style.
    std::pair<std::shared_ptr<DOM::RunProps const>, TrackedRunPropsPtr>
    mergePropsInPlace(DOM::SharedStylePtr<DOM::ParagraphStyle>& style,
                      std::shared_ptr<DOM::ParaProps const> const& paraProps,
                      std::shared_ptr<DOM::RunProps const> const& runProps) const;
    void mergePropsInPlace(DOM::SharedStylePtr<DOM::RunStyle>& style,
                           std::shared_ptr<DOM::RunProps const> const& runProps,
                           TrackedRunPropsPtr const& trackedRunProps) const;

    // The props of a named style's chain, its farthest ancestor first;
    // null for no style.
    std::shared_ptr<DOM::RunProps const> chainRunProps(DOM::NamedTextStyle const* style) const;
    std::shared_ptr<DOM::ParaProps const> chainParaProps(DOM::NamedTextStyle const* style) const;

private:
    DOM::Styles const& _styles;
    DOM::SharedObjectFactory const& _factory;
    mutable RunPropsCache _runPropsCache;
    mutable std::recursive_mutex _runPropsMutex;
    mutable ParaPropsCache _paraPropsCache;
    mutable std::recursive_mutex _paraPropsMutex;
};

template <typename Props>
std::shared_ptr<Props const> overrideIfUnSet(std::shared_ptr<Props const> const& target,
                                             std::shared_ptr<Props const> const& a,
                                             std::shared_ptr<Props const> const& b)
{
    std::shared_ptr<Props> tmp = b ? std::make_shared<Props>(*b) : nullptr;
    DOM::override(tmp, a);
    if (tmp && a)
    {
        if (*tmp == *a)
            tmp.reset();
        else
            std::apply([&](auto... member) { ((((*a).*member) ? void(((*tmp).*member) = {}) : void()), ...); },
                       Props::members());
    }
    DOM::override(tmp, target);
    if (tmp && DOM::isEmpty(*tmp))
        tmp.reset();
    return tmp;
}
} // namespace Adapter
} // namespace Vorn
