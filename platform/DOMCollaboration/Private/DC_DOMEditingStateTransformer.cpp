#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"

namespace Vorn
{
namespace DOMCollaboration
{
void DOMEditingStateTransformer::include(CollaborationEngine::Operation const&,
                                         CollaborationEngine::ClientEditingState&) const
{
}

void DOMEditingStateTransformer::exclude(CollaborationEngine::Operation const&,
                                         CollaborationEngine::ClientEditingState&) const
{
}
} // namespace DOMCollaboration
} // namespace Vorn
