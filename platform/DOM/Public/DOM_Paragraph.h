#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"

#include <boost/optional.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Vorn
{
namespace DOM
{
// A paragraph: its style, its runs, the style of its closing mark (which
// also records the comments and tracked changes of the paragraph break) and
// its own numbering reference.
class Paragraph final : public Block
{
public:
    static constexpr BlockKind ClassKind = BlockKind::Paragraph;

    Paragraph()
        : Block(ClassKind)
    {
    }
    explicit Paragraph(RunVector runs, SharedStylePtr<ParagraphStyle> style = {})
        : Block(ClassKind)
        , _style(std::move(style))
        , _runs(std::move(runs))
    {
    }
    Paragraph(Paragraph const& other);
    Paragraph& operator=(Paragraph const& other);
    Paragraph(Paragraph&&) noexcept = default;
    Paragraph& operator=(Paragraph&&) noexcept = default;
    ~Paragraph() override = default;

    SharedStylePtr<ParagraphStyle> const& getSharedStyle() const { return _style; }
    ParagraphStyle const& getStyle() const { return derefSharedStyle(_style); }
    void setSharedStyle(SharedStylePtr<ParagraphStyle> style) { _style = std::move(style); }

    SharedStylePtr<RunStyle> const& getSharedParaMarkStyle() const { return _paraMarkStyle; }
    RunStyle const& getParaMarkStyle() const { return derefSharedStyle(_paraMarkStyle); }
    void setSharedParaMarkStyle(SharedStylePtr<RunStyle> style) { _paraMarkStyle = std::move(style); }

    RunVector const& getRuns() const { return _runs; }
    RunVector& getRuns() { return _runs; }

    // Null when the paragraph has no numbering of its own.
    std::unique_ptr<NumberingRef> const& getNumRef() const { return _numRef; }
    void setNumRef(std::unique_ptr<NumberingRef> numRef) { _numRef = std::move(numRef); }
    void setNumRef(boost::optional<NumberingRef> const& numRef)
    {
        _numRef = numRef ? std::make_unique<NumberingRef>(*numRef) : nullptr;
    }

    // A copy with everything but the runs (the paragraph as one element of a
    // text plane).
    std::unique_ptr<Paragraph> cloneWithoutRuns() const;

    // In the flat form of a text (the text plane) a paragraph is an element
    // that starts it, its runs and a mark that ends it. A change applied in
    // several pieces may take away the start or the end before the rest, and
    // the paragraph stays without it until the rest follows; it is whole
    // otherwise.
    bool isStartRemoved() const { return _startRemoved; }
    bool isEndRemoved() const { return _endRemoved; }
    void setStartRemoved(bool removed) { _startRemoved = removed; }
    void setEndRemoved(bool removed) { _endRemoved = removed; }

    void clone(std::unique_ptr<Block>& destination) const override;
    using Block::clone;
    void accept(BlockVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(Paragraph const& a, Paragraph const& b);
    friend bool operator!=(Paragraph const& a, Paragraph const& b) { return !(a == b); }

protected:
    bool isEqualTo(Block const& other) const override { return *this == static_cast<Paragraph const&>(other); }

private:
    SharedStylePtr<ParagraphStyle> _style;
    SharedStylePtr<RunStyle> _paraMarkStyle;
    RunVector _runs;
    std::unique_ptr<NumberingRef> _numRef;
    bool _startRemoved = false;
    bool _endRemoved = false;
};

// Plain text as paragraphs, one per line (the line breaks of
// Utils/Public/Text/Lines.h), handed to onParagraph in order. A line becomes
// one text run holding it as it is, tabs included; an empty line a paragraph
// without runs. Styles are left default for the caller to set.
void splitTextIntoParagraphs(std::string const& text,
                             std::function<void(std::unique_ptr<Paragraph>)> const& onParagraph);
// The hyperlink of the first run that has one; null when none has.
std::shared_ptr<Hyperlink const> getFirstHyperlinkFromParagraph(Paragraph const& paragraph);
// The same for a paragraph, a field block's own hyperlink, null for any other block.
std::shared_ptr<Hyperlink const> getFirstHyperlinkFromBlock(Block const& block);
} // namespace DOM
} // namespace Vorn
