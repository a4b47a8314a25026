#include "DOMCollaboration/Private/DC_ExecutorFamilies.h"

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
std::unique_ptr<CollaborationEngine::Operation> applyPropertyOperation(Context const&,
                                                                       CollaborationEngine::Operation const&)
{
    return nullptr;
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
