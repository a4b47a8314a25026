#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;

namespace
{
std::shared_ptr<RunProps const> boldRunProps()
{
    RunProps props;
    props.setBold(true);
    return std::make_shared<RunProps const>(props);
}

std::shared_ptr<ParaProps const> centredParaProps()
{
    ParaProps props;
    props.setAlignment(ParagraphAlignment::Center);
    return std::make_shared<ParaProps const>(props);
}

// Each default, set alone, makes the styles differ from empty ones; equal
// content behind other pointers compares equal, and a copy shares the
// immutable property records.
TEST(NamedStyles, DefaultsTakePartInEqualityAndCopies)
{
    std::vector<std::pair<std::string, std::function<void(Styles&)>>> const setters{
        {"default paragraph style", [](Styles& s) { s.setDefaultParagraphStyleUUID(UUID::generate()); }},
        {"default cell style", [](Styles& s) { s.setDefaultCellStyleUUID(UUID::generate()); }},
        {"default table style", [](Styles& s) { s.setDefaultTableStyleUUID(UUID::generate()); }},
        {"hyperlink style", [](Styles& s) { s.setHyperlinkStyleUUID(UUID::generate()); }},
        {"default run props", [](Styles& s) { s.setDefaultRunProps(boldRunProps()); }},
        {"default para props", [](Styles& s) { s.setDefaultParaProps(centredParaProps()); }},
    };
    for (auto const& setter : setters)
    {
        SCOPED_TRACE(setter.first);
        Styles styles;
        setter.second(styles);
        EXPECT_NE(styles, Styles());
        Styles const copy = deepCopy(styles);
        EXPECT_TRUE(areDeeplyEqual(copy, styles));
    }

    Styles a;
    a.setDefaultRunProps(boldRunProps());
    a.setDefaultParaProps(centredParaProps());
    Styles b;
    b.setDefaultRunProps(boldRunProps());
    b.setDefaultParaProps(centredParaProps());
    EXPECT_EQ(a, b);
    Styles const copy = deepCopy(a);
    EXPECT_EQ(copy.getDefaultRunProps(), a.getDefaultRunProps());
    EXPECT_EQ(copy.getDefaultParaProps(), a.getDefaultParaProps());
}
// The style links the clipboard follows: a named text style's next paragraph
// style and the parents of named table and cell styles are copied with the
// style and tell it apart.
TEST(NamedStyles, NextParagraphAndTableParentsTakePartInEqualityAndCopies)
{
    UUID const other = UUID::generate();
    NamedTextStyle text(UUID::generate(), std::string("T"));
    NamedTextStyle const plainText(text);
    text.setNextParagraphStyleUUID(other);
    EXPECT_NE(text, plainText);
    EXPECT_EQ(NamedTextStyle(text).getNextParagraphStyleUUID(), other);

    NamedTableStyle table(UUID::generate(), std::string("S"));
    NamedTableStyle const plainTable(table);
    table.setParentUUID(ParentUUID(other));
    EXPECT_NE(table, plainTable);
    EXPECT_EQ(NamedTableStyle(table).getParentUUID().get(), other);

    CellStyle cell;
    cell.setParentUUID(ParentUUID(other));
    EXPECT_NE(cell, CellStyle());
    EXPECT_EQ(CellStyle(cell), cell);
}
// The members the style snapshot reads: the whole table's area props, the
// row and column props of a named table style, the props and default row
// and column styles of a table style, and a list level's style.
TEST(NamedStyles, TableStyleMembersTakePartInEquality)
{
    NamedTableStyle named(UUID::generate(), std::string("Grid"));
    named.setParaProps(centredParaProps());
    named.setRunProps(boldRunProps());
    EXPECT_EQ(named.getAreaProps(TableStyleArea::WholeTable).paraProps, named.getParaProps());
    EXPECT_EQ(named.getAreaProps(TableStyleArea::WholeTable).runProps, named.getRunProps());
    std::vector<std::pair<std::string, std::function<void(NamedTableStyle&)>>> const namedSetters{
        {"row props", [](NamedTableStyle& s) { s.setRowProps(std::make_shared<RowProps const>()); }},
        {"column props", [](NamedTableStyle& s) { s.setColumnProps(std::make_shared<ColumnProps const>()); }},
        {"cell format", [](NamedTableStyle& s) { s.setCellFormat(std::make_shared<CellFormat const>("0%")); }},
    };
    for (auto const& setter : namedSetters)
    {
        NamedTableStyle changed(named);
        setter.second(changed);
        EXPECT_NE(changed, named) << setter.first;
        EXPECT_EQ(NamedTableStyle(changed), changed) << setter.first;
    }

    SharedObjectFactory const factory;
    std::vector<std::pair<std::string, std::function<void(TableStyle&)>>> const tableSetters{
        {"para props", [](TableStyle& s) { s.setParaProps(centredParaProps()); }},
        {"run props", [](TableStyle& s) { s.setRunProps(boldRunProps()); }},
        {"default row style", [&](TableStyle& s) { s.setSharedDefaultRowStyle(factory.create(RowStyle())); }},
        {"default column style",
         [&](TableStyle& s) { s.setSharedDefaultColumnStyle(factory.create(ColumnStyle())); }},
    };
    for (auto const& setter : tableSetters)
    {
        TableStyle changed;
        setter.second(changed);
        EXPECT_NE(changed, TableStyle()) << setter.first;
        TableStyle same;
        setter.second(same);
        EXPECT_EQ(same, changed) << setter.first;
    }

    NumberingLevel level;
    level.setStyle(NumberingLevelStyle(centredParaProps(), boldRunProps()));
    EXPECT_EQ(level.getStyle(), NumberingLevelStyle(centredParaProps(), boldRunProps()));
    EXPECT_NE(level.getStyle(), NumberingLevelStyle());
    EXPECT_EQ(level.paraProps, level.getStyle().getParaProps());
}

// A cell format is the number format of cell props; setting the one already
// there makes no new record, and clearing one that is not there makes none.
TEST(NamedStyles, CellFormatsLiveInTheCellProps)
{
    CellStyle cell;
    cell.setCellFormat(nullptr);
    EXPECT_EQ(cell.getCellProps(), nullptr);
    cell.setCellFormat(std::make_shared<CellFormat const>("0.00"));
    ASSERT_NE(cell.getCellProps(), nullptr);
    EXPECT_TRUE(cell.getCellProps()->getNumberFormat() == boost::optional<std::string>("0.00"));
    auto const kept = cell.getCellProps();
    cell.setCellFormat(cell.getCellFormat());
    EXPECT_EQ(cell.getCellProps(), kept);
    cell.setCellFormat(nullptr);
    EXPECT_FALSE(cell.getCellProps()->getNumberFormat());
    EXPECT_EQ(cell.getCellFormat(), nullptr);
}
} // namespace
