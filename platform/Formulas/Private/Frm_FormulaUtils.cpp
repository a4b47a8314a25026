/*
 * Stores formula data in a table cell as a single field block, reads back that block's hyperlink,
 * and offers small helpers for recognising formula text and taking a parsed tree. Writing and
 * reading share one test for whether a cell consists of just a field.
 */
#include "Formulas/Public/Frm_FormulaUtils.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Table.h"
#include "Formulas/Public/Frm_FormulaEngine.h"

#include <boost/variant/get.hpp>

#include <typeinfo>

namespace Vorn
{
namespace Formulas
{
namespace Utils
{
namespace
{
// Takes the alternative by non-const reference so it can be moved out, which leaves the visited
// data moved-from.
struct ToFieldInfo : boost::static_visitor<DOM::FieldInfo>
{
    template <typename T>
    DOM::FieldInfo operator()(T& data) const
    {
        return DOM::FieldInfo(std::move(data));
    }
};

// The returned pointer is not owned; the block stays with the vector. Null when the cell is empty,
// has several blocks or holds another kind.
DOM::FieldBlock* onlyFieldBlock(DOM::BlockVector const& blocks)
{
    if (blocks.size() != 1 || !blocks.front())
        return nullptr;
    DOM::Block& only = *blocks.front();
    // Compares the exact type, so a class derived from FieldBlock does not match.
    if (typeid(only) != typeid(DOM::FieldBlock))
        return nullptr;
    return static_cast<DOM::FieldBlock*>(&only);
}
} // namespace

// An existing lone field is updated in place; any other content is replaced whole. A null
// hyperlink clears the one an existing field had.
void setFormulaDataToCell(DOM::Cell& cell, FormulaData data, std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    DOM::FieldInfo info = boost::apply_visitor(ToFieldInfo(), data);
    if (DOM::FieldBlock* field = onlyFieldBlock(cell.getRawBlocks()))
    {
        field->setFieldInfo(std::move(info));
        if (field->getHyperlink() != hyperlink)
            field->setHyperlink(std::move(hyperlink));
        return;
    }
    auto field = std::make_unique<DOM::FieldBlock>(std::move(info));
    if (hyperlink)
        field->setHyperlink(std::move(hyperlink));
    DOM::BlockVector blocks;
    blocks.push_back(std::move(field));
    // A field block is one element of its text's plane.
    cell.setTextWithTombstones(DOM::TextWithTombstones(std::move(blocks), CollaborationUtils::TombstonesStorage(1)));
}

// Only the first character counts: a lone "=" qualifies, " =A1" does not.
bool isThisStringLookingLikeFormula(std::string const& text)
{
    return !text.empty() && text.front() == '=';
}

std::shared_ptr<DOM::Hyperlink const> getCellHyperlink(DOM::Cell const& cell)
{
    DOM::FieldBlock const* field = onlyFieldBlock(cell.getRawBlocks());
    return field != nullptr ? field->getHyperlink() : nullptr;
}

// Throws boost::bad_get when parsing failed, so callers that cannot handle that must check
// isSuccess first.
DOM::FormulaSyntaxTree::ExprPtr takeParsedSyntaxTree(ParseResult& result)
{
    if (!result.isSuccess())
        throw boost::bad_get();
    return result.takeSyntaxTree();
}
} // namespace Utils
} // namespace Formulas
} // namespace Vorn
