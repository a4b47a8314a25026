// The factory's generators run as units of a local server, against the real
// text-document adapter and executor: what they leave in the document, and
// that undo and redo give back exactly the document before and after.

#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsHandler.h"
#include "Controller/OperationGeneratorsProcessing/TextDocumentFixture.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"

#include <boost/signals2/connection.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace TextFixture;
using ::testing::ElementsAre;
using Vorn::Controller::OperationGeneratorsSink;
using Vorn::Controller::OperationsFactory;

namespace
{
using Action = std::function<void(OperationGeneratorsSink&)>;

UUID const listUUID = UUID::generate();
UUID const comment = UUID::generate();
UUID const parentStyle = UUID::generate();

// A document edited through an operations handler on a local server.
class Session
{
public:
    // Members are set up in declaration order and each step uses earlier ones: the handler takes
    // the adapter and the container, the connection needs the handler's client. Destruction runs
    // the other way, so the slot, which captures this and fills applied, is disconnected before
    // what it touches goes away.
    explicit Session(DOM::BlockVector content)
        : text(makeTextDocument(std::move(content)))
        , _container(Controller::prepareClientServerContainer(nullptr, 1, nullptr, true))
        , _handler(SharedPtr<DC::DocumentAdapterWithNodeAdapter>(text.adapter), *_container,
                   std::weak_ptr<DC::ExecutorNotificationObserver>())
        , _connection(_handler.getClient().getNewDocumentAction().connect([this](CE::ActionInfo const& info) {
            // Reports of another type are left out. The operation is cloned because the report
            // belongs to the caller, while tests read applied later.
            if (info.getActionType() == CE::ActionInfo::OperationApplied)
                applied.push_back(info.getOperation().cloneUnique());
        }))
    {
    }

    // One editor action: every generator the action appends, as one unit.
    void act(Action const& action)
    {
        // The sink just collects; no generator runs until handleOperations gets the whole list.
        // Addresses and offsets of a later call therefore have to fit the document as the earlier
        // generators will leave it, not as it is when the call is made.
        Controller::StoreToVectorOperationGeneratorsSink sink;
        action(sink);
        _handler.handleOperations(sink.takeOperationGenerators());
    }

    CE::ClientBase& client() { return _handler.getClient(); }
    // Refers to the live document, which later actions change. A test that needs the state of a
    // moment has to copy it into a DOM::Document.
    DOM::Document const& document() const { return *text.document; }

    TextDocument text;
    // What each applied unit was, in order.
    std::vector<std::unique_ptr<CE::Operation>> applied;

private:
    std::shared_ptr<Hypodermic::Container> _container;
    Controller::OperationsHandler _handler;
    boost::signals2::scoped_connection _connection;
};

// Builds an equal style on each call, so a test can call it again with the same indent for the
// value it expects. The parent is always parentStyle, which gives the parent style case a value to
// replace.
DOM::SharedStylePtr<DOM::ParagraphStyle> indented(float indent)
{
    DOM::ParaProps props;
    props.setLeftIndent(indent);
    DOM::ParagraphStyle style;
    style.setParaProps(std::make_shared<DOM::ParaProps const>(props));
    style.setParentUUID(DOM::ParentUUID(parentStyle));
    return factory().create(style);
}

// The comment is set in both forms and the tracked record in one, so a mark that lost its record
// but kept its comments can be told from an untouched one.
DOM::SharedStylePtr<DOM::RunStyle> markStyle(bool tracked)
{
    DOM::RunStyle style;
    style.setCommentUUIDs({comment});
    if (tracked)
        style.setTrackedAction(
            std::make_shared<DOM::TrackedAction const>(boost::none, DOM::TrackChangesType::Inserted));
    return factory().create(style);
}

std::unique_ptr<DOM::Paragraph> styled(DOM::RunVector content, float indent, bool tracked = false)
{
    auto result = paragraph(std::move(content));
    result->setSharedStyle(indented(indent));
    result->setSharedParaMarkStyle(markStyle(tracked));
    result->setNumRef(boost::optional<DOM::NumberingRef>(DOM::NumberingRef(listUUID, 1ul)));
    return result;
}

// P0 "Dear reader" in two runs; P1 "hello", a tab, "world" (bold); a table of
// three cells; P3 "ab" and P4 "cd" with their own styles; P5 empty.
DOM::BlockVector makeSample()
{
    auto cells = table({"left", "middle", "right"});
    // Replaces the "left" paragraph, so the first cell holds three blocks and replacing its
    // content takes more than one removal.
    cells->getCell(0, 0)->getTextWithTombstones() = DC::Utils::makeTextWithTombstones(
        blocks(paragraph(runs(text("one"))), paragraph(runs(text("two"))), paragraph(runs(text("three")))));
    // The blocks get indexes 0 to 5, with the table at 2. The tests address them by number, so a
    // block added or moved here shifts their targets and expected lists.
    return blocks(paragraph(runs(text("Dear "), text("reader", boldStyle()))),
                  styled(runs(text("hello"), tab(), text("world", boldStyle())), 10.f, true), std::move(cells),
                  styled(runs(text("ab")), 20.f), styled(runs(text("cd", boldStyle())), 30.f), paragraph());
}

// Leads from the main blocks to block 2, the table, and on to row 0 and the given column. It stops
// at the cell, so a paragraph inside needs its own address appended. Once an action adds or
// removes a block before the table, it points elsewhere.
NativeNodeAddress cellOwner(unsigned long column)
{
    return NativeNodeAddress(DOM::NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(2),
                             DOM::NativeFixedNodeAddress(NativeDOMNodeType::CellCollection), AddressInTable(0, column));
}

// Counts operations, not factory calls: one call can account for several, as replacing a cell's
// blocks does. The unit has to be a composite.
std::size_t partsOf(CE::Operation const& unit)
{
    return castRef<CE::CompositeOperation>(unit).getOperations().size();
}
} // namespace

TEST(FactoryRoundTrip, GeneratorsOfOneActionSeeEachOther)
{
    Session session(blocks(paragraph(runs(text("")))));
    // Every offset counts on the call before it: "ab" goes into the empty run, then "c" at offset
    // 1 gives "acb". The empty text adds nothing, so three calls leave two operations in the unit.
    session.act([](OperationGeneratorsSink& sink) {
        OperationsFactory::addInsertTextOpGenerators(runAddress(0, 0), 0, "ab", sink);
        OperationsFactory::addInsertTextOpGenerators(runAddress(0, 0), 1, "c", sink);
        OperationsFactory::addInsertTextOpGenerators(runAddress(0, 0), 1, "", sink);
    });

    EXPECT_EQ(runsOf(session.text.paragraphAt(0)), "acb");
    ASSERT_EQ(session.applied.size(), 1u);
    auto const& operations = castRef<CE::CompositeOperation>(*session.applied[0]).getOperations();
    ASSERT_EQ(operations.size(), 2u);
    for (auto const& operation : operations)
        EXPECT_NE(cast<CE::ListMultirangeOperationImpl<CE::InsertTag>>(operation.get()), nullptr);
}

TEST(FactoryRoundTrip, TextTypedAtTheEndOfARunStaysInIt)
{
    Session session(makeSample());
    session.act([](OperationGeneratorsSink& sink) {
        // After its last live byte, where removed ones lie before the tab.
        OperationsFactory::addRemoveTextOpGenerators(runAddress(1, 0), 3, 2, sink);
        // The removal has turned "hello" into "hel", so offset 3 is now the end of the live text.
        // The removed "lo" still takes up places between there and the tab, and the new byte has
        // to stay in front of the tab to belong to this run.
        OperationsFactory::addInsertTextOpGenerators(runAddress(1, 0), 3, "p", sink);
        // Before the paragraph's mark.
        OperationsFactory::addInsertTextOpGenerators(runAddress(1, 2), 5, "!", sink);
    });
    EXPECT_EQ(runsOf(session.text.paragraphAt(1)), "help|<tab>|world!");
}

TEST(FactoryRoundTrip, SplitRunKeepsTheTextAndTheStyle)
{
    Session session(blocks(paragraph(runs(text("hello", boldStyle())))));
    session.act(
        [](OperationGeneratorsSink& sink) { OperationsFactory::addSplitRunOpGenerators(runAddress(0, 0), 2, sink); });

    auto const& paragraph = session.text.paragraphAt(0);
    EXPECT_EQ(runsOf(paragraph), "he|llo");
    ASSERT_EQ(paragraph.getRuns().size(), 2u);
    EXPECT_EQ(paragraph.getRuns()[1]->getStyle(), paragraph.getRuns()[0]->getStyle());
    EXPECT_EQ(paragraph.getRuns()[1]->getStyle(), boldStyle()->get());
}

TEST(FactoryRoundTrip, SplitParagraphLeavesTheRunsInPlace)
{
    struct Case
    {
        // May equal the run count, which means the end of the paragraph; the offset is then 0.
        unsigned long run;
        unsigned long offset;
        std::vector<std::string> paragraphs;
    };
    // The first case is the one that cuts a run; the others split between runs or at an end of the
    // paragraph. {2, 5} and {3, 0} name the same place, after "world" and before the mark, and
    // have to give the same halves.
    std::vector<Case> const cases = {
        {0, 3, {"hel", "lo|<tab>|world"}}, {0, 0, {"", "hello|<tab>|world"}}, {1, 0, {"hello", "<tab>|world"}},
        {2, 0, {"hello|<tab>", "world"}},  {2, 5, {"hello|<tab>|world", ""}}, {3, 0, {"hello|<tab>|world", ""}},
    };
    for (auto const& testCase : cases)
    {
        Session session(makeSample());
        session.act([&](OperationGeneratorsSink& sink) {
            OperationsFactory::addSplitParagraphOpGenerators(paragraphAddress(1), testCase.run, testCase.offset,
                                                             boost::none, sink);
        });
        auto const all = blocksOf(session.document().getMainText());
        ASSERT_EQ(all.size(), 7u);
        // The halves of paragraph 1 are elements 1 and 2, as the end of the slice is exclusive.
        // The size check above keeps both iterators in range.
        EXPECT_EQ(std::vector<std::string>(all.begin() + 1, all.begin() + 3), testCase.paragraphs)
            << testCase.run << " " << testCase.offset;

        // Both halves keep the paragraph's style and numbering; the first
        // mark takes the comments at the split and drops the tracked record.
        auto const& first = session.text.paragraphAt(1);
        auto const& second = session.text.paragraphAt(2);
        EXPECT_EQ(first.getStyle(), second.getStyle());
        ASSERT_TRUE(second.getNumRef());
        EXPECT_EQ(*second.getNumRef(), DOM::NumberingRef(listUUID, 1ul));
        // The second half has the mark style the sample gave the whole paragraph, so its tracked
        // record survives.
        EXPECT_EQ(second.getParaMarkStyle(), markStyle(true)->get());
        EXPECT_EQ(first.getParaMarkStyle().getTrackedAction(), nullptr);
    }
}

TEST(FactoryRoundTrip, JoinedParagraphHoldsTheRunsOfBoth)
{
    Session session(makeSample());
    DOM::Document const before = session.document();
    // Index 3 names the first of the two paragraphs; the one at 4 is merged into it and the blocks
    // after it move up by one.
    session.act(
        [](OperationGeneratorsSink& sink) { OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), 3, sink); });

    EXPECT_THAT(blocksOf(session.document().getMainText()),
                ElementsAre("Dear |reader", "hello|<tab>|world", "<table>", "ab|cd", ""));
    // The first paragraph's properties stay.
    EXPECT_EQ(session.text.paragraphAt(3).getStyle(), indented(20.f)->get());

    ASSERT_TRUE(session.client().undo());
    EXPECT_TRUE(session.document() == before);
    EXPECT_THAT(blocksOf(session.document().getMainText()),
                ElementsAre("Dear |reader", "hello|<tab>|world", "<table>", "ab", "cd", ""));
}

TEST(FactoryRoundTrip, ReplacedCellBlocksAreTheNewOnes)
{
    Session session(makeSample());
    session.act([](OperationGeneratorsSink& sink) {
        OperationsFactory::addReplaceBlocksOpGenerators(cellOwner(0), blocks(paragraph(runs(text("x"))), table({"y"})),
                                                        sink);
    });
    auto const& cell = castRef<DOM::Table>(*session.document().getMainText().getBlocks()[2]).getCell(0, 0);
    EXPECT_THAT(blocksOf(cell->getTextWithTombstones()), ElementsAre("x", "<table>"));
    // Three removals of the first block still there, then two insertions.
    ASSERT_EQ(session.applied.size(), 1u);
    EXPECT_EQ(partsOf(*session.applied[0]), 5u);
}

// Each case gets a fresh sample and goes through apply, undo, redo and undo again, with the whole
// document compared against a copy from before or after. The last undo shows that redo leaves a
// state that can be taken back like the first one.
TEST(FactoryRoundTrip, EveryActionUndoesAndRedoesExactly)
{
    struct Case
    {
        char const* name;
        Action action;
    };
    DOM::RunProps bold;
    bold.setBold(true);
    auto const boldProps = std::make_shared<DOM::RunProps const>(bold);
    DOM::Paragraph numbered;
    numbered.setNumRef(boost::optional<DOM::NumberingRef>(DOM::NumberingRef(listUUID, 1ul)));
    DOM::TrackChangesInfo const author{DOM::UserInfo{"Ann", "A", "ann"}, DOM::DateTime{5}};

    std::vector<Case> const cases = {
        {"insert text",
         [](auto& sink) {
             // Offsets count bytes, not characters: these three characters are five bytes of
             // UTF-8, and all of them go between "he" and "llo".
             OperationsFactory::addInsertTextOpGenerators(runAddress(1, 0), 2, "\xC3\xA9t\xC3\xA9", sink);
         }},
        {"remove text twice, the second over the first's tombstones",
         [](auto& sink) {
             // After this "hello" reads "helo", so the next call's offset 1 and count 3 take e, l
             // and o. The tombstone of the first removal lies among them and must be left out of
             // the second.
             OperationsFactory::addRemoveTextOpGenerators(runAddress(1, 0), 2, 1, sink);
             OperationsFactory::addRemoveTextOpGenerators(runAddress(1, 0), 1, 3, sink);
         }},
        {"insert a run",
         [](auto& sink) { OperationsFactory::addInsertRunOpGenerators(paragraphAddress(1), 1, text("new"), sink); }},
        {"remove a run after removing some of its bytes",
         [](auto& sink) {
             OperationsFactory::addRemoveTextOpGenerators(runAddress(1, 2), 1, 2, sink);
             OperationsFactory::addRemoveRunOpGenerators(paragraphAddress(1), 2, sink);
         }},
        {"split a run", [](auto& sink) { OperationsFactory::addSplitRunOpGenerators(runAddress(0, 1), 3, sink); }},
        {"split a paragraph inside a run",
         [](auto& sink) {
             OperationsFactory::addSplitParagraphOpGenerators(paragraphAddress(1), 0, 2, boost::none, sink);
         }},
        {"split a paragraph at its end, tracked",
         [&](auto& sink) {
             // Paragraph 3 has one run, so run index 1 is its end. The other splits in this list
             // pass no author and are not tracked.
             OperationsFactory::addSplitParagraphOpGenerators(paragraphAddress(3), 1, 0, author, sink);
         }},
        {"split a cell's paragraph",
         [](auto& sink) {
             // The cell's address is extended by the paragraph's place within it. The split then
             // cuts "middle" into "mid" and "dle".
             auto paragraphInCell = cellOwner(1);
             paragraphInCell.append(paragraphAddress(0));
             OperationsFactory::addSplitParagraphOpGenerators(paragraphInCell, 0, 3, boost::none, sink);
         }},
        {"join paragraphs",
         [](auto& sink) { OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), 3, sink); }},
        {"join after removing the first paragraph's last bytes",
         [](auto& sink) {
             // The b becomes a tombstone at the very place where the two paragraphs meet.
             OperationsFactory::addRemoveTextOpGenerators(runAddress(3, 0), 1, 1, sink);
             OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), 3, sink);
         }},
        {"insert blocks",
         [](auto& sink) {
             OperationsFactory::addInsertBlockOpGenerators(mainBlocks(), 0, styled(runs(text("top")), 5.f), sink);
             // The first insertion makes seven blocks, so index 7 is the place after the last.
             OperationsFactory::addInsertBlockOpGenerators(mainBlocks(), 7, table({"end"}), sink);
         }},
        {"remove blocks",
         [](auto& sink) {
             // The higher index goes first; removing block 0 first would turn the table into block
             // 1.
             OperationsFactory::addRemoveBlockOpGenerators(mainBlocks(), 2, sink);
             OperationsFactory::addRemoveBlockOpGenerators(mainBlocks(), 0, sink);
         }},
        {"replace a cell's blocks",
         [](auto& sink) {
             OperationsFactory::addReplaceBlockOpGenerators(cellOwner(0), paragraph(runs(tab())), sink);
         }},
        {"numbering and list level",
         [&](auto& sink) {
             // Paragraph 0 starts without a numbering reference, so undo has to take the new one
             // away instead of putting an older one back.
             OperationsFactory::addUpdateParaNumRefOpGenerators(paragraphAddress(0), DOM::NumberingRef(listUUID, 0ul),
                                                                DOM::Paragraph(), sink);
             OperationsFactory::addAdvanceParagraphOpGenerators(paragraphAddress(3), 2,
                                                                DOM::NumberingRef(listUUID, 1ul), sink);
         }},
        {"parent style and property removal",
         [&](auto& sink) {
             OperationsFactory::addUpdateParentStyleOpGenerators(paragraphAddress(4), NativeDOMNodeType::Paragraph,
                                                                 parentStyle, UUID::generate(), sink);
             OperationsFactory::addRemovePropsOpGenerators(runAddress(1, 2), boldProps, sink);
             OperationsFactory::addResetParaPropsOpGenerators(paragraphAddress(3), sink);
         }},
        {"type, split and join in one action",
         [](auto& sink) {
             // "ab" becomes "axyzb", and the split at 2 leaves "ax" at index 3 and "yzb" at index
             // 4. The join at 4 then adds "cd" to "yzb", and the join at 0 puts "hello", the tab
             // and "world" behind "Dear reader". Five blocks remain, and each index holds only in
             // this order.
             OperationsFactory::addInsertTextOpGenerators(runAddress(3, 0), 1, "xyz", sink);
             OperationsFactory::addSplitParagraphOpGenerators(paragraphAddress(3), 0, 2, boost::none, sink);
             OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), 4, sink);
             OperationsFactory::addJoinParagraphsOpGenerators(mainBlocks(), 0, sink);
         }},
    };
    for (auto const& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        Session session(makeSample());
        DOM::Document const before = session.document();
        session.act(testCase.action);
        ASSERT_EQ(session.applied.size(), 1u);
        DOM::Document const after = session.document();
        // If the action did nothing, the comparisons below would hold without undo having worked.
        EXPECT_FALSE(after == before);

        ASSERT_TRUE(session.client().undo());
        EXPECT_TRUE(session.document() == before);
        ASSERT_TRUE(session.client().redo());
        EXPECT_TRUE(session.document() == after);
        ASSERT_TRUE(session.client().undo());
        EXPECT_TRUE(session.document() == before);
    }
}
