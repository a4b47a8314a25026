/*
 * Checks that the document model survives the way to JSON and back through two kinds of archive,
 * the project's own and cereal's, which must write the same text and refuse the same bad input.
 * Builder functions fill blocks, styles, notes, a list and a frame, and a Model puts them all into
 * one archive. One test compares the round trip deeply, others pin exact text and the numbering of
 * polymorphic ids, and one bends a valid text by a single replacement and expects an exception.
 * Many UUIDs are generated anew, so exact text is compared only within one model or with fixed
 * UUIDs.
 */
#include "Support/JSONText.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOM/Public/DOM_Serialization.h"
#include "Serialization/Public/Ser_JSONArchives.h"
#include "Utils/Public/Compare/DeepCompare.h"

#include <cereal/archives/json.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;
namespace FST = Vorn::DOM::FormulaSyntaxTree;

namespace
{
// The JSON text without the white space between tokens, so that fragments
// read as they stand.
std::string compact(std::string const& json)
{
    std::string result;
    // Tracks whether the scan is inside a string literal, where blanks are content and have to
    // stay.
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i)
    {
        char const c = json[i];
        if (inString)
        {
            result += c;
            // An escaped character is copied together with its backslash and not looked at, so the
            // quote in "a\"b" does not end the string. The bound keeps a text that ends in a
            // backslash from being read past its end.
            if (c == '\\' && i + 1 < json.size())
                result += json[++i];
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
        {
            inString = true;
            result += c;
        }
        else if (c != ' ' && c != '\n' && c != '\t' && c != '\r')
            result += c;
    }
    return result;
}

// cereal's archives write white space; the text without it is ours.
template <typename T>
std::string writeStock(T const& value)
{
    // The inner scope matters: cereal's archive closes the root object in its destructor, so the
    // text is complete only after the archive is gone.
    std::ostringstream out;
    {
        cereal::JSONOutputArchive archive(out, cereal::JSONOutputArchive::Options::NoIndent());
        archive(value);
    }
    return compact(out.str());
}

using JSONText::read;
using JSONText::write;

// Both kinds of archive refuse it.
template <typename T>
void expectRefusedByBoth(std::string const& json)
{
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_THROW((read<T, cereal::JSONInputArchive>(json)), cereal::Exception) << json;
    EXPECT_THROW((read<T, Serialization::JSONInputArchive>(json)), cereal::Exception) << json;
}

// Takes the value by copy and gives it to a factory that lives for this call only. A caller may go
// on changing its local style and share it again without touching what it shared before.
template <typename T>
SharedStylePtr<T> share(T value)
{
    return SharedObjectFactory().create(std::move(value));
}

// Properties are held by the styles as shared constant objects, so a finished value is moved into
// one here.
template <typename T>
std::shared_ptr<T const> record(T value)
{
    return std::make_shared<T const>(std::move(value));
}

TrackChangesInfo someInfo()
{
    TrackChangesInfo info;
    info.author = UserInfo{"Ada", "AL", "u1"};
    info.date = DateTime{1700000000000};
    return info;
}

// The font name holds quotes and a line break, which JSON has to escape. Italic is set to false on
// purpose, so that a stored false is covered as well as a stored true. The refusal test looks for
// the underline as the number 4 in the written text, so another underline type here would break
// that case.
RunProps someRunProps()
{
    RunProps props;
    props.setBold(true);
    props.setItalic(false);
    props.setUnderline(UnderlineType::Wave);
    props.setFontName(std::string("Serif \"quoted\"\n"));
    props.setFontSize(10.5f);
    props.setColor(ColorA8u{1, 2, 3, 4});
    props.setVerticalAlignment(VerticalTextAlignment::Subscript);
    return props;
}

ParaProps someParaProps()
{
    ParaProps props;
    props.setAlignment(ParagraphAlignment::Justify);
    // 0.1 has no exact binary form, so this value shows whether enough digits are written to get
    // the same float back.
    props.setLeftIndent(0.1f);
    props.setKeepWithNext(false);
    return props;
}

SharedStylePtr<RunStyle> someRunStyle()
{
    RunStyle style;
    style.setRunProps(record(someRunProps()));
    style.setHyperlink(record(Hyperlink("https://example.org", "tip", "mark")));
    style.setCommentUUIDs({UUID::generate(), UUID::generate()});
    style.setParentUUID(ParentUUID(UUID::generate()));
    style.setTrackedRunProps(record(TrackedRunProps(someInfo(), record(someRunProps()))));
    // This tracked change has no author information, while the two next to it do, so both the
    // present and the absent form are written.
    style.setTrackedAction(record(TrackedAction(boost::none, TrackChangesType::Removed)));
    style.setTrackedParent(record(TrackedParent(someInfo(), UUID::generate())));
    return share(style);
}

SharedStylePtr<ParagraphStyle> someParagraphStyle()
{
    ParagraphStyle style;
    style.setParaProps(record(someParaProps()));
    style.setRunProps(record(someRunProps()));
    style.setParentUUID(ParentUUID(UUID::generate()));
    style.setTrackedParaProps(record(TrackedParaProps(someInfo(), record(someParaProps()))));
    return share(style);
}

SharedStylePtr<CellStyle> someCellStyle()
{
    CellProps cellProps;
    cellProps.setBackgroundColor(ColorA8u{9, 8, 7, 6});
    cellProps.setVerticalAlignment(CellVerticalAlignment::Bottom);
    cellProps.setNumberFormat(std::string("0.00"));
    BordersProps borders;
    // One border line has all its values given and the other is left at its defaults.
    borders.setTop(record(LineProps{std::uint8_t(1), 0.5f, ColorA8u{}}));
    borders.setDiagonalDown(record(LineProps{}));
    cellProps.setBorders(record(borders));
    CellStyle style;
    style.setCellProps(record(cellProps));
    style.setParaProps(record(someParaProps()));
    style.setNoteUUID(NoteUUID(UUID::generate()));
    style.setParentUUID(ParentUUID(UUID::generate()));
    return share(style);
}

std::unique_ptr<Paragraph> paragraphOf(std::string const& text)
{
    RunVector runs;
    runs.push_back(std::make_unique<TextRun>(text));
    return std::make_unique<Paragraph>(std::move(runs));
}

// The tombstone storage gets the length of the text plus 2, so "first" gives 7, while the cells
// below that hold one field block pass 1. The length is counted in bytes, which equals the number
// of characters here because the texts passed in are plain ASCII.
TextWithTombstones textOf(std::string const& text)
{
    BlockVector blocks;
    blocks.push_back(paragraphOf(text));
    return TextWithTombstones(std::move(blocks), CollaborationUtils::TombstonesStorage(text.size() + 2));
}

std::unique_ptr<Paragraph> paragraphWithEveryRun()
{
    RunVector runs;
    // The text mixes a two-byte UTF-8 letter, a tab and a control character, which a JSON writer
    // must treat in different ways: the last two may not stand unescaped in a string.
    auto text = std::make_unique<TextRun>("h\xC3\xA9llo\t\x01", someRunStyle());
    text->setStartRemoved(true);
    runs.push_back(std::move(text));
    runs.push_back(std::make_unique<TabRun>());
    runs.push_back(std::make_unique<BreakRun>(BreakType::Column));
    runs.push_back(std::make_unique<DrawingRun>("media-1", Size2D<float>(0.1f, 2.f)));
    runs.push_back(std::make_unique<BookmarkRun>("mark", false, someRunStyle()));
    runs.push_back(std::make_unique<FieldRun>(FieldType::Time));
    runs.push_back(std::make_unique<AnchorRun>(UUID::generate()));
    auto paragraph = std::make_unique<Paragraph>(std::move(runs), someParagraphStyle());
    paragraph->setSharedParaMarkStyle(someRunStyle());
    // The refusal test finds this level as 3 in the text and replaces it with 9, which must be
    // refused.
    paragraph->setNumRef(std::make_unique<NumberingRef>(UUID::generate(), 3ul));
    paragraph->setEndRemoved(true);
    return paragraph;
}

// Builds one function call whose arguments cover the other expression kinds, with operators that
// hold further expressions, so that reading and writing have to recurse. The refusal test uses
// this formula too and searches its text for the function at the root and for the minus operator.
Formula someFormula()
{
    std::vector<FST::ExprPtr> arguments;
    // The two corners are addressed in different ways: the first names its row by id and its
    // column by index, the second uses plain indexes and names its table by text. The label
    // further down names its table by UUID instead.
    arguments.push_back(std::make_unique<FST::CellRange>(
        FST::CellAddress(FST::Axis(RowID(7), FST::Axis::rowLimit, true), FST::Axis(2ul, 16383)),
        FST::CellAddress(4, 5, FST::TableAddress(std::string("Sheet 2")))));
    // A minus with a single operand, next to the two-operand operator below, covers both operand
    // counts.
    arguments.push_back(std::make_unique<FST::Operator>("-", std::make_unique<FST::Number>(1.5)));
    arguments.push_back(std::make_unique<FST::Operator>("&", std::make_unique<FST::String>("a\"b"),
                                                        std::make_unique<FST::Label>("name", FST::TableAddress(UUID::generate()))));
    arguments.push_back(std::make_unique<FST::Boolean>(true));
    arguments.push_back(std::make_unique<FST::Other>("#REF!"));
    Formula formula(std::make_unique<FST::Function>("SUM", std::move(arguments)), true);
    formula.setArrayFormulaSize(Size2D<unsigned int>(2, 3));
    return formula;
}

// The media ID is set whatever the frame later shows; the chart test relies on finding it again
// beside a chart.
std::unique_ptr<Frame> frameWith(FrameAnchor anchor)
{
    auto frame = std::make_unique<Frame>(std::move(anchor), Size2D<float>(3.f, 4.f));
    frame->setName("frame");
    frame->setMediaID("media-2");
    return frame;
}

// Fills a table of 4 rows and 3 columns with one or more examples of what a table can hold. Some
// steps depend on order: cells are filled before a row is marked as removed, and styles are
// changed and shared again after a first version was handed over.
std::unique_ptr<Table> tableWithEverything()
{
    auto table = std::make_unique<Table>(4, 3, UUID::generate());
    table->setName("Sheet 1");
    table->getCell(0, 0)->setTextWithTombstones(textOf("first"));
    table->getCell(0, 0)->setMergeProps(CellMergeProps(1, 1));
    table->getCell(0, 0)->setSharedStyle(someCellStyle());
    BlockVector formulaBlocks;
    formulaBlocks.push_back(std::make_unique<FieldBlock>(someFormula()));
    table->getCell(2, 0)->setTextWithTombstones(
        TextWithTombstones(std::move(formulaBlocks), CollaborationUtils::TombstonesStorage(1)));
    BlockVector valueBlocks;
    // The next two cells hold a number and an error, so together with the formula above three
    // alternatives of a field block's content appear inside table cells.
    valueBlocks.push_back(std::make_unique<FieldBlock>(BlockValue<FloatNumber>{FloatNumber(2.0)}));
    table->getCell(2, 1)->setTextWithTombstones(
        TextWithTombstones(std::move(valueBlocks), CollaborationUtils::TombstonesStorage(1)));
    BlockVector errorBlocks;
    errorBlocks.push_back(std::make_unique<FieldBlock>(BlockValue<FormulaErrorType>{FormulaErrorType::Number}));
    table->getCell(2, 2)->setTextWithTombstones(
        TextWithTombstones(std::move(errorBlocks), CollaborationUtils::TombstonesStorage(1)));
    // Leaves a gap in the grid, so the text cannot simply be read back as 12 cells in a row.
    table->eraseCell(1, 2);

    PivotTable pivot(UUID::generate(), TableRange(0, 0, 2, 2));
    pivot.rowFields = {0};
    pivot.dataFields = {PivotDataField{1, PivotAggregation::Average}};
    pivot.size = Size2D<unsigned int>(2, 1);
    BlockVector pivotBlocks;
    pivotBlocks.push_back(paragraphOf("sum"));
    pivot.setValue(0, 1, PivotTableValue(std::move(pivotBlocks)));
    // One cached record with two empty values stands beside the pivot value with text above, so
    // both forms of a pivot value are covered.
    pivot.cache.records = {{PivotTableValue(), PivotTableValue()}};
    table->getCell(3, 2)->setPivotTable(pivot);

    // Marked after the last access to a cell, so the cell indexes above refer to the table as it
    // was built, with all 4 rows.
    table->markRowsAsRemoved(CollaborationUtils::IndexRange<unsigned long>(1, 1));

    TableStyle tableStyle;
    TableProps tableProps;
    tableProps.setAlignment(TableAlignment::Center);
    tableProps.setVisible(false);
    tableStyle.setTableProps(record(tableProps));
    tableStyle.setParentUUID(ParentUUID(UUID::generate()));
    table->setSharedTableStyle(share(tableStyle));
    table->setSharedDefaultCellStyle(someCellStyle());
    RowStyle rowStyle;
    rowStyle.setCellStyle(someCellStyle());
    RowProps rowProps;
    rowProps.setHeight(RowHeightImpl(12.f, RowHeightRule::Exact));
    rowProps.setGroupingLevel(std::uint8_t(2));
    rowStyle.setProps(record(rowProps));
    rowStyle.setParentUUID(UUID::generate());
    table->setSharedStyle(RowIndex(1), share(rowStyle));
    ColumnStyle columnStyle;
    ColumnProps columnProps;
    columnProps.setWidth(40.f);
    columnProps.setBestFit(true);
    columnStyle.setProps(record(columnProps));
    table->setSharedStyle(ColumnIndex(2), share(columnStyle));
    table->setSharedDefaultColumnStyle(share(columnStyle));
    // The table still holds the copy shared earlier, so these additions reach it only through the
    // second call of setSharedTableStyle below. By now the row and column styles exist and can be
    // nested as defaults.
    tableStyle.setParaProps(record(someParaProps()));
    tableStyle.setRunProps(record(someRunProps()));
    tableStyle.setSharedDefaultRowStyle(share(rowStyle));
    tableStyle.setSharedDefaultColumnStyle(share(columnStyle));
    table->setSharedTableStyle(share(tableStyle));

    // One frame for each of four anchor types, and a null entry at the end, which has to survive
    // the round trip as null.
    std::vector<std::unique_ptr<Frame>> frames;
    TextAnchor textAnchor(AnchorWrapType::Square);
    textAnchor.verticalOffset = 2.f;
    frames.push_back(frameWith(textAnchor));
    frames.push_back(frameWith(AbsoluteAnchor{Vec2f{1.f, 2.f}}));
    frames.push_back(frameWith(OneCellAnchor{CellIndex(1, 2), Vec2f{0.5f, 0.25f}}));
    frames.push_back(frameWith(TwoCellAnchor{CellIndex(0, 0), Vec2f{}, CellIndex(2, 2), Vec2f{1.f, 1.f}}));
    auto chart = std::make_shared<ChartSpace>();
    chart->getPlotArea().getCharts().push_back(std::make_unique<Pie3DChart>());
    chart->getPlotArea().getCharts().push_back(std::make_unique<ScatterChart>());
    // Must come before the null is added: back() is still the frame with the two-cell anchor here,
    // and afterwards this would dereference a null pointer.
    frames.back()->setChartSpace(chart);
    frames.push_back(nullptr);
    // The list and its tombstones are passed together, so that both are updated in one step and
    // stay in agreement.
    ListWithTombstones::insert(table->getFrames(), table->getFrameTombstones(), ListWithTombstones::Slot(0),
                               std::move(frames));
    std::vector<std::unique_ptr<ConditionalFormat>> formats;
    formats.push_back(std::make_unique<ConditionalFormat>(
        std::vector<TableRange>{TableRange(0, 0, 1, 1), TableRange(1, 1, 3, 3)}, "A1>0", someCellStyle()));
    formats.back()->setStopCalculation(true);
    ListWithTombstones::insert(table->getConditionalFormats(), table->getConditionalFormatTombstones(),
                               ListWithTombstones::Slot(0), std::move(formats));

    table->setSettings(TableSettings{false, true});
    HeaderRowsCols header;
    header.setBeginRow(RowID(1));
    header.setLastCol(ColumnID(3));
    table->setHeaderRowsCols(header);
    Worksheet worksheet;
    worksheet.frozenPane = CellIndex(1, 1);
    worksheet.tabColor = ColorA8u{10, 20, 30, 40};
    table->setWorksheet(worksheet);
    // Filters are built from the inside out, because a composite takes over the vector of its
    // children. The result is a composite with two plain filters and another composite, so the
    // reader has to follow polymorphic pointers through more than one level.
    CompositeTableFilter::Filters filters;
    filters.push_back(std::make_unique<ValuesTableFilter>(0, std::vector<std::string>{"a", "b"}, true));
    filters.push_back(std::make_unique<NullaryConditionTableFilter>(1, NullaryTableFilterCondition::AboveAverage));
    CompositeTableFilter::Filters nested;
    nested.push_back(std::make_unique<UnaryConditionTableFilter>(2, UnaryTableFilterCondition::BeginsWith, "x"));
    filters.push_back(std::make_unique<CompositeTableFilter>(std::move(nested)));
    table->setFilterInfo(TableFilterInfo(
        TableRange(0, 0, 3, 3), std::make_unique<CompositeTableFilter>(std::move(filters),
                                                                       CompositeTableFilterOperator::Any)));
    return table;
}

// The paragraph has to stay first, since the round trip test casts block 0 to Paragraph without a
// check. The null at the end shows that an empty pointer keeps its place in the list.
BlockVector everyKindOfBlock()
{
    BlockVector blocks;
    blocks.push_back(paragraphWithEveryRun());
    blocks.push_back(tableWithEverything());
    SectionProps section;
    PageProps page;
    page.setOrientation(PageOrientation::Landscape);
    page.setMarginTop(72.f);
    section.pageProps = record(page);
    section.headerFooterUUID = UUID::generate();
    section.startingPageNumber = 3u;
    blocks.push_back(std::make_unique<SectionTag>(section));
    auto shape = std::make_unique<Shape>(textOf("in a shape"));
    shape->setName("box");
    shape->setExtent(Size2D<float>(1.f, 2.f));
    blocks.push_back(std::move(shape));
    // These three field blocks hold the alternatives that the table's cells leave out. With the
    // formula, the number and the error there, six different contents are written.
    blocks.push_back(std::make_unique<FieldBlock>(TableOfContentsInfo{5}, someRunStyle()));
    blocks.push_back(std::make_unique<FieldBlock>(ArrayFormulaShift{1, 2}));
    blocks.push_back(std::make_unique<FieldBlock>(BlockValue<bool>{true}));
    blocks.push_back(nullptr);
    return blocks;
}

// The three text styles differ in the form of their name: free text, a predefined number and an
// empty name. The table style sets a single area, and in it only the run properties, so null
// members are written beside a filled one.
Styles everyKindOfStyles()
{
    Styles styles;
    ParagraphStyle heading;
    heading.setParaProps(record(someParaProps()));
    NamedTextStyle named(UUID::generate(), std::string("Heading"), heading);
    named.setType(NamedTextStyleType::Character);
    named.setNumRef(std::make_unique<NumberingRef>(boost::none, 0ul));
    named.setNextParagraphStyleUUID(UUID::generate());
    styles.getTextStyles().insert(named);
    styles.getTextStyles().insert(NamedTextStyle(UUID::generate(), PredefinedStyleName{7}));
    styles.getTextStyles().insert(NamedTextStyle(UUID::generate(), StyleName()));
    NamedTableStyle tableStyle(UUID::generate(), std::string("Grid"));
    tableStyle.setParentUUID(ParentUUID(UUID::generate()));
    TableProps props;
    props.setWidth(100.f);
    tableStyle.setTableProps(record(props));
    tableStyle.setAreaProps(TableStyleArea::HeaderRow, TableStyleAreaProps{nullptr, record(someRunProps()), nullptr});
    RowProps rowProps;
    rowProps.setHidden(true);
    tableStyle.setRowProps(record(rowProps));
    ColumnProps columnProps;
    columnProps.setWidth(30.f);
    tableStyle.setColumnProps(record(columnProps));
    styles.getTableStyles().insert(tableStyle);
    styles.getShapeStyles().insert(NamedShapeStyle(UUID::generate(), "Callout", textOf("shape text")));
    styles.setDefaultParagraphStyleUUID(UUID::generate());
    styles.setDefaultCellStyleUUID(UUID::generate());
    styles.setDefaultTableStyleUUID(UUID::generate());
    styles.setHyperlinkStyleUUID(UUID::generate());
    styles.setDefaultRunProps(record(someRunProps()));
    styles.setDefaultParaProps(record(someParaProps()));
    return styles;
}

// The three notes differ on purpose: the first has neither an extent nor the visible flag, the
// second has only the extent and the third only the flag. A reader that mixes up notes or members
// would therefore fail the comparison.
UUIDContainer<Note> someNotes()
{
    UUIDContainer<Note> notes;
    for (int i = 0; i < 3; ++i)
    {
        BlockVector blocks;
        blocks.push_back(paragraphOf("note " + std::to_string(i)));
        Note note(UUID::generate(), std::move(blocks));
        if (i == 1)
            note.setExtent(Size2D<float>(0.1f, 20.f));
        note.setAlwaysVisible(i == 2);
        notes.insert(std::move(note));
    }
    return notes;
}

NumberedList someList()
{
    NumberingLevel level;
    level.format = NumberingFormat::UpperRoman;
    level.text = "%1.";
    level.start = 4;
    level.runProps = record(someRunProps());
    // A level with values in most members is followed by a default one. The refusal test puts
    // eight more levels in front of these and expects the list to be rejected.
    NumberedList list(UUID::generate(), {level, NumberingLevel()});
    // Written as the number 3, which the refusal test looks for and replaces with 18.
    list.setName(NumberedListName::LowerLetter);
    return list;
}

// Everything the model holds, in one archive, read back from one archive.
struct Model
{
    BlockVector blocks;
    Styles styles;
    UUIDContainer<Note> notes;
    NumberedList list;
    std::unique_ptr<Frame> frame;
    CellFormat format;

    // The same function serves writing and reading, so both directions go through the members in
    // the same order. The macro turns the member names into JSON keys, and renaming a member
    // changes the text.
    template <typename Archive>
    void serialize(Archive& archive)
    {
        archive(CEREAL_NVP(blocks), CEREAL_NVP(styles), CEREAL_NVP(notes), CEREAL_NVP(list), CEREAL_NVP(frame),
                CEREAL_NVP(format));
    }
};

Model everything()
{
    Model model;
    model.blocks = everyKindOfBlock();
    model.styles = everyKindOfStyles();
    model.notes = someNotes();
    model.list = someList();
    model.frame = frameWith(OneCellAnchor{CellIndex(5, 6), Vec2f{}});
    model.format = CellFormat("yyyy-mm-dd", 4);
    return model;
}

TEST(DOMSerialization, EveryMemberKindReadsBackDeeplyEqual)
{
    Model const model = everything();
    std::string const json = write(model);
    // Byte for byte equality with cereal's output, once white space is removed, is what lets each
    // archive read the other's text.
    EXPECT_EQ(writeStock(model), json);
    for (bool const stock : {false, true})
    {
        SCOPED_TRACE(stock ? "cereal's archive" : "ours");
        // Both readers get the same text, so a difference between the two results can come only
        // from reading.
        Model const back = stock ? read<Model, cereal::JSONInputArchive>(json) : read<Model>(json);
        // Blocks and the frame are owned through unique pointers, whose own comparison looks at
        // addresses, so the deep comparison is needed for them. The other members compare by
        // content themselves.
        EXPECT_TRUE(areDeeplyEqual(back.blocks, model.blocks));
        EXPECT_EQ(back.styles, model.styles);
        EXPECT_EQ(back.notes, model.notes);
        EXPECT_EQ(back.list, model.list);
        EXPECT_TRUE(areDeeplyEqual(back.frame, model.frame));
        EXPECT_EQ(back.format, model.format);
        // Reading makes new shared objects.
        auto const& original = static_cast<Paragraph const&>(*model.blocks[0]);
        // The cast relies on everyKindOfBlock() putting a paragraph first.
        auto const& copy = static_cast<Paragraph const&>(*back.blocks[0]);
        EXPECT_NE(copy.getSharedStyle().get(), original.getSharedStyle().get());
        EXPECT_NE(back.styles.getDefaultRunProps().get(), model.styles.getDefaultRunProps().get());
        // And the text read writes the same text again.
        EXPECT_EQ(write(back), json);
    }
}

TEST(DOMSerialization, ExactForms)
{
    // A value archived without a name gets cereal's automatic name, value0 for the first one,
    // which is why the root of these texts starts with it.
    EXPECT_EQ(write(CellIndex(0, 1)), R"({"value0":{"cellIndices.rowIndex":{"_value":0},"cellIndices.colIndex":{"_value":1}}})");
    // A whole number keeps its fraction, 2.0 and not 2, so it stays recognizable as floating
    // point.
    EXPECT_EQ(write(BlockValue<FloatNumber>{FloatNumber(2.0)}), R"({"value0":{"_value":{"_value":2.0}}})");
    EXPECT_EQ(write(BlockValue<FormulaErrorType>{FormulaErrorType::Reference}), R"({"value0":{"_value":3}})");

    // value() makes a text that cannot be parsed fail here and not in a later comparison. A fixed
    // UUID is needed because the expected text spells it out.
    UUID const uuid = UUID::fromString("00000000-0000-4000-8000-000000000001").value();
    Note note(uuid);
    std::string const uuidJSON = R"({"_uuid":{"uuid":"00000000-0000-4000-8000-000000000001"}})";
    // The inner value0 is an unnamed part of the note that holds its UUID. An extent that is not
    // set is written as hasValue false with no value beside it.
    EXPECT_EQ(write(note), R"({"value0":{"value0":)" + uuidJSON +
                               R"(,"_blocks":[],"_extent":{"hasValue":false},"_alwaysVisible":false}})");
    note.setExtent(Size2D<float>(0.1f, 2.f));
    note.setAlwaysVisible(true);
    // The float 0.1f is written with the digits of its exact value widened to double,
    // 0.10000000149011612, and narrowing that gives the same float again.
    EXPECT_NE(write(note).find(R"("_extent":{"hasValue":true,"value":{"value0":0.10000000149011612,"value1":2.0}},"_alwaysVisible":true)"),
              std::string::npos)
        << write(note);

    UUIDContainer<Note> notes;
    UUID const low = UUID::fromString("00000000-0000-4000-8000-000000000000").value();
    // The higher UUID goes in first, so the text below starts with the lower one only if the
    // container is written in key order and not in order of insertion.
    notes.insert(Note(uuid));
    notes.insert(Note(low));
    std::string const json = write(notes);
    EXPECT_EQ(json.find(R"({"value0":{"_collection":[{"key":{"uuid":"00000000-0000-4000-8000-000000000000"},"value":{"value0":)"), 0u)
        << json;
    EXPECT_LT(json.find("000000000000\"}"), json.find("000000000001\"}"));

    FieldInfo const info = BlockValue<bool>{true};
    FieldBlock const block(info);
    // The variant is written as the position of its alternative followed by the data; a bool sits
    // at position 4. Moving alternatives around would change the meaning of existing text.
    EXPECT_NE(write(block).find(R"("_info":{"which":4,"data":{"_value":true}})"), std::string::npos) << write(block);
}

// One table of polymorphic ids for the whole archive: the blocks inside a
// table's cells take their ids in writing order, the name at the first
// occurrence only.
TEST(DOMSerialization, PolymorphicIdsAreSharedAcrossNestedBlocks)
{
    // The table comes first and holds two of the three paragraphs, so the first full mention of a
    // paragraph lies inside a cell and the block after the table has to refer back to it.
    BlockVector blocks;
    auto table = std::make_unique<Table>(1, 2);
    table->getCell(0, 0)->setTextWithTombstones(textOf("a"));
    table->getCell(0, 1)->setTextWithTombstones(textOf("b"));
    blocks.push_back(std::move(table));
    blocks.push_back(paragraphOf("c"));
    std::string const json = write(blocks);
    auto count = [&](std::string const& what) {
        std::size_t n = 0;
        for (auto at = json.find(what); at != std::string::npos; at = json.find(what, at + 1))
            ++n;
        return n;
    };
    // cereal sets the highest bit of an id at its first occurrence to say that the name follows:
    // 2147483648 + 1 is the table, + 2 the paragraph and + 3 the text run.
    EXPECT_EQ(json.find(R"({"polymorphic_id":2147483649,"polymorphic_name":"Vorn::DOM::Table")"),
              json.find("[") + 1)
        << json;
    EXPECT_EQ(count(R"("polymorphic_id":2147483650,"polymorphic_name":"Vorn::DOM::Paragraph")"), 1u);
    EXPECT_EQ(count(R"("polymorphic_id":2147483651,"polymorphic_name":"Vorn::DOM::TextRun")"), 1u);
    // There are three paragraphs and three text runs. The first of each carries the name, and the
    // other two use the bare ids 2 and 3.
    EXPECT_EQ(count(R"("polymorphic_id":2,)"), 2u);
    EXPECT_EQ(count(R"("polymorphic_id":3,)"), 2u);
    EXPECT_EQ(count("polymorphic_name"), 3u);
    EXPECT_TRUE(areDeeplyEqual(read<BlockVector>(json), blocks));
    EXPECT_TRUE(areDeeplyEqual((read<BlockVector, cereal::JSONInputArchive>(json)), blocks));
}

TEST(DOMSerialization, InputThatDoesNotFitTheModelIsRefused)
{
    // A small table of 2 by 2 cells keeps the fragments searched for below easy to find. It comes
    // before the paragraph because the cases on polymorphic names and ids expect the table to hold
    // the first id.
    auto small = [] {
        BlockVector blocks;
        auto table = std::make_unique<Table>(2, 2);
        // One captured row starting from row 0 reaches row 1, the last of two. The first case
        // raises the number to 2, which would need a row with index 2.
        table->getCell(0, 1)->setMergeProps(CellMergeProps(1, 0));
        BlockVector fieldBlocks;
        fieldBlocks.push_back(std::make_unique<FieldBlock>(someFormula()));
        table->getCell(1, 0)->setTextWithTombstones(
            TextWithTombstones(std::move(fieldBlocks), CollaborationUtils::TombstonesStorage(1)));
        table->setSharedStyle(RowIndex(1), share(RowStyle()));
        // The end of the range lies one past the last row and column, so 2 is the largest end this
        // table allows and the filter case uses 3.
        table->setFilterInfo(TableFilterInfo(TableRange(0, 0, 2, 2)));
        blocks.push_back(std::move(table));
        blocks.push_back(paragraphWithEveryRun());
        return blocks;
    }();
    // The cases keep references to these four strings, so they must stay alive until the loop at
    // the end is done.
    std::string const blocks = write(small);
    std::string const styles = write(everyKindOfStyles());
    std::string const notes = write(someNotes());
    std::string const list = write(someList());

    struct Case
    {
        char const* what;
        std::string const& json;
        // Searched for in the text and replaced at its first occurrence only, so the fragment has
        // to be long enough to hit the intended place.
        std::string from;
        std::string to;
        std::function<void(std::string const&)> read;
    };
    // Each reader tries both archives with the type that the text was written from; with another
    // type the refusal would prove nothing.
    auto const blocksReader = &expectRefusedByBoth<BlockVector>;
    auto const stylesReader = &expectRefusedByBoth<Styles>;
    auto const notesReader = &expectRefusedByBoth<UUIDContainer<Note>>;
    auto const listReader = &expectRefusedByBoth<NumberedList>;
    // Most cases keep the text well-formed JSON, so the refusal has to come from the model's own
    // checks. The case without operands, for example, closes the array at once and moves the old
    // content to an extra member x. The overflow case uses 18446744073709551615, the largest
    // 64-bit value: added to a row index above 0 it wraps around to a small number, so comparing a
    // plain sum with the row count is not enough. Other cases stay next to the limit, such as
    // variant index 6 where six alternatives exist.
    std::vector<Case> const cases{
        {"merge past the last row", blocks, R"("_capturedRows":1)", R"("_capturedRows":2)", blocksReader},
        {"merge span overflowing", blocks, R"("_capturedRows":1)", R"("_capturedRows":18446744073709551615)",
         blocksReader},
        {"cell past the last column", blocks, R"({"first":1,"second")", R"({"first":2,"second")", blocksReader},
        {"cells out of order", blocks, R"([{"first":0,"second")", R"([{"first":1,"second")", blocksReader},
        {"row ids fewer than rows", blocks, R"("_rowIds":[1,2])", R"("_rowIds":[1])", blocksReader},
        {"rows more than live rows", blocks, R"("_rowTombstones":{"_stretches":[{"_count":2)",
         R"("_rowTombstones":{"_stretches":[{"_count":3)", blocksReader},
        {"empty tombstone stretch", blocks, R"("_columnTombstones":{"_stretches":[{"_count":2)",
         R"("_columnTombstones":{"_stretches":[{"_count":0)", blocksReader},
        {"row style past the last row", blocks, R"("_rowStyles":{"_entries":[{"key":1)",
         R"("_rowStyles":{"_entries":[{"key":2)", blocksReader},
        {"filter past the table", blocks, R"("_endRow":2,"_endColumn":2},"_filter")",
         R"("_endRow":3,"_endColumn":2},"_filter")", blocksReader},
        {"empty range", blocks, R"("_beginRow":0,"_beginColumn":0,"_endRow":2)",
         R"("_beginRow":2,"_beginColumn":0,"_endRow":2)", blocksReader},
        {"unknown enumeration value", blocks, R"("_underline":{"hasValue":true,"value":4})",
         R"("_underline":{"hasValue":true,"value":5})", blocksReader},
        {"negative enumeration value", blocks, R"("_type":2)", R"("_type":-1)", blocksReader},
        {"list level past the last", blocks, R"("_level":{"hasValue":true,"value":3})",
         R"("_level":{"hasValue":true,"value":9})", blocksReader},
        {"variant index past the end", blocks, R"("_info":{"which":0)", R"("_info":{"which":6)", blocksReader},
        {"negative variant index", blocks, R"("_info":{"which":0)", R"("_info":{"which":-1)", blocksReader},
        {"unknown expression kind", blocks, R"("_root":{"hasValue":true,"value":{"which":7)",
         R"("_root":{"hasValue":true,"value":{"which":9)", blocksReader},
        {"operator without operands", blocks, R"({"_symbol":"-","_operands":[)",
         R"({"_symbol":"-","_operands":[],"x":[)", blocksReader},
        {"unregistered block class", blocks, R"("Vorn::DOM::Table")", R"("Vorn::DOM::Tables")", blocksReader},
        {"id never recorded", blocks, R"("polymorphic_id":2147483649)", R"("polymorphic_id":5)", blocksReader},
        {"invalid UUID", blocks, R"({"uuid":")", R"({"uuid":"x)", blocksReader},
        {"missing member", blocks, R"("_startRemoved")", R"("_startRemovedX")", blocksReader},
        {"text for a number", blocks, R"("_capturedColumns":0)", R"("_capturedColumns":"0")", blocksReader},
        {"table style areas", styles, R"("_areas":[{)", R"("_areas":[{},{)", stylesReader},
        {"note under another key", notes, R"({"key":{"uuid":")", R"({"key":{"uuid":"0)", notesReader},
        {"list name past the gallery", list, R"("_name":3)", R"("_name":18)", listReader},
        {"list levels", list, R"("_levels":[)",
         R"("_levels":[{"format":0,"text":"","start":1,"paraProps":{"hasValue":false},"runProps":{"hasValue":false}},)"
         R"({"format":0,"text":"","start":1,"paraProps":{"hasValue":false},"runProps":{"hasValue":false}},)"
         R"({"format":0,"text":"","start":1,"paraProps":{"hasValue":false},"runProps":{"hasValue":false}},)"
         R"({"format":0,"text":"","start":1,"paraProps":{"hasValue":false},"runProps":{"hasValue":false}},)"
         R"({"format":0,"text":"","start":1,"paraProps":{"hasValue":false},"runProps":{"hasValue":false}},)"
         R"({"format":0,"text":"","start":1,"paraProps":{"hasValue":false},"runProps":{"hasValue":false}},)"
         R"({"format":0,"text":"","start":1,"paraProps":{"hasValue":false},"runProps":{"hasValue":false}},)"
         R"({"format":0,"text":"","start":1,"paraProps":{"hasValue":false},"runProps":{"hasValue":false}},)",
         listReader},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto const at = c.json.find(c.from);
        // Stops the test when a fragment is no longer in the text. Otherwise a change in the
        // format could leave a case testing nothing, and replacing at npos would throw.
        ASSERT_NE(at, std::string::npos) << c.from;
        // Several cases share one text, so each bends its own copy.
        std::string bent = c.json;
        bent.replace(at, c.from.size(), c.to);
        c.read(bent);
    }
}

// A chart space is written as the list of its chart kinds alone. The overlap and the legend set
// here do not appear in the expected text, whose value closes right after the kinds, and the
// checks after reading look at the number and classes of the charts only.
TEST(DOMSerialization, AChartFrameCarriesTheKindsOfItsCharts)
{
    auto frame = frameWith(AbsoluteAnchor{});
    auto chart = std::make_shared<ChartSpace>();
    auto bar = std::make_unique<BarChart>();
    bar->setOverlap(std::int8_t(10));
    chart->getPlotArea().getCharts().push_back(std::move(bar));
    chart->getPlotArea().getCharts().push_back(std::make_unique<Line3DChart>());
    chart->setLegend(std::make_unique<ChartLegend>());
    frame->setChartSpace(chart);
    std::string const json = write(frame);
    // 0 stands for the bar chart and 3 for the 3D line chart, in the order in which they were
    // added.
    EXPECT_NE(json.find(R"("_chartSpace":{"hasValue":true,"value":{"_chartKinds":[0,3]}})"), std::string::npos)
        << json;
    auto const back = read<std::unique_ptr<Frame>>(json);
    // Both pointers are checked first, because the lines below dereference them.
    ASSERT_TRUE(back && back->getChartSpace());
    auto const& charts = back->getChartSpace()->getPlotArea().getCharts();
    // The count has to be right before the charts are taken by index.
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_TRUE(dynamic_cast<BarChart const*>(charts[0].get()));
    EXPECT_TRUE(dynamic_cast<Line3DChart const*>(charts[1].get()));
    EXPECT_EQ(back->getMediaID(), "media-2");
    std::string bent = json;
    // The 5 is the length of the fragment [0,3]. Kind 10 is not accepted, so both archives must
    // throw and not create a frame with a missing chart.
    bent.replace(bent.find("[0,3]"), 5, "[0,10]");
    expectRefusedByBoth<std::unique_ptr<Frame>>(bent);
}
} // namespace
