#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Fwd.h"

#include <string>
#include <unordered_map>

namespace Vorn
{
namespace FieldsEngine
{
// The values the document's fields show now, as the host's field
// calculation last set them: a field run's text, a field block's blocks.
// Values belong to the field objects of the live document; a field with no
// value yet shows nothing.
class FieldsCache
{
public:
    FieldsCache() = default;
    FieldsCache(FieldsCache const&) = delete;
    FieldsCache& operator=(FieldsCache const&) = delete;

    std::string const& getValue(DOM::FieldRun const& field) const;
    DOM::BlockVector const& getValue(DOM::FieldBlock const& field) const;

    void setValue(DOM::FieldRun const& field, std::string value);
    void setValue(DOM::FieldBlock const& field, DOM::BlockVector value);
    // Drops the values of every field, for a document that was replaced.
    void clear();

private:
    std::unordered_map<DOM::FieldRun const*, std::string> _runValues;
    std::unordered_map<DOM::FieldBlock const*, DOM::BlockVector> _blockValues;
};
} // namespace FieldsEngine
} // namespace Vorn
