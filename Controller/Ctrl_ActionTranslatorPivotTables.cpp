/*
 * Sets the header rows and columns of a table, recalculates and removes pivot tables, and resizes
 * tables. The create methods read the document and return operation generators without changing
 * anything; their public counterparts execute that list. An empty list means there is nothing to
 * do, as when the cell has no pivot table or the requested header does not fit. A pivot table is a
 * property of its anchor cell, so a recalculation builds a complete new value and replaces the
 * former one.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Adapter/Public/Adp_TableCellIteratorImpl.h"
#include "CalculationEngine/Public/CalcE_CellValueProvider.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "FormulaModel/Public/FM_FormulaValue.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "PivotTableCalculator/Public/PTC_PivotTableCalculator.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace DC = DOMCollaboration;
using P = DOMCollaboration::PropertyId;
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInTable;
using TableAdapter = DC::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;

// The anchor cell a pivot action names: its table (with the table's
// address) and its position. The address must end in a table item of an
// existing cell.
struct PivotAnchor
{
    NativeNodeAddress table;
    // The sheet and cell members refer into the document, so an anchor is meant for use before the
    // operations built from it are executed.
    DOM::Table const& sheet;
    unsigned long row;
    unsigned long column;
    DOM::Cell const& cell;
};

PivotAnchor findPivotAnchor(ActionTranslator::DocumentAdapter const& adapter, NativeNodeAddress const& cell)
{
    AddressInTable const& item = derefPtr(cell.getItemFromEndAs<AddressInTable>(0));
    // Drops the row and column item and the cell collection above it, leaving the table's own
    // address.
    NativeNodeAddress table = cell.getTrimmedAtEnd(2);
    DOM::Table const& sheet = DC::ElementPathUtils::createDOMNodeAdapter<TableAdapter>(adapter, table).getTable();
    unsigned long const row = item.getRow().get();
    unsigned long const column = item.getColumn().get();
    // The position must hold a cell; an address inside the table but without a cell does not pass
    // derefPtr.
    DOM::Cell const& anchor = derefPtr(sheet.getCell(row, column));
    return PivotAnchor{std::move(table), sheet, row, column, anchor};
}
} // namespace

void ActionTranslator::setHeaderRowsColumns(RTE::CharRange const& range, CellIndex const& cell,
                                            boost::optional<std::size_t> rows, boost::optional<std::size_t> columns)
{
    executeOperationsAndKeepEditingStateForRedo(createSetHeaderRowsColumnsOpGenerators(range, cell, rows, columns));
}

// Builds the change that makes rows and columns, counted from the given cell, the header of the
// table at the start of the range. A count above 0 sets its axis, a count of 0 keeps the present
// header there, and none leaves the axis unset in the new value. With both counts none, the header
// becomes empty.
OperationGenerators ActionTranslator::createSetHeaderRowsColumnsOpGenerators(RTE::CharRange const& range,
                                                                             CellIndex const& cell,
                                                                             boost::optional<std::size_t> rows,
                                                                             boost::optional<std::size_t> columns)
{
    Adapter::EditorCharIterator const editor = Adapter::makeEditorCharIterator(range.getBegin());
    if (editor.getImpl() == nullptr)
        return {};
    boost::optional<std::size_t> const level = Adapter::getFrontBlockLevel(editor, RTE::BlockType::Table);
    if (!level)
        return {};
    DOM::Table const& table = editor->getTableCellIterator(*level).getTable();
    std::size_t const liveRows = table.getLiveRowsCount().get();
    std::size_t const liveColumns = table.getLiveColsCount().get();
    // The header has to fit into the live rows and columns. With 10 live rows and cell.row 8, a
    // count of 2 ends at row 9 and passes, while 3 would need 11 rows and yields an empty list.
    if ((rows && liveRows < cell.row + *rows) || (columns && liveColumns < cell.column + *columns))
        return {};

    NativeNodeAddress tableAddress = getAddress(range.getBegin());
    std::size_t const cellCollection =
        derefOpt(DOM::NodeAddressUtils::getLastFixedAddrIndex(tableAddress, 0, NativeDOMNodeType::CellCollection));
    // Cutting at the cell collection leaves the address of the table, the node that carries the
    // header property.
    tableAddress.cutToPosition(cellCollection);
    if (tableAddress.getItemsCount() == 0)
        return {};

    DOM::HeaderRowsCols header;
    if (rows && *rows != 0)
    {
        // The header stores ids of its first and last row, both inclusive: row 1 with a count of 3
        // stores the ids of rows 1 and 3. The test for 0 above also keeps the - 1 from pointing
        // before the first row.
        header.setBeginRow(table.getID(RowIndex(cell.row)));
        header.setLastRow(table.getID(RowIndex(cell.row + *rows - 1)));
    }
    if (columns && *columns != 0)
    {
        header.setBeginCol(table.getID(ColumnIndex(cell.column)));
        header.setLastCol(table.getID(ColumnIndex(cell.column + *columns - 1)));
    }
    boost::optional<DOM::HeaderRowsCols> const& current = table.getHeaderRowsCols();
    // A count of 0 keeps what the table has along that axis.
    if ((rows || columns) && current)
    {
        // Reached with an unset column axis when the count is 0 or none; testing columns lets only
        // the 0 through. For rows = 2 and columns = 0, the rows come from the request and the
        // columns from the present header.
        if (!header.getBeginColID() && !header.getLastColID() && columns && current->getLastColID())
        {
            header.setBeginCol(current->getBeginColID());
            header.setLastCol(current->getLastColID());
        }
        if (!header.getBeginRowID() && !header.getLastRowID() && rows && current->getLastRowID())
        {
            header.setBeginRow(current->getBeginRowID());
            header.setLastRow(current->getLastRowID());
        }
    }
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addSetPropsOpGenerators<P::HeaderRowsCols>(tableAddress, NativeDOMNodeType::Table, current,
                                                                  boost::make_optional(header), sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::recalculatePivotTable(NativeAddress const& cell)
{
    executeOperationsAndKeepEditingStateForRedo(createRecalculatePivotTableOperationGenerators(cell));
}

// Computes the pivot table anyway if its result cannot be placed: the anchor then shows a
// reference error instead of values. The list holds the table size first and the pivot table
// second; without a pivot table in the cell it is empty.
OperationGenerators ActionTranslator::createRecalculatePivotTableOperationGenerators(NativeAddress const& cell)
{
    DocumentAdapter const& adapter = *getAdapter();
    PivotAnchor const anchor = findPivotAnchor(adapter, cell);
    boost::optional<DOM::PivotTable> const& old = anchor.cell.getPivotTable();
    if (!old)
        return {};
    // Works on a copy, since old refers to the document's value and is needed unchanged as the old
    // value of the operation.
    DOM::PivotTable pivotTable = *old;
    DOM::SharedObjectFactory const& factory = adapter.getSharedObjectFactory();

    std::unique_ptr<PivotTableCalculator::Calculator> const calculator =
        PivotTableCalculator::createPivotTableCalculator(pivotTable, anchor.sheet, _cellValueProvider,
                                                         _formulaEngine.getContextProvider());
    calculator->calculate();
    // The result replaces the whole former one, so that no value of a larger
    // earlier result lingers outside the new size.
    pivotTable.clearValues();
    // The room for the result can be checked only after the calculation, which determines its
    // size.
    if (!calculator->isFailed() &&
        DC::Utils::canInsertPivotTable(anchor.sheet, anchor.row, anchor.column, calculator->getResultSize()))
    {
        pivotTable.setSize(calculator->getResultSize());
        auto store = [&](PivotTableCalculator::ResultValue const& value) {
            // Rows and columns of the result count from the anchor, not from the table's origin.
            pivotTable.setValue(value.row, value.column,
                                PivotTableCalculator::convertFormulaValueToDOMObject(value.value, factory));
        };
        calculator->forEachValue(makeCallableRef<void(PivotTableCalculator::ResultValue const&)>(store));
    }
    else
    {
        // The error takes a single position, the anchor itself, so it fits even where the result
        // did not.
        pivotTable.setSize(Size2D<unsigned int>(1, 1));
        pivotTable.setValue(0, 0, PivotTableCalculator::convertFormulaValueToDOMObject(
                                      FormulaModel::getFormulaRefError(), factory));
    }
    // Runs for the failed case as well, after the size and values have been settled.
    PivotTableCalculator::updatePivotTableCache(pivotTable, *calculator, factory);

    StoreToVectorOperationGeneratorsSink sink;
    // The table grows to hold the result but never shrinks: with the anchor in row 8 and a result
    // 5 rows high, 10 live rows become 13, while 20 stay 20.
    std::size_t const rows =
        std::max<std::size_t>(anchor.row + pivotTable.getSize().height, anchor.sheet.getLiveRowsCount().get());
    std::size_t const columns =
        std::max<std::size_t>(anchor.column + pivotTable.getSize().width, anchor.sheet.getLiveColsCount().get());
    // Goes into the sink ahead of the pivot table, so that the table already has the rows and
    // columns the new value covers.
    addTableSizeOperationGenerators(anchor.table, rows, columns, sink);
    OperationsFactory::addSetPropsOpGenerators<P::PivotTable>(cell, NativeDOMNodeType::Cell, old,
                                                              boost::make_optional(std::move(pivotTable)), sink);
    return sink.takeOperationGenerators();
}

// Returns false without executing anything if the cell has no pivot table, otherwise what the
// execution reports. Only the property of the anchor cell is cleared; rows and columns added by an
// earlier recalculation stay.
bool ActionTranslator::removePivotTable(NativeAddress const& cell)
{
    PivotAnchor const anchor = findPivotAnchor(*getAdapter(), cell);
    boost::optional<DOM::PivotTable> const& old = anchor.cell.getPivotTable();
    if (!old)
        return false;
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addSetPropsOpGenerators<P::PivotTable>(cell, NativeDOMNodeType::Cell, old,
                                                              boost::optional<DOM::PivotTable>(), sink);
    return executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// The address must be that of the table itself, as in PivotAnchor, not of a cell in it.
void ActionTranslator::setTableSize(NativeAddress const& table, std::size_t rows, std::size_t columns)
{
    StoreToVectorOperationGeneratorsSink sink;
    addTableSizeOperationGenerators(table, rows, columns, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}
} // namespace Controller
} // namespace Vorn
