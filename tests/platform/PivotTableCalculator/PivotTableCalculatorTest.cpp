// The pivot-table calculator: grouping a source range by its row fields,
// aggregating its data fields, failing on a source it cannot read, and the
// document values and cache it hands back.

#include "Support/DocumentBuilders.h"
#include "Support/PivotSheets.h"

#include "CalculationEngine/Public/CalcE_CellValueProvider.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"
#include "FormulaModel/Public/FM_FormulaValue.h"
#include "Formulas/Public/Frm_Context.h"
#include "PivotTableCalculator/Public/PTC_PivotTableCalculator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace VornTest::Pivots;
namespace PTC = Vorn::PivotTableCalculator;
using Grid = std::vector<std::vector<std::string>>;

// Owns all that a calculation needs: the filled source sheet, the value provider, the formula
// context and the object factory. One instance can serve several pivot definitions, because
// running a calculation is const.
struct Calculation
{
    // The default sheet is larger than the sample data. Tests about ranges leaving the sheet pass
    // exact sizes instead.
    explicit Calculation(std::vector<SaleRow> const& sales, unsigned long rows = 8, unsigned long columns = 6)
        : sheet(rows, columns, UUID::generate())
    {
        fillSales(sheet, sales);
    }

    // Returns the calculator with its calculation already done, so callers can query it at once. A
    // source that cannot be read is reported through isFailed().
    std::unique_ptr<PTC::Calculator> run(DOM::PivotTable const& pivot) const
    {
        auto calculator = PTC::createPivotTableCalculator(pivot, sheet, values, context);
        calculator->calculate();
        return calculator;
    }

    // The result as the pivot table stores it.
    Grid shownBy(DOM::PivotTable const& pivot) const
    {
        auto const calculator = run(pivot);
        DOM::PivotTable result = pivot;
        // The size is set before any value is stored, so that each row and column the calculator
        // reports has a place.
        result.setSize(calculator->getResultSize());
        // Kept as a named local so that it outlives the forEachValue call it is handed to by
        // reference.
        auto store = [&](PTC::ResultValue const& value) {
            result.setValue(value.row, value.column, PTC::convertFormulaValueToDOMObject(value.value, factory));
        };
        calculator->forEachValue(makeCallableRef<void(PTC::ResultValue const&)>(store));
        return shownResult(result);
    }

    DOM::Table sheet;
    CalculationEngine::CellValueProvider values;
    Formulas::ContextProvider context;
    DOM::SharedObjectFactory factory;
};

TEST(PivotTableCalculator, GroupsByTheRowFieldsInAscendingOrderAndAggregatesEachDataField)
{
    Calculation const calc(fourSales());
    DOM::PivotTable pivot = regionTotals(calc.sheet, 4);
    // East appears in two sales, 10 and 7, which merge into 17. The groups add up to the total: 17
    // + 1 + 5 = 23.
    EXPECT_EQ(calc.shownBy(pivot), (Grid{{"Region", "Sum of Amount"},
                                         {"East", "17"},
                                         {"North", "1"},
                                         {"West", "5"},
                                         {"Grand Total", "23"}}));
    auto const calculator = calc.run(pivot);
    EXPECT_FALSE(calculator->isFailed());
    // The size names columns before rows: two columns and five rows, counting the header and the
    // total.
    EXPECT_EQ(calculator->getResultSize(), (Size2D<unsigned int>(2, 5)));

    // Two row fields group by both; every aggregation over the same column.
    pivot.rowFields = {1, 0};
    pivot.dataFields = {{2, DOM::PivotAggregation::Count},
                        {2, DOM::PivotAggregation::Average},
                        {2, DOM::PivotAggregation::Min},
                        {2, DOM::PivotAggregation::Max}};
    // The order of the row fields decides the nesting, so Product comes before Region in both
    // columns and sorting. The total row covers all records, with an average of 23 / 4 = 5.75, and
    // leaves the second label column empty.
    EXPECT_EQ(calc.shownBy(pivot),
              (Grid{{"Product", "Region", "Count of Amount", "Average of Amount", "Min of Amount", "Max of Amount"},
                    {"ink", "East", "1", "7", "7", "7"},
                    {"ink", "West", "1", "5", "5", "5"},
                    {"pen", "East", "1", "10", "10", "10"},
                    {"pen", "North", "1", "1", "1", "1"},
                    {"Grand Total", "", "4", "5.75", "1", "10"}}));
}

TEST(PivotTableCalculator, NumbersSortBeforeTextsAndEmptyValuesLastAndCountSkipsEmptyCells)
{
    Calculation calc({{"", "pen", 4}, {"East", "ink", 2}, {"", "pen", 1}, {"East", "ink", 3}});
    // Row 0 holds the headers, so row 2 is the second sale. Its region changes from the text East
    // to the number 7, and its amount 2 moves into a group of its own.
    calc.sheet.setCell(2, 0, numberCell(7));
    DOM::PivotTable pivot = regionTotals(calc.sheet, 4);
    pivot.dataFields = {{2, DOM::PivotAggregation::Sum}, {0, DOM::PivotAggregation::Count}};
    // The empty regions form one group with 4 + 1 = 5, yet their count is 0 because the counted
    // cells are the empty ones. The total count is therefore 2, not 4.
    EXPECT_EQ(calc.shownBy(pivot), (Grid{{"Region", "Sum of Amount", "Count of Region"},
                                         {"7", "2", "1"},
                                         {"East", "3", "1"},
                                         {"", "5", "0"},
                                         {"Grand Total", "10", "2"}}));
}

TEST(PivotTableCalculator, WithoutRowFieldsOneRowOfTotalsAndWithoutDataFieldsTheGroupsOnly)
{
    Calculation const calc(fourSales());
    DOM::PivotTable totals = regionTotals(calc.sheet, 4);
    totals.rowFields.clear();
    // Without row fields there is no label column, so the total stands alone under its header
    // without the words Grand Total.
    EXPECT_EQ(calc.shownBy(totals), (Grid{{"Sum of Amount"}, {"23"}}));

    DOM::PivotTable groups = regionTotals(calc.sheet, 4);
    groups.dataFields.clear();
    // With nothing to aggregate the total row disappears as well, leaving the header and the
    // sorted groups.
    EXPECT_EQ(calc.shownBy(groups), (Grid{{"Region"}, {"East"}, {"North"}, {"West"}}));
}

TEST(PivotTableCalculator, ASourceItCannotReadFailsWithNoResultAndNoRecords)
{
    // The sheet fits the header and four sales exactly, so one row or column more already leaves
    // it.
    Calculation const calc(fourSales(), 5, 3);
    struct Case
    {
        char const* name;
        TableRange range;
        std::vector<unsigned long> rowFields;
        std::vector<unsigned long> columnFields;
        unsigned long dataColumn;
    };
    // Each case breaks a single rule. Fields are checked against the range and not the sheet:
    // column 2 exists in the sheet, but a range of two columns ends at index 1. The last case has
    // valid indices throughout and fails because column fields are refused.
    std::vector<Case> const cases{
        {"rows beyond the sheet", TableRange(0, 0, 6, 3), {0}, {}, 2},
        {"columns beyond the sheet", TableRange(0, 1, 5, 4), {0}, {}, 1},
        {"a row field outside the range", TableRange(0, 0, 5, 2), {2}, {}, 1},
        {"a data field outside the range", TableRange(0, 0, 5, 2), {0}, {}, 2},
        {"column fields", TableRange(0, 0, 5, 3), {0}, {1}, 2},
    };
    for (Case const& c : cases)
    {
        DOM::PivotTable pivot(calc.sheet.getUUID(), c.range);
        pivot.rowFields = c.rowFields;
        pivot.columnFields = c.columnFields;
        pivot.dataFields = {{c.dataColumn, DOM::PivotAggregation::Sum}};
        auto const calculator = calc.run(pivot);
        EXPECT_TRUE(calculator->isFailed()) << c.name;
        // A failure leaves an empty result, without even a header row.
        EXPECT_EQ(calculator->getResultSize(), (Size2D<unsigned int>(0, 0))) << c.name;
        EXPECT_TRUE(calculator->getSourceRecords().empty()) << c.name;
    }
}

TEST(PivotTableCalculator, ReadsItsSourceFromTheWorkbookSheetWithTheSourceUUID)
{
    auto source = std::make_unique<DOM::Table>(6, 3, UUID::generate());
    fillSales(*source, fourSales());
    // Read before the table is moved into the workbook, after which source is null.
    UUID const sourceUUID = source->getUUID();
    auto holder = std::make_unique<DOM::Table>(4, 4, UUID::generate());
    // Moving the unique_ptr hands over ownership but leaves the table where it is, so this
    // reference stays valid while the workbook lives.
    DOM::Table const& pivotSheet = *holder;
    auto const workbook = VornTest::Documents::documentOf(
        DOM::DocumentType::Workbook, VornTest::Documents::blocks(std::move(source), std::move(holder)));
    Formulas::ContextProvider const context(workbook.get());
    CalculationEngine::CellValueProvider const values;

    DOM::PivotTable pivot(sourceUUID, TableRange(0, 0, 5, 3));
    pivot.rowFields = {0};
    pivot.dataFields = {{2, DOM::PivotAggregation::Sum}};
    // The sheet passed in is the one that holds the pivot table and contains no sales. The source
    // has to be found through the context's workbook.
    auto calculator = PTC::createPivotTableCalculator(pivot, pivotSheet, values, context);
    calculator->calculate();
    EXPECT_FALSE(calculator->isFailed());
    // Five rows prove that the sales sheet was read; the empty holder could not supply the three
    // regions.
    EXPECT_EQ(calculator->getResultSize(), (Size2D<unsigned int>(2, 5)));

    // A fresh UUID matches no sheet, and the calculator must fail instead of falling back to the
    // sheet it was given.
    DOM::PivotTable missing(UUID::generate(), TableRange(0, 0, 5, 3));
    calculator = PTC::createPivotTableCalculator(missing, pivotSheet, values, context);
    calculator->calculate();
    EXPECT_TRUE(calculator->isFailed());
}

TEST(PivotTableCalculator, ErrorsInTheDataPassThroughEveryAggregationButTheCount)
{
    Calculation calc(fourSales());
    // Replaces the amount of the second sale, the one for West, with an error value.
    calc.sheet.setCell(2, 2,
                       VornTest::Documents::cellOf(VornTest::Documents::blocks(std::make_unique<DOM::FieldBlock>(
                           DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::Reference}))));
    DOM::PivotTable pivot = regionTotals(calc.sheet, 4);
    pivot.dataFields.push_back({2, DOM::PivotAggregation::Count});
    // The error spreads to the sum of its own group and to the grand total, while the other groups
    // keep their sums. A cell with an error is not empty, so the count still includes it: 2 + 1 +
    // 1 = 4.
    EXPECT_EQ(calc.shownBy(pivot), (Grid{{"Region", "Sum of Amount", "Count of Amount"},
                                         {"East", "17", "2"},
                                         {"North", "1", "1"},
                                         {"West", "#REF!", "1"},
                                         {"Grand Total", "#REF!", "4"}}));
}

TEST(PivotTableCalculator, DocumentValuesAndTheCacheOfWhatWasRead)
{
    DOM::SharedObjectFactory const factory;
    // An empty value and an empty string both become a value without blocks, so they cannot be
    // told apart once stored.
    EXPECT_TRUE(PTC::convertFormulaValueToDOMObject(FormulaModel::FormulaEmpty(), factory).getBlocks().empty());
    EXPECT_TRUE(PTC::convertFormulaValueToDOMObject(FormulaModel::FormulaString{""}, factory).getBlocks().empty());
    DOM::PivotTableValue const text = PTC::convertFormulaValueToDOMObject(FormulaModel::FormulaString{"x"}, factory);
    ASSERT_EQ(text.getBlocks().size(), 1u);
    EXPECT_NE(dynamic_cast<DOM::Paragraph const*>(text.getBlocks().front().get()), nullptr);
    DOM::PivotTableValue const error =
        PTC::convertFormulaValueToDOMObject(FormulaModel::getFormulaRefError(), factory);
    EXPECT_EQ(shown(&error), "#REF!");
    DOM::PivotTableValue const flag =
        PTC::convertFormulaValueToDOMObject(FormulaModel::FormulaBoolean{true}, factory);
    EXPECT_EQ(shown(&flag), "TRUE");

    Calculation const calc(fourSales());
    DOM::PivotTable pivot = regionTotals(calc.sheet, 4);
    // The cache is filled from what the calculator read, which is why a finished calculation is
    // passed along with the pivot table.
    PTC::updatePivotTableCache(pivot, *calc.run(pivot), factory);
    auto const& records = pivot.getCache().records;
    // One header record and four sales, each with the three source columns. Records are indexed by
    // row, then column, so the third sale is record 3.
    ASSERT_EQ(records.size(), 5u);
    ASSERT_EQ(records[0].size(), 3u);
    EXPECT_EQ(shown(&records[0][2]), "Amount");
    EXPECT_EQ(shown(&records[3][0]), "East");
    EXPECT_EQ(shown(&records[4][2]), "1");

    // The copy brings the filled cache along, so finding it empty afterwards shows that a failed
    // calculation clears old records.
    DOM::PivotTable broken = pivot;
    // Twenty rows reach past the eight of the default sheet, which makes the calculation fail.
    broken.sourceRange = TableRange(0, 0, 20, 3);
    PTC::updatePivotTableCache(broken, *calc.run(broken), factory);
    EXPECT_TRUE(broken.getCache().records.empty());
}
} // namespace
