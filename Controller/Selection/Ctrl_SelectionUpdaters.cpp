/*
 * Passes each document change on to all joined selection updaters through one loop, deliver, which
 * tolerates updaters joining, leaving or throwing while it runs. A change goes through three
 * stages: before it, the shared reaches are cleared and each entry is marked due; after each
 * operation the updater says whether work is left; at the end only due entries are called.
 */
#include "Controller/Selection/Ctrl_SelectionUpdaters.h"

#include "Controller/Selection/Ctrl_ChangeReach.h"
#include "Controller/Selection/Ctrl_SelectionPositionUpdater.h"
#include "Utils/Public/Assert/Assert.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Vorn
{
namespace Controller
{
SelectionUpdaters::SelectionUpdaters(ActionTranslator const& translator)
    : _translator(translator)
{
}

void SelectionUpdaters::add(SelectionPositionUpdater& updater, ChangeReach& reach)
{
    _updaters.push_back(Entry{&updater, &reach, true});
}

void SelectionUpdaters::remove(SelectionPositionUpdater const& updater)
{
    auto const found = std::find_if(_updaters.begin(), _updaters.end(),
                                    [&](Entry const& entry) { return entry.updater == &updater; });
    if (found == _updaters.end())
        return;
    // Erasing during a pass would shift the entries under the running index, so the entry is only
    // nulled and the outermost pass erases it.
    if (_passes == 0)
    {
        _updaters.erase(found);
        return;
    }
    found->updater = nullptr;
    _left = true;
}

std::size_t SelectionUpdaters::size() const
{
    return static_cast<std::size_t>(std::count_if(_updaters.begin(), _updaters.end(),
                                                  [](Entry const& entry) { return entry.updater != nullptr; }));
}

template <typename Tell>
void SelectionUpdaters::deliver(ActionTranslator const& translator, Tell const& tell)
{
    VORN_ASSERT(&_translator == &translator);
    std::exception_ptr failure;
    // Those that join meanwhile are appended past the count.
    std::size_t const count = _updaters.size();
    // Counts nesting, as an updater's reaction may start another pass. The pass number below keeps
    // growing, so each pass gets its own.
    ++_passes;
    ++_passCount;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (_updaters[i].updater == nullptr)
            continue;
        try
        {
            // By index: an updater that joins meanwhile may move the entries.
            tell(i);
        }
        catch (...)
        {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // The flag is cleared only by the outermost pass, because an inner one must not erase entries
    // that an outer loop still indexes.
    if (--_passes == 0 && std::exchange(_left, false))
        _updaters.erase(std::remove_if(_updaters.begin(), _updaters.end(),
                                       [](Entry const& entry) { return entry.updater == nullptr; }),
                        _updaters.end());
    if (failure)
        std::rethrow_exception(failure);
}

// Each updater would only forget what its reach worked out.
void SelectionUpdaters::handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                                    CollaborationEngine::ClientID const&,
                                                    CollaborationEngine::ActionOrigin)
{
    deliver(actionTranslator, [&](std::size_t i) {
        _updaters[i].reach->forget();
        _updaters[i].due = true;
    });
}

void SelectionUpdaters::handleNewDocumentAction(ActionTranslator const& actionTranslator,
                                                CollaborationEngine::ActionInfo const& actionInfo)
{
    deliver(actionTranslator, [&](std::size_t i) {
        SelectionPositionUpdater& updater = *_updaters[i].updater;
        updater.handleNewDocumentAction(actionTranslator, actionInfo);
        // Indexed afresh, since the call above may have let an updater join and so reallocated the
        // entries.
        _updaters[i].due = updater.hasWorkAfterChange();
    });
}

void SelectionUpdaters::handleAfterDocumentChanged(ActionTranslator const& actionTranslator)
{
    deliver(actionTranslator, [&](std::size_t i) {
        Entry& entry = _updaters[i];
        entry.reach->forget();
        // Resets the mark to true while reading it, so an ending with no operation before it still
        // reaches the updater. The entry is not touched after the call, which may move it.
        if (std::exchange(entry.due, true))
            entry.updater->handleAfterDocumentChanged(actionTranslator);
    });
}
} // namespace Controller
} // namespace Vorn
