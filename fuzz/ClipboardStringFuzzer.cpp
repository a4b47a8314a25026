// Clipboard strings as any program may leave them on the clipboard: reading
// never crashes, hangs or raises (a refusal is none), and what reads writes a
// string that reads again to an equal content, which writes the same string.
// What reads is pasted too, and the paste undone (Fuzz_Paste.h).

#include "Fuzz_Harness.h"
#include "Fuzz_Paste.h"

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Support/ClipboardSamples.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using Vorn::Controller::Clipboard::Content;

boost::optional<Content> read(boost::string_ref text, char const* what)
{
    try
    {
        return Content::fromString(text);
    }
    catch (std::exception const& error)
    {
        VornFuzz::finding(std::string(what) + " raised " + error.what());
    }
    catch (...)
    {
        VornFuzz::finding(std::string(what) + " raised");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    boost::optional<Content> const first = read(boost::string_ref(reinterpret_cast<char const*>(data), size), "reading");
    if (!first)
        return 0;
    std::string const written = first->toString();
    boost::optional<Content> const second = read(written, "reading a written string");
    if (!second)
        VornFuzz::finding("a written string is refused: " + written);
    if (!VornTest::Clipboard::areContentsEqual(*first, *second))
        VornFuzz::finding("a written string reads to another content: " + written);
    if (second->toString() != written)
        VornFuzz::finding("a content read back writes another string: " + written);
    std::string const input(reinterpret_cast<char const*>(data), size);
    VornFuzz::pasteAndUndo([&input](VornTest::HostMIMEData& clipboard) { clipboard.internal = input; });
    return 0;
}
