#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_TextElement.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>

namespace Vorn
{
namespace DOMCollaboration
{
// Between blocks and runs and the elements of a text plane. A paragraph is
// its Block element (the paragraph without runs), the elements of its runs
// and a ParagraphMark; a text run is its Run element (the run without text)
// and one element per byte (the byte as a signed 8-bit value); any other run
// or block is one element holding it.
namespace TextPlaneUtils
{
void appendTextElements(std::string const& text, TextElements& elements);

// Copies: the given run or block is left as it is.
void appendTextElements(DOM::Run const& run, TextElements& elements);
void appendTextElements(DOM::Block const& block, TextElements& elements);

// Consumes the run or block: its runs and text are moved into the
// elements, nothing is copied. Null asserts "plainPtr".
void appendTextElements(std::unique_ptr<DOM::Run> run, TextElements& elements);
void appendTextElements(std::unique_ptr<DOM::Block> block, TextElements& elements);

// The blocks the elements make, each a new object; none when they are not a
// sequence of whole blocks (a paragraph without its ParagraphMark, bytes
// outside a text run, a Block element of a paragraph that still has runs,
// a Run element of a text run that still has text ...).
boost::optional<DOM::BlockVector> makeBlocks(TextElements const& elements);
// The runs, when the elements are a sequence of whole runs.
boost::optional<DOM::RunVector> makeRuns(TextElements const& elements);
} // namespace TextPlaneUtils
} // namespace DOMCollaboration
} // namespace Vorn
