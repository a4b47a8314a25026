#pragma once

#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriaInfo.h"
#include "OfficeUtils/Public/OU_DateTime.h"
#include "Utils/Public/TableIndices/CellIndex.h"

#include <limits>
#include <vector>

namespace Vorn
{
namespace Controller
{
// A run of dates spaced by one calendar difference. Each continued date is
// computed once and cached, so blocks may be asked in any order; once a shift
// leaves the valid dates, that position and all later ones have none.
class AutoFillDateShiftAlgorithm : public AutoFillSeriaInfo
{
public:
    AutoFillDateShiftAlgorithm(std::vector<CellIndex> indices, FloatNumber first,
                               OfficeUtils::DateTime::Difference step, OfficeUtils::LocaleContext const& locale)
        : _locale(locale)
        , _indices(std::move(indices))
        , _first(first)
        , _step(step)
    {
    }

    // A date per cell, #NUM where none; the mode is not used.
    void fill(DOM::Table& table, std::size_t block, AutoFillValueMode mode) override;

    // The date serial of the seria's position index (counted from its first
    // source cell, at least the number of source cells), or null.
    FloatNumber const* getDateForValueInSequence(std::size_t index);

    std::vector<CellIndex> const& getCellIndices() const { return _indices; }
    OfficeUtils::DateTime::Difference const& getStep() const { return _step; }

private:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    OfficeUtils::LocaleContext const& _locale;
    std::vector<CellIndex> _indices;
    std::vector<FloatNumber> _cache;
    FloatNumber _first;
    OfficeUtils::DateTime::Difference _step;
    std::size_t _limit = kNoLimit;
};
} // namespace Controller
} // namespace Vorn
