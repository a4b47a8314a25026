// A style snapshot's JSON as any program may have written it, read as the
// root object through our input archive: reading never crashes, hangs or
// raises anything but cereal::Exception, a refused text leaves the snapshot
// read into as it was, and what reads writes a text that reads again to an
// equal snapshot, which writes the same text.

#include "Fuzz_Harness.h"

#include "Controller/Clipboard/Ctrl_Style.h"
#include "Serialization/Public/Ser_JSONArchives.h"
#include "Support/StyleSamples.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
using Vorn::Controller::Style;

std::string write(Style const& style)
{
    std::ostringstream out;
    {
        Vorn::Serialization::JSONOutputArchive archive(out);
        const_cast<Style&>(style).serialize(archive);
    }
    return out.str();
}

// True when the text read into the target; false when it was refused.
bool read(Style& target, char const* data, std::size_t size, char const* what)
{
    try
    {
        Vorn::Serialization::JSONInputArchive archive(data, size);
        target.serialize(archive);
        return true;
    }
    catch (cereal::Exception const&)
    {
        return false;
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

Style const& before()
{
    static Style const style = VornTest::StyleSamples::everything();
    return style;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Style first = before();
    if (!read(first, reinterpret_cast<char const*>(data), size, "reading"))
    {
        if (first != before())
            VornFuzz::finding("a refused text changed the snapshot");
        return 0;
    }
    std::string const written = write(first);
    Style second;
    if (!read(second, written.data(), written.size(), "reading a written text"))
        VornFuzz::finding("a written text is refused: " + written);
    if (second != first)
        VornFuzz::finding("a written text reads to another snapshot: " + written);
    if (write(second) != written)
        VornFuzz::finding("a snapshot read back writes another text: " + written);
    return 0;
}
