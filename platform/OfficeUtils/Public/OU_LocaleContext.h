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
    // Between the arguments of a function call, in formula text typed or
    // shown in this locale.
    char argumentSeparator = ',';

    // The English context, alive for the whole program.
    static LocaleContext const& getEnLocaleContext()
    {
        static LocaleContext const context;
        return context;
    }
    // A locale that separates arguments with ';' (where ',' is the decimal
    // mark), alive for the whole program: formulas typed in it do not read
    // in English and the other way round.
    static LocaleContext const& getSemicolonLocaleContext()
    {
        static LocaleContext const context = [] {
            LocaleContext semicolon;
            semicolon.argumentSeparator = ';';
            return semicolon;
        }();
        return context;
    }
};
} // namespace OfficeUtils
} // namespace Vorn
