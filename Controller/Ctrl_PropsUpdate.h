#pragma once

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Props.h"

#include <memory>

namespace Vorn
{
namespace Controller
{
// The props a node gets from an update of its current ones. Records are
// shared, so a merge makes a new one; a merge with nothing to merge keeps
// the record it has.
template <typename Props>
std::shared_ptr<Props const> getUpdatedProps(std::shared_ptr<Props const> const& current,
                                             PropertyUpdateData<std::shared_ptr<Props const>> const& update)
{
    switch (update.type)
    {
    case PropertyUpdateType::Replace: return update.value;
    case PropertyUpdateType::Override:
    {
        if (!update.value)
            return current;
        if (!current)
            return update.value;
        auto merged = std::make_shared<Props>(*current);
        DOM::override(*merged, *update.value);
        return merged;
    }
    }
    ActionTranslator::getUpdatedStyleInvalidPropsHolder();
}
} // namespace Controller
} // namespace Vorn
