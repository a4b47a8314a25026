#pragma once

#include "DOM/Public/DOM_Formula.h"
#include "DOM/Public/DOM_FormulaSyntaxTree.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_Records.h"

#include <boost/variant.hpp>

#include <memory>
#include <string>

namespace Vorn
{
namespace Formulas
{
class ParseResult;

namespace Utils
{
// What a formula cell holds: a formula (an array formula's anchor too) or the
// place of a cell inside an array formula's result.
using FormulaData = boost::variant<DOM::Formula, DOM::ArrayFormulaShift>;

// Makes the formula data the cell's one block, a field block carrying the
// hyperlink (none for null). A cell that already holds one field block keeps
// its run style and its text's tombstones; any other content is replaced.
void setFormulaDataToCell(DOM::Cell& cell, FormulaData data, std::shared_ptr<DOM::Hyperlink const> hyperlink);

// Whether typed text is meant as a formula: it starts with '='.
bool isThisStringLookingLikeFormula(std::string const& text);

// The hyperlink of a cell's field block; null for a cell without one.
std::shared_ptr<DOM::Hyperlink const> getCellHyperlink(DOM::Cell const& cell);

// Moves the syntax tree out of a parse result. A failed parse throws
// boost::bad_get, as taking the tree alternative out of an error would.
DOM::FormulaSyntaxTree::ExprPtr takeParsedSyntaxTree(ParseResult& result);
} // namespace Utils
} // namespace Formulas
} // namespace Vorn
