#pragma once

#include <stdexcept>
#include <string>

namespace Vorn
{
class BaseRuntimeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    ~BaseRuntimeError() override = default;
};

// A numeric conversion that does not fit its target type.
class BadNumCastError : public BaseRuntimeError
{
public:
    using BaseRuntimeError::BaseRuntimeError;
};
} // namespace Vorn
