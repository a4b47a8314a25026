#pragma once

#include "DOM/Public/DOM_NodeAddress.h"
#include "Utils/Public/TableIndices/TableRange.h"

#include <functional>
#include <utility>

namespace Vorn
{
namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
class ActionTranslator;
class OperationsHandler;

// One autofill session: the source range of a table that the user drags to
// fill further cells. Made only by ActionTranslator::createAutoFillHelper;
// the series detection and the fill itself grow here.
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

    Address const& getTable() const { return _table; }
    TableRange const& getSourceRange() const { return _source; }

private:
    [[maybe_unused]] Formulas::FormulaEngine const& _formulaEngine;
    [[maybe_unused]] ActionTranslator& _translator;
    [[maybe_unused]] OperationsHandler& _operationsHandler;
    SelectionCallback _onSelection;
    Address _table;
    TableRange _source;
};
} // namespace Controller
} // namespace Vorn
