#include "DOMCollaboration/Public/DC_Utils.h"

#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
namespace Utils
{
DOM::TextWithTombstones& getMainTextWithTombstones(DocumentAdapterWithNodeAdapter const& document)
{
    return derefPtr(document.getMainTextWithTombstones());
}

DOM::TextWithTombstones makeTextWithTombstones(DOM::BlockVector blocks)
{
    CollaborationUtils::TombstonesStorage tombstones(TextWithTombstonesPositionUtils::getPlaneSize(blocks));
    return DOM::TextWithTombstones(std::move(blocks), std::move(tombstones));
}
} // namespace Utils
} // namespace DOMCollaboration
} // namespace Vorn
