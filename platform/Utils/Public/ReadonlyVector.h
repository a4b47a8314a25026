#pragma once

#include "Utils/Public/Assert/AssertSites.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vorn
{
namespace ReadonlyFixedVectorDetails
{
struct DerefAndMakeConstFunctor
{
    template <typename Ptr>
    auto const& operator()(Ptr const& ptr) const
    {
        return derefPtr(ptr);
    }
};
} // namespace ReadonlyFixedVectorDetails

// A read-only view of a vector of owning pointers that hands out const
// references to the elements.
template <typename Vector, typename Functor = ReadonlyFixedVectorDetails::DerefAndMakeConstFunctor>
class ReadonlyVector
{
public:
    explicit ReadonlyVector(Vector const& vector)
        : _vector(vector)
    {
    }

    std::size_t size() const { return _vector.size(); }
    bool empty() const { return _vector.empty(); }

    auto const& at(std::size_t index) const
    {
        if (!(index < size()))
            VORN_FAIL_AT(UtilsSites::ReadonlyVectorAt, "index < size()");
        return Functor()(_vector[index]);
    }

    auto const& operator[](std::size_t index) const { return at(index); }

    // Views are equal when they show the same vector.
    friend bool operator==(ReadonlyVector const& a, ReadonlyVector const& b) { return &a._vector == &b._vector; }
    friend bool operator!=(ReadonlyVector const& a, ReadonlyVector const& b) { return !(a == b); }

private:
    Vector const& _vector;
};

template <typename Vector>
ReadonlyVector<Vector> makeReadonlyVector(Vector const& vector)
{
    return ReadonlyVector<Vector>(vector);
}
} // namespace Vorn
