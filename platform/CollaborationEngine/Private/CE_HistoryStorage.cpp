/*
 * Writes one history record as a line of text: revision, client, origin as a number, then the
 * operation, left out when there is none.
 */
#include "CollaborationEngine/Public/CE_HistoryStorage.h"

#include <ostream>

namespace Vorn
{
namespace CollaborationEngine
{
void writeHistoryRecord(std::ostream& stream, OperationInfo const& info)
{
    stream << info.revision << ' ' << info.clientID << ' ' << static_cast<int>(info.origin) << ' ';
    if (info.operation)
        info.operation->print(stream);
    stream << '\n';
}
} // namespace CollaborationEngine
} // namespace Vorn
