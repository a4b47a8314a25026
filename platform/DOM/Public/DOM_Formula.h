#pragma once

#include "DOM/Public/DOM_FormulaSyntaxTree.h"
#include "Utils/Public/Geometry/Geometry.h"

#include <boost/optional.hpp>

#include <memory>

namespace Vorn
{
namespace DOM
{
// The formula of a cell: its syntax tree, whether the text was forced to be
// a formula, and for an array formula the size of its result (width in
// columns, height in rows). Copies copy the tree.
class Formula
{
public:
    // A formula without a tree, as a field block starts.
    Formula() = default;
    Formula(std::unique_ptr<FormulaSyntaxTree::Expr> root, bool forceFormula);
    Formula(Formula const& other);
    Formula& operator=(Formula const& other);
    Formula(Formula&&) noexcept = default;
    Formula& operator=(Formula&&) noexcept = default;
    ~Formula() = default;

    // Null for a formula without a tree.
    FormulaSyntaxTree::Expr const* getSyntaxTree() const { return _root.get(); }
    bool isForceFormula() const { return _forceFormula; }

    boost::optional<Size2D<unsigned int>> const& getArrayFormulaSize() const { return _arrayFormulaSize; }
    void setArrayFormulaSize(boost::optional<Size2D<unsigned int>> size) { _arrayFormulaSize = size; }

    friend bool operator==(Formula const& a, Formula const& b);
    friend bool operator!=(Formula const& a, Formula const& b) { return !(a == b); }

private:
    std::unique_ptr<FormulaSyntaxTree::Expr> _root;
    bool _forceFormula = false;
    boost::optional<Size2D<unsigned int>> _arrayFormulaSize;
};
} // namespace DOM
} // namespace Vorn
