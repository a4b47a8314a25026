#pragma once

#include <cstdint>
#include <string>

namespace Vorn
{
namespace OperationReport
{
enum class Severity : std::uint8_t
{
    Info = 0,
    Warning = 1,
    Error = 2,
};

// One thing an import or export tells about its work: what it dropped or
// could not read. The caller decides whether to show it.
struct Message
{
    Severity severity = Severity::Info;
    std::string text;

    friend bool operator==(Message const& a, Message const& b)
    {
        return a.severity == b.severity && a.text == b.text;
    }
    friend bool operator!=(Message const& a, Message const& b) { return !(a == b); }
};
} // namespace OperationReport
} // namespace Vorn
