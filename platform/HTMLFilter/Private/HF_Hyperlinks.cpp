/*
 * Turns a link address into a hyperlink only when it is a fragment or its scheme is http, https or
 * mailto; anything else, relative addresses included, gives none.
 */
#include "HTMLFilter/Public/HF_Hyperlinks.h"

#include <algorithm>
#include <cctype>

namespace Vorn
{
namespace HTMLFilter
{
namespace
{
bool isTabOrNewline(char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

bool isControlOrSpace(char c)
{
    // Without the cast, bytes from 0x80 up could be negative and count as control characters.
    return static_cast<unsigned char>(c) <= 0x20;
}

bool isSchemeChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

std::string cleaned(std::string href)
{
    // Done before the scheme is read, so "ht", a newline and "tp:" are judged as "http:".
    href.erase(std::remove_if(href.begin(), href.end(), isTabOrNewline), href.end());
    auto const first = std::find_if_not(href.begin(), href.end(), isControlOrSpace);
    // The search stops at first, so an address of blanks alone gives an empty string.
    auto const last = std::find_if_not(href.rbegin(), std::string::reverse_iterator(first), isControlOrSpace);
    return std::string(first, last.base());
}

// The scheme in lower case; empty when the address names none.
std::string schemeOf(std::string const& url)
{
    if (url.empty() || std::isalpha(static_cast<unsigned char>(url.front())) == 0)
        return {};
    auto const end = std::find_if_not(url.begin(), url.end(), isSchemeChar);
    // "a/b:c" stops at the slash, so it names no scheme.
    if (end == url.end() || *end != ':')
        return {};
    std::string scheme(url.begin(), end);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return scheme;
}
} // namespace

boost::optional<DOM::Hyperlink> makeSafeHyperlink(std::string const& href, std::string const& title)
{
    std::string url = cleaned(href);
    // "#top" passes on "top"; a lone "#" falls through and gives none.
    if (url.size() > 1 && url.front() == '#')
        return DOM::Hyperlink(std::string(), title, url.substr(1));
    std::string const scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https" || scheme == "mailto")
        return DOM::Hyperlink(std::move(url), title, std::string());
    return boost::none;
}
} // namespace HTMLFilter
} // namespace Vorn
