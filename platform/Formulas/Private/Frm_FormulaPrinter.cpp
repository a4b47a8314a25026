/*
 * Turns a formula syntax tree into text in letters-and-numbers or relative notation, with words
 * and separators taken from the locale. A visitor walks the tree depth first; each node yields its
 * text plus the precedence of its outermost operator, and the enclosing operator decides from that
 * whether to add brackets. Children hand their result up through one shared member, so a node must
 * take each child's text before it prints the next. The helpers for precedence, column letters,
 * quoting and truth words keep no state between calls.
 */
#include "Formulas/Private/Frm_FormulaText.h"

#include <charconv>
#include <cmath>

namespace Vorn
{
namespace Formulas
{
namespace Text
{
namespace FST = DOM::FormulaSyntaxTree;

// Only the order of the levels matters, since callers compare them. An unlisted symbol gets the
// loosest level, so its expression is bracketed wherever it is an operand of another operator.
int binaryPrecedence(std::string const& symbol)
{
    if (symbol == "=" || symbol == "<>" || symbol == "<" || symbol == ">" || symbol == "<=" || symbol == ">=")
        return comparisonPrecedence;
    if (symbol == "&")
        return concatenationPrecedence;
    if (symbol == "+" || symbol == "-")
        return additivePrecedence;
    if (symbol == "*" || symbol == "/")
        return multiplicativePrecedence;
    if (symbol == "^")
        return powerPrecedence;
    return unknownPrecedence;
}

// Bijective base 26: there is no zero digit, so one is subtracted before each division. For column
// 27, rest is 28: 27 % 26 gives 'B', 27 / 26 leaves 1, which gives 'A', hence "AB".
std::string columnLetters(unsigned long column)
{
    std::string letters;
    unsigned long rest = column + 1;
    while (rest > 0)
    {
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
        rest = (rest - 1) / 26;
    }
    return letters;
}

bool needsQuotes(std::string const& name)
{
    if (name.empty() || !isNameStart(name.front()))
        return true;
    for (char const c : name)
        if (!isNameChar(c))
            return true;
    // A name such as "A1" passes the character tests, yet unquoted it would read as a cell.
    return isReferenceText(name);
}

std::string const& trueWord(int mode, OfficeUtils::LocaleContext const& locale)
{
    // Static because the function returns a reference; a local string would be gone by the time
    // the caller reads it.
    static std::string const invariant = "TRUE";
    return (mode & NotationMode::invariantWords) ? invariant : locale.trueText;
}

std::string const& falseWord(int mode, OfficeUtils::LocaleContext const& locale)
{
    static std::string const invariant = "FALSE";
    return (mode & NotationMode::invariantWords) ? invariant : locale.falseText;
}

namespace
{
// The shortest text that reads back as the same number (locale-free). Non-finite numbers
// have no literal and print as the error they stand for.
std::string printNumber(double value)
{
    if (!std::isfinite(value))
        return "#NUM!";
    char buffer[64];
    std::to_chars_result const result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    return std::string(buffer, result.ptr);
}

// Without a table the prefix is empty. A UUID goes in square brackets; a name is quoted only if
// needsQuotes asks for it, with inner apostrophes doubled: it's becomes 'it''s'!.
std::string printTablePrefix(boost::optional<FST::TableAddress> const& table)
{
    if (!table)
        return {};
    if (auto const* uuid = boost::get<UUID>(&*table))
        return "[" + uuid->toString() + "]!";
    std::string const& name = boost::get<std::string>(*table);
    if (!needsQuotes(name))
        return name + "!";
    std::string quoted = "'";
    for (char const c : name)
    {
        if (c == '\'')
            quoted += '\'';
        quoted += c;
    }
    return quoted + "'!";
}

// An end by ID as '#' and the ID, '$' before it when absolute.
std::string printID(FST::Axis const& axis)
{
    std::size_t const id = axis.getRowID() ? axis.getRowID()->get() : axis.getColumnID()->get();
    return std::string(axis.isAbsolute() ? "$#" : "#") + std::to_string(id);
}

// An absolute index prints one-based without brackets, a relative one as a bracketed distance from
// origin: index 4 gives R5 or, from origin 6, R[-2]. An axis without an index falls back to its
// ID.
std::string printRelativeAxis(char letter, FST::Axis const& axis, unsigned long origin)
{
    std::string text(1, letter);
    if (!axis.getIndex())
        return text + printID(axis);
    unsigned long const index = *axis.getIndex();
    if (axis.isAbsolute())
        return text + std::to_string(index + 1);
    // The indices are unsigned, so the smaller is subtracted from the larger and the sign is
    // written by hand; a plain index - origin would wrap around.
    std::string const offset =
        index >= origin ? std::to_string(index - origin) : "-" + std::to_string(origin - index);
    return text + "[" + offset + "]";
}

// Both axes share one notation: if either lacks an index, the whole cell prints in R and C form
// whatever the mode. Otherwise row 4, absolute, and column 27, relative, give AB$5.
std::string printCell(FST::CellAddress const& cell, Context const& context, int mode)
{
    FST::Axis const& row = cell.getRowAxis();
    FST::Axis const& column = cell.getColumnAxis();
    std::string const prefix = printTablePrefix(cell.getTableAddress());
    // Ends by ID have no letters-and-numbers form.
    if ((mode & NotationMode::relativeNotation) || !row.getIndex() || !column.getIndex())
        return prefix + printRelativeAxis('R', row, context.getCellIndex().row) +
               printRelativeAxis('C', column, context.getCellIndex().column);
    return prefix + (column.isAbsolute() ? "$" : "") + columnLetters(*column.getIndex()) +
           (row.isAbsolute() ? "$" : "") + std::to_string(*row.getIndex() + 1);
}

// The precedence describes the outermost construct of the text, which is what an enclosing
// operator needs to decide on brackets.
struct Printed
{
    std::string text;
    int precedence;
};

// Holds references to the context and locale, so both must outlive it.
class Printer final : public FST::ConstExprVisitor
{
public:
    Printer(Context const& context, int mode, OfficeUtils::LocaleContext const& locale)
        : _context(context)
        , _mode(mode)
        , _locale(locale)
    {
    }

    Printed print(FST::Expr const& expression)
    {
        // Sets the defaults that the visit methods rely on: those that assign only the text keep
        // atomPrecedence, and a node that assigns nothing keeps its toString() text.
        _result = Printed{expression.toString(), atomPrecedence};
        expression.accept(*this);
        return std::move(_result);
    }

    void visit(FST::Number const& number) override
    {
        // A negative literal reads back as one only where a prefix minus may stand.
        _result = Printed{printNumber(number.getValue()),
                          std::signbit(number.getValue()) ? int(prefixPrecedence) : int(atomPrecedence)};
    }
    void visit(FST::Boolean const& boolean) override
    {
        _result.text = boolean.getValue() ? trueWord(_mode, _locale) : falseWord(_mode, _locale);
    }
    void visit(FST::Label const& label) override
    {
        _result.text = printTablePrefix(label.getTableAddress()) + label.getName();
    }
    void visit(FST::CellAddress const& cell) override { _result.text = printCell(cell, _context, _mode); }
    void visit(FST::CellRange const& range) override
    {
        _result.text = printCell(range.getFirst(), _context, _mode) + ":" + printCell(range.getSecond(), _context, _mode);
    }
    void visit(FST::Function const& function) override
    {
        // Built in a local because printing an argument overwrites _result. Arguments need no
        // brackets, as the separators already delimit them.
        std::string text = function.getName() + "(";
        bool first = true;
        for (auto const& argument : function.getOperands())
        {
            if (!first)
                text += _locale.argumentSeparator;
            first = false;
            text += print(*argument).text;
        }
        _result = Printed{text + ")", atomPrecedence};
    }
    void visit(FST::Operator const& op) override
    {
        // With any other operand count the toString() text set by print stays.
        auto const& operands = op.getOperands();
        if (operands.size() == 1)
            printUnary(op.getSymbol(), *operands[0]);
        else if (operands.size() == 2)
            printBinary(op.getSymbol(), *operands[0], *operands[1]);
    }

private:
    static std::string group(Printed const& operand, bool needed)
    {
        return needed ? "(" + operand.text + ")" : operand.text;
    }

    // A looser operand is bracketed, so minus over A1+B1 gives -(A1+B1), while a repeated percent
    // stays bare, as in A1%%.
    void printUnary(std::string const& symbol, FST::Expr const& operand)
    {
        Printed const inner = print(operand);
        if (symbol == "%")
        {
            _result = Printed{group(inner, inner.precedence < postfixPrecedence) + "%", postfixPrecedence};
            return;
        }
        // "-1" reads as the number -1, so minus before a number needs brackets.
        bool const number = dynamic_cast<FST::Number const*>(&operand) != nullptr;
        _result = Printed{symbol + group(inner, inner.precedence < prefixPrecedence || (symbol == "-" && number)),
                          prefixPrecedence};
    }

    // Both operands are printed into locals before _result is assigned. With equal levels only the
    // right side is bracketed: (A1-B1)-C1 gives A1-B1-C1, but A1-(B1-C1) keeps its brackets. An
    // unknown symbol always brackets its left operand.
    void printBinary(std::string const& symbol, FST::Expr const& left, FST::Expr const& right)
    {
        int const precedence = binaryPrecedence(symbol);
        Printed const first = print(left);
        Printed const second = print(right);
        // Left-associative: a right operand of the same precedence keeps its brackets.
        _result = Printed{group(first, first.precedence < precedence || precedence == unknownPrecedence) + symbol +
                              group(second, second.precedence <= precedence),
                          precedence};
    }

    Context const& _context;
    int const _mode;
    OfficeUtils::LocaleContext const& _locale;
    // Overwritten by each nested print call, so it is valid only until the next one.
    Printed _result;
};
} // namespace

std::string print(FST::Expr const& expression, Context const& context, int mode,
                  OfficeUtils::LocaleContext const& locale)
{
    return Printer(context, mode, locale).print(expression).text;
}
} // namespace Text
} // namespace Formulas
} // namespace Vorn
