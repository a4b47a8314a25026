#pragma once

// Declarations of the document model's classes, for interfaces that only pass
// them by reference or pointer.

namespace Vorn
{
namespace DOM
{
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
class NamedTextStyle;
class NamedTableStyle;
class Styles;
class Document;

struct RunProps;
struct ParaProps;
struct TableProps;
struct PageProps;
struct NumberingRef;

template <MemberTrait Trait>
struct RowPropsImpl;
template <MemberTrait Trait>
struct ColumnPropsImpl;
using RowProps = RowPropsImpl<MemberTrait::Value>;
using ColumnProps = ColumnPropsImpl<MemberTrait::Value>;

template <typename Props>
class RowColumnStyle;
template <typename Style>
class SparseData;

using RowStyle = RowColumnStyle<RowProps>;
using ColumnStyle = RowColumnStyle<ColumnProps>;
} // namespace DOM
} // namespace Vorn
