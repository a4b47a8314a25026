#pragma once

namespace Vorn
{
namespace CalculationEngine
{
// Computed cell values, as the pivot-table recalculation reads them. The
// controller only borrows it.
class CellValueProvider
{
public:
    virtual ~CellValueProvider() = default;
};
} // namespace CalculationEngine
} // namespace Vorn
