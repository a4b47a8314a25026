// The updated cell style in its run-, cell- and paragraph-props forms, the
// shared cell style, and adding and removing named text and table styles
// through the translator on a local server.

#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"

#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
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

Props propsWith(BoolOpt bold, BoolOpt italic)
{
    RunProps props;
    props.setBold(bold);
    props.setItalic(italic);
    return std::make_shared<RunProps const>(props);
}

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

    CellStyle const merged = ActionTranslator::getUpdatedStyle(style, current, propsWith(boost::none, true));
    EXPECT_EQ(*merged.getRunProps(), *propsWith(true, true));
    EXPECT_EQ(merged.getCellProps(), style.getCellProps());
    EXPECT_EQ(*current, *propsWith(true, false));

    CellStyle const unchanged = ActionTranslator::getUpdatedStyle(style, current, Props());
    EXPECT_NE(unchanged.getRunProps(), current);
    EXPECT_EQ(*unchanged.getRunProps(), *current);

    Props const added = propsWith(true, boost::none);
    CellStyle const fromNothing = ActionTranslator::getUpdatedStyle(style, Props(), added);
    EXPECT_NE(fromNothing.getRunProps(), added);
    EXPECT_EQ(*fromNothing.getRunProps(), *added);
    EXPECT_EQ(ActionTranslator::getUpdatedStyle(style, Props(), Props()).getRunProps(), nullptr);
}

TEST(UpdatedCellStyle, UpdateKindsMergeOrReplace)
{
    CellStyle const style = styleWithCellProps();
    Props const current = propsWith(true, false);
    Props const update = propsWith(boost::none, true);

    CellStyle const merged =
        ActionTranslator::getUpdatedStyle(style, current, PropertyUpdateData<Props>{update, PropertyUpdateType::Override});
    EXPECT_EQ(*merged.getRunProps(), *propsWith(true, true));

    CellStyle const replaced = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Props>{update, PropertyUpdateType::Replace});
    EXPECT_EQ(replaced.getRunProps(), update);
    CellStyle const cleared = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Props>{nullptr, PropertyUpdateType::Replace});
    EXPECT_EQ(cleared.getRunProps(), nullptr);
    EXPECT_EQ(cleared.getCellProps(), style.getCellProps());
}

TEST(UpdatedCellStyleDeathTest, UnknownUpdateKindIsFatal)
{
    PropertyUpdateData<Props> const invalid{propsWith(true, true), static_cast<PropertyUpdateType>(2)};
    EXPECT_DEATH(ActionTranslator::getUpdatedStyle(CellStyle(), Props(), invalid),
                 "Controller/Ctrl_ActionTranslator:11773: condition \"\", message \"Invalid PropsHolder type\"");
}

TEST(ActionTranslatorStaticDeathTest, UnknownStyleUpdateKind)
{
    EXPECT_DEATH(ActionTranslator::getUpdatedStyleInvalidPropsHolder(),
                 "Controller/Ctrl_ActionTranslator:11773: condition \"\", message \"Invalid PropsHolder type\"");
}

TEST(SharedCellStyleTest, TheDocumentMakesEachSharedStyle)
{
    VornTest::TranslatorEnvironment environment;
    auto const translator = environment.makeTranslator(std::make_shared<DOMCollaboration::WorkbookDocumentAdapter>(
        std::make_shared<Document>(DocumentType::Workbook)));
    CellStyle style;
    style.setCellProps(std::make_shared<CellProps const>());
    auto const first = translator->createSharedCellStyle(style);
    auto const second = translator->createSharedCellStyle(style);
    ASSERT_NE(first, nullptr);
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
    CellStyle const merged = ActionTranslator::getUpdatedStyle(style, current, cellWith(false, boost::none));
    EXPECT_EQ(*merged.getCellProps(), *cellWith(false, std::string("0.00")));
    EXPECT_EQ(*current, *cellWith(true, std::string("0.00")));
    EXPECT_EQ(merged.getRunProps(), style.getRunProps());

    CellP const update = cellWith(true, boost::none);
    CellStyle const fromNothing = ActionTranslator::getUpdatedStyle(style, CellP(), update);
    EXPECT_NE(fromNothing.getCellProps(), update);
    EXPECT_EQ(*fromNothing.getCellProps(), *update);

    CellStyle const unchanged = ActionTranslator::getUpdatedStyle(style, current, CellP());
    EXPECT_NE(unchanged.getCellProps(), current);
    EXPECT_EQ(*unchanged.getCellProps(), *current);
}

TEST(UpdatedCellStyleOfParaProps, MergesOrReplaces)
{
    CellStyle const style = styleWithRunProps();
    Para const current = paraWith(ParagraphAlignment::Right, 4.f);
    Para const update = paraWith(ParagraphAlignment::Center, boost::none);

    CellStyle const merged = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Para>{update, PropertyUpdateType::Override});
    EXPECT_EQ(*merged.getParaProps(), *paraWith(ParagraphAlignment::Center, 4.f));

    CellStyle const fromNothing =
        ActionTranslator::getUpdatedStyle(style, Para(), PropertyUpdateData<Para>{update, PropertyUpdateType::Override});
    EXPECT_NE(fromNothing.getParaProps(), update);
    EXPECT_EQ(*fromNothing.getParaProps(), *update);

    CellStyle const replaced = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Para>{update, PropertyUpdateType::Replace});
    EXPECT_EQ(replaced.getParaProps(), update);
    CellStyle const cleared = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Para>{nullptr, PropertyUpdateType::Replace});
    EXPECT_EQ(cleared.getParaProps(), nullptr);
    EXPECT_EQ(cleared.getRunProps(), style.getRunProps());

    PropertyUpdateData<Para> const invalid{update, static_cast<PropertyUpdateType>(2)};
    EXPECT_DEATH(ActionTranslator::getUpdatedStyle(style, current, invalid),
                 "Controller/Ctrl_ActionTranslator:11773: condition \"\", message \"Invalid PropsHolder type\"");
}

// [0] "text", whose paragraph names the text style "Heading" as its parent.
class NamedStylesTest : public testing::Test
{
protected:
    static std::unique_ptr<DOM::Document> makeDocument(UUID const& heading, UUID const& builtin, UUID const& grid)
    {
        auto document = TestDocuments::textDocument(TestDocuments::blocks(TestDocuments::para(TestDocuments::text("text"))));
        auto& styles = document->getStyles();
        styles.getTextStyles().insert(NamedTextStyle(heading, std::string("Heading")));
        styles.getTextStyles().insert(NamedTextStyle(builtin, PredefinedStyleName{1}));
        styles.getTableStyles().insert(NamedTableStyle(grid, PredefinedStyleName{7}));
        ParagraphStyle style;
        style.setParentUUID(ParentUUID(heading));
        auto& paragraph = dynamic_cast<Paragraph&>(*document->getMainText().getBlocks()[0]);
        paragraph.setSharedStyle(SharedObjectFactory().create(style));
        return document;
    }

    UUIDContainer<NamedTextStyle> const& textStyles() const { return fixture.document->getStyles().getTextStyles(); }
    UUIDContainer<NamedTableStyle> const& tableStyles() const
    {
        return fixture.document->getStyles().getTableStyles();
    }

    UUID const heading = UUID::generate();
    UUID const builtin = UUID::generate();
    UUID const grid = UUID::generate();
    VornTest::TranslatorOnDocument fixture{makeDocument(heading, builtin, grid)};
};

TEST_F(NamedStylesTest, AnAddedStyleTakesTheUniqueNameAsItsOwn)
{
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
        std::string const expected = DOMCollaboration::Utils::getUniqueName(textStyles(), c.given, "");
        fixture.translator->insertTextStyle(NamedTextStyle(added, c.arrivedWith), c.given);
        ASSERT_NE(textStyles().find(added), nullptr) << c.name;
        EXPECT_TRUE(textStyles().find(added)->getName() == StyleName(expected)) << c.name;
    }
    EXPECT_TRUE(textStyles().find(heading)->getName() == StyleName(std::string("Heading")));
    EXPECT_EQ(textStyles().size(), 5u);

    UUID const table = UUID::generate();
    fixture.translator->insertTableStyle(NamedTableStyle(table, PredefinedStyleName{7}), "Grid");
    EXPECT_TRUE(tableStyles().find(table)->getName() == StyleName(std::string("Grid")));

    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(fixture.translator->undo());
    EXPECT_TRUE(*fixture.document == fixture.original);
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(fixture.translator->redo());
    EXPECT_TRUE(tableStyles().find(table)->getName() == StyleName(std::string("Grid")));
    EXPECT_EQ(textStyles().size(), 5u);
}

TEST_F(NamedStylesTest, ABuiltInTextStyleStays)
{
    fixture.translator->removeTextStyle(builtin);
    fixture.translator->removeTextStyle(UUID::generate());
    EXPECT_NE(textStyles().find(builtin), nullptr);
    EXPECT_FALSE(fixture.translator->canUndo());
}

TEST_F(NamedStylesTest, RemovingAStyleLeavesWhatNamesItAndUndoReconnects)
{
    fixture.translator->removeTextStyle(heading);
    EXPECT_EQ(textStyles().find(heading), nullptr);
    auto const& paragraph = dynamic_cast<Paragraph const&>(*fixture.document->getMainText().getBlocks()[0]);
    EXPECT_EQ(paragraph.getStyle().getParentUUID().get(), heading);
    EXPECT_EQ(getParent(fixture.document->getStyles(), paragraph.getStyle()), nullptr);

    fixture.expectExactUndoAndRedo();
    ASSERT_TRUE(fixture.translator->undo());
    EXPECT_NE(getParent(fixture.document->getStyles(), paragraph.getStyle()), nullptr);
}

TEST_F(NamedStylesTest, ATableStyleIsRemovedWhateverItsName)
{
    fixture.translator->removeTableStyle(UUID::generate());
    EXPECT_FALSE(fixture.translator->canUndo());
    fixture.translator->removeTableStyle(grid);
    EXPECT_EQ(tableStyles().find(grid), nullptr);
    fixture.expectExactUndoAndRedo();
}
} // namespace
