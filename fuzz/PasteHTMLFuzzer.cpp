// Bytes a web page may leave on the clipboard as HTML, pasted through the
// HTML filter into text and into cells, each paste undone (Fuzz_Paste.h).

#include "Fuzz_Harness.h"
#include "Fuzz_Paste.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const input(reinterpret_cast<char const*>(data), size);
    VornFuzz::pasteAndUndo([&input](VornTest::HostMIMEData& clipboard) { clipboard.html = input; });
    return 0;
}
