// Worksheet actions through the translator on a local server: a workbook
// whose sheets each have their header/footer pair in the sequence, read
// back with the sheets and the sheet the host is told to show, and exact
// undo and redo of each step.

#include "Controller/Charts/ChartSheets.h"
#include "Controller/HeaderFooterFixture.h"

#include "Controller/Charts/Ctrl_ChartUtils.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_Utils.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "Utils/Public/Callable/CallableRef.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using VornTest::HeaderFooterDocument;
using VornTest::named;
using NT = DOM::NativeDOMNodeType;
using Sequence = std::vector<UUID>;

// Sheet i gets its pair from 1 + i and its own UUID from 100 + i, so the two number ranges stay
// apart as long as a test has fewer than 100 sheets.
UUID pairOf(std::size_t sheet)
{
    return named(static_cast<std::uint8_t>(1 + sheet));
}
UUID sheetUUID(std::size_t sheet)
{
    return named(static_cast<std::uint8_t>(100 + sheet));
}

// Addresses the sheet itself; tests append a cell or frame collection to the result to reach what
// lies inside it.
DOM::NativeNodeAddress sheetAddress(std::size_t index)
{
    return DOM::NodeAddressUtils::makeAddress(NT::WorksheetCollection, NodeAddressing::AddressInList(index));
}

// Takes the sheet over and hands the same one back, now with a new props object in which only
// visibility was set.
std::unique_ptr<DOM::Table> hidden(std::unique_ptr<DOM::Table> sheet)
{
    auto props = std::make_shared<DOM::TableProps>();
    props->setVisible(false);
    sheet->setProps(props);
    return sheet;
}

// Sheets S0, S1, ... of 2 x 2 cells (those marked false hidden), sheet i
// shown with pair H(i) of the sequence.
std::unique_ptr<DOM::Document> sheetsWithPairs(std::vector<bool> const& visible)
{
    DOM::BlockVector sheets;
    for (std::size_t i = 0; i < visible.size(); ++i)
    {
        // The UUID is fixed at construction, so that a test can still tell which sheet is which
        // after an insertion, a removal or a move.
        auto sheet = std::make_unique<DOM::Table>(2, 2, sheetUUID(i));
        sheet->setName("S" + std::to_string(i));
        sheets.push_back(visible[i] ? std::move(sheet) : hidden(std::move(sheet)));
    }
    auto document = workbook(std::move(sheets));
    // Each pair is made with the UUID of the one after it and the last with a nil UUID, so three
    // sheets give H(0) to H(1) to H(2) to the end.
    for (std::size_t i = 0; i < visible.size(); ++i)
        document->getHeadersFooters().insert(
            VornTest::makePair(pairOf(i), i + 1 < visible.size() ? pairOf(i + 1) : UUID()));
    // The chain is entered through the section props, which name its first pair. This presumes at
    // least one sheet, as pairOf(0) is inserted only then.
    document->getProps().defaultSectionProps = VornTest::sectionNaming(pairOf(0));
    return document;
}

// A workbook document with its translator that also records what the sheet callback is told. Tests
// change it through the translator and then read the sheets, the entries and the record back from
// it.
class Book : public HeaderFooterDocument
{
public:
    explicit Book(std::vector<bool> const& visible = {true, true, true})
        : HeaderFooterDocument(sheetsWithPairs(visible))
    {
        // The chart test builds and resolves ranges through this engine, so it has to know the
        // workbook before any test body runs.
        environment.formulaEngine.setWorkbook(document.get());
    }

    std::size_t count() const { return document->getMainText().getBlocks().size(); }
    DOM::Table const& sheet(std::size_t index) const
    {
        // An index past the end throws from at(), and a block that is no table throws
        // std::bad_cast, so a wrong index ends the test instead of reading a wrong block.
        return dynamic_cast<DOM::Table const&>(*document->getMainText().getBlocks().at(index));
    }
    std::vector<UUID> sheetUUIDs() const
    {
        std::vector<UUID> result;
        for (std::size_t i = 0; i < count(); ++i)
            result.push_back(sheet(i).getUUID());
        return result;
    }
    // Reads the whole sequence starting from the first sheet's address. It can be longer than the
    // number of sheets, as appending a sheet shows.
    Sequence entries() const { return sequence(sheetAddress(0)); }

    // What the sheet callback heard, once per call.
    std::vector<boost::optional<UUID>> shown;
    // Made from the member record and not from a local lambda, so what it refers to lives as long
    // as the Book.
    auto onSheet() { return makeCallableRef<void(boost::optional<UUID> const&)>(record); }

private:
    // The lambda holds this, so a copied or moved Book would go on writing to the first one's
    // list.
    std::function<void(boost::optional<UUID> const&)> record = [this](boost::optional<UUID> const& uuid) {
        shown.push_back(uuid);
    };
};

using Shown = std::vector<boost::optional<UUID>>;
} // namespace

TEST(WorksheetInsertion, ANewSheetAndItsEntryGoAtTheIndexAndAreShown)
{
    // Three sheets exist, so these indices stand for before the first, between two sheets, and
    // after the last.
    for (std::size_t const index : {0u, 1u, 3u})
    {
        Book book;
        book.expectOneExactStep([&] { book.translator->insertWorksheet(index, "Sheet", book.onSheet()); });
        ASSERT_EQ(book.count(), 4u) << index;
        DOM::Table const& added = book.sheet(index);
        // The overload without a size makes a sheet of 20 rows and 10 columns.
        EXPECT_EQ(added.getLiveRowsCount().get(), 20u);
        EXPECT_EQ(added.getLiveColsCount().get(), 10u);
        EXPECT_EQ(added.getName(), "Sheet");
        EXPECT_FALSE(added.getUUID().isNil());
        // A single element also means that undoing and redoing the step did not call the callback
        // again.
        EXPECT_EQ(book.shown, Shown{added.getUUID()});

        // Appending also puts a copy of the last pair after the new one, so
        // that the positions past the end keep showing what they showed.
        Sequence entries = book.entries();
        ASSERT_EQ(entries.size(), index == 3 ? 5u : 4u) << index;
        // Cuts off the extra copy that only appending leaves, so that one check serves all three
        // indices.
        entries.resize(4);
        Sequence const old{pairOf(0), pairOf(1), pairOf(2)};
        EXPECT_EQ(std::count(old.begin(), old.end(), entries[index]), 0) << "a new entry at " << index;
        // Taking the new entry out has to leave the old list in its old order. For index 1, {H0,
        // new, H1, H2} becomes {H0, H1, H2}.
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
        EXPECT_EQ(entries, old) << "the other sheets keep their entries, index " << index;
    }
}

TEST(WorksheetInsertion, ThePrefixGivesAFreeNameTheGivenNameStandsAndEverySheetHasItsOwnUUID)
{
    Book book;
    // The string is only a prefix here: S1 is taken, so the translator adds a number and the sheet
    // becomes "S1 2".
    book.translator->insertWorksheet(3, "S1", book.onSheet());
    EXPECT_EQ(book.sheet(3).getName(), "S1 2");
    // This overload takes a size and a finished name, and uses the name as it stands although a
    // sheet S0 exists already.
    book.translator->insertWorksheet(0, 3, 4, std::string("S0"), book.onSheet());
    EXPECT_EQ(book.sheet(0).getName(), "S0") << "uniqueness is the caller's matter";
    EXPECT_EQ(book.sheet(0).getLiveRowsCount().get(), 3u);
    EXPECT_EQ(book.sheet(0).getLiveColsCount().get(), 4u);
    // The insertion at 0 moved every sheet up by one, so index 4 is the sheet added first, which
    // was at 3.
    EXPECT_NE(book.sheet(0).getUUID(), book.sheet(4).getUUID());
    ASSERT_EQ(book.shown.size(), 2u);
    EXPECT_EQ(book.shown[1], book.sheet(0).getUUID());
}

// EXPECT_DEATH runs its statement in a child process, so the book here stays unchanged and serves
// all three checks.
TEST(WorksheetInsertionDeathTest, AnIndexPastTheEndOrAnEmptyPrefixStopsTheProcess)
{
    Book book;
    // With three sheets, index 3 is still valid for an insertion, where it appends, but not for
    // the removal below, which needs an existing sheet.
    EXPECT_DEATH(book.translator->insertWorksheet(4, "Sheet", book.onSheet()),
                 "indexToInsert <= worksheetBlocks.size\\(\\)");
    EXPECT_DEATH(book.translator->insertWorksheet(0, "", book.onSheet()), "!namePrefix.empty\\(\\)");
    EXPECT_DEATH(book.translator->removeWorksheet(3, book.onSheet()), "index < worksheetsSize");
}

TEST(Worksheets, ReadingTheSheetListOfADocumentThatIsNoWorkbookThrowsBadCast)
{
    HeaderFooterDocument letter{textDocument(blocks(para(text("a"))))};
    Controller::StoreToVectorOperationGeneratorsSink sink;
    EXPECT_THROW(letter.translator->addMoveWorksheetOpGenerators(0, 1, sink), std::bad_cast);
    EXPECT_THROW(letter.translator->createSetAllWorksheetsVisibleOpGenerators(), std::bad_cast);
    EXPECT_THROW(letter.translator->createRemoveWorksheetOpGenerators(0), std::bad_cast);
    // The failed call threw before it stored any generator, so no half-built move is left in the
    // sink.
    EXPECT_TRUE(sink.isEmpty());
}

TEST(WorksheetDuplication, TheCopyFollowsTheSourceWithItsOwnEntryChartsAndNotes)
{
    Book book;
    // Sheet 0: numbers under a header row, a note at (1, 0), then frames: a
    // picture, a chart of its own cells, a chart of sheet 1's cells.
    DOM::Table& source = dynamic_cast<DOM::Table&>(*book.document->getMainText().getBlocks()[0]);
    // Row 0 gets text and row 1 the numbers 1 and 2, so that a chart over both rows finds a header
    // row above its values.
    for (unsigned long column = 0; column < 2; ++column)
    {
        source.setCell(0, column, VornTest::AutoFill::cellOfToken("t"));
        source.setCell(1, column, VornTest::AutoFill::cellOfToken(std::to_string(column + 1)));
    }
    DOM::NativeNodeAddress cells = sheetAddress(0);
    cells.appendItems(DOM::NativeFixedNodeAddress(NT::CellCollection));
    // Range ends are exclusive: (1, 0, 2, 1) is the one cell at row 1, column 0, and (0, 0, 2, 2)
    // further down is the whole sheet.
    book.translator->insertNote(cells, TableRange(1, 0, 2, 1), boost::none);
    DOM::NativeNodeAddress frames = sheetAddress(0);
    frames.appendItems(DOM::NativeFixedNodeAddress(NT::FrameCollection));
    auto const ignore = [](Controller::NativeAddressPair&) {};
    auto const ignoreRef = makeCallableRef<void(Controller::NativeAddressPair&)>(ignore);
    // The picture takes frame 0, so the charts are at 1 and 2. The checks on the copy rely on the
    // frames keeping this order.
    auto picture = std::make_unique<DOM::Picture>(std::make_shared<std::string const>("m"));
    book.translator->insertGraphicalObject(frames, std::move(picture), DOM::TextAnchor(), Size2D<float>(10.f, 10.f),
                                           boost::none, ignoreRef);
    book.translator->insertChart(TableRange(0, 0, 2, 2), frames, 1, DOM::TextAnchor(), Size2D<float>(10.f, 10.f),
                                 boost::none, ignoreRef);
    // Built by hand from sheet 1's first row, because this chart must sit on sheet 0 while its
    // references name another sheet.
    auto other = Controller::ChartSpaceBuilder(book.document->getStyles(), TableRange(0, 0, 1, 2), book.sheet(1),
                                               book.environment.formulaEngine, 1, 0)
                     .build();
    book.translator->insertGraphicalObject(frames, std::move(other), DOM::TextAnchor(), Size2D<float>(10.f, 10.f),
                                           boost::none, ignoreRef);
    ASSERT_EQ(book.sheet(0).getFrames().size(), 3u);
    // Copied by value before the step, so that the comparison at the end does not depend on what
    // the step does to the source's frame.
    DOM::ChartSpace const foreign(*book.sheet(0).getFrames()[2]->getChartSpace());

    book.expectOneExactStep([&] { book.translator->duplicateWorksheet(0, " (copy)", book.onSheet()); });

    ASSERT_EQ(book.count(), 4u);
    DOM::Table const& copy = book.sheet(1);
    EXPECT_EQ(copy.getName(), "S0 (copy)");
    EXPECT_NE(copy.getUUID(), sheetUUID(0));
    EXPECT_EQ(book.sheetUUIDs(), (std::vector<UUID>{sheetUUID(0), copy.getUUID(), sheetUUID(1), sheetUUID(2)}));
    EXPECT_EQ(book.shown, Shown{copy.getUUID()});

    // The later sheets keep their own entries.
    Sequence const entries = book.entries();
    // The copy was put in at index 1 with an entry there, so the entries of sheets 1 and 2 are now
    // found at 2 and 3.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], pairOf(0));
    EXPECT_EQ(entries[2], pairOf(1));
    EXPECT_EQ(entries[3], pairOf(2));

    // The copy's own chart names the copy, the same cells; the other stays.
    DOM::Chart const& chart = VornTest::Charts::chartOf(*copy.getFrames()[1]->getChartSpace());
    auto const& provider = book.environment.formulaEngine.getContextProvider();
    // Without this the loop would pass on a chart that has no series at all.
    ASSERT_FALSE(chart.getLiveSeries().empty());
    for (DOM::Series const* series : chart.getLiveSeries())
    {
        EXPECT_TRUE(Controller::hasReferenceToTable(series->getValues()->front(), copy.getUUID()));
        EXPECT_FALSE(Controller::hasReferenceToTable(series->getValues()->front(), sheetUUID(0)));
        // A series may have no name, which passes; one that has a name must take it from the
        // copy's cells.
        EXPECT_TRUE(!series->getName() || Controller::hasReferenceToTable(*series->getName(), copy.getUUID()));
    }
    // One series by rows under the header row, its categories.
    ASSERT_TRUE(chart.getCategories());
    EXPECT_TRUE(Controller::hasReferenceToTable(chart.getCategories()->front(), copy.getUUID()));
    DOM::Chart const& original = VornTest::Charts::chartOf(*book.sheet(0).getFrames()[1]->getChartSpace());
    // Only the cell ranges are compared, since the sheets they belong to differ by design.
    EXPECT_EQ(Controller::ChartUtils::getFullChartRange(copy, chart, provider).range,
              Controller::ChartUtils::getFullChartRange(book.sheet(0), original, provider).range);
    // The chart of sheet 1's cells must come through equal in content, with its references not
    // turned towards the copy.
    EXPECT_EQ(*copy.getFrames()[2]->getChartSpace(), foreign);

    // The copied cell points to a note of its own.
    ASSERT_EQ(book.document->getNotes().size(), 2u);
    // Cells refer to notes by UUID through their style. A copied style alone would leave both
    // cells sharing one note, so the copy needs a new note and a new UUID.
    UUID const sourceNote = book.sheet(0).getCell(1, 0)->getStyle().getNoteUUID().get();
    UUID const copiedNote = copy.getCell(1, 0)->getStyle().getNoteUUID().get();
    EXPECT_NE(copiedNote, sourceNote);
    EXPECT_NE(book.document->getNotes().find(copiedNote), nullptr);
}

TEST(WorksheetRemoval, TheEntryGoesWithTheSheetAndTheNearestVisibleSheetIsShown)
{
    // Removing sheet 2 leaves 0 visible and 1 and 3 hidden. The search from index 2 on finds only
    // hidden sheet 3, then goes back past hidden sheet 1 to sheet 0.
    Book book({true, false, true, false});
    book.expectOneExactStep([&] { book.translator->removeWorksheet(2, book.onSheet()); });
    EXPECT_EQ(book.sheetUUIDs(), (std::vector<UUID>{sheetUUID(0), sheetUUID(1), sheetUUID(3)}));
    EXPECT_EQ(book.entries(), (Sequence{pairOf(0), pairOf(1), pairOf(3)}));
    EXPECT_EQ(book.shown, Shown{sheetUUID(0)}) << "the sheets from index 2 on are hidden";

    // Once the only visible sheet is gone, the callback is still called, but with none, although a
    // hidden sheet remains.
    Book only({false, true});
    only.translator->removeWorksheet(1, only.onSheet());
    EXPECT_EQ(only.shown, Shown{boost::none});
}

TEST(WorksheetVisibility, HidingAndShowingReportTheSheetToShow)
{
    struct Case
    {
        char const* name;
        std::vector<bool> visible;
        std::size_t index;
        bool show;
        Shown expected;
    };
    // When a sheet is hidden, the visible one after it is preferred, and one before it is taken
    // only if none follows.
    std::vector<Case> const cases{
        {"hiding the middle sheet shows the next", {true, true, true}, 1, false, {sheetUUID(2)}},
        {"hiding the last sheet shows the one before", {true, true, true}, 2, false, {sheetUUID(1)}},
        {"showing a sheet shows it", {true, false, true}, 1, true, {sheetUUID(1)}},
        {"hiding the only visible sheet shows none", {false, true}, 1, false, {boost::none}},
    };
    for (Case const& c : cases)
    {
        // A new book for each case keeps the record free of calls from earlier cases.
        Book book(c.visible);
        book.expectOneExactStep([&] { book.translator->setWorksheetVisibility(c.index, c.show, book.onSheet()); });
        EXPECT_EQ(Controller::isTableVisible(book.sheet(c.index)), c.show) << c.name;
        EXPECT_EQ(book.shown, c.expected) << c.name;
    }

    // Hiding a hidden sheet or showing a visible one changes nothing, so there must be neither a
    // step to undo nor a call.
    Book book({true, false, true});
    book.expectNoStep([&] { book.translator->setWorksheetVisibility(1, false, book.onSheet()); });
    book.expectNoStep([&] { book.translator->setWorksheetVisibility(0, true, book.onSheet()); });
    EXPECT_TRUE(book.shown.empty()) << "nothing ran, nothing is told";
}

TEST(WorksheetVisibility, ShowingAllShowsTheHiddenSheetsInOneStep)
{
    // Two sheets are hidden and both must come back with a single undoable step; the second call
    // then finds nothing to change.
    Book book({false, true, false});
    book.expectOneExactStep([&] { book.translator->setAllWorksheetsVisible(); });
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Controller::isTableVisible(book.sheet(i))) << i;
    book.expectNoStep([&] { book.translator->setAllWorksheetsVisible(); });
}

TEST(WorksheetMoves, TheEntryMovesWithTheSheet)
{
    struct Case
    {
        std::size_t from;
        std::size_t to;
        std::vector<std::size_t> order;
    };
    // The target is the index the sheet has after the move, not a gap counted before it: moving 1
    // to 3 among four sheets gives 0, 2, 3, 1.
    std::vector<Case> const cases{{0, 2, {1, 2, 0}}, {2, 0, {2, 0, 1}}, {0, 1, {1, 0, 2}}, {1, 3, {0, 2, 3, 1}}};
    for (Case const& c : cases)
    {
        // The length of the expected order sets the number of sheets, so the last case runs with
        // four.
        Book book(std::vector<bool>(c.order.size(), true));
        book.expectOneExactStep([&] { book.translator->moveWorksheet(c.from, c.to); });
        std::vector<UUID> sheets;
        Sequence entries;
        for (std::size_t i : c.order)
        {
            sheets.push_back(sheetUUID(i));
            entries.push_back(pairOf(i));
        }
        EXPECT_EQ(book.sheetUUIDs(), sheets) << c.from << " to " << c.to;
        EXPECT_EQ(book.entries(), entries) << c.from << " to " << c.to;
    }
}

TEST(WorksheetMoves, TheLastVisibleSheetStaysAndAMoveKeepsNoEditingStateForRedo)
{
    // Sheet 1 is the only visible one, and moving it makes no step even though index 0 is a valid
    // target.
    Book lonely({false, true, false});
    lonely.expectNoStep([&] { lonely.translator->moveWorksheet(1, 0); });

    // Redo of a step that kept its editing state brings back the state it
    // left; a move's redo leaves the one set after the undo.
    for (bool const move : {false, true})
    {
        Book book;
        // Puts the selection on one cell in the given row of the first sheet, column 0, so the row
        // alone tells later which editing state is in force.
        auto const select = [&](std::uint64_t row) {
            using State = DOMCollaboration::DOMEditingStateWithTS;
            using OF = CollaborationEngine::OperationFixedNodeAddress;
            State::SelectionPosition const at(
                CollaborationEngine::NodeAddressWithTransformationData(CollaborationEngine::OperationNodeAddress(
                    OF(4), NodeAddressing::AddressInList(0), OF(12), NodeAddressing::AddressInTable(row, 0))));
            book.translator->updateEditingState(std::make_unique<State>(DOMCollaboration::SelectionMode::Cells, at, at),
                                                CollaborationEngine::EditingStateChangeSource::SetExplicitly);
        };
        select(1);
        if (move)
            book.translator->moveWorksheet(0, 2);
        else
            book.translator->setWorksheetVisibility(1, false, book.onSheet());
        ASSERT_TRUE(book.translator->undo());
        // Selecting row 0 between undo and redo sets the two outcomes apart: redoing the hiding
        // returns to row 1, chosen before the step, while redoing the move leaves row 0.
        select(0);
        ASSERT_TRUE(book.translator->redo());
        auto const& local = dynamic_cast<DOMCollaboration::DOMEditingStateWithTS const&>(
            *book.environment.client().getLocalEditingState());
        // The cell is the last item of the selection's address; the pointer is null if that item
        // is of another kind.
        auto const* cell = local.getSelectionBegin().getAddress().getItemFromEndAs<NodeAddressing::AddressInTable>(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getRow().get(), move ? 0u : 1u) << (move ? "move" : "hiding");
    }
}

TEST(WorksheetSettings, ShowZeroValuesChangesOnlyWhenItDiffers)
{
    Book book;
    // That this makes a step shows that a new sheet displays zero values by default. The grid line
    // setting beside it must not change with it.
    book.expectOneExactStep([&] { book.translator->setWorksheetShowZeroValue(sheetAddress(1), false); });
    EXPECT_FALSE(book.sheet(1).getSettings().showZeroValues);
    EXPECT_TRUE(book.sheet(1).getSettings().showGridLines);
    book.expectNoStep([&] { book.translator->setWorksheetShowZeroValue(sheetAddress(1), false); });
}

TEST(TableNames, ARenameIsMadeUniqueAmongTheSiblingTables)
{
    struct Case
    {
        char const* name;
        std::string requested;
        std::string expected;
    };
    // Names are compared without regard to case, but the sheet's own name does not count as taken.
    // So "s0" becomes "s0 2", while "s1" is accepted for S1 and is still a change worth a step.
    std::vector<Case> const cases{
        {"a free name", "Prices", "Prices"},
        {"another sheet's name", "S2", "S2 2"},
        {"another sheet's name in another case", "s0", "s0 2"},
        {"the sheet's own name in another case", "s1", "s1"},
    };
    for (Case const& c : cases)
    {
        Book book;
        book.expectOneExactStep([&] { book.translator->setTableName(sheetAddress(1), c.requested); });
        EXPECT_EQ(book.sheet(1).getName(), c.expected) << c.name;
    }
    Book book;
    // The exact current name changes nothing, and an empty name is ignored and does not clear the
    // old one.
    book.expectNoStep([&] { book.translator->setTableName(sheetAddress(1), "S1"); });
    book.expectNoStep([&] { book.translator->setTableName(sheetAddress(1), ""); });
}

TEST(TableNames, ATableInATextIsNamedAmongTheTextsTables)
{
    auto first = std::make_unique<DOM::Table>(1, 1);
    first->setName("Data");
    DOM::BlockVector body;
    body.push_back(std::move(first));
    body.push_back(para(text("between")));
    // This table starts without a name and is not next to the first one, so the clash is found
    // only if all of the text's blocks are searched and not just the neighbours.
    body.push_back(std::make_unique<DOM::Table>(1, 1));
    HeaderFooterDocument essay{textDocument(std::move(body))};
    // The index counts blocks and not tables: the paragraph is block 1, so the second table is
    // block 2.
    DOM::NativeNodeAddress const second = HeaderFooterDocument::block(2);
    essay.expectOneExactStep([&] { essay.translator->setTableName(second, "Data"); });
    EXPECT_EQ(dynamic_cast<DOM::Table const&>(*essay.document->getMainText().getBlocks()[2]).getName(), "Data 2");
}
