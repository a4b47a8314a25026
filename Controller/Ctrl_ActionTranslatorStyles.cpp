#include "Controller/Ctrl_ActionTranslator.h"

#include "Utils/Public/Compare/DeepCopy.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
// A copy of the current props with the set members of the new ones laid
// over them; a copy of the new ones when there are no current ones.
template <typename Props>
std::shared_ptr<Props const> overridden(std::shared_ptr<Props const> const& current,
                                        std::shared_ptr<Props const> const& update)
{
    std::shared_ptr<Props> props = deepCopy(current);
    DOM::override(props, update);
    return props;
}
} // namespace

DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::CellProps const> const& currentProps,
                                                 std::shared_ptr<DOM::CellProps const> const& newProps)
{
    DOM::CellStyle result(style);
    DOM::setPropsTo(result, overridden(currentProps, newProps));
    return result;
}

DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::ParaProps const> const& currentProps,
                                                 PropertyUpdateData<std::shared_ptr<DOM::ParaProps const>> const& update)
{
    DOM::CellStyle result(style);
    switch (update.updateKind)
    {
    case PropertyUpdateKind::Merge: DOM::setPropsTo(result, overridden(currentProps, update.props)); return result;
    case PropertyUpdateKind::Replace: DOM::setPropsTo(result, update.props); return result;
    }
    getUpdatedStyleInvalidPropsHolder();
}
} // namespace Controller
} // namespace Vorn
