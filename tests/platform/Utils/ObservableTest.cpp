/*
 * Checks in what order observers are notified and how the list behaves when it changes during a
 * delivery. Groups get their rank from the number of distinct groups they depend on, directly or
 * through others; lower ranks hear first, ungrouped observers last, and ties follow subscription
 * order. Recorders write their names into one log shared with the fixture and may then run an
 * action that subscribes, releases, nests a delivery or throws. The observable does not keep
 * observers alive, so the tests hold the returned pointers for as long as an observer should be
 * heard.
 */
#include "Utils/Public/Observable.h"
#include "Utils/Public/ObserverGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Vorn::ObserverGroup;

using GroupPtr = std::shared_ptr<ObserverGroup const>;

// Builds a group from plain shared pointers by converting them one at a time into the element type
// that the group's dependency list wants. Without arguments the group has no dependencies and so a
// count of 0.
GroupPtr makeGroup(std::vector<GroupPtr> const& dependencies = {})
{
    ObserverGroup::Dependencies checked;
    for (auto const& dependency : dependencies)
        checked.emplace_back(dependency);
    return std::make_shared<ObserverGroup const>(std::move(checked));
}

class Listener
{
public:
    virtual ~Listener() = default;
    virtual void hear() = 0;
};

using Log = std::vector<std::string>;

class Recorder : public Listener
{
public:
    // Keeps a reference to the log, which must therefore outlive the recorder, and an optional
    // action that may be empty.
    Recorder(Log& log, std::string name, std::function<void()> action = {})
        : _log(log)
        , _name(std::move(name))
        , _action(std::move(action))
    {
    }

    void hear() override
    {
        // The name is logged before the action runs, so an observer that throws or starts a nested
        // delivery still shows up in the log.
        _log.push_back(_name);
        if (_action)
            _action();
    }

private:
    Log& _log;
    std::string _name;
    std::function<void()> _action;
};

class ObservableTest : public testing::Test
{
protected:
    // Subscribes a new recorder and hands over its owning pointer. A caller that drops the result
    // releases the observer at once, and the next delivery skips it. A null group means ungrouped.
    std::shared_ptr<Listener> add(std::string const& name, GroupPtr const& group, std::function<void()> action = {})
    {
        auto listener = std::make_shared<Recorder>(log, name, std::move(action));
        observable.subscribe(listener, group);
        return listener;
    }

    // Runs one delivery on a cleared log and returns a copy. If an observer throws, nothing is
    // returned, but the names logged so far remain in the log member.
    Log deliver()
    {
        log.clear();
        observable.notify([](Listener& listener) { listener.hear(); });
        return log;
    }

    Vorn::Observable<Listener> observable;
    Log log;
    // Counts 0, 1, 2: a chain.
    GroupPtr const first = makeGroup();
    // Members are initialised in declaration order, so each group of the chain must stand after
    // the one it depends on.
    GroupPtr const second = makeGroup({first});
    GroupPtr const third = makeGroup({second});
};

TEST(ObserverGroupTest, CountsDistinctGroupsReachable)
{
    auto const root = makeGroup();
    auto const left = makeGroup({root});
    auto const right = makeGroup({root});
    // Reaches left, right and root. Root is reachable by two paths but counted once, which gives 3
    // and not 4.
    auto const diamond = makeGroup({left, right});
    auto const sameAsLeft = makeGroup({root});

    EXPECT_EQ(root->getAggregateDependenciesCount(), 0u);
    EXPECT_EQ(left->getAggregateDependenciesCount(), 1u);
    EXPECT_EQ(diamond->getAggregateDependenciesCount(), 3u);
    EXPECT_EQ(sameAsLeft->getAggregateDependenciesCount(), left->getAggregateDependenciesCount());
    ASSERT_EQ(diamond->getDependencies().size(), 2u);
    EXPECT_EQ(diamond->getDependencies()[0].get(), left.get());
    EXPECT_EQ(diamond->getDependencies()[1].get(), right.get());
}

TEST_F(ObservableTest, EmptyListDeliversNothing)
{
    EXPECT_TRUE(deliver().empty());
    EXPECT_TRUE(observable.getObservers().empty());
}

TEST_F(ObservableTest, OrderedByRankUngroupedLastTiesBySubscription)
{
    auto const a = add("ungrouped1", nullptr);
    auto const b = add("third", third);
    auto const c = add("first1", first);
    auto const d = add("second", second);
    auto const e = add("ungrouped2", nullptr);
    auto const f = add("first2", first);
    // A separate group without dependencies also has count 0, so it ties with first and comes
    // after first1 and first2 because it was subscribed later.
    auto const g = add("alsoCountZero", makeGroup());

    EXPECT_EQ(deliver(), (Log{"first1", "first2", "alsoCountZero", "second", "third", "ungrouped1", "ungrouped2"}));
    // The order holds for every delivery, not only the first.
    EXPECT_EQ(deliver(), (Log{"first1", "first2", "alsoCountZero", "second", "third", "ungrouped1", "ungrouped2"}));
}

TEST_F(ObservableTest, ObserverSubscribedTwiceIsToldTwice)
{
    auto const listener = add("twice", first);
    // The same observer and group make a second entry; duplicates are not merged.
    observable.subscribe(listener, first);
    EXPECT_EQ(deliver(), (Log{"twice", "twice"}));
}

TEST_F(ObservableTest, ReleasedObserverIsSkippedAndItsEntryDropped)
{
    auto const kept = add("kept", first);
    auto released = add("released", first);
    auto const last = add("last", nullptr);
    ASSERT_EQ(deliver(), (Log{"kept", "released", "last"}));

    released.reset();
    // Releasing the observer does not touch the list. The dead entry is counted until the next
    // delivery removes it.
    EXPECT_EQ(observable.getObservers().size(), 3u);
    EXPECT_EQ(deliver(), (Log{"kept", "last"}));
    ASSERT_EQ(observable.getObservers().size(), 2u);
    EXPECT_EQ(observable.getObservers()[0].observer.lock(), kept);
    EXPECT_EQ(observable.getObservers()[1].observer.lock(), last);
}

TEST_F(ObservableTest, EmptyObserverIsAnExpiredEntry)
{
    observable.subscribe(nullptr, first);
    auto const listener = add("live", nullptr);
    EXPECT_EQ(observable.getObservers().size(), 2u);
    EXPECT_EQ(deliver(), (Log{"live"}));
    EXPECT_EQ(observable.getObservers().size(), 1u);
}

TEST_F(ObservableTest, ObserverReleasedDuringDeliveryBeforeItsTurnIsNotCalled)
{
    std::shared_ptr<Listener> victim;
    // Captures by reference because victim is assigned later, on the next line. The killer has
    // rank 0 and the victim rank 1, so the release happens before the victim's turn.
    auto const killer = add("killer", first, [&] { victim.reset(); });
    victim = add("victim", second);
    auto const after = add("after", nullptr);

    EXPECT_EQ(deliver(), (Log{"killer", "after"}));
    EXPECT_EQ(observable.getObservers().size(), 2u);
}

TEST_F(ObservableTest, NewcomerWaitsForNextDeliveryAndTakesItsRank)
{
    std::shared_ptr<Listener> newcomer;
    auto const oldFirst = add("oldFirst", first);
    // The action runs in both deliveries, and the check for an existing newcomer keeps the second
    // from subscribing another one.
    auto const subscriber = add("subscriber", second, [&] {
        if (!newcomer)
            newcomer = add("newcomer", first);
    });
    auto const oldUngrouped = add("oldUngrouped", nullptr);

    EXPECT_EQ(deliver(), (Log{"oldFirst", "subscriber", "oldUngrouped"}));
    // After the equal-ranked observer that was there before.
    EXPECT_EQ(deliver(), (Log{"oldFirst", "newcomer", "subscriber", "oldUngrouped"}));
}

TEST_F(ObservableTest, NestedDeliveryReachesOnlyNewcomers)
{
    Log inner;
    std::shared_ptr<Listener> newcomer;
    auto const before = add("before", first);
    auto const nester = add("nester", second, [&] {
        newcomer = add("newcomer", first);
        // Sets the outer log aside so the nested delivery can be recorded alone. Clearing
        // afterwards puts the moved-from log into a known empty state.
        Log const outer = std::move(log);
        log.clear();
        observable.notify([](Listener& listener) { listener.hear(); });
        inner = std::move(log);
        // Restores the outer log, which already holds "before" and "nester", so that "after" is
        // added to it when the outer delivery goes on.
        log = outer;
    });
    auto const after = add("after", nullptr);

    EXPECT_EQ(deliver(), (Log{"before", "nester", "after"}));
    // The three older observers belong to the running outer delivery, so the nested one leaves
    // them out. The newcomer, once told here, is not told again by the outer one.
    EXPECT_EQ(inner, (Log{"newcomer"}));
    ASSERT_EQ(observable.getObservers().size(), 4u);
    EXPECT_EQ(observable.getObservers()[0].observer.lock(), before);
    // The newcomer has rank 0 like before, so it is placed ahead of nester, which has rank 1.
    EXPECT_EQ(observable.getObservers()[1].observer.lock(), newcomer);
    EXPECT_EQ(observable.getObservers()[2].observer.lock(), nester);
    EXPECT_EQ(observable.getObservers()[3].observer.lock(), after);
}

TEST_F(ObservableTest, ThrowingObserverLeavesTheListWhole)
{
    bool shouldThrow = true;
    std::shared_ptr<Listener> newcomer;
    auto const a = add("a", first);
    auto gone = add("gone", first);
    auto const b = add("b", second);
    // Subscribes before throwing, so the list has a pending newcomer and an expired entry at the
    // moment the delivery is broken off.
    auto const thrower = add("thrower", third, [&] {
        if (!newcomer)
            newcomer = add("newcomer", second);
        if (shouldThrow)
            throw std::runtime_error("observer failed");
    });
    auto const c = add("c", nullptr);
    gone.reset();

    EXPECT_THROW(deliver(), std::runtime_error);
    // Reads the member directly because the exception kept deliver from returning its copy. The
    // observer c was never reached.
    EXPECT_EQ(log, (Log{"a", "b", "thrower"}));
    // The observers not reached yet, the thrower and the newcomer all stay;
    // only the vanished entry is dropped.
    EXPECT_EQ(observable.getObservers().size(), 5u);

    shouldThrow = false;
    // The list works again after the exception: newcomer takes rank 1 behind b, and c is heard at
    // last.
    EXPECT_EQ(deliver(), (Log{"a", "b", "newcomer", "thrower", "c"}));
}
} // namespace
