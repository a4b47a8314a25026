#pragma once

#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOM/Public/DOM_TrackChanges.h"

#include <memory>

// The paragraph and run props a table and a cell impose on the text inside
// the cell: the whole-table area of the table's named style, overridden by
// the style the cell shows.

namespace Vorn
{
namespace DOM
{
class Styles;
} // namespace DOM

namespace Adapter
{
// props overridden by the table's and the cell's run props; null when
// nothing is set. The view mode is the editor's; tracked cell formatting is
// not kept by cells, so every mode reads the same.
std::shared_ptr<DOM::RunProps const> overrideWithRunPropsFromTableAndCell(DOM::Styles const& styles,
                                                                          std::shared_ptr<DOM::RunProps const> props,
                                                                          DOM::CellInfo const& cellInfo,
                                                                          DOM::TrackChangesViewMode viewMode);
std::shared_ptr<DOM::ParaProps const>
overrideWithParaPropsFromTableAndCell(DOM::Styles const& styles, std::shared_ptr<DOM::ParaProps const> props,
                                      DOM::TableLogicalIterator const& cell, DOM::TrackChangesViewMode viewMode);
} // namespace Adapter
} // namespace Vorn
