#pragma once

#include "Controller/AutoFill/Ctrl_AutoFillDirection.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace Vorn
{
namespace DOM
{
class Table;
} // namespace DOM

namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
class ActionTranslator;
class OperationsHandler;

// How the source pattern continues. Values of 2 and above repeat the source
// unchanged (formulas still move).
enum class AutoFillMode : std::uint8_t
{
    Series = 0,
    SeriesAndSingleValues = 1,
    Copy = 2,
};

// What the host shows while the user drags and after the drop.
enum class AutoFillStatus : std::uint8_t
{
    None = 0,
    Applied = 1,
    ArrayFormulaInDestination = 2,
    TargetOutsideTable = 3,
    MergedCellCrossesFilter = 4,
    PivotTableInDestination = 5,
};

// One drag of a worksheet's fill handle: the host moves it with the cell
// under the pointer and applies it when the user lets go, which fills the
// cells next to the source with its pattern as one undoable step. Only the
// table address, the ranges and the step sizes are kept; apply reads the
// live table. Made by ActionTranslator::createAutoFillHelper; must not
// outlive the table, the translator, its handler or the formula engine.
class AutoFillHelper
{
public:
    using Address = DOM::NativeNodeAddress;
    using SelectionCallback = std::function<void(std::pair<Address, Address>&)>;

    AutoFillHelper(Formulas::FormulaEngine const& formulaEngine, ActionTranslator& translator,
                   OperationsHandler& operationsHandler, SelectionCallback onSelection, Address const& table,
                   TableRange const& source);
    AutoFillHelper(AutoFillHelper const&) = delete;
    AutoFillHelper& operator=(AutoFillHelper const&) = delete;

    // The target is in live table indices. Ignored once applied; a target
    // outside the table keeps the destination.
    void moveTo(CellIndex target);
    // Read by the next apply only.
    void setMode(AutoFillMode mode) { _mode = mode; }
    AutoFillStatus getStatus() const { return _status; }
    // Nothing writes it yet: always empty.
    std::string const& getTooltip() const { return _tooltip; }
    // Fills the destination and selects source and destination; refusals
    // (statuses 2, 4, 5) execute nothing and leave the helper usable, as does
    // a source or destination that removed lines took out of the table
    // (status 3). Once applied it does nothing.
    void apply();

    Address const& getTable() const { return _tableAddress; }
    TableRange const& getSourceRange() const { return _sourceCellRange; }

private:
    void calculateRowsAndColumnsStepsSize();
    bool isValidCellIndex(CellIndex const& cellIndex) const;
    AutoFillDirection calculateFillDirection(CellIndex const& cellIndex) const;
    std::size_t calculateAllowedItemsCountForFilling(std::size_t step, std::size_t requestedItemsCount,
                                                     std::size_t availableItemsCount) const;
    void calculateAndUpdateDestinationRange(CellIndex const& cellIndex);
    TableRange getSelectedTableRange() const;

    Formulas::FormulaEngine const& _formulaEngine;
    ActionTranslator& _translator;
    OperationsHandler& _operationsHandler;
    SelectionCallback _onSelection;
    std::size_t _rowsStepSize = 1;
    std::size_t _columnsStepSize = 1;
    AutoFillMode _mode = AutoFillMode::Series;
    AutoFillStatus _status = AutoFillStatus::None;
    AutoFillDirection _fillDirection = AutoFillDirection::Right;
    Address _tableAddress;
    DOM::Table const* _table = nullptr;
    TableRange _sourceCellRange;
    TableRange _destinationCellRange;
    std::string _tooltip;
};
} // namespace Controller
} // namespace Vorn
