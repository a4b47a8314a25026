#pragma once

#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriaInfo.h"
#include "OfficeUtils/Public/OU_DateTime.h"
#include "Utils/Public/Numbers.h"
#include "Utils/Public/TableIndices/CellIndex.h"

#include <memory>

namespace Vorn
{
namespace Controller
{
// Steps one value n times: up for mode 0, down for mode 1.
class AutoFillSingleValueAlgorithm
{
public:
    virtual ~AutoFillSingleValueAlgorithm() = default;
    // Positive infinity when there is no such value.
    virtual FloatNumber calculateValue(FloatNumber value, std::size_t n, AutoFillValueMode mode) const = 0;
};

class AutoFillNumberSingleValueAlgorithm : public AutoFillSingleValueAlgorithm
{
public:
    FloatNumber calculateValue(FloatNumber value, std::size_t n, AutoFillValueMode mode) const override;
};

// A date or time stepped on the calendar; a step out of the valid dates has
// no value.
class AutoFillChangeDateSingleValueAlgorithm : public AutoFillSingleValueAlgorithm
{
public:
    explicit AutoFillChangeDateSingleValueAlgorithm(OfficeUtils::LocaleContext const& locale)
        : _locale(locale)
    {
    }

    FloatNumber calculateValue(FloatNumber value, std::size_t n, AutoFillValueMode mode) const override;
    virtual void shiftDate(OfficeUtils::DateTime& date, int n, AutoFillValueMode mode) const = 0;

private:
    OfficeUtils::LocaleContext const& _locale;
};

class AutoFillChangeDaySingleValueAlgorithm : public AutoFillChangeDateSingleValueAlgorithm
{
public:
    using AutoFillChangeDateSingleValueAlgorithm::AutoFillChangeDateSingleValueAlgorithm;
    void shiftDate(OfficeUtils::DateTime& date, int n, AutoFillValueMode mode) const override;
};

class AutoFillChangeHourSingleValueAlgorithm : public AutoFillChangeDateSingleValueAlgorithm
{
public:
    using AutoFillChangeDateSingleValueAlgorithm::AutoFillChangeDateSingleValueAlgorithm;
    void shiftDate(OfficeUtils::DateTime& date, int n, AutoFillValueMode mode) const override;
};

// One source value continued on its own: block b writes the value stepped b
// times, or #NUM when there is none.
class AutoFillSingleValueFillInfo : public AutoFillSeriaInfo
{
public:
    AutoFillSingleValueFillInfo(CellIndex cell, FloatNumber value,
                                std::shared_ptr<AutoFillSingleValueAlgorithm const> algorithm)
        : _cell(cell)
        , _value(value)
        , _algorithm(std::move(algorithm))
    {
    }

    void fill(DOM::Table& table, std::size_t block, AutoFillValueMode mode) override;

private:
    CellIndex _cell;
    FloatNumber _value;
    std::shared_ptr<AutoFillSingleValueAlgorithm const> _algorithm;
};
} // namespace Controller
} // namespace Vorn
