#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Ctrl_AssertSites.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Compare/DeepCopy.h"

namespace Vorn
{
namespace Controller
{
DOM::SharedStylePtr<DOM::CellStyle> ActionTranslator::createSharedCellStyle(DOM::CellStyle style)
{
    return _adapter->getSharedObjectFactory().create(std::move(style));
}

DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::RunProps const> const& currentProps,
                                                 std::shared_ptr<DOM::RunProps const> const& newProps)
{
    std::shared_ptr<DOM::RunProps> props = deepCopy(currentProps);
    DOM::override(props, newProps);
    DOM::CellStyle result(style);
    DOM::setPropsTo(result, std::shared_ptr<DOM::RunProps const>(std::move(props)));
    return result;
}

DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::RunProps const> const& currentProps,
                                                 PropertyUpdateData<std::shared_ptr<DOM::RunProps const>> const& update)
{
    switch (update.updateKind)
    {
    case PropertyUpdateKind::Merge:
        return getUpdatedStyle(style, currentProps, update.props);
    case PropertyUpdateKind::Replace:
    {
        DOM::CellStyle result(style);
        DOM::setPropsTo(result, update.props);
        return result;
    }
    }
    getUpdatedStyleInvalidPropsHolder();
}

void ActionTranslator::getUpdatedStyleInvalidPropsHolder()
{
    VORN_FAIL_AT(AssertSites::ActionTranslatorPropsHolder, "", "Invalid PropsHolder type");
}
} // namespace Controller
} // namespace Vorn
