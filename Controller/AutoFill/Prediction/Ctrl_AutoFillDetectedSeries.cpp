/*
 * Passes one block number and the stored mode to each seria info in turn.
 */
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillDetectedSeries.h"

namespace Vorn
{
namespace Controller
{
void AutoFillDetectedSeries::fillTable(DOM::Table& table, std::size_t block) const
{
    for (auto const& info : _series)
        info->fill(table, block, _mode);
}
} // namespace Controller
} // namespace Vorn
