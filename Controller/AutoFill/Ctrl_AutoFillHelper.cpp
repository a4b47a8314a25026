#include "Controller/AutoFill/Ctrl_AutoFillHelper.h"

namespace Vorn
{
namespace Controller
{
AutoFillHelper::AutoFillHelper(Formulas::FormulaEngine const& formulaEngine, ActionTranslator& translator,
                               OperationsHandler& operationsHandler, SelectionCallback onSelection,
                               Address const& table, TableRange const& source)
    : _formulaEngine(formulaEngine)
    , _translator(translator)
    , _operationsHandler(operationsHandler)
    , _onSelection(std::move(onSelection))
    , _table(table)
    , _source(source)
{
}
} // namespace Controller
} // namespace Vorn
