/*
 * Turns HTML into a text document: the input is read whole, its nesting is limited, gumbo parses
 * it, and a walk over the tree builds paragraphs, runs, list numbering and tables. Each tag is
 * first sorted into a role, and the role decides how the walk treats the element. Output goes to
 * the top of a stack of block lists: the document's own at the bottom, one more for each table
 * cell being read. Paragraphs open with their first content and close at block boundaries, so an
 * empty block leaves nothing behind. The parsed tree must stay alive until the walk ends; the
 * finished document holds copies of its text.
 */
#include "HTMLFilter/Public/HF_GumboFilter.h"

#include "DOMCollaboration/Public/DC_Utils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "HTMLFilter/Private/HF_NestingGuard.h"
#include "HTMLFilter/Public/HF_Hyperlinks.h"
#include "Utils/Public/UUID/UUID.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace Vorn
{
namespace HTMLFilter
{
namespace
{
using Messages = Filter::Messages;
using OperationReport::Severity;

// gumbo's own teardown recurses once per level of the tree; its memory is
// taken from here instead and released all at once, with no walk.
class GumboMemory
{
public:
    GumboMemory() = default;
    // Copying is barred because the blocks of the ring point at this object's own _head, and the
    // options given to gumbo hold the object's address.
    GumboMemory(GumboMemory const&) = delete;
    GumboMemory& operator=(GumboMemory const&) = delete;
    // Frees what gumbo has not given back. Each release moves _head.next on to the following
    // block, so the loop ends once the ring is empty.
    ~GumboMemory()
    {
        while (_head.next != &_head)
            release(_head.next);
    }

    // The options carry this object's address as userdata, so it has to stay in place and outlive
    // the parse and the use of the tree.
    GumboOptions options()
    {
        GumboOptions result = kGumboDefaultOptions;
        result.allocator = [](void* self, std::size_t size) { return static_cast<GumboMemory*>(self)->allocate(size); };
        result.deallocator = [](void* self, void* pointer) { static_cast<GumboMemory*>(self)->deallocate(pointer); };
        result.userdata = this;
        // Every error would keep a copy of the stack of open elements.
        result.max_errors = 0;
        return result;
    }

private:
    // Stands in front of each block handed to gumbo. The alignment makes its size a multiple of
    // the strictest fundamental one, so the memory behind it is aligned as malloc's own would be.
    struct alignas(std::max_align_t) Header
    {
        Header* prev;
        Header* next;
    };

    void* allocate(std::size_t size)
    {
        auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (header == nullptr)
            return nullptr;
        // The new block goes in right behind _head. Both neighbours exist even in an empty ring,
        // where they are _head itself.
        header->prev = &_head;
        header->next = _head.next;
        _head.next->prev = header;
        _head.next = header;
        // The caller gets the bytes behind the header; deallocate steps back by one header to find
        // it again.
        return header + 1;
    }

    void deallocate(void* pointer)
    {
        if (pointer != nullptr)
            release(static_cast<Header*>(pointer) - 1);
    }

    // Unlinking needs no search and no special case for the first or last block, since _head
    // closes the ring. It must come before the free, as the links are in the freed memory.
    static void release(Header* header)
    {
        header->prev->next = header->next;
        header->next->prev = header->prev;
        std::free(header);
    }

    // An empty ring is a head that points at itself, which is what the destructor tests for.
    Header _head{&_head, &_head};
};

// A missing attribute and an empty one both give an empty string. Where the difference matters, as
// for href in walkLink, gumbo is asked directly.
std::string attribute(GumboElement const& element, char const* name)
{
    GumboAttribute const* const found = gumbo_get_attribute(&element.attributes, name);
    return found != nullptr && found->value != nullptr ? std::string(found->value) : std::string();
}

// A count attribute (colspan, rowspan): its leading digits, at most the cap;
// the fallback when it has none.
unsigned long countAttribute(GumboElement const& element, char const* name, unsigned long fallback,
                             unsigned long cap)
{
    std::string const text = attribute(element, name);
    auto it = std::find_if_not(text.begin(), text.end(), isHTMLSpace);
    // Only a digit right after the white space counts: " 3 cells" gives 3 and "0" gives 0, while
    // "-2" and an empty value give the fallback.
    if (it == text.end() || *it < '0' || *it > '9')
        return fallback;
    // Capping at each digit keeps the multiplication from overflowing however long the number is.
    // With a cap of 1000, "12345" runs through 1, 12, 123, 1000 and 1000.
    unsigned long value = 0;
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it)
        value = std::min(cap, value * 10 + static_cast<unsigned long>(*it - '0'));
    return value;
}

// A length in pixels (width, height): leading digits with an optional
// fraction, read the same in every locale; none for a percentage, zero or
// no number.
boost::optional<float> lengthAttribute(GumboElement const& element, char const* name)
{
    std::string const text = attribute(element, name);
    auto it = std::find_if_not(text.begin(), text.end(), isHTMLSpace);
    double value = 0;
    bool digits = false;
    // The bound keeps a very long row of digits from growing to infinity.
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it, digits = true)
        value = std::min(value * 10 + (*it - '0'), 1e9);
    // The first step of the loop passes the point itself. "12.5px" gives 12 + 5 * 0.1 = 12.5, and
    // ".5" is a number too, since a digit after the point sets the flag.
    if (it != text.end() && *it == '.')
        for (double scale = 0.1; ++it != text.end() && *it >= '0' && *it <= '9'; scale /= 10, digits = true)
            value += (*it - '0') * scale;
    // The iterator now stands behind the number, so "50%" is recognised by the character it points
    // at, while "50px" passes as 50.
    if (!digits || value <= 0 || (it != text.end() && *it == '%'))
        return boost::none;
    return static_cast<float>(value);
}

// What an element means to the walk; DocumentBuilder::walk has one branch for each role.
enum class Role
{
    // Its content goes on as if the tag were not there.
    Transparent,
    // Neither the element nor anything inside it reaches the document, its text included.
    Dropped,
    Block,
    Preformatted,
    List,
    ListItem,
    Table,
    LineBreak,
    Picture,
    Bold,
    Italic,
    Underline,
    Link,
};

// Sorts by tag alone. The caller checks the namespace first, because gumbo may give an element of
// embedded SVG or MathML the same tag as an HTML one.
Role roleOf(GumboTag tag)
{
    switch (tag)
    {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_META:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_MAP:
    // Column elements hold no text, and walkTable counts the columns from the cells.
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL:
        return Role::Dropped;
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_DIR:
        return Role::Block;
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT:
        return Role::Preformatted;
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
        return Role::List;
    case GUMBO_TAG_LI:
        return Role::ListItem;
    case GUMBO_TAG_TABLE:
        return Role::Table;
    case GUMBO_TAG_BR:
        return Role::LineBreak;
    case GUMBO_TAG_IMG:
        return Role::Picture;
    case GUMBO_TAG_B:
    case GUMBO_TAG_STRONG:
        return Role::Bold;
    case GUMBO_TAG_I:
    case GUMBO_TAG_EM:
        return Role::Italic;
    case GUMBO_TAG_U:
        return Role::Underline;
    case GUMBO_TAG_A:
        return Role::Link;
    default:
        // Tags not listed, span among them, lose their look but keep their text.
        return Role::Transparent;
    }
}

// The document node and elements keep their children in different members of gumbo's union, so the
// type decides which may be read. The node has to be a document, an element or a template.
std::vector<GumboNode const*> childrenOf(GumboNode const& node)
{
    GumboVector const& children =
        node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
    std::vector<GumboNode const*> result;
    result.reserve(children.length);
    for (unsigned i = 0; i < children.length; ++i)
        result.push_back(static_cast<GumboNode const*>(children.data[i]));
    return result;
}

// Both types store their data in v.element, so a node that passes may be read there. Comments pass
// neither this test nor isText.
bool isElement(GumboNode const& node)
{
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

// All three types store their characters in v.text.
bool isText(GumboNode const& node)
{
    return node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE || node.type == GUMBO_NODE_CDATA;
}

// The look of inline content.
struct Inline
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::shared_ptr<DOM::Hyperlink const> link;
};

// One block list being filled: the document's text or a cell's.
struct Flow
{
    DOM::BlockVector blocks;
    // Null between paragraphs; ensureParagraph makes one when content arrives and finishParagraph
    // moves it into blocks.
    std::unique_ptr<DOM::Paragraph> paragraph;
    // Collapsed white space waiting for the next text of the line, in the
    // style it had.
    bool pendingSpace = false;
    DOM::SharedStylePtr<DOM::RunStyle> pendingSpaceStyle;
    // False at the start of a paragraph and after a line break, where white space is dropped
    // instead of kept pending.
    bool lineHasContent = false;
    // The numbering of a list item whose first paragraph is still to come.
    std::unique_ptr<DOM::NumberingRef> pendingNumbering;
};

class DocumentBuilder
{
public:
    // The limits and the messages are held by reference and must outlive the builder.
    DocumentBuilder(GumboFilter::Limits const& limits, Messages& messages)
        : _limits(limits)
        , _messages(messages)
        , _document(std::make_unique<DOM::Document>(DOM::DocumentType::Text))
    {
        // The document's own flow stays at the bottom of the stack, so flow() has one to return
        // from here on.
        _flows.emplace_back();
    }

    // Can be called once per builder, since it moves the document out. Warnings are collected as
    // flags during the walk and told here, so each appears at most once however often its cause
    // occurred.
    ImportResult build(GumboNode const& root)
    {
        walkChildren(root, 0);
        ImportResult result;
        Flow& flow = _flows.back();
        // Has to be asked before finishParagraph, which closes the paragraph and removes its final
        // break. "<p>a</p>b" leaves b open and gives true; "<p>a</p>" and "b<br>" give false.
        result.joinLastParagraph = flow.paragraph != nullptr && !endsWithBreak(*flow.paragraph);
        finishParagraph();
        _document->getMainText() = DOMCollaboration::Utils::makeTextWithTombstones(std::move(flow.blocks));
        if (_droppedLinks)
            tell(Severity::Info, "Links to addresses other than web pages, mail and places in the text were kept as "
                                 "text.");
        if (_flattened)
            tell(Severity::Warning, "Elements nested more deeply than the limit were read as their text.");
        result.document = std::move(_document);
        return result;
    }

    void tell(Severity severity, std::string text)
    {
        _messages.push_back(OperationReport::Message{severity, std::move(text)});
    }

    void noteFlattened() { _flattened = true; }

private:
    Flow& flow() { return _flows.back(); }

    // Takes the depth of the parent; the children are walked one level deeper.
    void walkChildren(GumboNode const& node, std::size_t depth)
    {
        for (GumboNode const* child : childrenOf(node))
            walk(*child, depth + 1);
    }

    // Handles one node and everything below it. Recursion goes through walkChildren, and the depth
    // test below is what bounds it, so a new branch must pass the depth on.
    void walk(GumboNode const& node, std::size_t depth)
    {
        // Text is taken before the depth test, so the text of an element at the deepest permitted
        // level is still read normally.
        if (isText(node))
        {
            addText(node.v.text.text);
            return;
        }
        if (!isElement(node))
            return;
        // With a limit of 2, a div in a div in the body is walked as usual, and a third div inside
        // them is read as bare text.
        if (depth > _limits.maxNestingDepth)
        {
            _flattened = true;
            addFlattenedText(node);
            return;
        }
        GumboElement const& element = node.v.element;
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
            return;
        switch (roleOf(element.tag))
        {
        case Role::Transparent:
            // The parser always adds the root and the body: they count no level.
            walkChildren(node, element.tag == GUMBO_TAG_HTML || element.tag == GUMBO_TAG_BODY ? depth - 1 : depth);
            break;
        case Role::Dropped:
            break;
        case Role::Block:
            walkBlock(node, depth);
            break;
        case Role::Preformatted:
            // A counter and not a flag, so that leaving an inner pre does not end the mode of an
            // outer one.
            ++_preformatted;
            walkBlock(node, depth);
            --_preformatted;
            break;
        case Role::List:
            walkList(node, depth);
            break;
        case Role::ListItem:
            walkListItem(node, depth);
            break;
        case Role::Table:
            walkTable(node, depth);
            break;
        case Role::LineBreak:
            addLineBreak();
            break;
        case Role::Picture:
            addPicture(element);
            break;
        case Role::Bold:
            walkStyled(node, depth, [](Inline& look) { look.bold = true; });
            break;
        case Role::Italic:
            walkStyled(node, depth, [](Inline& look) { look.italic = true; });
            break;
        case Role::Underline:
            walkStyled(node, depth, [](Inline& look) { look.underline = true; });
            break;
        case Role::Link:
            walkLink(node, depth);
            break;
        }
    }

    template <typename Change>
    void walkStyled(GumboNode const& node, std::size_t depth, Change change)
    {
        // The whole look is put back afterwards, not just the changed part: in "<b>a<b>b</b>c</b>"
        // the c stays bold.
        Inline const saved = _inline;
        change(_inline);
        walkChildren(node, depth);
        _inline = saved;
    }

    void walkLink(GumboNode const& node, std::size_t depth)
    {
        GumboElement const& element = node.v.element;
        // An anchor without href is only a named place, so its content goes on in the current
        // look, an enclosing link included.
        if (gumbo_get_attribute(&element.attributes, "href") == nullptr)
        {
            walkChildren(node, depth);
            return;
        }
        boost::optional<DOM::Hyperlink> link =
            makeSafeHyperlink(attribute(element, "href"), attribute(element, "title"));
        // The text of a refused link is still walked, with no link set; build reports it.
        if (!link)
            _droppedLinks = true;
        walkStyled(node, depth, [&](Inline& look) {
            look.link = link ? std::make_shared<DOM::Hyperlink const>(std::move(*link)) : nullptr;
        });
    }

    // Closes the text before the block and the block's own last paragraph, so "a<div>b</div>c"
    // gives three paragraphs.
    void walkBlock(GumboNode const& node, std::size_t depth)
    {
        finishParagraph();
        walkChildren(node, depth);
        finishParagraph();
    }

    void walkList(GumboNode const& node, std::size_t depth)
    {
        bool const ordered = node.v.element.tag == GUMBO_TAG_OL;
        // Each list element gets a new tag, while all ordered lists share one definition and all
        // others another. The entry must stay on the stack while the items are walked, as they
        // read their level from its size.
        _lists.push_back(ListLevel{UUID::generate(), listUUID(ordered)});
        walkBlock(node, depth);
        _lists.pop_back();
    }

    void walkListItem(GumboNode const& node, std::size_t depth)
    {
        finishParagraph();
        // An item outside any list becomes a plain paragraph without a number.
        if (!_lists.empty())
        {
            // The level counts from 0: an item in a list within two others gets 2. Deeper lists
            // than the definition has levels for share the last one.
            auto numbering = std::make_unique<DOM::NumberingRef>(
                _lists.back().tag, std::min<unsigned long>(_lists.size() - 1, DOM::NumberedList::MaxLevels - 1));
            numbering->setNumListUUID(_lists.back().list);
            // The number waits in the flow until ensureParagraph hands it to the first paragraph,
            // so further paragraphs of the item get none.
            flow().pendingNumbering = std::move(numbering);
        }
        walkChildren(node, depth);
        // An empty item still shows its number.
        if (flow().pendingNumbering)
            ensureParagraph();
        finishParagraph();
    }

    void walkTable(GumboNode const& node, std::size_t depth);

    // The text of an element too deep to walk, in document order, without
    // its structure; nothing here recurses.
    void addFlattenedText(GumboNode const& node)
    {
        std::vector<GumboNode const*> pending{&node};
        while (!pending.empty())
        {
            GumboNode const* current = pending.back();
            pending.pop_back();
            if (isText(*current))
                addText(current->v.text.text);
            else if (isElement(*current) && current->v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
                     roleOf(current->v.element.tag) != Role::Dropped)
            {
                GumboVector const& children = current->v.element.children;
                // Children are pushed last to first, so that the first one is popped next and the
                // text keeps its order.
                for (unsigned i = children.length; i > 0; --i)
                    pending.push_back(static_cast<GumboNode const*>(children.data[i - 1]));
            }
        }
    }

    DOM::SharedStylePtr<DOM::RunStyle> currentStyle()
    {
        // Plain text has an empty style pointer and takes no entry in the map.
        if (!_inline.bold && !_inline.italic && !_inline.underline && !_inline.link)
            return {};
        // Runs of the same look get the style made once. The link counts by its address, so two
        // links to the same target have separate styles.
        auto const key = std::make_tuple(_inline.bold, _inline.italic, _inline.underline, _inline.link.get());
        auto found = _styles.find(key);
        if (found == _styles.end())
        {
            DOM::RunProps props;
            if (_inline.bold)
                props.setBold(true);
            if (_inline.italic)
                props.setItalic(true);
            if (_inline.underline)
                props.setUnderline(DOM::UnderlineType::Single);
            DOM::RunStyle style;
            // A style for a link alone leaves the run properties unset.
            if (_inline.bold || _inline.italic || _inline.underline)
                style.setRunProps(std::make_shared<DOM::RunProps const>(props));
            style.setHyperlink(_inline.link);
            // The key holds the link's address: the style keeps the link alive.
            found = _styles.emplace(key, _factory.create(std::move(style))).first;
        }
        return found->second;
    }

    DOM::Paragraph& ensureParagraph()
    {
        Flow& current = flow();
        if (!current.paragraph)
        {
            current.paragraph = std::make_unique<DOM::Paragraph>();
            // Moving the number out is what limits it to one paragraph.
            if (current.pendingNumbering)
                current.paragraph->setNumRef(std::move(current.pendingNumbering));
        }
        return *current.paragraph;
    }

    void appendText(std::string const& text, DOM::SharedStylePtr<DOM::RunStyle> const& style)
    {
        // Returning before ensureParagraph keeps empty text from opening a paragraph.
        if (text.empty())
            return;
        DOM::RunVector& runs = ensureParagraph().getRuns();
        // Text in the same style as the run before it is joined to that run, so pieces that arrive
        // separately do not become many small runs.
        if (!runs.empty())
            if (auto* last = dynamic_cast<DOM::TextRun*>(runs.back().get()))
                if (last->getSharedStyle() == style)
                {
                    // lineHasContent needs no change here: if the last run is text, it was set
                    // when that run was added, and a line break would have become the last run
                    // itself.
                    std::string joined = last->takeText();
                    joined += text;
                    last->setText(std::move(joined));
                    return;
                }
        runs.push_back(std::make_unique<DOM::TextRun>(text, style));
        flow().lineHasContent = true;
    }

    void addText(char const* text)
    {
        if (text == nullptr)
            return;
        if (_preformatted > 0)
        {
            addPreformattedText(text);
            return;
        }
        // The reference holds for the whole call, as nothing below adds a flow.
        Flow& current = flow();
        DOM::SharedStylePtr<DOM::RunStyle> const style = currentStyle();
        std::string piece;
        for (char const* c = text; *c != '\0'; ++c)
        {
            if (isHTMLSpace(*c))
            {
                // White space at the start of a line and after other white space is skipped. The
                // test of piece is needed because its characters are not in the flow yet and
                // lineHasContent may still be false.
                if ((current.lineHasContent || !piece.empty()) && !current.pendingSpace)
                {
                    appendText(piece, style);
                    piece.clear();
                    current.pendingSpace = true;
                    current.pendingSpaceStyle = style;
                }
                continue;
            }
            if (current.pendingSpace)
            {
                // The space is written only once something follows it: "a  b" becomes "a", then "a
                // ", then "a b". At the end of a paragraph it is never written. It keeps its own
                // style, so in "<b>a </b>b" the space is bold.
                appendText(" ", current.pendingSpaceStyle);
                current.pendingSpace = false;
            }
            piece.push_back(*c);
        }
        appendText(piece, style);
    }

    // Inside pre white space stays as it is; a line end is a line break.
    void addPreformattedText(char const* text)
    {
        // No collapsed space can be pending here, as walkBlock closed the paragraph on entering
        // the element.
        DOM::SharedStylePtr<DOM::RunStyle> const style = currentStyle();
        char const* begin = text;
        while (true)
        {
            char const* const newline = std::strchr(begin, '\n');
            std::size_t const length = newline != nullptr ? std::size_t(newline - begin) : std::strlen(begin);
            std::string line(begin, length);
            // A carriage return would otherwise stay in the text beside the break made for the
            // line end.
            line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
            appendText(line, style);
            if (newline == nullptr)
                return;
            addLineBreak();
            begin = newline + 1;
        }
    }

    void addLineBreak()
    {
        // A break opens a paragraph if there is none, so a lone br leaves an empty paragraph once
        // finishParagraph has removed the break.
        ensureParagraph().getRuns().push_back(std::make_unique<DOM::BreakRun>(DOM::BreakType::Line));
        flow().pendingSpace = false;
        flow().lineHasContent = false;
    }

    void addPicture(GumboElement const& element)
    {
        std::string source = attribute(element, "src");
        if (source.empty())
            return;
        boost::optional<float> const width = lengthAttribute(element, "width");
        boost::optional<float> const height = lengthAttribute(element, "height");
        boost::optional<Size2D<float>> extent;
        // A size is given only when both sides are known; one alone is ignored.
        if (width && height)
            extent = Size2D<float>(*width, *height);
        Flow& current = flow();
        // A picture counts as content, so the space before it is written out as it is before text.
        if (current.pendingSpace)
        {
            appendText(" ", current.pendingSpaceStyle);
            current.pendingSpace = false;
        }
        ensureParagraph().getRuns().push_back(std::make_unique<DOM::DrawingRun>(std::move(source), extent));
        current.lineHasContent = true;
    }

    static bool endsWithBreak(DOM::Paragraph const& paragraph)
    {
        return !paragraph.getRuns().empty() && dynamic_cast<DOM::BreakRun const*>(paragraph.getRuns().back().get());
    }

    // A line break that ends a paragraph shows nothing.
    void finishParagraph()
    {
        // Can be called with no paragraph open, and then only resets the line state. A pending
        // number is left alone on purpose: in "<li><p>a</p></li>" the p calls this before its
        // paragraph exists, and the number must still reach it.
        Flow& current = flow();
        if (current.paragraph)
        {
            if (endsWithBreak(*current.paragraph))
                current.paragraph->getRuns().pop_back();
            current.blocks.push_back(std::move(current.paragraph));
        }
        current.pendingSpace = false;
        current.lineHasContent = false;
    }

    UUID listUUID(bool ordered)
    {
        // Each of the two definitions is made when a list first needs it; a nil UUID means not
        // made yet. Documents without lists get none.
        UUID& uuid = ordered ? _decimalList : _bulletList;
        if (uuid.isNil())
        {
            uuid = UUID::generate();
            std::vector<DOM::NumberingLevel> levels(DOM::NumberedList::MaxLevels);
            for (std::size_t level = 0; level < levels.size(); ++level)
            {
                levels[level].format = ordered ? DOM::NumberingFormat::Decimal : DOM::NumberingFormat::Bullet;
                // Ordered levels name their own counter, counted from 1: level 0 has "%1." and
                // level 1 has "%2.".
                levels[level].text = ordered ? "%" + std::to_string(level + 1) + "." : "\xE2\x80\xA2";
            }
            DOM::NumberedList list(uuid, std::move(levels));
            list.setName(ordered ? DOM::NumberedListName::Decimal : DOM::NumberedListName::Bullet);
            _document->getNumberedLists().insert(std::move(list));
        }
        return uuid;
    }

    struct ListLevel
    {
        UUID tag;
        UUID list;
    };

    // A cell with its place in the grid, counted from 0, and the rows and columns it covers, each
    // at least 1.
    struct PlacedCell
    {
        unsigned long row;
        unsigned long column;
        unsigned long rows;
        unsigned long columns;
        DOM::BlockVector blocks;
    };

    // Reads a cell into a flow of its own and returns its blocks. The look around the table, such
    // as bold or a link, does not reach into the cell and is put back afterwards.
    DOM::BlockVector walkCell(GumboNode const& cell, std::size_t depth)
    {
        Inline const saved = _inline;
        _inline = Inline();
        // Adding a flow may move the others in memory, so a Flow reference taken before a cell is
        // walked must not be used after it; call flow() again.
        _flows.emplace_back();
        walkChildren(cell, depth);
        finishParagraph();
        DOM::BlockVector blocks = std::move(flow().blocks);
        _flows.pop_back();
        _inline = saved;
        return blocks;
    }

    GumboFilter::Limits const& _limits;
    Messages& _messages;
    std::unique_ptr<DOM::Document> _document;
    // The last one is being filled. Nested tables add one for each cell that is open.
    std::vector<Flow> _flows;
    Inline _inline;
    int _preformatted = 0;
    // The lists around the current node, outermost first.
    std::vector<ListLevel> _lists;
    UUID _decimalList;
    UUID _bulletList;
    DOM::SharedObjectFactory _factory;
    // The keys hold raw link addresses, so an entry must keep its style, and with it the link, for
    // as long as it exists; otherwise a new link at a reused address would find the wrong style.
    std::map<std::tuple<bool, bool, bool, DOM::Hyperlink const*>, DOM::SharedStylePtr<DOM::RunStyle>> _styles;
    bool _droppedLinks = false;
    bool _flattened = false;
};

// The blocks, or one empty paragraph for none.
void setCellBlocks(DOM::Cell& cell, DOM::BlockVector blocks)
{
    if (blocks.empty())
        blocks.push_back(std::make_unique<DOM::Paragraph>());
    cell.setTextWithTombstones(DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks)));
}

// The rows of a table, in order, with the depth they are walked at.
void collectRows(GumboNode const& table, std::size_t depth, std::vector<std::pair<GumboNode const*, std::size_t>>& rows,
                 std::vector<GumboNode const*>& captions)
{
    // Only the table's children and those of its sections are looked at, so rows of a nested table
    // are left to the walk of the cell that holds it. Sections keep their order in the source.
    for (GumboNode const* child : childrenOf(table))
    {
        if (!isElement(*child))
            continue;
        GumboTag const tag = child->v.element.tag;
        if (tag == GUMBO_TAG_TR)
            rows.emplace_back(child, depth + 1);
        else if (tag == GUMBO_TAG_THEAD || tag == GUMBO_TAG_TBODY || tag == GUMBO_TAG_TFOOT)
            for (GumboNode const* row : childrenOf(*child))
                if (isElement(*row) && row->v.element.tag == GUMBO_TAG_TR)
                    rows.emplace_back(row, depth + 2);
        // Captions are kept apart, as walkTable places their text before the table.
        if (tag == GUMBO_TAG_CAPTION)
            captions.push_back(child);
    }
}

void DocumentBuilder::walkTable(GumboNode const& node, std::size_t depth)
{
    // Text before the table must be closed first, or it would end up behind the table in the block
    // list.
    finishParagraph();
    std::vector<std::pair<GumboNode const*, std::size_t>> rows;
    std::vector<GumboNode const*> captions;
    collectRows(node, depth, rows, captions);
    for (GumboNode const* caption : captions)
        walkBlock(*caption, depth + 1);

    // At least 1, so that a table with rows keeps one row and the division below never divides by
    // zero.
    std::size_t const maxCells = std::max<std::size_t>(_limits.maxTableCells, 1);
    unsigned long const rowCount = static_cast<unsigned long>(std::min(rows.size(), maxCells));
    if (rowCount == 0)
        return;
    // Rows are cut before columns. With a limit of 100 cells, 30 rows leave 3 columns each, and
    // rowCount * maxColumns stays within the limit. It is at least 1, as rowCount is never above
    // maxCells.
    unsigned long const maxColumns = static_cast<unsigned long>(maxCells / rowCount);
    bool cut = rowCount < rows.size();

    // The slots taken by cells of rows above that span down into a row.
    std::vector<std::vector<bool>> taken(rowCount);
    std::vector<PlacedCell> cells;
    unsigned long columnCount = 0;
    for (unsigned long row = 0; row < rowCount; ++row)
    {
        unsigned long column = 0;
        for (GumboNode const* cell : childrenOf(*rows[row].first))
        {
            if (!isElement(*cell) || (cell->v.element.tag != GUMBO_TAG_TD && cell->v.element.tag != GUMBO_TAG_TH))
                continue;
            std::vector<bool> const& slots = taken[row];
            // Moves past slots filled from above. If the first cell of row 0 spans two rows,
            // taken[1] starts with true and the first cell of row 1 lands in column 1.
            while (column < slots.size() && slots[column])
                ++column;
            if (column >= maxColumns)
            {
                cut = true;
                break;
            }
            GumboElement const& element = cell->v.element;
            // The column is below maxColumns here, so the subtraction cannot wrap and leaves at
            // least 1.
            unsigned long const columns = std::min(countAttribute(element, "colspan", 1, 1000), maxColumns - column);
            unsigned long spannedRows = countAttribute(element, "rowspan", 1, 65534);
            // Zero spans to the end of the table.
            if (spannedRows == 0 || spannedRows > rowCount - row)
                spannedRows = rowCount - row;
            // A colspan of 0 counts as 1.
            unsigned long const spannedColumns = std::max<unsigned long>(columns, 1);
            // Marks the cell's slots in its own row and in the rows it spans down into; each row's
            // list grows only as far as needed.
            for (unsigned long r = row; r < row + spannedRows; ++r)
            {
                std::vector<bool>& line = taken[r];
                if (line.size() < column + spannedColumns)
                    line.resize(column + spannedColumns, false);
                std::fill(line.begin() + static_cast<std::ptrdiff_t>(column),
                          line.begin() + static_cast<std::ptrdiff_t>(column + spannedColumns), true);
            }
            // The content is walked during placement, so cells are read in document order. It
            // counts as one level below the row.
            cells.push_back(PlacedCell{row, column, spannedRows, spannedColumns, walkCell(*cell, rows[row].second + 1)});
            column += spannedColumns;
            columnCount = std::max(columnCount, column);
        }
    }
    if (cut)
        tell(Severity::Warning, "A table larger than the limit lost its last rows or columns.");
    // Rows without any cell make no table.
    if (columnCount == 0)
        return;

    auto table = std::make_unique<DOM::Table>(rowCount, columnCount, UUID::generate());
    for (PlacedCell& placed : cells)
    {
        DOM::Cell& cell = *table->getOrCreateCell(placed.row, placed.column).first;
        setCellBlocks(cell, std::move(placed.blocks));
        // The merge counts the extra rows and columns: a cell of 2 rows by 3 columns gets 1 and 2,
        // a plain one 0 and 0.
        cell.setMergeProps(DOM::CellMergeProps(placed.rows - 1, placed.columns - 1));
    }
    // Every position holds a paragraph, those under a merge and those a short row leaves too.
    for (unsigned long row = 0; row < rowCount; ++row)
        for (unsigned long column = 0; column < columnCount; ++column)
        {
            DOM::Cell& cell = *table->getOrCreateCell(row, column).first;
            // Cells filled above have at least one block through setCellBlocks, so this picks out
            // just the untouched positions.
            if (cell.getRawBlocks().empty())
                setCellBlocks(cell, {});
        }
    // The flow is fetched anew because the cells may have moved the stack. For a nested table it
    // is the flow of the enclosing cell.
    flow().blocks.push_back(std::move(table));
}

// The whole stream; none when it holds more than the limit.
boost::optional<std::string> readAll(Filter::InputStream& input, std::size_t limit)
{
    // Counts from the current position; one beyond the end gives 0 instead of wrapping round.
    std::size_t const available = input.size() - std::min(input.tell(), input.size());
    if (available > limit)
        return boost::none;
    std::string text(available, '\0');
    // The stream may give fewer bytes than asked for, and the unused rest is cut off.
    text.resize(input.read(&text[0], available));
    return text;
}
} // namespace

// Each failure adds one error message and returns an empty result. The settings, the source name
// and the options have no influence.
ImportResult GumboFilter::importDocument(Messages& messages, std::shared_ptr<InputStream> input,
                                         ImportSettings const& /*settings*/, std::string const& /*sourceName*/,
                                         int /*options*/)
{
    if (!input)
    {
        messages.push_back({Severity::Error, "There is no HTML to read."});
        return {};
    }
    boost::optional<std::string> const html = readAll(*input, _limits.maxInputBytes);
    if (!html)
    {
        messages.push_back({Severity::Error, "The HTML is larger than the " + std::to_string(_limits.maxInputBytes) +
                                                 " bytes this filter reads."});
        return {};
    }
    // Runs before the parse, so that gumbo gets the limited text. The result must outlive the
    // tree, whose nodes point into the text that was parsed.
    NestingGuardResult const guarded = limitNesting(*html, _limits.maxNestingDepth);

    // Declared before the builder and kept to the end of the function, as its destructor frees the
    // tree the builder walks.
    GumboMemory memory;
    GumboOptions const options = memory.options();
    GumboOutput const* const output =
        gumbo_parse_with_options(&options, guarded.html.data(), guarded.html.size());
    if (output == nullptr || output->document == nullptr)
    {
        messages.push_back({Severity::Error, "The HTML could not be read."});
        return {};
    }
    DocumentBuilder builder(_limits, messages);
    // Nesting cut before the parse is reported by the same warning as nesting flattened during the
    // walk.
    if (guarded.cut)
        builder.noteFlattened();
    return builder.build(*output->document);
}
} // namespace HTMLFilter
} // namespace Vorn
