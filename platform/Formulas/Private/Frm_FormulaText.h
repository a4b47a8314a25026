#pragma once

#include "DOM/Public/DOM_FormulaSyntaxTree.h"
#include "Formulas/Public/Frm_FormulaEngine.h"

#include <string>

// What printing and parsing of formula text must agree on.

namespace Vorn
{
namespace Formulas
{
namespace Text
{
// Precedence of operators, loosest first; operands bind to the tighter one.
enum Precedence : int
{
    unknownPrecedence = 0,
    comparisonPrecedence = 1,
    concatenationPrecedence = 2,
    additivePrecedence = 3,
    multiplicativePrecedence = 4,
    powerPrecedence = 5,
    prefixPrecedence = 6,
    postfixPrecedence = 7,
    atomPrecedence = 100,
};

int binaryPrecedence(std::string const& symbol);

inline bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool isNameStart(char c)
{
    return isLetter(c) || c == '_';
}
inline bool isNameChar(char c)
{
    return isNameStart(c) || isDigit(c) || c == '.';
}

// "A" for 0, "Z" for 25, "AA" for 26.
std::string columnLetters(unsigned long column);

// Whether a worksheet name must be quoted to read back as one: anything but
// a plain name, and names that read as a reference.
bool needsQuotes(std::string const& name);

// True when the whole text is a cell reference in either notation.
bool isReferenceText(std::string const& text);

std::string const& trueWord(int mode, OfficeUtils::LocaleContext const& locale);
std::string const& falseWord(int mode, OfficeUtils::LocaleContext const& locale);

std::string print(DOM::FormulaSyntaxTree::Expr const& expression, Context const& context, int mode,
                  OfficeUtils::LocaleContext const& locale);
ParseResult parse(std::string const& text, ParserParams const& params, int mode,
                  OfficeUtils::LocaleContext const& locale);
} // namespace Text
} // namespace Formulas
} // namespace Vorn
