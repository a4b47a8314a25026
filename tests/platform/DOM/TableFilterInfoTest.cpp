/*
 * Builds small trees of table filter conditions and checks how they compare, copy and are visited,
 * then how a TableFilterInfo pairs such a tree with a range of the table. The helpers at the top
 * return owning pointers, so a tree is put together by moving children into their parent. sample()
 * gives a fresh but equal tree on each call, which lets the tests tell equal contents from
 * identical objects. walk() flattens a tree into its columns and a string of kinds, which the
 * copying and shifting tests use to see what changed.
 */
#include "DOM/Public/DOM_TableFilterInfo.h"

#include "Utils/Public/Compare/DeepCopy.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::DOM;
using Strings = std::vector<std::string>;
using FilterPtr = std::unique_ptr<TableFilter>;

FilterPtr values(unsigned long column, Strings shown, bool blanks = false)
{
    return std::make_unique<ValuesTableFilter>(column, std::move(shown), blanks);
}

FilterPtr nullary(unsigned long column, NullaryTableFilterCondition condition)
{
    return std::make_unique<NullaryConditionTableFilter>(column, condition);
}

FilterPtr unary(unsigned long column, UnaryTableFilterCondition condition, std::string operand)
{
    return std::make_unique<UnaryConditionTableFilter>(column, condition, std::move(operand));
}

FilterPtr composite(std::vector<FilterPtr> children,
                    CompositeTableFilterOperator op = CompositeTableFilterOperator::All)
{
    return std::make_unique<CompositeTableFilter>(std::move(children), op);
}

// The filters are taken by value and moved in, because a unique_ptr cannot be copied out of an
// initializer list. The fold over the comma runs left to right, so the children keep the order of
// the arguments.
template <typename... Filters>
std::vector<FilterPtr> list(Filters... filters)
{
    std::vector<FilterPtr> result;
    (result.push_back(std::move(filters)), ...);
    return result;
}

// A composite of every kind, one composite nested.
FilterPtr sample()
{
    // Each condition has its own column, so a change of one shows up in walk(). The tests below
    // also rely on the unary condition being child 1 of child 1.
    return composite(list(values(1, {"a", "b"}),
                          composite(list(nullary(2, NullaryTableFilterCondition::AboveAverage),
                                         unary(3, UnaryTableFilterCondition::Less, "10")),
                                    CompositeTableFilterOperator::Any)));
}

TableFilter& child(TableFilter& composite, std::size_t index)
{
    // A filter that is no composite makes this reference cast throw std::bad_cast; there is no
    // null result to check for.
    return *dynamic_cast<CompositeTableFilter&>(composite).getFilters().at(index);
}

// The column of every condition, depth first, and the kinds met.
struct Walk
{
    std::vector<unsigned long> columns;
    std::string kinds;
};

Walk walk(TableFilter const& filter)
{
    Walk result;
    // The lambda calls itself by name for the children, which needs a declared std::function type
    // here instead of auto. It holds itself and result by reference, so it must not outlive this
    // call.
    std::function<void(TableFilter const&)> step = [&](TableFilter const& visited) {
        visitWith<ConstTableFilterVisitor, ConstTableFilterTypes, void>(
            visited,
            [&](ValuesTableFilter const& f) {
                result.kinds += 'V';
                result.columns.push_back(f.getColumnIndex());
            },
            [&](NullaryConditionTableFilter const& f) {
                result.kinds += 'N';
                result.columns.push_back(f.getColumnIndex());
            },
            [&](UnaryConditionTableFilter const& f) {
                result.kinds += 'U';
                result.columns.push_back(f.getColumnIndex());
            },
            [&](CompositeTableFilter const& f) {
                // The brackets enclose whatever the children add, so the string records nesting as
                // well as order.
                result.kinds += '(';
                for (auto const& child : f.getFilters())
                    step(*child);
                result.kinds += ')';
            });
    };
    step(filter);
    return result;
}
} // namespace

TEST(TableFilterConditions, EqualityLooksAtTheClassAndEveryMemberDownThroughComposites)
{
    struct Case
    {
        char const* label;
        FilterPtr a;
        FilterPtr b;
        bool equal;
    };
    // Case holds unique_ptrs and can only be moved, so the rows are pushed one at a time; a braced
    // list of them would have to be copied.
    std::vector<Case> cases;
    cases.push_back({"same values", values(1, {"a"}), values(1, {"a"}), true});
    cases.push_back({"values column", values(1, {"a"}), values(2, {"a"}), false});
    cases.push_back({"shown values", values(1, {"a"}), values(1, {"a", "b"}), false});
    cases.push_back({"blanks", values(1, {"a"}), values(1, {"a"}, true), false});
    cases.push_back({"nullary condition", nullary(1, NullaryTableFilterCondition::Blank),
                     nullary(1, NullaryTableFilterCondition::NonBlank), false});
    cases.push_back({"unary operand", unary(1, UnaryTableFilterCondition::Greater, "5"),
                     unary(1, UnaryTableFilterCondition::Greater, "6"), false});
    cases.push_back({"unary condition", unary(1, UnaryTableFilterCondition::Greater, "5"),
                     unary(1, UnaryTableFilterCondition::GreaterOrEqual, "5"), false});
    // The same column in another kind of condition is another condition.
    cases.push_back({"kinds", nullary(1, NullaryTableFilterCondition::Blank),
                     unary(1, UnaryTableFilterCondition::Equal, ""), false});
    cases.push_back({"same tree", sample(), sample(), true});
    // The left side takes the default operator All, so the operator is the sole difference.
    cases.push_back({"operator", composite(list(values(1, {"a"}))),
                     composite(list(values(1, {"a"})), CompositeTableFilterOperator::Any), false});
    cases.push_back({"child order", composite(list(values(1, {"a"}), values(2, {"b"}))),
                     composite(list(values(2, {"b"}), values(1, {"a"}))), false});
    // Repeating an equal child makes another condition: the children are not compared as a set.
    cases.push_back({"child count", composite(list(values(1, {"a"}))),
                     composite(list(values(1, {"a"}), values(1, {"a"}))), false});
    // The right side repeats sample() except for the operand two levels down, "11" instead of
    // "10".
    cases.push_back({"nested operand", sample(),
                     composite(list(values(1, {"a", "b"}),
                                    composite(list(nullary(2, NullaryTableFilterCondition::AboveAverage),
                                                   unary(3, UnaryTableFilterCondition::Less, "11")),
                                              CompositeTableFilterOperator::Any))),
                     false});
    cases.push_back({"composite of one is not its child", composite(list(values(1, {"a"}))), values(1, {"a"}),
                     false});

    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Both orders are tried, since a comparison led by the left side's class could answer
        // differently once the sides are swapped, as with a composite and its lone child.
        EXPECT_EQ(*c.a == *c.b, c.equal);
        EXPECT_EQ(*c.b == *c.a, c.equal);
        EXPECT_EQ(*c.a != *c.b, !c.equal);
    }
    EXPECT_TRUE(areTableFiltersEqual(nullptr, nullptr));
    // The temporary tree lives until the call has returned, so the raw pointer stays valid while
    // it is compared.
    EXPECT_FALSE(areTableFiltersEqual(sample().get(), nullptr));
    EXPECT_FALSE(areTableFiltersEqual(nullptr, sample().get()));
}

TEST(TableFilterConditions, AClonedCompositeOwnsCopiesOfItsChildren)
{
    FilterPtr const original = sample();
    FilterPtr const copy = deepCopy(*original);
    ASSERT_NE(dynamic_cast<CompositeTableFilter*>(copy.get()), nullptr);
    EXPECT_EQ(*copy, *original);

    // The copy's nested condition is a separate object: changing it leaves
    // the original alone.
    TableFilter& copiedNested = child(child(*copy, 1), 1);
    EXPECT_NE(&copiedNested, &child(child(*original, 1), 1));
    // The cast is unchecked and holds because child 1 of child 1 is the unary condition, which has
    // a column. Its column goes from 3 to 7.
    static_cast<ByColumnTableFilter&>(copiedNested).setColumnIndex(7);
    EXPECT_NE(*copy, *original);
    EXPECT_EQ(walk(*original).columns, (std::vector<unsigned long>{1, 2, 3}));

    // Copying by value deep-copies as well.
    CompositeTableFilter assigned;
    // The cast selects the copy assignment of the composite itself. The children are held by
    // unique_ptr, so the target needs new ones of its own, which the address check below confirms.
    assigned = static_cast<CompositeTableFilter const&>(*original);
    EXPECT_EQ(static_cast<TableFilter const&>(assigned), *original);
    EXPECT_NE(assigned.getFilters()[0].get(), &child(*original, 0));
}

TEST(TableFilterConditions, EachKindReachesItsOwnVisitAndAChangingVisitorMovesColumns)
{
    FilterPtr const filter = sample();
    Walk const before = walk(*filter);
    EXPECT_EQ(before.kinds, "(V(NU))");
    EXPECT_EQ(before.columns, (std::vector<unsigned long>{1, 2, 3}));

    // Moves every by-column condition two columns right.
    std::function<void(TableFilter&)> shift = [&](TableFilter& visited) {
        // Two handlers are enough for the four kinds: a composite matches its own overload
        // exactly, while the three column conditions convert to their common base
        // ByColumnTableFilter.
        visitWith<TableFilterVisitor, TableFilterTypes, void>(
            visited, [&](CompositeTableFilter& f) {
                for (auto& child : f.getFilters())
                    shift(*child);
            },
            [](ByColumnTableFilter& f) { f.setColumnIndex(f.getColumnIndex() + 2); });
    };
    shift(*filter);
    EXPECT_EQ(walk(*filter).columns, (std::vector<unsigned long>{3, 4, 5}));
    EXPECT_EQ(walk(*filter).kinds, "(V(NU))");
}

TEST(TableFilterInfoTest, TheDataRowsAreTheRangeBelowItsHeaderRow)
{
    // Ranges give first row, first column, end row and end column, with the ends exclusive.
    // Leaving out the header moves the first row alone, from 1 to 2, so rows 2 to 6 remain.
    EXPECT_EQ(TableFilterInfo(TableRange(1, 2, 7, 5)).getFilterRangeWithoutHeader(),
              boost::make_optional(TableRange(2, 2, 7, 5)));
    // Rows 1 and 2 are the smallest case with data: one header row and one row below it.
    EXPECT_EQ(TableFilterInfo(TableRange(1, 2, 3, 5)).getFilterRangeWithoutHeader(),
              boost::make_optional(TableRange(2, 2, 3, 5)));
    // A filter over its header row alone filters nothing.
    EXPECT_EQ(TableFilterInfo(TableRange(4, 0, 5, 3)).getFilterRangeWithoutHeader(), boost::none);
    // The full range is still reported, header row included, when there are no data rows.
    EXPECT_EQ(TableFilterInfo(TableRange(4, 0, 5, 3)).getFilterRange(), TableRange(4, 0, 5, 3));
}

TEST(TableFilterInfoTest, ACopyHoldsItsOwnConditionAndEqualityComparesRangeAndCondition)
{
    TableFilterInfo const info(TableRange(0, 0, 5, 4), sample());
    TableFilterInfo copy(info);
    EXPECT_EQ(copy, info);
    ASSERT_NE(copy.getFilter(), nullptr);
    // This compares addresses, whereas the equality above compares contents.
    EXPECT_NE(copy.getFilter(), info.getFilter());

    TableFilterInfo assigned(TableRange(9, 9, 10, 10));
    assigned = info;
    EXPECT_EQ(assigned, info);
    EXPECT_NE(assigned.getFilter(), info.getFilter());

    // Each of these differs from info in one respect: the end column, the absence of a condition,
    // and a condition that is just the first child of the full tree.
    EXPECT_NE(TableFilterInfo(TableRange(0, 0, 5, 3), sample()), info);
    EXPECT_NE(TableFilterInfo(TableRange(0, 0, 5, 4)), info);
    EXPECT_NE(TableFilterInfo(TableRange(0, 0, 5, 4), values(1, {"a", "b"})), info);

    // Setting null removes the condition, which leaves the same state as constructing from the
    // range alone.
    copy.setFilter(nullptr);
    EXPECT_EQ(copy.getFilter(), nullptr);
    EXPECT_EQ(copy, TableFilterInfo(TableRange(0, 0, 5, 4)));
    copy.setFilter(sample());
    EXPECT_EQ(copy, info);
}
