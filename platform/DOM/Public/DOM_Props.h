/*
 * Holds formatting as records of optional values and supplies one set of templates to merge,
 * compare and test them. A mergeable record lists its fields as member pointers in a static
 * members(), and PropsDetails unpacks that tuple, so most operations need no field-by-field code.
 * Rows are the exception for merging, because a height combines with the one it is laid over. As
 * the source wins in override(), layers are applied from the general to the specific. The pointer
 * forms of override() decide whether a record is shared, copied or changed in place.
 */
#pragma once

#include "DOM/Public/DOM_Fwd.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/NumberEquality.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/Numbers.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// Property records. Every member is optional: a record set on a node or a
// style says only what it changes, and records are merged by override(),
// where the members set in the source win.

namespace Vorn
{
namespace DOM
{
namespace PropsDetails
{
// Records list their members in members(); these walk that list.
template <typename Props>
void overrideMembers(Props& target, Props const& source)
{
    // The comma fold runs one step per listed member, left to right; both branches are cast to
    // void because a conditional needs a common type. The test asks whether a member is set, not
    // whether it is non-zero: indents {left 10, right 5} overridden by {right 0} become {left 10,
    // right 0}. An unset source member is skipped, so a merge can't unset anything in the target.
    std::apply(
        [&](auto... member) {
            ((source.*member ? void(target.*member = source.*member) : void()), ...);
        },
        Props::members());
}

// Members compare as values: a NaN size or indent equals itself.
template <typename T>
bool isSameMember(T const& a, T const& b)
{
    // Fallback for member types that match neither overload below.
    return a == b;
}

// More specialized than the fallback, so overload resolution prefers it for every boost::optional
// member.
template <typename T>
bool isSameMember(boost::optional<T> const& a, boost::optional<T> const& b)
{
    // With both sides set the numbers are compared; otherwise the result is true only if both are
    // unset, so 12 against unset is unequal. A plain == would make a record holding NaN differ
    // from its own copy. Other optionals use their own ==, which for a row height leads back here
    // through RowHeightImpl.
    if constexpr (std::is_floating_point<T>::value)
        return a && b ? areNumbersEqual(*a, *b) : !a && !b;
    else
        return a == b;
}

// Shared records (a cell's border set) compare by what they hold.
template <typename T>
bool isSameMember(std::shared_ptr<T const> const& a, std::shared_ptr<T const> const& b)
{
    // The fallback would compare addresses, and two cells with separately made but identical
    // border sets would then count as different.
    return ComparisonDetails::arePointersDeeplyEqual(a, b);
}

// Has to stay below the isSameMember() overloads. Argument-dependent lookup does not search
// PropsDetails for boost or std types, so an overload declared after this point would be passed
// over in favour of the fallback.
template <typename Props>
bool areMembersEqual(Props const& a, Props const& b)
{
    // The fold stops at the first pair that differs. A field left out of members() is not looked
    // at.
    return std::apply([&](auto... member) { return (isSameMember(a.*member, b.*member) && ...); }, Props::members());
}

// Backs isEmpty(), and tells a record that changes something from one that changes nothing when
// merged.
template <typename Props>
bool isAnyMemberSet(Props const& props)
{
    // The explicit bool() is needed because the conversions of optional and shared_ptr are
    // explicit. A font size set to 0 counts as set, and a shared record counts as soon as the
    // pointer is not null.
    return std::apply([&](auto... member) { return (bool(props.*member) || ...); }, Props::members());
}
} // namespace PropsDetails

enum class UnderlineType : std::uint8_t
{
    // None is a value like the others: set in a source it takes away the target's underline, while
    // an unset member leaves that underline alone.
    None = 0,
    Single = 1,
    Double = 2,
    Dotted = 3,
    Wave = 4,
};

enum class VerticalTextAlignment : std::uint8_t
{
    // Setting Baseline explicitly is the way to undo a superscript or subscript from an underlying
    // layer; an unset member would keep it.
    Baseline = 0,
    Superscript = 1,
    Subscript = 2,
};

// Character formatting. The getters return the optional itself, so a caller can tell "not set
// here" from a set value, and passing boost::none to a setter of an optional makes the record
// silent on that point again.
struct RunProps
{
public:
    // Yields the optional by reference: its conversion to bool says whether bold is set here, not
    // whether the text is bold, and the reference lives only as long as the record.
    BoolOpt const& isBold() const { return _bold; }
    BoolOpt const& isItalic() const { return _italic; }
    BoolOpt const& isStrikethrough() const { return _strikethrough; }
    boost::optional<UnderlineType> const& getUnderline() const { return _underline; }
    boost::optional<std::string> const& getFontName() const { return _fontName; }
    boost::optional<float> const& getFontSize() const { return _fontSize; }
    boost::optional<ColorA8u> const& getColor() const { return _color; }
    boost::optional<ColorA8u> const& getHighlightColor() const { return _highlightColor; }
    boost::optional<VerticalTextAlignment> const& getVerticalAlignment() const { return _verticalAlignment; }

    void setBold(BoolOpt value) { _bold = value; }
    void setItalic(BoolOpt value) { _italic = value; }
    void setStrikethrough(BoolOpt value) { _strikethrough = value; }
    void setUnderline(boost::optional<UnderlineType> value) { _underline = value; }
    void setFontName(boost::optional<std::string> value) { _fontName = std::move(value); }
    void setFontSize(boost::optional<float> value) { _fontSize = value; }
    void setColor(boost::optional<ColorA8u> value) { _color = value; }
    void setHighlightColor(boost::optional<ColorA8u> value) { _highlightColor = value; }
    void setVerticalAlignment(boost::optional<VerticalTextAlignment> value) { _verticalAlignment = value; }

    // The one list that merging, comparison and isEmpty() read. A new field must be added here
    // too, or override() drops it and records differing only in it compare equal. Because the
    // pointers are made inside the class, PropsDetails can reach private fields without being a
    // friend.
    static auto members()
    {
        return std::make_tuple(&RunProps::_bold, &RunProps::_italic, &RunProps::_strikethrough, &RunProps::_underline,
                               &RunProps::_fontName, &RunProps::_fontSize, &RunProps::_color,
                               &RunProps::_highlightColor, &RunProps::_verticalAlignment);
    }

    // Font sizes go through areNumbersEqual() on this path, the other fields through their own
    // equality.
    friend bool operator==(RunProps const& a, RunProps const& b) { return PropsDetails::areMembersEqual(a, b); }
    friend bool operator!=(RunProps const& a, RunProps const& b) { return !(a == b); }

private:
    // All fields start unset, so merging a default-made record into another changes nothing.
    BoolOpt _bold;
    BoolOpt _italic;
    BoolOpt _strikethrough;
    boost::optional<UnderlineType> _underline;
    boost::optional<std::string> _fontName;
    boost::optional<float> _fontSize;
    boost::optional<ColorA8u> _color;
    boost::optional<ColorA8u> _highlightColor;
    boost::optional<VerticalTextAlignment> _verticalAlignment;
};

enum class ParagraphAlignment : std::uint8_t
{
    Left = 0,
    Center = 1,
    Right = 2,
    Justify = 3,
};

// Paragraph formatting. Each indent and spacing is set and merged on its own, so a style can
// change the left indent and leave the first line's as it was.
struct ParaProps
{
public:
    boost::optional<ParagraphAlignment> const& getAlignment() const { return _alignment; }
    boost::optional<float> const& getLeftIndent() const { return _leftIndent; }
    boost::optional<float> const& getRightIndent() const { return _rightIndent; }
    boost::optional<float> const& getFirstLineIndent() const { return _firstLineIndent; }
    boost::optional<float> const& getSpacingBefore() const { return _spacingBefore; }
    boost::optional<float> const& getSpacingAfter() const { return _spacingAfter; }
    boost::optional<float> const& getLineSpacing() const { return _lineSpacing; }
    BoolOpt const& isKeepWithNext() const { return _keepWithNext; }
    BoolOpt const& isKeepLinesTogether() const { return _keepLinesTogether; }
    BoolOpt const& hasPageBreakBefore() const { return _pageBreakBefore; }

    void setAlignment(boost::optional<ParagraphAlignment> value) { _alignment = value; }
    // Values replace each other in a merge and do not add up: a left indent of 10 laid over one of
    // 20 gives 10, not 30.
    void setLeftIndent(boost::optional<float> value) { _leftIndent = value; }
    void setRightIndent(boost::optional<float> value) { _rightIndent = value; }
    void setFirstLineIndent(boost::optional<float> value) { _firstLineIndent = value; }
    void setSpacingBefore(boost::optional<float> value) { _spacingBefore = value; }
    void setSpacingAfter(boost::optional<float> value) { _spacingAfter = value; }
    void setLineSpacing(boost::optional<float> value) { _lineSpacing = value; }
    void setKeepWithNext(BoolOpt value) { _keepWithNext = value; }
    void setKeepLinesTogether(BoolOpt value) { _keepLinesTogether = value; }
    void setPageBreakBefore(BoolOpt value) { _pageBreakBefore = value; }

    // The order of the entries affects only the order of the steps, not the result of a merge or a
    // comparison; completeness is what counts.
    static auto members()
    {
        return std::make_tuple(&ParaProps::_alignment, &ParaProps::_leftIndent, &ParaProps::_rightIndent,
                               &ParaProps::_firstLineIndent, &ParaProps::_spacingBefore, &ParaProps::_spacingAfter,
                               &ParaProps::_lineSpacing, &ParaProps::_keepWithNext, &ParaProps::_keepLinesTogether,
                               &ParaProps::_pageBreakBefore);
    }

    friend bool operator==(ParaProps const& a, ParaProps const& b) { return PropsDetails::areMembersEqual(a, b); }
    friend bool operator!=(ParaProps const& a, ParaProps const& b) { return !(a == b); }

private:
    boost::optional<ParagraphAlignment> _alignment;
    boost::optional<float> _leftIndent;
    boost::optional<float> _rightIndent;
    boost::optional<float> _firstLineIndent;
    boost::optional<float> _spacingBefore;
    boost::optional<float> _spacingAfter;
    boost::optional<float> _lineSpacing;
    BoolOpt _keepWithNext;
    BoolOpt _keepLinesTogether;
    BoolOpt _pageBreakBefore;
};

enum class TableAlignment : std::uint8_t
{
    Left = 0,
    Center = 1,
    Right = 2,
};

// Formatting of a table as a whole; its cells, rows and columns have records of their own below,
// merged separately.
struct TableProps
{
public:
    BoolOpt const& isVisible() const { return _visible; }
    boost::optional<float> const& getWidth() const { return _width; }
    boost::optional<TableAlignment> const& getAlignment() const { return _alignment; }
    boost::optional<float> const& getLeftIndent() const { return _leftIndent; }

    void setVisible(BoolOpt value) { _visible = value; }
    void setWidth(boost::optional<float> value) { _width = value; }
    void setAlignment(boost::optional<TableAlignment> value) { _alignment = value; }
    void setLeftIndent(boost::optional<float> value) { _leftIndent = value; }

    static auto members()
    {
        return std::make_tuple(&TableProps::_visible, &TableProps::_width, &TableProps::_alignment,
                               &TableProps::_leftIndent);
    }

    friend bool operator==(TableProps const& a, TableProps const& b) { return PropsDetails::areMembersEqual(a, b); }
    friend bool operator!=(TableProps const& a, TableProps const& b) { return !(a == b); }

private:
    BoolOpt _visible;
    boost::optional<float> _width;
    boost::optional<TableAlignment> _alignment;
    boost::optional<float> _leftIndent;
};

enum class PageOrientation : std::uint8_t
{
    Portrait = 0,
    Landscape = 1,
};

// Page geometry, in points.
struct PageProps
{
public:
    boost::optional<float> const& getWidth() const { return _width; }
    boost::optional<float> const& getHeight() const { return _height; }
    boost::optional<float> const& getMarginLeft() const { return _marginLeft; }
    boost::optional<float> const& getMarginRight() const { return _marginRight; }
    boost::optional<float> const& getMarginTop() const { return _marginTop; }
    boost::optional<float> const& getMarginBottom() const { return _marginBottom; }
    boost::optional<float> const& getHeaderDistance() const { return _headerDistance; }
    boost::optional<float> const& getFooterDistance() const { return _footerDistance; }
    boost::optional<PageOrientation> const& getOrientation() const { return _orientation; }

    void setWidth(boost::optional<float> value) { _width = value; }
    void setHeight(boost::optional<float> value) { _height = value; }
    void setMarginLeft(boost::optional<float> value) { _marginLeft = value; }
    void setMarginRight(boost::optional<float> value) { _marginRight = value; }
    void setMarginTop(boost::optional<float> value) { _marginTop = value; }
    void setMarginBottom(boost::optional<float> value) { _marginBottom = value; }
    void setHeaderDistance(boost::optional<float> value) { _headerDistance = value; }
    void setFooterDistance(boost::optional<float> value) { _footerDistance = value; }
    // Records the flag alone. Width and height keep their values, so a record of 595 by 842 set to
    // Landscape still reads 595 wide.
    void setOrientation(boost::optional<PageOrientation> value) { _orientation = value; }

    static auto members()
    {
        return std::make_tuple(&PageProps::_width, &PageProps::_height, &PageProps::_marginLeft,
                               &PageProps::_marginRight, &PageProps::_marginTop, &PageProps::_marginBottom,
                               &PageProps::_headerDistance, &PageProps::_footerDistance, &PageProps::_orientation);
    }

    friend bool operator==(PageProps const& a, PageProps const& b) { return PropsDetails::areMembersEqual(a, b); }
    friend bool operator!=(PageProps const& a, PageProps const& b) { return !(a == b); }

private:
    boost::optional<float> _width;
    boost::optional<float> _height;
    boost::optional<float> _marginLeft;
    boost::optional<float> _marginRight;
    boost::optional<float> _marginTop;
    boost::optional<float> _marginBottom;
    boost::optional<float> _headerDistance;
    boost::optional<float> _footerDistance;
    boost::optional<PageOrientation> _orientation;
};

enum class CellVerticalAlignment : std::uint8_t
{
    Top = 0,
    Center = 1,
    Bottom = 2,
};

// Formatting of one cell. Unlike the records above it holds a shared record, the border set, which
// affects how it is merged and where its comparison can be defined.
struct CellProps
{
public:
    boost::optional<ColorA8u> const& getBackgroundColor() const { return _backgroundColor; }
    boost::optional<CellVerticalAlignment> const& getVerticalAlignment() const { return _verticalAlignment; }
    BoolOpt const& isWrapText() const { return _wrapText; }
    boost::optional<std::string> const& getNumberFormat() const { return _numberFormat; }
    // The cell's border set; a set one replaces the whole set when cell
    // props are merged.
    std::shared_ptr<BordersProps const> const& getBorders() const { return _borders; }

    void setBackgroundColor(boost::optional<ColorA8u> value) { _backgroundColor = value; }
    void setVerticalAlignment(boost::optional<CellVerticalAlignment> value) { _verticalAlignment = value; }
    void setWrapText(BoolOpt value) { _wrapText = value; }
    void setNumberFormat(boost::optional<std::string> value) { _numberFormat = std::move(value); }
    // Takes a pointer to const, so one border set can serve many cells. To change a border, make a
    // new set and store it here; null leaves the borders unset.
    void setBorders(std::shared_ptr<BordersProps const> borders) { _borders = std::move(borders); }

    static auto members()
    {
        // The generic merge copies the _borders pointer as one member. A target with a top line
        // overridden by a source whose set has only a left line ends up with the left line alone;
        // to combine line by line, override the BordersProps first.
        return std::make_tuple(&CellProps::_backgroundColor, &CellProps::_verticalAlignment, &CellProps::_wrapText,
                               &CellProps::_numberFormat, &CellProps::_borders);
    }

    // Defined after BordersProps, whose lines they compare.
    friend bool operator==(CellProps const& a, CellProps const& b);
    friend bool operator!=(CellProps const& a, CellProps const& b);

private:
    boost::optional<ColorA8u> _backgroundColor;
    boost::optional<CellVerticalAlignment> _verticalAlignment;
    BoolOpt _wrapText;
    boost::optional<std::string> _numberFormat;
    // BordersProps is still an incomplete type at this point. A shared_ptr member allows that, but
    // comparing the records it points to needs the full definition.
    std::shared_ptr<BordersProps const> _borders;
};

// A link kept as plain strings. It has no members() list, so override() and isEmpty() do not apply
// to it, and a link is replaced as a whole.
struct Hyperlink
{
    Hyperlink() = default;
    // A plain link to the target.
    explicit Hyperlink(std::string target)
        : url(std::move(target))
    {
    }
    // The arguments fill url, tooltip and target in that order. The one-argument form names its
    // parameter target as well but stores it in url, leaving the member target empty.
    Hyperlink(std::string link, std::string tip, std::string place)
        : url(std::move(link))
        , tooltip(std::move(tip))
        , target(std::move(place))
    {
    }

    std::string url;
    std::string tooltip;
    // A place inside the document (a bookmark name); empty for a plain link.
    std::string target;

    // All three texts must match exactly, so two links to the same url with different tooltips are
    // different links.
    friend bool operator==(Hyperlink const& a, Hyperlink const& b)
    {
        return a.url == b.url && a.tooltip == b.tooltip && a.target == b.target;
    }
    friend bool operator!=(Hyperlink const& a, Hyperlink const& b) { return !(a == b); }
};

// Empty; it exists to make ListTagUUID a type of its own.
struct ListTagUUIDTag
{
};
struct NumListUUIDTag
{
};
// The sequence a numbered paragraph counts in, and the list definition whose
// formats it shows; tagged so that the two identifiers are not mixed up.
using ListTagUUID = TaggedValue<UUID, ListTagUUIDTag>;
using NumListUUID = TaggedValue<UUID, NumListUUIDTag>;

// Which list a paragraph belongs to and at which of its levels (0 to 8): the
// list definition whose formats apply, and the tag of the sequence it counts
// in (paragraphs with the same tag count together).
struct NumberingRef
{
public:
    NumberingRef() = default;
    // Leaves the list definition unset; call setNumListUUID() afterwards when the reference has to
    // name one.
    NumberingRef(boost::optional<UUID> listTagUUID, boost::optional<unsigned long> level)
        : _listTagUUID(std::move(listTagUUID))
        , _level(level)
    {
    }

    // This and getNumListUUID() hand out plain UUIDs and not the tagged types above, so keeping
    // the two identifiers apart is up to the caller.
    boost::optional<UUID> const& getListTagUUID() const { return _listTagUUID; }
    boost::optional<unsigned long> const& getLevel() const { return _level; }
    boost::optional<UUID> const& getNumListUUID() const { return _numListUUID; }

    void setListTagUUID(boost::optional<UUID> value) { _listTagUUID = std::move(value); }
    // Stored as given, with no range check here. Level 0 is a set level, distinct from an unset
    // one.
    void setLevel(boost::optional<unsigned long> value) { _level = value; }
    void setNumListUUID(boost::optional<UUID> value) { _numListUUID = std::move(value); }

    static auto members()
    {
        return std::make_tuple(&NumberingRef::_listTagUUID, &NumberingRef::_level, &NumberingRef::_numListUUID);
    }

    friend bool operator==(NumberingRef const& a, NumberingRef const& b) { return PropsDetails::areMembersEqual(a, b); }
    friend bool operator!=(NumberingRef const& a, NumberingRef const& b) { return !(a == b); }

private:
    boost::optional<UUID> _listTagUUID;
    boost::optional<unsigned long> _level;
    boost::optional<UUID> _numListUUID;
};

enum class RowHeightRule : std::uint8_t
{
    AtLeast = 0,
    Exact = 1,
    Auto = 2,
};

// A row height in two parts that can be set separately: a style may give only the rule and leave
// the amount to the layer beneath it. That is why rows merge heights instead of replacing them.
struct RowHeightImpl
{
public:
    RowHeightImpl() = default;
    RowHeightImpl(boost::optional<float> value, boost::optional<RowHeightRule> rule)
        : _value(value)
        , _rule(rule)
    {
    }

    boost::optional<float> const& getValue() const { return _value; }
    boost::optional<RowHeightRule> const& getRule() const { return _rule; }
    void setValue(boost::optional<float> value) { _value = value; }
    void setRule(boost::optional<RowHeightRule> rule) { _rule = rule; }

    static auto members() { return std::make_tuple(&RowHeightImpl::_value, &RowHeightImpl::_rule); }

    friend bool operator==(RowHeightImpl const& a, RowHeightImpl const& b)
    {
        return PropsDetails::areMembersEqual(a, b);
    }
    friend bool operator!=(RowHeightImpl const& a, RowHeightImpl const& b) { return !(a == b); }

private:
    boost::optional<float> _value;
    boost::optional<RowHeightRule> _rule;
};

// Row and column records are templates over how their members are held;
// the document holds them as values.
template <MemberTrait Trait>
struct RowPropsImpl
{
public:
    BoolOpt const& isHidden() const { return _hidden; }
    boost::optional<RowHeightImpl> const& getHeight() const { return _height; }
    // A set level of 0 differs from no level: it replaces a target's level of 3 in a merge,
    // whereas an unset one keeps the 3.
    boost::optional<std::uint8_t> const& getGroupingLevel() const { return _groupingLevel; }
    BoolOpt const& hasPageBreakBefore() const { return _pageBreakBefore; }

    void setHidden(BoolOpt value) { _hidden = value; }
    // Replaces amount and rule together, even when the new height sets only one of them; combining
    // two heights is left to override().
    void setHeight(boost::optional<RowHeightImpl> value) { _height = value; }
    void setGroupingLevel(boost::optional<std::uint8_t> value) { _groupingLevel = value; }
    void setPageBreakBefore(BoolOpt value) { _pageBreakBefore = value; }

    // Serves comparison and isEmpty(), but not merging: the override() for rows names its fields
    // itself, so a new field has to be added in both places.
    static auto members()
    {
        return std::make_tuple(&RowPropsImpl::_hidden, &RowPropsImpl::_height, &RowPropsImpl::_groupingLevel,
                               &RowPropsImpl::_pageBreakBefore);
    }

    friend bool operator==(RowPropsImpl const& a, RowPropsImpl const& b) { return PropsDetails::areMembersEqual(a, b); }
    friend bool operator!=(RowPropsImpl const& a, RowPropsImpl const& b) { return !(a == b); }

private:
    BoolOpt _hidden;
    boost::optional<RowHeightImpl> _height;
    boost::optional<std::uint8_t> _groupingLevel;
    BoolOpt _pageBreakBefore;
};

// Column formatting. The width is a single number and not a record like the row height, so the
// generic member-wise merge is enough here.
template <MemberTrait Trait>
struct ColumnPropsImpl
{
public:
    BoolOpt const& isHidden() const { return _hidden; }
    BoolOpt const& isBestFit() const { return _bestFit; }
    boost::optional<float> const& getWidth() const { return _width; }
    boost::optional<std::uint8_t> const& getGroupingLevel() const { return _groupingLevel; }
    BoolOpt const& hasPageBreakBefore() const { return _pageBreakBefore; }

    void setHidden(BoolOpt value) { _hidden = value; }
    // Best fit and width are independent: setting one leaves the other untouched, and a merge can
    // take them from different layers.
    void setBestFit(BoolOpt value) { _bestFit = value; }
    void setWidth(boost::optional<float> value) { _width = value; }
    void setGroupingLevel(boost::optional<std::uint8_t> value) { _groupingLevel = value; }
    void setPageBreakBefore(BoolOpt value) { _pageBreakBefore = value; }

    static auto members()
    {
        return std::make_tuple(&ColumnPropsImpl::_hidden, &ColumnPropsImpl::_bestFit, &ColumnPropsImpl::_width,
                               &ColumnPropsImpl::_groupingLevel, &ColumnPropsImpl::_pageBreakBefore);
    }

    friend bool operator==(ColumnPropsImpl const& a, ColumnPropsImpl const& b)
    {
        return PropsDetails::areMembersEqual(a, b);
    }
    friend bool operator!=(ColumnPropsImpl const& a, ColumnPropsImpl const& b) { return !(a == b); }

private:
    BoolOpt _hidden;
    BoolOpt _bestFit;
    boost::optional<float> _width;
    boost::optional<std::uint8_t> _groupingLevel;
    BoolOpt _pageBreakBefore;
};

// One border line. Lines are shared by the border sets that use them, so
// they never change once made.
struct LineProps
{
    // The editor's dash style number (1 solid).
    boost::optional<std::uint8_t> dashStyle;
    boost::optional<float> width;
    boost::optional<ColorA8u> color;

    // Dash style, width and colour must all agree, and an unset part equals only another unset
    // part. This is what border sets rely on when they compare lines by content.
    friend bool operator==(LineProps const& a, LineProps const& b)
    {
        return a.dashStyle == b.dashStyle && a.width == b.width && a.color == b.color;
    }
    friend bool operator!=(LineProps const& a, LineProps const& b) { return !(a == b); }
};

// The borders of a cell or of a range of cells: the four outer edges, the
// edges between cells inside a range and the two diagonals. A line that is
// not set leaves that border as it is.
struct BordersProps
{
public:
    using Line = std::shared_ptr<LineProps const>;

    // A null pointer here means the border is not set, which differs from a line whose own parts
    // are unset.
    Line const& getTop() const { return _top; }
    Line const& getLeft() const { return _left; }
    Line const& getRight() const { return _right; }
    Line const& getBottom() const { return _bottom; }
    Line const& getHorizontal() const { return _horizontal; }
    Line const& getVertical() const { return _vertical; }
    Line const& getDiagonalUp() const { return _diagonalUp; }
    Line const& getDiagonalDown() const { return _diagonalDown; }

    // Shares the line instead of copying it, so one line can serve several edges and sets. Passing
    // null unsets the edge, and a later merge from this set then leaves that edge of the target
    // alone.
    void setTop(Line line) { _top = std::move(line); }
    void setLeft(Line line) { _left = std::move(line); }
    void setRight(Line line) { _right = std::move(line); }
    void setBottom(Line line) { _bottom = std::move(line); }
    void setHorizontal(Line line) { _horizontal = std::move(line); }
    void setVertical(Line line) { _vertical = std::move(line); }
    void setDiagonalUp(Line line) { _diagonalUp = std::move(line); }
    void setDiagonalDown(Line line) { _diagonalDown = std::move(line); }

    // Every entry is a shared pointer, so the generic merge tests for null and copies pointers,
    // never the lines themselves.
    static auto members()
    {
        return std::make_tuple(&BordersProps::_top, &BordersProps::_left, &BordersProps::_right,
                               &BordersProps::_bottom, &BordersProps::_horizontal, &BordersProps::_vertical,
                               &BordersProps::_diagonalUp, &BordersProps::_diagonalDown);
    }

    // Lines compare by what they draw, not by identity.
    friend bool operator==(BordersProps const& a, BordersProps const& b)
    {
        // Calls the pointer comparison directly, without isSameMember(), and stops at the first
        // edge that differs.
        return std::apply(
            [&](auto... member) {
                return (ComparisonDetails::arePointersDeeplyEqual(a.*member, b.*member) && ...);
            },
            members());
    }
    friend bool operator!=(BordersProps const& a, BordersProps const& b) { return !(a == b); }

private:
    Line _top;
    Line _left;
    Line _right;
    Line _bottom;
    Line _horizontal;
    Line _vertical;
    Line _diagonalUp;
    Line _diagonalDown;
};

// Possible only from here on, where BordersProps and its operator== are known and the border sets
// can be compared by content. Being defined in a header outside the class, it needs inline to
// avoid duplicate definitions at link time.
inline bool operator==(CellProps const& a, CellProps const& b) { return PropsDetails::areMembersEqual(a, b); }
inline bool operator!=(CellProps const& a, CellProps const& b) { return !(a == b); }

// Member-wise merges: every member set in the source replaces the target's.
inline void override(RunProps& target, RunProps const& source) { PropsDetails::overrideMembers(target, source); }
// The word override is special only in a class or member function declaration, so it is an
// ordinary function name here.
inline void override(ParaProps& target, ParaProps const& source) { PropsDetails::overrideMembers(target, source); }
inline void override(TableProps& target, TableProps const& source) { PropsDetails::overrideMembers(target, source); }
inline void override(PageProps& target, PageProps const& source) { PropsDetails::overrideMembers(target, source); }
inline void override(CellProps& target, CellProps const& source) { PropsDetails::overrideMembers(target, source); }
inline void override(NumberingRef& target, NumberingRef const& source)
{
    // Lets a paragraph change level without leaving its sequence: {tag A, level 0} overridden by
    // {level 2} gives {tag A, level 2}.
    PropsDetails::overrideMembers(target, source);
}
inline void override(RowHeightImpl& target, RowHeightImpl const& source)
{
    // Amount and rule are taken separately; the row merge below depends on that.
    PropsDetails::overrideMembers(target, source);
}

inline void override(BordersProps& target, BordersProps const& source)
{
    // Works edge by edge, but takes each line whole. A target top line with width 2 and a colour,
    // overridden by a top line with only width 1, ends up with width 1 and no colour. The target
    // then shares the source's line.
    PropsDetails::overrideMembers(target, source);
}

// A source height merges into the target's height rather than replacing it.
template <MemberTrait Trait>
void override(RowPropsImpl<Trait>& target, RowPropsImpl<Trait> const& source)
{
    // Despite the getter's name this asks whether the member is set, as overrideMembers() does,
    // and not whether the row is hidden.
    if (source.isHidden())
        target.setHidden(source.isHidden());
    // Heights are the reason this merge is written out. With a target of {24, AtLeast} and a
    // source that sets only the rule Exact, the result is {24, Exact}; the generic merge would
    // replace the whole height and lose the 24.
    if (auto const& height = source.getHeight())
    {
        if (!target.getHeight())
            target.setHeight(height);
        else
        {
            // getHeight() gives read-only access, so the merge works on a copy that is stored back
            // afterwards.
            RowHeightImpl merged = *target.getHeight();
            override(merged, *height);
            target.setHeight(merged);
        }
    }
    // Tests the optional, not the number, so a source level of 0 is carried over as well.
    if (source.getGroupingLevel())
        target.setGroupingLevel(source.getGroupingLevel());
    if (source.hasPageBreakBefore())
        target.setPageBreakBefore(source.hasPageBreakBefore());
}

// Both arguments must have the same Trait, since it is deduced from each of them and the results
// have to agree.
template <MemberTrait Trait>
void override(ColumnPropsImpl<Trait>& target, ColumnPropsImpl<Trait> const& source)
{
    PropsDetails::overrideMembers(target, source);
}

// Overrides through owning pointers: nothing from an empty source, a copy of
// the source into an empty target, the member-wise merge otherwise.
template <typename Props>
void override(std::shared_ptr<Props>& target, std::shared_ptr<Props const> const& source)
{
    // The constness of the target's record picks the overload: a pointer to a mutable record comes
    // here, a pointer to a const one goes to the next. The source must already be a pointer to
    // const, because deduction does not convert it.
    if (!source)
        return;
    if (!target)
    {
        // The target gets a record of its own, since later calls write into it and the source is
        // const. The copy is member-wise: a border set inside copied cell props is still shared.
        target = std::make_shared<Props>(*source);
        return;
    }
    // Changes the record in place, so everyone else holding this pointer sees the merged values
    // too.
    override(*target, *source);
}

// The same over shared immutable records: an empty target shares the source,
// a set one is replaced by a merged copy, so the old record never changes.
template <typename Props>
void override(std::shared_ptr<Props const>& target, std::shared_ptr<Props const> const& source)
{
    // The target keeps the very same pointer, without any allocation.
    if (!source)
        return;
    if (!target)
    {
        // Sharing is enough because this overload never writes into an existing record; the next
        // merge into the target makes a new one.
        target = source;
        return;
    }
    // Made as a non-const Props so that it can still be written to; it becomes read-only once
    // assigned to the target. It is created even when the source sets nothing, so a changed
    // pointer does not prove changed values.
    auto merged = std::make_shared<Props>(*target);
    override(*merged, *source);
    // Only this pointer moves on. If two holders share a record with font size 12 and one is
    // overridden with 14, that one points to a new record while the other still reads 12.
    target = std::move(merged);
}

// For records with a single owner, such as the NumberingRef of a paragraph or a named text style.
// Here the source's record is not const-qualified, but it is only read.
template <typename Props>
void override(std::unique_ptr<Props>& target, std::unique_ptr<Props> const& source)
{
    if (!source)
        return;
    if (!target)
    {
        // A unique_ptr can't be shared and the source keeps its record, so the target receives a
        // copy.
        target = std::make_unique<Props>(*source);
        return;
    }
    override(*target, *source);
}

// Whether a record sets nothing at all.
template <typename Props, typename = decltype(Props::members())>
bool isEmpty(Props const& props)
{
    // The unnamed template parameter removes this function for types without members(), such as
    // LineProps and Hyperlink. The check does not look into nested records: cell props holding a
    // border set without a single line are not empty, although that border set is.
    return !PropsDetails::isAnyMemberSet(props);
}
} // namespace DOM
} // namespace Vorn
