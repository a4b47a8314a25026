// What a copy records beside the copied blocks: exact values, formulas as
// text and array formulas per table, lists, media, field values and notes;
// and which blocks each copied cell holds on the clipboard.

#include "Controller/Clipboard/TestMediaStorage.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Clipboard/Copy/Ctrl_MediaDataCollector.h"
#include "Controller/Clipboard/Copy/Ctrl_ClipboardVerbatimBlocksCollector.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "Support/DocumentBuilders.h"
#include "Support/FormulaLiterals.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/variant.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
using VornTest::Documents::blocks;
using VornTest::Documents::cellOf;
using VornTest::Documents::factory;
using VornTest::Documents::paragraphOf;
using VornTest::Documents::runs;
using VornTest::Documents::text;

using Blocks = VerbatimBlocksCollector::Blocks;

// Numbers, errors, booleans, formulas, array formula parts and the table of contents all travel as
// a FieldInfo, so this one helper builds the special content of every kind of cell used below.
std::unique_ptr<DOM::FieldBlock> field(DOM::FieldInfo info)
{
    return std::make_unique<DOM::FieldBlock>(std::move(info));
}

// Used both to fill cells and to write the expected records, so that the two sides compare as the
// same alternative of the value type.
DOM::BlockValue<FloatNumber> number(double value)
{
    return DOM::BlockValue<FloatNumber>{FloatNumber(value)};
}

// A formula of the given array size (columns, rows) over a cell reference.
DOM::Formula arrayFormula(unsigned columns, unsigned rows)
{
    // The size alone sets this apart from an ordinary cell formula. Without it the formula cannot
    // serve as the anchor of array parts.
    DOM::Formula formula = VornTest::cellFormula(0, 0);
    formula.setArrayFormulaSize(Size2D<unsigned int>(columns, rows));
    return formula;
}

// The texts of a cell's clipboard blocks, one per paragraph; "<other>" for
// any other block.
std::vector<std::string> textsOf(Blocks const& cellBlocks)
{
    // A cell without blocks gives an empty list, while an empty paragraph gives one empty string,
    // so tests can tell the two apart.
    std::vector<std::string> texts;
    for (auto const& block : cellBlocks)
    {
        auto const* paragraph = cast<DOM::Paragraph>(block.get());
        if (paragraph == nullptr)
        {
            // The placeholder keeps the number and order of blocks visible; skipping the block
            // would make a mixed cell look like one with text only.
            texts.push_back("<other>");
            continue;
        }
        std::string line;
        // Only text runs contribute. Runs of other kinds are passed over silently, so these lists
        // say nothing about them.
        for (auto const& run : paragraph->getRuns())
            if (auto const* textRun = cast<DOM::TextRun>(run.get()))
                line += textRun->getText();
        texts.push_back(line);
    }
    return texts;
}

// A collector over a document's notes, a format handler and a storage.
struct Collecting
{
    explicit Collecting(DOM::UUIDContainer<DOM::Note> const* notes = nullptr)
        : media(storage)
        , collector(factory(), handler, engine, media, notes)
    {
    }

    // The first pair of indexes picks the cell in the source table, the second is its position
    // within the copied range and the one that ends up in the records. Cell (1, 1) of a range
    // starting at (1, 0) is passed as 1, 1, 0, 1.
    Blocks collect(DOM::Table const& table, unsigned long row, unsigned long column, unsigned long rangeRow,
                   unsigned long rangeColumn)
    {
        return collector.collectBlocks(table.getCellInfo(row, column), RowIndex(rangeRow), ColumnIndex(rangeColumn));
    }
    // Fits ranges that start at the table's first cell, where both positions are equal.
    Blocks collect(DOM::Table const& table, unsigned long row, unsigned long column)
    {
        return collect(table, row, column, row, column);
    }

    // The order of these members matters, since they are initialised as declared: media is built
    // from storage, and the collector from handler, engine and media. Values given to handler or
    // storage afterwards are still seen by the collector, which the tests rely on.
    std::shared_ptr<VornTest::TestMediaStorage> storage = std::make_shared<VornTest::TestMediaStorage>();
    Adapter::FormatHandler handler;
    Formulas::FormulaEngine engine;
    MediaDataCollector media;
    VerbatimBlocksCollector collector;
};

TEST(VerbatimBlocksCollector, ValueCellsRecordTheirValueAndShowItAsText)
{
    DOM::Table sheet(1, 3, UUID::generate());
    sheet.setCell(0, 0, cellOf(blocks(field(number(2.5)))));
    sheet.setCell(0, 1, cellOf(blocks(field(DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::Name}))));
    sheet.setCell(0, 2, cellOf(blocks(field(DOM::BlockValue<bool>{true}))));
    Collecting collecting;

    // The range starts at the first column: positions count from there.
    EXPECT_EQ(textsOf(collecting.collect(sheet, 0, 0, 0, 0)), std::vector<std::string>{"2.5"});
    EXPECT_EQ(textsOf(collecting.collect(sheet, 0, 1, 0, 1)), std::vector<std::string>{"#NAME?"});
    EXPECT_EQ(textsOf(collecting.collect(sheet, 0, 2, 0, 2)), std::vector<std::string>{"TRUE"});

    // Taking hands the records over and leaves the collector empty, which the second take at the
    // end of the test confirms. All cells must therefore be collected before the first take.
    Content::VerbatimMap const content = collecting.collector.takeFormattedCellsContent();
    ASSERT_EQ(content.count(sheet.getUUID()), 1U);
    Content::VerbatimData const& data = content.at(sheet.getUUID());
    // The records are compared as a list, so they must also come in the order in which the cells
    // were collected.
    std::vector<Content::ValueData> const expected{
        {CellIndex(0, 0), number(2.5)},
        {CellIndex(0, 1), DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::Name}},
        {CellIndex(0, 2), DOM::BlockValue<bool>{true}}};
    EXPECT_EQ(data.valueBlocks, expected);
    EXPECT_TRUE(data.formulas.empty());
    EXPECT_TRUE(data.formulaValueBlocks.empty());
    EXPECT_TRUE(collecting.collector.takeFormattedCellsContent().empty());
}

// A formula's result is recorded as a value only when it can be a number: true becomes 1 and false
// becomes 0, though the cell still shows TRUE or FALSE. Text and errors are shown but not
// recorded, and a formula not yet calculated gives neither. The formula text is recorded in every
// case.
TEST(VerbatimBlocksCollector, FormulaCellsRecordTheirTextAndOnlyNumericResults)
{
    struct Case
    {
        char const* name;
        Adapter::CachedCellValue result;
        std::vector<Content::ValueData> values;
        std::vector<std::string> shown;
    };
    Case const cases[] = {
        {"true", true, {{CellIndex(0, 0), number(1)}}, {"TRUE"}},
        {"false", false, {{CellIndex(0, 0), number(0)}}, {"FALSE"}},
        {"number", FloatNumber(-4), {{CellIndex(0, 0), number(-4)}}, {"-4"}},
        {"text", std::string("abc"), {}, {"abc"}},
        {"error", DOM::FormulaErrorType::DivisionByZero, {}, {"#DIV/0!"}},
        {"not calculated", boost::blank(), {}, {}},
    };
    for (auto const& c : cases)
    {
        // Each case gets its own sheet and collector, since records would otherwise pile up from
        // one case to the next.
        DOM::Table sheet(2, 2, UUID::generate());
        sheet.setCell(1, 1, cellOf(blocks(field(VornTest::cellFormula(0, 0)))));
        Collecting collecting;
        // Results are looked up by the table's UUID and the cell's place in the sheet, here (1,
        // 1), and not by its place in the copied range, which is (0, 0) below.
        collecting.handler.setCalculatedValue(sheet.getUUID(), CellIndex(1, 1), c.result);

        EXPECT_EQ(textsOf(collecting.collect(sheet, 1, 1, 0, 0)), c.shown) << c.name;
        Content::VerbatimMap const content = collecting.collector.takeFormattedCellsContent();
        Content::VerbatimData const& data = content.at(sheet.getUUID());
        ASSERT_EQ(data.formulas.size(), 1U) << c.name;
        // The index is the position in the range, while the offsets in the formula text come from
        // the sheet: from (1, 1) the referenced cell (0, 0) is one row up and one column left.
        EXPECT_EQ(data.formulas[0].index, CellIndex(0, 0)) << c.name;
        // Relative to the cell itself, whatever the range's position.
        EXPECT_EQ(data.formulas[0].formula, "=R[-1]C[-1]") << c.name;
        EXPECT_EQ(data.valueBlocks, c.values) << c.name;
        EXPECT_TRUE(data.formulaValueBlocks.empty()) << c.name;
        EXPECT_TRUE(data.arrayFormulas.empty()) << c.name;
    }
}

// A 2 by 2 array formula anchored at (1, 1) of a 4 by 4 sheet, its parts
// holding 1, 2, 3 and 4.
struct ArraySheet
{
    // Four rows and columns leave room around the array, so a copied range can begin outside it or
    // in the middle of it.
    DOM::Table sheet{4, 4, UUID::generate()};

    ArraySheet()
    {
        // Only the anchor holds the formula. Each other part holds its distance from the anchor,
        // rows first, so subtracting the shift from the part's position finds the anchor: (2, 1)
        // minus {1, 0} is (1, 1).
        sheet.setCell(1, 1, cellOf(blocks(field(arrayFormula(2, 2)))));
        sheet.setCell(1, 2, cellOf(blocks(field(DOM::ArrayFormulaShift{0, 1}))));
        sheet.setCell(2, 1, cellOf(blocks(field(DOM::ArrayFormulaShift{1, 0}))));
        sheet.setCell(2, 2, cellOf(blocks(field(DOM::ArrayFormulaShift{1, 1}))));
    }

    // The sheet stores only formulas and shifts, so the results have to be set on the handler of
    // each collector that should see them.
    void calculate(Adapter::FormatHandler& handler) const
    {
        handler.setCalculatedValue(sheet.getUUID(), CellIndex(1, 1), FloatNumber(1));
        handler.setCalculatedValue(sheet.getUUID(), CellIndex(1, 2), FloatNumber(2));
        handler.setCalculatedValue(sheet.getUUID(), CellIndex(2, 1), FloatNumber(3));
        // A text result in the last part separates two rules: the array's span has to reach this
        // cell, while no value is recorded for it.
        handler.setCalculatedValue(sheet.getUUID(), CellIndex(2, 2), std::string("text"));
    }
};

// The four copied cells must merge into one array formula record. The anchor opens it at (0, 1)
// and each later part moves its end, so the last part, sheet cell (2, 2), leaves it at (1, 2).
TEST(VerbatimBlocksCollector, AnArrayFormulaSpansFromItsAnchorToItsLastCopiedPart)
{
    ArraySheet const array;
    Collecting collecting;
    array.calculate(collecting.handler);
    // The range begins at (1, 0): positions are one row up.
    for (unsigned long row = 1; row <= 2; ++row)
        for (unsigned long column = 1; column <= 2; ++column)
            collecting.collect(array.sheet, row, column, row - 1, column);

    Content::VerbatimMap const content = collecting.collector.takeFormattedCellsContent();
    Content::VerbatimData const& data = content.at(array.sheet.getUUID());
    ASSERT_EQ(data.arrayFormulas.size(), 1U);
    EXPECT_FALSE(data.arrayFormulas[0].formula.empty());
    EXPECT_EQ(data.arrayFormulas[0].startIdx, CellIndex(0, 1));
    EXPECT_EQ(data.arrayFormulas[0].lastIdx, CellIndex(1, 2));
    // Three records for four cells, since the part at range position (1, 2) shows text. The
    // numeric parts are recorded like ordinary values beside the array formula.
    std::vector<Content::ValueData> const values{
        {CellIndex(0, 1), number(1)}, {CellIndex(0, 2), number(2)}, {CellIndex(1, 1), number(3)}};
    EXPECT_EQ(data.valueBlocks, values);
    EXPECT_TRUE(data.formulas.empty());
}

TEST(VerbatimBlocksCollector, ACopyStartingInsideAnArrayFormulaRecordsItAtItsFirstPart)
{
    // The reference to (0, 0) reads as R[-1]C[-1] from the anchor at (1, 1), but would read as
    // R[-2]C[-1] from the first copied part at (2, 1). The text therefore shows which cell the
    // formula was printed at.
    ArraySheet const array;
    Collecting whole;
    whole.collect(array.sheet, 1, 1);
    // The string is copied out because the map it comes from is a temporary that is gone after
    // this statement.
    std::string const anchorText = whole.collector.takeFormattedCellsContent().at(array.sheet.getUUID())
                                       .arrayFormulas.at(0)
                                       .formula;

    Collecting collecting;
    // The range is rows 2 to 3: the anchor's row is not copied.
    collecting.collect(array.sheet, 2, 1, 0, 0);
    // Sheet cell (2, 2) lies at (0, 1) in the range. It extends the record opened by (2, 1)
    // instead of starting a second one, although neither of them is the anchor.
    collecting.collect(array.sheet, 2, 2, 0, 1);
    Content::VerbatimMap const content = collecting.collector.takeFormattedCellsContent();
    Content::VerbatimData const& data = content.at(array.sheet.getUUID());
    ASSERT_EQ(data.arrayFormulas.size(), 1U);
    // Printed at the anchor, as if the anchor were copied.
    EXPECT_EQ(data.arrayFormulas[0].formula, anchorText);
    EXPECT_EQ(data.arrayFormulas[0].startIdx, CellIndex(0, 0));
    EXPECT_EQ(data.arrayFormulas[0].lastIdx, CellIndex(0, 1));
}

// A part that leads to no cell, or to a formula without an array size, stops the process. One that
// leads to a field of another kind throws instead.
TEST(VerbatimBlocksCollectorDeathTest, AnArrayPartNeedsItsAnchorToHoldAnArrayFormula)
{
    DOM::Table sheet(3, 3, UUID::generate());
    // Subtracting the shifts sends (1, 1) to (0, 0), which is erased below, and (2, 2) to (1, 1),
    // whose content is replaced twice in the course of the test. (1, 2) with shift {2, 2} would
    // land in row -1.
    sheet.setCell(1, 1, cellOf(blocks(field(DOM::ArrayFormulaShift{1, 1}))));
    sheet.setCell(2, 2, cellOf(blocks(field(DOM::ArrayFormulaShift{1, 1}))));
    sheet.setCell(1, 2, cellOf(blocks(field(DOM::ArrayFormulaShift{2, 2}))));
    sheet.eraseCell(0, 0);
    {
        Collecting collecting;
        EXPECT_DEATH(collecting.collect(sheet, 1, 1), "formulaCell");
        // A shift reaching past the sheet's first row names no cell either.
        EXPECT_DEATH(collecting.collect(sheet, 1, 2), "formulaCell");
    }
    // The anchor of (2, 2) is now a formula, so the lookup succeeds and the check of the array
    // size is the one that fails.
    sheet.setCell(1, 1, cellOf(blocks(field(VornTest::cellFormula(0, 0)))));
    {
        Collecting collecting;
        EXPECT_DEATH(collecting.collect(sheet, 2, 2), "arrayFormula.getArrayFormulaSize\\(\\)");
    }
    sheet.setCell(1, 1, cellOf(blocks(field(number(1)))));
    {
        Collecting collecting;
        // The anchor holds a number, so asking its field info for a formula makes boost::get
        // throw. This is an exception and no failed check, hence EXPECT_THROW.
        EXPECT_THROW(collecting.collect(sheet, 2, 2), boost::bad_get);
    }
}

// A value is recorded only for a cell whose whole content is that one value. Here the number
// shares its cell with a paragraph, so it stays a field block and shows up as "<other>" instead of
// "1".
TEST(VerbatimBlocksCollector, OtherContentIsCopiedWholeWithoutRecords)
{
    UUID const list = UUID::generate();
    auto numbered = paragraphOf(runs(text("item")));
    DOM::NumberingRef numRef;
    numRef.setNumListUUID(list);
    numbered->setNumRef(std::make_unique<DOM::NumberingRef>(numRef));

    DOM::Table sheet(1, 3, UUID::generate());
    sheet.setCell(0, 0, cellOf(blocks(std::move(numbered), field(number(1)))));
    sheet.setCell(0, 1, cellOf(blocks()));
    sheet.setCell(0, 2, cellOf(blocks(field(DOM::TableOfContentsInfo()))));
    Collecting collecting;

    EXPECT_EQ(textsOf(collecting.collect(sheet, 0, 0)), (std::vector<std::string>{"item", "<other>"}));
    EXPECT_TRUE(collecting.collect(sheet, 0, 1).empty());
    EXPECT_EQ(textsOf(collecting.collect(sheet, 0, 2)), std::vector<std::string>{"<other>"});

    // Not even an empty entry may remain for the sheet, so looking it up with at() would throw.
    EXPECT_TRUE(collecting.collector.takeFormattedCellsContent().empty());
    // The cell's paragraph reported its list; the field block its value.
    std::vector<DOM::NumberedList> const lists{DOM::NumberedList(list)};
    EXPECT_EQ(collecting.collector.takeUsedNumberedLists(lists), lists);
    // One value belongs to the number beside the paragraph and one to the table of contents. A
    // field block that is copied as it stands needs a stored value, because a reader of the
    // content takes one for each block it meets.
    EXPECT_EQ(collecting.collector.takeFieldValues().fieldBlockValues.size(), 2U);
}

TEST(VerbatimBlocksCollector, ANestedTableRecordsUnderItsOwnUUIDAndPositions)
{
    auto inner = std::make_unique<DOM::Table>(2, 2, UUID::generate());
    // Read before the table is moved into the outer cell, after which inner is null.
    UUID const innerUUID = inner->getUUID();
    inner->setCell(1, 0, cellOf(blocks(field(number(7)))));
    DOM::Table outer(1, 2, UUID::generate());
    // The nested table sits in the second column, so its position in the outer table, (0, 1),
    // differs from that of its only filled cell, (1, 0). A mix-up of the two would show in the
    // records.
    outer.setCell(0, 1, cellOf(blocks(std::move(inner))));
    outer.setCell(0, 0, cellOf(blocks(field(number(1)))));
    Collecting collecting;

    collecting.collect(outer, 0, 0);
    // Collecting this one outer cell also works through the cells of the table inside it. The
    // inner number is replaced by its text in the copy, and its value is recorded on the way.
    Blocks const copied = collecting.collect(outer, 0, 1);
    ASSERT_EQ(copied.size(), 1U);
    auto const& innerCopy = dynamic_cast<DOM::Table const&>(*copied[0]);
    EXPECT_EQ(innerCopy.getUUID(), innerUUID);
    // The nested cell holds its displayed value; its empty neighbours nothing.
    EXPECT_EQ(textsOf(derefPtr(innerCopy.getCell(1, 0)).getRawBlocks()), std::vector<std::string>{"7"});

    Content::VerbatimMap const content = collecting.collector.takeFormattedCellsContent();
    EXPECT_EQ(content.size(), 2U);
    EXPECT_EQ(content.at(outer.getUUID()).valueBlocks,
              (std::vector<Content::ValueData>{{CellIndex(0, 0), number(1)}}));
    // The position counts from the nested table's own first cell, since that table is always
    // copied whole, wherever the outer range begins.
    EXPECT_EQ(content.at(innerUUID).valueBlocks, (std::vector<Content::ValueData>{{CellIndex(1, 0), number(7)}}));
}

TEST(VerbatimBlocksCollector, PivotCellsRecordUnderTheirOwnTable)
{
    // Another table is collected first, so a pivot cell that failed to switch tables would add its
    // record here. The count of 1 checked at the end rules that out.
    DOM::Table before(1, 1, UUID::generate());
    before.setCell(0, 0, cellOf(blocks(field(number(1)))));

    DOM::Table sheet(3, 2, UUID::generate());
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
    pivot.setSize(Size2D<unsigned int>(2, 2));
    // Positions count from the pivot's anchor. The anchor is sheet cell (1, 0), so pivot position
    // (1, 1) is sheet cell (2, 1).
    pivot.setValue(1, 1, DOM::PivotTableValue(blocks(field(number(9)))));
    auto anchor = std::make_unique<DOM::Cell>();
    anchor->setPivotTable(pivot);
    sheet.setCell(1, 0, std::move(anchor));

    Collecting collecting;
    collecting.collect(before, 0, 0);
    // (2, 1) shows the pivot value at (1, 1) from the anchor; (1, 1) none.
    EXPECT_EQ(textsOf(collecting.collect(sheet, 2, 1, 1, 1)), std::vector<std::string>{"9"});
    // Sheet cell (1, 1) is pivot position (0, 1), which was given no value. It lies inside the
    // pivot table but yields no blocks and no record.
    EXPECT_TRUE(collecting.collect(sheet, 1, 1, 0, 1).empty());

    Content::VerbatimMap const content = collecting.collector.takeFormattedCellsContent();
    EXPECT_EQ(content.at(before.getUUID()).valueBlocks.size(), 1U);
    EXPECT_EQ(content.at(sheet.getUUID()).valueBlocks,
              (std::vector<Content::ValueData>{{CellIndex(1, 1), number(9)}}));
    // No record may be filed under an empty UUID either, which would mean that the pivot cell's
    // table was not known when its value was recorded.
    EXPECT_EQ(content.count(UUID()), 0U);
}

TEST(VerbatimBlocksCollector, NotesOfCopiedCellsTravelOnceEach)
{
    DOM::UUIDContainer<DOM::Note> notes;
    UUID const shared = UUID::generate();
    notes.insert(DOM::Note(shared, blocks(paragraphOf(runs(text("note"))))));
    // The note hangs on the cell's style and not on its content, so the collector has to look at
    // the style to find it.
    auto withNote = [&](UUID const& note)
    {
        DOM::CellStyle style;
        style.setNoteUUID(DOM::NoteUUID(note));
        auto cell = cellOf(blocks(paragraphOf(runs(text("c")))));
        cell->setSharedStyle(factory().create(style));
        return cell;
    };
    DOM::Table sheet(1, 4, UUID::generate());
    // Four situations in one row: two cells share a note, one names a note the document does not
    // have, and one has no note. Only the shared note may come out, and only once.
    sheet.setCell(0, 0, withNote(shared));
    sheet.setCell(0, 1, withNote(shared));
    sheet.setCell(0, 2, withNote(UUID::generate())); // not among the document's notes
    sheet.setCell(0, 3, cellOf(blocks()));

    // The collector gets the address of the container, so notes must outlive it.
    Collecting collecting(&notes);
    for (unsigned long column = 0; column < 4; ++column)
        collecting.collect(sheet, 0, column);
    Content::Notes const taken = collecting.collector.takeNotes();
    EXPECT_EQ(taken.size(), 1U);
    EXPECT_TRUE(taken == notes);
    EXPECT_TRUE(collecting.collector.takeNotes().empty());

    // A document without notes collects none.
    Collecting withoutNotes;
    // The cell does name a note, but without a container there is nothing to look it up in.
    withoutNotes.collect(sheet, 0, 0);
    EXPECT_TRUE(withoutNotes.collector.takeNotes().empty());
}

TEST(VerbatimBlocksCollector, ListsAreTakenInTheDocumentsOrderAndOnlyWhenRecorded)
{
    UUID const a = UUID::generate();
    UUID const b = UUID::generate();
    UUID const missing = UUID::generate();
    // An empty optional gives a numbering reference that names no list, which is a different case
    // from a paragraph with no reference at all. Both are tried below.
    auto paragraphIn = [](boost::optional<UUID> list)
    {
        DOM::Paragraph paragraph;
        DOM::NumberingRef numRef;
        numRef.setNumListUUID(list);
        paragraph.setNumRef(std::make_unique<DOM::NumberingRef>(numRef));
        return paragraph;
    };
    Collecting collecting;
    std::vector<DOM::NumberedList> const documentLists{DOM::NumberedList(a), DOM::NumberedList(b)};
    EXPECT_TRUE(collecting.collector.takeUsedNumberedLists(documentLists).empty());

    // List b comes before a and is repeated, one list is unknown to the document, one reference is
    // empty and one holds an empty UUID. Taking filters the document's lists by what was recorded,
    // so the result is still a, then b.
    for (auto const& list : {boost::optional<UUID>(b), boost::optional<UUID>(missing), boost::optional<UUID>(a),
                             boost::optional<UUID>(b), boost::optional<UUID>(), boost::optional<UUID>(UUID())})
        collecting.collector.collectListInfo(paragraphIn(list));
    collecting.collector.collectListInfo(DOM::Paragraph());
    EXPECT_EQ(collecting.collector.takeUsedNumberedLists(documentLists), documentLists);
}

TEST(VerbatimBlocksCollector, PicturesAreCollectedOnceByTheirMedium)
{
    Collecting collecting;
    // The medium is added after the collector was built. It is found all the same, because the
    // storage is shared through the pointer.
    collecting.storage->add("pic", "https://pic");
    // The two pictures differ in size but name the same medium, and the medium's name alone
    // decides what is collected. A picture with an empty name adds nothing.
    DOM::DrawingRun const picture("pic", Size2D<float>(10, 10));
    DOM::DrawingRun const again("pic", Size2D<float>(20, 20));
    DOM::DrawingRun const withoutMedium("", Size2D<float>(10, 10));
    for (DOM::DrawingRun const* run : {&picture, &again, &withoutMedium})
        collecting.collector.collectPictureInfo(*run);
    Content::MediaDataMap const media = collecting.collector.takeMediaDataMap();
    EXPECT_EQ(media, (Content::MediaDataMap{{"pic", Content::MediaData("https://pic", 0)}}));
    // The collector works with the media collector it was given and not with a copy, so the name
    // can be read there after the media data has been taken.
    EXPECT_EQ(collecting.media.takeMediaIDs(), std::vector<std::string>{"pic"});
}

TEST(VerbatimBlocksCollector, FieldValuesFollowTheOrderTheCopyMeetsThem)
{
    Collecting collecting;
    DOM::FieldRun const first;
    DOM::FieldRun const last(DOM::FieldType::PageNumber);
    DOM::FieldBlock const block(DOM::TableOfContentsInfo{});
    // The block's value holds a field run of its own, in a table cell.
    auto innerRun = std::make_unique<DOM::FieldRun>();
    // Moving an owning pointer does not move the run it points to, so this reference remains
    // usable for setting the run's value after the run has gone into a paragraph.
    DOM::FieldRun const& inner = *innerRun;
    DOM::RunVector innerRuns;
    innerRuns.push_back(std::move(innerRun));
    auto valueTable = std::make_unique<DOM::Table>(1, 1);
    valueTable->setCell(0, 0, cellOf(blocks(std::make_unique<DOM::Paragraph>(std::move(innerRuns)))));
    Adapter::FormatHandler& handler = collecting.handler;
    handler.getFieldsCache().setValue(first, "1");
    handler.getFieldsCache().setValue(inner, "inner");
    handler.getFieldsCache().setValue(last, "3");
    // The value set for the block contains a table whose cell holds the inner run, so that run can
    // be reached only by walking through the block's stored value.
    handler.getFieldsCache().setValue(block, blocks(paragraphOf(runs(text("Contents"))), std::move(valueTable)));

    // The order of these calls is what is being tested, as the stored values carry no link to
    // their fields.
    collecting.collector.collectFieldValue(first);
    collecting.collector.collectFieldValue(block);
    collecting.collector.collectFieldValue(last);
    collecting.collector.collectFieldValue(DOM::FieldRun()); // no value yet

    Content::FieldValues const values = collecting.collector.takeFieldValues();
    // "inner" stands between "1" and "3" because the block's value is walked as soon as the block
    // is collected. The field without a value still adds an empty string: leaving it out would
    // give its place to the next field and leave the last one without a value.
    EXPECT_EQ(values.fieldRunValues, (std::vector<std::string>{"1", "inner", "3", ""}));
    ASSERT_EQ(values.fieldBlockValues.size(), 1U);
    EXPECT_EQ(textsOf(values.fieldBlockValues[0]), (std::vector<std::string>{"Contents", "<other>"}));
    EXPECT_TRUE(collecting.collector.takeFieldValues().fieldRunValues.empty());
}
} // namespace
