/*
 * Converts node addresses in both directions through a memo that follows the document's change
 * notifications. AddressTransformer forwards each request to a shared CallCacher, which takes its
 * lock and then uses either the memo or the plain function, depending on the mode. The
 * before-change handler empties both memos and selects Direct; the after-change handler selects
 * Cached again. The two notifications must therefore come in pairs, or the memo stays switched
 * off.
 */
#include "Controller/Collaboration/Ctrl_AddressTransformer.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_AssertSites.h"
#include "Controller/Notifications/Ctrl_ObserverGroups.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "Utils/Public/Assert/Assert.h"

#include <memory>

namespace Vorn
{
namespace Controller
{
namespace
{
// This and toNative call the same overloaded name; the argument type picks the direction. They
// give each direction a plain function whose pointer can be stored.
CollaborationEngine::OperationNodeAddress toOperation(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                                      DOM::NativeNodeAddress const& address)
{
    return DOMCollaboration::ElementPathUtils::convertNodeAddress(document, address);
}

DOM::NativeNodeAddress toNative(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                CollaborationEngine::OperationNodeAddress const& address)
{
    return DOMCollaboration::ElementPathUtils::convertNodeAddress(document, address);
}

DocumentWrappersDynamicInitEnforcer const dynamicInitEnforcer;
} // namespace

// The cached and the direct member of each direction wrap the same function, so the mode changes
// only whether a result is remembered, not what it is.
AddressTransformer::CallCacher::CallCacher()
    : _toOperationCached(&toOperation)
    , _toOperationDirect(&toOperation)
    , _toNativeCached(&toNative)
    , _toNativeDirect(&toNative)
{
}

// The caller must hold _mutex, since a cached call may add to the memo. A mode other than the two
// enum values fails instead of picking one silently.
template <typename Cacher, typename Function, typename Address>
auto AddressTransformer::CallCacher::call(Cacher& cacher, Function direct, std::int32_t callMode,
                                          Document const& document, Address const& address)
{
    switch (callMode)
    {
    case Cached:
        return cacher(document, address);
    case Direct:
        return direct(document, address);
    default:
        VORN_FAIL_AT(AssertSites::AddressTransformerCallMode, "", "Unexpected value of _callMode");
    }
}

CollaborationEngine::OperationNodeAddress AddressTransformer::CallCacher::convert(Document const& document,
                                                                                 NativeAddress const& address)
{
    // Held through the conversion itself, not just the lookup. A conversion that began before a
    // change has thus stored its result before the handler clears the memo. std::mutex is not
    // recursive, so the conversion must not come back into this object.
    std::lock_guard<std::mutex> const lock(_mutex);
    return call(_toOperationCached, _toOperationDirect, _toOperationCallMode, document, address);
}

DOM::NativeNodeAddress AddressTransformer::CallCacher::convert(Document const& document,
                                                               OperationAddress const& address)
{
    std::lock_guard<std::mutex> const lock(_mutex);
    return call(_toNativeCached, _toNativeDirect, _toNativeCallMode, document, address);
}

// Results computed while the document changes would go stale with the call,
// so nothing is stored until the change is over. The lock keeps a conversion
// on another thread from seeing a half-switched memo.
void AddressTransformer::CallCacher::handleBeforeDocumentChanged(ActionTranslator const&,
                                                                 CollaborationEngine::ClientID const&,
                                                                 CollaborationEngine::ActionOrigin)
{
    std::lock_guard<std::mutex> const lock(_mutex);
    _toOperationCached.clear();
    _toOperationCallMode = Direct;
    _toNativeCached.clear();
    _toNativeCallMode = Direct;
}

// Nothing was stored in Direct mode, so caching resumes with empty memos and there is nothing to
// clear here.
void AddressTransformer::CallCacher::handleAfterDocumentChanged(ActionTranslator const&)
{
    std::lock_guard<std::mutex> const lock(_mutex);
    _toOperationCallMode = Cached;
    _toNativeCallMode = Cached;
}

AddressTransformer::AddressTransformer(ActionTranslator& translator)
    : _callCacher(std::make_shared<CallCacher>())
{
    std::shared_ptr<ObserverGroup const> const group = getCacheObserverGroup().getShared();
    translator.subscribe(std::static_pointer_cast<DocumentChangedObserver>(_callCacher.getShared()), group);
}

CollaborationEngine::OperationNodeAddress AddressTransformer::convertNodeAddress(Document const& document,
                                                                                 NativeAddress const& address) const
{
    // This method is const, yet the call may fill the memo, which lives behind the pointer.
    return _callCacher->convert(document, address);
}

DOM::NativeNodeAddress AddressTransformer::convertNodeAddress(Document const& document,
                                                              OperationAddress const& address) const
{
    return _callCacher->convert(document, address);
}

DocumentWrappersDynamicInitEnforcer::DocumentWrappersDynamicInitEnforcer() = default;
} // namespace Controller
} // namespace Vorn
