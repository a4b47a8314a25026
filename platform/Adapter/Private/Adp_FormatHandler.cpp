#include "Adapter/Public/Adp_FormatHandler.h"

#include "DOM/Public/DOM_Table.h"

namespace Vorn
{
namespace Adapter
{
namespace
{
struct ValueOfData : boost::static_visitor<CachedCellValue>
{
    template <typename T>
    CachedCellValue operator()(DOM::BlockValue<T> const& value) const
    {
        return value.value;
    }
    template <typename T>
    CachedCellValue operator()(T const&) const
    {
        return boost::blank();
    }
};
} // namespace

CachedCellValue FormatHandler::getValue(DOM::CellInfo const& cellInfo) const
{
    DOM::Cell const* const cell = cellInfo.getCell();
    if (cell == nullptr)
        return boost::blank();
    if (cell->containsFormulaVariant())
    {
        auto const found = _calculated.find({cellInfo.getTable().getUUID(), cellInfo.getCellIndex()});
        return found == _calculated.end() ? CachedCellValue() : found->second;
    }
    return boost::apply_visitor(ValueOfData(), cell->getCellData());
}

void FormatHandler::setCalculatedValue(UUID const& table, CellIndex const& cell, CachedCellValue value)
{
    _calculated[{table, cell}] = std::move(value);
}
} // namespace Adapter
} // namespace Vorn
