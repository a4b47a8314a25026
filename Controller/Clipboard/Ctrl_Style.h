#pragma once

#include "DOM/Public/DOM_CellFormat.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "Utils/Public/TypeUtils/Tag.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/blank.hpp>
#include <boost/variant.hpp>

#include <memory>
#include <string>

namespace Vorn
{
namespace Controller
{
// One flat record of any kind of document style, so that a host (and the
// paste, when it folds a chain of named styles into one) can read, merge
// and rebuild styles without knowing their kind. The property objects are
// immutable and shared with the styles the snapshot was made from; only the
// numbering reference is the snapshot's own.
class Style
{
public:
    using Name = boost::variant<boost::blank, DOM::PredefinedStyleName, std::string>;
    using RowProps = DOM::RowPropsImpl<DOM::MemberTrait::Value>;
    using ColumnProps = DOM::ColumnPropsImpl<DOM::MemberTrait::Value>;
    using RowStyle = DOM::RowColumnStyle<RowProps>;
    using ColumnStyle = DOM::RowColumnStyle<ColumnProps>;

    Style();
    explicit Style(DOM::RunStyle const& style);
    explicit Style(DOM::ParagraphStyle const& style);
    explicit Style(DOM::CellStyle const& style);
    explicit Style(RowStyle const& style);
    explicit Style(ColumnStyle const& style);
    explicit Style(DOM::TableStyle const& style);
    explicit Style(DOM::NumberingLevelStyle const& style);
    explicit Style(DOM::NamedTableStyle const& style);
    explicit Style(DOM::NamedTextStyle const& style);

    // Copies own new property objects of equal value; the shared default
    // styles stay shared.
    Style(Style const& other);
    Style(Style&& other) noexcept;
    Style& operator=(Style const& other);
    Style& operator=(Style&& other) noexcept;
    ~Style();

    Name const& getName() const { return _name; }
    void setName(Name name);
    Name takeName();

    UUID const& getUUID() const { return _uuid; }
    void setUUID(UUID const& uuid);
    UUID takeUUID();

    std::shared_ptr<DOM::ParaProps const> const& getParaProps() const { return _paraProps; }
    void setParaProps(std::shared_ptr<DOM::ParaProps const> props);
    std::shared_ptr<DOM::ParaProps const> takeParaProps();

    std::shared_ptr<DOM::RunProps const> const& getRunProps() const { return _runProps; }
    void setRunProps(std::shared_ptr<DOM::RunProps const> props);
    std::shared_ptr<DOM::RunProps const> takeRunProps();

    std::shared_ptr<DOM::TableProps const> const& getTableProps() const { return _tableProps; }
    void setTableProps(std::shared_ptr<DOM::TableProps const> props);
    std::shared_ptr<DOM::TableProps const> takeTableProps();

    std::shared_ptr<RowProps const> const& getRowProps() const { return _rowProps; }
    void setRowProps(std::shared_ptr<RowProps const> props);
    std::shared_ptr<RowProps const> takeRowProps();

    std::shared_ptr<ColumnProps const> const& getColumnProps() const { return _colProps; }
    void setColumnProps(std::shared_ptr<ColumnProps const> props);
    std::shared_ptr<ColumnProps const> takeColumnProps();

    std::shared_ptr<DOM::CellProps const> const& getCellProps() const { return _cellProps; }
    void setCellProps(std::shared_ptr<DOM::CellProps const> props);
    std::shared_ptr<DOM::CellProps const> takeCellProps();

    std::shared_ptr<DOM::CellFormat const> const& getCellFormat() const { return _cellFormat; }
    void setCellFormat(std::shared_ptr<DOM::CellFormat const> format);
    std::shared_ptr<DOM::CellFormat const> takeCellFormat();

    DOM::SharedStylePtr<RowStyle> const& getSharedDefaultRowStyle() const { return _defaultRowStyle; }
    void setSharedDefaultRowStyle(DOM::SharedStylePtr<RowStyle> style);
    DOM::SharedStylePtr<RowStyle> takeSharedDefaultRowStyle();

    DOM::SharedStylePtr<ColumnStyle> const& getSharedDefaultColumnStyle() const { return _defaultColumnStyle; }
    void setSharedDefaultColumnStyle(DOM::SharedStylePtr<ColumnStyle> style);
    DOM::SharedStylePtr<ColumnStyle> takeSharedDefaultColumnStyle();

    DOM::SharedStylePtr<DOM::CellStyle> const& getSharedDefaultCellStyle() const { return _defaultCellStyle; }
    void setSharedDefaultCellStyle(DOM::SharedStylePtr<DOM::CellStyle> style);
    DOM::SharedStylePtr<DOM::CellStyle> takeSharedDefaultCellStyle();

    std::shared_ptr<DOM::Hyperlink const> const& getHyperlink() const { return _hyperlink; }
    void setHyperlink(std::shared_ptr<DOM::Hyperlink const> hyperlink);
    std::shared_ptr<DOM::Hyperlink const> takeHyperlink();

    std::shared_ptr<DOM::TrackedParaProps const> const& getTrackedParaProps() const { return _trackedParaProps; }
    void setTrackedParaProps(std::shared_ptr<DOM::TrackedParaProps const> tracked);
    std::shared_ptr<DOM::TrackedParaProps const> takeTrackedParaProps();

    std::shared_ptr<DOM::TrackedRunProps const> const& getTrackedRunProps() const { return _trackedRunProps; }
    void setTrackedRunProps(std::shared_ptr<DOM::TrackedRunProps const> tracked);
    std::shared_ptr<DOM::TrackedRunProps const> takeTrackedRunProps();

    std::shared_ptr<DOM::TrackedParent const> const& getTrackedParent() const { return _trackedParent; }
    void setTrackedParent(std::shared_ptr<DOM::TrackedParent const> tracked);
    std::shared_ptr<DOM::TrackedParent const> takeTrackedParent();

    std::shared_ptr<DOM::TrackedAction const> const& getTrackedAction() const { return _trackedAction; }
    void setTrackedAction(std::shared_ptr<DOM::TrackedAction const> tracked);
    std::shared_ptr<DOM::TrackedAction const> takeTrackedAction();

    UUID const& getParentUUID() const { return _parentUUID; }
    void setParentUUID(UUID const& uuid);
    UUID takeParentUUID();

    // Null when there is none; the snapshot keeps owning it.
    DOM::NumberingRef const* getNumRef() const { return _numRef.get(); }
    void setNumRef(std::unique_ptr<DOM::NumberingRef> numRef);
    std::unique_ptr<DOM::NumberingRef> takeNumRef();

    UUID const& getNextParaStyleUUID() const { return _nextParaStyleUUID; }
    void setNextParaStyleUUID(UUID const& uuid);
    UUID takeNextParaStyleUUID();

    // Nothing a style could apply: no props, formats, links, tracked
    // records, default styles, numbering, nor parent, note or next style.
    // A name and an identifier alone apply nothing.
    bool isEmpty() const;

    // Lays the other snapshot over this one: its set values win. Objects
    // this snapshot shares are never changed; where both hold a value a
    // merged object replaces this one's. The parent, note and next style
    // always become the other's, so an empty snapshot clears them.
    void override(Style const& other);

    // Moves the members the kind holds out into a new style of that kind;
    // members of other kinds stay.
    DOM::RunStyle takeStyle(TypeUtils::Tag<DOM::RunStyle>);
    DOM::ParagraphStyle takeStyle(TypeUtils::Tag<DOM::ParagraphStyle>);
    DOM::CellStyle takeStyle(TypeUtils::Tag<DOM::CellStyle>);
    RowStyle takeStyle(TypeUtils::Tag<RowStyle>);
    ColumnStyle takeStyle(TypeUtils::Tag<ColumnStyle>);
    DOM::TableStyle takeStyle(TypeUtils::Tag<DOM::TableStyle>);
    DOM::NumberingLevelStyle takeStyle(TypeUtils::Tag<DOM::NumberingLevelStyle>);
    DOM::NamedTableStyle takeStyle(TypeUtils::Tag<DOM::NamedTableStyle>);
    DOM::NamedTextStyle takeStyle(TypeUtils::Tag<DOM::NamedTextStyle>);

    // Deep: values, not identities, decide; a NaN equals a NaN.
    bool operator==(Style const& other) const;
    bool operator!=(Style const& other) const { return !(*this == other); }

    // The JSON form; defined and instantiated for the JSON archives beside
    // the clipboard's other JSON.
    template <class Archive>
    void serialize(Archive& archive);

private:
    // In this order: JSON, comparison and destruction follow it.
    Name _name;
    UUID _uuid;
    std::shared_ptr<DOM::ParaProps const> _paraProps;
    std::shared_ptr<DOM::RunProps const> _runProps;
    std::shared_ptr<DOM::TableProps const> _tableProps;
    std::shared_ptr<RowProps const> _rowProps;
    std::shared_ptr<ColumnProps const> _colProps;
    std::shared_ptr<DOM::CellProps const> _cellProps;
    std::shared_ptr<DOM::CellFormat const> _cellFormat;
    DOM::SharedStylePtr<RowStyle> _defaultRowStyle;
    DOM::SharedStylePtr<ColumnStyle> _defaultColumnStyle;
    DOM::SharedStylePtr<DOM::CellStyle> _defaultCellStyle;
    std::shared_ptr<DOM::Hyperlink const> _hyperlink;
    std::shared_ptr<DOM::TrackedParaProps const> _trackedParaProps;
    std::shared_ptr<DOM::TrackedRunProps const> _trackedRunProps;
    std::shared_ptr<DOM::TrackedParent const> _trackedParent;
    std::shared_ptr<DOM::TrackedAction const> _trackedAction;
    UUID _parentUUID;
    std::unique_ptr<DOM::NumberingRef> _numRef;
    UUID _noteUUID;
    UUID _nextParaStyleUUID;
};
} // namespace Controller
} // namespace Vorn
