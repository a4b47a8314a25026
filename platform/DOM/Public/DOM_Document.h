#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_HeaderFooterType.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "DOM/Public/DOM_UUIDContainer.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/UUID/UUIDable.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
// The header and footer of the pages of a section, and the pair that
// follows it in the section's sequence (nil for none).
class HeaderFooterPair : public UUIDable
{
public:
    HeaderFooterPair() = default;
    explicit HeaderFooterPair(UUID uuid)
        : UUIDable(std::move(uuid))
    {
    }

    TextWithTombstones const& getHeader() const { return _header; }
    TextWithTombstones& getHeader() { return _header; }
    TextWithTombstones const& getFooter() const { return _footer; }
    TextWithTombstones& getFooter() { return _footer; }
    UUID const& getNextUUID() const { return _nextUUID; }
    boost::optional<PageNumber> const& getHeaderPageNumber() const { return _headerPageNumber; }
    boost::optional<PageNumber> const& getFooterPageNumber() const { return _footerPageNumber; }
    std::shared_ptr<PageProps const> const& getPageProps() const { return _pageProps; }

    TextWithTombstones const& getHeaderOrFooter(HeaderFooterType type) const
    {
        return type == HeaderFooterType::Header ? _header : _footer;
    }
    // Whether the text of that type has no block.
    bool isEmpty(HeaderFooterType type) const { return getHeaderOrFooter(type).getBlocks().empty(); }
    void setHeaderOrFooter(HeaderFooterType type, TextWithTombstones text)
    {
        (type == HeaderFooterType::Header ? _header : _footer) = std::move(text);
    }
    void setHeader(TextWithTombstones header) { _header = std::move(header); }
    void setFooter(TextWithTombstones footer) { _footer = std::move(footer); }
    void setNextUUID(UUID uuid) { _nextUUID = std::move(uuid); }
    void setHeaderPageNumber(boost::optional<PageNumber> number) { _headerPageNumber = number; }
    void setFooterPageNumber(boost::optional<PageNumber> number) { _footerPageNumber = number; }
    void setPageProps(std::shared_ptr<PageProps const> props) { _pageProps = std::move(props); }

    friend bool operator==(HeaderFooterPair const& a, HeaderFooterPair const& b)
    {
        return a.getUUID() == b.getUUID() && a._header == b._header && a._footer == b._footer &&
               a._nextUUID == b._nextUUID && a._headerPageNumber == b._headerPageNumber &&
               a._footerPageNumber == b._footerPageNumber &&
               ComparisonDetails::arePointersDeeplyEqual(a._pageProps, b._pageProps);
    }
    friend bool operator!=(HeaderFooterPair const& a, HeaderFooterPair const& b) { return !(a == b); }

private:
    TextWithTombstones _header;
    TextWithTombstones _footer;
    UUID _nextUUID;
    boost::optional<PageNumber> _headerPageNumber;
    boost::optional<PageNumber> _footerPageNumber;
    std::shared_ptr<PageProps const> _pageProps;
};

// A comment on some content. Replies form a chain through the next comment.
class Comment : public UUIDable
{
public:
    Comment() = default;
    explicit Comment(UUID uuid)
        : UUIDable(std::move(uuid))
    {
    }
    Comment(Comment const& other);
    Comment& operator=(Comment const& other);
    Comment(Comment&&) noexcept = default;
    Comment& operator=(Comment&&) noexcept = default;
    ~Comment() override = default;

    BlockVector const& getBlocks() const { return _blocks; }
    BlockVector& getBlocks() { return _blocks; }
    UUID const& getNextCommentUUID() const { return _nextCommentUUID; }
    bool isResolved() const { return _resolved; }
    UserInfo const& getAuthor() const { return _author; }
    DateTime const& getDate() const { return _date; }

    void setBlocks(BlockVector blocks) { _blocks = std::move(blocks); }
    void setNextCommentUUID(UUID uuid) { _nextCommentUUID = std::move(uuid); }
    void setResolved(bool resolved) { _resolved = resolved; }
    void setAuthor(UserInfo author) { _author = std::move(author); }
    void setDate(DateTime date) { _date = date; }

    friend bool operator==(Comment const& a, Comment const& b);
    friend bool operator!=(Comment const& a, Comment const& b) { return !(a == b); }

private:
    BlockVector _blocks;
    UUID _nextCommentUUID;
    bool _resolved = false;
    UserInfo _author;
    DateTime _date;
};

// A footnote or endnote of a text, or the note of a worksheet cell.
class Note : public UUIDable
{
public:
    Note() = default;
    explicit Note(UUID uuid, BlockVector blocks = {})
        : UUIDable(std::move(uuid))
        , _blocks(std::move(blocks))
    {
    }
    Note(Note const& other);
    Note& operator=(Note const& other);
    Note(Note&&) noexcept = default;
    Note& operator=(Note&&) noexcept = default;
    ~Note() override = default;

    BlockVector const& getBlocks() const { return _blocks; }
    BlockVector& getBlocks() { return _blocks; }
    boost::optional<Size2D<float>> const& getExtent() const { return _extent; }
    // A cell's note shown at all times, not only while the cell is hovered.
    bool isAlwaysVisible() const { return _alwaysVisible; }

    void setBlocks(BlockVector blocks) { _blocks = std::move(blocks); }
    void setExtent(boost::optional<Size2D<float>> extent) { _extent = extent; }
    void setAlwaysVisible(bool alwaysVisible) { _alwaysVisible = alwaysVisible; }

    friend bool operator==(Note const& a, Note const& b);
    friend bool operator!=(Note const& a, Note const& b) { return !(a == b); }

private:
    BlockVector _blocks;
    boost::optional<Size2D<float>> _extent;
    bool _alwaysVisible = false;
};

enum class NumberingFormat : std::uint8_t
{
    None = 0,
    Bullet = 1,
    Decimal = 2,
    LowerLetter = 3,
    UpperLetter = 4,
    LowerRoman = 5,
    UpperRoman = 6,
};

// How one level of a list numbers its paragraphs.
struct NumberingLevel
{
    NumberingFormat format = NumberingFormat::Decimal;
    // The label pattern, "%1." for the number of level 0 and a dot.
    std::string text;
    unsigned long start = 1;
    std::shared_ptr<ParaProps const> paraProps;
    std::shared_ptr<RunProps const> runProps;

    // The level's look as a style of its own kind.
    NumberingLevelStyle getStyle() const { return NumberingLevelStyle(paraProps, runProps); }
    void setStyle(NumberingLevelStyle const& style)
    {
        paraProps = style.getParaProps();
        runProps = style.getRunProps();
    }

    friend bool operator==(NumberingLevel const& a, NumberingLevel const& b)
    {
        return a.format == b.format && a.text == b.text && a.start == b.start &&
               ComparisonDetails::arePointersDeeplyEqual(a.paraProps, b.paraProps) &&
               ComparisonDetails::arePointersDeeplyEqual(a.runProps, b.runProps);
    }
    friend bool operator!=(NumberingLevel const& a, NumberingLevel const& b) { return !(a == b); }
};

// The kinds of list the host offers by name; Unknown names none. The host's
// gallery names lists up to LastGallery; the values between the enumerators
// are gallery lists this model gives no name of its own.
enum class NumberedListName : std::uint8_t
{
    Unknown = 0,
    Bullet = 1,
    Decimal = 2,
    LowerLetter = 3,
    UpperLetter = 4,
    LowerRoman = 5,
    UpperRoman = 6,
    LastGallery = 17,
};

// A list that paragraphs join through their numbering reference.
class NumberedList : public UUIDable
{
public:
    static constexpr std::size_t MaxLevels = 9;

    NumberedList() = default;
    explicit NumberedList(UUID uuid, std::vector<NumberingLevel> levels = {})
        : UUIDable(std::move(uuid))
        , _levels(std::move(levels))
    {
    }

    std::vector<NumberingLevel> const& getLevels() const { return _levels; }
    void setLevels(std::vector<NumberingLevel> levels) { _levels = std::move(levels); }
    NumberedListName getName() const { return _name; }
    void setName(NumberedListName name) { _name = name; }

    friend bool operator==(NumberedList const& a, NumberedList const& b)
    {
        return a.getUUID() == b.getUUID() && a._levels == b._levels && a._name == b._name;
    }
    friend bool operator!=(NumberedList const& a, NumberedList const& b) { return !(a == b); }

private:
    std::vector<NumberingLevel> _levels;
    NumberedListName _name = NumberedListName::Unknown;
};

// The first list of that name; null when there is none.
inline NumberedList const* getListByName(std::vector<NumberedList> const& lists, NumberedListName name)
{
    for (auto const& list : lists)
        if (list.getName() == name)
            return &list;
    return nullptr;
}

namespace UUIDableUtilsDetails
{
// The element with that identifier; null for the nil identifier or when absent.
template <typename T>
T const* getByUUID(std::vector<T> const& elements, UUID const& uuid)
{
    if (uuid.isNil())
        return nullptr;
    for (auto const& element : elements)
        if (element.getUUID() == uuid)
            return &element;
    return nullptr;
}
} // namespace UUIDableUtilsDetails

// The scripts of a document: texts by name, both compared byte by byte.
// It is the map itself, which collections of operations change directly,
// with the lookup the actions use.
class Scripts : public std::map<std::string, std::string>
{
public:
    using std::map<std::string, std::string>::map;

    // The text of the script of that name; none when there is no such script.
    boost::optional<std::string> getScript(std::string const& name) const
    {
        auto const it = find(name);
        if (it == end())
            return boost::none;
        return it->second;
    }
};

enum class DocumentType : std::uint8_t
{
    Text = 0,
    Workbook = 1,
    Presentation = 2,
};

// The root of a document. In a workbook the blocks of the main text are its
// worksheets (tables).
class Document
{
public:
    explicit Document(DocumentType type = DocumentType::Text)
        : _type(type)
    {
    }

    DocumentType getType() const { return _type; }

    TextWithTombstones const& getMainText() const { return _mainText; }
    TextWithTombstones& getMainText() { return _mainText; }
    Styles const& getStyles() const { return _styles; }
    Styles& getStyles() { return _styles; }
    UUIDContainer<HeaderFooterPair> const& getHeadersFooters() const { return _headersFooters; }
    UUIDContainer<HeaderFooterPair>& getHeadersFooters() { return _headersFooters; }
    UUIDContainer<Comment> const& getComments() const { return _comments; }
    UUIDContainer<Comment>& getComments() { return _comments; }
    UUIDContainer<Note> const& getNotes() const { return _notes; }
    UUIDContainer<Note>& getNotes() { return _notes; }
    UUIDContainer<NumberedList> const& getNumberedLists() const { return _numberedLists; }
    UUIDContainer<NumberedList>& getNumberedLists() { return _numberedLists; }
    Scripts const& getScripts() const { return _scripts; }
    Scripts& getScripts() { return _scripts; }
    DocumentProps const& getProps() const { return _props; }
    DocumentProps& getProps() { return _props; }
    TimeZone const& getTimeZone() const { return _props.timeZone; }

    friend bool operator==(Document const& a, Document const& b)
    {
        return a._type == b._type && a._mainText == b._mainText && a._styles == b._styles &&
               a._headersFooters == b._headersFooters && a._comments == b._comments && a._notes == b._notes &&
               a._numberedLists == b._numberedLists && a._scripts == b._scripts && a._props == b._props;
    }
    friend bool operator!=(Document const& a, Document const& b) { return !(a == b); }

private:
    DocumentType _type;
    TextWithTombstones _mainText;
    Styles _styles;
    UUIDContainer<HeaderFooterPair> _headersFooters;
    UUIDContainer<Comment> _comments;
    UUIDContainer<Note> _notes;
    UUIDContainer<NumberedList> _numberedLists;
    Scripts _scripts;
    DocumentProps _props;
};
} // namespace DOM
} // namespace Vorn
