/*
 * Makes the table style for a new worksheet: a default TableStyle created through the caller's
 * factory.
 */
#include "DOM/Public/DOM_WorksheetStyle.h"

namespace Vorn
{
namespace DOM
{
SharedStylePtr<TableStyle> makeSharedTableStyleForNewWorksheet(SharedObjectFactory const& factory)
{
    return factory.create(TableStyle());
}
} // namespace DOM
} // namespace Vorn
