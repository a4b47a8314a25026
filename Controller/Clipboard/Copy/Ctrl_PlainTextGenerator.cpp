/*
 * Flattens copied blocks into one string by double dispatch: walk hands each block to the visit
 * overload for its kind, which appends to _text and, for cells, shapes and field values, calls
 * walk again. The two field iterators only move forward and are shared by all nesting levels, so
 * the blocks must be walked once, in the order in which their values were stored. takeText comes
 * after the last walk.
 */
#include "Controller/Clipboard/Copy/Ctrl_PlainTextGenerator.h"

#include "Controller/Ctrl_AssertSites.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// The iterators point into fieldsData, which is held by reference: it must outlive the generator,
// and its vectors must not change during the walk.
PlainTextGenerator::PlainTextGenerator(Content::FieldValues const& fieldsData, MissingValue missing)
    : _fieldsData(fieldsData)
    , _fieldBlockIt(fieldsData.fieldBlockValues.begin())
    , _fieldRunIt(fieldsData.fieldRunValues.begin())
    , _missing(missing)
{
}

PlainTextGenerator::~PlainTextGenerator() = default;

void PlainTextGenerator::walk(Content::Blocks const& blocks)
{
    for (auto const& block : blocks)
        derefPtr(block).accept(*this);
}

std::string PlainTextGenerator::takeText(bool joinLastLine)
{
    // Only a line end is dropped: a text ending otherwise (a copy ending in a
    // field whose value has no paragraph) keeps its last byte.
    if (joinLastLine && !_text.empty() && _text.back() == '\n')
        _text.pop_back();
    // The move leaves _text unspecified, so the text can be taken only once.
    return std::move(_text);
}

void PlainTextGenerator::visit(DOM::Paragraph const& paragraph)
{
    for (auto const& run : paragraph.getRuns())
        derefPtr(run).accept(*this);
    _text += '\n';
}

void PlainTextGenerator::visit(DOM::Table const& table)
{
    unsigned long const rows = table.getLiveRowsCount().get();
    unsigned long const rowWidth = table.getLiveColsCount().get();
    // Such a table adds nothing at all, not even a line end.
    if (rows == 0 || rowWidth == 0)
        return;
    auto const cells = table.getRangeLogicalIterators(TableRange(0, 0, rows, rowWidth));
    for (auto it = cells.first; it != cells.second; ++it)
    {
        // With a rowWidth of 3, columns 0 and 1 end in a tab and column 2 in a line feed.
        char const separator = it.getColIndex() + 1 == rowWidth ? '\n' : '\t';
        std::size_t const before = _text.size();
        DOM::Cell const* cell = *it;
        // A null or empty cell adds no text but still gets its separator below, which keeps the
        // later cells in their columns. Only the last line end is replaced: paragraphs "a" and "b"
        // in the first of two columns give "a\nb\t".
        if (cell != nullptr && !cell->isContentEmpty(CollaborationUtils::WithTombstones::No))
            walk(cell->getTextWithTombstones().getBlocks());
        // A cell's text ends with the line end of its last paragraph, which
        // becomes the separator. A cell that added no line end of its own (a
        // field whose value is empty, say) must not take the one before it.
        if (_text.size() > before && _text.back() == '\n')
            _text.back() = separator;
        else
            _text += separator;
    }
}

void PlainTextGenerator::visit(DOM::SectionTag const&)
{
    _text += '\n';
}

void PlainTextGenerator::visit(DOM::Shape const& shape)
{
    if (auto const& text = shape.getTextWithTombstones())
        walk(text->getBlocks());
}

bool PlainTextGenerator::hasValueLeft(bool valueLeft, AssertSite const& site, char const* condition)
{
    if (valueLeft)
        return true;
    if (_missing == MissingValue::Fail)
        VORN_FAIL_AT(site, condition);
    ++_fieldsWithoutValue;
    return false;
}

void PlainTextGenerator::visit(DOM::FieldBlock const&)
{
    if (!hasValueLeft(_fieldBlockIt != _fieldsData.fieldBlockValues.end(), AssertSites::PlainText::FieldBlockValue,
                      "_fieldBlockIt != _fieldsData.fieldBlockValues.end()"))
        return;
    // The iterator steps on before the value is walked, so a field block nested in this value
    // takes the next value instead of this one again.
    Content::Blocks const& value = *_fieldBlockIt++;
    walk(value);
}

void PlainTextGenerator::visit(DOM::TextRun const& run)
{
    _text += run.getText();
}

void PlainTextGenerator::visit(DOM::TabRun const&)
{
    _text += '\t';
}

void PlainTextGenerator::visit(DOM::BreakRun const&)
{
    _text += '\n';
}

void PlainTextGenerator::visit(DOM::DrawingRun const&) {}

void PlainTextGenerator::visit(DOM::BookmarkRun const&) {}

void PlainTextGenerator::visit(DOM::FieldRun const&)
{
    if (!hasValueLeft(_fieldRunIt != _fieldsData.fieldRunValues.end(), AssertSites::PlainText::FieldRunValue,
                      "_fieldRunIt != _fieldsData.fieldRunValues.end()"))
        return;
    _text += *_fieldRunIt++;
}

void PlainTextGenerator::visit(DOM::AnchorRun const&) {}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
