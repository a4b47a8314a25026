/*
 * Checks when two tracked change records count as the same action: the kind and the author must
 * agree, while the dates play no part. Small helpers build the records, a table of pairs covers
 * missing records and missing fields, and a death test covers a record that has no info at all.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Vorn::DOM;
using Vorn::Controller::areSameTrackedActions;
using Action = std::shared_ptr<TrackedAction const>;

// A record with boost::none has no info at all, which differs from one whose info merely lacks an
// author or a date.
Action action(boost::optional<TrackChangesInfo> info, TrackChangesType type)
{
    return std::make_shared<TrackedAction const>(std::move(info), type);
}

TrackChangesInfo by(std::string name, std::int64_t date)
{
    return TrackChangesInfo{UserInfo{std::move(name), "", ""}, DateTime{date}};
}

TEST(AreSameTrackedActions, SameAuthorAndKindWhateverTheDates)
{
    Action const annInserts = action(by("Ann", 1), TrackChangesType::Inserted);
    struct Case
    {
        char const* name;
        Action a;
        Action b;
        bool same;
    };
    // Null equals only null. A missing author likewise matches only another missing author,
    // whatever the dates: none and 9 still compare as the same.
    Case const cases[] = {
        {"both missing", nullptr, nullptr, true},
        {"one missing", annInserts, nullptr, false},
        {"the other missing", nullptr, annInserts, false},
        {"one record", annInserts, annInserts, true},
        {"dated differently", annInserts, action(by("Ann", 2), TrackChangesType::Inserted), true},
        {"one without a date", annInserts, action(TrackChangesInfo{UserInfo{"Ann", "", ""}, boost::none},
                                                  TrackChangesType::Inserted), true},
        {"insertion and deletion", annInserts, action(by("Ann", 1), TrackChangesType::Removed), false},
        {"other author", annInserts, action(by("Bo", 1), TrackChangesType::Inserted), false},
        {"one without an author", annInserts, action(TrackChangesInfo{boost::none, DateTime{1}},
                                                     TrackChangesType::Inserted), false},
        {"both without an author", action(TrackChangesInfo{}, TrackChangesType::Removed),
         action(TrackChangesInfo{boost::none, DateTime{9}}, TrackChangesType::Removed), true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(areSameTrackedActions(c.a, c.b), c.same) << c.name;
}

TEST(AreSameTrackedActionsDeathTest, ARecordWithoutItsInfoIsAFault)
{
    Action const unstamped = action(boost::none, TrackChangesType::Inserted);
    // The call dies in a child process, so the check after it still runs. There a record is
    // compared with itself, which has to be settled before its info is read.
    EXPECT_DEATH(areSameTrackedActions(unstamped, action(by("Ann", 1), TrackChangesType::Inserted)),
                 "condition \"opt\"");
    // The same record needs no info to be itself.
    EXPECT_TRUE(areSameTrackedActions(unstamped, unstamped));
}
} // namespace
