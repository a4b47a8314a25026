/*
 * Builds the context first and hands it to both managers; the deleted copy operations also leave
 * the class without moves, so the context they refer to keeps its address for their whole life.
 */
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"

#include "Controller/Ctrl_ActionTranslator.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
Manager::Manager(ActionTranslator& translator, OperationsHandler& operationsHandler,
                 Adapter::EditorIteratorFactory const& iteratorFactory, PageInfoProvider const& pageInfo,
                 Formulas::FormulaEngine const& formulaEngine, Hypodermic::Container& container)
    : _context(translator, operationsHandler, iteratorFactory, pageInfo, formulaEngine, container)
    , _copyManager(_context)
    , _pasteManager(_context)
{
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
