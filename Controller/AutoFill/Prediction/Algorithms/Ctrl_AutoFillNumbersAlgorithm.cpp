/*
 * Recognises arithmetic and geometric runs of numbers and computes their continuation. Recognition
 * derives a step from the first two values, checks the run against it and packs both into a seria
 * info that refers back to the algorithm. Its fill() later asks that algorithm for a block's
 * values, each block being computed from the first value, so blocks need no order.
 */
#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillNumbersAlgorithm.h"

#include "Controller/AutoFill/Prediction/Ctrl_AutoFillUtils.h"
#include "Utils/Public/Compare/FloatClassification.h"

#include <algorithm>
#include <cmath>

namespace Vorn
{
namespace Controller
{
namespace AutoFillNumbers
{
namespace
{
// Eight times the spacing of doubles at 1, enough to absorb a few roundings.
constexpr double kTolerance = 1.7763568394002505e-15; // 2^-49
} // namespace

bool areEqual(double expected, double actual)
{
    if (auto const byClass = areEqualByClassification(expected, actual, false))
        return *byClass;
    double const a = std::abs(expected);
    double const b = std::abs(actual);
    // Relative, so large and small progressions are judged alike: 0.1 + 0.2 passes as 0.3 although
    // the last bit differs.
    return 1.0 - std::min(a, b) / std::max(a, b) < kTolerance;
}

bool isZero(double value)
{
    if (auto const byClass = areEqualByClassification(value, 0.0, true))
        return *byClass;
    // Absolute, because a relative comparison with zero would give a difference of 1 for any other
    // value.
    return std::abs(value) < kTolerance;
}
} // namespace AutoFillNumbers

using AutoFillNumbers::positiveZero;

std::unique_ptr<AutoFillNumbersSeriaInfo>
AutoFillNumbersAlgorithm::makeSeriaInfo(std::vector<AutoFillValueInfo> const& run, FloatNumber first,
                                        FloatNumber step) const
{
    // The info keeps a reference to this algorithm, which must therefore outlive it.
    return std::make_unique<AutoFillNumbersSeriaInfo>(AutoFillUtils::toCellIndices(run), first, step, *this);
}

std::unique_ptr<AutoFillSeriaInfo>
AutoFillArithmeticProgressionAlgorithm::recognizeSeries(std::vector<AutoFillValueInfo> const& run) const
{
    // Two values are enough here: any pair with a finite difference is accepted.
    if (run.size() < 2)
        return nullptr;
    double const first = run[0].value.getValue();
    double const step = positiveZero(run[1].value.getValue() - first);
    if (!std::isfinite(step))
        return nullptr;
    if (run.size() > 2)
    {
        double expected = positiveZero(first + step);
        // Starts at the second value although the step came from it, because first + step may be
        // rounded away from it.
        for (std::size_t i = 1; i < run.size(); ++i)
        {
            if (!AutoFillNumbers::areEqual(expected, run[i].value.getValue()))
                return nullptr;
            expected = positiveZero(expected + step);
        }
    }
    return makeSeriaInfo(run, run[0].value, FloatNumber(step));
}

std::vector<FloatNumber> AutoFillArithmeticProgressionAlgorithm::fillSeria(AutoFillNumbersSeriaInfo const& info,
                                                                           std::size_t count,
                                                                           std::size_t block) const
{
    double const step = info.getProgressionStep().getValue();
    // For 2, 5, 8 the step is 3, and block 2 starts at 2 + 3 * 6 = 20, followed by 23 and 26.
    // Block 0 starts at the first value again.
    double value = positiveZero(info.getFirstValueInSequence().getValue() +
                                positiveZero(step * static_cast<double>(count * block)));
    std::vector<FloatNumber> values;
    values.reserve(count);
    // Stops at the first value that is not finite, so the result is a prefix and fill() can match
    // values to cells by index.
    for (std::size_t i = 0; i < count && std::isfinite(value); ++i)
    {
        values.emplace_back(value);
        value = positiveZero(value + step);
    }
    return values;
}

std::unique_ptr<AutoFillSeriaInfo>
AutoFillGeometricProgressionAlgorithm::recognizeSeries(std::vector<AutoFillValueInfo> const& run) const
{
    // Two values would fit some ratio nearly always, so a third is needed to tell a geometric run.
    if (run.size() < 3)
        return nullptr;
    double const first = run[0].value.getValue();
    double const second = run[1].value.getValue();
    // A zero first value cannot be divided by, and a zero second one would give a ratio of 0.
    if (AutoFillNumbers::isZero(first) || AutoFillNumbers::isZero(second))
        return nullptr;
    double const ratio = positiveZero(second / first);
    if (!std::isfinite(ratio))
        return nullptr;
    double expected = positiveZero(second * ratio);
    for (std::size_t i = 2; i < run.size(); ++i)
    {
        if (!AutoFillNumbers::areEqual(expected, run[i].value.getValue()))
            return nullptr;
        expected = positiveZero(expected * ratio);
    }
    return makeSeriaInfo(run, run[0].value, FloatNumber(ratio));
}

std::vector<FloatNumber> AutoFillGeometricProgressionAlgorithm::fillSeria(AutoFillNumbersSeriaInfo const& info,
                                                                          std::size_t count,
                                                                          std::size_t block) const
{
    double const ratio = info.getProgressionStep().getValue();
    // The power is the number of steps from the first value: for 2, 6, 18 block 1 has 2 * 3^3 =
    // 54, then 162 and 486. If the start already overflows, no values are returned and the whole
    // block gets #NUM.
    double const exponent = static_cast<double>(count * block + 1) - 1.0;
    double value = positiveZero(info.getFirstValueInSequence().getValue() * std::pow(ratio, exponent));
    std::vector<FloatNumber> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count && std::isfinite(value); ++i)
    {
        values.emplace_back(value);
        value = positiveZero(value * ratio);
    }
    return values;
}

void AutoFillNumbersSeriaInfo::fill(DOM::Table& table, std::size_t block, AutoFillValueMode)
{
    std::vector<FloatNumber> const values = _algorithm.fillSeria(*this, _indices.size(), block);
    for (std::size_t i = 0; i < _indices.size(); ++i)
    {
        if (i < values.size())
            AutoFillUtils::updateValueInCell(table, _indices[i], values[i]);
        else
            AutoFillUtils::setNumErrorInCell(table, _indices[i]);
    }
}
} // namespace Controller
} // namespace Vorn
