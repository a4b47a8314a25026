#pragma once

#include "DOM/Public/DOM_Document.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <boost/variant.hpp>

#include <cstdint>
#include <stdexcept>

namespace VornTest
{
// A document whose address conversions are plain functions of the address:
// list indices grow by Offset on the way to the operation form (as if removed
// items lay before them) and shrink on the way back. It counts every
// conversion, and throws for an address whose first item is a list index of
// FailingIndex. To visitors of the document kinds it is an empty text
// document.
class CountingDocument : public Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter
{
public:
    using NativeAddress = Vorn::DOM::NativeNodeAddress;
    using OperationAddress = Vorn::CollaborationEngine::OperationNodeAddress;

    static constexpr std::uint64_t Offset = 100;
    static constexpr std::uint64_t FailingIndex = 666;

    OperationAddress toOperationAddress(NativeAddress const& address) const override
    {
        ++toOperationCalls;
        return convert<OperationAddress>(address, Offset);
    }

    NativeAddress toNativeAddress(OperationAddress const& address) const override
    {
        ++toNativeCalls;
        return convert<NativeAddress>(address, 0 - Offset);
    }

    void accept(Vorn::DOMCollaboration::DocumentAdapterVisitor& visitor) const override { _kind.accept(visitor); }

    mutable int toOperationCalls = 0;
    mutable int toNativeCalls = 0;

private:
    Vorn::DOMCollaboration::TextDocumentAdapter _kind{std::make_shared<Vorn::DOM::Document>()};

    template <typename Result, typename Address>
    static Result convert(Address const& address, std::uint64_t shift)
    {
        using Vorn::NodeAddressing::AddressInList;
        typename Result::Items items;
        for (auto const& item : address)
        {
            if (auto const* list = boost::get<AddressInList>(&item))
            {
                if (list->getIndex() == FailingIndex || list->getIndex() == FailingIndex + Offset)
                    throw std::runtime_error("no such node");
                items.emplace_back(AddressInList(list->getIndex() + shift));
            }
            else if (auto const* fixed = boost::get<typename Address::Fixed>(&item))
                items.emplace_back(typename Result::Fixed(
                    static_cast<decltype(std::declval<typename Result::Fixed>().getNodeType())>(fixed->getNodeType())));
            else if (auto const* table = boost::get<Vorn::NodeAddressing::AddressInTable>(&item))
                items.emplace_back(*table);
            else
                items.emplace_back(boost::get<Vorn::NodeAddressing::AddressInMap>(item));
        }
        return Result(std::move(items));
    }
};
} // namespace VornTest
