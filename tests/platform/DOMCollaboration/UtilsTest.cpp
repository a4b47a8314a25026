// Unique names among named items: styles of a collection, worksheets, and
// the scripts of a document by name; where a pivot result may stand.

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/ReadonlyVector.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using Vorn::DOMCollaboration::Utils::getUniqueName;

// Each style gets a fresh UUID, so entries are told apart by ID and not by name. A name may also
// be no text at all: a built-in style or boost::blank, which the cases below mix in.
DOM::UUIDContainer<DOM::NamedTextStyle> stylesNamed(std::vector<DOM::StyleName> const& names)
{
    DOM::UUIDContainer<DOM::NamedTextStyle> styles;
    for (auto const& name : names)
        styles.insert(DOM::NamedTextStyle(UUID::generate(), name));
    return styles;
}

// The first candidate is prefix plus suffix. If that is taken, a space and a number go between the
// two, counting up from 2 until a name is free. Names are compared without regard to case.
TEST(UniqueName, TheNameItselfWhenFreeElseTheFirstFreeNumber)
{
    using Names = std::vector<DOM::StyleName>;
    struct Case
    {
        char const* name;
        Names taken;
        std::string prefix;
        std::string suffix;
        std::string expected;
    };
    // With "Heading", "heading 2" and "Heading 4" taken, 2 is refused because case does not count,
    // and 3 fills the gap although 4 exists: the number is not the highest one plus one. An empty
    // prefix and suffix form the name "", and once that is taken the result is " 2", leading space
    // included.
    std::vector<Case> const cases{
        {"a free name", Names{std::string("Body")}, "Heading", "", "Heading"},
        {"an empty collection", Names{}, "Heading", "", "Heading"},
        {"a taken name", Names{std::string("Heading")}, "Heading", "", "Heading 2"},
        {"taken in another case", Names{std::string("HEADING")}, "Heading", "", "Heading 2"},
        {"the first free number", Names{std::string("Heading"), std::string("heading 2"), std::string("Heading 4")},
         "Heading", "", "Heading 3"},
        {"with a suffix", Names{std::string("Sales (copy)")}, "Sales", " (copy)", "Sales 2 (copy)"},
        {"built-in and unnamed styles take no name", Names{DOM::PredefinedStyleName{1}, boost::blank()}, "Heading",
         "", "Heading"},
        {"an empty name is a name too", Names{std::string()}, "", "", " 2"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(getUniqueName(stylesNamed(c.taken), c.prefix, c.suffix), c.expected) << c.name;
}

TEST(UniqueName, WorksheetsByTheirTables)
{
    DOM::BlockVector sheets;
    for (char const* name : {"Sheet", "Sheet 2"})
    {
        auto sheet = std::make_unique<DOM::Table>(1, 1);
        sheet->setName(name);
        sheets.push_back(std::move(sheet));
    }
    // A block that is no table stands among the sheets, so the search has to pass over it instead
    // of expecting a table name from it.
    sheets.push_back(std::make_unique<DOM::SectionTag>());
    EXPECT_EQ(getUniqueName(ReadonlyVector<DOM::BlockVector>(sheets), "Sheet", ""), "Sheet 3");
    // The block vector is accepted directly too, without the ReadonlyVector around it.
    EXPECT_EQ(getUniqueName(sheets, "Prices", ""), "Prices");
}

namespace
{
// Flags pair up with names by index. A sheet beyond the end of `visible` gets no table props at
// all, which is a different input from props set to visible; with the default empty list no sheet
// has props.
DOM::BlockVector sheetsNamed(std::vector<std::string> const& names, std::vector<bool> const& visible = {})
{
    DOM::BlockVector sheets;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        auto sheet = std::make_unique<DOM::Table>(1, 1);
        sheet->setName(names[i]);
        if (i < visible.size())
        {
            auto props = std::make_shared<DOM::TableProps>();
            props->setVisible(visible[i]);
            sheet->setProps(props);
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}
} // namespace

TEST(UniqueName, ARenameIsChangedOnlyWhenAnotherBlockHasTheName)
{
    using Vorn::DOMCollaboration::Utils::getNewUniqueNameIfNeeded;
    DOM::BlockVector const sheets = sheetsNamed({"Sheet", "Sheet 2", "Data"});
    ReadonlyVector<DOM::BlockVector> const view(sheets);
    // A marker value that shows whether the output string is left alone when no new name is
    // needed.
    std::string out = "untouched";
    EXPECT_FALSE(getNewUniqueNameIfNeeded(view, "Prices", out));
    EXPECT_EQ(out, "untouched");
    // "sheet" meets "Sheet", then "sheet 2" meets "Sheet 2", so 3 is the first free number. The
    // result keeps the spelling asked for, not that of the existing sheet.
    EXPECT_TRUE(getNewUniqueNameIfNeeded(view, "sheet", out));
    EXPECT_EQ(out, "sheet 3");
    // The renamed sheet's own name does not count.
    EXPECT_FALSE(getNewUniqueNameIfNeeded(view, "DATA", out, sheets[2].get()));
    // Now the first sheet is the one being renamed, so "Data" belongs to another block and counts
    // as taken.
    EXPECT_TRUE(getNewUniqueNameIfNeeded(view, "DATA", out, sheets[0].get()));
    EXPECT_EQ(out, "DATA 2");
}

TEST(VisibleBlocks, TheLastVisibleBlockIsTheOnlyVisibleOne)
{
    using Vorn::DOMCollaboration::Utils::isLastVisibleBlock;
    struct Case
    {
        std::vector<bool> visible;
        std::size_t block;
        bool expected;
    };
    // Both conditions matter: the block itself must be visible and no other may be. In {false,
    // true, false} block 1 qualifies and block 0 does not, and a lone hidden sheet does not
    // qualify either. `block` indexes the sheets built from `visible`, so it must stay below its
    // size.
    std::vector<Case> const cases{
        {{false, true, false}, 1, true},  {{false, true, false}, 0, false}, {{true, true}, 0, false},
        {{true}, 0, true},                {{false}, 0, false},
    };
    for (Case const& c : cases)
    {
        DOM::BlockVector const sheets = sheetsNamed(std::vector<std::string>(c.visible.size(), "s"), c.visible);
        EXPECT_EQ(isLastVisibleBlock(ReadonlyVector<DOM::BlockVector>(sheets), *sheets[c.block]), c.expected)
            << c.block << " of " << c.visible.size();
    }
    // Without table props a sheet is visible; a block that is no table never is.
    DOM::BlockVector mixed = sheetsNamed({"a"});
    // The tag must not count as a second visible block, or the sheet before it would no longer be
    // the last visible one.
    mixed.push_back(std::make_unique<DOM::SectionTag>());
    EXPECT_TRUE(isLastVisibleBlock(ReadonlyVector<DOM::BlockVector>(mixed), *mixed[0]));
    EXPECT_FALSE(isLastVisibleBlock(ReadonlyVector<DOM::BlockVector>(mixed), *mixed[1]));
}

// Unlike the unique names above, script names are case-sensitive, and a missing script gives
// boost::none, not an empty string.
TEST(Scripts, LookUpByExactName)
{
    DOM::Scripts scripts;
    scripts["Main"] = "return 1";
    EXPECT_EQ(scripts.getScript("Main"), boost::optional<std::string>("return 1"));
    EXPECT_EQ(scripts.getScript("main"), boost::none);
    EXPECT_EQ(scripts.getScript(""), boost::none);
}
TEST(CanInsertPivotTable, WithinTheSheetLimitsAndClearOfEveryOtherPivotTable)
{
    using Vorn::DOMCollaboration::Utils::canInsertPivotTable;
    DOM::Table sheet(20, 10, UUID::generate());
    // Another pivot table covering rows 5-6 and columns 4-6; one at (10, 0)
    // with an empty result still holds its anchor.
    DOM::PivotTable other(UUID::generate(), TableRange(0, 0, 2, 2));
    // The size is width first: 3 columns by 2 rows.
    other.setSize(Size2D<unsigned int>(3, 2));
    sheet.getOrCreateCell(5, 4).first->setPivotTable(other);
    sheet.getOrCreateCell(10, 0).first->setPivotTable(DOM::PivotTable(UUID::generate(), TableRange(0, 0, 2, 2)));
    // The pivot table being placed is not in its own way.
    sheet.getOrCreateCell(0, 0).first->setPivotTable(other);

    // Zero-based indices of the last row and column a sheet may have. The limits come from these
    // and not from the table's present 20 by 10 cells, so a result may reach far beyond them.
    unsigned long const lastRow = 1048575;
    unsigned long const lastColumn = 16383;
    struct Case
    {
        char const* name;
        unsigned long row;
        unsigned long column;
        Size2D<unsigned int> size;
        bool allowed;
    };
    // Sizes are columns, then rows. {5, 6} at (0, 0) covers rows 0-5 and columns 0-4 and so
    // touches the other table at (5, 4), while {4, 3} at (5, 0) ends at column 3, just before it.
    // A {0, 0} result still takes up its anchor cell, here (6, 6) inside the other table. {3, 2}
    // at the far corner ends exactly on the last row and column; one more row is refused.
    std::vector<Case> const cases{
        {"over its own former result", 0, 0, {4, 4}, true},
        {"beside the other one", 5, 0, {4, 3}, true},
        {"meeting the other one at one cell", 0, 0, {5, 6}, false},
        {"over an empty pivot table's anchor", 9, 0, {1, 2}, false},
        {"an empty result is its anchor", 6, 6, {0, 0}, false},
        {"up to the last row and column", lastRow - 1, lastColumn - 2, {3, 2}, true},
        {"one row past the sheet", lastRow - 1, 0, {1, 3}, false},
        {"one column past the sheet", 0, lastColumn, {2, 1}, false},
        {"an anchor past the sheet", lastRow + 1, 0, {1, 1}, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(canInsertPivotTable(sheet, c.row, c.column, c.size), c.allowed) << c.name;
}

} // namespace
