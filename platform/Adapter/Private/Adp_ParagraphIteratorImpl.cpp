/*
 * Walks a paragraph character by character; a position is a run index plus a byte offset into that
 * run's UTF-8 text. A text run has one position per character, another kind of run has a single
 * one at byte 0, and null, hidden or empty text runs have none and are skipped by next and prev.
 * The end is the run index one past the last run, and it reads as the paragraph mark.
 */
#include "Adapter/Public/Adp_ParagraphIteratorImpl.h"

#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"

#include <algorithm>
#include <string>

namespace Vorn
{
namespace Adapter
{
namespace Utf8
{
namespace
{
// Continuation bytes have the bit form 10xxxxxx.
bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0u) == 0x80u;
}

std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80u)
        return 1;
    if ((lead & 0xE0u) == 0xC0u)
        return 2;
    if ((lead & 0xF0u) == 0xE0u)
        return 3;
    if ((lead & 0xF8u) == 0xF0u)
        return 4;
    // A stray continuation byte or an impossible lead counts as one byte, so malformed text can
    // still be stepped through.
    return 1;
}
} // namespace

std::size_t nextCharEnd(std::string const& text, std::size_t offset)
{
    VORN_ASSERT(offset < text.size());
    std::size_t const length = sequenceLength(static_cast<unsigned char>(text[offset]));
    // A sequence cut off by the end of the text, or broken by a byte that doesn't continue it, is
    // taken as a single byte. The result is thus at least offset + 1 and at most the text size.
    if (offset + length > text.size())
        return offset + 1;
    for (std::size_t i = 1; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[offset + i])))
            return offset + 1;
    return offset + length;
}

std::size_t prevCharStart(std::string const& text, std::size_t offset)
{
    VORN_ASSERT(offset > 0 && offset <= text.size());
    // Goes back over up to three continuation bytes, then checks that a character starting there
    // ends exactly at offset. For bytes C3 A9 and offset 2, start moves from 1 to 0 and
    // nextCharEnd gives 2, so the result is 0. For 41 A9 the character at 0 ends at 1, so the
    // result is 1 and the stray byte is a step of its own, just as it is going forward.
    std::size_t start = offset - 1;
    while (start > 0 && offset - start < 4 && isContinuation(static_cast<unsigned char>(text[start])))
        --start;
    return nextCharEnd(text, start) == offset ? start : offset - 1;
}
} // namespace Utf8

namespace
{
DOM::TextRun const* asTextRun(DOM::Run const& run)
{
    return cast<DOM::TextRun>(&run);
}
} // namespace

ParagraphIteratorImpl ParagraphIteratorImpl::makeBegin(DOM::Paragraph const& paragraph,
                                                       EditorIteratorTraversalPolicy policy)
{
    ParagraphIteratorImpl result(&paragraph, 0, 0, policy);
    // Skips leading runs without positions, so begin has the same position as end if nothing can
    // be visited.
    while (result._runIndex < result.runCount() && !result.hasPositions(result._runIndex))
        ++result._runIndex;
    return result;
}

ParagraphIteratorImpl ParagraphIteratorImpl::makeEnd(DOM::Paragraph const& paragraph,
                                                     EditorIteratorTraversalPolicy policy)
{
    return ParagraphIteratorImpl(&paragraph, paragraph.getRuns().size(), 0, policy);
}

std::uint64_t ParagraphIteratorImpl::runCount() const
{
    return _paragraph != nullptr ? _paragraph->getRuns().size() : 0;
}

// The index must be below runCount(), as it is used unchecked.
bool ParagraphIteratorImpl::hasPositions(std::uint64_t runIndex) const
{
    DOM::Run const* run = _paragraph->getRuns()[runIndex].get();
    if (run == nullptr || !_policy.isVisible(*run))
        return false;
    DOM::TextRun const* text = asTextRun(*run);
    return text == nullptr || !text->getText().empty();
}

bool ParagraphIteratorImpl::isBegin() const
{
    // Tries the step on a copy. A position after nothing but hidden or empty runs is therefore the
    // beginning too, although its run index isn't 0.
    ParagraphIteratorImpl copy(*this);
    return !copy.prev();
}

bool ParagraphIteratorImpl::isEnd() const
{
    return _runIndex >= runCount();
}

RTE::CharType ParagraphIteratorImpl::getCharType() const
{
    if (isEnd())
        return RTE::CharType::ParagraphMark;
    DOM::Run const* run = _paragraph->getRuns()[_runIndex].get();
    return run != nullptr && asTextRun(*run) != nullptr ? RTE::CharType::Text : RTE::CharType::InlineObject;
}

// Stepping off the last character reaches the end and still returns true; false means the iterator
// was at the end already.
bool ParagraphIteratorImpl::next()
{
    if (isEnd())
        return false;
    DOM::Run const* run = _paragraph->getRuns()[_runIndex].get();
    if (DOM::TextRun const* text = run != nullptr ? asTextRun(*run) : nullptr)
    {
        std::string const& bytes = text->getText();
        if (_byteIndex < bytes.size())
        {
            std::size_t const end = Utf8::nextCharEnd(bytes, _byteIndex);
            // A position inside a run that the policy hides leaves the run at once instead of
            // walking through the rest of it.
            if (end < bytes.size() && hasPositions(_runIndex))
            {
                _byteIndex = end;
                return true;
            }
        }
    }
    std::uint64_t runIndex = _runIndex + 1;
    while (runIndex < runCount() && !hasPositions(runIndex))
        ++runIndex;
    _runIndex = runIndex;
    _byteIndex = 0;
    return true;
}

bool ParagraphIteratorImpl::prev()
{
    if (_paragraph == nullptr)
        return false;
    std::uint64_t const count = runCount();
    if (_runIndex < count && _byteIndex > 0 && hasPositions(_runIndex))
    {
        if (DOM::TextRun const* text = asTextRun(*_paragraph->getRuns()[_runIndex]))
        {
            std::string const& bytes = text->getText();
            // The offset is limited to the text size because prevCharStart asserts on a larger
            // one.
            _byteIndex = Utf8::prevCharStart(bytes, std::min<std::size_t>(_byteIndex, bytes.size()));
            return true;
        }
    }
    std::uint64_t runIndex = std::min(_runIndex, count);
    while (runIndex > 0)
    {
        --runIndex;
        if (!hasPositions(runIndex))
            continue;
        _runIndex = runIndex;
        DOM::TextRun const* text = asTextRun(*_paragraph->getRuns()[runIndex]);
        // Lands on the start of the run's last character. hasPositions has ruled out empty text,
        // so the offset passed here is above 0 as prevCharStart requires.
        _byteIndex = text != nullptr ? Utf8::prevCharStart(text->getText(), text->getText().size()) : 0;
        return true;
    }
    // The position is unchanged here, since the members are written only once a run has been
    // found.
    return false;
}
} // namespace Adapter
} // namespace Vorn
