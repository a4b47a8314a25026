#include "Controller/Selection/Ctrl_SelectionUpdaters.h"

#include "Controller/Selection/Ctrl_SelectionPositionUpdater.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Vorn
{
namespace Controller
{
void SelectionUpdaters::add(SelectionPositionUpdater& updater)
{
    _updaters.push_back(&updater);
}

void SelectionUpdaters::remove(SelectionPositionUpdater const& updater)
{
    auto const found = std::find(_updaters.begin(), _updaters.end(), &updater);
    if (found == _updaters.end())
        return;
    if (_passes == 0)
    {
        _updaters.erase(found);
        return;
    }
    *found = nullptr;
    _left = true;
}

std::size_t SelectionUpdaters::size() const
{
    return static_cast<std::size_t>(
        std::count_if(_updaters.begin(), _updaters.end(), [](auto const* updater) { return updater != nullptr; }));
}

template <typename Tell>
void SelectionUpdaters::deliver(Tell const& tell)
{
    std::exception_ptr failure;
    // Those that join meanwhile are appended past the count.
    std::size_t const count = _updaters.size();
    ++_passes;
    for (std::size_t i = 0; i < count; ++i)
    {
        SelectionPositionUpdater* const updater = _updaters[i];
        if (updater == nullptr)
            continue;
        try
        {
            tell(*updater);
        }
        catch (...)
        {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (--_passes == 0 && std::exchange(_left, false))
        _updaters.erase(std::remove(_updaters.begin(), _updaters.end(), nullptr), _updaters.end());
    if (failure)
        std::rethrow_exception(failure);
}

void SelectionUpdaters::handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                                    CollaborationEngine::ClientID const& clientID,
                                                    CollaborationEngine::ActionOrigin origin)
{
    deliver([&](SelectionPositionUpdater& updater) {
        updater.handleBeforeDocumentChanged(actionTranslator, clientID, origin);
    });
}

void SelectionUpdaters::handleNewDocumentAction(ActionTranslator const& actionTranslator,
                                                CollaborationEngine::ActionInfo const& actionInfo)
{
    deliver([&](SelectionPositionUpdater& updater) { updater.handleNewDocumentAction(actionTranslator, actionInfo); });
}

void SelectionUpdaters::handleAfterDocumentChanged(ActionTranslator const& actionTranslator)
{
    deliver([&](SelectionPositionUpdater& updater) { updater.handleAfterDocumentChanged(actionTranslator); });
}
} // namespace Controller
} // namespace Vorn
