#pragma once

#include <cstddef>

namespace Vorn
{
// A view of a vector whose elements may be changed in place but which can
// neither grow nor shrink through the view: a walk that rewrites elements
// keeps every index it has handed out valid.
template <typename Vector>
class FixedVector
{
public:
    using value_type = typename Vector::value_type;
    using iterator = typename Vector::iterator;

    explicit FixedVector(Vector& vector)
        : _vector(&vector)
    {
    }

    std::size_t size() const { return _vector->size(); }
    bool empty() const { return _vector->empty(); }
    value_type& operator[](std::size_t index) const { return (*_vector)[index]; }
    value_type& at(std::size_t index) const { return _vector->at(index); }
    iterator begin() const { return _vector->begin(); }
    iterator end() const { return _vector->end(); }

private:
    Vector* _vector;
};
} // namespace Vorn
