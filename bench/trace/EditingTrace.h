#pragma once

// A real editing trace (someone writing a paper, from an empty text to its
// end), read from the shared bench data beside the project, and the text of
// a block list as the trace counts it. Shared by the trace benchmark and the
// trace test.

#include "DOM/Public/DOM_Block.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <string>
#include <utility>
#include <vector>

namespace VornTrace
{
// Remove `removed` bytes at `position`, then insert `inserted` there.
struct Patch
{
    unsigned long position;
    unsigned long removed;
    std::string inserted;
};

struct Trace
{
    std::vector<Patch> patches;
    std::string endContent;
};

// The file VORN_TRACE_FILE names when it is set; else shared/benchdata/
// automerge-paper.json.gz beside the checkout or beside a folder above it
// (a worktree under a folder of worktrees); else the first of these paths,
// which does not exist.
std::string findTraceFile();

// False, with the reason, when the file cannot be read or is not a trace
// that starts from an empty text.
bool readTrace(std::string const& path, Trace& trace, std::string& error);

// The patches on a plain string.
void applyPatch(std::string& text, Patch const& patch);

// The host's model of the text as the patches change it, to find where a
// patch goes in the document: the length of every paragraph, looked up from
// the last paragraph found.
class ParagraphLengths
{
public:
    // The paragraph holding the position (the earlier one at a boundary)
    // and the offset in it.
    std::pair<unsigned long, unsigned long> locate(unsigned long position);
    void apply(Patch const& patch);

private:
    std::vector<unsigned long> _lengths = std::vector<unsigned long>(1, 0);
    unsigned long _cached = 0;
    unsigned long _cachedStart = 0;
};

// The editor position at an offset of a paragraph of the body: on the first
// byte of a character, or on the mark after the last one.
Vorn::RTE::CharIterator positionAt(Vorn::DOM::BlockVector const& body, std::pair<unsigned long, unsigned long> at);

// Paragraphs joined by "\n", each as the text of its text runs; another
// block counts as an empty line.
std::string textOf(Vorn::DOM::BlockVector const& blocks);
} // namespace VornTrace
