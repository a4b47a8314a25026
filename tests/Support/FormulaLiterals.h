#pragma once

// Small formulas for tests that only need some formula: =<number>, =<cell>.

#include "DOM/Public/DOM_Formula.h"

#include <memory>

namespace VornTest
{
inline Vorn::DOM::Formula numberFormula(double value)
{
    return Vorn::DOM::Formula(std::make_unique<Vorn::DOM::FormulaSyntaxTree::Number>(value), false);
}

inline Vorn::DOM::Formula cellFormula(unsigned long row, unsigned long column)
{
    return Vorn::DOM::Formula(std::make_unique<Vorn::DOM::FormulaSyntaxTree::CellAddress>(row, column), false);
}
} // namespace VornTest
