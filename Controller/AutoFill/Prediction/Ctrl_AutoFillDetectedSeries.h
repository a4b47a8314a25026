#pragma once

#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriaInfo.h"

#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
// What the detection found in a source range, with the fill mode; owns its
// seria infos and is moved, not copied.
class AutoFillDetectedSeries
{
public:
    AutoFillDetectedSeries() = default;
    AutoFillDetectedSeries(AutoFillDetectedSeries const&) = delete;
    AutoFillDetectedSeries& operator=(AutoFillDetectedSeries const&) = delete;
    AutoFillDetectedSeries(AutoFillDetectedSeries&&) noexcept = default;
    AutoFillDetectedSeries& operator=(AutoFillDetectedSeries&&) noexcept = default;

    void add(std::unique_ptr<AutoFillSeriaInfo> info) { _series.push_back(std::move(info)); }
    // The mode stays.
    void clear() { _series.clear(); }
    void setFillMode(AutoFillValueMode mode) { _mode = mode; }
    AutoFillValueMode getFillMode() const { return _mode; }
    std::vector<std::unique_ptr<AutoFillSeriaInfo>> const& getSeries() const { return _series; }

    // Every seria info writes its values for the block, in the order added.
    // Const because the series are the buffer's to drive; a date shift still
    // grows its cache.
    void fillTable(DOM::Table& table, std::size_t block) const;

private:
    friend class AutoFillSeriesDetector;

    std::vector<std::unique_ptr<AutoFillSeriaInfo>> _series;
    AutoFillValueMode _mode = AutoFillValueMode::Increase;
};
} // namespace Controller
} // namespace Vorn
