#pragma once

// Fatal reports of broken preconditions. A report names the source (its path
// under the code root, without extension), the line, the failed condition and
// an optional message, and stops the process.

namespace Vorn
{
// A place a report stands for when it is not where the check is written: the
// source and line the report has always named. Each library lists its sites
// in one header, so no line number appears at a check.
struct AssertSite
{
    char const* source;
    int line;
};

[[noreturn]] void doFailAssert(char const* file, int line, char const* condition);
[[noreturn]] void doFailAssert(char const* file, int line, char const* condition, char const* message);

namespace AssertDetails
{
// "/any/root/platform/Utils/Public/Ptr/PtrUtils.h" -> "Utils/Public/Ptr/PtrUtils",
// "/any/root/Controller/Ctrl_X.cpp" -> "Controller/Ctrl_X". Idempotent.
char const* sourceName(char const* file, char* buffer, unsigned long bufferSize);
} // namespace AssertDetails
} // namespace Vorn

#define VORN_ASSERT(condition)                                      \
    do                                                              \
    {                                                               \
        if (!(condition))                                           \
            ::Vorn::doFailAssert(__FILE__, __LINE__, #condition);   \
    } while (false)

#define VORN_ASSERT_MSG(condition, message)                                  \
    do                                                                       \
    {                                                                        \
        if (!(condition))                                                    \
            ::Vorn::doFailAssert(__FILE__, __LINE__, #condition, (message)); \
    } while (false)

// A failure with no condition of its own, only a message.
#define VORN_FAIL(message) ::Vorn::doFailAssert(__FILE__, __LINE__, "", (message))

// A report at a named site: VORN_FAIL_AT(site, "condition"[, "message"]).
#define VORN_FAIL_AT(site, ...) ::Vorn::doFailAssert((site).source, (site).line, __VA_ARGS__)

// Checks a condition and reports it, as written, at a named site.
#define VORN_ASSERT_AT(site, condition)         \
    do                                          \
    {                                           \
        if (!(condition))                       \
            VORN_FAIL_AT(site, #condition);     \
    } while (false)
