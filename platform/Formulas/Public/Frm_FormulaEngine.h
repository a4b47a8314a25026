#pragma once

namespace Vorn
{
namespace Formulas
{
// The host's formula engine: parses and evaluates cell formulas for autofill,
// charts, cell formats and pivot tables. The controller only borrows it.
class FormulaEngine
{
public:
    virtual ~FormulaEngine() = default;
};
} // namespace Formulas
} // namespace Vorn
