/*
 * Builds Style values in memory for tests to write out and compare. Small helpers each make one
 * set of shared, constant props with hard-coded values. everything() combines them into a single
 * style, and samples() returns a labelled list that runs from an empty style through one style per
 * kind to everything(). A tracked change made from the current props must come after the props are
 * set, because it reads them back from the style. Changing a literal here changes what every user
 * of the samples sees.
 */
#pragma once

// Style snapshots of every kind, which the snapshot JSON tests and the fuzz
// target's seeds share. Identifiers are fixed, dates whole seconds, so the
// text they write never changes.

#include "Controller/Clipboard/Ctrl_Style.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "Utils/Public/UUID/UUID.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VornTest
{
namespace StyleSamples
{
namespace DOM = Vorn::DOM;
using Vorn::UUID;
using Vorn::Controller::Style;

// Makes a UUID whose last byte is n and whose other bytes are zero, so different numbers give
// different UUIDs and a value that lands in the wrong member can be told from its last byte.
// everything() uses numbers below 10 and samples() uses 20 to 29, so a new sample should take a
// number not yet used.
inline UUID uuidOf(std::uint8_t n)
{
    // The empty braces zero the array. Without them the bytes not assigned below would be
    // indeterminate and the UUID would change from run to run.
    UUID::Bytes bytes{};
    bytes[15] = n;
    return UUID(bytes);
}

// Sets the alignment alone, so the other paragraph properties stay as a new ParaProps leaves them.
inline std::shared_ptr<DOM::ParaProps const> paraProps(DOM::ParagraphAlignment alignment)
{
    DOM::ParaProps props;
    props.setAlignment(alignment);
    return std::make_shared<DOM::ParaProps const>(props);
}

// Both properties are set even when bold is false: runProps(false, 9.5f) holds an explicit false,
// which is not the same as bold left unset.
inline std::shared_ptr<DOM::RunProps const> runProps(bool bold, float size)
{
    DOM::RunProps props;
    props.setBold(bold);
    props.setFontSize(size);
    return std::make_shared<DOM::RunProps const>(props);
}

inline std::shared_ptr<DOM::TableProps const> tableProps()
{
    DOM::TableProps props;
    props.setWidth(400.5f);
    props.setAlignment(DOM::TableAlignment::Center);
    return std::make_shared<DOM::TableProps const>(props);
}

// The number format is the part that varies between callers. Color and wrapping are the same in
// each result, so two cell props made here differ by their format alone.
inline std::shared_ptr<DOM::CellProps const> cellProps(std::string numberFormat)
{
    DOM::CellProps props;
    // The four channels have different values, so two channels swapped on the way to or from text
    // would show.
    props.setBackgroundColor(Vorn::ColorA8u{10, 20, 30, 255});
    props.setWrapText(true);
    props.setNumberFormat(std::move(numberFormat));
    return std::make_shared<DOM::CellProps const>(props);
}

inline std::shared_ptr<Style::RowProps const> rowProps()
{
    Style::RowProps props;
    props.setHidden(true);
    props.setHeight(DOM::RowHeightImpl(12.5f, DOM::RowHeightRule::Exact));
    props.setGroupingLevel(std::uint8_t(2));
    return std::make_shared<Style::RowProps const>(props);
}

inline std::shared_ptr<Style::ColumnProps const> columnProps()
{
    Style::ColumnProps props;
    props.setBestFit(false);
    // 0.1 has no exact binary form, unlike 12.5 and 400.5 above, so this width shows how a float
    // that had to be rounded is written.
    props.setWidth(0.1f);
    props.setPageBreakBefore(true);
    return std::make_shared<Style::ColumnProps const>(props);
}

// 2026-12-27 15:30:00 UTC.
inline DOM::TrackChangesInfo changeInfo()
{
    DOM::TrackChangesInfo info;
    info.author = DOM::UserInfo{"Ann", "A", "ann@example.org"};
    DOM::DateTime date;
    // Counted in milliseconds: 1767225600 s is the start of 2026, 360 days add 31104000 s and 15.5
    // hours add 55800 s, which gives 1798385400 s, times 1000.
    date.millisecondsSinceEpoch = 1798385400000;
    info.date = date;
    return info;
}

// Builds a new style on each call. A caller that wants several owners to hold one and the same
// style must call this once and hand the result round, as everything() and the table sample do.
inline DOM::SharedStylePtr<DOM::CellStyle> sharedCellStyle()
{
    DOM::CellStyle style;
    style.setCellProps(cellProps("0%"));
    style.setNoteUUID(DOM::NoteUUID(uuidOf(9)));
    return DOM::SharedObjectFactory().create(std::move(style));
}

// Every member set; the row and column default styles share one cell style.
inline Style everything()
{
    // The note UUID enters through the cell style that the Style is constructed from; the members
    // below are set on the Style itself.
    DOM::CellStyle cell;
    cell.setNoteUUID(DOM::NoteUUID(uuidOf(3)));
    Style style(cell);
    style.setName(DOM::PredefinedStyleName{7});
    style.setUUID(uuidOf(1));
    style.setParaProps(paraProps(DOM::ParagraphAlignment::Center));
    style.setRunProps(runProps(true, 11.0f));
    style.setTableProps(tableProps());
    style.setRowProps(rowProps());
    style.setColumnProps(columnProps());
    style.setCellProps(cellProps("0.00"));
    // Repeats the format code given to the cell props just above, so the two agree. Change them
    // together.
    style.setCellFormat(std::make_shared<DOM::CellFormat const>("0.00", std::uint8_t(2)));
    // Called once and kept, because the row default, the column default and the default cell style
    // must all point to this one object. Three calls would lose the sharing.
    auto const cellStyle = sharedCellStyle();
    Style::RowStyle row;
    row.setProps(rowProps());
    row.setCellStyle(cellStyle);
    Style::ColumnStyle column;
    column.setProps(columnProps());
    column.setCellStyle(cellStyle);
    column.setParentUUID(uuidOf(4));
    // The row is moved from here and the column on the next line, so both must be complete by now.
    style.setSharedDefaultRowStyle(DOM::SharedObjectFactory().create(std::move(row)));
    style.setSharedDefaultColumnStyle(DOM::SharedObjectFactory().create(std::move(column)));
    style.setSharedDefaultCellStyle(cellStyle);
    style.setHyperlink(std::make_shared<DOM::Hyperlink const>("https://example.org", "Go", "top"));
    // Reads back the paragraph props set earlier, so it must stay after setParaProps. The tracked
    // props are the same object as the current ones.
    style.setTrackedParaProps(std::make_shared<DOM::TrackedParaProps const>(changeInfo(), style.getParaProps()));
    // boost::none stands for a tracked change without author or date, while the paragraph change
    // above carries both. The tracked props (not bold, 9.5) differ from the current ones (bold,
    // 11).
    style.setTrackedRunProps(std::make_shared<DOM::TrackedRunProps const>(boost::none, runProps(false, 9.5f)));
    style.setTrackedParent(std::make_shared<DOM::TrackedParent const>(changeInfo(), uuidOf(5)));
    style.setTrackedAction(std::make_shared<DOM::TrackedAction const>(boost::none, DOM::TrackChangesType::Removed));
    style.setParentUUID(uuidOf(2));
    style.setNumRef(std::make_unique<DOM::NumberingRef>(uuidOf(6), 3ul));
    style.setNextParaStyleUUID(uuidOf(8));
    return style;
}

// A snapshot of each kind, built from a style of that kind, and the one with
// every member set.
inline std::vector<std::pair<std::string, Style>> samples()
{
    std::vector<std::pair<std::string, Style>> result;
    // A style with nothing set is the smallest case. The labels in this list are all different, so
    // a failing sample can be named by its label.
    result.emplace_back("default", Style());

    DOM::RunStyle run;
    run.setRunProps(runProps(true, 14.0f));
    // Gives the link its first argument alone, whereas everything() passes all three, so both ways
    // of building a hyperlink occur.
    run.setHyperlink(std::make_shared<DOM::Hyperlink const>("https://example.org/a"));
    run.setTrackedRunProps(std::make_shared<DOM::TrackedRunProps const>(changeInfo(), runProps(false, 10.0f)));
    run.setTrackedAction(std::make_shared<DOM::TrackedAction const>(changeInfo(), DOM::TrackChangesType::Inserted));
    run.setParentUUID(DOM::ParentUUID(uuidOf(20)));
    result.emplace_back("run", Style(run));

    DOM::ParagraphStyle paragraph;
    paragraph.setParaProps(paraProps(DOM::ParagraphAlignment::Justify));
    // getParaProps must follow setParaProps above, or the tracked change would hold no alignment.
    paragraph.setTrackedParaProps(std::make_shared<DOM::TrackedParaProps const>(changeInfo(), paragraph.getParaProps()));
    paragraph.setTrackedParent(std::make_shared<DOM::TrackedParent const>(boost::none, uuidOf(21)));
    result.emplace_back("paragraph", Style(paragraph));

    DOM::CellStyle cell;
    cell.setCellProps(cellProps("yyyy-mm-dd"));
    cell.setRunProps(runProps(false, 8.0f));
    cell.setNoteUUID(DOM::NoteUUID(uuidOf(22)));
    result.emplace_back("cell", Style(cell));

    Style::RowStyle row;
    row.setProps(rowProps());
    row.setCellStyle(sharedCellStyle());
    result.emplace_back("row", Style(row));

    Style::ColumnStyle column;
    column.setProps(columnProps());
    column.setParentUUID(uuidOf(23));
    result.emplace_back("column", Style(column));

    DOM::TableStyle table;
    table.setTableProps(tableProps());
    table.setCellProps(cellProps("@"));
    // One cell style goes into both the row and the column default, which are otherwise left
    // empty, so the table sample has sharing inside it too.
    auto const tableCells = sharedCellStyle();
    Style::RowStyle tableRow;
    tableRow.setCellStyle(tableCells);
    Style::ColumnStyle tableColumn;
    tableColumn.setCellStyle(tableCells);
    table.setSharedDefaultRowStyle(DOM::SharedObjectFactory().create(std::move(tableRow)));
    table.setSharedDefaultColumnStyle(DOM::SharedObjectFactory().create(std::move(tableColumn)));
    result.emplace_back("table", Style(table));

    result.emplace_back("numbering-level",
                        Style(DOM::NumberingLevelStyle(paraProps(DOM::ParagraphAlignment::Right), runProps(true, 9.0f))));

    DOM::NamedTableStyle namedTable(uuidOf(24), std::string("Grid"));
    namedTable.setTableProps(tableProps());
    namedTable.setRowProps(rowProps());
    namedTable.setColumnProps(columnProps());
    namedTable.setCellProps(cellProps("0.0"));
    namedTable.setParentUUID(DOM::ParentUUID(uuidOf(25)));
    result.emplace_back("named-table", Style(namedTable));

    DOM::ParagraphStyle named;
    named.setParaProps(paraProps(DOM::ParagraphAlignment::Left));
    named.setParentUUID(DOM::ParentUUID(uuidOf(27)));
    // The paragraph style brings its own parent UUID (27) into the named style, whose own UUID is
    // 26. It must be filled before this line.
    DOM::NamedTextStyle namedText(uuidOf(26), DOM::PredefinedStyleName{1}, named);
    namedText.setNumRef(std::make_unique<DOM::NumberingRef>(uuidOf(28), 1ul));
    namedText.setNextParagraphStyleUUID(uuidOf(29));
    result.emplace_back("named-text", Style(namedText));

    result.emplace_back("everything", everything());
    return result;
}
} // namespace StyleSamples
} // namespace VornTest
