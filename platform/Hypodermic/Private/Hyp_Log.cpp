/*
 * Keeps one process-wide sink behind a mutex and passes messages to it.
 */
#include "Hypodermic/Public/Hyp_Log.h"

#include <mutex>
#include <utility>

namespace Hypodermic
{
namespace
{
std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}
} // namespace

void setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

namespace Details
{
void log(char const* message)
{
    // Called through a copy after the lock is released, so a sink may log or replace itself
    // without deadlock.
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = currentSink();
    }
    if (sink)
        sink(message);
}
} // namespace Details
} // namespace Hypodermic
