/*
 * Turns a failed check into one line on stderr and then ends the process. The three-argument form
 * forwards to the four-argument one, which has sourceName shorten the path into a stack buffer
 * before printing it.
 */
#include "Utils/Public/Assert/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vorn
{
namespace AssertDetails
{
namespace
{
char const* findLast(char const* text, char const* needle)
{
    char const* found = nullptr;
    // Steps by one character, so matches that share a slash are seen too: in
    // "/platform/platform/x" the second one wins.
    for (char const* at = std::strstr(text, needle); at != nullptr; at = std::strstr(at + 1, needle))
        found = at;
    return found;
}
} // namespace

char const* sourceName(char const* file, char* buffer, unsigned long bufferSize)
{
    // A zero size has to leave here, since bufferSize - 1 below would wrap round.
    if (file == nullptr || bufferSize == 0)
        return "";
    char const* start = file;
    if (char const* platform = findLast(file, "/platform/"))
        start = platform + std::strlen("/platform/");
    else if (std::strncmp(file, "platform/", 9) == 0)
        start = file + 9;
    else if (char const* controller = findLast(file, "/Controller/"))
        start = controller + 1;
    else if (char const* tests = findLast(file, "/tests/"))
        start = tests + 1;

    std::size_t length = std::strlen(start);
    char const* slash = std::strrchr(start, '/');
    char const* dot = std::strrchr(start, '.');
    // A dot in a directory name starts no extension: "a.b/c" keeps its full length.
    if (dot != nullptr && (slash == nullptr || dot > slash))
        length = static_cast<std::size_t>(dot - start);
    if (length >= bufferSize)
        length = bufferSize - 1;
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    return buffer;
}
} // namespace AssertDetails

void doFailAssert(char const* file, int line, char const* condition)
{
    doFailAssert(file, line, condition, nullptr);
}

void doFailAssert(char const* file, int line, char const* condition, char const* message)
{
    char name[512];
    AssertDetails::sourceName(file, name, sizeof name);
    std::fprintf(stderr, "Assertion failed: %s:%d: condition \"%s\"", name, line, condition ? condition : "");
    if (message != nullptr)
        std::fprintf(stderr, ", message \"%s\"", message);
    std::fputc('\n', stderr);
    // abort need not flush open streams, so the report is pushed out first.
    std::fflush(stderr);
    std::abort();
}
} // namespace Vorn
