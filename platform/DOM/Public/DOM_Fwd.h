/*
 * Introduces names without their definitions, so code that creates, copies or looks into one of
 * these classes must also include the header that defines it. MemberTrait is the exception, being
 * defined here in full.
 */
#pragma once

// Declarations of the document model's classes, for interfaces that only pass
// them by reference or pointer.

#include <cstdint>

namespace Vorn
{
namespace DOM
{
// Defined rather than just declared because the RowProps and ColumnProps aliases below need the
// enumerator Value as their template argument.
enum class MemberTrait : int
{
    Value = 0,
};

class Block;
class Paragraph;
class Table;
class Cell;
class SectionTag;
class Shape;
class FieldBlock;

class Run;
class TextRun;
class TabRun;
class BreakRun;
class DrawingRun;
class BookmarkRun;
class FieldRun;
class AnchorRun;

class TextWithTombstones;
class Frame;
class ConditionalFormat;
class Worksheet;
class HeaderFooterPair;
class Comment;
class Note;
class NumberedList;
class NamedTextStyle;
class NamedTableStyle;
class Styles;
class Document;

struct RunProps;
struct ParaProps;
struct TableProps;
struct PageProps;
struct CellProps;
struct Hyperlink;
struct NumberingRef;
// The fixed underlying type makes this a complete type, so it can be passed by value; the
// definition must repeat the same type.
enum class NumberedListName : std::uint8_t;
struct LineProps;
struct BordersProps;
struct RowHeightImpl;

// RowProps is an alias of a specialization, so declaring "struct RowProps;" elsewhere in this
// namespace would conflict with it.
template <MemberTrait Trait>
struct RowPropsImpl;
template <MemberTrait Trait>
struct ColumnPropsImpl;
using RowProps = RowPropsImpl<MemberTrait::Value>;
using ColumnProps = ColumnPropsImpl<MemberTrait::Value>;

struct UserInfo;
struct DateTime;
struct TrackChangesInfo;
enum class TrackChangesType : std::uint8_t;
enum class TrackChangesViewMode : std::uint8_t;
template <typename T>
class TrackedObject;

class CellMergeProps;
struct SectionProps;
struct PageNumber;
struct TimeZone;
struct TableSettings;
class HeaderRowsCols;
struct DocumentProps;

class RunStyle;
class ParagraphStyle;
class CellStyle;
class TableStyle;
class NumberingLevelStyle;
template <typename X>
class SharedStyle;
class SharedObjectFactory;

// Naming a specialization in the aliases below does not instantiate it, so the props may still be
// incomplete here.
template <typename Props>
class RowColumnStyle;
template <typename Style>
class SparseData;

using RowStyle = RowColumnStyle<RowProps>;
using ColumnStyle = RowColumnStyle<ColumnProps>;
} // namespace DOM
} // namespace Vorn
