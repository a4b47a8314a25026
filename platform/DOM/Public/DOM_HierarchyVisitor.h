#pragma once

// A depth-first walk over blocks that may change them. Every block is first
// handed to the functor (one overload per block kind, as with visitWith),
// then descended into: a table cell by cell in the order of
// Table::getTableIterators, a shape into its text. The walk stops at the
// first functor call that returns true, and returns whether it stopped.
//
// From a whole document the walk visits, in order: every header/footer pair
// (the container's order), its header and then its footer; the body; the
// text of every named shape style (the container's order).

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Visitor.h"

#include <utility>

namespace Vorn
{
namespace DOM
{
using HierarchyBlockTypes = TypeList<Paragraph const, Table const, SectionTag const, Shape const, FieldBlock const>;

template <typename Functor> class HierarchyVisitor
{
public:
    explicit HierarchyVisitor(Functor& functor)
        : _functor(functor)
    {
    }

    bool visit(BlockVector& blocks)
    {
        for (auto& block : blocks)
            if (visit(derefPtr(block.get())))
                return true;
        return false;
    }

    bool visit(TextWithTombstones& text) { return visit(text.getBlocks()); }

    bool visit(Document& document)
    {
        for (auto& entry : document.getHeadersFooters())
            if (visit(entry.second.getHeader()) || visit(entry.second.getFooter()))
                return true;
        if (visit(document.getMainText()))
            return true;
        for (auto& entry : document.getStyles().getShapeStyles())
            if (visit(entry.second.getTextWithTombstones()))
                return true;
        return false;
    }

    // The block lists are the walk's own to change, so the blocks it hands
    // out are mutable even though the visitor interface sees them as const.
    bool visit(Block& block)
    {
        return visitWith<BlockVisitor, HierarchyBlockTypes, bool>(
            block, [this](Paragraph const& paragraph) { return _functor(const_cast<Paragraph&>(paragraph)); },
            [this](Table const& table) { return visitTable(const_cast<Table&>(table)); },
            [this](SectionTag const& tag) { return _functor(const_cast<SectionTag&>(tag)); },
            [this](Shape const& shape) { return visitShape(const_cast<Shape&>(shape)); },
            [this](FieldBlock const& field) { return _functor(const_cast<FieldBlock&>(field)); });
    }

private:
    bool visitTable(Table& table)
    {
        if (_functor(table))
            return true;
        for (auto const& it : table.getTableIterators())
            if (visit(it.cell->getTextWithTombstones()))
                return true;
        return false;
    }

    bool visitShape(Shape& shape)
    {
        if (_functor(shape))
            return true;
        return shape.getTextWithTombstones() && visit(*shape.getTextWithTombstones());
    }

    Functor& _functor;
};

// Walks what is given (a block list, a text or a whole document) with the
// functors as one overload set; each returns bool.
template <typename Root, typename... Functors> bool applyFunctorHierarchyVisitor(Root& root, Functors... functors)
{
    using Overloads = FunctorVisitDetails::Visitor<Functors...>;
    Overloads overloads(std::move(functors)...);
    HierarchyVisitor<Overloads> visitor(overloads);
    return visitor.visit(root);
}
} // namespace DOM
} // namespace Vorn
