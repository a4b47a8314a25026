// Cell notes on the main road: a note inserted once and linked from the cells
// of a range (merged areas by their top-left cell, pivot cells never), its
// text and size, removal, and the notes a duplicated worksheet gets; undo and
// redo restore notes and cell styles exactly.

#include "Controller/OperationGeneratorsProcessing/WorkbookFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "platform/Adapter/TestDocuments.h"
#include "Support/DocumentBuilders.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;

// Drives the translator's note actions on an in-memory workbook and checks two stores separately:
// the document's container of notes and the note UUID in each cell's style. Either can change
// without the other, so a cell may go on naming a note that has left the container. The fixture
// classes hold the workbook and read both stores, and the cell address made here tells the
// translator which sheet to work on. For duplication, a separate struct builds two sheets that
// share note UUIDs, and the operations are gathered in a sink before they are executed.
DOM::NativeNodeAddress cellsOf(unsigned long sheet)
{
    return FactoryTest::sheetCollection(sheet, DOM::NativeDOMNodeType::CellCollection);
}

// The note UUID a cell's style names; nil for none.
UUID noteOf(DOM::Table const& sheet, unsigned long row, unsigned long column)
{
    // A position may have no cell and a cell may have no style, so both are tested before the
    // style is read. Either case gives the nil UUID.
    DOM::Cell const* cell = sheet.getCell(row, column);
    return cell != nullptr && cell->getSharedStyle() ? cell->getStyle().getNoteUUID().get() : UUID();
}

class Notes : public ::testing::Test
{
protected:
    // The default is two sheets of 4 x 4 cells. A derived fixture passes its own sheets, which
    // must be complete by then because the workbook takes them over.
    explicit Notes(std::vector<std::unique_ptr<DOM::Table>> sheets = FactoryTest::sheets(2, 4, 4))
        : workbook(std::move(sheets))
    {
    }
    DOM::Table& sheet() { return workbook.sheet(0); }
    // The leading :: is needed because this member hides the free function of the same name.
    UUID noteOf(unsigned long row, unsigned long column) { return ::noteOf(sheet(), row, column); }
    DOM::UUIDContainer<DOM::Note>& notes() { return workbook.workbook.document->getNotes(); }

    VornTest::TranslatorOnWorkbook workbook;
};

// The first sheet: (0,0) merged over 2x2, a pivot table at (2,2) whose
// result covers rows and columns 2 and 3.
std::vector<std::unique_ptr<DOM::Table>> mergedAndPivot()
{
    auto sheets = FactoryTest::sheets(1, 4, 4);
    auto merged = std::make_unique<DOM::Cell>();
    // The merge properties count the rows and columns beyond the cell itself, so 1 and 1 make an
    // area of 2 x 2.
    merged->setMergeProps(DOM::CellMergeProps{1, 1});
    sheets[0]->setCell(0, 0, std::move(merged));
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
    pivot.setSize(Size2D<unsigned int>(2, 2));
    // The cell is put in place first because the next line dereferences what getCell returns.
    sheets[0]->setCell(2, 2, std::make_unique<DOM::Cell>());
    sheets[0]->getCell(2, 2)->setPivotTable(pivot);
    return sheets;
}

class NotesOverMergedAndPivotCells : public Notes
{
protected:
    NotesOverMergedAndPivotCells()
        : Notes(mergedAndPivot())
    {
    }
};

DOM::BlockVector textOf(char const* value)
{
    DOM::BlockVector result;
    result.push_back(para(text(value)));
    return result;
}

TEST_F(Notes, OneNoteIsInsertedAndLinkedFromEveryCellOfTheRange)
{
    // The end of a range is exclusive: (1, 1, 3, 2) covers rows 1 and 2 of column 1, which is two
    // cells and still one note.
    UUID const uuid = workbook.translator->insertNote(cellsOf(0), TableRange(1, 1, 3, 2), boost::none);
    ASSERT_FALSE(uuid.isNil());
    EXPECT_EQ(notes().size(), 1u);
    ASSERT_TRUE(notes().contains(uuid));
    // All 16 cells are compared, so a link written outside the range fails as surely as a missing
    // one.
    for (unsigned long row = 0; row < 4; ++row)
        for (unsigned long column = 0; column < 4; ++column)
            EXPECT_EQ(noteOf(row, column) == uuid, row >= 1 && row < 3 && column == 1) << row << ", " << column;
    workbook.expectExactUndoAndRedo();

    // A given note keeps its UUID.
    DOM::Note given(UUID::generate(), textOf("hi"));
    EXPECT_EQ(workbook.translator->insertNote(cellsOf(0), TableRange(0, 0, 1, 1), given), given.getUUID());
    EXPECT_TRUE(*notes().find(given.getUUID()) == given);
}

TEST_F(NotesOverMergedAndPivotCells, AMergedAreaIsLinkedByItsTopLeftCellAndPivotCellsNever)
{
    // The range covers rows 0 and 1 of columns 0 to 2. Four of its six cells belong to the merged
    // area and share one link at (0,0); (0,2) and (1,2) are linked on their own, which makes three
    // links.
    UUID const uuid = workbook.translator->insertNote(cellsOf(0), TableRange(0, 0, 2, 3), boost::none);
    EXPECT_EQ(noteOf(0, 0), uuid);
    EXPECT_TRUE(noteOf(0, 1).isNil());
    EXPECT_TRUE(noteOf(1, 0).isNil());
    EXPECT_TRUE(noteOf(1, 1).isNil());
    EXPECT_EQ(noteOf(0, 2), uuid);
    EXPECT_EQ(noteOf(1, 2), uuid);
    workbook.expectExactUndoAndRedo();

    // Pivot cells only: nothing inserted, and no note is named.
    std::size_t const count = notes().size();
    // This range is exactly the 2 x 2 pivot result, so no cell is left to link. The nil UUID tells
    // the caller that no note was made.
    EXPECT_TRUE(workbook.translator->insertNote(cellsOf(0), TableRange(2, 2, 4, 4), boost::none).isNil());
    EXPECT_EQ(notes().size(), count);
}

TEST_F(Notes, TextAndSizeAreOneStepAndAnEmptyTextRemovesTheNote)
{
    UUID const uuid = workbook.translator->insertNote(cellsOf(0), TableRange(0, 0, 1, 1), boost::none);
    workbook.translator->updateNoteTextAndExtent(uuid, textOf("hi"), Size2D<float>(3, 4));
    DOM::Note const* note = notes().find(uuid);
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->getBlocks().size(), 1u);
    EXPECT_TRUE(note->getExtent() == Size2D<float>(3, 4));
    // A full copy of the document, so that redo is compared with everything the action changed and
    // not just with the note.
    DOM::Document const changed(*workbook.workbook.document);
    ASSERT_TRUE(workbook.translator->undo());
    // The note is looked up again after each undo or redo instead of using the earlier pointer,
    // which may no longer refer to a live note. One undo takes back both the text and the size.
    EXPECT_TRUE(notes().find(uuid)->getBlocks().empty());
    EXPECT_FALSE(notes().find(uuid)->getExtent());
    ASSERT_TRUE(workbook.translator->redo());
    EXPECT_TRUE(*workbook.workbook.document == changed);

    // No paragraph, only other blocks, or one paragraph without runs: the
    // note goes and the cell keeps its UUID.
    for (int kind = 0; kind < 3; ++kind)
    {
        // Kind 0 leaves the list empty, kind 1 holds a table but no paragraph, and kind 2 holds a
        // paragraph without runs.
        DOM::BlockVector blocks;
        if (kind == 1)
            blocks.push_back(table(1, 1));
        if (kind == 2)
            blocks.push_back(para());
        workbook.translator->updateNoteText(uuid, std::move(blocks));
        EXPECT_EQ(notes().find(uuid), nullptr) << kind;
        EXPECT_EQ(noteOf(0, 0), uuid);
        // Each pass must end with the note back in the container, or the next kind would have
        // nothing to remove.
        ASSERT_TRUE(workbook.translator->undo());
        EXPECT_NE(notes().find(uuid), nullptr);
    }

    // Unknown notes: nothing at all.
    DOM::Document const before(*workbook.workbook.document);
    workbook.translator->updateNoteTextAndExtent(UUID::generate(), textOf("x"), Size2D<float>(1, 1));
    workbook.translator->updateNoteExtent(UUID::generate(), boost::none);
    EXPECT_TRUE(*workbook.workbook.document == before);
}

TEST_F(Notes, RemovalTakesTheKnownNotesAndKeepsTheLinks)
{
    UUID const first = workbook.translator->insertNote(cellsOf(0), TableRange(0, 0, 1, 1), boost::none);
    UUID const second = workbook.translator->insertNote(cellsOf(0), TableRange(1, 1, 2, 2), boost::none);
    // The unknown UUID comes first in the list, so the test also shows that it does not stop the
    // removal of the known one after it.
    workbook.translator->removeNotes({UUID::generate(), second});
    EXPECT_TRUE(notes().contains(first));
    EXPECT_FALSE(notes().contains(second));
    EXPECT_EQ(noteOf(1, 1), second);
    // Bringing the second note back gives removeAllNotes two notes to take, and the single undo
    // after it must return both.
    ASSERT_TRUE(workbook.translator->undo());
    EXPECT_TRUE(notes().contains(second));

    workbook.translator->removeAllNotes();
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(noteOf(0, 0), first);
    ASSERT_TRUE(workbook.translator->undo());
    EXPECT_EQ(notes().size(), 2u);
}

// A worksheet whose cells (0,0) and (2,3) have notes, and its copy.
struct Duplicated
{
    Duplicated()
    {
        auto sheets = FactoryTest::sheets(1, 4, 4);
        for (auto const& at : {std::make_pair(0ul, 0ul), std::make_pair(2ul, 3ul)})
        {
            DOM::Note note(UUID::generate(), textOf("n"));
            DOM::CellStyle style;
            // The style takes the UUID while the note is still whole; the note is moved into the
            // list only at the end of the pass.
            style.setNoteUUID(DOM::NoteUUID(note.getUUID()));
            auto cell = VornTest::Documents::cellOf(blocks(para(text("x"))));
            cell->setSharedStyle(VornTest::Documents::factory().create(style));
            sheets[0]->setCell(at.first, at.second, std::move(cell));
            notes.push_back(std::move(note));
        }
        // The sheet is copied after its cells are filled, so both sheets start out naming the same
        // two notes.
        sheets.push_back(std::make_unique<DOM::Table>(*sheets[0]));
        road = std::make_unique<VornTest::TranslatorOnWorkbook>(std::move(sheets));
        // The notes go straight into the document's container, since the workbook is built from
        // sheets alone.
        for (auto const& note : notes)
            road->workbook.document->getNotes().insert(note);
    }
    std::vector<DOM::Note> notes;
    std::unique_ptr<VornTest::TranslatorOnWorkbook> road;
};

TEST(NotesOfADuplicatedWorksheet, TheCopyGetsItsOwnNotesUnderFreshUUIDs)
{
    Duplicated duplicated;
    VornTest::TranslatorOnWorkbook& road = *duplicated.road;
    DOM::Document const before(*road.workbook.document);
    // The source is a copy of the first sheet, while the address passed below names the second
    // one, where the new links are written.
    DOM::Table const source(road.sheet(0));
    Controller::StoreToVectorOperationGeneratorsSink sink;
    road.translator->addInsertNotesForDuplicatedTableOpGenerators(source, cellsOf(1), sink);
    ASSERT_TRUE(road.translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));

    auto const& notes = road.workbook.document->getNotes();
    // Two original notes and one copy of each make four.
    EXPECT_EQ(notes.size(), 4u);
    for (auto const& at : {std::make_pair(0ul, 0ul), std::make_pair(2ul, 3ul)})
    {
        UUID const original = noteOf(road.sheet(0), at.first, at.second);
        UUID const copied = noteOf(road.sheet(1), at.first, at.second);
        EXPECT_TRUE(notes.contains(original));
        // This has to stop the test on failure, because the lookup below is dereferenced without a
        // check.
        ASSERT_TRUE(notes.contains(copied));
        EXPECT_NE(copied, original);
        EXPECT_TRUE(notes.find(copied)->getBlocks().size() == 1u);
    }

    DOM::Document const changed(*road.workbook.document);
    ASSERT_TRUE(road.translator->undo());
    EXPECT_TRUE(*road.workbook.document == before);
    ASSERT_TRUE(road.translator->redo());
    EXPECT_TRUE(*road.workbook.document == changed);
}
} // namespace
