// The updated cell style in its run-, cell- and paragraph-props forms, the
// shared cell style, and adding and removing named text and table styles
// through the translator on a local server.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"

#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Support/TranslatorEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Vorn;
using namespace Vorn::DOM;
using Vorn::Controller::ActionTranslator;
using Vorn::Controller::PropertyUpdateData;
using Vorn::Controller::PropertyUpdateType;

namespace
{
using Props = std::shared_ptr<RunProps const>;

// An argument of boost::none leaves that property unset, which is different from setting it to
// false. An override skips unset properties, so propsWith(boost::none, true) changes italic and
// lets the current bold through.
Props propsWith(BoolOpt bold, BoolOpt italic)
{
    RunProps props;
    props.setBold(bold);
    props.setItalic(italic);
    return std::make_shared<RunProps const>(props);
}

// The cell props are empty but not null, so a test can compare the pointer before and after a call
// and see that the part it did not update was carried over.
CellStyle styleWithCellProps()
{
    CellStyle style;
    style.setCellProps(std::make_shared<CellProps const>());
    return style;
}
} // namespace

TEST(UpdatedCellStyle, MergeOverridesTheCurrentPropsInANewRecord)
{
    CellStyle const style = styleWithCellProps();
    Props const current = propsWith(true, false);

    // Bold is unset in the update and stays true from the current props; italic is set and goes
    // from false to true. The result is therefore (true, true).
    CellStyle const merged = ActionTranslator::getUpdatedStyle(style, current, propsWith(boost::none, true));
    EXPECT_EQ(*merged.getRunProps(), *propsWith(true, true));
    // This compares pointers, not values: the run-props form must hand on the very same cell props
    // object.
    EXPECT_EQ(merged.getCellProps(), style.getCellProps());
    // The current props are shared and const, so the merge has to work on a copy. Other holders of
    // the same record must not see the new italic.
    EXPECT_EQ(*current, *propsWith(true, false));

    // A null update still yields a new record: the pointer differs from the current one while the
    // value is equal. Callers cannot use pointer identity to detect that nothing changed.
    CellStyle const unchanged = ActionTranslator::getUpdatedStyle(style, current, Props());
    EXPECT_NE(unchanged.getRunProps(), current);
    EXPECT_EQ(*unchanged.getRunProps(), *current);

    // With no current props the update is copied rather than adopted, again giving an equal value
    // at a different address.
    Props const added = propsWith(true, boost::none);
    CellStyle const fromNothing = ActionTranslator::getUpdatedStyle(style, Props(), added);
    EXPECT_NE(fromNothing.getRunProps(), added);
    EXPECT_EQ(*fromNothing.getRunProps(), *added);
    // When both sides are null the result is null, not an empty record, so the style keeps having
    // no run props at all.
    EXPECT_EQ(ActionTranslator::getUpdatedStyle(style, Props(), Props()).getRunProps(), nullptr);
}

TEST(UpdatedCellStyle, UpdateKindsMergeOrReplace)
{
    CellStyle const style = styleWithCellProps();
    Props const current = propsWith(true, false);
    Props const update = propsWith(boost::none, true);

    // Override wrapped in PropertyUpdateData has to give the same result as the plain pointer form
    // tested above.
    CellStyle const merged =
        ActionTranslator::getUpdatedStyle(style, current, PropertyUpdateData<Props>{update, PropertyUpdateType::Override});
    EXPECT_EQ(*merged.getRunProps(), *propsWith(true, true));

    // Replace stores the given pointer itself, with no copy and no merge. The resulting bold is
    // therefore unset, although the current props had it true.
    CellStyle const replaced = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Props>{update, PropertyUpdateType::Replace});
    EXPECT_EQ(replaced.getRunProps(), update);
    // A null value under Replace removes the run props, whereas a null update in the merging form
    // keeps them. The cell props survive both.
    CellStyle const cleared = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Props>{nullptr, PropertyUpdateType::Replace});
    EXPECT_EQ(cleared.getRunProps(), nullptr);
    EXPECT_EQ(cleared.getCellProps(), style.getCellProps());
}

TEST(UpdatedCellStyleDeathTest, UnknownUpdateKindIsFatal)
{
    // The cast builds a kind that is neither Override nor Replace, to reach the branch that
    // handles no known kind.
    PropertyUpdateData<Props> const invalid{propsWith(true, true), static_cast<PropertyUpdateType>(2)};
    // EXPECT_DEATH runs the call in a child process and matches its error output against this
    // text. The location and number are part of the match, so a change to either in the
    // translator's message has to be repeated in each of these expectations.
    EXPECT_DEATH(ActionTranslator::getUpdatedStyle(CellStyle(), Props(), invalid),
                 "Controller/Ctrl_ActionTranslator:11773: condition \"\", message \"Invalid PropsHolder type\"");
}

TEST(ActionTranslatorStaticDeathTest, UnknownStyleUpdateKind)
{
    // The same fatal message is reached directly, without building a style or an update.
    EXPECT_DEATH(ActionTranslator::getUpdatedStyleInvalidPropsHolder(),
                 "Controller/Ctrl_ActionTranslator:11773: condition \"\", message \"Invalid PropsHolder type\"");
}

TEST(SharedCellStyleTest, TheDocumentMakesEachSharedStyle)
{
    // Declared before the translator so that it is destroyed after it.
    VornTest::TranslatorEnvironment environment;
    auto const translator = environment.makeTranslator(std::make_shared<DOMCollaboration::WorkbookDocumentAdapter>(
        std::make_shared<Document>(DocumentType::Workbook)));
    CellStyle style;
    style.setCellProps(std::make_shared<CellProps const>());
    auto const first = translator->createSharedCellStyle(style);
    auto const second = translator->createSharedCellStyle(style);
    ASSERT_NE(first, nullptr);
    // Both shared styles equal the input by value, while the two handles must differ from each
    // other.
    EXPECT_EQ(first->get(), style);
    // The document's factory shares nothing between two calls; the translator adds no cache.
    EXPECT_NE(first, second);
    EXPECT_EQ(second->get(), style);
}

namespace
{
using namespace Vorn;
using namespace Vorn::DOM;
using Vorn::Controller::ActionTranslator;
using Vorn::Controller::PropertyUpdateData;
using Vorn::Controller::PropertyUpdateType;

using Para = std::shared_ptr<ParaProps const>;
using CellP = std::shared_ptr<CellProps const>;

// Either argument may be boost::none, which leaves that property unset and so transparent in an
// override.
Para paraWith(boost::optional<ParagraphAlignment> alignment, boost::optional<float> indent)
{
    ParaProps props;
    props.setAlignment(alignment);
    props.setLeftIndent(indent);
    return std::make_shared<ParaProps const>(props);
}

CellP cellWith(BoolOpt wrap, boost::optional<std::string> format)
{
    CellProps props;
    props.setWrapText(wrap);
    props.setNumberFormat(std::move(format));
    return std::make_shared<CellProps const>(props);
}

// Counterpart of styleWithCellProps: here the run props are the part that must come through
// untouched when cell or paragraph props are updated.
CellStyle styleWithRunProps()
{
    CellStyle style;
    style.setRunProps(std::make_shared<RunProps const>());
    return style;
}

TEST(UpdatedCellStyleOfCellProps, OverridesACopyOfTheCurrentOnes)
{
    CellStyle const style = styleWithRunProps();
    CellP const current = cellWith(true, std::string("0.00"));
    // Wrap is set in the update and goes from true to false; the number format is unset there, so
    // "0.00" remains from the current props.
    CellStyle const merged = ActionTranslator::getUpdatedStyle(style, current, cellWith(false, boost::none));
    EXPECT_EQ(*merged.getCellProps(), *cellWith(false, std::string("0.00")));
    EXPECT_EQ(*current, *cellWith(true, std::string("0.00")));
    EXPECT_EQ(merged.getRunProps(), style.getRunProps());

    CellP const update = cellWith(true, boost::none);
    // The typed null CellP() selects the cell-props overload. As with run props, the update is
    // copied into a new record even though there is nothing to merge it into.
    CellStyle const fromNothing = ActionTranslator::getUpdatedStyle(style, CellP(), update);
    EXPECT_NE(fromNothing.getCellProps(), update);
    EXPECT_EQ(*fromNothing.getCellProps(), *update);

    // An empty update also produces a fresh copy, so the returned pointer is never the current one
    // on this path.
    CellStyle const unchanged = ActionTranslator::getUpdatedStyle(style, current, CellP());
    EXPECT_NE(unchanged.getCellProps(), current);
    EXPECT_EQ(*unchanged.getCellProps(), *current);
}

TEST(UpdatedCellStyleOfParaProps, MergesOrReplaces)
{
    CellStyle const style = styleWithRunProps();
    Para const current = paraWith(ParagraphAlignment::Right, 4.f);
    Para const update = paraWith(ParagraphAlignment::Center, boost::none);

    // Alignment goes from Right to Center because the update sets it; the indent is unset in the
    // update and stays at 4.
    CellStyle const merged = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Para>{update, PropertyUpdateType::Override});
    EXPECT_EQ(*merged.getParaProps(), *paraWith(ParagraphAlignment::Center, 4.f));

    // Override copies the update even when there are no current props, while Replace below keeps
    // the pointer it was given.
    CellStyle const fromNothing =
        ActionTranslator::getUpdatedStyle(style, Para(), PropertyUpdateData<Para>{update, PropertyUpdateType::Override});
    EXPECT_NE(fromNothing.getParaProps(), update);
    EXPECT_EQ(*fromNothing.getParaProps(), *update);

    // Taking over the update as it is drops the current indent of 4 instead of merging it in.
    CellStyle const replaced = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Para>{update, PropertyUpdateType::Replace});
    EXPECT_EQ(replaced.getParaProps(), update);
    CellStyle const cleared = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Para>{nullptr, PropertyUpdateType::Replace});
    EXPECT_EQ(cleared.getParaProps(), nullptr);
    EXPECT_EQ(cleared.getRunProps(), style.getRunProps());

    // The paragraph form must reject an unknown kind with the same message, even though valid
    // current props and a valid update are at hand.
    PropertyUpdateData<Para> const invalid{update, static_cast<PropertyUpdateType>(2)};
    EXPECT_DEATH(ActionTranslator::getUpdatedStyle(style, current, invalid),
                 "Controller/Ctrl_ActionTranslator:11773: condition \"\", message \"Invalid PropsHolder type\"");
}

// [0] "text", whose paragraph names the text style "Heading" as its parent.
class NamedStylesTest : public testing::Test
{
protected:
    // Static because it runs while the fixture's members are still being initialised; it uses
    // nothing but the three ids passed in.
    static std::unique_ptr<DOM::Document> makeDocument(UUID const& heading, UUID const& builtin, UUID const& grid)
    {
        auto document = TestDocuments::textDocument(TestDocuments::blocks(TestDocuments::para(TestDocuments::text("text"))));
        auto& styles = document->getStyles();
        styles.getTextStyles().insert(NamedTextStyle(heading, std::string("Heading")));
        // This style carries a predefined name instead of a string, which is what makes
        // removeTextStyle refuse it later. The table style below has a predefined name too, yet
        // can be removed.
        styles.getTextStyles().insert(NamedTextStyle(builtin, PredefinedStyleName{1}));
        styles.getTableStyles().insert(NamedTableStyle(grid, PredefinedStyleName{7}));
        ParagraphStyle style;
        // The paragraph refers to its parent by id. Removing the style therefore leaves the
        // reference in place, and putting the style back makes it resolve again.
        style.setParentUUID(ParentUUID(heading));
        auto& paragraph = dynamic_cast<Paragraph&>(*document->getMainText().getBlocks()[0]);
        paragraph.setSharedStyle(SharedObjectFactory().create(style));
        return document;
    }

    // The container is looked up through the document at each call, so the tests read the state
    // after the latest edit, undo or redo.
    UUIDContainer<NamedTextStyle> const& textStyles() const { return fixture.document->getStyles().getTextStyles(); }
    UUIDContainer<NamedTableStyle> const& tableStyles() const
    {
        return fixture.document->getStyles().getTableStyles();
    }

    // The ids must stay above the fixture: members are initialised in declaration order, and
    // makeDocument reads all three when the fixture is built.
    UUID const heading = UUID::generate();
    UUID const builtin = UUID::generate();
    UUID const grid = UUID::generate();
    VornTest::TranslatorOnDocument fixture{makeDocument(heading, builtin, grid)};
};

TEST_F(NamedStylesTest, AnAddedStyleTakesTheUniqueNameAsItsOwn)
{
    // Each case pairs the name the style object arrives with and the name given to the insert
    // call. The given one has to win whether the arriving name is a string, a predefined name or
    // blank.
    struct Case
    {
        char const* name;
        StyleName arrivedWith;
        std::string given;
    };
    for (auto const& c : std::vector<Case>{{"a taken name", std::string("Other"), "Heading"},
                                           {"a built-in name", PredefinedStyleName{2}, "Title"},
                                           {"no name", boost::blank(), "heading"}})
    {
        UUID const added = UUID::generate();
        // Computed before the insertion, because afterwards the added style would itself occupy
        // the name and the helper could return a different one. Styles from earlier rounds are
        // still in the container and count as taken names.
        std::string const expected = DOMCollaboration::Utils::getUniqueName(textStyles(), c.given, "");
        fixture.translator->insertTextStyle(NamedTextStyle(added, c.arrivedWith), c.given);
        ASSERT_NE(textStyles().find(added), nullptr) << c.name;
        EXPECT_TRUE(textStyles().find(added)->getName() == StyleName(expected)) << c.name;
    }
    // The existing style keeps its name when a newcomer asks for the same one; the newcomer is the
    // one that has to give way.
    EXPECT_TRUE(textStyles().find(heading)->getName() == StyleName(std::string("Heading")));
    // Two styles from makeDocument plus three added in the loop make five.
    EXPECT_EQ(textStyles().size(), 5u);

    UUID const table = UUID::generate();
    // The style arrives with the same predefined name as the existing grid style, but ends up with
    // the plain string "Grid" that was passed in.
    fixture.translator->insertTableStyle(NamedTableStyle(table, PredefinedStyleName{7}), "Grid");
    EXPECT_TRUE(tableStyles().find(table)->getName() == StyleName(std::string("Grid")));

    // Three text styles and one table style were inserted, each as its own undo step, so four
    // undos lead back to the original document.
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(fixture.translator->undo());
    EXPECT_TRUE(*fixture.document == fixture.original);
    // Redo has to restore the names assigned at insertion, not the ones the styles arrived with.
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(fixture.translator->redo());
    EXPECT_TRUE(tableStyles().find(table)->getName() == StyleName(std::string("Grid")));
    EXPECT_EQ(textStyles().size(), 5u);
}

TEST_F(NamedStylesTest, ABuiltInTextStyleStays)
{
    // One call names a style with a predefined name, the other an id that is not in the document.
    // Neither may record an undo step, which the canUndo check confirms for both at once.
    fixture.translator->removeTextStyle(builtin);
    fixture.translator->removeTextStyle(UUID::generate());
    EXPECT_NE(textStyles().find(builtin), nullptr);
    EXPECT_FALSE(fixture.translator->canUndo());
}

TEST_F(NamedStylesTest, RemovingAStyleLeavesWhatNamesItAndUndoReconnects)
{
    fixture.translator->removeTextStyle(heading);
    EXPECT_EQ(textStyles().find(heading), nullptr);
    // The reference is used again after undo and redo, so the test depends on this paragraph
    // object staying in place while only the style container changes.
    auto const& paragraph = dynamic_cast<Paragraph const&>(*fixture.document->getMainText().getBlocks()[0]);
    // The paragraph still stores the removed style's id, but looking the parent up gives null.
    // Code that follows parents has to cope with an id that resolves to nothing.
    EXPECT_EQ(paragraph.getStyle().getParentUUID().get(), heading);
    EXPECT_EQ(getParent(fixture.document->getStyles(), paragraph.getStyle()), nullptr);

    fixture.expectExactUndoAndRedo();
    // The preceding check ends with the removal applied again, so one more undo is needed before
    // the parent lookup can succeed.
    ASSERT_TRUE(fixture.translator->undo());
    EXPECT_NE(getParent(fixture.document->getStyles(), paragraph.getStyle()), nullptr);
}

TEST_F(NamedStylesTest, ATableStyleIsRemovedWhateverItsName)
{
    // An unknown id is ignored without an undo step. This has to be checked before the real
    // removal, which does record one.
    fixture.translator->removeTableStyle(UUID::generate());
    EXPECT_FALSE(fixture.translator->canUndo());
    fixture.translator->removeTableStyle(grid);
    EXPECT_EQ(tableStyles().find(grid), nullptr);
    fixture.expectExactUndoAndRedo();
}
} // namespace

// ---- Parent styles and local formatting on the main road

namespace
{

using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;

// These ids are shared by the helpers and tests below. No text style is inserted under oldParent,
// so tests on it check that a stored id is kept or replaced, not that it resolves.
UUID const styleUUID = UUID::generate();
UUID const oldParent = UUID::generate();
UUID const listTag = UUID::generate();

// Each call returns a new object, so results have to be compared by value, not by pointer.
std::shared_ptr<ParaProps const> centred()
{
    ParaProps props;
    props.setAlignment(ParagraphAlignment::Center);
    return std::make_shared<ParaProps const>(props);
}

// Leaving out the parent gives the run a default UUID, which isBare counts as having no parent.
RunPtr styledText(std::string value, Props props, UUID parent = UUID())
{
    RunStyle style;
    style.setRunProps(std::move(props));
    style.setParentUUID(ParentUUID(parent));
    return text(std::move(value), VornTest::Documents::factory().create(style));
}

// A paragraph with every kind of local formatting: its own props, run props
// and parent, its mark's props, numbering, and runs with props and parents.
std::unique_ptr<Paragraph> formatted(std::string first, std::string second)
{
    // The two runs differ on purpose: the first is bold and has oldParent, the second is italic
    // with no parent. Tests can thus tell which run survived or was split.
    auto paragraph = para(styledText(std::move(first), propsWith(true, boost::none), oldParent),
                          styledText(std::move(second), propsWith(boost::none, true)));
    ParagraphStyle style;
    style.setParaProps(centred());
    style.setRunProps(propsWith(true, true));
    style.setParentUUID(ParentUUID(oldParent));
    paragraph->setSharedStyle(VornTest::Documents::factory().create(style));
    // Italic is true on the mark and false in heading(), so a test can tell whether the style's
    // value replaced the mark's own.
    RunStyle mark;
    mark.setRunProps(propsWith(boost::none, true));
    paragraph->setSharedParaMarkStyle(VornTest::Documents::factory().create(mark));
    paragraph->setNumRef(NumberingRef(listTag, 2ul));
    return paragraph;
}

// The id is the same at each call, so the style passed to the translator matches the one already
// put into the document. Bold is left unset and italic is explicitly false.
NamedTextStyle heading()
{
    ParagraphStyle style;
    style.setRunProps(propsWith(boost::none, false));
    style.setParaProps(centred());
    return NamedTextStyle(styleUUID, std::string("Heading"), style);
}

// A document with the heading style in place and a translator set up for formatting edits. Its
// accessors read the live document, so they show the result of the latest action, undo or redo.
class LocalFormatting : public VornTest::TranslatorOnDocument
{
public:
    // The heading is inserted before the base class receives the document, so it belongs to the
    // starting state and is not an edit that could be undone.
    explicit LocalFormatting(std::unique_ptr<Document> content, bool trackChanges = false)
        : TranslatorOnDocument(withHeading(std::move(content)))
    {
        translator->setUserInfo(UserInfo{"U", "U", "u-id"});
        // A constant time, like the constant user above, keeps anything recorded with it the same
        // across repeated runs.
        translator->setDateTimeGenerator([] { return boost::make_optional(DateTime{42}); });
        translator->setTrackChanges(trackChanges);
        // Called after the settings above, so that what it keeps is the state right before the
        // tested action.
        keepDocumentBeforeAction();
    }

    // Static because it is called in the base class initialiser, before this object's members can
    // be used.
    static std::unique_ptr<Document> withHeading(std::unique_ptr<Document> document)
    {
        document->getStyles().getTextStyles().insert(heading());
        return document;
    }

    // The one-argument at turns an address into a position; the three-number at below builds the
    // address itself.
    Vorn::RTE::CharRange range(Native const& begin, Native const& end) const
    {
        return Vorn::RTE::CharRange(at(begin), at(end));
    }
    Vorn::RTE::CharRange caret(Native const& position) const { return Vorn::RTE::CharRange(at(position)); }
    // A wrong index or a block that is not a paragraph throws here, so a mistake in a test fails
    // at once instead of reading the wrong object.
    Paragraph const& paragraph(std::size_t index) const
    {
        return dynamic_cast<Paragraph const&>(*document->getMainText().getBlocks().at(index));
    }
    RunStyle const& runStyle(std::size_t paragraphIndex, std::size_t run) const
    {
        return paragraph(paragraphIndex).getRuns().at(run)->getStyle();
    }
    // Whether a paragraph and its runs hold no local formatting at all.
    bool isBare(std::size_t index) const
    {
        // The paragraph's own parent and the mark's parent are left out, since a paragraph that
        // has just received a style is still expected to be bare. Parents on the runs do count as
        // formatting.
        Paragraph const& p = paragraph(index);
        bool bare = !p.getStyle().getParaProps() && !p.getStyle().getRunProps() &&
                    !p.getParaMarkStyle().getRunProps() && !p.getNumRef();
        for (auto const& run : p.getRuns())
            bare = bare && !run->getStyle().getRunProps() && run->getStyle().getParentUUID().get().isNil();
        return bare;
    }
};

// The last number is an offset inside the run, counted from zero. In "abcd", at(0, 0, 1) to at(0,
// 0, 3) covers "bc".
Native at(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}
} // namespace

TEST(ParentStyle, ASelectionInOneParagraphGivesOnlyTheSelectedRunsTheStyle)
{
    LocalFormatting road(textDocument(blocks(formatted("abcd", "ef"), para(text("x")))));
    // The selection cuts "abcd" into "a", "bc" and "d"; with "ef" that makes four runs. Run 1 is
    // the selected "bc".
    road.translator->updateParentStyle({road.range(at(0, 0, 1), at(0, 0, 3))}, heading());
    Paragraph const& changed = road.paragraph(0);
    ASSERT_EQ(changed.getRuns().size(), 4u);
    EXPECT_FALSE(road.runStyle(0, 1).getRunProps());
    EXPECT_EQ(road.runStyle(0, 1).getParentUUID().get(), styleUUID);
    // Outside the selection nothing changes.
    EXPECT_EQ(*road.runStyle(0, 0).getRunProps(), *propsWith(true, boost::none));
    // Run 2 is "d", the rest of the split run. It must keep the parent of the run it was cut from.
    EXPECT_EQ(road.runStyle(0, 2).getParentUUID().get(), oldParent);
    EXPECT_EQ(changed.getStyle().getParentUUID().get(), oldParent);
    EXPECT_TRUE(changed.getNumRef());
    EXPECT_EQ(*changed.getStyle().getParaProps(), *centred());
    road.expectExactUndoAndRedo();
}

TEST(ParentStyle, TheRunFormWritesPlainValuesWithTrackChangesOn)
{
    LocalFormatting road(textDocument(blocks(formatted("abcd", "ef"))), true);
    // The range covers both runs from start to end within one paragraph, so nothing is split and
    // the run indices stay 0 and 1.
    road.translator->updateParentStyle({road.range(at(0, 0, 0), at(0, 1, 2))}, heading());
    for (std::size_t run = 0; run < 2; ++run)
    {
        EXPECT_FALSE(road.runStyle(0, run).getRunProps());
        // Even with tracking on, the removal of run props is written directly and leaves no
        // tracked props behind.
        EXPECT_FALSE(road.runStyle(0, run).getTrackedRunProps());
        EXPECT_EQ(road.runStyle(0, run).getParentUUID().get(), styleUUID);
    }
    road.expectExactUndoAndRedo();
}

TEST(ParentStyle, ACaretSeveralRangesOrACrossingRangeGiveTheParagraphsTheStyle)
{
    // A function rather than a value, because each LocalFormatting takes ownership of its document
    // and several are built here.
    auto const document = [] { return textDocument(blocks(formatted("ab", "cd"), formatted("ef", "gh"), para(text("x")))); };
    for (bool const track : {false, true})
    {
        LocalFormatting caret(document(), track);
        // A caret inside the first run is enough to restyle the whole paragraph: all its local
        // formatting goes, while the next paragraph keeps oldParent. Tracking must not change
        // this.
        caret.translator->updateParentStyle({caret.caret(at(0, 0, 1))}, heading());
        EXPECT_TRUE(caret.isBare(0));
        EXPECT_EQ(caret.paragraph(0).getStyle().getParentUUID().get(), styleUUID);
        EXPECT_EQ(caret.paragraph(1).getStyle().getParentUUID().get(), oldParent);
        caret.expectExactUndoAndRedo();
    }

    LocalFormatting crossing(document());
    // The range starts at "d" in the first paragraph and ends after "e" in the second. Both are
    // touched only in part, yet both must come out completely bare; the third stays without a
    // parent.
    crossing.translator->updateParentStyleForParagraph({crossing.range(at(0, 1, 1), at(1, 0, 1))}, heading());
    EXPECT_TRUE(crossing.isBare(0));
    EXPECT_TRUE(crossing.isBare(1));
    EXPECT_EQ(crossing.paragraph(1).getStyle().getParentUUID().get(), styleUUID);
    EXPECT_EQ(crossing.paragraph(2).getStyle().getParentUUID().get(), UUID());
    crossing.expectExactUndoAndRedo();

    // Applying it again writes nothing: no second step.
    LocalFormatting twice(document());
    twice.translator->updateParentStyle({twice.caret(at(0, 0, 0))}, heading());
    // A full copy taken between the two calls, to show that the second one changes no value.
    Document const once(*twice.document);
    twice.translator->updateParentStyle({twice.caret(at(0, 0, 0))}, heading());
    EXPECT_TRUE(*twice.document == once);
    // A single undo returns to the original, which would fail if the second call had recorded a
    // step of its own.
    ASSERT_TRUE(twice.translator->undo());
    EXPECT_TRUE(*twice.document == twice.original);
}

TEST(ParentStyle, AMarkInARunRangeTakesTheStyleRunPropsOverItsOwn)
{
    // The run form over the second run and the mark.
    LocalFormatting mark(textDocument(blocks(formatted("ab", "cd"), para(text("x")))));
    // The operations are generated into the sink directly, which tests the run form itself instead
    // of the choice updateParentStyle makes between its forms.
    mark.execute([&](Controller::OperationGeneratorsSink& sink) {
        // The end is offset 0 of the next paragraph: the range takes in "cd" and the first
        // paragraph's mark, but no character of "x".
        mark.translator->addUpdateParentStyleForRunOpGenerators({mark.range(at(0, 1, 0), A({F(5), L(1), F(17), L(0), F(19), L(0)}))},
                                                                heading(), sink);
    });
    // The mark's italic goes from true to the style's false. Unlike the selected run, the mark
    // takes the values without getting the style as its parent.
    EXPECT_EQ(*mark.paragraph(0).getParaMarkStyle().getRunProps(), *propsWith(boost::none, false));
    EXPECT_EQ(mark.paragraph(0).getParaMarkStyle().getParentUUID().get(), UUID());
    EXPECT_EQ(mark.runStyle(0, 1).getParentUUID().get(), styleUUID);
    mark.expectExactUndoAndRedo();
}

TEST(LocalFormattingClear, InsideOneParagraphOnlyRunPropsGoOtherwiseEverything)
{
    LocalFormatting inner(textDocument(blocks(formatted("abcd", "ef"))));
    // The range cuts "abcd" after "a" and "ef" after "e", giving "a", "bcd", "e" and "f". Runs 1
    // and 2 are cleared; run 3 lies outside and keeps its props.
    inner.translator->clearLocalFormatting({inner.range(at(0, 0, 1), at(0, 1, 1))});
    EXPECT_FALSE(inner.runStyle(0, 1).getRunProps());
    EXPECT_FALSE(inner.runStyle(0, 2).getRunProps());
    EXPECT_TRUE(inner.runStyle(0, 3).getRunProps());
    // Parents, paragraph formatting and numbering stay.
    EXPECT_EQ(inner.runStyle(0, 1).getParentUUID().get(), oldParent);
    EXPECT_TRUE(inner.paragraph(0).getNumRef());
    EXPECT_TRUE(inner.paragraph(0).getStyle().getParaProps());
    EXPECT_TRUE(inner.paragraph(0).getStyle().getRunProps());
    inner.expectExactUndoAndRedo();

    LocalFormatting caret(textDocument(blocks(formatted("ab", "cd"))));
    // A caret reaches the paragraph's props and numbering, which a selection inside the paragraph
    // leaves alone. "ab" is split into "a" and "b", so with "cd" there are three runs.
    caret.translator->clearLocalFormatting({caret.caret(at(0, 0, 1))});
    Paragraph const& cleared = caret.paragraph(0);
    EXPECT_FALSE(cleared.getNumRef());
    EXPECT_FALSE(cleared.getStyle().getParaProps());
    EXPECT_FALSE(cleared.getStyle().getRunProps());
    // The caret formats its run from the caret on, not the mark.
    EXPECT_TRUE(cleared.getParaMarkStyle().getRunProps());
    // The caret's run is formatted from the caret on.
    ASSERT_EQ(cleared.getRuns().size(), 3u);
    EXPECT_TRUE(caret.runStyle(0, 0).getRunProps());
    EXPECT_FALSE(caret.runStyle(0, 1).getRunProps());
    // Parent styles are not local formatting.
    EXPECT_EQ(cleared.getStyle().getParentUUID().get(), oldParent);
    caret.expectExactUndoAndRedo();
}

TEST(LocalFormattingClear, CellsThatTakeCellFormattingLoseTheirRunAndParagraphProps)
{
    auto document = textDocument(
        blocks(para(text("a")), table(1, 2, cell(0, 0, blocks(para(text("x")))), cell(0, 1, DOM::BlockVector())),
               para(text("z"))));
    // The cell is styled before the document is handed over, so its formatting is part of the
    // starting state. The checks fetch the table again from the live document.
    auto& grid = dynamic_cast<Table&>(*document->getMainText().getBlocks()[1]);
    CellStyle style;
    style.setRunProps(propsWith(true, boost::none));
    style.setParaProps(centred());
    style.setCellProps(std::make_shared<CellProps const>());
    grid.getCell(0, 1)->setSharedStyle(VornTest::Documents::factory().create(style));
    LocalFormatting road(std::move(document));
    // The range runs from the paragraph before the table to the one after it, so the table lies
    // wholly inside.
    road.translator->clearLocalFormatting({road.range(at(0, 0, 0), at(2, 0, 1))});
    auto const& changed = dynamic_cast<Table const&>(*road.document->getMainText().getBlocks()[1]);
    ASSERT_NE(changed.getCell(0, 1), nullptr);
    EXPECT_FALSE(changed.getCell(0, 1)->getStyle().getRunProps());
    EXPECT_FALSE(changed.getCell(0, 1)->getStyle().getParaProps());
    // Clearing removes the run and paragraph props of the cell but must leave its cell props,
    // which are not text formatting.
    EXPECT_TRUE(changed.getCell(0, 1)->getStyle().getCellProps());
    road.expectExactUndoAndRedo();
}

TEST(TextStyleProps, TheStyleTakesThePropsAndTheRangesLoseLocalFormattingButNotNumbering)
{
    LocalFormatting road(textDocument(blocks(formatted("ab", "cd"))));
    // The paragraph props are null and the run props are (true, true). The numbering argument is a
    // default-made reference, not null, yet the paragraph's own numbering must survive.
    road.translator->updateTextStyleProps({road.caret(at(0, 0, 1))}, styleUUID, std::shared_ptr<ParaProps const>(),
                                          propsWith(true, true), std::make_unique<NumberingRef>());
    NamedTextStyle const* changed = road.document->getStyles().getTextStyles().find(styleUUID);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(*changed->getStyle().getRunProps(), *propsWith(true, true));
    // The style was centred before the call, so a null argument clears its paragraph props instead
    // of leaving them as they were.
    EXPECT_FALSE(changed->getStyle().getParaProps());
    EXPECT_TRUE(road.paragraph(0).getNumRef());
    EXPECT_FALSE(road.paragraph(0).getStyle().getParaProps());
    EXPECT_FALSE(road.paragraph(0).getStyle().getRunProps());
    road.expectExactUndoAndRedo();

    // Empty ranges still change the style; a style that is not there, nothing.
    LocalFormatting none(textDocument(blocks(formatted("ab", "cd"))));
    none.translator->updateTextStyleProps({}, styleUUID, centred(), propsWith(false, false), nullptr);
    EXPECT_EQ(*none.document->getStyles().getTextStyles().find(styleUUID)->getStyle().getRunProps(),
              *propsWith(false, false));
    LocalFormatting missing(textDocument(blocks(formatted("ab", "cd"))));
    // An unknown style id stops the whole action: the paragraph under the caret keeps its local
    // formatting too, and there is nothing to undo.
    missing.translator->updateTextStyleProps({missing.caret(at(0, 0, 1))}, UUID::generate(), centred(),
                                             propsWith(false, false), nullptr);
    EXPECT_TRUE(*missing.document == missing.original);
    EXPECT_FALSE(missing.translator->canUndo());
}
