#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Table.h"

namespace Vorn
{
namespace DOM
{
namespace
{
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

bool Cell::containsArrayFormula() const
{
    Formula const* const formula = getFormula();
    return (formula != nullptr && formula->getArrayFormulaSize()) || getArrayFormulaShift() != nullptr;
}
} // namespace DOM
} // namespace Vorn
