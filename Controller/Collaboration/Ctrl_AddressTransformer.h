#pragma once

#include "CollaborationEngine/Public/CE_Types.h"
#include "Controller/Notifications/Ctrl_DocumentChangedObserver.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "Utils/Public/FuncCallCacher.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

#include <cstdint>
#include <mutex>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
} // namespace DOMCollaboration

namespace Controller
{
class ActionTranslator;

// Converts node addresses between the native and the operation form and
// remembers each conversion until the document next changes. While a change
// is under way every conversion goes straight to the document, and what was
// remembered before is gone.
class AddressTransformer
{
public:
    using NativeAddress = DOM::NativeNodeAddress;
    using OperationAddress = CollaborationEngine::OperationNodeAddress;
    using Document = DOMCollaboration::DocumentAdapterWithNodeAdapter;

    // Subscribes the memo to the translator's document-changed observers in
    // the cache group, so it is cleared before anything that reads addresses.
    explicit AddressTransformer(ActionTranslator& translator);

    OperationAddress convertNodeAddress(Document const& document, NativeAddress const& address) const;
    NativeAddress convertNodeAddress(Document const& document, OperationAddress const& address) const;

    class CallCacher : public DocumentChangedObserver
    {
    public:
        using ToOperation = OperationAddress (*)(Document const&, NativeAddress const&);
        using ToNative = NativeAddress (*)(Document const&, OperationAddress const&);

        enum CallMode : std::int32_t
        {
            Direct = 0,
            Cached = 1,
        };

        CallCacher();

        OperationAddress convert(Document const& document, NativeAddress const& address);
        NativeAddress convert(Document const& document, OperationAddress const& address);

        void handleBeforeDocumentChanged(ActionTranslator const& actionTranslator,
                                         CollaborationEngine::ClientID const& clientID,
                                         CollaborationEngine::ActionOrigin origin) override;
        void handleAfterDocumentChanged(ActionTranslator const& actionTranslator) override;

    private:
        template <typename Cacher, typename Function, typename Address>
        static auto call(Cacher& cacher, Function direct, std::int32_t callMode, Document const& document,
                         Address const& address);

        FuncCallCacher<ToOperation, FuncCallCacherKeyAccessor::RefArgumentKeyAccessor,
                       FuncCallCacherKeyAccessor::ValueArgumentKeyAccessor>
            _toOperationCached;
        ToOperation _toOperationDirect;
        std::int32_t _toOperationCallMode = Cached;
        FuncCallCacher<ToNative, FuncCallCacherKeyAccessor::RefArgumentKeyAccessor,
                       FuncCallCacherKeyAccessor::ValueArgumentKeyAccessor>
            _toNativeCached;
        ToNative _toNativeDirect;
        std::int32_t _toNativeCallMode = Cached;
        std::mutex _mutex;
    };

private:
    CheckedPtrImpl<CallCacher, false> _callCacher;
};

// Exists only to be constructed during static initialisation.
class DocumentWrappersDynamicInitEnforcer
{
public:
    DocumentWrappersDynamicInitEnforcer();
};
} // namespace Controller
} // namespace Vorn
