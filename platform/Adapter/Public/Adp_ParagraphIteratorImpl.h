#pragma once

#include "Adapter/Public/Adp_EditorIteratorTraversalPolicy.h"
#include "DOM/Public/DOM_Fwd.h"
#include "RTE/Public/RTE_BlockType.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vorn
{
namespace Adapter
{
// A position inside one paragraph: a run and a byte of its UTF-8 text. The
// positions of a paragraph are the first byte of every character of its
// text runs, byte 0 of every other run, and last its paragraph mark (run
// index = run count). Empty text runs and runs the policy hides have no
// position; an iterator may still be put on them.
//
// Without a paragraph it only carries the two indices (a position on a
// block that is not a paragraph, or a worksheet frame's index).
class ParagraphIteratorImpl
{
public:
    ParagraphIteratorImpl() = default;
    ParagraphIteratorImpl(DOM::Paragraph const* paragraph, std::uint64_t runIndex, std::uint64_t byteIndex,
                          EditorIteratorTraversalPolicy policy = {})
        : _paragraph(paragraph)
        , _runIndex(runIndex)
        , _byteIndex(byteIndex)
        , _policy(policy)
    {
    }

    // The first position of a paragraph, and its paragraph mark.
    static ParagraphIteratorImpl makeBegin(DOM::Paragraph const& paragraph, EditorIteratorTraversalPolicy policy);
    static ParagraphIteratorImpl makeEnd(DOM::Paragraph const& paragraph, EditorIteratorTraversalPolicy policy);

    DOM::Paragraph const* getParagraph() const { return _paragraph; }
    std::uint64_t getRunIndex() const { return _runIndex; }
    std::uint64_t getByteIndex() const { return _byteIndex; }

    // No position of the paragraph lies before this one.
    bool isBegin() const;
    // On the paragraph mark.
    bool isEnd() const;
    RTE::CharType getCharType() const;

    // One character forward or back inside the paragraph; false, and the
    // position unchanged, at the mark or at the first position.
    bool next();
    bool prev();

    friend bool operator==(ParagraphIteratorImpl const& a, ParagraphIteratorImpl const& b)
    {
        return a._paragraph == b._paragraph && a._runIndex == b._runIndex && a._byteIndex == b._byteIndex;
    }
    friend bool operator!=(ParagraphIteratorImpl const& a, ParagraphIteratorImpl const& b) { return !(a == b); }

private:
    std::uint64_t runCount() const;
    bool hasPositions(std::uint64_t runIndex) const;

    DOM::Paragraph const* _paragraph = nullptr;
    std::uint64_t _runIndex = 0;
    std::uint64_t _byteIndex = 0;
    EditorIteratorTraversalPolicy _policy;
};

namespace Utf8
{
// Byte offset after the character that starts at offset; a byte that does
// not start a well-formed character counts as one character.
std::size_t nextCharEnd(std::string const& text, std::size_t offset);
// Byte offset of the character that ends at offset (offset > 0).
std::size_t prevCharStart(std::string const& text, std::size_t offset);
} // namespace Utf8
} // namespace Adapter
} // namespace Vorn
