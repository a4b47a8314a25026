// The cell-props and paragraph-props forms of the updated cell style.

#include "Controller/Ctrl_ActionTranslator.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Vorn;
using namespace Vorn::DOM;
using Vorn::Controller::ActionTranslator;
using Vorn::Controller::PropertyUpdateData;
using Vorn::Controller::PropertyUpdateKind;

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
        style, current, PropertyUpdateData<Para>{update, PropertyUpdateKind::Merge});
    EXPECT_EQ(*merged.getParaProps(), *paraWith(ParagraphAlignment::Center, 4.f));

    CellStyle const fromNothing =
        ActionTranslator::getUpdatedStyle(style, Para(), PropertyUpdateData<Para>{update, PropertyUpdateKind::Merge});
    EXPECT_NE(fromNothing.getParaProps(), update);
    EXPECT_EQ(*fromNothing.getParaProps(), *update);

    CellStyle const replaced = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Para>{update, PropertyUpdateKind::Replace});
    EXPECT_EQ(replaced.getParaProps(), update);
    CellStyle const cleared = ActionTranslator::getUpdatedStyle(
        style, current, PropertyUpdateData<Para>{nullptr, PropertyUpdateKind::Replace});
    EXPECT_EQ(cleared.getParaProps(), nullptr);
    EXPECT_EQ(cleared.getRunProps(), style.getRunProps());

    PropertyUpdateData<Para> const invalid{update, static_cast<PropertyUpdateKind>(2)};
    EXPECT_DEATH(ActionTranslator::getUpdatedStyle(style, current, invalid),
                 "Controller/Ctrl_ActionTranslator:11773: condition \"\", message \"Invalid PropsHolder type\"");
}
} // namespace
