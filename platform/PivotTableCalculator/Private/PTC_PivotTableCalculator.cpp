/*
 * Computes a pivot table from a cell range and converts values into document objects for its
 * cache. calculate() finds the source table, copies the range into _source with the header as
 * first record, and lays out a header row, a row per distinct key of the row fields and, if there
 * are data fields, a total row. The result is a list of positioned non-empty values plus a size,
 * both rebuilt on each run. updatePivotTableCache stores the calculator's source records in the
 * pivot table, value by value.
 */
#include "PivotTableCalculator/Public/PTC_PivotTableCalculator.h"

#include "CalculationEngine/Public/CalcE_CellValueProvider.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Formulas/Public/Frm_Context.h"

#include <boost/variant.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace Vorn
{
namespace PivotTableCalculator
{
namespace
{
using FormulaModel::FormulaValue;
using Key = std::vector<FormulaValue>;

// Numbers first, then texts, booleans, errors and empty values, as sorted
// columns show them.
int rankOf(FormulaValue const& value)
{
    // The case numbers are positions in the FormulaValue variant, so reordering its alternatives
    // would change the sort without a compile error.
    switch (value.which())
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 4;
    }
}

// Strict ordering over mixed kinds, used for the group keys. Once the ranks are equal both values
// hold the same kind, so the reference form of boost::get on b does not throw.
bool isLess(FormulaValue const& a, FormulaValue const& b)
{
    int const rankA = rankOf(a);
    int const rankB = rankOf(b);
    if (rankA != rankB)
        return rankA < rankB;
    if (auto const* number = boost::get<FormulaModel::FormulaNumber>(&a))
        return number->value < boost::get<FormulaModel::FormulaNumber>(b).value;
    // Plain string comparison: "B" sorts before "a", and "North" and "north" form separate groups.
    if (auto const* text = boost::get<FormulaModel::FormulaString>(&a))
        return text->value < boost::get<FormulaModel::FormulaString>(b).value;
    if (auto const* flag = boost::get<FormulaModel::FormulaBoolean>(&a))
        return !flag->value && boost::get<FormulaModel::FormulaBoolean>(b).value;
    if (auto const* error = boost::get<FormulaModel::FormulaError>(&a))
        return error->type < boost::get<FormulaModel::FormulaError>(b).type;
    // Two empty values are equal, so records with an empty field can share a group.
    return false;
}

// Compares field by field, so the first row field decides and later ones only break ties.
struct KeyLess
{
    bool operator()(Key const& a, Key const& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), isLess);
    }
};

// Gives the field name for a data caption; errors and empty values give an empty name.
std::string textOf(FormulaValue const& value)
{
    if (auto const* text = boost::get<FormulaModel::FormulaString>(&value))
        return text->value;
    if (auto const* number = boost::get<FormulaModel::FormulaNumber>(&value))
    {
        char buffer[32];
        // Fifteen significant digits keep 0.1 as "0.1", and fit the buffer even with sign and
        // exponent.
        std::snprintf(buffer, sizeof buffer, "%.15g", number->value);
        return buffer;
    }
    if (auto const* flag = boost::get<FormulaModel::FormulaBoolean>(&value))
        return flag->value ? "TRUE" : "FALSE";
    return std::string();
}

char const* captionOf(DOM::PivotAggregation aggregation)
{
    switch (aggregation)
    {
    case DOM::PivotAggregation::Count:
        return "Count of ";
    case DOM::PivotAggregation::Average:
        return "Average of ";
    case DOM::PivotAggregation::Min:
        return "Min of ";
    case DOM::PivotAggregation::Max:
        return "Max of ";
    case DOM::PivotAggregation::Sum:
        break;
    }
    return "Sum of ";
}

// One data field over the records of a group. Errors in the values pass
// through every aggregation but the count, as they do in cell formulas.
FormulaValue aggregate(std::vector<Key const*> const& records, unsigned long column,
                       DOM::PivotAggregation aggregation)
{
    double sum = 0.0;
    double least = 0.0;
    double most = 0.0;
    unsigned long numbers = 0;
    unsigned long filled = 0;
    for (Key const* record : records)
    {
        FormulaValue const& value = (*record)[column];
        // Count takes in texts and errors too, while the other aggregations use numbers only. For
        // 3, "x" and 5 the count is 3, the sum 8 and the average 4.
        if (value.which() != 0)
            ++filled;
        if (aggregation == DOM::PivotAggregation::Count)
            continue;
        // The first error in record order wins and ends the loop.
        if (auto const* error = boost::get<FormulaModel::FormulaError>(&value))
            return *error;
        if (auto const* number = boost::get<FormulaModel::FormulaNumber>(&value))
        {
            // The first number seeds both bounds; starting from 0 would give 0 as the minimum of 5
            // and 8.
            least = numbers == 0 ? number->value : std::min(least, number->value);
            most = numbers == 0 ? number->value : std::max(most, number->value);
            sum += number->value;
            ++numbers;
        }
    }
    switch (aggregation)
    {
    case DOM::PivotAggregation::Count:
        return FormulaModel::FormulaNumber{static_cast<double>(filled), nullptr};
    case DOM::PivotAggregation::Average:
        // Without numbers there is nothing to divide by; minimum, maximum and sum return their
        // initial 0 in that case.
        if (numbers == 0)
            return FormulaModel::FormulaError{DOM::FormulaErrorType::DivisionByZero};
        return FormulaModel::FormulaNumber{sum / static_cast<double>(numbers), nullptr};
    case DOM::PivotAggregation::Min:
        return FormulaModel::FormulaNumber{least, nullptr};
    case DOM::PivotAggregation::Max:
        return FormulaModel::FormulaNumber{most, nullptr};
    case DOM::PivotAggregation::Sum:
        break;
    }
    return FormulaModel::FormulaNumber{sum, nullptr};
}
} // namespace

Calculator::Calculator(DOM::PivotTable const& pivotTable, DOM::Table const& table,
                       CalculationEngine::CellValueProvider const& values, Formulas::ContextProvider const& context)
    : _pivotTable(pivotTable)
    , _table(table)
    , _values(values)
    , _context(context)
{
}

DOM::Table const* Calculator::findSourceTable() const
{
    // Without a workbook no other table can be looked up, so the own table serves even if the
    // identifiers differ.
    if (_table.getUUID() == _pivotTable.sourceTableUUID || _context.getWorkbook() == nullptr)
        return &_table;
    return _context.getGlobalContext().getDOMProvider().findTable(_pivotTable.sourceTableUUID);
}

// Checks the range and the fields before it reads a cell, because layOut() indexes the records
// without bounds checks. An empty range, one reaching past the live rows or columns, and any
// column field are refused.
bool Calculator::readSource(DOM::Table const& source)
{
    TableRange const& range = _pivotTable.sourceRange;
    unsigned long const width = range.getColumnCount();
    if (range.getRowCount() == 0 || width == 0 || range.getEndRow() > source.getLiveRowsCount().get() ||
        range.getEndColumn() > source.getLiveColsCount().get())
        return false;
    // Field indexes count from the first column of the source range, not of the table: with a
    // width of 3, 0 to 2 are valid.
    auto const outside = [width](unsigned long column) { return column >= width; };
    if (!_pivotTable.columnFields.empty() ||
        std::any_of(_pivotTable.rowFields.begin(), _pivotTable.rowFields.end(), outside) ||
        std::any_of(_pivotTable.dataFields.begin(), _pivotTable.dataFields.end(),
                    [&](DOM::PivotDataField const& field) { return outside(field.column); }))
        return false;
    _source.assign(range.getRowCount(), Key(width));
    for (unsigned long row = 0; row < range.getRowCount(); ++row)
        for (unsigned long column = 0; column < width; ++column)
            _source[row][column] =
                _values.getCellValue(source, range.getBeginRow() + row, range.getBeginColumn() + column);
    return true;
}

void Calculator::layOut()
{
    std::vector<unsigned long> const& rowFields = _pivotTable.rowFields;
    std::vector<DOM::PivotDataField> const& dataFields = _pivotTable.dataFields;
    Key const& header = _source.front();

    // Both containers point into _source, which must not change before layOut() returns. The map
    // keeps the groups sorted, which gives the order of the result rows.
    std::map<Key, std::vector<Key const*>, KeyLess> groups;
    std::vector<Key const*> all;
    for (auto record = _source.begin() + 1; record != _source.end(); ++record)
    {
        Key key;
        key.reserve(rowFields.size());
        for (unsigned long field : rowFields)
            key.push_back((*record)[field]);
        groups[std::move(key)].push_back(&*record);
        all.push_back(&*record);
    }

    // Empty values take no entry in _result; their cells still count in _size.
    auto const put = [this](unsigned long row, unsigned long column, FormulaValue value) {
        if (value.which() != 0)
            _result.push_back(ResultValue{row, column, std::move(value)});
    };
    unsigned long const dataColumn = rowFields.size();
    for (unsigned long i = 0; i < rowFields.size(); ++i)
        put(0, i, header[rowFields[i]]);
    for (unsigned long i = 0; i < dataFields.size(); ++i)
        put(0, dataColumn + i,
            FormulaModel::FormulaString{captionOf(dataFields[i].aggregation) + textOf(header[dataFields[i].column])});

    unsigned long row = 1;
    // Without row fields all records share one empty key, and its row would repeat the total
    // below, so it is skipped.
    if (!rowFields.empty())
        for (auto const& group : groups)
        {
            for (unsigned long i = 0; i < group.first.size(); ++i)
                put(row, i, group.first[i]);
            for (unsigned long i = 0; i < dataFields.size(); ++i)
                put(row, dataColumn + i, aggregate(group.second, dataFields[i].column, dataFields[i].aggregation));
            ++row;
        }
    if (!dataFields.empty())
    {
        // Without row fields column 0 belongs to the first data field, which leaves no room for
        // the label.
        if (!rowFields.empty())
            put(row, 0, FormulaModel::FormulaString{"Grand Total"});
        // Totals are taken over the records, not over the group results: groups of 2, 4 and of 9
        // average 3 and 9, but the total average is 5.
        for (unsigned long i = 0; i < dataFields.size(); ++i)
            put(row, dataColumn + i, aggregate(all, dataFields[i].column, dataFields[i].aggregation));
        ++row;
    }
    // By now row is the number of rows. One row field with two keys and two data fields give 3
    // columns and 4 rows; with no fields at all, one column and one row remain.
    unsigned long const columns = std::max<unsigned long>(1, rowFields.size() + dataFields.size());
    _size = Size2D<unsigned int>(static_cast<unsigned int>(columns), static_cast<unsigned int>(row));
}

void Calculator::calculate()
{
    // Set first and cleared only at the end, so an early return or an exception leaves the
    // calculator failed.
    _failed = true;
    _size = Size2D<unsigned int>();
    _source.clear();
    _result.clear();
    DOM::Table const* const source = findSourceTable();
    if (source == nullptr || !readSource(*source))
    {
        _source.clear();
        return;
    }
    layOut();
    _failed = false;
}

// Visits in the order layOut() stored the values: by rows from the top, and by columns within a
// row.
void Calculator::forEachValue(CallableRef<void(ResultValue const&)> const& visit) const
{
    for (ResultValue const& value : _result)
        visit(value);
}

std::unique_ptr<Calculator> createPivotTableCalculator(DOM::PivotTable const& pivotTable, DOM::Table const& table,
                                                       CalculationEngine::CellValueProvider const& values,
                                                       Formulas::ContextProvider const& context)
{
    return std::make_unique<Calculator>(pivotTable, table, values, context);
}

namespace
{
// Numbers, booleans and errors become a field block holding the typed value, texts a paragraph
// with one run.
struct ToBlocks : boost::static_visitor<DOM::BlockVector>
{
    template <typename Info>
    static DOM::BlockVector field(Info info)
    {
        DOM::BlockVector blocks;
        blocks.push_back(std::make_unique<DOM::FieldBlock>(DOM::FieldInfo(std::move(info))));
        return blocks;
    }

    DOM::BlockVector operator()(FormulaModel::FormulaEmpty const&) const { return {}; }
    DOM::BlockVector operator()(FormulaModel::FormulaNumber const& number) const
    {
        return field(DOM::BlockValue<FloatNumber>{FloatNumber(number.value)});
    }
    DOM::BlockVector operator()(FormulaModel::FormulaBoolean const& flag) const
    {
        return field(DOM::BlockValue<bool>{flag.value});
    }
    DOM::BlockVector operator()(FormulaModel::FormulaError const& error) const
    {
        return field(DOM::BlockValue<DOM::FormulaErrorType>{error.type});
    }
    DOM::BlockVector operator()(FormulaModel::FormulaString const& text) const
    {
        DOM::BlockVector blocks;
        // An empty text gives no blocks, the same as an empty value.
        if (text.value.empty())
            return blocks;
        DOM::RunVector runs;
        runs.push_back(std::make_unique<DOM::TextRun>(text.value));
        blocks.push_back(std::make_unique<DOM::Paragraph>(std::move(runs)));
        return blocks;
    }
};
} // namespace

// Pivot values carry no style of their own (the cells' styles show them), so
// the factory is not needed to intern one.
DOM::PivotTableValue convertFormulaValueToDOMObject(FormulaValue const& value, DOM::SharedObjectFactory const&)
{
    return DOM::PivotTableValue(boost::apply_visitor(ToBlocks(), value));
}

void updatePivotTableCache(DOM::PivotTable& pivotTable, Calculator const& calculator,
                           DOM::SharedObjectFactory const& factory)
{
    // Built aside and moved in at the end, so an exception during conversion leaves the old cache
    // in place.
    DOM::PivotCache cache;
    for (Key const& record : calculator.getSourceRecords())
    {
        std::vector<DOM::PivotTableValue> values;
        values.reserve(record.size());
        // Empty values are converted too, which keeps each value at its column index.
        for (FormulaValue const& value : record)
            values.push_back(convertFormulaValueToDOMObject(value, factory));
        cache.records.push_back(std::move(values));
    }
    pivotTable.setCache(std::move(cache));
}
} // namespace PivotTableCalculator
} // namespace Vorn
