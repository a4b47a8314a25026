/*
 * Translates node addresses between the native and the operation form by rewriting the fixed items
 * and passing the others through as they are. Both directions walk the address, let a visitor pick
 * the matching overload for each item, and append the outcome to a fresh address, so length and
 * order are kept. List and table indices are not adjusted for removed elements.
 */
#pragma once

// The document adapter the generators of these tests are handed. The tests'
// generators work on the test document of platform/CollaborationEngine and
// convert addresses item by item.

#include "CollaborationEngine/Public/CE_Types.h"
#include "DOM/Public/DOM_NodeAddress.h"

#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <boost/variant.hpp>

#include <memory>

namespace TestDoc
{
class IdentityAdapter final : public Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter
{
public:
    Vorn::CollaborationEngine::OperationNodeAddress toOperationAddress(
        Vorn::DOM::NativeNodeAddress const& address) const override
    {
        Vorn::CollaborationEngine::OperationNodeAddress result;
        for (auto const& item : address)
            boost::apply_visitor([&result](auto const& part) { result.appendItems(convert(part)); }, item);
        return result;
    }
    Vorn::DOM::NativeNodeAddress toNativeAddress(Vorn::CollaborationEngine::OperationNodeAddress const& address) const override
    {
        Vorn::DOM::NativeNodeAddress result;
        for (auto const& item : address)
            boost::apply_visitor([&result](auto const& part) { result.appendItems(convertBack(part)); }, item);
        return result;
    }

private:
    // Fallback for item types shared by both address forms; the reference it returns stays valid
    // because the item lives in the address being walked.
    template <typename Item>
    static Item const& convert(Item const& item)
    {
        return item;
    }
    // Fixed items land here, since a non-template overload wins over the template on an equal
    // match. The node type keeps its numeric value.
    static Vorn::CollaborationEngine::OperationFixedNodeAddress convert(Vorn::DOM::NativeFixedNodeAddress const& item)
    {
        return Vorn::CollaborationEngine::OperationFixedNodeAddress(static_cast<unsigned long>(item.getNodeType()));
    }
    template <typename Item>
    static Item const& convertBack(Item const& item)
    {
        return item;
    }
    // The number is cast without a lookup, so it has to be a value of the native enum.
    static Vorn::DOM::NativeFixedNodeAddress convertBack(Vorn::CollaborationEngine::OperationFixedNodeAddress const& item)
    {
        return Vorn::DOM::NativeFixedNodeAddress(static_cast<Vorn::DOM::NativeDOMNodeType>(item.getNodeType()));
    }
};

inline Vorn::SharedPtr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter> makeAdapter()
{
    return Vorn::SharedPtr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter>(std::make_shared<IdentityAdapter>());
}
} // namespace TestDoc
