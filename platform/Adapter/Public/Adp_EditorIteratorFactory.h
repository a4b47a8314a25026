#pragma once

#include "Adapter/Public/Adp_EditorIteratorTraversalPolicy.h"
#include "Adapter/Public/Adp_FormatHandler.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace Adapter
{
// Makes the editor's character iterators over a document, each with the
// factory's traversal policy. The controller only borrows it.
class EditorIteratorFactory
{
public:
    EditorIteratorFactory() = default;
    explicit EditorIteratorFactory(EditorIteratorTraversalPolicy policy)
        : _policy(policy)
    {
    }

    // An iterator over a new Impl made from the arguments followed by the
    // factory's policy.
    template <typename Impl, typename... Args>
    RTE::CharIterator makeCharIterator(Args&&... args) const
    {
        Impl impl(std::forward<Args>(args)..., _policy);
        return RTE::CharIterator(std::make_shared<Impl const>(std::move(impl)));
    }

    EditorIteratorTraversalPolicy const& getTraversalPolicy() const { return _policy; }

    // A factory that makes the same iterators and can be set up on its own.
    std::unique_ptr<EditorIteratorFactory> getShallowCopy() const
    {
        return std::make_unique<EditorIteratorFactory>(*this);
    }

    DOM::TrackChangesViewMode getTrackChangesViewMode() const { return _policy.viewMode; }
    void setTrackChangesViewMode(DOM::TrackChangesViewMode mode) { _policy.viewMode = mode; }

    // The values cells show; null when the host gave none. Shallow copies
    // share it.
    FormatHandler const* getFormatHandler() const { return _formatHandler.get(); }
    void setFormatHandler(std::shared_ptr<FormatHandler const> handler) { _formatHandler = std::move(handler); }

private:
    EditorIteratorTraversalPolicy _policy;
    std::shared_ptr<FormatHandler const> _formatHandler;
};
} // namespace Adapter
} // namespace Vorn
