/*
 * Checks how the document's formatting records are merged, compared and copied. Merging lays a
 * source over a target: a member set in the source wins and an unset one leaves the target as it
 * was, whether the records are passed directly or through pointers. Equality goes by content, with
 * floats treated as values. A deep copy is a new record, except that a tracked record shares the
 * props it wraps. The tests build their own records and need no order among them.
 */
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"

#include "platform/DOM/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Vorn;
using namespace Vorn::DOM;

namespace
{
// Bold and colour are set and the other members stay unset, so a merge test can tell which values
// came from here.
RunProps boldRed()
{
    RunProps props;
    props.setBold(true);
    props.setColor(ColorA8u{255, 0, 0, 255});
    return props;
}

RowHeightImpl height(boost::optional<float> value, boost::optional<RowHeightRule> rule)
{
    return RowHeightImpl(value, rule);
}
} // namespace

TEST(PropsOverride, SetMembersOfTheSourceWinAndUnsetOnesKeepTheTarget)
{
    // Bold is set on both sides and goes from true to false. The font name exists in the source
    // alone, the size of 10 and the red colour in the target alone.
    RunProps target = boldRed();
    target.setFontSize(10.f);
    RunProps source;
    source.setBold(false);
    source.setFontName(std::string("Serif"));

    override(target, source);

    // An explicit false counts as set; were it treated like an absent value, the target would stay
    // bold.
    EXPECT_EQ(target.isBold(), BoolOpt(false));
    EXPECT_EQ(target.getFontName(), boost::optional<std::string>("Serif"));
    EXPECT_EQ(target.getFontSize(), boost::optional<float>(10.f));
    EXPECT_EQ(target.getColor(), boldRed().getColor());
}

TEST(PropsOverride, RowHeightMergesMemberByMember)
{
    struct Case
    {
        boost::optional<RowHeightImpl> target;
        boost::optional<RowHeightImpl> source;
        boost::optional<RowHeightImpl> expected;
    };
    Case const cases[] = {
        // No height in the source leaves the target's.
        {height(12.f, RowHeightRule::Exact), boost::none, height(12.f, RowHeightRule::Exact)},
        // A target without height takes the source's whole.
        {boost::none, height(boost::none, RowHeightRule::Auto), height(boost::none, RowHeightRule::Auto)},
        // Otherwise only the members set in the source replace the target's.
        {height(12.f, RowHeightRule::Exact), height(20.f, boost::none), height(20.f, RowHeightRule::Exact)},
        {height(12.f, RowHeightRule::Exact), height(boost::none, RowHeightRule::AtLeast),
         height(12.f, RowHeightRule::AtLeast)},
    };
    for (auto const& c : cases)
    {
        RowProps target;
        target.setHeight(c.target);
        // Set on the target alone, so each case also shows that merging the height leaves a
        // neighbouring member as it was.
        target.setHidden(true);
        RowProps source;
        source.setHeight(c.source);
        override(target, source);
        EXPECT_EQ(target.getHeight(), c.expected);
        EXPECT_EQ(target.isHidden(), BoolOpt(true));
    }
}

TEST(PropsOverride, RowAndColumnFlagsAndLevels)
{
    RowProps row;
    row.setGroupingLevel(std::uint8_t{2});
    RowProps rowSource;
    rowSource.setHidden(false);
    rowSource.setPageBreakBefore(true);
    override(row, rowSource);
    EXPECT_EQ(row.isHidden(), BoolOpt(false));
    EXPECT_EQ(row.hasPageBreakBefore(), BoolOpt(true));
    EXPECT_EQ(row.getGroupingLevel(), boost::optional<std::uint8_t>(2));

    ColumnProps column;
    column.setWidth(30.f);
    column.setBestFit(true);
    ColumnProps columnSource;
    columnSource.setBestFit(false);
    columnSource.setGroupingLevel(std::uint8_t{1});
    // Width 30 stays because the source has none, best fit turns from true to false, and level 1
    // arrives from the source.
    override(column, columnSource);
    EXPECT_EQ(column.getWidth(), boost::optional<float>(30.f));
    EXPECT_EQ(column.isBestFit(), BoolOpt(false));
    EXPECT_EQ(column.getGroupingLevel(), boost::optional<std::uint8_t>(1));
}

// Through unique_ptr the merge has three paths: a null source changes nothing, a null target
// receives an object of its own, and two non-null pointers are merged inside the object the target
// already owns.
TEST(PropsOverride, NumberingRefThroughOwningPointers)
{
    UUID const list = UUID::generate();
    std::unique_ptr<NumberingRef> target;
    std::unique_ptr<NumberingRef> const none;

    override(target, none);
    EXPECT_EQ(target, nullptr);

    auto const source = std::make_unique<NumberingRef>(list, boost::none);
    override(target, source);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target.get(), source.get());
    EXPECT_EQ(*target, *source);

    // A raw pointer to the target's object tells an in-place merge from a replacement. The next
    // source leaves the list unset, so the result joins the earlier list with 3.
    NumberingRef* const kept = target.get();
    override(target, std::make_unique<NumberingRef>(boost::none, 3ul));
    EXPECT_EQ(target.get(), kept);
    EXPECT_EQ(*target, NumberingRef(list, 3ul));

    override(target, none);
    EXPECT_EQ(*target, NumberingRef(list, 3ul));
}

TEST(PropsOverride, RunPropsThroughSharedPointers)
{
    std::shared_ptr<RunProps> target;
    override(target, std::shared_ptr<RunProps const>());
    EXPECT_EQ(target, nullptr);

    auto const source = std::make_shared<RunProps const>(boldRed());
    // The null target gets its own mutable copy. Sharing the source's object instead would let the
    // next merge, which writes in place, change a record that others hold as const.
    override(target, source);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target.get(), source.get());
    EXPECT_EQ(*target, *source);

    RunProps* const kept = target.get();
    RunProps italic;
    italic.setItalic(true);
    override(target, std::make_shared<RunProps const>(italic));
    EXPECT_EQ(target.get(), kept);
    EXPECT_EQ(target->isBold(), BoolOpt(true));
    EXPECT_EQ(target->isItalic(), BoolOpt(true));
}

// Floats compare as values: a NaN equals its copy, -0 equals 0.
TEST(PropsEquality, FloatsCompareAsValues)
{
    // NaN is unequal to itself under the built-in ==, so a plain member comparison would call a
    // record different from its own copy.
    ColumnProps a;
    a.setWidth(std::numeric_limits<float>::quiet_NaN());
    ColumnProps const b = a;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == ColumnProps());

    RowProps c;
    // 0 and -0 have different bit patterns, so a comparison of bytes would fail here.
    c.setHeight(height(0.f, boost::none));
    RowProps d;
    d.setHeight(height(-0.f, boost::none));
    EXPECT_TRUE(c == d);
    d.setHeight(height(0.f, RowHeightRule::Exact));
    EXPECT_FALSE(c == d);
}

TEST(PropsEquality, IsEmptyOnlyWhenNothingIsSet)
{
    EXPECT_TRUE(isEmpty(NumberingRef()));
    // Zero is a set value, as is the false below: emptiness asks whether a member is present, not
    // what it holds.
    EXPECT_FALSE(isEmpty(NumberingRef(boost::none, 0ul)));
    EXPECT_TRUE(isEmpty(ParaProps()));
    ParaProps props;
    props.setKeepWithNext(false);
    EXPECT_FALSE(isEmpty(props));
}

template <typename Props>
class SharedRecordDeepCopy : public testing::Test
{
};

using SharedRecords = testing::Types<RunProps, ParaProps, TableProps, PageProps, RowProps, ColumnProps, Hyperlink>;
// The trailing comma leaves the macro's optional name generator empty, which avoids pedantic
// warnings about a variadic macro called without its variadic part.
TYPED_TEST_SUITE(SharedRecordDeepCopy, SharedRecords, );

TYPED_TEST(SharedRecordDeepCopy, GivesANewEqualRecordAndKeepsEmptyEmpty)
{
    std::shared_ptr<TypeParam const> const empty;
    EXPECT_EQ(deepCopy(empty), nullptr);

    auto const source = std::make_shared<TypeParam const>();
    std::shared_ptr<TypeParam> const copy = deepCopy(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), source.get());
    // A count of 1 shows that the copy took no shared ownership of its source.
    EXPECT_EQ(source.use_count(), 1);
    EXPECT_TRUE(*copy == *source);
}

TEST(RowPropsDeepCopy, CopiesEveryMember)
{
    RowProps props;
    props.setHidden(true);
    props.setHeight(height(14.5f, RowHeightRule::AtLeast));
    props.setGroupingLevel(std::uint8_t{3});
    props.setPageBreakBefore(false);
    auto const copy = deepCopy(std::make_shared<RowProps const>(props));
    EXPECT_EQ(*copy, props);
}

TEST(TrackedObjectCopy, SharesTheRecordedPropsAndCopiesTheInfo)
{
    TrackChangesInfo const info{UserInfo{"Ann", "A", "u1"}, DateTime{1000}};
    auto const props = std::make_shared<RunProps const>(boldRed());
    auto const source = std::make_shared<TrackedRunProps const>(info, props);

    auto const copy = deepCopy(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(copy->getInfo(), boost::optional<TrackChangesInfo>(info));
    // Addresses are compared, not contents: the new wrapper points at the same const props as the
    // old one.
    EXPECT_EQ(copy->getValue().get(), props.get());

    auto const untracked =
        std::make_shared<TrackedObject<TrackChangesType> const>(boost::none, TrackChangesType::Removed);
    auto const actionCopy = deepCopy(untracked);
    EXPECT_FALSE(actionCopy->getInfo());
    EXPECT_EQ(actionCopy->getValue(), TrackChangesType::Removed);

    EXPECT_EQ(deepCopy(std::shared_ptr<TrackedParent const>()), nullptr);
}

// A tracked record laid over another: the source's author when it has one,
// its props merged into a new record (neither old one changes), a parent
// only when it names one, a change type always.
TEST(TrackedObjectOverride, MergesInfoAndValueByKind)
{
    TrackChangesInfo const ann{UserInfo{"Ann", "A", ""}, DateTime{1}};
    TrackChangesInfo const bob{UserInfo{"Bob", "B", ""}, DateTime{2}};
    RunProps italic;
    italic.setItalic(true);
    auto const own = std::make_shared<RunProps const>(boldRed());
    TrackedRunProps props(ann, own);
    // The target's bold and red join the source's italic in a third record. Writing into own would
    // alter props that other holders still point at, hence the address check and the unchanged own
    // below.
    override(props, TrackedRunProps(boost::none, std::make_shared<RunProps const>(italic)));
    EXPECT_EQ(props.getInfo(), boost::optional<TrackChangesInfo>(ann));
    EXPECT_NE(props.getValue().get(), own.get());
    EXPECT_EQ(props.getValue()->isItalic(), BoolOpt(true));
    EXPECT_EQ(props.getValue()->isBold(), BoolOpt(true));
    EXPECT_EQ(*own, boldRed());

    TrackedRunProps empty(ann, nullptr);
    // With no props on the target there is nothing to merge, so it takes the source's pointer
    // itself and no new record is made.
    override(empty, TrackedRunProps(bob, own));
    EXPECT_EQ(empty.getInfo(), boost::optional<TrackChangesInfo>(bob));
    EXPECT_EQ(empty.getValue().get(), own.get());

    UUID const parent = UUID::generate();
    TrackedParent named(ann, parent);
    // Info and value are decided separately: Bob replaces Ann although the default UUID names no
    // parent and the old one stays. The next merge is the reverse, a new parent without info, so
    // Bob remains.
    override(named, TrackedParent(bob, UUID()));
    EXPECT_EQ(named.getValue(), parent);
    UUID const other = UUID::generate();
    override(named, TrackedParent(boost::none, other));
    EXPECT_EQ(named.getValue(), other);
    EXPECT_EQ(named.getInfo(), boost::optional<TrackChangesInfo>(bob));

    TrackedAction action(ann, TrackChangesType::Removed);
    override(action, TrackedAction(boost::none, TrackChangesType::Inserted));
    EXPECT_EQ(action.getValue(), TrackChangesType::Inserted);
}

TEST(TrackedObjectEquality, ComparesRecordedPropsByContent)
{
    TrackChangesInfo const info{UserInfo{"Ann", "A", ""}, DateTime{5}};
    // Each side gets its own allocation, so equality here cannot come from matching pointers.
    TrackedRunProps const a(info, std::make_shared<RunProps const>(boldRed()));
    TrackedRunProps const b(info, std::make_shared<RunProps const>(boldRed()));
    EXPECT_TRUE(a == b);
    // Sharing one props object is not enough for equality: the info has to match as well.
    EXPECT_FALSE(a == TrackedRunProps(boost::none, a.getValue()));
    EXPECT_FALSE(a == TrackedRunProps(info, std::make_shared<RunProps const>()));
    EXPECT_FALSE(a == TrackedRunProps(info, nullptr));
    TrackChangesInfo later = info;
    later.date = DateTime{6};
    EXPECT_FALSE(a == TrackedRunProps(later, a.getValue()));
}

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Table.h"

namespace
{
// A copy of a value holding a NaN equals its source wherever values are
// compared: run and paragraph props, frame anchors, a field's number.
TEST(NaNValues, EqualTheirCopies)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    RunProps run;
    run.setFontSize(nan);
    EXPECT_TRUE(run == RunProps(run));
    RunProps sized;
    sized.setFontSize(10.f);
    EXPECT_FALSE(run == sized);
    EXPECT_FALSE(run == RunProps());
    ParaProps paragraph;
    paragraph.setLeftIndent(nan);
    EXPECT_TRUE(paragraph == ParaProps(paragraph));

    // The NaN sits in an offset, so the comparison must reach through FrameAnchor and
    // TwoCellAnchor down to the Vec2f. With 0 in its place the anchors differ.
    FrameAnchor const anchor = TwoCellAnchor{CellIndex(0, 0), Vec2f{nan, 1.f}, CellIndex(1, 1), Vec2f{}};
    EXPECT_TRUE(anchor == FrameAnchor(anchor));
    EXPECT_FALSE(anchor == FrameAnchor(TwoCellAnchor{CellIndex(0, 0), Vec2f{0.f, 1.f}, CellIndex(1, 1), Vec2f{}}));
    Frame frame;
    frame.setAnchor(AbsoluteAnchor{Vec2f{nan, nan}});
    EXPECT_TRUE(areDeeplyEqual(frame, Frame(frame)));

    // This NaN is a double, so the rule is not limited to float members.
    FieldBlock const field(BlockValue<FloatNumber>{FloatNumber(std::nan(""))});
    EXPECT_TRUE(field == FieldBlock(field));
    EXPECT_FALSE(field == FieldBlock(BlockValue<FloatNumber>{FloatNumber(0.0)}));
}
} // namespace
