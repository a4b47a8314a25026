#pragma once

#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TableCellInfo.h"

namespace Vorn
{
namespace Adapter
{
// The style a cell shows: the whole-table area of the table's named style,
// then the table style's cell props, the column's and the row's cell styles
// and last the cell's own style, each record merged member by member over
// the ones before. A named style that is missing adds nothing; the note is
// the cell's own.
DOM::CellStyle getResolvedCellStyle(DOM::CellInfo const& cell, DOM::Styles const& styles);
} // namespace Adapter
} // namespace Vorn
