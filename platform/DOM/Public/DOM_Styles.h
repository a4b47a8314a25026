#pragma once

#include "DOM/Public/DOM_CellFormat.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"
#include "Utils/Public/UUID/UUID.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The style values behind shared styles. Their records are immutable once
// shared, so styles hold them through pointers to const and compare them by
// content.

namespace Vorn
{
namespace DOM
{
struct ParentUUIDTag
{
};
// The named style a style inherits from; nil for none.
using ParentUUID = TaggedValue<UUID, ParentUUIDTag>;
struct NoteUUIDTag
{
};
using NoteUUID = TaggedValue<UUID, NoteUUIDTag>;

using TrackedRunProps = TrackedObject<std::shared_ptr<RunProps const>>;
using TrackedParaProps = TrackedObject<std::shared_ptr<ParaProps const>>;
using TrackedParent = TrackedObject<UUID>;
using TrackedAction = TrackedObject<TrackChangesType>;

namespace StyleDetails
{
template <typename Ptr>
bool same(Ptr const& a, Ptr const& b)
{
    return ComparisonDetails::arePointersDeeplyEqual(a, b);
}

// What a record's value takes from another's: props member by member, a
// parent when one is named, a change type always (it has no unset state).
template <typename Props>
void overrideValue(std::shared_ptr<Props const>& target, std::shared_ptr<Props const> const& source)
{
    DOM::override(target, source);
}
inline void overrideValue(UUID& target, UUID const& source)
{
    if (!source.isNil())
        target = source;
}
inline void overrideValue(TrackChangesType& target, TrackChangesType source) { target = source; }
template <typename Props>
bool setsNothing(std::shared_ptr<Props const> const& props)
{
    return !props || DOM::isEmpty(*props);
}
} // namespace StyleDetails

// Lays one tracked record over another in place: the source's change info
// when it has one, and its value as the value's kind merges.
template <typename T>
void override(TrackedObject<T>& target, TrackedObject<T> const& source)
{
    if (source.getInfo())
        target.setInfo(source.getInfo());
    T value = target.getValue();
    StyleDetails::overrideValue(value, source.getValue());
    target.setValue(std::move(value));
}

// The style of a run, and of a paragraph mark.
class RunStyle
{
public:
    std::shared_ptr<RunProps const> const& getRunProps() const { return _runProps; }
    std::shared_ptr<Hyperlink const> const& getHyperlink() const { return _hyperlink; }
    std::vector<UUID> const& getCommentUUIDs() const { return _commentUUIDs; }
    std::vector<UUID>& getCommentUUIDs() { return _commentUUIDs; }
    ParentUUID const& getParentUUID() const { return _parentUUID; }
    std::shared_ptr<TrackedRunProps const> const& getTrackedRunProps() const { return _trackedRunProps; }
    std::shared_ptr<TrackedAction const> const& getTrackedAction() const { return _trackedAction; }
    std::shared_ptr<TrackedParent const> const& getTrackedParent() const { return _trackedParent; }

    void setRunProps(std::shared_ptr<RunProps const> props) { _runProps = std::move(props); }
    void setHyperlink(std::shared_ptr<Hyperlink const> hyperlink) { _hyperlink = std::move(hyperlink); }
    void setCommentUUIDs(std::vector<UUID> uuids) { _commentUUIDs = std::move(uuids); }
    void setParentUUID(ParentUUID uuid) { _parentUUID = std::move(uuid); }
    void setTrackedRunProps(std::shared_ptr<TrackedRunProps const> tracked) { _trackedRunProps = std::move(tracked); }
    void setTrackedAction(std::shared_ptr<TrackedAction const> tracked) { _trackedAction = std::move(tracked); }
    void setTrackedParent(std::shared_ptr<TrackedParent const> tracked) { _trackedParent = std::move(tracked); }

    friend bool operator==(RunStyle const& a, RunStyle const& b)
    {
        using StyleDetails::same;
        return same(a._runProps, b._runProps) && same(a._hyperlink, b._hyperlink) &&
               a._commentUUIDs == b._commentUUIDs && a._parentUUID == b._parentUUID &&
               same(a._trackedRunProps, b._trackedRunProps) && same(a._trackedAction, b._trackedAction) &&
               same(a._trackedParent, b._trackedParent);
    }
    friend bool operator!=(RunStyle const& a, RunStyle const& b) { return !(a == b); }

private:
    std::shared_ptr<RunProps const> _runProps;
    std::shared_ptr<Hyperlink const> _hyperlink;
    std::vector<UUID> _commentUUIDs;
    ParentUUID _parentUUID;
    std::shared_ptr<TrackedRunProps const> _trackedRunProps;
    std::shared_ptr<TrackedAction const> _trackedAction;
    std::shared_ptr<TrackedParent const> _trackedParent;
};

// The style of a paragraph, and the contents of a named text style.
class ParagraphStyle
{
public:
    std::shared_ptr<ParaProps const> const& getParaProps() const { return _paraProps; }
    std::shared_ptr<RunProps const> const& getRunProps() const { return _runProps; }
    ParentUUID const& getParentUUID() const { return _parentUUID; }
    std::shared_ptr<TrackedParaProps const> const& getTrackedParaProps() const { return _trackedParaProps; }
    std::shared_ptr<TrackedParent const> const& getTrackedParent() const { return _trackedParent; }

    void setParaProps(std::shared_ptr<ParaProps const> props) { _paraProps = std::move(props); }
    void setRunProps(std::shared_ptr<RunProps const> props) { _runProps = std::move(props); }
    void setParentUUID(ParentUUID uuid) { _parentUUID = std::move(uuid); }
    void setTrackedParaProps(std::shared_ptr<TrackedParaProps const> tracked)
    {
        _trackedParaProps = std::move(tracked);
    }
    void setTrackedParent(std::shared_ptr<TrackedParent const> tracked) { _trackedParent = std::move(tracked); }

    friend bool operator==(ParagraphStyle const& a, ParagraphStyle const& b)
    {
        using StyleDetails::same;
        return same(a._paraProps, b._paraProps) && same(a._runProps, b._runProps) &&
               a._parentUUID == b._parentUUID && same(a._trackedParaProps, b._trackedParaProps) &&
               same(a._trackedParent, b._trackedParent);
    }
    friend bool operator!=(ParagraphStyle const& a, ParagraphStyle const& b) { return !(a == b); }

private:
    std::shared_ptr<ParaProps const> _paraProps;
    std::shared_ptr<RunProps const> _runProps;
    ParentUUID _parentUUID;
    std::shared_ptr<TrackedParaProps const> _trackedParaProps;
    std::shared_ptr<TrackedParent const> _trackedParent;
};

// A cell format is held as the number format of cell props.
std::shared_ptr<CellFormat const> getCellFormat(std::shared_ptr<CellProps const> const& props);
// The props with the format as their number format (null clears it); the
// same props when they already say so, so an unchanged format makes no
// new record.
std::shared_ptr<CellProps const> withCellFormat(std::shared_ptr<CellProps const> const& props,
                                                std::shared_ptr<CellFormat const> const& format);

class CellStyle
{
public:
    std::shared_ptr<CellProps const> const& getCellProps() const { return _cellProps; }
    std::shared_ptr<RunProps const> const& getRunProps() const { return _runProps; }
    std::shared_ptr<ParaProps const> const& getParaProps() const { return _paraProps; }
    // The note attached to the cell; the empty UUID for none.
    NoteUUID const& getNoteUUID() const { return _noteUUID; }
    // The named table style the cell's look inherits from; nil for none.
    ParentUUID const& getParentUUID() const { return _parentUUID; }
    // The number format of the cell props as a cell format; null when none is set.
    std::shared_ptr<CellFormat const> getCellFormat() const { return DOM::getCellFormat(_cellProps); }

    void setCellProps(std::shared_ptr<CellProps const> props) { _cellProps = std::move(props); }
    void setRunProps(std::shared_ptr<RunProps const> props) { _runProps = std::move(props); }
    void setParaProps(std::shared_ptr<ParaProps const> props) { _paraProps = std::move(props); }
    void setNoteUUID(NoteUUID uuid) { _noteUUID = std::move(uuid); }
    void setParentUUID(ParentUUID uuid) { _parentUUID = std::move(uuid); }
    // The format becomes the number format of the cell props (withCellFormat).
    void setCellFormat(std::shared_ptr<CellFormat const> const& format)
    {
        _cellProps = withCellFormat(_cellProps, format);
    }

    // Sets nothing: no props that set anything, no note and no parent.
    bool isEmpty() const
    {
        return StyleDetails::setsNothing(_cellProps) && StyleDetails::setsNothing(_runProps) &&
               StyleDetails::setsNothing(_paraProps) && _noteUUID.get().isNil() && _parentUUID.get().isNil();
    }

    friend bool operator==(CellStyle const& a, CellStyle const& b)
    {
        using StyleDetails::same;
        return same(a._cellProps, b._cellProps) && same(a._runProps, b._runProps) &&
               same(a._paraProps, b._paraProps) && a._noteUUID == b._noteUUID && a._parentUUID == b._parentUUID;
    }
    friend bool operator!=(CellStyle const& a, CellStyle const& b) { return !(a == b); }

private:
    std::shared_ptr<CellProps const> _cellProps;
    std::shared_ptr<RunProps const> _runProps;
    std::shared_ptr<ParaProps const> _paraProps;
    NoteUUID _noteUUID;
    ParentUUID _parentUUID;
};

// The style of a whole row or column: the cell style its cells start from,
// its own properties and the named style it inherits from.
template <typename Props>
class RowColumnStyle
{
public:
    using PropsType = Props;

    SharedStylePtr<CellStyle> const& getSharedCellStyle() const { return _cellStyle; }
    std::shared_ptr<Props const> const& getProps() const { return _props; }
    UUID const& getParentUUID() const { return _parentUUID; }

    void setCellStyle(SharedStylePtr<CellStyle> style) { _cellStyle = std::move(style); }
    void setProps(std::shared_ptr<Props const> props) { _props = std::move(props); }
    void setParentUUID(UUID uuid) { _parentUUID = std::move(uuid); }

    friend bool operator==(RowColumnStyle const& a, RowColumnStyle const& b)
    {
        using StyleDetails::same;
        return same(a._cellStyle, b._cellStyle) && same(a._props, b._props) && a._parentUUID == b._parentUUID;
    }
    friend bool operator!=(RowColumnStyle const& a, RowColumnStyle const& b) { return !(a == b); }

private:
    SharedStylePtr<CellStyle> _cellStyle;
    std::shared_ptr<Props const> _props;
    UUID _parentUUID;
};

// The style of a whole table; its parent is a named table style. Its rows
// and columns start from its default row and column styles.
class TableStyle
{
public:
    std::shared_ptr<ParaProps const> const& getParaProps() const { return _paraProps; }
    std::shared_ptr<RunProps const> const& getRunProps() const { return _runProps; }
    std::shared_ptr<TableProps const> const& getTableProps() const { return _tableProps; }
    std::shared_ptr<CellProps const> const& getCellProps() const { return _cellProps; }
    SharedStylePtr<RowStyle> const& getSharedDefaultRowStyle() const { return _defaultRowStyle; }
    SharedStylePtr<RowStyle>& getSharedDefaultRowStyle() { return _defaultRowStyle; }
    SharedStylePtr<ColumnStyle> const& getSharedDefaultColumnStyle() const { return _defaultColumnStyle; }
    SharedStylePtr<ColumnStyle>& getSharedDefaultColumnStyle() { return _defaultColumnStyle; }
    ParentUUID const& getParentUUID() const { return _parentUUID; }

    void setParaProps(std::shared_ptr<ParaProps const> props) { _paraProps = std::move(props); }
    void setRunProps(std::shared_ptr<RunProps const> props) { _runProps = std::move(props); }
    void setTableProps(std::shared_ptr<TableProps const> props) { _tableProps = std::move(props); }
    void setCellProps(std::shared_ptr<CellProps const> props) { _cellProps = std::move(props); }
    void setSharedDefaultRowStyle(SharedStylePtr<RowStyle> style) { _defaultRowStyle = std::move(style); }
    void setSharedDefaultColumnStyle(SharedStylePtr<ColumnStyle> style) { _defaultColumnStyle = std::move(style); }
    void setParentUUID(ParentUUID uuid) { _parentUUID = std::move(uuid); }

    friend bool operator==(TableStyle const& a, TableStyle const& b)
    {
        using StyleDetails::same;
        return same(a._paraProps, b._paraProps) && same(a._runProps, b._runProps) &&
               same(a._tableProps, b._tableProps) && same(a._cellProps, b._cellProps) &&
               same(a._defaultRowStyle, b._defaultRowStyle) && same(a._defaultColumnStyle, b._defaultColumnStyle) &&
               a._parentUUID == b._parentUUID;
    }
    friend bool operator!=(TableStyle const& a, TableStyle const& b) { return !(a == b); }

private:
    std::shared_ptr<ParaProps const> _paraProps;
    std::shared_ptr<RunProps const> _runProps;
    std::shared_ptr<TableProps const> _tableProps;
    std::shared_ptr<CellProps const> _cellProps;
    SharedStylePtr<RowStyle> _defaultRowStyle;
    SharedStylePtr<ColumnStyle> _defaultColumnStyle;
    ParentUUID _parentUUID;
};

// The look one level of a list gives its paragraphs and their labels.
class NumberingLevelStyle
{
public:
    NumberingLevelStyle() = default;
    NumberingLevelStyle(std::shared_ptr<ParaProps const> paraProps, std::shared_ptr<RunProps const> runProps)
        : _paraProps(std::move(paraProps))
        , _runProps(std::move(runProps))
    {
    }

    std::shared_ptr<ParaProps const> const& getParaProps() const { return _paraProps; }
    std::shared_ptr<RunProps const> const& getRunProps() const { return _runProps; }
    void setParaProps(std::shared_ptr<ParaProps const> props) { _paraProps = std::move(props); }
    void setRunProps(std::shared_ptr<RunProps const> props) { _runProps = std::move(props); }

    friend bool operator==(NumberingLevelStyle const& a, NumberingLevelStyle const& b)
    {
        using StyleDetails::same;
        return same(a._paraProps, b._paraProps) && same(a._runProps, b._runProps);
    }
    friend bool operator!=(NumberingLevelStyle const& a, NumberingLevelStyle const& b) { return !(a == b); }

private:
    std::shared_ptr<ParaProps const> _paraProps;
    std::shared_ptr<RunProps const> _runProps;
};

// Shared styles of rows or of columns by live index; an index without an
// entry has no style of its own.
template <typename Style>
class SparseStyles
{
public:
    using Pointer = SharedStylePtr<Style>;
    // Ordered by index, so a write or a read costs O(log n) however many
    // lines already have a style (a filter writes one style per row).
    using Entries = std::map<unsigned long, Pointer>;
    using Entry = typename Entries::value_type;

    // The style at the index; null when it has none.
    Pointer const& get(unsigned long index) const
    {
        static Pointer const none;
        auto const it = _entries.find(index);
        return it != _entries.end() ? it->second : none;
    }

    // Sets the style of one index; a null style removes its entry.
    void set(unsigned long index, Pointer style)
    {
        if (!style)
            _entries.erase(index);
        else
            _entries[index] = std::move(style);
    }

    // Makes room for count indices without styles before the index at.
    void insert(unsigned long at, unsigned long count)
    {
        if (count != 0)
            shiftFrom(at, count, true);
    }

    // Drops the indices [begin, end); the ones after move down.
    void erase(unsigned long begin, unsigned long end)
    {
        if (end <= begin)
            return;
        _entries.erase(_entries.lower_bound(begin), _entries.lower_bound(end));
        shiftFrom(end, end - begin, false);
    }

    Entries const& getEntries() const { return _entries; }
    bool empty() const { return _entries.empty(); }

    friend bool operator==(SparseStyles const& a, SparseStyles const& b)
    {
        return std::equal(a._entries.begin(), a._entries.end(), b._entries.begin(), b._entries.end(),
                          [](Entry const& x, Entry const& y) {
                              return x.first == y.first && StyleDetails::same(x.second, y.second);
                          });
    }
    friend bool operator!=(SparseStyles const& a, SparseStyles const& b) { return !(a == b); }

private:
    // Moves every entry at or after `from` by `count`, keeping the nodes:
    // the moved keys stay above every key left in place, so each node goes
    // back at the end in constant time.
    void shiftFrom(unsigned long from, unsigned long count, bool up)
    {
        std::vector<typename Entries::node_type> nodes;
        for (auto it = _entries.lower_bound(from); it != _entries.end();)
            nodes.push_back(_entries.extract(it++));
        for (auto& node : nodes)
        {
            node.key() = up ? node.key() + count : node.key() - count;
            _entries.insert(_entries.end(), std::move(node));
        }
    }

    Entries _entries;
};

// Setting one member of a style value, for the shared-style setters.
inline void setPropsTo(CellStyle& style, std::shared_ptr<RunProps const> props) { style.setRunProps(std::move(props)); }
inline void setPropsTo(CellStyle& style, std::shared_ptr<CellProps const> props)
{
    style.setCellProps(std::move(props));
}
inline void setPropsTo(CellStyle& style, NoteUUID uuid) { style.setNoteUUID(std::move(uuid)); }
inline void setPropsTo(CellStyle& style, std::shared_ptr<ParaProps const> props)
{
    style.setParaProps(std::move(props));
}
inline void setPropsTo(RunStyle& style, std::shared_ptr<RunProps const> props) { style.setRunProps(std::move(props)); }
inline void setPropsTo(RunStyle& style, std::shared_ptr<Hyperlink const> hyperlink)
{
    style.setHyperlink(std::move(hyperlink));
}
inline void setPropsTo(RunStyle& style, std::shared_ptr<TrackedAction const> tracked)
{
    style.setTrackedAction(std::move(tracked));
}
inline void setPropsTo(RunStyle& style, std::shared_ptr<TrackedRunProps const> tracked)
{
    style.setTrackedRunProps(std::move(tracked));
}
inline void setPropsTo(ParagraphStyle& style, std::shared_ptr<ParaProps const> props)
{
    style.setParaProps(std::move(props));
}
inline void setPropsTo(ParagraphStyle& style, std::shared_ptr<TrackedParaProps const> tracked)
{
    style.setTrackedParaProps(std::move(tracked));
}
inline void setPropsTo(RunStyle& style, ParentUUID parent) { style.setParentUUID(std::move(parent)); }
// The style takes the given list; the given vector receives the old one,
// which its owner then drops.
inline void setPropsTo(RunStyle& style, std::vector<UUID>& commentUUIDs) { style.getCommentUUIDs().swap(commentUUIDs); }
inline void setPropsTo(TableStyle& style, std::shared_ptr<CellProps const> props)
{
    style.setCellProps(std::move(props));
}
inline void setPropsTo(TableStyle& style, std::shared_ptr<TableProps const> props)
{
    style.setTableProps(std::move(props));
}
template <typename Props>
void setPropsTo(RowColumnStyle<Props>& style, std::shared_ptr<typename RowColumnStyle<Props>::PropsType const> props)
{
    style.setProps(std::move(props));
}
template <typename Props>
void setPropsTo(RowColumnStyle<Props>& style, SharedStylePtr<CellStyle> cellStyle)
{
    style.setCellStyle(std::move(cellStyle));
}
} // namespace DOM
} // namespace Vorn
