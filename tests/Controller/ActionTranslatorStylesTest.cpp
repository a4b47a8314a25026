#include "Controller/Ctrl_ActionTranslator.h"

#include "DOM/Public/DOM_Document.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Support/TranslatorEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vorn;
using namespace Vorn::DOM;
using Vorn::Controller::ActionTranslator;
using Vorn::Controller::PropertyUpdateData;
using Vorn::Controller::PropertyUpdateKind;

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
        ActionTranslator::getUpdatedStyle(style, current, PropertyUpdateData<Props>{update, PropertyUpdateKind::Merge});
    EXPECT_EQ(*merged.getRunProps(), *propsWith(true, true));

    CellStyle const replaced = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Props>{update, PropertyUpdateKind::Replace});
    EXPECT_EQ(replaced.getRunProps(), update);
    CellStyle const cleared = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Props>{nullptr, PropertyUpdateKind::Replace});
    EXPECT_EQ(cleared.getRunProps(), nullptr);
    EXPECT_EQ(cleared.getCellProps(), style.getCellProps());
}

TEST(UpdatedCellStyleDeathTest, UnknownUpdateKindIsFatal)
{
    PropertyUpdateData<Props> const invalid{propsWith(true, true), static_cast<PropertyUpdateKind>(2)};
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
