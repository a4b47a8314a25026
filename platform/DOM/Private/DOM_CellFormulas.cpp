/*
 * Answers what a cell holds by looking at its raw blocks. A formula or shift is recognised where
 * it is the cell's single field block, and other content is treated as text or searched for a
 * link.
 */
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"

namespace Vorn
{
namespace DOM
{
namespace
{
// Null unless there is exactly one block, it is a field, and the field holds a T; a formula next
// to a second block is not found.
template <typename T>
T const* getOnlyFieldInfo(BlockVector const& blocks)
{
    if (blocks.size() != 1 || !blocks.front())
        return nullptr;
    auto const* field = dynamic_cast<FieldBlock const*>(blocks.front().get());
    return field != nullptr ? boost::get<T>(&field->getFieldInfo()) : nullptr;
}
} // namespace

Formula const* Cell::getFormula() const
{
    return getOnlyFieldInfo<Formula>(getRawBlocks());
}

ArrayFormulaShift const* Cell::getArrayFormulaShift() const
{
    return getOnlyFieldInfo<ArrayFormulaShift>(getRawBlocks());
}

BlockVector const* Cell::getTextBlocks() const
{
    if (getRawBlocks().empty() || containsFormulaOrValue())
        return nullptr;
    return &getRawBlocks();
}

std::shared_ptr<Hyperlink const> Cell::getHyperlink() const
{
    // Blocks are searched in order and the first link wins; null entries are skipped.
    for (auto const& block : getRawBlocks())
        if (block)
            if (std::shared_ptr<Hyperlink const> hyperlink = getFirstHyperlinkFromBlock(*block))
                return hyperlink;
    return nullptr;
}

bool Cell::containsArrayFormula() const
{
    Formula const* const formula = getFormula();
    // A formula without an array size does not count by itself.
    return (formula != nullptr && formula->getArrayFormulaSize()) || getArrayFormulaShift() != nullptr;
}
} // namespace DOM
} // namespace Vorn
