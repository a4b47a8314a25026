#pragma once

#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriaInfo.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillValueInfo.h"

#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
class AutoFillNumbersSeriaInfo;

// A number progression: recognises a run and continues it block by block.
// Every sum and product formed is stored as positive zero when it is zero.
class AutoFillNumbersAlgorithm
{
public:
    virtual ~AutoFillNumbersAlgorithm() = default;
    // Null when the run is not this progression.
    virtual std::unique_ptr<AutoFillSeriaInfo> recognizeSeries(std::vector<AutoFillValueInfo> const& run) const = 0;
    // Up to count values of the block; fewer when a value is not finite.
    virtual std::vector<FloatNumber> fillSeria(AutoFillNumbersSeriaInfo const& info, std::size_t count,
                                               std::size_t block) const = 0;

    std::unique_ptr<AutoFillNumbersSeriaInfo> makeSeriaInfo(std::vector<AutoFillValueInfo> const& run,
                                                            FloatNumber first, FloatNumber step) const;
};

class AutoFillArithmeticProgressionAlgorithm : public AutoFillNumbersAlgorithm
{
public:
    std::unique_ptr<AutoFillSeriaInfo> recognizeSeries(std::vector<AutoFillValueInfo> const& run) const override;
    std::vector<FloatNumber> fillSeria(AutoFillNumbersSeriaInfo const& info, std::size_t count,
                                       std::size_t block) const override;
};

class AutoFillGeometricProgressionAlgorithm : public AutoFillNumbersAlgorithm
{
public:
    std::unique_ptr<AutoFillSeriaInfo> recognizeSeries(std::vector<AutoFillValueInfo> const& run) const override;
    std::vector<FloatNumber> fillSeria(AutoFillNumbersSeriaInfo const& info, std::size_t count,
                                       std::size_t block) const override;
};

// A run continued by a progression: its cells in seria order, the first
// value, the step (difference or ratio) and the algorithm.
class AutoFillNumbersSeriaInfo : public AutoFillSeriaInfo
{
public:
    AutoFillNumbersSeriaInfo(std::vector<CellIndex> indices, FloatNumber first, FloatNumber step,
                             AutoFillNumbersAlgorithm const& algorithm)
        : _indices(std::move(indices))
        , _first(first)
        , _step(step)
        , _algorithm(algorithm)
    {
    }

    // The cells past the algorithm's values get #NUM; the mode is not used.
    void fill(DOM::Table& table, std::size_t block, AutoFillValueMode mode) override;

    std::vector<CellIndex> const& getCellIndices() const { return _indices; }
    FloatNumber getFirstValueInSequence() const { return _first; }
    FloatNumber getProgressionStep() const { return _step; }
    AutoFillNumbersAlgorithm const& getAlgorithm() const { return _algorithm; }

private:
    std::vector<CellIndex> _indices;
    FloatNumber _first;
    FloatNumber _step;
    AutoFillNumbersAlgorithm const& _algorithm;
};

namespace AutoFillNumbers
{
// Equality of an expected and an actual progression value, relative
// tolerance 2^-49.
bool areEqual(double expected, double actual);
// A value too close to zero to divide by.
bool isZero(double value);
// Positive zero for any zero.
inline double positiveZero(double value)
{
    return value == 0.0 ? 0.0 : value;
}
} // namespace AutoFillNumbers
} // namespace Controller
} // namespace Vorn
