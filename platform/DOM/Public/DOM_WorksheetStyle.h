#pragma once

#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"

namespace Vorn
{
namespace DOM
{
// The table style a worksheet the user adds starts with: no table or cell
// props of its own and no parent, so the document's defaults show, made
// through the document's factory like every shared style.
SharedStylePtr<TableStyle> makeSharedTableStyleForNewWorksheet(SharedObjectFactory const& factory);
} // namespace DOM
} // namespace Vorn
