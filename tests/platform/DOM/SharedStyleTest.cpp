/*
 * Checks the lifetime, replacement and comparison of styles held through counted pointers, along
 * with index-based style storage and named table styles. A factory turns a style value into a
 * shared one. Changing a shared style means making a new one and swapping the caller's pointer, so
 * other holders keep what they had. Release is observed from outside, through use counts and weak
 * pointers to props that a style holds.
 */
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "platform/DOM/TestPrinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;

namespace
{
SharedObjectFactory const factory;

// Each call allocates, so two results are equal in content but differ in address, which the
// content comparison test relies on.
std::shared_ptr<RunProps const> bold()
{
    RunProps props;
    props.setBold(true);
    return std::make_shared<RunProps const>(props);
}

// A cell style whose destruction shows: it holds the only reference to
// its cell props besides the returned observer.
SharedStylePtr<CellStyle> makeObservedCellStyle(std::weak_ptr<CellProps const>& observer)
{
    auto props = std::make_shared<CellProps const>();
    observer = props;
    CellStyle style;
    style.setCellProps(std::move(props));
    // The local style drops its reference on return, which leaves the shared style as the one
    // owner of the props. The weak observer does not prolong their life.
    return factory.create(style);
}
} // namespace

TEST(SharedStyle, CountsItsHoldersAndIsDestroyedWithTheLast)
{
    std::weak_ptr<CellProps const> props;
    SharedStylePtr<CellStyle> style = makeObservedCellStyle(props);
    EXPECT_EQ(style->getUseCount(), 1u);

    // The count runs 1, 2, then 1 after the first reset. The props must still be alive at that
    // point and gone after the second reset.
    SharedStylePtr<CellStyle> second = style;
    EXPECT_EQ(style->getUseCount(), 2u);
    style.reset();
    EXPECT_EQ(second->getUseCount(), 1u);
    EXPECT_FALSE(props.expired());

    second.reset();
    EXPECT_TRUE(props.expired());
}

TEST(SharedStyle, SetStyleToReplacesThePointerAndReleasesThePrevious)
{
    std::weak_ptr<CellProps const> oldProps;
    SharedStylePtr<CellStyle> style = makeObservedCellStyle(oldProps);
    // Keeps the old style alive, so the call below lowers its count from 2 to 1 instead of
    // destroying it.
    SharedStylePtr<CellStyle> const otherHolder = style;

    CellStyle value;
    value.setRunProps(bold());
    setStyleTo(factory, style, value);

    EXPECT_NE(style, otherHolder);
    EXPECT_EQ(style->get(), value);
    EXPECT_EQ(style->getUseCount(), 1u);
    EXPECT_EQ(otherHolder->getUseCount(), 1u);
    EXPECT_FALSE(oldProps.expired());

    std::weak_ptr<CellProps const> lastProps;
    SharedStylePtr<CellStyle> alone = makeObservedCellStyle(lastProps);
    // Nobody else holds the old style here, so replacing the pointer destroys it, and its props
    // with it, within the call.
    setStyleTo(factory, alone, value);
    EXPECT_TRUE(lastProps.expired());
}

TEST(SharedStyle, DerefOfNullIsOneDefaultStyle)
{
    SharedStylePtr<RunStyle> const none;
    RunStyle const& first = derefSharedStyle(none);
    // Equal addresses show that null maps to one lasting object, not to a fresh default on each
    // call.
    EXPECT_EQ(&first, &derefSharedStyle(none));
    EXPECT_EQ(first, RunStyle());

    RowStyle row;
    row.setParentUUID(UUID::generate());
    auto const shared = factory.create(row);
    // For a non-null pointer the reference leads into the shared style itself, so it is valid only
    // while somebody holds that style.
    EXPECT_EQ(&derefSharedStyle(shared), &shared->get());
    EXPECT_EQ(derefSharedStyle(SharedStylePtr<ColumnStyle>()), ColumnStyle());
}

TEST(SharedStyle, CellStylePointersCompareByContent)
{
    CellStyle value;
    value.setRunProps(bold());
    auto const a = factory.create(value);
    CellStyle sameContent;
    sameContent.setRunProps(bold());
    auto const b = factory.create(sameContent);
    SharedStylePtr<CellStyle> const none;

    EXPECT_TRUE(ComparisonDetails::arePointersDeeplyEqual(none, none));
    EXPECT_TRUE(ComparisonDetails::arePointersDeeplyEqual(a, a));
    EXPECT_TRUE(ComparisonDetails::arePointersDeeplyEqual(a, b));
    // Null is tried on either side, since the comparison has to settle this case before it follows
    // a pointer.
    EXPECT_FALSE(ComparisonDetails::arePointersDeeplyEqual(a, none));
    EXPECT_FALSE(ComparisonDetails::arePointersDeeplyEqual(none, a));
    EXPECT_FALSE(ComparisonDetails::arePointersDeeplyEqual(a, factory.create(CellStyle())));
}

TEST(SharedStyle, RowAndColumnStylesCompareMemberByMember)
{
    auto const cellStyle = factory.create(CellStyle());
    RowProps rowProps;
    rowProps.setHidden(true);
    auto const props = std::make_shared<RowProps const>(rowProps);

    RowStyle a;
    a.setCellStyle(cellStyle);
    a.setProps(props);
    // The copy starts with the same pointers as a, so the parent UUID is the one difference
    // introduced below.
    RowStyle b = a;
    EXPECT_TRUE(a == b);
    b.setParentUUID(UUID::generate());
    EXPECT_FALSE(a == b);

    ColumnProps nan;
    nan.setWidth(std::numeric_limits<float>::quiet_NaN());
    ColumnStyle c;
    c.setProps(std::make_shared<ColumnProps const>(nan));
    ColumnStyle d;
    d.setProps(std::make_shared<ColumnProps const>(nan));
    // Two props objects holding NaN compare as values: equal.
    EXPECT_TRUE(c == d);
    EXPECT_TRUE(c == c);
    d.setProps(std::make_shared<ColumnProps const>());
    EXPECT_FALSE(c == d);
}

TEST(SharedStyleSetters, CommentUUIDsSwapIntoTheStyle)
{
    UUID const oldComment = UUID::generate();
    UUID const newComment = UUID::generate();
    RunStyle style;
    style.setCommentUUIDs({oldComment});
    std::vector<UUID> given{newComment};

    // The setter swaps with a mutable vector, so the caller gets the old comments back. Code that
    // still needs its own list afterwards must pass a copy.
    setPropsTo(style, given);

    EXPECT_EQ(style.getCommentUUIDs(), std::vector<UUID>{newComment});
    EXPECT_EQ(given, std::vector<UUID>{oldComment});
}

TEST(SharedStyleSetters, VariadicSetterMakesANewStyleAndReleasesTheOld)
{
    UUID const comment = UUID::generate();
    RunStyle value;
    value.setRunProps(bold());
    auto style = factory.create(value);
    // Here style.get() is the raw pointer to the shared object, while style->get() below is the
    // style value inside it.
    auto const* const previous = style.get();
    SharedStylePtr<RunStyle> const otherHolder = style;

    // The run props carry over from the old style and the comments go into the new one;
    // otherHolder still sees a style without comments.
    SetToSharedStyleDetails::setToSharedStyleVariadicImpl(factory, style, std::vector<UUID>{comment});

    EXPECT_NE(style.get(), previous);
    EXPECT_EQ(style->get().getCommentUUIDs(), std::vector<UUID>{comment});
    EXPECT_EQ(style->get().getRunProps(), value.getRunProps());
    EXPECT_EQ(otherHolder->getUseCount(), 1u);
    EXPECT_TRUE(otherHolder->get().getCommentUUIDs().empty());
}

TEST(SharedStyleSetters, VariadicSetterStartsFromTheDefaultStyleAndLeavesLvaluesAlone)
{
    SharedStylePtr<RunStyle> style;
    std::vector<UUID> const comments{UUID::generate(), UUID::generate()};
    auto const props = bold();
    ParentUUID const parent(UUID::generate());

    SetToSharedStyleDetails::setToSharedStyleVariadicImpl(factory, style, props, comments, parent);

    ASSERT_TRUE(style);
    // The local pointer and the new style make 2: a const argument is copied, not swapped out, so
    // comments keeps its two entries as well.
    EXPECT_EQ(props.use_count(), 2);
    EXPECT_EQ(comments.size(), 2u);
    RunStyle expected;
    expected.setRunProps(props);
    expected.setCommentUUIDs(comments);
    expected.setParentUUID(parent);
    EXPECT_EQ(style->get(), expected);

    // Equal arguments still give a new style: equality is the caller's test.
    auto const* const previous = style.get();
    // Passing the props alone keeps the comments and parent set earlier, so the value still equals
    // expected although the object is new.
    SetToSharedStyleDetails::setToSharedStyleVariadicImpl(factory, style, props);
    EXPECT_NE(style.get(), previous);
    EXPECT_EQ(style->get(), expected);
}

TEST(SparseStyles, KeepsStylesByIndexAcrossInsertionsAndRemovals)
{
    auto const a = factory.create(RowStyle());
    RowStyle parented;
    parented.setParentUUID(UUID::generate());
    auto const b = factory.create(parented);
    SparseStyles<RowStyle> data;
    data.set(1, a);
    data.set(4, b);

    // insert takes a position and a count: index 1 lies before 2 and stays, 4 moves to 7, and
    // index 4 now reads as null.
    data.insert(2, 3);
    EXPECT_EQ(data.get(1), a);
    EXPECT_EQ(data.get(4), nullptr);
    EXPECT_EQ(data.get(7), b);

    // erase takes a half-open range: 0 and 1 go, and a with them, while 7 moves down to 5.
    data.erase(0, 2);
    EXPECT_EQ(data.get(5), b);
    EXPECT_EQ(data.getEntries().size(), 1u);

    // Setting null removes the entry instead of storing an empty one.
    data.set(5, nullptr);
    EXPECT_TRUE(data.empty());
}

TEST(SparseStyles, ShiftingKeepsTheOrderOfEveryEntryAfterThePoint)
{
    auto const a = factory.create(RowStyle());
    SparseStyles<RowStyle> data;
    for (unsigned long index : {1ul, 4ul, 8ul, 9ul, 12ul})
        data.set(index, a);

    data.erase(3, 5);   // drops 4, moves 8, 9, 12 down by two
    // The erase left 1, 6, 7 and 10. An entry exactly at the insertion point moves too, so 7
    // becomes 17 and 10 becomes 20, while 6 stays.
    data.insert(7, 10); // moves 12 (now 10) up by ten
    std::vector<unsigned long> indices;
    for (auto const& entry : data.getEntries())
        indices.push_back(entry.first);
    EXPECT_EQ(indices, (std::vector<unsigned long>{1, 6, 17, 20}));
}

TEST(NamedTableStyle, CopySharesThePropsAndDestructionReleasesThem)
{
    auto const tableProps = std::make_shared<TableProps const>();
    auto const cellProps = std::make_shared<CellProps const>();
    UUID const uuid = UUID::generate();
    auto style = std::make_unique<NamedTableStyle>(uuid, std::string("Grid"));
    style->setTableProps(tableProps);
    style->setAreaProps(TableStyleArea::HeaderRow, TableStyleAreaProps{cellProps, nullptr, nullptr});

    auto copy = std::make_unique<NamedTableStyle>(*style);
    EXPECT_EQ(copy->getUUID(), uuid);
    EXPECT_TRUE(copy->getName() == StyleName(std::string("Grid")));
    EXPECT_EQ(copy->getTableProps().get(), tableProps.get());
    EXPECT_EQ(copy->getAreaProps(TableStyleArea::HeaderRow).cellProps.get(), cellProps.get());
    // The local pointer, style and copy hold one reference each, which makes 3; duplicated props
    // would have left it at 2. Destroying both styles brings it back to 1.
    EXPECT_EQ(tableProps.use_count(), 3);
    EXPECT_TRUE(*copy == *style);

    style.reset();
    copy.reset();
    EXPECT_EQ(tableProps.use_count(), 1);
    EXPECT_EQ(cellProps.use_count(), 1);
}
