#pragma once

#include "DOM/Public/DOM_Fwd.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

#include <boost/variant.hpp>

#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
// The end of a paragraph in a text plane.
struct ParagraphMark
{
    friend bool operator==(ParagraphMark, ParagraphMark) { return true; }
    friend bool operator!=(ParagraphMark, ParagraphMark) { return false; }
};

// One element of the flat text plane of a text body: a paragraph mark, a
// block (a paragraph without its runs, or an atomic block), a run (a text run
// without its text, or an atomic run), or one byte of UTF-8 text. Blocks and
// runs are immutable and shared between copies.
using TextElement = boost::variant<ParagraphMark, SharedConstPtr<DOM::Block>, SharedConstPtr<DOM::Run>, short>;
using TextElements = std::vector<TextElement>;
} // namespace DOMCollaboration
} // namespace Vorn
