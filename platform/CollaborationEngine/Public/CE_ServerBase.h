#pragma once

#include "CollaborationEngine/Public/CE_HistoryStorage.h"

namespace Vorn
{
namespace CollaborationEngine
{
// The server side: the authoritative history of a document's units.
class ServerBase
{
public:
    virtual ~ServerBase() = default;

    virtual HistoryStorage<OperationInfo> const& getHistory() const = 0;
    // The revision of the newest unit in the history (0 before the first).
    virtual unsigned long getServerRevision() const = 0;
};
} // namespace CollaborationEngine
} // namespace Vorn
