#pragma once

// Hands a style visitor, block by block, the styles that belong to the blocks
// themselves rather than to a named style: every place a block names a parent
// among the document's named styles. In order:
//
//   paragraph   its style, its mark's style, then each run's style in run order
//   table       its table style; its default cell, row and column styles; each
//               row style in row order, then each column style in column order;
//               then cell by cell (Table::getTableIterators order) the cell's
//               style followed by the cell's blocks, walked the same way
//   shape       the blocks of its text, walked the same way
//   section tag, field block: nothing (a field block's value is not walked)
//
// The visitor is called with the shared pointer (SharedStylePtr<X> const&),
// null when the block has no style of that kind; derefSharedStyle reads a null
// one as the empty style. A row or column style's own default cell style is
// the visitor's to follow. A visitor that also takes (Paragraph const&,
// SharedStylePtr<ParagraphStyle> const&) gets a paragraph's style with its
// paragraph, for what depends on the paragraph too (its numbering). A null block or run breaks the precondition
// "plainPtr".

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Visitor.h"

#include <type_traits>

namespace Vorn
{
namespace DOM
{
namespace Utils
{
namespace ForEachUnnamedStyleDetails
{
template <typename StyleVisitor>
class BlockVisitor
{
public:
    explicit BlockVisitor(StyleVisitor& visitor)
        : _visitor(visitor)
    {
    }

    template <typename Blocks>
    void visitAll(Blocks const& blocks)
    {
        for (std::size_t i = 0; i < blocks.size(); ++i)
            visit(blocks.at(i));
    }

    void visitAll(BlockVector const& blocks)
    {
        for (auto const& block : blocks)
            visit(derefPtr(block.get()));
    }

    void visit(Block const& block)
    {
        visitWith<DOM::BlockVisitor, HierarchyBlockTypes, void>(
            block, [this](Paragraph const& paragraph) { visitParagraph(paragraph); },
            [this](Table const& table) { visitTable(table); }, [](SectionTag const&) {},
            [this](Shape const& shape) {
                if (shape.getTextWithTombstones())
                    visitAll(shape.getTextWithTombstones()->getBlocks());
            },
            [](FieldBlock const&) {});
    }

private:
    void visitParagraph(Paragraph const& paragraph)
    {
        if constexpr (std::is_invocable_v<StyleVisitor&, Paragraph const&, SharedStylePtr<ParagraphStyle> const&>)
            _visitor(paragraph, paragraph.getSharedStyle());
        else
            _visitor(paragraph.getSharedStyle());
        _visitor(paragraph.getSharedParaMarkStyle());
        for (auto const& run : paragraph.getRuns())
            _visitor(derefPtr(run.get()).getSharedStyle());
    }

    void visitTable(Table const& table)
    {
        _visitor(table.getSharedTableStyle());
        _visitor(table.getSharedDefaultCellStyle());
        _visitor(table.getSharedDefaultRowStyle());
        _visitor(table.getSharedDefaultColumnStyle());
        for (auto const& entry : table.getRowStyles().getEntries())
            _visitor(entry.second);
        for (auto const& entry : table.getColumnStyles().getEntries())
            _visitor(entry.second);
        for (auto const& it : table.getTableIterators())
        {
            _visitor(it.cell->getSharedStyle());
            // A visitor that takes the paragraph itself needs the full form.
            if constexpr (!std::is_invocable_v<StyleVisitor&, Paragraph const&, SharedStylePtr<ParagraphStyle> const&>)
            {
                auto const visitStyle = [this](auto const& style) { _visitor(style); };
                if (it.cell->visitCompactStyles(visitStyle, visitStyle))
                    continue;
            }
            visitAll(it.cell->getRawBlocks());
        }
    }

    StyleVisitor& _visitor;
};
} // namespace ForEachUnnamedStyleDetails

// Blocks is a BlockVector or a read-only view of one (ReadonlyVector).
template <typename Blocks, typename StyleVisitor>
void forEachUnnamedStyle(Blocks const& blocks, StyleVisitor& visitor)
{
    ForEachUnnamedStyleDetails::BlockVisitor<StyleVisitor>(visitor).visitAll(blocks);
}
} // namespace Utils
} // namespace DOM
} // namespace Vorn
