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

    // The English context, alive for the whole program.
    static LocaleContext const& getEnLocaleContext()
    {
        static LocaleContext const context;
        return context;
    }
};
} // namespace OfficeUtils
} // namespace Vorn
