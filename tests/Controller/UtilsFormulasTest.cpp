/*
 * Checks two groups of helpers: finding and replacing references to a table inside a formula, and
 * turning values, texts and formula results into the blocks and format of a cell. The formula
 * tests build one fixed expression with four places for a table address and compare whole formulas
 * after a replacement. The cell tests look at the kind of block produced, whether the hyperlink
 * arrives, and whether the format is unset, set to null or set to a value.
 */
#include "Controller/Ctrl_Utils.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
namespace FST = Vorn::DOM::FormulaSyntaxTree;
using Vorn::DOM::Formula;

// Generated anew on each run, so the tests may rely only on the three being different, not on
// their values or order.
UUID const tableA = UUID::generate();
UUID const tableB = UUID::generate();
UUID const tableC = UUID::generate();

// A table address can hold a UUID or a name. The two helpers make the choice visible in the tests,
// which depend on it.
FST::TableAddress byUUID(UUID const& uuid)
{
    return FST::TableAddress(uuid);
}
FST::TableAddress byName(std::string const& name)
{
    return FST::TableAddress(name);
}

// SUM(<first>:<second>) + <cell> + <label>
Formula formulaOf(boost::optional<FST::TableAddress> first, boost::optional<FST::TableAddress> second,
                  boost::optional<FST::TableAddress> cell, boost::optional<FST::TableAddress> label,
                  bool force = false)
{
    // Each parameter fills one place where an address may name a table, and boost::none leaves
    // that place without one. The tree is ((SUM(range) + cell) + label), so the range ends lie
    // deepest, inside a function argument.
    std::vector<FST::ExprPtr> arguments;
    arguments.push_back(std::make_unique<FST::CellRange>(FST::CellAddress(0, 0, std::move(first)),
                                                         FST::CellAddress(3, 1, std::move(second))));
    auto sum = std::make_unique<FST::Function>("SUM", std::move(arguments));
    auto plusCell = std::make_unique<FST::Operator>("+", std::move(sum),
                                                    std::make_unique<FST::CellAddress>(4, 2, std::move(cell)));
    return Formula(std::make_unique<FST::Operator>("+", std::move(plusCell),
                                                   std::make_unique<FST::Label>("Total", std::move(label))),
                   force);
}

std::string printed(Formula const& formula)
{
    return formula.getSyntaxTree()->toString();
}

// Shared by the tests, so comparing pointers shows that the very same link object arrives in the
// block, not an equal copy.
std::shared_ptr<DOM::Hyperlink const> const hyperlink = std::make_shared<DOM::Hyperlink const>(DOM::Hyperlink{"https://example.org", "", ""});
std::shared_ptr<DOM::CellFormat const> const percent = std::make_shared<DOM::CellFormat const>("0%");

// Gives the field of a cell that holds exactly one block. The reference points into the content,
// so the content has to be a named object that outlives its use.
DOM::FieldBlock const& onlyField(CellContentWithProps const& content)
{
    EXPECT_EQ(content.blocks.size(), 1u);
    auto const* field = dynamic_cast<DOM::FieldBlock const*>(content.blocks.at(0).get());
    EXPECT_NE(field, nullptr);
    return *field;
}
} // namespace

// ---- References to tables

TEST(FormulaReferences, OnlyReferencesByUUIDNameATable)
{
    struct Case
    {
        char const* name;
        Formula formula;
        bool refersToA;
    };
    // The last four cases put tableA in one place at a time, so a search that skips a place fails
    // under that place's name. The text of tableA's UUID given as a name must not match, because
    // names are not compared with UUIDs.
    std::vector<Case> cases;
    cases.push_back({"no tables", formulaOf(boost::none, boost::none, boost::none, boost::none), false});
    cases.push_back({"by name only", formulaOf(byName("A"), byName("A"), byName("A"), byName("A")), false});
    cases.push_back({"UUID text as a name", formulaOf(byName(tableA.toString()), boost::none, boost::none, boost::none), false});
    cases.push_back({"other table", formulaOf(byUUID(tableB), byUUID(tableB), byUUID(tableB), byUUID(tableB)), false});
    cases.push_back({"range first end", formulaOf(byUUID(tableA), boost::none, boost::none, boost::none), true});
    cases.push_back({"range second end", formulaOf(boost::none, byUUID(tableA), boost::none, boost::none), true});
    cases.push_back({"cell", formulaOf(boost::none, boost::none, byUUID(tableA), boost::none), true});
    cases.push_back({"label", formulaOf(boost::none, boost::none, boost::none, byUUID(tableA)), true});
    for (Case const& c : cases)
        EXPECT_EQ(hasReferenceToTable(c.formula, tableA), c.refersToA) << c.name;
    // An empty formula is valid input and refers to nothing.
    EXPECT_FALSE(hasReferenceToTable(Formula(), tableA));
}

TEST(FormulaReferences, ReplacingRewritesOnlyTheEndsThatNameTheOldTable)
{
    // Mixes a name, the old table, a third table and an empty place, so a replacement that reaches
    // too far changes one of the other three. The force flag is on to see that it is carried over.
    Formula const secondEndOnly = formulaOf(byName("A"), byUUID(tableA), byUUID(tableC), boost::none, true);
    Formula const replaced = replaceReferenceToTable(secondEndOnly, tableA, tableB);

    Formula const expected = formulaOf(byName("A"), byUUID(tableB), byUUID(tableC), boost::none, true);
    EXPECT_EQ(replaced, expected) << printed(replaced);
    EXPECT_TRUE(replaced.isForceFormula());
    EXPECT_FALSE(hasReferenceToTable(replaced, tableA));
    EXPECT_TRUE(hasReferenceToTable(replaced, tableB));
    EXPECT_TRUE(hasReferenceToTable(replaced, tableC));
    // The source is untouched.
    EXPECT_TRUE(hasReferenceToTable(secondEndOnly, tableA));

    // The opposite case: all four places name the old table and all must change. The flag is off
    // here and has to stay off, so it is copied and not simply set.
    Formula const everywhere = formulaOf(byUUID(tableA), byUUID(tableA), byUUID(tableA), byUUID(tableA));
    EXPECT_EQ(replaceReferenceToTable(everywhere, tableA, tableB),
              formulaOf(byUUID(tableB), byUUID(tableB), byUUID(tableB), byUUID(tableB)));
    EXPECT_FALSE(replaceReferenceToTable(everywhere, tableA, tableB).isForceFormula());
    // Replacing in an empty formula gives an empty formula back.
    EXPECT_EQ(replaceReferenceToTable(Formula(), tableA, tableB), Formula());
}

TEST(FormulaReferences, AnArrayFormulaStaysAnArrayFormula)
{
    Formula array = formulaOf(byUUID(tableA), boost::none, boost::none, boost::none);
    // The size is set on the formula beside its syntax tree, so a replacement that rebuilt only
    // the tree would lose it.
    array.setArrayFormulaSize(Size2D<unsigned int>(2, 4));
    EXPECT_TRUE(replaceReferenceToTable(array, tableA, tableB).getArrayFormulaSize() == array.getArrayFormulaSize());
}

// ---- Cell content

TEST(CellContent, ValuesBecomeFieldBlocksCarryingTheHyperlink)
{
    // A number becomes a field block that carries the link. With boost::none as the format the
    // content leaves the format unset, which is not the same as an optional holding a null
    // pointer.
    CellContentWithProps const number =
        makeCellContentWithProps(boost::variant<std::string, FloatNumber>(FloatNumber(2.5)), boost::none, hyperlink);
    EXPECT_EQ(boost::get<DOM::BlockValue<FloatNumber>>(onlyField(number).getFieldInfo()).value, FloatNumber(2.5));
    EXPECT_EQ(onlyField(number).getHyperlink(), hyperlink);
    EXPECT_EQ(number.format, boost::none);

    // An error value is kept as a typed value in a field, not as text, and the format given is
    // passed on unchanged.
    CellContentWithProps const error = makeCellContentWithProps(
        boost::variant<DOM::FormulaErrorType, bool>(DOM::FormulaErrorType::Name), boost::make_optional(percent), hyperlink);
    EXPECT_EQ(boost::get<DOM::BlockValue<DOM::FormulaErrorType>>(onlyField(error).getFieldInfo()).value,
              DOM::FormulaErrorType::Name);
    EXPECT_EQ(onlyField(error).getHyperlink(), hyperlink);
    EXPECT_EQ(error.format, boost::make_optional(percent));

    // Without a link the field has none, and no style is made up for it either.
    CellContentWithProps const boolean =
        makeCellContentWithProps(boost::variant<DOM::FormulaErrorType, bool>(true), boost::none, nullptr);
    EXPECT_TRUE(boost::get<DOM::BlockValue<bool>>(onlyField(boolean).getFieldInfo()).value);
    EXPECT_EQ(onlyField(boolean).getHyperlink(), nullptr);
    EXPECT_EQ(onlyField(boolean).getSharedStyle(), nullptr);
}

TEST(CellContent, ATextIsOneParagraphOfOneTextRunWithoutTheHyperlink)
{
    // The link is passed in on purpose: a text has to drop it, unlike the number above. Both the
    // run's style and the paragraph's run properties are checked, so it cannot slip in by either
    // way.
    CellContentWithProps const content = makeCellContentWithProps(
        boost::variant<std::string, FloatNumber>(std::string("total")), boost::make_optional(percent), hyperlink);
    ASSERT_EQ(content.blocks.size(), 1u);
    auto const* paragraph = dynamic_cast<DOM::Paragraph const*>(content.blocks[0].get());
    ASSERT_NE(paragraph, nullptr);
    ASSERT_EQ(paragraph->getRuns().size(), 1u);
    auto const* run = dynamic_cast<DOM::TextRun const*>(paragraph->getRuns()[0].get());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getText(), "total");
    EXPECT_EQ(run->getStyle().getHyperlink(), nullptr);
    EXPECT_EQ(paragraph->getStyle().getRunProps(), nullptr);
    EXPECT_EQ(content.format, boost::make_optional(percent));
}

TEST(CellContent, TextWithPropsAlwaysSetsItsFormat)
{
    CellContentWithProps const withFormat = makeCellContentWithProps(OfficeUtils::TextWithCellProps{"a", percent}, hyperlink);
    EXPECT_EQ(withFormat.blocks.size(), 1u);
    EXPECT_EQ(withFormat.format, boost::make_optional(percent));

    // A null format still gives a filled optional, so the cell's format is set to none instead of
    // being left unset. The check with has_value has to stop the test before the optional is read.
    CellContentWithProps const withoutFormat = makeCellContentWithProps(OfficeUtils::TextWithCellProps{"a", nullptr}, hyperlink);
    ASSERT_TRUE(withoutFormat.format.has_value());
    EXPECT_EQ(*withoutFormat.format, nullptr);

    // An empty text is an empty cell with the format, not a fatal error.
    CellContentWithProps const empty = makeCellContentWithProps(OfficeUtils::TextWithCellProps{"", percent}, hyperlink);
    EXPECT_TRUE(empty.blocks.empty());
    EXPECT_EQ(empty.format, boost::make_optional(percent));
}

TEST(CellContent, AFormulaResultTakesTheFormatItImplies)
{
    OfficeUtils::LocaleContext locale;
    // Replaces the word for true, so a result that ignored the locale would be noticed.
    locale.trueText = "WAHR";
    // The format comes from the result itself, since this overload takes no format of its own. A
    // number stays a field with the link.
    CellContentWithProps const number =
        makeCellContentWithProps(FormulaResult(FormulaModel::FormulaNumber{0.25, percent}), locale, hyperlink);
    EXPECT_EQ(boost::get<DOM::BlockValue<FloatNumber>>(onlyField(number).getFieldInfo()).value, FloatNumber(0.25));
    EXPECT_EQ(onlyField(number).getHyperlink(), hyperlink);
    EXPECT_EQ(number.format, boost::make_optional(percent));

    // A boolean result becomes text in the locale's wording, whereas a boolean passed in directly
    // above became a field. Its format is set, but to null.
    CellContentWithProps const boolean =
        makeCellContentWithProps(FormulaResult(FormulaModel::FormulaBoolean{true}), locale, hyperlink);
    ASSERT_EQ(boolean.blocks.size(), 1u);
    auto const* paragraph = dynamic_cast<DOM::Paragraph const*>(boolean.blocks[0].get());
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(dynamic_cast<DOM::TextRun const&>(*paragraph->getRuns().at(0)).getText(), "WAHR");
    ASSERT_TRUE(boolean.format.has_value());
    EXPECT_EQ(*boolean.format, nullptr);

    // An error result also becomes text, here "#DIV/0!", and not the typed value that a direct
    // error gives.
    CellContentWithProps const error =
        makeCellContentWithProps(FormulaResult(FormulaModel::FormulaError{DOM::FormulaErrorType::DivisionByZero}),
                                 locale, nullptr);
    // The casts to references and at() throw if the content has another shape, so a wrong
    // structure fails the test here.
    EXPECT_EQ(dynamic_cast<DOM::TextRun const&>(*dynamic_cast<DOM::Paragraph const&>(*error.blocks.at(0)).getRuns().at(0))
                  .getText(),
              "#DIV/0!");
    EXPECT_TRUE(error.format.has_value());
}

TEST(CellContent, AFormulaResultThatReadsAsNothingIsAnEmptyCell)
{
    OfficeUtils::LocaleContext const locale;
    // No value and an empty string take the same path: no blocks, but a format set to null. An
    // empty string must not reach the direct text overload, for which it is fatal.
    for (FormulaResult const& value : {FormulaResult(FormulaModel::FormulaEmpty()),
                                       FormulaResult(FormulaModel::FormulaString{""})})
    {
        CellContentWithProps const content = makeCellContentWithProps(value, locale, hyperlink);
        EXPECT_TRUE(content.blocks.empty());
        ASSERT_TRUE(content.format.has_value());
        EXPECT_EQ(*content.format, nullptr);
    }
}

TEST(CellContentDeathTest, ADirectEmptyTextIsFatal)
{
    // The pattern is a regular expression, so the parentheses of the failed condition are escaped.
    // Callers of this overload have to handle an empty text beforehand, while TextWithCellProps
    // accepts one.
    EXPECT_DEATH(makeCellContentWithProps(boost::variant<std::string, FloatNumber>(std::string()), boost::none, hyperlink),
                 "!text.empty\\(\\)");
}
