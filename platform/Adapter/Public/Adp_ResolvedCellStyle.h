#pragma once

#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOM/Public/DOM_Styles.h"

#include <memory>

// What a cell looks like once its table's formatting is applied: the style
// the cell shows, not the one it owns.

namespace Vorn
{
namespace Adapter
{
// The cell's own style; without one, its row's cell style, then its
// column's, then the table's default cell style. Its cell props lie over the
// cell props of the table's style, so the result carries the inherited
// values too. A position without any style gives an empty style.
DOM::CellStyle getResolvedCellStyle(DOM::CellInfo const& cellInfo, DOM::Styles const& styles);

// The resolved style with the document's default run and paragraph props
// under the cell's own: everything the cell shows, for carrying its look into
// another document. Cell styles record no tracked changes, so the view mode
// selects nothing here.
DOM::CellStyle getResolvedCellStyleWithTableAndDefaultPropsOverride(DOM::CellInfo const& cellInfo,
                                                                   DOM::Styles const& styles,
                                                                   DOM::TrackChangesViewMode viewMode);

// The cell props of the resolved style; null when nothing sets any.
std::shared_ptr<DOM::CellProps const> resolveCellProps(DOM::CellInfo const& cellInfo, DOM::Styles const& styles);
} // namespace Adapter
} // namespace Vorn
