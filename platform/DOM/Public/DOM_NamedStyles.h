#pragma once

#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "DOM/Public/DOM_UUIDContainer.h"
#include "Utils/Public/UUID/UUIDable.h"

#include <boost/variant.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Vorn
{
namespace DOM
{
// One of the styles every editor knows, by its number.
struct PredefinedStyleName
{
    int id = 0;

    friend bool operator==(PredefinedStyleName const& a, PredefinedStyleName const& b) { return a.id == b.id; }
    friend bool operator!=(PredefinedStyleName const& a, PredefinedStyleName const& b) { return !(a == b); }
};

// The name of a named style: none, a built-in one, or the user's own.
using StyleName = boost::variant<boost::blank, PredefinedStyleName, std::string>;

enum class NamedTextStyleType : std::uint8_t
{
    Paragraph = 0,
    Character = 1,
};

// A text style the user picks by name. Styles inherit from their parent
// (the parent UUID of their paragraph style); a paragraph style may number
// its paragraphs.
class NamedTextStyle : public UUIDable
{
public:
    NamedTextStyle() = default;
    NamedTextStyle(UUID uuid, StyleName name, ParagraphStyle style = {})
        : UUIDable(std::move(uuid))
        , _name(std::move(name))
        , _style(std::move(style))
    {
    }
    NamedTextStyle(NamedTextStyle const& other);
    NamedTextStyle& operator=(NamedTextStyle const& other);
    NamedTextStyle(NamedTextStyle&&) noexcept = default;
    NamedTextStyle& operator=(NamedTextStyle&&) noexcept = default;
    ~NamedTextStyle() override = default;

    StyleName const& getName() const { return _name; }
    NamedTextStyleType getType() const { return _type; }
    ParagraphStyle const& getStyle() const { return _style; }
    ParentUUID const& getParentUUID() const { return _style.getParentUUID(); }
    std::unique_ptr<NumberingRef> const& getNumRef() const { return _numRef; }
    // The style a paragraph of this style gives the paragraph that Enter
    // starts after it; nil for none (the new paragraph keeps this one).
    UUID const& getNextParagraphStyleUUID() const { return _nextParagraphStyleUUID; }

    void setName(StyleName name) { _name = std::move(name); }
    void setType(NamedTextStyleType type) { _type = type; }
    void setNextParagraphStyleUUID(UUID uuid) { _nextParagraphStyleUUID = std::move(uuid); }
    void setStyle(ParagraphStyle style) { _style = std::move(style); }
    void setNumRef(std::unique_ptr<NumberingRef> numRef) { _numRef = std::move(numRef); }

    friend bool operator==(NamedTextStyle const& a, NamedTextStyle const& b);
    friend bool operator!=(NamedTextStyle const& a, NamedTextStyle const& b) { return !(a == b); }

private:
    StyleName _name;
    NamedTextStyleType _type = NamedTextStyleType::Paragraph;
    ParagraphStyle _style;
    std::unique_ptr<NumberingRef> _numRef;
    UUID _nextParagraphStyleUUID;
};

// The parts of a table a table style formats separately.
enum class TableStyleArea : std::uint8_t
{
    WholeTable = 0,
    HeaderRow,
    TotalRow,
    FirstColumn,
    LastColumn,
    OddRowBand,
    EvenRowBand,
    OddColumnBand,
    EvenColumnBand,
    Count,
};

struct TableStyleAreaProps
{
    std::shared_ptr<CellProps const> cellProps;
    std::shared_ptr<RunProps const> runProps;
    std::shared_ptr<ParaProps const> paraProps;

    friend bool operator==(TableStyleAreaProps const& a, TableStyleAreaProps const& b)
    {
        using StyleDetails::same;
        return same(a.cellProps, b.cellProps) && same(a.runProps, b.runProps) && same(a.paraProps, b.paraProps);
    }
    friend bool operator!=(TableStyleAreaProps const& a, TableStyleAreaProps const& b) { return !(a == b); }
};

// A named table style. Copies share the property records, which are
// immutable.
class NamedTableStyle : public UUIDable
{
public:
    static constexpr std::size_t AreaCount = static_cast<std::size_t>(TableStyleArea::Count);

    NamedTableStyle();
    NamedTableStyle(UUID uuid, StyleName name);
    NamedTableStyle(NamedTableStyle const& other);
    NamedTableStyle& operator=(NamedTableStyle const& other);
    NamedTableStyle(NamedTableStyle&&) noexcept;
    NamedTableStyle& operator=(NamedTableStyle&&) noexcept;
    ~NamedTableStyle() override;

    StyleName const& getName() const { return _name; }
    // The named table style this one inherits from; nil for none.
    ParentUUID const& getParentUUID() const { return _parentUUID; }
    std::shared_ptr<TableProps const> const& getTableProps() const { return _tableProps; }
    TableStyleAreaProps const& getAreaProps(TableStyleArea area) const
    {
        return _areas[static_cast<std::size_t>(area)];
    }
    // The props of the whole table's area.
    std::shared_ptr<ParaProps const> const& getParaProps() const { return wholeTable().paraProps; }
    std::shared_ptr<RunProps const> const& getRunProps() const { return wholeTable().runProps; }
    std::shared_ptr<CellProps const> const& getCellProps() const { return wholeTable().cellProps; }
    // The number format of the whole table's cell props; null for none.
    std::shared_ptr<CellFormat const> getCellFormat() const { return DOM::getCellFormat(getCellProps()); }
    // What the style gives the rows and columns of its tables.
    std::shared_ptr<RowProps const> const& getRowProps() const { return _rowProps; }
    std::shared_ptr<ColumnProps const> const& getColumnProps() const { return _columnProps; }

    void setName(StyleName name) { _name = std::move(name); }
    void setParentUUID(ParentUUID uuid) { _parentUUID = std::move(uuid); }
    void setTableProps(std::shared_ptr<TableProps const> props) { _tableProps = std::move(props); }
    void setAreaProps(TableStyleArea area, TableStyleAreaProps props)
    {
        _areas[static_cast<std::size_t>(area)] = std::move(props);
    }
    void setParaProps(std::shared_ptr<ParaProps const> props) { wholeTable().paraProps = std::move(props); }
    void setRunProps(std::shared_ptr<RunProps const> props) { wholeTable().runProps = std::move(props); }
    void setCellProps(std::shared_ptr<CellProps const> props) { wholeTable().cellProps = std::move(props); }
    void setCellFormat(std::shared_ptr<CellFormat const> const& format)
    {
        wholeTable().cellProps = withCellFormat(wholeTable().cellProps, format);
    }
    void setRowProps(std::shared_ptr<RowProps const> props) { _rowProps = std::move(props); }
    void setColumnProps(std::shared_ptr<ColumnProps const> props) { _columnProps = std::move(props); }

    friend bool operator==(NamedTableStyle const& a, NamedTableStyle const& b);
    friend bool operator!=(NamedTableStyle const& a, NamedTableStyle const& b) { return !(a == b); }

private:
    TableStyleAreaProps const& wholeTable() const { return getAreaProps(TableStyleArea::WholeTable); }
    TableStyleAreaProps& wholeTable() { return _areas[static_cast<std::size_t>(TableStyleArea::WholeTable)]; }

    StyleName _name;
    ParentUUID _parentUUID;
    std::shared_ptr<TableProps const> _tableProps;
    std::array<TableStyleAreaProps, AreaCount> _areas;
    std::shared_ptr<RowProps const> _rowProps;
    std::shared_ptr<ColumnProps const> _columnProps;
};

// A named shape style: the text a shape of this style starts with.
class NamedShapeStyle : public UUIDable
{
public:
    NamedShapeStyle() = default;
    NamedShapeStyle(UUID uuid, std::string name, TextWithTombstones text = {})
        : UUIDable(std::move(uuid))
        , _name(std::move(name))
        , _text(std::move(text))
    {
    }

    std::string const& getName() const { return _name; }
    TextWithTombstones const& getTextWithTombstones() const { return _text; }
    TextWithTombstones& getTextWithTombstones() { return _text; }

    friend bool operator==(NamedShapeStyle const& a, NamedShapeStyle const& b)
    {
        return a.getUUID() == b.getUUID() && a._name == b._name && a._text == b._text;
    }
    friend bool operator!=(NamedShapeStyle const& a, NamedShapeStyle const& b) { return !(a == b); }

private:
    std::string _name;
    TextWithTombstones _text;
};

// The named styles of a document.
class Styles
{
public:
    UUIDContainer<NamedTextStyle> const& getTextStyles() const { return _textStyles; }
    UUIDContainer<NamedTextStyle>& getTextStyles() { return _textStyles; }
    UUIDContainer<NamedTableStyle> const& getTableStyles() const { return _tableStyles; }
    UUIDContainer<NamedTableStyle>& getTableStyles() { return _tableStyles; }
    UUIDContainer<NamedShapeStyle> const& getShapeStyles() const { return _shapeStyles; }
    UUIDContainer<NamedShapeStyle>& getShapeStyles() { return _shapeStyles; }

    // The text style of paragraphs that name no parent; nil for none.
    UUID const& getDefaultParagraphStyleUUID() const { return _defaultParagraphStyleUUID; }
    void setDefaultParagraphStyleUUID(UUID uuid) { _defaultParagraphStyleUUID = std::move(uuid); }
    // The table styles of cells and of tables that name no parent; nil for none.
    UUID const& getDefaultCellStyleUUID() const { return _defaultCellStyleUUID; }
    void setDefaultCellStyleUUID(UUID uuid) { _defaultCellStyleUUID = std::move(uuid); }
    UUID const& getDefaultTableStyleUUID() const { return _defaultTableStyleUUID; }
    void setDefaultTableStyleUUID(UUID uuid) { _defaultTableStyleUUID = std::move(uuid); }
    // The text style given to hyperlinks; nil for none.
    UUID const& getHyperlinkStyleUUID() const { return _hyperlinkStyleUUID; }
    void setHyperlinkStyleUUID(UUID uuid) { _hyperlinkStyleUUID = std::move(uuid); }

    // The properties under every style of the document; null for none. The
    // records are immutable, so copies of the styles share them.
    std::shared_ptr<RunProps const> const& getDefaultRunProps() const { return _defaultRunProps; }
    void setDefaultRunProps(std::shared_ptr<RunProps const> props) { _defaultRunProps = std::move(props); }
    std::shared_ptr<ParaProps const> const& getDefaultParaProps() const { return _defaultParaProps; }
    void setDefaultParaProps(std::shared_ptr<ParaProps const> props) { _defaultParaProps = std::move(props); }

    friend bool operator==(Styles const& a, Styles const& b)
    {
        using StyleDetails::same;
        return a._textStyles == b._textStyles && a._tableStyles == b._tableStyles &&
               a._shapeStyles == b._shapeStyles && a._defaultParagraphStyleUUID == b._defaultParagraphStyleUUID &&
               a._defaultCellStyleUUID == b._defaultCellStyleUUID &&
               a._defaultTableStyleUUID == b._defaultTableStyleUUID &&
               a._hyperlinkStyleUUID == b._hyperlinkStyleUUID && same(a._defaultRunProps, b._defaultRunProps) &&
               same(a._defaultParaProps, b._defaultParaProps);
    }
    friend bool operator!=(Styles const& a, Styles const& b) { return !(a == b); }

private:
    UUIDContainer<NamedTextStyle> _textStyles;
    UUIDContainer<NamedTableStyle> _tableStyles;
    UUIDContainer<NamedShapeStyle> _shapeStyles;
    UUID _defaultParagraphStyleUUID;
    UUID _defaultCellStyleUUID;
    UUID _defaultTableStyleUUID;
    UUID _hyperlinkStyleUUID;
    std::shared_ptr<RunProps const> _defaultRunProps;
    std::shared_ptr<ParaProps const> _defaultParaProps;
};

// The named text style a paragraph style inherits from; null when its
// parent is not among the document's text styles.
NamedTextStyle const* getParent(Styles const& styles, ParagraphStyle const& style);
// The same for the style of a run or a paragraph mark.
NamedTextStyle const* getParent(Styles const& styles, RunStyle const& style);
} // namespace DOM
} // namespace Vorn
