/*
 * Small in-memory sheets are built cell by cell, then read back to check a cell's raw value, the
 * paragraphs shown for it and the text of a number. A value travels as a field block inside a cell
 * of a table, and getCellInfo gives the handler its view of that cell. Formula results and field
 * values are put into the handler by the caller, not read from the document, so they must be set
 * before they can be seen. Handlers are local to a test or case, which keeps stored results from
 * leaking between them.
 */
#include "Adapter/Public/Adp_FormatHandler.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Support/DocumentBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using VornTest::Documents::blocks;
using VornTest::Documents::cellOf;
using VornTest::Documents::paragraphOf;

std::unique_ptr<DOM::FieldBlock> field(DOM::FieldInfo info)
{
    return std::make_unique<DOM::FieldBlock>(std::move(info));
}

TEST(FormatHandler, ValuesShowThemselvesAndFormulasTheirLastResult)
{
    // The sheet gets a UUID because calculated results are stored under the sheet's UUID together
    // with the cell index.
    DOM::Table sheet(2, 3, UUID::generate());
    sheet.setCell(0, 0, cellOf(blocks(field(DOM::BlockValue<FloatNumber>{FloatNumber(4)}))));
    sheet.setCell(0, 1, cellOf(blocks(field(DOM::BlockValue<bool>{true}))));
    sheet.setCell(0, 2, cellOf(blocks(field(DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::Name}))));
    sheet.setCell(1, 0, cellOf(blocks(field(DOM::Formula()))));
    sheet.setCell(1, 1, cellOf(blocks(paragraphOf())));
    // Erasing leaves a position without a cell, so the last lookup below covers that as well as a
    // cell holding only a paragraph.
    sheet.eraseCell(1, 2);
    Adapter::FormatHandler handler;
    // Each call asks the handler again, so a result set between two calls is seen by the second.
    auto const valueAt = [&](unsigned long row, unsigned long column)
    { return handler.getValue(sheet.getCellInfo(row, column)); };

    EXPECT_TRUE(valueAt(0, 0) == Adapter::CachedCellValue(FloatNumber(4)));
    EXPECT_TRUE(valueAt(0, 1) == Adapter::CachedCellValue(true));
    EXPECT_TRUE(valueAt(0, 2) == Adapter::CachedCellValue(DOM::FormulaErrorType::Name));
    // Nothing before the formula is calculated, then its result.
    EXPECT_EQ(valueAt(1, 0).which(), 0);
    handler.setCalculatedValue(sheet.getUUID(), CellIndex(1, 0), std::string("x"));
    EXPECT_TRUE(valueAt(1, 0) == Adapter::CachedCellValue(std::string("x")));
    // A result kept for another sheet's cell is not this one's.
    handler.setCalculatedValue(UUID::generate(), CellIndex(1, 0), FloatNumber(1));
    // Had the handler matched on the cell index alone, the 1 stored under the other UUID would
    // have replaced "x" here.
    EXPECT_TRUE(valueAt(1, 0) == Adapter::CachedCellValue(std::string("x")));
    // Index 0 is the variant's first alternative, the same one the formula gave before it had a
    // result.
    EXPECT_EQ(valueAt(1, 1).which(), 0);
    EXPECT_EQ(valueAt(1, 2).which(), 0);
}
} // namespace

namespace
{
// The text of each paragraph of a displayed value.
std::vector<std::string> shownTexts(DOM::BlockVector const& shown)
{
    std::vector<std::string> texts;
    for (auto const& block : shown)
    {
        std::string line;
        // The casts are to references, so a block that is not a paragraph, or a run that is not
        // text, throws and fails the test instead of being skipped.
        for (auto const& run : dynamic_cast<DOM::Paragraph const&>(*block).getRuns())
            line += dynamic_cast<DOM::TextRun const&>(*run).getText();
        // A paragraph without runs adds an empty string, which keeps it distinct from no paragraph
        // at all.
        texts.push_back(line);
    }
    return texts;
}

TEST(FormatHandler, CellsShowTheirValueAsOneParagraphOfText)
{
    struct Case
    {
        DOM::FieldInfo info;
        std::vector<std::string> shown;
    };
    // Negative zero loses its sign, 1/3 stops after fifteen digits, and 1e20 needs more than
    // fifteen digits before the point, so it takes an exponent.
    Case const cases[] = {
        {DOM::BlockValue<FloatNumber>{FloatNumber(2.5)}, {"2.5"}},
        {DOM::BlockValue<FloatNumber>{FloatNumber(-0.0)}, {"0"}},
        {DOM::BlockValue<FloatNumber>{FloatNumber(1.0 / 3)}, {"0.333333333333333"}},
        {DOM::BlockValue<FloatNumber>{FloatNumber(1e20)}, {"1E+20"}},
        {DOM::BlockValue<bool>{false}, {"FALSE"}},
        {DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::NotAvailable}, {"#N/A"}},
        // A formula before its first result shows nothing.
        {DOM::Formula(), {}},
    };
    for (auto const& c : cases)
    {
        DOM::Table sheet(1, 1, UUID::generate());
        sheet.setCell(0, 0, cellOf(blocks(field(c.info))));
        Adapter::FormatHandler handler;
        auto const shown = Adapter::getOrCreateFormattedBlocks(handler, sheet.getCellInfo(0, 0));
        EXPECT_EQ(shownTexts(*shown), c.shown);
    }
}

// Numbers show as printf's "%.15G" writes them in the C locale, for the
// edges of the notation and for seeded random values of every magnitude.
TEST(FormatHandler, NumbersShowAsGeneralNotationWithFifteenDigits)
{
    auto const printed = [](double value)
    {
        // The longest output is 22 characters: sign, fifteen digits, point and an exponent such as
        // E-308.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15G", value);
        return std::string(buffer);
    };
    // The notation changes when the decimal exponent is below -4 or at least 15: 1e-4 gives 0.0001
    // but 1e-5 gives 1E-05, and 999999999999999 stays plain while 1e15 gives 1E+15. Rounding can
    // carry through all digits, as 99999.99999999999 becomes 100000.
    std::vector<double> values = {1,      -1,       0.1,      1e15,     1e16,    999999999999999.0, 1e-4,  1e-5,
                                  123.456, 1e300,   -1e-300,  5e-324,   1.7976931348623157e308, 0.5,    2.5e-5,
                                  1234567890123456789.0,    std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), 99999.99999999999, 0.000123456789012345678};
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 random(46);
    for (int i = 0; i < 20000; ++i)
    {
        // Random bit patterns spread over all exponents, subnormals and both signs; the scaled
        // values further down add numbers with few decimal digits.
        std::uint64_t const bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isnan(value))
            values.push_back(value);
        values.push_back(std::ldexp(static_cast<double>(random() % 1000000) / 1000.0, static_cast<int>(random() % 120) - 60));
    }
    for (double const value : values)
    {
        // This skips both zeros, since printf writes "-0" for the negative one while the displayed
        // text is "0".
        if (value == 0.0)
            continue;
        ASSERT_EQ(Adapter::toDisplayedText(FloatNumber(value)), printed(value)) << value;
    }
    // NaN is checked apart from printf, whose output for it may carry a sign.
    EXPECT_EQ(Adapter::toDisplayedText(FloatNumber(std::numeric_limits<double>::quiet_NaN())), "NAN");
}

TEST(FormatHandler, PivotResultCellsShowThePivotTablesValue)
{
    DOM::Table sheet(3, 3, UUID::generate());
    // The pivot's values use its own row and column, counted from the cell that holds it: with the
    // anchor at (1, 1), value (0, 1) appears at sheet cell (1, 2) and value (1, 1) at (2, 2).
    DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
    pivot.setSize(Size2D<unsigned int>(2, 2));
    pivot.setValue(0, 1, DOM::PivotTableValue(blocks(paragraphOf(VornTest::Documents::runs(VornTest::Documents::text("Sum"))))));
    pivot.setValue(1, 1, DOM::PivotTableValue(blocks(field(DOM::BlockValue<FloatNumber>{FloatNumber(12)}))));
    auto anchor = std::make_unique<DOM::Cell>();
    anchor->setPivotTable(pivot);
    sheet.setCell(1, 1, std::move(anchor));
    Adapter::FormatHandler handler;
    auto const shown = [&](unsigned long row, unsigned long column)
    { return shownTexts(*Adapter::getOrCreateFormattedBlocks(handler, sheet.getCellInfo(row, column))); };

    EXPECT_EQ(shown(1, 2), std::vector<std::string>{"Sum"});
    EXPECT_EQ(shown(2, 2), std::vector<std::string>{"12"});
    // The anchor corresponds to pivot position (0, 0), which was given no value, so nothing is
    // shown.
    EXPECT_TRUE(shown(1, 1).empty());
}

TEST(FormatHandler, FieldsShowWhatTheHostLastSetForThem)
{
    Adapter::FormatHandler handler;
    DOM::FieldRun const page;
    // Both runs are built alike, so the cache has to tell them apart by more than their content.
    DOM::FieldRun const other;
    DOM::FieldBlock const contents(DOM::TableOfContentsInfo{});
    FieldsEngine::FieldsCache& cache = handler.getFieldsCache();
    EXPECT_EQ(cache.getValue(page), "");
    EXPECT_TRUE(cache.getValue(contents).empty());

    cache.setValue(page, "4");
    cache.setValue(page, "5");
    cache.setValue(contents, blocks(paragraphOf()));
    EXPECT_EQ(cache.getValue(page), "5");
    EXPECT_EQ(cache.getValue(other), "");
    EXPECT_EQ(cache.getValue(contents).size(), 1U);
    cache.clear();
    EXPECT_EQ(cache.getValue(page), "");
}
} // namespace
