// Lists and indentation on the main road: paragraphs joining, continuing and
// leaving lists, typed list markers, and list levels and indents moved,
// through the translator on a local server with track changes off and on;
// the numbering and indents each action leaves, and undo and redo exact.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
// Numbering in failure messages: list, tag and level.
void PrintTo(NumberingRef const& numRef, std::ostream* stream)
{
    *stream << "{list " << numRef.getNumListUUID().value_or(UUID()).toString() << ", tag "
            << numRef.getListTagUUID().value_or(UUID()).toString() << ", level "
            << (numRef.getLevel() ? std::to_string(*numRef.getLevel()) : "-") << "}";
}
// This overload sits in DOM because gtest finds PrintTo by argument-dependent lookup, and an
// optional brings in the namespace of the type it holds. Without it an empty optional could not be
// shown as "none" in a failure message.
void PrintTo(boost::optional<NumberingRef> const& numRef, std::ostream* stream)
{
    if (numRef)
        PrintTo(*numRef, stream);
    else
        *stream << "none";
}
} // namespace DOM
} // namespace Vorn

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;
using Controller::ActionTranslator;
using DOM::NumberedListName;
using DOM::NumberingRef;

// The ids are made anew in each run, so tests compare them with each other and not with literals.
// withLists() enters the two lists under the first two. tagA stands for a sequence that exists
// before the action, so a tag other than tagA is how the tests recognise a newly started sequence.
UUID const decimalList = UUID::generate();
UUID const bulletList = UUID::generate();
UUID const tagA = UUID::generate();

// An absent level is kept apart from level 0, since the two behave differently when moved: one
// step down leaves none as none and 0 as 0, and the expected values have to tell them apart.
NumberingRef numbering(UUID const& list, UUID const& tag, boost::optional<unsigned long> level)
{
    NumberingRef numRef(tag, level);
    numRef.setNumListUUID(list);
    return numRef;
}

// An indent passed as none stays unset, which is not the same as 0.F. With both none the result is
// still a props object, not a null pointer, so it can stand for "indents cleared" in a comparison
// by value.
std::shared_ptr<DOM::ParaProps const> indents(boost::optional<float> left, boost::optional<float> firstLine,
                                              bool centred = false)
{
    DOM::ParaProps props;
    props.setLeftIndent(left);
    props.setFirstLineIndent(firstLine);
    if (centred)
        props.setAlignment(DOM::ParagraphAlignment::Center);
    return std::make_shared<DOM::ParaProps const>(props);
}

// A paragraph of one text run with, when given, numbering and own props.
std::unique_ptr<DOM::Paragraph> item(std::string value, boost::optional<NumberingRef> numRef = boost::none,
                                     std::shared_ptr<DOM::ParaProps const> props = nullptr, UUID parent = UUID())
{
    auto paragraph = para(text(std::move(value)));
    paragraph->setNumRef(numRef);
    // A style is made just when there is something to put in it. With a parent but no props the
    // style's paragraph props stay null, and AParagraphNumberedThroughItsStyleMovesByLevel relies
    // on that to see that no indents were written.
    if (props || !parent.isNil())
    {
        DOM::ParagraphStyle style;
        style.setParaProps(std::move(props));
        style.setParentUUID(DOM::ParentUUID(parent));
        paragraph->setSharedStyle(VornTest::Documents::factory().create(style));
    }
    return paragraph;
}

// Adds one decimal and one bullet list to the document and no others. createList() looks lists up
// by name, so the names have to be set before the lists are moved in, and a name such as
// UpperRoman finds nothing, which the precondition test depends on.
std::unique_ptr<DOM::Document> withLists(DOM::BlockVector body)
{
    auto document = textDocument(std::move(body));
    DOM::NumberedList decimal(decimalList);
    decimal.setName(NumberedListName::Decimal);
    DOM::NumberedList bullet(bulletList);
    bullet.setName(NumberedListName::Bullet);
    document->getNumberedLists().insert(std::move(decimal));
    document->getNumberedLists().insert(std::move(bullet));
    return document;
}

// Runs one action on a document with the two known lists and reads back what it left. The
// constructor does all its setup before keepDocumentBeforeAction(), so the kept state is the one
// that undo must return to. Tests build the content first, construct this, call the translator,
// then read the paragraphs and call expectExactUndoAndRedo().
class Lists : public VornTest::TranslatorOnDocument
{
public:
    explicit Lists(std::unique_ptr<DOM::Document> content, bool trackChanges = false)
        : TranslatorOnDocument(std::move(content))
    {
        translator->setUserInfo(DOM::UserInfo{"U", "U", "u-id"});
        // A fixed time keeps changes made under track changes the same from run to run, and user
        // and time are in place before tracking is switched on.
        translator->setDateTimeGenerator([] { return boost::make_optional(DOM::DateTime{42}); });
        if (trackChanges)
            translator->setTrackChanges(true);
        keepDocumentBeforeAction();
    }


    RTE::CharRange range(Native const& begin, Native const& end) const { return RTE::CharRange(at(begin), at(end)); }
    RTE::CharRange caret(Native const& position) const { return RTE::CharRange(at(position)); }

    // The index counts blocks of the main text, tables included, and the block found there must be
    // a paragraph.
    DOM::Paragraph const& paragraph(std::size_t index) const
    {
        return castRef<DOM::Paragraph>(*document->getMainText().getBlocks().at(index));
    }
    // Returns a copy, so the value stays usable after undo and redo have changed the paragraph.
    // None means the paragraph carries no numbering of its own.
    boost::optional<NumberingRef> numRefOf(std::size_t index) const
    {
        auto const& numRef = paragraph(index).getNumRef();
        return numRef ? boost::make_optional(*numRef) : boost::none;
    }
    std::string textOf(std::size_t index) const
    {
        std::string result;
        // Runs of other kinds are skipped, so the result is the joined text of the text runs in
        // their order.
        for (auto const& run : paragraph(index).getRuns())
            if (auto const* asText = cast<DOM::TextRun>(run.get()))
                result += asText->getText();
        return result;
    }
    // Null means the style has no paragraph props, which differs from props with no indents set.
    // Tests that dereference the result need a paragraph that has some.
    std::shared_ptr<DOM::ParaProps const> propsOf(std::size_t index) const
    {
        return paragraph(index).getStyle().getParaProps();
    }
};

// The item between paragraph and byte is fixed at 0, which fits item() because it gives a
// paragraph a single text run. For example, at(2, 1) lies behind the one letter of the third
// paragraph. The member at() of the fixture turns such an address into a position for range() and
// caret().
Native at(unsigned long paragraph, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(0), F(19), L(byte)});
}

// ---- Joining, continuing and leaving lists

TEST(CreateList, ACaretInAnUnnumberedParagraphJoinsTheNeighbouringItemOfTheSameList)
{
    auto const build = [](boost::optional<NumberingRef> first, boost::optional<NumberingRef> third) {
        return withLists(blocks(item("a", first), item("b"), item("c", third)));
    };
    NumberingRef const decimalItem = numbering(decimalList, tagA, 3ul);
    // The bullet item shares tagA with the decimal one, so a match by tag alone would wrongly join
    // it. The levels 3, 2 and 5 differ so that a failure shows which neighbour was taken.
    NumberingRef const bulletItem = numbering(bulletList, tagA, 2ul);
    struct Case
    {
        boost::optional<NumberingRef> first;
        boost::optional<NumberingRef> third;
        // The numbering the caret's paragraph takes; none for a new sequence.
        boost::optional<NumberingRef> joined;
    };
    Case const cases[] = {
        {decimalItem, boost::none, decimalItem},
        {boost::none, decimalItem, decimalItem},
        // The item before wins over the one after.
        {decimalItem, numbering(decimalList, UUID::generate(), 5ul), decimalItem},
        // Another list's items are no neighbours to join.
        {bulletItem, bulletItem, boost::none},
        {boost::none, boost::none, boost::none},
    };
    for (auto const& each : cases)
    {
        Lists road(build(each.first, each.third));
        // The caret is in "b", between the two neighbours, and "b" has no numbering in any of the
        // cases.
        road.translator->createList({road.caret(at(1, 1))}, NumberedListName::Decimal);
        boost::optional<NumberingRef> const given = road.numRefOf(1);
        ASSERT_TRUE(given);
        if (each.joined)
            EXPECT_EQ(*given, *each.joined);
        else
        {
            // A new sequence uses the document's decimal list with a fresh tag, and its level is
            // left unset instead of being written as 0.
            EXPECT_TRUE(given->getNumListUUID() == decimalList);
            EXPECT_FALSE(given->getLevel());
            EXPECT_TRUE(given->getListTagUUID() != tagA);
        }
        road.expectExactUndoAndRedo();
    }
}

TEST(CreateList, ASelectionStartsOneNewSequenceAndNumberedParagraphsPassTheirLevelOn)
{
    Lists road(withLists(blocks(item("a"), item("b", numbering(bulletList, tagA, 4ul)), item("c"), item("d"))));
    // The range runs from "a" to the end of "c", so "d" lies outside and must stay unnumbered. "b"
    // starts as a bullet at level 4: it changes list and tag but keeps its level.
    road.translator->createList({road.range(at(0, 0), at(2, 1))}, NumberedListName::Decimal);
    boost::optional<NumberingRef> const first = road.numRefOf(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->getNumListUUID() == decimalList);
    EXPECT_TRUE(first->getListTagUUID() != tagA);
    EXPECT_FALSE(first->getLevel());
    // Same new tag for all; the numbered one keeps level 4, the one after takes it.
    EXPECT_EQ(road.numRefOf(1), numbering(decimalList, *first->getListTagUUID(), 4ul));
    EXPECT_EQ(road.numRefOf(2), numbering(decimalList, *first->getListTagUUID(), 4ul));
    EXPECT_FALSE(road.numRefOf(3));
    road.expectExactUndoAndRedo();

    // A caret in a numbered paragraph starts a new sequence too.
    Lists caret(withLists(blocks(item("a", numbering(decimalList, tagA, 1ul)), item("b", numbering(decimalList, tagA, 1ul)))));
    // The paragraph before is in the same decimal list, yet it is not joined, because joining is
    // for unnumbered paragraphs. The tag changes and level 1 is kept.
    caret.translator->createList({caret.caret(at(1, 0))}, NumberedListName::Decimal);
    EXPECT_TRUE(caret.numRefOf(1)->getListTagUUID() != tagA);
    EXPECT_TRUE(caret.numRefOf(1)->getLevel() == 1ul);
}

TEST(CreateList, NumberingClearsTheParagraphsIndentsAndLeavingAListKeepsThem)
{
    Lists road(withLists(blocks(item("a", boost::none, indents(10.F, 5.F, true)))));
    road.translator->createList({road.caret(at(0, 0))}, NumberedListName::Bullet);
    EXPECT_TRUE(road.numRefOf(0)->getNumListUUID() == bulletList);
    ASSERT_TRUE(road.propsOf(0));
    // Centring is part of the input to show that numbering removes just the two indents: 10 and 5
    // become unset while the alignment survives in the same props.
    EXPECT_EQ(*road.propsOf(0), *indents(boost::none, boost::none, true));
    road.expectExactUndoAndRedo();

    Lists leaving(withLists(blocks(item("a", numbering(decimalList, tagA, 2ul), indents(10.F, 5.F)),
                                   item("b", numbering(decimalList, tagA, 2ul)))));
    leaving.translator->resetList({leaving.range(at(0, 0), at(1, 1))});
    EXPECT_FALSE(leaving.numRefOf(0));
    EXPECT_FALSE(leaving.numRefOf(1));
    EXPECT_EQ(*leaving.propsOf(0), *indents(10.F, 5.F));
    leaving.expectExactUndoAndRedo();
}

TEST(CreateList, WithTrackChangesTheClearedIndentsArePendingAndTheNumberingIsSet)
{
    Lists road(withLists(blocks(item("a", boost::none, indents(10.F, 5.F)))), true);
    road.translator->continueList({road.caret(at(0, 0))}, numbering(decimalList, tagA, 1ul));
    EXPECT_EQ(road.numRefOf(0), numbering(decimalList, tagA, 1ul));
    DOM::ParagraphStyle const& style = road.paragraph(0).getStyle();
    // The current props still read 10 and 5, and the cleared indents are found in the tracked
    // props as a pending value. The numbering checked above is already the paragraph's own, with
    // no pending stage.
    EXPECT_EQ(*style.getParaProps(), *indents(10.F, 5.F));
    ASSERT_TRUE(style.getTrackedParaProps());
    EXPECT_EQ(*style.getTrackedParaProps()->getValue(), *indents(boost::none, boost::none));
    road.expectExactUndoAndRedo();
}

TEST(CreateList, AnEmptyCellFirstGetsAParagraphThatIsNumbered)
{
    Lists road(withLists(blocks(item("a"), table(1, 2, cell(0, 0, blocks(item("x")))), item("z"))));
    // The address ends at cell (0, 1), for which the table was given no content, so there is no
    // paragraph to number yet. The action has to insert one, and undo has to take it out again
    // along with its numbering.
    road.translator->continueList({road.caret(A({F(5), L(1), F(13), T(0, 1)}))}, numbering(decimalList, tagA, 0ul));
    auto const& grid = castRef<DOM::Table>(*road.document->getMainText().getBlocks().at(1));
    DOM::Cell const* cell = grid.getCell(0, 1);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->getRawBlocks().size(), 1u);
    auto const& inserted = castRef<DOM::Paragraph>(*cell->getRawBlocks()[0]);
    ASSERT_TRUE(inserted.getNumRef());
    EXPECT_EQ(*inserted.getNumRef(), numbering(decimalList, tagA, 0ul));
    EXPECT_FALSE(grid.getCell(0, 0)->getRawBlocks().empty());
    road.expectExactUndoAndRedo();
}

TEST(CreateList, ANameWithoutAListIsAViolatedPrecondition)
{
    Lists road(withLists(blocks(item("a"))));
    // EXPECT_DEATH runs the call in a child process, so the document here is untouched and can
    // serve the second check. Unknown fails on the name itself, while UpperRoman passes that check
    // and fails in the search because withLists() adds no such list.
    EXPECT_DEATH(road.translator->createList({road.caret(at(0, 0))}, NumberedListName::Unknown),
                 "listName != DOM::NumberedListName::Unknown");
    EXPECT_DEATH(road.translator->createList({road.caret(at(0, 0))}, NumberedListName::UpperRoman),
                 "it != numLists.end\\(\\)");
}

// ---- Typed list markers

TEST(TransformToList, ThePrefixGoesAndTheParagraphIsNumberedInOneStep)
{
    Lists road(withLists(blocks(item("1.abc"), item("d"))));
    // The last argument is the length of the typed marker: removing 2 characters from "1.abc"
    // leaves "abc". Text and numbering change together, so the undo check must bring both back.
    EXPECT_TRUE(road.translator->transformToList({road.caret(at(0, 0))}, NumberedListName::Decimal, 2ul));
    EXPECT_EQ(road.textOf(0), "abc");
    ASSERT_TRUE(road.numRefOf(0));
    EXPECT_TRUE(road.numRefOf(0)->getNumListUUID() == decimalList);
    EXPECT_FALSE(road.numRefOf(1));
    road.expectExactUndoAndRedo();

    Lists two(withLists(blocks(item("1.abc"), item("d"))));
    // This is the overload that takes a ready numbering in place of a list name. A typed marker
    // belongs to one paragraph, so two ranges break the precondition.
    EXPECT_DEATH(two.translator->transformToList({two.caret(at(0, 0)), two.caret(at(1, 0))},
                                                 numbering(decimalList, tagA, 0ul), 2ul),
                 "ranges.size\\(\\) == 1U");
}

// ---- Levels and indents

TEST(AdvanceParagraph, ListItemsMoveLevelsWithinTheListAndOthersAreIndented)
{
    struct Case
    {
        boost::optional<NumberingRef> numRef;
        int step;
        boost::optional<NumberingRef> expected;
    };
    // A step is added to the level, so 3 and -2 give 1. An unset level counts as 0 on the way up,
    // giving 1, but a step down leaves it unset instead of writing 0. Level 8 is the highest one,
    // so a step up from it has no effect.
    Case const cases[] = {
        {numbering(decimalList, tagA, 3ul), 1, numbering(decimalList, tagA, 4ul)},
        {numbering(decimalList, tagA, 3ul), -2, numbering(decimalList, tagA, 1ul)},
        {numbering(decimalList, tagA, boost::none), 1, numbering(decimalList, tagA, 1ul)},
        // Beyond the list's levels nothing changes.
        {numbering(decimalList, tagA, 8ul), 1, numbering(decimalList, tagA, 8ul)},
        {numbering(decimalList, tagA, 0ul), -1, numbering(decimalList, tagA, 0ul)},
        {numbering(decimalList, tagA, boost::none), -1, numbering(decimalList, tagA, boost::none)},
    };
    for (auto const& each : cases)
    {
        Lists road(withLists(blocks(item("a", each.numRef, indents(10.F, 0.F)))));
        road.translator->advanceParagraph({road.caret(at(0, 0))}, each.step);
        EXPECT_EQ(road.numRefOf(0), each.expected);
        // A list item moves by its level alone; its own indents of 10 and 0 must come through
        // unchanged.
        EXPECT_EQ(*road.propsOf(0), *indents(10.F, 0.F));
    }

    Lists plain(withLists(blocks(item("a", boost::none, indents(10.F, 0.F, true)), item("b"))));
    plain.translator->advanceParagraph({plain.range(at(0, 0), at(1, 1))}, 1);
    // One step adds 35.43307 to both indents, so left goes from 10 to 45.43307 and first line from
    // 0 to 35.43307. Paragraph "b" has no indents and is counted from 0. Centring stays as it was.
    EXPECT_EQ(*plain.propsOf(0), *indents(35.43307F + 10.F, 35.43307F, true));
    EXPECT_FLOAT_EQ(plain.propsOf(0)->getLeftIndent().value(), 45.43307F);
    EXPECT_EQ(*plain.propsOf(1), *indents(35.43307F, 35.43307F));
    EXPECT_FALSE(plain.numRefOf(0));
    plain.expectExactUndoAndRedo();
}

TEST(AdvanceParagraph, OutdentingStopsAtZero)
{
    Lists road(withLists(blocks(item("a", boost::none, indents(10.F, 0.F)), item("b", boost::none, indents(-20.F, -5.F)))));
    road.translator->advanceParagraph({road.range(at(0, 0), at(1, 1))}, -1);
    // A full step back from 10 would give -25.43307, so the left indent is held at 0.
    EXPECT_EQ(*road.propsOf(0), *indents(0.F, 0.F));
    // Indents already below zero stay where they are.
    EXPECT_EQ(*road.propsOf(1), *indents(-20.F, -5.F));
    road.expectExactUndoAndRedo();

    // Nothing to move: nothing written, no step to undo.
    Lists flat(withLists(blocks(item("a", boost::none, indents(0.F, 0.F)), item("b"))));
    flat.translator->advanceParagraph({flat.range(at(0, 0), at(1, 1))}, -1);
    // Unset indents count as zero here too, so "b" must not gain props with explicit zeros.
    // Comparing whole documents would show such a write.
    EXPECT_TRUE(*flat.document == flat.original);
    EXPECT_FALSE(flat.translator->canUndo());
}

TEST(AdvanceParagraph, AParagraphNumberedThroughItsStyleMovesByLevel)
{
    UUID const listStyle = UUID::generate();
    auto document = withLists(blocks(item("a", boost::none, nullptr, listStyle)));
    DOM::NamedTextStyle named(listStyle, std::string("List"), DOM::ParagraphStyle());
    named.setNumRef(std::make_unique<NumberingRef>(numbering(decimalList, tagA, 1ul)));
    // The named style has to be in the document before the fixture takes it over, because the
    // fixture keeps the state that undo is compared with.
    document->getStyles().getTextStyles().insert(std::move(named));
    Lists road(std::move(document));
    road.translator->advanceParagraph({road.caret(at(0, 0))}, 1);
    // The paragraph had no numbering of its own. The action starts from the style's level 1 and
    // writes level 2 to the paragraph, with the same list and tag. Null props show that it was not
    // indented as an unnumbered paragraph would be.
    EXPECT_EQ(road.numRefOf(0), numbering(decimalList, tagA, 2ul));
    EXPECT_FALSE(road.propsOf(0));
    road.expectExactUndoAndRedo();
}

TEST(AdvanceParagraph, NoRangesDoNothingAndAZeroStepIsAViolatedPrecondition)
{
    Lists road(withLists(blocks(item("a", boost::none, indents(10.F, 0.F)))));
    road.translator->advanceParagraph({}, 1);
    // The generators are checked as well as the action, so an empty selection is known to give no
    // work at all and not merely work without effect.
    EXPECT_TRUE(road.translator->createAdvanceParagraphOpGenerators({}, 1).empty());
    EXPECT_TRUE(*road.document == road.original);
    EXPECT_FALSE(road.translator->canUndo());
    EXPECT_DEATH(road.translator->advanceParagraph({road.caret(at(0, 0))}, 0), "step != 0");
}
} // namespace
