#pragma once

#include "Controller/AutoFill/Ctrl_AutoFillDirection.h"

#include <cstddef>

namespace Vorn
{
namespace DOM
{
class Table;
} // namespace DOM

namespace Controller
{
// One detected seria (or one single value) that writes its continuation for
// a destination block into the source buffer's table.
class AutoFillSeriaInfo
{
public:
    virtual ~AutoFillSeriaInfo() = default;
    // block counts from 1, away from the source.
    virtual void fill(DOM::Table& table, std::size_t block, AutoFillValueMode mode) = 0;
};
} // namespace Controller
} // namespace Vorn
