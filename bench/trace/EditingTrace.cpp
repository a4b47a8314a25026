/*
 * Loads a gzipped JSON trace into a list of patches and supplies what a replay needs to apply them
 * to a string or to a document. For a document, both ends of a patch are located in the paragraph
 * lengths and turned into editor positions; only then are the lengths updated, since they must
 * describe the text before the patch. Positions count bytes, with one for the newline between
 * paragraphs.
 */
#include "trace/EditingTrace.h"

#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Cast/Cast.h"

#include <rapidjson/document.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace VornTrace
{
namespace
{
char const* const traceName = "shared/benchdata/automerge-paper.json.gz";

bool exists(std::string const& path)
{
    return std::ifstream(path).good();
}

// The folder holding the path's last part.
std::string parentOf(std::string const& path)
{
    std::size_t const slash = path.find_last_of('/');
    // An empty result ends the search in findTraceFile: "/a/b" gives "/a", while "/a" gives
    // nothing.
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}
} // namespace

std::string findTraceFile()
{
    // A variable set to an empty string counts as unset. A path given here is returned unchecked,
    // so a wrong one shows up in readTrace.
    if (char const* path = std::getenv("VORN_TRACE_FILE"))
        if (*path != '\0')
            return path;
    std::string const first = parentOf(VORN_SOURCE_DIR) + "/" + traceName;
    for (std::string folder = VORN_SOURCE_DIR; !folder.empty(); folder = parentOf(folder))
    {
        std::string const candidate = parentOf(folder) + "/" + traceName;
        if (exists(candidate))
            return candidate;
    }
    return first;
}

bool readTrace(std::string const& path, Trace& trace, std::string& error)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = "trace not found: " + path + " (set VORN_TRACE_FILE)";
        return false;
    }
    std::string json;
    char buffer[1 << 16];
    int read = 0;
    // Both the end of the data (0) and a read error (negative) stop the loop; JSON cut short then
    // fails to parse below.
    while ((read = gzread(file, buffer, sizeof buffer)) > 0)
        json.append(buffer, static_cast<std::size_t>(read));
    gzclose(file);

    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    // The order matters: HasMember may only be asked of an object, and a member's type is checked
    // before its value is read.
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("txns") ||
        !document["txns"].IsArray() || !document.HasMember("endContent") || !document["endContent"].IsString() ||
        !document.HasMember("startContent") || !document["startContent"].IsString() ||
        std::string(document["startContent"].GetString()) != "")
    {
        error = "not a trace with an empty start: " + path;
        return false;
    }
    trace.endContent = document["endContent"].GetString();
    for (auto const& transaction : document["txns"].GetArray())
    {
        if (!transaction.IsObject() || !transaction.HasMember("patches") || !transaction["patches"].IsArray())
        {
            error = "a transaction without patches: " + path;
            return false;
        }
        for (auto const& patch : transaction["patches"].GetArray())
        {
            if (!patch.IsArray() || patch.Size() != 3 || !patch[0].IsUint64() || !patch[1].IsUint64() ||
                !patch[2].IsString())
            {
                error = "a patch that is not [position, removed, inserted]: " + path;
                return false;
            }
            // Patches are appended, and those read before a bad one stay in the trace, so pass an
            // empty trace and drop it on failure.
            trace.patches.push_back({patch[0].GetUint64(), patch[1].GetUint64(), patch[2].GetString()});
        }
    }
    return true;
}

void applyPatch(std::string& text, Patch const& patch)
{
    // Removal comes first, so the insertion lands where the removed bytes began: "hello" with 1,
    // 3, "i" becomes "ho", then "hio". A position beyond the text throws std::out_of_range.
    text.erase(patch.position, patch.removed);
    text.insert(patch.position, patch.inserted);
}

std::pair<unsigned long, unsigned long> ParagraphLengths::locate(unsigned long position)
{
    // The walk only goes forward, so an earlier position starts again from the first paragraph.
    if (_cached >= _lengths.size() || position < _cachedStart)
    {
        _cached = 0;
        _cachedStart = 0;
    }
    // With lengths 3 and 2, position 3 is the end of paragraph 0 and position 4 the start of
    // paragraph 1. A position past the text stays in the last paragraph, with an offset beyond its
    // length.
    while (position > _cachedStart + _lengths[_cached] && _cached + 1 < _lengths.size())
    {
        _cachedStart += _lengths[_cached] + 1;
        ++_cached;
    }
    return {_cached, position - _cachedStart};
}

void ParagraphLengths::apply(Patch const& patch)
{
    auto const first = locate(patch.position);
    auto const last = locate(patch.position + patch.removed);
    // What survives of the last paragraph touched, taken before its entry may be erased. Lengths 5
    // and 4 with 4 bytes removed at 3 and "a\nbc" inserted: the tail is 3, the first paragraph
    // becomes 3 + 1 = 4, and the new one 2 + 3 = 5.
    unsigned long const tail = _lengths[last.first] - last.second;
    _lengths.erase(_lengths.begin() + static_cast<std::ptrdiff_t>(first.first) + 1,
                   _lengths.begin() + static_cast<std::ptrdiff_t>(last.first) + 1);
    std::vector<unsigned long> lines(1, 0);
    for (char const c : patch.inserted)
    {
        if (c == '\n')
            lines.push_back(0);
        else
            ++lines.back();
    }
    _lengths[first.first] = first.second + lines.front();
    lines.erase(lines.begin());
    if (!lines.empty())
    {
        lines.back() += tail;
        _lengths.insert(_lengths.begin() + static_cast<std::ptrdiff_t>(first.first) + 1, lines.begin(),
                        lines.end());
    }
    else
        _lengths[first.first] += tail;
    // The cached paragraph may have been erased or moved, so the next lookup walks from the start.
    _cached = 0;
    _cachedStart = 0;
}

Vorn::RTE::CharIterator positionAt(Vorn::DOM::BlockVector const& body, std::pair<unsigned long, unsigned long> at)
{
    auto const& runs = Vorn::castRef<Vorn::DOM::Paragraph>(*body[at.first]).getRuns();
    unsigned long offset = at.second;
    unsigned long run = 0;
    for (; run < runs.size(); ++run)
    {
        // A run that is not text takes up one position.
        auto const* text = Vorn::cast<Vorn::DOM::TextRun>(runs[run].get());
        unsigned long const size = text != nullptr ? text->getText().size() : 1;
        // An offset on the border of two runs goes to the start of the later one, and empty runs
        // are passed over.
        if (offset < size)
            break;
        offset -= size;
    }
    if (run == runs.size())
        offset = 0;
    namespace Adp = Vorn::Adapter;
    return Vorn::RTE::CharIterator(std::make_shared<Adp::BodyBlocksEditorIteratorImpl const>(
        Adp::BlocksCharIteratorImpl(at.first, Adp::BlockList(body), {}, run, offset, {})));
}

std::string textOf(Vorn::DOM::BlockVector const& blocks)
{
    std::string text;
    bool first = true;
    for (auto const& block : blocks)
    {
        // Testing for empty text instead of the flag would lose the newline after an empty first
        // paragraph.
        if (!first)
            text += '\n';
        first = false;
        auto const* paragraph = Vorn::cast<Vorn::DOM::Paragraph>(block.get());
        if (paragraph == nullptr)
            continue;
        for (auto const& run : paragraph->getRuns())
            if (auto const* textRun = Vorn::cast<Vorn::DOM::TextRun>(run.get()))
                text += textRun->getText();
    }
    return text;
}
} // namespace VornTrace
