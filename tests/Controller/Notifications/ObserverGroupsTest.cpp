/*
 * Checks that observers are told in the order of their groups' dependencies. One table holds each
 * group's accessor and the accessors of the groups it depends on; the first test compares it with
 * what the groups themselves report. The other two subscribe named observers to an Observable in
 * an order that contradicts the ranks and read the names back in the order of delivery. The last
 * test also takes its subscriptions from the table, so an entry added there changes its expected
 * order too.
 */
#include "Controller/Notifications/Ctrl_ObserverGroups.h"
#include "Utils/Public/Observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::Controller;
using Accessor = ObserverGroupPtr const& (*)();

struct GroupCase
{
    char const* name;
    Accessor accessor;
    // Listed in the order in which getDependencies() has to give them, since the test compares
    // index by index.
    std::vector<Accessor> dependencies;
};

std::vector<GroupCase> const groups = {
    {"Cache", &getCacheObserverGroup, {}},
    {"NumList", &getNumListObserverGroup, {}},
    {"Fields", &getFieldsObserverGroup, {&getNumListObserverGroup}},
    {"LayoutUpdater", &getLayoutUpdaterObserverGroup, {&getFieldsObserverGroup}},
    {"Selection", &getSelectionObserverGroup, {&getCacheObserverGroup, &getLayoutUpdaterObserverGroup}},
    {"SelectionManager", &getSelectionManagerObserverGroup, {&getSelectionObserverGroup, &getFieldsObserverGroup}},
};

TEST(ObserverGroupsTest, EachAccessorGivesOneGroupWithItsDependenciesInOrder)
{
    for (auto const& group : groups)
    {
        SCOPED_TRACE(group.name);
        ObserverGroupPtr const& first = group.accessor();
        // Compares the addresses of the returned references: the accessor has to give the same
        // pointer object each time, not merely an equal pointer.
        EXPECT_EQ(&group.accessor(), &first);
        EXPECT_EQ(group.accessor().get(), first.get());

        auto const& dependencies = first->getDependencies();
        // Has to stop the test on a mismatch, because the loop below uses the group's own count to
        // index the expected list.
        ASSERT_EQ(dependencies.size(), group.dependencies.size());
        for (std::size_t i = 0; i < dependencies.size(); ++i)
            EXPECT_EQ(dependencies[i].get(), group.dependencies[i]().get()) << "dependency " << i;
    }
}

class Named
{
public:
    explicit Named(std::string name)
        : name(std::move(name))
    {
    }
    std::string name;
};

std::vector<std::string> deliver(Vorn::Observable<Named>& observable)
{
    std::vector<std::string> told;
    observable.notify([&](Named& observer) { told.push_back(observer.name); });
    return told;
}

TEST(ObserverGroupsTest, CacheBeforeSelectionBeforeUngrouped)
{
    Vorn::Observable<Named> observable;
    auto const ungrouped = std::make_shared<Named>("ungrouped");
    auto const selection = std::make_shared<Named>("Selection");
    auto const cache = std::make_shared<Named>("Cache");
    observable.subscribe(ungrouped, nullptr);
    observable.subscribe(selection, getSelectionObserverGroup());
    observable.subscribe(cache, getCacheObserverGroup());

    EXPECT_EQ(deliver(observable), (std::vector<std::string>{"Cache", "Selection", "ungrouped"}));
}

TEST(ObserverGroupsTest, GroupsRankAlongTheirDependencies)
{
    Vorn::Observable<Named> observable;
    // Keeps every observer alive until the delivery, whatever kind of hold the observable has on
    // it.
    std::vector<std::shared_ptr<Named>> observers;
    // Subscribed from the last rank to the first; NumList before Cache, which
    // share a rank and so keep that order.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
    {
        observers.push_back(std::make_shared<Named>(it->name));
        observable.subscribe(observers.back(), it->accessor());
    }

    // Selection depends on Cache and LayoutUpdater and has to wait for the later one. The chain
    // NumList, Fields, LayoutUpdater, Selection, SelectionManager therefore fixes all places but
    // that of Cache.
    EXPECT_EQ(deliver(observable), (std::vector<std::string>{"NumList", "Cache", "Fields", "LayoutUpdater", "Selection",
                                                             "SelectionManager"}));
}
} // namespace
