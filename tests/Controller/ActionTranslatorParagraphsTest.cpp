// Making sure a paragraph exists where text is about to go: in an empty
// body, before an atomic block, in an empty cell of the outermost table (not
// of a pivot table); new headers and footers; the pivot-cell test.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::ActionTranslator;
using Controller::OperationGeneratorsSink;
using Body = std::vector<std::string>;

// Asks the translator to add an empty paragraph at a position and checks both what it reports and
// what the document then holds. The helper below turns an address into an iterator, lets the
// translator fill a sink and executes it, keeping two answers apart: whether a paragraph was added
// and whether anything was executed. Where nothing is needed both are false and there is nothing
// to undo. The tests for pivot cells and for new headers and footers call static functions on a
// bare adapter, without a translator or an undo history.
struct Outcome
{
    bool inserted = false;
    bool executed = false;
};

Outcome insertIfNeeded(VornTest::TranslatorOnDocument& fixture, Native const& address)
{
    Outcome outcome;
    // The iterator is made from the document as it stands before any operation runs.
    Adapter::EditorCharIterator const position = Adapter::makeEditorCharIterator(fixture.at(address));
    outcome.executed = fixture.execute([&](OperationGeneratorsSink& sink) {
        outcome.inserted =
            ActionTranslator::addInsertEmptyParagraphIfNeededOpGenerators(sink, *fixture.adapter, position);
    });
    return outcome;
}

std::unique_ptr<DOM::Document> bodyWithTable()
{
    // [0] "a"  [1] a 2x2 table: (0,0) "x", (0,1) empty, (1,0) a section tag, (1,1) empty
    return textDocument(blocks(para(text("a")), table(2, 2, cell(0, 0, blocks(para(text("x")))),
                                                      cell(1, 0, blocks(sectionTag())))));
}

// The body's text form shows a table merely as "<table>", so tests that need a cell's content go
// through here. A wrong index or a block that is not a table throws.
DOM::Table& tableAt(DOM::Document& document, std::size_t index)
{
    return dynamic_cast<DOM::Table&>(*document.getMainText().getBlocks().at(index));
}

TEST(ActionTranslatorParagraphs, AnEmptyBodyGetsOneParagraphThatTakesTextInTheSameStep)
{
    VornTest::TranslatorOnDocument fixture(textDocument(blocks()));
    bool inserted = false;
    // An empty address is the only one available here, as the body has no block to step into.
    Adapter::EditorCharIterator const start = Adapter::makeEditorCharIterator(fixture.at(Native()));
    EXPECT_TRUE(fixture.execute([&](OperationGeneratorsSink& sink) {
        inserted = ActionTranslator::addInsertEmptyParagraphIfNeededOpGenerators(sink, *fixture.adapter, start);
        // The run is addressed to block 0, which does not exist until the paragraph operation
        // ahead of it in the sink has run. The order of these two calls therefore matters.
        Controller::OperationsFactory::addInsertRunOpGenerators(A({F(5), L(0)}), 0, text("typed"), sink);
    }));
    EXPECT_TRUE(inserted);
    EXPECT_EQ(fixture.body(), Body{"typed"});
    fixture.expectExactUndoAndRedo();
}

TEST(ActionTranslatorParagraphs, WhereAParagraphGoesAndWhereNone)
{
    // The inserted flag also serves as the expected result of the execution and of canUndo.
    struct Case
    {
        char const* name;
        Native position;
        bool inserted;
        Body body;
    };
    // Block 1 is the table and T gives the row and column of a cell. The address of an empty cell
    // ends at T because there is no paragraph to enter, while the others lead down to a character
    // position.
    std::vector<Case> const cases{
        {"a body that holds a paragraph", A({F(5), L(0), F(17), L(0), F(19), L(0)}), false, {"a", "<table>"}},
        {"an empty cell of the outermost table", A({F(5), L(1), F(13), T(0, 1)}), true, {"a", "<table>"}},
        {"a cell with text", A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}), false,
         {"a", "<table>"}},
    };
    for (auto const& c : cases)
    {
        // Each case gets a new document, so an insertion in one cannot affect the next.
        VornTest::TranslatorOnDocument fixture(bodyWithTable());
        Outcome const outcome = insertIfNeeded(fixture, c.position);
        EXPECT_EQ(outcome.inserted, c.inserted) << c.name;
        EXPECT_EQ(outcome.executed, c.inserted) << c.name;
        EXPECT_EQ(fixture.body(), c.body) << c.name;
        // When no paragraph is needed, the undo history must not receive an empty step.
        EXPECT_EQ(fixture.translator->canUndo(), c.inserted) << c.name;
        if (c.inserted)
            fixture.expectExactUndoAndRedo();
    }
}

TEST(ActionTranslatorParagraphs, AnEmptyCellReceivesTheParagraph)
{
    VornTest::TranslatorOnDocument fixture(bodyWithTable());
    EXPECT_TRUE(insertIfNeeded(fixture, A({F(5), L(1), F(13), T(1, 1)})).inserted);
    DOM::Cell const* cell = tableAt(*fixture.document, 1).getCell(1, 1);
    ASSERT_NE(cell, nullptr);
    // One empty string stands for one paragraph without text; a cell that had received nothing
    // would give an empty list.
    EXPECT_EQ(TextFixture::blocksOf(cell->getTextWithTombstones()), Body{""});
    fixture.expectExactUndoAndRedo();
}

TEST(ActionTranslatorParagraphs, AnAtomicBlockGetsAParagraphBeforeIt)
{
    VornTest::TranslatorOnDocument fixture(textDocument(blocks(para(text("a")), sectionTag(), para(text("b")))));
    EXPECT_TRUE(insertIfNeeded(fixture, A({F(5), L(1)})).inserted);
    // The address names block 1, the section tag. The new paragraph takes index 1 and the tag
    // moves to 2. The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(fixture.body(), (Body{"a", "", "<block>", "b"}));
    fixture.expectExactUndoAndRedo();
}

TEST(ActionTranslatorParagraphs, APivotTableCellNeverGetsAParagraph)
{
    auto document = bodyWithTable();
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
    // With two columns the result reaches from (0,0) to (0,1), the cell that is asked about below.
    pivot.resultColumns = 2;
    tableAt(*document, 1).getCell(0, 0)->setPivotTable(pivot);
    VornTest::TranslatorOnDocument fixture(std::move(document));

    // Without the pivot table this same address receives a paragraph, as the case table above
    // shows, so the pivot table alone makes the difference.
    Outcome const outcome = insertIfNeeded(fixture, A({F(5), L(1), F(13), T(0, 1)}));
    EXPECT_FALSE(outcome.inserted);
    EXPECT_FALSE(outcome.executed);
    EXPECT_FALSE(fixture.translator->canUndo());
}

TEST(ActionTranslatorParagraphs, PivotCellsAreThoseOfAPivotResult)
{
    auto document = textDocument(blocks(table(4, 4)));
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
    pivot.resultRows = 2;
    pivot.resultColumns = 2;
    // Only (1,1) carries the pivot table. Its result of 2 x 2 covers rows 1 and 2 and columns 1
    // and 2.
    tableAt(*document, 0).setCell(1, 1, std::make_unique<DOM::Cell>());
    tableAt(*document, 0).getCell(1, 1)->setPivotTable(pivot);
    DOMCollaboration::TextDocumentAdapter const adapter(std::move(document));

    struct Case
    {
        unsigned long row;
        unsigned long column;
        bool inPivot;
    };
    // (2,2) is the last cell inside; (3,1) lies one row below the result and (1,3) one column to
    // its right, so an end counted one too far would show.
    for (auto const& c : std::vector<Case>{{1, 1, true}, {2, 2, true}, {1, 2, true}, {0, 0, false}, {3, 1, false},
                                           {1, 3, false}})
        EXPECT_EQ(ActionTranslator::isCellInPivotTable(adapter, A({F(5), L(0), F(13), T(c.row, c.column)})),
                  c.inPivot)
            << c.row << ", " << c.column;

    // The address stops before naming a cell, which is a broken precondition and not a plain "no".
    // The death test runs the call in a child process, so this one carries on.
    EXPECT_DEATH(ActionTranslator::isCellInPivotTable(adapter, A({F(5), L(0), F(13)})), "plainPtr");
}

TEST(ActionTranslatorParagraphs, ANewHeaderIsOneParagraphWhoseMarkIsTrackedWhenAsked)
{
    DOMCollaboration::TextDocumentAdapter const adapter(textDocument(blocks()));
    DOM::UserInfo author;
    author.name = "ann";
    DOM::TrackChangesInfo const info{author, boost::none};
    DOM::HeaderFooterPair pair(UUID::generate());

    // Both calls fill the same pair, and the checks below show that the footer call leaves the
    // header and its tracked mark alone.
    ActionTranslator::setNewHeaderOrFooter(adapter, pair, DOM::HeaderFooterType::Header, info);
    ActionTranslator::setNewHeaderOrFooter(adapter, pair, DOM::HeaderFooterType::Footer, boost::none);

    ASSERT_EQ(pair.getHeader().getBlocks().size(), 1u);
    auto const& header = dynamic_cast<DOM::Paragraph const&>(*pair.getHeader().getBlocks()[0]);
    auto const& tracked = header.getParaMarkStyle().getTrackedAction();
    // The tracked action is optional and is dereferenced on the next lines, so its absence has to
    // end the test here.
    ASSERT_TRUE(tracked);
    EXPECT_EQ(tracked->getValue(), DOM::TrackChangesType::Inserted);
    EXPECT_TRUE(tracked->getInfo() == info);
    EXPECT_FALSE(header.getParaMarkStyle().getTrackedRunProps());
    // Equal counts mean that the new text holds its one live block and no trace of a deleted one.
    EXPECT_EQ(pair.getHeader().getTombstones().getTotalCount(), pair.getHeader().getTombstones().getLiveCount());

    ASSERT_EQ(pair.getFooter().getBlocks().size(), 1u);
    auto const& footer = dynamic_cast<DOM::Paragraph const&>(*pair.getFooter().getBlocks()[0]);
    // Without tracking the mark has no style object at all, which is stricter than having one with
    // no tracked action.
    EXPECT_FALSE(footer.getSharedParaMarkStyle());
    EXPECT_TRUE(footer.getRuns().empty());
}
} // namespace
