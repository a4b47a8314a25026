/*
 * Copies and compares a formula by value through its owned syntax tree, which may be absent.
 */
#include "DOM/Public/DOM_Formula.h"

namespace Vorn
{
namespace DOM
{
Formula::Formula(std::unique_ptr<FormulaSyntaxTree::Expr> root, bool forceFormula)
    : _root(std::move(root))
    , _forceFormula(forceFormula)
{
}

// The tree is cloned through its root, and a missing root stays missing.
Formula::Formula(Formula const& other)
    : _root(other._root ? other._root->cloneUnique() : nullptr)
    , _forceFormula(other._forceFormula)
    , _arrayFormulaSize(other._arrayFormulaSize)
{
}

Formula& Formula::operator=(Formula const& other)
{
    if (this != &other)
        *this = Formula(other);
    return *this;
}

bool operator==(Formula const& a, Formula const& b)
{
    // Two missing trees count as equal; a missing tree never equals a present one.
    bool const sameTree = a._root && b._root ? *a._root == *b._root : !a._root && !b._root;
    return sameTree && a._forceFormula == b._forceFormula && a._arrayFormulaSize == b._arrayFormulaSize;
}
} // namespace DOM
} // namespace Vorn
