#pragma once

#include <functional>
#include <string>

namespace Hypodermic
{
// Where the container reports what it does ("Building container", ...).
// Silent until a sink is set; an empty sink silences it again.
using LogSink = std::function<void(std::string const& message)>;

void setLogSink(LogSink sink);

namespace Details
{
void log(char const* message);
}
} // namespace Hypodermic
