/*
 * Checks the generators that change paragraph numbering, parent style and paragraph or run
 * properties. Some of the factory calls compare the old and new values they are given and append
 * nothing when there is no change, while the reset is always queued in these tests and reads the
 * document as it runs. The tests therefore look at the size of the sink as well as at the recorded
 * operations.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/OperationGeneratorsProcessing/TextDocumentFixture.h"
#include "Utils/Public/Errors/Errors.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TextFixture;
using Vorn::Controller::OperationsFactory;

namespace
{
// Old and new references use this same list, so a difference between them comes down to the level.
UUID const list = UUID::generate();

// Its paragraph has no numbering, so an old numbering value found in an operation must have come
// from the arguments of the call.
TextDocument makeSample()
{
    return makeTextDocument(blocks(paragraph(runs(text("item")))));
}

// The one set-property operation the sink's generators build.
template <typename Add>
RecordingExecutor generate(TextDocument const& document, Add add, std::size_t generators = 1)
{
    // The count is checked before running, which separates a call that appended nothing from a
    // generator that ran and built nothing.
    RecordingSink sink;
    add(sink);
    EXPECT_EQ(sink.added.size(), generators);
    RecordingExecutor executor;
    runAll(sink, *document.adapter, executor);
    return executor;
}
} // namespace

TEST(AdvanceParagraphOpGenerators, MovesWithinTheNineLevels)
{
    auto const document = makeSample();
    struct Case
    {
        boost::optional<unsigned long> level;
        int step;
        boost::optional<unsigned long> expected; // none: nothing appended
    };
    // Valid levels are 0 to 8, and a missing level counts as 0: a step of 2 from none gives 2, and
    // -1 from none falls below the range. From 7 a step of 1 reaches 8, the last level, while 8 +
    // 1 and 2 + 7 both give 9 and are dropped.
    std::vector<Case> const cases = {
        {boost::none, 2, 2ul},
        {3ul, -2, 1ul},
        {7ul, 1, 8ul},
        {8ul, 1, boost::none},
        {0ul, -1, boost::none},
        {boost::none, -1, boost::none},
        {2ul, 7, boost::none},
        // Out of range first: a zero step there appends nothing.
        {12ul, 0, boost::none},
    };
    for (auto const& testCase : cases)
    {
        DOM::NumberingRef const numRef(list, testCase.level);
        auto const executor = generate(
            document,
            [&](RecordingSink& sink) {
                OperationsFactory::addAdvanceParagraphOpGenerators(paragraphAddress(0), testCase.step, numRef, sink);
            },
            testCase.expected ? 1 : 0);
        if (!testCase.expected)
            continue;
        auto const& operation = executor.as<CE::SetPropertyOperation>(0);
        EXPECT_EQ(operation.getNodeType(), 15u);
        auto const change = changeOf<DC::PropertyId::NumberingRef>(operation);
        // The old value is the reference passed in, not the state of the document's paragraph.
        EXPECT_TRUE(change.oldValue == numRef);
        EXPECT_TRUE(change.newValue == DOM::NumberingRef(list, *testCase.expected));
    }
}

TEST(AdvanceParagraphOpGeneratorsDeathTest, AZeroStepInRangeIsFatal)
{
    RecordingSink sink;
    // Level 3 stays in range with a step of 0, so the call gets past the range test and stops at
    // the step condition. It fails in the factory call itself, with no generator run.
    EXPECT_DEATH(
        OperationsFactory::addAdvanceParagraphOpGenerators(paragraphAddress(0), 0, DOM::NumberingRef(list, 3ul), sink),
        "Ctrl_OperationsFactory:1049: condition \"step != 0\"");
}

TEST(AdvanceParagraphOpGenerators, ALevelBeyondIntThrows)
{
    RecordingSink sink;
    DOM::NumberingRef const huge(list, std::numeric_limits<unsigned long>::max());
    // The level doesn't fit an int and the conversion throws while the call is being made, before
    // anything is appended; the sink stays empty.
    EXPECT_THROW(OperationsFactory::addAdvanceParagraphOpGenerators(paragraphAddress(0), -1, huge, sink),
                 Vorn::BadNumCastError);
    EXPECT_TRUE(sink.added.empty());
}

TEST(NumberingOpGenerators, NumberingIsComparedWithTheGivenParagraph)
{
    auto const document = makeSample();
    DOM::Paragraph numbered;
    numbered.setNumRef(boost::optional<DOM::NumberingRef>(DOM::NumberingRef(list, 1ul)));
    DOM::Paragraph const plain;

    // Returns how many generators a call appends, without running them. The paragraph passed in is
    // a detached object that supplies the old numbering.
    auto const add = [](DOM::Paragraph const& paragraph, boost::optional<DOM::NumberingRef> numRef) {
        RecordingSink sink;
        OperationsFactory::addUpdateParaNumRefOpGenerators(paragraphAddress(0), numRef, paragraph, sink);
        return sink.added.size();
    };
    // Same list and level, so no change; the third call differs in the level alone, 1 against 2,
    // and appends one generator.
    EXPECT_EQ(add(numbered, DOM::NumberingRef(list, 1ul)), 0u);
    EXPECT_EQ(add(plain, boost::none), 0u);
    EXPECT_EQ(add(numbered, DOM::NumberingRef(list, 2ul)), 1u);

    // An absent new reference removes the numbering, recorded as a change from level 1 to no
    // value.
    auto const executor = generate(document, [&](RecordingSink& sink) {
        OperationsFactory::addUpdateParaNumRefOpGenerators(paragraphAddress(0), boost::none, numbered, sink);
    });
    auto const change = changeOf<DC::PropertyId::NumberingRef>(executor.as<CE::SetPropertyOperation>(0));
    EXPECT_TRUE(change.oldValue == DOM::NumberingRef(list, 1ul));
    EXPECT_FALSE(change.newValue);
}

TEST(PropertyOpGenerators, ParentStyleAndRunPropertiesRemoval)
{
    auto const document = makeSample();
    UUID const parent = UUID::generate();
    UUID const other = UUID::generate();

    // Collects two calls that have nothing to do: a parent replaced by itself, and the removal of
    // run properties that are null.
    RecordingSink same;
    OperationsFactory::addUpdateParentStyleOpGenerators(paragraphAddress(0), NativeDOMNodeType::Paragraph, parent,
                                                        parent, same);
    OperationsFactory::addRemovePropsOpGenerators(runAddress(0, 0), nullptr, same);
    EXPECT_TRUE(same.added.empty());

    auto const parentChange = generate(document, [&](RecordingSink& sink) {
        OperationsFactory::addUpdateParentStyleOpGenerators(paragraphAddress(0), NativeDOMNodeType::Paragraph, parent,
                                                            other, sink);
    });
    auto const change = changeOf<DC::PropertyId::ParentUUID>(parentChange.as<CE::SetPropertyOperation>(0));
    EXPECT_EQ(change.oldValue, parent);
    EXPECT_EQ(change.newValue, other);

    DOM::RunProps bold;
    bold.setBold(true);
    auto const props = std::make_shared<DOM::RunProps const>(bold);
    auto const removal = generate(document, [&](RecordingSink& sink) {
        OperationsFactory::addRemovePropsOpGenerators(runAddress(0, 0), props, sink);
    });
    auto const& operation = removal.as<CE::SetPropertyOperation>(0);
    EXPECT_EQ(operation.getNodeType(), 16u);
    auto const removed = changeOf<DC::PropertyId::RunProps>(operation);
    // Compares pointers, so the operation must hold the very object that was passed in.
    EXPECT_EQ(removed.oldValue, props);
    EXPECT_EQ(removed.newValue, nullptr);
}

TEST(PropertyOpGenerators, ResetReadsTheParagraphWhenItRuns)
{
    auto document = makeSample();
    RecordingSink sink;
    OperationsFactory::addResetParaPropsOpGenerators(paragraphAddress(0), sink);
    // Queued although the paragraph has no properties yet, since that is found out when the
    // generator runs.
    ASSERT_EQ(sink.added.size(), 1u);

    // Without paragraph properties there is nothing to reset.
    RecordingExecutor executor;
    runAll(sink, *document.adapter, executor);
    EXPECT_TRUE(executor.executed.empty());

    DOM::ParaProps props;
    props.setLeftIndent(12.f);
    DOM::ParagraphStyle style;
    style.setParaProps(std::make_shared<DOM::ParaProps const>(props));
    document.paragraphAt(0).setSharedStyle(factory().create(style));

    RecordingSink later;
    OperationsFactory::addResetParaPropsOpGenerators(paragraphAddress(0), later);
    // The same executor can be reused because the first run left it empty, so the new operation is
    // at index 0.
    runAll(later, *document.adapter, executor);
    ASSERT_EQ(executor.executed.size(), 1u);
    auto const change = changeOf<DC::PropertyId::ParaProps>(executor.as<CE::SetPropertyOperation>(0));
    ASSERT_TRUE(change.oldValue);
    EXPECT_EQ(*change.oldValue, props);
    // Equal in content but a different object: the operation keeps its own copy of the properties
    // instead of sharing the paragraph's.
    EXPECT_NE(change.oldValue, document.paragraphAt(0).getStyle().getParaProps());
    EXPECT_EQ(change.newValue, nullptr);
}
