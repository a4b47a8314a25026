#include "Controller/Clipboard/Ctrl_ClipboardSavedParentStyles.h"

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Document.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
void foldSavedParentStyles(std::vector<std::unique_ptr<DOM::Block>>& /*blocks*/,
                           std::vector<DOM::NumberedList> const& /*lists*/, DOM::Styles const& /*savedStyles*/,
                           DOM::Styles const& /*targetStyles*/, DOM::SharedObjectFactory const& /*factory*/)
{
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
