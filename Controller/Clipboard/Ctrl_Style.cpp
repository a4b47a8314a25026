/*
 * Flattens styles of several kinds, from runs and cells to named table styles, into one snapshot
 * that can be copied, merged, compared and turned back into a style. A constructor fills the
 * members its kind has and leaves the others at their defaults. Override lays a second snapshot
 * over this one, and takeStyle, selected by a tag, builds a style of the wanted kind out of the
 * matching members. Taking uses those members up, so a snapshot serves for one style, and members
 * foreign to that kind stay behind in it.
 */
#include "Controller/Clipboard/Ctrl_Style.h"

#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Take.h"

#include <tuple>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
// A new object equal to the pointed-to one; null stays null.
template <typename T>
std::shared_ptr<T const> copyObject(std::shared_ptr<T const> const& object)
{
    return object ? std::make_shared<T const>(*object) : nullptr;
}

// The numbering reference has a single owner, so every snapshot needs an object of its own, which
// override may then change in place.
std::unique_ptr<DOM::NumberingRef> copyNumRef(DOM::NumberingRef const* numRef)
{
    return numRef ? std::make_unique<DOM::NumberingRef>(*numRef) : nullptr;
}

// A cell format and a link are single values: where both are set the target
// gets a new object equal to the source's (a link's empty strings included).
template <typename T>
void takeWhole(std::shared_ptr<T const>& target, std::shared_ptr<T const> const& source)
{
    // With no target yet, the source's object itself is shared; a null source leaves the target
    // alone.
    if (source)
        target = target ? std::make_shared<T const>(*source) : source;
}

// For their exact types, this overload and the next win over the template below, which keeps cell
// formats and links from being merged by DOM::overrideShared.
void overrideMember(std::shared_ptr<DOM::CellFormat const>& target, std::shared_ptr<DOM::CellFormat const> const& source)
{
    takeWhole(target, source);
}

void overrideMember(std::shared_ptr<DOM::Hyperlink const>& target, std::shared_ptr<DOM::Hyperlink const> const& source)
{
    takeWhole(target, source);
}

// Serves the props and the tracked records; how two of them combine is left to the DOM.
template <typename T>
void overrideMember(std::shared_ptr<T const>& target, std::shared_ptr<T const> const& source)
{
    DOM::overrideShared(target, source);
}

// For default styles, which are exchanged as a whole: a source that is set replaces the target's
// pointer, and a null one keeps it. The style pointed to is not written to.
template <typename Shared>
void shareIfSet(Shared& target, Shared const& source)
{
    if (source)
        target = source;
}

// Snapshots hold a parent as a plain UUID for all kinds; most DOM setters want it wrapped again,
// while row and column styles take it plain.
DOM::ParentUUID parentOf(UUID const& uuid) { return DOM::ParentUUID(uuid); }
} // namespace

Style::Style() = default;

// The only constructor that fills the link, the tracked run props and the tracked action.
Style::Style(DOM::RunStyle const& style)
    : _runProps(style.getRunProps())
    , _hyperlink(style.getHyperlink())
    , _trackedRunProps(style.getTrackedRunProps())
    , _trackedParent(style.getTrackedParent())
    , _trackedAction(style.getTrackedAction())
    , _parentUUID(style.getParentUUID().get())
{
}

// Unlike a run, a paragraph style gives no link and no tracked action, so those members stay null.
Style::Style(DOM::ParagraphStyle const& style)
    : _paraProps(style.getParaProps())
    , _runProps(style.getRunProps())
    , _trackedParaProps(style.getTrackedParaProps())
    , _trackedParent(style.getTrackedParent())
    , _parentUUID(style.getParentUUID().get())
{
}

// The only constructor that fills the note identifier; the cell overload of takeStyle hands it
// back.
Style::Style(DOM::CellStyle const& style)
    : _paraProps(style.getParaProps())
    , _runProps(style.getRunProps())
    , _cellProps(style.getCellProps())
    , _cellFormat(style.getCellFormat())
    , _parentUUID(style.getParentUUID().get())
    , _noteUUID(style.getNoteUUID().get())
{
}

// The cell style goes into the same member that a column style uses, so a snapshot stands for a
// row or for a column, not for both at once.
Style::Style(RowStyle const& style)
    : _rowProps(style.getProps())
    , _defaultCellStyle(style.getSharedCellStyle())
    , _parentUUID(style.getParentUUID())
{
}

Style::Style(ColumnStyle const& style)
    : _colProps(style.getProps())
    , _defaultCellStyle(style.getSharedCellStyle())
    , _parentUUID(style.getParentUUID())
{
}

// The default row and column styles are kept as whole styles behind shared pointers. They are not
// unpacked into _rowProps and _colProps, which stay null here.
Style::Style(DOM::TableStyle const& style)
    : _paraProps(style.getParaProps())
    , _runProps(style.getRunProps())
    , _tableProps(style.getTableProps())
    , _cellProps(style.getCellProps())
    , _defaultRowStyle(style.getSharedDefaultRowStyle())
    , _defaultColumnStyle(style.getSharedDefaultColumnStyle())
    , _parentUUID(style.getParentUUID().get())
{
}

// A numbering level has just these two members to offer; no parent is read.
Style::Style(DOM::NumberingLevelStyle const& style)
    : _paraProps(style.getParaProps())
    , _runProps(style.getRunProps())
{
}

// In contrast to a table style, row and column props are read directly, there are no default row
// and column styles, and the cell format is included.
Style::Style(DOM::NamedTableStyle const& style)
    : _name(style.getName())
    , _uuid(style.getUUID())
    , _paraProps(style.getParaProps())
    , _runProps(style.getRunProps())
    , _tableProps(style.getTableProps())
    , _rowProps(style.getRowProps())
    , _colProps(style.getColumnProps())
    , _cellProps(style.getCellProps())
    , _cellFormat(style.getCellFormat())
    , _parentUUID(style.getParentUUID().get())
{
}

// The props come from the paragraph style nested in the named one, and its tracked records are not
// read. The numbering reference is copied, so that merging it later does not reach back into the
// source style.
Style::Style(DOM::NamedTextStyle const& style)
    : _name(style.getName())
    , _uuid(style.getUUID())
    , _paraProps(style.getStyle().getParaProps())
    , _runProps(style.getStyle().getRunProps())
    , _parentUUID(style.getParentUUID().get())
    , _numRef(copyNumRef(style.getNumRef().get()))
    , _nextParaStyleUUID(style.getNextParagraphStyleUUID())
{
}

// Everything is copied into locals first: a failing copy leaves no half
// made snapshot.
Style::Style(Style const& other)
{
    auto name = other._name;
    auto paraProps = copyObject(other._paraProps);
    auto runProps = copyObject(other._runProps);
    auto tableProps = copyObject(other._tableProps);
    auto rowProps = copyObject(other._rowProps);
    auto colProps = copyObject(other._colProps);
    auto cellProps = copyObject(other._cellProps);
    auto cellFormat = copyObject(other._cellFormat);
    auto hyperlink = copyObject(other._hyperlink);
    // A tracked record of props is new, its recorded props shared.
    auto trackedParaProps = copyObject(other._trackedParaProps);
    auto trackedRunProps = copyObject(other._trackedRunProps);
    auto trackedParent = copyObject(other._trackedParent);
    auto trackedAction = copyObject(other._trackedAction);
    auto numRef = copyNumRef(other._numRef.get());

    _name = std::move(name);
    _uuid = other._uuid;
    _paraProps = std::move(paraProps);
    _runProps = std::move(runProps);
    _tableProps = std::move(tableProps);
    _rowProps = std::move(rowProps);
    _colProps = std::move(colProps);
    _cellProps = std::move(cellProps);
    _cellFormat = std::move(cellFormat);
    // The three default styles are shared with the other snapshot, unlike the props above. That
    // does no harm to either side, because override replaces these pointers instead of writing
    // through them.
    _defaultRowStyle = other._defaultRowStyle;
    _defaultColumnStyle = other._defaultColumnStyle;
    _defaultCellStyle = other._defaultCellStyle;
    _hyperlink = std::move(hyperlink);
    _trackedParaProps = std::move(trackedParaProps);
    _trackedRunProps = std::move(trackedRunProps);
    _trackedParent = std::move(trackedParent);
    _trackedAction = std::move(trackedAction);
    _parentUUID = other._parentUUID;
    _numRef = std::move(numRef);
    _noteUUID = other._noteUUID;
    _nextParaStyleUUID = other._nextParaStyleUUID;
}

Style::Style(Style&& other) noexcept = default;

// The copy is made first and then moved in, so a copy that throws leaves this snapshot as it was.
// The self check merely saves that work.
Style& Style::operator=(Style const& other)
{
    if (this != &other)
        *this = Style(other);
    return *this;
}

Style& Style::operator=(Style&& other) noexcept = default;

Style::~Style() = default;

// The setters replace a member without merging, so passing null or a nil UUID clears it. Merging
// is the business of override.
void Style::setName(Name name) { _name = std::move(name); }
Style::Name Style::takeName() { return take(_name); }

void Style::setUUID(UUID const& uuid) { _uuid = uuid; }
UUID Style::takeUUID() { return take(_uuid); }

void Style::setParaProps(std::shared_ptr<DOM::ParaProps const> props) { _paraProps = std::move(props); }
std::shared_ptr<DOM::ParaProps const> Style::takeParaProps() { return take(_paraProps); }

void Style::setRunProps(std::shared_ptr<DOM::RunProps const> props) { _runProps = std::move(props); }
std::shared_ptr<DOM::RunProps const> Style::takeRunProps() { return take(_runProps); }

void Style::setTableProps(std::shared_ptr<DOM::TableProps const> props) { _tableProps = std::move(props); }
std::shared_ptr<DOM::TableProps const> Style::takeTableProps() { return take(_tableProps); }

void Style::setRowProps(std::shared_ptr<RowProps const> props) { _rowProps = std::move(props); }
std::shared_ptr<Style::RowProps const> Style::takeRowProps() { return take(_rowProps); }

void Style::setColumnProps(std::shared_ptr<ColumnProps const> props) { _colProps = std::move(props); }
std::shared_ptr<Style::ColumnProps const> Style::takeColumnProps() { return take(_colProps); }

void Style::setCellProps(std::shared_ptr<DOM::CellProps const> props) { _cellProps = std::move(props); }
std::shared_ptr<DOM::CellProps const> Style::takeCellProps() { return take(_cellProps); }

void Style::setCellFormat(std::shared_ptr<DOM::CellFormat const> format) { _cellFormat = std::move(format); }
std::shared_ptr<DOM::CellFormat const> Style::takeCellFormat() { return take(_cellFormat); }

void Style::setSharedDefaultRowStyle(DOM::SharedStylePtr<RowStyle> style) { _defaultRowStyle = std::move(style); }
DOM::SharedStylePtr<Style::RowStyle> Style::takeSharedDefaultRowStyle() { return take(_defaultRowStyle); }

void Style::setSharedDefaultColumnStyle(DOM::SharedStylePtr<ColumnStyle> style)
{
    _defaultColumnStyle = std::move(style);
}
DOM::SharedStylePtr<Style::ColumnStyle> Style::takeSharedDefaultColumnStyle() { return take(_defaultColumnStyle); }

void Style::setSharedDefaultCellStyle(DOM::SharedStylePtr<DOM::CellStyle> style)
{
    _defaultCellStyle = std::move(style);
}
DOM::SharedStylePtr<DOM::CellStyle> Style::takeSharedDefaultCellStyle() { return take(_defaultCellStyle); }

void Style::setHyperlink(std::shared_ptr<DOM::Hyperlink const> hyperlink) { _hyperlink = std::move(hyperlink); }
std::shared_ptr<DOM::Hyperlink const> Style::takeHyperlink() { return take(_hyperlink); }

void Style::setTrackedParaProps(std::shared_ptr<DOM::TrackedParaProps const> tracked)
{
    _trackedParaProps = std::move(tracked);
}
std::shared_ptr<DOM::TrackedParaProps const> Style::takeTrackedParaProps() { return take(_trackedParaProps); }

void Style::setTrackedRunProps(std::shared_ptr<DOM::TrackedRunProps const> tracked)
{
    _trackedRunProps = std::move(tracked);
}
std::shared_ptr<DOM::TrackedRunProps const> Style::takeTrackedRunProps() { return take(_trackedRunProps); }

void Style::setTrackedParent(std::shared_ptr<DOM::TrackedParent const> tracked) { _trackedParent = std::move(tracked); }
std::shared_ptr<DOM::TrackedParent const> Style::takeTrackedParent() { return take(_trackedParent); }

void Style::setTrackedAction(std::shared_ptr<DOM::TrackedAction const> tracked) { _trackedAction = std::move(tracked); }
std::shared_ptr<DOM::TrackedAction const> Style::takeTrackedAction() { return take(_trackedAction); }

void Style::setParentUUID(UUID const& uuid) { _parentUUID = uuid; }
UUID Style::takeParentUUID() { return take(_parentUUID); }

void Style::setNumRef(std::unique_ptr<DOM::NumberingRef> numRef) { _numRef = std::move(numRef); }
// Ownership passes to the caller.
std::unique_ptr<DOM::NumberingRef> Style::takeNumRef() { return take(_numRef); }

void Style::setNextParaStyleUUID(UUID const& uuid) { _nextParaStyleUUID = uuid; }
UUID Style::takeNextParaStyleUUID() { return take(_nextParaStyleUUID); }

// Name and own UUID are not looked at: a named style with no props, parent, numbering or next
// style counts as empty although it can be told apart by operator==. Pointers are tested only for
// being set, so a props object with nothing in it makes the snapshot non-empty. A member added to
// the class has to be considered here, in the copy constructor, in override and in operator==.
bool Style::isEmpty() const
{
    return !_paraProps && !_runProps && !_tableProps && !_rowProps && !_colProps && !_cellProps && !_cellFormat &&
           !_defaultRowStyle && !_defaultColumnStyle && !_defaultCellStyle && !_hyperlink && !_trackedParaProps &&
           !_trackedRunProps && !_trackedParent && !_trackedAction && _parentUUID.isNil() && !_numRef &&
           _noteUUID.isNil() && _nextParaStyleUUID.isNil();
}

// Lays the other snapshot over this one, the other winning where both have a value. To fold a
// chain of styles, start from the ancestor and override it with the descendant. Name and own UUID
// stay those of this snapshot.
void Style::override(Style const& other)
{
    overrideMember(_paraProps, other._paraProps);
    overrideMember(_runProps, other._runProps);
    overrideMember(_tableProps, other._tableProps);
    overrideMember(_rowProps, other._rowProps);
    overrideMember(_colProps, other._colProps);
    overrideMember(_cellProps, other._cellProps);
    overrideMember(_cellFormat, other._cellFormat);
    overrideMember(_hyperlink, other._hyperlink);
    overrideMember(_trackedParaProps, other._trackedParaProps);
    overrideMember(_trackedRunProps, other._trackedRunProps);
    overrideMember(_trackedParent, other._trackedParent);
    overrideMember(_trackedAction, other._trackedAction);
    // Copied even when nil, unlike the pointer members: a parent P here and none in the other
    // leaves no parent. The note and next style identifiers below behave the same way.
    _parentUUID = other._parentUUID;
    // The snapshot's own numbering reference merges in place.
    DOM::override(_numRef, other._numRef);
    _noteUUID = other._noteUUID;
    _nextParaStyleUUID = other._nextParaStyleUUID;
    // Default styles are not merged member by member; one that is set in the other snapshot takes
    // the place of this one's.
    shareIfSet(_defaultCellStyle, other._defaultCellStyle);
    shareIfSet(_defaultRowStyle, other._defaultRowStyle);
    shareIfSet(_defaultColumnStyle, other._defaultColumnStyle);
}

// The tag argument carries no data. It picks the overload, since functions cannot be overloaded on
// their return type alone. This and the following overloads mirror the constructors, so a member
// read there has to be set here for a style to survive the round trip.
DOM::RunStyle Style::takeStyle(TypeUtils::Tag<DOM::RunStyle>)
{
    DOM::RunStyle style;
    style.setRunProps(takeRunProps());
    style.setHyperlink(takeHyperlink());
    style.setTrackedRunProps(takeTrackedRunProps());
    style.setTrackedAction(takeTrackedAction());
    style.setParentUUID(parentOf(takeParentUUID()));
    style.setTrackedParent(takeTrackedParent());
    return style;
}

// Of the members a run style would use, the link, the tracked run props and the tracked action
// stay in the snapshot.
DOM::ParagraphStyle Style::takeStyle(TypeUtils::Tag<DOM::ParagraphStyle>)
{
    DOM::ParagraphStyle style;
    style.setParaProps(takeParaProps());
    style.setRunProps(takeRunProps());
    style.setTrackedParaProps(takeTrackedParaProps());
    style.setTrackedParent(takeTrackedParent());
    style.setParentUUID(parentOf(takeParentUUID()));
    return style;
}

DOM::CellStyle Style::takeStyle(TypeUtils::Tag<DOM::CellStyle>)
{
    DOM::CellStyle style;
    style.setParaProps(takeParaProps());
    style.setRunProps(takeRunProps());
    style.setCellProps(takeCellProps());
    style.setCellFormat(takeCellFormat());
    style.setParentUUID(parentOf(takeParentUUID()));
    // The note identifier has its own wrapper type and is taken directly from the member.
    style.setNoteUUID(DOM::NoteUUID(take(_noteUUID)));
    return style;
}

// Draws on the shared default cell style and parent members, which the column overload uses too,
// so only one of the two should be asked of a snapshot.
Style::RowStyle Style::takeStyle(TypeUtils::Tag<RowStyle>)
{
    RowStyle style;
    style.setProps(takeRowProps());
    style.setCellStyle(takeSharedDefaultCellStyle());
    style.setParentUUID(takeParentUUID());
    return style;
}

Style::ColumnStyle Style::takeStyle(TypeUtils::Tag<ColumnStyle>)
{
    ColumnStyle style;
    style.setProps(takeColumnProps());
    style.setCellStyle(takeSharedDefaultCellStyle());
    style.setParentUUID(takeParentUUID());
    return style;
}

DOM::TableStyle Style::takeStyle(TypeUtils::Tag<DOM::TableStyle>)
{
    DOM::TableStyle style;
    style.setParaProps(takeParaProps());
    style.setRunProps(takeRunProps());
    style.setTableProps(takeTableProps());
    // Assigned through the reference the getter returns; the style then holds the same default row
    // and column styles as the snapshot did.
    style.getSharedDefaultRowStyle() = takeSharedDefaultRowStyle();
    style.getSharedDefaultColumnStyle() = takeSharedDefaultColumnStyle();
    style.setCellProps(takeCellProps());
    style.setParentUUID(parentOf(takeParentUUID()));
    return style;
}

// A parent that came in by other means, for example through override, is not passed on and remains
// in the snapshot.
DOM::NumberingLevelStyle Style::takeStyle(TypeUtils::Tag<DOM::NumberingLevelStyle>)
{
    DOM::NumberingLevelStyle style;
    style.setParaProps(takeParaProps());
    style.setRunProps(takeRunProps());
    return style;
}

// Takes row and column props directly. Default row, column and cell styles have no place in this
// kind and are left behind.
DOM::NamedTableStyle Style::takeStyle(TypeUtils::Tag<DOM::NamedTableStyle>)
{
    DOM::NamedTableStyle style;
    style.setName(takeName());
    style.setUUID(takeUUID());
    style.setParaProps(takeParaProps());
    style.setRunProps(takeRunProps());
    style.setTableProps(takeTableProps());
    style.setRowProps(takeRowProps());
    style.setColumnProps(takeColumnProps());
    style.setCellProps(takeCellProps());
    style.setCellFormat(takeCellFormat());
    style.setParentUUID(parentOf(takeParentUUID()));
    return style;
}

DOM::NamedTextStyle Style::takeStyle(TypeUtils::Tag<DOM::NamedTextStyle>)
{
    DOM::NamedTextStyle style;
    style.setName(takeName());
    style.setUUID(takeUUID());
    // The props and the parent belong to the nested paragraph style, so that is built first and
    // moved in whole. Numbering reference, next style, name and UUID go to the named style itself.
    DOM::ParagraphStyle paragraph;
    paragraph.setParaProps(takeParaProps());
    paragraph.setRunProps(takeRunProps());
    paragraph.setParentUUID(parentOf(takeParentUUID()));
    style.setStyle(std::move(paragraph));
    style.setNumRef(takeNumRef());
    style.setNextParagraphStyleUUID(takeNextParaStyleUUID());
    return style;
}

// Compares by content, so a snapshot and its copy are equal although their props are separate
// objects. Unlike isEmpty, it includes the name and the own UUID.
bool Style::operator==(Style const& other) const
{
    auto const members = [](Style const& style) {
        // Ties references to the members, so nothing is copied. Both sides go through this one
        // list, which keeps each member paired with its counterpart.
        return std::tie(style._name, style._uuid, style._paraProps, style._runProps, style._tableProps,
                        style._rowProps, style._colProps, style._cellProps, style._cellFormat, style._defaultRowStyle,
                        style._defaultColumnStyle, style._defaultCellStyle, style._hyperlink, style._trackedParaProps,
                        style._trackedRunProps, style._trackedParent, style._trackedAction, style._parentUUID,
                        style._numRef, style._noteUUID, style._nextParaStyleUUID);
    };
    // Pointers look through to their objects; the props compare their
    // numbers as values.
    return std::apply(
        [&](auto const&... mine) {
            // The outer apply unpacks this snapshot's members and the inner one the other's; the
            // fold then compares them pair by pair and stops at the first difference.
            return std::apply([&](auto const&... theirs) { return (areDeeplyEqual(mine, theirs) && ...); },
                              members(other));
        },
        members(*this));
}
} // namespace Controller
} // namespace Vorn
