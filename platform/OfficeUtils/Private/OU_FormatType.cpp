/*
 * Classifies a number-format code by the placeholders in it. A type stored with the format is used
 * if it is in range; otherwise the first section is scanned into a set of flags. The flags are
 * then tested in a fixed order, and the first kind that matches wins.
 */
#include "OfficeUtils/Public/OU_FormatType.h"

#include <cctype>
#include <string>

namespace Vorn
{
namespace OfficeUtils
{
namespace
{
// A scan only sets flags and never clears them, so several can hold at once and the order of the
// characters is lost.
struct Placeholders
{
    bool date = false; // y, d, or m without hours
    bool time = false; // h, s, or elapsed [h] [m] [s]
    bool month = false; // m, date or minute by its neighbours
    bool digit = false;
    bool percent = false;
    bool exponent = false;
    bool fraction = false;
    bool currency = false;
    bool accounting = false;
    bool text = false;
};

Placeholders scanFirstSection(std::string const& code)
{
    Placeholders found;
    for (std::size_t i = 0; i < code.size(); ++i)
    {
        char const c = code[i];
        if (c == ';')
            break;
        if (c == '"')
        {
            std::size_t const close = code.find('"', i + 1);
            // An unclosed quote ends the scan with the flags found so far.
            if (close == std::string::npos)
                break;
            i = close;
            continue;
        }
        if (c == '\\' || c == '_' || c == '*')
        {
            if (c == '_' || c == '*')
                found.accounting = true;
            // Steps over the character after the mark, so in "\d0" the d is no day and only the 0
            // counts.
            ++i;
            continue;
        }
        if (c == '[')
        {
            std::size_t const close = code.find(']', i + 1);
            std::string const inside = code.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            if (!inside.empty() && inside[0] == '$')
                found.currency = true;
            else if (!inside.empty() && std::string("hHmMsS").find(inside[0]) != std::string::npos)
                found.time = true;
            if (close == std::string::npos)
                break;
            i = close;
            continue;
        }
        switch (std::tolower(static_cast<unsigned char>(c)))
        {
        case 'y':
        case 'd': found.date = true; break;
        case 'h':
        case 's': found.time = true; break;
        case 'm': found.month = true; break;
        case 'e':
            // An e counts only with a sign behind it, as in "0.00E+00".
            if (i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-'))
                found.exponent = true;
            break;
        case '0':
        case '#':
        case '?': found.digit = true; break;
        case '%': found.percent = true; break;
        case '/': found.fraction = true; break;
        case '$': found.currency = true; break;
        case '@': found.text = true; break;
        default: break;
        }
    }
    return found;
}
} // namespace

std::uint8_t Parser::calcFormatType(std::shared_ptr<DOM::CellFormat const> const& format)
{
    return format ? calcFormatType(*format) : std::uint8_t(FormatType::General);
}

std::uint8_t Parser::calcFormatType(DOM::CellFormat const& format)
{
    // A stored type above Custom is ignored and the code is scanned instead.
    if (format.getFormatType() && *format.getFormatType() <= std::uint8_t(FormatType::Custom))
        return *format.getFormatType();
    std::string const& code = format.getCode();
    auto const type = [](FormatType value) { return static_cast<std::uint8_t>(value); };
    if (code.empty() || code == "General" || code == "general")
        return type(FormatType::General);
    Placeholders const found = scanFirstSection(code);
    // An m is a minute next to hours or seconds, a month otherwise.
    bool const date = found.date || (found.month && !found.time);
    // "yyyy-mm-dd hh:mm" sets both flags and ends here; "mm:ss" has no date and goes on to Time.
    if (date && found.time)
        return type(FormatType::DateTime);
    // Tested before the fraction, since the slashes of "m/d/yyyy" set that flag too.
    if (date)
        return type(FormatType::Date);
    if (found.time)
        return type(FormatType::Time);
    if (found.text)
        return type(FormatType::Text);
    // The kinds below need a digit placeholder: a code of quoted text alone is Custom.
    if (!found.digit)
        return type(FormatType::Custom);
    if (found.percent)
        return type(FormatType::Percentage);
    if (found.exponent)
        return type(FormatType::Scientific);
    if (found.fraction)
        return type(FormatType::Fraction);
    // Padding or fill marks do not make a format accounting by themselves; they only tell it from
    // currency once a currency sign is found.
    if (found.currency)
        return type(found.accounting ? FormatType::Accounting : FormatType::Currency);
    return type(FormatType::Number);
}
} // namespace OfficeUtils
} // namespace Vorn
