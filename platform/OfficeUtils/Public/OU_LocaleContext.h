#pragma once

#include <string>

namespace Vorn
{
namespace OfficeUtils
{
// The words a locale gives values that become text.
struct LocaleContext
{
    std::string trueText = "TRUE";
    std::string falseText = "FALSE";
};
} // namespace OfficeUtils
} // namespace Vorn
