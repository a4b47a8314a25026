/*
 * Keeps field results in two maps, one for run fields and one for block fields, keyed by the
 * address of the field object, so an entry belongs to that object and not to its content.
 */
#include "Adapter/Public/Adp_FieldsCache.h"

#include <utility>

namespace Vorn
{
namespace FieldsEngine
{
std::string const& FieldsCache::getValue(DOM::FieldRun const& field) const
{
    // Static because a miss returns a reference to it, which has to outlive the call.
    static std::string const none;
    auto const found = _runValues.find(&field);
    return found != _runValues.end() ? found->second : none;
}

DOM::BlockVector const& FieldsCache::getValue(DOM::FieldBlock const& field) const
{
    auto const found = _blockValues.find(&field);
    return found != _blockValues.end() ? found->second : DOM::getEmptyBlocks();
}

void FieldsCache::setValue(DOM::FieldRun const& field, std::string value)
{
    _runValues[&field] = std::move(value);
}

void FieldsCache::setValue(DOM::FieldBlock const& field, DOM::BlockVector value)
{
    _blockValues[&field] = std::move(value);
}

void FieldsCache::clear()
{
    _runValues.clear();
    _blockValues.clear();
}
} // namespace FieldsEngine
} // namespace Vorn
