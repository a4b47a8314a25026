#include "HTMLFilter/Private/HF_NestingGuard.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <unordered_map>
#include <vector>

namespace Vorn
{
namespace HTMLFilter
{
namespace
{
// What the tree builder does with an element, as bits.
enum Kind : unsigned
{
    Void = 1U << 0,
    Formatting = 1U << 1,
    // Its content is read as text up to its end tag.
    RawText = 1U << 2,
    Heading = 1U << 3,
    // Ends a search for the element an end tag closes.
    Special = 1U << 4,
    ScopeBoundary = 1U << 5,
    // Its end tag counts only when it is in scope, and closes everything opened inside it.
    ClosesInScope = 1U << 6,
    TablePart = 1U << 7,
    // Bounds the formatting the builder may reopen.
    Marker = 1U << 8,
    Foreign = 1U << 9,
    ListItemScope = 1U << 10,
    ButtonScope = 1U << 11,
    TableScope = 1U << 12,
};

using KindTable = std::unordered_map<std::string, unsigned>;

void add(KindTable& table, unsigned kind, std::initializer_list<char const*> names)
{
    for (char const* name : names)
        table[name] |= kind;
}

KindTable makeKinds()
{
    KindTable t;
    add(t, Void, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img", "input",
                  "keygen", "link", "meta", "param", "source", "track", "wbr"});
    add(t, Formatting, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
    add(t, RawText, {"iframe", "noembed", "noframes", "script", "style", "textarea", "title", "xmp"});
    add(t, Heading | Special | ClosesInScope, {"h1", "h2", "h3", "h4", "h5", "h6"});
    add(t, Special, {"address", "applet", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote",
                     "body", "br", "button", "caption", "center", "col", "colgroup", "dd", "details", "dir", "div",
                     "dl", "dt", "embed", "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset",
                     "head", "header", "hgroup", "hr", "html", "iframe", "img", "input", "keygen", "li", "link",
                     "listing", "main", "marquee", "menu", "meta", "nav", "noembed", "noframes", "noscript", "object",
                     "ol", "p", "param", "plaintext", "pre", "script", "section", "select", "source", "style",
                     "summary", "table", "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "title", "tr",
                     "track", "ul", "wbr", "xmp", "foreignobject", "desc", "mi", "mo", "mn", "ms", "mtext",
                     "annotation-xml"});
    add(t, ScopeBoundary, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template",
                           "foreignobject", "desc", "mi", "mo", "mn", "ms", "mtext", "annotation-xml"});
    add(t, ClosesInScope, {"address", "applet", "article", "aside", "blockquote", "button", "center", "dd", "details",
                           "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form",
                           "header", "hgroup", "li", "listing", "main", "marquee", "menu", "nav", "object", "ol", "p",
                           "pre", "section", "select", "summary", "ul"});
    add(t, TablePart, {"table", "caption", "colgroup", "tbody", "thead", "tfoot", "tr", "td", "th"});
    add(t, Marker, {"applet", "object", "marquee", "td", "th", "caption", "template"});
    add(t, Foreign, {"svg", "math"});
    add(t, ListItemScope, {"ol", "ul"});
    add(t, ButtonScope, {"button"});
    add(t, TableScope, {"html", "table", "template"});
    return t;
}

unsigned kindOf(std::string const& name)
{
    static KindTable const kinds = makeKinds();
    auto const it = kinds.find(name);
    return it == kinds.end() ? 0U : it->second;
}

bool isASCIIAlpha(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

struct Tag
{
    std::string name;
    bool isEnd = false;
    bool selfClosing = false;
    // One past the closing '>'; npos when the input ends inside the tag.
    std::size_t end = std::string::npos;
};

// Reads the tag whose '<' is at begin (a letter, or "/" and a letter, follows).
Tag readTag(std::string const& html, std::size_t begin)
{
    Tag tag;
    std::size_t i = begin + 1;
    if (html[i] == '/')
    {
        tag.isEnd = true;
        ++i;
    }
    std::size_t const size = html.size();
    while (i < size && !isHTMLSpace(html[i]) && html[i] != '/' && html[i] != '>')
        tag.name.push_back(lower(html[i++]));
    while (i < size)
    {
        char const c = html[i];
        if (isHTMLSpace(c))
        {
            ++i;
            continue;
        }
        if (c == '>')
        {
            tag.end = i + 1;
            return tag;
        }
        if (c == '/')
        {
            if (i + 1 < size && html[i + 1] == '>')
            {
                tag.selfClosing = true;
                tag.end = i + 2;
                return tag;
            }
            ++i;
            continue;
        }
        // An attribute: its name (the first character may be '='), then an
        // optional value.
        ++i;
        while (i < size && !isHTMLSpace(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=')
            ++i;
        while (i < size && isHTMLSpace(html[i]))
            ++i;
        if (i < size && html[i] == '=')
        {
            ++i;
            while (i < size && isHTMLSpace(html[i]))
                ++i;
            if (i < size && (html[i] == '"' || html[i] == '\''))
            {
                std::size_t const close = html.find(html[i], i + 1);
                if (close == std::string::npos)
                    return tag;
                i = close + 1;
            }
            else
            {
                while (i < size && !isHTMLSpace(html[i]) && html[i] != '>')
                    ++i;
            }
        }
    }
    return tag;
}

// Where the markup after a "<!" or "<?" or a "</" without a name ends.
std::size_t skipMarkupDeclaration(std::string const& html, std::size_t begin)
{
    if (html.compare(begin, 4, "<!--") == 0)
    {
        if (html.compare(begin + 4, 1, ">") == 0)
            return begin + 5;
        if (html.compare(begin + 4, 2, "->") == 0)
            return begin + 6;
        std::size_t i = begin + 4;
        while (true)
        {
            std::size_t const dashes = html.find("--", i);
            if (dashes == std::string::npos)
                return html.size();
            if (html.compare(dashes + 2, 1, ">") == 0)
                return dashes + 3;
            if (html.compare(dashes + 2, 2, "!>") == 0)
                return dashes + 4;
            i = dashes + 1;
        }
    }
    std::size_t const close = html.find('>', begin + 2);
    return close == std::string::npos ? html.size() : close + 1;
}

// Where the text of a raw-text element that starts at begin ends: the "</"
// of its end tag, or the end of the input.
std::size_t findRawTextEnd(std::string const& html, std::size_t begin, std::string const& name)
{
    std::size_t i = begin;
    while ((i = html.find("</", i)) != std::string::npos)
    {
        std::size_t const after = i + 2 + name.size();
        bool matches = after <= html.size();
        for (std::size_t k = 0; matches && k < name.size(); ++k)
            matches = lower(html[i + 2 + k]) == name[k];
        if (matches && (after == html.size() || isHTMLSpace(html[after]) || html[after] == '/' || html[after] == '>'))
            return i;
        i += 2;
    }
    return html.size();
}

class DepthModel
{
public:
    explicit DepthModel(std::size_t maxDepth)
        : _maxDepth(maxDepth)
    {
    }

    bool isInForeignContent() const { return _foreign != 0; }

    // False when the element would open too deep: its tag is to be left out.
    bool start(Tag const& tag)
    {
        std::string const& name = tag.name;
        if (name == "html" || name == "body" || name == "head")
            return true;
        unsigned const kind = kindOf(name);
        closeBefore(name, kind);
        if ((kind & Void) != 0 || (tag.selfClosing && isInForeignContent()))
            return true;
        if (_open.size() + _formatting + 1 > _maxDepth)
        {
            ++_dropped[name];
            return false;
        }
        _open.push_back(Open{name, kind});
        if ((kind & Foreign) != 0)
            ++_foreign;
        if ((kind & Formatting) != 0)
        {
            _activeFormatting.push_back(name);
            ++_formatting;
        }
        else if ((kind & Marker) != 0)
            _activeFormatting.emplace_back();
        return true;
    }

    // False when the end tag belongs to a start tag that was left out.
    bool end(std::string const& name)
    {
        auto const dropped = _dropped.find(name);
        if (dropped != _dropped.end() && dropped->second > 0)
        {
            --dropped->second;
            return false;
        }
        unsigned const kind = kindOf(name);
        if (name == "html" || name == "body" || name == "br")
            return true;
        if (name == "p")
            closeInScope(ScopeBoundary | ButtonScope, [](Open const& o) { return o.name == "p"; });
        else if ((kind & Formatting) != 0)
        {
            forgetFormatting(name);
            closeUnlessSpecial(name);
        }
        else if (name == "li")
            closeInScope(ScopeBoundary | ListItemScope, [](Open const& o) { return o.name == "li"; });
        else if ((kind & Heading) != 0)
            closeInScope(ScopeBoundary, [](Open const& o) { return (o.kind & Heading) != 0; });
        else if ((kind & ClosesInScope) != 0)
            closeInScope(ScopeBoundary, [&](Open const& o) { return o.name == name; });
        else if ((kind & TablePart) != 0)
            closeInScope(TableScope, [&](Open const& o) { return o.name == name; });
        else
            closeUnlessSpecial(name);
        return true;
    }

private:
    struct Open
    {
        std::string name;
        unsigned kind;
    };
    using OpenIt = std::vector<Open>::reverse_iterator;

    // What a start tag closes before it opens: the paragraph around a block,
    // an open sibling item, cell, row or option, a link inside a link.
    void closeBefore(std::string const& name, unsigned kind)
    {
        if (name == "a" || name == "nobr")
        {
            if (std::find(lastMarker(), _activeFormatting.end(), name) != _activeFormatting.end())
                end(name);
        }
        else if (name == "li" || name == "dd" || name == "dt")
        {
            bool const isItem = name == "li";
            for (auto it = _open.rbegin(); it != _open.rend(); ++it)
            {
                if (isItem ? it->name == "li" : (it->name == "dd" || it->name == "dt"))
                {
                    popThrough(it);
                    break;
                }
                if ((it->kind & Special) != 0 && it->name != "address" && it->name != "div" && it->name != "p")
                    break;
            }
            closeParagraph();
        }
        else if (name == "td" || name == "th" || name == "tr" || name == "tbody" || name == "thead" ||
                 name == "tfoot")
        {
            bool const isCell = name == "td" || name == "th";
            bool const isRow = name == "tr";
            closeInScope(TableScope, [&](Open const& o) {
                return o.name == "td" || o.name == "th" || (!isCell && o.name == "tr") ||
                       (!isCell && !isRow && (o.name == "tbody" || o.name == "thead" || o.name == "tfoot"));
            });
        }
        else if (name == "option" || name == "optgroup")
        {
            if (!_open.empty() && _open.back().name == "option")
                popBack();
            if (name == "optgroup" && !_open.empty() && _open.back().name == "optgroup")
                popBack();
        }
        else if (name == "button" || name == "select")
            closeInScope(ScopeBoundary, [&](Open const& o) { return o.name == name; });
        else if ((kind & ClosesInScope) != 0 || name == "hr" || name == "xmp" || name == "plaintext")
        {
            closeParagraph();
            if ((kind & Heading) != 0 && !_open.empty() && (_open.back().kind & Heading) != 0)
                popBack();
        }
    }

    void closeParagraph()
    {
        closeInScope(ScopeBoundary | ButtonScope, [](Open const& o) { return o.name == "p"; });
    }

    // Closes the nearest open element that matches, when no boundary lies
    // between it and the current element.
    template <typename Matches>
    void closeInScope(unsigned boundary, Matches matches)
    {
        for (auto it = _open.rbegin(); it != _open.rend(); ++it)
        {
            if (matches(*it))
            {
                popThrough(it);
                return;
            }
            if ((it->kind & boundary) != 0)
                return;
        }
    }

    void closeUnlessSpecial(std::string const& name)
    {
        for (auto it = _open.rbegin(); it != _open.rend(); ++it)
        {
            if (it->name == name)
            {
                popThrough(it);
                return;
            }
            if ((it->kind & Special) != 0)
                return;
        }
    }

    // Pops the open elements down to the one the iterator stands on, itself included.
    void popThrough(OpenIt it)
    {
        auto const count = std::distance(_open.rbegin(), it) + 1;
        for (auto i = 0; i < count; ++i)
            popBack();
    }

    void popBack()
    {
        Open const& last = _open.back();
        // A closed cell, caption or object forgets the formatting opened in it.
        if ((last.kind & Marker) != 0)
            clearToLastMarker();
        if ((last.kind & Foreign) != 0)
            --_foreign;
        _open.pop_back();
    }

    std::vector<std::string>::iterator lastMarker()
    {
        auto const marker = std::find(_activeFormatting.rbegin(), _activeFormatting.rend(), std::string());
        return marker.base();
    }

    void clearToLastMarker()
    {
        while (!_activeFormatting.empty())
        {
            bool const isMarkerEntry = _activeFormatting.back().empty();
            if (!isMarkerEntry)
                --_formatting;
            _activeFormatting.pop_back();
            if (isMarkerEntry)
                return;
        }
    }

    void forgetFormatting(std::string const& name)
    {
        auto const first = lastMarker();
        for (auto it = _activeFormatting.end(); it != first;)
        {
            --it;
            if (*it == name)
            {
                _activeFormatting.erase(it);
                --_formatting;
                return;
            }
        }
    }

    std::size_t _maxDepth;
    std::vector<Open> _open;
    std::size_t _foreign = 0;
    // The formatting elements the builder may reopen, and empty names for
    // the markers that bound them.
    std::vector<std::string> _activeFormatting;
    std::size_t _formatting = 0;
    std::map<std::string, std::size_t> _dropped;
};
} // namespace

NestingGuardResult limitNesting(std::string const& html, std::size_t maxDepth)
{
    NestingGuardResult result;
    result.html.reserve(html.size());
    DepthModel model(maxDepth);
    std::size_t const size = html.size();
    std::size_t copied = 0;
    std::size_t i = 0;
    auto leaveOut = [&](std::size_t from, std::size_t to) {
        result.html.append(html, copied, from - copied);
        copied = to;
        result.cut = true;
    };
    while ((i = html.find('<', i)) != std::string::npos)
    {
        if (i + 1 >= size)
            break;
        char const next = html[i + 1];
        bool const startTag = isASCIIAlpha(next);
        bool const endTag = next == '/' && i + 2 < size && isASCIIAlpha(html[i + 2]);
        if (!startTag && !endTag)
        {
            i = next == '!' || next == '?' || next == '/' ? skipMarkupDeclaration(html, i) : i + 1;
            continue;
        }
        Tag const tag = readTag(html, i);
        if (tag.end == std::string::npos)
            break;
        if (endTag)
        {
            if (!model.end(tag.name))
                leaveOut(i, tag.end);
            i = tag.end;
            continue;
        }
        bool const foreign = model.isInForeignContent();
        bool const kept = model.start(tag);
        if (tag.name == "plaintext" && !foreign && kept)
            break;
        std::size_t next_position = tag.end;
        if ((kindOf(tag.name) & RawText) != 0 && !foreign)
        {
            std::size_t const textEnd = findRawTextEnd(html, tag.end, tag.name);
            if (!kept)
            {
                // Its text is not text of the page: it goes with its tags.
                Tag const close = textEnd < size ? readTag(html, textEnd) : Tag();
                std::size_t const closeEnd = close.end == std::string::npos ? size : close.end;
                model.end(tag.name);
                leaveOut(i, closeEnd);
                i = closeEnd;
                continue;
            }
            next_position = textEnd;
        }
        if (!kept)
            leaveOut(i, tag.end);
        i = next_position;
    }
    result.html.append(html, copied, std::string::npos);
    return result;
}
} // namespace HTMLFilter
} // namespace Vorn
