#pragma once

#include "Utils/Public/Clonable/Clonable.h"

namespace Vorn
{
namespace CollaborationEngine
{
// A value carried by an operation (a property value, an inserted map member,
// one item of a collection). The engine copies and compares values only
// through this interface.
class DataValue : public Clonable<DataValue>
{
public:
    ~DataValue() override = default;

    using Clonable<DataValue>::clone;
    virtual bool isEqual(DataValue const& other) const = 0;
};

// Equality of two possibly empty value pointers: the same pointer (both empty
// included) is equal, exactly one empty is not, otherwise the values decide.
template <typename PtrA, typename PtrB>
bool areValuesEqual(PtrA const& a, PtrB const& b)
{
    if (a.get() == b.get())
        return true;
    if (a.get() == nullptr || b.get() == nullptr)
        return false;
    return a->isEqual(*b);
}
} // namespace CollaborationEngine
} // namespace Vorn
