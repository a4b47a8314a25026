#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"

#include <sstream>

namespace Vorn
{
namespace DOMCollaboration
{
std::unique_ptr<CollaborationEngine::Operation> DocumentOperationTransformer::transform(
    CollaborationEngine::Operation const& operation, CollaborationEngine::Operation const& applied) const
{
    std::ostringstream message;
    message << "Cannot transform " << operation << " past " << applied;
    throw TransformationNotSupportedError(message.str());
}
} // namespace DOMCollaboration
} // namespace Vorn
