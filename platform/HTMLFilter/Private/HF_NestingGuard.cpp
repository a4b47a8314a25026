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
    // Leaves foreign content: the builder reads it as HTML.
    Breakout = 1U << 13,
    // Inside SVG or MathML, an element whose content is HTML again.
    SVGIntegrationPoint = 1U << 14,
    MathMLIntegrationPoint = 1U << 15,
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
    // Inside a frameset the builder ignores nearly every tag, so nothing closes it but its own end tag.
    add(t, ScopeBoundary | TableScope, {"frameset"});
    add(t, Breakout, {"b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt", "em", "embed",
                      "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "i", "img", "li", "listing", "menu", "meta",
                      "nobr", "ol", "p", "pre", "ruby", "s", "small", "span", "strong", "strike", "sub", "sup",
                      "table", "tt", "u", "ul", "var"});
    add(t, SVGIntegrationPoint, {"foreignobject", "desc", "title"});
    add(t, MathMLIntegrationPoint, {"mi", "mo", "mn", "ms", "mtext", "annotation-xml"});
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

bool isOneOf(std::string const& name, std::initializer_list<char const*> names)
{
    return std::any_of(names.begin(), names.end(), [&](char const* n) { return name == n; });
}

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

struct Tag
{
    std::string name;
    // The attributes as written, which tell identical formatting elements apart.
    std::string attributes;
    // Their names in lower case.
    std::vector<std::string> attributeNames;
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
    std::size_t const attributesBegin = i;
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
            tag.attributes = html.substr(attributesBegin, i - attributesBegin);
            return tag;
        }
        if (c == '/')
        {
            if (i + 1 < size && html[i + 1] == '>')
            {
                tag.selfClosing = true;
                tag.end = i + 2;
                tag.attributes = html.substr(attributesBegin, i - attributesBegin);
                return tag;
            }
            ++i;
            continue;
        }
        // An attribute: its name (the first character may be '='), then an
        // optional value.
        std::string attributeName(1, lower(html[i++]));
        while (i < size && !isHTMLSpace(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=')
            attributeName.push_back(lower(html[i++]));
        tag.attributeNames.push_back(std::move(attributeName));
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

// A font with these attributes leaves SVG and MathML like the HTML tags that do.
bool isFontBreakout(Tag const& tag)
{
    return tag.name == "font" && std::any_of(tag.attributeNames.begin(), tag.attributeNames.end(),
                                             [](std::string const& a) { return a == "color" || a == "face" || a == "size"; });
}

class DepthModel
{
public:
    explicit DepthModel(std::size_t maxDepth)
        : _maxDepth(maxDepth)
    {
    }

    // The current element is an SVG or MathML one whose content is not HTML.
    bool isInForeignContent() const
    {
        if (_open.empty() || !_open.back().foreign)
            return false;
        Open const& current = _open.back();
        return (current.kind & (current.mathML ? MathMLIntegrationPoint : SVGIntegrationPoint)) == 0;
    }

    // Whether the builder, meeting this start tag now, has the tokenizer read
    // what follows as text: not in foreign content, and in a frameset or a
    // select only for the few tags it does not ignore there. (A frameset the
    // builder did not take may be counted: then tags inside a script count too.)
    bool readsAsText(std::string const& name) const
    {
        if (isInForeignContent() || ((kindOf(name) & RawText) == 0 && name != "plaintext"))
            return false;
        if (isInFrameset())
            return name == "noframes";
        if (isInSelect())
            return name == "script" || name == "textarea";
        return true;
    }

    // False when the element would open too deep: its tag is to be left out.
    bool start(Tag const& tag)
    {
        std::string const& name = tag.name;
        unsigned const kind = kindOf(name);
        // Inside foreign content every element but a few HTML ones is foreign
        // too, and none of the HTML rules apply to it.
        bool const inForeign = isInForeignContent();
        bool const breakout = (kind & Breakout) != 0 || isFontBreakout(tag);
        // In a frameset the builder ignores svg and math as it ignores nearly everything.
        bool const foreign = ((kind & Foreign) != 0 && !isInFrameset()) || (inForeign && !breakout);
        if (!foreign && (name == "html" || name == "body" || name == "head"))
        {
            if (inForeign)
                leaveForeignContent();
            return true;
        }
        // Outside a table the builder ignores the parts of one, and a form
        // inside a form.
        bool const ignoredTablePart = (kind & TablePart) != 0 && name != "table" && !isInTable();
        bool const ignoredForm = name == "form" && _formPointer && !isInTemplate();
        if (!foreign && !isInFrameset() && (ignoredTablePart || ignoredForm))
            return true;
        // A select in a select closes it and opens nothing.
        if (!foreign && name == "select" && isInSelect())
        {
            closeSelect();
            return true;
        }
        // In a frameset every element counts: the builder ignores them, or,
        // when it did not take the frameset, may read them as foreign ones.
        bool const opens = isInFrameset() || (foreign ? !tag.selfClosing : (kind & Void) == 0);
        // Decided before anything closes: a tag left out closes nothing.
        if (opens && _open.size() + _formatting + 1 > _maxDepth)
        {
            ++_dropped[name];
            return false;
        }
        if (inForeign && !foreign)
            leaveForeignContent();
        if (!foreign)
            closeBefore(name, kind);
        // Everything but blocks, list items and table parts sits in the reopened formatting.
        bool const isBlock = ((kind & (ClosesInScope | Heading | TablePart)) != 0 && (kind & Marker) == 0 &&
                              name != "button" && name != "select") ||
                             name == "hr";
        if (!isInForeignContent() && !isBlock)
            reconstructFormatting();
        if (!opens)
            return true;
        if (name == "form" && !foreign && !isInTemplate())
            _formPointer = true;
        bool const formatting = !foreign && (kind & Formatting) != 0;
        // A foreign element takes the namespace of the one it is in.
        bool const mathML = foreign && isInForeignContent() ? _open.back().mathML : name == "math";
        push(Open{name, kind, foreign, foreign && mathML, formatting ? ++_lastId : 0});
        if (foreign)
            return true;
        if (formatting)
            addFormatting(name, tag.attributes, _lastId);
        else if ((kind & Marker) != 0)
            _activeFormatting.emplace_back();
        return true;
    }

    // Text makes the builder reopen the formatting elements closed around it.
    void text()
    {
        if (!isInForeignContent())
            reconstructFormatting();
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
        if (isInForeignContent())
            for (auto it = _open.rbegin(); it != _open.rend() && it->foreign; ++it)
                if (it->name == name)
                {
                    popThrough(it);
                    return true;
                }
        unsigned const kind = kindOf(name);
        // The builder reads </br> as <br>.
        if (name == "br")
            text();
        if (name == "html" || name == "body" || name == "br")
            return true;
        if (name == "p")
            closeInScope(ScopeBoundary | ButtonScope, [](Open const& o) { return o.name == "p"; });
        else if ((kind & Formatting) != 0)
        {
            forgetFormatting(name);
            closeFormatting(name);
        }
        else if (name == "li")
            closeInScope(ScopeBoundary | ListItemScope, [](Open const& o) { return o.name == "li"; });
        else if (name == "form")
        {
            // The form alone leaves the stack; what was opened in it stays open.
            // Until then the builder ignores other forms, even once the first
            // is closed by something else.
            if (!_formPointer || isInTemplate())
                return true;
            _formPointer = false;
            generateImpliedEndTags("");
            for (auto it = _open.rbegin(); it != _open.rend() && (it->kind & ScopeBoundary) == 0; ++it)
                if (it->name == "form" && !it->foreign)
                {
                    erase(it);
                    break;
                }
        }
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
        // An SVG or MathML element.
        bool foreign;
        bool mathML;
        // Of a formatting element, the entry that may reopen it; 0 for others.
        std::size_t id;
    };
    using OpenIt = std::vector<Open>::reverse_iterator;
    // An entry of the formatting the builder may reopen; a marker has no name.
    struct Reopenable
    {
        std::string name;
        std::string attributes;
        // The open element it stands for; 0 while it is closed.
        std::size_t openId;
    };

    // What a start tag closes before it opens: the paragraph around a block,
    // an open sibling item, cell, row or option, a link inside a link.
    void closeBefore(std::string const& name, unsigned kind)
    {
        if (name == "a" || name == "nobr")
        {
            if (std::any_of(lastMarker(), _activeFormatting.end(), [&](Reopenable const& f) { return f.name == name; }))
                end(name);
        }
        else if (name == "li" || name == "dd" || name == "dt")
        {
            bool const isItem = name == "li";
            for (auto it = _open.rbegin(); it != _open.rend(); ++it)
            {
                if (!it->foreign && (isItem ? it->name == "li" : (it->name == "dd" || it->name == "dt")))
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
            // A cell closes the open cell, a row the open row, a row group the open group.
            bool const isCell = name == "td" || name == "th";
            bool const isRow = name == "tr";
            closeInScope(TableScope, [&](Open const& o) {
                if (isCell)
                    return o.name == "td" || o.name == "th";
                if (isRow)
                    return o.name == "tr";
                return o.name == "tbody" || o.name == "thead" || o.name == "tfoot";
            });
        }
        else if (name == "option" || name == "optgroup")
        {
            if (!_open.empty() && _open.back().name == "option" && !_open.back().foreign)
                popBack();
            // Only a select's groups close each other.
            if (name == "optgroup" && !_open.empty() && _open.back().name == "optgroup" && isInSelect())
                popBack();
        }
        else if (name == "button")
            closeInScope(ScopeBoundary, [&](Open const& o) { return o.name == name; });
        else if (isOneOf(name, {"rb", "rp", "rt", "rtc"}))
        {
            // Ruby annotations end the open items, paragraphs and annotations in their ruby.
            bool const inRuby = std::any_of(_open.rbegin(), _open.rend(), [](Open const& o) {
                return o.name == "ruby" && !o.foreign;
            });
            if (inRuby)
                generateImpliedEndTags(name == "rp" || name == "rt" ? "rtc" : "");
        }
        else if (name == "input" || name == "keygen" || name == "textarea")
        {
            // In a select these close it.
            closeSelect();
        }
        else if ((kind & ClosesInScope) != 0 || name == "hr" || name == "xmp" || name == "plaintext")
        {
            closeParagraph();
            if ((kind & Heading) != 0 && !_open.empty() && (_open.back().kind & Heading) != 0 && !_open.back().foreign)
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
            if (!it->foreign && matches(*it))
            {
                popThrough(it);
                return;
            }
            if ((it->kind & boundary) != 0)
                return;
        }
    }

    // An HTML element met in foreign content closes the foreign elements
    // up to the nearest HTML one or integration point.
    void leaveForeignContent()
    {
        while (isInForeignContent())
            popBack();
    }

    // Closes the elements whose end tags may be left out, but the one named.
    void generateImpliedEndTags(char const* except)
    {
        while (!_open.empty() && !_open.back().foreign && _open.back().name != except &&
               isOneOf(_open.back().name, {"dd", "dt", "li", "option", "optgroup", "p", "rb", "rp", "rt", "rtc"}))
            popBack();
    }

    void closeSelect()
    {
        for (auto it = _open.rbegin(); it != _open.rend(); ++it)
        {
            if (it->foreign || (it->name != "select" && it->name != "option" && it->name != "optgroup"))
                return;
            if (it->name == "select")
            {
                popThrough(it);
                return;
            }
        }
    }

    bool isInTemplate() const { return _templates > 0; }
    bool isInFrameset() const { return _framesets > 0; }

    bool isInSelect() const
    {
        for (auto it = _open.rbegin(); it != _open.rend(); ++it)
        {
            if (it->foreign)
                return false;
            if (it->name == "select")
                return true;
            if (it->name != "option" && it->name != "optgroup")
                return false;
        }
        return false;
    }

    bool isInTable() const
    {
        for (auto it = _open.rbegin(); it != _open.rend(); ++it)
        {
            if (it->name == "table" && !it->foreign)
                return true;
            if (it->name == "template")
                return false;
        }
        return false;
    }

    // A formatting element closes with what was opened inside it; with a
    // block opened inside it, the builder takes it out of the stack and
    // leaves the block open.
    void closeFormatting(std::string const& name)
    {
        for (auto it = _open.rbegin(); it != _open.rend(); ++it)
        {
            if (it->name == name && !it->foreign)
            {
                bool const blockInside = std::any_of(_open.rbegin(), it, [](Open const& o) {
                    return (o.kind & Special) != 0;
                });
                if (blockInside)
                {
                    markClosed(it->id);
                    erase(it);
                }
                else
                    popThrough(it);
                return;
            }
            if ((it->kind & ScopeBoundary) != 0)
                return;
        }
    }

    void closeUnlessSpecial(std::string const& name)
    {
        for (auto it = _open.rbegin(); it != _open.rend(); ++it)
        {
            if (it->name == name && !it->foreign)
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
        if ((last.kind & Marker) != 0 && !last.foreign)
            clearToLastMarker();
        markClosed(last.id);
        erase(_open.rbegin());
    }

    void push(Open open)
    {
        countIn(open, 1);
        _open.push_back(std::move(open));
    }

    void erase(OpenIt it)
    {
        countIn(*it, -1);
        _open.erase(std::next(it).base());
    }

    // Framesets and templates are asked after for every tag: they are counted.
    void countIn(Open const& open, int step)
    {
        if (open.foreign)
            return;
        if (open.name == "frameset")
            _framesets += step;
        else if (open.name == "template")
            _templates += step;
    }

    void markClosed(std::size_t id)
    {
        if (id == 0)
            return;
        for (auto& entry : _activeFormatting)
            if (entry.openId == id)
                entry.openId = 0;
    }

    // The builder opens again, inside the current element, every formatting
    // element since the last marker that is not open.
    void reconstructFormatting()
    {
        for (auto it = lastMarker(); it != _activeFormatting.end(); ++it)
            if (it->openId == 0)
            {
                it->openId = ++_lastId;
                push(Open{it->name, kindOf(it->name), false, false, it->openId});
            }
    }

    std::vector<Reopenable>::iterator lastMarker()
    {
        auto const marker = std::find_if(_activeFormatting.rbegin(), _activeFormatting.rend(),
                                         [](Reopenable const& f) { return f.name.empty(); });
        return marker.base();
    }

    // The builder keeps at most three identical formatting elements to reopen.
    void addFormatting(std::string const& name, std::string const& attributes, std::size_t openId)
    {
        auto const first = lastMarker();
        auto const same = [&](Reopenable const& f) { return f.name == name && f.attributes == attributes; };
        if (std::count_if(first, _activeFormatting.end(), same) >= 3)
        {
            _activeFormatting.erase(std::find_if(first, _activeFormatting.end(), same));
            --_formatting;
        }
        _activeFormatting.push_back(Reopenable{name, attributes, openId});
        ++_formatting;
    }

    void clearToLastMarker()
    {
        while (!_activeFormatting.empty())
        {
            bool const isMarkerEntry = _activeFormatting.back().name.empty();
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
            if (it->name == name)
            {
                _activeFormatting.erase(it);
                --_formatting;
                return;
            }
        }
    }

    std::size_t _maxDepth;
    std::vector<Open> _open;
    // The formatting elements the builder may reopen, and entries without a
    // name for the markers that bound them.
    std::vector<Reopenable> _activeFormatting;
    std::size_t _lastId = 0;
    bool _formPointer = false;
    int _framesets = 0;
    int _templates = 0;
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
    while (i < size)
    {
        std::size_t const text = i;
        i = html.find('<', i);
        if (i != text)
            model.text();
        if (i == std::string::npos || i + 1 >= size)
            break;
        char const next = html[i + 1];
        bool const startTag = isASCIIAlpha(next);
        bool const endTag = next == '/' && i + 2 < size && isASCIIAlpha(html[i + 2]);
        if (!startTag && !endTag)
        {
            bool const markup = next == '!' || next == '?' || next == '/';
            if (!markup)
                model.text();
            i = markup ? skipMarkupDeclaration(html, i) : i + 1;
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
        bool const asText = model.readsAsText(tag.name);
        bool const kept = model.start(tag);
        if (tag.name == "plaintext" && asText && kept)
            break;
        std::size_t next_position = tag.end;
        if (asText && tag.name != "plaintext")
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
