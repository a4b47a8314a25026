// The flat style snapshot: which members each kind of style fills and gets
// back, how another snapshot is laid over one (which objects are shared,
// which are new, which change in place), deep copies, deep comparison and
// emptiness.

#include "Controller/Clipboard/Ctrl_Style.h"

#include "platform/DOM/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using Controller::Style;
using TypeUtils::Tag;

// Wraps a value in a new const object owned by a shared pointer. Two calls with equal arguments
// give equal values at different addresses, and the tests need that to tell a shared object from
// one that was merely rebuilt with the same content.
template <typename T>
std::shared_ptr<T const> record(T value)
{
    return std::make_shared<T const>(std::move(value));
}

// Counterpart of record() for the default row, column and cell styles, whose setters take the
// shared style pointer made by the factory instead of a plain shared pointer.
template <typename T>
DOM::SharedStylePtr<T> share(T value)
{
    return DOM::SharedObjectFactory().create(std::move(value));
}

// An omitted size stays none instead of becoming a number, so the props then hold a bold flag and
// no font size.
std::shared_ptr<DOM::RunProps const> runProps(bool bold, boost::optional<float> size = boost::none)
{
    DOM::RunProps props;
    props.setBold(bold);
    props.setFontSize(size);
    return record(props);
}

// Either value may be none. Overlay tests use that to build a source that speaks for one property
// only: paraProps(boost::none, 9.f) brings an indent and leaves the target's alignment alone.
std::shared_ptr<DOM::ParaProps const> paraProps(boost::optional<DOM::ParagraphAlignment> alignment,
                                                boost::optional<float> leftIndent = boost::none)
{
    DOM::ParaProps props;
    props.setAlignment(alignment);
    props.setLeftIndent(leftIndent);
    return record(props);
}

std::shared_ptr<DOM::TableProps const> tableProps(float width)
{
    DOM::TableProps props;
    props.setWidth(width);
    return record(props);
}

// Height and rule are separate optionals inside one row height, so a source can carry a height
// without a rule and let the target's rule survive an overlay.
std::shared_ptr<Style::RowProps const> rowProps(boost::optional<float> height, boost::optional<DOM::RowHeightRule> rule)
{
    Style::RowProps props;
    props.setHeight(DOM::RowHeightImpl(height, rule));
    return record(props);
}

std::shared_ptr<Style::ColumnProps const> columnProps(float width)
{
    Style::ColumnProps props;
    props.setWidth(width);
    return record(props);
}

// The number format is part of the cell props here, but a snapshot made from a cell style reports
// it as a member of its own, "cellFormat", beside "cell".
std::shared_ptr<DOM::CellProps const> cellProps(ColorA8u background,
                                                boost::optional<std::string> numberFormat = boost::none)
{
    DOM::CellProps props;
    props.setBackgroundColor(background);
    props.setNumberFormat(std::move(numberFormat));
    return record(props);
}

// The date is fixed, so two calls with the same name compare equal. Expectations can therefore
// call by("Ann") again instead of keeping the first record, and records by "Ann" and "Bob" differ
// by name alone.
DOM::TrackChangesInfo by(std::string const& name) { return {DOM::UserInfo{name, "", ""}, DOM::DateTime{7}}; }

DOM::SharedStylePtr<DOM::CellStyle> cellStyle(ColorA8u background)
{
    DOM::CellStyle style;
    style.setCellProps(cellProps(background));
    return share(style);
}

// The rule is Exact in each style made here, so two default row styles from this helper differ
// only by their height, such as 20 against 21 in the equality test.
DOM::SharedStylePtr<Style::RowStyle> rowStyle(float height)
{
    Style::RowStyle style;
    style.setProps(rowProps(height, DOM::RowHeightRule::Exact));
    return share(style);
}

DOM::SharedStylePtr<Style::ColumnStyle> columnStyle(float width)
{
    Style::ColumnStyle style;
    style.setProps(columnProps(width));
    return share(style);
}

ColorA8u const red{255, 0, 0, 255};
ColorA8u const blue{0, 0, 255, 255};

// A cell style is the only way in for a note.
Style withNote(UUID const& note)
{
    // Nothing but the note is set on the cell style, so the resulting snapshot holds a note and no
    // other member. Used as the source of an override, it brings no props along.
    DOM::CellStyle style;
    style.setNoteUUID(DOM::NoteUUID(note));
    return Style(style);
}

// The parameter is taken by value on purpose: takeStyle() moves the cell members out of the
// snapshot it is called on, and here that is the local copy, so the caller's snapshot keeps its
// note, props and parent.
UUID noteOf(Style style) { return style.takeStyle(Tag<DOM::CellStyle>()).getNoteUUID().get(); }

// Every member set, each to an object of its own.
Style everything()
{
    // The note has to come first, because it enters through construction from a cell style; the
    // setters then add the rest. The identifiers are generated anew on each call, so two results
    // of everything() fill the same members but are not equal to each other.
    Style style = withNote(UUID::generate());
    style.setName(std::string("Quote"));
    style.setUUID(UUID::generate());
    style.setParaProps(paraProps(DOM::ParagraphAlignment::Center, 5.f));
    style.setRunProps(runProps(true, 11.f));
    style.setTableProps(tableProps(200.f));
    style.setRowProps(rowProps(14.f, DOM::RowHeightRule::AtLeast));
    style.setColumnProps(columnProps(40.f));
    style.setCellProps(cellProps(red));
    // Set separately from the cell props above, which carry no number format. In a snapshot the
    // two are independent members.
    style.setCellFormat(record(DOM::CellFormat("0.00", 2)));
    style.setSharedDefaultRowStyle(rowStyle(20.f));
    style.setSharedDefaultColumnStyle(columnStyle(60.f));
    style.setSharedDefaultCellStyle(cellStyle(blue));
    style.setHyperlink(record(DOM::Hyperlink("https://a.example", "tip", "place")));
    style.setTrackedParaProps(record(DOM::TrackedParaProps(by("Ann"), paraProps(DOM::ParagraphAlignment::Right))));
    style.setTrackedRunProps(record(DOM::TrackedRunProps(by("Ann"), runProps(false))));
    style.setTrackedParent(record(DOM::TrackedParent(by("Ann"), UUID::generate())));
    style.setTrackedAction(record(DOM::TrackedAction(by("Ann"), DOM::TrackChangesType::Removed)));
    style.setParentUUID(UUID::generate());
    // Passed as a unique pointer because the snapshot is the sole owner of its numbering
    // reference, unlike the shared const props around it.
    style.setNumRef(std::make_unique<DOM::NumberingRef>(UUID::generate(), 2ul));
    style.setNextParaStyleUUID(UUID::generate());
    return style;
}

// The names of the members that hold something (the note read through a
// copy, as it has no accessor).
std::set<std::string> setMembers(Style const& style)
{
    // The result is a set of names, so a failed comparison prints which members are extra or
    // absent, and the order of the checks below has no effect.
    std::set<std::string> set;
    auto const add = [&](char const* name, bool isSet) {
        if (isSet)
            set.insert(name);
    };
    // Alternative 0 of the name variant is the state without a name; a string name is alternative
    // 2.
    add("name", style.getName().which() != 0);
    // Identifiers are plain values and not pointers, so nil is what counts as not set. The same
    // goes for the parent, the note and the next paragraph style.
    add("uuid", !style.getUUID().isNil());
    add("para", bool(style.getParaProps()));
    add("run", bool(style.getRunProps()));
    add("table", bool(style.getTableProps()));
    add("row", bool(style.getRowProps()));
    add("column", bool(style.getColumnProps()));
    add("cell", bool(style.getCellProps()));
    add("cellFormat", bool(style.getCellFormat()));
    add("defaultRow", bool(style.getSharedDefaultRowStyle()));
    add("defaultColumn", bool(style.getSharedDefaultColumnStyle()));
    add("defaultCell", bool(style.getSharedDefaultCellStyle()));
    add("hyperlink", bool(style.getHyperlink()));
    add("trackedPara", bool(style.getTrackedParaProps()));
    add("trackedRun", bool(style.getTrackedRunProps()));
    add("trackedParent", bool(style.getTrackedParent()));
    add("trackedAction", bool(style.getTrackedAction()));
    add("parent", !style.getParentUUID().isNil());
    add("numRef", style.getNumRef() != nullptr);
    // Passing the style by value copies the whole snapshot, and the note is then taken out of that
    // copy. This works on a const style and leaves it as it was, but relies on copying to carry
    // the note over.
    add("note", !noteOf(style).isNil());
    add("nextPara", !style.getNextParaStyleUUID().isNil());
    return set;
}

// The addresses of every object a snapshot points to, to tell shared from new.
std::vector<void const*> objects(Style const& style)
{
    // The order is part of the contract with the tests: positions 7, 8 and 9 are the default row,
    // column and cell styles, and the numbering reference is last, at 15. A new member must not
    // shift these without changing the loops that depend on them. Name, identifiers and note are
    // absent because they are not objects behind pointers. The addresses are raw and keep nothing
    // alive.
    return {style.getParaProps().get(),
            style.getRunProps().get(),
            style.getTableProps().get(),
            style.getRowProps().get(),
            style.getColumnProps().get(),
            style.getCellProps().get(),
            style.getCellFormat().get(),
            style.getSharedDefaultRowStyle().get(),
            style.getSharedDefaultColumnStyle().get(),
            style.getSharedDefaultCellStyle().get(),
            style.getHyperlink().get(),
            style.getTrackedParaProps().get(),
            style.getTrackedRunProps().get(),
            style.getTrackedParent().get(),
            style.getTrackedAction().get(),
            style.getNumRef()};
}

// A snapshot of a DOM style holds the members of its kind, sharing the DOM
// style's objects; taking that kind back gives an equal style and leaves an
// empty snapshot without name or identifier.
template <typename DOMStyle>
void expectKind(DOMStyle const& dom, std::set<std::string> const& members)
{
    // Members are compared as an exact set, so a kind that fills one member too many fails just
    // like one that fills too few.
    Style snapshot(dom);
    EXPECT_EQ(setMembers(snapshot), members);
    // Copied before the take, since takeStyle() empties the snapshot and there would be nothing
    // left to compare with at the end.
    Style const built = snapshot;
    DOMStyle const back = snapshot.takeStyle(Tag<DOMStyle>());
    EXPECT_TRUE(back == dom);
    EXPECT_TRUE(snapshot.isEmpty());
    // isEmpty() ignores the name and the identifier, so it alone would not notice that a named
    // style left them behind. The set of members covers both.
    EXPECT_EQ(setMembers(snapshot), std::set<std::string>());
    // Closes the circle: a snapshot built from the returned style must equal the first one, so
    // nothing was lost between taking out and filling in.
    EXPECT_TRUE(Style(back) == built);
}

TEST(StyleKinds, EachKindFillsItsMembersAndTakesThemBack)
{
    // The lambdas below capture this by reference. They run inside this test, while it is still
    // alive.
    UUID const parent = UUID::generate();
    std::vector<std::pair<char const*, std::function<void()>>> const kinds = {
        {"run",
         [&] {
             // A run style is the kind here that fills a hyperlink and a tracked action. The
             // tracked run props are a second props object beside the current ones, so "run" and
             // "trackedRun" are checked independently.
             DOM::RunStyle style;
             style.setRunProps(runProps(true));
             style.setHyperlink(record(DOM::Hyperlink("https://a.example")));
             style.setTrackedRunProps(record(DOM::TrackedRunProps(by("Ann"), runProps(false))));
             style.setTrackedAction(record(DOM::TrackedAction(by("Ann"), DOM::TrackChangesType::Inserted)));
             style.setTrackedParent(record(DOM::TrackedParent(by("Ann"), UUID::generate())));
             style.setParentUUID(DOM::ParentUUID(parent));
             expectKind(style, {"run", "hyperlink", "trackedRun", "trackedAction", "trackedParent", "parent"});
         }},
        {"paragraph",
         [&] {
             DOM::ParagraphStyle style;
             style.setParaProps(paraProps(DOM::ParagraphAlignment::Center));
             style.setRunProps(runProps(true));
             style.setTrackedParaProps(record(DOM::TrackedParaProps(by("Ann"), paraProps(boost::none, 3.f))));
             style.setTrackedParent(record(DOM::TrackedParent(by("Ann"), UUID::generate())));
             style.setParentUUID(DOM::ParentUUID(parent));
             expectKind(style, {"para", "run", "trackedPara", "trackedParent", "parent"});
         }},
        {"cell",
         [&] {
             DOM::CellStyle style;
             style.setParaProps(paraProps(DOM::ParagraphAlignment::Right));
             style.setRunProps(runProps(false));
             // One props object with a number format must fill both "cell" and "cellFormat". For
             // the returned style to equal this one, the format has to find its way back into the
             // cell props.
             style.setCellProps(cellProps(red, std::string("0.00")));
             style.setParentUUID(DOM::ParentUUID(parent));
             style.setNoteUUID(DOM::NoteUUID(UUID::generate()));
             expectKind(style, {"para", "run", "cell", "cellFormat", "parent", "note"});
         }},
        // Without cell props the format stays absent on the way back too.
        {"cell without cell props",
         [&] {
             DOM::CellStyle style;
             style.setParaProps(paraProps(DOM::ParagraphAlignment::Right));
             expectKind(style, {"para"});
         }},
        {"row",
         [&] {
             // The style's own props fill "row", while its cell style is kept as the shared
             // default cell style. The column case below works the same way.
             Style::RowStyle style;
             style.setProps(rowProps(12.f, DOM::RowHeightRule::Exact));
             style.setCellStyle(cellStyle(red));
             style.setParentUUID(parent);
             expectKind(style, {"row", "defaultCell", "parent"});
         }},
        {"column",
         [&] {
             Style::ColumnStyle style;
             style.setProps(columnProps(30.f));
             style.setCellStyle(cellStyle(blue));
             style.setParentUUID(parent);
             expectKind(style, {"column", "defaultCell", "parent"});
         }},
        {"table",
         [&] {
             // A table style brings cell props directly, so "cell" is filled and not
             // "defaultCell". Rows and columns arrive as shared default styles instead of props.
             // These cell props have no number format, and no "cellFormat" is expected.
             DOM::TableStyle style;
             style.setParaProps(paraProps(DOM::ParagraphAlignment::Left));
             style.setRunProps(runProps(true));
             style.setTableProps(tableProps(100.f));
             style.setCellProps(cellProps(blue));
             style.setSharedDefaultRowStyle(rowStyle(10.f));
             style.setSharedDefaultColumnStyle(columnStyle(20.f));
             style.setParentUUID(DOM::ParentUUID(parent));
             expectKind(style, {"para", "run", "table", "cell", "defaultRow", "defaultColumn", "parent"});
         }},
        {"numbering level",
         [&] {
             // Built from two props objects in its constructor. It fills no parent, so the
             // expected set is just the two.
             expectKind(DOM::NumberingLevelStyle(paraProps(boost::none, 36.f), runProps(true)), {"para", "run"});
         }},
        {"named table",
         [&] {
             // Unlike the plain table style, a named one holds row and column props directly,
             // which fill "row" and "column" and no default styles. Its name is a predefined one,
             // so the name variant is exercised here with something other than a string.
             DOM::NamedTableStyle style(UUID::generate(), DOM::PredefinedStyleName{3});
             style.setParaProps(paraProps(DOM::ParagraphAlignment::Justify));
             style.setRunProps(runProps(false, 9.f));
             style.setTableProps(tableProps(300.f));
             style.setRowProps(rowProps(15.f, boost::none));
             style.setColumnProps(columnProps(50.f));
             style.setCellProps(cellProps(red, std::string("0%")));
             style.setParentUUID(DOM::ParentUUID(parent));
             expectKind(style, {"name", "uuid", "para", "run", "table", "row", "column", "cell", "cellFormat",
                                "parent"});
         }},
        {"named text",
         [&] {
             // The paragraph style is nested in the named style, yet its props and parent appear
             // as direct members of the snapshot. Taking the kind back has to rebuild the nesting
             // for the result to equal the original.
             DOM::ParagraphStyle paragraph;
             paragraph.setParaProps(paraProps(DOM::ParagraphAlignment::Center));
             paragraph.setRunProps(runProps(true));
             paragraph.setParentUUID(DOM::ParentUUID(parent));
             DOM::NamedTextStyle style(UUID::generate(), std::string("Quote"), paragraph);
             style.setNumRef(std::make_unique<DOM::NumberingRef>(UUID::generate(), 1ul));
             style.setNextParagraphStyleUUID(UUID::generate());
             expectKind(style, {"name", "uuid", "para", "run", "parent", "numRef", "nextPara"});
         }},
    };
    for (auto const& kind : kinds)
    {
        // Adds the kind to failure messages. The checks sit in expectKind(), whose own lines would
        // not tell which kind was being tested.
        SCOPED_TRACE(kind.first);
        kind.second();
    }
}

TEST(StyleKinds, PropsAreSharedWithTheDOMStyleButTheNumberingRefIsTheSnapshotsOwn)
{
    DOM::NamedTextStyle named(UUID::generate(), std::string("Body"));
    DOM::ParagraphStyle paragraph;
    paragraph.setParaProps(paraProps(DOM::ParagraphAlignment::Center));
    named.setStyle(paragraph);
    named.setNumRef(std::make_unique<DOM::NumberingRef>(UUID::generate(), 4ul));

    Style const snapshot(named);
    // The same address, not just an equal value: making the snapshot copies no props.
    EXPECT_EQ(snapshot.getParaProps().get(), named.getStyle().getParaProps().get());
    // Must stop the test on null, because the reference is dereferenced below.
    ASSERT_NE(snapshot.getNumRef(), nullptr);
    // A separate object with the same value. An override changes a snapshot's numbering reference
    // in place, so sharing it would let that change reach the DOM style.
    EXPECT_NE(snapshot.getNumRef(), named.getNumRef().get());
    EXPECT_EQ(*snapshot.getNumRef(), *named.getNumRef());
}

// Taking a kind the snapshot was not made from moves only that kind's members.
TEST(StyleKinds, TakingAnotherKindLeavesTheRestInTheSnapshot)
{
    // The snapshot starts with para, run, trackedPara and parent. A run style covers run and
    // parent, so exactly those two leave and the paragraph members stay.
    DOM::ParagraphStyle paragraph;
    paragraph.setParaProps(paraProps(DOM::ParagraphAlignment::Center));
    paragraph.setRunProps(runProps(true));
    paragraph.setTrackedParaProps(record(DOM::TrackedParaProps(by("Ann"), paraProps(boost::none, 1.f))));
    paragraph.setParentUUID(DOM::ParentUUID(UUID::generate()));
    Style snapshot(paragraph);

    DOM::RunStyle const run = snapshot.takeStyle(Tag<DOM::RunStyle>());
    EXPECT_EQ(run.getRunProps().get(), paragraph.getRunProps().get());
    // The parent is common to several kinds and goes with whichever kind is taken first. A later
    // take from this snapshot would find none.
    EXPECT_EQ(run.getParentUUID(), paragraph.getParentUUID());
    EXPECT_EQ(setMembers(snapshot), (std::set<std::string>{"para", "trackedPara"}));
    EXPECT_EQ(snapshot.getParaProps().get(), paragraph.getParaProps().get());
}

TEST(StyleKinds, TakingTheNameOrIdentifierLeavesTheDefault)
{
    Style style;
    style.setName(std::string("Heading"));
    UUID const uuid = UUID::generate();
    style.setUUID(uuid);

    Style::Name const name = style.takeName();
    // Has to hold before the boost::get below, which throws when the variant contains another
    // type.
    ASSERT_EQ(name.which(), 2);
    EXPECT_EQ(boost::get<std::string>(name), "Heading");
    EXPECT_EQ(style.getName().which(), 0);
    EXPECT_EQ(style.takeUUID(), uuid);
    EXPECT_TRUE(style.getUUID().isNil());
}

TEST(StyleOverride, AMemberOnlyTheSourceHasIsTheSourcesVeryObject)
{
    // With an empty target there is nothing to merge with, so the source's pointers can be taken
    // over without making new objects.
    Style target;
    Style const source = everything();
    target.override(source);
    // The numbering reference is the one member a snapshot owns alone.
    auto const shared = objects(source);
    auto const taken = objects(target);
    // Stops one short of the end to leave out the numbering reference at the last position, which
    // is checked separately for an equal value at a different address.
    for (std::size_t i = 0; i + 1 < shared.size(); ++i)
        EXPECT_EQ(taken[i], shared[i]) << "member " << i;
    ASSERT_NE(target.getNumRef(), nullptr);
    EXPECT_NE(target.getNumRef(), source.getNumRef());
    EXPECT_EQ(*target.getNumRef(), *source.getNumRef());
    // Override leaves the name and the identifier alone, so they are still empty here. Setting
    // them by hand removes the last difference, and the equality that follows also shows that the
    // parent, note and next style came across, which the addresses can't show.
    EXPECT_TRUE(target.getName().which() == 0 && target.getUUID().isNil());
    target.setName(source.getName());
    target.setUUID(source.getUUID());
    EXPECT_TRUE(target == source);
}

TEST(StyleOverride, WhereBothHoldAValueANewObjectReplacesTheTargetsAndNeitherOldOneChanges)
{
    // Each member is set on both sides with partly different properties. The indent 5 meets 9, the
    // row height 10 meets 12 and the recorded indent 1 meets 2, while the alignments, the row rule
    // and the author exist only in the target.
    Style target;
    target.setParaProps(paraProps(DOM::ParagraphAlignment::Center, 5.f));
    target.setRowProps(rowProps(10.f, DOM::RowHeightRule::Exact));
    target.setTrackedParaProps(
        record(DOM::TrackedParaProps(by("Ann"), paraProps(DOM::ParagraphAlignment::Left, 1.f))));
    Style source;
    source.setParaProps(paraProps(boost::none, 9.f));
    source.setRowProps(rowProps(12.f, boost::none));
    source.setTrackedParaProps(record(DOM::TrackedParaProps(boost::none, paraProps(boost::none, 2.f))));

    // These pointers keep the old objects alive through the override. Without them a freed address
    // could be reused for the new object and make the inequality checks meaningless, and there
    // would be nothing left to check for changes.
    auto const targetPara = target.getParaProps();
    auto const sourcePara = source.getParaProps();
    auto const targetTracked = target.getTrackedParaProps();
    target.override(source);

    EXPECT_NE(target.getParaProps().get(), targetPara.get());
    EXPECT_NE(target.getParaProps().get(), sourcePara.get());
    // The source has no alignment, so Center stays, and its indent 9 wins over 5. Both inputs keep
    // their old values, because props may be shared with other snapshots or with a DOM style and
    // must not be edited in place.
    EXPECT_EQ(*target.getParaProps(), *paraProps(DOM::ParagraphAlignment::Center, 9.f));
    EXPECT_EQ(*targetPara, *paraProps(DOM::ParagraphAlignment::Center, 5.f));
    EXPECT_EQ(*sourcePara, *paraProps(boost::none, 9.f));

    // A row height merges part by part.
    EXPECT_EQ(*target.getRowProps(), *rowProps(12.f, DOM::RowHeightRule::Exact));

    // A tracked record keeps its author when the source has none; its props merge.
    ASSERT_NE(target.getTrackedParaProps(), nullptr);
    // Two levels are rebuilt, the record and the props inside it. The old record still shows an
    // indent of 1 while the new one shows 2.
    EXPECT_NE(target.getTrackedParaProps().get(), targetTracked.get());
    EXPECT_EQ(target.getTrackedParaProps()->getInfo(), boost::optional<DOM::TrackChangesInfo>(by("Ann")));
    EXPECT_EQ(*target.getTrackedParaProps()->getValue(), *paraProps(DOM::ParagraphAlignment::Left, 2.f));
    EXPECT_EQ(*targetTracked->getValue(), *paraProps(DOM::ParagraphAlignment::Left, 1.f));
}

TEST(StyleOverride, FormatsAndLinksAreTakenWhole)
{
    // Both sides hold the four members, so this shows which are replaced as a unit and which keep
    // part of the target.
    Style target;
    target.setCellFormat(record(DOM::CellFormat("0.00", 2)));
    target.setHyperlink(record(DOM::Hyperlink("https://old.example", "old tip", "old place")));
    target.setTrackedAction(record(DOM::TrackedAction(by("Ann"), DOM::TrackChangesType::Inserted)));
    target.setTrackedParent(record(DOM::TrackedParent(by("Ann"), UUID::generate())));
    Style source;
    source.setCellFormat(record(DOM::CellFormat("@")));
    source.setHyperlink(record(DOM::Hyperlink("https://new.example", "", "")));
    source.setTrackedAction(record(DOM::TrackedAction(boost::none, DOM::TrackChangesType::Removed)));
    source.setTrackedParent(record(DOM::TrackedParent(by("Bob"), UUID())));
    // Remembered before the override, since the identifier was generated inline and the source's
    // record carries a nil one.
    auto const kept = target.getTrackedParent()->getValue();

    target.override(source);
    // The source's format was made without a second argument. The result equals it completely, so
    // the target's 2 does not survive beside the new format string.
    EXPECT_EQ(*target.getCellFormat(), DOM::CellFormat("@"));
    // Taking the value whole still makes a new object when both sides hold one; the source's
    // pointer is used only where the target has none.
    EXPECT_NE(target.getCellFormat().get(), source.getCellFormat().get());
    // Empty strings in the source's link count as values: they replace "old tip" and "old place"
    // instead of letting them show through.
    EXPECT_EQ(*target.getHyperlink(), DOM::Hyperlink("https://new.example", "", ""));
    EXPECT_EQ(target.getTrackedAction()->getValue(), DOM::TrackChangesType::Removed);
    // Value and author are merged separately. The source says Removed but names no author, so the
    // change type is replaced and Ann stays.
    EXPECT_EQ(target.getTrackedAction()->getInfo(), boost::optional<DOM::TrackChangesInfo>(by("Ann")));
    // A record without a parent names none: the target's parent stays, its author changes.
    EXPECT_EQ(target.getTrackedParent()->getValue(), kept);
    EXPECT_EQ(target.getTrackedParent()->getInfo(), boost::optional<DOM::TrackChangesInfo>(by("Bob")));
}

TEST(StyleOverride, AnEmptySourceUnsetsOnlyTheParentNoteAndNextStyle)
{
    Style target = everything();
    // Comparing addresses afterwards is stricter than comparing values: an empty source must not
    // even cause equal objects to be rebuilt.
    auto const before = objects(target);
    auto const name = target.getName();
    UUID const uuid = target.getUUID();

    target.override(Style());
    EXPECT_EQ(objects(target), before);
    EXPECT_TRUE(target.getName() == name);
    EXPECT_EQ(target.getUUID(), uuid);
    // Names of members, not values, are compared, so a second everything() with other identifiers
    // serves as the full list. The three erased here are plain identifiers that an override
    // assigns even when the source's are nil; pointer members are skipped when the source has
    // none.
    auto all = setMembers(everything());
    for (char const* unset : {"parent", "note", "nextPara"})
        all.erase(unset);
    EXPECT_EQ(setMembers(target), all);
}

TEST(StyleOverride, UUIDsComeFromTheSourceAndNameAndIdentifierNever)
{
    Style target = everything();
    // Starts from a note for the same reason as everything() does. The source then holds
    // identifiers and a name only, all different from the target's.
    Style source = withNote(UUID::generate());
    source.setParentUUID(UUID::generate());
    source.setNextParaStyleUUID(UUID::generate());
    source.setName(std::string("Other"));
    source.setUUID(UUID::generate());
    auto const name = target.getName();
    UUID const uuid = target.getUUID();

    target.override(source);
    EXPECT_EQ(target.getParentUUID(), source.getParentUUID());
    EXPECT_EQ(noteOf(target), noteOf(source));
    EXPECT_EQ(target.getNextParaStyleUUID(), source.getNextParaStyleUUID());
    EXPECT_TRUE(target.getName() == name);
    EXPECT_EQ(target.getUUID(), uuid);
}

TEST(StyleOverride, NumberingRefsMergeInTheTargetsOwnObject)
{
    UUID const tag = UUID::generate();
    Style target;
    target.setNumRef(std::make_unique<DOM::NumberingRef>(tag, 1ul));
    // The address before the override, to show that the merge edits this object instead of
    // replacing it. Props behave the other way round because they may be shared; this one belongs
    // to the target alone.
    DOM::NumberingRef const* const own = target.getNumRef();
    Style source;
    source.setNumRef(std::make_unique<DOM::NumberingRef>(boost::none, 3ul));

    target.override(source);
    EXPECT_EQ(target.getNumRef(), own);
    // The source gives no identifier, so the target's tag stays, and its 3 replaces 1. The source
    // keeps its own empty identifier and its 3.
    EXPECT_EQ(*target.getNumRef(), DOM::NumberingRef(tag, 3ul));
    EXPECT_EQ(*source.getNumRef(), DOM::NumberingRef(boost::none, 3ul));
}

TEST(StyleOverride, SharedDefaultStylesAreReplacedOnlyBySetOnes)
{
    Style target = everything();
    auto const keptRow = target.getSharedDefaultRowStyle();
    Style source;
    // The source has a cell and a column style but no row style. The first two replace the
    // target's outright, with no merging of their props, and the row style is kept.
    source.setSharedDefaultCellStyle(cellStyle(red));
    source.setSharedDefaultColumnStyle(columnStyle(1.f));

    target.override(source);
    EXPECT_EQ(target.getSharedDefaultCellStyle(), source.getSharedDefaultCellStyle());
    EXPECT_EQ(target.getSharedDefaultColumnStyle(), source.getSharedDefaultColumnStyle());
    EXPECT_EQ(target.getSharedDefaultRowStyle(), keptRow);
}

TEST(StyleCopy, OwnsNewEqualObjectsAndSharesTheDefaultStyles)
{
    // The check needs a snapshot with no null pointers: a member absent here would be null in both
    // copies and fail the test for different addresses.
    Style const original = everything();
    Style const copy(original);
    auto const mine = objects(original);
    auto const theirs = objects(copy);
    // Default row, column and cell styles (7, 8, 9) stay shared.
    for (std::size_t i = 0; i < mine.size(); ++i)
    {
        if (i >= 7 && i <= 9)
            EXPECT_EQ(theirs[i], mine[i]) << "member " << i;
        else
            EXPECT_NE(theirs[i], mine[i]) << "member " << i;
    }
    // A new tracked record, the recorded props shared.
    EXPECT_EQ(copy.getTrackedParaProps()->getValue().get(), original.getTrackedParaProps()->getValue().get());
    // The copy goes one level deep for tracked records. The props inside are const and can be
    // shared by both records without one copy affecting the other.
    EXPECT_EQ(copy.getTrackedRunProps()->getValue().get(), original.getTrackedRunProps()->getValue().get());
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(setMembers(copy), setMembers(original));
}

TEST(StyleCopy, AssignmentCopiesAndAssigningItselfChangesNothing)
{
    Style style = everything();
    auto const before = objects(style);
    Style const& alias = style;
    // An ordinary assignment makes new objects, as the second half of the test shows, so unchanged
    // addresses mean that assigning a snapshot to itself skips the copying.
    style = alias;
    EXPECT_EQ(objects(style), before);

    Style other;
    other = style;
    EXPECT_TRUE(other == style);
    EXPECT_NE(other.getParaProps().get(), style.getParaProps().get());
}

TEST(StyleCopy, AMoveTakesThePointersAndLeavesThemNull)
{
    Style source = everything();
    // Includes the numbering reference. A copy gets a new one, but a move must hand over the very
    // same object.
    auto const before = objects(source);
    UUID const parent = source.getParentUUID();

    Style moved(std::move(source));
    EXPECT_EQ(objects(moved), before);
    EXPECT_EQ(moved.getParentUUID(), parent);
    for (void const* object : objects(source)) // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(object, nullptr);
}

TEST(StyleEquality, NaNEqualsNaNSoACopyEqualsItsSource)
{
    // By the usual float rules NaN differs from itself, so comparing the numbers with plain ==
    // would make a snapshot unequal to its own copy. The copy holds new props objects, so equality
    // has to be decided by value.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    Style style;
    style.setRowProps(rowProps(nan, DOM::RowHeightRule::Exact));
    style.setColumnProps(columnProps(nan));
    style.setParaProps(paraProps(boost::none, nan));
    EXPECT_TRUE(Style(style) == style);

    // The other side of the rule: NaN equals NaN only, and a column width of 3 against NaN is
    // still a difference.
    Style sized = style;
    sized.setColumnProps(columnProps(3.f));
    EXPECT_TRUE(sized != style);
    EXPECT_TRUE(Style() == Style());
}

TEST(StyleEquality, ValuesDecideAndEveryMemberTakesPart)
{
    Style const original = everything();
    EXPECT_TRUE(Style(original) == original);

    // Each entry alters the one member it names and keeps the change as small as it can, such as
    // an indent of 6 instead of 5. If the comparison left that member out, the changed snapshot
    // would still equal the original. A new member of the snapshot needs an entry here.
    std::vector<std::pair<char const*, std::function<void(Style&)>>> const changes = {
        {"name", [](Style& s) { s.setName(DOM::PredefinedStyleName{1}); }},
        {"uuid", [](Style& s) { s.setUUID(UUID::generate()); }},
        {"para", [](Style& s) { s.setParaProps(paraProps(DOM::ParagraphAlignment::Center, 6.f)); }},
        {"run", [](Style& s) { s.setRunProps(runProps(true, 12.f)); }},
        {"table", [](Style& s) { s.setTableProps(tableProps(201.f)); }},
        {"row", [](Style& s) { s.setRowProps(rowProps(14.f, DOM::RowHeightRule::Exact)); }},
        {"column", [](Style& s) { s.setColumnProps(columnProps(41.f)); }},
        {"cell", [](Style& s) { s.setCellProps(cellProps(blue)); }},
        {"cellFormat", [](Style& s) { s.setCellFormat(record(DOM::CellFormat("0.00"))); }},
        {"defaultRow", [](Style& s) { s.setSharedDefaultRowStyle(rowStyle(21.f)); }},
        {"defaultColumn", [](Style& s) { s.setSharedDefaultColumnStyle(nullptr); }},
        {"defaultCell", [](Style& s) { s.setSharedDefaultCellStyle(cellStyle(red)); }},
        {"hyperlink", [](Style& s) { s.setHyperlink(record(DOM::Hyperlink("https://a.example", "", "place"))); }},
        {"trackedPara",
         [](Style& s) {
             // Only the author differs; the recorded props have the same value as before. The
             // entry for the tracked run does the opposite, with the same author and other props.
             s.setTrackedParaProps(record(DOM::TrackedParaProps(by("Bob"), paraProps(DOM::ParagraphAlignment::Right))));
         }},
        {"trackedRun", [](Style& s) { s.setTrackedRunProps(record(DOM::TrackedRunProps(by("Ann"), runProps(true)))); }},
        {"trackedParent",
         [](Style& s) { s.setTrackedParent(record(DOM::TrackedParent(boost::none, s.getTrackedParent()->getValue()))); }},
        {"trackedAction",
         [](Style& s) {
             s.setTrackedAction(record(DOM::TrackedAction(by("Ann"), DOM::TrackChangesType::Inserted)));
         }},
        {"parent", [](Style& s) { s.setParentUUID(UUID()); }},
        {"numRef", [](Style& s) { s.setNumRef(nullptr); }},
        {"note", [](Style& s) { s.override(withNote(UUID::generate())); }},
        {"nextPara", [](Style& s) { s.setNextParaStyleUUID(UUID::generate()); }},
    };
    for (auto const& change : changes)
    {
        // A fresh copy for each entry, so that changes do not add up and an earlier difference
        // cannot hide a member that is not compared.
        Style changed(original);
        // Saved before the change runs, because the note entry goes through override() with a
        // source whose parent and next style are nil, which clears both.
        UUID const parent = changed.getParentUUID();
        UUID const next = changed.getNextParaStyleUUID();
        change.second(changed);
        // An override changes the parent and next style too; put them back.
        if (std::string(change.first) == "note")
        {
            // Without this the snapshots would differ by parent and next style as well, and the
            // check would pass even if the note took no part in the comparison.
            changed.setParentUUID(parent);
            changed.setNextParaStyleUUID(next);
        }
        EXPECT_TRUE(changed != original) << change.first;
    }
}

TEST(StyleEmptiness, NameAndIdentifierAloneDoNotCountAnythingElseDoes)
{
    // A name and an identifier only label a style. This matches takeStyle(), after which a
    // snapshot counts as empty by its remaining content.
    Style named;
    named.setName(std::string("Quote"));
    named.setUUID(UUID::generate());
    EXPECT_TRUE(Style().isEmpty());
    EXPECT_TRUE(named.isEmpty());

    // Each function builds a snapshot with a single member, so a false result from isEmpty() can
    // come only from that member.
    std::vector<std::pair<char const*, std::function<Style()>>> const alone = {
        {"note", [] { return withNote(UUID::generate()); }},
        {"next paragraph style",
         [] {
             Style s;
             s.setNextParaStyleUUID(UUID::generate());
             return s;
         }},
        {"parent",
         [] {
             Style s;
             s.setParentUUID(UUID::generate());
             return s;
         }},
        {"shared default row style",
         [] {
             Style s;
             // The row style itself has nothing set. Holding the pointer is enough to count,
             // whatever the object behind it contains.
             s.setSharedDefaultRowStyle(share(Style::RowStyle()));
             return s;
         }},
        {"numbering reference",
         [] {
             Style s;
             // Likewise, a default-made reference counts because it is there, not because of its
             // value.
             s.setNumRef(std::make_unique<DOM::NumberingRef>());
             return s;
         }},
        {"empty props",
         [] {
             Style s;
             // Props without a single property still make the snapshot non-empty: emptiness looks
             // at the pointer and does not search the props for values.
             s.setCellProps(record(DOM::CellProps()));
             return s;
         }},
    };
    for (auto const& each : alone)
        EXPECT_FALSE(each.second().isEmpty()) << each.first;
}
} // namespace
