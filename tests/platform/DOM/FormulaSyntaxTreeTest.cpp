/*
 * Checks that a formula's syntax tree can be flattened to a stack of expressions and rebuilt from
 * it, and that formulas copy deeply and compare by content. One sample tree feeds most tests:
 * toExprStack lists raw pointers into it, operands first, and cloneToSyntaxTree hands copies to a
 * callable and assembles a new tree from what comes back. Trees are mostly checked by their
 * printed form. The last test moves up to a FieldInfo that holds a formula.
 */
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Formula.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::DOM;
namespace FST = Vorn::DOM::FormulaSyntaxTree;

// SUM('Prices'!A1:B2, -C3) + 2
FST::ExprPtr sampleTree()
{
    // An initializer list can only be copied from and these pointers only move, so the arguments
    // are pushed one by one.
    std::vector<FST::ExprPtr> arguments;
    // Addresses count from zero: (0, 0) prints as A1, (1, 1) as B2 and (2, 2) as C3. The table is
    // named on the first corner only and prints once, before the whole range.
    arguments.push_back(std::make_unique<FST::CellRange>(FST::CellAddress(0, 0, FST::TableAddress(std::string("Prices"))),
                                                         FST::CellAddress(1, 1)));
    arguments.push_back(std::make_unique<FST::Operator>("-", std::make_unique<FST::CellAddress>(2, 2)));
    return std::make_unique<FST::Operator>("+", std::make_unique<FST::Function>("SUM", std::move(arguments)),
                                           std::make_unique<FST::Number>(2));
}

std::vector<std::string> printed(std::vector<FST::Expr const*> const& stack)
{
    std::vector<std::string> result;
    for (FST::Expr const* expression : stack)
        result.push_back(expression->toString());
    return result;
}
} // namespace

TEST(FormulaSyntaxTree, TheExprStackListsOperandsBeforeTheirExpressionAndTheRootLast)
{
    FST::ExprPtr const tree = sampleTree();
    EXPECT_EQ(tree->toString(), "(SUM('Prices'!A1:B2,-C3)+2)");
    // Six entries for six expressions: the range counts as one, and its two corners get no entries
    // of their own.
    std::vector<std::string> const expected{"'Prices'!A1:B2", "C3", "-C3", "SUM('Prices'!A1:B2,-C3)", "2",
                                            "(SUM('Prices'!A1:B2,-C3)+2)"};
    EXPECT_EQ(printed(FST::toExprStack(*tree)), expected);
}

TEST(FormulaSyntaxTree, CloneToSyntaxTreeRebuildsThroughTheCallable)
{
    FST::ExprPtr const tree = sampleTree();
    int calls = 0;
    auto identity = [&calls](FST::ExprPtr copy) {
        ++calls;
        return copy;
    };
    FST::ExprPtr const copy = FST::cloneToSyntaxTree(FST::toExprStack(*tree),
                                                     makeCallableRef<FST::ExprPtr(FST::ExprPtr)>(identity));
    EXPECT_EQ(calls, 6);
    EXPECT_TRUE(*copy == *tree);
    EXPECT_NE(copy.get(), tree.get());

    // A replacement made for an operand ends up in the new tree only.
    auto doubleNumbers = [](FST::ExprPtr copy) -> FST::ExprPtr {
        // The 2 added at the end is the only Number in the tree, since the digits of A1, B2 and C3
        // belong to addresses. So one leaf turns from 2 into 4, and the "+" above it is built over
        // the replacement.
        if (auto const* number = dynamic_cast<FST::Number const*>(copy.get()))
            return std::make_unique<FST::Number>(number->getValue() * 2);
        return copy;
    };
    FST::ExprPtr const changed = FST::cloneToSyntaxTree(FST::toExprStack(*tree),
                                                        makeCallableRef<FST::ExprPtr(FST::ExprPtr)>(doubleNumbers));
    EXPECT_EQ(changed->toString(), "(SUM('Prices'!A1:B2,-C3)+4)");
    EXPECT_EQ(tree->toString(), "(SUM('Prices'!A1:B2,-C3)+2)");
}

TEST(FormulaSyntaxTreeDeathTest, AStackThatIsNoWholeTreeIsFatal)
{
    FST::ExprPtr const tree = sampleTree();
    auto identity = [](FST::ExprPtr copy) { return copy; };
    auto const ref = makeCallableRef<FST::ExprPtr(FST::ExprPtr)>(identity);
    std::vector<FST::Expr const*> stack = FST::toExprStack(*tree);
    // Without the range, C3 is consumed by the minus, and SUM then needs two operands but finds
    // only -C3. The death patterns are regular expressions, hence the escaped parentheses.
    std::vector<FST::Expr const*> const withoutFirst(stack.begin() + 1, stack.end());
    EXPECT_DEATH(FST::cloneToSyntaxTree(withoutFirst, ref), "operands.size\\(\\) >= count");
    // Dropping the root "+" leaves two finished operands, the SUM and the 2, where exactly one
    // must remain as the tree.
    stack.pop_back();
    EXPECT_DEATH(FST::cloneToSyntaxTree(stack, ref), "operands.size\\(\\) == 1");
}

TEST(Formula, CopiesAreDeepAndEqualityComparesTreeFlagAndArraySize)
{
    Formula formula(sampleTree(), true);
    formula.setArrayFormulaSize(Size2D<unsigned int>(2, 3));
    Formula const copy = formula;
    ASSERT_NE(copy.getSyntaxTree(), nullptr);
    EXPECT_NE(copy.getSyntaxTree(), formula.getSyntaxTree());
    EXPECT_EQ(copy, formula);
    EXPECT_TRUE(copy.isForceFormula());

    EXPECT_NE(Formula(sampleTree(), false), Formula(sampleTree(), true));
    // Tree and flag match here, so only the 2 by 3 array size can make the difference.
    EXPECT_NE(Formula(sampleTree(), true), formula);
    EXPECT_NE(Formula(std::make_unique<FST::Number>(2), false), Formula(std::make_unique<FST::Number>(3), false));
    // Both hold a 2, but a number and a string are different expressions.
    EXPECT_NE(Formula(std::make_unique<FST::Number>(2), false), Formula(std::make_unique<FST::String>("2"), false));
    EXPECT_EQ(Formula(), Formula());
    EXPECT_NE(Formula(), Formula(std::make_unique<FST::Number>(2), false));

    // A table named by UUID differs from one named by text.
    UUID const uuid = UUID::generate();
    EXPECT_NE(FST::Label("x", FST::TableAddress(uuid)), FST::Label("x", FST::TableAddress(uuid.toString())));
}

TEST(Formula, AsFieldInfoItsOperationValueEqualsItsClone)
{
    FieldInfo const info(Formula(sampleTree(), false));
    FieldInfo const clone = cloneDataValue(info);
    EXPECT_TRUE(areDataValuesEqual(info, clone));
    EXPECT_NE(boost::get<Formula>(clone).getSyntaxTree(), boost::get<Formula>(info).getSyntaxTree());
    EXPECT_FALSE(areDataValuesEqual(info, FieldInfo(Formula(std::make_unique<FST::Number>(1), false))));
    // NaN is unequal to itself under ==, so a plain comparison of the numbers would call an
    // untouched clone changed.
    FieldInfo const nan(Formula(std::make_unique<FST::Number>(std::nan("")), false));
    EXPECT_TRUE(areDataValuesEqual(nan, cloneDataValue(nan)));
}
