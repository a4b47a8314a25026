#pragma once

#include "DOM/Public/DOM_Formula.h"
#include "DOM/Public/DOM_Props.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/Numbers.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// Small value records held by blocks, tables and the document.

namespace Vorn
{
namespace DOM
{
// How far a merge root spreads over its neighbours: the further rows and
// columns it captures, none for a cell that is not merged. The area of a root
// at (r, c) runs over rows r to r + captured rows and columns c to c +
// captured columns, ends included. The captured cells stay in the table,
// hidden under the root.
class CellMergeProps
{
public:
    CellMergeProps() = default;
    CellMergeProps(unsigned long capturedRows, unsigned long capturedColumns)
        : _capturedRows(capturedRows)
        , _capturedColumns(capturedColumns)
    {
    }

    unsigned long getCapturedRowsCount() const { return _capturedRows; }
    unsigned long getCapturedColsCount() const { return _capturedColumns; }
    // Rows and columns the merged area spans, the root's own included.
    unsigned long getRowSpan() const { return _capturedRows + 1; }
    unsigned long getColumnSpan() const { return _capturedColumns + 1; }
    bool isMerged() const { return _capturedRows > 0 || _capturedColumns > 0; }

    friend bool operator==(CellMergeProps const& a, CellMergeProps const& b)
    {
        return a._capturedRows == b._capturedRows && a._capturedColumns == b._capturedColumns;
    }
    friend bool operator!=(CellMergeProps const& a, CellMergeProps const& b) { return !(a == b); }

private:
    unsigned long _capturedRows = 0;
    unsigned long _capturedColumns = 0;
};

// A document section: its page geometry, the header/footer pair that
// starts its sequence (nil for none) and the number of its first page
// (unset: it continues the previous section).
struct SectionProps
{
    std::shared_ptr<PageProps const> pageProps;
    UUID headerFooterUUID;
    boost::optional<std::uint32_t> startingPageNumber = boost::none;

    friend bool operator==(SectionProps const& a, SectionProps const& b)
    {
        return ComparisonDetails::arePointersDeeplyEqual(a.pageProps, b.pageProps) &&
               a.headerFooterUUID == b.headerFooterUUID && a.startingPageNumber == b.startingPageNumber;
    }
    friend bool operator!=(SectionProps const& a, SectionProps const& b) { return !(a == b); }
};

enum class PageNumberFormat : std::uint8_t
{
    Decimal = 0,
    LowerRoman = 1,
    UpperRoman = 2,
    LowerLetter = 3,
    UpperLetter = 4,
};

// The page numbering of a header or footer.
struct PageNumber
{
    // The number of the first page; continues the previous section when unset.
    boost::optional<unsigned long> startAt;
    PageNumberFormat format = PageNumberFormat::Decimal;

    friend bool operator==(PageNumber const& a, PageNumber const& b)
    {
        return a.startAt == b.startAt && a.format == b.format;
    }
    friend bool operator!=(PageNumber const& a, PageNumber const& b) { return !(a == b); }
};

// The document's time zone, as its offset from UTC in minutes.
struct TimeZone
{
    std::int32_t offsetMinutes = 0;

    friend bool operator==(TimeZone const& a, TimeZone const& b) { return a.offsetMinutes == b.offsetMinutes; }
    friend bool operator!=(TimeZone const& a, TimeZone const& b) { return !(a == b); }
};

struct TableSettings
{
    bool showZeroValues = true;
    bool showGridLines = true;

    friend bool operator==(TableSettings const& a, TableSettings const& b)
    {
        return a.showZeroValues == b.showZeroValues && a.showGridLines == b.showGridLines;
    }
    friend bool operator!=(TableSettings const& a, TableSettings const& b) { return !(a == b); }
};

// The header rows and columns of a table, named by the persistent
// identifiers of their first and last row and column, so that they follow
// their lines through insertions and removals around them. Each end is
// optional: a table may have header rows but no header columns.
class HeaderRowsCols
{
public:
    boost::optional<RowID> const& getBeginRowID() const { return _beginRow; }
    boost::optional<RowID> const& getLastRowID() const { return _lastRow; }
    boost::optional<ColumnID> const& getBeginColID() const { return _beginCol; }
    boost::optional<ColumnID> const& getLastColID() const { return _lastCol; }

    void setBeginRow(boost::optional<RowID> id) { _beginRow = id; }
    void setLastRow(boost::optional<RowID> id) { _lastRow = id; }
    void setBeginCol(boost::optional<ColumnID> id) { _beginCol = id; }
    void setLastCol(boost::optional<ColumnID> id) { _lastCol = id; }

    friend bool operator==(HeaderRowsCols const& a, HeaderRowsCols const& b)
    {
        return a._beginRow == b._beginRow && a._lastRow == b._lastRow && a._beginCol == b._beginCol &&
               a._lastCol == b._lastCol;
    }
    friend bool operator!=(HeaderRowsCols const& a, HeaderRowsCols const& b) { return !(a == b); }

private:
    boost::optional<RowID> _beginRow;
    boost::optional<RowID> _lastRow;
    boost::optional<ColumnID> _beginCol;
    boost::optional<ColumnID> _lastCol;
};

// Settings of a table that is a worksheet of a workbook.
class Worksheet
{
public:
    // The top-left cell of the scrolling part; unset when nothing is frozen.
    boost::optional<CellIndex> frozenPane;
    boost::optional<ColorA8u> tabColor;

    friend bool operator==(Worksheet const& a, Worksheet const& b)
    {
        return a.frozenPane == b.frozenPane && a.tabColor == b.tabColor;
    }
    friend bool operator!=(Worksheet const& a, Worksheet const& b) { return !(a == b); }
};

struct DocumentProps
{
    bool trackChanges = false;
    SectionProps defaultSectionProps;
    TimeZone timeZone;

    friend bool operator==(DocumentProps const& a, DocumentProps const& b)
    {
        return a.trackChanges == b.trackChanges && a.defaultSectionProps == b.defaultSectionProps &&
               a.timeZone == b.timeZone;
    }
    friend bool operator!=(DocumentProps const& a, DocumentProps const& b) { return !(a == b); }
};

// What a field block holds: a formula (DOM_Formula.h), a cell inside an array
// formula's result, a value or a generated list.

// A cell inside the result of an array formula: its offset from the cell
// that holds the formula.
struct ArrayFormulaShift
{
    unsigned long rowOffset = 0;
    unsigned long columnOffset = 0;

    friend bool operator==(ArrayFormulaShift const& a, ArrayFormulaShift const& b)
    {
        return a.rowOffset == b.rowOffset && a.columnOffset == b.columnOffset;
    }
    friend bool operator!=(ArrayFormulaShift const& a, ArrayFormulaShift const& b) { return !(a == b); }
};

enum class FormulaErrorType : std::uint8_t
{
    Null = 0,
    DivisionByZero = 1,
    Value = 2,
    Reference = 3,
    Name = 4,
    NotAvailable = 5,
    // The number error #NUM: no valid number exists (also what autofill writes past a series' end).
    Number = 6,
};

template <typename T>
struct BlockValue
{
    T value{};

    friend bool operator==(BlockValue const& a, BlockValue const& b) { return a.value == b.value; }
    friend bool operator!=(BlockValue const& a, BlockValue const& b) { return !(a == b); }
};

struct TableOfContentsInfo
{
    // The deepest heading level listed.
    unsigned long maxLevel = 3;

    friend bool operator==(TableOfContentsInfo const& a, TableOfContentsInfo const& b)
    {
        return a.maxLevel == b.maxLevel;
    }
    friend bool operator!=(TableOfContentsInfo const& a, TableOfContentsInfo const& b) { return !(a == b); }
};

using FieldInfo = boost::variant<Formula, ArrayFormulaShift, BlockValue<FloatNumber>, BlockValue<FormulaErrorType>,
                                 BlockValue<bool>, TableOfContentsInfo>;

// How running text flows around a frame anchored in it.
enum class AnchorWrapType : std::uint8_t
{
    // In the line, like a character: the anchor of an inline picture.
    Inline = 0,
    Square = 1,
    TopAndBottom = 2,
    BehindText = 3,
    InFrontOfText = 4,
};

// A frame placed in running text. Every field is optional: an anchor laid
// over another one says only what it changes.
struct TextAnchor
{
    TextAnchor() = default;
    explicit TextAnchor(AnchorWrapType wrap)
        : wrapType(wrap)
    {
    }

    boost::optional<AnchorWrapType> wrapType;
    // The offset from the paragraph the frame is anchored to.
    boost::optional<float> horizontalOffset;
    boost::optional<float> verticalOffset;
    // Whether the frame may overlap other floating frames.
    boost::optional<bool> allowOverlap;

    static auto members()
    {
        return std::make_tuple(&TextAnchor::wrapType, &TextAnchor::horizontalOffset, &TextAnchor::verticalOffset,
                               &TextAnchor::allowOverlap);
    }

    friend bool operator==(TextAnchor const& a, TextAnchor const& b) { return PropsDetails::areMembersEqual(a, b); }
    friend bool operator!=(TextAnchor const& a, TextAnchor const& b) { return !(a == b); }
};

// The fields set in the source replace the target's.
inline void override(TextAnchor& target, TextAnchor const& source) { PropsDetails::overrideMembers(target, source); }

struct AbsoluteAnchor
{
    Vec2f position;

    friend bool operator==(AbsoluteAnchor const& a, AbsoluteAnchor const& b) { return a.position == b.position; }
    friend bool operator!=(AbsoluteAnchor const& a, AbsoluteAnchor const& b) { return !(a == b); }
};

// A point of a worksheet: a cell and the offset into it, x along the
// columns and y along the rows.
struct TableOffset
{
    CellIndex cell;
    Vec2f offset;

    CellIndex const& getCell() const { return cell; }
    float getColumnOffset() const { return offset.x; }
    float getRowOffset() const { return offset.y; }
};

struct OneCellAnchor
{
    CellIndex cell;
    Vec2f offset;

    // Where the frame starts.
    TableOffset getFrom() const { return {cell, offset}; }

    friend bool operator==(OneCellAnchor const& a, OneCellAnchor const& b)
    {
        return a.cell == b.cell && a.offset == b.offset;
    }
    friend bool operator!=(OneCellAnchor const& a, OneCellAnchor const& b) { return !(a == b); }
};

struct TwoCellAnchor
{
    CellIndex from;
    Vec2f fromOffset;
    CellIndex to;
    Vec2f toOffset;

    TableOffset getFrom() const { return {from, fromOffset}; }
    TableOffset getTo() const { return {to, toOffset}; }

    friend bool operator==(TwoCellAnchor const& a, TwoCellAnchor const& b)
    {
        return a.from == b.from && a.fromOffset == b.fromOffset && a.to == b.to && a.toOffset == b.toOffset;
    }
    friend bool operator!=(TwoCellAnchor const& a, TwoCellAnchor const& b) { return !(a == b); }
};

using FrameAnchor = boost::variant<TextAnchor, AbsoluteAnchor, OneCellAnchor, TwoCellAnchor>;
} // namespace DOM
} // namespace Vorn
