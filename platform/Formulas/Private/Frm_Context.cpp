/*
 * Finds worksheets in the workbook's main text and supplies the contexts formulas are evaluated
 * in. A cell's context points to its table context and that one's provider without owning them, so
 * both must outlive it.
 */
#include "Formulas/Public/Frm_Context.h"

#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Utils/Public/Cast/Cast.h"

namespace Vorn
{
namespace Formulas
{
DOM::Table const* DOMProvider::findTable(UUID const& uuid) const
{
    if (_workbook == nullptr)
        return nullptr;
    DOM::BlockVector const& sheets = _workbook->getMainText().getBlocks();
    boost::optional<std::size_t> const index = DOM::findTableIndex(sheets, uuid);
    // The ID search yields a position in the block list, which is turned back into the table.
    return index ? cast<DOM::Table>(sheets[*index].get()) : nullptr;
}

DOM::Table const* DOMProvider::findTable(std::string const& name) const
{
    if (_workbook == nullptr)
        return nullptr;
    // Blocks that are no tables are passed over; names must match exactly, case included, and the
    // first match wins.
    for (auto const& block : _workbook->getMainText().getBlocks())
        if (auto const* table = cast<DOM::Table>(block.get()))
            if (table->getName() == name)
                return table;
    return nullptr;
}

Context::Context(TableContext const& table, unsigned long row, unsigned long column,
                 boost::optional<CellIndex> arrayFormulaIndices, std::size_t rowID, std::size_t columnID)
    : _provider(&table.getDOMProvider())
    , _tableContext(&table)
    , _cell(row, column)
    , _arrayFormulaIndices(arrayFormulaIndices)
    , _rowID(rowID)
    , _columnID(columnID)
{
}

TableContext const& ContextProvider::getTableContext(DOM::Table const& table) const
{
    // The first request for a table creates its context and later ones return the same object. It
    // lives on the heap, so references stay valid as the map grows.
    std::unique_ptr<TableContext>& context = _tableContexts[&table];
    if (!context)
        context = std::make_unique<TableContext>(table, _provider);
    return *context;
}
} // namespace Formulas
} // namespace Vorn
