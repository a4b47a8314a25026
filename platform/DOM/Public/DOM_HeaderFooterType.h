#pragma once

#include <cstdint>

namespace Vorn
{
namespace DOM
{
// Which text of a header/footer pair. The underlying type is fixed so that
// values read from outside (a serialized action, an index) stay representable
// and can be rejected by whoever switches over them.
enum class HeaderFooterType : std::int32_t
{
    Header = 0,
    Footer = 1,
};
} // namespace DOM
} // namespace Vorn
