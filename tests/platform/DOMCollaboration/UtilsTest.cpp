// Unique names among named items: styles of a collection, worksheets, and
// the scripts of a document by name.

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

DOM::UUIDContainer<DOM::NamedTextStyle> stylesNamed(std::vector<DOM::StyleName> const& names)
{
    DOM::UUIDContainer<DOM::NamedTextStyle> styles;
    for (auto const& name : names)
        styles.insert(DOM::NamedTextStyle(UUID::generate(), name));
    return styles;
}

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
    sheets.push_back(std::make_unique<DOM::SectionTag>());
    EXPECT_EQ(getUniqueName(ReadonlyVector<DOM::BlockVector>(sheets), "Sheet", ""), "Sheet 3");
    EXPECT_EQ(getUniqueName(sheets, "Prices", ""), "Prices");
}

TEST(Scripts, LookUpByExactName)
{
    DOM::Scripts scripts;
    scripts["Main"] = "return 1";
    EXPECT_EQ(scripts.getScript("Main"), boost::optional<std::string>("return 1"));
    EXPECT_EQ(scripts.getScript("main"), boost::none);
    EXPECT_EQ(scripts.getScript(""), boost::none);
}
} // namespace
