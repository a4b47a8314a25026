/*
 * Creates the shared observer groups, each a function-local static that C++ initializes once, even
 * with concurrent callers. Asking for a group first creates those it depends on, so no start-up
 * order is needed. Dependencies must stay free of cycles, because a getter that re-enters its own
 * static's initialization has undefined behaviour.
 */
#include "Controller/Notifications/Ctrl_ObserverGroups.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
ObserverGroupPtr makeGroup(ObserverGroup::Dependencies dependencies)
{
    return ObserverGroupPtr(std::make_shared<ObserverGroup const>(std::move(dependencies)));
}
} // namespace

ObserverGroupPtr const& getCacheObserverGroup()
{
    static ObserverGroupPtr const group = makeGroup({});
    return group;
}

ObserverGroupPtr const& getNumListObserverGroup()
{
    static ObserverGroupPtr const group = makeGroup({});
    return group;
}

ObserverGroupPtr const& getFieldsObserverGroup()
{
    static ObserverGroupPtr const group = makeGroup({getNumListObserverGroup()});
    return group;
}

ObserverGroupPtr const& getLayoutUpdaterObserverGroup()
{
    static ObserverGroupPtr const group = makeGroup({getFieldsObserverGroup()});
    return group;
}

ObserverGroupPtr const& getSelectionObserverGroup()
{
    static ObserverGroupPtr const group = [] {
        auto const& layoutUpdater = getLayoutUpdaterObserverGroup();
        auto const& cache = getCacheObserverGroup();
        return makeGroup({cache, layoutUpdater});
    }();
    return group;
}

ObserverGroupPtr const& getSelectionManagerObserverGroup()
{
    static ObserverGroupPtr const group = [] {
        // Fields is also reached through Selection and LayoutUpdater; naming it here keeps the
        // dependency explicit if that chain changes.
        auto const& fields = getFieldsObserverGroup();
        auto const& selection = getSelectionObserverGroup();
        return makeGroup({selection, fields});
    }();
    return group;
}
} // namespace Controller
} // namespace Vorn
