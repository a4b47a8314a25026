/*
 * Copies and compares paragraphs, splits plain text into new ones and looks up hyperlinks. Runs
 * and the numbering reference belong to one paragraph and are cloned with it, while its styles are
 * passed on as they are. The hyperlink lookup for a block hands paragraphs to the paragraph
 * version.
 */
#include "DOM/Public/DOM_Paragraph.h"

#include "DOM/Public/DOM_Blocks.h"

#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/Text/Lines.h"

namespace Vorn
{
namespace DOM
{
Paragraph::Paragraph(Paragraph const& other)
    : Block(other)
    , _style(other._style)
    , _paraMarkStyle(other._paraMarkStyle)
    , _runs(deepCopyImpl(other._runs))
    , _numRef(deepCopy(other._numRef))
    , _startRemoved(other._startRemoved)
    , _endRemoved(other._endRemoved)
{
}

Paragraph& Paragraph::operator=(Paragraph const& other)
{
    if (this != &other)
        *this = Paragraph(other);
    return *this;
}

std::unique_ptr<Paragraph> Paragraph::cloneWithoutRuns() const
{
    // Starts from an empty run list, so that runs aren't cloned just to be dropped. A new
    // paragraph member must be copied here by hand, since the copy constructor isn't used.
    auto copy = std::make_unique<Paragraph>(RunVector(), _style);
    copy->_paraMarkStyle = _paraMarkStyle;
    copy->_numRef = deepCopy(_numRef);
    copy->_startRemoved = _startRemoved;
    copy->_endRemoved = _endRemoved;
    return copy;
}

void Paragraph::clone(std::unique_ptr<Block>& destination) const
{
    destination = std::make_unique<Paragraph>(*this);
}

bool operator==(Paragraph const& a, Paragraph const& b)
{
    return StyleDetails::same(a._style, b._style) && StyleDetails::same(a._paraMarkStyle, b._paraMarkStyle) &&
           ComparisonDetails::areVectorsDeeplyEqual(a._runs, b._runs) &&
           ComparisonDetails::arePointersDeeplyEqual(a._numRef, b._numRef) && a._startRemoved == b._startRemoved &&
           a._endRemoved == b._endRemoved;
}
void splitTextIntoParagraphs(std::string const& text,
                             std::function<void(std::unique_ptr<Paragraph>)> const& onParagraph)
{
    for (auto const& line : getLineRanges(text))
    {
        RunVector runs;
        // The second number is the line's length. An empty line still yields a paragraph, one with
        // no runs rather than with an empty text run.
        if (line.second != 0)
            runs.push_back(std::make_unique<TextRun>(text.substr(line.first, line.second)));
        onParagraph(std::make_unique<Paragraph>(std::move(runs)));
    }
}

std::shared_ptr<Hyperlink const> getFirstHyperlinkFromParagraph(Paragraph const& paragraph)
{
    // Null runs are passed over. The first run with a link wins, and later ones are not looked at.
    for (auto const& run : paragraph.getRuns())
        if (run && run->getStyle().getHyperlink())
            return run->getStyle().getHyperlink();
    return nullptr;
}

std::shared_ptr<Hyperlink const> getFirstHyperlinkFromBlock(Block const& block)
{
    // Blocks other than paragraphs and fields give null, even if something inside them has a link.
    if (auto const* paragraph = dynamic_cast<Paragraph const*>(&block))
        return getFirstHyperlinkFromParagraph(*paragraph);
    if (auto const* field = dynamic_cast<FieldBlock const*>(&block))
        return field->getHyperlink();
    return nullptr;
}
} // namespace DOM
} // namespace Vorn
