/*
 * Continues a run of dates by shifting one step at a time and writes one block of them into the
 * run's cells. fill() turns a block number into positions in the sequence, and the lookup extends
 * a cache shared by all blocks, or reports that no date exists.
 */
#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillDateShiftAlgorithm.h"

#include "Controller/AutoFill/Prediction/Ctrl_AutoFillUtils.h"
#include "Utils/Public/Assert/Assert.h"

namespace Vorn
{
namespace Controller
{
void AutoFillDateShiftAlgorithm::fill(DOM::Table& table, std::size_t block, AutoFillValueMode)
{
    std::size_t const count = _indices.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Blocks count from 1, as block 0 is the source itself: three cells in block 2 ask for
        // positions 6, 7 and 8. The pointer is used at once because a later lookup may grow the
        // cache and move its values.
        if (FloatNumber const* date = getDateForValueInSequence(count * block + i))
            AutoFillUtils::updateValueInCell(table, _indices[i], *date);
        else
            AutoFillUtils::setNumErrorInCell(table, _indices[i]);
    }
}

FloatNumber const* AutoFillDateShiftAlgorithm::getDateForValueInSequence(std::size_t index)
{
    VORN_ASSERT(index >= _indices.size());
    std::size_t const count = _indices.size();
    std::size_t const k = index - count;
    if (_cache.size() > k)
        return &_cache[k];
    if (_limit != kNoLimit && k >= _limit)
        return nullptr;
    try
    {
        OfficeUtils::DateTime date(_cache.empty() ? _first : _cache.back(), _locale);
        // The cache starts after the source, so an empty one first needs count - 1 shifts to reach
        // the last source position; the loop's next shift yields _cache[0].
        if (_cache.empty())
            for (std::size_t i = 1; i < count; ++i)
                date.shiftBy(_step);
        while (_cache.size() <= k)
        {
            date.shiftBy(_step);
            double const serial = date.calculateDaysAndPartOfDay();
            if (!OfficeUtils::isDateValid(serial))
            {
                // The cache size is the first k without a date, so later requests from there on
                // return null without shifting again.
                _limit = _cache.size();
                return nullptr;
            }
            _cache.emplace_back(serial == 0.0 ? 0.0 : serial);
        }
    }
    catch (OfficeUtils::ICUError const&)
    {
        _limit = _cache.size();
        return nullptr;
    }
    catch (OfficeUtils::DateLimitException const&)
    {
        _limit = _cache.size();
        return nullptr;
    }
    return &_cache[k];
}
} // namespace Controller
} // namespace Vorn
