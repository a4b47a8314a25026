/*
 * Turns blocks and runs into a flat element list and back. A paragraph becomes a head without
 * runs, then its runs, then a paragraph mark; a text run becomes a style-only head followed by one
 * number per byte; other blocks and runs stay whole as one element. The append functions write
 * this order and Parser reads it, so a change on one side needs the same change on the other. A
 * paragraph holding the text run "ab" gives five elements: head, run head, 97, 98, mark.
 */
#include "DOMCollaboration/Public/DC_TextPlaneUtils.h"

#include "DOM/Public/DOM_Paragraph.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/variant/get.hpp>

#include <limits>
#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
namespace TextPlaneUtils
{
namespace
{
TextElement blockElement(std::unique_ptr<DOM::Block> block)
{
    return TextElement(SharedConstPtr<DOM::Block>(std::shared_ptr<DOM::Block const>(std::move(block))));
}

TextElement runElement(std::unique_ptr<DOM::Run> run)
{
    return TextElement(SharedConstPtr<DOM::Run>(std::shared_ptr<DOM::Run const>(std::move(run))));
}

// Walks the list with one cursor that moves only forward. A failed parse leaves the cursor where
// it stopped, so the whole result has to be dropped, as makeBlocks and makeRuns do. The list is
// held by reference and must outlive the parser.
class Parser
{
public:
    explicit Parser(TextElements const& elements)
        : _elements(elements)
    {
    }

    bool atEnd() const { return _next == _elements.size(); }

    // One whole run from the next element on.
    std::unique_ptr<DOM::Run> parseRun()
    {
        // The index is not checked here: callers must have seen atEnd() give false.
        auto const* element = boost::get<SharedConstPtr<DOM::Run>>(&_elements[_next]);
        if (element == nullptr)
            return nullptr;
        DOM::Run const& run = **element;
        ++_next;
        auto const* textRun = cast<DOM::TextRun>(&run);
        if (textRun == nullptr)
            return run.cloneUnique();
        // Text comes only from the numbers after the head, so a head with text of its own is
        // refused rather than having that text dropped.
        if (!textRun->getText().empty())
            return nullptr;
        auto copy = std::make_unique<DOM::TextRun>(*textRun, DOM::TextRun::CopyStrategy::StyleOnly);
        std::string text;
        while (!atEnd())
        {
            // The first element that is not a number ends the text and is left for the next call.
            // With no numbers at all, the run gets empty text.
            auto const* byte = boost::get<short>(&_elements[_next]);
            if (byte == nullptr)
                break;
            // Values from -128 to 127 pass; 200 fails the parse instead of being narrowed to
            // another byte.
            if (*byte < std::numeric_limits<signed char>::min() || *byte > std::numeric_limits<signed char>::max())
                return nullptr;
            text.push_back(static_cast<char>(static_cast<signed char>(*byte)));
            ++_next;
        }
        copy->setText(std::move(text));
        return copy;
    }

    // One whole block from the next element on.
    std::unique_ptr<DOM::Block> parseBlock()
    {
        auto const* element = boost::get<SharedConstPtr<DOM::Block>>(&_elements[_next]);
        if (element == nullptr)
            return nullptr;
        DOM::Block const& block = **element;
        ++_next;
        auto const* paragraph = cast<DOM::Paragraph>(&block);
        if (paragraph == nullptr)
            return block.cloneUnique();
        if (!paragraph->getRuns().empty())
            return nullptr;
        auto copy = paragraph->cloneWithoutRuns();
        // The result has its head and must reach its mark below, so both ends are present whatever
        // the stored head said.
        copy->setStartRemoved(false);
        copy->setEndRemoved(false);
        while (true)
        {
            // A paragraph needs its mark: head, run head, 97 and then the end of the list gives
            // none.
            if (atEnd())
                return nullptr;
            if (boost::get<ParagraphMark>(&_elements[_next]) != nullptr)
            {
                ++_next;
                return copy;
            }
            auto run = parseRun();
            if (!run)
                return nullptr;
            copy->getRuns().push_back(std::move(run));
        }
    }

private:
    TextElements const& _elements;
    std::size_t _next = 0;
};
} // namespace

void appendTextElements(std::string const& text, TextElements& elements)
{
    elements.reserve(elements.size() + text.size());
    // Going through signed char gives the same number whether or not char is signed: byte 0xE9
    // becomes -23, within the range parseRun accepts.
    for (char c : text)
        elements.emplace_back(static_cast<short>(static_cast<signed char>(c)));
}

void appendTextElements(DOM::Run const& run, TextElements& elements)
{
    if (auto const* textRun = cast<DOM::TextRun>(&run))
    {
        // Without a head, the bytes join the text run before them when parsed back, or fail the
        // parse if no text run precedes them.
        if (!textRun->isStartRemoved())
            elements.push_back(
                runElement(std::make_unique<DOM::TextRun>(*textRun, DOM::TextRun::CopyStrategy::StyleOnly)));
        appendTextElements(textRun->getText(), elements);
        return;
    }
    elements.push_back(runElement(run.cloneUnique()));
}

void appendTextElements(DOM::Block const& block, TextElements& elements)
{
    if (auto const* paragraph = cast<DOM::Paragraph>(&block))
    {
        if (!paragraph->isStartRemoved())
        {
            auto head = paragraph->cloneWithoutRuns();
            // The start is known to be present in this branch, so only the end flag needs
            // clearing; the mark alone tells whether the end is there.
            head->setEndRemoved(false);
            elements.push_back(blockElement(std::move(head)));
        }
        for (auto const& run : paragraph->getRuns())
            appendTextElements(derefPtr(run), elements);
        if (!paragraph->isEndRemoved())
            elements.emplace_back(ParagraphMark());
        return;
    }
    elements.push_back(blockElement(block.cloneUnique()));
}

void appendTextElements(std::unique_ptr<DOM::Run> run, TextElements& elements)
{
    derefPtr(run.get());
    if (auto* textRun = cast<DOM::TextRun>(run.get()))
    {
        // Taken before run is moved, because textRun points into it and parseRun refuses a head
        // that still holds text.
        std::string text = textRun->takeText();
        if (!textRun->isStartRemoved())
            elements.push_back(runElement(std::move(run)));
        appendTextElements(text, elements);
        return;
    }
    elements.push_back(runElement(std::move(run)));
}

void appendTextElements(std::unique_ptr<DOM::Block> block, TextElements& elements)
{
    derefPtr(block.get());
    if (auto* paragraph = cast<DOM::Paragraph>(block.get()))
    {
        // The runs leave first, since parseBlock refuses a head that still has any.
        DOM::RunVector runs = std::exchange(paragraph->getRuns(), DOM::RunVector());
        // Both flags are read before setEndRemoved changes one and before the block is given away;
        // after that only locals are used.
        bool const withStart = !paragraph->isStartRemoved();
        bool const withEnd = !paragraph->isEndRemoved();
        paragraph->setEndRemoved(false);
        if (withStart)
            elements.push_back(blockElement(std::move(block)));
        for (auto& run : runs)
            appendTextElements(std::move(run), elements);
        if (withEnd)
            elements.emplace_back(ParagraphMark());
        return;
    }
    elements.push_back(blockElement(std::move(block)));
}

// All or nothing: one element out of place discards the blocks already built. An empty list gives
// an empty vector, not none.
boost::optional<DOM::BlockVector> makeBlocks(TextElements const& elements)
{
    Parser parser(elements);
    DOM::BlockVector blocks;
    while (!parser.atEnd())
    {
        auto block = parser.parseBlock();
        if (!block)
            return boost::none;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// Reads runs outside a paragraph, so a block element or a paragraph mark fails the whole list.
boost::optional<DOM::RunVector> makeRuns(TextElements const& elements)
{
    Parser parser(elements);
    DOM::RunVector runs;
    while (!parser.atEnd())
    {
        auto run = parser.parseRun();
        if (!run)
            return boost::none;
        runs.push_back(std::move(run));
    }
    return runs;
}
} // namespace TextPlaneUtils
} // namespace DOMCollaboration
} // namespace Vorn
