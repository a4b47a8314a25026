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
} // namespace
