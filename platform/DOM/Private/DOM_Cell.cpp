/*
 * Keeps the content of a table cell in one of two forms: a small compact value for a lone field or
 * a short plain paragraph, and a full text with blocks and tombstones for the rest. New content
 * goes through makeCompact first, and the full form is built from the compact one when it is asked
 * for. Both may be held at once and then describe the same content; with neither held the cell is
 * empty. Handing out the text for editing drops the compact form, so the readers look at the
 * compact form first and fall back to the full one.
 */
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"

#include "Utils/Public/Cast/Cast.h"

namespace Vorn
{
namespace DOM
{
namespace
{
// A generated list is text to the cell, not cell data.
struct ToCellData : boost::static_visitor<CellData>
{
    // Overload resolution prefers this plain function to the template for the same argument type,
    // so a table of contents becomes blank while the other kinds pass through unchanged.
    CellData operator()(TableOfContentsInfo const&) const { return boost::blank(); }
    template <typename Data>
    CellData operator()(Data const& data) const
    {
        return data;
    }
};

// The text's elements are all live, and there is at least one.
bool isWholeAndLive(CollaborationUtils::TombstonesStorage const& tombstones)
{
    return tombstones.getTotalCount() != 0 && tombstones.getLiveCount() == tombstones.getTotalCount();
}

// No block and no tombstone: what an empty cell holds.
bool isEmptyText(TextWithTombstones const& text)
{
    return text.getBlocks().empty() && text.getTombstones().getTotalCount() == 0;
}

// Null for no block, for two or more, and also when the single entry is itself null.
Block* onlyBlockOf(BlockVector const& blocks)
{
    return blocks.size() == 1 ? blocks.front().get() : nullptr;
}

// The static gives getPivotTable something to return by reference that outlives the call.
boost::optional<PivotTable> const& noPivotTable()
{
    static boost::optional<PivotTable> const none;
    return none;
}
} // namespace

Cell::Cell(TextWithTombstones text, SharedStylePtr<CellStyle> style, CellMergeProps mergeProps)
    : _mergeProps(mergeProps)
    , _style(std::move(style))
{
    holdText(std::move(text));
}

// A copy holds the compact form wherever the content fits one, also when the
// source's full form is what the source holds: nothing refers to the copy's
// text yet.
Cell::Cell(Cell const& other)
    : _compact(other._compact)
    , _mergeProps(other._mergeProps)
    , _style(other._style)
    , _pivotTable(other._pivotTable ? std::make_unique<boost::optional<PivotTable> const>(*other._pivotTable)
                                    : nullptr)
{
    // A full form held beside a compact one is not copied; the copy can rebuild it from the
    // compact form.
    if (_compact.which() != 0 || !other._full)
        return;
    _compact = compactOf(*other._full);
    // Blank is the answer both for text that does not fit and for empty text. Just the first needs
    // a full form; the second leaves both members unset, which is how an empty cell is held.
    if (_compact.which() == 0 && !isEmptyText(*other._full))
        _full = std::make_unique<TextWithTombstones>(*other._full);
}

// The exchange leaves the source blank. A plain move would keep the variant on its old kind with
// emptied contents, whereas blank together with the moved-out full form reads as an empty cell.
Cell::Cell(Cell&& other) noexcept
    : _compact(std::exchange(other._compact, Compact()))
    , _full(std::move(other._full))
    , _mergeProps(other._mergeProps)
    , _style(std::move(other._style))
    , _pivotTable(std::move(other._pivotTable))
{
}

Cell::~Cell() = default;

// The order matters: the full form has to be built from the compact one before that is blanked.
// The compact form must go because the caller can edit the text through the returned reference,
// and a stale copy would then answer the readers.
TextWithTombstones& Cell::getTextWithTombstones()
{
    fullText();
    _compact = boost::blank();
    return *_full;
}

void Cell::setTextWithTombstones(TextWithTombstones text)
{
    if (_full)
    {
        // Whoever holds the full form keeps a valid one.
        *_full = std::move(text);
        // The value is copied here, not taken, since the full form stays in use and must keep its
        // content.
        _compact = compactOf(*_full);
        return;
    }
    holdText(std::move(text));
}

void Cell::holdText(TextWithTombstones text)
{
    _full.reset();
    // makeCompact moves out of the text just when it returns a compact form. On blank the text is
    // still whole, so the next step can test it and move it into the full form.
    _compact = makeCompact(text, true);
    if (_compact.which() == 0 && !isEmptyText(text))
        _full = std::make_unique<TextWithTombstones>(std::move(text));
}

// Expects a matching pair: a compact form, or a full one, or neither for an empty cell. An already
// held full form is overwritten in place so that references to it stay valid.
void Cell::takeContent(Compact compact, std::unique_ptr<TextWithTombstones> full)
{
    if (!_full)
    {
        _compact = std::move(compact);
        _full = std::move(full);
        return;
    }
    if (full)
        *_full = std::move(*full);
    else
        *_full = makeFull(compact);
    // Moved last, because makeFull above still reads it.
    _compact = std::move(compact);
}

// Builds a temporary when no full form is held, so the cell does not grow from being copied out.
TextWithTombstones Cell::copyTextWithTombstones() const
{
    if (_full)
        return *_full;
    return makeFull(_compact);
}

// Fills the full form on first use even though the call is const. The compact form stays beside
// it, as the content has not changed.
TextWithTombstones const& Cell::fullText() const
{
    if (!_full)
        _full = std::make_unique<TextWithTombstones>(makeFull(_compact));
    return *_full;
}

Cell::Compact Cell::compactOf(TextWithTombstones const& text)
{
    // With take false makeCompact just reads the text, so the cast does not lead to a change.
    return makeCompact(const_cast<TextWithTombstones&>(text), false);
}

// Taking moves the value and the text out of the blocks, which the caller
// owns and drops once they are held compact.
Cell::Compact Cell::makeCompact(TextWithTombstones& text, bool take)
{
    // All checks that can end in blank come before anything is moved, which holdText relies on.
    // Tombstones rule the compact form out because it stores one live count and no positions of
    // removed items.
    Block* const block = onlyBlockOf(text.getBlocks());
    if (block == nullptr || !isWholeAndLive(text.getTombstones()))
        return boost::blank();
    unsigned long const liveCount = text.getTombstones().getLiveCount();
    if (auto* field = cast<FieldBlock>(block))
    {
        auto& info = const_cast<FieldInfo&>(field->getFieldInfo());
        return CompactField{take ? std::move(info) : info, field->getSharedStyle(), liveCount};
    }
    auto* paragraph = cast<Paragraph>(block);
    // A numbering reference, a removed start or end, or a second run has no place in CompactText,
    // so such a paragraph stays in the full form.
    if (paragraph == nullptr || paragraph->getNumRef() || paragraph->isStartRemoved() || paragraph->isEndRemoved() ||
        paragraph->getRuns().size() > 1)
        return boost::blank();
    CompactText compact{paragraph->getSharedStyle(), paragraph->getSharedParaMarkStyle(), {}, {}, liveCount, false};
    // hasRun remains false here, which keeps a paragraph without runs apart from one whose single
    // run has empty text.
    if (paragraph->getRuns().empty())
        return compact;
    auto* run = cast<TextRun>(paragraph->getRuns().front().get());
    // A text of exactly compactTextLimit is still held compact; one more and it is not.
    if (run == nullptr || run->isStartRemoved() || run->getText().size() > compactTextLimit)
        return boost::blank();
    compact.runStyle = run->getSharedStyle();
    compact.text = take ? run->takeText() : run->getText();
    compact.hasRun = true;
    return compact;
}

// The inverse of makeCompact. The live count alone restores the tombstone storage, since compact
// content has no removed items; blank gives an empty text.
TextWithTombstones Cell::makeFull(Compact const& compact)
{
    BlockVector blocks;
    unsigned long liveCount = 0;
    if (auto const* field = boost::get<CompactField>(&compact))
    {
        blocks.push_back(std::make_unique<FieldBlock>(field->info, field->style));
        liveCount = field->liveCount;
    }
    else if (auto const* text = boost::get<CompactText>(&compact))
    {
        RunVector runs;
        if (text->hasRun)
            runs.push_back(std::make_unique<TextRun>(text->text, text->runStyle));
        auto paragraph = std::make_unique<Paragraph>(std::move(runs), text->style);
        paragraph->setSharedParaMarkStyle(text->markStyle);
        blocks.push_back(std::move(paragraph));
        liveCount = text->liveCount;
    }
    if (blocks.empty())
        return TextWithTombstones();
    return TextWithTombstones(std::move(blocks), CollaborationUtils::TombstonesStorage(liveCount));
}

// Equal compact forms are equal full forms, and the other way round: the same
// fields compared in the same way.
bool Cell::sameCompact(Compact const& a, Compact const& b)
{
    // The kinds must match before the reference forms of boost::get below, which throw on another
    // kind.
    if (a.which() != b.which())
        return false;
    if (auto const* x = boost::get<CompactField>(&a))
    {
        auto const& y = boost::get<CompactField>(b);
        return x->liveCount == y.liveCount && StyleDetails::same(x->style, y.style) && x->info == y.info;
    }
    if (auto const* x = boost::get<CompactText>(&a))
    {
        auto const& y = boost::get<CompactText>(b);
        return x->liveCount == y.liveCount && x->hasRun == y.hasRun && x->text == y.text &&
               StyleDetails::same(x->style, y.style) && StyleDetails::same(x->markStyle, y.markStyle) &&
               StyleDetails::same(x->runStyle, y.runStyle);
    }
    // Both are blank here, so two empty cells compare equal.
    return true;
}

bool operator==(Cell const& a, Cell const& b)
{
    if (a._mergeProps != b._mergeProps || !StyleDetails::same(a._style, b._style) ||
        a.getPivotTable() != b.getPivotTable())
        return false;
    // A cell counts as compact also when it holds neither form, that is, when it is empty.
    bool const aCompact = a._compact.which() != 0 || !a._full;
    bool const bCompact = b._compact.which() != 0 || !b._full;
    if (aCompact && bCompact)
        return Cell::sameCompact(a._compact, b._compact);
    if (!aCompact && !bCompact)
        return *a._full == *b._full;
    // A full form equals a compact one only where it has that compact form:
    // compared so, without making the compact cell's full form.
    Cell const& compact = aCompact ? a : b;
    TextWithTombstones const& full = aCompact ? *b._full : *a._full;
    // Blank on the compact side means an empty cell, so the other side must have no blocks and no
    // tombstones.
    if (compact._compact.which() == 0)
        return isEmptyText(full);
    // If the full text does not fit a compact form, compactOf gives blank and the kinds differ. If
    // it does fit, a cell once opened for editing still equals an untouched one with the same
    // text.
    return Cell::sameCompact(compact._compact, Cell::compactOf(full));
}

// The pointer leads into the form the cell holds, so it must not be kept across a change of
// content. In the full form just the blocks are looked at: a lone field counts even with
// tombstones beside it.
FieldInfo const* Cell::getOnlyFieldInfo() const
{
    if (auto const* field = boost::get<CompactField>(&_compact))
        return &field->info;
    if (_compact.which() != 0 || !_full)
        return nullptr;
    auto const* field = cast<FieldBlock>(onlyBlockOf(_full->getBlocks()));
    return field == nullptr ? nullptr : &field->getFieldInfo();
}

bool Cell::isContentEmpty(CollaborationUtils::WithTombstones withTombstones) const
{
    if (_compact.which() != 0)
        return false;
    // With no full form the blank compact form means empty; with one, any block means not empty.
    if (!_full || !_full->getBlocks().empty())
        return !_full;
    // Here there are no blocks, but removed elements may remain. With a total of 3 and none live,
    // the cell is empty for No and not empty for Yes.
    return withTombstones == CollaborationUtils::WithTombstones::No || _full->getTombstones().getTotalCount() == 0;
}

// A cell holding just a table of contents answers false, because its cell data is blank.
bool Cell::containsFormulaOrValue() const
{
    return getCellData().which() != 0;
}

CellData Cell::getCellData() const
{
    FieldInfo const* const info = getOnlyFieldInfo();
    return info == nullptr ? CellData(boost::blank()) : boost::apply_visitor(ToCellData(), *info);
}

BlockValue<FloatNumber> const* Cell::getNumberValue() const
{
    FieldInfo const* const info = getOnlyFieldInfo();
    // The pointer form of boost::get yields null when the field holds another kind, so no separate
    // check is needed.
    return info == nullptr ? nullptr : boost::get<BlockValue<FloatNumber>>(info);
}

Formula const* Cell::getFormula() const
{
    FieldInfo const* const info = getOnlyFieldInfo();
    return info == nullptr ? nullptr : boost::get<Formula>(info);
}

ArrayFormulaShift const* Cell::getArrayFormulaShift() const
{
    FieldInfo const* const info = getOnlyFieldInfo();
    return info == nullptr ? nullptr : boost::get<ArrayFormulaShift>(info);
}

// Null stands for a cell without text: empty, or holding a formula or value. A generated list is
// handed out as text.
BlockVector const* Cell::getTextBlocks() const
{
    if (isContentEmpty(CollaborationUtils::WithTombstones::No) || containsFormulaOrValue())
        return nullptr;
    return &getRawBlocks();
}

std::shared_ptr<Hyperlink const> Cell::getHyperlink() const
{
    // Compact content keeps its link in a style, so it is read from there without building blocks.
    if (auto const* field = boost::get<CompactField>(&_compact))
        return derefSharedStyle(field->style).getHyperlink();
    if (auto const* text = boost::get<CompactText>(&_compact))
        return text->hasRun ? derefSharedStyle(text->runStyle).getHyperlink() : nullptr;
    if (isContentEmpty(CollaborationUtils::WithTombstones::No))
        return nullptr;
    for (auto const& block : getRawBlocks())
        if (block)
            if (std::shared_ptr<Hyperlink const> hyperlink = getFirstHyperlinkFromBlock(*block))
                return hyperlink;
    return nullptr;
}

// True for the cell that carries the array formula's size as well as for one that holds a shift.
bool Cell::containsArrayFormula() const
{
    Formula const* const formula = getFormula();
    return (formula != nullptr && formula->getArrayFormulaSize()) || getArrayFormulaShift() != nullptr;
}

boost::optional<PivotTable> const& Cell::getPivotTable() const
{
    return _pivotTable ? *_pivotTable : noPivotTable();
}

// An absent table is stored as a null pointer, which getPivotTable turns back into an empty
// optional.
std::unique_ptr<boost::optional<PivotTable> const> Cell::holdPivotTable(boost::optional<PivotTable> pivotTable)
{
    if (!pivotTable)
        return nullptr;
    return std::make_unique<boost::optional<PivotTable> const>(std::move(pivotTable));
}
} // namespace DOM
} // namespace Vorn
