/*
 * Parses formula text into a syntax tree by recursive descent, with one method for each level from
 * binary operators down to operands. The parser and the reference scanner share one position: the
 * scanner answers none and restores it when the text is no cell, so the parser can go on to try a
 * name, while the parser's own errors are thrown as a Failure and become a failed result in parse.
 * Relative references are placed against the context's cell while reading. Recursion and tree
 * depth are both held to the nesting limit.
 */
#include "Formulas/Private/Frm_FormulaText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace Vorn
{
namespace Formulas
{
namespace Text
{
namespace FST = DOM::FormulaSyntaxTree;

namespace
{
// Changes ASCII letters only, so the result does not depend on the C locale and the bytes of
// multi-byte characters stay as they are.
char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string toUpper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), upper);
    return text;
}

bool equalsIgnoringCase(std::string const& a, std::string const& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upper(x) == upper(y);
           });
}

// A failure while reading; carries where it happened.
struct Failure
{
    std::string message;
    // The byte offset in the parsed text, which parse passes on as the error position.
    std::size_t position;
};

// Reads the ends of references at a position of a text, without
// whitespace. Every read leaves the position where it started on failure.
class ReferenceScanner
{
public:
    // The position is the caller's own variable: a successful read advances the caller directly.
    ReferenceScanner(std::string const& text, std::size_t& position)
        : _text(text)
        , _pos(position)
    {
    }

    // An axis as read, before the context's cell places relative parts.
    struct AxisText
    {
        enum class Kind
        {
            Index,
            Offset,
            ID
        } kind;
        // Index: 0-based; Offset: signed distance; ID: the ID.
        long long value;
        bool absolute;
        // Noted instead of failing, since A0 still has the form of a reference: the parser can
        // then report it as outside the sheet and not take it for a name.
        bool outOfRange;
    };
    struct CellText
    {
        AxisText row;
        AxisText column;
    };

    // A cell in either notation, not followed by a name character or '('.
    boost::optional<CellText> scanCell()
    {
        std::size_t const start = _pos;
        // R1C1 comes first because it needs both letters; a text like R1 fails there for want of a
        // column and is then read as column R, row 1.
        boost::optional<CellText> cell = scanR1C1();
        if (!cell)
            cell = scanA1();
        // What follows decides whether this was a cell at all: in LOG10( the first five characters
        // look like column LOG, row 10, but the bracket makes it a function name.
        if (cell && !atEnd() && (isNameChar(peek()) || peek() == '(' || peek() == '$' || peek() == '['))
            cell = boost::none;
        if (!cell)
            _pos = start;
        return cell;
    }

private:
    static constexpr long long idCap = 1000000000000000LL;

    bool atEnd() const { return _pos >= _text.size(); }
    // Does not check for the end, so atEnd must be tested first.
    char peek() const { return _text[_pos]; }

    // Digits as a number, saturated at the cap so that huge numbers cannot
    // overflow; reaching it is out of range. The default cap lies past the
    // largest index of any axis.
    bool scanDigits(long long& value, bool& outOfRange,
                    long long cap = static_cast<long long>(FST::Axis::rowLimit) + 2)
    {
        if (atEnd() || !isDigit(peek()))
            return false;
        value = 0;
        while (!atEnd() && isDigit(peek()))
        {
            // Clamping after each digit keeps the product small, at most ten times the cap plus 9,
            // while all digits are still consumed.
            value = std::min(cap, value * 10 + (peek() - '0'));
            ++_pos;
        }
        // With the default cap, the number rowLimit + 1 is the last one accepted: it stands for
        // the index rowLimit.
        outOfRange = value >= cap;
        return true;
    }

    // Reads one axis: R5 is the absolute index 4, R[-2] the offset -2, R#7 a relative ID and R$#7
    // an absolute one. On failure the position may have moved; scanR1C1 puts it back.
    boost::optional<AxisText> scanR1C1Axis(char letter)
    {
        if (atEnd() || upper(peek()) != letter)
            return boost::none;
        ++_pos;
        AxisText axis{AxisText::Kind::Index, 0, true, false};
        if (!atEnd() && peek() == '[')
        {
            ++_pos;
            bool negative = false;
            if (!atEnd() && (peek() == '-' || peek() == '+'))
                negative = _text[_pos++] == '-';
            // Brackets must hold digits and be closed, so a bare R or an empty R[] is no axis.
            if (!scanDigits(axis.value, axis.outOfRange) || atEnd() || peek() != ']')
                return boost::none;
            ++_pos;
            axis.kind = AxisText::Kind::Offset;
            axis.absolute = false;
            if (negative)
                axis.value = -axis.value;
            return axis;
        }
        bool const dollar = !atEnd() && peek() == '$';
        if (dollar)
            ++_pos;
        if (!atEnd() && peek() == '#')
        {
            ++_pos;
            axis.kind = AxisText::Kind::ID;
            axis.absolute = dollar;
            if (!scanDigits(axis.value, axis.outOfRange, idCap))
                return boost::none;
            return axis;
        }
        // A dollar sign is meaningful only before an ID here, since a plain number is absolute
        // already.
        if (dollar || !scanDigits(axis.value, axis.outOfRange))
            return boost::none;
        // Numbers are written from 1, so 0 names no line. This must be tested before the
        // subtraction turns it into -1.
        axis.outOfRange = axis.outOfRange || axis.value == 0;
        axis.value -= 1;
        return axis;
    }

    boost::optional<CellText> scanR1C1()
    {
        std::size_t const start = _pos;
        boost::optional<AxisText> row = scanR1C1Axis('R');
        boost::optional<AxisText> column = row ? scanR1C1Axis('C') : boost::none;
        if (!column)
        {
            // The row may have been read before the column failed, so both are undone together and
            // scanA1 starts from the same place.
            _pos = start;
            return boost::none;
        }
        return CellText{*row, *column};
    }

    boost::optional<CellText> scanA1()
    {
        std::size_t const start = _pos;
        AxisText column{AxisText::Kind::Index, 0, false, false};
        AxisText row{AxisText::Kind::Index, 0, false, false};
        if (!atEnd() && peek() == '$')
        {
            column.absolute = true;
            ++_pos;
        }
        std::size_t letters = 0;
        long long value = 0;
        // At most three letters are taken; a fourth one then stands where the row's digits must
        // be, and the text is no cell.
        while (!atEnd() && isLetter(peek()) && letters < 3)
        {
            // Letters count in base 26 with A as 1 and no zero: AB gives 1 * 26 + 2 = 28, which
            // becomes the 0-based column 27 below.
            value = value * 26 + (upper(peek()) - 'A' + 1);
            ++letters;
            ++_pos;
        }
        if (!atEnd() && peek() == '$')
        {
            row.absolute = true;
            ++_pos;
        }
        // Letters without digits, or digits without letters, are no cell; a leading dollar sign is
        // given back too.
        if (letters == 0 || !scanDigits(row.value, row.outOfRange))
        {
            _pos = start;
            return boost::none;
        }
        column.value = value - 1;
        column.outOfRange = column.value > static_cast<long long>(FST::Axis::columnLimit);
        row.outOfRange = row.outOfRange || row.value == 0;
        row.value -= 1;
        return CellText{row, column};
    }

    std::string const& _text;
    std::size_t& _pos;
};

// The comparison is exact, so callers pass the text in upper case.
bool isErrorLiteral(std::string const& text)
{
    static char const* const errors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA"};
    for (char const* error : errors)
        if (text == error)
            return true;
    return false;
}

struct Parsed
{
    FST::ExprPtr expression;
    // The height of the tree, 1 for a single operand. It is carried along so that no check has to
    // walk the tree.
    std::size_t depth;
    // A number as written, with nothing applied to it: a minus before it
    // makes a negative number rather than an operator.
    bool bareNumber = false;
};

// Reads one text once: the position is never reset. Methods that read an operand leave the
// position just behind it, and blanks are skipped by whoever expects the next token.
class Parser
{
public:
    // A limit of 0 selects the default, and a larger one than the maximum is cut down to it.
    Parser(std::string const& text, ParserParams const& params, int mode, OfficeUtils::LocaleContext const& locale)
        : _text(text)
        , _params(params)
        , _mode(mode)
        , _locale(locale)
        , _limit(params.nestingLimit == 0 ? ParserParams::defaultNestingLimit
                                          : std::min(params.nestingLimit, ParserParams::maxNestingLimit))
    {
    }

    FST::ExprPtr parseFormula()
    {
        // Only one equals sign is dropped, and only when the caller allows it; a second one finds
        // no operand and fails.
        if (_params.leadingEquals && !_text.empty() && _text.front() == '=')
            ++_pos;
        skipSpace();
        if (atEnd())
            fail("empty formula");
        Parsed result = parseBinary();
        skipSpace();
        // parseBinary stops at the first thing that is no operator, so leftovers such as the 2 in
        // "1 2" are caught here.
        if (!atEnd())
            fail("unexpected text");
        return std::move(result.expression);
    }

private:
    [[noreturn]] void fail(std::string message) const { throw Failure{std::move(message), _pos}; }
    [[noreturn]] void failAt(std::string message, std::size_t position) const
    {
        throw Failure{std::move(message), position};
    }

    bool atEnd() const { return _pos >= _text.size(); }
    // Gives a zero character at the end, so the tests on the next character need no check of their
    // own.
    char peek() const { return atEnd() ? '\0' : _text[_pos]; }
    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++_pos;
    }
    // Moves past the token only on a full match and skips no blanks; at the end of the text it
    // answers false.
    bool take(char const* token)
    {
        std::size_t const length = std::char_traits<char>::length(token);
        if (_text.compare(_pos, length, token) != 0)
            return false;
        _pos += length;
        return true;
    }

    // Brackets, calls and prefix operators recurse; a guard per level keeps
    // the stack bounded whatever the text.
    class Level
    {
    public:
        explicit Level(Parser& parser)
            : _parser(parser)
        {
            // Counts the levels open at the moment, not those seen so far: leaving a bracket or
            // call frees its level for the next one beside it.
            if (++_parser._recursion > _parser._limit)
                _parser.fail("formula nested too deeply");
        }
        ~Level() { --_parser._recursion; }
        Level(Level const&) = delete;
        Level& operator=(Level const&) = delete;

    private:
        Parser& _parser;
    };

    Parsed node(FST::ExprPtr expression, std::size_t childDepth)
    {
        // Long operator chains nest without recursing; the tree's own depth
        // is bounded too, as copying and comparing trees recurse.
        if (childDepth + 1 > _limit)
            fail("formula nested too deeply");
        return Parsed{std::move(expression), childDepth + 1};
    }

    Parsed binary(std::string symbol, Parsed left, Parsed right)
    {
        // The new node stands one above its deeper side, so 1+1+1 has depth 3: each operator in a
        // chain adds one.
        std::size_t const depth = std::max(left.depth, right.depth);
        return node(std::make_unique<FST::Operator>(std::move(symbol), std::move(left.expression),
                                                    std::move(right.expression)),
                    depth);
    }

    // The binary operator at the position, longest first so that "<=" is
    // not "<" then "="; empty when there is none.
    std::string readBinarySymbol()
    {
        for (char const* symbol : {"<=", ">=", "<>", "<", ">", "=", "&", "+", "-", "*", "/", "^"})
            if (take(symbol))
                return symbol;
        return {};
    }

    // Operators of at least the given precedence, left-associative. The
    // recursion for right operands climbs the precedences, so it is bounded.
    Parsed parseBinary(int minimum = comparisonPrecedence)
    {
        Parsed left = parsePrefix();
        for (;;)
        {
            skipSpace();
            std::size_t const mark = _pos;
            std::string const symbol = readBinarySymbol();
            if (symbol.empty())
                return left;
            int const precedence = binaryPrecedence(symbol);
            if (precedence < minimum)
            {
                // The operator binds too weakly for this call, so it is put back for the caller's
                // loop, which reads it again with its own minimum.
                _pos = mark;
                return left;
            }
            skipSpace();
            // Asking for a higher precedence on the right leaves an equal operator to this loop:
            // 8-3-2 becomes (8-3)-2, and 2^3^2 likewise (2^3)^2.
            Parsed right = parseBinary(precedence + 1);
            left = binary(symbol, std::move(left), std::move(right));
        }
    }

    // Signs are read below the binary operators and so bind tighter than all of them: -2^2 is the
    // square of -2. The percent sign binds tighter still, so -5% negates 5%.
    Parsed parsePrefix()
    {
        skipSpace();
        if (peek() != '-' && peek() != '+')
            return parsePostfix();
        Level const level(*this);
        std::string const symbol(1, _text[_pos++]);
        skipSpace();
        Parsed operand = parsePrefix();
        // Only parseNumber sets the flag, which makes the cast below valid. The negated number
        // does not carry it, so --5 is a minus operator over the number -5.
        if (symbol == "-" && operand.bareNumber)
        {
            double const value = static_cast<FST::Number const&>(*operand.expression).getValue();
            return Parsed{std::make_unique<FST::Number>(-value), operand.depth};
        }
        std::size_t const depth = operand.depth;
        return node(std::make_unique<FST::Operator>(symbol, std::move(operand.expression)), depth);
    }

    Parsed parsePostfix()
    {
        Parsed result = parsePrimary();
        for (;;)
        {
            // Percent signs may repeat and be set apart by blanks; each wraps what was read before
            // it in another node.
            skipSpace();
            if (!take("%"))
                return result;
            std::size_t const depth = result.depth;
            result = node(std::make_unique<FST::Operator>("%", std::move(result.expression)), depth);
        }
    }

    Parsed parsePrimary()
    {
        skipSpace();
        if (atEnd())
            fail("operand expected");
        char const c = peek();
        // A point starts a number only when a digit follows, as in .5.
        if (isDigit(c) || (c == '.' && isDigit(_pos + 1 < _text.size() ? _text[_pos + 1] : '\0')))
            return parseNumber();
        if (c == '"')
            return Parsed{std::make_unique<FST::String>(readQuoted('"')), 1};
        if (c == '(')
        {
            Level const level(*this);
            ++_pos;
            skipSpace();
            Parsed inner = parseBinary();
            skipSpace();
            if (!take(")"))
                fail("')' expected");
            // Brackets leave no node in the tree. Clearing the flag keeps -(5) a minus operator
            // over 5 and not the number -5.
            inner.bareNumber = false;
            return inner;
        }
        if (c == '{')
            return Parsed{std::make_unique<FST::Other>(readArrayConstant()), 1};
        if (c == '#')
        {
            std::size_t const start = _pos;
            std::string const error = readErrorLiteral();
            if (error.empty())
                failAt("unknown error value", start);
            return Parsed{std::make_unique<FST::Other>(error), 1};
        }
        return parseReferenceOrName();
    }

    Parsed parseNumber()
    {
        std::size_t const start = _pos;
        while (isDigit(peek()))
            ++_pos;
        if (peek() == '.')
        {
            ++_pos;
            while (isDigit(peek()))
                ++_pos;
        }
        if (peek() == 'e' || peek() == 'E')
        {
            // An exponent needs at least one digit. Without one the position returns to the
            // letter, so it is not taken as part of the number.
            std::size_t const mark = _pos++;
            if (peek() == '+' || peek() == '-')
                ++_pos;
            if (!isDigit(peek()))
                _pos = mark;
            while (isDigit(peek()))
                ++_pos;
        }
        // A number running straight into a name, as in 12abc, is an error here and not two
        // operands.
        if (isNameChar(peek()))
            fail("malformed number");
        std::string const literal = _text.substr(start, _pos - start);
        errno = 0;
        double const value = std::strtod(literal.c_str(), nullptr);
        // A literal too large for a double comes back from strtod as infinity and is refused, with
        // the error at the number's start.
        if (!std::isfinite(value))
            failAt("number out of range", start);
        return Parsed{std::make_unique<FST::Number>(value), 1, true};
    }

    // Text between quotes, a doubled quote standing for one.
    std::string readQuoted(char quote)
    {
        std::size_t const start = _pos++;
        std::string value;
        for (;;)
        {
            if (atEnd())
                failAt("unterminated quotes", start);
            char const c = _text[_pos++];
            if (c == quote)
            {
                // A single quote character ends the text. A doubled one is stepped over and falls
                // through to be added once, so "a""b" gives a"b.
                if (peek() != quote)
                    return value;
                ++_pos;
            }
            value += c;
        }
    }

    // The known error value at the position, upper-cased, or empty.
    std::string readErrorLiteral()
    {
        std::size_t end = _pos + 1;
        while (end < _text.size() && (isNameChar(_text[end]) || _text[end] == '/'))
            ++end;
        // The last character may be '!' or '?', which names do not hold.
        for (std::size_t length : {end - _pos + 1, end - _pos})
        {
            // At the end of the text the longer candidate does not exist. Without this test substr
            // would shorten it, #N/A would match with a length of 5, and the position would pass
            // the end.
            if (_pos + length > _text.size())
                continue;
            std::string const candidate = toUpper(_text.substr(_pos, length));
            if (isErrorLiteral(candidate))
            {
                _pos += length;
                return candidate;
            }
        }
        return {};
    }

    // An array constant kept as written: rows of numbers, texts, truth
    // values and error values, separated by ',' and ';'.
    std::string readArrayConstant()
    {
        // The entries are read only to check their form and find the closing brace; their values
        // are dropped and the source text is returned.
        std::size_t const start = _pos++;
        for (;;)
        {
            skipSpace();
            if (peek() == '-' || peek() == '+')
                ++_pos;
            if (isDigit(peek()) || peek() == '.')
                parseNumber();
            else if (peek() == '"')
                readQuoted('"');
            else if (peek() == '#')
            {
                if (readErrorLiteral().empty())
                    fail("unknown error value");
            }
            else
            {
                std::size_t const wordStart = _pos;
                std::string const word = readName();
                // An empty word matches neither, so an empty array constant or a missing entry
                // fails here.
                if (!isTrue(word) && !isFalse(word))
                    failAt("constant expected in array", wordStart);
            }
            skipSpace();
            if (take("}"))
                return _text.substr(start, _pos - start);
            if (!take(",") && !take(";"))
                fail("',', ';' or '}' expected");
        }
    }

    std::string readName()
    {
        std::size_t const start = _pos;
        if (!isNameStart(peek()))
            return {};
        while (isNameChar(peek()))
            ++_pos;
        return _text.substr(start, _pos - start);
    }

    // The truth words depend on the mode and the locale, so the same text may be a truth value for
    // one engine and a name for another.
    bool isTrue(std::string const& word) const { return !word.empty() && equalsIgnoringCase(word, trueWord(_mode, _locale)); }
    bool isFalse(std::string const& word) const
    {
        return !word.empty() && equalsIgnoringCase(word, falseWord(_mode, _locale));
    }

    // A worksheet prefix (Sheet1!, 'My sheet'!, [uuid]!) at the position, if any.
    boost::optional<FST::TableAddress> readTablePrefix()
    {
        std::size_t const start = _pos;
        boost::optional<FST::TableAddress> table;
        if (peek() == '\'')
        {
            table = FST::TableAddress(readQuoted('\''));
            // Nothing but a worksheet prefix starts with this quote, so a missing exclamation mark
            // is an error and not a reason to go back.
            if (peek() != '!')
                fail("'!' expected after a worksheet name");
        }
        else if (peek() == '[')
        {
            std::size_t const close = _text.find(']', _pos);
            boost::optional<UUID> uuid;
            if (close != std::string::npos)
                uuid = UUID::fromString(_text.substr(_pos + 1, close - _pos - 1));
            if (!uuid || close + 1 >= _text.size() || _text[close + 1] != '!')
                fail("malformed worksheet identifier");
            _pos = close + 1;
            table = FST::TableAddress(*uuid);
        }
        else
        {
            std::string const word = readName();
            if (word.empty() || peek() != '!')
            {
                // A plain word without the mark may still be a cell, function or name, so it is
                // given back to be read again.
                _pos = start;
                return boost::none;
            }
            table = FST::TableAddress(word);
        }
        ++_pos; // '!'
        // Tested only once a whole prefix was read, so the error names the real cause and points
        // to the prefix.
        if (!_params.tableNames)
            failAt("worksheet names are not allowed", start);
        return table;
    }

    FST::Axis placeAxis(ReferenceScanner::AxisText const& axis, unsigned long origin, unsigned long limit,
                        bool rows, std::size_t start)
    {
        using Kind = ReferenceScanner::AxisText::Kind;
        // This comes first because the value is then unusable: it was cut at the cap, or is -1 for
        // a row written as 0.
        if (axis.outOfRange)
            failAt("reference outside the sheet", start);
        // An ID is kept as an ID without asking whether such a line exists; that shows only when
        // the reference is resolved.
        if (axis.kind == Kind::ID)
        {
            std::size_t const id = static_cast<std::size_t>(axis.value);
            return rows ? FST::Axis(DOM::RowID(id), limit, axis.absolute)
                        : FST::Axis(DOM::ColumnID(id), limit, axis.absolute);
        }
        // Offsets count from the context's cell: R[-1] in row index 4 gives 3, but in row index 0
        // gives -1. Signed arithmetic lets the check below see that.
        long long const index = axis.kind == Kind::Offset ? static_cast<long long>(origin) + axis.value : axis.value;
        if (index < 0 || index > static_cast<long long>(limit))
            failAt("reference outside the sheet", start);
        return FST::Axis(static_cast<unsigned long>(index), limit, axis.absolute);
    }

    boost::optional<FST::CellAddress> readCell(boost::optional<FST::TableAddress> table)
    {
        std::size_t const start = _pos;
        boost::optional<ReferenceScanner::CellText> const cell = ReferenceScanner(_text, _pos).scanCell();
        if (!cell)
            return boost::none;
        CellIndex const& origin = _params.context.getCellIndex();
        return FST::CellAddress(placeAxis(cell->row, origin.row, FST::Axis::rowLimit, true, start),
                                placeAxis(cell->column, origin.column, FST::Axis::columnLimit, false, start),
                                std::move(table));
    }

    Parsed parseReferenceOrName()
    {
        std::size_t const start = _pos;
        boost::optional<FST::TableAddress> table = readTablePrefix();
        // The prefix is passed as a copy, because it is still needed for a label or an error
        // message if no cell follows.
        if (boost::optional<FST::CellAddress> first = readCell(table))
        {
            // No blanks are skipped around the colon, and once it is taken a second cell must
            // follow.
            if (!take(":"))
                return Parsed{std::make_unique<FST::CellAddress>(std::move(*first)), 1};
            boost::optional<FST::TableAddress> secondTable = readTablePrefix();
            boost::optional<FST::CellAddress> second = readCell(std::move(secondTable));
            if (!second)
                fail("cell expected after ':'");
            return Parsed{std::make_unique<FST::CellRange>(std::move(*first), std::move(*second)), 1};
        }
        std::string const name = readName();
        if (name.empty())
            failAt(table ? "reference expected after the worksheet" : "unexpected character", _pos);
        // Functions are tested before truth values, so a truth word followed directly by a bracket
        // is a call. A blank before the bracket makes the word a label.
        if (peek() == '(')
        {
            if (table)
                failAt("a function takes no worksheet", start);
            return parseCall(name);
        }
        // Behind a worksheet prefix a truth word is an ordinary label of that sheet.
        if (!table && isTrue(name))
            return Parsed{std::make_unique<FST::Boolean>(true), 1};
        if (!table && isFalse(name))
            return Parsed{std::make_unique<FST::Boolean>(false), 1};
        return Parsed{std::make_unique<FST::Label>(name, std::move(table)), 1};
    }

    Parsed parseCall(std::string const& name)
    {
        Level const level(*this);
        ++_pos; // '('
        std::vector<FST::ExprPtr> arguments;
        std::size_t depth = 0;
        skipSpace();
        // A call without arguments is settled here, since parseBinary would refuse the closing
        // bracket as an operand. Its depth then is 1.
        if (!take(")"))
        {
            for (;;)
            {
                skipSpace();
                Parsed argument = parseBinary();
                depth = std::max(depth, argument.depth);
                arguments.push_back(std::move(argument.expression));
                skipSpace();
                if (take(")"))
                    break;
                // The separator comes from the locale, unlike the fixed ones of array constants.
                if (!take(std::string(1, _locale.argumentSeparator).c_str()))
                    fail(std::string("'") + _locale.argumentSeparator + "' or ')' expected");
            }
        }
        return node(std::make_unique<FST::Function>(_params.keepNameCase ? name : toUpper(name), std::move(arguments)),
                    depth);
    }

    std::string const& _text;
    ParserParams const& _params;
    int const _mode;
    OfficeUtils::LocaleContext const& _locale;
    std::size_t const _limit;
    std::size_t _pos = 0;
    std::size_t _recursion = 0;
};
} // namespace

bool isReferenceText(std::string const& text)
{
    std::size_t position = 0;
    // The whole text must be one cell, so A1:B2 or a trailing blank gives false. The sheet's
    // limits are not looked at: A0 counts as a reference text.
    return ReferenceScanner(text, position).scanCell() && position == text.size();
}

ParseResult parse(std::string const& text, ParserParams const& params, int mode,
                  OfficeUtils::LocaleContext const& locale)
{
    try
    {
        return ParseResult::success(Parser(text, params, mode, locale).parseFormula());
    }
    catch (Failure const& failure)
    {
        // Unwinding has freed the partly built tree by now, so the caller gets just the message
        // and the position.
        return ParseResult::failure(failure.message, failure.position);
    }
}
} // namespace Text
} // namespace Formulas
} // namespace Vorn
