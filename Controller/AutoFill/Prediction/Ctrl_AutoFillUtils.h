#pragma once

#include "Controller/AutoFill/Prediction/Ctrl_AutoFillValueInfo.h"
#include "DOM/Public/DOM_Table.h"

#include <vector>

namespace Vorn
{
namespace Controller
{
// Reading the cells of a run and writing continued values into the private
// table of an autofill source; the document is never touched.
namespace AutoFillUtils
{
std::vector<CellIndex> toCellIndices(std::vector<AutoFillValueInfo> const& values);
// The cell must exist (fatal "plainPtr") and start with a field block
// (std::bad_cast otherwise); its field info becomes the number, whatever it
// held before.
void updateValueInCell(DOM::Table& table, CellIndex const& index, FloatNumber value);
// The same, writing the number error #NUM.
void setNumErrorInCell(DOM::Table& table, CellIndex const& index);
} // namespace AutoFillUtils
} // namespace Controller
} // namespace Vorn
