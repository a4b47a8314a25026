/*
 * Builds formula trees by hand, prints them and parses the text again, in A1 notation and in the
 * portable one. Both engines work on one workbook, and a cell position goes with each print and
 * parse because the portable notation writes relative references as offsets from it. Equality of
 * trees, not of text, decides whether a round trip succeeded. Further tests pin down error
 * positions, parser switches, nesting limits and locales, and one feeds randomly altered formulas
 * through the same round trip.
 */
#include "Formulas/Public/Frm_CellResolution.h"
#include "FormulaWorkbook.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
namespace FST = Vorn::DOM::FormulaSyntaxTree;
using Formulas::Context;
using Formulas::FormulaEngine;
using Formulas::NotationMode;
using Formulas::ParserParams;

FST::ExprPtr number(double value)
{
    return std::make_unique<FST::Number>(value);
}

// The index is zero-based. The limit passed along is what tells a row from a column in range
// checks, so row() and column() are not interchangeable.
FST::Axis row(unsigned long index, bool absolute = false)
{
    return FST::Axis(index, FST::Axis::rowLimit, absolute);
}

FST::Axis column(unsigned long index, bool absolute = false)
{
    return FST::Axis(index, FST::Axis::columnLimit, absolute);
}

// Without a table the address has none of its own, which is different from a table address with an
// empty name.
FST::ExprPtr cell(FST::Axis r, FST::Axis c, boost::optional<FST::TableAddress> table = boost::none)
{
    return std::make_unique<FST::CellAddress>(std::move(r), std::move(c), std::move(table));
}

FST::ExprPtr binary(char const* symbol, FST::ExprPtr left, FST::ExprPtr right)
{
    return std::make_unique<FST::Operator>(symbol, std::move(left), std::move(right));
}

FST::ExprPtr unary(char const* symbol, FST::ExprPtr operand)
{
    return std::make_unique<FST::Operator>(symbol, std::move(operand));
}

FST::ExprPtr call(char const* name, std::vector<FST::ExprPtr> arguments)
{
    return std::make_unique<FST::Function>(name, std::move(arguments));
}

// A vector of unique pointers cannot be filled from a braced list, since that would copy them. The
// comma fold pushes the arguments from left to right, so their order is kept, and each may be a
// pointer to a different node type that converts to ExprPtr.
template <typename... Args>
std::vector<FST::ExprPtr> list(Args... args)
{
    std::vector<FST::ExprPtr> result;
    (result.push_back(std::move(args)), ...);
    return result;
}

// The workbook, its engine and the engine's portable derivative.
class FormulaText : public ::testing::Test
{
protected:
    FormulaText()
        : engine(book.engine)
        , portable(engine.createDerivedEngine(OfficeUtils::LocaleContext::getEnLocaleContext(),
                                              OfficeUtils::FormatContext::getDefault(), NotationMode::portable))
    {
    }

    DOM::Table const& sheet(std::size_t index) { return book.sheet(index); }

    // The context must come from the engine that does the work, as each engine has its own
    // provider. The table is the first sheet throughout.
    Context at(FormulaEngine const& e, unsigned long r, unsigned long c)
    {
        return Context(e.getContextProvider().getTableContext(sheet(0)), r, c);
    }

    // The parsed tree, failing the test on an error.
    FST::ExprPtr parse(FormulaEngine const& e, std::string const& text, unsigned long r = 0, unsigned long c = 0)
    {
        // The switches in order: a leading "=" is accepted, 0 leaves the nesting limit at its
        // default, references may name a sheet, and function names are not kept as typed.
        Formulas::ParseResult result = e.parse(text, ParserParams{at(e, r, c), true, 0, true, false});
        EXPECT_TRUE(result) << text << ": " << result.getError() << " at " << result.getErrorPosition();
        // On failure this is null, and the EXPECT above does not stop the test, so a caller should
        // assert the tree before dereferencing it.
        return result.takeSyntaxTree();
    }

    std::string print(FormulaEngine const& e, FST::Expr const& expression, unsigned long r = 0, unsigned long c = 0)
    {
        return e.getStringRepresentation(expression, at(e, r, c));
    }

    // The order of these members matters: `engine` refers into `book` and `portable` is derived
    // from `engine`, so the book has to be constructed first and destroyed last.
    FormulaTest::Workbook book;
    FormulaEngine& engine;
    std::unique_ptr<FormulaEngine> portable;
};

TEST_F(FormulaText, RelativePartsMoveByTheOffsetBetweenPrintingAndParsing)
{
    // Row 2 seen from row 3 is R[-1], and the column is unchanged, so C[0]. Read at row 7 the same
    // text means row 6.
    DOM::Formula const formula(cell(row(2), column(0)), false);
    std::string const text = portable->getStringRepresentation(formula, at(*portable, 3, 0));
    EXPECT_EQ("=R[-1]C[0]", text);
    EXPECT_EQ(FST::CellAddress(row(6), column(0)), *parse(*portable, text, 7, 0));

    // Absolute parts stay; mixed ones move along their relative axis only.
    FST::CellRange const range(FST::CellAddress(row(2, true), column(0, true)),
                               FST::CellAddress(row(4), column(3, true), FST::TableAddress(std::string("My sheet"))));
    // Absolute parts are written one-based without brackets: row 2 is R3 and column 3 is C4. The
    // relative row 4 seen from row 3 is R[1], which becomes row 9 when read at row 8.
    std::string const rangeText = print(*portable, range, 3, 1);
    EXPECT_EQ("=R3C1:'My sheet'!R[1]C4", rangeText);
    FST::CellRange const moved(FST::CellAddress(row(2, true), column(0, true)),
                               FST::CellAddress(row(9), column(3, true), FST::TableAddress(std::string("My sheet"))));
    EXPECT_EQ(moved, *parse(*portable, rangeText, 8, 5));

    // Moving a reference off the sheet is an error, not a wrap.
    Formulas::ParseResult const off = portable->parse(text, ParserParams{at(*portable, 0, 0)});
    EXPECT_FALSE(off);
    EXPECT_EQ("reference outside the sheet", off.getError());
}

TEST_F(FormulaText, EveryKindPrintsAndParsesBackToAnEqualTree)
{
    UUID const uuid = sheet(1).getUUID();
    std::vector<FST::ExprPtr> trees;
    trees.push_back(number(0));
    trees.push_back(number(2.5));
    // A negative number is a single Number node and must come back as one, not as a minus applied
    // to 0.125.
    trees.push_back(number(-0.125));
    trees.push_back(number(1e20));
    trees.push_back(number(0.1));
    trees.push_back(number(1e-7));
    trees.push_back(std::make_unique<FST::String>("say \"hi\""));
    trees.push_back(std::make_unique<FST::String>(""));
    trees.push_back(std::make_unique<FST::Boolean>(true));
    trees.push_back(std::make_unique<FST::Boolean>(false));
    trees.push_back(std::make_unique<FST::Label>("Rate"));
    // The apostrophe forces quotes around the name and has to be doubled inside them.
    trees.push_back(std::make_unique<FST::Label>("Rate", FST::TableAddress(std::string("it's"))));
    trees.push_back(cell(row(0), column(0)));
    // The limits themselves are still valid indices: they are the last row and the last column.
    trees.push_back(cell(row(FST::Axis::rowLimit, true), column(FST::Axis::columnLimit)));
    trees.push_back(cell(row(7), column(27, true), FST::TableAddress(std::string("First"))));
    // These sheet names look like cell references in one notation or the other, so the text has to
    // keep them recognizable as names.
    trees.push_back(cell(row(1), column(1), FST::TableAddress(std::string("A1"))));
    trees.push_back(cell(row(1), column(1), FST::TableAddress(std::string("R1C1"))));
    trees.push_back(cell(row(1), column(1), FST::TableAddress(std::string())));
    trees.push_back(cell(row(1), column(1), FST::TableAddress(uuid)));
    // Lines given by ID instead of index, once on each axis; the absolute flag has to survive next
    // to an ID.
    trees.push_back(cell(FST::Axis(DOM::RowID(4), FST::Axis::rowLimit), column(2)));
    trees.push_back(cell(row(3, true), FST::Axis(DOM::ColumnID(12), FST::Axis::columnLimit, true)));
    trees.push_back(std::make_unique<FST::CellRange>(
        FST::CellAddress(row(1), column(1, true)),
        FST::CellAddress(row(6, true), column(2), FST::TableAddress(std::string("My sheet")))));
    trees.push_back(call("SUM", list(std::make_unique<FST::CellRange>(FST::CellAddress(row(0), column(0)),
                                                                       FST::CellAddress(row(3), column(0))),
                                     number(1))));
    trees.push_back(call("NOW", {}));
    trees.push_back(call("IF", list(binary("<=", cell(row(0), column(0)), number(3)), std::make_unique<FST::String>("x"),
                                    call("LOG10", list(number(100))))));
    // From here on the shape of the tree matters. (1+2)*3 needs its brackets while 1+2*3 does not,
    // and 1-(2-3) must not be read back as (1-2)-3.
    trees.push_back(binary("*", binary("+", number(1), number(2)), number(3)));
    trees.push_back(binary("+", number(1), binary("*", number(2), number(3))));
    trees.push_back(binary("-", number(1), binary("-", number(2), number(3))));
    trees.push_back(binary("-", binary("-", number(1), number(2)), number(3)));
    trees.push_back(binary("^", binary("^", number(2), number(3)), number(2)));
    trees.push_back(binary("^", number(2), binary("^", number(3), number(2))));
    trees.push_back(binary("&", std::make_unique<FST::String>("a"), binary("=", number(1), number(1))));
    trees.push_back(binary("<>", binary("&", number(1), number(2)), number(3)));
    // A negative base: without brackets the text would be read as the negation of 1^2, which is
    // the separate tree further down.
    trees.push_back(binary("^", number(-1), number(2)));
    trees.push_back(binary("-", number(1), number(-1)));
    // A minus applied to 1 and the number -1 are different trees, so the printed text has to
    // differ as well.
    trees.push_back(unary("-", number(1)));
    trees.push_back(unary("-", number(-1)));
    trees.push_back(unary("-", unary("-", cell(row(0), column(0)))));
    trees.push_back(unary("+", number(-1)));
    trees.push_back(unary("-", binary("^", number(1), number(2))));
    trees.push_back(unary("%", number(50)));
    trees.push_back(unary("%", number(-50)));
    trees.push_back(unary("-", unary("%", number(50))));
    trees.push_back(unary("%", binary("+", number(1), number(2))));
    // Error values and array constants are held as plain text in one node.
    trees.push_back(std::make_unique<FST::Other>("#REF!"));
    trees.push_back(std::make_unique<FST::Other>("#DIV/0!"));
    trees.push_back(std::make_unique<FST::Other>("#N/A"));
    trees.push_back(std::make_unique<FST::Other>("{1,-2.5;\"a\",TRUE}"));

    for (FormulaEngine const* e : {&engine, portable.get()})
        for (auto const& tree : trees)
        {
            // Printing and parsing use the same cell, (5, 3). As it is not the origin, relative
            // parts of the portable text get negative offsets as well, such as R[-5] for row 0.
            std::string const text = print(*e, *tree, 5, 3);
            FST::ExprPtr const back = parse(*e, text, 5, 3);
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(*tree, *back) << text << " read back as " << back->toString();
        }
}

TEST_F(FormulaText, TextIsWrittenInTheEngineNotation)
{
    struct Case
    {
        FST::ExprPtr tree;
        char const* a1;
        char const* portable;
    };
    // Filled one by one because a Case owns its tree and cannot be copied out of a braced list.
    std::vector<Case> cases;
    // Everything is printed at (1, 1). B3 is row 2 and column 1, so the portable offsets are 1 and
    // 0.
    cases.push_back({cell(row(2), column(1)), "=B3", "=R[1]C[0]"});
    cases.push_back({cell(row(2, true), column(1, true)), "=$B$3", "=R3C2"});
    // Column 27 is AB, as Z is 25 and AA is 26; seen from column 1 it is 26 away.
    cases.push_back({cell(row(2, true), column(27)), "=AB$3", "=R3C[26]"});
    cases.push_back({std::make_unique<FST::CellRange>(FST::CellAddress(row(2), column(1)),
                                                      FST::CellAddress(row(6), column(2))),
                     "=B3:C7", "=R[1]C[0]:R[5]C[1]"});
    cases.push_back({cell(row(0), column(0), FST::TableAddress(std::string("First"))), "=First!A1", "=First!R[-1]C[-1]"});
    cases.push_back({cell(row(0), column(0), FST::TableAddress(std::string("it's 2"))), "='it''s 2'!A1",
                     "='it''s 2'!R[-1]C[-1]"});
    // An ID is written as it is in both notations, and in A1 mode the other axis then switches to
    // the bracketed offset form too.
    cases.push_back({cell(FST::Axis(DOM::RowID(4), FST::Axis::rowLimit), column(2)), "=R#4C[1]", "=R#4C[1]"});
    cases.push_back({binary("*", binary("+", number(1), number(2)), number(3)), "=(1+2)*3", "=(1+2)*3"});
    // The brackets keep this apart from the number -1.
    cases.push_back({unary("-", number(1)), "=-(1)", "=-(1)"});
    cases.push_back({std::make_unique<FST::Boolean>(true), "=TRUE", "=TRUE"});
    for (auto const& c : cases)
    {
        EXPECT_EQ(c.a1, print(engine, *c.tree, 1, 1));
        EXPECT_EQ(c.portable, print(*portable, *c.tree, 1, 1));
    }
    // An empty formula prints as nothing at all, without even the "=".
    EXPECT_EQ("", engine.getStringRepresentation(DOM::Formula(), at(engine, 0, 0)));
}

TEST_F(FormulaText, TypedTextIsReadAsAUserWritesIt)
{
    struct Case
    {
        char const* text;
        char const* printed;
    };
    // Printing normalizes what was typed: names of functions, constants and errors become upper
    // case, and needless brackets and blanks go, except inside an array constant, which keeps its
    // text. Both R[2]C3 and A1 style are read here: at (1, 1) the offset 2 gives row 3, printed as
    // 4, and column 3 is absolute, hence $C4. =RC and =RC2 are not taken that way, or they would
    // print as =B2 and =$B2. The "=" itself may be left out.
    Case const cases[] = {
        {"=sum(a1:b2)", "=SUM(A1:B2)"},
        {"= 1 + 2 * 3 ", "=1+2*3"},
        {"1+2", "=1+2"},
        {"=2^3^2", "=2^3^2"},
        {"=-2^2", "=-2^2"},
        {"=(((1)))", "=1"},
        {"=50%%", "=50%%"},
        {"=1<=2", "=1<=2"},
        {"=\"a\"&\"b\"<>\"c\"", "=\"a\"&\"b\"<>\"c\""},
        {"=true", "=TRUE"},
        {"=.5+1E3", "=0.5+1000"},
        {"=#ref!+#n/a", "=#REF!+#N/A"},
        {"=RC", "=RC"},
        {"=RC2", "=RC2"},
        {"=ABCD1", "=ABCD1"},
        {"=R[2]C3", "=$C4"},
        {"=XFD1048576", "=XFD1048576"},
        {"='My sheet'!B2:First!C3", "='My sheet'!B2:First!C3"},
        {"=First!Rate", "=First!Rate"},
        {"={ 1 , 2 ; 3 , 4 }", "={ 1 , 2 ; 3 , 4 }"},
    };
    for (Case const& c : cases)
    {
        FST::ExprPtr const tree = parse(engine, c.text, 1, 1);
        ASSERT_TRUE(tree) << c.text;
        EXPECT_EQ(c.printed, print(engine, *tree, 1, 1)) << c.text;
    }

    // An A1 reference names its cell wherever it is read.
    EXPECT_EQ(*parse(engine, "=B3", 0, 0), *parse(engine, "=B3", 9, 5));
    // A sheet named by UUID resolves to that sheet.
    FST::ExprPtr const byUUID = parse(engine, "=[" + sheet(1).getUUID().toString() + "]!B2");
    // The cast relies on the text being a single cell reference, which makes the root of the tree
    // a CellAddress. The context is sheet 0, so finding sheet 1 proves that the UUID was used.
    auto const resolved = Formulas::resolveCellIndices(static_cast<FST::CellAddress const&>(*byUUID),
                                                       engine.getContextProvider().getTableContext(sheet(0)));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(&sheet(1), &*resolved->firstTable);
}

TEST_F(FormulaText, MalformedTextIsAnErrorWithItsPosition)
{
    struct Case
    {
        char const* text;
        std::size_t position;
    };
    // Positions are zero-based byte offsets that count the "=". Something missing is reported
    // where it was expected, so =1+ gives 3, the end of the text. A bad token is reported at its
    // start: =A1048577, one row too many, gives 1, and so does a string without its closing quote.
    // In =1.5.3 the number ends after 1.5 and the rest is refused at 4.
    Case const cases[] = {
        {"", 0},
        {"=", 1},
        {"=1+", 3},
        {"=(1", 3},
        {"=1 2", 3},
        {"=A0", 1},
        {"=A1048577", 1},
        {"=XFE1", 1},
        {"=A99999999999999999999999999", 1},
        {"=R[-99999999999999999999]C[0]", 1},
        {"=R0C1", 1},
        {"=1e999", 1},
        {"=1.5.3", 4},
        {"=2A", 2},
        {"=SUM(1,", 7},
        {"=SUM(1,)", 7},
        {"=SUM(1;2)", 6},
        {"=\"abc", 1},
        {"='sheet", 1},
        {"='sheet'", 8},
        {"=First!", 7},
        {"=First!SUM(1)", 1},
        {"=A1:", 4},
        {"=A1:3", 4},
        {"=#FOO!", 1},
        {"={1,{2}}", 4},
        {"={1,A1}", 4},
        {"={1", 3},
        {"=[not-a-uuid]!A1", 1},
        {"=@A1", 1},
        {"=$foo", 1},
        {"==1", 1},
        {"=1+\xC3\xA9", 3},
        {"=)", 1},
    };
    for (Case const& c : cases)
    {
        Formulas::ParseResult result = engine.parse(c.text, ParserParams{at(engine, 0, 0)});
        EXPECT_FALSE(result) << c.text;
        EXPECT_FALSE(result.getError().empty()) << c.text;
        EXPECT_EQ(c.position, result.getErrorPosition()) << c.text << ": " << result.getError();
        // A failed parse hands out no partial tree.
        EXPECT_EQ(nullptr, result.takeSyntaxTree());
    }
}

TEST_F(FormulaText, SwitchesOfTheParameters)
{
    Context const context = at(engine, 0, 0);
    // With the second parameter off, a leading "=" is an error and the bare expression is
    // expected.
    EXPECT_FALSE(engine.parse("=1", ParserParams{context, false, 0, true, false}));
    EXPECT_TRUE(engine.parse("1", ParserParams{context, false, 0, true, false}));

    // With the fourth parameter off, any sheet name before a reference is refused, even that of
    // the context's own sheet, and before a defined name as well.
    EXPECT_FALSE(engine.parse("=First!A1", ParserParams{context, true, 0, false, false}));
    EXPECT_FALSE(engine.parse("='My sheet'!Rate", ParserParams{context, true, 0, false, false}));
    EXPECT_TRUE(engine.parse("=A1", ParserParams{context, true, 0, false, false}));

    // The last parameter keeps a function name as typed; otherwise it is put in upper case.
    Formulas::ParseResult kept = engine.parse("=myFunc(1)", ParserParams{context, true, 0, true, true});
    ASSERT_TRUE(kept);
    EXPECT_EQ("myFunc", static_cast<FST::Function const&>(*kept.getSyntaxTree()).getName());

    // Ten nested calls are too many for a limit of 5 and fit within 20.
    std::string nested = "=";
    for (int i = 0; i < 10; ++i)
        nested += "ABS(";
    nested += "1" + std::string(10, ')');
    EXPECT_FALSE(engine.parse(nested, ParserParams{context, true, 5, true, false}));
    EXPECT_TRUE(engine.parse(nested, ParserParams{context, true, 20, true, false}));
}

TEST_F(FormulaText, DeepNestingAndHugeTextAreRefusedWithoutExhaustingTheStack)
{
    Context const context = at(engine, 0, 0);
    // Deep enough in each form to overflow the stack of a recursive parser without a limit. The
    // chain 1+1+1... has no brackets, but its tree leans to the left and grows one level with each
    // operator, so it has to count as nesting too. The calls are left unclosed: the depth must be
    // noticed on the way in, before the missing brackets are.
    std::size_t const n = 200000;
    std::string const brackets = "=" + std::string(n, '(') + "1" + std::string(n, ')');
    std::string const minuses = "=" + std::string(n, '-') + "1";
    std::string chain = "=1";
    std::string calls = "=";
    for (std::size_t i = 0; i < n; ++i)
    {
        chain += "+1";
        calls += "F(";
    }
    for (std::string const& text : {brackets, minuses, chain, calls})
    {
        Formulas::ParseResult const result = engine.parse(text, ParserParams{context});
        EXPECT_FALSE(result);
        EXPECT_EQ("formula nested too deeply", result.getError());
    }

    // Within the default limit nesting is fine, and long flat argument lists are.
    std::string const shallow = "=" + std::string(ParserParams::defaultNestingLimit - 1, '(') + "1" +
                                std::string(ParserParams::defaultNestingLimit - 1, ')');
    EXPECT_TRUE(engine.parse(shallow, ParserParams{context}));
    // The largest limit the parameters allow still fits the stack.
    std::size_t const most = ParserParams::maxNestingLimit - 1;
    // The huge value is not taken literally but reduced to maxNestingLimit, as the 200000 brackets
    // are still refused with it below.
    ParserParams const deepest{context, true, std::size_t(-1), true, false};
    EXPECT_TRUE(engine.parse("=" + std::string(most, '(') + "1" + std::string(most, ')'), deepest));
    EXPECT_TRUE(engine.parse("=" + std::string(most, '-') + "1", deepest));
    std::string deepCalls = "=";
    // Starting at 1 gives most - 1 calls, the same number as the closing brackets appended below.
    for (std::size_t i = 1; i < most; ++i)
        deepCalls += "ABS(";
    EXPECT_TRUE(engine.parse(deepCalls + "1" + std::string(most - 1, ')'), deepest));
    EXPECT_FALSE(engine.parse(brackets, deepest));

    // Ten thousand further arguments add to the length of one list and not to the depth, so the
    // default limit must not stop them.
    std::string wide = "=SUM(1";
    for (std::size_t i = 0; i < 10000; ++i)
        wide += ",A1";
    EXPECT_TRUE(engine.parse(wide + ")", ParserParams{context}));
}

TEST_F(FormulaText, ArbitraryBytesNeverCrashAndWhatParsesPrintsBack)
{
    // Mutations of valid formulas: each either fails or gives a tree that
    // survives printing and parsing in both notations.
    std::vector<std::string> const seeds = {
        "=SUM(A1:$B$2,'My sheet'!C3,-1,-(1),2^-1,50%,\"a\"\"b\",TRUE,#N/A,{1,2;3,4})",
        "=R[-1]C[2]+R1C1*First!Rate&\"x\"",
        "=IF(A1<=3,-B2%,NOW())"};
    // Mostly characters that mean something in a formula, so that edits hit the grammar, plus a
    // newline and a lone byte that is not valid UTF-8 by itself.
    std::string const alphabet = "=+-*/^&%<>()[]{},;:!$#'\"._ AZaz019RCe\xC3\n";
    // The fixed seed makes the same mutations come up in each run, so a failure can be repeated.
    // Adding or reordering calls to random() changes all texts that follow.
    std::mt19937 random(29);
    for (int round = 0; round < 3000; ++round)
    {
        std::string text = seeds[random() % seeds.size()];
        for (int edits = 1 + random() % 4; edits > 0; --edits)
        {
            // One past the end is a possible place, for appending. Erasing and replacing therefore
            // check the place first and do nothing there. The added one also avoids a division by
            // zero once a text is empty.
            std::size_t const where = random() % (text.size() + 1);
            switch (random() % 3)
            {
            case 0:
                text.insert(where, 1, alphabet[random() % alphabet.size()]);
                break;
            case 1:
                if (where < text.size())
                    text.erase(where, 1);
                break;
            default:
                if (where < text.size())
                    text[where] = alphabet[random() % alphabet.size()];
            }
        }
        Formulas::ParseResult parsed = engine.parse(text, ParserParams{at(engine, 4, 4)});
        if (!parsed)
        {
            // The position may equal the length, when the error is at the end of the text.
            EXPECT_LE(parsed.getErrorPosition(), text.size());
            continue;
        }
        for (FormulaEngine const* e : {&engine, portable.get()})
        {
            // The tree from the A1 engine is printed by each engine in turn and read back by that
            // same engine at the same cell, (4, 4), so relative offsets cancel out.
            std::string const printed = print(*e, *parsed.getSyntaxTree(), 4, 4);
            Formulas::ParseResult again = e->parse(printed, ParserParams{at(*e, 4, 4)});
            ASSERT_TRUE(again) << text << " printed as " << printed << ": " << again.getError();
            EXPECT_EQ(*parsed.getSyntaxTree(), *again.getSyntaxTree()) << text << " printed as " << printed;
        }
    }
}

TEST_F(FormulaText, DerivedEnginesShareTheWorkbookAndTakeTheirLocale)
{
    // Engines refer to this object and do not copy it, as the address comparison below shows, so
    // it has to outlive the engines derived with it.
    OfficeUtils::LocaleContext german;
    german.trueText = "WAHR";
    german.falseText = "FALSCH";
    std::unique_ptr<FormulaEngine> const localized =
        engine.createDerivedEngine(german, OfficeUtils::FormatContext::getDefault(), NotationMode::a1);
    EXPECT_EQ(&book.document, localized->getContextProvider().getWorkbook());
    EXPECT_EQ(&german, &localized->getContextProvider().getLocaleContext());
    EXPECT_EQ(NotationMode::a1, localized->getMode());

    FST::Boolean const yes(true);
    EXPECT_EQ("=WAHR", print(*localized, yes));
    // The locale's words are recognized in any case, just like TRUE in the default locale.
    EXPECT_EQ(FST::Boolean(false), *parse(*localized, "=falsch"));
    // Where the words are not the locale's, TRUE is a name like any other.
    EXPECT_EQ(FST::Label("TRUE"), *parse(*localized, "=TRUE"));

    // The portable notation keeps the English words whatever the locale.
    std::unique_ptr<FormulaEngine> const invariant =
        localized->createDerivedEngine(german, OfficeUtils::FormatContext::getDefault(), NotationMode::portable);
    EXPECT_EQ("=TRUE", print(*invariant, yes));

    // The mode is a plain number, and 4 lies outside the accepted range. The call ends the
    // process, so it runs in a child process whose output is matched against the text of the
    // condition.
    EXPECT_DEATH(engine.createDerivedEngine(german, OfficeUtils::FormatContext::getDefault(), 4),
                 "mode >= 0 && mode <= NotationMode::portable");
}

TEST_F(FormulaText, FunctionArgumentsAreSeparatedAsTheLocaleSays)
{
    std::unique_ptr<FormulaEngine> const semicolon = engine.createDerivedEngine(
        OfficeUtils::LocaleContext::getSemicolonLocaleContext(), OfficeUtils::FormatContext::getDefault(),
        NotationMode::a1);
    // Separators are not part of the tree: both texts give equal trees, and each engine prints the
    // other's tree with its own separator.
    FST::ExprPtr const english = parse(engine, "=SUM(A1,2)");
    ASSERT_TRUE(english);
    FST::ExprPtr const local = parse(*semicolon, "=SUM(A1;2)");
    ASSERT_TRUE(local);
    EXPECT_EQ(*english, *local);
    EXPECT_EQ("=SUM(A1;2)", print(*semicolon, *english));
    EXPECT_EQ("=SUM(A1,2)", print(engine, *local));

    // Each reads its own separator only.
    Context const at0(engine.getContextProvider().getTableContext(sheet(0)), 0, 0);
    EXPECT_FALSE(engine.parse("=SUM(A1;2)", ParserParams{at0, true, 0, true, false}));
    Context const localAt0(semicolon->getContextProvider().getTableContext(sheet(0)), 0, 0);
    Formulas::ParseResult const refused = semicolon->parse("=SUM(A1,2)", ParserParams{localAt0, true, 0, true, false});
    EXPECT_FALSE(refused);
    // The message names the separator of the locale in use, not a fixed comma.
    EXPECT_EQ("';' or ')' expected", refused.getError());
    EXPECT_EQ(',', OfficeUtils::LocaleContext::getEnLocaleContext().argumentSeparator);
}

TEST_F(FormulaText, ACellContextKnowsItsTableAndCell)
{
    Formulas::TableContext const& table = engine.getContextProvider().getTableContext(sheet(0));
    // After the cell position come the place within an array formula and then the row and column
    // IDs. They are stored as given: the IDs 7 and 8 are not derived from row 3 and column 2.
    Context const context(table, 3, 2, CellIndex(1, 0), 7, 8);
    EXPECT_EQ(&table, context.getTableContext());
    EXPECT_EQ(&table.getDOMProvider(), &context.getDOMProvider());
    EXPECT_EQ(3u, context.getCellIndex().row);
    EXPECT_EQ(2u, context.getCellIndex().column);
    ASSERT_TRUE(context.getArrayFormulaIndices());
    EXPECT_EQ(1u, context.getArrayFormulaIndices()->row);
    EXPECT_EQ(7u, context.getRowID());
    EXPECT_EQ(8u, context.getColumnID());

    // A table context, as given or as a plain context, is its own table's at (0, 0).
    Context const sliced = table;
    EXPECT_EQ(&table, sliced.getTableContext());
    EXPECT_EQ(0u, sliced.getCellIndex().row);
    // The global context belongs to no table, so callers have to expect a null pointer here.
    EXPECT_EQ(nullptr, engine.getContextProvider().getGlobalContext().getTableContext());
}
} // namespace
