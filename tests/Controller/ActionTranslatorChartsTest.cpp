/*
 * These tests drive the chart actions of ActionTranslator on a small in-memory workbook and
 * compare the results with what the chart helpers build directly. One fixture holds the document,
 * the adapter, the formula engine and the translator, all working on that same document, so an
 * action sent to the translator shows up when the sheet is read back. The first tests cover
 * inserting a chart and replacing its chart space, and the later ones start from a fixture that
 * already holds a chart. Edits are judged by the chart they leave, by the translator's local
 * revision, and by undo followed by redo. Undo and redo act on the latest step, so the order of
 * calls within a test matters.
 */
#include "Controller/Charts/ChartSheets.h"
#include "Support/TranslatorEnvironment.h"

#include "Controller/Charts/Ctrl_ChartUtils.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using NativeAddress = DOM::NativeNodeAddress;
using NT = DOM::NativeDOMNodeType;
using VornTest::Charts::chartOf;

// A workbook of one sheet of names over numbers, edited through a translator
// on a local server.
struct ChartsOnWorkbook
{
    // The document must exist before the adapter and the formula engine are given it, and the
    // translator comes last because it is made from the adapter.
    ChartsOnWorkbook()
    {
        // The vector is filled by push_back because an initializer list would have to copy its
        // move-only unique_ptr elements.
        std::vector<std::unique_ptr<DOM::Table>> sheets;
        // Four rows by two columns, so TableRange(0, 0, 4, 2) in the tests below covers the sheet
        // exactly.
        sheets.push_back(VornTest::Charts::sheetOf({{"t", "t"}, {"1", "4"}, {"2", "5"}, {"3", "6"}}));
        document = VornTest::Charts::workbookOf(std::move(sheets));
        // A separate copy taken before any edit, so that a test can check that undo brings the
        // whole document back, not just the frames.
        original = std::make_unique<DOM::Document>(*document);
        adapter = std::make_shared<DOMCollaboration::WorkbookDocumentAdapter>(document);
        environment.formulaEngine.setWorkbook(document.get());
        translator = environment.makeTranslator(adapter);
    }

    DOM::Table const& sheet() const { return VornTest::Charts::sheetAt(*document, 0); }

    // The path goes from the worksheet collection to its item 0 and ends at that sheet's frame
    // collection. It names the collection itself, which is what an insertion takes.
    static NativeAddress frames()
    {
        return NativeAddress(DOM::NativeFixedNodeAddress(NT::WorksheetCollection), NodeAddressing::AddressInList(0),
                             DOM::NativeFixedNodeAddress(NT::FrameCollection));
    }
    // Appends the index to the collection path without checking that such a frame exists, so it
    // can also name the position just after the last frame.
    static NativeAddress frame(std::size_t index)
    {
        NativeAddress address = frames();
        address.appendItems(NodeAddressing::AddressInList(index));
        return address;
    }

    // Inserts a chart; the selection it reported, if any.
    boost::optional<NativeAddressPair> insert(ChartTypes::ChartType type, TableRange const& range,
                                              boost::optional<std::size_t> index = boost::none,
                                              NativeAddress const& collection = frames())
    {
        // Stays empty unless the translator calls the callback, which is how the tests tell an
        // insertion from a refused one.
        boost::optional<NativeAddressPair> selected;
        auto callback = [&selected](NativeAddressPair& selection) { selected = selection; };
        translator->insertChart(range, collection, type, DOM::TwoCellAnchor{{0, 3}, {}, {8, 9}, {}},
                                Size2D<float>(320.f, 200.f), index, makeCallableRef<void(NativeAddressPair&)>(callback));
        return selected;
    }

    // Builds the chart straight from the sheet's present cells without going through the
    // translator, giving the insertion test an independent value to compare with.
    std::unique_ptr<DOM::ChartSpace> expected(ChartTypes::ChartType type, TableRange const& range) const
    {
        return ChartSpaceBuilder(document->getStyles(), range, sheet(), environment.formulaEngine, type, 0).build();
    }

    // Members are destroyed in reverse order: the translator goes first, then the environment
    // whose engine was given a raw pointer to the document, and this reference to the document is
    // released last.
    std::shared_ptr<DOM::Document> document;
    std::unique_ptr<DOM::Document> original;
    std::shared_ptr<DOMCollaboration::WorkbookDocumentAdapter> adapter;
    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<ActionTranslator> translator;
};
} // namespace

TEST(ActionTranslatorCharts, AChartIsInsertedInANewFrameThatUndoRemovesAndRedoBringsBack)
{
    ChartsOnWorkbook book;
    TableRange const range(0, 0, 4, 2);
    auto const selected = book.insert(10, range);
    ASSERT_TRUE(selected);
    // The reported selection encloses the new frame: it starts at frame 0 and ends at position 1,
    // just after it.
    EXPECT_EQ(selected->first, ChartsOnWorkbook::frame(0));
    EXPECT_EQ(selected->second, ChartsOnWorkbook::frame(1));

    ASSERT_EQ(book.sheet().getFrames().size(), 1u);
    DOM::Frame const& frame = *book.sheet().getFrames()[0];
    ASSERT_NE(frame.getChartSpace(), nullptr);
    EXPECT_EQ(*frame.getChartSpace(), *book.expected(10, range));
    EXPECT_TRUE(frame.getExtent() == Size2D<float>(320.f, 200.f));
    // The chart was inserted with a TwoCellAnchor, and which() gives the index of the alternative
    // the anchor holds.
    EXPECT_EQ(frame.getAnchor().which(), 3);
    EXPECT_EQ(ChartUtils::getChartType(chartOf(*frame.getChartSpace())), 10);
    // Copied because undo takes the frame out of the sheet, so the reference above must not be
    // used to check the redo.
    DOM::ChartSpace const inserted(*frame.getChartSpace());

    ASSERT_TRUE(book.translator->undo());
    EXPECT_TRUE(book.sheet().getFrames().empty());
    EXPECT_TRUE(*book.document == *book.original);
    ASSERT_TRUE(book.translator->redo());
    ASSERT_EQ(book.sheet().getFrames().size(), 1u);
    EXPECT_EQ(*book.sheet().getFrames()[0]->getChartSpace(), inserted);
}

TEST(ActionTranslatorCharts, TheIndexIsClampedToTheFrameCountAndAbsentMeansAppend)
{
    ChartsOnWorkbook book;
    book.insert(1, TableRange(0, 0, 4, 2));
    book.insert(13, TableRange(0, 0, 4, 2));
    // Two frames exist, so index 10 becomes 2 and the chart lands at the end.
    EXPECT_EQ(book.insert(16, TableRange(0, 0, 4, 1), std::size_t(10))->first, ChartsOnWorkbook::frame(2));
    // Index 0 is within range and pushes the others back: 1, 13, 16 becomes 18, 1, 13, 16.
    EXPECT_EQ(book.insert(18, TableRange(0, 0, 4, 2), std::size_t(0))->first, ChartsOnWorkbook::frame(0));
    std::vector<ChartTypes::ChartType> types;
    for (auto const& frame : book.sheet().getFrames())
        types.push_back(ChartUtils::getChartType(chartOf(*frame->getChartSpace())));
    EXPECT_EQ(types, (std::vector<ChartTypes::ChartType>{18, 1, 13, 16}));
}

TEST(ActionTranslatorCharts, NothingHappensForATypeWithoutAChartOrCellsOutsideTheSheet)
{
    ChartsOnWorkbook book;
    struct Case
    {
        char const* what;
        ChartTypes::ChartType type;
        TableRange range;
        NativeAddress collection;
    };
    // Each case spoils one thing and keeps the rest valid. Types 0 and 19 lie just outside the 1
    // and 18 inserted above, five rows exceed the sheet's four, and a range that starts at column
    // 1 and runs to 3 passes its last column.
    std::vector<Case> const cases{
        {"type 0", 0, TableRange(0, 0, 4, 2), ChartsOnWorkbook::frames()},
        {"type 19", 19, TableRange(0, 0, 4, 2), ChartsOnWorkbook::frames()},
        {"rows beyond the sheet", 1, TableRange(0, 0, 5, 2), ChartsOnWorkbook::frames()},
        {"columns beyond the sheet", 1, TableRange(0, 1, 4, 3), ChartsOnWorkbook::frames()},
        {"no worksheet on the path", 1, TableRange(0, 0, 4, 2), NativeAddress()},
    };
    // All cases share one book, so a case that did insert something would make the later ones fail
    // as well.
    for (Case const& c : cases)
    {
        EXPECT_FALSE(book.insert(c.type, c.range, boost::none, c.collection)) << c.what;
        EXPECT_TRUE(book.sheet().getFrames().empty()) << c.what;
        EXPECT_FALSE(book.translator->canUndo()) << c.what;
    }
}

TEST(ActionTranslatorCharts, AChartSpaceSetOnItsFrameUndoesExactly)
{
    ChartsOnWorkbook book;
    book.insert(4, TableRange(0, 0, 4, 2));
    // The insertion is a step of its own, so the undo below must return to this state with the
    // chart, not to the original empty sheet.
    DOM::Document const withChart(*book.document);
    DOM::ChartSpace const before(*book.sheet().getFrames()[0]->getChartSpace());

    DOM::ChartSpace after(before);
    ChartUtils::updateAxes(after, 1);
    auto title = std::make_unique<DOM::ChartTitle>();
    // This title takes its text from a formula on cell (0, 0) instead of a fixed string, so the
    // round trip covers a linked title too.
    title->setText(DOM::ChartTitle::Text(std::vector<DOM::Formula>{VornTest::cellFormula(0, 0)}));
    after.setTitle(std::move(title));

    StoreToVectorOperationGeneratorsSink sink;
    // The generator is given both the old and the new chart space, each as its own copy, and the
    // test keeps its values for the comparisons.
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::ChartSpace>(
        ChartsOnWorkbook::frame(0), NT::Chart, std::make_unique<DOM::ChartSpace>(before),
        std::make_unique<DOM::ChartSpace>(after), sink);
    ASSERT_TRUE(book.translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    EXPECT_EQ(*book.sheet().getFrames()[0]->getChartSpace(), after);

    ASSERT_TRUE(book.translator->undo());
    EXPECT_EQ(*book.sheet().getFrames()[0]->getChartSpace(), before);
    EXPECT_TRUE(*book.document == withChart);
    ASSERT_TRUE(book.translator->redo());
    EXPECT_EQ(*book.sheet().getFrames()[0]->getChartSpace(), after);
}

namespace
{
// A book with one chart of type 1 over the whole sheet, in frame 0.
struct EditedChart : ChartsOnWorkbook
{
    // The insertion happens here, so revisions read by a test already include it and only the
    // edits under test are counted.
    EditedChart() { insert(1, TableRange(0, 0, 4, 2)); }

    // Looks the chart up in frame 0 at each call. Copy the result to compare it across an action,
    // as the reference follows the live document.
    DOM::ChartSpace const& chart() const { return *sheet().getFrames()[0]->getChartSpace(); }

    // Runs the action and tells whether it made exactly one step; a step
    // undoes to the chart before it and redoes to the chart it made.
    bool oneExactStep(std::function<void()> const& action)
    {
        // Both the chart and the revision have to be taken before the action runs, since they are
        // the baseline for everything below.
        DOM::ChartSpace const before(chart());
        unsigned long const revision = translator->getLocalRevision();
        action();
        // An unchanged revision means no step was made, and then the chart must be untouched as
        // well.
        if (translator->getLocalRevision() == revision)
        {
            EXPECT_TRUE(chart() == before) << "no step, no change";
            return false;
        }
        // Compared before undo and redo are called, so that only the action itself is measured.
        EXPECT_EQ(translator->getLocalRevision(), revision + 1);
        DOM::ChartSpace const after(chart());
        EXPECT_TRUE(translator->undo());
        EXPECT_TRUE(chart() == before);
        EXPECT_TRUE(translator->redo());
        EXPECT_TRUE(chart() == after);
        // True says that the revision moved. A failed expectation above is reported but does not
        // alter the result. The redo leaves the edit in place, so the next call in a test starts
        // from the changed chart.
        return true;
    }

    // Leaving out the last two arguments means no direction is requested and the labels mode is
    // KeepLayout. The target is always frame 0.
    void applySettings(boost::optional<TableRange> const& range, boost::optional<UUID> const& table,
                       boost::optional<std::string> const& title,
                       boost::optional<ChartTypes::SeriesDirectionType> direction = boost::none,
                       ChartUtils::ChartLabelsCreationMode mode = ChartUtils::ChartLabelsCreationMode::KeepLayout)
    {
        translator->applyChartSettings(range, table, title, direction, mode, frame(0));
    }
};
} // namespace

TEST(ChartEditing, ATypeChangeConvertsTheChartUnlessTheTypeMakesNoOtherChart)
{
    EditedChart book;
    // Type 1 is what the chart already has, and the other three make no chart to convert to, so
    // none of them may add a step.
    for (ChartTypes::ChartType const type : {1, 0, 19, 200})
        EXPECT_FALSE(book.oneExactStep([&] { book.translator->updateChartType(type, ChartsOnWorkbook::frame(0)); }))
            << int(type);
    DOM::ChartSpace const before(book.chart());
    ASSERT_TRUE(book.oneExactStep([&] { book.translator->updateChartType(7, ChartsOnWorkbook::frame(0)); }));
    EXPECT_EQ(book.chart(), *ChartUtils::convertChartType(before, 7, book.environment.formulaEngine));
}

TEST(ChartEditing, ANewRangeRebuildsTheChartAndKeepsItsTitle)
{
    EditedChart book;
    EXPECT_FALSE(book.oneExactStep(
        [&] { book.translator->updateChartRange(TableRange(0, 0, 4, 2), ChartsOnWorkbook::frame(0)); }))
        << "the same range rebuilds the same chart";

    // A title is set first so that the rebuild has something to keep.
    book.applySettings(boost::none, boost::none, std::string("Sales"));
    DOM::ChartSpace const titled(book.chart());
    ASSERT_TRUE(book.oneExactStep(
        [&] { book.translator->updateChartRange(TableRange(0, 0, 3, 1), ChartsOnWorkbook::frame(0)); }));
    auto const expected =
        ChartUtils::convertChartWithNewRange(book.document->getStyles(), titled, book.sheet(), nullptr,
                                             TableRange(0, 0, 3, 1), book.environment.formulaEngine, 1, 2, false);
    EXPECT_EQ(book.chart(), *expected);
    ASSERT_NE(book.chart().getTitle(), nullptr);
    // Compared with the title from before the change, because a title lost by the conversion
    // helper would be missing from the expected chart too.
    EXPECT_TRUE(*book.chart().getTitle() == *titled.getTitle());
}

TEST(ChartEditing, SettingsApplyOnlyWhatDiffers)
{
    EditedChart book;
    ASSERT_TRUE(book.oneExactStep([&] { book.applySettings(boost::none, boost::none, std::string("Sales")); }));
    DOM::ChartSpace const titled(book.chart());

    EXPECT_FALSE(book.oneExactStep([&] { book.applySettings(boost::none, boost::none, boost::none); }))
        << "nothing given keeps a text title";
    EXPECT_FALSE(book.oneExactStep([&] { book.applySettings(boost::none, boost::none, std::string("Sales")); }));
    EXPECT_FALSE(book.oneExactStep([&] { book.applySettings(boost::none, UUID::generate(), std::string("Sales")); }))
        << "a table id without a range is ignored";
    // A different labels mode is not enough for a step when neither a range nor a direction comes
    // with it.
    EXPECT_FALSE(book.oneExactStep([&] {
        book.applySettings(boost::none, boost::none, std::string("Sales"), boost::none,
                           ChartUtils::ChartLabelsCreationMode::NeverConverted);
    }));

    ASSERT_TRUE(book.oneExactStep([&] { book.applySettings(boost::none, boost::none, std::string("Costs")); }));
    // Starts from the copy taken after the first title. The calls in between made no step, so the
    // title is the one difference allowed.
    DOM::ChartSpace retitled(titled);
    ChartUtils::setChartTitle(retitled, std::string("Costs"));
    EXPECT_EQ(book.chart(), retitled) << "only the title changes";

    ASSERT_TRUE(book.oneExactStep([&] {
        book.applySettings(TableRange(0, 0, 4, 2), boost::none, std::string("Costs"),
                           ChartTypes::SeriesDirectionType(1));
    }));
    // The direction is read back from the finished chart, using the sheet and the engine's
    // context, and must be the 1 that was asked for.
    EXPECT_EQ(ChartUtils::getSeriesDirectionType(chartOf(book.chart()),
                                                 book.environment.formulaEngine.getContextProvider(), &book.sheet()),
              1);
    EXPECT_EQ(ChartUtils::getChartType(chartOf(book.chart())), 1) << "settings never change the type";
}

TEST(ChartEditing, ATitleLinkedToCellsGivesWayToNoTitle)
{
    EditedChart book;
    DOM::ChartSpace linked(book.chart());
    auto title = std::make_unique<DOM::ChartTitle>();
    title->setText(DOM::ChartTitle::Text(std::vector<DOM::Formula>{VornTest::cellFormula(0, 0)}));
    linked.setTitle(std::move(title));
    // The linked title is put in place by a direct property operation, because applySettings
    // accepts a title only as a string.
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::ChartSpace>(
        ChartsOnWorkbook::frame(0), NT::Chart, std::make_unique<DOM::ChartSpace>(book.chart()),
        std::make_unique<DOM::ChartSpace>(linked), sink);
    ASSERT_TRUE(book.translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));

    // The same empty arguments make no step on a text title. Here the absent title differs from
    // the linked one, so the title is removed in one undoable step.
    ASSERT_TRUE(book.oneExactStep([&] { book.applySettings(boost::none, boost::none, boost::none); }));
    EXPECT_EQ(book.chart().getTitle(), nullptr);
}

TEST(ChartEditingDeathTest, AChartSpaceWithoutChartsIsLeftAloneButHasNoTypeToChange)
{
    // The plain fixture is used so that frame 0 is the empty chart space and not a ready chart.
    ChartsOnWorkbook book;
    auto const ignore = [](NativeAddressPair&) {};
    book.translator->insertGraphicalObject(ChartsOnWorkbook::frames(), std::make_unique<DOM::ChartSpace>(),
                                           DOM::TextAnchor(), Size2D<float>(10.f, 10.f), boost::none,
                                           makeCallableRef<void(NativeAddressPair&)>(ignore));
    unsigned long const revision = book.translator->getLocalRevision();
    book.translator->updateChartRange(TableRange(0, 0, 4, 2), ChartsOnWorkbook::frame(0));
    book.translator->applyChartSettings(TableRange(0, 0, 4, 2), boost::none, std::string("Sales"), 1,
                                        ChartUtils::ChartLabelsCreationMode::NoLabels, ChartsOnWorkbook::frame(0));
    // One comparison covers both calls above, as either of them making a step would have moved the
    // revision.
    EXPECT_EQ(book.translator->getLocalRevision(), revision);
    // The statement runs in a child process, so the abort does not end the test run. The text is a
    // regular expression matched against the child's error output.
    EXPECT_DEATH(book.translator->updateChartType(7, ChartsOnWorkbook::frame(0)), "charts.empty");
}
