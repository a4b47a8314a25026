#pragma once

// Short forms of address items for tests: F fixed, L list, T table, M map
// (native form; OF for the engine's fixed items), and the regular
// expression of a fatal report.

#include "CollaborationEngine/Public/CE_Types.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"
#include "Utils/Public/UUID/UUID.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace Vorn
{
namespace TestAddresses
{
using Native = DOM::NativeNodeAddress;
using Operation = CollaborationEngine::OperationNodeAddress;

inline DOM::NativeFixedNodeAddress F(unsigned type)
{
    return DOM::NativeFixedNodeAddress(static_cast<DOM::NativeDOMNodeType>(type));
}
inline CollaborationEngine::OperationFixedNodeAddress OF(unsigned long type)
{
    return CollaborationEngine::OperationFixedNodeAddress(type);
}
inline NodeAddressing::AddressInList L(std::uint64_t index)
{
    return NodeAddressing::AddressInList(index);
}
inline NodeAddressing::AddressInTable T(std::uint64_t row, std::uint64_t column)
{
    return NodeAddressing::AddressInTable(row, column);
}
inline NodeAddressing::AddressInMap M(UUID const& uuid)
{
    return NodeAddressing::AddressInMap(std::make_shared<NodeAddressing::UUIDMapKey const>(uuid));
}
inline Native A(std::initializer_list<Native::Item> items)
{
    return Native(Native::Items(items));
}
inline Operation O(std::initializer_list<Operation::Item> items)
{
    return Operation(Operation::Items(items));
}

inline std::string escapeRegex(std::string const& text)
{
    std::string result;
    for (char c : text)
    {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            result += '\\';
        result += c;
    }
    return result;
}

// The report of a failed condition in a source, at a given line.
inline std::string report(std::string const& source, int line, std::string const& condition)
{
    return escapeRegex(source + ":" + std::to_string(line) + ": condition \"" + condition + "\"");
}
inline std::string report(std::string const& source, int line, std::string const& condition,
                          std::string const& message)
{
    return report(source, line, condition) + escapeRegex(", message \"" + message + "\"");
}
} // namespace TestAddresses
} // namespace Vorn
