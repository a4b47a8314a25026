#pragma once

#include "Controller/Ctrl_UtilsSelection.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
} // namespace DOMCollaboration

namespace Controller
{
// Turns the host's selections of one document into editing states the
// client can carry and share.
class SelectionConverter
{
public:
    explicit SelectionConverter(CheckedPtrImpl<DOMCollaboration::DocumentAdapterWithNodeAdapter const, false> adapter);

    // Both ends as operation addresses, the mode carried over.
    DOMCollaboration::DOMEditingStateWithTS createEditingState(UserSelection const& selection) const;

private:
    CheckedPtrImpl<DOMCollaboration::DocumentAdapterWithNodeAdapter const, false> _adapter;
};
} // namespace Controller
} // namespace Vorn
