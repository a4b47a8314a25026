#include "Controller/Clipboard/Ctrl_ClipboardManager.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
Manager::Manager(ActionTranslator& translator, OperationsHandler&, Adapter::EditorIteratorFactory const&,
                 PageInfoProvider const&, Formulas::FormulaEngine const&, Hypodermic::Container&)
    : _translator(translator)
{
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
