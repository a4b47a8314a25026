#pragma once

#include "CollaborationEngine/Public/CE_ConnectionToServer.h"
#include "CollaborationEngine/Public/CE_HistoryStorage.h"
#include "Hypodermic/Public/Hyp_Container.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"

#include <memory>

namespace Vorn
{
namespace Controller
{
// A container that makes the collaboration client on its first resolution as
// ClientBase: a local server (also resolvable as ServerBase) when there is no
// connection and localServer is set, otherwise a client over the connection
// (which may be empty). The client is made from the document services that
// the operations handler adds later.
std::shared_ptr<Hypodermic::Container> prepareClientServerContainer(
    std::shared_ptr<CollaborationEngine::ConnectionToServer> connection, unsigned long clientId,
    std::unique_ptr<CollaborationEngine::StorageStreamManager> storage, bool localServer);

// Registers the client factory as the single instance of ClientBase.
void registerClientInContainerBuilder(Hypodermic::ContainerBuilder& builder,
                                      std::shared_ptr<CollaborationEngine::ConnectionToServer> connection,
                                      unsigned long clientId,
                                      std::unique_ptr<CollaborationEngine::StorageStreamManager> storage);
} // namespace Controller
} // namespace Vorn
