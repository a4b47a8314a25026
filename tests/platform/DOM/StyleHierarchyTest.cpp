/*
 * Checks how the parent links between named text styles are followed, and how a paragraph's
 * numbering is put together along them. The fixture holds one set of styles; a test fills it
 * through addStyle or setStyle, then asks the helpers about a style or about a paragraph built on
 * one. Parents are stored by UUID, so a test can name a parent that does not exist yet or at all,
 * which is how the missing parents and the loops are made.
 */
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_StyleHierarchy.h"
#include "platform/DOM/TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;

namespace
{
// gtest builds a new fixture for each test, so the styles start out without what another test
// added or set as default.
class StyleHierarchy : public testing::Test
{
protected:
    // Adds a named text style with the given parent (nil for none) and, when
    // given, a numbering reference of its own.
    UUID addStyle(std::string const& name, UUID const& parent, std::unique_ptr<NumberingRef> numRef = nullptr)
    {
        UUID const uuid = UUID::generate();
        setStyle(uuid, name, parent, std::move(numRef));
        return uuid;
    }

    // The caller supplies the UUID, so an id can be generated first, handed to a descendant as its
    // parent, and given its style last. The loop tests depend on this.
    void setStyle(UUID const& uuid, std::string const& name, UUID const& parent,
                  std::unique_ptr<NumberingRef> numRef = nullptr)
    {
        ParagraphStyle style;
        style.setParentUUID(ParentUUID(parent));
        NamedTextStyle named(uuid, name, style);
        named.setNumRef(std::move(numRef));
        // Drops an entry already stored under this UUID, so the insert below does not meet a
        // duplicate.
        _styles.getTextStyles().erase(uuid);
        _styles.getTextStyles().insert(std::move(named));
    }

    NamedTextStyle const* find(UUID const& uuid) const { return _styles.getTextStyles().find(uuid); }

    // Names are gathered in the order the callback is called, so the result shows both which
    // styles were visited and in what order.
    std::vector<std::string> walk(UUID const& from) const
    {
        std::vector<std::string> names;
        // boost::get throws when the name holds another alternative than a string; the styles of
        // this fixture are all named with strings.
        forEachStyleInHierarchy(_styles, find(from),
                                [&names](NamedTextStyle const& style) { names.push_back(boost::get<std::string>(style.getName())); });
        return names;
    }

    // The paragraph gets no numbering of its own here, so whatever numbering is found for it comes
    // from the styles.
    Paragraph paragraphWithParent(UUID const& parent)
    {
        ParagraphStyle style;
        style.setParentUUID(ParentUUID(parent));
        Paragraph paragraph;
        paragraph.setSharedStyle(_factory.create(style));
        return paragraph;
    }

    // Either part may be boost::none, meaning that it is not given at this level. List and level
    // can thus be inherited from different styles.
    static std::unique_ptr<NumberingRef> numRef(boost::optional<UUID> list, boost::optional<unsigned long> level)
    {
        return std::make_unique<NumberingRef>(std::move(list), level);
    }

    Styles _styles;
    SharedObjectFactory _factory;
    // Two different lists, so a result shows which reference its list came from.
    UUID const _list = UUID::generate();
    UUID const _otherList = UUID::generate();
};
} // namespace

TEST_F(StyleHierarchy, WalksFromTheTopmostAncestorDownToTheStyle)
{
    UUID const base = addStyle("base", UUID());
    UUID const heading = addStyle("heading", base);
    UUID const heading1 = addStyle("heading1", heading);

    EXPECT_EQ(walk(heading1), (std::vector<std::string>{"base", "heading", "heading1"}));
    EXPECT_EQ(walk(base), (std::vector<std::string>{"base"}));
    EXPECT_TRUE(walk(UUID::generate()).empty());
}

TEST_F(StyleHierarchy, StopsAtAParentMissingFromTheStyles)
{
    // The parent's UUID is generated but no style is added for it. The walk still includes the
    // orphan itself and what is below it.
    UUID const orphan = addStyle("orphan", UUID::generate());
    UUID const child = addStyle("child", orphan);
    EXPECT_EQ(walk(orphan), (std::vector<std::string>{"orphan"}));
    EXPECT_EQ(walk(child), (std::vector<std::string>{"orphan", "child"}));
}

TEST_F(StyleHierarchy, ParentChainThatLoopsIsWalkedOnce)
{
    // Only the id exists at first. Once setStyle has run, the parents go from a to c, from c to b
    // and from b back to a. Climbing from a visits c, then b, and ends on meeting a again; read
    // from the top down that is b, c, a.
    UUID const a = UUID::generate();
    UUID const b = addStyle("b", a);
    UUID const c = addStyle("c", b);
    setStyle(a, "a", c);

    EXPECT_EQ(walk(a), (std::vector<std::string>{"b", "c", "a"}));

    // The shortest loop, a style that is its own parent, is still visited once.
    UUID const self = UUID::generate();
    setStyle(self, "self", self);
    EXPECT_EQ(walk(self), (std::vector<std::string>{"self"}));
}

TEST_F(StyleHierarchy, GetParentLooksTheParentUpAmongTheTextStyles)
{
    UUID const base = addStyle("base", UUID());
    ParagraphStyle style;
    style.setParentUUID(ParentUUID(base));
    EXPECT_EQ(getParent(_styles, style), find(base));
    style.setParentUUID(ParentUUID(UUID::generate()));
    EXPECT_EQ(getParent(_styles, style), nullptr);
}

// Paragraph and run styles alike: the recorded parent counts only in a view
// with the Properties flag, and only when the style records one.
TEST_F(StyleHierarchy, TheParentInAViewOfTrackedPropertiesIsTheRecordedOne)
{
    UUID const current = addStyle("current", UUID());
    UUID const former = addStyle("former", UUID());
    // The expected parent is a pointer into the fixture's styles, so both styles are added before
    // the cases are built and none is added afterwards.
    struct Case
    {
        char const* what;
        TrackChangesViewMode mode;
        boost::optional<UUID> recorded;
        NamedTextStyle const* expected;
    };
    // A recorded parent that is nil or unknown still counts as a record: the result is null, with
    // no fall back to the current parent.
    std::vector<Case> const cases{
        {"recorded parent, tracked view", TrackChangesViewMode::Properties, former, find(former)},
        {"recorded parent, review view", TrackChangesViewMode::All, former, find(former)},
        {"recorded parent, editing view", TrackChangesViewMode::InsertionsAndRemovals, former, find(current)},
        {"no record", TrackChangesViewMode::Properties, boost::none, find(current)},
        {"recorded nil parent", TrackChangesViewMode::Properties, UUID(), nullptr},
        {"recorded parent missing", TrackChangesViewMode::Properties, UUID::generate(), nullptr},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without a recorded UUID the pointer stays null, which is the case of a style that tracks
        // no parent.
        auto const record = c.recorded ? std::make_shared<TrackedParent const>(TrackChangesInfo(), *c.recorded) : nullptr;
        ParagraphStyle paragraph;
        paragraph.setParentUUID(ParentUUID(current));
        paragraph.setTrackedParent(record);
        EXPECT_EQ(getParentForViewMode(_styles, paragraph, c.mode), c.expected);
        RunStyle run;
        run.setParentUUID(ParentUUID(current));
        run.setTrackedParent(record);
        EXPECT_EQ(getParentForViewMode(_styles, run, c.mode), c.expected);
    }
}

TEST_F(StyleHierarchy, NumberingNearerStylesWinAndTheParagraphsOwnWinsLast)
{
    // The base gives list and level 0, the middle style nothing, and the nearest one level 2
    // alone. Merged from the top down, 0 is replaced by 2 and the list stays.
    UUID const base = addStyle("base", UUID(), numRef(_list, 0ul));
    UUID const middle = addStyle("middle", base);
    UUID const near = addStyle("near", middle, numRef(boost::none, 2ul));

    Paragraph paragraph = paragraphWithParent(near);
    auto result = getOverridenNumRefWithTracked(_styles, paragraph, TrackChangesViewMode::None);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, NumberingRef(_list, 2ul));

    // The paragraph names a list without a level, so its list replaces the inherited one while
    // level 2 still comes from the nearest style.
    paragraph.setNumRef(numRef(_otherList, boost::none));
    result = getOverridenNumRefWithTracked(_styles, paragraph, TrackChangesViewMode::None);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, NumberingRef(_otherList, 2ul));
}

TEST_F(StyleHierarchy, NumberingFallsBackToTheDefaultParagraphStyle)
{
    UUID const normal = addStyle("normal", UUID(), numRef(_list, 1ul));
    _styles.setDefaultParagraphStyleUUID(normal);

    // A nil parent and one that is not among the styles must both lead to the default style.
    for (UUID const& parent : {UUID(), UUID::generate()})
    {
        auto const result = getOverridenNumRefWithTracked(_styles, paragraphWithParent(parent),
                                                          TrackChangesViewMode::None);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(*result, NumberingRef(_list, 1ul));
    }
    // A paragraph without any style at all.
    EXPECT_NE(getOverridenNumRefWithTracked(_styles, Paragraph(), TrackChangesViewMode::None), nullptr);
}

TEST_F(StyleHierarchy, NumberingIsNullWhenNothingNumbers)
{
    UUID const plain = addStyle("plain", UUID());
    EXPECT_EQ(getOverridenNumRefWithTracked(_styles, paragraphWithParent(plain), TrackChangesViewMode::All), nullptr);

    Paragraph paragraph = paragraphWithParent(plain);
    // A reference that was given neither list nor level must not turn into a result.
    paragraph.setNumRef(std::make_unique<NumberingRef>());
    EXPECT_EQ(getOverridenNumRefWithTracked(_styles, paragraph, TrackChangesViewMode::All), nullptr);
}

TEST_F(StyleHierarchy, NumberingFollowsTheTrackedParentInAViewOfTrackedProperties)
{
    UUID const current = addStyle("current", UUID(), numRef(_list, 0ul));
    UUID const recorded = addStyle("recorded", UUID(), numRef(_otherList, 4ul));

    ParagraphStyle style;
    style.setParentUUID(ParentUUID(current));
    style.setTrackedParent(std::make_shared<TrackedParent const>(boost::none, recorded));
    Paragraph paragraph;
    paragraph.setSharedStyle(_factory.create(style));

    struct Case
    {
        TrackChangesViewMode mode;
        NumberingRef expected;
    };
    // None and Insertions lack the Properties flag and so use the current parent. In the other two
    // modes both list and level come from the recorded parent, with nothing mixed in from the
    // current one.
    Case const cases[] = {
        {TrackChangesViewMode::None, NumberingRef(_list, 0ul)},
        {TrackChangesViewMode::Insertions, NumberingRef(_list, 0ul)},
        {TrackChangesViewMode::Properties, NumberingRef(_otherList, 4ul)},
        {TrackChangesViewMode::All, NumberingRef(_otherList, 4ul)},
    };
    for (auto const& c : cases)
    {
        auto const result = getOverridenNumRefWithTracked(_styles, paragraph, c.mode);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(*result, c.expected) << static_cast<int>(c.mode);
    }

    // A tracked record without a parent starts from the default style.
    UUID const normal = addStyle("normal", UUID(), numRef(_list, 7ul));
    // The default is set only now, so the cases above could not draw on it. Level 7 belongs to no
    // other style here, which shows that the result came from the default and not from the current
    // parent.
    _styles.setDefaultParagraphStyleUUID(normal);
    style.setTrackedParent(std::make_shared<TrackedParent const>(boost::none, UUID()));
    paragraph.setSharedStyle(_factory.create(style));
    auto const result = getOverridenNumRefWithTracked(_styles, paragraph, TrackChangesViewMode::Properties);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, NumberingRef(_list, 7ul));
}

TEST_F(StyleHierarchy, NumberingOfAParentChainThatLoopsTerminates)
{
    // The parents go from a to b and back to a. The walk takes b first, giving the list and level
    // 1, then a, which changes the level to 5.
    UUID const a = UUID::generate();
    UUID const b = addStyle("b", a, numRef(_list, 1ul));
    setStyle(a, "a", b, numRef(boost::none, 5ul));

    auto const result = getOverridenNumRefWithTracked(_styles, paragraphWithParent(a), TrackChangesViewMode::None);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, NumberingRef(_list, 5ul));
}
