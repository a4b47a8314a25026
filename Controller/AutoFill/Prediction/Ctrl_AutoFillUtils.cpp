/*
 * Converts runs to plain index lists and overwrites the field at the start of a cell with a number
 * or a number error. Both writers go through firstFieldBlock, which checks the cell before
 * anything is changed.
 */
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillUtils.h"

#include "DOM/Public/DOM_Blocks.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <typeinfo>

namespace Vorn
{
namespace Controller
{
namespace AutoFillUtils
{
namespace
{
DOM::FieldBlock& firstFieldBlock(DOM::Table& table, CellIndex const& index)
{
    DOM::Cell& cell = derefPtr(table.getCell(index.row, index.column));
    DOM::BlockVector& blocks = cell.getTextWithTombstones().getBlocks();
    // An empty block list becomes null here, so it ends in the same std::bad_cast as a block of
    // another type.
    DOM::Block* first = blocks.empty() ? nullptr : blocks.front().get();
    // Compares the exact type, so a class derived from FieldBlock is refused as well; the
    // static_cast below relies on this test.
    if (first == nullptr || typeid(*first) != typeid(DOM::FieldBlock))
        throw std::bad_cast();
    return static_cast<DOM::FieldBlock&>(*first);
}
} // namespace

std::vector<CellIndex> toCellIndices(std::vector<AutoFillValueInfo> const& values)
{
    std::vector<CellIndex> indices;
    indices.reserve(values.size());
    for (AutoFillValueInfo const& value : values)
        indices.push_back(value.index);
    return indices;
}

void updateValueInCell(DOM::Table& table, CellIndex const& index, FloatNumber value)
{
    firstFieldBlock(table, index).setFieldInfo(DOM::BlockValue<FloatNumber>{value});
}

void setNumErrorInCell(DOM::Table& table, CellIndex const& index)
{
    firstFieldBlock(table, index).setFieldInfo(DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::Number});
}
} // namespace AutoFillUtils
} // namespace Controller
} // namespace Vorn
