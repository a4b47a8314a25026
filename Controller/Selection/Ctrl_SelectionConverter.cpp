/*
 * Binds one document adapter to the conversion of user selections: the constructor stores the
 * checked pointer, and each call dereferences it for createEditingStateFromUserSelection, which
 * does the work.
 */
#include "Controller/Selection/Ctrl_SelectionConverter.h"

#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

namespace Vorn
{
namespace Controller
{
SelectionConverter::SelectionConverter(
    CheckedPtrImpl<DOMCollaboration::DocumentAdapterWithNodeAdapter const, false> adapter)
    : _adapter(std::move(adapter))
{
}

DOMCollaboration::DOMEditingStateWithTS SelectionConverter::createEditingState(UserSelection const& selection) const
{
    return createEditingStateFromUserSelection(*_adapter, selection);
}
} // namespace Controller
} // namespace Vorn
